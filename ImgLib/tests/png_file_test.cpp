/*
 * Checks PNG loading and saving and the bilinear resize on small pictures whose bytes are known.
 * Fixtures are written with libpng directly and saved files are read back with libpng's own
 * readers, so a loader and a saver that share a mistake can't hide it from each other. Files hold
 * the top row first in R G B order, while records hold the bottom row first in B G R, and the
 * expected values are turned round to match. loadPngFile and savePngFile give 0 or an error code,
 * LoadPNG and SavePNG give 1 or 0. The resize tests work on memory buffers only.
 */
#include "png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vrn7::img {
namespace {

namespace fs = std::filesystem;

// What a fixture file holds, in the file's own terms (top row first, R G B order).
struct PngImage {
  // writeFixture divides by the height to find the row size, so it must be above zero by then.
  int width = 0, height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  std::vector<std::uint8_t> rows;  // packed file rows, top first
  std::vector<png_color> palette;
  // This may be shorter than the palette; entries past its end are opaque.
  std::vector<png_byte> trns;  // palette alphas
  bool phys = false;
  png_uint_32 physX = 0, physY = 0;
  int physUnit = PNG_RESOLUTION_METER;
};

// The rows may be left out here and appended afterwards, as most fixtures below do.
PngImage image(int w, int h, int colorType, int bitDepth, std::vector<std::uint8_t> rows = {}) {
  PngImage s;
  s.width = w;
  s.height = h;
  s.colorType = colorType;
  s.bitDepth = bitDepth;
  s.rows = std::move(rows);
  return s;
}

bool writeFixture(const fs::path& path, const PngImage& s) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  // The row size follows from the data, whatever the pixel format: 9 bytes for rgb8, 18 for rgb16,
  // 3 for the palette and 1 for the one-bit grey. The rows must therefore be equally long.
  const std::size_t stride = s.rows.size() / s.height;
  std::vector<png_bytep> rows(s.height);
  // libpng wants pointers to writable rows but only reads them when writing, so the const data
  // stays unchanged.
  for (int y = 0; y < s.height; ++y) rows[y] = const_cast<png_bytep>(s.rows.data()) + y * stride;
  // A libpng error jumps back to this point, as no error handler was given. The vector of row
  // pointers is built before it, so the jump passes over no destructor and the return frees it as
  // usual.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The optional chunks must be set before png_write_info, which writes them ahead of the image
  // data.
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.trns.empty()) png_set_tRNS(png, info, s.trns.data(), static_cast<int>(s.trns.size()), nullptr);
  if (s.phys) png_set_pHYs(png, info, s.physX, s.physY, s.physUnit);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so its result decides whether the fixture
  // is good.
  return std::fclose(f) == 0;
}

// Decodes a file with libpng's own simple reader as top-first RGBA, for checks on pixels.
std::vector<std::uint8_t> decodeRgba(const fs::path& path, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return {};
  // The format has to be set between the two read calls: the first fills in the size, and
  // PNG_IMAGE_SIZE below depends on the format, here four bytes per pixel. On failure the result
  // is empty and w and h keep their values.
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return px;
}

struct Phys {
  bool present = false;
  png_uint_32 x = 0, y = 0;
  // No libpng unit has the value -1, so a missing chunk can't pass for a real unit.
  int unit = -1;
};

Phys readPhys(const fs::path& path) {
  Phys p;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return p;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error comes back here with a value other than zero and skips the block, so both ways
  // share the cleanup below and present stays false. Reading stops before the pixels.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    p.present = png_get_pHYs(png, info, &p.x, &p.y, &p.unit) != 0;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return p;
}

// A loaded record that frees its pixels.
struct Loaded {
  // The record starts zeroed, so after a failed load the destructor deletes a null pointer, which
  // does nothing.
  _RESIZE_PARAM im{};
  ~Loaded() { delete[] im.data; }
  // Rows are packed without padding and y counts in memory order, from the bottom of the picture.
  // In a record 3 wide with 3 channels, the pixel 1,1 starts at byte 12.
  const std::uint8_t* px(int x, int y) const { return im.data + (y * im.width + x) * im.channels; }
};

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("png_file_test." + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path path(const std::string& name) const { return dir_ / name; }
  fs::path dir_;
};

