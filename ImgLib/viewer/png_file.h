// 8-bit images between PNG files and a plain in-memory record (bottom row first, blue-green-red
// channel order), and bilinear scaling of such a record. Used for job-file thumbnails.
#ifndef VRN7_PNG_FILE_H
#define VRN7_PNG_FILE_H

#include <cstddef>

#include "vrn7_export.h"

// The image record of the PNG functions; the pixel buffer belongs to whoever allocated it.
struct _RESIZE_PARAM {
  int xResolution;  // dots per inch when unit is 1, else as in the file
  int yResolution;
  int unit;  // 1: the resolutions are dots per inch
  int width;
  int height;
  int channels;         // 1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha
  int bitDepth;         // bits per channel; only 8 is handled
  unsigned char* data;  // rows of width x channels bytes, bottom row first, B G R (A)
};

namespace vrn7::img {

// Result codes of the PNG file functions (the exported functions answer 1 or 0).
inline constexpr int kPngErrArgument = -960;    // null path, record or pixels, or a bad shape
inline constexpr int kPngErrOpen = -961;        // the file cannot be opened or created
inline constexpr int kPngErrSignature = -962;   // short file or not a PNG signature
inline constexpr int kPngErrReader = -963;      // libpng reader cannot be created
inline constexpr int kPngErrInfo = -964;        // libpng information record cannot be created
inline constexpr int kPngErrHeader = -965;      // libpng failed on the header chunks
inline constexpr int kPngErrTooLarge = -966;    // the decoded image is larger than the limit
inline constexpr int kPngErrLayout = -967;      // decoded rows are not width x channels 8-bit bytes
inline constexpr int kPngErrMemory = -968;      // the pixel buffer cannot be allocated
inline constexpr int kPngErrDecode = -969;      // libpng failed on the image data
inline constexpr int kPngErrWriter = -970;      // libpng writer cannot be created
inline constexpr int kPngErrEncode = -971;      // libpng failed while writing
inline constexpr int kPngErrClose = -972;       // the written file could not be completed
inline constexpr int kPngErrResolution = -973;  // a resolution that has no pixels-per-metre value
inline constexpr int kPngErrDepth = -974;       // a bit depth other than 8
inline constexpr int kPngErrChannels = -975;    // channels outside 1..4, or more than the source

// Largest pixel buffer LoadPNG allocates and the resize accepts.
inline constexpr std::size_t kPngMaxImageBytes = std::size_t{1} << 29;

// Reads path into image (data allocated with new[]); 0 or a kPngErr code. The record is
// only written on success. maxBytes lowers the size limit (the fuzzer uses it).
int loadPngFile(const char* path, _RESIZE_PARAM* image, std::size_t maxBytes = kPngMaxImageBytes);
// Writes image to path; 0 or a kPngErr code. A failed write leaves no file behind. fast: zlib
// level 1 with the Sub filter, strips deflated on several threads (the same pixels, a little larger).
int savePngFile(const char* path, const _RESIZE_PARAM* image, bool fast = false);
// Scales src into dst's width and height; 0 or a kPngErr code.
int resizeImageData(const _RESIZE_PARAM* src, _RESIZE_PARAM* dst);

}  // namespace vrn7::img

VRN7_EXTERN_C {
  // 1 on success, 0 on failure; data is allocated with new[] and freed by the caller (delete[]).
  VRN7_API int LoadPNG(const char* path, _RESIZE_PARAM* image);
  // 1 on success, 0 on failure.
  VRN7_API int SavePNG(const char* path, _RESIZE_PARAM* image);
  // 1 when dst->data holds the scaled image, 0 when the records were refused.
  VRN7_API int ResizeImage(_RESIZE_PARAM * src, _RESIZE_PARAM * dst);
}

#endif
