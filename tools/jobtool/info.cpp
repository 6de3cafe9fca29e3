// vrn7-jobtool info JOB [--json]: a job file's settings, names, ink amounts and layers, as
// "key: value" lines or as one JSON object.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "job_load.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

using vrn7::jobfile::CSvq7File;

// Loads one job completely and prints its settings either as lines or as one JSON object. run
// checks the arguments and the path, loadJob fills the job, and fieldsOf turns it into a list of
// keys with ready-made text. Both output forms walk that same list, so a setting added there
// appears in both, in list order. The layer types are not in the list; each form reads them from
// the job afterwards.
constexpr const char* kTool = "vrn7-jobtool info";

// value is already in its final form. With text false it goes into the JSON without quotes or
// escaping, so it must be a valid literal: a decimal number, or true and false as for "white".
// Hexadecimal values such as inkSet are not JSON numbers and need text set.
struct Field {
  std::string key;
  std::string value;
  bool text;  // a string in JSON, else a number
};

// JSON string body: quotes, backslashes and control bytes escaped; bytes that are not UTF-8 become U+FFFD.
std::string jsonText(const std::string& s) {
  std::string out;
  // The loop header does not advance i; each branch moves it by the bytes it consumed.
  for (std::size_t i = 0; i < s.size();) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and pass as control
    // bytes below.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      // The length test comes first, so the loop over the following bytes never reads past the end
      // of s.
      bool ok = n != 0 && i + n <= s.size();
      for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
      if (ok) {
        out.append(s, i, n);
        i += n;
      } else {
        // Only the first byte is replaced and the next one is examined afresh: the bytes C3 41
        // give U+FFFD followed by "A".
        out += "\xEF\xBF\xBD";
        ++i;
      }
    }
  }
  return out;
}

// Text of a fixed field: up to its terminating zero, control bytes shown as spaces.
std::string fieldText(const char* field, std::size_t size) {
  // strnlen stops at the field's size, so a field filled to its last byte without a zero is not
  // read beyond its end.
  std::string s(field, strnlen(field, size));
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

const char* layerName(int type) {
  static const char* names[] = {"nothing", "colour", "white", "colour and white"};
  return type >= 0 && type < 4 ? names[type] : "?";
}

// Dividing by 100.0 keeps the fraction: 1234 becomes "12.34" and 5 becomes "0.05".
std::string amount(int hundredths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", hundredths / 100.0);
  return buf;
}

std::vector<Field> fieldsOf(const CSvq7File& j) {
  auto num = [](long long v) { return std::to_string(v); };
  char date[32] = "";
  // A zeroed time would print as 1900-01-00 00:00:00, so the date stays an empty string when both
  // year and day are zero.
  if (j.jobTime.tm_year != 0 || j.jobTime.tm_mday != 0)
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &j.jobTime);
  char garment[16];
  std::snprintf(garment, sizeof garment, "0x%06X", j.transColor);
  char inkSet[8];
  std::snprintf(inkSet, sizeof inkSet, "0x%02X", j.inkSet);
  std::vector<Field> f = {
      {"jobName", fieldText(j.jobName, sizeof j.jobName), true},
      {"jobComment", fieldText(j.jobComment, sizeof j.jobComment), true},
      {"date", date, true},
      {"platenName", fieldText(j.platenName, sizeof j.platenName), true},
      {"platenWidth", num(static_cast<long long>(j.platenWidth)), false},
      {"platenHeight", num(static_cast<long long>(j.platenHeight)), false},
      {"inkSet", inkSet, true},
      {"white", j.inkMode == 2 ? "true" : "false", false},
      {"dpiX", num(j.dpiX), false},
      {"dpiY", num(j.dpiY), false},
      {"printCount", num(j.printCount), false},
      {"machineMode", num(j.machineMode), false},
      {"saturation", num(j.saturation), false},
      {"contrast", num(j.contrast), false},
      {"brightness", num(j.brightness), false},
      {"colorVolume", num(j.colorVolume), false},
      {"uniDirection", num(j.uniDirection), false},
      {"blackInk", num(j.blackInk), false},
      {"altWcmy", num(j.altWcmy), false},
      {"monochrome", num(j.monochrome), false},
      {"mask", num(j.mask), false},
      {"time", num(j.time), false},
      {"whiteness", num(j.whiteness), false},
      {"transparent", num(j.transparent), false},
      {"transColor", garment, true},
      {"toleance", num(j.toleance), false},
      {"choke", num(j.choke), false},
      {"minWhite", num(j.minWhite), false},
      {"pale", num(j.pale), false},
      {"ecoMode", num(j.ecoMode), false},
      {"max", num(j.max), false},
      {"cyanBalance", num(j.cyanBalance), false},
      {"magentaBalance", num(j.magentaBalance), false},
      {"yellowBalance", num(j.yellowBalance), false},
      {"blackBalance", num(j.blackBalance), false},
      {"multiPass", num(j.multiPass), false},
      {"doublePrint", num(j.doublePrint), false},
      {"divide", num(j.divide), false},
      {"divideSpan", num(j.divideSpan), false},
      {"pause", num(j.pause), false},
      {"pauseSpan", num(j.pauseSpan), false},
      {"inkCountCMYK", amount(j.inkCountCMYK), false},
      {"inkCountW", amount(j.inkCountW), false},
      {"layers", num(j.GetLayerCount()), false},
  };
  return f;
}

