// The re-render after a colour change: one render at a time in the process, a change that finds
// one running is dropped, the last colour wins, and a window that closed is never reached again
// while its job stays alive for the render still running (run this under ASan).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "document.h"
#include "fake_strings.h"
#include "render_queue.h"
#include "svq7_fixture.h"

namespace vrn7::viewer {
namespace {

// Tasks wait until the test runs them; safe to post to from any thread.
class ManualExecutor : public Executor, public ui::MainQueue {
 public:
  void post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Runs what is queued now (not what those tasks queue); returns how many ran.
  int runPending() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now.swap(tasks_);
    }
    for (auto& t : now) t();
    return static_cast<int>(now.size());
  }
  int runAll() {
    int n = 0;
    while (int k = runPending()) n += k;
    return n;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// A picture that says which colour it was rendered with.
Picture tagged(unsigned int colour) {
  Picture p;
  p.width = static_cast<int>(colour);
  return p;
}

TEST(RenderQueueTest, AChangeWhileARenderRunsIsDroppedAndTheLastColourWins) {
  ManualExecutor background, main;
  auto file = std::make_shared<SvpFileWrap>("unused");
  unsigned int well = 1;
  std::vector<unsigned int> rendered, shown;
  std::unique_ptr<BackgroundRender> render;
  auto fn = [&](SvpFileWrap&, const RenderRequest& r) {
    rendered.push_back(r.colour);
    if (r.colour == 1) {
      // The user drags the colour on while this render runs; the renders those changes start
      // meet the busy flag.
      for (unsigned int c : {2u, 3u}) {
        well = c;
        render->changeBackground({c, 0, false});
      }
      EXPECT_EQ(background.runPending(), 2);
      EXPECT_TRUE(renderBusyFlag().load());
    }
    return tagged(r.colour);
  };
  render = std::make_unique<BackgroundRender>(
      file, background, main, [&](Picture p) { shown.push_back(static_cast<unsigned int>(p.width)); },
      [&] {
        render->changeBackground({well, 0, false});
      },
      fn);
  render->changeBackground({1, 0, false});
  EXPECT_TRUE(shown.empty());  // nothing reaches the window before the main thread runs
  EXPECT_EQ(background.runAll(), 1);
  EXPECT_FALSE(renderBusyFlag().load());
  main.runAll();  // the picture of colour 1, then a new change from the well's colour
  background.runAll();
  main.runAll();
  EXPECT_EQ(rendered, (std::vector<unsigned int>{1, 3}));
  EXPECT_EQ(shown, (std::vector<unsigned int>{1, 3}));
  EXPECT_EQ(background.runAll() + main.runAll(), 0);  // the colour did not move on: nothing more
}

TEST(RenderQueueTest, AFlagLeftByAFailedRenderIsCleared) {
  ManualExecutor background, main;
  BackgroundRender render(
      std::make_shared<SvpFileWrap>("unused"), background, main, [](Picture) {}, [] {},
      [](SvpFileWrap&, const RenderRequest&) -> Picture { throw std::bad_alloc(); });
  render.changeBackground({5, 0, false});
  EXPECT_THROW(background.runAll(), std::bad_alloc);
  EXPECT_FALSE(renderBusyFlag().load());
}

class RenderAfterCloseTest : public testing::Test {
 protected:
  void SetUp() override {
    jobfile::test::BlockSpec s;
    s.whiteKind = 1;
    jobfile::test::Svq7Builder b = jobfile::test::Job(0x12);
    b.StartGraphic(s);
    for (int l = 0; l < 8; ++l) b.Line(l).Raster(0x59, 0, {0x00, 0xFF}).Raster(0x63, 0, {0x00, 0xFF});
    job_ = std::make_unique<jobfile::test::TempJob>(b.EndGraphic().End().bytes());
  }
  test::FakeStrings strings_;
  std::unique_ptr<jobfile::test::TempJob> job_;
};

TEST_F(RenderAfterCloseTest, ARenderQueuedBeforeCloseRunsOnTheJobAloneAndReachesNothing) {
  ManualExecutor background, main;
  auto doc = std::make_unique<Document>(strings_, background, main);
  ASSERT_TRUE(doc->readFromFile(job_->path(), true));
  ASSERT_TRUE(doc->windowDidLoad());
  std::weak_ptr<SvpFileWrap> file = doc->svpFile();
  doc->changeBackground(0x000000);
  doc->changeBackground(0x0000FF);
  doc->windowWillClose();
  doc.reset();
  EXPECT_FALSE(file.expired());  // the queued renders own the job
  background.runAll();
  main.runAll();
  EXPECT_TRUE(file.expired());
}

TEST_F(RenderAfterCloseTest, WindowsClosingWhileRealThreadsRender) {
  ThreadExecutor background;
  ManualExecutor main;  // the main loop: runs what the renders handed to it when drained
  std::vector<std::weak_ptr<SvpFileWrap>> files;
  for (int round = 0; round < 20; ++round) {
    auto doc = std::make_unique<Document>(strings_, background, main);
    ASSERT_TRUE(doc->readFromFile(job_->path(), true));
    ASSERT_TRUE(doc->windowDidLoad());
    files.push_back(doc->svpFile());
    for (unsigned int c = 0; c < 5; ++c) doc->changeBackground(c * 0x112233);
    if (round % 2 == 0) main.runPending();
    doc->windowWillClose();
    doc.reset();
  }
  // Every job is freed once its renders are done; the main loop keeps running meanwhile.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto allFreed = [&] {
    for (const auto& f : files)
      if (!f.expired()) return false;
    return true;
  };
  while (!allFreed() && std::chrono::steady_clock::now() < until) {
    main.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  main.runPending();
  EXPECT_TRUE(allFreed());
  EXPECT_FALSE(renderBusyFlag().load());
}

}  // namespace
}  // namespace vrn7::viewer
