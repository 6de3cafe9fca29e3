// Where the filter's job options come from: the CUPS option text of the command line first, the
// queue's PPD defaults second; and the job option record filled from them.
#pragma once

#include <cups/cups.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "option.h"
#include "settings_job.h"

typedef struct ppd_file_s ppd_file_t;

namespace vrn7::filter {

// The print setting that the settings-only job and the queue defaults carry; a job without it is
// skipped.
using printapi::kTotalSidesKey;

// Match results besides the index of the equal choice.
constexpr int kMatchAbsent = -1;
constexpr int kMatchNone = -2;

class OptionSource {
 public:
  OptionSource() = default;
  ~OptionSource() { FreeOptions(); }
  OptionSource(const OptionSource&) = delete;
  OptionSource& operator=(const OptionSource&) = delete;

  // The PPD stays the caller's; it is only read.
  void SetThisPPD(ppd_file_t* ppd) { ppd_ = ppd; }
  void ParseOptions(const char* text);
  void FreeOptions();

  // The command-line value, else the PPD option's default choice ("None" reads as ""), else none.
  std::optional<std::string> GetOption(const char* name) const;
  // False without a value and for "OFF", "NO", "FALSE" in any case; true otherwise ("" too).
  bool BooleanOption(const char* name) const;
  // Leading decimal integer of the value; 0 without a value or a number.
  int IntegerOption(const char* name) const;
  // Index of the first choice equal to the value, kMatchAbsent, or kMatchNone.
  int MatchOption(const char* name, std::initializer_list<const char*> choices) const;
  int MatchOption(const char* name, std::span<const char* const> choices) const;

 private:
  ppd_file_t* ppd_ = nullptr;
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

// Leading decimal integer of a text (optional blanks and sign), held inside the int range; 0 when
// the text does not start with a number.
int leadingInteger(std::string_view text);

// Longest user name and title the filter keeps.
constexpr std::size_t kArgumentCut = 80;
// The first 80 bytes of a user name or title, cut back to a whole UTF-8 character.
std::string_view cutArgument(std::string_view text);

// The job option record of one job: copies and title from the command line, the rest from the
// options.
_ZD_OPTION fillOption(const OptionSource& source, std::string_view copies, std::string_view title);

// How the page reaches the filter, by the "SvResolution" choice.
enum class PageInput { Raster, BandFile };
PageInput inputOf(const OptionSource& source);

}  // namespace vrn7::filter
