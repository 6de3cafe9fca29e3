// Scenario records are written with designated initializers and leave the other fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "job_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <streambuf>
#include <string>

#include "code_of.h"
#include "error.h"
#include "sample_stream.h"
#include "stream_checker.h"

namespace ZdBidi {
namespace {

using Bytes = std::vector<uint8_t>;

// Hand-written wire bytes, so that the readers are not checked against the writers alone.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Zeros(size_t n) { return Bytes(n, 0); }
Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Start(uint32_t id) { return Bytes{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x43, 0} + Be32(id) + Zeros(20); }
Bytes End(uint32_t id) { return Bytes{0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0} + Be32(id) + Zeros(4); }
Bytes Cmd(uint16_t code, const Bytes& payload) {
  return Bytes{'#', '#', uint8_t(code >> 8), uint8_t(code)} + Be32(uint32_t(payload.size())) + payload;
}
Bytes Frame(const Bytes& body) { return Bytes{'@', '@', 0, 0} + Be32(uint32_t(body.size())) + body; }
Bytes Filled(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
  return b;
}

using ZdBidi::testing::CodeOf;

TEST(JobContainerTest, RequestSerializationSizes) {
  struct Case {
    const char* name;
    std::vector<size_t> payloads;
    size_t size;
  };
  const Case cases[] = {
      {"no commands", {}, 6144},
      {"one 8-byte command", {8}, 6144},
      {"body one byte short of a block", {1607}, 6144},
      {"body ends on a block", {1608}, 8192},
      {"body one byte past a block", {1609}, 8192},
  };
  for (const auto& c : cases) {
    Vrn7RequestJob job{JobStart{0x0C, 0x43, 0x01020304}, {}, JobEnd{0, 0x01020304}};
    for (size_t p : c.payloads) job.commands.push_back({Command{0x6c, Filled(p)}, true});
    const Bytes out = job.Serialize();
    EXPECT_EQ(out.size(), c.size) << c.name;
    Bytes expected = Zeros(2432) + Start(0x01020304);
    for (size_t p : c.payloads) expected = expected + Cmd(0x6c, Filled(p));
    expected = expected + End(0x01020304);
    ASSERT_GE(out.size(), expected.size() + 2049) << c.name;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << c.name;
    EXPECT_TRUE(std::all_of(out.begin() + expected.size(), out.end(), [](uint8_t b) { return b == 0; })) << c.name;
    EXPECT_EQ(job.RequiredResponseCount(), c.payloads.size());
  }
}

TEST(JobContainerTest, RequiredResponsesCountOnlyAnsweredCommands) {
  Vrn7RequestJob job;
  job.commands = {{Command{1, {}}, true}, {Command{2, {}}, false}, {Command{3, {}}, true}};
  EXPECT_EQ(job.RequiredResponseCount(), 2u);
}

TEST(JobContainerTest, NetworkFrameWrapsTheJobBytes) {
  const Bytes body = Filled(300);
  EXPECT_EQ(SerializeAsVrn7NetworkBidi(body), Frame(body));
  Bytes be;
  copy_as_big_endian(uint16_t{0xA1B2}, be);
  copy_as_big_endian(uint32_t{0x01020304}, be);
  EXPECT_EQ(be, (Bytes{0xA1, 0xB2, 1, 2, 3, 4}));
}

struct ReaderCase {
  const char* name;
  Bytes bytes;
  int vector_jobs;  // jobs from the whole buffer, -1: IncorrectResponse
  int stream_jobs;  // jobs read one by one before the stream reader fails
  size_t first_commands;
};

std::vector<ReaderCase> ReaderCases() {
  const Bytes job = Start(7) + Cmd(0x30, Filled(16)) + End(7);
  return {
      {"plain job", job, 1, 1, 1},
      {"bytes of any value before the start marker", Zeros(100) + Bytes{1, 2, 0x1B, 0x7C, 0x40, 9} + job, 1, 1, 1},
      {"100 zeros before the first command", Start(7) + Zeros(100) + Cmd(0x30, Filled(16)) + End(7), 1, 1, 1},
      {"padding between commands", Start(7) + Cmd(1, Filled(5)) + Zeros(3) + Cmd(2, {}) + End(7), 1, 1, 2},
      {"two jobs 4096 zeros apart", job + Zeros(4096) + Start(8) + End(8), 2, 2, 1},
      {"job and trailer zeros", job + Zeros(2048), -1, 1, 1},
      {"end record id not compared", Start(7) + Cmd(1, {}) + End(99), 1, 1, 1},
      {"hash not followed by hash", Start(7) + Bytes{'#', 'x'} + Zeros(6) + End(7), -1, 0, 0},
      {"payload shorter than its length", Start(7) + Bytes{'#', '#', 0, 1} + Be32(100) + Filled(10), -1, 0, 0},
      {"ends right after the code", Start(7) + Bytes{'#', '#', 0, 1}, -1, 0, 0},
      {"bad end marker", Start(7) + Cmd(1, {}) + Bytes{0x1B, 0x7C, 0x31, 0x30, 0x25} + Zeros(11), -1, 0, 0},
      {"short end record", Start(7) + Cmd(1, {}) + Bytes{0x1B, 0x7C, 0x31, 0x30, 0x24, 0}, -1, 0, 0},
      {"start marker cut at the end", Zeros(10) + Bytes{0x1B, 0x7C, 0x31}, -1, 0, 0},
      {"short start record", Bytes{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C}, -1, 0, 0},
      {"announced payload near 4 GiB", Start(7) + Bytes{'#', '#', 0, 1} + Be32(0xFFFFFFF0u) + Filled(64), -1, 0, 0},
      {"nothing", {}, 0, 0, 0},
  };
}

TEST(JobContainerTest, ReadersAgreeOnFixtures) {
  for (const auto& c : ReaderCases()) {
    std::vector<Vrn7Job> jobs;
    const int32_t code = CodeOf([&] { jobs = ParseVrn7Job(c.bytes); });
    if (c.vector_jobs < 0) {
      EXPECT_EQ(code, 1006) << c.name;
    } else {
      EXPECT_EQ(code, 0) << c.name;
      EXPECT_EQ(jobs.size(), size_t(c.vector_jobs)) << c.name;
      if (!jobs.empty()) {
        EXPECT_EQ(jobs[0].start.job_id, 7u) << c.name;
        EXPECT_EQ(jobs[0].commands.size(), c.first_commands) << c.name;
      }
    }

    std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
    std::vector<Vrn7Job> read;
    for (int i = 0; i < c.stream_jobs; ++i) read.push_back(ParseVrn7Job(in));
    if (!read.empty()) {
      EXPECT_EQ(read[0].commands.size(), c.first_commands) << c.name;
      EXPECT_EQ(read[0].commands, jobs.empty() ? read[0].commands : jobs[0].commands) << c.name;
    }
    EXPECT_EQ(CodeOf([&] { ParseVrn7Job(in); }), 1006) << c.name << ": read past the last job";
  }
}

TEST(JobContainerTest, ParsedFieldsOfARecord) {
  const Bytes bytes = Bytes{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x43, 0xEE} + Be32(0xDEADBEEF) + Filled(20) +
                      Cmd(0x1234, Filled(3)) + Bytes{0x1B, 0x7C, 0x31, 0x30, 0x24, 0x05, 0, 0} + Be32(0xDEADBEEF) +
                      Zeros(4);
  const auto jobs = ParseVrn7Job(bytes);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].start.type, 0x0C);
  EXPECT_EQ(jobs[0].start.category, 0x43);
  EXPECT_EQ(jobs[0].start.job_id, 0xDEADBEEFu);
  EXPECT_EQ(jobs[0].end.type, 5);
  ASSERT_EQ(jobs[0].commands.size(), 1u);
  EXPECT_EQ(jobs[0].commands[0].code, 0x1234);
  EXPECT_EQ(jobs[0].commands[0].payload, Filled(3));
}

