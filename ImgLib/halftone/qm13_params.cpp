// Built-in QM13 parameter rows and the ".svqm" reader and writer.
#include "qm13_params.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace vrn7::img {
namespace {

using Row = std::array<std::int16_t, 8>;
// Used for the W plane of every built-in set, and for all five planes of kHalftoneIdV2.
constexpr Row kFull = {0, 0, 0, 1023, 1023, 1023, 0, 388};
constexpr Row kCoK = {160, 103, 0, 1023, 640, 412, 0, 247};
constexpr Row kCoC = {160, 100, 0, 1023, 640, 400, 0, 240};
constexpr Row kCoM = {158, 97, 0, 1023, 632, 388, 0, 232};
constexpr Row kCoY = {148, 83, 0, 1023, 592, 332, 0, 199};
constexpr Row kHrK = {220, 175, 0, 1023, 682, 341, 0, 205};
constexpr Row kHrC = {213, 166, 0, 1023, 682, 341, 0, 205};
constexpr Row kHrM = {211, 160, 0, 1023, 682, 341, 0, 205};
constexpr Row kHrY = {208, 158, 0, 1023, 682, 341, 0, 205};

// Adds the shared values, which are the same for all built-in sets; scale keeps its default of 1.
HalftoneParams withShared(std::array<Row, kQmPlanes> rows) {
  HalftoneParams p;
  p.plane = rows;
  p.thrAdd = 128;
  p.thrSplit = 80;
  p.shiftHigh = 3;
  p.shiftLow = 5;
  return p;
}

// One "%d" of a scanf format: optional white space, sign and at least one digit.
bool scanInt(std::string_view& s, long& value) {
  std::size_t i = 0;
  while (i < s.size() &&
         (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Remembers where the digits start, so that a lone sign or an empty text can be told from a
  // number.
  const std::size_t digits = i;
  long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    // The bound is checked after every digit, so v cannot run away on a long digit string. It lies
    // one above the largest int because the sign is applied later: 2147483648 passes here and is
    // accepted as -2147483648, while without a minus sign the check after the loop rejects it.
    if (v > 0x7FFFFFFFL + 1L) return false;  // out of int range
    ++i;
  }
  if (i == digits) return false;
  v = negative ? -v : v;
  if (v > 0x7FFFFFFFL) return false;
  value = v;
  // The text is consumed only on success; after a failure both s and value are as the caller left
  // them.
  s.remove_prefix(i);
  return true;
}

// "%d,%d,...": count numbers separated by single commas; extra text after them is ignored.
HalftoneParse scanList(std::string_view s, long* values, int count) {
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      // The comma has to follow the digits directly, while white space after it is skipped by
      // scanInt: "1, 2" is read, "1 ,2" is a short line.
      if (s.empty() || s.front() != ',') return HalftoneParse::kShortLine;
      s.remove_prefix(1);
    }
    std::string_view before = s;
    if (!scanInt(s, values[k])) {
      // Digits that overflow are a bad number; no digits at all is a short line.
      std::string_view t = before;
      while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
      if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
      // For example 3000000000 gives kBadNumber, while "x" or "-x" gives kShortLine.
      return (!t.empty() && t.front() >= '0' && t.front() <= '9') ? HalftoneParse::kBadNumber
                                                                  : HalftoneParse::kShortLine;
    }
  }
  return HalftoneParse::kOk;
}

}  // namespace

std::optional<HalftoneParams> builtinHalftone(unsigned id) {
  switch (id) {
    case kHalftoneIdV2: return withShared({kFull, kFull, kFull, kFull, kFull});
    case kHalftoneIdCo:
    case kHalftoneIdWcmyk: return withShared({kCoK, kCoC, kCoM, kCoY, kFull});
    case kHalftoneIdHrCo:
    case kHalftoneIdHrWcmyk: return withShared({kHrK, kHrC, kHrM, kHrY, kFull});
    default: return std::nullopt;
  }
}

