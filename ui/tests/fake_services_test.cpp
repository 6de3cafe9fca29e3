// The fakes page-set tests lean on: timers fire by the fake clock, the main queue runs in order.
#include "fake_services.h"

#include <gtest/gtest.h>

namespace vrn7::ui::testing {
namespace {

using namespace std::chrono_literals;

// One clock drives both the fake timers and the timestamps, so the test takes no real time and its
// results are exact.
TEST(FakeTimers, FireInTimeOrderAsTheClockAdvances) {
  FakeClock clock;
  FakeTimers timers(clock);
  const auto start = clock.time;
  std::vector<std::string> fired;
  auto at = [&](const char* what) {
    return [&, what] {
      fired.push_back(
          std::string(what) + "@" +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(clock.time - start).count()));
    };
  };
  timers.start(1000ms, true, at("tick"));
  Timers::Id once = timers.start(1500ms, false, at("once"));
  Timers::Id gone = timers.start(500ms, false, at("gone"));
  timers.stop(gone);
  timers.stop(999);  // unknown: ignored
  timers.advance(3500ms);
  // While a callback runs the clock stands at that timer's due time, not at the end of the
  // advance: the one-shot due at 1500 sees 1500 and falls between the ticks at 1000 and 2000. The
  // timer stopped beforehand leaves no entry.
  EXPECT_EQ(fired, (std::vector<std::string>{"tick@1000", "once@1500", "tick@2000", "tick@3000"}));
  EXPECT_EQ(clock.time - start, 3500ms);
  // The repeating timer is still running; the one-shot left the count when it fired.
  EXPECT_EQ(timers.running(), 1u);
  timers.stop(once);  // already fired: ignored
  EXPECT_EQ(timers.running(), 1u);
}

TEST(FakeTimers, TimerStoppedFromItsOwnCallback) {
  FakeClock clock;
  FakeTimers timers(clock);
  int ticks = 0;
  // Declared before start so that the callback can capture it by reference; it is read only when a
  // tick runs.
  Timers::Id id = 0;
  id = timers.start(100ms, true, [&] {
    if (++ticks == 2) timers.stop(id);
  });
  timers.advance(1000ms);
  // 1000 ms would hold ten ticks of 100 ms, so a count of 2 shows that the stop also cancels the
  // next repeat.
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(timers.running(), 0u);
}

TEST(FakeMainQueue, RunsInOrderIncludingWorkPostedMeanwhile) {
  FakeMainQueue queue;
  std::vector<int> ran;
  queue.post([&] {
    // Job 3 is posted while job 1 runs, so it lands behind job 2, which is already waiting. The
    // same flush still runs it and counts it, hence 3.
    ran.push_back(1);
    queue.post([&] { ran.push_back(3); });
  });
  queue.post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(queue.flush(), 3);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
}  // namespace vrn7::ui::testing
