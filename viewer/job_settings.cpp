// Rows and summary of a job's settings.
#include "job_settings.h"

#include <cstdio>

#include "svq7_file.h"

namespace vrn7::viewer {
namespace {

template <typename... A>
std::string Format(const char* f, A... a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

std::string Num(int v) { return Format("%d", v); }
std::string Flag(bool on) { return on ? "IDS_EDIT_ON" : "IDS_EDIT_OFF"; }
constexpr const char* kDash = "-";

std::string InkSetKey(const SvpStatus& s) {
  if (s.colourOnly()) return s.monochrome ? "IDS_EDIT_MONO" : "IDS_EDIT_CMYK";
  return s.whiteOnly() ? "IDS_EDIT_WHITE" : "IDS_EDIT_CMYKW";
}

std::string PieceKey(int count) { return count < 2 ? "IDS_EDIT_PIECE" : "IDS_EDIT_PIECES"; }

std::string Text(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

}  // namespace

SvpStatus::SvpStatus(const jobfile::CSvq7File& j)
    : machineMode(j.machineMode),
      jobName(Text(j.jobName, sizeof j.jobName)),
      date(Format("%02d/%02d/%04d %02d:%02d", j.jobTime.tm_mday, j.jobTime.tm_mon + 1, j.jobTime.tm_year + 1900,
                  j.jobTime.tm_hour, j.jobTime.tm_min)),
      platenSize(Text(j.platenName, sizeof j.platenName)),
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
std::string MachineKey(int m) {
  static const char* const keys[] = {"IDS_EDIT_ZDNONE", "IDS_EDIT_VRN735", "IDS_EDIT_VRN746"};
  return m >= 0 && m < 3 ? keys[m] : Num(m);
}

std::string ResolutionKey(int r) {
  static const char* const keys[] = {"IDS_EDIT_RES0606", "IDS_EDIT_RES1212", "IDS_EDIT_RES1206"};
  return r >= 0 && r < 3 ? keys[r] : Num(r);
}

std::string TimeText(int t, TimeStyle style) {
  const double v = t * 0.25;
  if (t % 4 == 0) return Format("x %1.0f", v);
  if (t % 2 == 0) return Format("x %3.1f", v);
  return Format(style == TimeStyle::Summary ? "x %3.2f" : "x %4.2f", v);
}

std::string InkAmountText(int hundredths) { return Format("%4.2f cc", hundredths / 100.0); }

std::vector<SettingRow> TableRows(const SvpStatus& s) {
  const bool colourOnly = s.colourOnly(), whiteOnly = s.whiteOnly(), both = !colourOnly && !whiteOnly;
  const bool withWhite = !colourOnly;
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

  key(true, "IDS_STATIC_MACHINE", MachineKey(s.machineMode));
  text(true, "IDS_STATIC_JOBNAME", s.jobName);
  text(true, "IDS_STATIC_DATE", s.date);
  text(true, "IDS_STATIC_PLATEN", s.platenSize);
  key(both, "IDS_STATIC_ECO", s.ecoMode ? "IDS_EDIT_ECOON" : "IDS_EDIT_ECOOFF");
  key(true, "IDS_STATIC_RESOLUTION", ResolutionKey(s.resolution));
  key(true, "IDS_STATIC_INKSET", InkSetKey(s));
  text(colourOnly, "IDS_STATIC_COLOR", Num(s.colorVolume));
  text(colourOnly, "IDS_STATIC_GROWBLACK", Num(s.doublePrint));
  text(withWhite, "IDS_STATIC_WHITENESS", Num(s.whiteness));
  text(withWhite, "IDS_STATIC_CURVE", Num(s.mask));
  text(withWhite, "IDS_STATIC_TIME", TimeText(s.time, TimeStyle::Table));
  text(withWhite, "IDS_STATIC_MAX", Format("%d %%", s.max));
  key(withWhite, "IDS_STATIC_DIVIDE", Flag(s.divide != 0));
  text(withWhite, "IDS_STATIC_DIVIDESPAN", s.divide ? Num(s.divideSpan) : kDash);
  key(both, "IDS_STATIC_PAUSE", Flag(s.pause != 0));
  text(both, "IDS_STATIC_PAUSESPAN", s.pause ? Num(s.pauseSpan) : kDash);
  key(withWhite, "IDS_STATIC_BLACKINK", dashIfWhite(Flag(s.blackInk == 0)));
  key(true, "IDS_STATIC_MULTIPASS", dashIfWhite(Flag(s.multiPass > 1)));
  blank();
  if (s.transparent) {
    text(withWhite, "IDS_STATIC_TRANSPAENT",
         Format("R=%d, G=%d, B=%d", s.transColor & 0xFF, s.transColor >> 8 & 0xFF, s.transColor >> 16 & 0xFF));
  } else {
    key(withWhite, "IDS_STATIC_TRANSPAENT", "IDS_EDIT_OFF");
  }
  text(withWhite, "IDS_STATIC_TOLEANCE", s.transparent ? Num(s.toleance) : kDash);
  text(withWhite, "IDS_STATIC_WHITEMIN", dashIfWhite(s.blackInk ? Num(s.minWhite) : kDash));
  text(withWhite, "IDS_STATIC_CHOKE", dashIfWhite(Num(s.choke)));
  text(true, "IDS_STATIC_SATURATION", Num(s.saturation));
  text(true, "IDS_STATIC_BRIGHTNESS", Num(s.brightness));
  text(true, "IDS_STATIC_CONTRAST", Num(s.contrast));
  text(both || cmyk, "IDS_STATIC_CYAN", Num(s.cyanBalance));
  text(both || cmyk, "IDS_STATIC_MAGENTA", Num(s.magentaBalance));
  text(both || cmyk, "IDS_STATIC_YELLOW", Num(s.yellowBalance));
  text(!whiteOnly, "IDS_STATIC_BLACK", Num(s.blackBalance));
  key(true, "IDS_STATIC_UNIDIRECTION", Flag(s.uniDirection != 0));
  blank();
  text(true, "IDS_STATIC_INK_CMYK", dashIfWhite(InkAmountText(s.inkCountCMYK)));
  text(withWhite, "IDS_STATIC_INK_W", InkAmountText(s.inkCountW));
  rows.push_back({"IDS_STATIC_PRINT", "", false});
  return rows;
}

void SvpSource::setStatus(const SvpStatus& s) {
  rows_ = TableRows(s);
  // The print count joins a number and a looked-up word.
  rows_.back().value = Format("%d %s", s.printCount, strings_.text(PieceKey(s.printCount)).c_str());
}

std::string SvpSource::objectValue(const std::string& column, int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  const SettingRow& r = rows_[static_cast<std::size_t>(row)];
  if (r.blank()) return {};
  if (column == "0") return strings_.text(r.label);
  if (column == "1") return r.valueIsKey ? strings_.text(r.value) : r.value;
  return {};
}

std::vector<SummaryItem> LayoutSummary(const SvpStatus& s, const Strings& str, double h) {
  const bool colourOnly = s.colourOnly(), whiteOnly = s.whiteOnly();
  const double step = colourOnly ? 28 : 21;
  double pos = 20;
  std::vector<SummaryItem> items;
  auto row = [&](const char* label, std::string value) {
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
    it.separator = {20, h - pos + 4, 360, 1};
    items.push_back(it);
  };
  const std::string dash = kDash;

  looked("IDS_STATIC_MACHINE", MachineKey(s.machineMode));
  separator();
  looked("IDS_STATIC_JOBNAME", s.jobName);
  looked("IDS_STATIC_DATE", s.date);
  separator();
  looked("IDS_STATIC_PLATEN", s.platenSize);
  looked("IDS_STATIC_RESOLUTION", ResolutionKey(s.resolution));
  separator();
  looked("IDS_STATIC_INKSET", InkSetKey(s));
  if (colourOnly) {
    row("IDS_STATIC_COLOR", Num(s.colorVolume));
    row("IDS_STATIC_GROWBLACK", Num(s.doublePrint));
  } else {
    row("IDS_STATIC_WHITENESS", Num(s.whiteness));
    row("IDS_STATIC_CURVE", Num(s.mask));
    row("IDS_STATIC_TIME", TimeText(s.time, TimeStyle::Summary));
    row("IDS_STATIC_MAX", Format("%d %%", s.max));
    looked("IDS_STATIC_BLACKINK", whiteOnly ? dash : Flag(s.blackInk == 0));
  }
  looked("IDS_STATIC_MULTIPASS", whiteOnly ? dash : Flag(s.multiPass > 1));
  pos += 24;
  SummaryItem button;
  button.kind = SummaryItem::kButton;
  button.button = {20, h - pos - 6};
  items.push_back(button);
  separator();
  row("IDS_STATIC_INK_CMYK", whiteOnly ? dash : InkAmountText(s.inkCountCMYK));
  if (!colourOnly) row("IDS_STATIC_INK_W", InkAmountText(s.inkCountW));
  row("IDS_STATIC_PRINT", Format("%d %s", s.printCount, str.text(PieceKey(s.printCount)).c_str()));
  separator();
  return items;
}

}  // namespace vrn7::viewer
