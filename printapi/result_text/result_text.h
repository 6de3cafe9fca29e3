// What a result code means, in words, for every program that reports one: the imaging library's
// codes, the print interface's (option check, open, close, process) and the printer library's.
#pragma once

#include <string>

namespace vrn7 {

// One sentence for the code, without the number; a code of no table gets its band's sentence.
std::string resultText(int code);

// The sentence followed by the code and, when given, the caller's detail:
// "The copies must be 1 to 999 (code -1102)." or "... (code -1: not implemented)."
std::string resultMessage(int code, const char* detail = nullptr);

}  // namespace vrn7
