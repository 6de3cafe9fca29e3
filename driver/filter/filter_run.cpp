// The filter's run: options, gate, check, output, page (CUPS raster or band file), close.
#include "filter_run.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cache_folder.h"
#include "driver_data_hint.h"
#include "filter_options.h"
#include "full_io.h"
#include "imglib_pipeline.h"
#include "job_options.h"
#include "option_check.h"
#include "paths.h"
#include "ppd_file.h"
#include "print_job.h"
#include "raster_place.h"
#include "result_text.h"
#include "unique_fd.h"
#include "zd_api.h"

namespace vrn7::filter {
namespace {

constexpr int kBandLines = 600;
constexpr int kRgbBytes = 3;
constexpr int kArgsWithoutFile = 6;
constexpr int kArgsWithFile = 7;
constexpr auto kRasterFileRetryPause = std::chrono::seconds(1);

class Log {
 public:
  explicit Log(std::FILE* f) : f_(f) {}
  __attribute__((format(printf, 2, 3))) void operator()(const char* format, ...) const {
    if (!f_) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(f_, format, ap);
    va_end(ap);
    std::fputc('\n', f_);
    std::fflush(f_);
  }

 private:
  std::FILE* f_;
};

struct RasterCloser {
  void operator()(cups_raster_t* r) const { cupsRasterClose(r); }
};

// An enumerated header field as the number in the stream: any value may arrive there.
template <class E>
unsigned RawField(const E& field) {
  static_assert(sizeof(E) == sizeof(unsigned));
  unsigned v;
  std::memcpy(&v, &field, sizeof v);
  return v;
}

bool cancelled(const FilterIo& io) { return io.cancel && *io.cancel; }

void DrainInput(int fd) {
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    return;
  }
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The check code of each option the option check refuses on its own.
struct CheckedKey {
  int code;
  const char* key;
};
constexpr CheckedKey kCheckedKeys[] = {
    {printapi::kOptCopies, printapi::kCopiesKey},
    {printapi::kOptMachineMode, "SvMachineMode"},
    {printapi::kOptPageSize, "PageSize"},
    {printapi::kOptInkSet, "SvInk"},
    {printapi::kOptResolution, "SvResolution"},
    {printapi::kOptHighlight, "SvHighlight"},
    {printapi::kOptMask, "SvMask"},
    {printapi::kOptInkVolume, "SvVolumeInk"},
    {printapi::kOptDoublePrint, "SvDoublePrint"},
    {printapi::kOptTolerance, "SvTolerance"},
    {printapi::kOptMinWhite, "SvMinWhite"},
    {printapi::kOptChoke, "SvChoke"},
    {printapi::kOptSaturation, "SvSaturation"},
    {printapi::kOptBrightness, "SvBrightness"},
    {printapi::kOptContrast, "SvContrast"},
    {printapi::kOptCyanBalance, "SvCyanBalance"},
    {printapi::kOptMagentaBalance, "SvMagentaBalance"},
    {printapi::kOptYellowBalance, "SvYellowBalance"},
    {printapi::kOptBlackBalance, "SvBlackBalance"},
    {printapi::kOptPauseSpan, "SvPauseSpan"},
    {printapi::kOptDivideSpan, "SvDivideSpan"},
};

// The record keeps only the low bits a field holds: 300 would pass as 44 in a byte. The code of the
// first number the job gave that its field does not hold as given, or 0.
int NumberCutByItsField(const _ZD_OPTION& o, const OptionSource& options) {
  for (const CheckedKey& k : kCheckedKeys) {
    const printapi::JobOptionRow* row = printapi::findJobOption(k.key);
    if (row && row->read && row->kind == printapi::OptionKind::Integer && options.GetOption(k.key) &&
        row->get(o) != options.IntegerOption(k.key))
      return k.code;
  }
  return 0;
}

// The option a check code names, with the value the job gave it: "SvChoke=12". A number is said as
// given, not as its field holds it (999 would read 231 in a byte).
std::string RefusedOption(const _ZD_OPTION& o, const OptionSource& options, int code) {
  for (const CheckedKey& k : kCheckedKeys) {
    if (k.code != code) continue;
    const printapi::JobOptionRow* row = printapi::findJobOption(k.key);
    if (row == nullptr || row->get == nullptr) return k.key;
    const long v = row->get(o);
    if (row->kind == printapi::OptionKind::Integer)
      return std::string(k.key) + "=" + std::to_string(row->read ? options.IntegerOption(k.key) : v);
    const std::string text = printapi::choiceText(*row, v);
    std::string s = std::string(k.key) + "=" + (text.empty() ? "none of its choices" : text);
    // The resolution's limit depends on the ink set.
    if (code == printapi::kOptResolution) s += " with " + RefusedOption(o, options, printapi::kOptInkSet);
    return s;
  }
  return {};
}

// The first page of the CUPS raster input, opened and its header checked before the job opens:
// a page refused here sends nothing to the printer.
struct RasterPage {
  UniqueFd own;  // the raster file of the command line
  std::unique_ptr<cups_raster_t, RasterCloser> ras;
  cups_page_header2_t header{};
  RasterPlace place;
};

int OpenRasterPage(std::span<const char* const> argv, const FilterIo& io, const Log& log, int pageWidth,
                   int pageHeight, RasterPage* page) {
  int fd = io.input;
  if (argv.size() == kArgsWithFile) {
    page->own.reset(::open(argv[6], O_RDONLY | O_CLOEXEC));
    if (!page->own) {
      log("ERROR: Unable to open raster file - %s", std::strerror(errno));
      std::this_thread::sleep_for(kRasterFileRetryPause);
      return kRunUsage;
    }
    fd = page->own.get();
  }
  page->ras.reset(cupsRasterOpen(fd, CUPS_RASTER_READ));
  if (!page->ras) {
    log("ERROR: the input is not a CUPS raster stream");
    return kRunNoRasterStream;
  }
  cups_page_header2_t& h = page->header;
  if (!cupsRasterReadHeader2(page->ras.get(), &h)) {
    // Also what the raster reader makes of a header it refuses: no page is not a finished job.
    log("DEBUG: cupsRasterReadHeader2() = 0");
    log("ERROR: no page in the raster stream");
    return kRunNoRasterStream;
  }
  log("DEBUG: cupsRasterReadHeader2() = 1, %ux%u, %u bits per pixel, %u bytes per line, colour space %u", h.cupsWidth,
      h.cupsHeight, h.cupsBitsPerPixel, h.cupsBytesPerLine, RawField(h.cupsColorSpace));
  const unsigned space = RawField(h.cupsColorSpace);
  const bool rgb = space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
  if (!rgb || h.cupsBitsPerColor != 8 || h.cupsBitsPerPixel != 24 || RawField(h.cupsColorOrder) != CUPS_ORDER_CHUNKED ||
      static_cast<std::uint64_t>(h.cupsBytesPerLine) != static_cast<std::uint64_t>(h.cupsWidth) * kRgbBytes) {
    log("ERROR: the raster is not 8-bit RGB of 3 bytes per pixel");
    return kRunBadRaster;
  }
  std::string why;
  const auto place = PlaceRaster(h, pageWidth, pageHeight, &why);
  if (!place) {
    log("ERROR: %s", ResultMessage(printapi::kProcessBadSize, why.c_str()).c_str());
    return printapi::kProcessBadSize;
  }
  page->place = *place;
  if (place->x != 0 || place->y != 0 || h.cupsWidth != static_cast<unsigned>(pageWidth))
    log("DEBUG: raster placed at %d,%d on the page of %dx%d", place->x, place->y, pageWidth, pageHeight);
  return 0;
}

// The page's lines in bands of 600, each line put at its place on a page-wide line.
int SendRasterPage(CZDApi& api, RasterPage& page, const FilterIo& io, const Log& log) {
  const cups_page_header2_t& h = page.header;
  const RasterPlace& at = page.place;
  const bool placed = h.cupsWidth != static_cast<unsigned>(api.pageWidth());
  const std::size_t pageLine = static_cast<std::size_t>(api.pageWidth()) * kRgbBytes;
  std::vector<unsigned char> band, line;
  try {
    band.assign(static_cast<std::size_t>(kBandLines) * pageLine, 0);
    if (placed) line.resize(h.cupsBytesPerLine);
  } catch (const std::bad_alloc&) {
    log("ERROR: no memory for a band of %d lines", kBandLines);
    return kRunNoBuffer;
  }
  for (int first = 0; first < at.rows; first += kBandLines) {
    const int rows = std::min(kBandLines, at.rows - first);
    log("DEBUG: SendPageData()\tiLine=%d ReadLine=%d", first, rows);
    unsigned got = 0;
    // Line by line, so that a raster that ends early is reported at the line where it ended.
    for (int r = 0; r < rows; ++r) {
      unsigned char* out = band.data() + static_cast<std::size_t>(r) * pageLine;
      const unsigned n = cupsRasterReadPixels(page.ras.get(), placed ? line.data() : out, h.cupsBytesPerLine);
      if (n != h.cupsBytesPerLine) {
        log("DEBUG: cupsRasterReadPixels() = %u", got + n);
        if (cancelled(io)) return 0;
        log("ERROR: the raster ended at line %d of %d", first + r, at.rows);
        return kRunPageCut;
      }
      got += n;
      if (placed) PlaceRow(line, at.x, std::span<unsigned char>(out, pageLine));
    }
    log("DEBUG: cupsRasterReadPixels() = %u", got);
    if (cancelled(io)) return 0;
    const int rc = api.ProcessImage(band.data(), api.pageWidth(), rows, at.y + first);
    log("DEBUG: CZDApi::ProcessImage() = %d", rc);
    if (rc < 0) {
      log("ERROR: %s", ResultMessage(rc).c_str());
      return rc;
    }
  }
  return 0;
}

// The band file that the job names, opened and taken before the job opens: a file refused here
// sends nothing to the printer.
struct BandInput {
  std::string path;
  UniqueFd fd;
};

int OpenBandInput(const OptionSource& options, const std::string& user, const FilterIo& io, const Log& log,
                  BandInput* band) {
  // A suffixed id names its file as it is; any other value by its leading number, as it always did.
  std::string id = options.GetOption(printapi::kJobIdKey).value_or("");
  if (!printapi::IsSuffixedJobId(id)) id = std::to_string(options.IntegerOption(printapi::kJobIdKey));
  band->path = img::cacheFile(id + std::string(printapi::kBandExtension));
  WaitFileSize(band->path, 0, io.bandWait, io.cancel);
  if (cancelled(io)) return 0;
  std::string why;
  band->fd.reset(OpenBandFile(band->path, user, &why));
  log("DEBUG: band::open() = %d", band->fd.get());
  if (!band->fd) {
    log("ERROR: band file %s not taken: %s", band->path.c_str(), why.c_str());
    return kRunNoBandFile;
  }
  return 0;
}

// Bands from the print interface's band file; the file is deleted once the page has ended.
int ReadBandFile(CZDApi& api, const BandInput& band, const FilterIo& io, const Log& log) {
  const int fd = band.fd.get();
  const char* path = band.path.c_str();
  long long consumed = 0;
  for (;;) {
    const bool ready = WaitFileSize(fd, consumed + static_cast<long long>(kBandHeaderSize), io.bandWait, io.cancel);
    if (cancelled(io)) return 0;
    unsigned char raw[kBandHeaderSize] = {};
    const auto got = static_cast<ssize_t>(readFull(fd, raw));
    const BandHeader h = DecodeBandHeader(raw);
    log("DEBUG: band::read() = %d , size=(%d,%d) y=%d", static_cast<int>(got), h.width, h.rows, h.startRow);
    if (got < static_cast<ssize_t>(kBandHeaderSize)) {
      log("ERROR: %s: no band arrived %s", path, ready ? "(file cut short)" : "in time");
      RemoveBandFile(band.path, fd);
      return kRunPageCut;
    }
    if (h.isEnd()) break;
    const auto bytes = BandPixelBytes(h, api.pageWidth(), api.pageHeight());
    if (!bytes) {
      log("ERROR: band of %dx%d pixels, %d bytes each, does not fit the page of %dx%d", h.width, h.rows,
          h.bytesPerPixel, api.pageWidth(), api.pageHeight());
      return printapi::kProcessBadSize;
    }
    std::vector<unsigned char> pixels;
    try {
      pixels.resize(*bytes);
    } catch (const std::bad_alloc&) {
      log("ERROR: no memory for a band of %zu bytes", *bytes);
      return kRunNoBuffer;
    }
    const std::size_t have = readFull(fd, pixels);
    log("DEBUG: band::read() = %zu", have);
    if (have < pixels.size()) {
      log("ERROR: %s: band at row %d cut short", path, h.startRow);
      RemoveBandFile(band.path, fd);
      return kRunPageCut;
    }
    const int rc = api.ProcessImage_RGBA(pixels.data(), h.width, h.rows, h.startRow);
    consumed += static_cast<long long>(kBandHeaderSize + pixels.size());
    log("DEBUG: CZDApi::ProcessImage_RGBA() = %d", rc);
    if (rc < 0) {
      log("ERROR: %s", ResultMessage(rc).c_str());
      return rc;
    }
  }
  RemoveBandFile(band.path, fd);
  return 0;
}

}  // namespace

int RunFilter(std::span<const char* const> argv, const char* ppdPath, const FilterIo& io) {
  const Log log(io.log);
  CZDApi api;
  for (std::size_t i = 0; i < argv.size(); ++i) log("DEBUG: argv[ %zu ] = %s", i, argv[i] ? argv[i] : "");
  if (argv.size() != kArgsWithoutFile && argv.size() != kArgsWithFile) {
    log("ERROR: usage: VRN7Filter job-id user title copies options [file]");
    return kRunUsage;
  }
  for (const char* a : argv)
    if (!a) return kRunUsage;
  const std::string queue = argv[0];
  const std::string jobId = argv[1];
  const std::string user(CutArgument(argv[2]));
  const std::string title(CutArgument(argv[3]));

  const PpdFile ppd = OpenPpdFile(ppdPath);
  if (!ppd) {
    log("ERROR: cannot open the PPD file %s", ppdPath ? ppdPath : "(PPD not set)");
    return kRunUsage;
  }
  OptionSource options;
  options.SetThisPPD(ppd.get());
  options.ParseOptions(argv[5]);

  if (!options.GetOption(kTotalSidesKey)) {
    // INFO: the print system hides DEBUG lines at its default log level.
    log("INFO: no %s print setting: nothing to print, job skipped", kTotalSidesKey);
    // The print system's filter before us would fail on a closed pipe and stop the queue.
    if (argv.size() == kArgsWithoutFile) DrainInput(io.input);
    return 0;
  }

  const _ZD_OPTION record = FillOption(options, argv[4], title);
  int rc = CZDApi::CheckOption(record);
  log("DEBUG: CZDApi::CheckOption() = %d", rc);
  if (rc >= 0) rc = NumberCutByItsField(record, options);
  if (rc < 0) {
    const std::string which = RefusedOption(record, options, rc);
    log("ERROR: the job's options are refused: %s", ResultMessage(rc, which.c_str()).c_str());
    return rc;
  }
  // What can be checked before the job's first byte: a job refused here sends nothing.
  if (const std::string hint = img::missingDriverData(); !hint.empty()) {
    log("ERROR: %s", ResultMessage(img::kErrPipelineOpen).c_str());
    log("ERROR: %s", hint.c_str());
    return img::kErrPipelineOpen;
  }
  const bool bandInput = InputOf(options) == PageInput::BandFile;
  RasterPage raster;
  BandInput band;
  if (bandInput) {
    rc = OpenBandInput(options, user, io, log, &band);
    if (rc != 0) return rc;
    if (cancelled(io)) {
      log("DEBUG: job cancelled");
      return 0;
    }
  } else {
    const printapi::JobRecords page = printapi::prepareJob(record, false);
    rc = OpenRasterPage(argv, io, log, page.pageWidth, page.pageHeight, &raster);
    if (rc != 0) return rc;
  }

  const bool fileOutput = queue.find(printapi::kFileOutputQueueMark) != std::string::npos;
  // Job file for the viewer: "<cache folder><job id>.svq7".
  printapi::CacheJobFile jobFile;
  std::FILE* output = io.output;
  if (fileOutput) {
    if (!allDigits(jobId)) {
      log("ERROR: job id \"%s\" is not a number", jobId.c_str());
      return kRunBadJobId;
    }
    if (!jobFile.createNamed(jobId)) {
      const int error = errno;
      log("DEBUG: fopen error = %s", jobFile.path().c_str());
      log("ERROR: cannot create the job file %s: %s", jobFile.path().c_str(), std::strerror(error));
      return kRunNoJobFile;
    }
    output = jobFile.stream();
  }

  rc = api.OpenPrinter(record, output, fileOutput);
  log("DEBUG: CZDApi::OpenPrinter() = %d", rc);
  if (rc < 0) {
    log("ERROR: the job could not be opened: %s", ResultMessage(rc).c_str());
    if (const std::string hint = img::missingDriverData(); !hint.empty()) log("ERROR: %s", hint.c_str());
    if (fileOutput) jobFile.finish(false);
    return rc;
  }

  rc = bandInput ? ReadBandFile(api, band, io, log) : SendRasterPage(api, raster, io, log);
  if (cancelled(io)) {
    // What was written stays as it is; the stream is not finished, the job file never complete.
    api.Abandon();
    if (fileOutput) jobFile.finish(false);
    if (output) std::fflush(output);
    log("DEBUG: job cancelled");
    return 0;
  }
  if (rc != 0) {
    api.Abandon();
    if (fileOutput) jobFile.finish(false);
    if (output) std::fflush(output);
    return rc;
  }

  rc = api.ClosePrinter();
  log("DEBUG: CZDApi::ClosePrinter() = %d", rc);
  if (rc == 0 && !fileOutput && output && std::fflush(output) != 0) rc = printapi::kCloseJobFileLost;
  if (fileOutput && !jobFile.finish(rc == 0) && rc == 0) rc = printapi::kCloseJobFileLost;
  if (rc < 0) log("ERROR: the job could not be finished: %s", ResultMessage(rc).c_str());
  log("DEBUG: SendRasterDoc = %d", rc);
  return rc;
}

}  // namespace vrn7::filter
