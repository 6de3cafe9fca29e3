// White choke: ellipse point lists, the ring of cut flags and the per-line stamping.
#include "white_choke.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sv_result.h"

namespace vrn7::img {

namespace {
// A 16-bit line with a white plane; anything else counts as a line outside the image.
std::uint16_t* const* whitePlanes(const _LINE_ORDERING_DATA* line) {
  // Planes are indexed from 0, so a line whose colorNum equals kPlaneW still has no white plane.
  // Callers must test the result for null before indexing it.
  if (line == nullptr || line->data16bit == nullptr || line->colorNum <= kPlaneW) return nullptr;
  return line->data16bit;
}

// The first i in [from, to) where (v[i] == value) != equal, else to: the end of a run.
template <typename T>
std::size_t runEnd(const T* v, std::size_t from, std::size_t to, T value, bool equal) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2);
#if defined(__SSE2__)
  constexpr std::size_t kLanes = 16 / sizeof(T);
  const __m128i want =
      sizeof(T) == 1 ? _mm_set1_epi8(static_cast<char>(value)) : _mm_set1_epi16(static_cast<short>(value));
  // Only whole 16-byte blocks are compared here, with unaligned loads so that from may be any
  // index; the scalar loop below finishes the tail and is the whole search without SSE2.
  for (; from + kLanes <= to; from += kLanes) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + from));
    auto m =
        static_cast<unsigned>(_mm_movemask_epi8(sizeof(T) == 1 ? _mm_cmpeq_epi8(x, want) : _mm_cmpeq_epi16(x, want)));
    // Looking for the end of a run of equal values means looking for the first lane that differs.
    // The inversion also sets the bits above the 16 lane bits, and without the mask every block
    // would seem to hold a hit.
    if (equal) m = ~m & 0xFFFFu;
    // The mask has one bit per byte, so the bit index is divided by the element size: with 16-bit
    // values a first hit in lane 3 sets bits 6 and 7, and 6 / 2 gives 3.
    if (m != 0) return from + static_cast<std::size_t>(__builtin_ctz(m)) / sizeof(T);
  }
#endif
  while (from < to && (v[from] == value) == equal) ++from;
  return from;
}
}  // namespace

// The stride rounds the row width 2 * rx + 1 up to a multiple of 8: rx 3 gives width 7 and stride
// 8, rx 4 gives width 9 and stride 16.
EllipseBitmap::EllipseBitmap(int rx, int ry)
    : rx_(rx),
      width_(2 * rx + 1),
      ry_(ry),
      height_(2 * ry + 1),
      stride_(static_cast<std::size_t>((2 * rx + 8) / 8 * 8)),
      bits_(static_cast<std::size_t>(height_) * stride_) {
  // 64-bit: with radii up to kMaxChokeRadius the products reach 10^12.
  const std::int64_t rx2 = std::int64_t{rx} * rx;
  const std::int64_t ry2 = std::int64_t{ry} * ry;
  for (int i = 0; i < height_; ++i) {
    for (int j = 0; j < width_; ++j) {
      const std::int64_t dx = j - rx;
      const std::int64_t dy = i - ry;
      // This is the ellipse equation multiplied out, so no division or rounding decides an edge
      // point. With one radius 0 it still holds: rx 0 leaves a single column in which all 2 * ry +
      // 1 points pass.
      bits_[static_cast<std::size_t>(i) * stride_ + static_cast<std::size_t>(j)] =
          ry2 * dx * dx + rx2 * dy * dy <= rx2 * ry2;
    }
  }
}

bool EllipseBitmap::contains(int x, int y) const {
  const int j = x + rx_;
  const int i = y + ry_;
  if (j < 0 || j >= width_ || i < 0 || i >= height_) return false;
  return bits_[static_cast<std::size_t>(i) * stride_ + static_cast<std::size_t>(j)];
}

template <typename Pred>
std::vector<Point2> EllipseBitmap::collect(Pred keep) const {
  std::vector<Point2> out;
  for (int y = -ry_; y <= ry_; ++y) {
    for (int x = -rx_; x <= rx_; ++x) {
      if (contains(x, y) && keep(x, y)) out.push_back({x, y});
    }
  }
  return out;
}

std::vector<Point2> EllipseBitmap::Points() const {
  return collect([](int, int) { return true; });
}

