// The panes' host over the print system: a queue's description (its options and defaults) and
// the destination options saved for it. The print settings travel beside the queue's choices in
// the same options, under their "com.quarnel.print.PrintSettings." keys (the filter ignores them).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pane_host.h"
#include "printer_list.h"

namespace vrn7::pde {

// Names of the local queues of the model, the printer and the file-output queues alike (settings
// need no printer online), in the print server's order.
std::vector<std::string> settingsQueues(const printapi::PrinterSource& source);

class QueueSettings : public OptionHost {
 public:
  // The queue's description from the print server and the options saved for it (the system's,
  // then the user's lpoptions). Null with *why filled when the queue or its description is missing.
  static std::unique_ptr<QueueSettings> open(const std::string& queue, std::string* why);

  // Writes the chosen values back: the user's lpoptions through the print system, or with `system`
  // (root only) the system's lpoptions, whose other lines are kept. Choices equal to the queue's
  // default are dropped, so the default applies.
  bool save(bool system, std::string* why) const;

  // The options a job to this queue takes from the saved settings: the choices that differ from
  // the defaults and every print setting, values as the filter reads them.
  std::vector<std::pair<std::string, std::string>> chosenOptions() const;

  const std::string& queue() const { return queue_; }

 private:
  QueueSettings(std::string queue, std::vector<PpdOption> options);
  bool isOwnKey(const std::string& name) const;
  std::string queue_;
};

}  // namespace vrn7::pde
