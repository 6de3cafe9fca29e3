// Writers and readers of protocol jobs and network frames.
#include "job_container.h"

#include <algorithm>
#include <cstring>
#include <streambuf>

#include "byte_order.h"
#include "error.h"

namespace ZdBidi {

namespace {

// Record offsets shared by start and end records.
constexpr size_t kTypeOffset = 5;
constexpr size_t kCategoryOffset = 6;
// The job id is four big-endian bytes, at offsets 8 to 11 of both records.
constexpr size_t kJobIdOffset = 8;
// Payloads are read in slices so that memory grows with the bytes that really arrive.
constexpr size_t kReadSlice = 1u << 20;

void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// A byte source over a vector, a stream buffer, or a bounded part of another source.
class Source {
 public:
  // Get and Peek return a byte as 0 to 255, so -1 can't be mistaken for data. Read reports a short
  // count rather than failing; ReadExactly turns that into an error.
  virtual ~Source() = default;
  virtual int Get() = 0;                            // next byte, or -1 at the end
  virtual int Peek() = 0;                           // the same without taking it
  virtual size_t Read(uint8_t* out, size_t n) = 0;  // fewer than n only at the end
  // Bytes known to remain, or SIZE_MAX when the source cannot tell.
  virtual size_t Known() const { return SIZE_MAX; }
};

class VectorSource final : public Source {
 public:
  // Keeps a reference, not a copy, so the vector must outlive this source and stay unchanged while
  // it is read.
  explicit VectorSource(const std::vector<uint8_t>& v) : v_(v) {}
  int Get() override { return pos_ < v_.size() ? v_[pos_++] : -1; }
  int Peek() override { return pos_ < v_.size() ? v_[pos_] : -1; }
  size_t Read(uint8_t* out, size_t n) override {
    const size_t k = std::min(n, v_.size() - pos_);
    std::memcpy(out, v_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  size_t Known() const override { return v_.size() - pos_; }
  bool AtEnd() const { return pos_ == v_.size(); }

 private:
  const std::vector<uint8_t>& v_;
  size_t pos_ = 0;
};

// Talks to the stream buffer directly: an exception raised while it refills
// reaches the caller instead of becoming a stream state.
class StreamSource final : public Source {
 public:
  // Holds no bytes of its own: the position lives in the stream buffer, so a new StreamSource on
  // the same stream continues where the last one stopped. A stream without a buffer reads as
  // already ended.
  explicit StreamSource(std::istream& in) : sb_(in.rdbuf()) {}
  int Get() override {
    if (sb_ == nullptr) return -1;
    const auto c = sb_->sbumpc();
    return c == std::streambuf::traits_type::eof() ? -1 : c & 0xFF;
  }
  int Peek() override {
    if (sb_ == nullptr) return -1;
    const auto c = sb_->sgetc();
    return c == std::streambuf::traits_type::eof() ? -1 : c & 0xFF;
  }
  size_t Read(uint8_t* out, size_t n) override {
    if (sb_ == nullptr) return 0;
    size_t done = 0;
    // A single sgetn may deliver fewer bytes than asked, so it is repeated until n are there or it
    // yields nothing.
    while (done < n) {
      const auto k = sb_->sgetn(reinterpret_cast<char*>(out + done), static_cast<std::streamsize>(n - done));
      if (k <= 0) break;
      done += static_cast<size_t>(k);
    }
    return done;
  }

 private:
  std::streambuf* sb_;
};

// Makes the end of a frame look like the end of the data, so a job inside it can't read into the
// next frame. The inner source must outlive it and advances with it.
class LimitedSource final : public Source {
 public:
  LimitedSource(Source& inner, size_t limit) : inner_(inner), left_(limit) {}
  int Get() override {
    if (left_ == 0) return -1;
    const int c = inner_.Get();
    // Only a byte really taken uses up the limit; an early end of the inner source leaves Left()
    // above 0.
    if (c >= 0) --left_;
    return c;
  }
  int Peek() override { return left_ == 0 ? -1 : inner_.Peek(); }
  size_t Read(uint8_t* out, size_t n) override {
    const size_t k = inner_.Read(out, std::min(n, left_));
    left_ -= k;
    return k;
  }
  // Over a stream the inner value is SIZE_MAX, so what is left of the frame becomes the bound that
  // ReadPayload checks.
  size_t Known() const override { return std::min(left_, inner_.Known()); }
  size_t Left() const { return left_; }

 private:
  Source& inner_;
  size_t left_;
};

// A source that ends early fails the response check. Asking for 0 bytes always passes.
void ReadExactly(Source& s, uint8_t* out, size_t n) { VerifyResponse(s.Read(out, n) == n); }

uint16_t Read16(Source& s) {
  uint8_t b[2];
  ReadExactly(s, b, 2);
  return vrn7::getBe16(b, 0);
}

uint32_t Read32(Source& s) {
  uint8_t b[4];
  ReadExactly(s, b, 4);
  return vrn7::getBe32(b, 0);
}

// Reads `length` payload bytes; the cap is checked before anything is allocated.
std::vector<uint8_t> ReadPayload(Source& s, uint32_t length, uint32_t cap) {
  // A stream passes the second test for any length because it reports SIZE_MAX, so there the
  // slices below limit the memory.
  VerifyResponse(length <= cap && length <= s.Known());
  std::vector<uint8_t> out;
  size_t got = 0;
  while (got < length) {
    // Grows by at most 1 MiB ahead of the data. A length of 2.5 MiB is read as 1, 1 and 0.5 MiB;
    // if the stream stops after ten bytes, only the first slice was allocated.
    const size_t slice = std::min<size_t>(length - got, kReadSlice);
    out.resize(got + slice);
    ReadExactly(s, out.data() + got, slice);
    got += slice;
  }
  return out;
}

// Consumes the payload through a fixed buffer, so skipping a long one needs no allocation.
void Discard(Source& s, uint32_t length) {
  uint8_t scratch[kPieceSize];
  size_t left = length;
  while (left > 0) {
    const size_t k = std::min(left, sizeof scratch);
    ReadExactly(s, scratch, k);
    left -= k;
  }
}

// The end of the source is -1, not 0, so it stops the loop as any non-zero byte does.
void SkipNull(Source& s) {
  while (s.Peek() == 0) s.Get();
}

// Searches for the start marker byte by byte, passing over stray bytes such as zero padding left
// after the previous job, then reads the rest of the fixed-size record.
JobStart ParseJobStart(Source& s) {
  uint8_t rec[kJobStartSize] = {};
  size_t seen = 0;  // bytes of the marker matched so far
  size_t read = 0;
  while (seen < sizeof kStartMarker) {
    const int c = s.Get();
    VerifyResponse(c >= 0);
    ++read;
    if (c == kStartMarker[seen]) {
      ++seen;
    } else {
      // The marker's first byte appears nowhere else in it, so a mismatch restarts at 0 or 1.
      seen = c == kStartMarker[0] ? 1 : 0;
    }
    // Bytes of the current partial match are not counted as stray. After three stray bytes and two
    // marker bytes, read is 5 and seen is 2, which makes 3.
    VerifyResponse(read - seen <= kMaxStrayBytes);
  }
  // The marker bytes were already consumed by the search, so they are put back in front to make
  // the record offsets hold.
  std::memcpy(rec, kStartMarker, sizeof kStartMarker);
  ReadExactly(s, rec + sizeof kStartMarker, kJobStartSize - sizeof kStartMarker);
  return JobStart{rec[kTypeOffset], rec[kCategoryOffset], vrn7::getBe32(rec, kJobIdOffset)};
}

JobEnd ParseJobEnd(Source& s) {
  uint8_t rec[kJobEndSize];
  ReadExactly(s, rec, kJobEndSize);
  // ParseBody comes here on any byte that is not a command mark, so this check is what refuses
  // garbage between commands.
  VerifyResponse(std::memcmp(rec, kEndMarker, sizeof kEndMarker) == 0);
  return JobEnd{rec[kTypeOffset], vrn7::getBe32(rec, kJobIdOffset)};
}

// Reads the commands and the end record; `on_command(code, length)` must take
// exactly `length` payload bytes from the source.
template <typename OnCommand>
JobEnd ParseBody(Source& s, OnCommand&& on_command) {
  // Zero bytes may stand before each command and before the end record. Nothing is skipped after
  // the end record, so reading stops exactly behind it.
  SkipNull(s);
  while (s.Peek() == kCommandMark) {
    s.Get();
    // The first mark was only peeked at; a single mark without its twin is an error, not an end
    // record.
    VerifyResponse(s.Get() == kCommandMark);
    const uint16_t code = Read16(s);
    const uint32_t length = Read32(s);
    on_command(code, length);
    SkipNull(s);
  }
  return ParseJobEnd(s);
}

Vrn7Job ParseJob(Source& s) {
  Vrn7Job job;
  job.start = ParseJobStart(s);
  job.end = ParseBody(s, [&](uint16_t code, uint32_t length) {
    job.commands.push_back(Command{code, ReadPayload(s, length, kMaxCommandPayload)});
  });
  return job;
}

// Hands over each command before the end record has been checked, so a job that turns out broken
// may already have caused callbacks. Returns the commands delivered, 0 when the id differs.
size_t WalkJob(uint32_t job_id, Source& s, const CommandCallback& callback) {
  const bool match = ParseJobStart(s).job_id == job_id;
  size_t count = 0;
  ParseBody(s, [&](uint16_t code, uint32_t length) {
    // Payloads of a foreign job must still be consumed, or the next command header would be read
    // from the middle of one.
    if (!match) return Discard(s, length);
    callback(Command{code, ReadPayload(s, length, kMaxCommandPayload)});
    ++count;
  });
  return count;
}

size_t WalkJob(uint32_t job_id, Source& s, const PieceCallback& callback) {
  const bool match = ParseJobStart(s).job_id == job_id;
  size_t count = 0;
  // One buffer is reused for every piece, so a callback must copy whatever it wants to keep.
  uint8_t piece[kPieceSize];
  ParseBody(s, [&](uint16_t code, uint32_t length) {
    if (!match) return Discard(s, length);
    // With 1024-byte pieces, a length of 2500 gives two full pieces here and leaves 452 for the
    // last one.
    for (size_t left = length; left >= kPieceSize; left -= kPieceSize) {
      ReadExactly(s, piece, kPieceSize);
      callback(code, piece, kPieceSize);
    }
    const size_t rest = length % kPieceSize;
    ReadExactly(s, piece, rest);
    // Also called when rest is 0, for an empty payload or an exact multiple of the piece size. The
    // pointer is not null then; only the null pointer in the next call marks the end.
    callback(code, piece, rest);
    callback(code, nullptr, 0);
    ++count;
  });
  return count;
}

// Finds "@@" and returns the announced length of the frame body.
uint32_t ParseFrameHeader(Source& s) {
  // Starts at a value no byte can have, so a single mark at the very beginning isn't taken for a
  // pair.
  int previous = -1;
  size_t read = 0;
  for (;;) {
    const int c = s.Get();
    VerifyResponse(c >= 0);
    ++read;
    if (previous == kFrameMark && c == kFrameMark) break;
    // A mark may be the first half of the pair, so it is not counted as stray yet. For one stray
    // byte and then a mark, read is 2 and the count stays 1.
    VerifyResponse(read - (c == kFrameMark ? 1 : 0) <= kMaxStrayBytes);
    previous = c;
  }
  Read16(s);  // unused field
  const uint32_t length = Read32(s);
  VerifyResponse(length <= kMaxFrameLength);
  return length;
}

// Needs complete jobs back to back up to the last byte; anything left over is parsed as another
// job and fails. Empty input gives no jobs.
std::vector<Vrn7Job> ParseJobs(const std::vector<uint8_t>& bytes) {
  VectorSource s(bytes);
  std::vector<Vrn7Job> jobs;
  while (!s.AtEnd()) jobs.push_back(ParseJob(s));
  return jobs;
}

// Walks the jobs straight from the stream without holding the frame in memory. The header must be
// read first, as it yields the limit for the body.
template <typename Callback>
size_t WalkFrame(uint32_t job_id, std::istream& in, const Callback& callback) {
  StreamSource s(in);
  LimitedSource body(s, ParseFrameHeader(s));
  size_t count = 0;
  // Every job of the frame is walked; the frame must end with the last one.
  while (body.Left() > 0) count += WalkJob(job_id, body, callback);
  return count;
}

std::vector<uint8_t> Padded(std::vector<uint8_t> out) {
  // Adds more than one block and at most two, ending on a block boundary. A size two bytes past a
  // boundary gets a block less two bytes plus a full block; an exact multiple gets two full
  // blocks.
  out.resize(out.size() + (kRequestBlock - out.size() % kRequestBlock) + kRequestBlock, 0);
  return out;
}

}  // namespace

void copy_as_big_endian(uint16_t value, std::vector<uint8_t>& output) { vrn7::appendBe16(output, value); }

// The argument's type selects the field width, so callers cast a size_t to uint32_t to get four
// bytes.
void copy_as_big_endian(uint32_t value, std::vector<uint8_t>& output) { vrn7::appendBe32(output, value); }

// Bytes not set here stay 0. Job id 0x01020304 is stored as 01 02 03 04 from offset 8, where
// ParseJobStart reads it.
std::vector<uint8_t> JobStart::Serialize() const {
  std::vector<uint8_t> rec(kJobStartSize, 0);
  std::memcpy(rec.data(), kStartMarker, sizeof kStartMarker);
  rec[kTypeOffset] = type;
  rec[kCategoryOffset] = category;
  vrn7::putBe32(rec, kJobIdOffset, job_id);
  return rec;
}

std::vector<uint8_t> JobEnd::Serialize() const {
  std::vector<uint8_t> rec(kJobEndSize, 0);
  std::memcpy(rec.data(), kEndMarker, sizeof kEndMarker);
  rec[kTypeOffset] = type;
  vrn7::putBe32(rec, kJobIdOffset, job_id);
  return rec;
}

std::vector<uint8_t> Command::Serialize() const {
  // The length field has 32 bits; a larger payload would be cut by the cast below.
  VerifyArgument(payload.size() <= UINT32_MAX);
  std::vector<uint8_t> out{kCommandMark, kCommandMark};
  out.reserve(kCommandHeaderSize + payload.size());
  copy_as_big_endian(code, out);
  copy_as_big_endian(static_cast<uint32_t>(payload.size()), out);
  AppendBytes(out, payload);
  return out;
}

std::vector<uint8_t> Vrn7Job::Serialize() const {
  std::vector<uint8_t> out(kRequestLeadIn, 0);
  AppendBytes(out, start.Serialize());
  for (const auto& c : commands) AppendBytes(out, c.Serialize());
  AppendBytes(out, end.Serialize());
  return Padded(std::move(out));
}

std::vector<uint8_t> Vrn7RequestJob::Serialize() const {
  std::vector<uint8_t> out;
  // Only a capacity to save reallocations; a longer job still grows the vector.
  out.reserve(6528);
  out.resize(kRequestLeadIn, 0);
  AppendBytes(out, start.Serialize());
  for (const auto& c : commands) AppendBytes(out, c.command.Serialize());
  AppendBytes(out, end.Serialize());
  return Padded(std::move(out));
}

// Counts the commands that expect an answer; VrnJobClient reads until it has received that many.
size_t Vrn7RequestJob::RequiredResponseCount() const {
  return static_cast<size_t>(
      std::count_if(commands.begin(), commands.end(), [](const RequestCommand& c) { return c.expects_response; }));
}

std::vector<uint8_t> SerializeAsVrn7NetworkBidi(const std::vector<uint8_t>& job_bytes) {
  VerifyArgument(job_bytes.size() <= UINT32_MAX);
  // The two zeros fill the field that ParseFrameHeader reads and ignores. The length after them
  // covers the body alone, so 1536 job bytes are announced as 00 00 06 00.
  std::vector<uint8_t> out{kFrameMark, kFrameMark, 0, 0};
  out.reserve(kFrameHeaderSize + job_bytes.size());
  copy_as_big_endian(static_cast<uint32_t>(job_bytes.size()), out);
  AppendBytes(out, job_bytes);
  return out;
}

std::vector<Vrn7Job> ParseVrn7Job(const std::vector<uint8_t>& bytes) { return ParseJobs(bytes); }

Vrn7Job ParseVrn7Job(std::istream& in) {
  StreamSource s(in);
  return ParseJob(s);
}

size_t WalkVrn7Job(uint32_t job_id, std::istream& in, const CommandCallback& callback) {
  StreamSource s(in);
  return WalkJob(job_id, s, callback);
}

size_t WalkVrn7Job(uint32_t job_id, std::istream& in, const PieceCallback& callback) {
  StreamSource s(in);
  return WalkJob(job_id, s, callback);
}

// Returns the raw frame body without splitting it into jobs. Bytes behind the frame are ignored.
std::vector<uint8_t> ParseVrn7NetworkBidi(const std::vector<uint8_t>& bytes) {
  VectorSource s(bytes);
  const uint32_t length = ParseFrameHeader(s);
  return ReadPayload(s, length, kMaxFrameLength);
}

// Takes exactly one frame from the stream and holds its whole body in memory before parsing,
// unlike the walking versions below.
std::vector<Vrn7Job> ParseVrn7NetworkBidi(std::istream& in) {
  StreamSource s(in);
  const uint32_t length = ParseFrameHeader(s);
  return ParseJobs(ReadPayload(s, length, kMaxFrameLength));
}

size_t WalkVrn7NetworkBidi(uint32_t job_id, std::istream& in, const CommandCallback& callback) {
  return WalkFrame(job_id, in, callback);
}

size_t WalkVrn7NetworkBidi(uint32_t job_id, std::istream& in, const PieceCallback& callback) {
  return WalkFrame(job_id, in, callback);
}

}  // namespace ZdBidi
