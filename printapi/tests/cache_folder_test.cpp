// Cache folder: creation, old band files, exclusive names, the band file and its permission lock.
#include "cache_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <thread>

#include "print_job_fixture.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using testing::fileNames;
using testing::modeOf;
using testing::readFileBytes;
using TempRoot = testing::OpenRoot;

// Exercises the cache folder, the job ids and the band file, using real files under a temporary
// root. The folder tests plant files, links and folders with chosen ages or names and check what
// is made, kept or removed. The band tests take a file from createCacheFile, write to it through a
// BandFileWriter and check its content and the permission bits that tell a reader when a band is
// complete. touch sets the times after the write, since writing would renew them.
void touch(const fs::path& p, time_t mtime) {
  std::ofstream(p) << "x";
  timespec ts[2] = {{mtime, 0}, {mtime, 0}};
  ::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

// Reads in the machine's own byte order, the one the header is expected in; memcpy is used because
// the offset need not be aligned for an int32_t.
int32_t host32(const std::vector<unsigned char>& b, std::size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

TEST(CacheFolder, MadeWithMode0777WhateverTheMask) {
  TempRoot root;
  // The folder has to be made anew, as an existing one keeps its mode.
  fs::remove_all(root.root() / "library");
  // Under this mask a plain mkdir with 0777 gives 0755, so 0777 on the folder shows that the mask
  // was overcome.
  mode_t old = ::umask(022);
  EXPECT_TRUE(makeCacheFolder());
  ::umask(old);
  EXPECT_EQ(modeOf(root.cacheFolder()), 0777u);
  EXPECT_EQ(modeOf(root.root() / "library"), 0755u);  // traversable by the filter's account
}

TEST(CacheFolder, ExistingFolderKeepsItsMode) {
  TempRoot root;
  ::chmod(root.cacheFolder().c_str(), 0750);
  EXPECT_TRUE(makeCacheFolder());
  // 0750 differs from the 0777 of a new folder, so a chmod on an existing one would show.
  EXPECT_EQ(modeOf(root.cacheFolder()), 0750u);
}

TEST(CacheFolder, AFileInItsPlaceIsRefused) {
  TempRoot root;
  // A name ending in a slash cannot be opened as a regular file, and nothing would then stand in
  // the folder's place.
  fs::path folder = root.cacheFolder().parent_path();  // without the closing slash
  fs::remove_all(folder);
  std::ofstream(folder) << "x";  // "com.quarnel.vrn7" is a file
  EXPECT_FALSE(makeCacheFolder());
}

TEST(CacheFolder, DeleteOldFileTakesOnlyOldRegularFilesOfOurNaming) {
  TempRoot root;
  ASSERT_TRUE(makeCacheFolder());
  fs::path dir = root.cacheFolder();
  // Read once, so that the ages and the limit share one clock: with the limit at now - 86400, the
  // file one second older goes and the one a second younger stays.
  time_t now = ::time(nullptr);
  touch(dir / "100.tmp", now - 86401);
  touch(dir / "101.tmp", now - 86399);
  touch(dir / "102.tmp.bak", now - 90000);
  touch(dir / "103", now - 90000);
  touch(dir / "abc.tmp", now - 90000);
  touch(dir / "104.svq7", now - 90000);
  fs::path target = root.root() / "precious";
  touch(target, now - 90000);
  fs::create_symlink(target, dir / "105.tmp");
  // The link gets an old time of its own, so only its type can save it.
  timespec old[2] = {{now - 90000, 0}, {now - 90000, 0}};
  ::utimensat(AT_FDCWD, (dir / "105.tmp").c_str(), old, AT_SYMLINK_NOFOLLOW);
  fs::create_directory(dir / "106.tmp");
  ::utimensat(AT_FDCWD, (dir / "106.tmp").c_str(), old, 0);
  touch(dir / "107-4242.tmp", now - 86401);  // a suffixed band file is ours too
  touch(dir / "108-x.tmp", now - 90000);

  DeleteOldFile(dir.c_str(), ".tmp", now - 86400);

  // Gone are only 100.tmp and 107-4242.tmp. The others fail on one point each: 101 on age, 102,
  // 103 and 104 on the ending, 105 and 106 on type, abc and 108-x on the name.
  EXPECT_EQ(fileNames(dir), (std::vector<std::string>{"101.tmp", "102.tmp.bak", "103", "104.svq7", "105.tmp", "106.tmp",
                                                      "108-x.tmp", "abc.tmp"}));
  EXPECT_TRUE(fs::exists(target));
  DeleteOldFile((root.root() / "missing").c_str(), ".tmp", now);  // nothing to open, nothing happens
}

TEST(CacheFolder, ATakenNameGivesASuffixedOneAndNeverFollowsALink) {
  TempRoot root;
  ASSERT_TRUE(makeCacheFolder());
  fs::path dir = root.cacheFolder();
  fs::path target = root.root() / "victim";
  std::ofstream(target) << "keep";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;  // puts something under "500<extension>"
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& p) { fs::create_symlink(target, p); }},
      {"a file", [](const fs::path& p) { std::ofstream(p) << "other job"; }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, since the files of the round before already hold the names.
    fs::remove_all(dir);
    ASSERT_TRUE(makeCacheFolder());
    c.plant(dir / "500.svq7");
    // The next names in time order are taken too: none of them may stop the job.
    for (int id = 501; id < 1701; ++id) std::ofstream(dir / (std::to_string(id) + ".svq7"));
    Result<CacheFile> fileMade = createCacheFile(kJobFileExtension, "500");
    ASSERT_TRUE(fileMade) << fileMade.message();
    CacheFile& file = *fileMade;
    file.fd.reset();
    EXPECT_TRUE(isSuffixedJobId(file.id)) << file.id;
    // rfind from position 0 tests for the prefix alone.
    EXPECT_EQ(file.id.rfind("500-", 0), 0u) << file.id;
    EXPECT_EQ(file.path, (dir / (file.id + ".svq7")).string());
    EXPECT_EQ(fs::file_size(file.path), 0u);
  }
  // Still the four bytes of "keep": truncating through the planted link would have left 0.
  EXPECT_EQ(readFileBytes(target).size(), 4u);

  // The name 500 was taken only with the other extension, so the id comes back without a suffix.
  Result<CacheFile> freeMade = createCacheFile(kBandExtension, "500");  // a free name is taken as it is
  ASSERT_TRUE(freeMade) << freeMade.message();
  CacheFile& free = *freeMade;
  free.fd.reset();
  EXPECT_EQ(free.id, "500");
}

