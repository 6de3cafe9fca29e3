/*
 * Keeps a displayed "HH:mm" text current through one repeating timer, whose id in timer_ also
 * tells whether it is running.
 */
#include "clock_display.h"

#include <chrono>

#include "mainte_text.h"

namespace vrn7::mainte {

void ClockDisplay::tick() { show_(wizard::formatDate(clock_.now(), "HH:mm")); }

void ClockDisplay::start() {
  // Comes before the timer test, so a repeated start still refreshes the text at once.
  tick();
  if (timer_) return;
  timer_ = timers_.start(std::chrono::seconds(1), true, [this] { tick(); });
}

void ClockDisplay::stop() {
  if (!timer_) return;
  timers_.stop(*timer_);
  timer_.reset();
}

std::uint32_t unixSeconds(const ui::Clock& clock) {
  const auto secs = std::chrono::floor<std::chrono::seconds>(clock.now().time_since_epoch()).count();
  return static_cast<std::uint32_t>(secs);
}

}  // namespace vrn7::mainte
