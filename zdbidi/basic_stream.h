// Buffered input over a Stream: every client reads replies through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <vector>

#include "connector.h"

namespace ZdBidi {

class BasicStreamBuf : public std::streambuf {
 public:
  // `stream` is borrowed and must outlive the buffer.
  BasicStreamBuf(communications::Stream* stream, size_t buffer_size);

 protected:
  int_type underflow() override;

 private:
  communications::Stream* stream_;
  std::vector<uint8_t> buffer_;
};

// Transport exceptions raised while refilling reach the caller of any
// extraction (the bad bit is in the exception mask), never end-of-file.
class BasicInputStream : public std::istream {
 public:
  BasicInputStream(communications::Stream* stream, size_t buffer_size);

 private:
  BasicStreamBuf buf_;
};

}  // namespace ZdBidi
