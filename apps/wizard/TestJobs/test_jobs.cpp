#include "test_jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "page_job.h"
#include "unique_fd.h"

namespace vrn7::testjobs {
namespace {

constexpr int kPage7x8 = 4;  // the smallest platen: small jobs, the pattern fits on every platen
constexpr double kPageWidth = 7.0, kPageHeight = 8.0;
// Job time in the stream, fixed so that a build makes the same bytes every time.
constexpr std::uint32_t kJobTime = 1767225600;  // 2026-01-01 00:00 UTC
std::uint32_t fixedClock() { return kJobTime; }
// One step of every pattern: the printer's correction unit of 1/600 inch (a 1200 dpi value is
// sent doubled).
constexpr double kStep = 1.0 / 600;

struct Rgba {
  std::uint8_t r, g, b, a;
};
constexpr Rgba kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};
// Pure white is the garment and gets no white ink; one step below it prints full white.
constexpr Rgba kWhiteInk{254, 254, 254, 255};

struct Glyph {
  char c;
  const char* rows[kGlyphRows];
};
constexpr Glyph kFont[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
};

// What the pop-ups show: entry i of `count` is neutral - i, signed ("+3", "0", "-2").
std::string signedLabel(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

// Width of a text in inches at `unit` inches per glyph unit (no space after the last glyph).
double textWidth(const std::string& text, double unit) {
  return text.empty() ? 0 : (static_cast<double>(text.size()) * kGlyphAdvance - 1) * unit;
}
// A text box of glyph height centred on `cx`.
Box textBox(const std::string& text, double cx, double top, double unit) {
  const double w = textWidth(text, unit);
  return {cx - w / 2, top, cx + w / 2, top + kGlyphRows * unit};
}

// Nine blocks numbered 1 to 9 in a row; in each, vertical lines (four rows C, M, Y, K, or four
// white rows) made of short segments, every other one shifted: block 5 has straight lines, the
// others lines that look doubled, the more the further the block is from 5.
PatternLayout firing(bool white) {
  PatternLayout l{kPageWidth, kPageHeight, kStep, white ? Ink::White : Ink::Colour, {}};
  constexpr int kBlocks = 9, kNeutral = 4, kRows = 4, kSegments = 10;
  constexpr double kLeft = 0.4, kWidth = 0.6, kGap = 0.1, kTop = 1.5, kRowHeight = 0.36, kRowGap = 0.08;
  constexpr double kSegment = (kRowHeight) / kSegments, kLabelUnit = 0.04;
  const std::string title = white ? "W" : "CMYK";
  Group g{title, textBox(title, kPageWidth / 2, 0.4, kLabelUnit), {}};
  const Ink ink = white ? Ink::White : Ink::Colour;
  for (int i = 0; i < kBlocks; ++i) {
    Mark m;
    m.label = std::to_string(i + 1);
    const double x0 = kLeft + i * (kWidth + kGap);
    m.labelBox = textBox(m.label, x0 + kWidth / 2, 1.0, kLabelUnit);
    for (int r = 0; r < kRows; ++r) {
      const double y0 = kTop + r * (kRowHeight + kRowGap);
      for (int s = 0; s < kSegments; ++s) {
        const Box b{x0, y0 + s * kSegment, x0 + kWidth, y0 + (s + 1) * kSegment};
        (s % 2 == 0 ? m.reference : m.moved).push_back(b);
      }
    }
    m.referenceInk = m.movedInk = ink;
    m.axis = Axis::X;
    m.offset = (i - kNeutral) * kStep;
    g.marks.push_back(std::move(m));
  }
  l.groups.push_back(std::move(g));
  return l;
}

// Two rows of 21 numbered columns, forward and reverse: vertical lines whose lower half is
// shifted a step further in each column; the column where the halves meet is the value.
PatternLayout feedRoundTrip() {
  PatternLayout l{kPageWidth, kPageHeight, kStep, Ink::Colour, {}};
  constexpr int kColumns = 21, kNeutral = 10;
  constexpr double kLeft = 0.35, kPitch = 0.3, kWidth = 0.2, kHalf = 0.6, kLabelUnit = 0.016, kTitleUnit = 0.04;
  const char* titles[] = {"FORWARD", "REVERSE"};
  for (int gi = 0; gi < 2; ++gi) {
    const double top = 0.4 + gi * 3.2;
    Group g{titles[gi], textBox(titles[gi], kPageWidth / 2, top, kTitleUnit), {}};
    for (int i = 0; i < kColumns; ++i) {
      Mark m;
      m.label = signedLabel(kNeutral - i);
      const double x0 = kLeft + i * kPitch + (kPitch - kWidth) / 2;
      m.labelBox = textBox(m.label, x0 + kWidth / 2, top + 0.5, kLabelUnit);
      const double y0 = top + 0.75;
      m.reference = {{x0, y0, x0 + kWidth, y0 + kHalf}};
      m.moved = {{x0, y0 + kHalf, x0 + kWidth, y0 + 2 * kHalf}};
      m.referenceInk = m.movedInk = Ink::Colour;
      m.axis = Axis::X;
      m.offset = (i - kNeutral) * kStep;
      g.marks.push_back(std::move(m));
    }
    l.groups.push_back(std::move(g));
  }
  return l;
}

// Four columns A to D of 29 numbered blocks: a bar and a second bar beside it, a step lower in
// each block; the block whose top and bottom edges line up is the value.
PatternLayout feedBelt() {
  PatternLayout l{kPageWidth, kPageHeight, kStep, Ink::Colour, {}};
  constexpr int kBlocks = 29, kNeutral = 14;
  constexpr double kLeft = 0.35, kGroupPitch = 1.65, kTop = 0.9, kPitch = 0.23, kBar = 0.32, kBarHeight = 0.12;
  constexpr double kLabelUnit = 0.02, kLabelWidth = 0.4, kTitleUnit = 0.04;
  const char* titles[] = {"A", "B", "C", "D"};
  for (int gi = 0; gi < 4; ++gi) {
    const double x = kLeft + gi * kGroupPitch;
    Group g{titles[gi], textBox(titles[gi], x + kLabelWidth + kBar, 0.35, kTitleUnit), {}};
    for (int i = 0; i < kBlocks; ++i) {
      Mark m;
      m.label = signedLabel(kNeutral - i);
      const double y0 = kTop + i * kPitch;
      const double w = textWidth(m.label, kLabelUnit);
      m.labelBox = {x + kLabelWidth - 0.05 - w, y0, x + kLabelWidth - 0.05, y0 + kGlyphRows * kLabelUnit};
      const double bx = x + kLabelWidth;
      m.reference = {{bx, y0, bx + kBar, y0 + kBarHeight}};
      m.moved = {{bx + kBar, y0, bx + 2 * kBar, y0 + kBarHeight}};
      m.referenceInk = m.movedInk = Ink::Colour;
      m.axis = Axis::Y;
      m.offset = (i - kNeutral) * kStep;
      g.marks.push_back(std::move(m));
    }
    l.groups.push_back(std::move(g));
  }
  return l;
}

// Two rows of 13 numbered marks, horizontal and vertical: a white bar with a colour bar below
// (horizontal) or beside it (vertical), the colour bar a step further in each mark; the mark where
// white and colour line up is the value.
PatternLayout position() {
  PatternLayout l{kPageWidth, kPageHeight, kStep, Ink::White, {}};
  constexpr int kMarks = 13, kNeutral = 6;
  constexpr double kLeft = 0.6, kPitch = 0.45, kThick = 0.06, kLength = 0.4, kHalfWidth = 0.15, kLabelUnit = 0.03,
                   kTitleUnit = 0.04;
  const char* titles[] = {"HORIZONTAL", "VERTICAL"};
  for (int gi = 0; gi < 2; ++gi) {
    const double top = 0.6 + gi * 3.3;
    Group g{titles[gi], textBox(titles[gi], kPageWidth / 2, top, kTitleUnit), {}};
    for (int i = 0; i < kMarks; ++i) {
      Mark m;
      m.label = signedLabel(kNeutral - i);
      const double cx = kLeft + i * kPitch + kPitch / 2, y0 = top + 0.6;
      double labelTop = y0 + 2 * kLength + 0.15;
      if (gi == 0) {
        m.reference = {{cx - kThick / 2, y0, cx + kThick / 2, y0 + kLength}};
        m.moved = {{cx - kThick / 2, y0 + kLength, cx + kThick / 2, y0 + 2 * kLength}};
        m.axis = Axis::X;
      } else {
        const double cy = y0 + kHalfWidth, half = kHalfWidth;
        m.reference = {{cx - half, cy - kThick / 2, cx, cy + kThick / 2}};
        m.moved = {{cx, cy - kThick / 2, cx + half, cy + kThick / 2}};
        m.axis = Axis::Y;
        labelTop = cy + 0.3;
      }
      m.labelBox = textBox(m.label, cx, labelTop, kLabelUnit);
      m.referenceInk = Ink::White;
      m.movedInk = Ink::Colour;
      m.offset = (i - kNeutral) * kStep;
      g.marks.push_back(std::move(m));
    }
    l.groups.push_back(std::move(g));
  }
  return l;
}

struct Rect {
  int x0, y0, x1, y1;
  Rgba c;
};

// The layout as pixel rectangles of the page at `dpi`.
class Drawing {
 public:
  Drawing(const PatternLayout& l, int dpi, const TestJob& job) : dpi_(dpi) {
    const Rgba text = l.labelInk == Ink::White ? kWhiteInk : kBlack;
    for (const Group& g : l.groups) {
      addText(g.title, g.titleBox, text);
      for (const Mark& m : g.marks) {
        addText(m.label, m.labelBox, text);
        addParts(m.reference, 0, m, m.referenceInk, job);
        addParts(m.moved, m.offset, m, m.movedInk, job);
      }
    }
  }

  // Line y of a page `width` pixels wide into `line` (RGBA); false when the line has no ink.
  bool line(int y, int width, std::vector<std::uint8_t>& line) const {
    bool any = false;
    for (const Rect& r : rects_) {
      if (y < r.y0 || y >= r.y1) continue;
      if (!any) std::fill(line.begin(), line.end(), std::uint8_t{0}), any = true;
      for (int x = std::max(r.x0, 0); x < std::min(r.x1, width); ++x) {
        std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
        p[0] = r.c.r, p[1] = r.c.g, p[2] = r.c.b, p[3] = r.c.a;
      }
    }
    return any;
  }

 private:
  int px(double inches) const { return static_cast<int>(std::lround(inches * dpi_)); }
  void add(double x0, double y0, double x1, double y1, Rgba c) {
    rects_.push_back({px(x0), px(y0), px(x1), px(y1), c});
  }

  void addText(const std::string& text, const Box& box, Rgba c) {
    const double unit = (box.y1 - box.y0) / kGlyphRows;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char* const* rows = glyph(text[i]);
      if (rows == nullptr) continue;
      const double gx = box.x0 + static_cast<double>(i) * kGlyphAdvance * unit;
      for (int r = 0; r < kGlyphRows; ++r)
        for (int col = 0; col < kGlyphColumns; ++col)
          if (rows[r][col] == '#')
            add(gx + col * unit, box.y0 + r * unit, gx + (col + 1) * unit, box.y0 + (r + 1) * unit, c);
    }
  }

  // The compared parts: firing blocks and feed columns hold thin vertical lines, the other
  // marks are solid bars.
  void addParts(const std::vector<Box>& parts, double offset, const Mark& m, Ink ink, const TestJob& job) {
    const double dx = m.axis == Axis::X ? offset : 0, dy = m.axis == Axis::Y ? offset : 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const Box& b = parts[k];
      if (job.pattern == TestJob::Pattern::Firing) {
        constexpr Rgba kRows[] = {kCyan, kMagenta, kYellow, kBlack};
        const std::size_t perRow = parts.size();  // the same count of segments in each of four rows
        const Rgba c = ink == Ink::White ? kWhiteInk : kRows[std::min<std::size_t>(k * 4 / perRow, 3)];
        for (double x = b.x0 + 0.03; x + 1.0 / 150 <= b.x1 - 0.02; x += 0.06)
          add(x + dx, b.y0 + dy, x + dx + 1.0 / 150, b.y1 + dy, c);
      } else if (job.pattern == TestJob::Pattern::FeedRoundTrip) {
        for (double x : {b.x0 + 0.04, b.x1 - 0.04 - 1.0 / 100})
          add(x + dx, b.y0 + dy, x + dx + 1.0 / 100, b.y1 + dy, kBlack);
      } else {
        const Rgba bar = job.pattern == TestJob::Pattern::Position ? kMagenta : kBlack;
        add(b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy, ink == Ink::White ? kWhiteInk : bar);
      }
    }
  }

