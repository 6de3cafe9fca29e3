// Settings-only print job over libcups: job options sent as IPP texts so that every value reaches
// the filter exactly as written ("False" would otherwise become a boolean and arrive as "noKey").
#include "settings_job.h"

#include <cups/cups.h>
#include <cups/raster.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "page_size.h"
#include "sv_types.h"

namespace vrn7::printapi {
namespace {

// Sends a print job that carries settings and a tiny blank page instead of an image.
// settingsJobOptions turns the option structure into key and text pairs, and PrintDummySub puts
// them into a create-job request, then sends the page from placeholderPage as the job's only
// document. SettingsJob runs that on a thread of its own with copies of its inputs, and wait joins
// the thread before handing out the result.
constexpr const char* kRasterFormat = "application/vnd.cups-raster";
constexpr int kConnectTimeoutMs = 30000;
// The placeholder page: a few white RGB pixels.
constexpr unsigned kPlaceholderPixels = 8;

// A row's value as the settings-only job writes it, from the open's copy of the option.
std::string settingText(const JobOptionRow& row, const _VRN7_OPTION& o, std::string_view jobId) {
  // Every kind but Derived returns inside the switch; Derived leaves it for the row's own
  // function, the only one that needs the job id.
  switch (row.kind) {
    case OptionKind::Choice: return choiceText(row, row.get(o));
    // A mode of 1 in the open's copy is therefore written as choice 0.
    case OptionKind::Machine: return choiceText(row, row.get(o) - 1);  // the open has raised the mode
    case OptionKind::Resolution: return row.get(o) == kResolution1200 ? "1200api" : "600api";
    case OptionKind::Boolean: return row.get(o) ? "True" : "False";
    case OptionKind::Integer: return std::to_string(row.get(o));
    // One key carries both switch and value: the number when the colour is on, "False" when it is
    // off.
    case OptionKind::Transparent: return o.transColorOn ? std::to_string(row.get(o)) : "False";
    case OptionKind::Derived: break;
  }
  return row.derive(o, jobId);
}

struct HttpCloser {
  void operator()(http_t* h) const { httpClose(h); }
};
struct IppDeleter {
  void operator()(ipp_t* i) const { ippDelete(i); }
};
// Frees exactly one destination, which is what cupsGetNamedDest returns.
struct DestDeleter {
  void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};

// CUPS names hold no '/', '#', blanks or control characters; anything else is not a queue.
bool plausibleQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  // Unsigned, so bytes of 0x80 and above pass instead of comparing as negative and below the
  // blank. PrintDummySub puts the name into a resource path unescaped, where '/', '?' or '#' would
  // change its meaning.
  for (unsigned char ch : name)
    if (ch <= ' ' || ch == 0x7F || ch == '/' || ch == '#' || ch == '\\' || ch == '?' || ch == '\'' || ch == '"')
      return false;
  return true;
}

std::vector<unsigned char> placeholderPage(const _VRN7_OPTION& option) {
  std::vector<unsigned char> doc;
  // Captures nothing, so that it converts to the C callback libcups takes; the vector arrives
  // through the context pointer instead.
  auto sink = [](void* ctx, unsigned char* buf, size_t len) -> ssize_t {
    auto* out = static_cast<std::vector<unsigned char>*>(ctx);
    out->insert(out->end(), buf, buf + len);
    return static_cast<ssize_t>(len);
  };
  cups_raster_t* ras = cupsRasterOpenIO(sink, &doc, CUPS_RASTER_WRITE);
  if (!ras) return doc;
  cups_page_header2_t h{};
  unsigned dpi = option.resolution == kResolution1200 ? 1200 : 600;
  auto row = pageSizeAt(option.pageSize);
  h.HWResolution[0] = h.HWResolution[1] = dpi;
  // A page size without a row leaves PageSize at zero.
  if (row) {
    // Hundredths of an inch to points.
    h.PageSize[0] = static_cast<unsigned>(row->width * 72 / 100);
    // A height of 1600 gives 1600 * 72 / 100 = 1152 points; the cast drops any fraction.
    h.PageSize[1] = static_cast<unsigned>(row->height * 72 / 100);
  }
  h.NumCopies = 1;
  h.cupsWidth = h.cupsHeight = kPlaceholderPixels;
  h.cupsBitsPerColor = 8;
  h.cupsBitsPerPixel = 24;
  h.cupsBytesPerLine = kPlaceholderPixels * 3;
  h.cupsColorOrder = CUPS_ORDER_CHUNKED;
  h.cupsColorSpace = CUPS_CSPACE_RGB;
  h.cupsNumColors = 3;
  std::vector<unsigned char> line(h.cupsBytesPerLine, 0xFF);
  if (cupsRasterWriteHeader2(ras, &h))
    for (unsigned y = 0; y < h.cupsHeight; ++y) cupsRasterWritePixels(ras, line.data(), h.cupsBytesPerLine);
  cupsRasterClose(ras);
  return doc;
}

}  // namespace

