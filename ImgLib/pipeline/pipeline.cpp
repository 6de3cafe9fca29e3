// Pipeline driver: stage chain of one page, strip loop, page footer, end record and trailer.
#include "pipeline.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include "auto_setting.h"
#include "band_output.h"
#include "cpu_features.h"
#include "halftone.h"
#include "ink_weights.h"
#include "page_threads.h"
#include "simd_lanes.h"
#include "sv_result.h"

namespace vrn7::img {

namespace {
// Open refuses a position outside 0 to 2. The first position puts one extra encoder ahead of the
// blocks; the footer position sends the preview after the dot counts, and its size then goes into
// the end record.
constexpr int kPreviewNone = 0;
constexpr int kPreviewFirst = 1;
constexpr int kPreviewFooter = 2;
// Writing leaves the page with no blocks to send; applying opens a reader whose lines serve as
// masks for RGB strips.
constexpr int kTransWrite = 1;
constexpr int kTransApply = 2;
// Each plane group owns three counters in the order large, medium, small: group g has 3g to 3g +
// 2. Groups below kColourGroups are colour, the others white.
constexpr int kDotCounters = static_cast<int>(kDotCounterCount);
constexpr int kPlaneGroups = static_cast<int>(kInkEstimateCount);
constexpr int kColourGroups = 4;
// A divisor, so it raises the white estimate: 95 becomes 100.
constexpr float kWhiteReduce = 0.95f;

// The estimate runs in float.
struct InkConstants {
  float large, medium, small;
};
constexpr InkConstants asFloat(const InkWeights& w) {
  return {static_cast<float>(w.large), static_cast<float>(w.medium), static_cast<float>(w.small)};
}
constexpr InkConstants kInk600 = asFloat(kInkWeights600);
constexpr InkConstants kInkHighColour = asFloat(kInkWeights1200Colour);
constexpr InkConstants kInkHighWhite = asFloat(kInkWeights1200White);
constexpr int kMaxThreads = 64;

// 0 means no number was set, and the core count decides. Atomic, so one thread may set it while
// another opens a page.
std::atomic<int> gDefaultThreads{0};
}  // namespace

// A negative number becomes 0 and so returns to the core count; 100 becomes 64.
void setDefaultPipelineThreads(int threads) { gDefaultThreads = std::clamp(threads, 0, kMaxThreads); }

// The value is read once into n, so the test and the result agree even if another thread sets it
// in between.
int defaultPipelineThreads() {
  const int n = gDefaultThreads;
  return n > 0 ? n : std::min(usableCores(), kMaxThreads);
}

// On top of the conversion workers come the white and output threads, plus the colour thread when
// halftoning is split: 5 workers with a split give 8. The caller's own thread is not counted; a
// page without threads reports 1.
int Pipeline::threads() const {
  return threads_ ? threads_->conversionWorkers() + (threads_->splitHalftone() ? 3 : 2) : 1;
}

#if defined(__x86_64__)
namespace {
// splitRgba eight pixels at a time: the colour bytes of each half packed to its front, then
// the halves' colours and alphas side by side. The number of pixels done.
VRN7_AVX2 std::size_t splitRgbaAvx2(const unsigned char* rgba, std::size_t n, unsigned char* rgb,
                                    unsigned char* alpha) {
  // The shuffle works within each 16-byte half, so the same 16 indices stand twice: twelve colour
  // bytes to the front, the four alphas (3, 7, 11, 15) behind them.
  const __m256i bytes = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15, 0, 1, 2, 4, 5, 6, 8, 9,
                                         10, 12, 13, 14, 3, 7, 11, 15);
  // Words 0-2 and 4-6 hold the colours of the two halves, words 3 and 7 their alphas. This order
  // gives 24 unbroken colour bytes followed by 8 alphas.
  const __m256i words = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  std::size_t x = 0;
  // A round reads exactly 32 bytes and writes exactly 24 and 8, so nothing beyond pixel n is
  // touched. Up to seven pixels are left to the caller.
  for (; x + 8 <= n; x += 8) {
    const __m256i v = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + 4 * x)), bytes), words);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + 3 * x), _mm256_castsi256_si128(v));
    const __m128i rest = _mm256_extracti128_si256(v, 1);
    // The low eight bytes of this half are colour bytes 16 to 23, the high eight the alphas. A
    // full 16-byte store here would run past the end of rgb on the last round.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 3 * x + 16), rest);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(alpha + x), _mm_srli_si128(rest, 8));
  }
  return x;
}
}  // namespace
#endif

