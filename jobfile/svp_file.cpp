// Buffered file and bounded byte buffer of the job-file tools.
#include "svp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "byte_order.h"
#include "full_io.h"
#include "regular_file.h"

namespace vrn7::jobfile {

// Moves bytes between a file and its users through one large buffer, and supplies the bounded byte
// block that records are kept in. Reading refills the buffer through Fill once it is used up;
// writing collects bytes until Drain hands them to the file. offset_, begin_ and end_ tie the
// buffer to the descriptor's position, so code that moves the descriptor must restore or update
// them. A file is open in one direction at a time, and Open closes the previous one before it
// allocates a new buffer. A failed write stays recorded until Close, and Flush reports it.
bool TFile::Open(const char* path, unsigned write, bool anyFile) {
  Close();
  if (!path) return false;
  if (anyFile) {
    fd_.reset(::open(path, write ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC, 0666));
    // A folder opens for reading on Linux and then reads as empty: it is no file.
    struct stat st {};
    if (fd_ && (::fstat(fd_.get(), &st) != 0 || S_ISDIR(st.st_mode))) fd_.reset();
  } else {
    fd_ = openRegularFd(path, write != 0);
  }
  if (!fd_) return false;
  buffer_.reset(new (kBufferAlign) std::uint8_t[kBufferSize]);
  write_ = write != 0;
  return true;
}

void TFile::Close() {
  if (fd_ && write_) Drain();
  fd_.reset();
  buffer_.reset();
  write_ = failed_ = false;
  offset_ = 0;
  begin_ = end_ = 0;
}

// Drops whatever the buffer held, so callers use it when the buffer is used up or reset. Adding
// end_ to offset_ first keeps the position right even when nothing more can be read. A short read
// is fine, as end_ takes the real count.
bool TFile::Fill() {
  if (!fd_ || write_) return false;
  offset_ += static_cast<std::int64_t>(end_);
  begin_ = end_ = 0;
  ssize_t n;
  do n = ::read(fd_.get(), buffer_.get(), kBufferSize);
  while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  end_ = static_cast<std::size_t>(n);
  return true;
}

// The buffer is emptied even on failure, and after a failure nothing further is written, so no
// later bytes land behind a gap.
bool TFile::Drain() {
  if (end_ && !failed_ && !writeFull(fd_.get(), {buffer_.get(), end_})) failed_ = true;
  offset_ += static_cast<std::int64_t>(end_);
  end_ = 0;
  return !failed_;
}

std::uint64_t TFile::Read(void* buffer, std::uint64_t count) {
  if (write_) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint64_t got = 0;
  while (got < count && (begin_ < end_ || Fill())) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - got, end_ - begin_));
    std::memcpy(out + got, buffer_.get() + begin_, n);
    begin_ += n;
    got += n;
  }
  return got;
}

std::uint64_t TFile::Write(const void* buffer, std::uint64_t count) {
  if (!fd_ || !write_) return 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::uint64_t put = 0;
  while (put < count) {
    // Drains when room is needed and not as soon as the buffer is full, so a full count returned
    // here does not yet mean the bytes are in the file.
    if (end_ == kBufferSize && !Drain()) break;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - put, kBufferSize - end_));
    std::memcpy(buffer_.get() + end_, in + put, n);
    end_ += n;
    put += n;
  }
  return put;
}

