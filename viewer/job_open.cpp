// Safe opening of the viewer's job files.
#include "job_open.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "regular_file.h"
#include "stack_svp.h"

namespace vrn7::viewer {

namespace {

// Every graphic block a job can hold (the stacking tool joins at most this many), each covering the
// largest platen (16 x 21 inches) at 1200 x 1200 dpi with two bits per dot in four colour and four
// white planes, every line packed at its worst (PackBits: one count byte per 128 bytes) in its
// raster command, plus a line-number command per line; then the zero lead and trailer and the
// header commands with the preview picture.
constexpr std::uint64_t kBlocks = jobfile::kStackMaxBlocks;
constexpr std::uint64_t kLines = 21 * 1200;
constexpr std::uint64_t kLineBytes = 16 * 1200 * 2 / 8;
constexpr std::uint64_t kPlanes = 4 + 4;
constexpr std::uint64_t kPackedLine = kLineBytes + (kLineBytes + 127) / 128;
constexpr std::uint64_t kRasterCommand = 8 + 4 + kPackedLine + 3;  // header, offsets, line, padding
constexpr std::uint64_t kLineNumberCommand = 8 + 8;
constexpr std::uint64_t kBlock = kLines * (kPlanes * kRasterCommand + kLineNumberCommand);
constexpr std::uint64_t kFrameAndHeader = std::uint64_t{64} << 20;

}  // namespace

const std::uint64_t kMaxJobFileSize = kBlocks * kBlock + kFrameAndHeader;

std::optional<uid_t> printSystemUid() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwnam_r(kPrintSystemAccount, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  return found->pw_uid;
}

namespace {

OpenRefusal check(const struct stat& st, JobOrigin origin) {
  if (S_ISLNK(st.st_mode)) return OpenRefusal::kLink;
  if (!S_ISREG(st.st_mode)) return OpenRefusal::kNotRegular;
  if (origin == JobOrigin::kCacheFolder && st.st_uid != ::getuid()) {
    const std::optional<uid_t> lp = printSystemUid();
    if (!lp || st.st_uid != *lp) return OpenRefusal::kForeignOwner;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxJobFileSize) return OpenRefusal::kTooLarge;
  return OpenRefusal::kNone;
}

}  // namespace

OpenedJob openJobFile(const std::string& path, JobOrigin origin) {
  OpenedJob job;
  // Looked at first, so that a pipe or a device is never opened (opening some has effects)...
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    job.refusal = OpenRefusal::kMissing;
    return job;
  }
  if ((job.refusal = check(named, origin)) != OpenRefusal::kNone) {
    job.st = named;
    return job;
  }
  // ...and decided on the descriptor: whatever was put in its place meanwhile neither blocks the
  // open nor is read.
  job.fd.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!job.fd) {
    job.refusal = errno == ELOOP ? OpenRefusal::kLink : OpenRefusal::kMissing;
    return job;
  }
  if (::fstat(job.fd.get(), &job.st) != 0) {
    job.refusal = OpenRefusal::kMissing;
  } else if ((job.refusal = check(job.st, origin)) == OpenRefusal::kNone) {
    const int flags = ::fcntl(job.fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(job.fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  }
  if (job.refusal != OpenRefusal::kNone) job.fd.reset();
  return job;
}

const char* openRefusalKey(OpenRefusal r) {
  switch (r) {
    case OpenRefusal::kLink:
    case OpenRefusal::kNotRegular: return "IDS_ERR_NOT_FILE";
    case OpenRefusal::kTooLarge: return "IDS_ERR_TOO_LARGE";
    case OpenRefusal::kForeignOwner: return "IDS_ERR_OWNER";
    default: return "IDS_ERR_READ";
  }
}

bool namesFile(const std::string& path, const struct stat& st) { return vrn7::namesFile(path.c_str(), st); }

bool removeIfSame(const std::string& path, const struct stat& st) { return vrn7::removeIfSame(path.c_str(), st); }

}  // namespace vrn7::viewer