// 3 x 2 pictures whose every pixel differs; the top row is the first file row.
constexpr std::uint8_t kTop[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// The channels of a pixel differ from each other as well, so swapped red and blue can't go
// unnoticed.
constexpr std::uint8_t kBottom[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};

PngImage rgb8() {
  PngImage s = image(3, 2, PNG_COLOR_TYPE_RGB, 8);
  for (const auto* row : {kTop, kBottom})
    for (int x = 0; x < 3; ++x) s.rows.insert(s.rows.end(), row[x], row[x] + 3);
  return s;
}

PngImage rgba8() {
  PngImage s = image(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8);
  int a = 0;
  for (const auto* row : {kTop, kBottom})
    for (int x = 0; x < 3; ++x) {
      s.rows.insert(s.rows.end(), row[x], row[x] + 3);
      // The alphas run 40, 80 and so on to 240 in file order, so a pixel can be told by its alpha
      // too.
      s.rows.push_back(static_cast<std::uint8_t>(40 * ++a));
    }
  return s;
}

PngImage rgb16() {
  PngImage s = image(3, 2, PNG_COLOR_TYPE_RGB, 16);
  for (const auto* row : {kTop, kBottom})
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) {
        // PNG stores 16-bit samples with the high byte first, so the byte that should survive the
        // load comes first.
        s.rows.push_back(row[x][c]);
        s.rows.push_back(0x7F);  // low byte, dropped
      }
  return s;
}

PngImage palette(bool withTrns) {
  PngImage s = image(3, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3, 4, 5});
  // The palette lists the colours in file order and the indices run 0 to 5, so the decoded picture
  // is that of rgb8.
  for (const auto* row : {kTop, kBottom})
    for (int x = 0; x < 3; ++x) s.palette.push_back(png_color{row[x][0], row[x][1], row[x][2]});
  if (withTrns) s.trns = {40, 80, 120, 160, 200};  // index 5 keeps 255
  return s;
}

// Grey at 1 bit per pixel: top row 1 0 1, bottom row 0 1 0.
PngImage grey1() { return image(3, 2, PNG_COLOR_TYPE_GRAY, 1, {0xA0, 0x40}); }

TEST_F(PngFileTest, LoadsEveryKindAsBottomFirstBgr8Bit) {
  struct Case {
    const char* name;
    PngImage image;
    int channels;
    int lastAlpha;  // pixels 1 to 5 carry 40 x their number
  } cases[] = {
      {"rgb8", rgb8(), 3, 0},
      {"rgba8", rgba8(), 4, 240},
      {"rgb16", rgb16(), 3, 0},
      {"palette", palette(false), 3, 0},
      {"palette_trns", palette(true), 4, 255},  // past the end of tRNS: opaque
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = path(std::string(c.name) + ".png");
    ASSERT_TRUE(writeFixture(p, c.image));
    Loaded l;
    ASSERT_EQ(LoadPNG(p.c_str(), &l.im), 1);
    EXPECT_EQ(l.im.width, 3);
    EXPECT_EQ(l.im.height, 2);
    EXPECT_EQ(l.im.channels, c.channels);
    EXPECT_EQ(l.im.bitDepth, 8);
    // Counts the pixels from 1 in file order, the same order in which the fixtures hand out their
    // alphas.
    int a = 0;
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
      const auto& rgb = fileRow == 0 ? kTop : kBottom;
      for (int x = 0; x < 3; ++x) {
        ++a;
        const std::uint8_t* px = l.px(x, 1 - fileRow);  // memory row 0 is the file's last row
        EXPECT_EQ(px[0], rgb[x][2]) << "blue at " << x << "," << fileRow;
        EXPECT_EQ(px[1], rgb[x][1]);
        EXPECT_EQ(px[2], rgb[x][0]) << "red at " << x << "," << fileRow;
        if (c.channels == 4) {
          // Pixels 1 to 5 have 40 to 200 in both files with alpha. The sixth is 240 where the file
          // stores it and 255 where the palette has no alpha for it.
          EXPECT_EQ(px[3], a < 6 ? 40 * a : c.lastAlpha);
        }
      }
    }
  }
}

