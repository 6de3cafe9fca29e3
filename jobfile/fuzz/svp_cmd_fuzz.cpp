// The record reader over any bytes: every record it returns lies within the file and a
// record-by-record copy gives back exactly the bytes it consumed; the estimate and the stacking
// tools end on any input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "print_time.h"
#include "stack_svp.h"

namespace {

std::string TempPath(const char* name) { return "/tmp/svp_cmd_fuzz_" + std::to_string(getpid()) + "_" + name; }

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrn7::jobfile;
  // Built once per process; the process id in the names keeps fuzzers running side by side off
  // each other's files.
  static const std::string in = TempPath("in"), copy = TempPath("copy"), out = TempPath("out");
  if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }

  std::uint64_t consumed = 0;
  int n;
  {
    CSvpCmd r, w;
    // Opening must succeed for every input, an empty file included, so a negative answer counts as
    // a finding.
    if (r.Open(in.c_str(), 0) < 0 || w.Open(copy.c_str(), 1) < 0) std::abort();
    while ((n = r.Read()) > 0) {
      // Read's return and Size must agree, since consumed is summed from the one while Write
      // relies on the record itself.
      if (static_cast<std::uint64_t>(n) != r.Size()) std::abort();
      consumed += static_cast<std::uint64_t>(n);
      if (consumed > size) std::abort();
      w.Write(r);
    }
    // Closed before ReadAll opens the copy, so the comparison sees all that was written.
    w.Close();
  }
  // Zero is the end of the file and must leave no byte over; a negative code may stop short of the
  // end.
  if (n == 0 && consumed != size) std::abort();
  const std::vector<std::uint8_t> copied = ReadAll(copy);
  // The sizes are compared first, which keeps std::equal within data.
  if (copied.size() != consumed || !std::equal(copied.begin(), copied.end(), data)) std::abort();

  int seconds = 0;
  CPrintTime t;
  if (t.Open(in.c_str()) == 0) t.Process(&seconds);
  CStackSvp s;
  if (s.Open(in.c_str(), in.c_str(), out.c_str()) == 0) s.Process(size ? data[0] : 0);
  s.Close();
  CStackSvp_PXF p;
  if (p.Open(in.c_str(), in.c_str(), out.c_str()) == 0) p.Process(-1, size > 1 ? data[1] : 0);
  return 0;
}
