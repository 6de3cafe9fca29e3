// The test jobs of the wizard applications: check patterns this project draws, each turned by
// the imaging pipeline into a complete job-data stream. Every pattern is a set of numbered marks
// whose compared parts are shifted one step further from mark to mark, with the same numbers as
// the pop-up of the page that asks for them, so the technician picks the mark that lines up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrn7::testjobs {

struct TestJob {
  const char* name;  // resource name without ".svq7"
  int inkSet;        // 0 colour only, 1 white only, 2 white and colour
  int resolution;    // 0 600 dpi, 1 1200 dpi
  enum class Pattern { Firing, Position, FeedRoundTrip, FeedBelt } pattern;
};

const std::vector<TestJob>& testJobs();

// Inches from the page's top left corner.
struct Box {
  double x0, y0, x1, y1;
};

enum class Ink { Colour, White };
enum class Axis { X, Y };

// One numbered mark: its label, the parts that stay (`reference`) and the parts drawn `offset`
// inches further along `axis` (`moved` gives them where they would be without the offset).
struct Mark {
  std::string label;
  Box labelBox;
  std::vector<Box> reference, moved;
  Ink referenceInk, movedInk;
  Axis axis;
  double offset;
};

// A titled row (or column) of marks, one per pop-up entry, in entry order.
struct Group {
  std::string title;
  Box titleBox;
  std::vector<Mark> marks;
};

struct PatternLayout {
  double pageWidth, pageHeight;  // inches
  double step;                   // inches from one mark's offset to the next
  Ink labelInk;
  std::vector<Group> groups;
};

PatternLayout patternLayout(const TestJob& job);

// The 5 x 7 glyph of a character the patterns print (rows top first, '#' inked), or null.
const char* const* glyph(char c);
// Text is drawn in cells of 6 x 8 units: 5 x 7 for the glyph, one unit of space right and below.
inline constexpr int kGlyphColumns = 5, kGlyphRows = 7, kGlyphAdvance = 6;

// Runs the pipeline over the job's pattern; the driver data files must be in the driver folder.
// Empty with `error` set on failure.
std::vector<std::uint8_t> makeTestJob(const TestJob& job, std::string& error);

}  // namespace vrn7::testjobs