std::int64_t TFile::Seek(std::int64_t offset, int origin) {
  if (!fd_) return -1;
  if (write_) {
    // Buffered bytes belong at the old position and must go out before the descriptor moves.
    if (!Drain()) return -1;
    const off_t at = ::lseek(fd_.get(), static_cast<off_t>(offset), origin);
    if (at >= 0) offset_ = at;
    return at;
  }
  std::int64_t target = offset;
  if (origin == SEEK_CUR) {
    // Counts from the reader's position, not the descriptor's, which is ahead by what is still
    // buffered.
    target += GetPosition();
  } else if (origin == SEEK_END) {
    const std::int64_t end = GetLength();
    if (end < 0) return -1;
    target += end;
  } else if (origin != SEEK_SET) {
    return -1;
  }
  if (target < 0) return -1;
  // A target inside the buffer, or right at its end, just moves begin_ and makes no system call.
  if (target >= offset_ && target <= offset_ + static_cast<std::int64_t>(end_)) {
    begin_ = static_cast<std::size_t>(target - offset_);
    return target;
  }
  // Read on from the page the target lies in, so that the buffer and the page cache stay aligned.
  const std::int64_t page = target & ~std::int64_t{4095};
  if (::lseek(fd_.get(), static_cast<off_t>(page), SEEK_SET) < 0) return -1;
  // Set before Fill, which adds end_ to offset_. For target 300000 the page starts at 299008, and
  // begin_ becomes 992.
  offset_ = page;
  begin_ = end_ = 0;
  Fill();
  if (target - page > static_cast<std::int64_t>(end_)) {
    // Beyond the end of the file: reads there give nothing.
    if (::lseek(fd_.get(), static_cast<off_t>(target), SEEK_SET) < 0) return -1;
    offset_ = target;
    begin_ = end_ = 0;
    return target;
  }
  begin_ = static_cast<std::size_t>(target - page);
  return target;
}

std::int64_t TFile::GetPosition() const {
  if (!fd_) return -1;
  return offset_ + static_cast<std::int64_t>(write_ ? end_ : begin_);
}

// The descriptor goes to the end and back, so the buffer still matches it. Where the file cannot
// seek, such as a pipe, the result is -1.
std::int64_t TFile::GetLength() {
  if (!fd_ || (write_ && !Drain())) return -1;
  const off_t here = ::lseek(fd_.get(), 0, SEEK_CUR);
  if (here < 0) return -1;
  const off_t end = ::lseek(fd_.get(), 0, SEEK_END);
  ::lseek(fd_.get(), here, SEEK_SET);
  return end;
}

bool TFile::Flush() { return fd_ && (!write_ || Drain()); }

// The block is zeroed at the start because Copy takes over the whole capacity, including bytes
// beyond the size.
TByteArray::TByteArray() : data_(new std::uint8_t[kCapacity]()) {}

void TByteArray::Clear() { std::memset(data_.get(), 0, size_); }

void TByteArray::Copy(const TByteArray& other) {
  // memcpy must not be given overlapping blocks, so copying onto itself stops here.
  if (&other == this) return;
  std::memcpy(data_.get(), other.data_.get(), kCapacity);
  size_ = other.size_;
}

void TByteArray::Copy(std::uint64_t count, const void* source) {
  SetSize(count);
  // Uses the size after SetSize has capped it, so a larger count cannot overrun the block. memmove
  // allows a source inside this same block.
  if (size_ && source) std::memmove(data_.get(), source, size_);
}

std::uint8_t* TByteArray::operator[](std::int32_t i) { return InRange(i, 1) ? data_.get() + i : data_.get(); }

std::uint8_t TByteArray::GetByte(std::int32_t i) const { return InRange(i, 1) ? data_[i] : 0; }

std::uint16_t TByteArray::GetWord(std::int32_t i) const {
  return InRange(i, 2) ? getBe16({data_.get(), size_}, static_cast<std::size_t>(i)) : 0;
}

std::uint32_t TByteArray::GetDWord(std::int32_t i) const {
  return InRange(i, 4) ? getBe32({data_.get(), size_}, static_cast<std::size_t>(i)) : 0;
}

void TByteArray::SetByte(std::int32_t i, std::uint8_t v) {
  if (InRange(i, 1)) data_[i] = v;
}

// Setters do not grow the buffer, and a value that fits in part is dropped whole: at size 5, a
// word at index 4 changes nothing.
void TByteArray::SetWord(std::int32_t i, std::uint16_t v) {
  if (InRange(i, 2)) putBe16({data_.get(), size_}, static_cast<std::size_t>(i), v);
}

void TByteArray::SetDWord(std::int32_t i, std::uint32_t v) {
  if (InRange(i, 4)) putBe32({data_.get(), size_}, static_cast<std::size_t>(i), v);
}

}  // namespace vrn7::jobfile
