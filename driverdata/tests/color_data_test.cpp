// The default colour data: values that make a sensible print.
#include "color_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "datagen.h"

namespace fs = std::filesystem;
using namespace vrn7::datagen;

namespace {

struct Written {
  fs::path dir;
  Written() {
    char tmpl[] = "/tmp/color_data_test.XXXXXX";
    dir = mkdtemp(tmpl);
    std::string e;
    EXPECT_TRUE(writeColorFiles(dir, e)) << e;
  }
  ~Written() { fs::remove_all(dir); }
  std::vector<uint8_t> bytes(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string text(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Low byte first; the shift binds tighter than the bitwise or. The caller must keep at + 1 inside
// the buffer.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(ColorData, GridsUseGreyComponentReplacementAndWhiteRisesWithLightness) {
  const auto g = defaultInkGrid(LutModel::Wcmyk, false);
  // The factor 5 fits only grids with white; channels are K, Y, C, M, W, so 0 is black ink and 4
  // is white.
  auto at = [&](int r, int gg, int b, int ch) { return g[size_t(((r * 17 + gg) * 17 + b) * 5 + ch)]; };
  EXPECT_EQ(at(0, 0, 0, 0), 4080);  // black is K
  EXPECT_EQ(at(0, 0, 0, 2), 0);
  EXPECT_EQ(at(0, 0, 0, 4), 0);  // no white under black
  EXPECT_EQ(at(16, 16, 16, 4), 4080);
  // Walks the neutral diagonal, where white may stay level but never drop from one node to the
  // next.
  for (int n = 1; n < 17; ++n) EXPECT_GE(at(n, n, n, 4), at(n - 1, n - 1, n - 1, 4)) << n;
  EXPECT_GT(at(16, 0, 0, 3), 3000);  // red: magenta and yellow
  EXPECT_GT(at(16, 0, 0, 1), 3000);
  EXPECT_EQ(at(16, 0, 0, 2), 0);
  // Index 0 is the K value of the black node, where black ink would be highest if the model used
  // it.
  const auto wcmy = defaultInkGrid(LutModel::Wcmy, true);
  EXPECT_EQ(wcmy[0], 0);  // no K in the CMY grids
}

TEST(ColorData, CurvesAndTables) {
  Written w;
  for (const char* name : {"VRN7C_SP.svc", "VRN7N_HR_WCMYK.svc", "VRN7N_WCMY_OFF.svc"}) {
    const auto b = w.bytes(name);
    // Four curves mean a colour-only file, nine mean four colours plus five white levels.
    const size_t curves = (b.size() - 116) / 512;
    ASSERT_TRUE(curves == 4 || curves == 9) << name;
    for (size_t c = 0; c < curves; ++c)
      for (size_t i = 1; i < 256; ++i) {
        ASSERT_GE(le16(b, 116 + c * 512 + 2 * i), le16(b, 116 + c * 512 + 2 * (i - 1))) << name << " curve " << c;
        ASSERT_LE(le16(b, 116 + c * 512 + 2 * i), 0xFF00);
      }
  }
  const auto improve = w.bytes("VRN7N.svia");
  // The first improve curve must be the identity on the 10-bit scale, so input 255 reads 1020.
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(le16(improve, 116 + 2 * i), 4 * i);
  const std::string balance = w.text("VRN7.svcb");
  EXPECT_NE(balance.find("\n+0,1.00,1.00\n"), std::string::npos);
  EXPECT_EQ(std::count(balance.begin(), balance.end(), '\n'), 11);
  for (const auto& e : fs::directory_iterator(w.dir)) {
    if (e.path().string().find(".svw") == std::string::npos) continue;
    const std::string t = w.text(e.path().filename().string());
    // The search starts before the final newline, so it finds the one that ends the second-last
    // row; what follows is the last row, which must be lightness 255.
    const size_t last = t.rfind('\n', t.size() - 2);
    EXPECT_EQ(t.substr(last + 1, 4), "255,") << e.path();
  }
}

}  // namespace
