// vrn7-firmware check as a program: the versions and verdict of a good file, one line of error
// and a non-zero exit for everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "qwf_writer.h"
#include "temp_root.h"

namespace {

using namespace vrn7::firmware;

// Builds firmware files in a temporary folder, runs the check program there and compares exit
// status, output and error text in full. One test takes a valid file with one component emptied,
// the other goes through a damaged file, paths that are no file and wrong arguments. The versions
// are packed as hex digits: 0x02510000 prints as 2.51.0000 and 0x0A0B00CD as A.0B.00CD.
constexpr Versions kVersions{0x02510000, 0x01100000, 0x02000010, 0x02000012, 0x03000020, 0x0A0B00CD};

TEST(FirmwareCheckTest, GoodFilePrintsEveryVersionAndTheVerdict) {
  vrn7::test::TempRoot root;
  auto contents = qwf::sampleContents(kVersions, 100);
  // Index 2 is the message data: its version is still printed, but "not in the file" takes the
  // place of the size.
  contents.components[2].clear();
  qwf::writeFile(root.root() / "new.qwf", qwf::buildQwf(contents));
  const auto r = vrn7::test::run(root.root(), VRN7_FIRMWARE_PROGRAM, {"check", "new.qwf"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "file: new.qwf\n"
            "main firmware: 2.51.0000 (100 bytes)\n"
            "maintenance firmware: 1.10.0000 (100 bytes)\n"
            "message data: 2.00.0010 (not in the file)\n"
            "test print data: 2.00.0012 (100 bytes)\n"
            "head firmware: 3.00.0020 (100 bytes)\n"
            "LCD firmware: A.0B.00CD (100 bytes)\n"
            "verdict: a firmware file for this printer\n");
  EXPECT_EQ(r.err, "");
}

TEST(FirmwareCheckTest, FailuresAreOneLineAndNonZero) {
  vrn7::test::TempRoot root;
  auto bad = qwf::buildQwf(qwf::sampleContents(kVersions));
  // XOR with 0xFF changes the byte whatever it held, so the stored checksum no longer matches.
  bad[1000] ^= 0xFF;
  qwf::writeFile(root.root() / "bad.qwf", bad);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"check", "bad.qwf"},
       1,
       "vrn7-firmware check: bad.qwf: not a firmware file (-211): the checksum does not match the checked range\n"},
      {{"check", "none.qwf"}, 1, "vrn7-firmware check: none.qwf: not a firmware file (-211): no such file\n"},
      {{"check", "."}, 1, "vrn7-firmware check: .: not a firmware file (-211): a folder, not a file\n"},
      {{"check"}, 2, "usage: vrn7-firmware check FILE\n"},
      {{"check", "a.qwf", "b.qwf"}, 2, "usage: vrn7-firmware check FILE\n"},
      {{"check", "--json"}, 2, "usage: vrn7-firmware check FILE\n"},
  };
  // Comparing the whole error text also proves that it is one line.
  for (const Case& c : cases) {
    const auto r = vrn7::test::run(root.root(), VRN7_FIRMWARE_PROGRAM, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
