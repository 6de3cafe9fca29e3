// Stream owner and bounded byte buffer of the job-file tools.
#include "svp_file.h"

#include <sys/stat.h>

#include <cstring>

#include "byte_order.h"
#include "regular_file.h"

namespace vrn7::jobfile {
namespace {

constexpr std::size_t kStreamBuffer = std::size_t{1} << 18;

}  // namespace

bool TFile::Open(const char* path, unsigned write, bool anyFile) {
  Close();
  if (anyFile && path) {
    file_ = std::fopen(path, write ? "wb" : "rb");
    // A folder opens for reading on Linux and then reads as empty: it is no file.
    struct stat st {};
    if (file_ && (::fstat(fileno(file_), &st) != 0 || S_ISDIR(st.st_mode))) Close();
  } else {
    file_ = openRegularFile(path, write != 0);
  }
  if (!file_) return false;
  // Records are small: a large buffer keeps the number of system calls per job file low (the C
  // library takes the size only together with a buffer).
  buffer_.reset(new (kBufferAlign) char[kStreamBuffer]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kStreamBuffer);
  return true;
}

void TFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buffer_.reset();
}

std::uint64_t TFile::Read(void* buffer, std::uint64_t count) {
  return file_ && count ? std::fread(buffer, 1, count, file_) : 0;
}

std::uint64_t TFile::Write(const void* buffer, std::uint64_t count) {
  return file_ && count ? std::fwrite(buffer, 1, count, file_) : 0;
}

std::int64_t TFile::Seek(std::int64_t offset, int origin) {
  if (!file_ || fseeko(file_, static_cast<off_t>(offset), origin) != 0) return -1;
  return ftello(file_);
}

std::int64_t TFile::GetPosition() const { return file_ ? ftello(file_) : -1; }

std::int64_t TFile::GetLength() {
  if (!file_) return -1;
  const off_t here = ftello(file_);
  if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(file_);
  fseeko(file_, here, SEEK_SET);
  return end;
}

bool TFile::Flush() { return file_ && std::fflush(file_) == 0 && !std::ferror(file_); }

TByteArray::TByteArray() : data_(new std::uint8_t[kCapacity]()) {}

void TByteArray::Clear() { std::memset(data_.get(), 0, size_); }

void TByteArray::Copy(const TByteArray& other) {
  if (&other == this) return;
  std::memcpy(data_.get(), other.data_.get(), kCapacity);
  size_ = other.size_;
}

void TByteArray::Copy(std::uint64_t count, const void* source) {
  SetSize(count);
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

void TByteArray::SetWord(std::int32_t i, std::uint16_t v) {
  if (InRange(i, 2)) putBe16({data_.get(), size_}, static_cast<std::size_t>(i), v);
}

void TByteArray::SetDWord(std::int32_t i, std::uint32_t v) {
  if (InRange(i, 4)) putBe32({data_.get(), size_}, static_cast<std::size_t>(i), v);
}

}  // namespace vrn7::jobfile