// Three loops share x, each going on where the one before stopped. With n = 15, AVX2 does 8
// pixels, the word loop 4 and the last loop 3; without AVX2 the word loop does 12. On a big-endian
// machine the word loop is skipped, because its shifts depend on the byte order.
void splitRgba(const unsigned char* rgba, std::size_t n, unsigned char* rgb, unsigned char* alpha) {
  std::size_t x = 0;
#if defined(__x86_64__)
  if (simdLevel() == SimdLevel::kAvx2) x = splitRgbaAvx2(rgba, n, rgb, alpha);
#endif
  // Four pixels from two little-endian words: R G B A R G B A each.
  for (; std::endian::native == std::endian::little && x + 4 <= n; x += 4) {
    std::uint64_t p0, p1;
    // memcpy rather than a pointer cast, as the pixels need not be aligned to eight bytes.
    std::memcpy(&p0, rgba + 4 * x, 8);
    std::memcpy(&p1, rgba + 4 * x + 8, 8);
    // Bits 0-23 take pixel 0's colours, bits 24-47 pixel 1's (moved down over the first alpha),
    // and bits 48-63 the R and G of pixel 2. Its B opens w1, followed by the three colours of
    // pixel 3.
    const std::uint64_t w0 = (p0 & 0xFFFFFFu) | ((p0 >> 8) & 0xFFFFFF000000u) | (p1 << 48);
    const auto w1 = static_cast<std::uint32_t>(((p1 >> 16) & 0xFFu) | ((p1 >> 24) & 0xFFFFFF00u));
    // The alphas sit in the top byte of each 32-bit half: bits 24 and 56 of p0 go to bytes 0 and
    // 1, those of p1 to bytes 2 and 3.
    const auto a = static_cast<std::uint32_t>(((p0 >> 24) & 0xFFu) | ((p0 >> 48) & 0xFF00u) | ((p1 >> 8) & 0xFF0000u) |
                                              ((p1 >> 32) & 0xFF000000u));
    std::memcpy(rgb + 3 * x, &w0, 8);
    std::memcpy(rgb + 3 * x + 8, &w1, 4);
    std::memcpy(alpha + x, &a, 4);
  }
  for (; x < n; ++x) {
    rgb[3 * x] = rgba[4 * x];
    rgb[3 * x + 1] = rgba[4 * x + 1];
    rgb[3 * x + 2] = rgba[4 * x + 2];
    alpha[x] = rgba[4 * x + 3];
  }
}

