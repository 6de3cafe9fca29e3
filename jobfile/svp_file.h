// The two value classes under the job-file tools: one owned stdio stream, and a fixed 64 KiB byte
// buffer whose big-endian accessors absorb every out-of-range access (reads give 0, writes drop).
#ifndef VRN7_JOBFILE_SVP_FILE_H
#define VRN7_JOBFILE_SVP_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

namespace vrn7::jobfile {

class TFile {
 public:
  TFile() = default;
  ~TFile() { Close(); }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // "wb" when write is non-zero, else "rb"; a regular file only (openRegularFile) unless
  // anyFile, which also takes a pipe or a device (waiting for a FIFO's other end) but no folder.
  // A stream still held is closed first.
  bool Open(const char* path, unsigned write, bool anyFile = false);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  std::uint64_t Read(void* buffer, std::uint64_t count);
  std::uint64_t Write(const void* buffer, std::uint64_t count);
  // One byte (EOF at the end), and one byte given back so that it is read next.
  int ReadByte() { return file_ ? getc_unlocked(file_) : EOF; }
  void Unread(int byte) {
    if (file_) std::ungetc(byte, file_);
  }
  // The position after the seek (-1 on failure or without a stream).
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t GetPosition() const;
  // Length of the file; the position is left where it was.
  std::int64_t GetLength();
  // False when the stream reports an error.
  bool Flush();

 private:
  // The stream's buffer starts on a page: the kernel copies between it and the page cache several
  // times faster than into a buffer 16 bytes past a page (where the allocator puts one).
  static constexpr std::align_val_t kBufferAlign{4096};
  struct AlignedFree {
    void operator()(char* p) const { ::operator delete[](p, kBufferAlign); }
  };
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[], AlignedFree> buffer_;  // the stream's, freed after it is closed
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
