// Job session through a caller's callback (what the page tools use) and the cache-folder job file.
#include "job_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cache_folder.h"
#include "print_job.h"
#include "print_job_fixture.h"
#include "stream_checker.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::OpenRoot;
using testing::readFileBytes;
using testing::whiteColorJob;

// A constant time lets two separate runs of the same page be compared byte for byte.
std::uint32_t fixedClock() { return 0x2F000000u; }

// A caller's send callback: channel 0 is the stream, channels 1..3 wait until a flush appends them.
struct Collector {
  std::vector<std::uint8_t> channel[4];
  // Counts the bytes sent since the last padding, so a record sent in pieces is padded by its
  // total: 5 and 4 bytes make 9 and get three zeros.
  std::size_t sincePad[4] = {};
  const std::vector<std::uint8_t>& bytes() const { return channel[0]; }
  // Being static, it can be passed as a plain function pointer; the Collector comes back through
  // user.
  static int send(const unsigned char* data, int length, void* user, signed char pad, int type, signed char flush) {
    auto* c = static_cast<Collector*>(user);
    if (type < 0 || type > 3 || length < 0) return -1;
    auto& out = c->channel[type];
    // A flush adds no data of its own. It moves a waiting channel to the end of the stream and
    // empties it; channel 0 is left out, as it would be appended to itself.
    if (flush) {
      if (type != 0) c->channel[0].insert(c->channel[0].end(), out.begin(), out.end());
      if (type != 0) out.clear();
      return 0;
    }
    out.insert(out.end(), data, data + length);
    c->sincePad[type] += static_cast<std::size_t>(length);
    if (pad) {
      // The outer remainder keeps an aligned total from getting four needless zeros.
      out.resize(out.size() + (4 - c->sincePad[type] % 4) % 4, 0);
      c->sincePad[type] = 0;
    }
    return 0;
  }
};

JobRecords smallRecords() {
  _VRN7_OPTION o = whiteColorJob();
  o.pageSize = 4;  // 7x8: 8400 x 9600 at 1200 dpi
  return prepareJob(o, true);
}

TEST(JobSession, SkippedRowsGoAsBlankRowsAndOnlyAFinishedPageIsComplete) {
  OpenRoot root;
  root.writeDefaultData();
  const JobRecords r = smallRecords();
  ASSERT_EQ(r.pageWidth, 8400);
  ASSERT_EQ(r.pageHeight, 9600);
  std::vector<unsigned char> rgba(static_cast<std::size_t>(r.pageWidth) * 4 * 10, 200);

  // The same page twice: once with the blank rows sent, once with them skipped.
  auto run = [&](bool skip, bool finish) {
    Collector c;
    // Starting at 1 makes the check for 0 prove that open has set it.
    int err = 1;
    auto s = JobSession::open(r, &c, &Collector::send, fixedClock, &err);
    EXPECT_EQ(err, 0);
    if (!s) return c.bytes();
    if (!skip) {
      // A null pixel pointer sends blank rows, here rows 0 to 99.
      EXPECT_EQ(s->processStrip(nullptr, 4, r.pageWidth, 100, 0), 0);
    }
    EXPECT_EQ(s->processStrip(rgba.data(), 4, r.pageWidth, 10, 100), 0);
    // Rows are counted from the top of the page, so the 100 rows before the strip count as done
    // even when they were skipped.
    EXPECT_EQ(s->rowsDone(), 110);
    if (finish) {
      EXPECT_EQ(s->finish(), 0);
    }
    // The lambda returns by value, so the bytes are copied before the session is destroyed.
    // Anything sent during its destruction is not in the result.
    return c.bytes();
  };
  const auto sent = run(false, true);
  EXPECT_TRUE(vrn7::test::isValidStream(sent));
  EXPECT_EQ(run(true, true), sent);
  EXPECT_FALSE(vrn7::test::checkStream(run(false, false)).ok());
}