// Builds the stages first and sends the start records only once they all exist, so a bad setting
// found before that leaves the stream without a record. On a later failure the half-built pipeline
// is destroyed, and Close() writes no end record because the page was not ended.
std::unique_ptr<Pipeline> Pipeline::Open(int width, void* user, SV_SEND_CALLBACK callback, const _PRINT_INFO& print,
                                         const _OUTPUT_INFO& outIn, int* err, JobClock clock, int threads) {
  int dummy = 0;
  // Lets the code below store through err without testing it again.
  if (err == nullptr) err = &dummy;
  *err = kOk;
  if (width <= 0 || width > kMaxPageWidth) {
    *err = kErrPipelineWidth;
    return nullptr;
  }
  // The start record carries the position; readers know only these three.
  if (outIn.previewPosition < kPreviewNone || outIn.previewPosition > kPreviewFooter) {
    *err = kErrPipelineOpen;
    return nullptr;
  }
  auto p = std::make_unique<Pipeline>();
  p->user_ = user;
  p->callback_ = callback;
  p->width_ = width;
  p->print_ = print;
  p->out_ = outIn;
  // From here on the settings are read from this copy, since the automatic setting may change
  // them; the caller's structure stays as it was.
  _OUTPUT_INFO& out = p->out_;
  if (out.autoSettingOn != 0 && SVAutoSetting(&out) < 0) {
    *err = kErrPipelineOpen;
    return nullptr;
  }
  p->planeBytes_ = halftonePlaneBytes(out.binarizationType, width);
  if (!makePageLayout(print, out, p->layout_)) {
    *err = kErrPipelineOpen;
    return nullptr;
  }
  const PageLayout& layout = p->layout_;
  int stageErr = 0;
  p->bandMaker_ =
      BandMaker::Open(out, print, width, width, 0, p->planeBytes_, layout.blocks, layout.layers.data(), &stageErr);
  if (!p->bandMaker_) {
    *err = kErrPipelineOpen;
    return nullptr;
  }
  // With the preview first, encoder 0 leads the page and block b uses encoder b + 1, so three
  // blocks need four encoders. Otherwise encoder 0 belongs to block 0 and leads as well.
  p->lead_ = out.previewPosition == kPreviewFirst ? 1 : 0;
  const int encoderCount = layout.blocks + p->lead_;
  for (int i = 0; i < encoderCount; ++i) {
    auto e = std::make_unique<Encoder>(user, callback, print.checksumMode, print.encoderOption, i);
    if (clock != nullptr) e->setClock(clock);
    p->encoders_.push_back(std::move(e));
  }
  // The outputs are stored in block order, because the loops further down pair bandOutputs_[b]
  // with blockEncoder(b). A negative plane size leaves the list short, which the count check below
  // turns into an open error.
  for (int b = 0; b < layout.blocks && b + p->lead_ < static_cast<int>(p->encoders_.size()); ++b) {
    if (p->planeBytes_ < 0) break;
    p->bandOutputs_.push_back(std::make_unique<BandOutput>(
        layout.layers[b], p->planeBytes_, static_cast<BINARIZATION_TYPE>(out.binarizationType),
        static_cast<COMPRESSION_TYPE>(print.compressionType), print.compressionRatio, out.planeMask, out.dotSizeMask,
        p->blockEncoder(b)));
  }
  if (out.previewPosition != kPreviewNone) {
    p->preview_ = std::make_unique<PagePreview>(previewSettingsFor(print, out), width);
  }
  if (p->encoders_.size() < static_cast<std::size_t>(encoderCount) ||
      p->bandOutputs_.size() < static_cast<std::size_t>(layout.blocks)) {
    *err = kErrPipelineOpen;
    return nullptr;
  }
  // A page that only writes a trans file carries nothing but the trans file.
  p->blocks_ = out.transMode == kTransWrite ? 0 : layout.blocks;
  // The start records go out in encoder order: the leading encoder first, with the settings of
  // layer 0, then one for each block.
  if (p->blocks_ > 0) {
    if (p->lead_ == 1) {
      const int rc = p->encoders_[0]->sendFirst(layout.layers[0], print, out, p->blocks_, layout.passTotal);
      if (rc < 0) {
        *err = rc;
        return nullptr;
      }
    }
    for (int b = 0; b < p->blocks_; ++b) {
      const int rc = p->blockEncoder(b)->sendFirst(layout.layers[b], print, out, p->blocks_, layout.passTotal);
      if (rc < 0) {
        *err = rc;
        return nullptr;
      }
    }
  }
  if (out.transMode == kTransApply) {
    // The path field may fill its array: read up to its end, never past it.
    p->transReader_ = transfile::Reader::open(std::string(fieldText(out.transPath)).c_str(), &stageErr);
    if (!p->transReader_) {
      *err = stageErr < 0 ? stageErr : kErrPipelineOpen;
      return nullptr;
    }
    // The width must match the page, because queueStrip() copies a full page width from each mask
    // line the reader gives.
    const int rc = transfile::checkReaderWidth(*p->transReader_, width);
    if (rc < 0) {
      *err = rc;
      return nullptr;
    }
  }
  p->line_.assign(static_cast<std::size_t>(width) * 3, 255);
  p->mask_.assign(static_cast<std::size_t>(width), 0);
  // Zero or a negative number asks for the default; a larger request is cut to 64.
  const int n = threads > 0 ? std::min(threads, kMaxThreads) : defaultPipelineThreads();
  // With one thread, or no blocks to send, threads_ stays empty, and strip() and end() do the work
  // on the caller's thread.
  if (n > 1 && p->blocks_ > 0) {
    // Threads that cannot start leave the page on the caller's thread: the same stream.
    Pipeline* q = p.get();
    // The function keeps a plain pointer to the pipeline. That holds because the object stays at
    // its heap address when the unique_ptr is handed on, and end() and Close() stop the threads
    // before the encoders and outputs go.
    p->threads_ = PageThreads::start(
        *p->bandMaker_, n, [q](_LINE_ORDERING_DATA& line, bool whiteSet) { return q->sendLineOf(line, whiteSet); },
        &stageErr);
  }
  return p;
}