// Each file row is one byte with the left pixel in the highest bit: 0xA0 is 101 and then padding,
// so it loads as 255, 0, 255. A set bit must become 255, not 1.
TEST_F(PngFileTest, LowDepthGreyExpandsToFullBytes) {
  const fs::path p = path("grey1.png");
  ASSERT_TRUE(writeFixture(p, grey1()));
  Loaded l;
  ASSERT_EQ(LoadPNG(p.c_str(), &l.im), 1);
  ASSERT_EQ(l.im.channels, 1);
  const std::uint8_t want[2][3] = {{0, 255, 0}, {255, 0, 255}};  // bottom row first
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(*l.px(x, y), want[y][x]) << x << "," << y;
}

TEST_F(PngFileTest, SavedRecordDecodesUprightInRgbOrderAndLoadsBackEqual) {
  struct Case {
    const char* name;
    PngImage image;
  } cases[] = {{"rgb8", rgb8()}, {"rgba8", rgba8()}, {"palette_trns", palette(true)}, {"rgb16", rgb16()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path in = path(std::string(c.name) + ".in.png");
    const fs::path out = path(std::string(c.name) + ".out.png");
    ASSERT_TRUE(writeFixture(in, c.image));
    Loaded first;
    ASSERT_EQ(LoadPNG(in.c_str(), &first.im), 1);
    ASSERT_EQ(SavePNG(out.c_str(), &first.im), 1);

    int w = 0, h = 0;
    // Loading the file back could hide a flip made both ways, so the saved file is first read
    // without the code under test.
    const auto rgba = decodeRgba(out, w, h);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(rgba[4 * x + 0], kTop[x][0]) << "top row red at " << x;
      EXPECT_EQ(rgba[4 * x + 2], kTop[x][2]);
      // Byte 12 is the start of the second row, after three pixels of four bytes.
      EXPECT_EQ(rgba[12 + 4 * x + 1], kBottom[x][1]);
    }

    Loaded second;
    ASSERT_EQ(LoadPNG(out.c_str(), &second.im), 1);
    ASSERT_EQ(second.im.channels, first.im.channels);
    // The channel counts were just found equal, so one length serves for both records: 18 bytes
    // with three channels, 24 with four.
    const std::size_t n = std::size_t(3) * 2 * first.im.channels;
    EXPECT_EQ(std::vector<std::uint8_t>(second.im.data, second.im.data + n),
              std::vector<std::uint8_t>(first.im.data, first.im.data + n));
  }
}

