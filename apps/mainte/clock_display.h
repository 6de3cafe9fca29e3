// The computer's clock shown in a field as "HH:mm" and refreshed every second, for the pages that
// set the printer's clock. One timer at most: starting it again keeps the running one; it stops
// when told or when the display goes with its page set.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services.h"

namespace vrn7::mainte {

class ClockDisplay {
 public:
  using Show = std::function<void(const std::string& hhmm)>;
  ClockDisplay(ui::Timers& timers, const ui::Clock& clock, Show show)
      : timers_(timers), clock_(clock), show_(std::move(show)) {}
  ClockDisplay(const ClockDisplay&) = delete;
  ClockDisplay& operator=(const ClockDisplay&) = delete;
  ~ClockDisplay() { stop(); }

  // Shows the time at once, then every second.
  void start();
  void stop();
  bool running() const { return timer_.has_value(); }
  void tick();

 private:
  ui::Timers& timers_;
  const ui::Clock& clock_;
  Show show_;
  std::optional<ui::Timers::Id> timer_;
};

// Now as the printer's clock operation takes it: seconds since 1970-01-01 00:00 UTC, 32 bits.
std::uint32_t unixSeconds(const ui::Clock& clock);

}  // namespace vrn7::mainte