// Point (x, y) of a pixel is (x + 1, y) seen from its left neighbour, so the points kept are the
// right end of each row. For radii 1 and 1 these are (0,-1), (1,0) and (0,1) out of five points.
std::vector<Point2> EllipseBitmap::PointsOfLeftEllipseDifference() const {
  return collect([this](int x, int y) { return x >= 0 && !contains(x + 1, y); });
}

// Seen from the pixel above, the same point is (x, y + 1), which leaves the lower end of each
// column: (-1,0), (1,0) and (0,1) for radii 1 and 1.
std::vector<Point2> EllipseBitmap::PointsOfUpperEllipseDifference() const {
  return collect([this](int x, int y) { return y >= 0 && !contains(x, y + 1); });
}

// Usable only where both neighbours have stamped their ellipses already; for radii 1 and 1 just
// (1,0) and (0,1) remain.
std::vector<Point2> EllipseBitmap::PointsOfLeftAndUpperEllipseDifference() const {
  return collect([this](int x, int y) { return x >= 0 && y >= 0 && !contains(x + 1, y) && !contains(x, y + 1); });
}

CutFlags::CutFlags(int ringLength, int rowLength)
    : rowLength_(rowLength),
      stride_((static_cast<std::size_t>(rowLength) + 3) / 4 * 4),
      ring_(static_cast<std::size_t>(ringLength)),
      flags_(static_cast<std::size_t>(ringLength) * stride_) {
  for (std::size_t i = 0; i < ring_.size(); ++i) ring_[i] = i;
}

// Only the index table moves, the flag rows stay where they are: 0,1,2 becomes 1,2,0. The row that
// was at position 0 is now at the back with its old flags, so it has to be refilled before use.
void CutFlags::Rotate() {
  const std::size_t n = ring_.size();
  for (auto& e : ring_) e = (e + 1) % n;
}

void CutFlags::CopyToBack(char value) { CopyToBack(value, 0, static_cast<std::size_t>(rowLength_)); }

void CutFlags::CopyToBack(char value, std::size_t offset, std::size_t count) {
  const auto len = static_cast<std::size_t>(rowLength_);
  // An empty ring has to leave here, because size() - 1 below would wrap around.
  if (ring_.empty() || offset > len) return;
  count = std::min(count, len - offset);
  std::uint8_t* row = flags_.data() + rowStart(ring_.size() - 1) + offset;
  std::fill(row, row + count, static_cast<std::uint8_t>(value));
}

void CutFlags::FlagAll() { std::fill(flags_.begin(), flags_.end(), std::uint8_t{1}); }

// Without white the radii and the width are not looked at. With white they are checked before the
// test for zero radii, so a width of 0 gives null even when there is nothing to choke.
std::unique_ptr<CutWhiteOutline2> CutWhiteOutline2::Create(bool whiteOn, int rx, int ry, bool asBase, int width) {
  if (!whiteOn) return std::make_unique<NullCutWhiteOutline2>();
  if (rx < 0 || ry < 0 || rx > kMaxChokeRadius || ry > kMaxChokeRadius || width <= 0) {
    return nullptr;
  }
  if (rx == 0 && ry == 0) return std::make_unique<NullCutWhiteOutline2>();
  return std::make_unique<CutWhiteOutline2Impl>(width, rx, ry, asBase);
}

// The initialisers depend on the member order: the lists need bitmap_, and cutFlags_ needs
// maxRadius_. zeroed_[p + 1] tells whether pixel p of the previous line had no white; entry 0
// stands for the pixel left of the line and stays 1.
CutWhiteOutline2Impl::CutWhiteOutline2Impl(int width, int rx, int ry, bool asBase)
    : width_(width),
      rx_(rx),
      bitmap_(rx, ry),
      points_(bitmap_.Points()),
      leftDiff_(bitmap_.PointsOfLeftEllipseDifference()),
      upperDiff_(bitmap_.PointsOfUpperEllipseDifference()),
      leftUpperDiff_(bitmap_.PointsOfLeftAndUpperEllipseDifference()),
      maxRadius_(static_cast<std::size_t>(std::max(rx, ry))),
      cutFlags_(static_cast<int>(2 * maxRadius_ + 1), width + 2 * rx),
      zeroed_(static_cast<std::size_t>(width) + 2, std::uint8_t{1}),
      asBase_(asBase) {
  // Lines above the first line of the page count as outside the image.
  cutFlags_.FlagAll();
}

