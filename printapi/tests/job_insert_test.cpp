/*
 * Checks the commands that are put into a job right after its job name: their exact bytes, and the
 * insertion that shifts the rest of the job along while it passes in chunks. SetFileName and
 * SetAutoJobDelete write into buffers filled with a marker. JobCommandInserter is driven by
 * stream, which sends each chunk through modify and then appends what finish still holds. The
 * result is compared with parseAndInsert, a plain version working on the whole job, over several
 * job shapes and chunk sizes.
 */
#include "job_insert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vrn7::printapi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds one 0x23 record: code and length high byte first, the payload, then zeros up to a
// multiple of four. The length leaves the padding out, so "n" gives length 1 in a 12-byte record.
// Just the two low length bytes are filled, so a payload must stay below 65536 bytes.
Bytes sharp(std::uint16_t code, const Bytes& payload) {
  Bytes b = {0x23, 0x23, static_cast<std::uint8_t>(code >> 8),           static_cast<std::uint8_t>(code),
             0,    0,    static_cast<std::uint8_t>(payload.size() >> 8), static_cast<std::uint8_t>(payload.size())};
  b.insert(b.end(), payload.begin(), payload.end());
  b.resize((b.size() + 3) & ~std::size_t{3}, 0);
  return b;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The '@' and 0x0b at offsets 4 and 5 mark the 32-byte form of an 0x1b record, and the reference
// parser steps over it by them.
Bytes startFrame() {
  Bytes b(32, 0);
  b[0] = 0x1b;
  b[4] = '@';
  b[5] = 0x0b;
  b[12] = 0x10;
  return b;
}
void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

TEST(SourceFileNameCommand, BytesAtThePaddingEdges) {
  struct Case {
    const char* what;
    std::string path;
    std::string name;
    std::size_t length;
  };
  // The expected length is the 8-byte header plus the name rounded up to four: a 9-byte name gives
  // 8 + 12 = 20, and the longest name, cut to 128, gives 136.
  const Case cases[] = {
      {"8-byte name, no padding", "/tmp/art/job.svq7", "job.svq7", 16},
      {"9-byte name, three zeros", "/tmp/art/jobs.svq7", "jobs.svq7", 20},
      {"11-byte name, one zero", "/x/abcdefg.svq7", "abcdefg.svq7", 20},
      {"no slash: the whole path", "job.svq7", "job.svq7", 16},
      {"a slash in the first two characters does not cut", "/a", "/a", 12},
      {"a one-byte path is not read before its start", "a", "a", 12},
      {"empty path", "", "", 8},
      {"trailing slash gives an empty name", "/tmp/", "", 8},
      {"200 bytes cut to 128", "/d/" + std::string(200, 'n'), std::string(128, 'n'), 136},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t out[kInsertCarryMax];
    // The marker shows both padding that was never written and a write past the end. For the last
    // check the buffer must be longer than the longest command.
    std::memset(out, 0xee, sizeof out);
    ASSERT_EQ(SetFileName(out, c.path), c.length);
    const std::uint8_t head[] = {0x23, 0x23, 0x00, 0x21, 0, 0, 0, static_cast<std::uint8_t>(c.name.size())};
    EXPECT_EQ(0, std::memcmp(out, head, 8));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 8), c.name.size()), c.name);
    for (std::size_t i = 8 + c.name.size(); i < c.length; ++i) EXPECT_EQ(out[i], 0) << i;
    EXPECT_EQ(out[c.length], 0xee) << "wrote past the command";
  }
}

