/*
 * Turns a binary printer log into three CSV files. countEdge draws one record at a time into
 * current_ through findEdge and readEdge, then passes it to the four caseEdge handlers, which
 * build up the job, print and event lists; a job or print spans several records, so it waits in
 * pendingJob_ or pendingPrint_ until its end record arrives. The writers read those lists alone,
 * so a file must be opened and countEdge run before them. Opening or closing a file leaves the
 * lists as they are, so a second log adds to the first.
 */
#include "log_data.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <span>

#include "byte_order.h"
#include "jobfile.h"
#include "regular_file.h"

namespace vrn7::printapi {
namespace {

using vrn7::getBe16;
using vrn7::getBe32;
using vrn7::getLe32;

// Text longer than the buffer is cut: vsnprintf returns the length it wanted, so a 300-character
// result comes back as its first 255. Strings of unknown length are therefore joined with + by the
// callers instead.
__attribute__((format(printf, 1, 2))) std::string format(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

// Uses the time zone of the machine that runs the analysis, so the same log can give other texts
// elsewhere. A time that localtime_r cannot convert becomes "-".
std::string localTimeText(int64_t epochSeconds) {
  const time_t t = static_cast<time_t>(epochSeconds);
  struct tm tm {};
  if (!localtime_r(&t, &tm)) return "-";
  char buf[64];
  const size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
  return std::string(buf, n);
}

// Text of at most `size` bytes at `offset`, ending at the first zero and never past the kept payload.
std::string payloadText(const LogRecord& r, size_t offset, size_t size) {
  // With the job name's offset 4 and size 32, a record of 20 bytes gives end = min(20, 36) = 20,
  // so at most 16 characters are taken.
  const size_t end = std::min(r.kept(), offset + size);
  if (offset >= end) return {};
  const char* begin = reinterpret_cast<const char*>(r.payload + offset);
  const void* zero = std::memchr(begin, 0, end - offset);
  return std::string(begin, zero ? static_cast<const char*>(zero) : begin + (end - offset));
}

// Spans all 240 kept bytes, not just the announced ones, so a field beyond a short record reads as
// 0 instead of needing its own length check.
std::span<const uint8_t> payload(const LogRecord& r) { return {r.payload, sizeof r.payload}; }

// Adds in 64 bits because four 32-bit counts can together exceed 32 bits.
uint64_t sum(const uint32_t (&counts)[4]) {
  uint64_t s = 0;
  for (uint32_t c : counts) s += c;
  return s;
}

// Ink amounts in cubic centimetres: the logged amount, else an estimate from the dot counts.
double colourInk(const TJOB& j) {
  // A logged 250 means 2.5. Without a logged amount, 100,000,000 dots give 1.66 at resolution 1200
  // and 3.86 at any other; no dots give 0, without the fixed 0.06.
  if (j.inkColor) return j.inkColor / 100.0;
  const uint64_t dots = sum(j.colorDots);
  if (!dots) return 0;
  return static_cast<double>(dots) * (j.resolution == 1200 ? 0.000000016 : 0.000000038) + 0.06;
}

// Works like colourInk but ignores the resolution: 95,000,000 dots give 1.9 / 0.95 + 0.2 = 2.2.
double whiteInk(const TJOB& j) {
  if (j.inkWhite) return j.inkWhite / 100.0;
  const uint64_t dots = sum(j.whiteDots);
  if (!dots) return 0;
  return static_cast<double>(dots) * 0.00000002 / 0.95 + 0.2;
}

// Hours are not wrapped into days: 90000 becomes "25:00:00". A print whose end clock lies before
// its start gives a negative value, so -3661 becomes "-01:01:01".
std::string duration(int64_t seconds) {
  const char* sign = seconds < 0 ? "-" : "";
  // Negating in unsigned arithmetic keeps even the smallest int64_t defined, where a plain minus
  // would overflow.
  const uint64_t s = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  return format("%s%02llu:%02llu:%02llu", sign, static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
}

const char* trueFalse(bool v) { return v ? "True" : "False"; }

const char* machineName(uint8_t model) {
  switch (model) {
    case 1: return "VRN-735";
    case 2: return "VRN-746";
    default: return "unknown";
  }
}

const char* inkSelectName(uint8_t inkSelect) {
  switch (inkSelect) {
    case 0: return "Color Only";
    case 1: return "White Only";
    default: return "Color+White";
  }
}

// The most significant byte comes first. The shifts bind tighter than the masks, so each byte is
// moved down before it is cut out.
std::string dottedQuad(uint32_t v) { return format("%u.%u.%u.%u", v >> 24, v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF); }

// The block-detail pause byte's value as a class 1..4.
uint8_t doubleClass(uint8_t value) {
  // The upper bounds are inclusive: 25 gives 1, 26 and 45 give 2, 70 gives 3 and 71 gives 4. Class
  // 0, for no pause, is set by caseEdgeJob and does not come from here.
  if (value <= 25) return 1;
  if (value <= 45) return 2;
  if (value <= 70) return 3;
  return 4;
}

// Decides which records reach maint_. A new code needs an entry here and also a text in
// kFixedLines or maintenanceLine: without the first it is not collected, without the second its
// line stays empty and is left out of the CSV. The array size must match the entries, since a
// spare slot would be 0 and make code 0 count.
constexpr std::array<uint32_t, 55> kMaintenanceCodes = {
    0x0013, 0x0030, 0x0112, 0x0113, 0x0192, 0x0412, 0x1020, 0x1112, 0x1412, 0x2013, 0x2113, 0x3013, 0x3020, 0x3313,
    0x3413, 0x3513, 0x3613, 0x3713, 0x4013, 0x4113, 0x4213, 0x4312, 0x4412, 0x4413, 0x4513, 0x5412, 0x5513, 0x5613,
    0x5713, 0x6013, 0x6113, 0x6014, 0x6020, 0x6120, 0x6212, 0x6320, 0x6520, 0x6620, 0x7013, 0x7113, 0x7114, 0x8014,
    0x9012, 0x9112, 0x9212, 0x9312, 0x9013, 0x9113, 0x9213, 0x9313, 0x9413, 0x9513, 0x9613, 0x9713, 0x9020,
};

// Cleanings of code 0x0192 by their first parameter; null where the printer logs none.
const char* cleaningName(uint32_t kind) {
  static constexpr const char* kNames[] = {
      nullptr,
      "Normal Cleaning",
      "Powerful Cleaning",
      "Super Cleaning",
      "Auto Cleaning",
      "White Ink Refilling (Normal)",
      "White Ink Refilling (Powerful)",
      "Closure Cleaning (Normal)",
      "Install Ink (Initial)",
      "White Head Cleaning",
      "Install White Ink (Cleaning)",
      "Tube Cleaning",
      "Exhaust Cleaning (Small)",
      "Exhaust Cleaning (Normal)",
      "White Ink Circulation",
      "Install Ink (Replacing Head)",
      nullptr,
      nullptr,
      nullptr,
      "Closure Cleaning (Cleaning Solution)",
      "Install White Ink (Pause)",
  };
  // The null entries 16 to 18 keep 19 and 20 at their own index; a kind of 21 or more also gives
  // null.
  return kind < std::size(kNames) ? kNames[kind] : nullptr;
}

// Fixed lines of the codes whose text does not depend on the parameters.
struct FixedLine {
  uint32_t code;
  // The three CSV fields that follow the clock, written as they stand, so a field without a value
  // needs its "-".
  const char* line;
};
constexpr FixedLine kFixedLines[] = {
    {0x0013, "Temperture,Fahr,-"},
    {0x0112, "Head Replacement,Color,Done"},
    {0x0113, "Temperture,Centi,-"},
    {0x0412, "Head Replacement,White,Done"},
    {0x1020, "Firmware Update (PC),-,-"},
    {0x1112, "Head Replacement,Color,Cancel"},
    {0x1412, "Head Replacement,White,Cancel"},
    {0x2013, "Auto Job Delete,OFF,-"},
    {0x2113, "Auto Job Delete,ON,-"},
    {0x3313, "Auto Screen Erase Time,Not,-"},
    {0x3413, "Auto Screen Erase Time,5,-"},
    {0x3513, "Auto Screen Erase Time,10,-"},
    {0x3613, "Auto Screen Erase Time,15,-"},
    {0x3713, "Auto Screen Erase Time,30,-"},
    {0x4413, "AutoCleaning Timing,Before,-"},
    {0x4513, "AutoCleaning Timing,After,-"},
    {0x5513, "Menu TimeOut,1,-"},
    {0x5613, "Menu TimeOut,3,-"},
    {0x5713, "Menu TimeOut,5,-"},
    {0x6013, "Low Temperture Mode,ON,-"},
    {0x6113, "Low Temperture Mode,OFF,-"},
    {0x6120, "CR Speed adjusted,-,-"},
    {0x7013, "Reciving Print,OFF,-"},
    {0x7113, "Reciving Print,ON,-"},
    {0x8014, "Setting info Restore,-,-"},
    {0x9012, "Print Direction,Auto,-"},
    {0x9112, "Print Direction,BI-Dir,-"},
    {0x9212, "Print Direction,Forward,-"},
    {0x9312, "Print Direction,Backward,-"},
    {0x9013, "Install Ink (Filter),Black,-"},
    {0x9113, "Install Ink (Filter),Yellow,-"},
    {0x9213, "Install Ink (Filter),Cyan,-"},
    {0x9313, "Install Ink (Filter),Magenta,-"},
    {0x9413, "Install Ink (Filter),White1,-"},
    {0x9513, "Install Ink (Filter),White2,-"},
    {0x9613, "Install Ink (Filter),White3,-"},
    {0x9713, "Install Ink (Filter),White4,-"},
};

// Log words are read unsigned; this gives back negative settings, 0xFFFFFFFF becoming -1.
int32_t asSigned(uint32_t v) { return static_cast<int32_t>(v); }
// Looks at the lowest byte alone, so callers shift the wanted one down first: 0xFE gives -2.
int signedByte(uint32_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }

// Writes a CSV: the header, then one line per record; 1, or 0 when the file cannot be made or written.
template <typename Lines>
int writeCsv(const std::string& path, const char* header, Lines&& lines) {
  // Mode "w" empties an existing file at once, so a write that fails later does not bring the old
  // content back.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 0;
  std::fputs(header, f);
  lines(f);
  // The error flag has to be read before fclose ends the stream. fclose then flushes what is still
  // buffered, so its own result counts too: a full disk may show up there first.
  const bool failed = std::ferror(f) != 0;
  return std::fclose(f) == 0 && !failed ? 1 : 0;
}

// Returns pointers into `all`, valid as long as that vector is not changed. The stable sort keeps
// events with equal clocks in log order.
template <typename T, typename Key>
std::vector<const T*> inWindow(const std::vector<T>& all, Key key, int64_t from, int64_t to) {
  std::vector<const T*> out;
  for (const T& e : all)
    if (key(e) >= from && key(e) <= to) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [&](const T* a, const T* b) { return key(*a) < key(*b); });
  return out;
}

}  // namespace

// Big-endian word n covers payload bytes 4n to 4n + 3, so n may be 0 to 59 within the 240 kept
// bytes.
uint32_t LogRecord::word(size_t n) const { return getBe32(std::span<const uint8_t>(payload, sizeof payload), 4 * n); }

const char* headGroupName(uint32_t group) {
  static constexpr const char* kNames[] = {"All Heads", "All Color", "All White", "K", "MCY", "W1", "W2W3W4"};
  return group >= 1 && group <= std::size(kNames) ? kNames[group - 1] : "unknown";
}

std::string logClockText(int64_t clock) { return localTimeText(clock + kLogClockEpoch); }

std::string csvText(const std::string& text, bool always) {
  if (!always && text.find_first_of("\",\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // Inside the quotes a quote is written twice: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

bool isMaintenanceCode(uint32_t code) {
  return std::find(kMaintenanceCodes.begin(), kMaintenanceCodes.end(), code) != kMaintenanceCodes.end();
}

std::string maintenanceLine(const TEVENT& e) {
  const uint32_t p1 = e.param1, p2 = e.param2;
  // The fixed texts are tried first, so a code listed there never reaches the switch below, which
  // handles the codes whose text depends on the parameters.
  for (const FixedLine& f : kFixedLines)
    if (f.code == e.kind) return f.line;
  switch (e.kind) {
    case 0x0030:
      switch (p1) {
        case 0x20000: return "Print Enable,OFF,-";
        case 0x30000: return "Print Enable,ON,-";
        case 0x40000: return "Menu Enable,OFF,-";
        case 0x50000: return "Menu Enable,ON,-";
        default: return {};
      }
    case 0x0192: {
      const char* name = cleaningName(p1);
      return name ? format("%s,%s,-", name, headGroupName(p2)) : std::string();
    }
    case 0x3013: return format("Speaker Volume,%d,-", asSigned(p1));
    // The parameter is itself a log clock, so it gets the same epoch shift as a record's time.
    case 0x3020: return "RTC Date," + logClockText(p1) + ",-";
    case 0x4013: return format("AutoCleaning Interval,%d,-", asSigned(p1));
    case 0x4113: return format("Flushing Interval,%d,-", asSigned(p1));
    case 0x4213: {
      static constexpr const char* kVolumes[] = {"less", "normal", "more"};
      return format("Flushing Volume,%s,-", p1 >= 1 && p1 <= 3 ? kVolumes[p1 - 1] : "unknown");
    }
    case 0x4312: return format("Print Position X,%d,-", asSigned(p1));
    case 0x4412: return format("Print Position Y,%d,-", asSigned(p1));
    case 0x5412: return format("Maintenance Part,%08X,%08X", p1, p2);
    case 0x6014: return "IP Address (Menu)," + dottedQuad(p1) + ",-";
    case 0x6020: {
      // Byte 2 of p1 selects the head and a non-zero top byte selects 1200. So p1 = 0x01010000
      // with p2 = 0x05000000 gives "Firing adjusted,White1200,5", while p1 = 0x100 gives "Firing
      // adjusted,Color600,Reset".
      const std::string head = std::string((p1 >> 16 & 0xFF) ? "White" : "Color") + (p1 > 0xFFFFFF ? "1200" : "600");
      if (p1 & 0x100) return "Firing adjusted," + head + ",Reset";
      return format("Firing adjusted,%s,%u", head.c_str(), p2 >> 24);
    }
    // Joined with + because the text may have 240 characters, which with the label and quotes
    // would exceed the 255 that format can return.
    case kLogFirmwareUsb: return "Firmware Update (USB)," + csvText(e.text, false) + ",-";
    case 0x6320:
      // Bit 24 is tested before bit 16, so a value with both set gives no line. With neither set
      // the two low bytes are signed offsets: 0xFE03 gives "-2,3".
      if (p1 & 0x1000000) return {};
      if (p1 & 0x10000) return "White/Color Aligned,Reset,-";
      return format("White/Color Aligned,%d,%d", signedByte(p1 >> 8), signedByte(p1));
    case 0x6520: return "IP Address (PC)," + dottedQuad(p1) + ",-";
    case kLogVRating:
      return format("V-rating assigned,%s,%d", p1 == 0 ? "Color" : p1 == 1 ? "White" : "unknown", asSigned(p2));
    case 0x7114: return format("Back Light,%d,-", asSigned(p1));
    case 0x9020: return format("Belt&Head corrented,%d,%d", asSigned(p1), asSigned(p2));
    default: return {};
  }
}

CLogData::CLogData() = default;
// The result of opening is not reported here; without a stream countEdge returns false and the
// lists stay empty.
CLogData::CLogData(const std::string& path) { openFile(path); }
CLogData::~CLogData() = default;

// A regular file only: a FIFO or a device (/dev/zero never ends) fails at once.
bool CLogData::openFile(const std::string& path) { return openStream(openRegularFile(path.c_str(), false)); }

// The new stream replaces the old one even when it is null, so after a failed open nothing is left
// to read.
bool CLogData::openStream(std::FILE* stream) {
  file_.reset(stream);
  return file_ != nullptr;
}

int CLogData::closeFile() {
  file_.reset();
  return 1;
}

// Leaves the stream just behind the next marker, where readEdge expects the header. The search
// moves in 4-byte steps from the current position and matches a marker that begins on such a step.
bool CLogData::findEdge() {
  if (!file_) return false;
  char word[4];
  // 4096 words are 16 KiB of zeros, so ordinary padding is simply read through and costs no seek
  // calls.
  constexpr int kZeroWordsBeforeSkip = 4096;
  int zeroWords = 0;
  while (std::fread(word, 1, sizeof word, file_.get()) == sizeof word) {
    if (!std::memcmp(word, kLogMarker, sizeof word)) return true;
    if (std::memcmp(word, "\0\0\0\0", sizeof word) != 0) {
      zeroWords = 0;
      continue;
    }
    // A long run of zeros may be a hole of a sparse file: it holds no marker, so the search goes
    // on where the data does, in the same 4-byte steps (a huge empty file ends at once).
    if (++zeroWords < kZeroWordsBeforeSkip) continue;
    zeroWords = 0;
    // ftello gives the position of the reader, while the descriptor is usually further on because
    // of buffering. Data found by lseek is rounded up to the next step: from 16384, data at 16390
    // leads to 16392. The word passed over begins with a zero of the hole, so it cannot be a
    // marker.
    const off_t here = ftello(file_.get());
    const off_t data = here < 0 ? -1 : ::lseek(fileno(file_.get()), here, SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) return false;  // only a hole is left
      // Any other failure, such as a file system without SEEK_DATA or a memory stream without a
      // descriptor, means holes cannot be skipped; the search returns to `here` and reads on.
      if (here < 0 || fseeko(file_.get(), here, SEEK_SET) != 0) return false;
      continue;
    }
    // The stream is set again in any case: the descriptor's offset moved under its buffer.
    if (fseeko(file_.get(), data > here ? here + (data - here + 3) / 4 * 4 : here, SEEK_SET) != 0) return false;
  }
  return false;
}

bool CLogData::readEdge() {
  if (!findEdge()) return false;
  // Clears the previous record, so a short header or payload cannot show its old bytes.
  current_ = LogRecord{};
  LogRecord& r = current_;
  // A short header at the very end still counts, its missing bytes 0.
  if (std::fread(r.header, 1, sizeof r.header, file_.get()) == 0) return false;
  const std::span<const uint8_t> h(r.header, sizeof r.header);
  r.clock = getBe32(h, 0);
  r.length = r.header[6];
  r.status = r.header[7];
  // The clock is big-endian but the code is little-endian; the LogCode values rely on this order.
  r.code = getLe32(h, 8);
  // Payloads are stored in whole words: length 5 takes 2 words, and 255 takes 64, of which the
  // first 60 are kept. The others must still be read to bring the stream to the next record.
  const size_t words = (size_t{r.length} + 3) / 4;
  for (size_t i = 0; i < words; ++i) {
    uint8_t word[4];
    // A payload cut off by the end of the file drops the whole record and ends the pass.
    if (std::fread(word, 1, sizeof word, file_.get()) != sizeof word) return false;
    if (4 * i < kLogKeptPayload) std::memcpy(r.payload + 4 * i, word, sizeof word);
  }
  // What follows the announced length is padding: fields there read as 0.
  std::memset(r.payload + r.kept(), 0, kLogKeptPayload - r.kept());
  return true;
}

bool CLogData::countEdge() {
  bool any = false;
  // Each record goes to all four handlers because codes are shared: a print start both opens a
  // print and is an operation event. The handlers share nothing but current_, so their order does
  // not matter.
  while (readEdge()) {
    any = true;
    caseEdgeJob();
    caseEdgePrint();
    caseEdgeOper();
    caseEdgeMaint();
  }
  return any;
}

void CLogData::caseEdgeJob() {
  namespace f = job_field;
  const LogRecord& r = current_;
  const auto p = payload(r);
  switch (r.code) {
    case kLogJobStart: {
      auto j = std::make_unique<TJOB>();
      j->id1 = r.word(f::kId1 / 4);
      j->id2 = r.word(f::kId2 / 4);
      j->create = getLe32(p, f::kCreate);
      j->model = p[f::kModel];
      // White decides first: white with colour gives 2, white alone 1, and no white gives 0 even
      // if the colour flag is also 0.
      j->inkSelect = p[f::kInkWhite] ? (p[f::kInkColour] ? 2 : 1) : 0;
      j->platen = payloadText(r, f::kPlaten, f::kPlatenSize);
      j->highlight = p[f::kHighlight];
      j->mask = p[f::kMask];
      j->blackInkOff = p[f::kBlackInkOff];
      j->minWhite = p[f::kMinWhite];
      j->transparent = p[f::kTransparent];
      for (size_t i = 0; i < 3; ++i) j->transColor[i] = p[f::kTransColor + i];
      j->choke = p[f::kChoke];
      j->saturation = p[f::kSaturation];
      j->brightness = p[f::kBrightness];
      j->contrast = p[f::kContrast];
      j->volume = p[f::kVolume];
      j->uniDirection = p[f::kUniDirection];
      for (size_t i = 0; i < 4; ++i) {
        j->colorDots[i] = getBe32(p, f::kColorDots + 4 * i);
        j->whiteDots[i] = getBe32(p, f::kWhiteDots + 4 * i);
      }
      // The amounts fill bytes 188 to 195, so the record needs at least 196. In a shorter one they
      // stay 0, and colourInk and whiteInk estimate from the dots.
      if (r.length > f::kInkAmountsAbove) {
        j->inkColor = getBe32(p, f::kInkColorAmount);
        j->inkWhite = getBe32(p, f::kInkWhiteAmount);
      }
      pendingJob_ = std::move(j);  // one that never ended is dropped
      break;
    }
    case kLogBlockDetail: {
      if (!pendingJob_) break;
      const uint64_t block = r.word(1);
      // Blocks count from 1; a 0 would wrap in the subtraction below.
      if (block == 0) break;
      // Slot fields at slot offsets 16 to 22; the product is 64-bit so a huge block number
      // cannot wrap back into the payload.
      const uint64_t slot = 16 * (block - 1);
      // The last byte read is slot + 22. With 240 bytes kept, block 14 fits (208 + 23 = 231) but
      // block 15 does not (247) and is ignored. When a job has several details, the last one that
      // fits sets its values.
      if (slot + 23 > r.kept()) break;
      const size_t s = static_cast<size_t>(slot);
      pendingJob_->resolution = getBe16(p, s + 16);
      pendingJob_->multipass = p[s + 20];
      pendingJob_->pause = p[s + 21];
      pendingJob_->doubleClass = p[s + 21] ? doubleClass(p[s + 22]) : 0;
      break;
    }
    case kLogJobEnd:
      if (!pendingJob_) break;
      pendingJob_->name = payloadText(r, f::kName, f::kNameSize);
      // The pointer must be taken before the move below empties pendingJob_. It stays valid as
      // jobs_ grows, because the vector moves the unique_ptrs and not the jobs. emplace leaves an
      // existing entry alone, so a repeated id still finds its first job.
      jobIndex_.emplace(uint64_t{pendingJob_->id1} << 32 | pendingJob_->id2, pendingJob_.get());
      jobs_.push_back(std::move(pendingJob_));
      break;
    default: break;
  }
}

void CLogData::caseEdgePrint() {
  const LogRecord& r = current_;
  switch (r.code) {
    case kLogPrintStart:
      pendingPrint_.reset();
      // A print with a zero id has no job to belong to: nothing is opened, and its purges and end
      // are then ignored. caseEdgeOper still records the start.
      if (r.word(0) && r.word(1)) {
        pendingPrint_ = std::make_unique<TPRINT>();
        pendingPrint_->id1 = r.word(0);
        pendingPrint_->id2 = r.word(1);
        pendingPrint_->start = r.clock;
      }
      break;
    case kLogPurge: {
      if (!pendingPrint_ || r.word(0) != kLogPurgeOfPrint) break;
      TPRINT& p = *pendingPrint_;
      // Head group: 1 all, 2 colour, 3 white, 4..7 one group each.
      switch (r.word(1)) {
        // A group that covers several heads raises each of their counters, so one purge of all
        // heads adds 1 to all four.
        case 1: ++p.purgeK, ++p.purgeMCY, ++p.purgeW1, ++p.purgeW234; break;
        case 2: ++p.purgeK, ++p.purgeMCY; break;
        case 3: ++p.purgeW1, ++p.purgeW234; break;
        case 4: ++p.purgeK; break;
        case 5: ++p.purgeMCY; break;
        case 6: ++p.purgeW1; break;
        case 7: ++p.purgeW234; break;
        default: break;
      }
      break;
    }
    case kLogPrintEnd:
      if (!pendingPrint_) break;
      pendingPrint_->end = r.clock;
      pendingPrint_->temperature = asSigned(r.word(2));
      pendingPrint_->humidity = asSigned(r.word(3));
      prints_.push_back(std::move(pendingPrint_));
      break;
    // A cancelled print leaves no row in the print CSV, only its event in the operation list.
    case kLogPrintCancel: pendingPrint_.reset(); break;
    default: break;
  }
}

void CLogData::caseEdgeOper() {
  const LogRecord& r = current_;
  TEVENT e;
  e.clock = r.clock;
  switch (r.code) {
    case kLogPrintStart:
      e.kind = kLogPrintStart;
      e.param1 = r.word(0);
      e.param2 = r.word(1);
      break;
    case kLogPowerOn:
    case kLogPrintEnd:
    case kLogPowerOff:
    case kLogPrintCancel:
    case kLogIdleInit: e.kind = r.code; break;
    default:
      // Codes not named above arrive here, job and maintenance ones included, and the status
      // decides whether they are errors or warnings. As bit 2 is clear past this line, the mask
      // leaves 0 to 3, which cannot collide with the event codes.
      if (r.status & kLogStatusNotOperation) return;
      e.kind = r.status & kLogStatusSeverity;
      // The same four bytes as the code, read big-endian this time: code 0x0192 is shown as
      // 92010000.
      e.param1 = getBe32(std::span<const uint8_t>(r.header, sizeof r.header), 8);
      break;
  }
  oper_.push_back(std::move(e));
}

void CLogData::caseEdgeMaint() {
  const LogRecord& r = current_;
  if (!isMaintenanceCode(r.code)) return;
  TEVENT e;
  e.clock = r.clock;
  e.kind = r.code;
  // The parameters' place depends on the code: text from byte 0 for a USB update, words 1 and 2
  // for a V-rating, words 0 and 1 otherwise.
  if (r.code == kLogFirmwareUsb) {
    e.text = payloadText(r, 0, kLogKeptPayload);
  } else if (r.code == kLogVRating) {
    e.param1 = r.word(1);
    e.param2 = r.word(2);
  } else {
    e.param1 = r.word(0);
    e.param2 = r.word(1);
  }
  maint_.push_back(std::move(e));
}

const TJOB* CLogData::findJob(uint32_t id1, uint32_t id2) const {
  if (!id1 || !id2) return nullptr;
  // An index, not a walk of the list: every print looks its job up.
  const auto it = jobIndex_.find(uint64_t{id1} << 32 | id2);
  return it == jobIndex_.end() ? nullptr : it->second;
}

int CLogData::writePrint(const std::string& path, int64_t from, int64_t to) const {
  std::vector<const TPRINT*> prints;
  // The whole print must lie in the window: one that starts before `from` or ends after `to` is
  // left out. Rows are then ordered by their end, which is also the clock shown.
  for (const auto& p : prints_)
    if (p->start >= from && p->end <= to) prints.push_back(p.get());
  std::stable_sort(prints.begin(), prints.end(), [](const TPRINT* a, const TPRINT* b) { return a->end < b->end; });
  return writeCsv(
      path,
      "#clock,name,time,purgeK,purgeMCY,purgeW1,purgeW234,inkCMYK,inkW,inkAll,machine,platen,select "
      "ink,resoltion,highlight,mask,blackink,multipass,minwhite,transcolor,choke,pause,saturation,"
      "brightness,constrast,volume,double,uni-direction,temperture,humidity,create\n",
      [&](std::FILE* f) {
        for (const TPRINT* p : prints) {
          const TJOB* j = findJob(p->id1, p->id2);
          // The columns come largely from the job, so a print whose job is not in the log gets no
          // row.
          if (!j) continue;
          const double cmyk = colourInk(*j), white = whiteInk(*j);
          const std::string trans =
              j->transparent ? format("0x%02X%02X%02X", j->transColor[0], j->transColor[1], j->transColor[2]) : "False";
          // The arguments must follow the header's column order. blackink is the inverse of the
          // logged off flag, and `create` already counts from 1970, so it goes through
          // localTimeText without the log epoch.
          std::fprintf(f,
                       "%s,%s,%s,%d,%d,%d,%d,%f,%f,%f,%s,%s,%s,%d,%d,%d,%s,%s,%d,%s,%d,%s,%d,%d,%d,%d,%d,"
                       "%s,%d,%d,%s\n",
                       logClockText(p->end).c_str(), csvText(j->name, true).c_str(),
                       duration(p->end - p->start).c_str(), p->purgeK, p->purgeMCY, p->purgeW1, p->purgeW234, cmyk,
                       white, cmyk + white, machineName(j->model), csvText(j->platen, false).c_str(),
                       inkSelectName(j->inkSelect), j->resolution, j->highlight, j->mask,
                       trueFalse(j->blackInkOff == 0), trueFalse(j->multipass), j->minWhite, trans.c_str(), j->choke,
                       trueFalse(j->pause), j->saturation, j->brightness, j->contrast, j->volume, j->doubleClass,
                       trueFalse(j->uniDirection), p->temperature, p->humidity, localTimeText(j->create).c_str());
        }
      });
}

int CLogData::writeOper(const std::string& path, int64_t from, int64_t to) const {
  const auto events = inWindow(
      oper_, [](const TEVENT& e) { return e.clock; }, from, to);
  return writeCsv(path, "#clock,status,parameter\n", [&](std::FILE* f) {
    for (const TEVENT* e : events) {
      const std::string clock = logClockText(e->clock);
      switch (e->kind) {
        // Severities 0 to 2 are errors and 3 is a warning; the parameter is printed as eight hex
        // digits.
        case 0:
        case 1:
        case 2: std::fprintf(f, "%s,Error,%08X\n", clock.c_str(), e->param1); break;
        case 3: std::fprintf(f, "%s,Warning,%08X\n", clock.c_str(), e->param1); break;
        case kLogPrintStart:
          // The job is looked up when writing, after the whole log was read, so its records may
          // come later than the print start. A zero or unknown id gives "Test Print".
          if (const TJOB* j = findJob(e->param1, e->param2))
            std::fprintf(f, "%s,Print,%s\n", clock.c_str(), csvText(j->name, true).c_str());
          else
            std::fprintf(f, "%s,Test Print,-\n", clock.c_str());
          break;
        case kLogPowerOn: std::fprintf(f, "%s,Power ON,-\n", clock.c_str()); break;
        case kLogPrintEnd: std::fprintf(f, "%s,Idle,End\n", clock.c_str()); break;
        case kLogPowerOff: std::fprintf(f, "%s,Power OFF,-\n", clock.c_str()); break;
        case kLogPrintCancel: std::fprintf(f, "%s,Idle,Stop\n", clock.c_str()); break;
        case kLogIdleInit: std::fprintf(f, "%s,Idle,Init\n", clock.c_str()); break;
        default: break;
      }
    }
  });
}

int CLogData::writeMaint(const std::string& path, int64_t from, int64_t to) const {
  const auto events = inWindow(
      maint_, [](const TEVENT& e) { return e.clock; }, from, to);
  return writeCsv(path, "#clock,status,parameter1,parameter2\n", [&](std::FILE* f) {
    for (const TEVENT* e : events) {
      const std::string line = maintenanceLine(*e);
      // Events whose parameters have no text are left out instead of giving a line with just a
      // clock.
      if (!line.empty()) std::fprintf(f, "%s,%s\n", logClockText(e->clock).c_str(), line.c_str());
    }
  });
}

}  // namespace vrn7::printapi
