/*
 * Sends known raster lines through a band output and its encoder, collects the bytes in a sink,
 * and checks that the stream gives back the same planes, line numbers, mode switches and dot
 * counts. LayerPage ties the steps together: its constructor sends the header, the test sends
 * lines, and finish completes the stream. checkStream then splits the bytes into commands, and
 * decode rebuilds planes from them. The unpacker and the plain packer are separate from the tested
 * packer, so a shared mistake cannot hide. Parsed commands point into the returned bytes, which
 * must outlive them.
 */
#include "band_output.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <map>
#include <random>

#include "halftone.h"
#include "halftone_lines.h"
#include "job_encoder.h"
#include "job_stream.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "sv_result.h"
#include "temp_root.h"

namespace vrn7::img {
namespace {

using ht::colourLayer;
using ht::whiteLayer;

// PackBits as a reader of the stream unpacks it: written here apart from the writer.
std::vector<std::uint8_t> unpackBits(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < in.size();) {
    // The header byte is signed. 0 to 127 announces h + 1 literal bytes, -1 to -127 announces one
    // byte repeated 1 - h times, and -128 is skipped. For example 0xFB is -5, so the next byte
    // comes out six times. Truncated input ends the loop quietly, and the callers notice it
    // through the size or content they compare.
    const int h = static_cast<std::int8_t>(in[i++]);
    if (h >= 0) {
      for (int k = 0; k <= h && i < in.size(); ++k) out.push_back(in[i++]);
    } else if (h != -128 && i < in.size()) {
      out.insert(out.end(), static_cast<std::size_t>(1 - h), in[i++]);
    }
  }
  return out;
}

// compress2 takes the capacity in n and leaves the packed length there, hence the resize
// afterwards. decode compares these bytes with the raster body, so the level here has to match the
// one the band output packs with.
std::vector<std::uint8_t> zlibOf(std::span<const std::uint8_t> raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(n);
  EXPECT_EQ(compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION), Z_OK);
  out.resize(n);
  return out;
}

// Reads two bytes, high byte first: 0x01 0x2C gives 300. The caller must make sure that both bytes
// exist.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The index is the slot, in the order of the line's planes: slots 0 to 3 are colour, 4 and 5 are
// white. decode gets the slot back from the position found here, so reordering the table would
// file planes under wrong slots.
constexpr std::uint16_t kSlotCode[6] = {SVCMD_K, SVCMD_Y, SVCMD_C, SVCMD_M, SVCMD_W4CH_A, SVCMD_W4CH_B};

// What the stream says about one layer: every raster line rebuilt into whole planes by line number.
struct Decoded {
  std::map<int, std::map<int, std::vector<std::uint8_t>>> planes;  // line -> slot -> bytes
  int compressionCommands = 0;                                     // after the layer header's own
  // Kept in stream order with any repeats, so a test can see that a line was left out.
  std::vector<int> lineNumbers;
  // These count raster commands, not lines: a line with ink in four planes adds four.
  int rawRasters = 0, packedRasters = 0;
};

