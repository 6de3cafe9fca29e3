// Option check: the code of the first limit of the option table that a record breaks, then the
// output path before them and the trans file after them.
#include "option_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "imglib_stream.h"
#include "job_options.h"
#include "sv_types.h"
#include "unique_fd.h"

namespace vrn7::printapi {
namespace {

constexpr std::size_t kTransHeaderSize = img::transfile::kHeaderSize;
constexpr std::array<uint8_t, 8> kTransMagic{0x23, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08};
constexpr std::size_t kTransResolutionAt = 10;
constexpr std::size_t kTransPageSizeAt = 11;

bool isExistingDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the first bytes of the trans file; the file is closed again before returning.
int checkTransFile(const _VRN7_OPTION& o) {
  const std::string path(img::fieldText(o.transPath));
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return kOptTransOpen;
  std::array<uint8_t, kTransHeaderSize> h{};
  std::size_t got = 0;
  while (got < h.size()) {
    const ssize_t n = ::read(fd.get(), h.data() + got, h.size() - got);
    if (n <= 0) break;  // end of file, or a read error (a directory): the header is short
    got += static_cast<std::size_t>(n);
  }
  if (got < kTransHeaderSize) return kOptTransShort;
  if (!std::equal(kTransMagic.begin(), kTransMagic.end(), h.begin())) return kOptTransMagic;
  if (h[kTransResolutionAt] != o.resolution) return kOptTransResolution;
  if (h[kTransPageSizeAt] != o.pageSize) return kOptTransPageSize;
  return 0;
}

}  // namespace

int CheckOption(const _VRN7_OPTION& o, int setupMode) {
  const std::string_view out = img::fieldText(o.outputPath);
  if (!out.empty() && isExistingDirectory(std::string(out))) return kOptOutputIsDirectory;
  for (const OptionLimit& l : optionLimitTable()) {
    if (!limitHolds(l, o, setupMode)) continue;
    const long v = l.get(o);
    if (v < l.min || v > l.max) return l.code;
  }
  if (o.transMode == kTransModeApply) return checkTransFile(o);
  return 0;
}

void ModifyOption(_VRN7_OPTION& o) {
  if (o.inkSet != kInkWhiteColor) {
    o.choke = 0;
    o.ecoMode = 0;
  }
  if (isColorOrBlackOnly(o.inkSet)) {
    o.transColorOn = 0;
    o.transColor = 0xFFFFFF;
  }
  if (isWhiteInkSet(o.inkSet) && (o.flags & kOptionKeepWhiteInk) == 0) {
    o.inkVolume = 10;
    o.doublePrint = 0;
  }
}

}  // namespace vrn7::printapi

int ZDCheckOption(signed char unrestricted, _VRN7_OPTION option) {
  const int setupMode = unrestricted ? ~0 : GetCustomMode();
  return vrn7::printapi::CheckOption(option, setupMode);
}

int VRN7CheckOption(signed char unrestricted, _VRN7_OPTION option) { return ZDCheckOption(unrestricted, option); }
