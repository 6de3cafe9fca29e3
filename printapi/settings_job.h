// The settings-only print job of the band road: a job on the named queue whose options carry every
// setting of the job and the band file's id, with a one-page placeholder document. The queue's
// filter reads the band file instead of the document. Runs on a background thread of its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "job_options.h"
#include "option.h"

namespace vrn7::printapi {

// Results of the settings-only job, reported by the print job's close.
constexpr int kSettingsNoServer = -1503;      // the print server cannot be reached
constexpr int kSettingsQueueGone = -1504;     // the queue is not there (any more)
constexpr int kSettingsJobRefused = -1505;    // the server did not create the job
constexpr int kSettingsDocumentLost = -1506;  // the placeholder document was not taken

using JobOption = std::pair<std::string, std::string>;

// Copies and every key of the job in submission order, all as texts, from the open's copy of the
// option (normalised, machine mode raised).
std::vector<JobOption> settingsJobOptions(const _VRN7_OPTION& option, std::string_view jobId);

// The job name as the server keeps it: UTF-8 (it calls a job with any other name "Untitled"),
// control characters as blanks, bytes that are not UTF-8 as '?'.
std::string utf8Title(std::string_view name);

// True when the print server knows a queue of this name.
bool queueExists(std::string_view queue);

// Submits the job and waits for the server to take it: 0 or one of the codes above.
int PrintDummySub(const std::string& queue, const std::string& jobId, const _VRN7_OPTION& option);

// PrintDummySub on a background thread; wait() joins it and gives its result.
class SettingsJob {
 public:
  // Null when no thread could be started.
  static std::unique_ptr<SettingsJob> start(std::string queue, std::string jobId, const _VRN7_OPTION& option);
  ~SettingsJob();
  SettingsJob(const SettingsJob&) = delete;
  SettingsJob& operator=(const SettingsJob&) = delete;
  int wait();

 private:
  SettingsJob() = default;
  std::thread thread_;
  int result_ = 0;
};

}  // namespace vrn7::printapi