// Walks the commands once, carrying the current compression mode and line number, since a raster
// command names neither. type and planeBytes must be those the layer was opened with, or the
// offsets are scaled wrongly and the size check fails. A plane that was not sent has no entry in
// the result.
Decoded decode(const vrn7::test::StreamInfo& info, int type, int planeBytes) {
  Decoded d;
  int mode = -1, line = -1;
  bool seenHeader = false;
  for (const auto& c : info.commands) {
    if (c.code == SVCMD_COMPRESSION) {
      mode = c.payload[0];
      // The first compression command belongs to the layer header, so counting starts with the
      // second and gives the number of switches.
      if (seenHeader) ++d.compressionCommands;
      seenHeader = true;
    } else if (c.code == SVCMD_LINENO) {
      line = be16(c.payload.data());
      d.lineNumbers.push_back(line);
    } else {
      const auto* code = std::find(std::begin(kSlotCode), std::end(kSlotCode), c.code);
      if (code == std::end(kSlotCode)) continue;
      const int slot = static_cast<int>(code - kSlotCode);
      // Offsets travel in dots, while planes are trimmed in bytes. A 2-bit plane has 4 dots to the
      // byte and a 1-bit plane 8, so three trimmed bytes arrive as 12 or as 24.
      const bool twoBit = slot < 4 ? colourIsTwoBit(type) : whiteIsTwoBit(type);
      const int dotsPerByte = twoBit ? 4 : 8;
      const int left = be16(c.payload.data()) / dotsPerByte;
      const int right = be16(c.payload.data() + 2) / dotsPerByte;
      const auto body = c.payload.subspan(4);
      // The trimmed width follows from the offsets alone, so it serves both as the buffer size for
      // zlib and as the length expected in each mode.
      const std::size_t n = static_cast<std::size_t>(planeBytes - left - right);
      std::vector<std::uint8_t> data;
      if (mode == COMPRESSION_TIFF) {
        data = unpackBits(body);
        ++d.packedRasters;
      } else if (mode == COMPRESSION_ZLIB) {
        data.resize(n);
        uLongf got = static_cast<uLongf>(n);
        // A body that unpacks to more than n bytes fails here, and one that unpacks to fewer is
        // caught by the next check.
        EXPECT_EQ(uncompress(data.data(), &got, body.data(), static_cast<uLong>(body.size())), Z_OK);
        EXPECT_EQ(got, n);
        // Reusing one stream gives exactly the bytes of a fresh one.
        EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.end()), zlibOf(data));
        ++d.packedRasters;
      } else {
        data.assign(body.begin(), body.end());
        ++d.rawRasters;
      }
      EXPECT_EQ(data.size(), n) << "line " << line << " slot " << slot;
      // Puts back the zero bytes trimmed on the left, then those on the right, so the plane can be
      // compared with the full one that was handed in.
      std::vector<std::uint8_t> plane(static_cast<std::size_t>(left), 0);
      plane.insert(plane.end(), data.begin(), data.end());
      plane.resize(static_cast<std::size_t>(planeBytes), 0);
      d.planes[line][slot] = plane;
    }
  }
  return d;
}

// One layer of a one-block page: header through the encoder, lines through a band output,
// the empty line, footer with the band output's dot counts, end record and trailer.
class LayerPage {
 public:
  LayerPage(_LAYER_INFO layer, int type, int compression, int planeBytes, int planeMask = 0, int dotSizeMask = 0)
      : layer_(layer), type_(type), planeBytes_(planeBytes), job_(vrn7::test::sampleJob()) {
    job_.print.compressionType = compression;
    job_.out.previewPosition = 0;
    // Starts nonzero so that the check at the end also shows that 0 was really stored.
    int err = 1;
    // The encoder calls back into sink_, a member of this object, so a LayerPage is used where it
    // was built and not copied.
    enc_ = OpenSVSendCmd(&sink_, &vrn7::test::StreamSink::callback, 0, 0, 0, &err);
    // The layer header has to be in the stream before the band output sends its first line,
    // because it announces the starting compression mode.
    EXPECT_EQ(SVSendFirstCmd(enc_, layer, job_.print, job_.out, 1, 1), 0);
    band_ = OpenSVSetNLineParam(layer, planeBytes, static_cast<BINARIZATION_TYPE>(type),
                                static_cast<COMPRESSION_TYPE>(compression), 99, job_.out.whiteData, planeMask,
                                dotSizeMask, enc_, &err);
    EXPECT_EQ(err, 0);
  }
  ~LayerPage() {
    // The band output was opened on the encoder, so it is closed first.
    CloseSVSetNLineParam(band_);
    CloseSVSendCmd(enc_);
  }
  void* band() const { return band_; }
  vrn7::test::StreamSink& sink() { return sink_; }

  // Call this once, after the last line. The empty line comes first because it is still part of
  // the layer's raster data, and the dot counts are read only after it. The sent size is taken
  // after the end record, so it covers everything before the trailer. The result is a copy of the
  // sink's bytes, which the caller must keep while it reads the parsed commands.
  std::vector<std::uint8_t> finish(_LINE_ORDERING_DATA& line) {
    EXPECT_EQ(SVSet_N_EmpryLineData(band_, &line, 0), 0);
    EXPECT_EQ(SVSendEndGraphicCmd(enc_), 0);
    EXPECT_EQ(SVSendJobLayoutCmd(enc_, 1), 0);
    EXPECT_EQ(SVSendJobLayoutCmd_BODY(enc_), 0);
    const float est[8] = {};
    EXPECT_EQ(SVSendDotNumCmd(enc_, SVGetDotNum(band_), est, 0), 0);
    EXPECT_EQ(SVSendEndJobCmd(enc_, 1, 0), 0);
    EXPECT_EQ(SVSendLastNULL(enc_, GetSVSendSize(enc_)), 0);
    return sink_.out;
  }