// Close() does its work once, so destroying a pipeline that was already closed does nothing more.
Pipeline::~Pipeline() { Close(); }

// Keeps the page's first failure but returns the code it was given: after -5 and then -7, failure_
// is still -5 while the second call returns -7. Codes of 0 and above pass through, so a result can
// be wrapped without a test.
int Pipeline::fail(int rc) {
  if (rc < 0 && failure_ == 0) failure_ = rc;
  return rc;
}

// A missing output line is an error only when there are blocks to feed; a page that only writes a
// trans file goes on.
int Pipeline::sendLine(signed char whiteSet) {
  _LINE_ORDERING_DATA* line = bandMaker_->output();
  if (line == nullptr) return blocks_ > 0 ? kErrBandLineShape : kOk;
  return sendLineOf(*line, whiteSet != 0);
}

// On a threaded page this runs on the output thread, so it returns its code and leaves failure_ to
// the caller's thread. The first block that fails ends the line; the blocks after it do not get
// it.
int Pipeline::sendLineOf(_LINE_ORDERING_DATA& line, bool whiteSet) {
  for (int b = 0; b < blocks_; ++b) {
    const int rc = bandOutputs_[static_cast<std::size_t>(b)]->line(line, whiteSet);
    if (rc < 0) return rc;
  }
  return kOk;
}

// The threaded form of the strip loop: each line is copied into the next free slot of the page
// threads, with its mask; the preview and the trans file stay on this thread, in page order.
int Pipeline::queueStrip(const unsigned char* pixels, bool rgba, std::size_t stride, std::size_t n,
                         const _SV_IMAGE_INFO& info, int firstLine, signed char whiteSet, signed char noColourMatch) {
  const std::size_t w = static_cast<std::size_t>(width_);
  for (int i = 0; i < info.lines; ++i) {
    const int lineNo = firstLine + i;
    // Waits until a slot is free. Null means the page has failed, and the page's own code is
    // preferred to the general one.
    PageThreads::Input* in = threads_->acquire();
    if (in == nullptr)
      return fail(threads_->error() < 0 ? threads_->error() : (failure_ < 0 ? failure_ : kErrPipelineFailed));
    in->hasLine = pixels != nullptr;
    // Slots are used again for later lines, so each flag has to be set anew or an older line's
    // mask would count for this one.
    in->hasMask = false;
    in->noColourMatch = noColourMatch != 0;
    in->whiteSet = whiteSet != 0;
    if (pixels != nullptr) {
      const unsigned char* src = pixels + static_cast<std::size_t>(i) * stride;
      unsigned char* rgb = in->rgb.data();
      if (rgba) {
        splitRgba(src, n, rgb, in->mask.data());
        std::fill(in->mask.begin() + static_cast<std::ptrdiff_t>(n), in->mask.end(), 0);
        in->hasMask = true;
      } else {
        std::memcpy(rgb, src, n * 3);
      }
      // Fills the part a narrow strip does not cover with white; at full page width the range is
      // empty.
      std::fill(rgb + 3 * n, rgb + 3 * w, 255);
      // The alpha of an RGBA strip is its mask, so the trans file is read for RGB strips only.
      if (!rgba && transReader_ != nullptr) {
        int len = 0;
        unsigned char* m = nullptr;
        const int rc = transReader_->get(lineNo, &len, &m);
        if (rc < 0) {
          // What one thread would have sent before this line goes out first.
          threads_->settle();
          return fail(threads_->error() < 0 ? threads_->error() : rc);
        }
        if (m != nullptr) {
          // The slot needs its own copy, because the stages read the mask after this loop has gone
          // on to the next line.
          std::memcpy(in->mask.data(), m, w);
          in->hasMask = true;
        }
      }
    }
    // Must come before commit(): from then on the slot belongs to the workers and may not be read
    // here.
    if (preview_)
      preview_->AddLine(in->hasLine ? in->rgb.data() : nullptr, in->hasMask ? in->mask.data() : nullptr, lineNo);
    threads_->commit();
  }
  // The last lines of a strip may not have woken a worker yet; this makes them available without
  // waiting for the next strip.
  threads_->publish();
  // Only failures found so far show up here. One in a line still queued comes back from a later
  // strip or from endPage().
  const int rc = threads_->error();
  return rc < 0 ? fail(rc) : kOk;
}

