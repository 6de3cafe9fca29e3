// The log analyser over generated dumps: golden CSVs of a dump that holds every record kind, the
// record boundaries of the reader, the time window and the result codes.
#include "log_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log_dump.h"
#include "pick_log.h"

namespace fs = std::filesystem;
using namespace vrn7::printapi;
using vrn7::test::kLogEventStatus;
using vrn7::test::kSampleLogDay;
using vrn7::test::LogDump;
using vrn7::test::sampleLogDump;

namespace {

// Written by hand from the sample dump's records (TZ=UTC).
constexpr const char* kGoldenPrint =
    R"csv(#clock,name,time,purgeK,purgeMCY,purgeW1,purgeW234,inkCMYK,inkW,inkAll,machine,platen,select ink,resoltion,highlight,mask,blackink,multipass,minwhite,transcolor,choke,pause,saturation,brightness,constrast,volume,double,uni-direction,temperture,humidity,create
31/12/2026 00:06:40,"Second",00:01:20,0,0,0,0,0.000000,0.000000,0.000000,VRN-735,16x21,Color Only,0,0,0,True,False,0,False,0,False,0,0,0,0,0,False,21,45,01/01/1970 00:00:00
31/12/2026 01:05:25,"Tee ""A"", front",01:02:05,3,4,5,6,12.340000,56.780000,69.120000,VRN-735,16x21,Color+White,1200,3,1,True,True,10,0x12ABEF,2,True,20,21,22,23,4,True,25,40,30/12/2026 23:00:00
31/12/2026 01:10:00,"Plain",00:00:50,1,0,0,0,652.895029,0.263158,653.158187,VRN-746,14x16,White Only,600,0,0,False,False,0,False,0,False,0,0,0,0,0,False,-5,60,01/01/1970 00:00:00
31/12/2026 01:28:20,"Cap",00:01:40,0,0,0,0,0.000000,0.000000,0.000000,unknown,"10x12,XL",Color Only,0,0,0,True,False,0,False,0,False,0,0,0,0,0,False,20,50,01/01/1970 00:00:00
)csv";

// These rows can be checked against the print CSV: a print row's clock is its end and its time
// column is end minus start. "Tee" ends at 01:05:25 after 01:02:05, which gives the Print row at
// 00:03:20. "Plain" ends at 01:10:00 after 00:00:50, so it belongs to the Print row at 01:09:10,
// and the one at 01:08:20 has no print row. "Cap" started at 01:25:00 ends in Stop and has no
// print row either.
constexpr const char* kGoldenOper = R"csv(#clock,status,parameter
31/12/2026 00:00:10,Power ON,-
31/12/2026 00:00:20,Idle,Init
31/12/2026 00:03:20,Print,"Tee ""A"", front"
31/12/2026 00:05:00,Test Print,-
31/12/2026 00:05:10,Idle,End
31/12/2026 00:05:20,Print,"Second"
31/12/2026 00:06:40,Idle,End
31/12/2026 01:05:25,Idle,End
31/12/2026 01:08:20,Print,"Plain"
31/12/2026 01:09:10,Print,"Plain"
31/12/2026 01:10:00,Idle,End
31/12/2026 01:25:00,Print,"Cap"
31/12/2026 01:25:50,Idle,Stop
31/12/2026 01:26:40,Print,"Cap"
31/12/2026 01:28:20,Idle,End
31/12/2026 01:40:00,Test Print,-
31/12/2026 01:40:10,Idle,End
31/12/2026 01:41:40,Test Print,-
31/12/2026 01:43:20,Idle,End
31/12/2026 02:13:20,Error,34120000
31/12/2026 02:13:21,Error,EFCDAB00
31/12/2026 02:13:22,Error,01000000
31/12/2026 02:13:23,Warning,77070000
31/12/2026 02:30:00,Power OFF,-
)csv";

