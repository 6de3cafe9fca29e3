// Job-file loader: the object, its load call and the memory it keeps.
#include "svq7_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "imglib_viewer.h"
#include "regular_file.h"
#include "svp_file.h"
#include "svq7_load.h"
#include "unique_fd.h"

namespace vrn7::jobfile {

namespace {
// Opens a job by path or descriptor, runs the load and owns the plane memory it fills. Both
// LoadData calls end in Load, which lets AnalyzeSvp walk the stream through a SvqReader and, for a
// full load without error, calls MakeTotalLayer. The reader serves bytes from a block buffer and
// reports the end of the data by short counts. Plane sets are made on demand within a memory
// budget, and layer entries refer to them by index, so several entries can share a set.
constexpr unsigned int kNoGarment = 0xFFFFFF;

}  // namespace

const SvqColorRoutines& LibraryColorRoutines() {
  // The initialiser goes by position and six members have the same type, so a swapped pair would
  // still compile; keep the order of SvqColorRoutines. The last value is perCell.
  static const SvqColorRoutines r{MatQuickColor_WCMY_HR,
                                  MatQuickColor_AdvancedCM_WCMY_HR,
                                  MatQuickColor_AdvancedCM_NoBKS,
                                  MatQuickColor_AdvancedCM_WCMY,
                                  MatQuickColor_AdvancedCM_HR,
                                  MatQuickColor_AdvancedCM,
                                  true};
  return r;
}

// Returns less than n only when the file gives no more, which is how callers detect truncation.
// Example: with 4 bytes left in the buffer, a 10-byte read takes 4, refills and takes 6.
std::size_t SvqReader::Read(std::uint8_t* dst, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (cnt_ >= max_ && !Fill()) break;
    const std::size_t take = std::min(n - got, max_ - cnt_);
    std::memcpy(dst + got, buf_.data() + cnt_, take);
    cnt_ += take;
    got += take;
  }
  return got;
}

// Reads through the data instead of seeking, since a seek past the end of a file can succeed and
// would hide a truncated payload.
std::size_t SvqReader::Skip(std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (cnt_ >= max_ && !Fill()) break;
    const std::size_t take = std::min(n - got, max_ - cnt_);
    cnt_ += take;
    got += take;
  }
  return got;
}

// Refills only an empty buffer; with bytes left it returns true and reads nothing. A file that
// ends exactly on a block boundary costs one more read, which yields 0 and false.
bool SvqReader::Fill() {
  if (cnt_ < max_) return true;
  // A short block was the last one.
  if (done_ || max_ < kBlock) return false;
  max_ = std::fread(buf_.data(), 1, kBlock, f_);
  cnt_ = 0;
  if (max_ < kBlock) done_ = true;
  return max_ > 0;
}

// Brings n bytes together in the buffer without consuming them. If they cannot be had, the bytes
// still unread stay available to Read.
bool SvqReader::Ensure(std::size_t n) {
  if (max_ - cnt_ >= n) return true;
  if (n > kBlock || done_ || max_ < kBlock) return false;
  const std::size_t kept = max_ - cnt_;
  // The two ranges may overlap, which memcpy does not allow.
  std::memmove(buf_.data(), buf_.data() + cnt_, kept);
  const std::size_t want = kBlock - kept;
  const std::size_t got = std::fread(buf_.data() + kept, 1, want, f_);
  // A full top-up makes this kBlock again, the value by which Fill knows that more may follow.
  max_ = kept + got;
  cnt_ = 0;
  if (got < want) done_ = true;  // a short block is the last one, as in Fill
  return max_ >= n;
}

void SvqMessage(SvqLoadState& st, const char* text) {
  if (st.message == nullptr || st.messageSize == 0) return;
  // The text is an argument and not the format, so a percent sign in it is harmless; a long text
  // is cut and still terminated.
  std::snprintf(st.message, st.messageSize, "%s", text);
}