// A stage that gives up by an exception fails the page as a negative code does: no end record.
int Pipeline::processStrip(const unsigned char* pixels, int bytesPerPixel, const _SV_IMAGE_INFO& info, int firstLine,
                           signed char whiteSet, signed char noColourMatch) {
  try {
    return strip(pixels, bytesPerPixel, info, firstLine, whiteSet, noColourMatch);
  } catch (...) {
    return fail(kErrPipelineFailed);
  }
}

int Pipeline::endPage(signed char whiteSet) {
  try {
    return end(whiteSet);
  } catch (...) {
    return fail(kErrPipelineFailed);
  }
}

int Pipeline::strip(const unsigned char* pixels, int bytesPerPixel, const _SV_IMAGE_INFO& info, int firstLine,
                    signed char whiteSet, signed char noColourMatch) {
  // Lines after the page end would land behind the footer: refused, the page stays as it is.
  if (ended_) return kErrPipelineStrip;
  // A strip may be narrower than the page but not wider, and no lines at all is allowed. A refusal
  // here fails the whole page, unlike the one after the page end.
  if (info.width <= 0 || info.width > width_ || info.lines < 0) return fail(kErrPipelineStrip);
  // Rows are padded to four bytes: 5 RGB pixels take 15 bytes and step by 16, while 5 RGBA pixels
  // step by 20 without padding.
  const std::size_t stride = (static_cast<std::size_t>(info.width) * bytesPerPixel + 3) / 4 * 4;
  const auto n = static_cast<std::size_t>(info.width);
  const bool rgba = bytesPerPixel == 4;
  if (threads_) return queueStrip(pixels, rgba, stride, n, info, firstLine, whiteSet, noColourMatch);
  // Without pixels each line still passes through the preview and the band maker, with null data,
  // so that the page position moves on.
  for (int i = 0; i < info.lines; ++i) {
    const int lineNo = firstLine + i;
    const unsigned char* rgb = nullptr;
    const unsigned char* mask = nullptr;
    if (pixels != nullptr) {
      const unsigned char* src = pixels + static_cast<std::size_t>(i) * stride;
      if (rgba) {
        // The alpha of each pixel is the mask line; a narrow strip leaves the rest unprinted.
        splitRgba(src, n, line_.data(), mask_.data());
        std::fill(line_.begin() + static_cast<std::ptrdiff_t>(3 * n), line_.end(), 255);
        std::fill(mask_.begin() + static_cast<std::ptrdiff_t>(n), mask_.end(), 0);
        mask = mask_.data();
        rgb = line_.data();
      } else if (n < static_cast<std::size_t>(width_)) {
        // The stages read whole page lines: the rest of a narrow strip's line is white.
        std::memcpy(line_.data(), src, n * 3);
        std::fill(line_.begin() + static_cast<std::ptrdiff_t>(3 * n), line_.end(), 255);
        rgb = line_.data();
      } else {
        // A full-width RGB line is used where it lies, without a copy.
        rgb = src;
      }
      if (!rgba && transReader_ != nullptr) {
        int len = 0;
        unsigned char* m = nullptr;
        const int rc = transReader_->get(lineNo, &len, &m);
        if (rc < 0) return fail(rc);
        mask = m;
      }
    }
    if (preview_) preview_->AddLine(rgb, mask, lineNo);
    signed char ready = 0;
    // Because of the choke delay a line given here need not yield an output line yet; ready tells
    // whether one is waiting to be sent.
    int rc = bandMaker_->makeLine(rgb, mask, &ready, lineNo, noColourMatch);
    if (rc >= 0 && ready != 0) rc = sendLine(whiteSet);
    if (rc < 0) return fail(rc);
  }
  return kOk;
}