TEST(AutoJobDeleteCommand, OnlyOneAndTwoMakeACommand) {
  struct Case {
    char value;
    std::size_t length;
  };
  // Length 0 means that no command was made, and then the buffer must keep its marker. The value
  // is a signed char, so -1 is tried as well.
  for (const Case& c : {Case{0, 0}, Case{1, 16}, Case{2, 16}, Case{3, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(int(c.value));
    std::uint8_t out[16];
    std::memset(out, 0xee, sizeof out);
    ASSERT_EQ(SetAutoJobDelete(out, c.value), c.length);
    if (c.length == 0) {
      EXPECT_EQ(out[0], 0xee);
      continue;
    }
    const std::uint8_t want[16] = {0x23, 0x23, 0x00, 0x8d, 0, 0, 0, 8, static_cast<std::uint8_t>(c.value)};
    EXPECT_EQ(0, std::memcmp(out, want, 16));
  }
}

// Reference: the job parsed whole, record by record, with the commands put after the job name.
struct Reference {
  // When false, inserted is the job as it came in.
  bool found = false;
  Bytes inserted;
};
Reference parseAndInsert(const Bytes& job, const Bytes& commands) {
  std::size_t i = 0;
  while (i < job.size()) {
    std::uint8_t b = job[i];
    if (b == 0) {
      ++i;
    } else if (b == 0x1b) {
      i += (i + 5 < job.size() && job[i + 4] == '@' && (job[i + 5] == 0x0b || job[i + 5] == 0x0c)) ? 32 : 16;
    } else if (b == 0x23 && i + 8 <= job.size()) {
      std::size_t len = std::size_t{job[i + 4]} << 24 | std::size_t{job[i + 5]} << 16 | job[i + 6] << 8 | job[i + 7];
      bool name = job[i + 2] == 0 && job[i + 3] == 0x22;
      i += 8 + ((len + 3) & ~std::size_t{3});
      // By now i is past the name's padding, so the commands land on a record boundary. A name
      // whose record runs past the end of the job does not count.
      if (name && i <= job.size()) {
        Reference r{true, Bytes(job.begin(), job.begin() + i)};
        append(r.inserted, commands);
        r.inserted.insert(r.inserted.end(), job.begin() + i, job.end());
        return r;
      }
    } else {
      break;
    }
  }
  return {false, job};
}

// modify gets a pointer and a size, so a chunk cannot grow. Bytes pushed out of one chunk have to
// come back in a later one or from finish.
Bytes stream(const Bytes& job, std::size_t chunkSize, const std::string& path, char autoDelete) {
  JobCommandInserter ins(path, autoDelete);
  Bytes out;
  for (std::size_t at = 0; at < job.size(); at += chunkSize) {
    Bytes chunk(job.begin() + at, job.begin() + std::min(job.size(), at + chunkSize));
    ins.modify(chunk.data(), chunk.size());
    append(out, chunk);
  }
  std::uint8_t remain[kInsertRemainMax];
  // finish is told the size of the whole job and returns how many bytes still follow; that is none
  // when the job's own zeros made room for the commands.
  std::size_t n = ins.finish(remain, job.size());
  out.insert(out.end(), remain, remain + n);
  return out;
}

Bytes withoutTrailingZeros(Bytes b) {
  while (!b.empty() && b.back() == 0) b.pop_back();
  return b;
}

// A job: start frame, filler commands (one with the job-name code's bytes in its payload),
// the job name ending at `nameEnd` when asked, more records, then zeros to `total`.
struct JobShape {
  const char* what;
  // Where the job-name record ends, padding included.
  std::size_t nameEnd;  // 0: no job-name command
  // The job is padded up to this size but never cut, so 0 leaves it at its natural length.
  std::size_t total;
  std::size_t tailRecords = 64;
};
Bytes makeJob(const JobShape& s, std::size_t* nameEndOut) {
  Bytes job = startFrame();
  // These bytes look like a job-name record but lie inside another command's payload. An inserter
  // that searched for them instead of stepping by lengths would insert here.
  Bytes decoy = {0x23, 0x23, 0x00, 0x22, 0, 0, 0, 4, 'f', 'a', 'k', 'e'};
  append(job, sharp(0x0001, decoy));
  Bytes name = sharp(0x0022, text("shirt front"));
  if (s.nameEnd) {
    // Sizes the filler so that the name ends exactly at nameEnd. For 2500 that is 2500 - 52 - 20 -
    // 8 = 2420: start frame and decoy record, name record, filler header. The subtraction is
    // unsigned, so nameEnd must be at least 80, and a multiple of four keeps the filler free of
    // padding.
    std::size_t fill = s.nameEnd - job.size() - name.size() - 8;
    append(job, sharp(0x0030, Bytes(fill, 0x5a)));
    append(job, name);
  }
  *nameEndOut = job.size();
  append(job, sharp(0x0050, Bytes(s.tailRecords, 0x77)));
  if (job.size() < s.total) job.resize(s.total, 0);
  return job;
}

TEST(CommandInsertion, MatchesTheParsedReferenceOverChunkSizes) {
  const std::string path = "/home/shop/jobs/front.svq7";
  std::uint8_t commands[kInsertCarryMax];
  std::size_t n = SetFileName(commands, path);
  n += SetAutoJobDelete(commands + n, 2);
  const Bytes cmds(commands, commands + n);  // 28 bytes

  // In the fourth shape the name ends at 4024 and the last record takes 8 + 64 = 72 bytes, so the
  // job ends at 4096 with no zeros to give up.
  const JobShape shapes[] = {
      {"name at 2500, zero trailer, total on 2048", 2500, 12288},
      {"name, total off 2048 with a long zero trailer", 2500, 12000},
      {"name, total off 2048, pad shorter than the commands", 2500, 4096 - 10},
      {"name, no trailer at all, total on 2048", 4096 - 8 - 64, 0},
      {"no job name, total on 2048", 0, 8192},
      {"no job name, total off 2048", 0, 8000},
  };
  for (const JobShape& s : shapes) {
    std::size_t nameEnd = 0;
    // Without a job name makeJob still reports an end, 32 + 20 = 52, so the chunk sizes derived
    // from it stay above zero.
    Bytes job = makeJob(s, &nameEnd);
    Reference ref = parseAndInsert(job, cmds);
    ASSERT_EQ(ref.found, s.nameEnd != 0) << s.what;
    // Chunk sizes that put the name's end at a chunk end, just after one, the name's header
    // across a boundary, a chunk shorter than the commands, and whole-file chunks.
    const std::size_t chunks[] = {1, 3, n - 1, n, nameEnd, nameEnd - 1, nameEnd + 1, nameEnd - 20, 2048, 1 << 20};
    for (std::size_t chunk : chunks) {
      SCOPED_TRACE(std::string(s.what) + ", chunk " + std::to_string(chunk));
      Bytes out = stream(job, chunk, path, 2);
      if (!ref.found) {
        EXPECT_EQ(out, job) << "a job without a job name goes unchanged";
        continue;
      }
      EXPECT_EQ(withoutTrailingZeros(out), withoutTrailingZeros(ref.inserted));
      EXPECT_EQ(out.size() % 2048, 0u) << out.size();
      EXPECT_GE(out.size(), withoutTrailingZeros(ref.inserted).size() + 1) << "no zero trailer left";
      // When the job already ends on a multiple of 2048 and its last n bytes are zero, the
      // commands use up those zeros and the size must not change: the first shape stays at 12288.
      bool trailerCarries = job.size() % 2048 == 0 && std::all_of(job.end() - static_cast<long>(n), job.end(),
                                                                  [](std::uint8_t b) { return b == 0; });
      if (trailerCarries) {
        EXPECT_EQ(out.size(), job.size()) << "the trailer takes the commands";
      }
    }
  }
}

TEST(CommandInsertion, StopsAtBytesThatAreNoRecord) {
  // A job-name command after something that is not a record is not looked for.
  Bytes job = startFrame();
  // 0x41 is none of 0, 0x1b and 0x23, so it gives no length to step over and the walk ends there.
  job.push_back(0x41);
  append(job, sharp(0x0022, text("late")));
  job.resize(2048, 0);
  EXPECT_EQ(stream(job, 100, "/x/y.svq7", 1), job);
}

TEST(CommandInsertion, AHugePayloadLengthIsSkippedWithoutOverflow) {
  Bytes job = startFrame();
  // Rounding this length up to four needs more than 32 bits. In 32-bit arithmetic 0xffffffff + 3
  // wraps to 2 and masks to 0, and the name right behind it would be taken for a record.
  Bytes big = {0x23, 0x23, 0x00, 0x60, 0xff, 0xff, 0xff, 0xff};
  append(job, big);
  append(job, sharp(0x0022, text("inside the payload")));
  job.resize(4096, 0);
  EXPECT_EQ(stream(job, 512, "/x/y.svq7", 1), job);
}

TEST(CommandInsertion, NameOnlyForTheViewer) {
  Bytes job = startFrame();
  append(job, sharp(0x0022, text("n")));
  job.resize(2048, 0);
  Bytes out = stream(job, 7, "/a/b.svq7", 0);
  // The start frame takes 32 bytes and the one-letter name record 12, so the insertion point is
  // 44. Auto-delete 0 adds no command of its own.
  Bytes want(job.begin(), job.begin() + 44);
  append(want, sharp(0x0021, text("b.svq7")));
  ASSERT_EQ(out.size(), 2048u);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
}

}  // namespace
}  // namespace vrn7::printapi
