// Page runner of the command-line tools.
#include "page_job.h"

#include <openssl/evp.h>

#include <cstring>

#include "byte_order.h"
#include "option.h"
#include "option_check.h"
#include "result_text.h"

namespace vrn7::pagejob {

namespace {
constexpr std::size_t kLeadIn = 2432;
constexpr std::size_t kStartRecord = 32;
// Two '#' bytes, a 16-bit code and a 32-bit payload length, both numbers big-endian.
constexpr std::size_t kCommandHeader = 8;
constexpr std::uint8_t kEndMagic[] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
constexpr std::uint16_t kCmdJobLayout = 0x0054;
constexpr std::uint16_t kCmdDotNum = 0x0053;
constexpr std::uint16_t kCmdPreview = 0x0065;
constexpr std::size_t kLayoutBody = 32;
constexpr std::size_t kDotEntry = 16;

}  // namespace

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the condition so that the file is closed even after a short write; it
  // also reports errors that appear only when the buffer is flushed.
  if (std::fclose(f) != 0 || !ok) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

bool makeRecords(const JobSettings& s, printapi::JobRecords& records, std::string& error, bool check) {
  _VRN7_OPTION o{};
  o.copies = 1;
  std::strncpy(o.jobName, "vrn7 sample", sizeof o.jobName);
  o.pageSize = static_cast<std::uint8_t>(s.pageSize);
  o.inkSet = static_cast<std::uint8_t>(s.inkSet);
  o.resolution = static_cast<std::uint8_t>(s.resolution);
  o.highlight = static_cast<std::uint8_t>(s.highlight);
  o.mask = 1;
  o.inkVolume = 10;
  o.minWhite = 1;
  o.choke = static_cast<std::uint8_t>(s.choke);
  o.transColor = 0xFFFFFF;
  // Every setup-mode bit: 600 dpi colour-only jobs are allowed.
  const int rc = check ? printapi::CheckOption(o, ~0) : 0;
  if (rc != 0) {
    error = "the job options were refused: " + resultMessage(rc);
    return false;
  }
  records = printapi::prepareJob(o, s.fileOutput);
  return true;
}

// Works on a local record, so print and out keep their old values when the options are refused.
bool makeRecords(const JobSettings& s, _PRINT_INFO& print, _OUTPUT_INFO& out, std::string& error, bool check) {
  printapi::JobRecords records;
  if (!makeRecords(s, records, error, check)) return false;
  print = records.print;
  out = records.output;
  return true;
}

JobSink::JobSink(std::FILE* out) : out_(out) {
  auto* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  hash_ = ctx;
}

JobSink::~JobSink() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(hash_)); }

// Finishes a copy of the digest context, because finishing ends a context's use: the sink can take
// more data afterwards and be asked again.
std::string JobSink::hashHex() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  auto* ctx = static_cast<EVP_MD_CTX*>(hash_);
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  EVP_MD_CTX_copy_ex(copy, ctx);
  EVP_DigestFinal_ex(copy, md, &n);
  EVP_MD_CTX_free(copy);
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    s += hex[md[i] >> 4];
    s += hex[md[i] & 15];
  }
  return s;
}

// Channel 0 reaches the file first; if that write fails, the hash, the copy and the byte count
// stay as they were. The other channels get their temporary file at the first non-empty write, so
// an unused channel has none.
int JobSink::Write(int channel, const unsigned char* data, std::size_t length) {
  if (length == 0) return 0;
  if (channel == 0) {
    if (out_ != nullptr && std::fwrite(data, 1, length, out_) != length) return -1;
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(hash_), data, length);
    if (keep_) copy_.insert(copy_.end(), data, data + length);
    bytes_ += length;
    return 0;
  }
  UniqueFile& f = temp_[static_cast<std::size_t>(channel)];
  if (!f) f.reset(std::tmpfile());
  if (!f || std::fwrite(data, 1, length, f.get()) != length) return -1;
  return 0;
}

int JobSink::flush(int channel) {
  std::FILE* f = temp_[static_cast<std::size_t>(channel)].get();
  if (f == nullptr) return 0;
  std::rewind(f);
  std::array<unsigned char, 2048> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    // Going through Write(0) puts the replayed block into the hash, the copy and the count just
    // like data sent directly.
    if (Write(0, buf.data(), n) < 0) return -1;
  }
  // Closing a tmpfile() deletes it; a later write to this channel starts a new, empty one.
  temp_[static_cast<std::size_t>(channel)].reset();
  return 0;
}

