/*
 * Plays the user, the main loop and the passing of time for a test: answers go to the alert or
 * panel opened last, and posted work and timers run only when the test asks. Printer checks and
 * jobs are recorded and answered from preset values.
 */
#include "fake_services.h"

#include <stdexcept>

namespace vrn7::ui::testing {

void FakeAlerts::press(int button) {
  if (shown.empty()) throw std::logic_error("no alert is shown");
  auto done = std::move(shown.back().done);
  if (done) done(button);
}

int FakeMainQueue::flush() {
  int ran = 0;
  while (runOne()) ++ran;
  return ran;
}

bool FakeMainQueue::runOne() {
  if (pending_.empty()) return false;
  // Taken out of the queue before it runs, because the work may post more and so move the vector's
  // elements.
  auto work = std::move(pending_.front());
  pending_.erase(pending_.begin());
  work();
  return true;
}

Timers::Id FakeTimers::start(std::chrono::milliseconds interval, bool repeats, std::function<void()> fire) {
  Id id = next_++;
  timers_[id] = Timer{clock_.time + interval, interval, repeats, std::move(fire)};
  return id;
}

void FakeTimers::advance(std::chrono::milliseconds by) {
  const auto end = clock_.time + by;
  for (;;) {
    auto next = timers_.end();
    // The earliest due timer goes first, the lower id on a tie. Advancing 250 ms over a new
    // repeating 100 ms timer fires it at 100 and 200.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    if (next == timers_.end()) break;
    clock_.time = next->second.due;
    // Copied, and the timer rescheduled or erased, before the call, so the callback may stop its
    // own timer.
    auto fire = next->second.fire;
    if (next->second.repeats && next->second.interval.count() > 0)
      next->second.due += next->second.interval;
    else
      timers_.erase(next);
    fire();
  }
  clock_.time = end;
}

void FakeFileChooser::answer(std::optional<std::string> path) {
  if (requests.empty()) throw std::logic_error("no panel is open");
  auto a = std::move(requests.back().answer);
  if (a) a(std::move(path));
}

bool FakePrintSystem::isOnlineLAN(const std::string& a) {
  checked.push_back(a);
  auto it = lanOnline.find(a);
  return it != lanOnline.end() && it->second;
}

bool FakePrintSystem::isOnlineUSB(const std::string& q) {
  checked.push_back(q);
  auto it = usbOnline.find(q);
  return it != usbOnline.end() && it->second;
}

int FakePrintSystem::sendData(const Printer& p, std::span<const uint8_t> bytes) {
  sent.push_back({p.queue, std::vector<uint8_t>(bytes.begin(), bytes.end())});
  return sendResult;
}

}  // namespace vrn7::ui::testing
