// Default halftone parameter files (".svqm"): the built-in QM13 rows of each print mode.
#include <array>

#include "datagen.h"
#include "imglib_halftone.h"

namespace vrn7::datagen {
namespace {

bool writeHalftoneFiles(const std::filesystem::path& dir, std::string& error) {
  using namespace vrn7::img;
  for (const unsigned id : {kHalftoneIdCo, kHalftoneIdWcmyk, kHalftoneIdHrCo, kHalftoneIdHrWcmyk}) {
    const auto params = builtinHalftone(id);
    if (!params) {
      error = "no built-in halftone row";
      return false;
    }
    if (!writeFile(dir, halftoneFileName(id), formatHalftoneText(*params), error)) return false;
  }
  return true;
}

}  // namespace

VRN7_DATAGEN_WRITER(halftone, writeHalftoneFiles);

}  // namespace vrn7::datagen
