// Saving a cache-folder job never loses it and gives the user a file of the user's own: owner and
// mode of the user's new files whoever wrote the job (the print system's account here), on one file
// system and across two (two tmpfs mounted for the test), with the faults that matter: a target
// that is a folder or in no folder, a full target file system, a source that cannot be removed,
// and a cache file swapped for another after the job was opened.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "job_move.h"
#include "job_open.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// What Save does with a job the viewer opened from the cache folder.
MoveResult save(const fs::path& from, const fs::path& to) {
  const OpenedJob job = openJobFile(from, JobOrigin::kCacheFolder);
  return saveJobFile(job.fd.get(), job.st, from, to);
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the file-creation mask for one scope.
class Umask {
 public:
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

int entries(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class Folder {
 public:
  Folder() {
    std::string t = (fs::temp_directory_path() / "jobmove_XXXXXX").string();
    path_ = ::mkdtemp(t.data()) ? fs::path(t) : fs::path();
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(JobMoveTest, SaveOverAnExistingFileOnOneFileSystem) {
  Folder f;
  const fs::path job = f.path() / "cache.svq7", target = f.path() / "mine.svq7";
  Write(job, "the job");
  Write(target, "an older file");
  EXPECT_EQ(save(job, target), MoveResult::kMoved);
  EXPECT_FALSE(fs::exists(job));
  EXPECT_EQ(Read(target), "the job");
  EXPECT_EQ(entries(f.path()), 1);  // no temporary file left
}

TEST(JobMoveTest, ThePrintSystemsJobBecomesTheUsersOwnFile) {
  const std::optional<uid_t> lp = printSystemUid();
  if (::getuid() != 0 || !lp) GTEST_SKIP() << "needs root and the print system's account to own a job";
  Folder f;
  const fs::path cache = f.path() / "cache";
  fs::create_directory(cache);
  ::chmod(cache.c_str(), 0777);
  struct Case {
    mode_t umask, mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.umask);
    const Umask mask(c.umask);
    const fs::path job = cache / "1767180000.svq7", target = f.path() / "mine.svq7";
    Write(job, "the job");
    ASSERT_EQ(::chown(job.c_str(), *lp, *lp), 0);
    ASSERT_EQ(::chmod(job.c_str(), 0777), 0);
    EXPECT_EQ(save(job, target), MoveResult::kMoved);
    EXPECT_FALSE(fs::exists(job));
    EXPECT_EQ(Read(target), "the job");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    // The user's own chmod works on it.
    EXPECT_EQ(::chmod(target.c_str(), 0600), 0);
  }
}

TEST(JobMoveTest, AFileSwappedInAfterTheOpenIsNeitherSavedNorRemoved) {
  Folder f;
  const fs::path job = f.path() / "cache.svq7", target = f.path() / "mine.svq7", other = f.path() / "other";
  Write(job, "the job");
  const OpenedJob opened = openJobFile(job, JobOrigin::kCacheFolder);
  ASSERT_TRUE(opened);
  Write(other, "someone else's");
  fs::rename(other, job);
  EXPECT_EQ(saveJobFile(opened.fd.get(), opened.st, job, target), MoveResult::kMoved);
  EXPECT_EQ(Read(target), "the job");
  EXPECT_EQ(Read(job), "someone else's");
  // Saved over the cache file itself, the copy stays.
  const fs::path again = f.path() / "again.svq7";
  Write(again, "the job");
  EXPECT_EQ(save(again, again), MoveResult::kMoved);
  EXPECT_EQ(Read(again), "the job");
}

TEST(JobMoveTest, AFailedMoveKeepsBothFiles) {
  Folder f;
  const fs::path job = f.path() / "cache.svq7";
  Write(job, "the job");
  fs::create_directory(f.path() / "folder");
  Write(f.path() / "folder" / "inside", "x");
  struct Case {
    const char* name;
    fs::path from, to;
    MoveResult result;
  } cases[] = {
      {"target folder missing", job, f.path() / "none" / "mine.svq7", MoveResult::kCopyFailed},
      {"target is a folder", job, f.path() / "folder", MoveResult::kTargetIsFolder},
      {"source missing", f.path() / "gone.svq7", f.path() / "mine.svq7", MoveResult::kSourceUnreadable},
      {"source is a folder", f.path() / "folder", f.path() / "mine.svq7", MoveResult::kSourceUnreadable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save(c.from, c.to), c.result) << c.name;
    EXPECT_EQ(Read(job), "the job") << c.name;
    EXPECT_EQ(Read(f.path() / "folder" / "inside"), "x") << c.name;
    EXPECT_FALSE(fs::exists(f.path() / "mine.svq7")) << c.name;
    EXPECT_NE(moveResultKey(c.result), std::string());
  }
}

// Two tmpfs file systems, the second small; unmounted at the end.
class TwoFileSystems : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    a_ = root_.path() / "cache";
    b_ = root_.path() / "home";
    fs::create_directory(a_);
    fs::create_directory(b_);
    if (::mount("tmpfs", a_.c_str(), "tmpfs", 0, "size=4m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); needs root";
    }
    mountedA_ = true;
    if (::mount("tmpfs", b_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a second tmpfs here (" << std::strerror(errno) << ")";
    }
    mountedB_ = true;
  }
  void TearDown() override {
    if (mountedB_) ::umount2(b_.c_str(), MNT_DETACH);
    if (mountedA_) ::umount2(a_.c_str(), MNT_DETACH);
  }
  Folder root_;
  fs::path a_, b_;
  bool mountedA_ = false, mountedB_ = false;
};

TEST_F(TwoFileSystems, CrossDeviceSaveCopiesSyncsRenamesAndRemovesTheSource) {
  const Umask mask(022);
  const fs::path job = a_ / "1767180000.svq7", target = b_ / "mine.svq7";
  std::string bytes(20000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  Write(job, bytes);
  ::chmod(job.c_str(), 0777);
  Write(target, "an older file");
  EXPECT_EQ(save(job, target), MoveResult::kMoved);
  EXPECT_FALSE(fs::exists(job));
  EXPECT_EQ(Read(target), bytes);
  EXPECT_EQ(entries(b_), 1);  // no temporary file left
  EXPECT_EQ(modeOf(target), 0644u);
}

TEST_F(TwoFileSystems, AFullTargetFileSystemKeepsTheJobAndTheOldTarget) {
  const fs::path job = a_ / "big.svq7", target = b_ / "mine.svq7";
  Write(job, std::string(200000, 'j'));  // more than the 64 KiB of the target
  Write(target, "an older file");
  EXPECT_EQ(save(job, target), MoveResult::kCopyFailed);
  EXPECT_EQ(fs::file_size(job), 200000u);
  EXPECT_EQ(Read(target), "an older file");
  EXPECT_EQ(entries(b_), 1);
}

TEST_F(TwoFileSystems, ASourceThatCannotBeRemovedIsReported) {
  const fs::path job = a_ / "job.svq7", target = b_ / "mine.svq7";
  Write(job, "the job");
  ASSERT_EQ(::mount(nullptr, a_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  EXPECT_EQ(save(job, target), MoveResult::kSourceKept);
  EXPECT_EQ(Read(job), "the job");
  EXPECT_EQ(Read(target), "the job");
  EXPECT_STREQ(moveResultKey(MoveResult::kSourceKept), "IDS_ERR_SAVE_KEPT");
}

}  // namespace
}  // namespace vrn7::viewer
