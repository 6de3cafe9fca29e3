// The tools' PNG reader checks the size a header claims before it allocates: a 70-byte file
// that claims 30000 x 30000 pixels is refused inside a small address space.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png_input.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer reserves more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  be32(out, static_cast<std::uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Signature, a header of the size given (8-bit RGBA), an empty data chunk and the end.
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", {});
  chunk(png, "IEND", {});
  return png;
}

// Reads `path` in a child limited to 512 MB of address space; the exit status tells the outcome:
// 0 refused with `errorHas` in the message, 1 refused otherwise, 2 read; a signal is a crash.
int readLimited(const fs::path& path, const std::string& errorHas) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!kSanitized) {
      const rlimit limit{512u << 20, 512u << 20};
      setrlimit(RLIMIT_AS, &limit);
    }
    vrn7::pagejob::Image img;
    std::string error;
    if (vrn7::pagejob::readPng(path.string(), img, error)) _exit(2);
    _exit(error.find(errorHas) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PngInputLimit, HugeHeadersAreRefusedBeforeAllocation) {
  const fs::path dir = fs::temp_directory_path() / ("vrn7-png-limit-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* what;
    std::uint32_t width, height;
    int outcome;
    const char* errorHas;
  };
  const Case cases[] = {
      {"30000 x 30000", 30000, 30000, 0, "30000 x 30000 pixels, larger than the limit of 512 MB"},
      {"wide and short", 1000000, 200, 0, "1000000 x 200 pixels, larger than the limit"},
      {"one pixel past the limit", 8192, 16385, 0, "larger than the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = headerOnlyPng(c.width, c.height);
    const fs::path path = dir / "claim.png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(readLimited(path, c.errorHas), c.outcome);
  }
  // A real image still reads under the limit.
  EXPECT_EQ(readLimited(VRN7_SAMPLE_PNG, ""), 2);
  fs::remove_all(dir);
}

}  // namespace