TEST_F(PngFileTest, FastFormHoldsThePixelsAndResolutionOfTheDefaultForm) {
  // Sizes around the strips the fast form deflates apart: one row, one strip, many strips.
  struct Case {
    int width, height, channels;
  } cases[] = {{1, 1, 1}, {5, 3, 2}, {7, 64, 3}, {33, 65, 4}, {300, 517, 3}, {129, 1000, 4}, {2, 700, 1}};
  // The seed runs on from case to case but starts fixed, so the pixels are the same in each run of
  // the test.
  std::uint32_t seed = 12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.channels);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(c.width) * c.height * c.channels);
    for (std::size_t i = 0; i < px.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      // Runs and noise, so that deflate finds matches across the strip joins.
      px[i] = (i / 97) % 3 == 0 ? static_cast<std::uint8_t>(i / 400) : static_cast<std::uint8_t>(seed >> 24);
    }
    // The two resolutions differ, so a swap of x and y in one of the forms would show in the
    // comparison below.
    _RESIZE_PARAM im{150, 300, 1, c.width, c.height, c.channels, 8, px.data()};
    const fs::path plain = path("plain.png"), fast = path("fast.png");
    // Both files come from one record and differ only in the last argument. Each is compared with
    // the source pixels, not just with the other file, as two equal mistakes would pass.
    ASSERT_EQ(savePngFile(plain.c_str(), &im), 0);
    ASSERT_EQ(savePngFile(fast.c_str(), &im, true), 0);
    Loaded a, b;
    ASSERT_EQ(loadPngFile(plain.c_str(), &a.im), 0);
    ASSERT_EQ(loadPngFile(fast.c_str(), &b.im), 0);
    ASSERT_EQ(b.im.width, c.width);
    ASSERT_EQ(b.im.height, c.height);
    ASSERT_EQ(b.im.channels, c.channels);
    EXPECT_EQ(std::vector<std::uint8_t>(b.im.data, b.im.data + px.size()), px);
    EXPECT_EQ(std::vector<std::uint8_t>(a.im.data, a.im.data + px.size()), px);
    EXPECT_EQ(b.im.xResolution, a.im.xResolution);
    EXPECT_EQ(b.im.yResolution, a.im.yResolution);
    int w = 0, h = 0;
    EXPECT_EQ(decodeRgba(fast, w, h), decodeRgba(plain, w, h));  // libpng's own reader agrees
  }
}

