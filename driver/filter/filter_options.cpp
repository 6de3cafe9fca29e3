// Option lookup and the mapping of option values onto the job option record.
#include "filter_options.h"

#include "ppd_file.h"

#include <strings.h>

#include <cctype>
#include <climits>

namespace vrn7::filter {
namespace {

constexpr int kMaxCopies = 999;
constexpr const char* kNoneChoice = "None";

// Indexes of the SvResolution choices; "1200dpi" (1) is what every test below falls through to.
constexpr int kResolution600Dpi = 0;
constexpr int kResolution600Api = 2;
constexpr int kResolution1200Api = 3;

std::uint8_t low8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

int MatchResolution(const OptionSource& s) {
  return s.MatchOption("SvResolution", {"600dpi", "1200dpi", "600api", "1200api"});
}

}  // namespace

void OptionSource::ParseOptions(const char* text) {
  cupsFreeOptions(count_, options_);
  options_ = nullptr;
  count_ = cupsParseOptions(text ? text : "", 0, &options_);
}

void OptionSource::FreeOptions() {
  cupsFreeOptions(count_, options_);
  options_ = nullptr;
  count_ = 0;
  ppd_ = nullptr;
}

std::optional<std::string> OptionSource::GetOption(const char* name) const {
  if (!name) return std::string();
  if (const char* v = cupsGetOption(name, count_, options_)) return std::string(v);
  if (!ppd_) return std::nullopt;
  const ppd_option_t* option = FindPpdOption(ppd_, name);
  if (!option || option->num_choices < 1) return std::nullopt;
  std::string def(option->defchoice);
  if (def == kNoneChoice) def.clear();
  return def;
}

bool OptionSource::BooleanOption(const char* name) const {
  auto v = GetOption(name);
  if (!v) return false;
  return strcasecmp(v->c_str(), "off") != 0 && strcasecmp(v->c_str(), "no") != 0 &&
         strcasecmp(v->c_str(), "false") != 0;
}

int OptionSource::IntegerOption(const char* name) const {
  auto v = GetOption(name);
  return v ? LeadingInteger(*v) : 0;
}

int OptionSource::MatchOption(const char* name, std::initializer_list<const char*> choices) const {
  auto v = GetOption(name);
  if (!v) return kMatchAbsent;
  int i = 0;
  for (const char* c : choices) {
    if (*v == c) return i;
    ++i;
  }
  return kMatchNone;
}

int LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

std::string_view CutArgument(std::string_view text) {
  if (text.size() <= kArgumentCut) return text;
  std::size_t n = kArgumentCut;
  // Back to the start of a UTF-8 character, so the name stays readable text.
  for (int back = 0; back < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++back) --n;
  return text.substr(0, n);
}

_ZD_OPTION FillOption(const OptionSource& s, std::string_view copiesText, std::string_view title) {
  using printapi::SetFieldText;
  _ZD_OPTION o{};
  int copies = LeadingInteger(copiesText);
  o.copies = static_cast<std::uint32_t>(copies > kMaxCopies || copies < 0 ? kMaxCopies : copies);
  o.machineMode = low8(s.MatchOption("SvMachineMode", {"VRN746"}));
  SetFieldText(o.jobName, CutArgument(title));
  o.pageSize = low8(s.MatchOption("PageSize", {"16x21", "16x18", "14x16", "10x12", "7x8"}));
  o.inkSet = low8(s.MatchOption("SvInk", {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"}));
  const int res = MatchResolution(s);
  o.resolution = (res == kResolution600Dpi || res == kResolution600Api) ? printapi::kResolution600
                                                                         : printapi::kResolution1200;
  o.highlight = low8(s.IntegerOption("SvHighlight"));
  o.mask = low8(s.IntegerOption("SvMask"));
  o.inkVolume = low8(s.IntegerOption("SvVolumeInk"));
  o.doublePrint = low8(s.IntegerOption("SvDoublePrint"));
  o.materialBlack = s.BooleanOption("SvMaterialBlack");
  o.multiplePass = s.BooleanOption("SvMultiplePass");
  o.transColorOn = s.BooleanOption("SvTransparent");
  o.transColor = s.IntegerOption("SvTransparent");
  o.tolerance = low8(s.IntegerOption("SvTolerance"));
  o.minWhite = low8(s.IntegerOption("SvMinWhite"));
  o.choke = low8(s.IntegerOption("SvChoke"));
  o.pause = s.BooleanOption("SvPause");
  o.saturation = low8(s.IntegerOption("SvSaturation"));
  o.brightness = low8(s.IntegerOption("SvBrightness"));
  o.contrast = low8(s.IntegerOption("SvContrast"));
  o.cyanBalance = s.IntegerOption("SvCyanBalance");
  o.magentaBalance = s.IntegerOption("SvMagentaBalance");
  o.yellowBalance = s.IntegerOption("SvYellowBalance");
  o.unidirectional = s.BooleanOption("SvUniDirection");
  o.transMode = printapi::kTransModeNone;
  o.blackBalance = s.IntegerOption("SvBlackBalance");
  o.ecoMode = s.BooleanOption("SvEcoMode");
  o.divide = s.BooleanOption("SvDivide");
  o.divideSpan = low8(s.IntegerOption("SvDivideSpan"));
  o.pauseSpan = low8(s.IntegerOption("SvPauseSpan"));
  return o;
}

PageInput InputOf(const OptionSource& s) {
  const int res = MatchResolution(s);
  return (res == kResolution600Api || res == kResolution1200Api || res == kMatchAbsent) ? PageInput::BandFile
                                                                                        : PageInput::Raster;
}

}  // namespace vrn7::filter
