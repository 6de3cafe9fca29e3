// Each built test job, loaded and rendered as the job-file tools do, shows what its page asks the
// technician to read: every numbered mark with the pop-up's number, its compared parts shifted one
// step further per mark, white where white ink is meant, all inside the page.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "feed_pages.h"
#include "fire_pages.h"
#include "mode_pages.h"
#include "pos_pages.h"
#include "printer_ops.h"
#include "svq7_file.h"
#include "test_jobs.h"

namespace vrn7::testjobs {
namespace {

constexpr unsigned kPaper = 0xFFFFFF, kDarkGarment = 0x000000, kRedGarment = 0x0000C0;

// One rendering of a job: ink weight per picture cell (0 bare garment, about 765 solid ink).
class Render {
 public:
  Render() = default;
  Render(jobfile::CSvq7File& job, bool whiteOnly, unsigned garment, double pageWidth, double pageHeight) {
    if (job.ReShow(job.CompositeEntry(), whiteOnly, garment) != 1) return;
    const auto rgb = jobfile::PictureRgb(job, garment);
    const int g = static_cast<int>((garment & 0xFF) + (garment >> 8 & 0xFF) + (garment >> 16 & 0xFF));
    std::vector<int> weight(rgb.size() / 3);
    for (std::size_t i = 0; i < weight.size(); ++i)
      weight[i] = std::abs(rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2] - g);
    assign(job.PictureWidth(), job.PictureHeight(), pageWidth, pageHeight, std::move(weight));
  }
  bool ok() const { return ok_; }
  int weight(int x, int y) const {
    return x < 0 || y < 0 || x >= w_ || y >= h_ ? 0 : weight_[static_cast<std::size_t>(y) * w_ + x];
  }
  int at(double xIn, double yIn) const {
    return weight(static_cast<int>(xIn * cellsX_), static_cast<int>(yIn * cellsY_));
  }
  int peak() const { return *std::max_element(weight_.begin(), weight_.end()); }
  // Ink-weighted mean position (inches) along `axis` over the cells wholly inside `b` widened by
  // `slack` inches along the axis; the total weight in `mass`.
  double centroid(const Box& b, Axis axis, double slack, double& mass) const {
    const double sx = axis == Axis::X ? slack : 0, sy = axis == Axis::Y ? slack : 0;
    const int x0 = static_cast<int>(std::ceil((b.x0 - sx) * cellsX_)), x1 = static_cast<int>((b.x1 + sx) * cellsX_);
    const int y0 = static_cast<int>(std::ceil((b.y0 - sy) * cellsY_)), y1 = static_cast<int>((b.y1 + sy) * cellsY_);
    double sum = 0;
    mass = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const double v = weight(x, y);
        mass += v;
        sum += v * (axis == Axis::X ? (x + 0.5) / cellsX_ : (y + 0.5) / cellsY_);
      }
    return mass > 0 ? sum / mass : 0;
  }
  // Whether any cell within `margin` inches of the page's edge has ink.
  bool inkNearEdge(double margin) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (weight(x, y) > 0 &&
            (x < margin * cellsX_ || x >= w_ - margin * cellsX_ || y < margin * cellsY_ || y >= h_ - margin * cellsY_))
          return true;
    return false;
  }

 protected:
  void assign(int w, int h, double pageWidth, double pageHeight, std::vector<int> weight) {
    ok_ = w > 0 && h > 0;
    w_ = w, h_ = h;
    // A grid row is eight lines, so the height is exact; the width is rounded up to whole cells,
    // so a column is a whole or half multiple of a row.
    cellsY_ = h / pageHeight;
    cellsX_ = cellsY_ * std::round(w / pageWidth / cellsY_ * 2) / 2;
    weight_ = std::move(weight);
  }

 private:
  bool ok_ = false;
  int w_ = 0, h_ = 0;
  double cellsX_ = 0, cellsY_ = 0;
  std::vector<int> weight_;
};

