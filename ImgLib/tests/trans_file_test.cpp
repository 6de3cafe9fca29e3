/*
 * Checks a mask file format from both ends: a writer that turns RGB strips into "##" records
 * through a send callback, a reader that hands masks back line by line, and functions that apply
 * mask values to CMYKW planes. Sink gathers what the writer sends, and the round-trip tests save
 * those bytes and open them with the reader. Lines that are wholly white (255) get no record, and
 * the reader reports them as a null mask. The tests ask for lines in rising order and close the
 * reader's handle at the end.
 */
#include "trans_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "temp_root.h"

using namespace vrn7::img::transfile;

namespace {

// What the encoder's callback would put on channel 0: chunks, zero-padded to 4 when asked.
struct Sink {
  std::vector<uint8_t> bytes;
  int failAfter = -1;  // fail the call with this index
  int calls = 0;
  static int send(const unsigned char* data, int length, void* user, signed char pad, int channel, signed char) {
    auto* s = static_cast<Sink*>(user);
    // Calls are counted once a limit is set, and the call with that index and later ones fail:
    // with 2, calls 0 and 1 pass and the third returns -1.
    if (s->failAfter >= 0 && s->calls++ >= s->failAfter) return -1;
    EXPECT_EQ(channel, 0);
    s->bytes.insert(s->bytes.end(), data, data + length);
    // Pads the whole stream rather than the chunk: a 13-byte data record after two 16-byte records
    // makes 45 bytes, filled up to 48.
    if (pad)
      while (s->bytes.size() % 4) s->bytes.push_back(0);
    return 0;
  }
};

// RGB lines whose grey is exactly the mask value, padded to 4 bytes.
std::vector<uint8_t> rgbOf(const std::vector<std::vector<uint8_t>>& masks, size_t width) {
  // Rounds a line up to a multiple of 4 bytes: width 5 needs 15 and gets 16. The 0xEE fill makes
  // padding differ from white.
  const size_t stride = (width * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> rgb(stride * masks.size(), 0xEE);
  for (size_t l = 0; l < masks.size(); ++l)
    for (size_t i = 0; i < width; ++i) std::memset(&rgb[l * stride + 3 * i], masks[l][i], 3);
  return rgb;
}

std::vector<uint8_t> writeMasks(const std::vector<std::vector<uint8_t>>& masks, int width, int firstLine = 0) {
  Sink sink;
  // Starting at 1 shows that a successful open sets the code to 0 itself.
  int err = 1;
  // Opening already sends the header, with resolution 3 and page 2, so the sink holds bytes before
  // the first strip. The sink is declared ahead of the writer so that it outlives it.
  auto w = openWriter(&Sink::send, &sink, width, 3, 2, &err);
  EXPECT_TRUE(w);
  EXPECT_EQ(err, 0);
  auto rgb = rgbOf(masks, size_t(width));
  _SV_IMAGE_INFO info{0, width, int(masks.size())};
  EXPECT_EQ(SVMakeTransFile(w.get(), rgb.data(), info, firstLine), 0);
  return sink.bytes;
}

class TransFiles : public ::testing::Test {
 protected:
  vrn7::test::TempRoot root;
  std::string save(const std::vector<uint8_t>& bytes, const char* name = "mask.trn") {
    std::string p = (root.root() / name).string();
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
  // The function takes a non-const path, hence the cast.
  void* open(const std::string& p, int* err) { return OpenSVApplyTransFileParam(const_cast<char*>(p.c_str()), 1, err); }
};

TEST(TransWriter, GoldenBytes) {
  std::vector<uint8_t> white(8, 255), one(8, 255);
  one[3] = 100;
  // Recorded line numbers count from firstLine: the strip starts at 40, so its second line is
  // stored as 41.
  auto bytes = writeMasks({white, one}, 8, 40);
  const std::vector<uint8_t> want = {
      '#', '#', 0, 0,   0, 0, 0, 8, 0, 8,  3, 2, 0,   0, 0, 0,  // header: width 8, resolution 3, page 2
      '#', '#', 0, 'V', 0, 0, 0, 8, 0, 41, 0, 0, 0,   0, 0, 0,  // line 41 (line 40 is all white)
      '#', '#', 0, 'W', 0, 0, 0, 5, 0, 3,  0, 4, 100, 0, 0, 0,  // n = 1 raw, left 3, right 4, padding
  };
  // The length field counts the 4 trim bytes plus the data, 4 + 1 = 5, and leaves out the padding
  // that rounds the 13-byte record up to 16.
  EXPECT_EQ(bytes, want);
}

// A control byte c above 0x80 repeats the next byte 257 - c times; one below it copies c + 1 bytes
// as they are. Runs stop at 127, so 300 equal bytes become 127 + 127 + 46 (0x82, 0x82, 0xD3), and
// 128 become 127 plus one literal. The result must be smaller than the input: two equal bytes
// would pack to two, so 0 is returned.
TEST(TransWriter, PackBitsRunsAndLimits) {
  struct Case {
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;  // empty: not compressed
  };
  std::vector<uint8_t> run300(300, 7), run128(128, 9), seven = {1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {run300, {0x82, 7, 0x82, 7, 0xD3, 7}},
      {run128, {0x82, 9, 0x00, 9}},
      {std::vector<uint8_t>(7, 5), {0xFA, 5}},
      {std::vector<uint8_t>(129, 5), {0x82, 5, 0xFF, 5}},
      {seven, {}},
      {{1, 1}, {}},
      {{4, 4, 4, 1, 2}, {}},  // 5 bytes out for 5 in: gives up
      {{4, 4, 4, 4, 4, 1, 2}, {0xFC, 4, 0x01, 1, 2}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.in.size() + 1);
    size_t n = packBits(c.in, out.data(), c.in.size());
    out.resize(n);
    EXPECT_EQ(out, c.out) << c.in.size();
  }
}

TEST_F(TransFiles, StoredCompressedAndRoundTrip) {
  const int width = 300;
  std::mt19937 rng(5);
  std::vector<std::vector<uint8_t>> masks;
  masks.push_back(std::vector<uint8_t>(width, 128));  // one run: 6 bytes packed
  for (int l = 0; l < 40; ++l) {
    std::vector<uint8_t> m(width, 255);
    int a = int(rng() % width), b = int(rng() % width);
    if (a > b) std::swap(a, b);
    // Every third line holds noise, which hardly packs. The others change value once in 37 pixels
    // and reach at most 160, so they pack well and stay clear of 255.
    for (int i = a; i < b; ++i) m[size_t(i)] = (l % 3 == 0) ? uint8_t(rng()) : uint8_t(i / 37 * 20);
    masks.push_back(l % 5 == 4 ? std::vector<uint8_t>(width, 255) : m);
  }
  auto bytes = writeMasks(masks, width);
  // The first data record holds n + 4 = 10 for the 300 equal bytes.
  ASSERT_GE(bytes.size(), 48u);
  // The header and the first line record take 16 bytes each, so the data record starts at 32 and
  // its length fills bytes 36 to 39, high byte first.
  EXPECT_EQ(bytes[38], 0);
  EXPECT_EQ(bytes[39], 10);

  int err = 1;
  void* h = open(save(bytes), &err);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(checkReaderWidth(*vrn7::img::handleOf<Reader>(h), width), 0);
  EXPECT_EQ(checkReaderWidth(*vrn7::img::handleOf<Reader>(h), width + 1), kErrWidth);
  // Three lines past the last mask must read as white too, with no error at the end of the file.
  for (size_t l = 0; l < masks.size() + 3; ++l) {
    int len = -1;
    unsigned char* mask = nullptr;
    ASSERT_EQ(SVGetTransFile(h, int(l), &len, &mask), 0);
    // White is judged by content, because a equal to b also leaves a line untouched.
    const bool allWhite = l >= masks.size() || masks[l] == std::vector<uint8_t>(width, 255);
    if (allWhite) {
      EXPECT_EQ(mask, nullptr) << l;
      EXPECT_EQ(len, 0);
    } else {
      ASSERT_NE(mask, nullptr) << l;
      // The mask comes back at full width, with the trimmed ends filled with 255 again.
      ASSERT_EQ(len, width);
      EXPECT_EQ(std::vector<uint8_t>(mask, mask + width), masks[l]) << l;
    }
  }
  EXPECT_EQ(CloseSVApplyTransFileParam(h), 0);
}

TEST_F(TransFiles, ALineAskedBeforeItsRecordKeepsTheRecord) {
  std::vector<uint8_t> m(16, 255);
  m[5] = 3;
  auto bytes = writeMasks({m}, 16, 9);
  int err;
  void* h = open(save(bytes), &err);
  ASSERT_NE(h, nullptr);
  int len;
  unsigned char* mask;
  ASSERT_EQ(SVGetTransFile(h, 7, &len, &mask), 0);
  EXPECT_EQ(mask, nullptr);
  ASSERT_EQ(SVGetTransFile(h, 9, &len, &mask), 0);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask[5], 3);
  ASSERT_EQ(SVGetTransFile(h, 10, &len, &mask), 0);
  EXPECT_EQ(mask, nullptr);
  CloseSVApplyTransFileParam(h);
}

TEST_F(TransFiles, MalformedInput) {
  const std::vector<uint8_t> header = {'#', '#', 0, 0, 0, 0, 0, 8, 0, 8, 0, 0, 0, 0, 0, 0};
  auto lineRec = [](uint8_t code) {
    return std::vector<uint8_t>{'#', '#', 0, code, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  };
  // len is passed apart from data so that a record can claim a length its data does not have. It
  // includes the 4 trim bytes.
  auto dataRec = [](uint8_t code, uint32_t len, uint16_t left, uint16_t right, std::vector<uint8_t> data) {
    const uint8_t head[] = {'#',
                            '#',
                            0,
                            code,
                            uint8_t(len >> 24),
                            uint8_t(len >> 16),
                            uint8_t(len >> 8),
                            uint8_t(len),
                            uint8_t(left >> 8),
                            uint8_t(left),
                            uint8_t(right >> 8),
                            uint8_t(right)};
    std::vector<uint8_t> r(sizeof head + data.size());
    std::copy(std::begin(head), std::end(head), r.begin());
    std::copy(data.begin(), data.end(), r.begin() + sizeof head);
    return r;
  };
  auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  auto shortLine = lineRec('V');
  shortLine.resize(10);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int openErr;
    int lineErr;
  };
  // The header sets a width of 8. A data length equal to the span is raw, a shorter one is packed
  // and a longer one is refused: trims 3 and 3 leave a span of 2, so 3 bytes fail. Packed data
  // must fill the span exactly: FD 9 yields 4 pixels and F0 9 yields 17 instead of 8, and 05 asks
  // for 6 literals where 2 follow.
  const Case cases[] = {
      {"short header", {'#', '#', 0, 0, 0, 0}, kErrHeader, 0},
      {"wrong header code", cat({{'#', '#', 0, 1}, std::vector<uint8_t>(12, 0)}), kErrHeader, 0},
      {"short line record", cat({header, shortLine}), 0, kErrLineRecord},
      {"line record code", cat({header, lineRec('X')}), 0, kErrLineRecord},
      {"short data header", cat({header, lineRec('V'), {'#', '#', 0, 'W', 0}}), 0, kErrDataRecord},
      {"data record code", cat({header, lineRec('V'), dataRec('K', 5, 0, 7, {1})}), 0, kErrDataRecord},
      {"longer than the span", cat({header, lineRec('V'), dataRec('W', 4 + 3, 3, 3, {1, 2, 3})}), 0, kErrDataLength},
      {"length below 4", cat({header, lineRec('V'), dataRec('W', 2, 0, 0, {})}), 0, kErrDataLength},
      {"trims past the width", cat({header, lineRec('V'), dataRec('W', 4, 5, 5, {})}), 0, kErrDataLength},
      {"data cut short", cat({header, lineRec('V'), dataRec('W', 4 + 8, 0, 0, {1, 2, 3})}), 0, kErrDataShort},
      {"packbits short of the span", cat({header, lineRec('V'), dataRec('W', 4 + 2, 0, 0, {0xFD, 9})}), 0, kErrRequest},
      {"packbits past the span", cat({header, lineRec('V'), dataRec('W', 4 + 2, 0, 0, {0xF0, 9})}), 0, kErrRequest},
      {"packbits literal past its input", cat({header, lineRec('V'), dataRec('W', 4 + 3, 0, 0, {0x05, 1, 2})}), 0,
       kErrRequest},
  };
  for (const auto& c : cases) {
    int err = 1;
    void* h = open(save(c.file), &err);
    EXPECT_EQ(err, c.openErr) << c.what;
    // Header damage shows at open, damage in later records at the first line request. A failed
    // open gives no handle, so there is nothing to close.
    if (c.openErr) {
      EXPECT_EQ(h, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(h, nullptr) << c.what;
    int len = 5;
    // A non-null start value proves that the call itself clears the mask pointer.
    unsigned char* mask = reinterpret_cast<unsigned char*>(&len);
    EXPECT_EQ(SVGetTransFile(h, 0, &len, &mask), c.lineErr) << c.what;
    EXPECT_EQ(mask, nullptr) << c.what;
    EXPECT_EQ(SVGetTransFile(h, 1, &len, &mask), c.lineErr) << c.what << " (the error stays)";
    CloseSVApplyTransFileParam(h);
  }
  int err = 0;
  EXPECT_EQ(open((root.root() / "missing").string(), &err), nullptr);
  EXPECT_EQ(err, kErrOpen);
  int len;
  unsigned char* mask;
  EXPECT_EQ(SVGetTransFile(nullptr, 0, &len, &mask), kErrRequest);
  EXPECT_EQ(SVGetTransFile(reinterpret_cast<void*>(-1), 0, &len, &mask), kErrRequest);
}

TEST(TransWriter, ErrorsAndFailedSends) {
  int err = 0;
  // send would dereference the null user, so width 0 has to be refused before the header goes out.
  EXPECT_FALSE(openWriter(&Sink::send, nullptr, 0, 0, 0, &err));
  EXPECT_EQ(err, kErrWriterWidth);
  Sink failing;
  failing.failAfter = 0;
  EXPECT_FALSE(openWriter(&Sink::send, &failing, 8, 0, 0, &err));
  EXPECT_EQ(err, kErrSend);

  Sink late;
  late.failAfter = 2;  // header and the line record pass, the data record fails
  auto w = openWriter(&Sink::send, &late, 4, 0, 0, &err);
  ASSERT_TRUE(w);
  // Black pixels make sure that the line gets records; a white one would send nothing.
  std::vector<uint8_t> rgb(12, 0);
  EXPECT_EQ(SVMakeTransFile(w.get(), rgb.data(), {0, 4, 1}, 0), kErrSend);
  // The width check answers with its own code even after the failed send.
  EXPECT_EQ(SVMakeTransFile(w.get(), rgb.data(), {0, 5, 1}, 0), kErrStripWidth);
  EXPECT_EQ(SVMakeTransFile(nullptr, rgb.data(), {0, 4, 1}, 0), kErrWriter);
  // Null pixel data is no error and returns 0, unlike a null writer.
  EXPECT_EQ(SVMakeTransFile(w.get(), nullptr, {0, 4, 1}, 0), 0);
  EXPECT_EQ(CloseSVMakeTransFileParam(reinterpret_cast<void*>(-1)), kErrCloseWriter);

  // With a null callback, header and strip must still report success.
  Writer silent(nullptr, nullptr, 4);  // a pipeline without encoder
  EXPECT_EQ(silent.writeHeader(0, 0), 0);
  EXPECT_EQ(silent.writeStrip(rgb.data(), 12, 1, 0), 0);
}

TEST(TransApply, FormsByMaskValue) {
  struct Case {
    int form;  // 0 CMYKW, 1 CMYK, 2 W
    uint8_t mask;
    uint16_t in, inW;
    uint16_t outInk, outW;
  };
  // Form 0 scales ink and white, form 1 ink alone, form 2 white alone. Ink becomes in * mask /
  // 255, cut down: 1000 at mask 5 gives 19. White follows a curve, so 0xFF00 at mask 128 gives
  // 10942 * 65280 / 65535 = 10899, far below half. At mask 255, form 0 turns a white of 0xFF00
  // into 0xFEFF but keeps 0x8000.
  const Case cases[] = {
      {0, 255, 1000, 0xFF00, 1000, 0xFEFF},
      {0, 255, 1000, 0x8000, 1000, 0x8000},
      {0, 0, 1000, 0xFF00, 0, 0},
      {0, 128, 0xFF00, 0xFF00, uint16_t(0xFF00 * 128 / 255), uint16_t(10942ull * 0xFF00 / 65535)},
      {0, 5, 1000, 0xFF00, uint16_t(1000 * 5 / 255), 0},
      {1, 255, 1000, 0xFF00, 1000, 0xFF00},
      {1, 0, 1000, 0xFF00, 0, 0xFF00},
      {1, 128, 1000, 0xFF00, uint16_t(1000 * 128 / 255), 0xFF00},
      {2, 255, 1000, 0xFF00, 1000, 0xFF00},
      {2, 0, 1000, 0xFF00, 1000, 0},
      {2, 200, 1000, 0xFFFF, 1000, uint16_t(uint64_t(wConvTable[200]) * 0xFFFF / 65535)},
  };
  for (const auto& c : cases) {
    // Three samples per plane, with the middle one as the target; the 77s beside it would reveal a
    // write outside the range.
    std::vector<std::vector<uint16_t>> planes(5, std::vector<uint16_t>(3, 77));
    unsigned short* p[5];
    for (int i = 0; i < 5; ++i) p[i] = planes[size_t(i)].data();
    for (int i = 0; i < 4; ++i) planes[size_t(i)][1] = c.in;
    planes[4][1] = c.inW;
    unsigned char mask = c.mask;
    int r = c.form == 0   ? SVApplyTransFileCMYKW(p, &mask, 1, 1)
            : c.form == 1 ? SVApplyTransFileCMYK(p, &mask, 1, 1)
                          : SVApplyTransFileW(p, &mask, 1, 1);
    EXPECT_EQ(r, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(planes[size_t(i)][1], c.outInk) << c.form << " " << int(c.mask);
    EXPECT_EQ(planes[4][1], c.outW) << c.form << " " << int(c.mask);
    EXPECT_EQ(planes[0][0] + planes[0][2], 2 * 77);  // neighbours untouched
  }
  unsigned char m = 0;
  EXPECT_EQ(SVApplyTransFileCMYK(nullptr, &m, 1, 0), kErrApplyArgs);
}

}  // namespace