// The line just added sits at ring position maxRadius_, with room for its ellipse on both sides:
// position 0 is maxRadius_ lines earlier, the back row as many lines later. The offsets hold only
// until the next Rotate. Adding rx_ skips the left margin, so d.x = -rx_ lands on flag 0.
std::vector<std::size_t> CutWhiteOutline2Impl::PointToIndex(const std::vector<Point2>& points) const {
  std::vector<std::size_t> out;
  out.reserve(points.size());
  for (const Point2& d : points) {
    const auto pos = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(maxRadius_) + d.y);
    out.push_back(cutFlags_.rowStart(pos) + static_cast<std::size_t>(d.x + rx_));
  }
  return out;
}

// Rotation and clearing must come before the stamping, which addresses rows by ring position. The
// row made ready here belongs to the line maxRadius_ ahead; the first maxRadius_ lines of a page
// therefore keep the flags set by the constructor.
void CutWhiteOutline2Impl::AddLine(_LINE_ORDERING_DATA* line) {
  cutFlags_.Rotate();
  cutFlags_.CopyToBack(0);
  // The first and last rx pixels of every line, and the margins beyond, are always cut.
  const auto margin = static_cast<std::size_t>(2 * rx_);
  // With width 10 and rx 2 a row has 14 flags: 0 to 3 cover pixels -2 to 1, and 10 to 13 cover
  // pixels 8 to 11. The left margin also holds all that a white-less pixel -1 would stamp, which
  // is why zeroed_[0] can stay 1.
  cutFlags_.CopyToBack(1, 0, margin);
  cutFlags_.CopyToBack(1, static_cast<std::size_t>(width_), margin);
  if (auto* planes = whitePlanes(line)) {
    AddLineImpl(planes[kPlaneW]);
  } else {
    // zeroed_ may keep its old content: the rows the next line can reach are then all set except
    // its new back row, and the points that fall there are in the upper list too.
    cutFlags_.FlagAll();
  }
}

// Stamps the ellipse of each white-less pixel into the flags, leaving out what its left and upper
// neighbours have stamped. The offsets are computed anew for each line because the ring has
// turned.
void CutWhiteOutline2Impl::AddLineImpl(const std::uint16_t* white) {
  const std::vector<std::size_t> all = PointToIndex(points_);
  const std::vector<std::size_t> left = PointToIndex(leftDiff_);
  const std::vector<std::size_t> upper = PointToIndex(upperDiff_);
  const std::vector<std::size_t> leftUpper = PointToIndex(leftUpperDiff_);
  std::uint8_t* flags = cutFlags_.data();
  const auto n = static_cast<std::size_t>(width_);
  std::size_t p = 0;
  while (p < n) {
    if (white[p] != 0) {
      const std::size_t q = runEnd<std::uint16_t>(white, p, n, 0, false);
      std::fill(zeroed_.begin() + static_cast<std::ptrdiff_t>(p + 1),
                zeroed_.begin() + static_cast<std::ptrdiff_t>(q + 1), std::uint8_t{0});
      p = q;
      continue;
    }
    // A run of pixels without white. Every pixel after the first has a zero left neighbour,
    // so the run splits only where the line above changes: each piece stamps one list, and
    // each point of it covers the piece with one fill.
    const std::size_t end = runEnd<std::uint16_t>(white, p, n, 0, true);
    std::size_t i = p;
    while (i < end) {
      // Entries from p + 1 on still describe the line above, while those up to p already describe
      // this line. That is why zeroed_ is updated only after a run has been stamped.
      const bool above = zeroed_[i + 1] != 0;
      const bool leftZero = i > p || zeroed_[p] != 0;
      std::size_t j = i + 1;
      // A first pixel without a white-less left neighbour needs a larger list and forms a piece of
      // its own. Example: run 5 to 8 with the line above white-less at 7 and 8 gives piece 5 with
      // all, 6 with left, and 7 to 8 with leftUpper.
      if (leftZero) j = runEnd<std::uint8_t>(zeroed_.data() + 1, j, end, above ? 1 : 0, true);
      const std::vector<std::size_t>& list = above ? (leftZero ? leftUpper : upper) : (leftZero ? left : all);
      // A piece of one pixel (a photo's lone white-less pixels) stamps bytes, not a fill call each.
      if (j == i + 1)
        for (std::size_t off : list) flags[off + i] = 1;
      else
        for (std::size_t off : list) std::fill(flags + off + i, flags + off + j, std::uint8_t{1});
      i = j;
    }
    std::fill(zeroed_.begin() + static_cast<std::ptrdiff_t>(p + 1),
              zeroed_.begin() + static_cast<std::ptrdiff_t>(end + 1), std::uint8_t{1});
    p = end;
  }
}

