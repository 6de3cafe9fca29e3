// What the viewer agrees to open: only regular files no larger than a job can be, decided on the
// open descriptor and at once for pipes, devices, folders, links and huge sparse files; from the
// cache folder only the user's and the print system's files, never another user's drop, which is
// not removed either.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "job_open.h"
#include "other_user.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;

class JobOpenTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "jobopen_XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    dir_ = t;
    // Shared like the cache folder.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file(const std::string& name, const std::string& bytes = "job") const {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir_;
};

TEST_F(JobOpenTest, OnlyRegularFilesOfAJobsSizeOpenAndTheRestIsRefusedAtOnce) {
  const fs::path regular = file("job.svq7");
  const fs::path fifo = dir_ / "fifo.svq7";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0777), 0);
  const fs::path folder = dir_ / "folder.svq7";
  fs::create_directory(folder);
  const fs::path link = dir_ / "link.svq7";
  fs::create_symlink(regular, link);
  const fs::path huge = file("huge.svq7", "");
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxJobFileSize + 1)), 0);  // sparse
  const fs::path largest = file("largest.svq7", "");
  ASSERT_EQ(::truncate(largest.c_str(), static_cast<off_t>(kMaxJobFileSize)), 0);
  struct Case {
    const char* name;
    fs::path path;
    OpenRefusal refusal;
  } cases[] = {
      {"regular file", regular, OpenRefusal::kNone},
      {"pipe", fifo, OpenRefusal::kNotRegular},
      {"zero device", "/dev/zero", OpenRefusal::kNotRegular},
      {"folder", folder, OpenRefusal::kNotRegular},
      {"link", link, OpenRefusal::kLink},
      {"larger than any job", huge, OpenRefusal::kTooLarge},
      {"as large as a job can be", largest, OpenRefusal::kNone},
      {"missing", dir_ / "none.svq7", OpenRefusal::kMissing},
  };
  for (const Case& c : cases) {
    for (JobOrigin origin : {JobOrigin::kTitled, JobOrigin::kCacheFolder}) {
      SCOPED_TRACE(c.name);
      const auto start = std::chrono::steady_clock::now();
      const OpenedJob job = openJobFile(c.path, origin);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      EXPECT_EQ(job.refusal, c.refusal);
      EXPECT_EQ(job.fd.get() >= 0, c.refusal == OpenRefusal::kNone);
      if (job) {
        EXPECT_TRUE(S_ISREG(job.st.st_mode));
      }
    }
  }
  // Each refusal has its own alert text; a missing file the general one.
  EXPECT_STREQ(openRefusalKey(OpenRefusal::kNotRegular), "IDS_ERR_NOT_FILE");
  EXPECT_STREQ(openRefusalKey(OpenRefusal::kTooLarge), "IDS_ERR_TOO_LARGE");
  EXPECT_STREQ(openRefusalKey(OpenRefusal::kMissing), "IDS_ERR_READ");
}

TEST_F(JobOpenTest, APipeSwappedInAfterTheCheckNeitherBlocksNorIsTaken) {
  // Another user swaps a job and a pipe of the same name back and forth as fast as it can; every
  // open ends at once, and what is taken is always the regular file.
  const fs::path job = dir_ / "job.svq7", staged = dir_ / "staged", fifo = dir_ / "fifo";
  file("job.svq7");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0777), 0);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (int i = 0; !stop; ++i) {
      // job -> staged, fifo -> job; then back.
      if (i % 2 == 0) {
        ::rename(job.c_str(), staged.c_str());
        ::rename(fifo.c_str(), job.c_str());
      } else {
        ::rename(job.c_str(), fifo.c_str());
        ::rename(staged.c_str(), job.c_str());
      }
    }
  });
  const auto start = std::chrono::steady_clock::now();
  int taken = 0;
  for (int i = 0; i < 20000; ++i) {
    const OpenedJob o = openJobFile(job, JobOrigin::kCacheFolder);
    if (o) {
      ++taken;
      EXPECT_TRUE(S_ISREG(o.st.st_mode));
      struct stat now {};
      ASSERT_EQ(::fstat(o.fd.get(), &now), 0);
      EXPECT_TRUE(S_ISREG(now.st_mode));
    }
  }
  stop = true;
  swapper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_GT(taken, 0);
}

TEST_F(JobOpenTest, TheLargestJobTheSystemWritesFitsTheBound) {
  // 16 x 21 inches at 1200 dpi, two-bit dots in eight planes, ten blocks: about 9.2 GiB, and the
  // 20 GB file of a hostile sender is far above it.
  EXPECT_GT(kMaxJobFileSize, std::uint64_t{10} * 21 * 1200 * 8 * (16 * 1200 * 2 / 8));
  EXPECT_LT(kMaxJobFileSize, std::uint64_t{10} << 30);
}

TEST_F(JobOpenTest, ACacheJobOfAnotherUserIsRefusedAndOneOfThePrintSystemTaken) {
  if (const std::string why = vrn7::test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const fs::path drop = dir_ / "1767180000.svq7";
  ASSERT_TRUE(vrn7::test::asNobody([&] {
    const int fd = ::open(drop.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0777);
    return fd >= 0 && ::write(fd, "job", 3) == 3 && ::fchmod(fd, 0777) == 0 && ::close(fd) == 0;
  }));
  EXPECT_EQ(openJobFile(drop, JobOrigin::kCacheFolder).refusal, OpenRefusal::kForeignOwner);
  EXPECT_TRUE(openJobFile(drop, JobOrigin::kTitled));  // the user's own choice
  // The print system's account, found by its name.
  const std::optional<uid_t> lp = printSystemUid();
  ASSERT_TRUE(lp.has_value());
  const fs::path printed = file("1767180001.svq7");
  ASSERT_EQ(::chown(printed.c_str(), *lp, *lp), 0);
  EXPECT_TRUE(openJobFile(printed, JobOrigin::kCacheFolder));
  EXPECT_TRUE(openJobFile(file("mine.svq7"), JobOrigin::kCacheFolder));
}

TEST_F(JobOpenTest, RemovalTakesOnlyTheFileThatWasOpened) {
  const fs::path job = file("job.svq7");
  const OpenedJob opened = openJobFile(job, JobOrigin::kCacheFolder);
  ASSERT_TRUE(opened);
  // Another file put in its place meanwhile stays.
  const fs::path other = file("other", "someone else's");
  fs::rename(other, job);
  EXPECT_FALSE(namesFile(job, opened.st));
  EXPECT_FALSE(removeIfSame(job, opened.st));
  EXPECT_TRUE(fs::exists(job));
  const OpenedJob again = openJobFile(job, JobOrigin::kCacheFolder);
  EXPECT_TRUE(removeIfSame(job, again.st));
  EXPECT_FALSE(fs::exists(job));
}

}  // namespace
}  // namespace vrn7::viewer