TEST(JobSession, StripsAreCutToThePage) {
  struct Case {
    const char* what;
    int width, rows, firstRow;
    int rc;
    PageStrip strip;
  };
  // The page is 100 wide and 50 high. Ten rows from row -4 lose their first four, leaving 6 rows
  // at row 0 with 4 to skip in the source; from row 45 just 5 fit. Result 1 marks a well-formed
  // strip that lies wholly off the page, which differs from the error for a bad size.
  const Case cases[] = {
      {"inside", 100, 10, 5, 0, {10, 5, 0}},
      {"begins above", 100, 10, -4, 0, {6, 0, 4}},
      {"runs past the end", 100, 10, 45, 0, {5, 45, 0}},
      {"ends at row 0", 100, 10, -10, 1, {}},
      {"starts at the end", 100, 10, 50, 1, {}},
      {"wrong width", 99, 10, 0, kProcessBadSize, {}},
      {"no rows", 100, 0, 0, kProcessBadSize, {}},
      {"taller than the page", 100, 51, 0, kProcessBadSize, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageStrip s;
    EXPECT_EQ(cutStrip(100, 50, c.width, c.rows, c.firstRow, &s), c.rc);
    if (c.rc != 0) continue;
    EXPECT_EQ(s.rows, c.strip.rows);
    EXPECT_EQ(s.firstRow, c.strip.firstRow);
    EXPECT_EQ(s.skipRows, c.strip.skipRows);
  }
}

TEST(CacheJobFile, CompleteOnlyAfterAGoodFinishAndNeverThroughALink) {
  OpenRoot root;
  fs::path suffixed;
  {
    CacheJobFile f;
    ASSERT_TRUE(f.createNamed("41"));
    std::fputs("data", f.stream());
    EXPECT_TRUE(f.finish(true));
    EXPECT_EQ(modeOf(f.path()), kJobFileCompleteMode);
  }
  EXPECT_TRUE(fs::exists(root.cacheFolder() / "41.svq7"));
  {
    CacheJobFile f;
    ASSERT_TRUE(f.createNext(42));
    EXPECT_EQ(f.id(), "42");
    // A finish that reports a failed job returns false itself, and the file must be gone
    // afterwards.
    EXPECT_FALSE(f.finish(false));
  }
  EXPECT_FALSE(fs::exists(root.cacheFolder() / "42.svq7"));
  {
    CacheJobFile f;
    ASSERT_TRUE(f.createNext(41));  // 41 is taken
    // The first block left 41.svq7 in place, so createNext has to take another name instead of
    // overwriting it.
    EXPECT_TRUE(isSuffixedJobId(f.id())) << f.id();
    EXPECT_TRUE(fs::exists(f.path()));
    suffixed = f.path();
    // Never finished: removed with the object.
  }
  EXPECT_FALSE(fs::exists(suffixed));

  // A link left under the job's name is replaced, its target untouched.
  const fs::path target = root.root() / "target";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, root.cacheFolder() / "43.svq7");
  {
    CacheJobFile f;
    ASSERT_TRUE(f.createNamed("43"));
    std::fputs("job", f.stream());
    EXPECT_TRUE(f.finish(true));
  }
  // Had the job been written through the link, the link would still be here and the target would
  // no longer read "keep".
  EXPECT_FALSE(fs::is_symlink(root.cacheFolder() / "43.svq7"));
  EXPECT_EQ(readFileBytes(target), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));

  // A folder under the job's name cannot be replaced: the job file takes a suffixed name.
  fs::create_directory(root.cacheFolder() / "44.svq7");
  {
    CacheJobFile f;
    ASSERT_TRUE(f.createNamed("44"));
    std::fputs("job", f.stream());
    EXPECT_TRUE(f.finish(true));
    // The caller has to read the id back, because it can differ from the name that was asked for.
    EXPECT_TRUE(isSuffixedJobId(f.id())) << f.id();
    EXPECT_EQ(modeOf(f.path()), kJobFileCompleteMode);
  }
}

}  // namespace
}  // namespace vrn7::printapi
