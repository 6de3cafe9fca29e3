// Cache folder, files of our naming in it, and the band file writer.
#include "cache_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>

#include "byte_order.h"
#include "full_io.h"
#include "paths.h"
#include "unique_fd.h"

namespace vrn7::printapi {
namespace {

// Suffixed names tried after the plain one: a random suffix is free unless someone guessed it.
constexpr int kMaxSuffixTries = 64;
constexpr std::uint64_t kSuffixRange = 1000000000000ULL;  // 12 digits
constexpr std::size_t kMaxIdDigits = 19;
constexpr mode_t kParentFolderMode = 0755;

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isDigits(std::string_view s) {
  if (s.empty() || s.size() > kMaxIdDigits) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// The names that the band road and the viewer road give their files.
bool isOurName(std::string_view name, std::string_view extension) {
  if (extension.empty() || name.size() <= extension.size() || !name.ends_with(extension)) return false;
  name.remove_suffix(extension.size());
  return isJobId(name);
}

std::uint64_t randomSuffix() {
  std::uint64_t v = 0;
  if (::getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v)) v = std::random_device{}();
  return v % kSuffixRange;
}

int createExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
}

}  // namespace

bool isSuffixedJobId(std::string_view id) {
  const std::size_t dash = id.find('-');
  return dash != std::string_view::npos && isDigits(id.substr(0, dash)) && isDigits(id.substr(dash + 1));
}

bool isJobId(std::string_view id) { return isDigits(id) || isSuffixedJobId(id); }

Status makeCacheFolder() {
  std::string folder = img::cacheFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (isFolder(folder)) return {};
  const auto failed = [&folder](int err) { return Error::fromErrno(err, "cannot make the cache folder " + folder); };
  // The folders above it exist on an installed system; under a relocated root they may not.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    std::string parent = folder.substr(0, slash);
    if (!isFolder(parent) && ::mkdir(parent.c_str(), kParentFolderMode) != 0 && errno != EEXIST) return failed(errno);
  }
  if (::mkdir(folder.c_str(), kCacheFolderMode) == 0) {
    // Made here: 0777 whatever the file-creation mask.
    ::chmod(folder.c_str(), kCacheFolderMode);
    return {};
  }
  const int err = errno;
  if (err == EEXIST && isFolder(folder)) return {};
  return failed(err);
}

void DeleteOldFile(const char* folder, const char* extension, long cutoff) {
  if (!folder || !extension) return;
  UniqueDir dir(::opendir(folder));
  if (!dir) return;
  int dfd = ::dirfd(dir.get());
  while (dirent* e = ::readdir(dir.get())) {
    if (!isOurName(e->d_name, extension)) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_mtime <= cutoff) ::unlinkat(dfd, e->d_name, 0);
  }
}

Result<CacheFile> createCacheFile(std::string_view extension, std::string_view stem) {
  const std::string folder = img::cacheFolder();
  std::string id(stem);
  std::string path;
  for (int attempt = 0; attempt <= kMaxSuffixTries; ++attempt) {
    if (attempt > 0) id = std::string(stem) + "-" + std::to_string(randomSuffix());
    path = folder + id + std::string(extension);
    const int fd = createExclusive(path);
    if (fd >= 0) return CacheFile{UniqueFd(fd), id, path};
    // A folder or a link under the name is as taken as a file.
    if (const int err = errno; err != EEXIST && err != ELOOP && err != EISDIR)
      return Error::fromErrno(err, "cannot create " + path);
  }
  return Error::fromErrno(EEXIST, "cannot create " + path);
}

CacheJobFile::~CacheJobFile() {
  if (stream_ || markFd_) finish(false);
}

Error CacheJobFile::cannotCreate(int err) const { return Error::fromErrno(err, "cannot create the job file " + path_); }

Status CacheJobFile::createNext(long time) {
  if (Status made = makeCacheFolder(); !made) return made;
  Result<CacheFile> file = createCacheFile(kJobFileExtension, std::to_string(time));
  if (!file) return file.error();
  return attach(std::move(*file));
}

Status CacheJobFile::createNamed(const std::string& id) {
  path_ = img::cacheFile(id + std::string(kJobFileExtension));
  if (const Status made = makeCacheFolder(); !made) return cannotCreate(made.code());
  const int fd = createExclusive(path_);
  if (fd >= 0) return attach(CacheFile{UniqueFd(fd), id, path_});
  if (errno != EEXIST) return cannotCreate(errno);
  // unlink() removes a link itself, never what it points to; a folder stays and the name with it.
  ::unlink(path_.c_str());
  Result<CacheFile> file = createCacheFile(kJobFileExtension, id);
  if (!file) return cannotCreate(file.code());
  return attach(std::move(*file));
}

Status CacheJobFile::attach(CacheFile file) {
  id_ = file.id;
  path_ = file.path;
  markFd_.reset(::dup(file.fd.get()));
  stream_ = markFd_ ? ::fdopen(file.fd.get(), "wb") : nullptr;
  if (stream_) {
    file.fd.release();  // the stream owns it now
    return {};
  }
  const int saved = errno;
  file.fd.reset();
  finish(false);
  return cannotCreate(saved);
}

bool CacheJobFile::finish(bool good) {
  if (stream_ && std::fclose(stream_) != 0) good = false;
  stream_ = nullptr;
  if (good && (!markFd_ || ::fchmod(markFd_.get(), kJobFileCompleteMode) != 0)) good = false;
  if (!good && !path_.empty()) ::unlink(path_.c_str());
  markFd_.reset();
  return good;
}

bool BandFileWriter::writeRecord(std::span<const std::uint8_t> header, std::span<const std::uint8_t> body) {
  if (!fd_ || ::fchmod(fd_.get(), kBandWritingMode) != 0) return false;
  // write() has put the bytes where every reader sees them: no flush needed before the mode.
  if (!writeFull(fd_.get(), header) || !writeFull(fd_.get(), body)) return false;
  return ::fchmod(fd_.get(), kBandReadableMode) == 0;
}

bool BandFileWriter::writeBand(int width, int rows, int firstRow, std::span<const std::uint8_t> pixels) {
  if (width <= 0 || rows <= 0 || firstRow < 0) return false;
  std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * kBandBytesPerPixel;
  if (pixels.size() < size) return false;
  std::array<std::uint8_t, kBandHeaderSize> header{};
  // Host byte order by definition of the band file (little-endian on the supported machines).
  putNative32(header, 0, static_cast<std::uint32_t>(width));
  putNative32(header, 4, static_cast<std::uint32_t>(rows));
  putNative32(header, 8, static_cast<std::uint32_t>(kBandBytesPerPixel));
  putNative32(header, 12, static_cast<std::uint32_t>(firstRow));
  return writeRecord(header, pixels.first(size));
}

bool BandFileWriter::finish() {
  std::array<std::uint8_t, kBandEndSize> end{};
  bool ok = writeRecord(end, {});
  if (fd_.close() != 0) ok = false;
  return ok;
}

}  // namespace vrn7::printapi
