// VRN7Filter: the CUPS filter of the model's queues.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "filter_run.h"
#include "imglib_pipeline.h"

namespace {

volatile std::sig_atomic_t gCancel = 0;

// VRN7_THREADS (set for the print system's filters with SetEnv): cores for the page, 1 for every
// stage on one thread; absent or not a number of 1..64, every core the filter may use.
void applyThreadsVariable() {
  const char* text = std::getenv("VRN7_THREADS");
  if (text == nullptr) return;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end != text && *end == '\0' && n >= 1 && n <= 64) vrn7::img::setDefaultPipelineThreads(static_cast<int>(n));
}

// Only a flag: the band loop ends the job at its next step.
extern "C" void CancelJob(int) { gCancel = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  struct sigaction sa {};
  sa.sa_handler = CancelJob;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocked read returns and the loop sees the flag
  sigaction(SIGTERM, &sa, nullptr);

  applyThreadsVariable();
  vrn7::filter::FilterIo io;
  io.input = STDIN_FILENO;
  io.cancel = &gCancel;
  const int rc = vrn7::filter::runFilter({argv, static_cast<std::size_t>(argc)}, std::getenv("PPD"), io);
  // No further SIGTERM can cut the last writes short.
  signal(SIGTERM, SIG_IGN);
  std::fflush(stdout);
  return vrn7::filter::exitStatusOf(rc);
}
