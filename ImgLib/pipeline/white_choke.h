// White choke: pulls the white underbase back from the edges of the white area so no white
// shows around the colour. Works on the 16-bit line ring of the band maker, one line late by
// max(rx, ry) lines.
#ifndef VRN7_WHITE_CHOKE_H
#define VRN7_WHITE_CHOKE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "line_buffers.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

// Largest choke radius accepted; keeps the ellipse test and the ring small and exact.
inline constexpr int kMaxChokeRadius = 1000;

// Offset from the centre pixel, y downwards.
struct Point2 {
  int x = 0;
  int y = 0;
  bool operator==(const Point2&) const = default;
};

// The ellipse of radii rx (across) and ry (down) as a bit set.
class EllipseBitmap {
 public:
  explicit EllipseBitmap(int r) : EllipseBitmap(r, r) {}
  EllipseBitmap(int rx, int ry);

  int rx() const { return rx_; }
  int ry() const { return ry_; }
  // (x, y) relative to the centre; outside the bitmap counts as outside the ellipse.
  bool contains(int x, int y) const;

  // All lists run row by row from the top, left to right.
  std::vector<Point2> Points() const;
  // What the ellipse of a pixel adds to that of its left neighbour.
  std::vector<Point2> PointsOfLeftEllipseDifference() const;
  // What it adds to the ellipse of the pixel above.
  std::vector<Point2> PointsOfUpperEllipseDifference() const;
  // What it adds to both.
  std::vector<Point2> PointsOfLeftAndUpperEllipseDifference() const;

 private:
  template <typename Pred>
  std::vector<Point2> collect(Pred keep) const;

  int rx_;
  int width_;
  int ry_;
  int height_;
  std::size_t stride_;
  std::vector<bool> bits_;
};

// Ring of cut flags, one row per line held; position 0 is the line due for cutting.
class CutFlags {
 public:
  CutFlags(int ringLength, int rowLength);

  void Rotate();
  // Fills the whole newest row.
  void CopyToBack(char value);
  // Fills count flags of the newest row from offset (clamped to the row).
  void CopyToBack(char value, std::size_t offset, std::size_t count);
  void FlagAll();

  std::size_t stride() const { return stride_; }
  int rowLength() const { return rowLength_; }
  // Start of the stored row shown at ring position pos.
  std::size_t rowStart(std::size_t pos) const { return stride_ * ring_[pos]; }
  std::uint8_t* data() { return flags_.data(); }
  const std::uint8_t* data() const { return flags_.data(); }

 private:
  int rowLength_;
  std::size_t stride_;
  std::vector<std::size_t> ring_;
  std::vector<std::uint8_t> flags_;
};

class CutWhiteOutline2 {
 public:
  virtual ~CutWhiteOutline2() = default;
  // Adds the next line of the page (its white plane); null for a line outside the image.
  virtual void AddLine(_LINE_ORDERING_DATA* line) = 0;
  // Chokes the white plane of the line that is due (added maxRadius lines ago).
  virtual void Cut(_LINE_ORDERING_DATA* line) = 0;

  // A working choke when whiteOn and a radius is non-zero, else one that does nothing;
  // null when, with white, a radius lies outside 0..kMaxChokeRadius or the width is not
  // positive.
  static std::unique_ptr<CutWhiteOutline2> Create(bool whiteOn, int rx, int ry, bool asBase, int width);
};

class NullCutWhiteOutline2 final : public CutWhiteOutline2 {
 public:
  void AddLine(_LINE_ORDERING_DATA*) override {}
  void Cut(_LINE_ORDERING_DATA*) override {}
};

class CutWhiteOutline2Impl final : public CutWhiteOutline2 {
 public:
  CutWhiteOutline2Impl(int width, int rx, int ry, bool asBase);

  void AddLine(_LINE_ORDERING_DATA* line) override;
  void Cut(_LINE_ORDERING_DATA* line) override;

  std::size_t maxRadius() const { return maxRadius_; }

  // Flag offsets of the points relative to pixel 0 of the line just added.
  std::vector<std::size_t> PointToIndex(const std::vector<Point2>& points) const;
  void AddLineImpl(const std::uint16_t* white);
  void CutWhite(std::uint16_t* white) const;
  void CutWhiteAsABase(const std::uint16_t* c, const std::uint16_t* m, const std::uint16_t* y, const std::uint16_t* k,
                       std::uint16_t* white) const;

 private:
  int width_;
  int rx_;  // the vertical radius lives in bitmap_ only
  EllipseBitmap bitmap_;
  std::vector<Point2> points_;
  std::vector<Point2> leftDiff_;
  std::vector<Point2> upperDiff_;
  std::vector<Point2> leftUpperDiff_;
  std::size_t maxRadius_;
  CutFlags cutFlags_;
  std::vector<std::uint8_t> zeroed_;
  bool asBase_;
};

// The first choke, kept for its exported interface (nothing in the system calls it): a ring of
// the last 2 x max(rx, ry) + 1 white planes and a square mask of the ellipse. The line cut is the
// one added max(rx, ry) lines before the last; lines above the page count as no white.
class FirstWhiteChoke : public HandleTag<0x53565743u> {
 public:
  // null with *err set when a radius lies outside 0..kMaxChokeRadius, the width is not positive
  // or the mask holds no point.
  static std::unique_ptr<FirstWhiteChoke> Create(const _WHITEDATA_TYPE& data, int width, int* err);

  void SetWhiteData(const _LINE_ORDERING_DATA* line);
  void Cut(_LINE_ORDERING_DATA* line) const;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  int width_ = 0;
  int rx_ = 0;
  int size_ = 1;  // ring length and mask side
  bool asBase_ = false;
  std::vector<Point2> mask_;  // numbered points of the square mask, as offsets
  std::vector<std::vector<std::uint16_t>> ring_;
  int next_ = 0;       // ring slot of the next line
  int nullLines_ = 0;  // null lines added in a row
};

inline constexpr int kErrFirstChokeClose = -302;
inline constexpr int kErrFirstChokeSetWhite = -303;
inline constexpr int kErrFirstChokeCut = -305;
inline constexpr int kErrFirstChokeNoPoints = -306;
inline constexpr int kErrFirstChokeRadius = -307;

}  // namespace vrn7::img

VRN7_EXTERN_C {
  VRN7_API void* OpenSVCutWhiteOutlineParam(_WHITEDATA_TYPE data, int width, int* err);
  VRN7_API int CloseSVCutWhiteOutlineParam(void* h);
  VRN7_API int SetWhiteData(void* h, _LINE_ORDERING_DATA* line);
  VRN7_API int CutWhiteOutline(void* h, _LINE_ORDERING_DATA* line, void* spare);
}

#endif
