// Job-file loader: frames, commands, settings and every result code with its message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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

struct CodeCase {
  const char* name;
  std::function<Bytes()> make;
  int code;
  const char* message;
};

TEST(Svq7Commands, EveryFaultHasItsCodeAndMessage) {
  const CodeCase cases[] = {
      {"other lead byte", [] { return Job().Raw({0x41}).bytes(); }, -21, "illegal command 41"},
      {"escape cut",
       [] {
         return Svq7Builder().Zeros(4).Raw({0x1B, 0x7C}).bytes();
       },
       -22, "incomplete escape command"},
      {"escape signature",
       [] {
         return Svq7Builder().Raw({0x1B, 0x7C, 0x31, 0x31, 0x40}).bytes();
       },
       -23, "illegal escape command"},
      {"frame type",
       [] {
         return Svq7Builder().Raw({0x1B, 0x7C, 0x31, 0x30, 0x41}).bytes();
       },
       -24, "illegal job command"},
      {"start cut",
       [] {
         return Svq7Builder().Raw({0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50}).bytes();
       },
       -25, "incomplete start command"},
      {"start version", [] { return Svq7Builder().Start(0x12, 0x0B).End().bytes(); }, -26, "illegal start command"},
      {"control job", [] { return Svq7Builder().Start(0x12, 0x0C, 0x43).End().bytes(); }, -27,
       "undefine start command"},
      {"second start", [] { return Job().Start().End().bytes(); }, -28, "double start command"},
      {"end first", [] { return Svq7Builder().End().bytes(); }, -29, "end command without start command"},
      {"command first", [] { return Svq7Builder().Platen(1, 1).bytes(); }, -30, "sharp command without start command"},
      {"command head cut",
       [] {
         return Job().Raw({0x23, 0x23, 0x00}).bytes();
       },
       -31, "incomplete sharp command"},
      {"end cut",
       [] {
         return Job().Raw({0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0}).bytes();
       },
       -34, "incomplete end command"},
      {"dot count group",
       [] {
         Bytes p(128, 0);
         p[16] = 9;
         return Job().Command(0x0053, p).End().bytes();
       },
       -35, "undefine dot count mode command"},
      {"platen length", [] { return Job().Command(0x0004, Bytes(16, 0)).End().bytes(); }, -37,
       "illegal platen command"},
      {"platen cut", [] { return Job().Command(0x0004, Bytes(10, 1), 32).bytes(); }, -38, "incomplete platen command"},
      {"platen kind", [] { return Job().Command(0x0004, Bytes(32, 2)).End().bytes(); }, -39, "undefine platen command"},
      {"print count length", [] { return Job().Command(0x0005, Bytes(4, 0)).End().bytes(); }, -40,
       "illegal print count command"},
      {"print count cut", [] { return Job().Command(0x0005, Bytes(3, 0), 8).bytes(); }, -41,
       "incomplete print count command"},
      {"comment cut", [] { return Job().Command(0x0006, Bytes(10, 'a'), 20).bytes(); }, -42, "incomplete job comment"},
      {"head move length", [] { return Job().Command(0x0008, Bytes(12, 0)).End().bytes(); }, -43,
       "illegal head move mode command"},
      {"head move cut", [] { return Job().Command(0x0008, Bytes(2, 0), 8).bytes(); }, -44,
       "incomplete head move mode command"},
      {"raster direction",
       [] {
         BlockSpec s;
         s.direction = 2;
         return Job().StartGraphic(s).EndGraphic().End().bytes();
       },
       -44, "illegal raster direction command"},
      {"head move mode",
       [] {
         return Job().Command(0x0008, Bytes{2, 0, 0, 0, 0, 0, 0, 0}).End().bytes();
       },
       -45, "undefine head move mode command"},
      {"line length", [] { return Job().Command(0x0056, Bytes(4, 0)).End().bytes(); }, -46, "illegal LF command"},
      {"line cut", [] { return Job().Command(0x0056, Bytes(1, 0), 8).bytes(); }, -47, "incomplete LF command"},
      {"start graphic cut", [] { return Job().Command(0x0050, Bytes(5, 1), 16).bytes(); }, -48,
       "incomplete graphics start command"},
      {"compression length", [] { return Job().Command(0x000b, Bytes(4, 0)).End().bytes(); }, -49,
       "illegal compress command"},
      {"compression cut", [] { return Job().Command(0x000b, Bytes(3, 0), 8).bytes(); }, -50,
       "incomplete compress command"},
      {"compression mode", [] { return Job().Compression(3).End().bytes(); }, -51, "undefined compress command"},
      {"end graphic length", [] { return Job().Command(0x0051, Bytes(8, 0)).End().bytes(); }, -52,
       "illegal graphics end command"},
      {"end graphic cut", [] { return Job().Command(0x0051, Bytes(8, 0), 16).bytes(); }, -53,
       "incomplete graphics end command"},
      {"single mark",
       [] {
         return Job().Raw({0x23, 0x24, 0, 0x22, 0, 0, 0, 0}).bytes();
       },
       -54, "illegal sharp command"},
      {"dot count length", [] { return Job().Command(0x0053, Bytes(100, 0)).End().bytes(); }, -86,
       "illegal dot count command"},
      {"dot count cut", [] { return Job().Command(0x0053, Bytes(40, 0), 64).bytes(); }, -87,
       "incomplete dot count command"},
      {"job name cut", [] { return Job().Command(0x0022, Bytes(5, 'n'), 12).bytes(); }, -88, "incomplete job name"},
      {"start graphic length", [] { return Job().Command(0x0050, Bytes(12, 0)).End().bytes(); }, -89,
       "illegal graphics start command"},
      {"driver length", [] { return Job().Command(0x002d, Bytes(16, 0)).End().bytes(); }, -92,
       "illegal driver settings command"},
      {"driver cut", [] { return Job().Command(0x002d, Bytes(20, 0), 32).bytes(); }, -93,
       "incomplete driver settings command"},
      {"platen name end byte",
       [] {
         return Job().Command(0x0034, Bytes{'A', 0xFF, 'B', 0}).End().bytes();
       },
       -94, "incomplete platen name"},
      {"platen name cut",
       [] {
         return Job().Command(0x0034, Bytes{'A', 'B'}, 9).bytes();
       },
       -94, "incomplete platen name"},
      {"unknown command cut", [] { return Job().Command(0x0099, Bytes(6, 0), 40).bytes(); }, -95,
       "incomplete undefine command"},
      {"no end frame", [] { return Job().bytes(); }, -96, "nothing job end command"},
      {"zeros only", [] { return Bytes(5000, 0); }, -96, "nothing job end command"},
      {"empty file", [] { return Bytes{}; }, -97, "nothing job end command"},
      {"special length", [] { return Job().Command(0x0033, Bytes(8, 0)).End().bytes(); }, -100,
       "illegal driver settings command"},
      {"special cut", [] { return Job().Command(0x0033, Bytes(8, 0), 32).bytes(); }, -101,
       "incomplete driver settings command"},
      {"too many layer entries",
       [] {
         BlockSpec s;
         s.entries = 255;
         Svq7Builder b = Job();
         for (int i = 0; i < 5; ++i) b.StartGraphic(s).EndGraphic();
         return b.End().bytes();
       },
       -99, "too many layer entries"},
      {"too many blocks",
       [] {
         Svq7Builder b = Job();
         for (int i = 0; i < kMaxPlaneSets + 1; ++i) b.StartGraphic(BlockSpec{}).EndGraphic();
         return b.End().bytes();
       },
       -98, "too many graphic blocks"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure(c.make(), c.code, c.message);
  }
}

TEST(Svq7Commands, AllocationFailuresNameTheirPlanes) {
  // A 1 x 1 inch grid needs 360000 bytes of colour counts and 90000 of white.
  struct Case {
    std::size_t limit;
    int code;
  } cases[] = {{1000, -71}, {400000, -62}};
  BlockSpec white;
  white.whiteKind = 1;
  const Bytes bytes = Job().StartGraphic(white).EndGraphic().End().bytes();
  for (const Case& c : cases) {
    CSvq7File job("x");
    job.SetPlaneMemoryLimit(c.limit);
    const auto r = Load(job, bytes);
    EXPECT_EQ(r.rc, c.code);
    EXPECT_EQ(r.message, "alloc DIB memory");
  }
}

TEST(Svq7Commands, PathAndOpenFailuresLeaveMessageAndColourAlone) {
  char message[kSvqMessageSize] = "untouched";
  unsigned int colour = 0x123456;
  CSvq7File none("");
  EXPECT_EQ(none.LoadData(message, sizeof message, 0, &colour, false, true), kSvqErrNoPath);
  CSvq7File missing("/nonexistent/dir/job.svq7");
  EXPECT_EQ(missing.LoadData(message, sizeof message, 0, &colour, false, true), kSvqErrOpen);
  EXPECT_STREQ(message, "untouched");
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_EQ(CSvq7File::ErrMsg(kSvqErrOpen), 3);
  EXPECT_EQ(CSvq7File::ErrMsg(kSvqErrNoPath), 2);
  EXPECT_EQ(CSvq7File::ErrMsg(kSvqErrEmpty), 5);
  EXPECT_EQ(CSvq7File::ErrMsg(-62), 1);
  EXPECT_EQ(CSvq7File::ErrMsg(-602), 4);
  EXPECT_EQ(CSvq7File::ErrMsg(0), 0);
}

TEST(Svq7Commands, MessageIsCutToTheCallersBuffer) {
  CSvq7File job("x");
  const auto r = Load(job, Svq7Builder().Platen(1, 1).bytes(), false, 0, 8);
  EXPECT_EQ(r.rc, -30);
  EXPECT_EQ(r.message, "sharp c");
}

TEST(Svq7Commands, HeaderOnlyStopsAtTheFirstBlock) {
  // No end frame: a full load fails, a header-only load stops before the data runs out.
  const Bytes bytes = Job()
                          .Command(0x0022, Bytes{'s', 'h', 'i', 'r', 't', 0})
                          .StartGraphic(BlockSpec{})
                          .Raster(0x57, 0, {0xFF})
                          .EndGraphic()
                          .bytes();
  CSvq7File full("x");
  EXPECT_EQ(Load(full, bytes).rc, -96);
  CSvq7File header("x");
  const auto r = Load(header, bytes, true);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.message, "");
  EXPECT_STREQ(header.jobName, "shirt");
  EXPECT_EQ(header.planeCount(), 0);
  EXPECT_EQ(header.GetLayerCount(), 1);  // the block's entry; no composite
  EXPECT_EQ(header.planeSet(0), nullptr);

  CSvq7File empty("x");
  const auto e = Load(empty, {}, true);
  EXPECT_EQ(e.rc, -97);
  EXPECT_EQ(e.message, "");
}

