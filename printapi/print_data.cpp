// Image files become RGBA strips for the print job; job files go to the print system as a raw
// stream or into the cache folder for the viewer.
#include "print_data.h"

#include <cups/cups.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "cache_folder.h"
#include "imglib_viewer.h"
#include "regular_file.h"
#include "unique_fd.h"
#include "job_insert.h"
#include "print_job.h"
#include "printer_list.h"
#include "process_list.h"

namespace vrn7::printapi {
namespace {

constexpr std::size_t kRgba = 4;
constexpr const char* kRawFormat = "application/octet-stream";

// The mark may stand anywhere in the queue name; a null queue is not a file output.
bool isFileOutput(const char* queue) {
  return queue && std::string_view(queue).find(kFileOutputQueueMark) != std::string_view::npos;
}

bool hasPngExtension(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view ext = path.substr(dot);
  // Setting bit 0x20 lowers ASCII letters, so .PNG and .Png pass as well. Only the last extension
  // counts: a.png.bak is refused.
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' && (ext[3] | 0x20) == 'g';
}

// An image as straight (not premultiplied) RGBA rows, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// Brings 1 to 4 channels to RGBA and turns the rows top first. The output is touched only after
// the checks have passed, so a refused file leaves it as it was.
bool loadImage(const char* path, RgbaImage* out) {
  if (!path || !hasPngExtension(path)) return false;  // only PNG files are read here
  _RESIZE_PARAM png{};
  if (img::loadPngFile(path, &png) != 0) return false;
  // Takes ownership before the size checks, so that each refusal below frees the pixels.
  std::unique_ptr<unsigned char[]> data(png.data);
  if (png.width <= 0 || png.height <= 0 || png.channels < 1 || png.channels > 4) return false;
  std::size_t w = static_cast<std::size_t>(png.width), h = static_cast<std::size_t>(png.height);
  // Bounds the pixel count so that the RGBA copy, four bytes a pixel, stays within the loader's
  // byte limit whatever the source's channel count.
  if (w * h > img::kPngMaxImageBytes / kRgba) return false;
  out->width = png.width;
  out->height = png.height;
  out->pixels.resize(w * h * kRgba);
  std::size_t ch = static_cast<std::size_t>(png.channels);
  for (std::size_t y = 0; y < h; ++y) {
    const unsigned char* s = data.get() + (h - 1 - y) * w * ch;  // the record is bottom row first
    unsigned char* d = out->pixels.data() + y * w * kRgba;
    for (std::size_t x = 0; x < w; ++x, s += ch, d += kRgba) {
      // One channel is grey and two are grey with alpha; the grey value goes into all three
      // colours, and a missing alpha becomes opaque.
      if (ch <= 2) {
        d[0] = d[1] = d[2] = s[0];
        d[3] = ch == 2 ? s[1] : 255;
      } else {  // B G R (A)
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = ch == 4 ? s[3] : 255;
      }
    }
  }
  return true;
}

// Draws the rows [row, row + band rows) of the image scaled into [x1, x2) x [y1, y2) (nearest
// sample, straight alpha kept: the print job composes it) into a cleared W-wide band.
void drawBand(const RgbaImage& image, _VRN7_POINT p1, _VRN7_POINT p2, int pageWidth, int row, unsigned char* band) {
  // The caller reuses one buffer for all bands, so whatever the image does not cover has to be
  // wiped of the previous band.
  std::memset(band, 0, static_cast<std::size_t>(pageWidth) * kPrintFileBandRows * kRgba);
  // Widened first, because the difference of two 32-bit coordinates can overflow an int.
  long long rw = static_cast<long long>(p2.x) - p1.x, rh = static_cast<long long>(p2.y) - p1.y;
  if (rw <= 0 || rh <= 0) return;
  int x0 = std::max(p1.x, 0), xEnd = static_cast<int>(std::min<long long>(p2.x, pageWidth));
  if (x0 >= xEnd) return;
  std::vector<std::size_t> sx(static_cast<std::size_t>(xEnd - x0));
  // Source byte offsets are worked out once and reused for each row. With a 100-pixel image drawn
  // from x = -50 to 150, page column 0 takes source column 50 * 100 / 200 = 25, byte offset 100.
  // As x stays below p2.x, the column stays below the image width.
  for (int x = x0; x < xEnd; ++x)
    sx[static_cast<std::size_t>(x - x0)] =
        static_cast<std::size_t>((static_cast<long long>(x) - p1.x) * image.width / rw) * kRgba;
  for (int r = 0; r < kPrintFileBandRows; ++r) {
    long long y = static_cast<long long>(row) + r;
    if (y < p1.y || y >= p2.y) continue;
    // Same scaling down the page: with 300 image rows over 1200 page rows, row 601 of the
    // rectangle reads image row 601 * 300 / 1200 = 150.
    std::size_t srcRow = static_cast<std::size_t>((y - p1.y) * image.height / rh);
    const unsigned char* s = image.pixels.data() + srcRow * static_cast<std::size_t>(image.width) * kRgba;
    unsigned char* d = band + (static_cast<std::size_t>(r) * pageWidth + x0) * kRgba;
    for (std::size_t i = 0; i < sx.size(); ++i, d += kRgba) std::memcpy(d, s + sx[i], kRgba);
  }
}

// The image is loaded before the printer is opened, so an unreadable file starts no print job.
// After that the rectangle is sent as full-width bands from top to bottom.
int printImage(const char* queue, _VRN7_POINT p1, _VRN7_POINT p2, const char* path, char fixWhite,
               const _VRN7_OPTION& option) {
  RgbaImage image;
  if (!loadImage(path, &image)) return kPrintFileNoImage;
  // Pure white becomes 254, 254, 254 whatever its alpha; nearly white pixels and the alpha itself
  // stay as they are.
  if (fixWhite)
    for (std::size_t i = 0; i < image.pixels.size(); i += kRgba)
      if (image.pixels[i] == 255 && image.pixels[i + 1] == 255 && image.pixels[i + 2] == 255)
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 254;
  static constexpr int kDpi[] = {600, 1200};
  static constexpr int kWidthInches[] = {16, 16, 14, 10, 7};
  // Both tables are indexed by the page size, so their entries must stay paired. Resolution 1 with
  // page size 4 gives 1200 * 7 = 8400 by 1200 * 8 = 9600 pixels.
  static constexpr int kHeightInches[] = {21, 18, 16, 12, 8};
  // Out-of-range choices are refused by the open below; the tables are only read in range.
  int dpi = kDpi[option.resolution < 2 ? option.resolution : 0];
  std::size_t size = option.pageSize < 5 ? option.pageSize : 0;
  int pageWidth = dpi * kWidthInches[size], pageHeight = dpi * kHeightInches[size];

  void* handle = nullptr;
  if (int rc = ZDOpenPrinter(&handle, queue, option); rc < 0) return rc;
  // One band is held at a time rather than the page; the widest, 19200 pixels by 600 rows, takes
  // about 46 MB.
  std::vector<unsigned char> band(static_cast<std::size_t>(pageWidth) * kPrintFileBandRows * kRgba);
  int end = std::min(pageHeight, p2.y);
  // Bands start at the rectangle's top, not at multiples of 600: from y = 100 to 1000 they start
  // at rows 100 and 700, and the second is blank from row 1000 on. A rectangle entirely above or
  // below the page sends none.
  for (int row = std::max(p1.y, 0); row < end; row += kPrintFileBandRows) {
    drawBand(image, p1, p2, pageWidth, row, band.data());
    int rc = ZDProcessImage_RGBA(handle, {pageWidth, kPrintFileBandRows}, band.data(), row, 0);
    // The handle is closed here too, but the caller gets the code of the failed band, not that of
    // the close.
    if (rc < 0) {
      ZDClosePrinter(handle);
      return rc;
    }
  }
  return ZDClosePrinter(handle);
}

// Reads the job file in chunks through the inserter (when given) into `write`; false from
// `write` stops. 0, or the first failed write's result.
template <typename Write>
int streamJob(std::FILE* in, JobCommandInserter* inserter, std::size_t chunkBytes, Write&& write, bool* readError) {
  std::vector<std::uint8_t> chunk(chunkBytes ? chunkBytes : kSubmitChunkBytes);
  std::uint64_t total = 0;
  for (;;) {
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), in);
    // End of file and a read error both end the loop here; ferror tells them apart afterwards.
    if (n == 0) break;
    total += n;
    // The chunk is changed in place and keeps its length, so the count read is also the count
    // written.
    if (inserter) inserter->modify(chunk.data(), n);
    // Any nonzero result ends the stream and is handed on. readError is not set on this path, so
    // callers must start it as false.
    if (int rc = write(chunk.data(), n); rc != 0) return rc;
  }
  *readError = std::ferror(in) != 0;
  if (inserter) {
    std::uint8_t remain[kInsertRemainMax];
    // The inserter may hold bytes back for the end. It gets the number of bytes read from the
    // file, and its remainder goes through the same write.
    if (std::size_t n = inserter->finish(remain, total); n > 0) return write(remain, n);
  }
  return 0;
}

}  // namespace