 private:
  _LAYER_INFO layer_;
  int type_;
  int planeBytes_;
  vrn7::test::SampleJob job_;
  vrn7::test::StreamSink sink_;
  void* enc_ = nullptr;
  void* band_ = nullptr;
};

// Returns three counters for one plane. A 1-bit plane uses only the first. In a 2-bit plane code 3
// goes to counter 0, code 2 to counter 1 and code 1 to counter 2, so the byte 0xE4, with codes 3,
// 2, 1 and 0, adds one to each.
std::array<unsigned, 3> dotsOf(const std::vector<std::uint8_t>& plane, bool twoBit) {
  std::array<unsigned, 3> d{};
  for (const auto b : plane) {
    if (!twoBit) {
      d[0] += static_cast<unsigned>(std::popcount(b));
      continue;
    }
    for (int f = 0; f < 4; ++f) {
      const int code = (b >> (2 * f)) & 3;
      // Code 0 is no dot and has to be skipped, as it would index past the array.
      if (code) ++d[3 - code];
    }
  }
  return d;
}

enum class Content { kRandom, kSparse, kSolid };

// Fills the first planes of the input line with samples from 0 to 0xFF00; the modulus 0xFF01 makes
// the top value reachable. Sparse content draws a sample for about one position in 40 and leaves
// the rest at 0, which gives long blank stretches between dots.
void fillInput(ht::HtLines& l, Content c, std::mt19937& rng, int planes) {
  const int w = l.input().dataSize;
  for (int p = 0; p < planes; ++p) {
    for (int x = 0; x < w; ++x) {
      std::uint16_t v = 0;
      switch (c) {
        case Content::kRandom: v = static_cast<std::uint16_t>(rng() % 0xFF01); break;
        case Content::kSparse: v = (rng() % 40 == 0) ? static_cast<std::uint16_t>(rng() % 0xFF01) : 0; break;
        case Content::kSolid: v = 0xFF00; break;
      }
      l.planes()[p][x] = v;
    }
  }
}

class BandOutputRoundTrip : public ::testing::Test {
 protected:
  // Runs before the test body, so the default data is in place when the halftone is opened.
  void SetUp() override { root_.writeDefaultData(); }
  vrn7::test::TempRoot root_;
};

