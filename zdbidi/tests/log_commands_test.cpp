// Log chunk reassembly and the streamed parts-log reply.
#include "commands/log_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "command_test_util.h"

namespace ZdBidi::commands {
namespace {

using testing::ErrorCodeOf;
using testing::ResultPayload;

// Builds a chunk reply with a 16-byte header: result 0 in bytes 0 to 3, index in 4 to 7, data
// length in 8 to 11 and the final flag in 12. The data follows from byte 16.
Command Chunk(uint32_t index, const std::string& data, bool final) {
  auto p = ResultPayload(0, 16);
  // Big-endian: the shifts run 24, 16, 8, 0, so index 258 becomes 00 00 01 02.
  for (int i = 0; i < 4; ++i) p[4 + i] = uint8_t(index >> (24 - 8 * i));
  const uint32_t n = uint32_t(data.size());
  for (int i = 0; i < 4; ++i) p[8 + i] = uint8_t(n >> (24 - 8 * i));
  p[12] = final ? 1 : 0;
  p.insert(p.end(), data.begin(), data.end());
  return Command{kLogChunkReply, p};
}

// What one parser run left behind. The received text is kept even when the run ended in an error.
struct LogRun {
  std::string received;
  bool complete = false;
  int error = 0;
};

// Feeds the replies to a fresh parser in the given order. The callback returns false on call
// number stop_after_calls; the default of -1 is never reached, since calls counts up from 1.
LogRun RunLog(const std::vector<Command>& replies, int stop_after_calls = -1) {
  LogRun run;
  int calls = 0;
  FetchLogResponseParser parser([&](const uint8_t* d, size_t n) {
    run.received.append(reinterpret_cast<const char*>(d), n);
    // The bar marks where each callback call ended, so two empty chunks show up as "||" instead of
    // vanishing.
    run.received += '|';
    return ++calls != stop_after_calls;
  });
  run.error = ErrorCodeOf([&] {
    for (const Command& c : replies) parser.OnCommand(c);
  });
  run.complete = parser.IsComplete();
  return run;
}

// The callback must see chunks in index order, each once, whatever order they arrive in. For "2 1
// 0", chunks 2 and 1 wait in the cache until 0 arrives, and then all three are delivered.
TEST(LogReassembly, OrderDuplicatesAndGaps) {
  struct Case {
    const char* name;
    std::vector<Command> replies;
    std::string received;
    bool complete;
  };
  // In the gap case chunk 2 stays cached because 1 never comes: only "a|" is delivered, and having
  // seen the final flag is not enough to be complete.
  const Case cases[] = {
      {"in order", {Chunk(0, "a", false), Chunk(1, "b", false), Chunk(2, "c", true)}, "a|b|c|", true},
      {"1 0 2", {Chunk(1, "b", false), Chunk(0, "a", false), Chunk(2, "c", true)}, "a|b|c|", true},
      {"2 1 0", {Chunk(2, "c", true), Chunk(1, "b", false), Chunk(0, "a", false)}, "a|b|c|", true},
      {"gap", {Chunk(0, "a", false), Chunk(2, "c", true)}, "a|", false},
      {"other codes ignored", {Command{0x30, ResultPayload(0, 16)}, Chunk(0, "a", true)}, "a|", true},
      // A second copy of a delivered chunk must not hold back the chunks cached behind it.
      {"stale copy",
       {Chunk(0, "a", false), Chunk(2, "c", true), Chunk(0, "a", false), Chunk(1, "b", false)},
       "a|b|c|",
       true},
      {"cached twice",
       {Chunk(2, "c", true), Chunk(2, "c", true), Chunk(1, "b", false), Chunk(0, "a", false)},
       "a|b|c|",
       true},
      {"after the final", {Chunk(0, "a", true), Chunk(1, "b", false), Chunk(0, "a", true)}, "a|", true},
      {"empty chunks", {Chunk(0, "", false), Chunk(1, "", true)}, "||", true},
  };
  for (const Case& c : cases) {
    const LogRun run = RunLog(c.replies);
    EXPECT_EQ(run.error, 0) << c.name;
    EXPECT_EQ(run.received, c.received) << c.name;
    EXPECT_EQ(run.complete, c.complete) << c.name;
  }
}

// Returning false ends delivery but not the bookkeeping. Chunks 1 and 2 are still counted, so a
// caller that stops early is not told that the transfer was broken.
TEST(LogReassembly, StoppedCallbackStillCompletes) {
  const LogRun run = RunLog({Chunk(0, "a", false), Chunk(1, "b", false), Chunk(2, "c", true)}, 1);
  EXPECT_EQ(run.received, "a|");
  EXPECT_TRUE(run.complete);
}

TEST(LogReassembly, MalformedChunks) {
  auto too_long = Chunk(0, "abc", true);
  too_long.payload[11] = 4;  // announces a byte more than it carries
  // A length of 0xFFFFFFFF plus the 16 header bytes would wrap to 15 in 32-bit arithmetic and pass
  // a simple size check against the 19 bytes present.
  auto huge = Chunk(0, "abc", true);
  huge.payload[8] = huge.payload[9] = huge.payload[10] = huge.payload[11] = 0xFF;
  // One byte less than the fixed header.
  const Command short_header{kLogChunkReply, ResultPayload(0, 15)};
  for (const Command& c : {too_long, huge, short_header}) EXPECT_EQ(RunLog({c}).error, 1006);
}

// Chunk 0 never arrives, so nothing can be delivered and each chunk has to be cached. The loop
// sends one more than the cache may hold, and that has to fail instead of growing without bound.
TEST(LogReassembly, CacheIsCapped) {
  std::vector<Command> replies;
  for (uint32_t i = 1; i <= kMaxCachedLogChunks + 1; ++i) replies.push_back(Chunk(i, "x", false));
  EXPECT_EQ(RunLog(replies).error, 1006);
}

// The log request is a single command with no maintenance mode command ahead of it. One response
// is enough for the job; whether all chunks came is for the parser to say.
TEST(LogJob, Request) {
  const auto job = FetchLog::CreateJob(12);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x23}));
  EXPECT_EQ(job.RequiredResponseCount(), 1u);
}