// The loader's dot counts of the job's block per cell (colour: C + M + Y + K, or white), linear in
// the dots printed, so a shift of a fraction of a cell shows in the weights.
class DotView : public Render {
 public:
  DotView(const jobfile::CSvq7File& job, Ink ink, double pageWidth, double pageHeight) {
    const jobfile::SvqPlaneSet* set = job.planeSet(0);
    if (set == nullptr || (ink == Ink::White && !set->white)) return;
    std::vector<int> weight(static_cast<std::size_t>(set->width) * set->height);
    for (int r = 0; r < set->height; ++r)
      for (int x = 0; x < set->width; ++x) {
        // Grid rows run from the page's last line up.
        const std::size_t cell = static_cast<std::size_t>(set->height - 1 - r) * set->width + x;
        int& w = weight[static_cast<std::size_t>(r) * set->width + x];
        if (ink == Ink::White) {
          w = set->white[cell];
        } else {
          for (int k = 0; k < 4; ++k) w += set->color[cell * 4 + k];
        }
      }
    assign(set->width, set->height, pageWidth, pageHeight, std::move(weight));
  }
};

// Every glyph unit of the text shows inked or bare as the font says, sampled at its centre.
void expectText(const Render& r, const std::string& text, const Box& box) {
  SCOPED_TRACE("text \"" + text + "\"");
  const double unit = (box.y1 - box.y0) / kGlyphRows;
  const int peak = r.peak();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* const* rows = glyph(text[i]);
    ASSERT_NE(rows, nullptr) << text[i];
    for (int row = 0; row < kGlyphRows; ++row)
      for (int col = 0; col < kGlyphColumns; ++col) {
        const double x = box.x0 + (static_cast<double>(i) * kGlyphAdvance + col + 0.5) * unit;
        const double y = box.y0 + (row + 0.5) * unit;
        const int v = r.at(x, y);
        if (rows[row][col] == '#' ? v < peak / 2 : v > peak / 4)
          ADD_FAILURE() << "glyph " << i << " unit " << col << "," << row << ": " << v << " of " << peak;
      }
  }
}

// The pop-up entries of the page that reads each pattern.
std::vector<std::vector<std::string>> popups(const TestJob& job) {
  using wizard::signedEntries;
  switch (job.pattern) {
    case TestJob::Pattern::Firing: return {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}};
    case TestJob::Pattern::Position: {
      const auto e = signedEntries(wizard::kPosEntries, wizard::kPosNeutral);
      return {e, e};
    }
    case TestJob::Pattern::FeedRoundTrip: {
      const auto e = signedEntries(wizard::kFeedEntries, wizard::kFeedNeutral);
      return {e, e};
    }
    case TestJob::Pattern::FeedBelt: {
      const auto e = signedEntries(wizard::kBeltEntries, wizard::kBeltNeutral);
      return {e, e, e, e};
    }
  }
  return {};
}