TEST(JobContainerTest, SerializedRequestParsesBack) {
  Vrn7RequestJob job{JobStart{0x0C, 0x43, 42},
                     {{Command{0x16, Zeros(8)}, true}, {Command{0x6c, Filled(9)}, true}},
                     JobEnd{0, 42}};
  std::istringstream in(std::string(reinterpret_cast<const char*>(job.Serialize().data()), job.Serialize().size()));
  const Vrn7Job back = ParseVrn7Job(in);
  EXPECT_EQ(back.start.job_id, 42u);
  ASSERT_EQ(back.commands.size(), 2u);
  EXPECT_EQ(back.commands[1].payload, Filled(9));
}

TEST(JobContainerTest, PiecewiseWalkHandsOverKilobytesThenTheRestThenAnEndMark) {
  struct Case {
    size_t payload;
    std::vector<size_t> pieces;  // lengths; SIZE_MAX stands for the end mark
  };
  const Case cases[] = {
      {2048, {1024, 1024, 0, SIZE_MAX}},
      {1500, {1024, 476, SIZE_MAX}},
      {0, {0, SIZE_MAX}},
  };
  for (const auto& c : cases) {
    const Bytes payload = Filled(c.payload);
    const Bytes bytes = Start(5) + Cmd(0x61, payload) + End(5);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<size_t> seen;
    Bytes joined;
    const size_t n = WalkVrn7Job(5, in, PieceCallback([&](uint32_t code, const uint8_t* data, size_t length) {
                                   EXPECT_EQ(code, 0x61u);
                                   seen.push_back(data ? length : SIZE_MAX);
                                   if (data) joined.insert(joined.end(), data, data + length);
                                 }));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(seen, c.pieces) << c.payload;
    EXPECT_EQ(joined, payload);
  }
}

