// The cache-folder hand-over on a real folder: which entries the launch scan opens, the live
// inotify watch, a corrupt or oversized job that is reported and removed, and what other local
// users put there: their jobs, pipes and files swapped in are neither opened nor removed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "cache_folder.h"
#include "document_controller.h"
#include "fake_services.h"
#include "fake_strings.h"
#include "job_open.h"
#include "other_user.h"
#include "svq7_squares_job.h"
#include "temp_root.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class InlineExecutor : public Executor, public ui::MainQueue {
 public:
  void post(std::function<void()> task) override { task(); }
};

const Bytes& goodJob() {
  static const Bytes job = jobfile::test::MakeSquaresJob(0, 0);
  return job;
}
// The mode a writer gives a finished job.
constexpr mode_t kComplete = printapi::kJobFileCompleteMode;
const Bytes kCorrupt = {0x1B, 0x7C, 0x31, 0x30, 0x40, 1, 2, 3};

void Write(const fs::path& p, const Bytes& b, mode_t mode) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  ASSERT_EQ(chmod(p.c_str(), mode), 0);
}

class DocumentControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    root_.writeDefaultData();
    ASSERT_FALSE(goodJob().empty());
  }
  std::string cache(const std::string& name) const { return (root_.cacheFolder() / name).string(); }
  // Waits for the watch as the event loop would and handles what came.
  bool pump(int timeoutMs) {
    if (!controller_.watch().wait(timeoutMs)) return false;
    controller_.handleEvents();
    return true;
  }

  ::vrn7::test::TempRoot root_;
  test::FakeStrings strings_;
  ui::testing::FakeAlerts alerts_;
  InlineExecutor executor_;
  std::vector<std::string> opened_;
  int raised_ = 0;
  std::function<void(const std::string&)> onOpen_;
  DocumentController controller_{{strings_, alerts_, executor_, executor_,
                                  [this](std::unique_ptr<Document> d) {
                                    EXPECT_FALSE(d->titled());
                                    opened_.push_back(d->file());
                                    if (onOpen_) onOpen_(d->file());
                                  },
                                  [this] { ++raised_; }}};
};

TEST_F(DocumentControllerTest, LaunchScanOpensOnlyCompleteJobFiles) {
  enum Kind { File, Folder, Link };
  struct Case {
    const char* name;
    Kind kind;
    mode_t mode;
    bool opens;
  } cases[] = {
      {"123.SVQ7", File, kComplete, true},
      {"mixed.sVq7", File, kComplete, true},
      {"plain.svq7", File, kComplete, true},
      {"rw.svq7", File, 0666, false},
      {"ro.svq7", File, 0444, false},
      {"setuid.svq7", File, 04777, false},
      {"sticky.svq7", File, 01777, false},
      {"123.tmp", File, kComplete, false},
      {"svq7", File, kComplete, false},
      {"job.svq7.tmp", File, kComplete, false},
      {"folder.svq7", Folder, kComplete, false},
      {"link.svq7", Link, kComplete, false},
  };
  // The link points at a complete job outside the folder.
  const fs::path outside = root_.root() / "outside.svq7";
  Write(outside, goodJob(), kComplete);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const std::string p = cache(c.name);
    if (c.kind == File) Write(p, goodJob(), c.mode);
    if (c.kind == Folder) {
      fs::create_directory(p);
      ASSERT_EQ(chmod(p.c_str(), c.mode), 0);
    }
    if (c.kind == Link) fs::create_symlink(outside, p);
    if (c.opens) expected.push_back(p);
  }
  controller_.launch(root_.cacheFolder().string());
  std::sort(opened_.begin(), opened_.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened_, expected);
  EXPECT_EQ(raised_, static_cast<int>(expected.size()));
  EXPECT_TRUE(alerts_.shown.empty());
  for (const Case& c : cases) EXPECT_TRUE(fs::exists(fs::symlink_status(cache(c.name)))) << c.name;
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(controller_.watch().watching());
}