  int dpi_;
  std::vector<Rect> rects_;
};

}  // namespace

const char* const* glyph(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return g.rows;
  return nullptr;
}

const std::vector<TestJob>& testJobs() {
  using P = TestJob::Pattern;
  static const std::vector<TestJob> jobs = {
      {"FireColor_1200", 0, 1, P::Firing},
      {"FireWhite_1200", 1, 1, P::Firing},
      {"FireColor_600", 0, 0, P::Firing},
      {"SetPos", 2, 1, P::Position},
      {"SetPos2", 2, 1, P::Position},
      {"PlatenFeeding", 0, 1, P::FeedRoundTrip},
      {"Platen Feed Adjusting Pattern1", 0, 1, P::FeedBelt},
  };
  return jobs;
}

PatternLayout patternLayout(const TestJob& job) {
  switch (job.pattern) {
    case TestJob::Pattern::Firing: return firing(job.inkSet == 1);
    case TestJob::Pattern::Position: return position();
    case TestJob::Pattern::FeedRoundTrip: return feedRoundTrip();
    case TestJob::Pattern::FeedBelt: return feedBelt();
  }
  return {};
}

std::vector<std::uint8_t> makeTestJob(const TestJob& job, std::string& error) {
  pagejob::JobSettings js;
  js.inkSet = job.inkSet;
  js.resolution = job.resolution;
  js.pageSize = kPage7x8;
  js.fileOutput = false;  // sent to a queue: no preview ahead of the blocks
  printapi::JobRecords records;
  if (!pagejob::makeRecords(js, records, error)) return {};
  _PRINT_INFO& print = records.print;
  std::memset(print.jobName, 0, sizeof print.jobName);
  std::memcpy(print.jobName, job.name, std::min(std::strlen(job.name), sizeof print.jobName - 1));
  const int w = records.pageWidth, h = records.pageHeight;
  const Drawing drawing(patternLayout(job), static_cast<int>(std::lround(w / kPageWidth)), job);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4);
  const pagejob::LineSource lines = [&](int y) -> const std::uint8_t* {
    return drawing.line(y, w, line) ? line.data() : nullptr;
  };
  const UniqueFile tmp(std::tmpfile());
  if (!tmp) {
    error = "no temporary file";
    return {};
  }
  pagejob::JobSink sink(tmp.get());
  sink.keepCopy();
  const pagejob::PageRun run = pagejob::runPage(records, h, sink, lines, 64, fixedClock);
  if (run.openError != 0 || run.result < 0) {
    error = "pipeline failed with " + std::to_string(run.openError != 0 ? run.openError : run.result);
    return {};
  }
  return sink.copy();
}

}  // namespace vrn7::testjobs