TEST_F(PngFileTest, ResolutionFromAndToThePhysicalPixelChunk) {
  struct Case {
    const char* name;
    bool phys;
    png_uint_32 x, y;
    int unit;
    // A metre value is multiplied by 0.0254 and rounded: 11811 gives 299.9994, which must load as
    // 300 and not 299. Without the chunk both axes become 72. A zero on one axis does the same to
    // both, although the other value alone would give 300.
    int dpiX, dpiY;
  } cases[] = {
      {"none", false, 0, 0, 0, 72, 72},
      {"metre_300", true, 11811, 11811, PNG_RESOLUTION_METER, 300, 300},
      {"metre_mixed", true, 3937, 23622, PNG_RESOLUTION_METER, 100, 600},
      {"unknown_unit_as_is", true, 5, 7, PNG_RESOLUTION_UNKNOWN, 5, 7},
      {"zero_value", true, 0, 11811, PNG_RESOLUTION_METER, 72, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage s = rgb8();
    s.phys = c.phys;
    s.physX = c.x;
    s.physY = c.y;
    s.physUnit = c.unit;
    const fs::path p = path(std::string(c.name) + ".png");
    ASSERT_TRUE(writeFixture(p, s));
    Loaded l;
    ASSERT_EQ(LoadPNG(p.c_str(), &l.im), 1);
    EXPECT_EQ(l.im.xResolution, c.dpiX);
    EXPECT_EQ(l.im.yResolution, c.dpiY);
    // The unit is 1 in each case, also where the file's unit is unknown and its numbers are taken
    // over unchanged.
    EXPECT_EQ(l.im.unit, 1);
  }

  struct SaveCase {
    const char* name;
    int xRes, yRes, unit;
    // Dots per inch are divided by 0.0254 and rounded: 72 gives 2834.6 and is stored as 2835, 150
    // gives 5905.5 and is stored as 5906. With unit 0 the numbers go into the file as they are.
    png_uint_32 wantX, wantY;
  } saves[] = {
      {"dpi_300", 300, 300, 1, 11811, 11811},
      {"dpi_72_150", 72, 150, 1, 2835, 5906},
      {"raw_unit", 5000, 40, 0, 5000, 40},
  };
  std::uint8_t px[3] = {1, 2, 3};
  for (const auto& c : saves) {
    SCOPED_TRACE(c.name);
    _RESIZE_PARAM im{c.xRes, c.yRes, c.unit, 1, 1, 3, 8, px};
    const fs::path p = path(std::string(c.name) + ".png");
    ASSERT_EQ(SavePNG(p.c_str(), &im), 1);
    const Phys ph = readPhys(p);
    ASSERT_TRUE(ph.present);
    // The file says metres even for the record with unit 0.
    EXPECT_EQ(ph.unit, PNG_RESOLUTION_METER);
    EXPECT_EQ(ph.x, c.wantX);
    EXPECT_EQ(ph.y, c.wantY);
  }
  // The two roundings must meet: 300 is stored as 11811 and has to come back as 300.
  _RESIZE_PARAM im{300, 300, 1, 1, 1, 3, 8, px};
  ASSERT_EQ(SavePNG(path("back.png").c_str(), &im), 1);
  Loaded l;
  ASSERT_EQ(LoadPNG(path("back.png").c_str(), &l.im), 1);
  EXPECT_EQ(l.im.xResolution, 300);
  EXPECT_EQ(l.im.yResolution, 300);
}

void putBe32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  // PNG numbers have the highest byte first: 60000 becomes 00 00 EA 60.
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

void putChunk(std::vector<std::uint8_t>& b, const char* type, const std::vector<std::uint8_t>& body) {
  putBe32(b, static_cast<std::uint32_t>(body.size()));
  // The length in front counts the body only, while the checksum covers the type and the body but
  // not the length. The start is therefore taken after the length is written.
  const std::size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  putBe32(b, static_cast<std::uint32_t>(crc32(0, b.data() + start, static_cast<uInt>(b.size() - start))));
}

// A well-formed header that claims a picture far larger than the bytes that follow.
std::vector<std::uint8_t> hugeHeaderPng(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  putBe32(ihdr, w);
  putBe32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  // The chunks carry correct checksums, so the header itself passes and the size is what gets
  // refused. 60000 by 60000 pixels of four bytes would need 14.4 thousand million bytes.
  putChunk(b, "IHDR", ihdr);
  putChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00});
  putChunk(b, "IEND", {});
  return b;
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // when the function returns.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST_F(PngFileTest, BadFilesFailWithTheirCodeAndLeaveTheRecordAlone) {
  ASSERT_TRUE(writeFixture(path("good.png"), rgb8()));
  std::vector<std::uint8_t> good;
  {
    std::ifstream f(path("good.png"), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(f), {});
  }
  auto truncated = good;
  // The closing IEND chunk takes 12 bytes, so the cut also removes the last 8 of the image data
  // chunk: its checksum and four bytes of its body.
  truncated.resize(good.size() - 20);  // inside the image data
  auto badCrc = good;
  // The IHDR body is at bytes 16 to 28 and its checksum at 29 to 32, so this spoils the stored
  // checksum while the width and height stay right.
  badCrc[30] ^= 0x01;  // inside IHDR
  auto wrongSig = good;
  wrongSig[1] = 'Q';

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int code;
  } cases[] = {
      {"empty", {}, kPngErrSignature},
      {"short", {0x89, 'P', 'N', 'G'}, kPngErrSignature},
      {"wrong_signature", wrongSig, kPngErrSignature},
      {"header_crc", badCrc, kPngErrHeader},
      {"truncated_data", truncated, kPngErrDecode},
      {"huge", hugeHeaderPng(60000, 60000), kPngErrTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = path(std::string(c.name) + ".png");
    writeBytes(p, c.bytes);
    // No load would produce these negative values, so a record that was touched before the failure
    // gives itself away.
    _RESIZE_PARAM im{-5, -5, -5, -5, -5, -5, -5, nullptr};
    EXPECT_EQ(loadPngFile(p.c_str(), &im), c.code);
    // LoadPNG turns each of these codes into a plain 0.
    EXPECT_EQ(LoadPNG(p.c_str(), &im), 0);
    EXPECT_EQ(im.width, -5);
    EXPECT_EQ(im.data, nullptr);
  }
  _RESIZE_PARAM im{};
  EXPECT_EQ(loadPngFile(path("missing.png").c_str(), &im), kPngErrOpen);
  // Neither a FIFO without a writer nor a device may hold the caller: refused at the open.
  ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0600), 0);
  EXPECT_EQ(loadPngFile(path("fifo.png").c_str(), &im), kPngErrOpen);
  EXPECT_EQ(loadPngFile("/dev/zero", &im), kPngErrOpen);
  EXPECT_EQ(LoadPNG(nullptr, &im), 0);
  EXPECT_EQ(LoadPNG(path("good.png").c_str(), nullptr), 0);
}

