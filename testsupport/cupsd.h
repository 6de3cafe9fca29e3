// A private print server for tests: a real cupsd run in the foreground with its own folders, port
// and logs under a temporary folder, queues made with lpadmin, and a recording filter that keeps
// what cupsd hands to a filter. Every test that needs a print queue starts one of its own.
//
//   std::string why;
//   auto cupsd = vrn7::testsupport::Cupsd::start({.bandFolder = cacheFolder}, &why);
//   if (!cupsd) GTEST_SKIP() << why;          // only when cupsd is not installed; else FAIL
//   cupsd->addQueue("Q", cupsd->writePpd("Q", cupsd->recordingFilter()), "", &why);
//   ... print to "Q" through libcups (CUPS_SERVER already points at the server) ...
//   auto recs = cupsd->waitRecordings(1, std::chrono::seconds(20));
//
// Filters run as the unprivileged account "lp": every folder they read must be traversable by
// it, and programs given to cupsd must be root-owned and not group- or world-writable (use
// installProgram()).
#ifndef VRN7_TESTSUPPORT_CUPSD_H
#define VRN7_TESTSUPPORT_CUPSD_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vrn7::testsupport {

struct CupsdConfig {
  // Folder (ending in '/') where the recording filter looks for the band file "<SvJobID>.tmp"
  // named by the job's options; empty: the filter reads no band file.
  std::string bandFolder;
  // Variables set for every filter (cupsd clears the environment of its children); VRN7_ROOT is
  // passed on from the test's own environment unless named here.
  std::vector<std::pair<std::string, std::string>> filterEnv;
  // Longest wait of the recording filter for one band record.
  int bandWaitSeconds = 20;
};

// What the recording filter saw of one job.
struct CupsdRecording {
  int job = 0;                                 // cupsd's job id (argv[1])
  std::vector<std::string> args;               // argv[1] .. argv[5] (or argv[6])
  std::string optionsText;                     // argv[5] as cupsd wrote it
  std::map<std::string, std::string> options;  // argv[5] parsed with cupsParseOptions
  std::map<std::string, std::string> env;      // the filter's environment
  std::vector<std::uint8_t> document;          // the document the filter was given
  // "none" (no band folder or no SvJobID), "missing" (no band file appeared), "complete" (end
  // record read), "timeout" (a record did not become readable in time).
  std::string bandStatus;
  std::vector<std::uint8_t> band;  // the band file bytes read under the wait rule
};

class Cupsd {
 public:
  // True when cupsd and lpadmin are installed (tests skip otherwise).
  static bool installed();

  // Starts cupsd and waits until it accepts connections; sets CUPS_SERVER for this process and
  // resets libcups' server of the calling thread. Null with *why filled on failure.
  static std::unique_ptr<Cupsd> start(const CupsdConfig& config, std::string* why);

  // Stops cupsd (SIGTERM, then SIGKILL), restores CUPS_SERVER and removes the folder (kept when
  // VRN7_KEEP_CUPSD is set in the environment, for a look at the logs).
  ~Cupsd();
  Cupsd(const Cupsd&) = delete;
  Cupsd& operator=(const Cupsd&) = delete;

  const std::string& server() const { return server_; }  // "127.a.b.c:port", for CUPS_SERVER
  const std::filesystem::path& dir() const { return dir_; }
  pid_t pid() const { return pid_; }

  // Path of the recording filter program.
  std::string recordingFilter() const;
  // Copies a program into the server's folder, root-owned with mode 0755, so that cupsd accepts it
  // as a filter; returns its new path, or "" with *why filled.
  std::string installProgram(const std::filesystem::path& program, const std::string& name, std::string* why) const;
  // Writes a test PPD whose only filter is `filter` for `mimeType`, with the five platen page
  // sizes (default "16x21"); extraLines are appended. Returns its path.
  std::string writePpd(const std::string& name, const std::string& filter, const std::string& extraLines = "",
                       const std::string& mimeType = "application/vnd.cups-raster") const;
  // Creates an enabled, accepting queue with lpadmin. An empty deviceUri prints into
  // outputFile(name).
  bool addQueue(const std::string& name, const std::string& ppd, const std::string& deviceUri, std::string* why) const;
  std::filesystem::path outputFile(const std::string& queue) const;
  // Makes a queue refuse (false) or take (true) new jobs, as cupsreject/cupsaccept do.
  bool setAccepting(const std::string& queue, bool accepting, std::string* why) const;

  // Recordings finished so far, by job id.
  std::vector<CupsdRecording> recordings() const;
  // Waits until at least `count` jobs were recorded; returns what is there at the end.
  std::vector<CupsdRecording> waitRecordings(std::size_t count, std::chrono::milliseconds timeout) const;

  std::string errorLog() const;  // the end of cupsd's error log, for failure messages

  // Waits until the job has ended (stopped, cancelled, aborted or completed); its IPP job state,
  // or pending (3) when the time ran out.
  static int waitJobEnd(int id, std::chrono::milliseconds timeout);

 private:
  Cupsd() = default;
  std::filesystem::path dir_;
  std::string server_;
  pid_t pid_ = -1;
  std::optional<std::string> previousServer_;
};

}  // namespace vrn7::testsupport

#endif