// Job, document and data go over CUPS's default connection in that order. Once the document has
// started, the paths out must finish it, also when the job is cancelled.
int submitJobFile(const char* queueId, const char* jobFile, const char* title, char autoDelete,
                  std::size_t chunkBytes) {
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queueId, title ? title : "", 0, nullptr);
  if (job <= 0) return kSubmitNoJob;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queueId, job, nullptr, kRawFormat, 1) != HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueId, job, 0);
    return kSubmitNoDocument;
  }
  UniqueFile in(openRegularFile(jobFile, false));
  if (!in) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueId, job, 0);
    cupsFinishDocument(CUPS_HTTP_DEFAULT, queueId);
    return kSubmitNoFile;
  }
  JobCommandInserter inserter(jobFile, autoDelete);
  bool readError = false;
  std::uint64_t sent = 0;
  int rc = streamJob(
      in.get(), &inserter, chunkBytes,
      [&](const std::uint8_t* p, std::size_t n) {
        // Counts what is handed to the print system, inserted bytes included; a total of zero at
        // the end gives the result 0 instead of kSubmitContinue.
        sent += n;
        http_status_t s = cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(p), n);
        // Turns the good status into the 0 that streamJob needs to carry on; another status stops
        // it and becomes the result.
        return s == HTTP_STATUS_CONTINUE ? 0 : static_cast<int>(s);
      },
      &readError);
  if (rc == 0 && readError) {
    // A file that could not be read whole must not print as if it were complete.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueId, job, 0);
    rc = kSubmitNoFile;
  }
  cupsFinishDocument(CUPS_HTTP_DEFAULT, queueId);
  if (rc != 0) return rc;
  return sent == 0 ? 0 : kSubmitContinue;
}

