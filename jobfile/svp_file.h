// The two value classes under the job-file tools: one owned buffered file, and a fixed 64 KiB byte
// buffer whose big-endian accessors absorb every out-of-range access (reads give 0, writes drop).
#ifndef VRN7_JOBFILE_SVP_FILE_H
#define VRN7_JOBFILE_SVP_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "unique_fd.h"

namespace vrn7::jobfile {

// A file read or written through one page-aligned buffer of its own (not stdio: a record costs a
// few inline copies, not a locked library call each, and the kernel copies between the buffer
// and the page cache at full speed only when both start on a page).
class TFile {
 public:
  TFile() = default;
  ~TFile() { Close(); }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // For writing (created or emptied) when write is non-zero, else for reading; a regular file only
  // (openRegularFd) unless anyFile, which also takes a pipe or a device (waiting for a FIFO's other
  // end) but no folder. A file still held is closed first.
  bool Open(const char* path, unsigned write, bool anyFile = false);
  // Writes out what is buffered (a failure there shows in Flush, not here) and closes.
  void Close();
  bool IsOpen() const { return static_cast<bool>(fd_); }

  std::uint64_t Read(void* buffer, std::uint64_t count);
  // Short only once a write to the file failed.
  std::uint64_t Write(const void* buffer, std::uint64_t count);
  // One byte (EOF at the end), and the byte just read given back so that it is read next.
  int ReadByte() { return !write_ && (begin_ < end_ || Fill()) ? buffer_[begin_++] : EOF; }
  void Unread(int byte) {
    if (!write_ && byte != EOF && begin_ > 0) buffer_[--begin_] = static_cast<std::uint8_t>(byte);
  }
  // The next count bytes where the buffer holds them, passed over; null when it does not hold them
  // all (or the file is written). They stay valid until the next read, seek or close.
  const std::uint8_t* Peek(std::uint64_t count) {
    if (write_ || end_ - begin_ < count) return nullptr;
    const std::uint8_t* at = buffer_.get() + begin_;
    begin_ += static_cast<std::size_t>(count);
    return at;
  }
  // The position after the seek (-1 on failure or without a file; on a pipe only within the buffer).
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t GetPosition() const;
  // Length of the file; the position is left where it was.
  std::int64_t GetLength();
  // Writes out what is buffered; false when any write since the open failed.
  bool Flush();

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 18;  // records are small: few calls
  static constexpr std::align_val_t kBufferAlign{4096};
  struct AlignedFree {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, kBufferAlign); }
  };
  // Reading: the next buffer from the file; false at its end or on an error.
  bool Fill();
  // Writing: the buffered bytes to the file.
  bool Drain();

  UniqueFd fd_;
  bool write_ = false;
  bool failed_ = false;
  std::unique_ptr<std::uint8_t[], AlignedFree> buffer_;
  // The buffer holds the file from offset_: reading, bytes [0, end_) with begin_ the next one
  // (the descriptor at offset_ + end_); writing, bytes [0, end_) not yet written (the descriptor
  // at offset_).
  std::int64_t offset_ = 0;
  std::size_t begin_ = 0, end_ = 0;
};

class TByteArray {
 public:
  static constexpr std::uint64_t kCapacity = 65536;

  TByteArray();
  ~TByteArray() = default;
  TByteArray(const TByteArray&) = delete;
  TByteArray& operator=(const TByteArray&) = delete;

  std::uint8_t* GetData() { return data_.get(); }
  const std::uint8_t* GetData() const { return data_.get(); }
  std::uint64_t GetSize() const { return size_; }
  std::uint64_t GetCapacity() const { return kCapacity; }
  void SetSize(std::uint64_t size) { size_ = size < kCapacity ? size : kCapacity; }
  void RemoveAll() { size_ = 0; }
  void Clear();
  // Takes the other buffer's whole block and its size.
  void Copy(const TByteArray& other);
  // Keeps at most the capacity; the size tells how much was kept.
  void Copy(std::uint64_t count, const void* source);

  // Pointer to byte i; byte 0 of the block when i is out of range.
  std::uint8_t* operator[](std::int32_t i);
  std::uint8_t GetByte(std::int32_t i) const;
  std::uint16_t GetWord(std::int32_t i) const;
  std::uint32_t GetDWord(std::int32_t i) const;
  void SetByte(std::int32_t i, std::uint8_t v);
  void SetWord(std::int32_t i, std::uint16_t v);
  void SetDWord(std::int32_t i, std::uint32_t v);

 private:
  // Bytes i .. i+n-1 all lie below the size.
  bool InRange(std::int32_t i, std::int32_t n) const {
    return i >= 0 && static_cast<std::uint64_t>(i) + static_cast<std::uint64_t>(n) <= size_;
  }

  std::unique_ptr<std::uint8_t[]> data_;
  std::uint64_t size_ = 0;
};

}  // namespace vrn7::jobfile

#endif