// Halftoned lines of every method, every compression and every kind of content come back from
// the stream bit for bit, and the dot counts are the popcounts of what was sent.
TEST_F(BandOutputRoundTrip, EveryMethodAndCompression) {
  const int w = 301;  // not a multiple of 8
  for (int type = 0; type <= 6; ++type) {
    for (int compression : {0, 1, 2}) {
      for (Content content : {Content::kRandom, Content::kSparse, Content::kSolid}) {
        SCOPED_TRACE(testing::Message() << "type " << type << " compression " << compression << " content "
                                        << static_cast<int>(content));
        // Type 0 is run with a colour layer and four planes; the other types use a layer with
        // colour and one white plane, so slot 4 is filled as well.
        const bool white = type != 0;
        const _LAYER_INFO layer = white ? _LAYER_INFO{1, 4, -1, 0, 1, 1} : colourLayer();
        int err = 0;
        auto ht = Binarization::open(type, 0, w, white, false, std::vector<_LAYER_INFO>{layer}, err);
        ASSERT_NE(ht, nullptr);
        const int planeBytes = halftonePlaneBytes(type, w);
        ht::HtLines l(w, white ? 10 : 4, white ? 10 : 4, planeBytes);
        LayerPage page(layer, type, compression, planeBytes);
        // The seed depends on type and compression only, so a failing combination can be repeated
        // and gives the same input on each run.
        std::mt19937 rng(static_cast<unsigned>(type * 10 + compression));
        std::map<int, std::map<int, std::vector<std::uint8_t>>> sent;
        // Six slots with three counters each; slots that are not used must stay at 0.
        std::array<unsigned, 18> expectDots{};
        const int lines = 12;
        for (int y = 0; y < lines; ++y) {
          fillInput(l, content, rng, white ? 5 : 4);
          if (y == 3) {
            for (int p = 0; p < (white ? 5 : 4); ++p) l.fill(p, 0);  // a line with no ink at all
          }
          ASSERT_EQ(ht->line(l.input(), l.output(), y), 0);
          ASSERT_EQ(SVSet_N_LineData(page.band(), &l.output(), 0), 0);
          for (int slot = 0; slot < (white ? 5 : 4); ++slot) {
            const auto bytes = l.bytes(slot);
            const auto d = dotsOf(bytes, slot < 4 ? colourIsTwoBit(type) : whiteIsTwoBit(type));
            for (int k = 0; k < 3; ++k) expectDots[slot * 3 + k] += d[k];
            // A plane without ink is not sent, so it is left out here too; otherwise the maps
            // would differ by planes of zeros.
            if (bytes != std::vector<std::uint8_t>(bytes.size(), 0)) sent[y][slot] = bytes;
          }
        }
        // Copied before finish, so the counts are those of the lines themselves.
        const std::vector<unsigned> dots(SVGetDotNum(page.band()), SVGetDotNum(page.band()) + 24);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(dots[i], expectDots[i]) << "counter " << i;
        const auto stream = page.finish(l.output());
        const auto info = vrn7::test::checkStream(stream);
        ASSERT_TRUE(info.ok()) << info.errors.front();
        const auto decoded = decode(info, type, planeBytes);
        EXPECT_EQ(decoded.planes, sent);
        EXPECT_EQ(std::count(decoded.lineNumbers.begin(), decoded.lineNumbers.end(), 3), 0);
        if (compression == 0) {
          EXPECT_EQ(decoded.compressionCommands, 0);
        }
        // Only solid content is certain to shrink enough; random lines may all go out raw, so no
        // packed raster is demanded of them.
        if (content == Content::kSolid && compression != 0) {
          EXPECT_GT(decoded.packedRasters, 0);
        }
      }
    }
  }
}

// Fixes the exact bytes of packBits, which returns the packed length, or -1 when packing does not
// make the input shorter. A run is cut into pieces of 127, written as 0x82. Of 128 equal bytes one
// is left, written as a literal (0x00 and the byte); of 129 two are left, written as 0xFF and the
// byte.
TEST(PackBits, GoldenTable) {
  auto rep = [](int n, std::uint8_t v) { return std::vector<std::uint8_t>(static_cast<std::size_t>(n), v); };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;  // empty: not compressed
  };
  // Packs to 3 + 2 + 3 = 8 bytes, as long as the input, so -1 is expected.
  std::vector<std::uint8_t> mixed = {1, 2, 3, 3, 3, 3, 4, 5};
  std::vector<std::uint8_t> ramp(200);
  for (int i = 0; i < 200; ++i) ramp[i] = static_cast<std::uint8_t>(i);
  // 130 nines followed by 0 to 9. The run splits into 127 + 3, giving 0x82 and 0xFE, and the ten
  // literals follow their own header byte, which happens to be 9 as well.
  std::vector<std::uint8_t> runThenRamp = rep(130 + 10, 9);
  std::copy(ramp.begin(), ramp.begin() + 10, runThenRamp.begin() + 130);
  std::vector<std::uint8_t> runThenRampOut = {0x82, 9, 0xFE, 9, 9};  // then a literal of ten bytes
  for (int i = 0; i < 10; ++i) runThenRampOut.push_back(static_cast<std::uint8_t>(i));
  const Case cases[] = {
      {"7 equal", rep(7, 0xAB), {0xFA, 0xAB}},
      {"7 different", {1, 2, 3, 4, 5, 6, 7}, {}},
      {"128 equal", rep(128, 0x11), {0x82, 0x11, 0x00, 0x11}},
      {"129 equal", rep(129, 0x11), {0x82, 0x11, 0xFF, 0x11}},
      {"254 equal", rep(254, 0x22), {0x82, 0x22, 0x82, 0x22}},
      {"literal, run, literal tail", mixed, {}},  // 9 bytes packed: not shorter than 8
      {"run of 130 then literals", runThenRamp, runThenRampOut},
      {"two equal at the end stay literal", {5, 5, 5, 5, 5, 5, 7, 7}, {0xFB, 5, 0x01, 7, 7}},
  };
  for (const auto& c : cases) {
    // One spare byte, so a refusal comes from the packed length and not from a buffer smaller than
    // the input.
    std::vector<std::uint8_t> buf(c.in.size() + 1);
    const int n = packBits(c.in, buf);
    if (c.out.empty()) {
      EXPECT_EQ(n, -1) << c.name;
      continue;
    }
    ASSERT_GE(n, 0) << c.name;
    buf.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(buf, c.out) << c.name;
    EXPECT_EQ(unpackBits(buf), c.in) << c.name;
  }
  // Literal runs hold at most 128 bytes.
  std::vector<std::uint8_t> lit(300);
  // Neighbouring values always differ, so the 300 bytes hold no run and must be split as 128 + 128
  // + 44.
  for (int i = 0; i < 300; ++i) lit[i] = static_cast<std::uint8_t>(i * 7 % 251);
  // Without this run the literals alone would need 303 bytes for 300 and be refused; the zeros
  // cost four bytes and save 196.
  lit.insert(lit.end(), 200, 0);
  std::vector<std::uint8_t> buf(lit.size() + 1);
  const int n = packBits(lit, buf);
  ASSERT_GT(n, 0);
  buf.resize(static_cast<std::size_t>(n));
  // 127 announces 128 literals. The first block takes 129 bytes with its header, so the second
  // header is at index 129.
  EXPECT_EQ(buf[0], 127);
  EXPECT_EQ(buf[129], 127);
  EXPECT_EQ(unpackBits(buf), lit);
}