std::string copyToCacheFolder(const char* jobFile, bool insert, char autoDelete) {
  UniqueFile in(openRegularFile(jobFile, false));
  CacheJobFile copy;
  // Evaluated left to right: without a readable source neither the folder nor a new file is made.
  if (!in || !makeCacheFolder() || !copy.createNext(static_cast<long>(std::time(nullptr)))) return {};
  // Stays null without insertion, and streamJob then copies the bytes unchanged.
  std::unique_ptr<JobCommandInserter> inserter;
  if (insert) inserter = std::make_unique<JobCommandInserter>(jobFile, autoDelete);
  bool readError = false;
  int rc = streamJob(
      in.get(), inserter.get(), kSubmitChunkBytes,
      [&](const std::uint8_t* p, std::size_t n) { return std::fwrite(p, 1, n, copy.stream()) == n ? 0 : -1; },
      &readError);
  // Complete only what was written whole; a broken copy is removed.
  return copy.finish(rc == 0 && !readError) ? copy.path() : std::string();
}

namespace {

// A file-output queue leads to the cache folder and needs the viewer running; other queues lead to
// the print system. The title is used only when the file is printed without insertion.
int printData(const char* queue, const char* jobFile, const char* title, bool insert, char autoDelete) {
  if (!jobFile) return isFileOutput(queue) ? kPrintDataCopyFailed : kPrintDataNotTaken;
  if (isFileOutput(queue)) {
    if (GetProcessID(kViewerProcessName) < 0) return kOpenNoViewer;
    return copyToCacheFolder(jobFile, insert, autoDelete).empty() ? kPrintDataCopyFailed : 0;
  }
  // Starts empty, so an id that is still empty after the call means there is no queue to print to.
  char id[kPrinterTextBytes] = {};
  PrinterGetID(id, queue ? queue : "");
  if (id[0] == '\0') return kPrintDataNotTaken;
  // The file path doubles as the job title. Only kSubmitContinue is success here, so a submission
  // that sent nothing, result 0, is reported as not taken.
  if (insert) return submitJobFile(id, jobFile, jobFile, autoDelete) == kSubmitContinue ? 0 : kPrintDataNotTaken;
  // cupsPrintFile returns the job id, so here zero is the failure.
  return cupsPrintFile(id, jobFile, title ? title : "", 0, nullptr) == 0 ? kPrintDataNotTaken : 0;
}

}  // namespace
}  // namespace vrn7::printapi

using namespace vrn7::printapi;

// Exceptions must not leave a function with C linkage whose callers may be C; the image and band
// buffers, for example, can throw when memory runs out.
int ZDPrintFile(const char* queue, _VRN7_POINT p1, _VRN7_POINT p2, const char* imagePath, char fixWhite,
                _VRN7_OPTION option) {
  try {
    return printImage(queue, p1, p2, imagePath, fixWhite, option);
  } catch (...) {
    return kPrintFileNoImage;
  }
}

int ZDPrintData(const char* queue, const char* jobFile, const char* title) {
  try {
    return printData(queue, jobFile, title, false, 0);
  } catch (...) {
    // The failure code follows the kind of queue, as printData does for a null job file.
    return isFileOutput(queue) ? kPrintDataCopyFailed : kPrintDataNotTaken;
  }
}

// Same route as ZDPrintData but with the commands inserted; there is no title to pass.
int ZDPrintData_AJD(const char* queue, const char* jobFile, char autoDelete) {
  try {
    return printData(queue, jobFile, nullptr, true, autoDelete);
  } catch (...) {
    return isFileOutput(queue) ? kPrintDataCopyFailed : kPrintDataNotTaken;
  }
}
