// Refills the input buffer from the stream one receive at a time.
#include "basic_stream.h"

namespace ZdBidi {

// Feeds a standard input stream from a communications stream: when an extraction runs out of
// bytes, underflow receives the next portion and points the get area at it.
BasicStreamBuf::BasicStreamBuf(communications::Stream* stream, size_t buffer_size)
    : stream_(stream), buffer_(buffer_size, 0) {
  setg(nullptr, nullptr, nullptr);
}

BasicStreamBuf::int_type BasicStreamBuf::underflow() {
  if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  bool ok = false;
  size_t count = stream_->RecieveData(buffer_, ok);
  if (count > buffer_.size()) count = buffer_.size();
  if (count == 0 || !ok) return traits_type::eof();
  char* base = reinterpret_cast<char*>(buffer_.data());
  setg(base, base, base + count);
  return traits_type::to_int_type(*gptr());
}

BasicInputStream::BasicInputStream(communications::Stream* stream, size_t buffer_size)
    : std::istream(nullptr), buf_(stream, buffer_size) {
  // The base is built before buf_, so it starts without a buffer. Setting it here also clears the
  // bad bit that the null buffer left, which must happen before exceptions() arms that bit.
  rdbuf(&buf_);
  exceptions(std::ios::badbit);
}

}  // namespace ZdBidi