// The comparison is byte for byte, spelling and spacing included, so a label can change here only
// together with the writer. A missing parameter is a dash, which keeps the column count constant.
// Here a text is quoted only when it holds a comma, as "FW,2.50.00" does and USB 1.2 does not; job
// names in the other two CSVs are quoted even when plain.
constexpr const char* kGoldenMaint = R"csv(#clock,status,parameter1,parameter2
31/12/2026 02:38:20,Temperture,Fahr,-
31/12/2026 02:46:40,Temperture,Fahr,-
31/12/2026 02:46:41,Print Enable,OFF,-
31/12/2026 02:46:42,Print Enable,ON,-
31/12/2026 02:46:43,Menu Enable,OFF,-
31/12/2026 02:46:44,Menu Enable,ON,-
31/12/2026 02:46:46,Head Replacement,Color,Done
31/12/2026 02:46:47,Temperture,Centi,-
31/12/2026 02:46:49,Normal Cleaning,All Heads,-
31/12/2026 02:46:50,Powerful Cleaning,All Color,-
31/12/2026 02:46:51,Super Cleaning,All White,-
31/12/2026 02:46:52,Auto Cleaning,K,-
31/12/2026 02:46:53,White Ink Refilling (Normal),MCY,-
31/12/2026 02:46:54,White Ink Refilling (Powerful),W1,-
31/12/2026 02:46:55,Closure Cleaning (Normal),W2W3W4,-
31/12/2026 02:46:56,Install Ink (Initial),unknown,-
31/12/2026 02:46:57,White Head Cleaning,unknown,-
31/12/2026 02:46:58,Install White Ink (Cleaning),All Heads,-
31/12/2026 02:46:59,Tube Cleaning,All Color,-
31/12/2026 02:47:00,Exhaust Cleaning (Small),All White,-
31/12/2026 02:47:01,Exhaust Cleaning (Normal),K,-
31/12/2026 02:47:02,White Ink Circulation,MCY,-
31/12/2026 02:47:03,Install Ink (Replacing Head),W1,-
31/12/2026 02:47:05,Closure Cleaning (Cleaning Solution),All Heads,-
31/12/2026 02:47:06,Install White Ink (Pause),All Color,-
31/12/2026 02:47:07,Head Replacement,White,Done
31/12/2026 02:47:08,Firmware Update (PC),-,-
31/12/2026 02:47:09,Head Replacement,Color,Cancel
31/12/2026 02:47:10,Head Replacement,White,Cancel
31/12/2026 02:47:11,Auto Job Delete,OFF,-
31/12/2026 02:47:12,Auto Job Delete,ON,-
31/12/2026 02:47:13,Speaker Volume,7,-
31/12/2026 02:47:14,RTC Date,31/12/2026 12:00:00,-
31/12/2026 02:47:15,Auto Screen Erase Time,Not,-
31/12/2026 02:47:16,Auto Screen Erase Time,5,-
31/12/2026 02:47:17,Auto Screen Erase Time,10,-
31/12/2026 02:47:18,Auto Screen Erase Time,15,-
31/12/2026 02:47:19,Auto Screen Erase Time,30,-
31/12/2026 02:47:20,AutoCleaning Interval,50,-
31/12/2026 02:47:21,Flushing Interval,30,-
31/12/2026 02:47:22,Flushing Volume,less,-
31/12/2026 02:47:23,Flushing Volume,normal,-
31/12/2026 02:47:24,Flushing Volume,more,-
31/12/2026 02:47:25,Flushing Volume,unknown,-
31/12/2026 02:47:26,Print Position X,-3,-
31/12/2026 02:47:27,Print Position Y,12,-
31/12/2026 02:47:28,AutoCleaning Timing,Before,-
31/12/2026 02:47:29,AutoCleaning Timing,After,-
31/12/2026 02:47:30,Maintenance Part,0102ABCD,000000FF
31/12/2026 02:47:31,Menu TimeOut,1,-
31/12/2026 02:47:32,Menu TimeOut,3,-
31/12/2026 02:47:33,Menu TimeOut,5,-
31/12/2026 02:47:34,Low Temperture Mode,ON,-
31/12/2026 02:47:35,Low Temperture Mode,OFF,-
31/12/2026 02:47:36,IP Address (Menu),192.168.10.5,-
31/12/2026 02:47:37,Firing adjusted,White1200,5
31/12/2026 02:47:38,Firing adjusted,Color600,250
31/12/2026 02:47:39,Firing adjusted,Color600,Reset
31/12/2026 02:47:40,CR Speed adjusted,-,-
31/12/2026 02:47:41,Firmware Update (USB),"FW,2.50.00",-
31/12/2026 02:47:42,Firmware Update (USB),USB 1.2,-
31/12/2026 02:47:44,White/Color Aligned,Reset,-
31/12/2026 02:47:45,White/Color Aligned,-2,5
31/12/2026 02:47:46,IP Address (PC),10.0.0.1,-
31/12/2026 02:47:47,V-rating assigned,White,210
31/12/2026 02:47:48,V-rating assigned,Color,180
31/12/2026 02:47:49,V-rating assigned,unknown,7
31/12/2026 02:47:50,Reciving Print,OFF,-
31/12/2026 02:47:51,Reciving Print,ON,-
31/12/2026 02:47:52,Back Light,3,-
31/12/2026 02:47:53,Setting info Restore,-,-
31/12/2026 02:47:54,Print Direction,Auto,-
31/12/2026 02:47:55,Print Direction,BI-Dir,-
31/12/2026 02:47:56,Print Direction,Forward,-
31/12/2026 02:47:57,Print Direction,Backward,-
31/12/2026 02:47:58,Install Ink (Filter),Black,-
31/12/2026 02:47:59,Install Ink (Filter),Yellow,-
31/12/2026 02:48:00,Install Ink (Filter),Cyan,-
31/12/2026 02:48:01,Install Ink (Filter),Magenta,-
31/12/2026 02:48:02,Install Ink (Filter),White1,-
31/12/2026 02:48:03,Install Ink (Filter),White2,-
31/12/2026 02:48:04,Install Ink (Filter),White3,-
31/12/2026 02:48:05,Install Ink (Filter),White4,-
31/12/2026 02:48:06,Belt&Head corrented,-1,4
)csv";