TEST(JobContainerTest, WalkersDropJobsOfAnotherId) {
  const Bytes bytes = Start(5) + Cmd(1, Filled(3000)) + Cmd(2, {}) + End(5);
  size_t calls = 0;
  std::istringstream a(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(WalkVrn7Job(6, a, PieceCallback([&](uint32_t, const uint8_t*, size_t) { ++calls; })), 0u);
  std::istringstream b(std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(WalkVrn7Job(6, b, CommandCallback([&](const Command&) { ++calls; })), 0u);
  EXPECT_EQ(calls, 0u);
  std::istringstream c(std::string(bytes.begin(), bytes.end()));
  std::vector<uint16_t> codes;
  EXPECT_EQ(WalkVrn7Job(5, c, CommandCallback([&](const Command& cmd) { codes.push_back(cmd.code); })), 2u);
  EXPECT_EQ(codes, (std::vector<uint16_t>{1, 2}));
}

TEST(JobContainerTest, NetworkFrameReaders) {
  const Bytes one = Start(3) + Cmd(0x20, Filled(16)) + End(3);
  const Bytes two = Start(4) + Cmd(0x21, {}) + End(4);
  struct Case {
    const char* name;
    Bytes bytes;
    int jobs;       // -1: IncorrectResponse
    size_t walked;  // commands of job id 3 that the walker hands over
  };
  const Case cases[] = {
      {"one job", Frame(one), 1, 1},
      {"two jobs in one frame", Frame(one + two + Start(3) + Cmd(0x22, {}) + End(3)), 3, 2},
      {"single at signs skipped", Bytes{'@', 'x', 0, '@', 1} + Frame(one), 1, 1},
      {"zeros after the last job in the frame", Frame(one + Zeros(4)), -1, SIZE_MAX},
      {"frame shorter than its job", Bytes{'@', '@', 0, 0} + Be32(20) + one, -1, SIZE_MAX},
      {"announced length near 4 GiB", Bytes{'@', '@', 0, 0} + Be32(0xFFFFFFF0u) + one, -1, SIZE_MAX},
      {"no frame header", one, -1, SIZE_MAX},
      {"header cut short", Bytes{'@', '@', 0, 0, 0}, -1, SIZE_MAX},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
    std::vector<Vrn7Job> jobs;
    const int32_t code = CodeOf([&] { jobs = ParseVrn7NetworkBidi(in); });
    if (c.jobs < 0) {
      EXPECT_EQ(code, 1006) << c.name;
    } else {
      EXPECT_EQ(code, 0) << c.name;
      EXPECT_EQ(jobs.size(), size_t(c.jobs)) << c.name;
    }
    std::istringstream w(std::string(c.bytes.begin(), c.bytes.end()));
    size_t walked = 0;
    const int32_t walk_code =
        CodeOf([&] { walked = WalkVrn7NetworkBidi(3, w, CommandCallback([](const Command&) {})); });
    if (c.walked == SIZE_MAX) {
      EXPECT_EQ(walk_code, 1006) << c.name;
    } else {
      EXPECT_EQ(walk_code, 0) << c.name;
      EXPECT_EQ(walked, c.walked) << c.name;
    }
  }
  EXPECT_EQ(ParseVrn7NetworkBidi(Bytes{9, '@', '@', 0, 0} + Be32(3) + Bytes{1, 2, 3, 4}), (Bytes{1, 2, 3}));
  EXPECT_EQ(CodeOf([&] { ParseVrn7NetworkBidi(Bytes{'@', '@', 0, 0} + Be32(3) + Bytes{1, 2}); }), 1006);
}

// A peer that keeps sending bytes (16 MiB, then it ends, so that a reader without a limit fails
// the count below instead of hanging); counts what the reader took.
class EndlessBytes : public std::streambuf {
 public:
  explicit EndlessBytes(char fill) : fill_(fill) {}
  size_t taken = 0;

 protected:
  int_type underflow() override {
    if (taken >= (16u << 20)) return traits_type::eof();
    buffer_.assign(4096, fill_);
    taken += buffer_.size();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  char fill_;
  std::string buffer_;
};

TEST(JobContainerTest, MarkerSearchesGiveUpAfterTheStrayByteLimit) {
  const Bytes job = Start(3) + Cmd(0x20, Filled(16)) + End(3);
  const Bytes junk(kMaxStrayBytes, 0x55);
  struct Case {
    const char* name;
    Bytes bytes;
    bool framed;  // read with the network frame readers, else with the job readers
    bool ok;
  };
  const Case cases[] = {
      {"job after as much junk as allowed", junk + job, false, true},
      {"job after one byte too many", junk + Bytes{0x55} + job, false, false},
      {"marker prefixes count as skipped", junk + Bytes{0x1B, 0x7C, 0x31} + job, false, false},
      {"frame after as much junk as allowed", junk + Frame(job), true, true},
      {"frame after one byte too many", junk + Bytes{0x55} + Frame(job), true, false},
      {"single at signs count as skipped", junk + Bytes{'@', 'x'} + Frame(job), true, false},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
    const int32_t code = CodeOf([&] {
      if (c.framed) {
        ParseVrn7NetworkBidi(in);
      } else {
        ParseVrn7Job(in);
      }
    });
    EXPECT_EQ(code, c.ok ? 0 : 1006) << c.name;
    const int32_t vector_code =
        CodeOf([&] { c.framed ? (void)ParseVrn7NetworkBidi(c.bytes) : (void)ParseVrn7Job(c.bytes); });
    EXPECT_EQ(vector_code, c.ok ? 0 : 1006) << c.name << " (byte vector)";
  }

  // Junk without end fails at the limit rather than when the exchange times out.
  struct Endless {
    const char* name;
    char fill;
    std::function<void(std::istream&)> read;
  };
  const Endless endless[] = {
      {"job reader", 0x00, [](std::istream& in) { ParseVrn7Job(in); }},
      {"job walker", 0x1B, [](std::istream& in) { WalkVrn7Job(3, in, CommandCallback([](const Command&) {})); }},
      {"frame reader", '@' + 1, [](std::istream& in) { ParseVrn7NetworkBidi(in); }},
      {"frame walker", 0x55,
       [](std::istream& in) { WalkVrn7NetworkBidi(3, in, CommandCallback([](const Command&) {})); }},
  };
  for (const auto& e : endless) {
    EndlessBytes peer(e.fill);
    std::istream in(&peer);
    EXPECT_EQ(CodeOf([&] { e.read(in); }), 1006) << e.name;
    EXPECT_LE(peer.taken, kMaxStrayBytes + 4096) << e.name;
  }
}

}  // namespace
}  // namespace ZdBidi

namespace ZdBidi {
namespace {

// A page as the imaging encoder writes it reads as one job with the same commands.
TEST(JobContainerTest, EncodedPageParsesAsAJob) {
  for (int preview : {0, 1, 2}) {
    const Bytes stream = vrn7::test::encodeSamplePage({.previewPosition = preview});
    const vrn7::test::StreamInfo info = vrn7::test::checkStream(stream);
    ASSERT_TRUE(info.ok()) << preview;
    std::istringstream in(std::string(stream.begin(), stream.end()));
    const Vrn7Job job = ParseVrn7Job(in);
    EXPECT_EQ(job.start.category, 0x50);
    // The job time is the one native-order field; read as big-endian it is byte-swapped.
    EXPECT_EQ(job.start.job_id, 0x34125A5Au);
    ASSERT_EQ(job.commands.size(), info.commands.size()) << preview;
    for (size_t i = 0; i < job.commands.size(); ++i) {
      EXPECT_EQ(job.commands[i].code, info.commands[i].code) << i;
      EXPECT_TRUE(std::equal(job.commands[i].payload.begin(), job.commands[i].payload.end(),
                             info.commands[i].payload.begin(), info.commands[i].payload.end()))
          << i;
    }
    // The trailer stays unread; only another job could follow it.
    EXPECT_EQ(CodeOf([&] { ParseVrn7Job(in); }), 1006);
    EXPECT_EQ(CodeOf([&] { ParseVrn7Job(stream); }), 1006) << "trailer zeros after the last job";
  }
}

}  // namespace
}  // namespace ZdBidi