TEST(TestJobPatterns, EveryJobShowsTheNumberedMarksItsPageNames) {
  // The names the operations layer sends.
  std::vector<std::string> sent = {wizard::kJobSetPosShirt, wizard::kJobSetPosPaper, wizard::kJobPlatenFeeding,
                                   wizard::kJobFeedPattern1};
  for (const auto& row : wizard::kFireRows) sent.push_back(row.checkJob);
  std::vector<std::string> have;
  for (const TestJob& job : testJobs()) have.push_back(job.name);
  std::sort(sent.begin(), sent.end());
  std::sort(have.begin(), have.end());
  EXPECT_EQ(have, sent);

  for (const TestJob& job : testJobs()) {
    SCOPED_TRACE(job.name);
    const std::string path = std::string(VRN7_TEST_JOBS_DIR) + "/" + job.name + ".svq7";
    jobfile::CSvq7File file(path.c_str());
    char message[jobfile::kSvqMessageSize] = {};
    unsigned colour = 0;
    ASSERT_EQ(file.LoadData(message, sizeof message, 0, &colour, false, false), 0) << message;
    const bool white = job.inkSet != 0, colourInk = job.inkSet != 1;
    // Ink of the heads it checks, and none of the other.
    EXPECT_EQ(file.inkCountW > 0, white) << file.inkCountW;
    EXPECT_EQ(file.inkCountCMYK > 0, colourInk) << file.inkCountCMYK;

    const PatternLayout layout = patternLayout(job);
    // White shows on a dark garment (white only); colour on paper, where white ink is not seen.
    const Render whiteView(file, true, kDarkGarment, layout.pageWidth, layout.pageHeight);
    const Render colourView(file, false, kPaper, layout.pageWidth, layout.pageHeight);
    const Render& labels = layout.labelInk == Ink::White ? whiteView : colourView;
    const DotView whiteDots(file, Ink::White, layout.pageWidth, layout.pageHeight);
    const DotView colourDots(file, Ink::Colour, layout.pageWidth, layout.pageHeight);
    auto view = [&](Ink ink) -> const Render& { return ink == Ink::White ? whiteDots : colourDots; };
    if (white) {
      ASSERT_TRUE(whiteView.ok() && whiteDots.ok());
    }
    if (colourInk) {
      ASSERT_TRUE(colourView.ok() && colourDots.ok());
    }
    // Everything inside the page, with a margin no feed or position error takes away.
    EXPECT_FALSE(labels.inkNearEdge(0.2));
    if (colourInk) {
      EXPECT_FALSE(colourView.inkNearEdge(0.2));
    }

    const auto entries = popups(job);
    ASSERT_EQ(layout.groups.size(), entries.size());
    for (std::size_t g = 0; g < layout.groups.size(); ++g) {
      const Group& group = layout.groups[g];
      SCOPED_TRACE("group " + group.title);
      expectText(labels, group.title, group.titleBox);
      ASSERT_EQ(group.marks.size(), entries[g].size());
      double previousShift = 0;
      for (std::size_t i = 0; i < group.marks.size(); ++i) {
        const Mark& m = group.marks[i];
        SCOPED_TRACE("mark " + m.label);
        EXPECT_EQ(m.label, entries[g][i]) << "the pattern's number is the pop-up's entry";
        expectText(labels, m.label, m.labelBox);
        // The moved parts sit one step further than in the previous mark.
        if (i > 0) {
          EXPECT_NEAR(m.offset - group.marks[i - 1].offset, layout.step, 1e-9);
        }
        const double slack = 0.04;  // more than the largest offset, less than the gap between marks
        double refPos = 0, refMass = 0, movedPos = 0, movedMass = 0;
        for (const Box& b : m.reference) {
          double mass = 0;
          const double c = view(m.referenceInk).centroid(b, m.axis, slack, mass);
          refPos += c * mass, refMass += mass;
        }
        for (const Box& b : m.moved) {
          double mass = 0;
          const double c = view(m.movedInk).centroid(b, m.axis, slack, mass);
          movedPos += c * mass, movedMass += mass;
        }
        ASSERT_GT(refMass, 0);
        ASSERT_GT(movedMass, 0);
        const auto middle = [&](const std::vector<Box>& boxes) {
          double s = 0;
          for (const Box& b : boxes) s += m.axis == Axis::X ? (b.x0 + b.x1) / 2 : (b.y0 + b.y1) / 2;
          return s / static_cast<double>(boxes.size());
        };
        // Measured against where each part was meant to be, so that side-by-side parts compare.
        const double shift = (movedPos / movedMass - middle(m.moved)) - (refPos / refMass - middle(m.reference));
        EXPECT_NEAR(shift, m.offset, 0.4 * layout.step)
            << "shifted " << shift / layout.step << " steps, meant " << m.offset / layout.step;
        if (i > 0) {
          EXPECT_GT(shift, previousShift + 0.25 * layout.step) << "no visible step from the previous mark";
        }
        previousShift = shift;
      }
    }
  }
}

}  // namespace
}  // namespace vrn7::testjobs
