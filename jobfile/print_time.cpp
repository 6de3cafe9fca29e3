// Print-time estimate.
#include "print_time.h"

#include <algorithm>

namespace vrn7::jobfile {
namespace {

// Turns one job file into a number of seconds without writing any output. The header pass collects
// the block count, platen width and time flag; the block pass uses that count to fill one
// TimeBlock per block; Process then adds up BlockSeconds over the list. A failed read still gives
// a sum over the blocks gathered so far, next to the negative code.
constexpr double kInchesPerSecond = 16.65;
constexpr double kScanOverhead = 0.15 + 0.15 + 0.3;

// In each row the threshold equals shortBand plus addend (5173 + 1680 = 6853). The row with dpi 0
// doubles as the fallback for a resolution not listed.
struct Travel {
  int dpi;
  std::uint32_t threshold;  // at and above: one pass of travel plus the threshold minus one
  std::uint32_t shortBand;  // below: from here on the smaller addend
  std::uint32_t addend;     // single travel adds it; doubled travel adds it or, below shortBand, twice it
};
constexpr Travel kTravel[] = {{1200, 6853, 5173, 1680}, {900, 5140, 3880, 1260}, {0, 3427, 2587, 840}};

const Travel& TravelOf(int dpi) {
  for (const Travel& t : kTravel)
    if (t.dpi == dpi) return t;
  return kTravel[2];
}

// A set multi-pass byte on a colour block wins over the white code, and twice tells the caller to
// double the scans.
std::uint32_t BandHeight(const TimeBlock& b, bool& twice) {
  twice = b.colour && b.colourPass != 0;
  if (twice) return 336;
  if (b.white) {
    constexpr std::uint32_t kWhiteBands[] = {288, 240, 336, 288, 240};  // white codes 8..12
    return b.whiteCode >= 8 && b.whiteCode <= 12 ? kWhiteBands[b.whiteCode - 8] : 336;
  }
  return 420;
}

}  // namespace

double BlockSeconds(const TimeBlock& b, int inches, bool timeFlag) {
  if (b.lines == 0) return 0;  // no line-number command: an empty block
  const Travel& t = TravelOf(b.resolution);
  const std::uint32_t L = b.lines;
  std::uint32_t travel;
  bool doubled = false;
  // With both inks at 1200 dpi, 7000 lines give 7000 + 6852 = 13852, 6000 lines give 12000 + 1680
  // = 13680, and 5000 lines, below shortBand, give 10000 + 3360 = 13360.
  if (b.colour && b.white) {
    doubled = L < t.threshold;
    travel = !doubled ? L + t.threshold - 1 : L >= t.shortBand ? 2 * L + t.addend : 2 * L + 2 * t.addend;
  } else {
    travel = L + t.addend;
  }
  bool twice = false;
  const std::uint32_t h = BandHeight(b, twice);
  // Rounds up, since a band just begun costs a whole scan: 4680 lines of travel at 288 are 16.25
  // bands, so 17 scans.
  std::uint32_t scans = (travel + h - 1) / h;
  if (!doubled) scans += b.resolution == 1200 ? (timeFlag ? 3 : 2) : (timeFlag ? 2 : 1);
  scans *= static_cast<std::uint32_t>(b.repeat);
  if (twice) scans *= 2;
  return scans * (inches / kInchesPerSecond + kScanOverhead);
}

int CPrintTime::Process(int* seconds) {
  blocks_.clear();
  blockCount_ = inches_ = 0;
  timeFlag_ = false;
  const int r = Run();
  double total = 0, previous = 0;
  for (const TimeBlock& b : blocks_) {
    // A pause overlaps the previous block's time and the longer one counts: blocks of 30 and 20
    // seconds with a pause of 45 on the second give 45 + 20 = 65.
    total += std::max(static_cast<double>(b.pause), previous);
    previous = BlockSeconds(b, inches_, timeFlag_);
  }
  total += previous;
  if (seconds) *seconds = static_cast<int>(total + 0.5);
  return r < 0 ? r : 0;
}

// An end of the file before the head-fast-move command leaves the values found so far; the
// block pass then reports the missing blocks.
int CPrintTime::ProcessHeader() {
  CSvpCmd& c = Cmd(0);
  while (true) {
    const int r = c.Read();
    if (r <= 0) return r;
    if (c.IsStartFrame()) {
      blockCount_ = c.FrameByte(kStartOffBlockCount);
    } else if (c.Is(SVCMD_PLATENSIZE)) {
      inches_ = c.Body().GetWord(kPlatenOffWidth) / kPlatenUnitsPerInch;
    } else if (c.Is(SVCMD_PRINTMODE)) {
      timeFlag_ = c.Body().GetByte(kPrintModeOffPauseColorOn) != 0;
    } else if (c.Is(SVCMD_HEADFASTMOVE)) {
      return 0;
    }
  }
}

int CPrintTime::ProcessGraphic() {
  for (int k = 0; k < blockCount_; ++k) {
    TimeBlock b;
    std::uint32_t lo = 0, hi = 0;
    bool anyLine = false;
    const int r = ForRecords(0, SVCMD_ENDGRAPHIC, [&](const CSvpCmd& c) {
      const TByteArray& p = c.Body();
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        b.colour = p.GetByte(kSgOffColour) != 0;
        b.white = p.GetByte(kSgOffWhiteKind) != 0;
        b.whiteCode = b.white ? p.GetByte(kSgOffWhiteStep) : 0;
        b.repeat = p.GetByte(kSgOffPassCount);
        b.resolution = p.GetWord(kSgOffDpiY);
        b.colourPass = p.GetByte(kSgOffMultiPass);
        b.pause = p.GetByte(kSgOffPauseFlag) ? p.GetByte(kSgOffPauseSpan) : 0;
      } else if (c.Is(SVCMD_LINENO)) {
        const std::uint32_t line = p.GetWord(kLineNoOffLine);
        lo = anyLine ? std::min(lo, line) : line;
        hi = anyLine ? std::max(hi, line) : line;
        anyLine = true;
      }
      return 0;
    });
    b.lines = anyLine ? hi - lo + 1 : 0;
    blocks_.push_back(b);
    if (r < 0) return r;
  }
  return 0;
}

}  // namespace vrn7::jobfile