TEST_F(PngFileTest, SaveRefusesRecordsItCannotWriteAndLeavesNoFile) {
  // One small buffer serves all cases, as the refusal must come before any pixel is read.
  std::uint8_t px[16] = {};
  struct Case {
    const char* name;
    _RESIZE_PARAM im;
    // For the overflow case, 2000000000 dots per inch come to about 78.7 thousand million per
    // metre, more than the chunk's 32-bit field can hold.
    int code;
  } cases[] = {
      {"no_pixels", {72, 72, 1, 2, 2, 3, 8, nullptr}, kPngErrArgument},
      {"zero_width", {72, 72, 1, 0, 2, 3, 8, px}, kPngErrArgument},
      {"zero_channels", {72, 72, 1, 1, 1, 0, 8, px}, kPngErrChannels},
      {"five_channels", {72, 72, 1, 1, 1, 5, 8, px}, kPngErrChannels},
      {"sixteen_bit", {72, 72, 1, 1, 1, 3, 16, px}, kPngErrDepth},
      {"negative_dpi", {-1, 72, 1, 1, 1, 3, 8, px}, kPngErrResolution},
      {"dpi_overflows_metres", {2000000000, 72, 1, 1, 1, 3, 8, px}, kPngErrResolution},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = path(std::string(c.name) + ".png");
    EXPECT_EQ(savePngFile(p.c_str(), &c.im), c.code);
    EXPECT_EQ(SavePNG(p.c_str(), &c.im), 0);
    // Checked after both calls, so neither may leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(p));
  }
  // The record itself is valid, so the missing directory is the sole cause of the error.
  _RESIZE_PARAM im{72, 72, 1, 1, 1, 3, 8, px};
  EXPECT_EQ(savePngFile((dir_ / "no" / "such" / "dir.png").c_str(), &im), kPngErrOpen);
  EXPECT_EQ(SavePNG(nullptr, &im), 0);
}

