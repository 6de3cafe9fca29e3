// A page's band maker on several threads, with the same bytes as one thread. Colour conversion
// runs ahead on a pool of workers (each with its own conversion objects), split by lines; one
// thread feeds the white choke in line order and halftones the white planes (or the whole line
// when colour and white share one halftoning state); the colour planes of the separate-state
// methods are halftoned on a thread of their own; the finished lines go to the output side, on
// its own thread, strictly in page order. Rings with sequence numbers link the stages; one lock
// guards every counter.
//
// Each stage wakes the next one every few lines, or before it waits itself, so that threads do
// not sleep and wake for every line. The caller fills input slots in page order and returns at
// once; the output function runs on the output thread. The first failure in page order (what one thread would have met first) stops
// the page: no later line is output, and the failure is what `error()` and `finish()` give.
#ifndef VRN7_PAGE_THREADS_H
#define VRN7_PAGE_THREADS_H

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "band_maker.h"
#include "line_buffers.h"
#include "sv_types.h"

namespace vrn7::img {

// The number of cores this process may run on (at least 1).
int usableCores();

class PageThreads {
 public:
  // One page line as the caller hands it over.
  struct Input {
    std::vector<unsigned char> rgb;   // page width x 3
    std::vector<unsigned char> mask;  // page width
    bool hasLine = false;             // false: a line without data
    bool hasMask = false;
    bool noColourMatch = false;
    bool whiteSet = false;
  };
  // Hands one finished output line on; negative stops the page with that code.
  using Output = std::function<int(_LINE_ORDERING_DATA& line, bool whiteSet)>;

  // threads: the cores to use (2 or more). Null with *err set when a stage cannot be opened.
  static std::unique_ptr<PageThreads> start(BandMaker& maker, int threads, Output output, int* err);
  ~PageThreads();
  PageThreads(const PageThreads&) = delete;
  PageThreads& operator=(const PageThreads&) = delete;

  // The slot of the next page line, once it is free; null when the page has failed.
  Input* acquire();
  // The slot given by acquire() is filled.
  void commit();
  // The caller gives no more lines for now: the workers take what is there.
  void publish();
  // No more lines: drains the choke delay with whiteSet, waits for the output side and stops the
  // threads. The page's first failure or 0.
  int finish(bool whiteSet);
  // Waits until every line given so far has gone as far as one thread would have taken it,
  // then stops the threads (a failure on the caller's side).
  void settle();
  // The page's first failure found so far, or 0.
  int error();

  int conversionWorkers() const { return static_cast<int>(workers_.size()); }
  bool splitHalftone() const { return splitColour_; }

 private:
  struct Worker;
  struct Slot;
  struct OutSlot;
  // A stage's first failure: the position one thread would have met it at, and its code.
  struct Failure {
    std::uint64_t key = UINT64_MAX;
    int code = 0;
  };

  PageThreads(BandMaker& maker, Output output);
  void runConversion(Worker& w);
  void runWhite();
  void runColour();
  void runOutput();
  int convertOne(Worker& w, Slot& s);
  void stopAll();
  void join();
  void wakeAll();
  std::uint64_t convertKey(long long line) const { return 3 * static_cast<std::uint64_t>(line); }
  std::uint64_t halftoneKey(long long out) const { return 3 * static_cast<std::uint64_t>(out + delay_) + 1; }
  std::uint64_t outputKey(long long out) const { return 3 * static_cast<std::uint64_t>(out + delay_) + 2; }
  Slot& slot(long long line) { return *slots_[static_cast<std::size_t>(line % static_cast<long long>(slots_.size()))]; }
  OutSlot& outSlot(long long out) {
    return *outs_[static_cast<std::size_t>(out % static_cast<long long>(outs_.size()))];
  }
  bool inputFree(long long line) const;
  bool outFree(long long out) const { return done_ > out - static_cast<long long>(outs_.size()); }
  bool lineKnown(long long line) const { return line < fed_ || total_ >= 0; }
  bool pastEnd(long long line) const { return total_ >= 0 && line >= total_; }

  BandMaker& maker_;
  Output output_;
  int delay_ = 0;  // choke delay: output line j follows input line j + delay_
  bool splitColour_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::unique_ptr<OutSlot>> outs_;
  std::vector<std::thread> threads_;

  std::mutex m_;
  // One per waiting side: the caller (free slots, page end), the workers, white, colour, output.
  std::condition_variable callerCv_, convCv_, whiteCv_, colourCv_, outCv_;
  long long fed_ = 0;        // input lines committed
  long long nextConv_ = 0;   // next input line for a conversion worker
  long long converted_ = 0;  // input lines converted, counted from the first without a gap
  long long whiteIn_ = 0;    // input lines given to the choke
  long long whiteOut_ = 0;   // output lines cut and halftoned (white, or whole)
  long long colourOut_ = 0;  // output lines whose colour is halftoned (split only)
  long long done_ = 0;       // output lines handed on
  long long total_ = -1;     // page lines, once finish() is called
  bool finishWhiteSet_ = false;
  bool abort_ = false;
  bool settling_ = false;
  bool outputStopped_ = false;
  Failure whiteFail_, colourFail_, final_;
};

}  // namespace vrn7::img

#endif
