// Setting records as the print interface builds them, and a small page written through the
// encoder the way the pipeline driver calls it. Fixtures for the tests of every imaging stage.
#ifndef VRN7_TESTSUPPORT_SAMPLE_STREAM_H
#define VRN7_TESTSUPPORT_SAMPLE_STREAM_H

#include <cstdint>
#include <vector>

#include "sv_types.h"

namespace vrn7::test {

struct SampleJob {
  _PRINT_INFO print;
  _OUTPUT_INFO out;
};

// White-and-colour job on the 16x18 platen at 600 dpi, values "as built".
SampleJob sampleJob();

struct SamplePage {
  int previewPosition = 0;
  signed char checksumMode = 0;
  std::uint32_t jobTime = 0x5A5A1234;
  int blocks = 2;               // 1..3; block 0 white, the last one colour
  bool emptyLastBlock = false;  // the colour block sends its empty line only
};

// Header, blocks on their channels (temporary files for all but channel 0), footer with dot count
// and preview bytes, end record and trailer. Collected through a StreamSink.
std::vector<std::uint8_t> encodeSamplePage(const SamplePage& page);

}  // namespace vrn7::test

#endif
