// Job information from the loader's fields, the picture rendered over the job's background.
#include "extract_data.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "imglib_viewer.h"
#include "svq7_file.h"

namespace vrn7::printapi {
namespace {

using jobfile::CSvq7File;

constexpr std::uint8_t kColourOnlyFrame = 0x10;
constexpr int kLevelClasses = 4;

bool pngPath(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.size() - dot != 4) return false;
  std::string_view e = path.substr(dot + 1);
  return (e[0] | 0x20) == 'p' && (e[1] | 0x20) == 'n' && (e[2] | 0x20) == 'g';
}

void fill(const CSvq7File& f, _JOBFILE_INFO* out) {
  _JOBFILE_INFO i{};
  i.machineMode = static_cast<std::uint8_t>(f.machineMode);
  std::memcpy(i.jobName, f.jobName, sizeof i.jobName - 1);
  std::tm t = f.jobTime;
  std::strftime(i.jobDate, sizeof i.jobDate, "%d/%m/%Y %H:%M", &t);
  std::memcpy(i.platenName, f.platenName, std::min(sizeof i.platenName, std::strlen(f.platenName)));
  i.inkSet = f.inkSet > kColourOnlyFrame ? 2 : f.inkSet == kColourOnlyFrame ? (f.monochrome ? 3 : 0) : 1;
  i.ecoMode = f.ecoMode != 0;
  i.highResolution = f.hr;
  i.whiteness = static_cast<std::uint8_t>(f.whiteness);
  i.mask = static_cast<std::uint8_t>(f.mask);
  i.colorVolume = static_cast<std::uint8_t>(f.colorVolume);
  i.levelClass = static_cast<std::uint8_t>(std::clamp(f.doublePrint, 0, kLevelClasses));
  i.time = static_cast<std::uint8_t>(f.time);
  i.whiteMax = f.max;
  i.colorPause = f.pause != 0;
  i.colorPauseValue = static_cast<std::uint8_t>(f.pauseSpan);
  i.whitePause = f.divide != 0;
  i.whitePauseValue = static_cast<std::uint8_t>(f.divideSpan);
  i.noBlackInk = f.blackInk == 0;
  i.colorPass = f.multiPass > 1;
  i.transparent = f.transparent != 0;
  i.transparentColor = static_cast<std::int32_t>(f.transColor & 0xFFFFFF);
  i.tolerance = static_cast<std::uint8_t>(f.toleance);
  i.minWhite = static_cast<std::uint8_t>(f.minWhite);
  i.choke = static_cast<std::uint8_t>(f.choke);
  i.saturation = static_cast<std::uint8_t>(f.saturation);
  i.brightness = static_cast<std::uint8_t>(f.brightness);
  i.contrast = static_cast<std::uint8_t>(f.contrast);
  const int balance[4] = {f.cyanBalance, f.magentaBalance, f.yellowBalance, f.blackBalance};
  for (int k = 0; k < 4; ++k) i.balance[k] = static_cast<std::int8_t>(balance[k]);
  i.uniDirection = f.uniDirection != 0;
  i.colorInk = f.inkCountCMYK;
  i.whiteInk = f.inkCountW;
  i.printCount = f.printCount;
  *out = i;
}

int writeThumbnail(const CSvq7File& f, const char* path, std::uint64_t size) {
  if (!pngPath(path)) return kExtractNotPng;
  int w = f.PictureWidth(), h = f.PictureHeight();
  if (w <= 0 || h <= 0) return kExtractPngFailed;
  const std::size_t cell = f.PictureIsRgb() ? 3 : 4;
  const auto& pic = f.picture();
  if (pic.size() < static_cast<std::size_t>(w) * h * cell) return kExtractPngFailed;
  // The rendered bitmap's four bytes per cell (R G B and the ink's cover) in the PNG record's
  // order, blue first: without the cover white ink would be lost in a white garment colour. A
  // white-only rendering composited over the garment already is opaque.
  constexpr std::size_t kRgba = 4;
  std::vector<unsigned char> bgra(static_cast<std::size_t>(w) * h * kRgba);
  for (std::size_t p = 0, n = static_cast<std::size_t>(w) * h; p < n; ++p) {
    bgra[p * kRgba] = pic[p * cell + 2];
    bgra[p * kRgba + 1] = pic[p * cell + 1];
    bgra[p * kRgba + 2] = pic[p * cell];
    bgra[p * kRgba + 3] = cell == kRgba ? pic[p * cell + 3] : 0xFF;
  }
  // Two-bit data gives cells half as wide as one-bit data: the fit halves the width for it.
  const bool twoBitCells = f.colorBits != 0 || f.whiteBits != 0;
  ThumbSize t =
      thumbnailSize(w, h, twoBitCells, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size >> 32));
  _RESIZE_PARAM src{0, 0, 1, w, h, static_cast<int>(kRgba), 8, bgra.data()};
  std::vector<unsigned char> scaled;
  _RESIZE_PARAM dst = src;
  if (t.width != w || t.height != h) {
    scaled.resize(static_cast<std::size_t>(t.width) * t.height * kRgba);
    dst.width = t.width;
    dst.height = t.height;
    dst.data = scaled.data();
    if (img::resizeImageData(&src, &dst) != 0) return kExtractPngFailed;
  }
  dst.xResolution = static_cast<int>(static_cast<long long>(t.width) * (f.dpiX / 8) / w);
  dst.yResolution = static_cast<int>(static_cast<long long>(t.height) * (f.dpiY / 8) / h);
  return img::savePngFile(path, &dst) == 0 ? 0 : kExtractPngFailed;
}

