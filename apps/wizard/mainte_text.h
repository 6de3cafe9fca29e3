// Small text helpers every page set uses: printer version texts, character checks of input
// fields and dates in a fixed pattern.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrn7::wizard {

// A version text as the printer writes it ("02.50.0000"): the dots removed, the rest read as a
// hexadecimal number up to the first other character. Nothing readable gives 0; more than
// eight digits keep the low 32 bits.
std::uint32_t versionValue(std::string_view text);

// True when every character (UTF-8) of text is one of the characters of set; "" gives true.
bool scanCharSet(std::string_view text, std::string_view set);

// The moment in a date pattern (yyyy, yy, MM, MMM, MMMM, M, dd, d, HH, H, hh, h, mm, m, ss, s,
// SSS, a, EEE, EEEE, Z, 'quoted text', '' for a quote), with English names and the local time
// zone (TZ), as a POSIX-locale date formatter writes it. Other letters are kept as they are.
std::string formatDate(std::chrono::system_clock::time_point when, std::string_view pattern);

}  // namespace vrn7::wizard