// PackBits one byte at a time, as the band output first wrote it: the reference for the one that
// takes sixteen literal bytes at once.
int plainPackBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  // Output as long as the input is useless, so writing never goes past n bytes even when the
  // buffer is larger.
  const std::size_t n = in.size(), cap = std::min(out.size(), n);
  std::size_t o = 0, litStart = 0, litLen = 0;
  bool full = false;
  // The first byte that does not fit sets full, which stops the loops; nothing is written after
  // that.
  auto put = [&](std::uint8_t b) { o < cap ? void(out[o++] = b) : void(full = true); };
  // Writes the waiting literals as one block. It has to run before a run is written, or the bytes
  // would come out in the wrong order.
  auto flush = [&] {
    if (litLen == 0) return;
    put(static_cast<std::uint8_t>(litLen - 1));
    for (std::size_t k = 0; k < litLen && !full; ++k) put(in[litStart + k]);
    litLen = 0;
  };
  std::size_t i = 0;
  while (i < n && !full) {
    std::size_t j = i + 1;
    while (j < n && in[j] == in[i]) ++j;
    std::size_t run = j - i;
    // One or two equal bytes join the literals, since a separate run would save nothing there.
    // Each pass then adds a single byte, so a pair is taken in two passes.
    if (run >= 3) {
      flush();
      // Full pieces of 127 go first and the rest, 0 to 127, is written by its size. A run of 130
      // leaves 3, which becomes 1 - 3 = -2, or 0xFE.
      for (; run > 127 && !full; run -= 127) put(0x82), put(in[i]);
      if (run >= 3)
        put(static_cast<std::uint8_t>(1 - static_cast<int>(run))), put(in[i]);
      else if (run == 2)
        put(0xFF), put(in[i]);
      else if (run == 1)
        put(0x00), put(in[i]);
      i = j;
    } else {
      // A block holds at most 128 bytes, so it is flushed before the 129th is added, and the next
      // block then starts at i.
      if (litLen == 128) flush();
      if (litLen == 0) litStart = i;
      ++litLen, ++i;
    }
  }
  flush();
  // An equal length counts as failure too, so empty input also gives -1.
  return full || o >= n ? -1 : static_cast<int>(o);
}

