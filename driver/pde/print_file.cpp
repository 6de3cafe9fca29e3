/*
 * Sends one document to the print system with the choices made for a queue. The file's type and
 * the should-print checks come first, so a refused file never reaches the server. Each failure
 * returns 0 and gives its reason through why, which may be null.
 */
#include "print_file.h"

#include <cups/cups.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pane_base.h"
#include "settings_job.h"

namespace vrn7::pde {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char kPdfSignature[] = "%PDF-";

// The document's type by its first bytes; null when it is neither.
const char* documentFormat(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 8> head{};
  // A file shorter than eight bytes fails this read and counts as neither type.
  if (!in.read(head.data(), head.size())) return nullptr;
  if (std::memcmp(head.data(), kPngSignature.data(), kPngSignature.size()) == 0) return "image/png";
  // The subtraction leaves out the terminating NUL, so five bytes are compared, and they must be
  // the very first of the file.
  if (std::memcmp(head.data(), kPdfSignature, sizeof kPdfSignature - 1) == 0) return "application/pdf";
  return nullptr;
}

}  // namespace

int printFile(const QueueSettings& queue, const std::string& file, const Strings& strings, std::string* why) {
  const char* format = documentFormat(file);
  if (!format) {
    if (why) *why = file + " is not a PDF or PNG file";
    return 0;
  }
  if (auto alert = printBlocker(queue, strings)) {
    if (why) *why = alert->message;
    return 0;
  }
  cups_option_t* options = nullptr;
  int n = 0;
  for (const auto& [k, v] : queue.chosenOptions()) n = cupsAddOption(k.c_str(), v.c_str(), n, &options);
  // Added last because cupsAddOption replaces an option of the same name, so this value wins over
  // one from the queue's choices.
  n = cupsAddOption(printapi::kTotalSidesKey, "1", n, &options);
  const std::string title = std::filesystem::path(file).filename().string();
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.queue().c_str(), file.c_str(), title.c_str(), n, options);
  cupsFreeOptions(n, options);
  if (job <= 0 && why) *why = std::string("the print system did not take the job: ") + cupsLastErrorString();
  return job > 0 ? job : 0;
}

}  // namespace vrn7::pde