// The static entry point for the session's C-style callback; user is the JobSink passed at open. A
// flush call ignores its data, and for channel 0 it has nothing to do.
int JobSink::callback(const unsigned char* data, int length, void* user, signed char pad, int channel,
                      signed char flush) {
  auto* s = static_cast<JobSink*>(user);
  if (channel < 0 || channel > 3 || length < 0) return -1;
  if (flush != 0) return channel == 0 ? 0 : s->flush(channel);
  const auto c = static_cast<std::size_t>(channel);
  if (s->Write(channel, data, static_cast<std::size_t>(length)) < 0) return -1;
  // Counts across calls, since a padded unit may arrive in several pieces. With 5 bytes and then 2
  // with pad set, the count is 7, 7 % 4 is 3, and one zero byte completes the 8.
  s->sincePad_[c] += static_cast<std::size_t>(length);
  if (pad != 0 && s->sincePad_[c] % 4 != 0) {
    static const unsigned char zeros[4] = {};
    if (s->Write(channel, zeros, 4 - s->sincePad_[c] % 4) < 0) return -1;
  }
  if (pad != 0) s->sincePad_[c] = 0;
  return 0;
}

// stripLines must be at least 1, or y would never advance. A failed strip does not stop the loop:
// the remaining strips and finish() are still called, and the first negative result is kept. The
// line source is asked more than once for the same line and must answer alike each time.
PageRun runPage(const printapi::JobRecords& records, int pageHeight, JobSink& sink, const LineSource& lines,
                int stripLines, std::uint32_t (*clock)()) {
  PageRun run;
  int err = 0;
  auto session = printapi::JobSession::open(records, &sink, &JobSink::callback, clock, &err);
  if (!session) {
    run.openError = err;
    run.result = err;
    return run;
  }
  const int pageWidth = records.pageWidth;
  const std::size_t stride = static_cast<std::size_t>(pageWidth) * 4;
  std::vector<unsigned char> strip(stride * static_cast<std::size_t>(stripLines));
  auto keep = [&run](int rc) {
    if (rc < 0 && run.result == 0) run.result = rc;
  };
  int y = 0;
  while (y < pageHeight) {
    // A run of lines without image goes as one blank strip, image lines as RGBA strips.
    const bool blank = lines(y) == nullptr;
    int n = 0;
    while (y + n < pageHeight && n < stripLines && (lines(y + n) == nullptr) == blank) {
      if (!blank) std::memcpy(&strip[static_cast<std::size_t>(n) * stride], lines(y + n), stride);
      ++n;
    }
    keep(session->processStrip(blank ? nullptr : strip.data(), 4, pageWidth, n, y));
    y += n;
  }
  keep(session->finish());
  return run;
}

// Walks the commands from offset 2432 + 32 = 2464 to the end marker; commands with other codes are
// stepped over. On failure s holds what was read up to that point, and its size stays 0.
bool summarise(std::span<const std::uint8_t> st, StreamSummary& s, std::string& error) {
  s = StreamSummary{};
  if (st.size() < kLeadIn + kStartRecord) {
    error = "stream too short";
    return false;
  }
  s.blocks = st[kLeadIn + 13];
  s.previewPosition = st[kLeadIn + 15];
  std::size_t at = kLeadIn + kStartRecord;
  while (true) {
    // The marker counts only with at least 16 bytes left from its start; otherwise the command
    // check below refuses the position.
    if (at + 16 <= st.size() && std::memcmp(&st[at], kEndMagic, sizeof kEndMagic) == 0) break;
    if (at + kCommandHeader > st.size() || st[at] != '#' || st[at + 1] != '#') {
      error = "no command at offset " + std::to_string(at);
      return false;
    }
    const std::uint16_t code = getBe16(st, at + 2);
    const std::uint32_t len = getBe32(st, at + 4);
    // The check above guarantees a whole header here, so the subtraction cannot wrap, whatever
    // length the stream claims.
    if (len > st.size() - at - kCommandHeader) {
      error = "command beyond the stream at offset " + std::to_string(at);
      return false;
    }
    const std::size_t body = at + kCommandHeader;
    const std::uint8_t* payload = &st[body];
    if (code == kCmdJobLayout) {
      // Only whole entries are read: a length of 70 gives two blocks, and the last 6 bytes are
      // ignored.
      for (std::size_t b = 0; b + kLayoutBody <= len; b += kLayoutBody) {
        BlockSummary blk;
        std::memcpy(blk.startGraphic.data(), payload + b, 16);
        blk.size = getBe32(st, body + b + 16);
        blk.firstLine = getBe16(st, body + b + 22);
        blk.lineCount = getBe32(st, body + b + 24);
        s.layout.push_back(blk);
      }
    } else if (code == kCmdDotNum && len >= 8 * kDotEntry + 8) {
      for (std::size_t e = 0; e < 8; ++e)
        for (std::size_t k = 0; k < 3; ++k) s.dots[e][k] = getBe32(st, body + e * kDotEntry + 4 + 4 * k);
      s.whiteInk = getBe32(st, body + 8 * kDotEntry);
      s.colourInk = getBe32(st, body + 8 * kDotEntry + 4);
    } else if (code == kCmdPreview) {
      // A further preview command replaces this one, whereas layout blocks add up.
      s.preview.assign(payload, payload + len);
    }
    // The length excludes the padding to 4 bytes: a payload of 5 moves on by 8 + 8. If the padding
    // would pass the end, the next round reports a missing command.
    at += kCommandHeader + (len + 3) / 4 * 4;
  }
  s.size = st.size();
  return true;
}

}  // namespace vrn7::pagejob
