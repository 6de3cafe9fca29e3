// The host facts a job records about where it was made (application, system, processor, memory).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "option.h"
#include "sv_types.h"

namespace vrn7::printapi {

constexpr unsigned kLibraryVersion = 0x90000;
constexpr int kDefaultCallerKind = 4;

struct OsVersion {
  uint8_t major = 0, minor = 0, patch = 0;
};

struct EnvironFacts {
  std::string appShortVersion;  // "a.b.c" of the running application
  std::string appBuildVersion;  // "d"
  OsVersion os;
  std::array<char, kSvCpuIdSize> cpuBrand{};
  uint64_t physicalBytes = 0;
  uint64_t freeBytes = 0;
  uint64_t pagedBytes = 0;  // free, active, inactive and locked pages
};

// Where the facts come from; tests and tools replace it. Returns the provider it replaces.
using EnvironProvider = EnvironFacts (*)();
EnvironProvider setEnvironProvider(EnvironProvider provider);  // null: the running system
EnvironFacts currentEnviron();

// The running system: sysinfo, /proc/meminfo, uname, the processor brand and this build's version.
EnvironFacts systemEnviron();

// Parsers behind SystemEnviron, given their inputs.
OsVersion parseOsRelease(std::string_view release);  // "6.1.0-18-amd64" -> 6.1.0
// Free + active + inactive + unevictable of a /proc/meminfo text, in bytes; 0 when none is found.
uint64_t pagedBytesFromMeminfo(std::string_view meminfo);
// a<<24 | (b & 255)<<16 | (c & 255)<<8 | (d & 255) of "a.b.c" and "d"; a missing part counts 0.
uint32_t packAppVersion(std::string_view shortVersion, std::string_view buildVersion);
// Megabytes in a 16-bit field, held at 0xFFFF rather than wrapped on large hosts.
uint16_t megabytesField(uint64_t bytes);

_ENVIRON_DATA OptionToEnvironData(const _VRN7_OPTION& option, const EnvironFacts& facts);
_ENVIRON_DATA OptionToEnvironData(const _VRN7_OPTION& option);  // with CurrentEnviron()

}  // namespace vrn7::printapi