// Sums the dots of the blocks, weighted by passes and white step, then turns each group's three
// counters into one ink figure. It reads the counters as they stand, so it has to follow the last
// line given to the outputs.
void Pipeline::inkEstimate(std::array<unsigned int, kDotCounterCount>& sums,
                           std::array<float, kInkEstimateCount>& est) const {
  sums.fill(0);
  for (int b = 0; b < blocks_; ++b) {
    const unsigned int* dots = bandOutputs_[static_cast<std::size_t>(b)]->dots().data();
    const _LAYER_INFO& l = layout_.layers[static_cast<std::size_t>(b)];
    const float whiteWeight = whiteStepInkWeight(l.whiteStep);
    for (int j = 0; j < kDotCounters; ++j) {
      // j / 3 is the plane group: counters 0 to 11 are colour and count in full, those from 12 on
      // take the layer's white weight.
      const float w = j / 3 < kColourGroups ? 1.0f : whiteWeight;
      // The weighted count is cut to a whole number for each block before it is added: 7 dots in
      // one pass at weight 0.5 add 3, so two such blocks give 6, not 7.
      sums[static_cast<std::size_t>(j)] +=
          static_cast<unsigned int>(static_cast<float>(dots[j] * static_cast<unsigned int>(l.passCount)) * w);
    }
  }
  // Any resolution other than RESOLUTION_1200 uses the 600 constants, which are the same for
  // colour and white.
  const bool high = out_.resolution == RESOLUTION_1200;
  for (int g = 0; g < kPlaneGroups; ++g) {
    const InkConstants k = !high ? kInk600 : (g < kColourGroups ? kInkHighColour : kInkHighWhite);
    const auto large = static_cast<float>(sums[static_cast<std::size_t>(3 * g)]);
    const auto medium = static_cast<float>(sums[static_cast<std::size_t>(3 * g + 1)]);
    const auto small = static_cast<float>(sums[static_cast<std::size_t>(3 * g + 2)]);
    // Large and medium are added first, then small. Float sums depend on the order, so regrouping
    // can change the last digits of the result.
    float e = large * k.large + medium * k.medium;
    e = e + small * k.small;
    if (out_.whiteData.whiteReduce != 0 && g >= kColourGroups) e = e / kWhiteReduce;
    est[static_cast<std::size_t>(g)] = e;
  }
}