TEST_F(DocumentControllerTest, JobCompletedDuringTheScanOpensExactlyOnce) {
  // While the scan opens the first job, a second one is completed and the first one's mode is
  // set again: whichever order the folder lists them in, each opens once.
  Write(cache("a.svq7"), goodJob(), kComplete);
  Write(cache("b.svq7"), goodJob(), kComplete);
  Write(cache("late.svq7"), goodJob(), 0644);
  onOpen_ = [&](const std::string& path) {
    if (opened_.size() != 1) return;
    ASSERT_EQ(chmod(path.c_str(), kComplete), 0);
    ASSERT_EQ(chmod(cache("late.svq7").c_str(), kComplete), 0);
  };
  controller_.launch(root_.cacheFolder().string());
  pump(300);
  std::map<std::string, int> count;
  for (const std::string& p : opened_) ++count[p];
  EXPECT_EQ(count, (std::map<std::string, int>{{cache("a.svq7"), 1}, {cache("b.svq7"), 1}, {cache("late.svq7"), 1}}));
}

TEST_F(DocumentControllerTest, MissingFolderOpensNothingAndSaysNothing) {
  fs::remove_all(root_.cacheFolder());
  controller_.launch(root_.cacheFolder().string());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(raised_, 0);
}

TEST_F(DocumentControllerTest, LaunchMakesAMissingCacheFolderAndWatchesIt) {
  // The viewer runs before anything was printed: the job printed next must still arrive.
  fs::remove_all(root_.root() / "library");
  controller_.launch();
  ASSERT_TRUE(fs::is_directory(root_.cacheFolder()));
  const std::string job = cache("1700000001.svq7");
  Write(job, goodJob(), 0644);
  ASSERT_EQ(chmod(job.c_str(), kComplete), 0);
  pump(1000);
  EXPECT_EQ(opened_, std::vector<std::string>{job});
}

TEST_F(DocumentControllerTest, LiveWatchOpensAJobWhenItsModeSaysComplete) {
  controller_.launch(root_.cacheFolder().string());
  const std::string job = cache("1700000000.svq7");

  // Written, not yet complete: the create and write events open nothing.
  Write(job, goodJob(), 0644);
  pump(300);
  EXPECT_TRUE(opened_.empty());

  // A folder and a link made complete-looking open nothing either.
  const std::string folder = cache("dir.svq7");
  fs::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), kComplete), 0);
  const fs::path outside = root_.root() / "outside.svq7";
  Write(outside, goodJob(), kComplete);
  fs::create_symlink(outside, cache("link.svq7"));
  pump(300);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(raised_, 0);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(chmod(job.c_str(), kComplete), 0);
  while (opened_.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) pump(1000);
  EXPECT_EQ(opened_, std::vector<std::string>{job});
  EXPECT_EQ(raised_, 1);

  // A complete job moved into the folder opens as well, and a job whose create, write and mode
  // events are all handled together opens once.
  const fs::path staged = root_.root() / "staged.svq7";
  Write(staged, goodJob(), kComplete);
  fs::rename(staged, cache("moved.svq7"));
  Write(cache("quick.svq7"), goodJob(), 0644);
  ASSERT_EQ(chmod(cache("quick.svq7").c_str(), kComplete), 0);
  pump(1000);
  EXPECT_EQ(opened_, (std::vector<std::string>{job, cache("moved.svq7"), cache("quick.svq7")}));
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(DocumentControllerTest, CorruptJobIsReportedThenDeleted) {
  // One at launch, one from the watch: each gives the alert, stays until it is dismissed, then is gone.
  const std::string atLaunch = cache("early.svq7"), live = cache("live.svq7");
  Write(atLaunch, kCorrupt, kComplete);
  controller_.launch(root_.cacheFolder().string());
  Write(live, kCorrupt, 0644);
  ASSERT_EQ(chmod(live.c_str(), kComplete), 0);
  pump(1000);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& path = i == 0 ? atLaunch : live;
    SCOPED_TRACE(path);
    ASSERT_EQ(alerts_.shown.size(), 2u);
    EXPECT_EQ(alerts_.shown[i].alert.message, "T(IDS_ERR_SVP_DATA)");
    EXPECT_TRUE(alerts_.shown[i].alert.informative.empty());
    EXPECT_TRUE(alerts_.shown[i].alert.applicationModal);  // no job window closes under it
    EXPECT_TRUE(fs::exists(path));
    ASSERT_TRUE(alerts_.shown[i].done);
    alerts_.shown[i].done(0);
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(raised_, 2);
}