CSvq7File::CSvq7File(const char* p, const SvqColorRoutines& colors) : colors_(colors) {
  // Takes at most 1024 characters. A null path stays empty and shows up as kSvqErrNoPath when
  // loading by path.
  if (p != nullptr) path.assign(p, strnlen(p, 1024));
}

CSvq7File::~CSvq7File() = default;

int CSvq7File::LoadData(char* message, std::size_t messageSize, int select, unsigned int* colour, bool headerOnly,
                        bool takeJobColour) {
  if (path.empty()) return kSvqErrNoPath;
  UniqueFile f(openRegularFile(path.c_str(), false));
  if (!f) return kSvqErrOpen;
  return Load(f.get(), message, messageSize, select, colour, headerOnly, takeJobColour);
}

int CSvq7File::LoadData(int fd, char* message, std::size_t messageSize, int select, unsigned int* colour,
                        bool headerOnly, bool takeJobColour) {
  // The duplicate shares its file position with the caller's descriptor, so the rewind and the
  // reading move that too. A descriptor that cannot seek, such as a pipe, ends as kSvqErrOpen.
  UniqueFd own(fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  UniqueFile f(own.get() < 0 ? nullptr : ::fdopen(own.get(), "rb"));
  if (!f) return kSvqErrOpen;
  // Must follow the check: if fdopen fails, own still has to close the duplicate.
  own.release();  // the stream has it now
  return Load(f.get(), message, messageSize, select, colour, headerOnly, takeJobColour);
}

// The inner block frees the reader before the total layer is made.
int CSvq7File::Load(std::FILE* f, char* message, std::size_t messageSize, int select, unsigned int* colour,
                    bool headerOnly, bool takeJobColour) {
  whiteSelect = select;
  SvqLoadState st;
  st.message = message;
  st.messageSize = messageSize;
  st.headerOnly = headerOnly;
  int rc = 0;
  {
    // The reader holds 16 KiB: on the heap, not on a caller's thread stack.
    auto reader = std::make_unique<SvqReader>(f);
    rc = AnalyzeSvp(*reader, st, takeJobColour ? colour : nullptr);
  }
  if (!headerOnly && rc == 0) rc = MakeTotalLayer(st);
  // Comes last so that it overrides a garment colour taken from the job; it also applies when the
  // walk failed before a start frame.
  if (inkMode != 2 && colour != nullptr) *colour = kNoGarment;
  return rc;
}

// An index out of range gives kLayerNothing, whereas entryPlane throws for one.
int CSvq7File::GetLayerInfo(int entry) const {
  if (entry < 0 || entry >= entryCount()) return kLayerNothing;
  return entryType_[static_cast<std::size_t>(entry)];
}

int CSvq7File::ErrMsg(int code) {
  switch (code) {
    case -90:
    case -91:
    case -602: return 4;
    case -501:
    case -503:
    case -600:
    case -601: return 2;
    case -97: return 5;
    case -20: return 3;
    // Negative codes not listed above are format errors, so -22 gives 1.
    default: return code >= 0 ? 0 : 1;
  }
}

// Null stands for an index out of range and also for a slot that AllocPlaneSet's resize left
// unfilled.
const SvqPlaneSet* CSvq7File::planeSet(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= planeSets_.size()) return nullptr;
  return planeSets_[static_cast<std::size_t>(index)].get();
}

SvqPlaneSet* CSvq7File::set(int index) {
  return const_cast<SvqPlaneSet*>(static_cast<const CSvq7File*>(this)->planeSet(index));
}

