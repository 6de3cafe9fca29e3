// What a walk of a job file with the record reader finds, for the tool tests: the frames, the
// block records as tokens, the footer's layout and dot counts, and the header commands tools patch.
#ifndef VRN7_JOBFILE_TESTS_JOB_WALK_H
#define VRN7_JOBFILE_TESTS_JOB_WALK_H

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "svp_cmd.h"
#include "tool_frame.h"

namespace vrn7::jobfile::fixture {

using Bytes = std::vector<std::uint8_t>;

struct Walk {
  int result = 0;  // of the last Read: 0 when the file ends cleanly
  Bytes startFrame;
  std::vector<Bytes> startGraphics;  // payloads
  // One token per record of the blocks: "50" start graphic, "56:11" line 11, "0b:1" compression 1,
  // "57:11" a K raster of line 11 (the test builder puts the line into each raster's fifth byte).
  std::vector<std::string> tokens;
  std::vector<Bytes> rasters;  // payloads, in order
  Bytes layout, driver, printMode;
  CCmdInk dots;
  std::map<std::uint16_t, int> count;  // commands by code
  std::uint32_t footerField = 0;       // the end frame's footer size
  std::int64_t footerBytes = 0;        // from behind the last end graphic to the end frame
};

inline Walk WalkFile(const std::string& path) {
  Walk w;
  CSvpCmd r;
  EXPECT_EQ(r.Open(path.c_str(), 0), 0) << path;
  std::int64_t pos = 0, afterBlocks = 0;
  bool inBlock = false;
  while ((w.result = r.Read()) > 0) {
    const TByteArray& p = r.Body();
    const Bytes payload(p.GetData(), p.GetData() + std::min<std::uint64_t>(p.GetSize(), r.PayloadLength()));
    if (r.IsStartFrame()) {
      w.startFrame.assign(r.Header().GetData(), r.Header().GetData() + 5);
      w.startFrame.insert(w.startFrame.end(), p.GetData(), p.GetData() + p.GetSize());
    } else if (r.IsEndFrame()) {
      w.footerField = p.GetDWord(kEndOffFooterSize - 5);
      w.footerBytes = pos - afterBlocks;
    } else if (r.IsCommand()) {
      ++w.count[r.Code()];
    }
    if (r.Is(SVCMD_STARTGRAPHIC)) {
      w.startGraphics.push_back(payload);
      inBlock = true;
    }
    if (r.Is(SVCMD_JOBLAYOUT)) w.layout = payload;
    if (r.Is(SVCMD_DRVSETTING)) w.driver = payload;
    if (r.Is(SVCMD_PRINTMODE)) w.printMode = payload;
    if (r.Is(SVCMD_DOTNUM)) w.dots.GetParam(r);
    pos += w.result;
    if (!inBlock) continue;
    char t[32];
    if (r.Is(SVCMD_LINENO) || r.Is(SVCMD_COMPRESSION))
      std::snprintf(t, sizeof t, "%02x:%d", r.Code(), r.Is(SVCMD_LINENO) ? p.GetWord(0) : p.GetByte(0));
    else if (r.IsRaster())
      std::snprintf(t, sizeof t, "%02x:%d", r.Code(), p.GetByte(4));
    else
      std::snprintf(t, sizeof t, "%02x", r.Code());
    w.tokens.push_back(t);
    if (r.IsRaster()) w.rasters.push_back(payload);
    if (r.Is(SVCMD_ENDGRAPHIC)) {
      inBlock = false;
      afterBlocks = pos;
    }
  }
  return w;
}

}  // namespace vrn7::jobfile::fixture

#endif