TEST(CacheFolder, JobIds) {
  struct Case {
    const char* id;
    bool plain, suffixed;
  };
  for (const Case& c :
       {Case{"1700000000", true, false}, Case{"1700000000-123456789012", false, true}, Case{"0", true, false},
        Case{"", false, false}, Case{"-1", false, false}, Case{"1-", false, false}, Case{"1-2-3", false, false},
        Case{"12a", false, false}, Case{"1-x", false, false}, Case{"../1", false, false},
        Case{"12345678901234567890", false, false}}) {
    // isJobId takes both forms, isSuffixedJobId only digits, one hyphen and digits. The last id is
    // all digits but 20 long, and is neither.
    EXPECT_EQ(isJobId(c.id), c.plain || c.suffixed) << c.id;
    EXPECT_EQ(isSuffixedJobId(c.id), c.suffixed) << c.id;
  }
}

TEST(BandFile, OneBandIsHeaderPixelsAndEndRecord) {
  TempRoot root;
  ASSERT_TRUE(makeCacheFolder());
  Result<CacheFile> fileMade = createCacheFile(kBandExtension, "42");
  ASSERT_TRUE(fileMade) << fileMade.message();
  CacheFile& file = *fileMade;
  constexpr int kWidth = 9600, kRows = 600;
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kRows * 4);
  // 7 is odd, so the bytes run through all 256 values before repeating, and a shift of fewer than
  // 256 bytes shows in the comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  // release() gives up the descriptor, so the CacheFile does not close it under the writer.
  BandFileWriter writer(file.fd.release());
  ASSERT_TRUE(writer.writeBand(kWidth, kRows, 0, pixels));
  EXPECT_EQ(modeOf(file.path), 0444u);
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(modeOf(file.path), 0444u);

  auto bytes = readFileBytes(file.path);
  // 16 bytes of header, 9600 x 600 x 4 = 23040000 of pixels and 32 of end record make 23040048.
  ASSERT_EQ(bytes.size(), 16 + pixels.size() + 32);
  EXPECT_EQ(host32(bytes, 0), kWidth);
  EXPECT_EQ(host32(bytes, 4), kRows);
  EXPECT_EQ(host32(bytes, 8), 4);
  EXPECT_EQ(host32(bytes, 12), 0);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + 16));
  EXPECT_TRUE(std::all_of(bytes.end() - 32, bytes.end(), [](unsigned char b) { return b == 0; }));
}