// Compares both packers on 400 generated inputs with a fixed seed, including short and possibly
// empty ones. The inputs mix long noise, blank and full runs and values from 0 to 2, so literals
// and runs meet at many different positions.
TEST(BandOutput, PackBitsMatchesTheByteByByteForm) {
  std::mt19937 rng(13);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = rng() % 700;
    std::vector<std::uint8_t> in;
    while (in.size() < n) {
      // Dither-like noise with runs of blank and full bytes and short repeats.
      const int kind = static_cast<int>(rng() % 4);
      // Noise pieces may reach 300 bytes so that they cross the 128-byte limit of a literal block.
      const std::size_t len = 1 + rng() % (kind == 0 ? 300 : 40);
      const std::uint8_t v = static_cast<std::uint8_t>(kind == 1 ? 0 : kind == 2 ? 0xFF : rng());
      for (std::size_t k = 0; k < len && in.size() < n; ++k)
        in.push_back(kind == 3 ? static_cast<std::uint8_t>(rng() % 3) : v);
      // The piece was first filled with one value and is now overwritten with noise. If n cut it
      // short, the last len bytes reach back into the piece before, which does no harm to the
      // comparison.
      if (kind == 0)
        for (std::size_t k = in.size() - std::min(in.size(), len); k < in.size(); ++k)
          in[k] = static_cast<std::uint8_t>(rng());
    }
    // The first size leaves room for any useful result; the smaller two make the packers run out
    // of space, where both must give up alike.
    for (std::size_t outSize : {n + 1, n / 2 + 1, n / 8 + 1}) {
      std::vector<std::uint8_t> got(outSize), want(outSize);
      const int g = packBits(in, got), w = plainPackBits(in, want);
      ASSERT_EQ(g, w) << "round " << round << ", " << n << " bytes into " << outSize;
      // After a refusal only the return value is compared, since the buffers may hold different
      // partial output.
      if (w >= 0) {
        got.resize(static_cast<std::size_t>(w));
        want.resize(static_cast<std::size_t>(w));
        ASSERT_EQ(got, want) << "round " << round;
      }
    }
  }
}

// At ratio 99 a 100-byte line goes compressed only when the packed length is at most 97.
TEST(BandOutput, CompressionRatioBoundaryAndSwitches) {
  const _LAYER_INFO layer = colourLayer();
  LayerPage page(layer, 1, COMPRESSION_TIFF, 100);
  LineBuffers l(1, 100, 4, false);
  auto lineWithRun = [&](int run) {
    // The values i + 1 run up to 100, so they neither equal 0xEE nor are 0. The run keeps its
    // length and no byte is trimmed from the ends.
    for (int i = 0; i < 100; ++i) l[0].byteData[0][i] = i < run ? 0xEE : static_cast<std::uint8_t>(i + 1);
    ASSERT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), 0);
  };
  lineWithRun(6);  // 2 + 1 + 94 = 97 bytes: compressed
  lineWithRun(5);  // 98 bytes: raw
  // A second raw line shows that an unchanged mode sends no further command.
  lineWithRun(5);
  lineWithRun(6);
  const auto stream = page.finish(l[0]);
  const auto info = vrn7::test::checkStream(stream);
  ASSERT_TRUE(info.ok()) << info.errors.front();
  std::vector<int> modes;
  for (const auto& c : info.commands) {
    if (c.code == SVCMD_COMPRESSION) modes.push_back(c.payload[0]);
  }
  EXPECT_EQ(modes, (std::vector<int>{1, 0, 1}));  // the header's, then one per switch
  const auto d = decode(info, 1, 100);
  EXPECT_EQ(d.packedRasters, 2);
  EXPECT_EQ(d.rawRasters, 2);
}

TEST(BandOutput, TrimmedOffsetsByType) {
  struct Case {
    int type;
    int plane;
    std::vector<std::uint8_t> data;
    int left, right;
  };
  const std::vector<std::uint8_t> ten = {0, 0, 0, 7, 0, 1, 0, 0, 0, 0};
  // The sample ten has 3 zero bytes in front and 4 behind. Where offsets must be even they are
  // lowered, 3 to 2, because raising them would cut off ink. For type 5 white, half the length is
  // taken from the right offset: plane 4 gives 4 - 5, held at 0, and plane 5 gives 6 - 4 = 2.
  const Case cases[] = {
      {1, 0, ten, 3, 4},
      {3, 0, ten, 2, 4},                    // 2-bit: even
      {4, 4, {0, 0, 0, 7, 0, 0, 0}, 2, 2},  // odd right lowered too
      {5, 0, ten, 3, 4},                    // 2-bit colour of type 5 stays exact
      {5, 4, ten, 2, 0},                    // 1-bit white in the first half: right - 10 / 2
      {5, 5, {0, 1, 0, 0, 0, 0, 0, 0}, 0, 2},
      {6, 0, std::vector<std::uint8_t>(9, 0), 9, 0},  // all zero: left = len, right = 0
      {1, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 17, 0},
  };
  for (const auto& c : cases) {
    int left = static_cast<int>(c.data.size()), right = left;
    analyzeOffset(c.plane, c.data.data(), left, c.type, left, right);
    EXPECT_EQ(left, c.left) << "type " << c.type << " plane " << c.plane;
    EXPECT_EQ(right, c.right) << "type " << c.type << " plane " << c.plane;
  }
}