// The line passed must be the one at ring position 0, so AddLine has to have run for the line
// maxRadius_ further on. Its white was read when it was added, so zeroing it now does not widen
// later cuts.
void CutWhiteOutline2Impl::Cut(_LINE_ORDERING_DATA* line) {
  auto* planes = whitePlanes(line);
  if (planes == nullptr) return;
  if (asBase_) {
    CutWhiteAsABase(planes[kPlaneC], planes[kPlaneM], planes[kPlaneY], planes[kPlaneK], planes[kPlaneW]);
  } else {
    CutWhite(planes[kPlaneW]);
  }
}

void CutWhiteOutline2Impl::CutWhite(std::uint16_t* white) const {
  const std::uint8_t* row = cutFlags_.data() + cutFlags_.rowStart(0) + rx_;
  // Branch-free so that the loop vectorises.
  for (int p = 0; p < width_; ++p) white[p] = row[p] != 0 ? std::uint16_t{0} : white[p];
}

void CutWhiteOutline2Impl::CutWhiteAsABase(const std::uint16_t* c, const std::uint16_t* m, const std::uint16_t* y,
                                           const std::uint16_t* k, std::uint16_t* white) const {
  const std::uint8_t* row = cutFlags_.data() + cutFlags_.rowStart(0) + rx_;
  // Branch-free like CutWhite (every load is in the line anyway), so that the loop vectorises.
  const int n = width_;
  for (int p = 0; p < n; ++p) {
    // As a base, white is removed only under colour; a flagged pixel with all four colour planes
    // at 0 keeps its white. The single & evaluates both sides and so avoids a branch.
    const bool cut = (row[p] != 0) & ((c[p] | m[p] | y[p] | k[p]) != 0);
    white[p] = cut ? std::uint16_t{0} : white[p];
  }
}

std::unique_ptr<FirstWhiteChoke> FirstWhiteChoke::Create(const _WHITEDATA_TYPE& data, int width, int* err) {
  *err = kOk;
  auto c = std::make_unique<FirstWhiteChoke>();
  const int rx = data.chokeRadiusX, ry = data.chokeRadiusY;
  // This test comes first, so two radii of 0 or less give an inactive choke and kOk, while one
  // negative radius beside a positive one is an error.
  if (data.whiteOn == 0 || (rx <= 0 && ry <= 0)) return c;  // every call does nothing
  if (rx < 0 || ry < 0 || rx > kMaxChokeRadius || ry > kMaxChokeRadius || width <= 0) {
    *err = kErrFirstChokeRadius;
    return nullptr;
  }
  const int m = std::max(rx, ry);
  const EllipseBitmap e(rx, ry);
  for (int y = -m; y <= m; ++y)
    for (int x = -m; x <= m; ++x)
      if (e.contains(x, y)) c->mask_.push_back({x, y});
  if (c->mask_.empty()) {
    *err = kErrFirstChokeNoPoints;
    return nullptr;
  }
  c->active_ = true;
  c->width_ = width;
  c->rx_ = rx;
  c->size_ = 2 * m + 1;
  c->asBase_ = data.chokeAsBase != 0;
  // The zeros make the lines above the page count as white-less, so pixels near the top edge are
  // cut.
  c->ring_.assign(static_cast<std::size_t>(c->size_), std::vector<std::uint16_t>(static_cast<std::size_t>(width), 0));
  return c;
}