// Hands one reply payload to the parser the way the job client's walker does: whole
// kilobytes, then the rest (also when empty), then the end mark.
void Walk(FetchPartsLogResponseParser& parser, uint32_t code, const std::vector<uint8_t>& payload) {
  // The offset never passes the size, so the unsigned subtraction cannot wrap. A payload of 2536
  // bytes goes out as 1024, 1024 and 488.
  size_t off = 0;
  for (; payload.size() - off >= 1024; off += 1024) parser.OnResponsePayload(code, payload.data() + off, 1024);
  parser.OnResponsePayload(code, payload.data() + off, payload.size() - off);
  parser.OnResponsePayload(code, nullptr, 0);
}

// Lays out the reply header: result in bytes 0 to 3, 18 digits from 4, serial number from 24 to
// 35, log from 36. The log cycles through the alphabet so that a byte lost or repeated at a piece
// boundary changes the text.
std::vector<uint8_t> PartsReply(uint32_t result, size_t log_bytes) {
  auto p = ResultPayload(result, kPartsLogHeaderSize);
  const std::string digits = "123456789012345678", serial = "SERIAL000001";
  std::copy(digits.begin(), digits.end(), p.begin() + 4);
  std::copy(serial.begin(), serial.end(), p.begin() + 24);
  for (size_t i = 0; i < log_bytes; ++i) p.push_back(uint8_t('a' + i % 26));
  return p;
}

// Keeps the piece lengths beside the joined text, since the same text could be delivered in
// differently cut pieces.
struct PartsRun {
  std::vector<size_t> pieces;  // lengths handed to the callback; SIZE_MAX for the end mark
  std::string log;
  PartsLog response;
  int error = 0;
};

// The parser always expects the kPartsLogReplyVrn7 code, so replies listed under other codes test
// that they are skipped. GetResponse is called inside ErrorCodeOf because it can throw; response
// then keeps its defaults.
PartsRun RunParts(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& replies) {
  PartsRun run;
  FetchPartsLogResponseParser parser(kPartsLogReplyVrn7, [&](const uint8_t* d, size_t n) {
    run.pieces.push_back(d == nullptr ? SIZE_MAX : n);
    if (d != nullptr) run.log.append(reinterpret_cast<const char*>(d), n);
    return true;
  });
  run.error = ErrorCodeOf([&] {
    for (const auto& [code, payload] : replies) Walk(parser, code, payload);
    run.response = parser.GetResponse();
  });
  return run;
}

// The first piece loses the 36 header bytes, so at most 988 bytes of it reach the callback. For
// 2500 log bytes the reply has 2536, walked as 1024, 1024, 488 and delivered as 988, 1024, 488.
TEST(PartsLog, PieceBoundaries) {
  struct Case {
    size_t log_bytes;
    std::vector<size_t> pieces;
  };
  // With 988 log bytes the reply is exactly 1024 long and the walker adds an empty rest. That rest
  // must not reach the callback, which sees one piece and the end mark. With no log at all, it
  // sees the end mark alone.
  const Case cases[] = {
      {2500, {988, 1024, 488, SIZE_MAX}},        {0, {SIZE_MAX}}, {988, {988, SIZE_MAX}}, {989, {988, 1, SIZE_MAX}},
      {1024 - 36 + 1024, {988, 1024, SIZE_MAX}},
  };
  for (const Case& c : cases) {
    const auto reply = PartsReply(0, c.log_bytes);
    const PartsRun run = RunParts({{kPartsLogReplyVrn7, reply}});
    EXPECT_EQ(run.error, 0) << c.log_bytes;
    EXPECT_EQ(run.pieces, c.pieces) << c.log_bytes;
    EXPECT_EQ(run.response.log_size, c.log_bytes);
    EXPECT_EQ(run.log, std::string(reply.begin() + 36, reply.end()));
    EXPECT_EQ(run.response.digits_18_code, "123456789012345678");
    EXPECT_EQ(run.response.serial_number, "SERIAL000001");
  }
}