int extract(const char* jobPath, _JOBFILE_INFO* info, const char* png, std::uint64_t size) {
  if (!jobPath || !info) return kExtractNotLoaded;
  auto f = std::make_unique<CSvq7File>(jobPath);
  char message[64] = {};
  unsigned colour = 0xFFFFFF;
  if (f->LoadData(message, sizeof message, 0, &colour, false, false) < 0) return kExtractNotLoaded;
  if (f->inkSet != kColourOnlyFrame && f->transparent) colour = f->transColor & 0xFFFFFF;
  bool rendered = false;
  for (int entry = 0; entry < f->entryCount(); ++entry) rendered = f->ReShow(entry, false, colour) == 1 || rendered;
  if (!rendered) return kExtractNotRendered;
  fill(*f, info);
  if (!png) return 0;
  return writeThumbnail(*f, png, size);
}

}  // namespace

ThumbSize thumbnailSize(int renderedWidth, int renderedHeight, bool divides, uint32_t wantWidth, uint32_t wantHeight) {
  std::int64_t sw = divides ? renderedWidth / 2 : renderedWidth, sh = renderedHeight;
  sw = std::max<std::int64_t>(sw, 1);
  sh = std::max<std::int64_t>(sh, 1);
  std::int64_t rw = wantWidth ? wantWidth : sw, rh = wantHeight ? wantHeight : sh;
  if (sw <= rw && sh <= rh && !divides) return {renderedWidth, renderedHeight};
  std::int64_t w, h;
  if (rh * sw > sh * rw) {
    w = rw;
    h = sh * rw / sw;
  } else {
    w = sw * rh / sh;
    h = rh;
  }
  auto fit = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 1, INT32_MAX)); };
  return {fit(w), fit(h)};
}

}  // namespace vrn7::printapi

using namespace vrn7::printapi;

int ZDExtractData(const char* jobPath, _JOBFILE_INFO* info, const char* pngPath, uint64_t size) {
  try {
    return extract(jobPath, info, pngPath, size);
  } catch (...) {
    return kExtractNotLoaded;
  }
}

int VRN7ExtractData(const char* jobPath, _JOBFILE_INFO* info, const char* pngPath, uint64_t size) {
  return ZDExtractData(jobPath, info, pngPath, size);
}
