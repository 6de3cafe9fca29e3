// The band maker's stages on threads: conversion pool, choke and white halftoning, colour
// halftoning, output, linked by sequence-numbered rings under one lock.
#include "page_threads.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "color_conversion.h"
#include "halftone.h"
#include "pipeline.h"
#include "sv_result.h"

namespace vrn7::img {

namespace {
// Lines a stage makes before it wakes the next one (and lines a worker takes at once).
constexpr long long kBatch = 8;
// 24 finished lines between halftoning and output, and 16 spare input slots on top of what the
// delay and the workers need.
constexpr int kOutSlots = 3 * kBatch;
constexpr int kLookahead = 2 * kBatch;
}  // namespace

// Counts the cores this process may run on, not those installed, and falls back to 1 if the mask
// cannot be read.
int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

// The stages use conv and match only. Worker 0 borrows the maker's own objects there; the others
// point into their own, since threads must not share them. grey is scratch space for one RGB line.
struct PageThreads::Worker {
  std::unique_ptr<colorconv::Conversion> ownConv;
  std::unique_ptr<colorconv::ColorMatch> ownMatch;
  colorconv::Conversion* conv = nullptr;
  colorconv::ColorMatch* match = nullptr;
  std::vector<unsigned char> grey;
};

// One input line and its converted form. The slots form a ring, so seq tells whether the
// conversion belongs to the current line or to the one that used the slot before.
struct PageThreads::Slot {
  Input in;
  LineBuffers line;
  long long seq = -1;  // the input line converted into `line`
  int rc = 0;
};

// One halftoned line on its way to the output callback. With split colour the white and the colour
// thread both fill it, and output waits for both.
struct PageThreads::OutSlot {
  LineBuffers line;
  bool whiteSet = false;
};

PageThreads::PageThreads(BandMaker& maker, Output output) : maker_(maker), output_(std::move(output)) {}

std::unique_ptr<PageThreads> PageThreads::start(BandMaker& maker, int threads, Output output, int* err) {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  *err = kOk;
  std::unique_ptr<PageThreads> p(new PageThreads(maker, std::move(output)));
  p->delay_ = maker.outputIndex_ < 0 ? -maker.outputIndex_ - 1 : 0;
  p->splitColour_ = maker.halftone_->halvesIndependent();
  // Conversion is most of a page (three quarters of an opaque photograph): every core but one
  // converts (two on two cores), and the lighter halftoning and output threads share the rest.
  const int workers = std::max(2, threads - 1);
  for (int i = 0; i < workers; ++i) {
    auto w = std::make_unique<Worker>();
    if (i == 0) {
      w->conv = maker.conversion_.get();
      w->match = maker.colourMatch_.get();
    } else {
      w->ownMatch = colorconv::openColorMatch(maker.stageOut_, maker.width_, maker.grey_, maker.startPixel_, err);
      if (w->ownMatch) w->ownConv = colorconv::openConversion(maker.stageOut_, maker.print_, err);
      if (!w->ownConv) {
        // A negative code from the open calls is kept; only a failure without one is reported as
        // lack of memory.
        if (*err >= 0) *err = kErrMakeAlloc;
        return nullptr;
      }
      w->conv = w->ownConv.get();
      w->match = w->ownMatch.get();
    }
    if (maker.grey_) w->grey.resize(static_cast<std::size_t>(maker.width_) * 3);
    p->workers_.push_back(std::move(w));
  }
  const _LINE_ORDERING_DATA& ring = (*maker.ring_)[0];
  const _LINE_ORDERING_DATA& out = *maker.out_->get();
  // With a delay of 3 and seven workers this is 3 + 1 + 16 + 112 = 132 slots: the lines held back
  // by the delay, the current one, the lookahead, and two batches per worker.
  const int slots = p->delay_ + 1 + kLookahead + 2 * static_cast<int>(kBatch) * workers;
  for (int i = 0; i < slots; ++i) {
    auto s = std::make_unique<Slot>();
    s->in.rgb.resize(static_cast<std::size_t>(maker.width_) * 3);
    s->in.mask.resize(static_cast<std::size_t>(maker.width_));
    s->line = LineBuffers(1, ring.dataSize, ring.colorNum, true);
    if (!s->line) {
      *err = kErrMakeAlloc;
      return nullptr;
    }
    p->slots_.push_back(std::move(s));
  }
  for (int i = 0; i < kOutSlots; ++i) {
    auto o = std::make_unique<OutSlot>();
    o->line = LineBuffers(1, out.dataSize, out.colorNum, false);
    if (!o->line) {
      *err = kErrMakeAlloc;
      return nullptr;
    }
    p->outs_.push_back(std::move(o));
  }
  // Threads start last, when the workers and both rings are complete, because they read those
  // vectors without the lock. If one cannot be started, those already running are stopped and
  // joined before the object goes away.
  try {
    for (auto& w : p->workers_) p->threads_.emplace_back([q = p.get(), w = w.get()] { q->runConversion(*w); });
    p->threads_.emplace_back([q = p.get()] { q->runWhite(); });
    if (p->splitColour_) p->threads_.emplace_back([q = p.get()] { q->runColour(); });
    p->threads_.emplace_back([q = p.get()] { q->runOutput(); });
  } catch (...) {
    p->stopAll();
    p->join();
    *err = kErrPipelineFailed;
    return nullptr;
  }
  return p;
}

PageThreads::~PageThreads() {
  stopAll();
  join();
}

void PageThreads::wakeAll() {
  callerCv_.notify_all();
  convCv_.notify_all();
  whiteCv_.notify_all();
  colourCv_.notify_all();
  outCv_.notify_all();
}

void PageThreads::stopAll() {
  // The flag changes under the lock, so a thread that has just tested its condition cannot miss
  // the wake-up and sleep for good.
  std::lock_guard lock(m_);
  abort_ = true;
  wakeAll();
}

void PageThreads::join() {
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  // Clearing the list makes a second join harmless, as when the destructor runs after finish() or
  // settle().
  threads_.clear();
}

bool PageThreads::inputFree(long long line) const {
  const long long prior = line - static_cast<long long>(slots_.size());
  return prior < 0 || (whiteOut_ > prior && (!splitColour_ || colourOut_ > prior));
}

// Called in turn with commit(): the caller fills the returned input without the lock, which works
// because no worker takes the line before commit() counts it.
PageThreads::Input* PageThreads::acquire() {
  std::unique_lock lock(m_);
  if (!abort_ && !inputFree(fed_)) {
    // commit() wakes the workers only every 8 lines. Without this call a part batch could lie
    // unnoticed while the caller waits for it to be finished.
    convCv_.notify_all();
    callerCv_.wait(lock, [&] { return abort_ || inputFree(fed_); });
  }
  if (abort_) return nullptr;
  Slot& s = slot(fed_);
  // Clears the old line number, so the slot does not count as converted until a worker has stamped
  // it again.
  s.seq = -1;
  return &s.in;
}

void PageThreads::commit() {
  std::lock_guard lock(m_);
  ++fed_;
  if (fed_ % kBatch == 0) convCv_.notify_all();
}

// Lets the workers start on a part batch without waiting for the eighth line.
void PageThreads::publish() {
  std::lock_guard lock(m_);
  convCv_.notify_all();
}

// Reports a failure only once the output thread has reached it; until then the result is 0, even
// if an earlier stage has already stopped.
int PageThreads::error() {
  std::lock_guard lock(m_);
  return outputStopped_ ? final_.code : 0;
}

int PageThreads::finish(bool whiteSet) {
  int code = 0;
  {
    std::unique_lock lock(m_);
    // Setting the total tells the stages where the page ends; the white stage then pushes blank
    // lines through to bring out those the delay still holds.
    total_ = fed_;
    finishWhiteSet_ = whiteSet;
    wakeAll();
    callerCv_.wait(lock, [&] { return outputStopped_ || done_ == total_; });
    // The code is read before abort_ is set and the threads are joined, so it reflects the page
    // and not the shutdown.
    code = outputStopped_ ? final_.code : 0;
    abort_ = true;
    wakeAll();
  }
  join();
  return code;
}

void PageThreads::settle() {
  {
    std::unique_lock lock(m_);
    // Every stage runs on to the last line given: each wakes the next at once from here.
    settling_ = true;
    wakeAll();
    // No total is set here, so the delayed lines stay inside: after 10 lines with a delay of 3,
    // the white stage has taken 10 and the output has got 7.
    const long long due = std::max(0LL, fed_ - delay_);
    callerCv_.wait(lock, [&] { return outputStopped_ || (whiteIn_ == fed_ && done_ == due); });
    abort_ = true;
    wakeAll();
  }
  join();
}

int PageThreads::convertOne(Worker& w, Slot& s) {
  _LINE_ORDERING_DATA& line = s.line[0];
  if (!s.in.hasLine) {
    line.bNULL = 1;
    return kOk;
  }
  const unsigned char* in = s.in.rgb.data();
  // The key colour comes from the original pixels, so this has to run before the line is turned to
  // grey.
  colorconv::setKeyRgb(*w.match, in);
  if (maker_.grey_) {
    std::memcpy(w.grey.data(), in, w.grey.size());
    for (std::size_t i = 0; i < w.grey.size(); i += 3) {
      // Red, green and blue count 3 : 6 : 1, so (200, 100, 50) becomes (600 + 600 + 50) / 10 =
      // 125.
      const int g = (3 * w.grey[i] + 6 * w.grey[i + 1] + w.grey[i + 2]) / 10;
      w.grey[i] = w.grey[i + 1] = w.grey[i + 2] = static_cast<unsigned char>(g);
    }
    in = w.grey.data();
  }
  const int rc = colorconv::convertLine(*w.conv, w.match, in, s.in.hasMask ? s.in.mask.data() : nullptr, maker_.width_,
                                        line, maker_.startPixel_, s.in.noColourMatch);
  // The slot is reused and may still carry the flag of an earlier empty line.
  line.bNULL = 0;
  return rc;
}

void PageThreads::runConversion(Worker& w) {
  for (;;) {
    long long first = 0;
    long long end = 0;
    {
      std::unique_lock lock(m_);
      convCv_.wait(lock, [&] { return abort_ || nextConv_ < fed_ || pastEnd(nextConv_); });
      if (abort_ || pastEnd(nextConv_)) return;
      // The run is claimed under the lock and converted outside it, so no two workers touch the
      // same slot.
      first = nextConv_;
      end = std::min(fed_, first + kBatch);
      nextConv_ = end;
    }
    for (long long i = first; i < end; ++i) {
      Slot& s = slot(i);
      try {
        s.rc = convertOne(w, s);
      } catch (...) {
        s.rc = kErrPipelineFailed;
      }
    }
    std::lock_guard lock(m_);
    for (long long i = first; i < end; ++i) slot(i).seq = i;
    const long long before = converted_;
    while (converted_ < fed_ && slot(converted_).seq == converted_) ++converted_;
    if (converted_ != before) {
      whiteCv_.notify_all();
      colourCv_.notify_all();
    }
  }
}

void PageThreads::runWhite() {
  Binarization& halftone = *maker_.halftone_;
  CutWhiteOutline2& choke = *maker_.choke_;
  auto ready = [&](long long i, long long j) {
    return abort_ || (pastEnd(i) ? outFree(j) : converted_ > i && (j < 0 || outFree(j)));
  };
  for (long long i = 0;; ++i) {
    const long long j = i - delay_;
    bool real = false;
    bool whiteSet = false;
    {
      std::unique_lock lock(m_);
      if (pastEnd(i) && (total_ == 0 || j >= total_)) {
        outCv_.notify_all();
        callerCv_.notify_all();
        return;
      }
      if (!ready(i, j)) {
        // Before waiting, the lines made so far go on.
        outCv_.notify_all();
        callerCv_.notify_all();
        whiteCv_.wait(lock, [&] { return ready(i, j) || (pastEnd(i) && j >= total_); });
      }
      if (abort_) return;
      if (pastEnd(i) && j >= total_) continue;  // the loop ends at the top
      real = !pastEnd(i);
      // A failed conversion stops this stage, but the lines before it still reach the output,
      // which then picks up the recorded failure.
      if (real && slot(i).rc < 0) {
        whiteFail_ = {convertKey(i), slot(i).rc};
        outCv_.notify_all();
        return;
      }
      whiteSet = real ? slot(i).in.whiteSet : finishWhiteSet_;
    }
    int rc = kOk;
    try {
      if (real) {
        _LINE_ORDERING_DATA& line = slot(i).line[0];
        choke.AddLine(line.bNULL ? nullptr : &line);
      } else {
        choke.AddLine(nullptr);
      }
      if (j >= 0) {
        _LINE_ORDERING_DATA& due = slot(j).line[0];
        OutSlot& o = outSlot(j);
        choke.Cut(&due);
        if (splitColour_) {
          o.line[0].bNULL = due.bNULL;
          rc = halftone.lineHalf(due, o.line[0], true);
        } else {
          rc = halftone.line(due, o.line[0], static_cast<int>(j));
        }
        o.whiteSet = whiteSet;
      }
    } catch (...) {
      rc = kErrPipelineFailed;
    }
    std::lock_guard lock(m_);
    if (rc < 0) {
      // The key records the step that failed: halftoning line j if one was due, otherwise taking
      // in line i.
      whiteFail_ = {j >= 0 ? halftoneKey(j) : convertKey(i), rc};
      outCv_.notify_all();
      return;
    }
    // The counters hand the slots on, so they move only after the work is done. Others are woken
    // every 8 lines to save switches; a stage about to wait wakes them for the remainder.
    whiteIn_ = i + 1;
    if (j >= 0) whiteOut_ = j + 1;
    if (whiteIn_ % kBatch == 0 || settling_) {
      outCv_.notify_all();
      callerCv_.notify_all();
    }
  }
}

// Runs without the delay, so it can be ahead of or behind the white stage on the page; runOutput
// brings the two halves of a line together.
void PageThreads::runColour() {
  Binarization& halftone = *maker_.halftone_;
  auto ready = [&](long long j) { return abort_ || pastEnd(j) || (converted_ > j && outFree(j)); };
  for (long long j = 0;; ++j) {
    {
      std::unique_lock lock(m_);
      if (!ready(j)) {
        outCv_.notify_all();
        callerCv_.notify_all();
        colourCv_.wait(lock, [&] { return ready(j); });
      }
      if (abort_ || pastEnd(j)) {
        outCv_.notify_all();
        return;
      }
      if (slot(j).rc < 0) {
        colourFail_ = {convertKey(j), slot(j).rc};
        outCv_.notify_all();
        return;
      }
    }
    int rc = kOk;
    try {
      rc = halftone.lineHalf(slot(j).line[0], outSlot(j).line[0], false);
    } catch (...) {
      rc = kErrPipelineFailed;
    }
    std::lock_guard lock(m_);
    if (rc < 0) {
      colourFail_ = {halftoneKey(j), rc};
      outCv_.notify_all();
      return;
    }
    colourOut_ = j + 1;
    if (colourOut_ % kBatch == 0 || settling_) {
      outCv_.notify_all();
      callerCv_.notify_all();
    }
  }
}

void PageThreads::runOutput() {
  constexpr std::uint64_t kNone = UINT64_MAX;
  // A failure of one stage is not enough to go on: the other must have finished line j or failed
  // as well, since it may yet fail at an earlier point.
  auto ready = [&](long long j) {
    return abort_ || pastEnd(j) ||
           ((whiteOut_ > j || whiteFail_.key != kNone) &&
            (!splitColour_ || colourOut_ > j || colourFail_.key != kNone));
  };
  for (long long j = 0;; ++j) {
    {
      std::unique_lock lock(m_);
      if (!ready(j)) {
        whiteCv_.notify_all();
        colourCv_.notify_all();
        callerCv_.notify_all();
        outCv_.wait(lock, [&] { return ready(j); });
      }
      if (abort_ || pastEnd(j)) {
        callerCv_.notify_all();
        return;
      }
      const bool whiteDone = whiteOut_ > j;
      const bool colourDone = !splitColour_ || colourOut_ > j;
      if (!whiteDone || !colourDone) {
        // The stage that stopped first in page order gives the page's code.
        final_ = whiteDone ? colourFail_ : whiteFail_;
        // If both stages stopped, the smaller key wins, so the code does not depend on which
        // thread was faster.
        if (!whiteDone && !colourDone && colourFail_.key < whiteFail_.key) final_ = colourFail_;
        outputStopped_ = true;
        abort_ = true;
        wakeAll();
        return;
      }
    }
    OutSlot& o = outSlot(j);
    int rc = kOk;
    try {
      // The callback runs without the lock, on this thread only and in line order, so a slow one
      // does not hold up the other stages until the output ring is full.
      rc = output_(o.line[0], o.whiteSet);
    } catch (...) {
      rc = kErrPipelineFailed;
    }
    std::lock_guard lock(m_);
    if (rc < 0) {
      final_ = {outputKey(j), rc};
      outputStopped_ = true;
      abort_ = true;
      wakeAll();
      return;
    }
    done_ = j + 1;
    // The last line wakes the others even in a part batch: with 20 lines the calls come at 8, 16
    // and 20, and finish() waits for that last one.
    if (done_ % kBatch == 0 || settling_ || done_ == total_) {
      whiteCv_.notify_all();
      colourCv_.notify_all();
      callerCv_.notify_all();
    }
  }
}

}  // namespace vrn7::img