// Gives the values a job keeps when it lacks the matching command, such as 1200 dpi and a 14 by 16
// inch platen.
void CSvq7File::SetMemberBeforeLoadSvp() {
  inkMode = 0;
  whiteKind = 0;
  dpiX = dpiY = 1200;
  hr = true;
  platenWidth = 14;
  platenHeight = 16;
  colorBits = whiteBits = 1;
  std::memset(jobName, 0, sizeof jobName);
  std::memset(jobComment, 0, sizeof jobComment);
  std::memset(platenName, 0, sizeof platenName);
  jobTime = {};
  machineMode = saturation = contrast = brightness = colorVolume = uniDirection = 0;
  blackInk = altWcmy = monochrome = mask = time = whiteness = transparent = 0;
  toleance = choke = minWhite = pale = ecoMode = 0;
  transColor = 0;
  max = 0;
  cyanBalance = magentaBalance = yellowBalance = blackBalance = 0;
  printCount = inkCountCMYK = inkCountW = 0;
  multiPass = doublePrint = divide = divideSpan = pause = pauseSpan = 0;
  whiteStep = whiteSplit = 0;
  skipBlock = false;
  picture_.clear();
  pictureWidth_ = 0;
  gridMade_ = false;
  gridWidth = gridHeight = 0;
  planeSets_.clear();
  // Goes with the clear above: the budget counts only memory of the sets held now.
  planeMemoryUsed_ = 0;
  planeCount_ = 0;
  entryPlane_.clear();
  entryType_.clear();
}

bool CSvq7File::ReserveMemory(std::size_t bytes) {
  // Subtracting avoids the overflow that adding bytes could cause, but relies on the used amount
  // not exceeding the limit, so do not lower the limit during a load. With 100 allowed and 60
  // used, 40 fits and 41 is refused.
  if (bytes > planeMemoryLimit_ - planeMemoryUsed_) return false;
  planeMemoryUsed_ += bytes;
  return true;
}

// Can be called again for the same index: existing planes keep their contents and size, and a
// missing white plane is added. Width and height matter only when the colour planes are first
// made.
int CSvq7File::AllocPlaneSet(int index, int width, int height, bool withWhite, SvqLoadState& st) {
  if (index >= kMaxPlaneSets) {
    SvqMessage(st, "too many graphic blocks");
    return kSvqErrTooManyBlocks;
  }
  const auto slot = static_cast<std::size_t>(index);
  if (planeSets_.size() <= slot) planeSets_.resize(slot + 1);
  auto& s = planeSets_[slot];
  if (!s) s = std::make_unique<SvqPlaneSet>();
  // Widened before multiplying, so the product is not formed in int. 100 by 200 cells need 160000
  // bytes for colour and 40000 for white.
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!s->color) {
    if (!ReserveMemory(cells * 4 * sizeof(std::uint16_t))) {
      SvqMessage(st, "alloc DIB memory");
      return kSvqErrColorAlloc;
    }
    // The nothrow form turns a failed allocation into a result code, and the trailing parentheses
    // set the counts to zero.
    s->color.reset(new (std::nothrow) std::uint16_t[cells * 4]());
    if (!s->color) {
      SvqMessage(st, "alloc DIB memory");
      return kSvqErrColorAlloc;
    }
    s->width = width;
    s->height = height;
  }
  if (withWhite && !s->white) {
    // A white plane always has its colour planes' size.
    const std::size_t own = static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height);
    if (!ReserveMemory(own * sizeof(std::uint16_t))) {
      SvqMessage(st, "alloc DIB memory");
      return kSvqErrWhiteAlloc;
    }
    s->white.reset(new (std::nothrow) std::uint16_t[own]());
    if (!s->white) {
      SvqMessage(st, "alloc DIB memory");
      return kSvqErrWhiteAlloc;
    }
  }
  return 0;
}

// The two lists grow together, so one entry index is valid in both.
int CSvq7File::AppendEntry(int plane, int type, SvqLoadState& st) {
  if (entryCount() >= kMaxLayerEntries) {
    SvqMessage(st, "too many layer entries");
    return kSvqErrTooManyLayers;
  }
  entryPlane_.push_back(plane);
  entryType_.push_back(type);
  return 0;
}

}  // namespace vrn7::jobfile
