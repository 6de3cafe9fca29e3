// Small crafted job files for the loader tests: frames, commands and raster lines put together
// byte by byte, so that each fault sits exactly where a test wants it.
#ifndef VRN7_JOBFILE_TESTS_SVQ7_FIXTURE_H
#define VRN7_JOBFILE_TESTS_SVQ7_FIXTURE_H

#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "svq7_file.h"

namespace vrn7::jobfile::test {

using Bytes = std::vector<std::uint8_t>;

struct BlockSpec {
  bool colour = true;
  std::uint8_t whiteKind = 0;
  std::uint8_t whiteStep = 0;
  std::uint8_t entries = 1;
  std::uint8_t direction = 1;
  int dpiX = 1200, dpiY = 1200;
  std::uint8_t dotModes = 5;   // two-bit colour and white
  std::uint8_t blockMode = 0;  // bit 0 double print, bits 1..3 white split
  std::uint8_t pauseFlag = 0, pauseValue = 0, multiPass = 0;
};

class Svq7Builder {
 public:
  Svq7Builder& Raw(const Bytes& b) {
    data_.insert(data_.end(), b.begin(), b.end());
    return *this;
  }
  Svq7Builder& Zeros(std::size_t n) { return Raw(Bytes(n, 0)); }
  Svq7Builder& Start(std::uint8_t inkSet = 0x12, std::uint8_t version = 0x0C, std::uint8_t category = 0x50) {
    Bytes f(32, 0);
    f[0] = 0x1B, f[1] = 0x7C, f[2] = 0x31, f[3] = 0x30, f[4] = 0x40;
    f[5] = version, f[6] = category, f[12] = inkSet, f[13] = 1, f[14] = 2;
    return Raw(f);
  }
  Svq7Builder& End() {
    Bytes f(16, 0);
    f[0] = 0x1B, f[1] = 0x7C, f[2] = 0x31, f[3] = 0x30, f[4] = 0x24;
    return Raw(f).Zeros(64);
  }
  // A command with its length field and padding; the payload may be shorter than `length`.
  Svq7Builder& Command(std::uint16_t code, const Bytes& payload, long length = -1) {
    Head(code, static_cast<std::uint32_t>(length < 0 ? static_cast<long>(payload.size()) : length));
    Raw(payload);
    return Zeros((4 - payload.size() % 4) % 4);
  }
  // A command header alone: what follows is up to the test (a payload cut short by the file's end).
  Svq7Builder& Head(std::uint16_t code, std::uint32_t n) {
    return Raw({0x23, 0x23, static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code),
                static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
  }
  // Platen in whole inches.
  Svq7Builder& Platen(int widthInches, int heightInches) {
    Bytes p(32, 0);
    p[0] = 1;
    Put16(p, 2, widthInches * 600);
    Put16(p, 4, heightInches * 600);
    return Command(0x0004, p);
  }
  Svq7Builder& StartGraphic(const BlockSpec& b) {
    Bytes p(16, 0);
    p[0] = b.colour ? 1 : 0, p[1] = b.whiteKind, p[2] = b.whiteStep, p[3] = b.entries, p[5] = b.direction;
    Put16(p, 6, b.dpiX);
    Put16(p, 8, b.dpiY);
    p[10] = b.multiPass, p[11] = b.pauseFlag, p[12] = b.pauseValue, p[13] = b.dotModes, p[14] = b.blockMode;
    return Command(0x0050, p);
  }
  Svq7Builder& EndGraphic() { return Command(0x0051, Bytes(16, 0)); }
  Svq7Builder& Line(int n) {
    Bytes p(8, 0);
    Put16(p, 0, n);
    return Command(0x0056, p);
  }
  Svq7Builder& Compression(int mode) {
    Bytes p(8, 0);
    p[0] = static_cast<std::uint8_t>(mode);
    return Command(0x000b, p);
  }
  // One raster command; offsets in dots.
  Svq7Builder& Raster(std::uint16_t code, int leftDots, const Bytes& data, int rightDots = 0, long length = -1) {
    Bytes p(4, 0);
    Put16(p, 0, leftDots);
    Put16(p, 2, rightDots);
    p.insert(p.end(), data.begin(), data.end());
    return Command(code, p, length);
  }
  const Bytes& bytes() const { return data_; }

  static void Put16(Bytes& p, std::size_t at, int v) {
    p[at] = static_cast<std::uint8_t>(v >> 8);
    p[at + 1] = static_cast<std::uint8_t>(v);
  }
  static void Put32(Bytes& p, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }

 private:
  Bytes data_;
};

// A file in the test's temporary folder, removed with the object.
class TempJob {
 public:
  explicit TempJob(const Bytes& bytes, const std::string& name = "job.svq7") {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("svq7_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + "_" + name);
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f != nullptr) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  ~TempJob() { std::filesystem::remove(path_); }
  TempJob(const TempJob&) = delete;
  TempJob& operator=(const TempJob&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

struct Loaded {
  int rc = 0;
  std::string message;
  unsigned int colour = 0x123456;
};

// Loads bytes the way the viewer does (job colour taken), with a message buffer of the given size.
inline Loaded Load(CSvq7File& job, const Bytes& bytes, bool headerOnly = false, int whiteSelect = 0,
                   std::size_t messageSize = kSvqMessageSize) {
  TempJob file(bytes);
  job.path = file.path();
  std::vector<char> message(messageSize + 1, '\x7f');
  message[0] = '\0';
  Loaded r;
  r.rc = job.LoadData(message.data(), messageSize, whiteSelect, &r.colour, headerOnly, true);
  r.message = message.data();
  return r;
}

// Lead zeros, a start frame and a 1 x 1 inch platen: a grid of 300 x 150 cells.
inline Svq7Builder Job(std::uint8_t inkSet = 0x12) {
  Svq7Builder b;
  b.Zeros(16).Start(inkSet).Platen(1, 1);
  return b;
}

// A load that fails with this code and message.
inline void ExpectFailure(const Bytes& bytes, int code, const std::string& message) {
  CSvq7File job("x");
  const auto r = Load(job, bytes);
  EXPECT_EQ(r.rc, code);
  EXPECT_EQ(r.message, message);
}

}  // namespace vrn7::jobfile::test

#endif
