// Environment record of a job, from facts of the running Linux host.
#include "environ.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "imglib_colour.h"

#ifndef VRN7_APP_VERSION
#define VRN7_APP_VERSION ""
#endif
#ifndef VRN7_APP_BUILD
#define VRN7_APP_BUILD ""
#endif

namespace vrn7::printapi {
namespace {

std::atomic<EnvironProvider> g_provider{nullptr};

// Leading decimal digits of text (0 when none), consumed from the front.
uint32_t takeNumber(std::string_view& text) {
  uint32_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec == std::errc::result_out_of_range) v = std::numeric_limits<uint32_t>::max();
  text.remove_prefix(static_cast<std::size_t>(r.ptr - text.data()));
  return v;
}

// Splits text at "." into up to three numbers; parts that are missing or not numbers count 0.
std::array<uint32_t, 3> dottedParts(std::string_view text) {
  std::array<uint32_t, 3> parts{};
  for (uint32_t& p : parts) {
    const std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    p = takeNumber(part);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts;
}

uint8_t byte(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 255)); }

std::string readFile(const char* path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

OsVersion parseOsRelease(std::string_view release) {
  // Only the leading numeric part: "6.1.0-18-amd64" stops at the dash.
  const std::size_t end = release.find_first_not_of("0123456789.");
  const auto p = dottedParts(release.substr(0, end));
  return {byte(p[0]), byte(p[1]), byte(p[2])};
}

uint64_t pagedBytesFromMeminfo(std::string_view meminfo) {
  static constexpr std::string_view kKeys[] = {"MemFree:", "Active:", "Inactive:", "Unevictable:"};
  uint64_t kib = 0;
  while (!meminfo.empty()) {
    const std::size_t nl = meminfo.find('\n');
    std::string_view line = meminfo.substr(0, nl);
    meminfo.remove_prefix(nl == std::string_view::npos ? meminfo.size() : nl + 1);
    for (std::string_view key : kKeys) {
      if (!line.starts_with(key)) continue;
      line.remove_prefix(key.size());
      line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
      kib += takeNumber(line);
    }
  }
  return kib * 1024;
}

uint32_t packAppVersion(std::string_view shortVersion, std::string_view buildVersion) {
  const auto p = dottedParts(shortVersion);
  const uint32_t d = dottedParts(buildVersion)[0];
  return p[0] << 24 | (p[1] & 255) << 16 | (p[2] & 255) << 8 | (d & 255);
}

uint16_t megabytesField(uint64_t bytes) {
  return static_cast<uint16_t>(std::min<uint64_t>(bytes >> 20, std::numeric_limits<uint16_t>::max()));
}

EnvironFacts systemEnviron() {
  EnvironFacts f;
  f.appShortVersion = VRN7_APP_VERSION;
  f.appBuildVersion = VRN7_APP_BUILD;
  struct utsname u {};
  if (::uname(&u) == 0) f.os = parseOsRelease(u.release);
  GetCpuID(f.cpuBrand.data());
  struct sysinfo si {};
  if (::sysinfo(&si) == 0) {
    f.physicalBytes = uint64_t{si.totalram} * si.mem_unit;
    f.freeBytes = uint64_t{si.freeram} * si.mem_unit;
  }
  f.pagedBytes = pagedBytesFromMeminfo(readFile("/proc/meminfo"));
  if (f.pagedBytes == 0) f.pagedBytes = f.physicalBytes;
  return f;
}

EnvironProvider setEnvironProvider(EnvironProvider provider) { return g_provider.exchange(provider); }

EnvironFacts currentEnviron() {
  const EnvironProvider p = g_provider.load();
  return p ? p() : systemEnviron();
}

_ENVIRON_DATA OptionToEnvironData(const _VRN7_OPTION& o, const EnvironFacts& f) {
  _ENVIRON_DATA e{};
  const uint32_t kind = o.flags & kOptionCallerKindMask;
  e.callerKind = kind ? static_cast<int>(kind) : kDefaultCallerKind;
  e.appVersion =
      o.callerVersion ? static_cast<unsigned>(o.callerVersion) : packAppVersion(f.appShortVersion, f.appBuildVersion);
  e.componentVersion = kLibraryVersion;
  e.osPresent = 1;
  e.osMajor = f.os.major;
  e.osMinor = f.os.minor;
  e.osPatch = f.os.patch;
  std::copy(f.cpuBrand.begin(), f.cpuBrand.end(), e.cpuBrand);
  e.physicalMemoryMiB = megabytesField(f.physicalBytes);
  e.freeMemoryMiB = megabytesField(f.freeBytes);
  e.pagedMemoryMiB = megabytesField(f.pagedBytes);
  return e;
}

_ENVIRON_DATA OptionToEnvironData(const _VRN7_OPTION& o) { return OptionToEnvironData(o, currentEnviron()); }

}  // namespace vrn7::printapi