// Stores a copy of the white plane, so a later Cut of the line itself does not alter what its
// neighbours are compared with. A line shorter than the ring row is padded with zeros, and a null
// line is stored as all zeros.
void FirstWhiteChoke::SetWhiteData(const _LINE_ORDERING_DATA* line) {
  if (!active_) return;
  auto& slot = ring_[static_cast<std::size_t>(next_)];
  const std::uint16_t* const* planes = whitePlanes(line);
  if (planes != nullptr && line->bNULL == 0) {
    const auto n = std::min<std::size_t>(slot.size(), static_cast<std::size_t>(line->dataSize));
    std::copy(planes[kPlaneW], planes[kPlaneW] + n, slot.begin());
    std::fill(slot.begin() + static_cast<std::ptrdiff_t>(n), slot.end(), std::uint16_t{0});
    nullLines_ = 0;
  } else {
    std::fill(slot.begin(), slot.end(), std::uint16_t{0});
    ++nullLines_;
  }
  next_ = (next_ + 1) % size_;
}

void FirstWhiteChoke::Cut(_LINE_ORDERING_DATA* line) const {
  std::uint16_t* const* planes = whitePlanes(line);
  // Once the whole ring consists of null lines there is nothing to compare with, and the line is
  // left as it is.
  if (!active_ || planes == nullptr || nullLines_ >= size_) return;
  const int m = size_ / 2;
  const int width = std::min(width_, line->dataSize);
  std::uint16_t* white = planes[kPlaneW];
  // Ring row of offset dy from the line being cut (the middle of the ring).
  auto row = [&](int dy) -> const std::vector<std::uint16_t>& {
    // next_ is the oldest slot, so the middle lies m slots further. With size 5, m 2 and next_ 1
    // the newest line is in slot 0 (dy 2), the line being cut in slot 3 (dy 0) and the oldest in
    // slot 1 (dy -2).
    return ring_[static_cast<std::size_t>((next_ + m + dy + size_) % size_)];
  };
  for (int p = 0; p < width; ++p) {
    if (white[p] == 0) continue;
    if (asBase_ && (planes[kPlaneC][p] | planes[kPlaneM][p] | planes[kPlaneY][p] | planes[kPlaneK][p]) == 0) {
      continue;
    }
    // Pixels closer than rx_ to either side are cut without a search; the others are cut at the
    // first mask point that meets a zero.
    bool cut = p < rx_ || p >= width_ - rx_;
    for (std::size_t i = 0; i < mask_.size() && !cut; ++i) {
      const int x = p + mask_[i].x;
      if (x >= 0 && x < width_) cut = row(mask_[i].y)[static_cast<std::size_t>(x)] == 0;
    }
    if (cut) white[p] = 0;
  }
}

}  // namespace vrn7::img

using vrn7::img::FirstWhiteChoke;

void* OpenSVCutWhiteOutlineParam(_WHITEDATA_TYPE data, int width, int* err) {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  *err = vrn7::img::kOk;
  // Exceptions, such as a failed allocation, must not leave through the C interface; they become
  // an error code and the failed handle.
  try {
    auto c = vrn7::img::FirstWhiteChoke::Create(data, width, err);
    if (!c) return vrn7::img::failedHandle();
    // Ownership passes to the caller here, also for an inactive choke; CloseSVCutWhiteOutlineParam
    // is the counterpart.
    return c.release();
  } catch (...) {
    *err = vrn7::img::kErrFirstChokeRadius;
    return vrn7::img::failedHandle();
  }
}

int CloseSVCutWhiteOutlineParam(void* h) {
  return vrn7::img::adoptHandle<FirstWhiteChoke>(h) ? vrn7::img::kOk : vrn7::img::kErrFirstChokeClose;
}

int SetWhiteData(void* h, _LINE_ORDERING_DATA* line) {
  using vrn7::img::kErrFirstChokeSetWhite;
  return vrn7::img::callStage<FirstWhiteChoke>(h, kErrFirstChokeSetWhite, kErrFirstChokeSetWhite,
                                               [&](FirstWhiteChoke& c) {
                                                 c.SetWhiteData(line);
                                                 return vrn7::img::kOk;
                                               });
}

int CutWhiteOutline(void* h, _LINE_ORDERING_DATA* line, void*) {
  using vrn7::img::kErrFirstChokeCut;
  return vrn7::img::callStage<FirstWhiteChoke>(h, kErrFirstChokeCut, kErrFirstChokeCut, [&](FirstWhiteChoke& c) {
    c.Cut(line);
    return vrn7::img::kOk;
  });
}
