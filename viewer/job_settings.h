// The settings a job file was made with, as the viewer shows them: the record SvpStatus, the rows
// of the full settings table (SvpSource) and the summary laid out on the left of the window.
#ifndef VRN7_VIEWER_JOB_SETTINGS_H
#define VRN7_VIEWER_JOB_SETTINGS_H

#include <string>
#include <vector>

#include "geometry.h"
#include "string_table.h"

namespace vrn7::jobfile {
class CSvq7File;
}

namespace vrn7::viewer {

// Texts by IDS_ key, from the applications' shared string tables.
using ui::Strings;

struct SvpStatus {
  explicit SvpStatus(const jobfile::CSvq7File& job);
  SvpStatus() = default;

  int machineMode = 0;
  std::string jobName;
  std::string date;
  std::string platenSize;
  int ecoMode = 0, resolution = 0, inkSet = 0, colorVolume = 0, doublePrint = 0, mask = 0, whiteness = 0;
  int time = 0, max = 0, pale = 0, divide = 0, divideSpan = 0, pause = 0, pauseSpan = 0, blackInk = 0;
  int multiPass = 0, monochrome = 0, transparent = 0;
  unsigned int transColor = 0;
  int toleance = 0, minWhite = 0, choke = 0, saturation = 0, brightness = 0, contrast = 0;
  int cyanBalance = 0, magentaBalance = 0, yellowBalance = 0, blackBalance = 0, uniDirection = 0;
  int inkCountCMYK = 0, inkCountW = 0, printCount = 0;
  int platenX = 0, platenY = 0;

  bool colourOnly() const { return inkSet == 16; }
  bool whiteOnly() const { return inkSet < 16; }
};

// One row: a label key and its value; a value key is looked up, other values are shown as they are.
// A blank row has an empty label.
struct SettingRow {
  std::string label;
  std::string value;
  bool valueIsKey = false;
  bool blank() const { return label.empty(); }
};

std::vector<SettingRow> tableRows(const SvpStatus& s);

// Value texts shared by both presentations.
std::string machineKey(int machineMode);
std::string resolutionKey(int resolution);
enum class TimeStyle { Summary, Table };
std::string timeText(int time, TimeStyle style);
std::string inkAmountText(int hundredths);

// Data source of the settings table: columns "0" (label) and "1" (value).
class SvpSource {
 public:
  explicit SvpSource(const Strings& strings) : strings_(strings) {}
  void setStatus(const SvpStatus& s);
  int numberOfRows() const { return static_cast<int>(rows_.size()); }
  std::string objectValue(const std::string& column, int row) const;

 private:
  const Strings& strings_;
  std::vector<SettingRow> rows_;
};

// The summary: rows of two text fields, separators and the detail button, from the top.
struct SummaryItem {
  enum Kind { kRow, kSeparator, kButton } kind = kRow;
  std::string label, value;  // texts as shown
  Rect labelFrame, valueFrame, separator;
  Point button;
};
std::vector<SummaryItem> layoutSummary(const SvpStatus& s, const Strings& strings, double viewHeight);

}  // namespace vrn7::viewer

#endif
