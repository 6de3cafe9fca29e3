// The cache folder shared with the filter and the viewer: its creation, the files of our naming in
// it ("<job id>.tmp" band files, "<job id>.svq7" job files), their clean-up and the band file.
// The folder is world-writable, so our files are created exclusively, never through a link, and
// their modes are set on our own descriptors.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "result.h"
#include "unique_fd.h"

namespace vrn7::printapi {

inline constexpr std::string_view kBandExtension = ".tmp";
inline constexpr std::string_view kJobFileExtension = ".svq7";
// The job file's type: its extension without the dot, as file panels take it.
inline constexpr std::string_view kJobFileType = kJobFileExtension.substr(1);

inline constexpr mode_t kCacheFolderMode = 0777;
// The band file's modes are the lock between writer and reader: no read permission while a record
// is written, read permission for everyone once it is whole.
inline constexpr mode_t kBandWritingMode = 0222;
inline constexpr mode_t kBandReadableMode = 0444;
// The viewer opens only job files whose permission bits are exactly this.
inline constexpr mode_t kJobFileCompleteMode = 0777;
inline constexpr mode_t kNewFileMode = 0644;

inline constexpr long kBandFileMaxAge = 86400;  // seconds

// Band file records; all integers 32-bit in host byte order.
inline constexpr std::size_t kBandHeaderSize = 16;
inline constexpr std::size_t kBandEndSize = 32;
inline constexpr int kBandBytesPerPixel = 4;

// Makes the cache folder (and the folders above it, 0755) when missing; a folder made here gets
// mode 0777 whatever the file-creation mask; an existing one keeps its mode. An error (the errno
// value as its code) when it is not a folder or cannot be made.
Status makeCacheFolder();

// A job id names our files: "<digits>" (the time, or the print system's job id), or, when that
// name was taken, "<digits>-<digits>" (a random suffix). Anyone may make names in the folder, so a
// taken name never stops a job; the id travels with the job ("SvJobID").
bool isJobId(std::string_view id);
// Only the suffixed form "<digits>-<digits>".
bool isSuffixedJobId(std::string_view id);

// Deletes the regular files "<job id><extension>" of `folder` whose modification time is at or
// before `cutoff` (seconds since 1970). Links, folders and other names are left alone; a folder
// that cannot be opened deletes nothing.
void DeleteOldFile(const char* folder, const char* extension, long cutoff);

// A file of ours in the cache folder, made with O_CREAT|O_EXCL|O_NOFOLLOW.
struct CacheFile {
  UniqueFd fd;
  std::string id;
  std::string path;
};

// Creates "<stem><extension>" in the cache folder, or, while the name is in use (a job opened in
// the same second, or anything anyone else put there), "<stem>-<random digits><extension>".
// An error with the errno value as its code when no file could be made.
Result<CacheFile> createCacheFile(std::string_view extension, std::string_view stem);

// A job file for the viewer in the cache folder, written through its stream. The viewer opens a
// file of mode 0777 as complete: finish() sets that mode on the file's own descriptor after a good
// close and removes the file otherwise; a file never finished is removed too.
class CacheJobFile {
 public:
  CacheJobFile() = default;
  ~CacheJobFile();
  CacheJobFile(const CacheJobFile&) = delete;
  CacheJobFile& operator=(const CacheJobFile&) = delete;

  // "<time>.svq7", or a suffixed name when that is taken (see CreateCacheFile). Errors carry the
  // errno value as their code.
  Status createNext(long time);
  // "<id>.svq7" for a job id given by the print system; a file or link left under that name is
  // replaced, and what cannot be replaced (a folder) gives a suffixed name. An error says "cannot
  // create the job file <path>: <reason>", and path() still names the file that was tried.
  Status createNamed(const std::string& id);

  std::FILE* stream() const { return stream_; }
  const std::string& id() const { return id_; }
  const std::string& path() const { return path_; }
  // Closes the stream; true when the file is complete (good, closed whole, mode set).
  bool finish(bool good);

 private:
  Status attach(CacheFile file);
  Error cannotCreate(int err) const;
  std::string path_;
  std::string id_;
  std::FILE* stream_ = nullptr;
  UniqueFd markFd_;  // sets the completion mode once the stream is closed
};

// Writer of the band file. Owns the descriptor.
class BandFileWriter {
 public:
  explicit BandFileWriter(int fd) : fd_(fd) {}
  BandFileWriter(const BandFileWriter&) = delete;
  BandFileWriter& operator=(const BandFileWriter&) = delete;

  // Appends one image band record {width, rows, 4, firstRow} and its pixels (width x rows x 4
  // bytes) under the permission protocol. False when it was not written whole; the mode then
  // stays 0222 so the reader never takes the broken record.
  bool writeBand(int width, int rows, int firstRow, std::span<const std::uint8_t> pixels);
  // Appends the end record the same way and closes the file. False when it was not written whole.
  bool finish();

 private:
  bool writeRecord(std::span<const std::uint8_t> header, std::span<const std::uint8_t> body);
  UniqueFd fd_;
};

}  // namespace vrn7::printapi