// The log clock counts seconds from 2000-01-01, and 946684800 is the distance from the Unix epoch
// to that day. The sample day is 851990400 on the log clock, and 851990400 + 946684800 =
// 1798675200. The sum is done in 64 bits, the width of the window arguments it feeds.
constexpr int64_t kSampleDayEpoch = int64_t{kSampleLogDay} + 946684800;  // 2026-12-31T00:00:00Z

// Gives each test its own folder and pins the time zone to UTC, which the clock texts in the
// golden CSVs depend on. The zone belongs to the whole process, so it is put back after each test.
class LogDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer leads into the environment, which setenv may change, so the text is copied
    // before the variable is set.
    const char* tz = std::getenv("TZ");
    if (tz) savedTz_ = tz;
    // An unset TZ and an empty one mean different zones, so the fact that it was set is kept apart
    // from its text.
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ at once; localtime_r, for one, need not reread the
    // variable by itself.
    tzset();
    // The process id keeps apart test processes that run at the same time, and the test name keeps
    // apart the tests of one process.
    dir_ = fs::temp_directory_path() / ("vrn7-log-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left a folder of this name behind, since process ids come
    // round again. A missing folder is no error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    // Without this call the zone data of the C library could stay on UTC although the variable has
    // been restored.
    tzset();
  }

  // Returns a string by value. The tests call c_str() on it inside an argument list, where the
  // temporary lives until the call has returned; a pointer kept for longer would dangle.
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Saves the dump in the test's folder and returns its path. Tests that need several logs at once
  // must give them different names, as PickLogResultCodes does.
  std::string dump(const LogDump& d, const char* name = "log.bin") const {
    d.save(dir_ / name);
    return path(name);
  }
  // Reads in binary mode, so line ends are compared as they were written. A file that cannot be
  // opened gives an empty string and no error of its own.
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The lines after the header.
  static std::vector<std::string> body(const std::string& p) {
    // A missing file and a file with only a header both give an empty list here, so callers check
    // the result code first.
    std::istringstream in(slurp(p));
    std::vector<std::string> lines;
    std::string line;
    // Drops the header. The newline that closes the last row adds no empty entry: "header\na\n"
    // gives just "a".
    std::getline(in, line);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  fs::path dir_;

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

// Runs the exported call over the whole sample, then uses the class directly to look at what the
// CSVs don't show.
TEST_F(LogDataTest, SampleDumpGivesTheGoldenCsvs) {
  const std::string log = dump(sampleLogDump());
  // The two zeros at the end stand for no window. Taken as real bounds they would cover only the
  // first second of 1970, and none of the rows of 2026 would be written.
  ASSERT_EQ(ZDPickLog(log.c_str(), path("p.csv").c_str(), path("o.csv").c_str(), path("m.csv").c_str(), 0, 0), 0);
  EXPECT_EQ(slurp(path("p.csv")), kGoldenPrint);
  EXPECT_EQ(slurp(path("o.csv")), kGoldenOper);
  EXPECT_EQ(slurp(path("m.csv")), kGoldenMaint);

  // The writers leave the records as they were: a second run writes the same.
  CLogData data(log);
  // countEdge does the reading, so it comes before the writers and before any look at jobs, prints
  // or events. It returns whether the dump held a record.
  ASSERT_TRUE(data.countEdge());
  // The writers of the class report success as 1, whereas ZDPickLog reports it as 0.
  ASSERT_EQ(data.writeMaint(path("m1.csv"), 0, kPickLogOpenEnd), 1);
  ASSERT_EQ(data.writeMaint(path("m2.csv"), 0, kPickLogOpenEnd), 1);
  EXPECT_EQ(slurp(path("m2.csv")), slurp(path("m1.csv")));
  EXPECT_EQ(data.jobs().size(), 4u);  // A, B, C and E; D and the last one never ended
  // A job is found by both of its ids. The second id 0x05 exists in the sample, but only together
  // with 0x55.
  EXPECT_EQ(data.findJob(0, 0x05), nullptr);
  // ASSERT and not EXPECT, since the next line dereferences the result.
  ASSERT_NE(data.findJob(0x55, 0x05), nullptr);
  EXPECT_EQ(data.findJob(0x55, 0x05)->name, "Second");
}

// What the reader makes of the bytes around a record.
TEST_F(LogDataTest, RecordBoundaries) {
  // Longer than the 240 payload bytes the reader keeps. The case that uses it also expects the
  // power-off after it, so the reader has to step over all 255 bytes and not only over those it
  // keeps.
  const std::vector<uint8_t> text255(255, 'y');
  constexpr uint8_t ev = kLogEventStatus;
  // The event fields are written in hex. The expected list is exact, so an event too many fails a
  // case just as a missing one does.
  struct Case {
    const char* what;
    LogDump dump;
    bool anyRecord;
    std::vector<std::string> opers;  // kind:param1:param2 in file order
    std::string usbText;             // of the one firmware event, when there is one
  };
  // Strings with zero bytes carry an explicit length, as a plain literal would end at the first
  // zero. Off the grid, the raw pieces add 1 + 3 = 4 bytes, so the file's length modulo four stays
  // that of the record and only the marker's position is odd. Fields are big-endian: AB CD with
  // two bytes missing reads as abcd0000, and had the padding been taken in, it would be abcdffff.
  // A torn payload drops its record, while a torn header still yields an event.
  const Case cases[] = {
      {"empty file", LogDump(), false, {}, ""},
      {"only junk", LogDump().raw(std::string(64, 'E')), false, {}, ""},
      {"marker at the very end", LogDump().raw(std::string("EdGe")), false, {}, ""},
      {"marker off the grid",
       LogDump().raw(std::string("\0", 1)).words(5, kLogPowerOn, ev, {}).raw(std::string("\0\0\0", 3)),
       false,
       {},
       ""},
      {"junk words before a record",
       LogDump().raw(std::string(8, 'x')).words(5, kLogPowerOn, ev, {}),
       true,
       {"100:0:0"},
       ""},
      {"payload torn at the end",
       LogDump().words(5, kLogPowerOn, ev, {}).words(6, kLogPowerOff, ev, {1, 2}).dropTail(4),
       true,
       {"100:0:0"},
       ""},
      // Seven header bytes: code and status read as 0, an error event.
      {"header torn at the end",
       LogDump().words(5, kLogPowerOn, ev, {}).raw(std::string("EdGe\0\0\0\7\0\0\0", 11)),
       true,
       {"100:0:0", "0:0:0"},
       ""},
      {"payload over 240 bytes",
       LogDump().record(5, kLogFirmwareUsb, ev, text255).words(6, kLogPowerOff, ev, {}),
       true,
       {"200:0:0"},
       std::string(240, 'y')},
      {"text up to its length, not the padding",
       LogDump().record(5, kLogFirmwareUsb, ev, {'a', 'b', 'c'}, {}, 'Z'),
       true,
       {},
       "abc"},
      // One word is read; the next is skipped as junk before the power-off.
      {"announced length shorter than written",
       LogDump()
           .record(5, kLogFirmwareUsb, ev, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 2)
           .words(6, kLogPowerOff, ev, {}),
       true,
       {"200:0:0"},
       "ab"},
      // Six bytes of ids: the two bytes of padding are not part of the second one.
      {"fields past the length read 0",
       LogDump().record(5, kLogPrintStart, ev, {0, 0, 0, 1, 0xAB, 0xCD}, {}, 0xFF),
       true,
       {"91:1:abcd0000"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so no event of an earlier dump can be counted in a later one.
    CLogData data(dump(c.dump));
    EXPECT_EQ(data.countEdge(), c.anyRecord);
    std::vector<std::string> opers;
    for (const TEVENT& e : data.operEvents()) {
      // Three values of at most 8 hex digits, two colons and the terminator need 27 bytes.
      char buf[40];
      std::snprintf(buf, sizeof buf, "%x:%x:%x", e.kind, e.param1, e.param2);
      opers.push_back(buf);
    }
    EXPECT_EQ(opers, c.opers);
    // Stays empty when the dump has no firmware event, which matches the cases that expect no
    // text.
    std::string text;
    for (const TEVENT& e : data.maintEvents())
      if (e.kind == kLogFirmwareUsb) text = e.text;
    EXPECT_EQ(text, c.usbText);
  }
}

// At most one job and one print are pending; only finished ones are kept, and purges count only
// inside a print.
TEST_F(LogDataTest, PendingJobAndPrint) {
  constexpr uint8_t ev = kLogEventStatus;
  // Only the ids are set, to 7 and 8. The expected resolution is therefore 0 unless a block detail
  // that counts brings another, and the expected name is the text handed to jobEnd.
  vrn7::test::LogJob x;
  x.id1 = 7, x.id2 = 8;
  // The clocks in these dumps are small numbers, so a print that runs from 2 to 9 shows directly
  // which start and which end were paired.
  struct Case {
    const char* what;
    LogDump dump;
    std::vector<std::string> jobs;    // id1:id2:name:resolution
    std::vector<std::string> prints;  // start:end:purges K/MCY/W1/W234
  };
  // In the purge case five purges are logged at clocks 1, 3, 4, 5 and 10 around a print from 2 to
  // 9. The expected counts 1/1/1/0 leave out those at 1 and 10. A print start whose first id is 0
  // is a test print: it replaces the pending print but doesn't become a finished one, so the end
  // at 9 gives nothing. A cancel empties the pending place in the same way.
  const Case cases[] = {
      {"job ended", LogDump().jobStart(1, x).jobEnd(2, "x"), {"7:8:x:0"}, {}},
      {"second start drops the first job",
       LogDump().jobStart(1, vrn7::test::LogJob{}).jobStart(2, x).jobEnd(3, "x"),
       {"7:8:x:0"},
       {}},
      // Block 3's slot ends past a 40-byte payload, inside the 240 bytes kept of longer ones.
      {"block detail past its payload",
       LogDump()
           .jobStart(1, x)
           .blockDetail(2, 1, 1200, 0, 0, 0)
           .words(3, kLogBlockDetail, ev, {0, 3, 0, 0, 0, 0, 0, 0, 0, 0})
           .jobEnd(4, "x"),
       {"7:8:x:1200"},
       {}},
      {"block detail without a job",
       LogDump().blockDetail(1, 1, 1200, 0, 0, 0).jobStart(2, x).jobEnd(3, "x"),
       {"7:8:x:0"},
       {}},
      {"job end without a start", LogDump().jobEnd(2, "x"), {}, {}},
      {"job never ended", LogDump().jobStart(1, x), {}, {}},
      {"print ended",
       LogDump().words(1, kLogPrintStart, ev, {7, 8}).words(9, kLogPrintEnd, ev, {}),
       {},
       {"1:9:0/0/0/0"}},
      {"print cancelled",
       LogDump().words(1, kLogPrintStart, ev, {7, 8}).words(2, kLogPrintCancel, ev, {}).words(9, kLogPrintEnd, ev, {}),
       {},
       {}},
      {"test print start drops the pending print",
       LogDump()
           .words(1, kLogPrintStart, ev, {7, 8})
           .words(2, kLogPrintStart, ev, {0, 8})
           .words(9, kLogPrintEnd, ev, {}),
       {},
       {}},
      {"print end without a start", LogDump().words(9, kLogPrintEnd, ev, {}), {}, {}},
      {"purges outside and inside a print",
       LogDump()
           .words(1, kLogPurge, ev, {4, 1})
           .words(2, kLogPrintStart, ev, {7, 8})
           .words(3, kLogPurge, ev, {4, 2})
           .words(4, kLogPurge, ev, {4, 6})
           .words(5, kLogPurge, ev, {1, 4})
           .words(9, kLogPrintEnd, ev, {})
           .words(10, kLogPurge, ev, {4, 1}),
       {},
       {"2:9:1/1/1/0"}},
      {"print never ended", LogDump().words(1, kLogPrintStart, ev, {7, 8}), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CLogData data(dump(c.dump));
    // Holds for the cases with empty lists too: the return value tells that records were read, not
    // that a job or print was finished.
    EXPECT_TRUE(data.countEdge());
    std::vector<std::string> jobs, prints;
    for (const auto& j : data.jobs())
      jobs.push_back(std::to_string(j->id1) + ":" + std::to_string(j->id2) + ":" + j->name + ":" +
                     std::to_string(j->resolution));
    for (const auto& p : data.prints()) {
      char buf[80];
      // The casts make the arguments fit %lld whatever integer type the fields have; int64_t is
      // long on some platforms and long long on others.
      std::snprintf(buf, sizeof buf, "%lld:%lld:%d/%d/%d/%d", static_cast<long long>(p->start),
                    static_cast<long long>(p->end), p->purgeK, p->purgeMCY, p->purgeW1, p->purgeW234);
      prints.push_back(buf);
    }
    // Vectors compare in order, so this checks the sequence of the finished jobs as well as their
    // contents.
    EXPECT_EQ(jobs, c.jobs);
    EXPECT_EQ(prints, c.prints);
  }
}

// Line n (from 1, after the header) of a golden CSV.
std::string goldenLine(const char* csv, int n) {
  std::istringstream in(csv);
  std::string line;
  for (int i = 0; i <= n; ++i) std::getline(in, line);
  return line;
}

// The caller's window is in seconds of the Unix epoch, both ends included; prints need both
// their start and their end inside it.
TEST_F(LogDataTest, WindowInEpochSeconds) {
  // One dump serves all cases; only the window changes.
  const std::string log = dump(sampleLogDump());
  struct Case {
    const char* what;
    int64_t from, to;  // seconds after 2026-12-31T00:00:00Z
    std::vector<std::string> prints, opers, maints;
  };
  // 200 is 00:03:20 and 3925 is 01:05:25, the start and end of "Tee". From 201 on its print row
  // goes, yet the Idle row at 3925 stays, since an operation row is judged by its own clock alone.
  // In the maintenance case 10001 is 02:46:41, so the row of that second is in and the one at
  // 02:46:42 is out. A window that ends before it begins is no error and gives CSVs with no rows.
  const Case cases[] = {
      {"one print from its start to its end",
       200,
       3925,
       {goldenLine(kGoldenPrint, 1), goldenLine(kGoldenPrint, 2)},
       {"31/12/2026 00:03:20,Print,\"Tee \"\"A\"\", front\"", "31/12/2026 00:05:00,Test Print,-",
        "31/12/2026 00:05:10,Idle,End", "31/12/2026 00:05:20,Print,\"Second\"", "31/12/2026 00:06:40,Idle,End",
        "31/12/2026 01:05:25,Idle,End"},
       {}},
      {"a second after its start",
       201,
       3925,
       {goldenLine(kGoldenPrint, 1)},
       {"31/12/2026 00:05:00,Test Print,-", "31/12/2026 00:05:10,Idle,End", "31/12/2026 00:05:20,Print,\"Second\"",
        "31/12/2026 00:06:40,Idle,End", "31/12/2026 01:05:25,Idle,End"},
       {}},
      {"from equal to to", 9000, 9000, {}, {"31/12/2026 02:30:00,Power OFF,-"}, {}},
      {"maintenance only",
       9500,
       10001,
       {},
       {},
       {"31/12/2026 02:38:20,Temperture,Fahr,-", "31/12/2026 02:46:40,Temperture,Fahr,-",
        "31/12/2026 02:46:41,Print Enable,OFF,-"}},
      {"to before from", 9000, 8999, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases write to the same three paths, so each run has to replace what the last one left.
    // The result is asserted because body() can't tell a missing file from one without rows.
    ASSERT_EQ(ZDPickLog(log.c_str(), path("p.csv").c_str(), path("o.csv").c_str(), path("m.csv").c_str(),
                        kSampleDayEpoch + c.from, kSampleDayEpoch + c.to),
              0);
    EXPECT_EQ(body(path("p.csv")), c.prints);
    EXPECT_EQ(body(path("o.csv")), c.opers);
    EXPECT_EQ(body(path("m.csv")), c.maints);
  }
}

TEST_F(LogDataTest, PickLogResultCodes) {
  const std::string log = dump(sampleLogDump());
  const std::string empty = dump(LogDump(), "empty.bin");
  const std::string junk = dump(LogDump().raw(std::string(40, 'e')), "junk.bin");
  // The parent folder is never created, so making the file fails.
  const std::string missingDir = path("no-such-folder/x.csv");
  // An empty CSV path means that this CSV is not asked for. The files listed as written are
  // checked both ways: these must exist and the others must not.
  struct Case {
    const char* what;
    std::string log, print, oper, maint;
    int result;
    std::vector<const char*> written;  // of p.csv, o.csv, m.csv
  };
  const std::string p = path("p.csv"), o = path("o.csv"), m = path("m.csv");
  // The CSVs are made in the order print, operation, maintenance, and the first failure ends the
  // call: when the operation CSV fails, p.csv stays and m.csv is never made. On Linux /dev/full
  // can be opened, but writes to it fail for lack of space. Short output may sit in a buffer until
  // it is flushed or closed, so a result settled before that point would miss the failure.
  const Case cases[] = {
      {"log missing", path("missing.bin"), p, o, m, kPickLogNotOpened, {}},
      {"empty log", empty, p, o, m, kPickLogNoRecords, {}},
      {"no record in the log", junk, p, o, m, kPickLogNoRecords, {}},
      {"print CSV cannot be made", log, missingDir, o, m, kPickLogPrintNotWritten, {}},
      {"operation CSV cannot be made", log, p, missingDir, m, kPickLogOperNotWritten, {"p.csv"}},
      {"maintenance CSV cannot be made", log, p, o, missingDir, kPickLogMaintNotWritten, {"p.csv", "o.csv"}},
      // A write that fails after the file was made is no success either.
      {"operation CSV on a full device", log, "", "/dev/full", m, kPickLogOperNotWritten, {}},
      {"only the maintenance CSV", log, "", "", m, 0, {"m.csv"}},
      {"nothing asked for", log, "", "", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the case before would otherwise count as written by this one. Removing a file that
    // isn't there is no error.
    for (const char* name : {"p.csv", "o.csv", "m.csv"}) fs::remove(dir_ / name);
    EXPECT_EQ(ZDPickLog(c.log.c_str(), c.print.c_str(), c.oper.c_str(), c.maint.c_str(), 0, 0), c.result);
    for (const char* name : {"p.csv", "o.csv", "m.csv"}) {
      // The string around w makes this a comparison of text; two char pointers would be compared
      // by address.
      const bool expected = std::find_if(c.written.begin(), c.written.end(),
                                         [&](const char* w) { return std::string(w) == name; }) != c.written.end();
      EXPECT_EQ(fs::exists(dir_ / name), expected) << name;
    }
  }
  // A null log path gives the same code as a log that can't be opened, and null CSV paths count as
  // not asked for, like empty ones.
  EXPECT_EQ(ZDPickLog(nullptr, p.c_str(), nullptr, nullptr, 0, 0), kPickLogNotOpened);
  EXPECT_EQ(ZDPickLog(log.c_str(), nullptr, nullptr, nullptr, 0, 0), 0);
}

// Times before 2000 become negative and are not cut off at 0. INT64_MIN stays as it is, because
// taking 946684800 from it would overflow, while INT64_MAX leaves room for the subtraction.
TEST(PickLogClock, EpochToLogClockSaturates) {
  EXPECT_EQ(epochToLogClock(946684800), 0);
  EXPECT_EQ(epochToLogClock(0), -946684800);
  EXPECT_EQ(epochToLogClock(INT64_MIN), INT64_MIN);
  EXPECT_EQ(epochToLogClock(INT64_MAX), INT64_MAX - 946684800);
}

}  // namespace
