// Any 704 bytes as a job option record through the check, the normalisation and the conversion.
// Bytes after the record become the trans file that a mode-2 record points at.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "option_check.h"
#include "option_convert.h"

using namespace vrn7::printapi;

namespace {

EnvironFacts fixedFacts() {
  EnvironFacts f;
  f.appShortVersion = "1.0.0";
  return f;
}

struct TempFile {
  std::string path = "/tmp/vrn7-option-fuzz-" + std::to_string(::getpid()) + ".trans";
  ~TempFile() { std::remove(path.c_str()); }
};

const std::string& transFilePath() {
  static const TempFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(_VRN7_OPTION)) return 0;
  _VRN7_OPTION o;
  std::memcpy(&o, data, sizeof o);
  if (o.transMode == kTransModeApply) {
    // Only our own file: a caller's path could name a pipe that blocks the read.
    if (FILE* f = std::fopen(transFilePath().c_str(), "wb")) {
      std::fwrite(data + sizeof o, 1, size - sizeof o, f);
      std::fclose(f);
    }
    setFieldText(o.transPath, transFilePath());
  }
  const int setupMode = data[sizeof o - 1] & 3;
  if (CheckOption(o, setupMode) == 0) ModifyOption(o);
  const _PRINT_INFO p = OptionToPrintInfo(o);
  const _OUTPUT_INFO out = OptionToOutputInfo(o, static_cast<signed char>(o.divide), fixedFacts());
  if (p.jobNameEnd != 0 || out.whiteData.whiteVolume < 0 || out.whiteData.whiteDataWordB < 0) __builtin_trap();
  return 0;
}
