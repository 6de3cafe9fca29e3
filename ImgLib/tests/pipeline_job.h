// Job records for the pipeline tests, as the print interface fills them for common jobs.
#ifndef VRN7_IMGLIB_TESTS_PIPELINE_JOB_H
#define VRN7_IMGLIB_TESTS_PIPELINE_JOB_H

#include <cstring>

#include "sv_types.h"

namespace vrn7::img::testjob {

// The defaults describe a complete job with white and colour, so a test sets only the fields it is
// about.
struct JobSetup {
  int inkSet = 2;  // white and colour
  int resolution = 0;
  int choke = 3;
  int whiteVolume = 400;
  int whiteLevel = 3;
  bool pauseWhite = false;
  bool pauseColour = false;
  int previewPosition = 1;
  int platenWidth = 1600;
  int platenHeight = 1800;
  int whiteInType = 2;
  int transMode = 0;
};

inline void makeJob(const JobSetup& j, _PRINT_INFO& print, _OUTPUT_INFO& out) {
  // Both records are cleared first, so callers may hand in uninitialised ones, as the
  // random-record test does.
  print = _PRINT_INFO{};
  out = _OUTPUT_INFO{};
  // Ink sets 1 and 2 print white. The white switches in both records follow from this one flag, so
  // they cannot disagree.
  const bool white = j.inkSet == 1 || j.inkSet == 2;
  print.inkSet = j.inkSet;
  std::strcpy(print.platenName, "16x18");
  print.platenWidth = j.platenWidth;
  print.platenHeight = j.platenHeight;
  print.compressionType = COMPRESSION_TIFF;
  print.compressionRatio = 99;
  print.copyCount = 1;
  std::strcpy(print.jobName, "pipeline test");
  print.headFastMove = 1;
  print.whiteInk = white ? 1 : 0;
  out.resolution = j.resolution;
  out.resolutionY = j.resolution;
  out.previewPosition = j.previewPosition;
  out.autoSettingOn = 1;
  _WHITEDATA_TYPE& w = out.whiteData;
  w.whiteOn = white ? 1 : 0;
  w.whiteInType = white ? j.whiteInType : 3;
  // Only ink set 2 has both white and colour; the other sets get a choke of 0 whatever the setup
  // says, even a negative one.
  w.chokeRadiusX = j.inkSet == 2 ? j.choke : 0;
  w.chokeRadiusY = w.chokeRadiusX;
  w.chokeAsBase = 1;
  w.whiteCalLevel = 20;
  w.whiteVolumeLevel = 5;
  w.whiteVolume = j.whiteVolume;
  w.whiteMinIndex = 1;
  w.whiteLevelIndex = j.whiteLevel;
  w.whiteReduce = 1;
  out.transColor = 0xFFFFFF;
  out.transTolerance = 1;
  out.pauseColorOn = j.pauseColour ? 1 : 0;
  out.pauseWhiteOn = j.pauseWhite ? 1 : 0;
  out.inkLimitPercent = 180;
  out.transMode = j.transMode;
}

}  // namespace vrn7::img::testjob

#endif