int run(int argc, char** argv) {
  bool json = false;
  const char* path = nullptr;
  // The --json handler sets the flag and returns true in one expression, which accepts the option.
  // The second handler takes a single path and refuses another one, or anything else starting with
  // "-".
  const vrn7::cli::CommandLine commandLine{{{"--json", false, [&](const char*) { return json = true; }}},
                                           [&](const char* arg) {
                                             if (path != nullptr || arg[0] == '-') return false;
                                             path = arg;
                                             return true;
                                           }};
  if (!vrn7::cli::parseCommandLine(commandLine, argc, argv).done() || path == nullptr) {
    std::fprintf(stderr, "usage: vrn7-jobtool info JOB [--json]\n");
    return 2;
  }
  if (std::strlen(path) >= 1024) {
    std::fprintf(stderr, "%s: the path is longer than 1023 bytes\n", kTool);
    return 1;
  }
  if (!vrn7::jobtool::checkInput("info", path, true)) return 1;
  CSvq7File job(path);
  // loadJob needs places for both values, but nothing here uses them; it has already printed the
  // error when it returns false.
  unsigned int colour = 0;
  int code = 0;
  if (!vrn7::jobtool::loadJob(kTool, job, colour, code)) return 1;
  const std::vector<Field> fields = fieldsOf(job);
  const int layers = job.GetLayerCount();
  if (!json) {
    for (const Field& f : fields) std::printf("%s: %s\n", f.key.c_str(), f.value.c_str());
    for (int l = 0; l < layers; ++l) std::printf("layer %d: %s\n", l, layerName(job.GetLayerInfo(l)));
    return 0;
  }
  std::string out = "{";
  for (const Field& f : fields) {
    out += "\"" + f.key + "\": ";
    out += f.text ? "\"" + jsonText(f.value) + "\"" : f.value;
    // Every field is followed by a comma, which is valid only because layerTypes always comes
    // after the last one.
    out += ", ";
  }
  out += "\"layerTypes\": [";
  // The comma goes before each name but the first, so a job without layers gives []. The names are
  // plain letters and need no escaping.
  for (int l = 0; l < layers; ++l) out += (l ? ", \"" : "\"") + std::string(layerName(job.GetLayerInfo(l))) + "\"";
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(info, {"info", "JOB [--json]", "a job file's settings, ink amounts and layers", run});