TEST_F(DocumentControllerTest, ACorruptJobReplacedByAFolderIsNotDeleted) {
  const std::string path = cache("swap.svq7");
  Write(path, kCorrupt, kComplete);
  controller_.launch(root_.cacheFolder().string());
  ASSERT_EQ(alerts_.shown.size(), 1u);
  fs::remove(path);
  fs::create_directory(path);
  fs::create_directory(fs::path(path) / "keep");
  alerts_.press(0);
  EXPECT_TRUE(fs::is_directory(fs::path(path) / "keep"));
}

TEST_F(DocumentControllerTest, AnotherUsersDropIsLeftAloneAndThePrintSystemsJobOpens) {
  if (const std::string why = vrn7::test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
  const std::optional<uid_t> lp = printSystemUid();
  ASSERT_TRUE(lp.has_value());
  // The folders above the cache folder are open to the other user, as on a real system.
  for (fs::path p = root_.cacheFolder().parent_path(); p != root_.root().parent_path(); p = p.parent_path())
    ::chmod(p.c_str(), 0755);
  ASSERT_EQ(chmod(root_.cacheFolder().c_str(), printapi::kCacheFolderMode), 0);
  const std::string dropped = cache("1767180000.svq7"), live = cache("1767180002.svq7");
  const Bytes& job = goodJob();
  auto drop = [&job](const std::string& path) {
    return vrn7::test::asNobody([&] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      const bool ok = fd >= 0 && ::write(fd, job.data(), job.size()) == static_cast<ssize_t>(job.size()) &&
                      ::fchmod(fd, kComplete) == 0;
      return ::close(fd) == 0 && ok;
    });
  };
  ASSERT_TRUE(drop(dropped));
  const std::string printed = cache("1767180001.svq7");
  Write(printed, job, kComplete);
  ASSERT_EQ(::chown(printed.c_str(), *lp, *lp), 0);
  controller_.launch(root_.cacheFolder().string());
  EXPECT_EQ(opened_, std::vector<std::string>{printed});
  // One completed while the viewer watches: neither opened nor alerted nor removed.
  ASSERT_TRUE(drop(live));
  pump(300);
  EXPECT_EQ(opened_, std::vector<std::string>{printed});
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_TRUE(fs::exists(dropped));
  EXPECT_TRUE(fs::exists(live));
}

TEST_F(DocumentControllerTest, PipesFoldersAndHugeFilesNeverHangTheWatch) {
  controller_.launch(root_.cacheFolder().string());
  const std::string fifo = cache("fifo.svq7"), folder = cache("folder.svq7"), huge = cache("huge.svq7");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0777), 0);
  ASSERT_EQ(chmod(fifo.c_str(), kComplete), 0);
  fs::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), kComplete), 0);
  Write(huge, {}, 0644);
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxJobFileSize + 1)), 0);  // sparse, 9 GiB
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(chmod(huge.c_str(), kComplete), 0);
  pump(1000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(opened_.empty());
  // The huge job is the user's own: reported and removed like a corrupt one; the rest stays.
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].alert.message, "T(IDS_ERR_SVP_DATA)");
  alerts_.press(0);
  EXPECT_FALSE(fs::exists(huge));
  EXPECT_TRUE(fs::exists(fifo));
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace vrn7::viewer
