// One loaded job of the viewer: the loader built with the viewer's colour routines, its layer kinds,
// its garment colour and pictures of its layers as top-first R G B rows.
#ifndef VRN7_VIEWER_SVP_FILE_WRAP_H
#define VRN7_VIEWER_SVP_FILE_WRAP_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "job_settings.h"
#include "svq7_file.h"

namespace vrn7::viewer {

// Layer kinds: the loader's entry types 1 to 3, and 4 + (1 with colour) + (2 with white) for the
// composite entry.
inline constexpr int kKindComposite = 4;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width x height x 3, first row on top
  bool empty() const { return rgb.empty(); }
};

// 0x00BBGGRR (red in the low byte) from colour components 0..1, each truncated times 255, and back.
unsigned int colorValue(double red, double green, double blue);
void colorComponents(unsigned int value, double& red, double& green, double& blue);

class SvpFileWrap {
 public:
  explicit SvpFileWrap(const std::string& path);
  // Loads the job from a descriptor the caller opened and checked.
  int loadData(int fd);
  std::unique_ptr<SvpStatus> getStatus() const;
  std::vector<int> getLayer() const;
  unsigned int getColorUnder() const { return mColorUnder; }
  // Renders a layer entry over the colour. Renders of one job are serialised: the loader has one
  // picture buffer.
  Picture getImage(unsigned int colour, int layer, bool white);
  // Rows upside down and the first and third byte of every 3-byte pixel exchanged, in place.
  static void convertBitmap(std::uint8_t* data, int width, int height);

  const jobfile::CSvq7File& loader() const { return mSvpFile; }

 private:
  jobfile::CSvq7File mSvpFile;
  unsigned int mColorUnder = 0;
  bool loaded_ = false;
  std::mutex render_;
};

}  // namespace vrn7::viewer

#endif