TEST(Svq7Commands, LongTextsKeepToTheirFieldsAndTheStreamStaysInStep) {
  Bytes comment(300, 'c');
  Bytes name(200, 'n');
  Bytes platen = {'1', '6', 'x', '2', '1', ' ', 'L', 'a', 'r', 'g', 'e', ' ', 'p', 'l', 'a', 't', 'e', 'n',
                  ' ', 'w', 'i', 't', 'h', ' ', 'a', ' ', 'l', 'o', 'n', 'g', ' ', 'n', 'a', 'm', 'e'};
  const Bytes bytes =
      Job().Command(0x0006, comment).Command(0x0022, name).Command(0x0034, platen).Platen(2, 3).End().bytes();
  CSvq7File job("x");
  ASSERT_EQ(Load(job, bytes).rc, 0);
  EXPECT_EQ(std::string(job.jobComment), std::string(127, 'c'));
  EXPECT_EQ(std::string(job.jobName), std::string(127, 'n'));
  EXPECT_EQ(std::string(job.platenName), std::string(platen.begin(), platen.begin() + 31));
  EXPECT_EQ(job.platenWidth, 2.0f);
  EXPECT_EQ(job.platenHeight, 3.0f);
}

TEST(Svq7Commands, DriverSettingsAndGarmentColour) {
  Bytes d(32, 0);
  // 2026-01-02T03:04:05Z, little-endian.
  const std::uint32_t t = 1767323045;
  d[2] = static_cast<std::uint8_t>(t), d[3] = static_cast<std::uint8_t>(t >> 8);
  d[4] = static_cast<std::uint8_t>(t >> 16), d[5] = static_cast<std::uint8_t>(t >> 24);
  d[6] = 6, d[7] = 7, d[8] = 8, d[9] = 99, d[10] = 1, d[11] = 1, d[12] = 3, d[13] = 13, d[14] = 14, d[15] = 15;
  d[16] = 1, d[17] = 0x11, d[18] = 0x22, d[19] = 0x33, d[20] = 20, d[21] = 21, d[22] = 22, d[23] = 0x01, d[24] = 0xF4;
  d[25] = 0xFE, d[26] = 2, d[27] = 0x80, d[28] = 28, d[29] = 29, d[30] = 2, d[31] = 0xFF;
  Bytes count(8, 0);
  count[1] = 42;
  CSvq7File job("x");
  const auto r = Load(job, Job().Command(0x002d, d).Command(0x0005, count).End().bytes());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.colour, 0x332211u);
  struct Field {
    const char* name;
    int value, expected;
  } fields[] = {
      {"saturation", job.saturation, 6},
      {"contrast", job.contrast, 7},
      {"colorVolume", job.colorVolume, 8},
      {"uniDirection", job.uniDirection, 1},
      {"blackInk", job.blackInk, 1},
      {"altWcmy", job.altWcmy, 1},
      {"monochrome", job.monochrome, 1},
      {"mask", job.mask, 13},
      {"time", job.time, 14},
      {"whiteness", job.whiteness, 15},
      {"transparent", job.transparent, 1},
      {"toleance", job.toleance, 20},
      {"choke", job.choke, 21},
      {"machineMode", job.machineMode, 22},
      {"max", job.max, 500},
      {"cyan", job.cyanBalance, -2},
      {"magenta", job.magentaBalance, 2},
      {"yellow", job.yellowBalance, -128},
      {"brightness", job.brightness, 28},
      {"minWhite", job.minWhite, 29},
      {"pale", job.pale, 0},
      {"eco", job.ecoMode, 1},
      {"black", job.blackBalance, -1},
      {"printCount", job.printCount, 42},
      {"inkMode", job.inkMode, 2},
  };
  for (const Field& f : fields) EXPECT_EQ(f.value, f.expected) << f.name;
  std::tm expected{};
  const std::time_t tt = t;
  localtime_r(&tt, &expected);
  EXPECT_EQ(std::mktime(&job.jobTime), std::mktime(&expected));

  // Without white the colour is white whatever the job names, also when the load fails.
  CSvq7File colourOnly("x");
  const auto c = Load(colourOnly, Job(0x10).Command(0x002d, d).bytes());
  EXPECT_EQ(c.rc, -96);
  EXPECT_EQ(c.colour, 0xFFFFFFu);
  EXPECT_EQ(colourOnly.inkMode, 1);
}