// Grey records built row by row (memory order), resized, compared as whole images.
TEST(ResizeImageTest, BilinearWithCornersAligned) {
  // The corners of both pictures coincide, so a target pixel x reads the source at x * (ws - 1) /
  // (wd - 1). From two pixels to three the middle one falls at 0.5, and 127.5 rounds up to 128.
  // The centre of 0, 100, 200 and 255 is 138.75, so 139. A target side of one pixel has no step to
  // divide by and is expected to take the last source pixel.
  struct Case {
    const char* name;
    int ws, hs;  // source size; flat fields, as gcc 12 warns falsely on a nested record's vector here
    std::vector<std::uint8_t> src;
    int wd, hd;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {"same_size_copies", 3, 2, {1, 2, 3, 4, 5, 6}, 3, 2, {1, 2, 3, 4, 5, 6}},
      {"half_steps_across", 2, 1, {0, 255}, 3, 1, {0, 128, 255}},
      {"centre_of_four", 2, 2, {0, 100, 200, 255}, 3, 3, {0, 50, 100, 100, 139, 178, 200, 228, 255}},
      {"to_one_pixel_takes_the_last", 2, 2, {9, 8, 7, 6}, 1, 1, {6}},
      {"to_one_column_takes_the_last_column", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 3, {3, 6, 9}},
      {"to_one_row_takes_the_last_row", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 1, {7, 8, 9}},
      {"from_one_pixel", 1, 1, {77}, 4, 3, std::vector<std::uint8_t>(12, 77)},
      {"from_one_column", 1, 2, {10, 30}, 3, 3, {10, 10, 10, 20, 20, 20, 30, 30, 30}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    _RESIZE_PARAM src{72, 72, 1, c.ws, c.hs, 1, 8, c.src.data()};
    // The fill value is not among the expected results, so a pixel that the resize leaves out
    // shows up.
    std::vector<std::uint8_t> out(std::size_t(c.wd) * c.hd, 0xEE);
    _RESIZE_PARAM dst{72, 72, 1, c.wd, c.hd, 1, 8, out.data()};
    ASSERT_EQ(ResizeImage(&src, &dst), 1);
    EXPECT_EQ(out, c.want);
  }
}

// Going from 3 to 5 pixels makes the step exactly one half, so target pixels at even positions
// fall on source pixels and need no blending.
TEST(ResizeImageTest, ThreeByThreeToFiveByFiveKeepsCornersAndCentrePerChannel) {
  std::vector<std::uint8_t> src(3 * 3 * 4);
  // The values run from 3 to 248 without wrapping, so the 36 bytes all differ and a wrong pixel or
  // channel can't match by chance.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::vector<std::uint8_t> out(5 * 5 * 3);
  _RESIZE_PARAM s{72, 72, 1, 3, 3, 4, 8, src.data()};
  _RESIZE_PARAM d{72, 72, 1, 5, 5, 3, 8, out.data()};  // fewer channels: the first three
  ASSERT_EQ(ResizeImage(&s, &d), 1);
  const struct {
    int dx, dy, sx, sy;
  } same[] = {{0, 0, 0, 0}, {4, 0, 2, 0}, {0, 4, 0, 2}, {4, 4, 2, 2}, {2, 2, 1, 1}, {2, 0, 1, 0}, {0, 2, 0, 1}};
  for (const auto& p : same)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(out[(p.dy * 5 + p.dx) * 3 + k], src[(p.sy * 3 + p.sx) * 4 + k]) << p.dx << "," << p.dy << " ch " << k;
}

TEST(ResizeImageTest, RefusesRecordsThatWouldReadOrWriteOutside) {
  // Both buffers are larger than the 2 x 2 records need, so the refusals rest on what the records
  // claim.
  std::uint8_t a[64] = {}, b[64] = {};
  struct Case {
    const char* name;
    _RESIZE_PARAM src, dst;
  } cases[] = {
      {"more_channels_out", {0, 0, 1, 2, 2, 3, 8, a}, {0, 0, 1, 2, 2, 4, 8, b}},
      {"sixteen_bit_source", {0, 0, 1, 2, 2, 3, 16, a}, {0, 0, 1, 2, 2, 3, 8, b}},
      {"sixteen_bit_destination", {0, 0, 1, 2, 2, 3, 8, a}, {0, 0, 1, 2, 2, 3, 16, b}},
      {"zero_channels", {0, 0, 1, 2, 2, 0, 8, a}, {0, 0, 1, 2, 2, 0, 8, b}},
      {"zero_width", {0, 0, 1, 0, 2, 3, 8, a}, {0, 0, 1, 2, 2, 3, 8, b}},
      {"negative_height", {0, 0, 1, 2, 2, 3, 8, a}, {0, 0, 1, 2, -2, 3, 8, b}},
      {"no_source_pixels", {0, 0, 1, 2, 2, 3, 8, nullptr}, {0, 0, 1, 2, 2, 3, 8, b}},
      {"huge_source", {0, 0, 1, 1 << 30, 1 << 30, 3, 8, a}, {0, 0, 1, 2, 2, 3, 8, b}},
  };
  // The huge source claims 3 x 2^60 bytes, which comes out as 0 in 32-bit arithmetic, so a size
  // computed that way would not reveal it.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResizeImage(&c.src, &c.dst), 0);
  }
  EXPECT_EQ(ResizeImage(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace vrn7::img