// Masks work on the caller's buffer and not on a copy, so the tests look at the line after the
// send as well as at the stream.
TEST(BandOutput, MasksChangeTheSharedLine) {
  // Plane mask 8: only K of a colour layer goes out; Y, C, M are zeroed for later layers too.
  {
    LayerPage page(colourLayer(), 3, COMPRESSION_OFF, 4, 8, 0);
    LineBuffers l(1, 4, 6, false);
    for (int p = 0; p < 6; ++p) std::memset(l[0].byteData[p], 0xE4, 4);  // codes 3, 2, 1, 0
    ASSERT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), 0);
    EXPECT_EQ(l[0].byteData[0][0], 0xE4);
    for (int p = 1; p < 4; ++p) EXPECT_EQ(l[0].byteData[p][0], 0) << p;
    EXPECT_EQ(l[0].byteData[4][0], 0xE4);
    const auto stream = page.finish(l[0]);  // the result's spans point into it
    const auto info = vrn7::test::checkStream(stream);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.find(SVCMD_K).size(), 1u);
    EXPECT_EQ(info.find(SVCMD_Y).size() + info.find(SVCMD_C).size() + info.find(SVCMD_M).size(), 0u);
  }
  // Dot-size mask 4 keeps large dots of 2-bit colour planes; white is not filtered, 1-bit never.
  struct Case {
    int type;
    int mask;
    std::uint8_t colourAfter, whiteAfter;
  };
  // Mask bit 4 keeps code 3, bit 2 keeps code 2 and bit 1 keeps code 1. From 0xE4, mask 4 leaves
  // 0xC0, mask 3 leaves 0x20 + 0x04 = 0x24, and mask 2 leaves 0x20. In type 6 the colour planes
  // are 1-bit, so the byte is unchanged.
  for (const Case c :
       {Case{3, 4, 0xC0, 0xE4}, Case{3, 3, 0x24, 0xE4}, Case{5, 2, 0x20, 0xE4}, Case{6, 4, 0xE4, 0xE4}}) {
    LayerPage page({1, 4, -1, 0, 1, 1}, c.type, COMPRESSION_OFF, 4, 0, c.mask);
    LineBuffers l(1, 4, 6, false);
    for (int p = 0; p < 6; ++p) std::memset(l[0].byteData[p], 0xE4, 4);
    ASSERT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), 0);
    EXPECT_EQ(l[0].byteData[2][1], c.colourAfter) << c.type << " " << c.mask;
    EXPECT_EQ(l[0].byteData[4][1], c.whiteAfter) << c.type << " " << c.mask;
  }
}

// A colour-only or white-only layer that sent no raster gets one empty line from finish, numbered
// 0 and sent raw. A layer opened with compression therefore shows a switch to mode 0 after its
// header, while one opened without shows just the header's mode. The layer with both colour and
// white gets no such line.
TEST(BandOutput, EmptyLineOfASilentLayer) {
  struct Case {
    _LAYER_INFO layer;
    int compression;
    std::uint16_t code;  // 0: no empty line
    std::vector<int> modes;
  };
  const Case cases[] = {
      {colourLayer(), COMPRESSION_TIFF, SVCMD_K, {1, 0}},
      {colourLayer(), COMPRESSION_OFF, SVCMD_K, {0}},
      {whiteLayer(), COMPRESSION_ZLIB, SVCMD_W4CH_A, {2, 0}},
      {{1, 4, -1, 0, 1, 1}, COMPRESSION_TIFF, 0, {1}},
  };
  for (const auto& c : cases) {
    LayerPage page(c.layer, 6, c.compression, 3);
    LineBuffers l(1, 3, 10, false);
    l[0].bNULL = 1;
    ASSERT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), 0);  // no data: nothing sent
    l[0].bNULL = 0;
    ASSERT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), 0);  // all zero: nothing sent
    const auto stream = page.finish(l[0]);                    // the result's spans point into it
    const auto info = vrn7::test::checkStream(stream);
    ASSERT_TRUE(info.ok()) << info.errors.front();
    const auto lines = info.find(SVCMD_LINENO);
    std::vector<int> modes;
    for (const auto* cmd : info.find(SVCMD_COMPRESSION)) modes.push_back(cmd->payload[0]);
    EXPECT_EQ(modes, c.modes);
    if (c.code == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(be16(lines[0]->payload.data()), 0);
    const auto raster = info.find(c.code);
    ASSERT_EQ(raster.size(), 1u);
    EXPECT_EQ(raster[0]->payload.size(), 4u);  // offsets only, no data bytes
  }
}