// kHalftoneIdV2 and unknown ids both give the empty view, so a caller has to test for it before
// building a path.
std::string_view halftoneFileName(unsigned id) {
  switch (id) {
    case kHalftoneIdCo: return "VRN7_CO.svqm";
    case kHalftoneIdWcmyk: return "VRN7_WCMYK.svqm";
    case kHalftoneIdHrCo: return "VRN7_HR_CO.svqm";
    case kHalftoneIdHrWcmyk: return "VRN7_HR_WCMYK.svqm";
    default: return {};
  }
}

// Writes into params as it goes: when a later line fails, the planes already read stay changed, so
// a caller should drop params unless the result is kOk.
HalftoneParse parseHalftoneText(std::string_view text, HalftoneParams& params) {
  params.scale = 1;
  // The slot advances for every line, skipped ones too. With a '#' line first, the K row keeps its
  // old values and the second line fills C.
  for (int slot = 0; slot <= kQmPlanes && !text.empty(); ++slot) {
    // A read line ends after its newline or after kHalftoneLineMax characters.
    std::size_t n = text.find('\n');
    n = (n == std::string_view::npos) ? text.size() : n + 1;
    // The rest of a longer line is taken as the next line and uses up the next slot, which matches
    // the pieces that fgets delivers in readHalftoneFile.
    if (n > static_cast<std::size_t>(kHalftoneLineMax)) n = kHalftoneLineMax;
    const std::string_view line = text.substr(0, n);
    text.remove_prefix(n);
    // front() is valid because the loop runs only while text is not empty, so a line has at least
    // one character. A blank line is not skipped; it fails as a short line.
    if (line.front() == '#' || line.front() == ':') continue;
    if (slot < kQmPlanes) {
      long v[8];
      if (const auto r = scanList(line, v, 8); r != HalftoneParse::kOk) return r;
      for (int k = 0; k < 8; ++k) params.plane[slot][k] = static_cast<std::int16_t>(v[k]);
    } else {
      long v[4];
      if (const auto r = scanList(line, v, 4); r != HalftoneParse::kOk) return r;
      // Checked before any shared value is stored, so kBadShift leaves the old four in place.
      if (v[2] < 0 || v[2] > kHalftoneShiftMax || v[3] < 0 || v[3] > kHalftoneShiftMax) {
        return HalftoneParse::kBadShift;
      }
      params.thrAdd = static_cast<std::int16_t>(v[0]);
      params.thrSplit = static_cast<std::int16_t>(v[1]);
      params.shiftHigh = static_cast<std::uint8_t>(v[2]);
      params.shiftLow = static_cast<std::uint8_t>(v[3]);
    }
  }
  return HalftoneParse::kOk;
}

std::optional<HalftoneParams> readHalftoneFile(const std::string& path) {
  struct stat st {};
  // The type is checked before opening, since fopen on a named pipe could wait for a writer.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!f) return std::nullopt;
  // Six lines of at most kHalftoneLineMax characters matter; read no more than that.
  std::string text;
  // One extra byte for the terminating zero, so that fgets returns at most kHalftoneLineMax
  // characters.
  char buf[kHalftoneLineMax + 1];
  for (int lines = 0; lines <= kQmPlanes && std::fgets(buf, sizeof buf, f.get()); ++lines) text += buf;
  // fgets returns null both at the end and on an error. Without this test a partly read file would
  // pass, because missing lines are allowed.
  if (std::ferror(f.get())) return std::nullopt;
  // Starts from zero values, so an empty file succeeds with zero rows and scale 1.
  HalftoneParams params;
  if (parseHalftoneText(text, params) != HalftoneParse::kOk) return std::nullopt;
  return params;
}

std::string formatHalftoneText(const HalftoneParams& params) {
  std::string out;
  // The longest line is eight values of six characters such as -32768, seven commas, the newline
  // and the zero: 57 bytes.
  char line[96];
  for (const auto& p : params.plane) {
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d\n", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    out += line;
  }
  // The 8-bit shifts are promoted to int in the call and print as numbers. scale is not written,
  // and parsing sets it back to 1.
  std::snprintf(line, sizeof line, "%d,%d,%d,%d\n", params.thrAdd, params.thrSplit, params.shiftHigh, params.shiftLow);
  return out + line;
}

}  // namespace vrn7::img
