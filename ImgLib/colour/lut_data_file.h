// Small readers shared by the colour data files (.svl, .svia, .svcp, .svc, .svw, .svcb): whole-file reads
// with a size cap and little-endian fields at named offsets.
#ifndef VRN7_IMGLIB_LUT_DATA_FILE_H
#define VRN7_IMGLIB_LUT_DATA_FILE_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "unique_fd.h"

namespace vrn7::img::datafile {

using File = UniqueFile;

inline File openRead(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

// Reads at most maxBytes from the start of the file; nullopt when it cannot be opened.
inline std::optional<std::vector<uint8_t>> readPrefix(const std::string& path, size_t maxBytes) {
  File f = openRead(path);
  if (!f) return std::nullopt;
  std::vector<uint8_t> data(maxBytes);
  size_t got = std::fread(data.data(), 1, maxBytes, f.get());
  data.resize(got);
  return data;
}

// Reads the whole of a regular file of at most maxBytes; nullopt when it cannot be opened, is no
// regular file (a folder opens and reads as empty) or is larger.
inline std::optional<std::string> readWhole(const std::string& path, size_t maxBytes) {
  File f = openRead(path);
  struct stat st {};
  if (!f || ::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes)
    return std::nullopt;
  std::string text(maxBytes + 1, '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), f.get());
  // The file may have grown since fstat.
  if (std::ferror(f.get()) || got > maxBytes) return std::nullopt;
  text.resize(got);
  return text;
}

inline int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The whole magic field is compared, its terminating zero included.
inline bool magicIs(const std::vector<uint8_t>& d, std::string_view magic) {
  return d.size() > magic.size() && std::memcmp(d.data(), magic.data(), magic.size()) == 0 && d[magic.size()] == 0;
}

// Reads `count` 256-entry curves of uint16 at `offset`, each value clamped to `maxValue`.
inline bool readCurves(const std::vector<uint8_t>& d, size_t offset, int count, uint16_t maxValue,
                       uint16_t (*curves)[256]) {
  if (d.size() < offset + size_t(count) * 512) return false;
  for (int c = 0; c < count; ++c)
    for (int i = 0; i < 256; ++i) {
      uint16_t v = le16(&d[offset + size_t(c) * 512 + size_t(i) * 2]);
      curves[c][i] = v > maxValue ? maxValue : v;
    }
  return true;
}

}  // namespace vrn7::img::datafile

#endif
