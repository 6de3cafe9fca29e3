// The job options as the print system carries them: one row per key with the record field it
// holds, its kind and its choices or range. The settings-only job writes them, the filter reads
// them back, the queue description offers them (and the print-settings tool shows them).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "option.h"

namespace vrn7::printapi {

// Keys that code names on their own.
inline constexpr const char* kCopiesKey = "copies";
inline constexpr const char* kResolutionKey = "SvResolution";
inline constexpr const char* kJobIdKey = "SvJobID";
// The key the filter requires before it prints anything.
inline constexpr const char* kTotalSidesKey = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.";

enum class OptionKind {
  Choice,       // the index of the value among the choices is the field
  Machine,      // as Choice; the settings-only job writes the raised machine mode's choice
  Resolution,   // "600dpi", "1200dpi" from the queue; the settings-only job writes "600api", "1200api"
  Boolean,      // "True" or "False"; read as on unless "off", "no" or "false" in any case
  Integer,      // a whole number in min..max
  Transparent,  // "False", or the colour as a number (which also turns it on)
  Derived,      // written by the settings-only job from other fields or the job; never read back
};

struct JobOptionRow {
  const char* key;
  OptionKind kind;
  long (*get)(const _VRN7_OPTION&);  // the field; null for Derived
  void (*set)(_VRN7_OPTION&, long);  // stores the value cut to the field's width
  std::span<const char* const> choices;  // Choice, Machine, Resolution; Boolean, Transparent: the queue's
  int min;
  int max;
  bool read;  // the filter reads the key back into the record
  // Derived only: the value from the option and the job id (the band file's name without ".tmp").
  std::string (*derive)(const _VRN7_OPTION&, std::string_view jobId);
};

// Every key in the order the settings-only job submits them.
std::span<const JobOptionRow> jobOptionTable();
// The row of a key, or null.
const JobOptionRow* findJobOption(std::string_view key);
// The text of a value among a row's choices ("" for an index outside them).
std::string choiceText(const JobOptionRow& row, long index);

}  // namespace vrn7::printapi