TEST(BandFile, AFailedWriteLeavesTheFileUnreadable) {
  TempRoot root;
  ASSERT_TRUE(makeCacheFolder());
  Result<CacheFile> fileMade = createCacheFile(kBandExtension, "7");
  ASSERT_TRUE(fileMade) << fileMade.message();
  CacheFile& file = *fileMade;
  file.fd.reset();
  // A descriptor opened for reading refuses write but still allows fchmod, so the mode can change
  // though no byte is written.
  BandFileWriter writer(::open(file.path.c_str(), O_RDONLY));  // every write fails
  std::vector<std::uint8_t> pixels(4 * 4);
  EXPECT_FALSE(writer.writeBand(2, 2, 0, pixels));
  // 0222 has no read bit, so a reader that waits for the others' read bit passes the file over.
  EXPECT_EQ(modeOf(file.path), 0222u);
  // 2 x 3 x 4 asks for 24 bytes and the buffer has 16.
  EXPECT_FALSE(writer.writeBand(2, 3, 0, pixels));  // fewer pixels than width x rows
}

// The reader of the filter: a record is read only when the file is readable by others and long
// enough; every record it takes must be whole.
TEST(BandFile, AReaderFollowingTheWaitRuleNeverSeesAPartialBand) {
  TempRoot root;
  ASSERT_TRUE(makeCacheFolder());
  Result<CacheFile> fileMade = createCacheFile(kBandExtension, "9");
  ASSERT_TRUE(fileMade) << fileMade.message();
  CacheFile& file = *fileMade;
  constexpr int kBands = 300, kWidth = 257, kRows = 13;
  std::atomic<int> bad{0}, seen{0};
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    // Opened once: later mode changes do not affect an open descriptor, so the read bit is a
    // signal that the loop has to check itself.
    int fd = ::open(file.path.c_str(), O_RDONLY);
    off_t offset = 0;
    std::vector<unsigned char> rec;
    // Ends the loop if the end record does not come, so that the join below cannot wait forever.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      struct stat st {};
      ::fstat(fd, &st);
      if (!(st.st_mode & S_IROTH) || st.st_size < offset + 16) continue;
      unsigned char h[16];
      ::pread(fd, h, 16, offset);
      int32_t w, r, first;
      std::memcpy(&w, h, 4);
      std::memcpy(&r, h + 4, 4);
      std::memcpy(&first, h + 12, 4);
      // Zero width and rows mark the end record; its first 16 bytes are enough to tell.
      if (w == 0 && r == 0) {
        ended = true;
        break;
      }
      // Widened to off_t before multiplying. Here a band takes 16 + 257 x 13 x 4 = 13380 bytes.
      off_t need = 16 + off_t{w} * r * 4;
      if (st.st_size < offset + need) continue;  // wait for the rest
      rec.resize(static_cast<std::size_t>(need - 16));
      ::pread(fd, rec.data(), rec.size(), offset + 16);
      // Bands are numbered as they are read, which gives the expected first row and fill: band 2
      // starts at row 26 with bytes of 3. At band 255 the fill wraps to 0, in the writer's cast as
      // well.
      int band = seen++;
      if (w != kWidth || r != kRows || first != band * kRows ||
          !std::all_of(rec.begin(), rec.end(),
                       [&](unsigned char b) { return b == static_cast<unsigned char>(band + 1); }))
        ++bad;
      // Moves on only past a whole band; until then each retry starts at the same header.
      offset += need;
    }
    ::close(fd);
  });
  BandFileWriter writer(file.fd.release());
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kRows * 4);
  for (int b = 0; b < kBands; ++b) {
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(b + 1));
    ASSERT_TRUE(writer.writeBand(kWidth, kRows, b * kRows, pixels));
  }
  ASSERT_TRUE(writer.finish());
  // Joined before the checks, so the counts are final when they are compared.
  reader.join();
  EXPECT_TRUE(ended);
  EXPECT_EQ(seen, kBands);
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace vrn7::printapi
