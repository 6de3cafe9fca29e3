// "Print file…" of the print settings tool: a PDF or PNG sent to the queue with the panes' values
// and the key without which the filter prints nothing.
#pragma once

#include <string>

#include "pane_base.h"
#include "queue_settings.h"

namespace vrn7::pde {

// The print system's job id; 0 with *why filled when the file is neither a PDF nor a PNG, the
// should-print checks refuse (their localized message), or the server does not take the job.
int printFile(const QueueSettings& queue, const std::string& file, const Strings& strings, std::string* why);

}  // namespace vrn7::pde