// The line number advances for lines without data and for blank ones, so the first raster carries
// number 2 although nothing was sent before it.
TEST(BandOutput, LineNumbersCountEveryLine) {
  LayerPage page(colourLayer(), 6, COMPRESSION_OFF, 2);
  LineBuffers l(1, 2, 4, false);
  l[0].bNULL = 1;
  SVSet_N_LineData(page.band(), l.get(), 0);  // line 0: no data
  l[0].bNULL = 0;
  SVSet_N_LineData(page.band(), l.get(), 0);  // line 1: all zero
  l[0].byteData[2][1] = 0x10;
  SVSet_N_LineData(page.band(), l.get(), 0);  // line 2
  const auto stream = page.finish(l[0]);      // the result's spans point into it
  const auto info = vrn7::test::checkStream(stream);
  ASSERT_TRUE(info.ok());
  const auto lines = info.find(SVCMD_LINENO);
  ASSERT_EQ(lines.size(), 1u);  // the layer has sent: no empty line
  EXPECT_EQ(be16(lines[0]->payload.data()), 2);
}

TEST(BandOutput, EncoderFailureStopsTheLineButCounts) {
  LayerPage page(colourLayer(), 6, COMPRESSION_OFF, 2);
  LineBuffers l(1, 2, 4, false);
  for (int p = 0; p < 4; ++p) l[0].byteData[p][0] = 0xFF;
  // The header's calls have already succeeded, so the failure begins with the first write of the
  // line.
  page.sink().failFromCall = static_cast<int>(page.sink().calls.size()) + 1;
  EXPECT_EQ(SVSet_N_LineData(page.band(), l.get(), 0), kErrLineNoWrite);
  const unsigned* dots = SVGetDotNum(page.band());
  // Each colour plane holds one 0xFF byte, hence 8 dots in its first counter, even for planes that
  // come after the failed write.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(dots[slot * 3], 8u);
  EXPECT_EQ(dots[12], 0u);
}

// Both a null handle and the failed-open handle must be refused, each function with its own error
// value. The encoder can be null here because the refusals are checked without sending anything.
TEST(BandOutput, BadHandlesAndLines) {
  LineBuffers l(1, 4, 4, false);
  EXPECT_EQ(SVSet_N_LineData(nullptr, l.get(), 0), kErrBandLineHandle);
  EXPECT_EQ(SVSet_N_EmpryLineData(failedHandle(), l.get(), 0), kErrBandLineHandle);
  EXPECT_EQ(CloseSVSetNLineParam(nullptr), kErrBandCloseHandle);
  EXPECT_EQ(SVGetDotNum(nullptr), nullptr);
  int err = 0;
  _WHITEDATA_TYPE wd{};
  EXPECT_EQ(OpenSVSetNLineParam(colourLayer(), -1, BINARIZATION_VARIABLE, COMPRESSION_OFF, 99, wd, 0, 0, nullptr, &err),
            failedHandle());
  EXPECT_EQ(err, kErrBandPlaneBytes);
  // A line longer than the plane at open, or without the layer's white plane, is refused.
  void* h = OpenSVSetNLineParam(whiteLayer(5), 2, BINARIZATION_VARIABLE, COMPRESSION_TIFF, 99, wd, 0, 0, nullptr, &err);
  EXPECT_EQ(SVSet_N_LineData(h, l.get(), 0), kErrBandLineShape);
  // This line fits the 2-byte plane but has only planes 0 to 4, while the layer's white is plane
  // 5.
  LineBuffers narrow(1, 2, 5, false);
  EXPECT_EQ(SVSet_N_LineData(h, narrow.get(), 0), kErrBandLineShape);
  EXPECT_EQ(CloseSVSetNLineParam(h), 0);
}

}  // namespace
}  // namespace vrn7::img
