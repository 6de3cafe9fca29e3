// Registry of the data-file writers and the file helpers they share.
#include "datagen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace vrn7::datagen {
namespace {

// Collects writers while static objects are being built and runs them later on request. Each
// Registrar appends to one shared list, writers hands out a sorted copy, and writeAll calls each
// entry with the target folder. The list is a local static, created on first use, so a Registrar
// in another source file can run first without finding it unbuilt. The writers put their output in
// place through writeFile.
std::vector<Writer>& registry() {
  static std::vector<Writer> all;
  return all;
}

}  // namespace

// The name is kept as a view, so its text must outlive the registry; the macro passes a literal.
// Duplicate names are not merged, and both writers would run.
Registrar::Registrar(std::string_view name, WriterFn fn) { registry().push_back({name, fn}); }

std::vector<Writer> writers() {
  std::vector<Writer> all = registry();
  // Registration order across source files is not fixed by the language, hence the sort.
  std::sort(all.begin(), all.end(), [](const Writer& a, const Writer& b) { return a.name < b.name; });
  return all;
}

bool writeAll(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  for (const Writer& w : writers()) {
    std::string why;
    if (!w.write(dir, why)) {
      // Prefixes the writer's name to its reason, as in "color: cannot write ...".
      error = std::string(w.name) + ": " + why;
      return false;
    }
  }
  return true;
}

bool writeFile(const std::filesystem::path& dir, std::string_view name, std::span<const std::uint8_t> bytes,
               std::string& error) {
  const std::filesystem::path target = dir / std::string(name);
  // The temporary file lies in the target folder so that the rename stays on one file system. The
  // process id keeps two runs from sharing it.
  std::string temp_name = ".";
  temp_name += name;
  temp_name += ".part";
  temp_name += std::to_string(::getpid());
  const std::filesystem::path temp = dir / temp_name;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test catches errors that appear only when the buffer is flushed.
    out.close();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // The message is built before the clean-up because remove overwrites ec.
    error = "cannot rename to " + target.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool writeFile(const std::filesystem::path& dir, std::string_view name, std::string_view text, std::string& error) {
  return writeFile(dir, name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace vrn7::datagen