// Writes the records that follow the last line, and the order of the steps is the order in the
// stream. The first failure ends it, leaving the later records out.
int Pipeline::footer(signed char whiteSet) {
  int rc = kOk;
  Encoder& head = *encoders_[0];
  if (lead_ == 1) {
    // The size of a leading preview is not kept: Close() puts a preview size into the end record
    // only for the footer position.
    unsigned int size = 0;
    rc = sendPreview(head, preview_.get(), &size);
    if (rc < 0) return rc;
  }
  _LINE_ORDERING_DATA* line = bandMaker_->output();
  for (int b = 0; b < blocks_; ++b) {
    if (line == nullptr) return kErrBandLineShape;
    rc = bandOutputs_[static_cast<std::size_t>(b)]->emptyLine(*line, whiteSet != 0);
    if (rc < 0) return rc;
  }
  for (int b = 0; b < blocks_; ++b) {
    rc = blockEncoder(b)->sendEndGraphic();
    if (rc < 0) return rc;
  }
  // Starts at 1 because encoder 0 is the head, which writes the layout header next; the others are
  // flushed before that.
  for (std::size_t i = 1; i < encoders_.size(); ++i) {
    rc = encoders_[i]->flushTemp();
    if (rc < 0) return rc;
  }
  rc = head.sendLayoutHeader(blocks_);
  if (rc < 0) return rc;
  for (int b = 0; b < blocks_; ++b) {
    rc = blockEncoder(b)->sendLayoutBody();
    if (rc < 0) return rc;
  }
  std::array<unsigned int, kDotCounterCount> sums{};
  std::array<float, kInkEstimateCount> est{};
  inkEstimate(sums, est);
  rc = head.sendDotNum(sums, est, whiteSet != 0);
  if (rc < 0) return rc;
  if (out_.previewPosition == kPreviewFooter) {
    rc = sendPreview(head, preview_.get(), &previewSize_);
  }
  return rc;
}

// A page that already failed gives its first failure again and gets no footer.
int Pipeline::end(signed char whiteSet) {
  if (failure_ != 0) return failure_;
  if (ended_) return kErrPipelineStrip;
  // Set before the drain, so that strips and a second end are refused even if the drain or the
  // footer fails.
  ended_ = true;
  if (threads_) {
    // Drains the delayed lines and waits for the output side. The threads are gone before footer()
    // uses the same band maker, outputs and encoders from this thread.
    const int rc = threads_->finish(whiteSet != 0);
    threads_.reset();
    if (rc < 0) return fail(rc);
    return fail(footer(whiteSet));
  }
  signed char done = 0;
  // done may already be set here, and then the loop does not run. Otherwise the line that sets
  // done is itself still sent.
  int rc = bandMaker_->startDrain(&done);
  while (rc >= 0 && done == 0) {
    rc = bandMaker_->drainLine(&done);
    if (rc >= 0) rc = sendLine(whiteSet);
  }
  if (rc < 0) return fail(rc);
  if (blocks_ == 0) return kOk;
  return fail(footer(whiteSet));
}

int Pipeline::Close() {
  if (closed_) return kOk;
  closed_ = true;
  // Has to come first, since the threads work on the band maker, outputs and encoders released
  // below.
  threads_.reset();  // a page closed without its end: queued lines are dropped
  int result = kOk;
  int endRc = kOk;
  if (failure_ == 0 && blocks_ > 0) {
    if (!ended_) {
      // No footer was written: an end record now would pass the stream off as complete.
      failure_ = kErrPipelineNotEnded;
    } else {
      Encoder& head = *encoders_[0];
      endRc = head.sendEndJob(blocks_, out_.previewPosition == kPreviewFooter ? previewSize_ : 0);
      if (endRc >= 0) {
        // The sizes are read after the end record and before the trailer. The casts keep the low
        // 32 bits of the sum: two sizes of 3,000,000,000 give 1,705,032,704.
        long long total = 0;
        // Each state's size as the C functions report it (int), the sum as the trailer takes it.
        for (const auto& e : encoders_) total += static_cast<int>(e->sentSize());
        endRc = head.sendTrailer(static_cast<std::uint32_t>(static_cast<int>(total)));
      }
    }
  }
  const int makerRc = bandMaker_ ? bandMaker_->Close() : kOk;
  bandMaker_.reset();
  // A failure of the band maker comes before one of the end record, and the page's own first
  // failure before both.
  result = makerRc < 0 ? makerRc : endRc;
  // Each step drops an output before the encoder of the same index. An output writes to encoder i
  // or i + 1, so it never outlives the encoder it uses.
  for (std::size_t i = 0; i < std::max(encoders_.size(), bandOutputs_.size()); ++i) {
    if (i < bandOutputs_.size()) bandOutputs_[i].reset();
    if (i < encoders_.size()) encoders_[i].reset();
  }
  bandOutputs_.clear();
  encoders_.clear();
  preview_.reset();
  transReader_.reset();
  return failure_ != 0 ? failure_ : result;
}