TEST(PartsLog, HeaderSplitAcrossPieces) {
  // Pieces of 10 bytes: the header is gathered over four of them.
  const auto payload = PartsReply(0, 50);
  PartsRun run;
  FetchPartsLogResponseParser parser(kPartsLogReplyVrn7, [&](const uint8_t* d, size_t n) {
    if (d != nullptr) run.log.append(reinterpret_cast<const char*>(d), n);
    return true;
  });
  // The fourth piece holds the last 6 header bytes and the first 4 log bytes, so the parser has to
  // split it. The ninth and last piece has 6 bytes.
  for (size_t off = 0; off < payload.size(); off += 10)
    parser.OnResponsePayload(kPartsLogReplyVrn7, payload.data() + off, std::min<size_t>(10, payload.size() - off));
  parser.OnResponsePayload(kPartsLogReplyVrn7, nullptr, 0);
  const PartsLog log = parser.GetResponse();
  EXPECT_EQ(log.log_size, 50u);
  EXPECT_EQ(run.log, std::string(payload.begin() + 36, payload.end()));
  EXPECT_EQ(log.serial_number, "SERIAL000001");
}

// With a nonzero result the callback is not called at all, not even for the end mark, and the
// header texts stay empty although this reply carries them.
TEST(PartsLog, ResultsAndFailures) {
  const PartsRun refused = RunParts({{kPartsLogReplyVrn7, PartsReply(5, 100)}});
  EXPECT_EQ(refused.error, 0);
  EXPECT_EQ(refused.response.result_code, 5u);
  EXPECT_TRUE(refused.pieces.empty());
  EXPECT_EQ(refused.response.serial_number, "");

  // A refusal may come without the rest of the header.
  EXPECT_EQ(RunParts({{kPartsLogReplyVrn7, ResultPayload(6, 4)}}).response.result_code, 6u);
  // With result 0 the full 36-byte header is required, so 10 bytes fail. The next reply cannot
  // even hold the four result bytes.
  EXPECT_EQ(RunParts({{kPartsLogReplyVrn7, ResultPayload(0, 10)}}).error, 1006);
  EXPECT_EQ(RunParts({{kPartsLogReplyVrn7, ResultPayload(0, 3)}}).error, 1006);
  // No reply with the expected code is not an empty log, whatever came under other codes.
  const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> no_expected_reply[] = {
      {},
      {{kPartsLogReplyVrn9, PartsReply(0, 10)}},
      {{kPartsLogReplyVrn9, ResultPayload(5, 4)}},
      {{0x30, ResultPayload(0, 3)}},
  };
  // The result 5 under the other code must not surface as a refusal; the error is 1006 as for no
  // reply. The end mark is withheld too, so the callback cannot mistake this for an empty log.
  for (const auto& replies : no_expected_reply) {
    const PartsRun run = RunParts(replies);
    EXPECT_EQ(run.error, 1006) << replies.size();
    EXPECT_TRUE(run.pieces.empty());
  }
  // Pieces of other replies are ignored.
  const PartsRun mixed = RunParts({{0x30, ResultPayload(0, 16)}, {kPartsLogReplyVrn7, PartsReply(0, 3)}});
  EXPECT_EQ(mixed.error, 0);
  EXPECT_EQ(mixed.log, "abc");
}

// The payload is two big-endian words: seconds since the printer's base time, then the third
// argument unchanged.
TEST(PartsLog, Request) {
  const auto since = printer_base_time() + std::chrono::seconds(0x0A0B0C0D);
  const auto job = FetchPartsLog::CreateJob(4, since, 0x11223344);
  EXPECT_EQ(testing::CodesOf(job), (std::vector<uint16_t>{0x97}));
  EXPECT_EQ(job.commands[0].command.payload, testing::Hex("0a 0b 0c 0d 11 22 33 44"));

  // A start the printer clock cannot hold is refused rather than wrapped into another date.
  using std::chrono::seconds;
  const TimePoint base = printer_base_time();
  struct Case {
    TimePoint since;
    int error;  // 0: sent
    const char* first_word;
  };
  // The last second that fits is 2^32 - 1; one more would wrap to 0, the base date itself. One
  // microsecond before the base is refused as well, although cutting it to whole seconds would
  // round it up to 0.
  const Case cases[] = {
      {base, 0, "00 00 00 00"},
      {base + seconds(0xFFFFFFFFll), 0, "ff ff ff ff"},
      {base - std::chrono::microseconds(1), 1000, ""},
      {base + seconds(int64_t{1} << 32), 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_word);
    if (c.error != 0) {
      EXPECT_EQ(testing::ErrorCodeOf([&] { FetchPartsLog::CreateJob(4, c.since, 0); }), c.error);
    } else {
      const auto sent = FetchPartsLog::CreateJob(4, c.since, 0).commands[0].command.payload;
      EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 4), testing::Hex(c.first_word));
    }
  }
}

}  // namespace
}  // namespace ZdBidi::commands
