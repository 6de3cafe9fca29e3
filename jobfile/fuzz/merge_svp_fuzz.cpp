// Merge, split and the rewrites over any bytes: the first two bytes split the input into a white
// job and a colour job. Every tool must end (the line interleave never stalls) and never read or
// write outside its buffers.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "merge_svp.h"
#include "rewrite_svp.h"

namespace {

std::string TempPath(const char* name) { return "/tmp/merge_svp_fuzz_" + std::to_string(getpid()) + "_" + name; }

bool Put(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (size) std::fwrite(data, 1, size, f);
  return std::fclose(f) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vrn7::jobfile;
  if (size < 2) return 0;
  static const std::string white = TempPath("w"), colour = TempPath("c"), out = TempPath("o"), out2 = TempPath("o2");
  const std::size_t cut = std::min<std::size_t>(size - 2, std::size_t{data[0]} << 8 | data[1]);
  if (!Put(white, data + 2, cut) || !Put(colour, data + 2 + cut, size - 2 - cut)) return 0;

  {
    CMergeSvp m;
    if (m.Open(white.c_str(), colour.c_str(), out.c_str()) == 0) m.Process();
  }
  for (const std::string& in : {white, colour}) {
    CSplitSvp s;
    if (s.Open(in.c_str(), out.c_str(), out2.c_str()) == 0) s.Process();
  }
  {
    CModifyDivide2 d;
    if (d.Open(white.c_str(), out.c_str()) == 0) d.Process(data[0], data[1]);
  }
  {
    CPolyESvp p;
    if (p.Open(white.c_str(), out.c_str()) == 0) p.Process(data[0] % 5);
  }
  {
    CReversalSvp r;
    if (r.Open(white.c_str(), out.c_str()) == 0) r.Process(data[1] % 4);
  }
  return 0;
}
