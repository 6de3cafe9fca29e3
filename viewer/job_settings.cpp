// Rows and summary of a job's settings.
#include "job_settings.h"

#include <cstdio>

#include "svq7_file.h"

namespace vrn7::viewer {
namespace {

// Turns a loaded job's settings into display text. The loader's fields are first copied into a
// status record, so the presentations no longer need the job. From that record come the rows of
// the full table, which the table source keeps and looks up cell by cell, and the summary, whose
// texts are looked up while its frames are laid out. The ink set decides in both which rows appear
// and which show a dash: 16 is colour only, below 16 white only, above 16 both.
template <typename... A>
std::string format(const char* f, A... a) {
  // Longer output is cut to 127 characters and still terminated, so this suits short values; job
  // names are passed on without it.
  char buf[128];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

std::string num(int v) { return format("%d", v); }
std::string flag(bool on) { return on ? "IDS_EDIT_ON" : "IDS_EDIT_OFF"; }
constexpr const char* kDash = "-";

std::string inkSetKey(const SvpStatus& s) {
  // Monochrome matters only for a colour-only job; with white present the key is the same either
  // way.
  if (s.colourOnly()) return s.monochrome ? "IDS_EDIT_MONO" : "IDS_EDIT_CMYK";
  return s.whiteOnly() ? "IDS_EDIT_WHITE" : "IDS_EDIT_CMYKW";
}

// Counts of 0 and 1 both take the singular word.
std::string pieceKey(int count) { return count < 2 ? "IDS_EDIT_PIECE" : "IDS_EDIT_PIECES"; }

// Reads a fixed-size field that may fill its array with no terminator: the copy stops at the first
// NUL or at size, whichever comes first.
std::string text(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

}  // namespace

// Copies what the views need, so the record stays valid without the job. The date adds the offsets
// of struct tm: day 5, month 0, year 124 at 9:07 gives "05/01/2024 09:07". The resolution becomes
// 1 or 0 from the job's hr field, so index 2 of the resolution keys is not produced here.
SvpStatus::SvpStatus(const jobfile::CSvq7File& j)
    : machineMode(j.machineMode),
      jobName(text(j.jobName, sizeof j.jobName)),
      date(format("%02d/%02d/%04d %02d:%02d", j.jobTime.tm_mday, j.jobTime.tm_mon + 1, j.jobTime.tm_year + 1900,
                  j.jobTime.tm_hour, j.jobTime.tm_min)),
      platenSize(text(j.platenName, sizeof j.platenName)),
      ecoMode(j.ecoMode),
      resolution(j.hr ? 1 : 0),
      inkSet(j.inkSet),
      colorVolume(j.colorVolume),
      doublePrint(j.doublePrint),
      mask(j.mask),
      whiteness(j.whiteness),
      time(j.time),
      max(j.max),
      pale(j.pale),
      divide(j.divide),
      divideSpan(j.divideSpan),
      pause(j.pause),
      pauseSpan(j.pauseSpan),
      blackInk(j.blackInk),
      multiPass(j.multiPass),
      monochrome(j.monochrome),
      transparent(j.transparent),
      transColor(j.transColor),
      toleance(j.toleance),
      minWhite(j.minWhite),
      choke(j.choke),
      saturation(j.saturation),
      brightness(j.brightness),
      contrast(j.contrast),
      cyanBalance(j.cyanBalance),
      magentaBalance(j.magentaBalance),
      yellowBalance(j.yellowBalance),
      blackBalance(j.blackBalance),
      uniDirection(j.uniDirection),
      inkCountCMYK(j.inkCountCMYK),
      inkCountW(j.inkCountW),
      printCount(j.printCount),
      platenX(static_cast<int>(j.platenWidth)),
      platenY(static_cast<int>(j.platenHeight)) {}

// Values outside the key tables show as their number.
std::string machineKey(int m) {
  static const char* const keys[] = {"IDS_EDIT_ZDNONE", "IDS_EDIT_VRN735", "IDS_EDIT_VRN746"};
  // The bounds must match the table's length: 2 gives the last key, 3 gives the text "3".
  return m >= 0 && m < 3 ? keys[m] : num(m);
}

std::string resolutionKey(int r) {
  static const char* const keys[] = {"IDS_EDIT_RES0606", "IDS_EDIT_RES1212", "IDS_EDIT_RES1206"};
  return r >= 0 && r < 3 ? keys[r] : num(r);
}

// t counts quarters, and the text has no more decimals than it needs: 4 gives "x 1", 6 gives "x
// 1.5", 5 gives "x 1.25". Quarters are exact in a double, so nothing is rounded.
std::string timeText(int t, TimeStyle style) {
  const double v = t * 0.25;
  if (t % 4 == 0) return format("x %1.0f", v);
  if (t % 2 == 0) return format("x %3.1f", v);
  return format(style == TimeStyle::Summary ? "x %3.2f" : "x %4.2f", v);
}

std::string inkAmountText(int hundredths) { return format("%4.2f cc", hundredths / 100.0); }

// Builds the rows in display order. Each helper takes the condition for showing its row first, so
// a hidden row leaves no gap. Value strings are built even for hidden rows, so they must be
// computable for any ink set.
std::vector<SettingRow> tableRows(const SvpStatus& s) {
  const bool colourOnly = s.colourOnly(), whiteOnly = s.whiteOnly(), both = !colourOnly && !whiteOnly;
  const bool withWhite = !colourOnly;
  // Monochrome jobs lose the cyan, magenta and yellow balance rows but keep black, which depends
  // only on the job not being white only.
  const bool cmyk = colourOnly && !s.monochrome;
  std::vector<SettingRow> rows;
  auto key = [&](bool shown, const char* label, std::string v) {
    if (shown) rows.push_back({label, std::move(v), true});
  };
  auto text = [&](bool shown, const char* label, std::string v) {
    if (shown) rows.push_back({label, std::move(v), false});
  };
  auto blank = [&] { rows.push_back({}); };
  const auto dashIfWhite = [&](std::string v) { return whiteOnly ? std::string(kDash) : v; };

  key(true, "IDS_STATIC_MACHINE", machineKey(s.machineMode));
  text(true, "IDS_STATIC_JOBNAME", s.jobName);
  text(true, "IDS_STATIC_DATE", s.date);
  text(true, "IDS_STATIC_PLATEN", s.platenSize);
  key(both, "IDS_STATIC_ECO", s.ecoMode ? "IDS_EDIT_ECOON" : "IDS_EDIT_ECOOFF");
  key(true, "IDS_STATIC_RESOLUTION", resolutionKey(s.resolution));
  key(true, "IDS_STATIC_INKSET", inkSetKey(s));
  text(colourOnly, "IDS_STATIC_COLOR", num(s.colorVolume));
  text(colourOnly, "IDS_STATIC_GROWBLACK", num(s.doublePrint));
  text(withWhite, "IDS_STATIC_WHITENESS", num(s.whiteness));
  text(withWhite, "IDS_STATIC_CURVE", num(s.mask));
  text(withWhite, "IDS_STATIC_TIME", timeText(s.time, TimeStyle::Table));
  text(withWhite, "IDS_STATIC_MAX", format("%d %%", s.max));
  key(withWhite, "IDS_STATIC_DIVIDE", flag(s.divide != 0));
  // A span means something only while its switch is on; otherwise the row stays, with a dash.
  text(withWhite, "IDS_STATIC_DIVIDESPAN", s.divide ? num(s.divideSpan) : kDash);
  key(both, "IDS_STATIC_PAUSE", flag(s.pause != 0));
  text(both, "IDS_STATIC_PAUSESPAN", s.pause ? num(s.pauseSpan) : kDash);
  // The sense is inverted: a stored 0 shows as on. The minimum white below belongs to the other
  // state and has a number only when blackInk is not 0.
  key(withWhite, "IDS_STATIC_BLACKINK", dashIfWhite(flag(s.blackInk == 0)));
  key(true, "IDS_STATIC_MULTIPASS", dashIfWhite(flag(s.multiPass > 1)));
  blank();
  if (s.transparent) {
    // Red is the low byte, and the shift binds tighter than the mask: 0x00332211 shows as R=17,
    // G=34, B=51.
    text(withWhite, "IDS_STATIC_TRANSPAENT",
         format("R=%d, G=%d, B=%d", s.transColor & 0xFF, s.transColor >> 8 & 0xFF, s.transColor >> 16 & 0xFF));
  } else {
    key(withWhite, "IDS_STATIC_TRANSPAENT", "IDS_EDIT_OFF");
  }
  text(withWhite, "IDS_STATIC_TOLEANCE", s.transparent ? num(s.toleance) : kDash);
  text(withWhite, "IDS_STATIC_WHITEMIN", dashIfWhite(s.blackInk ? num(s.minWhite) : kDash));
  text(withWhite, "IDS_STATIC_CHOKE", dashIfWhite(num(s.choke)));
  text(true, "IDS_STATIC_SATURATION", num(s.saturation));
  text(true, "IDS_STATIC_BRIGHTNESS", num(s.brightness));
  text(true, "IDS_STATIC_CONTRAST", num(s.contrast));
  text(both || cmyk, "IDS_STATIC_CYAN", num(s.cyanBalance));
  text(both || cmyk, "IDS_STATIC_MAGENTA", num(s.magentaBalance));
  text(both || cmyk, "IDS_STATIC_YELLOW", num(s.yellowBalance));
  text(!whiteOnly, "IDS_STATIC_BLACK", num(s.blackBalance));
  key(true, "IDS_STATIC_UNIDIRECTION", flag(s.uniDirection != 0));
  blank();
  text(true, "IDS_STATIC_INK_CMYK", dashIfWhite(inkAmountText(s.inkCountCMYK)));
  text(withWhite, "IDS_STATIC_INK_W", inkAmountText(s.inkCountW));
  // Must stay the last row: setStatus() fills in its value through rows_.back().
  rows.push_back({"IDS_STATIC_PRINT", "", false});
  return rows;
}

void SvpSource::setStatus(const SvpStatus& s) {
  rows_ = tableRows(s);
  // The print count joins a number and a looked-up word.
  rows_.back().value = format("%d %s", s.printCount, strings_.text(pieceKey(s.printCount)).c_str());
}

std::string SvpSource::objectValue(const std::string& column, int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  const SettingRow& r = rows_[static_cast<std::size_t>(row)];
  // A spacer row has no label key, so it is answered before any lookup.
  if (r.blank()) return {};
  if (column == "0") return strings_.text(r.label);
  if (column == "1") return r.valueIsKey ? strings_.text(r.value) : r.value;
  return {};
}

// Walks down from the top edge. pos is the distance covered so far, and h - pos turns it into a
// y-up coordinate, so the order of the calls below is the order on screen.
std::vector<SummaryItem> layoutSummary(const SvpStatus& s, const Strings& str, double h) {
  const bool colourOnly = s.colourOnly(), whiteOnly = s.whiteOnly();
  // Colour-only jobs have 11 rows and the others 15, so the steps keep the heights close: 11 x 28
  // = 308 against 15 x 21 = 315. A row added to one branch shifts that balance.
  const double step = colourOnly ? 28 : 21;
  double pos = 20;
  std::vector<SummaryItem> items;
  auto row = [&](const char* label, std::string value) {
    // Advances before placing: with h = 600 and a step of 28, the first row has pos 48 and y 552.
    pos += step;
    SummaryItem it;
    it.label = str.text(label);
    it.value = std::move(value);
    it.labelFrame = {20, h - pos, 195, 18};
    it.valueFrame = {215, h - pos, 165, 18};
    items.push_back(std::move(it));
  };
  auto looked = [&](const char* label, const std::string& value) { row(label, str.text(value)); };
  auto separator = [&] {
    pos += 10;
    SummaryItem it;
    it.kind = SummaryItem::kSeparator;
    // Continuing that example, pos becomes 58 and the line lies at y 546, just under the first
    // row; the next row has its bottom at 514.
    it.separator = {20, h - pos + 4, 360, 1};
    items.push_back(it);
  };
  const std::string dash = kDash;

  looked("IDS_STATIC_MACHINE", machineKey(s.machineMode));
  separator();
  looked("IDS_STATIC_JOBNAME", s.jobName);
  looked("IDS_STATIC_DATE", s.date);
  separator();
  looked("IDS_STATIC_PLATEN", s.platenSize);
  looked("IDS_STATIC_RESOLUTION", resolutionKey(s.resolution));
  separator();
  looked("IDS_STATIC_INKSET", inkSetKey(s));
  if (colourOnly) {
    row("IDS_STATIC_COLOR", num(s.colorVolume));
    row("IDS_STATIC_GROWBLACK", num(s.doublePrint));
  } else {
    row("IDS_STATIC_WHITENESS", num(s.whiteness));
    row("IDS_STATIC_CURVE", num(s.mask));
    row("IDS_STATIC_TIME", timeText(s.time, TimeStyle::Summary));
    row("IDS_STATIC_MAX", format("%d %%", s.max));
    looked("IDS_STATIC_BLACKINK", whiteOnly ? dash : flag(s.blackInk == 0));
  }
  looked("IDS_STATIC_MULTIPASS", whiteOnly ? dash : flag(s.multiPass > 1));
  // The button takes its own 24 points instead of a row step, so its room is the same for both
  // spacings.
  pos += 24;
  SummaryItem button;
  button.kind = SummaryItem::kButton;
  button.button = {20, h - pos - 6};
  items.push_back(button);
  separator();
  row("IDS_STATIC_INK_CMYK", whiteOnly ? dash : inkAmountText(s.inkCountCMYK));
  if (!colourOnly) row("IDS_STATIC_INK_W", inkAmountText(s.inkCountW));
  // The number and the looked-up word are already joined, so this goes through row() and not
  // through a second lookup.
  row("IDS_STATIC_PRINT", format("%d %s", s.printCount, str.text(pieceKey(s.printCount)).c_str()));
  separator();
  return items;
}

}  // namespace vrn7::viewer
