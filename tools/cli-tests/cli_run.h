// Runs a command-line tool as a program from a test: exit status, standard output and error.
#ifndef VRN7_TOOLS_CLI_RUN_H
#define VRN7_TOOLS_CLI_RUN_H

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vrn7::test {

struct RunResult {
  int status = -1;
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program in `dir` with the arguments (plain words, no quotes).
inline RunResult run(const std::filesystem::path& dir, const char* program, const std::vector<std::string>& args) {
  std::string cmd = "cd '" + dir.string() + "' && '" + program + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " >stdout.txt 2>stderr.txt";
  const int rc = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = slurp(dir / "stdout.txt");
  r.err = slurp(dir / "stderr.txt");
  std::filesystem::remove(dir / "stdout.txt");
  std::filesystem::remove(dir / "stderr.txt");
  return r;
}

}  // namespace vrn7::test

#endif
