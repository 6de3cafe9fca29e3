// The queue descriptions: conformance (cupstestppd), every option and choice the filter compares,
// defaults that pass the filter's option check, and rasters whose width is the platen width.
#include <cups/raster.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter_options.h"
#include "job_options.h"
#include "page_size.h"
#include "ppd_file.h"
#include "printer_list.h"
#include "temp_root.h"
#include "zd_api.h"

namespace {

namespace fs = std::filesystem;
using vrn7::filter::OptionSource;

const char* const kVariants[] = {"VRN7", "VRN7FileOutput"};

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The description with its filter named by the built program's path, as an install outside the
// print system's own folder writes it.
fs::path withBuiltFilter(const std::string& variant, const fs::path& dir) {
  std::string text = readText(fs::path(VRN7_PPD_DIR) / (variant + ".ppd"));
  const std::string name = " VRN7Filter\"";
  auto at = text.find(name);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, name.size(), std::string(" ") + VRN7_FILTER_PROGRAM + "\"");
  fs::path out = dir / (variant + ".ppd");
  std::ofstream(out) << text;
  return out;
}

using Ppd = vrn7::filter::PpdFile;

Ppd openPpd(const std::string& variant) {
  return vrn7::filter::openPpdFile((fs::path(VRN7_PPD_DIR) / (variant + ".ppd")).c_str());
}

TEST(QueuePpd, PassesCupstestppd) {
  vrn7::test::TempRoot root;
  for (const char* v : kVariants) {
    SCOPED_TRACE(v);
    fs::path ppd = withBuiltFilter(v, root.root());
    std::string cmd = "cupstestppd '" + ppd.string() + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find(": PASS"), std::string::npos) << out;
  }
}

// What the queue must offer for a key the filter reads: every choice, every number of the range.
std::vector<std::string> offeredChoices(const vrn7::printapi::JobOptionRow& row) {
  using vrn7::printapi::OptionKind;
  std::vector<std::string> out;
  if (row.kind == OptionKind::Integer) {
    for (int n = row.min; n <= row.max; ++n) out.push_back(std::to_string(n));
    return out;
  }
  // The queue's resolutions are the first two; the others come from the settings-only job.
  const std::size_t count = row.kind == OptionKind::Resolution ? 2 : row.choices.size();
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(row.choices[i]);
  return out;
}

TEST(QueuePpd, HasEveryChoiceTheFilterCompares) {
  struct Case {
    const char* key;
    std::vector<std::string> choices;
  };
  std::vector<Case> cases;
  for (const auto& row : vrn7::printapi::jobOptionTable())
    if (row.read) cases.push_back({row.key, offeredChoices(row)});
  ASSERT_EQ(cases.size(), 27u);
  for (const char* v : kVariants) {
    Ppd ppd = openPpd(v);
    ASSERT_TRUE(ppd) << v;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(v) + " " + c.key);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      ppd_option_t* o = ppdFindOption(ppd.get(), c.key);
      ASSERT_NE(o, nullptr);
      for (const auto& choice : c.choices) EXPECT_NE(ppdFindChoice(o, choice.c_str()), nullptr) << choice;
#pragma GCC diagnostic pop
    }
    // The print dialog takes the first resolution as the printer's best.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ppd_option_t* res = ppdFindOption(ppd.get(), "SvResolution");
#pragma GCC diagnostic pop
    ASSERT_GE(res->num_choices, 2);
    EXPECT_STREQ(res->choices[0].choice, "1200dpi");
    EXPECT_STREQ(res->choices[1].choice, "600dpi");
  }
}

// The print system takes a queue's make and model from its description's nickname, and the
// printer list offers only queues of the model's exact name: the file-output queue as well.
TEST(QueuePpd, EveryVariantCarriesTheModelName) {
  for (const char* v : kVariants) {
    Ppd ppd = openPpd(v);
    ASSERT_TRUE(ppd) << v;
    EXPECT_STREQ(ppd->nickname, vrn7::printapi::kModelName) << v;
    EXPECT_STREQ(ppd->modelname, vrn7::printapi::kModelName) << v;
  }
}

TEST(QueuePpd, DefaultsMakeAJobTheFilterAccepts) {
  vrn7::test::TempRoot root;  // no settings file: setup mode 0
  for (const char* v : kVariants) {
    SCOPED_TRACE(v);
    Ppd ppd = openPpd(v);
    ASSERT_TRUE(ppd);
    OptionSource source;
    source.SetThisPPD(ppd.get());
    source.ParseOptions("");
    EXPECT_EQ(vrn7::filter::inputOf(source), vrn7::filter::PageInput::Raster);
    _ZD_OPTION o = vrn7::filter::fillOption(source, "1", "defaults");
    EXPECT_EQ(vrn7::filter::CZDApi::CheckOption(o), 0);
    EXPECT_EQ(+o.pageSize, 0);
    EXPECT_EQ(+o.resolution, vrn7::printapi::kResolution1200);
  }
}

// What the print system's raster filters make of the description: 8-bit chunky RGB at the
// resolution of the SvResolution choice, as wide as the platen in pixels.
TEST(QueuePpd, RasterIsPlatenWideRgbAtTheChosenResolution) {
  const char* sizes[] = {"16x21", "16x18", "14x16", "10x12", "7x8"};
  struct Res {
    const char* choice;
    bool high;
    unsigned dpi;
  };
  const Res resolutions[] = {{"1200dpi", true, 1200}, {"600dpi", false, 600}};
  Ppd ppd = openPpd("VRN7");
  ASSERT_TRUE(ppd);
  for (int s = 0; s < 5; ++s)
    for (const auto& r : resolutions) {
      SCOPED_TRACE(std::string(sizes[s]) + " " + r.choice);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      ppdMarkDefaults(ppd.get());
      ppdMarkOption(ppd.get(), "PageSize", sizes[s]);
      ppdMarkOption(ppd.get(), "SvResolution", r.choice);
      cups_page_header2_t h{};
      ASSERT_EQ(cupsRasterInterpretPPD(&h, ppd.get(), 0, nullptr, nullptr), 0) << cupsRasterErrorString();
#pragma GCC diagnostic pop
      auto row = vrn7::printapi::pageSizeAt(s);
      ASSERT_TRUE(row);
      EXPECT_EQ(h.HWResolution[0], r.dpi);
      EXPECT_EQ(h.HWResolution[1], r.dpi);
      EXPECT_EQ(h.cupsWidth, static_cast<unsigned>(vrn7::printapi::pagePixels(row->width, r.high)));
      EXPECT_EQ(h.cupsHeight, static_cast<unsigned>(vrn7::printapi::pagePixels(row->height, r.high)));
      EXPECT_EQ(h.cupsColorSpace, CUPS_CSPACE_RGB);
      EXPECT_EQ(h.cupsBitsPerColor, 8u);
      EXPECT_EQ(h.cupsBitsPerPixel, 24u);
      EXPECT_EQ(h.cupsColorOrder, CUPS_ORDER_CHUNKED);
      EXPECT_EQ(h.cupsBytesPerLine, h.cupsWidth * 3);
    }
}

}  // namespace
