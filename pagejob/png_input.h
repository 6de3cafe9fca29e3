// PNG input of the command-line tools: any PNG as 8-bit RGBA rows. A library of its own so that
// tools linked only to the shared library can use it as well.
#ifndef VRN7_TOOLS_PNG_INPUT_H
#define VRN7_TOOLS_PNG_INPUT_H

#include <cstdint>
#include <string>
#include <vector>

namespace vrn7::pagejob {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width x 4 bytes per row
};
// On failure `error` reads "<path>: <reason>".
bool readPng(const std::string& path, Image& img, std::string& error);

}  // namespace vrn7::pagejob

#endif
