// Log chunk reassembly and the streamed parts-log reply.
#include "commands/log_commands.h"

#include <algorithm>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {
constexpr size_t kChunkIndexAt = 4;
constexpr size_t kChunkLengthAt = 8;
constexpr size_t kChunkFinalAt = 12;
constexpr size_t kPartsDigitsAt = 4;
constexpr size_t kPartsDigitsSize = 18;
constexpr size_t kPartsSerialAt = 24;
constexpr size_t kPartsSerialSize = 12;
constexpr size_t kResultSize = 4;

std::string HeaderText(const uint8_t* header, size_t off, size_t n) {
  const uint8_t* begin = header + off;
  return std::string(begin, std::find(begin, begin + n, uint8_t{0}));
}
}  // namespace

FetchLogResponse FetchLogResponseParser::ParsePayload(Payload payload) {
  const wire::Bytes b = wire::AsSpan(payload);
  VerifyResponse(b.size() >= kLogChunkHeaderSize);
  FetchLogResponse r;
  r.result_code = wire::Be32(b, 0);
  r.index = wire::Be32(b, kChunkIndexAt);
  r.length = wire::Be32(b, kChunkLengthAt);
  r.final = b[kChunkFinalAt] != 0;
  VerifyResponse(wire::Has(b, kLogChunkHeaderSize, r.length));
  r.data = payload.substr(kLogChunkHeaderSize, r.length);
  return r;
}

void FetchLogResponseParser::OnCommand(const Command& command) {
  if (command.code != kLogChunkReply) return;
  const FetchLogResponse chunk = ParsePayload(PayloadOf(command));
  // Once the final chunk is handed on, and for chunks already handed on or already waiting,
  // there is nothing to do: a second copy must not block the chunks behind it.
  if (complete_ || chunk.index < next_index_ || cache_.count(chunk.index) != 0) return;
  if (chunk.index != next_index_) {
    VerifyResponse(cache_.size() < kMaxCachedLogChunks && chunk.length <= kMaxCachedLogBytes - cached_bytes_);
    cache_.emplace(chunk.index, CachedChunk{chunk.final, std::vector<uint8_t>(chunk.data.begin(), chunk.data.end())});
    cached_bytes_ += chunk.length;
    return;
  }
  HandOn(chunk.data.data, chunk.data.size);
  if (chunk.final) {
    complete_ = true;
    return;
  }
  Drain();
}

void FetchLogResponseParser::HandOn(const uint8_t* data, size_t length) {
  if (!callback_stopped_ && !callback_(data, length)) callback_stopped_ = true;
  ++next_index_;
}

void FetchLogResponseParser::Drain() {
  while (!cache_.empty() && cache_.begin()->first == next_index_) {
    CachedChunk chunk = std::move(cache_.begin()->second);
    cache_.erase(cache_.begin());
    cached_bytes_ -= chunk.data.size();
    HandOn(chunk.data.data(), chunk.data.size());
    if (chunk.final) {
      complete_ = true;
      cache_.clear();
      cached_bytes_ = 0;
      return;
    }
  }
}

Vrn7RequestJob FetchLog::CreateJob(uint32_t job_id) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {FetchLogRequest()};
  job.end = JobEndForControlJob(job_id);
  return job;
}

void FetchPartsLogResponseParser::OnResponsePayload(uint32_t code, const uint8_t* data, size_t length) {
  if (code != response_id_) return;
  if (data == nullptr) {
    replied_ = true;
    if (response_.result_code != 0) return;
    if (header_done_) {
      callback_(nullptr, 0);
    } else {
      DecodeHeader();
    }
    return;
  }
  OnPiece(data, length);
}

void FetchPartsLogResponseParser::OnPiece(const uint8_t* data, size_t length) {
  if (response_.result_code != 0) return;
  if (header_done_) {
    if (length == 0) return;
    callback_(data, length);
    response_.log_size += length;
    return;
  }
  const size_t take = std::min(length, kPartsLogHeaderSize - header_filled_);
  std::copy_n(data, take, header_ + header_filled_);
  header_filled_ += take;
  if (header_filled_ < kPartsLogHeaderSize) return;
  DecodeHeader();
  OnPiece(data + take, length - take);
}

void FetchPartsLogResponseParser::DecodeHeader() {
  VerifyResponse(header_filled_ >= kResultSize);
  const uint32_t result = wire::Be32(wire::Bytes(header_, header_filled_), 0);
  header_done_ = true;
  if (result != 0) {
    response_ = PartsLog{result, 0, {}, {}};
    return;
  }
  VerifyResponse(header_filled_ >= kPartsLogHeaderSize);
  response_.result_code = 0;
  response_.log_size = 0;
  response_.digits_18_code = HeaderText(header_, kPartsDigitsAt, kPartsDigitsSize);
  response_.serial_number = HeaderText(header_, kPartsSerialAt, kPartsSerialSize);
}

PartsLog FetchPartsLogResponseParser::GetResponse() const {
  // No reply at all is not an empty log.
  VerifyResponse(replied_);
  return response_;
}

Vrn7RequestJob FetchPartsLog::CreateJob(uint32_t job_id, TimePoint since, uint32_t value) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {FetchPartsLogRequest(PrinterClockOfRequestTime(since), value)};
  job.end = JobEndForControlJob(job_id);
  return job;
}

}  // namespace ZdBidi::commands
