// One table of texts per code band. Codes a user can act on have their own sentence; the internal
// ones (bad handles, broken call order) fall back to the sentence of their band.
#include "result_text.h"

#include <algorithm>
#include <iterator>

#include "error.h"
#include "imglib_colour.h"
#include "imglib_halftone.h"
#include "imglib_pipeline.h"
#include "imglib_stream.h"
#include "imglib_viewer.h"
#include "option_check.h"
#include "output_sink.h"
#include "print_job.h"
#include "settings_job.h"
#include "sv_result.h"

namespace vrn7 {
namespace {

// Turns a numeric result code into an English sentence by two lookups, first by exact code and
// then by range. The tables pair single codes with their own sentences, and the bands catch the
// codes of a range that have no row. resultText runs the lookups and always finds some sentence,
// because zero, positive and unknown codes have fixed answers. resultMessage builds on it and adds
// the number and an optional detail. The data is constant, so the functions share no changing
// state.
struct Text {
  int code;
  // Must not be null: resultText reads a null from find as "no row here" and would go on to the
  // bands. It must also end with a full stop, since resultMessage removes the last character
  // whatever it is.
  const char* text;
};

// The fallback for a whole range of codes. A new code inside a listed range gets a sentence
// without any change here, and needs a row in a table only when it deserves a more exact one.
struct Band {
  // For negative codes the low end is the one with the larger magnitude: the pair -39, -20 holds
  // -21, while the same pair swapped would hold nothing.
  int low, high;  // inclusive
  // Follows the same rule as a table text: not empty, and closed by a full stop.
  const char* text;
};

using ZdBidi::ErrorCode;
// Rows hold a plain int, so the library's enumerators are converted here. Being constexpr, it lets
// the table remain a compile-time constant.
constexpr int Code(ErrorCode c) { return static_cast<int>(c); }

// The printer library (1000 to 1011, and -1 for what it did not expect).
constexpr Text kPrinterLibrary[] = {
    {Code(ErrorCode::InvalidArgument),
     "A value is outside what the printer's field can hold, or an argument is missing."},
    {Code(ErrorCode::PrinterNotFound),
     "The printer was not found: no such print queue, or no printer at that address or USB port."},
    {Code(ErrorCode::UnsupportedPrinter), "The printer or its connection does not support this request."},
    {Code(ErrorCode::PrinterNotConnected), "The printer is not connected."},
    {Code(ErrorCode::AccessDenied), "Access to the printer was denied."},
    {Code(ErrorCode::Timeout), "The printer did not answer in time, or refused the connection."},
    {Code(ErrorCode::IncorrectResponse), "The printer's reply was incomplete or not what the request expects."},
    {Code(ErrorCode::OutOfMemory), "There was not enough memory."},
    {Code(ErrorCode::OsError), "The operating system refused an operation on the printer's connection."},
    {Code(ErrorCode::UsbPortBusy), "The printer's USB port is in use by another program."},
    {Code(ErrorCode::SystemError), "A system call failed while talking to the printer."},
    {Code(ErrorCode::CommunicationError), "The connection to the printer broke off."},
    {Code(ErrorCode::Unknown), "An unexpected error happened."},
};

// The job option check: which option, and its limit.
constexpr Text kOptionCheck[] = {
    {printapi::kOptOutputIsDirectory, "The output path is a folder, not a file."},
    {printapi::kOptCopies, "The copies must be 1 to 999."},
    {printapi::kOptMachineMode, "The machine mode must be 0."},
    {printapi::kOptPageSize, "The page size must be 0 to 4."},
    {printapi::kOptInkSet, "The ink set must be 0 to 3."},
    {printapi::kOptResolution,
     "The resolution is not allowed: white ink needs 1200 dpi, and 600 dpi needs setup mode bit 0 in the "
     "settings file."},
    {printapi::kOptHighlight, "The highlight must be 1 to 9 (1 to 13 when the white is divided)."},
    {printapi::kOptMask, "The mask must be 1 to 5."},
    {printapi::kOptInkVolume, "The ink volume must be 1 to 10."},
    {printapi::kOptDoublePrint, "The double print must be 0 to 3."},
    {printapi::kOptTolerance, "The transparent colour tolerance must be 0 to 50."},
    {printapi::kOptMinWhite, "The minimum white must be 1 to 6 (0 needs setup mode bit 1 in the settings file)."},
    {printapi::kOptChoke, "The choke must be 0 to 10 (4 to 14 with the wide choke)."},
    {printapi::kOptSaturation, "The saturation must be 0 to 40."},
    {printapi::kOptBrightness, "The brightness must be 0 to 40."},
    {printapi::kOptContrast, "The contrast must be 0 to 40."},
    {printapi::kOptCyanBalance, "The cyan balance must be -5 to 5."},
    {printapi::kOptMagentaBalance, "The magenta balance must be -5 to 5."},
    {printapi::kOptYellowBalance, "The yellow balance must be -5 to 5."},
    {printapi::kOptBlackBalance, "The black balance must be -5 to 5."},
    {printapi::kOptTransMode, "The trans mode must be 0 to 2."},
    {printapi::kOptTransOpen, "The trans file cannot be opened."},
    {printapi::kOptTransShort, "The trans file is shorter than its header."},
    {printapi::kOptTransMagic, "The trans file is not a trans file."},
    {printapi::kOptTransResolution, "The trans file was made for another resolution than the job's."},
    {printapi::kOptTransPageSize, "The trans file was made for another page size than the job's."},
    {printapi::kOptPauseSpan, "The pause span must be 0 to 60."},
    {printapi::kOptDivideSpan, "The divide span must be 0 to 60."},
};

// Opening, feeding and closing a print job, and its settings-only job.
constexpr Text kPrintJob[] = {
    {printapi::kOpenNoHandlePointer, "No place for the job handle was given."},
    {printapi::kOpenCannotCreate, "The job file or the band file cannot be created."},
    {printapi::kOpenNoPipeline, "The imaging pipeline could not be started."},
    {printapi::kOpenNoSink, "The job's output could not be set up."},
    {printapi::kOpenNoViewer, "The viewer's cache folder cannot be used."},
    {printapi::kOpenUnknownQueue, "There is no print queue of that name."},
    {printapi::kOpenNoSettingsJob, "The settings-only print job could not be started."},
    {printapi::kCloseBadHandle, "The job handle is not an open job."},
    {printapi::kSettingsNoServer, "The print server cannot be reached."},
    {printapi::kSettingsQueueGone, "The print queue is not there (any more)."},
    {printapi::kSettingsJobRefused, "The print server did not create the job."},
    {printapi::kSettingsDocumentLost, "The print server did not take the job's document."},
    {printapi::kCloseBandEndLost, "The band file was not completed."},
    {printapi::kCloseJobFileLost, "The job file was not completed."},
    {printapi::kProcessBadHandle, "The job handle is not an open job."},
    {printapi::kProcessNoPipeline, "The job has no imaging pipeline."},
    {printapi::kProcessBadSize, "The strip's width or row count does not fit the page."},
    {printapi::kProcessFailed, "The imaging pipeline failed on the strip."},
};

// The imaging library and the job-data encoder.
constexpr Text kImaging[] = {
    {img::kErrPipelineWidth, "The page is too wide for the job data's fields."},
    {img::kErrPipelineOpen, "The imaging pipeline could not be opened with these settings."},
    {img::kErrPipelineStrip, "A strip is wider than the page or has a bad shape."},
    {img::kErrPipelineNotEnded, "The job was closed before its page ended; no footer was written."},
    {img::kErrMakeAlloc, "There was not enough memory for the page's lines."},
    {img::kErrMakeChokeRadius, "The white choke radius is negative or too large."},
    {img::kErrMakeWidth, "The page width cannot be processed."},
    {img::calibration::kErrOpen, "The calibration or colour balance file cannot be opened."},
    {img::calibration::kErrHeader, "The calibration file's header is not valid."},
    {img::calibration::kErrData, "The calibration curves are short, or the colour balance file is not valid."},
    {img::calibration::kErrBalance, "A colour balance is outside -5 to 5."},
    {img::inklimit::kErrOpen, "The ink limit could not be set up."},
    {img::kErrBinarizationType, "The halftoning type must be 0 to 6."},
    {img::kErrBinarizationMethod, "The halftoning method, its data file or the layout was refused."},
    {img::kErrBinarizationDitherWhite, "Ordered dither cannot halftone the white ink."},
    {img::kErrRasterWrite, "The job data could not be written (is the disk full?)."},
    {img::kErrLeadInWrite, "The job data could not be written (is the disk full?)."},
    {img::kErrEndJobWrite, "The job data could not be written (is the disk full?)."},
    {img::kErrFileOutShortWrite, "The job file could not be written whole (is the disk full?)."},
    {printapi::kSinkShortWrite, "The job data could not be written whole (is the disk full?)."},
    {printapi::kSinkPartCopyShort, "A part of the job data could not be copied whole (is the disk full?)."},
    {img::kErrPlatenSize, "The platen size is not one the printer knows."},
    {img::kErrCompressionType, "The compression type is not one the printer knows."},
    {img::kErrAutoSettingInvalid, "The automatic setting got a resolution or ink set it does not know."},
    {img::kErrAutoSettingOpen, "The automatic setting cannot read its data files; check the driver data folder."},
    {img::whitevolume::kErrOpen, "The white volume file cannot be opened."},
    {img::whitevolume::kErrContents, "The white volume file is not valid."},
    {img::whitevolume::kErrLevel, "The white volume level has no table (it must be 1 to 13)."},
    {img::transcolor::kErrOnly255, "The transparent colour needs an image with full alpha only."},
    {img::lutadjust::kErrImproveOpen, "The improvement table cannot be opened."},
    {img::lutadjust::kErrImproveHeader, "The improvement table's header is not valid."},
    {img::lutadjust::kErrImproveShort, "The improvement table is short."},
    {img::lutadjust::kErrChromaLevel, "The chroma level is outside its range."},
    {img::lutadjust::kErrChromaOpen, "The chroma table cannot be opened."},
    {img::lutadjust::kErrChromaHeader, "The chroma table's header is not valid."},
    {img::lutadjust::kErrChromaShort, "The chroma table is short."},
    {img::lutadjust::kErrBrightness, "The brightness is outside its range."},
    {img::lut::kErrOpen, "The colour table (LUT) cannot be opened."},
    {img::lut::kErrShortGrid, "The colour table (LUT) is short."},
    {img::lut::kErrHeader, "The colour table's (LUT's) header is not valid."},
    {img::transfile::kErrOpen, "The trans file cannot be opened."},
    {img::transfile::kErrHeader, "The trans file's header is not valid."},
    {img::transfile::kErrWidth, "The trans file's width is not the page's."},
    {img::transfile::kErrDataShort, "The trans file is short."},
    {img::transfile::kErrSend, "The trans file could not be written (is the disk full?)."},
    {img::kPngErrOpen, "The PNG file cannot be opened or created."},
    {img::kPngErrSignature, "The file is not a PNG file, or it is short."},
    {img::kPngErrHeader, "The PNG file's header is not valid."},
    {img::kPngErrTooLarge, "The PNG image is larger than the size limit."},
    {img::kPngErrMemory, "There was not enough memory for the PNG image."},
    {img::kPngErrDecode, "The PNG file's image data is damaged."},
    {img::kPngErrEncode, "The PNG file could not be written (is the disk full?)."},
    {img::kPngErrClose, "The PNG file could not be completed (is the disk full?)."},
    {img::kPngErrDepth, "Only 8-bit PNG images can be read."},
};

// Most specific first: a code falls in the first band that holds it.
constexpr Band kBands[] = {
    {ZDBIDI_ERROR_INVALID_ARGUMENT, ZDBIDI_ERROR_COMMUNICATION_ERROR, "The printer library failed."},
    {-39, -20, "The imaging pipeline failed (an internal error)."},
    {-99, -40, "The band maker failed (an internal error)."},
    {-119, -100, "The calibration stage failed."},
    {-139, -120, "The ink limit stage failed."},
    {-199, -140, "The halftoning stage failed (an internal error)."},
    {-299, -200, "The line buffers or the band output failed (an internal error)."},
    {-399, -300, "The white choke failed."},
    {-499, -400, "The job-data encoder failed."},
    {-599, -500, "The colour adjustment, white volume or automatic setting failed."},
    {-799, -600, "The colour table (LUT) stage failed."},
    {-899, -800, "The trans file stage failed."},
    {-959, -900, "The colour conversion failed."},
    {-999, -960, "Reading or writing a PNG file failed."},
    {-1199, -1100, "The job options were refused."},
    {-1499, -1400, "The print job could not be opened."},
    {-1599, -1500, "The print job could not be completed."},
    {-1699, -1600, "The print job could not process the image."},
};

// Taking the array by reference lets the compiler deduce the row count, so a table can grow
// without a separate length to keep in step. The result points at the table's own text and stays
// valid for the whole run; null means that this table has no such code.
template <size_t N>
const char* find(const Text (&table)[N], int code) {
  // A linear scan, so rows need no sorting. If two rows of one table held the same code, the
  // earlier one would win and the later one would never be seen.
  const auto it = std::find_if(std::begin(table), std::end(table), [code](const Text& t) { return t.code == code; });
  return it == std::end(table) ? nullptr : it->text;
}

}  // namespace

// Goes from exact to general: zero, the tables, the bands, then the sign of the code. For example,
// -470 has a row of its own about a full disk, so it never reaches the sentence of the band from
// -499 to -400. In contrast, -21 has no row and gets the sentence of the band from -39 to -20.
std::string resultText(int code) {
  // Answered first because zero lies in no band and is not positive, so it would otherwise end as
  // an unknown error.
  if (code == 0) return "Done without error.";
  // All four lookups run before the loop starts, as the list is built first. The order of the list
  // decides only which sentence wins if two tables hold the same code: the printer library's row
  // comes before the option check's, the print job's and the imaging library's.
  for (const char* text :
       {find(kPrinterLibrary, code), find(kOptionCheck, code), find(kPrintJob, code), find(kImaging, code)}) {
    if (text != nullptr) return text;
  }
  // Reached only when no table has the code. The negative ranges listed do not overlap, so their
  // order matters only if a narrower range is put inside a wider one; it must then stand first.
  for (const Band& b : kBands) {
    // Both ends count: -1199 and -1100 belong to the job options, and -1200 does not. Some ranges
    // between bands, such as -1399 to -1200, are covered by none, and a code there without a row
    // falls through to the last sentence.
    if (code >= b.low && code <= b.high) return b.text;
  }
  // The printer library's own positive codes were matched above by row or band, so what is left is
  // a number such as 5 that came from the printer itself. Moving this test before the lookups
  // would hide the library's sentences, for example the one for 1005.
  if (code > 0) return "The printer refused the request with its own result code.";
  // Only negative codes without a row or band get here, such as -5000.
  return "An unknown error happened.";
}

// Rebuilds the sentence with the code placed before its full stop. For -1 and the detail "not
// implemented", "An unexpected error happened." loses its stop, gains " (code -1" and then ": not
// implemented", and ends as "An unexpected error happened (code -1: not implemented)."
std::string resultMessage(int code, const char* detail) {
  std::string s = resultText(code);
  // Removing from an empty string would be undefined behaviour, so resultText must never return
  // one.
  s.pop_back();  // every sentence ends with its full stop
  s += " (code " + std::to_string(code);
  // A null and an empty detail are treated alike: neither leaves a colon behind the number.
  if (detail != nullptr && *detail != '\0') s += std::string(": ") + detail;
  // Closes the bracket opened with the code and puts back the full stop.
  return s + ").";
}

}  // namespace vrn7