// Copies well-formed characters, turns control characters into blanks and each byte that fits no
// sequence into '?'. The bytes C3 A9 stay as they are, while C3 41 becomes "?A".
std::string utf8Title(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Leads C0 and C1 could only start overlong forms, and those above F4 lie beyond Unicode's
    // last code point.
    bool ok = n > 0 && i + n <= name.size() && (n == 1 || (c >= 0xC2 && c <= 0xF4));
    for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
    if (ok && c >= 0x20 && c != 0x7F)
      out.append(name.substr(i, n));
    else if (ok)
      out += ' ';
    else
      out += '?';
    // After a bad byte only that byte is skipped, so a valid character right behind it is kept.
    i += ok ? n : 1;
  }
  return out;
}

std::vector<JobOption> settingsJobOptions(const _VRN7_OPTION& o, std::string_view jobId) {
  std::vector<JobOption> v;
  for (const auto& row : jobOptionTable()) v.emplace_back(row.key, settingText(row, o, jobId));
  return v;
}

bool queueExists(std::string_view queue) {
  if (!plausibleQueueName(queue)) return false;
  std::string name(queue);
  std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr));
  return dest != nullptr;
}

// The steps depend on each other: the document needs the job number from the create reply. Returns
// 0 or the code of the step that failed.
int PrintDummySub(const std::string& queue, const std::string& jobId, const _VRN7_OPTION& option) {
  if (!plausibleQueueName(queue)) return kSettingsQueueGone;
  // A connection of this thread's own: libcups' default connection belongs to the caller's thread.
  std::unique_ptr<http_t, HttpCloser> http(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
  if (!http) return kSettingsNoServer;
  {
    std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(http.get(), queue.c_str(), nullptr));
    if (!dest) return kSettingsQueueGone;
  }

  // Needs no owner here, because cupsDoRequest frees the request even when it fails.
  ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  std::string title = utf8Title(img::fieldText(option.jobName));
  if (!title.empty()) ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  for (const auto& [key, value] : settingsJobOptions(option, jobId)) {
    // Copies is a standard integer attribute, so it is taken from the option and its text from the
    // table is not used.
    if (key == kCopiesKey)
      ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, key.c_str(), static_cast<int>(option.copies));
    else
      ippAddString(request, IPP_TAG_JOB, IPP_TAG_TEXT, key.c_str(), nullptr, value.c_str());
  }
  std::string resource = "/printers/" + queue;
  std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http.get(), request, resource.c_str()));
  ipp_attribute_t* idAttr = response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
  // IPP_STATUS_OK_CONFLICTING is the last of the success codes compared here, so accepted jobs
  // with ignored or conflicting attributes still pass.
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING || !idAttr) return kSettingsJobRefused;
  int cupsJob = ippGetInteger(idAttr, 0);

  std::vector<unsigned char> page = placeholderPage(option);
  if (cupsStartDocument(http.get(), queue.c_str(), cupsJob, "settings", kRasterFormat, 1) != HTTP_STATUS_CONTINUE)
    return kSettingsDocumentLost;
  bool sent =
      cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(page.data()), page.size()) == HTTP_STATUS_CONTINUE;
  // The finish call stands first so that it runs even after a failed write and ends the request.
  if (cupsFinishDocument(http.get(), queue.c_str()) != IPP_STATUS_OK || !sent) return kSettingsDocumentLost;
  return 0;
}

std::unique_ptr<SettingsJob> SettingsJob::start(std::string queue, std::string jobId, const _VRN7_OPTION& option) {
  std::unique_ptr<SettingsJob> job(new SettingsJob);
  try {
    // The thread writes through a raw pointer to the job. That holds because the object stays at
    // its heap address when the unique_ptr moves, and its destructor joins the thread.
    job->thread_ = std::thread([j = job.get(), queue = std::move(queue), jobId = std::move(jobId), option] {
      j->result_ = PrintDummySub(queue, jobId, option);
    });
  } catch (...) {
    // The thread never started, so destroying the job has nothing to join.
    return nullptr;
  }
  return job;
}

SettingsJob::~SettingsJob() { wait(); }

// Joining comes before reading the result, which the thread writes without a lock. Later calls
// skip the join and return the same value.
int SettingsJob::wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace vrn7::printapi
