// Writing control requests and reading control responses from bytes or a stream.
#include "control_protocol.h"

#include <algorithm>

#include "commands/identification_commands.h"
#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::control {

namespace {

// Input of one response; Read returns fewer than n bytes only at the end of the input.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual size_t Read(uint8_t* out, size_t n) = 0;
  // True when the input is known to hold nothing more. A live connection cannot tell without
  // waiting, so a stream says so only once a read has come up short.
  virtual bool AtKnownEnd() const = 0;
};

class RangeReader final : public Reader {
 public:
  explicit RangeReader(SequenceRef<uint8_t> bytes) : bytes_(bytes) {}
  size_t Read(uint8_t* out, size_t n) override {
    const size_t k = std::min(n, bytes_.size - pos_);
    if (k > 0) std::copy_n(bytes_.data + pos_, k, out);
    pos_ += k;
    return k;
  }
  bool AtKnownEnd() const override { return pos_ == bytes_.size; }

 private:
  SequenceRef<uint8_t> bytes_;
  size_t pos_ = 0;
};

class StreamReader final : public Reader {
 public:
  explicit StreamReader(std::istream& in) : in_(in) {}
  size_t Read(uint8_t* out, size_t n) override {
    if (!in_.good()) return 0;
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in_.gcount());
  }
  bool AtKnownEnd() const override { return !in_.good(); }

 private:
  std::istream& in_;
};

void ReadExactly(Reader& r, uint8_t* out, size_t n) { VerifyResponse(r.Read(out, n) == n); }

struct Header {
  uint16_t code = 0;
  uint32_t length = 0;
};

Header ReadHeader(Reader& r) {
  size_t skipped = 0;
  for (;;) {
    uint8_t b = 0;
    ReadExactly(r, &b, 1);
    if (b != kFrameMark) {
      VerifyResponse(++skipped <= kMaxStrayBytes);
      continue;
    }
    ReadExactly(r, &b, 1);
    if (b == kFrameMark) break;
    skipped += 2;
    VerifyResponse(skipped <= kMaxStrayBytes);
  }
  uint8_t h[6] = {};
  ReadExactly(r, h, sizeof h);
  // A header with nothing after it is not a response, not even one of length 0.
  VerifyResponse(!r.AtKnownEnd());
  const wire::Bytes b(h, sizeof h);
  return Header{wire::Be16(b, 0), wire::Be32(b, 2)};
}

Response ReadResponse(Reader& r) {
  const Header h = ReadHeader(r);
  VerifyResponse(h.length <= kMaxPayload);
  Response out{h.code, {}};
  for (size_t left = h.length; left > 0;) {
    const size_t k = std::min(left, kReadSlice);
    const size_t at = out.payload.size();
    out.payload.resize(at + k);
    ReadExactly(r, out.payload.data() + at, k);
    left -= k;
  }
  return out;
}

// Streamed: no cap is needed, nothing is held but one piece.
void ReadResponse(Reader& r, const PieceCallback& callback) {
  const Header h = ReadHeader(r);
  uint8_t piece[kPieceSize];
  for (uint32_t i = 0; i < h.length / kPieceSize; ++i) {
    ReadExactly(r, piece, kPieceSize);
    callback(h.code, piece, kPieceSize);
  }
  const size_t rest = h.length % kPieceSize;
  ReadExactly(r, piece, rest);
  callback(h.code, piece, rest);
  callback(h.code, nullptr, 0);
}

}  // namespace

std::vector<uint8_t> Request::Serialize() const {
  VerifyArgument(payload.size() <= UINT32_MAX);
  std::vector<uint8_t> out(kHeaderSize + payload.size(), 0);
  out[0] = kFrameMark;
  out[1] = kFrameMark;
  vrn7::putBe16(out, 2, code);
  vrn7::putBe32(out, 4, static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), out.begin() + kHeaderSize);
  return out;
}

Response Response::Parse(SequenceRef<uint8_t> bytes) {
  RangeReader r(bytes);
  return ReadResponse(r);
}

Response Response::Parse(std::istream& input) {
  StreamReader r(input);
  return ReadResponse(r);
}

void Response::Parse(std::istream& input, const PieceCallback& callback) {
  StreamReader r(input);
  ReadResponse(r, callback);
}

template <uint16_t Code>
std::vector<uint8_t> StatusRequest<Code>::ParseResponse(Response response) {
  VerifyResponse(response.code == kResponse);
  return std::move(response.payload);
}

template struct StatusRequest<kRealtimeStatusRequest>;
template struct StatusRequest<kRealtimeStatusExRequest>;
template struct StatusRequest<kLiveStatusRequest>;
template struct StatusRequest<kRealtimeStatusVrn9Request>;
template struct StatusRequest<kLiveStatusVrn9Request>;

commands::CmykWhiteInkCartridgeStatus InkCartridgeStatus::ParseResponse(const Response& response) {
  VerifyResponse(response.code == kResponse);
  VerifyResponse(response.payload.size() >= kInkCartridgeResponseMinimum);
  return commands::ParseInkCartridgeStatusResponse(SequenceRef<uint8_t>(response.payload));
}

Request PartsLog::CreateRequest(uint32_t since, uint32_t value) {
  Request r{kPartsLogRequest, {}};
  vrn7::appendBe32(r.payload, since);
  vrn7::appendBe32(r.payload, value);
  return r;
}

}  // namespace ZdBidi::control