// Takes only the callback and user pointer from the pipeline. An exception becomes an error code
// and null, because the exported function above it has no handler of its own.
std::unique_ptr<transfile::Writer> Pipeline::openTransWriter(int width, int resolution, int pageSize, int* err) const {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  try {
    // Without a header encoder the writer exists but never writes.
    return transfile::openWriter(hasHeaderEncoder() ? callback_ : nullptr, user_, width, resolution, pageSize, err);
  } catch (...) {
    *err = transfile::kErrEncoder;
    return nullptr;
  }
}

}  // namespace vrn7::img

namespace {
using vrn7::img::Pipeline;

Pipeline* pipelineOf(void* h) { return vrn7::img::handleOf<Pipeline>(h); }

// The one call pattern of the exported pipeline functions: a handle that is not a pipeline gives
// `badHandle`, an exception from a stage kErrPipelineFailed (the page stays unfinished).
template <typename F>
int call(void* h, int badHandle, F&& f) noexcept {
  return vrn7::img::callStage<Pipeline>(h, badHandle, vrn7::img::kErrPipelineFailed, std::forward<F>(f));
}
}  // namespace

// On success the caller owns the pipeline until CloseSVImgProcessParam() takes it back. Exceptions
// stop here, as they may not cross into C callers; failure is told by the failed handle and, if
// given, err.
void* OpenSVImgProcessParam(int width, void* user, SV_SEND_CALLBACK callback, int* err, _PRINT_INFO print,
                            _OUTPUT_INFO out) {
  try {
    auto p = Pipeline::Open(width, user, callback, print, out, err);
    if (!p) return vrn7::img::failedHandle();
    return p.release();
  } catch (...) {
    if (err != nullptr) *err = vrn7::img::kErrPipelineOpen;
    return vrn7::img::failedHandle();
  }
}

int SVImgProcess(void* h, unsigned char* rgb, _SV_IMAGE_INFO info, int firstLine, signed char whiteSet,
                 signed char noColourMatch) {
  return call(h, vrn7::img::kErrPipelineProcessHandle,
              [&](Pipeline& p) { return p.processStrip(rgb, 3, info, firstLine, whiteSet, noColourMatch); });
}

int SVImgProcess_RGBA(void* h, unsigned char* rgba, _SV_IMAGE_INFO info, int firstLine, signed char whiteSet,
                      signed char noColourMatch) {
  return call(h, vrn7::img::kErrPipelineProcessHandle,
              [&](Pipeline& p) { return p.processStrip(rgba, 4, info, firstLine, whiteSet, noColourMatch); });
}

int SVEndPage(void* h, signed char whiteSet) {
  return call(h, vrn7::img::kErrPipelineEndPageHandle, [&](Pipeline& p) { return p.endPage(whiteSet); });
}

int CloseSVImgProcessParam(void* h) {
  return call(h, vrn7::img::kErrPipelineCloseHandle, [](Pipeline& p) {
    // Takes ownership back at once, so the pipeline is freed even when Close() throws. The handle
    // must not be used after this call.
    std::unique_ptr<Pipeline> owned(&p);
    owned->untag();
    return owned->Close();
  });
}

// The pipeline stays with its owner, while the writer returned becomes the caller's to close. A
// handle that is not a pipeline gives the encoder error.
void* OpenSVMakeTransFileParam(void* imgProcess, int width, int resolution, int pageSize, int* err) {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  auto* p = pipelineOf(imgProcess);
  if (p == nullptr) {
    *err = vrn7::img::transfile::kErrEncoder;
    return vrn7::img::failedHandle();
  }
  auto w = p->openTransWriter(width, resolution, pageSize, err);
  if (!w) return vrn7::img::failedHandle();
  return w.release();
}
