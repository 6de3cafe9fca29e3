// Job-file loader: raster decoding into the grid, the closing of a block, ink amounts, the
// composite layer and the choice of colour routine.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <vector>

#include "svq7_file.h"
#include "svq7_fixture.h"

namespace vrn7::jobfile {
namespace {

using test::BlockSpec;
using test::Bytes;
using test::ExpectFailure;
using test::Job;
using test::Load;
using test::Svq7Builder;

// Raster command codes of the K and C planes. In the grid they fill channel 3 and channel 0, as
// Color() numbers them.
constexpr std::uint16_t kK = 0x57, kC = 0x59;
// 1200 dots at four to a two-bit cell make 300 columns, and 1200 lines at eight to a row make 150
// rows.
constexpr int kW = 300, kH = 150;  // the grid of a 1 x 1 inch platen

// Top-down block (line n in row n / 8) with white, two-bit colour and white.
BlockSpec DefaultBlock() {
  // BlockSpec already gives direction 1, two-bit colour and white, and one entry. White kind 1 is
  // set because it leaves the white counts as they were added, so tests can compare them directly.
  BlockSpec s;
  s.whiteKind = 1;
  return s;
}

// Reads one count from an interleaved grid, four channels to a cell, in the order C, M, Y, K. The
// set must exist and x must lie below its own width, which is 152 for a one-bit set on a one-inch
// platen and 300 for a two-bit one.
std::uint16_t Color(const CSvq7File& j, int set, int row, int x, int channel) {
  const SvqPlaneSet* s = j.planeSet(set);
  return s->color[(static_cast<std::size_t>(row) * s->width + x) * 4 + channel];
}
// White counts sit in a separate grid with one value per cell, so the index has no factor of four.
// The set must have a white plane.
std::uint16_t White(const CSvq7File& j, int set, int row, int x) {
  const SvqPlaneSet* s = j.planeSet(set);
  return s->white[static_cast<std::size_t>(row) * s->width + x];
}

// A two-bit byte holds four dots of level 0 to 3, and its levels add up to 12 at most. It adds sum
// x 512 / 3, rounded down: 0xFF gives 2048, 0x55 gives 682, 0x05 gives 341 and 0x01 gives 170.
// Control 0x02 copies three bytes, and 0xFE repeats the next byte 257 - 254 = 3 times. The left
// offset of 16 dots is two bytes of one-bit data, which become four bytes of two-bit data.
TEST(Svq7Raster, PackBitsLines) {
  struct Case {
    const char* name;
    Bytes data;
    int leftDots;
    std::vector<std::uint16_t> counts;  // K counts of row 0 from x 0
  } cases[] = {
      {"literal", {0x02, 0xFF, 0x55, 0x01}, 0, {2048, 682, 170, 0}},
      {"run", {0xFE, 0x05}, 0, {341, 341, 341, 0}},
      {"run control last", {0x00, 0xFF, 0xFE}, 0, {2048, 0}},
      {"two-bit offsets double", {0x00, 0xFF}, 16, {0, 0, 0, 0, 2048, 0}},
  };
  // The zero that closes the counts of a case shows that the line stopped where its data did.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSvq7File job("x");
    ASSERT_EQ(
        Load(job, Job().StartGraphic(DefaultBlock()).Raster(kK, c.leftDots, c.data).EndGraphic().End().bytes()).rc, 0);
    for (std::size_t x = 0; x < c.counts.size(); ++x)
      EXPECT_EQ(Color(job, 0, 0, static_cast<int>(x), 3), c.counts[x]) << x;
  }
  // 0x80 repeats 129 times.
  CSvq7File job("x");
  ASSERT_EQ(Load(job, Job().StartGraphic(DefaultBlock()).Raster(kK, 0, {0x80, 0xFF}).EndGraphic().End().bytes()).rc, 0);
  // 257 - 128 = 129 copies fill cells 0 to 128, so cell 129 has to stay empty. This is the longest
  // run a control byte can ask for.
  EXPECT_EQ(Color(job, 0, 0, 128, 3), 2048);
  EXPECT_EQ(Color(job, 0, 0, 129, 3), 0);
}

// PackBits and the adding of lines as a plain model of the format: decodes `in` into `line` from
// `pos` on; the error code of the line, 0 when it decodes.
int ModelUnpack(const Bytes& in, Bytes& line, std::size_t& pos) {
  // On success pos is left one past the last decoded byte, which the caller uses as the end of the
  // cells to add.
  for (std::size_t i = 0; i < in.size();) {
    const int control = in[i++];
    if (control >= 0x80) {
      // A run control with no value byte after it ends the line without an error and without
      // moving pos.
      if (i == in.size()) return 0;
      const std::uint8_t v = in[i++];
      // Room is checked for the whole run before a byte is written, so a run that ends exactly at
      // the line's end still fits.
      if (pos + (257 - control) > line.size()) return -83;
      for (int k = 0; k < 257 - control; ++k) line[pos++] = v;
    } else {
      // The room in the line is tested before the input left. A literal that breaks both limits
      // therefore reports -84 and not -85, and the loader has to agree on that order.
      if (pos + control + 1 > line.size()) return -84;
      if (i + control + 1 > in.size()) return -85;
      for (int k = 0; k <= control; ++k) line[pos++] = in[i++];
    }
  }
  return 0;
}

TEST(Svq7Raster, RandomLinesAddAsThePlainModelSays) {
  // A 2 x 2 inch platen: lines of 600 bytes, a grid of 600 x 300 cells. Few grid rows, so that
  // counts pass the 16-bit limit; lines of every length, so that they straddle the reader's blocks.
  constexpr std::size_t kLine = 600, kCells = 600, kRows = 300;
  // Offset is added to the plain line error to give the code of the plane: a run overflow in K is
  // -83 - 1300 = -1383. Codes 0x63 and 0x5d both add to the one white grid, while 0x5b must still
  // be decoded, and still report its faults, although nothing of it is added with white select 0.
  struct Plane {
    std::uint16_t code;
    int channel;  // 0..3 colour, 4 white, -1 decoded and not added
    int offset;
  } planes[] = {{0x59, 0, -1000}, {0x5a, 1, -1100}, {0x58, 2, -1200}, {0x57, 3, -1300},
                {0x63, 4, -2200}, {0x5d, 4, -1600}, {0x5b, -1, -1400}};
  enum Tail { kNone, kRunOverflow, kLiteralOverflow, kLiteralShort };
  std::uint32_t seed = 99;
  // A fixed linear congruential generator, so a failure repeats on the next run. It returns 0 to n
  // - 1 and drops the low eight bits of the state, which vary least in such a generator.
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  // The seed runs on from pass to pass, so the passes with the same tail still get different jobs.
  // The trace shows the seed each pass started from.
  for (const Tail tail : {kNone, kRunOverflow, kLiteralOverflow, kLiteralShort, kNone, kNone}) {
    SCOPED_TRACE(testing::Message() << "tail " << tail << " seed " << seed);
    Svq7Builder b;
    b.Zeros(16).Start().Platen(2, 2).StartGraphic(DefaultBlock());
    // The model sums in 32 bits and limits after each addition, so the sum itself cannot wrap
    // before it is held at 0xFFFF.
    std::vector<std::uint32_t> colour(kCells * kRows * 4, 0), white(kCells * kRows, 0);
    int expected = 0;
    const int lines = 1500;
    // The step with n equal to lines is one extra turn: it adds the faulty last line, or leaves
    // the loop when the pass has no fault.
    for (int n = 0; n <= lines && expected == 0; ++n) {
      const Plane& pl = planes[next(std::size(planes))];
      // Line numbers 0 to 23 fall in grid rows 0 to 2 alone, which is what drives the counts up to
      // their limit.
      const int lineNo = static_cast<int>(next(24));
      // Most lines start near the left edge and about a quarter start anywhere. The largest
      // offset, 2399 dots, gives byte 299 x 2 = 598, so at least two bytes of room are left.
      int leftDots = static_cast<int>(next(4) == 0 ? next(2400) : next(64));
      std::size_t pos = static_cast<std::size_t>(leftDots) / 8 * 2;
      Bytes packed;
      const std::size_t room = kLine - pos;
      std::size_t planned = 0;
      // About a third of the lines are filled to their very last byte, to try the limit that must
      // still be accepted.
      const std::size_t want = next(3) == 0 ? room : next(static_cast<std::uint32_t>(room) + 1);
      while (planned < want) {
        // Pieces of 1 to 129 bytes cover the whole range of a run, whose longest form is control
        // 257 - 129 = 0x80.
        const std::size_t k = std::min<std::size_t>(want - planned, 1 + next(129));
        // A run needs two bytes or more, because 257 - 1 = 256 does not fit a control byte.
        if (k >= 2 && next(2) == 0) {
          packed.push_back(static_cast<std::uint8_t>(257 - k));
          packed.push_back(static_cast<std::uint8_t>(next(256)));
        } else {
          // A literal holds 128 bytes at most, since controls from 0x80 up mean a run. A piece of
          // 129 leaves one byte for the next turn, which is why planned grows by lit here and the
          // step after the branches is skipped.
          const std::size_t lit = std::min<std::size_t>(k, 128);
          packed.push_back(static_cast<std::uint8_t>(lit - 1));
          for (std::size_t i = 0; i < lit; ++i)
            packed.push_back(static_cast<std::uint8_t>(next(4) == 0 ? 0xFF : next(256)));
          planned += lit;
          continue;
        }
        planned += k;
      }
      // Its value byte is missing, so it must change nothing, even on a line that is already full.
      if (next(5) == 0) packed.push_back(0xF0);  // a run control as the last byte
      if (n == lines) {
        if (tail == kNone) break;
        // The last line fails: past the line by a run or a literal, or a literal past the command.
        pos = kLine - 4;
        // Four bytes of room are left from byte 596. Control 0xFC repeats five times and 0x04
        // copies five bytes, so both pass the line. The third form decodes one byte, then asks for
        // three that would just fit the line while the command holds one.
        packed = tail == kRunOverflow       ? Bytes{0xFC, 0x11}
                 : tail == kLiteralOverflow ? Bytes{0x04, 1, 2, 3, 4, 5}
                                            : Bytes{0x00, 0x22, 0x02, 1};
        // Turns the byte position back into dots: 596 / 2 x 8 = 2384, which the loader maps to
        // 2384 / 8 x 2 = 596 again.
        leftDots = static_cast<int>(pos / 2 * 8);
      }
      Bytes line(kLine, 0);
      std::size_t end = pos;
      const std::size_t left = pos;
      const int rc = ModelUnpack(packed, line, end);
      b.Line(lineNo).Raster(pl.code, leftDots, packed);
      // The faulty line leaves the model before anything is added. The grid compared below must
      // therefore hold the lines ahead of the fault and none of the failing one, not even the byte
      // 0x22 that decoded well.
      if (rc != 0) {
        EXPECT_EQ(rc, tail == kRunOverflow ? -83 : tail == kLiteralOverflow ? -84 : -85);
        expected = rc + pl.offset;
        break;
      }
      // The block runs top down, so the row is the line number divided by eight.
      const std::size_t row = static_cast<std::size_t>(lineNo / 8);
      for (std::size_t x = left; x < end; ++x) {
        // Rounding down happens per byte and not on the total: three bytes of level 1 give 3 x 170
        // = 510, where one division at the end would give 512.
        const int levels = (line[x] & 3) + (line[x] >> 2 & 3) + (line[x] >> 4 & 3) + (line[x] >> 6 & 3);
        const std::uint32_t w = static_cast<std::uint32_t>(levels * 512 / 3);
        if (pl.channel >= 0 && pl.channel < 4) {
          // A count that reaches 0xFFFF stays there instead of wrapping round to a small value.
          std::uint32_t& c = colour[(row * kCells + x) * 4 + static_cast<std::size_t>(pl.channel)];
          c = std::min<std::uint32_t>(0xFFFF, c + w);
        } else if (pl.channel == 4) {
          white[row * kCells + x] = std::min<std::uint32_t>(0xFFFF, white[row * kCells + x] + w);
        }
      }
    }
    CSvq7File job("x");
    const auto r = Load(job, b.EndGraphic().End().bytes());
    ASSERT_EQ(r.rc, expected);
    // The plane set is compared after a failed load too, so the loader has to keep the set of a
    // block that was cut short by an error.
    const SvqPlaneSet* s = job.planeSet(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(s->width), kCells);
    ASSERT_EQ(static_cast<std::size_t>(s->height), kRows);
    std::size_t full = 0;
    for (std::size_t i = 0; i < colour.size(); ++i) {
      ASSERT_EQ(s->color[i], colour[i]) << "colour cell " << i / 4 << " channel " << i % 4;
      full += colour[i] == 0xFFFF;
    }
    for (std::size_t i = 0; i < white.size(); ++i) ASSERT_EQ(s->white[i], white[i]) << "white cell " << i;
    // Without a cell at the limit the pass would not have tried the saturation, so the random job
    // itself is checked here.
    EXPECT_GT(full, 0u);  // the limit was reached
  }
}

// The last two digits tell the kind of fault and the rest tells the plane: 1300 for K, 1000 for C,
// 2300 for W4ch Reverse. Run overflow in that plane is thus -2300 - 83 = -2383.
TEST(Svq7Raster, DecoderFaultsCarryThePlane) {
  struct Case {
    const char* name;
    std::uint16_t code;
    int compression;
    std::function<void(Svq7Builder&)> line;  // the last bytes of the file
    int result;
    const char* message;
  } cases[] = {
      {"offsets cut", kK, 1,
       [](Svq7Builder& b) {
         // The command promises six bytes, but the file ends after two of the four offset bytes.
         b.Head(kK, 6).Raw({0, 0});
       },
       -1332, "incomplete start commandK"},
      {"payload below offsets", kK, 1,
       [](Svq7Builder& b) {
         // Here the file goes on, but the command's own length of two is too short for the
         // offsets. The result is the same as for a cut file.
         b.Command(kK, {0, 0}).End();
       },
       -1332, "incomplete start commandK"},
      {"raw overflow", kK, 0, [](Svq7Builder& b) { b.Raster(kK, 0, Bytes(301, 1)).End(); }, -1379,
       "overflow raw raster. K"},
      {"raw cut", kK, 0,
       [](Svq7Builder& b) {
         // The length of 14 leaves ten data bytes after the offsets, and the file holds two of
         // them.
         b.Head(kK, 14).Raw({0, 0, 0, 0, 1, 2});
       },
       -1380, "incomplete raw raster. K"},
      {"control cut", kC, 1,
       [](Svq7Builder& b) {
         // Three data bytes are promised and the file ends before the first control byte.
         b.Head(kC, 7).Raw({0, 0, 0, 0});
       },
       -1081, "incomplete compress raster. C"},
      {"repeat cut", kC, 1,
       [](Svq7Builder& b) {
         // The length says that a value byte follows 0xFE, but the file ends first. That is a
         // fault, unlike a run control that is the last byte of its command.
         b.Head(kC, 7).Raw({0, 0, 0, 0, 0xFE});
       },
       -1082, "incomplete compress repeat raster. C"},
      {"repeat overflow", 0x64, 1,
       [](Svq7Builder& b) {
         // Two runs of 129 fill 258 of the 300 bytes, and the third would reach 387.
         b.Raster(0x64, 0, {0x80, 1, 0x80, 1, 0x80, 1}).End();
       },
       -2383, "overflow compress repeat raster. W4ch Reverse"},
      {"literal overflow", 0x5e, 1,
       [](Svq7Builder& b) {
         // 1192 dots are byte 298 of two-bit data, so two bytes of room meet a literal of three.
         b.Raster(0x5e, 1192, {0x02, 1, 2, 3}).End();
       },
       -1584, "overflow compress raw raster. W2"},
      {"literal past its command", 0x5c, 1,
       [](Svq7Builder& b) {
         // Control 0x05 asks for six bytes and the command has two left. The end frame follows in
         // the file, so the reader has to stop at the command's length and not at the end of the
         // file.
         b.Raster(0x5c, 0, {0x05, 1, 2}).End();
       },
       -1785, "incomplete compress raw raster. W4"},
      {"literal cut", 0x5b, 1,
       [](Svq7Builder& b) {
         // The literal of six runs past both the command and the file; it reports the same fault
         // as one that passes the command alone.
         b.Head(0x5b, 10).Raw({0, 0, 0, 0, 0x05, 1});
       },
       -1485, "incomplete compress raw raster. W1"},
      {"zlib garbage", kK, 2,
       [](Svq7Builder& b) {
         // The length and the offsets are right, but the data is no zlib stream, which has a code
         // of its own, -78, apart from the overflow.
         b.Raster(kK, 0, {1, 2, 3, 4}).End();
       },
       -1378, "broken compress raster. K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Svq7Builder b = Job();
    b.StartGraphic(DefaultBlock()).Compression(c.compression);
    c.line(b);
    ExpectFailure(b.bytes(), c.result, c.message);
  }
}

// The same cut raw line is sent on all fourteen plane codes, so the results differ by the plane's
// offset alone. The offsets do not follow the command codes: 0x5e is W2 at -1500, while 0x5d
// before it is W3 at -1600. The white planes that are not added with white select 0 must report
// their faults as well.
TEST(Svq7Raster, EveryPlaneHasItsSuffixAndOffset) {
  struct Case {
    std::uint16_t code;
    int result;
    const char* suffix;
  } cases[] = {
      {0x59, -1080, "C"},           {0x5a, -1180, "M"},
      {0x58, -1280, "Y"},           {0x57, -1380, "K"},
      {0x5d, -1680, "W3"},          {0x5e, -1580, "W2"},
      {0x5c, -1780, "W4"},          {0x5b, -1480, "W1"},
      {0x61, -2080, "W7"},          {0x62, -1980, "W6"},
      {0x60, -2180, "W8"},          {0x5f, -1880, "W5"},
      {0x63, -2280, "W4ch Normal"}, {0x64, -2380, "W4ch Reverse"},
  };
  for (const Case& c : cases) {
    Svq7Builder b = Job();
    b.StartGraphic(DefaultBlock()).Compression(0).Head(c.code, 10).Raw({0, 0, 0, 0, 9});
    SCOPED_TRACE(c.suffix);
    ExpectFailure(b.bytes(), c.result, std::string("incomplete raw raster. ") + c.suffix);
  }
}

// A one-bit dot adds 256 and a full byte 2048, the same as a full two-bit byte. Eight full lines
// therefore reach 16384 in both forms, the count of a full cell. Three lines with one dot give 768
// in one-bit data, while level 1 in two-bit data gives 510.
TEST(Svq7Raster, DotsAccumulateOverTheEightLineCell) {
  struct Case {
    const char* name;
    std::uint8_t dotModes;
    std::uint8_t byte;
    int lines;
    std::uint16_t count;
  } cases[] = {
      {"two-bit full", 5, 0xFF, 8, 16384},
      {"two-bit level 1", 5, 0x01, 3, 510},
      {"one-bit full", 0, 0xFF, 8, 16384},
      {"one-bit one dot", 0, 0x01, 3, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockSpec s = DefaultBlock();
    s.dotModes = c.dotModes;
    Svq7Builder b = Job();
    b.StartGraphic(s);
    for (int l = 0; l < c.lines; ++l) b.Line(8 + l).Raster(kK, 8, {0x00, c.byte}).Raster(0x63, 8, {0x00, c.byte});
    CSvq7File job("x");
    ASSERT_EQ(Load(job, b.EndGraphic().End().bytes()).rc, 0);
    // Left offset 8 dots: byte 1 of one-bit data, byte 2 of two-bit data.
    const int x = c.dotModes == 0 ? 1 : 2;
    EXPECT_EQ(Color(job, 0, 1, x, 3), c.count);
    EXPECT_EQ(White(job, 0, 1, x), c.count);
    EXPECT_EQ(Color(job, 0, 0, x, 3), 0);
    // One-bit cells are eight dots wide: (300 + 7) / 8 x 4 of them.
    EXPECT_EQ(job.planeSet(0)->width, c.dotModes == 0 ? 152 : kW);
  }
}

TEST(Svq7Raster, DirectionPlacesLinesAndDropsThosePastTheGrid) {
  struct Case {
    std::uint8_t direction;
    int line;
    int row;  // -1: dropped
  } cases[] = {{0, 0, kH - 1}, {1, 0, 0}, {0, 17, kH - 3}, {1, 17, 2}, {1, kH * 8, -1}, {0, kH * 8, -1}};
  for (const Case& c : cases) {
    BlockSpec s = DefaultBlock();
    s.direction = c.direction;
    CSvq7File job("x");
    ASSERT_EQ(Load(job, Job().StartGraphic(s).Line(c.line).Raster(kC, 0, {0x00, 0xFF}).EndGraphic().End().bytes()).rc,
              0);
    // All rows are searched, so a line that lands in a wrong row or in two rows is noticed too.
    int found = -1, total = 0;
    for (int r = 0; r < kH; ++r) {
      if (Color(job, 0, r, 0, 0) != 0) found = r, ++total;
    }
    EXPECT_EQ(found, c.row) << int{c.direction} << " line " << c.line;
    EXPECT_LE(total, 1);
  }
}

// Select 0 adds W3 and W7, 1 adds W2 and W6, and 3 adds W1 and W5. The two W4ch commands are added
// under all three, and 0x5c and 0x60 under none of them.
TEST(Svq7Raster, WhiteSelectRoutesTheWhiteCommands) {
  const std::uint16_t codes[] = {0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60, 0x61, 0x62, 0x63, 0x64};
  struct Case {
    int select;
    std::vector<std::uint16_t> added;
  } cases[] = {{0, {0x5d, 0x61, 0x63, 0x64}}, {1, {0x5e, 0x62, 0x63, 0x64}}, {3, {0x5b, 0x5f, 0x63, 0x64}}};
  for (const Case& c : cases) {
    for (std::uint16_t code : codes) {
      // One raster command per job, so a white count can come from nowhere else.
      CSvq7File job("x");
      ASSERT_EQ(Load(job, Job().StartGraphic(DefaultBlock()).Raster(code, 0, {0x00, 0xFF}).EndGraphic().End().bytes(),
                     false, c.select)
                    .rc,
                0);
      const bool expected = std::find(c.added.begin(), c.added.end(), code) != c.added.end();
      EXPECT_EQ(White(job, 0, 0, 0), expected ? 2048 : 0) << "select " << c.select << " code " << code;
    }
  }
}

TEST(Svq7Raster, HalfResolutionBlocksFillTheGrid) {
  BlockSpec s = DefaultBlock();
  s.direction = 0;
  s.dpiX = s.dpiY = 600;
  // Lines 0 and 8 of the 600-dpi block land in the two bottom rows of its half-size grid.
  const Bytes bytes = Job()
                          .StartGraphic(s)
                          .Line(0)
                          .Raster(kK, 0, {0x00, 0xFF})
                          .Raster(0x63, 0, {0x00, 0xFF})
                          .Line(8)
                          .Raster(kK, 8, {0x00, 0x55})
                          .EndGraphic()
                          .End()
                          .bytes();
  CSvq7File job("x");
  ASSERT_EQ(Load(job, bytes).rc, 0);
  // The cells expected to be empty lie next to the filled ones, or where a wrong row or column
  // factor would put them.
  struct Cell {
    int row, x;
    std::uint16_t k, w;
  } cells[] = {
      {kH - 1, 0, 2048, 2048}, {kH - 1, 1, 2048, 2048}, {kH - 2, 0, 2048, 2048}, {kH - 2, 1, 2048, 2048},
      {kH - 3, 4, 682, 0},     {kH - 3, 5, 682, 0},     {kH - 4, 4, 682, 0},     {kH - 4, 5, 682, 0},
      {kH - 1, 2, 0, 0},       {kH - 3, 0, 0, 0},       {kH - 5, 4, 0, 0},       {kH / 2, 0, 0, 0},
      {kH - 2, 4, 0, 0},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(Color(job, 0, c.row, c.x, 3), c.k) << c.row << "," << c.x;
    EXPECT_EQ(White(job, 0, c.row, c.x), c.w) << c.row << "," << c.x;
  }
  // The same lines in a full-resolution block stay where they were read.
  s.dpiX = s.dpiY = 1200;
  // The same first line at 1200 dpi fills a single cell, so the doubling comes from the block's
  // resolution and not from its direction.
  CSvq7File full("x");
  ASSERT_EQ(Load(full, Job().StartGraphic(s).Line(0).Raster(kK, 0, {0x00, 0xFF}).EndGraphic().End().bytes()).rc, 0);
  EXPECT_EQ(Color(full, 0, kH - 1, 0, 3), 2048);
  EXPECT_EQ(Color(full, 0, kH - 1, 1, 3), 0);
  EXPECT_EQ(Color(full, 0, kH - 2, 0, 3), 0);
}

TEST(Svq7Raster, HalfTheLinesAtFullWidthDoubleRowsOnly) {
  // With dpiX still at 1200 the columns keep their places: 8 dots are cell 2, and cell 3 beside it
  // must stay empty.
  BlockSpec s = DefaultBlock();
  s.direction = 0;
  s.dpiY = 600;
  CSvq7File job("x");
  ASSERT_EQ(Load(job, Job()
                          .StartGraphic(s)
                          .Line(8)
                          .Raster(kK, 8, {0x00, 0xFF})
                          .Raster(0x63, 8, {0x00, 0xFF})
                          .EndGraphic()
                          .End()
                          .bytes())
                .rc,
            0);
  // Source row kH - 2 (the half-size grid's second row from the bottom) becomes rows kH - 4 and kH - 3.
  for (int row : {kH - 4, kH - 3}) {
    EXPECT_EQ(Color(job, 0, row, 2, 3), 2048) << row;
    EXPECT_EQ(White(job, 0, row, 2), 2048) << row;
    EXPECT_EQ(Color(job, 0, row, 3, 3), 0) << row;
  }
  // Row kH - 2 is where the line was first read. It must be empty once the rows are doubled, or
  // the old count would show beside the new rows.
  EXPECT_EQ(Color(job, 0, kH - 2, 2, 3), 0);
  EXPECT_EQ(Color(job, 0, kH - 5, 2, 3), 0);
}

// Both blocks put a raster byte into the same cell. A count of 2048 in the first set and in the
// composite shows that the second block added nothing, since its 0x55 would have made 2048 + 682 =
// 2730.
TEST(Svq7Raster, RepeatBlockAfterAOneBitBlockIsIgnored) {
  BlockSpec oneBit;
  oneBit.dotModes = 0;
  BlockSpec repeat;  // two-bit modes, no white
  repeat.entries = 3;
  CSvq7File job("x");
  ASSERT_EQ(Load(job, Job()
                          .StartGraphic(oneBit)
                          .Raster(kK, 0, {0x00, 0xFF})
                          .EndGraphic()
                          .StartGraphic(repeat)
                          .Raster(kK, 0, {0x00, 0x55})
                          .EndGraphic()
                          .End()
                          .bytes())
                .rc,
            0);
  // One block's entry and the composite; the repeat made no plane set and added nothing.
  EXPECT_EQ(job.entryCount(), 2);
  EXPECT_EQ(job.planeCount(), 2);
  EXPECT_EQ(Color(job, 0, 0, 0, 3), 2048);
  EXPECT_EQ(Color(job, 1, 0, 0, 3), 2048);
  // The skipping must end with the block, or later blocks would be lost with it.
  EXPECT_FALSE(job.skipBlock);
}

// Each line adds 2048 before the adjustment. Kind 2 turns three lines, 6144, into 12288, and step
// 9 turns two lines, 4096, into 6144. Five lines at kind 2 would give 20480 and seven at step 9
// would give 21504, and both are held at 16384.
TEST(Svq7Raster, WhiteAdjustmentsAtTheEndOfABlock) {
  struct Case {
    const char* name;
    std::uint8_t whiteKind, whiteStep, dotModes;
    bool pale;
    int lines;
    std::vector<std::uint16_t> white;  // row 0 from x 0
  } cases[] = {
      {"kind 1 as read", 1, 0, 5, false, 5, {10240, 0}},
      {"kind 2 doubles", 2, 0, 5, false, 3, {12288, 0}},
      {"kind 2 limits", 2, 0, 5, false, 5, {16384, 0}},
      {"step 9 is 1.5", 1, 9, 5, false, 2, {6144, 0}},
      {"step 9 limits", 1, 9, 5, false, 7, {16384, 0}},
      {"pale", 1, 0, 5, true, 1, {2155, 0}},
      {"one-bit white under two-bit colour", 1, 0, 1, false, 1, {2048, 2048, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockSpec s = DefaultBlock();
    s.whiteKind = c.whiteKind;
    s.whiteStep = c.whiteStep;
    s.dotModes = c.dotModes;
    Svq7Builder b = Job();
    if (c.pale) {
      Bytes d(32, 0);
      // Byte 30 of this command turns on the pale case, which raises a single line from 2048 to
      // 2155.
      d[30] = 1;
      b.Command(0x002d, d);
    }
    b.StartGraphic(s);
    // One-bit white: 0xFF at byte 0 covers cells 0 and 1 after the stretch.
    for (int l = 0; l < c.lines; ++l) b.Line(l).Raster(0x63, 0, {0x00, 0xFF});
    CSvq7File job("x");
    ASSERT_EQ(Load(job, b.EndGraphic().End().bytes()).rc, 0);
    // The last value in the list is the cell after the white, which no adjustment may fill.
    for (std::size_t x = 0; x < c.white.size(); ++x) EXPECT_EQ(White(job, 0, 0, static_cast<int>(x)), c.white[x]) << x;
  }
}

TEST(Svq7Raster, WhiteSplitKeepsTheReducedWhite) {
  Bytes d(32, 0);
  d[23] = 0x02, d[24] = 0x58;  // max 600: the block keeps (600 - 400) / 400 of its white
  BlockSpec s = DefaultBlock();
  // Bits 1 to 3 of the block mode hold the split, so 2 means a split value of 1 with double print
  // off.
  s.blockMode = 2;
  s.entries = 1;
  Svq7Builder b = Job();
  b.Command(0x002d, d).StartGraphic(s);
  // Four lines make 8192 in white and in K. Half of the white, 4096, stays with the block, while
  // the set moved to entry 1 keeps the full 8192 of both.
  for (int l = 0; l < 4; ++l) b.Line(l).Raster(0x63, 0, {0x00, 0xFF}).Raster(kK, 0, {0x00, 0xFF});
  CSvq7File job("x");
  ASSERT_EQ(Load(job, b.EndGraphic().End().bytes()).rc, 0);
  // Entry 0: the block (plane set 0, reduced white only); entry 1: the moved full set; entry 2: the composite.
  ASSERT_EQ(job.entryCount(), 3);
  EXPECT_EQ(job.entryPlane(0), 0);
  EXPECT_EQ(job.entryPlane(1), 1);
  EXPECT_EQ(job.GetLayerInfo(1), kLayerNothing);
  EXPECT_EQ(White(job, 0, 0, 0), 4096);
  // The reduced set holds no colour, so the K of the block is found in the moved set alone.
  EXPECT_EQ(Color(job, 0, 0, 0, 3), 0);
  EXPECT_EQ(White(job, 1, 0, 0), 8192);
  EXPECT_EQ(Color(job, 1, 0, 0, 3), 8192);
  EXPECT_EQ(job.planeCount(), 3);
}

// Builds eight entries of 16 bytes: the group in the first byte, then three big-endian numbers
// from byte 4 on. A badGroup other than 0 replaces the group of the last entry, which is a colour
// one.
Bytes DotCountEntries(std::uint8_t badGroup = 0) {
  Bytes p(128, 0);
  // White entries 0..3 and colour entries 4..7; A, B, C in millions of dots.
  for (std::size_t e = 0; e < 8; ++e) {
    p[e * 16] = e == 7 && badGroup != 0 ? badGroup : static_cast<std::uint8_t>(e);
    Svq7Builder::Put32(p, e * 16 + 4, 1000000);
    Svq7Builder::Put32(p, e * 16 + 8, 500000);
    Svq7Builder::Put32(p, e * 16 + 12, 0);
  }
  return p;
}

// The three forms have different payload lengths: 136 bytes with the finished amounts at the end,
// 128 bytes of long entries and 64 bytes of short ones. The finished amounts are taken as they
// stand, while the sums from entries are divided by ten.
TEST(Svq7Raster, DotCountForms) {
  Bytes longForm(136, 0);
  Svq7Builder::Put32(longForm, 128, 1234);
  Svq7Builder::Put32(longForm, 132, 567);
  Bytes shortForm(64, 0);
  // A short entry has its group low byte first but its count high byte first. Groups from 0x100 up
  // are counts that go into the sum unscaled, such as 300 + 5 = 305 for white.
  const std::uint16_t groups[] = {0, 4, 0x100, 0x104, 1, 5, 0x101, 0x105};
  const std::uint32_t counts[] = {1000000, 2000000, 300, 400, 1000000, 0, 5, 6};
  for (std::size_t e = 0; e < 8; ++e) {
    shortForm[e * 8] = static_cast<std::uint8_t>(groups[e]);
    shortForm[e * 8 + 1] = static_cast<std::uint8_t>(groups[e] >> 8);
    Svq7Builder::Put32(shortForm, e * 8 + 4, counts[e]);
  }
  struct Case {
    const char* name;
    Bytes payload;
    int code, white, colour;
  } cases[] = {
      {"amounts", longForm, 0, 1234, 567},
      // White: 4e6 x 0.00002 + 2e6 x 0.00001 + 200 = 300 -> 30; colour: 64 + 16 + 60 = 140 -> 14.
      {"entries", DotCountEntries(), 0, 30, 14},
      // The unknown last entry is left out of the colour sums: 48 + 12 + 60 = 120 -> 12.
      {"unknown entry", DotCountEntries(9), -35, 30, 12},
      // White: 305 + (2e6 x 0.00002 + 200 = 240) -> 55; colour: 406 + (2e6 x 0.000016 + 60 = 92) -> 50.
      {"short form", shortForm, 0, 55, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSvq7File job("x");
    // The unknown entry makes the load return -35, yet the amounts of the known entries must still
    // be set. The checks below therefore run whatever the result is.
    EXPECT_EQ(Load(job, Job().Command(0x0053, c.payload).End().bytes()).rc, c.code);
    EXPECT_EQ(job.inkCountW, c.white);
    EXPECT_EQ(job.inkCountCMYK, c.colour);
  }
}

Bytes Deflate(const Bytes& in) {
  // n goes in as the room of the buffer and comes back as the length of the stream, to which the
  // buffer is then cut.
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  Bytes out(n);
  compress(out.data(), &n, in.data(), static_cast<uLong>(in.size()));
  out.resize(n);
  return out;
}

TEST(Svq7Raster, ZlibLinesAreInflatedWithinTheLine) {
  Bytes line(40, 0x55);
  line[39] = 0xFF;
  CSvq7File job("x");
  ASSERT_EQ(Load(job, Job()
                          .StartGraphic(DefaultBlock())
                          .Compression(2)
                          .Raster(kK, 16, Deflate(line))
                          .Line(8)
                          .Raster(kK, 0, {})
                          .EndGraphic()
                          .End()
                          .bytes())
                .rc,
            0);
  EXPECT_EQ(Color(job, 0, 0, 3, 3), 0);
  EXPECT_EQ(Color(job, 0, 0, 4, 3), 682);
  EXPECT_EQ(Color(job, 0, 0, 43, 3), 2048);
  EXPECT_EQ(Color(job, 0, 0, 44, 3), 0);
  // A line that inflates past the line capacity is refused before it is written.
  CSvq7File wide("x");
  const auto r =
      Load(wide, Job().StartGraphic(DefaultBlock()).Compression(2).Raster(kK, 0, Deflate(Bytes(301, 1))).End().bytes());
  // 301 bytes are one more than the line holds. A sound stream that is too long reports the raw
  // overflow, -1379, and not the -1378 of a broken one.
  EXPECT_EQ(r.rc, -1379);
  EXPECT_EQ(r.message, "overflow raw raster. K");
}

TEST(Svq7Raster, NothingIsWrittenOutsideThePlanes) {
  // Raster ahead of any block, a left offset past the line, and a two-bit block after a one-bit one.
  BlockSpec oneBit = DefaultBlock();
  oneBit.dotModes = 0;
  const Bytes bytes = Job()
                          .Raster(kK, 0, {0x00, 0xFF})
                          .StartGraphic(oneBit)
                          .Raster(kK, 65000, {})
                          .Raster(kK, 1192, {0x01, 0xFF, 0xFF})
                          .Line(8)
                          .Raster(kK, 1208, {0x01, 0xFF, 0xFF})
                          .Line(0)
                          .EndGraphic()
                          .StartGraphic(DefaultBlock())
                          .Raster(kK, 1196, {0x01, 0xFF, 0xFF})
                          .EndGraphic()
                          .End()
                          .bytes();
  CSvq7File job("x");
  ASSERT_EQ(Load(job, bytes).rc, 0);
  // Two blocks and the composite: the raster command ahead of the first block made no set.
  ASSERT_EQ(job.planeCount(), 3);
  EXPECT_EQ(job.planeSet(0)->width, 152);
  EXPECT_EQ(job.planeSet(1)->width, kW);
  // 1192 dots are byte 149 of one-bit data. The two bytes fill cells 149 and 150; the second lies
  // past the 1200 dots of the platen but inside the set, whose width is rounded up to 152.
  EXPECT_EQ(Color(job, 0, 0, 149, 3), 2048);
  EXPECT_EQ(Color(job, 0, 0, 150, 3), 2048);
  EXPECT_EQ(Color(job, 0, 1, 151, 3), 2048);  // the next byte lies past the set and is dropped
  // 1196 dots are rounded down to whole bytes: 1196 / 8 = 149, doubled to 298. The two bytes fill
  // cells 298 and 299, the last of the row.
  EXPECT_EQ(Color(job, 1, 0, kW - 1, 3), 2048);
  // The composite covers the platen at the widest set's cells: the one-bit set is spread over two.
  EXPECT_EQ(job.planeSet(2)->width, kW);
  // One-bit cell 149 spreads over composite cells 298 and 299 and adds its 2048 to the 2048 of the
  // second block. Cell 297 takes from one-bit cell 148, which is empty.
  EXPECT_EQ(Color(job, 2, 0, kW - 1, 3), 4096);
  EXPECT_EQ(Color(job, 2, 0, kW - 2, 3), 4096);
  EXPECT_EQ(Color(job, 2, 0, kW - 3, 3), 0);
}

// Colour routines that record which one ran and what it was given.
struct Seen {
  // Stays at -1 until a routine has run.
  int routine = -1;
  std::vector<unsigned char> cmyk, white;
  bool whiteNull = false;
  int whiteOnly = -1;
  unsigned int garment = 0;
};
// The routines are plain functions with no place for a context, so what they see goes into this
// one object. It holds the last call alone and is not reset between cases.
Seen g_seen;
template <int N>
void Record(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
            unsigned int garment) {
  g_seen.routine = N;
  g_seen.cmyk.assign(cmyk, cmyk + count * 4);
  g_seen.whiteNull = white == nullptr;
  // Without a white plane the vector keeps the values of an earlier call, so whiteNull has to be
  // looked at before white.
  if (white != nullptr) g_seen.white.assign(white, white + count);
  g_seen.whiteOnly = whiteOnly;
  g_seen.garment = garment;
  // The output takes four bytes per cell, so this fills the whole buffer the routine was given.
  for (int i = 0; i < count * 4; ++i) out[i] = 7;
}
// The place in this list is the number a routine records. The composite test expects the whole
// grid in a single call, so these must not be marked as per-cell routines.
const SvqColorRoutines kRecorders{Record<0>, Record<1>, Record<2>, Record<3>, Record<4>, Record<5>};

// Without black ink, 1200 dpi leads to routine 0 or 1 and 600 dpi to 2 or 3, the even one when
// altWcmy is set. With black ink, or with ink set 0x10, the cases expect 4 at 1200 dpi and 5 at
// 600.
TEST(Svq7Render, RoutineByResolutionBlackAndView) {
  struct Case {
    int dpiX;
    std::uint8_t inkSet, blackInk, altWcmy;
    int routine;
  } cases[] = {
      {1200, 0x12, 0, 1, 0}, {1200, 0x12, 0, 0, 1}, {600, 0x12, 0, 1, 2}, {600, 0x12, 0, 0, 3},
      {1200, 0x12, 1, 1, 4}, {1200, 0x10, 0, 1, 4}, {600, 0x12, 1, 0, 5}, {600, 0x10, 0, 0, 5},
  };
  for (const Case& c : cases) {
    Bytes d(32, 0);
    d[11] = c.blackInk;
    d[12] = c.altWcmy;
    BlockSpec s = DefaultBlock();
    s.dpiX = c.dpiX;
    CSvq7File job("x", kRecorders);
    ASSERT_EQ(Load(job, Job(c.inkSet).Command(0x002d, d).StartGraphic(s).EndGraphic().End().bytes()).rc, 0);
    ASSERT_EQ(job.ReShow(job.CompositeEntry(), true, 0x00FF00), 1);
    EXPECT_EQ(g_seen.routine, c.routine) << c.dpiX << " " << int{c.inkSet} << " " << int{c.blackInk} << " "
                                         << int{c.altWcmy};
    // Ink set 0x10 has no white: the routine gets a null plane, the white-only request is turned
    // off, and the garment colour asked for is replaced by white.
    const bool withWhite = c.inkSet != 0x10;
    EXPECT_EQ(g_seen.whiteNull, !withWhite);
    EXPECT_EQ(g_seen.whiteOnly, withWhite ? 1 : 0);
    EXPECT_EQ(g_seen.garment, withWhite ? 0x00FF00u : 0xFFFFFFu);
  }
}

// Two full blocks would add up to 32768, but the composite is held at 16384. A full cell reaches
// the routine as 16384 / 256 = 64, the top of its range.
TEST(Svq7Render, CompositeOfTwoFullLayersStaysInRange) {
  Svq7Builder b = Job();
  for (int block = 0; block < 2; ++block) {
    b.StartGraphic(DefaultBlock());
    for (int l = 0; l < 8; ++l) b.Line(l).Raster(kC, 0, {0x00, 0xFF}).Raster(0x63, 0, {0x00, 0xFF});
    b.EndGraphic();
  }
  CSvq7File job("x", kRecorders);
  ASSERT_EQ(Load(job, b.End().bytes()).rc, 0);
  ASSERT_EQ(job.GetLayerCount(), 2);
  // The composite's entry comes right after the layers, so its number equals the layer count.
  const int composite = job.GetLayerCount();
  EXPECT_EQ(Color(job, job.entryPlane(composite), 0, 0, 0), 16384);
  EXPECT_EQ(White(job, job.entryPlane(composite), 0, 0), 16384);
  ASSERT_EQ(job.ReShow(composite, false, 0), 1);
  EXPECT_EQ(g_seen.cmyk[0], 64);
  EXPECT_EQ(g_seen.cmyk[1], 0);
  EXPECT_EQ(g_seen.white[0], 64);
  EXPECT_EQ(g_seen.cmyk.size(), std::size_t{kW} * kH * 4);
  EXPECT_EQ(job.picture().size(), std::size_t{kW} * kH * 4);
  // A single layer renders its own counts.
  ASSERT_EQ(job.ReShow(0, false, 0), 1);
  EXPECT_EQ(g_seen.cmyk[0], 64);
  // An entry past the composite gives 0 and no picture, as does a negative one at the end of the
  // test.
  EXPECT_EQ(job.ReShow(composite + 1, false, 0), 0);
  // Every entry of a block adds its set to the composite.
  BlockSpec twice = DefaultBlock();
  // One line of 2048 counts twice in the composite because both entries of the block add the same
  // set.
  twice.entries = 2;
  CSvq7File two("x");
  ASSERT_EQ(Load(two, Job().StartGraphic(twice).Raster(kC, 0, {0x00, 0xFF}).EndGraphic().End().bytes()).rc, 0);
  EXPECT_EQ(Color(two, two.entryPlane(two.CompositeEntry()), 0, 0, 0), 4096);
  EXPECT_EQ(job.ReShow(-1, false, 0), 0);
}

// A job of random lines over a 2 x 2 inch platen (300 grid rows, several bands of rows), with the
// given blocks; the same bytes for the same seed.
Bytes RandomJob(std::uint32_t seed, std::uint8_t inkSet, const Bytes& view, const std::vector<BlockSpec>& blocks) {
  // The seed is a copy of the argument, so the caller's own seed is not moved on.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  Svq7Builder b;
  b.Zeros(16).Start(inkSet).Platen(2, 2).Command(0x002d, view);
  // The four colours and two white codes that are added with white select 0, so no line is wasted
  // on a plane that is dropped.
  constexpr std::uint16_t kCodes[] = {0x59, 0x5a, 0x58, 0x57, 0x63, 0x5d};
  for (const BlockSpec& block : blocks) {
    b.StartGraphic(block);
    for (int n = 0; n < 400; ++n) {
      b.Line(static_cast<int>(next() % 2400));
      Bytes data(1 + next() % 200);
      for (auto& v : data) v = static_cast<std::uint8_t>(next() % 3 == 0 ? 0xFF : next());
      Bytes packed;  // literal runs of at most 128 bytes
      for (std::size_t i = 0; i < data.size(); i += 128) {
        const std::size_t k = std::min<std::size_t>(128, data.size() - i);
        packed.push_back(static_cast<std::uint8_t>(k - 1));
        packed.insert(packed.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + k));
      }
      // The furthest start is 1599 / 8 x 2 = byte 398, and 200 bytes from there end at 598.
      b.Raster(kCodes[next() % std::size(kCodes)], static_cast<int>(next() % 1600),
               packed);  // within the 600-byte line
    }
    b.EndGraphic();
  }
  return b.End().bytes();
}

TEST(Svq7Render, PictureInBandsEqualsThePictureInOneCall) {
  SvqColorRoutines whole = LibraryColorRoutines();
  // If the library's routines were not per cell, both loaders would work in one call and the
  // comparison would prove nothing.
  ASSERT_TRUE(whole.perCell);
  whole.perCell = false;
  BlockSpec twoBit = DefaultBlock(), oneBit = DefaultBlock(), bottomUp = DefaultBlock();
  oneBit.dotModes = 0;
  bottomUp.direction = 0;
  bottomUp.whiteStep = 9;
  struct Case {
    int dpiX;
    std::uint8_t inkSet, blackInk, altWcmy;
    std::vector<BlockSpec> blocks;
  } cases[] = {
      {1200, 0x12, 0, 1, {twoBit}},          {1200, 0x12, 0, 0, {twoBit, bottomUp}},
      {600, 0x12, 0, 1, {twoBit}},           {600, 0x12, 0, 0, {oneBit}},
      {1200, 0x12, 1, 1, {oneBit, twoBit}},  {1200, 0x10, 0, 1, {twoBit}},
      {600, 0x12, 1, 0, {bottomUp, oneBit}}, {600, 0x10, 0, 0, {oneBit}},
  };
  std::uint32_t seed = 7;
  for (Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case with seed " << seed);
    // The resolution across is set for all blocks of the case, while dpiY stays at 1200. It
    // changes the blocks in the table, hence the reference that is not const.
    for (BlockSpec& s : c.blocks) s.dpiX = c.dpiX;
    Bytes view(32, 0);
    view[11] = c.blackInk;
    view[12] = c.altWcmy;
    const Bytes bytes = RandomJob(seed++, c.inkSet, view, c.blocks);
    // Both load the same bytes and differ in how the colour routine is called: in bands of rows,
    // or once for the whole picture.
    CSvq7File bands("x"), one("x", whole);
    ASSERT_EQ(Load(bands, bytes).rc, 0);
    ASSERT_EQ(Load(one, bytes).rc, 0);
    // The composite: every entry's set added cell by cell (a narrower set over two cells each),
    // held at a full cell.
    const SvqPlaneSet* sum = bands.planeSet(bands.entryPlane(bands.CompositeEntry()));
    ASSERT_NE(sum, nullptr);
    std::vector<std::uint32_t> color(static_cast<std::size_t>(sum->width) * sum->height * 4, 0);
    std::vector<std::uint32_t> white(color.size() / 4, 0);
    for (int entry = 0; entry < bands.GetLayerCount(); ++entry) {
      const SvqPlaneSet* s = bands.planeSet(bands.entryPlane(entry));
      // An entry may have no plane set or no colour, and then it adds nothing to the composite.
      if (s == nullptr || !s->color) continue;
      for (int r = 0; r < std::min(sum->height, s->height); ++r)
        for (int x = 0; x < sum->width; ++x) {
          // A one-bit set on this platen is 300 cells wide against 600, so columns 0 and 1 both
          // take from its cell 0, and 598 and 599 from cell 299.
          const int from = s->width >= sum->width ? x : x / 2;
          if (from >= s->width) break;
          const std::size_t d = static_cast<std::size_t>(r) * sum->width + x;
          const std::size_t f = static_cast<std::size_t>(r) * s->width + from;
          // Limiting after each addition gives the same result as limiting the total, because no
          // count is negative. The order of the entries does not matter.
          for (std::size_t k = 0; k < 4; ++k)
            color[d * 4 + k] = std::min(16384u, color[d * 4 + k] + s->color[f * 4 + k]);
          if (sum->white && s->white) white[d] = std::min(16384u, white[d] + s->white[f]);
        }
    }
    for (std::size_t i = 0; i < color.size(); ++i) ASSERT_EQ(sum->color[i], color[i]) << "composite cell " << i / 4;
    if (sum->white) {
      for (std::size_t i = 0; i < white.size(); ++i) ASSERT_EQ(sum->white[i], white[i]) << "composite white " << i;
    }
    // Runs up to and including the layer count, so the composite is compared as well as the
    // layers.
    for (int entry = 0; entry <= bands.GetLayerCount(); ++entry) {
      for (const bool only : {false, true}) {
        // The second garment has three different bytes, so a swap of red and blue would show.
        for (const unsigned int garment : {0xFFFFFFu, 0x2040C0u}) {
          ASSERT_EQ(bands.ReShow(entry, only, garment), one.ReShow(entry, only, garment));
          EXPECT_EQ(bands.PictureIsRgb(), one.PictureIsRgb());
          EXPECT_EQ(bands.PictureWidth(), one.PictureWidth());
          ASSERT_EQ(bands.picture(), one.picture()) << "entry " << entry << " white-only " << only;
          // Over the garment: row by row as a plain loop would, and the PNG writer's order.
          const std::size_t w = static_cast<std::size_t>(one.PictureWidth());
          const std::size_t h = static_cast<std::size_t>(one.PictureHeight());
          // An RGB picture is opaque; the other form carries an alpha byte as its fourth.
          const std::size_t inBytes = one.PictureIsRgb() ? 3 : 4;
          // The low byte of the garment is red: 0x2040C0 gives 192, 64 and 32.
          const int g[3] = {static_cast<int>(garment & 0xFF), static_cast<int>(garment >> 8 & 0xFF),
                            static_cast<int>(garment >> 16 & 0xFF)};
          std::vector<std::uint8_t> rgb(w * h * 3), bgr(w * h * 3);
          for (std::size_t r = 0; r < h; ++r)
            for (std::size_t x = 0; x < w; ++x) {
              // The picture is stored with its bottom row first, so row r from the top is read
              // from row h - 1 - r.
              const unsigned char* in = one.picture().data() + ((h - 1 - r) * w + x) * inBytes;
              const int a = inBytes == 4 ? in[3] : 255;
              for (std::size_t k = 0; k < 3; ++k) {
                // Adding 127 rounds to the nearest value instead of down. With 10 at alpha 100
                // over 192 the sum is 1000 + 29760 = 30760, or 120.6, and the result is 121 and
                // not 120.
                const auto v = static_cast<std::uint8_t>((in[k] * a + g[k] * (255 - a) + 127) / 255);
                rgb[(r * w + x) * 3 + k] = v;
                // The BGR form keeps the picture's bottom-first rows and turns round the three
                // colour bytes of each pixel.
                bgr[((h - 1 - r) * w + x) * 3 + 2 - k] = v;
              }
            }
          ASSERT_EQ(PictureRgb(bands, garment), rgb);
          ASSERT_EQ(PictureBgr(bands, garment), bgr);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vrn7::jobfile