TEST(Svq7Commands, PayloadlessAndUnknownCommands) {
  struct Case {
    const char* name;
    Bytes bytes;
    int code;
  } cases[] = {
      // 0x0052's payload is read as lead bytes: zeros pass, anything else is a stray command byte.
      {"0x52 zeros", Job().Command(0x0052, Bytes(8, 0)).End().bytes(), 0},
      {"0x52 data", Job().Command(0x0052, Bytes{0, 5, 0, 0}).End().bytes(), -21},
      {"unknown code", Job().Command(0x0099, Bytes(37, 0x23)).End().bytes(), 0},
      {"unknown, empty", Job().Command(0x0777, Bytes{}).End().bytes(), 0},
  };
  for (const Case& c : cases) {
    CSvq7File job("x");
    EXPECT_EQ(Load(job, c.bytes).rc, c.code) << c.name;
  }
}

TEST(Svq7Commands, StartGraphicFillsBlockValues) {
  BlockSpec colour;
  colour.multiPass = 3;
  colour.entries = 2;
  BlockSpec white;
  white.whiteKind = 1;
  white.colour = false;
  white.pauseFlag = 1;
  white.pauseValue = 50;
  white.blockMode = 1;
  CSvq7File job("x");
  const auto r = Load(job, Job().StartGraphic(colour).EndGraphic().StartGraphic(white).EndGraphic().End().bytes());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(job.multiPass, 3);
  // The second-last entry is colour only: a white block's flag is a pause.
  EXPECT_EQ(job.pause, 1);
  EXPECT_EQ(job.pauseSpan, 50);
  EXPECT_EQ(job.divide, 0);
  EXPECT_EQ(job.doublePrint, 3);
  ASSERT_EQ(job.GetLayerCount(), 3);
  EXPECT_EQ(job.GetLayerInfo(0), kLayerColor);
  EXPECT_EQ(job.GetLayerInfo(1), kLayerColor);
  EXPECT_EQ(job.GetLayerInfo(2), kLayerWhite);
  EXPECT_EQ(job.GetLayerInfo(3), kLayerColorWhite);  // the composite
  EXPECT_EQ(job.GetLayerInfo(4), kLayerNothing);
}

}  // namespace
}  // namespace vrn7::jobfile
