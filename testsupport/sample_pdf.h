// Small documents and a shell runner for tests that print through a private print server.
#ifndef VRN7_TESTSUPPORT_SAMPLE_PDF_H
#define VRN7_TESTSUPPORT_SAMPLE_PDF_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrn7::testsupport {

// A one-page PDF on a 7x8-inch page whose page stream is `content`; by default a blue square in
// a red frame.
std::string smallPdf(std::string_view content = "1 0 0 rg 36 36 432 504 re f 0 0 1 rg 108 108 288 288 re f\n");
// A PDF of these objects, numbered from 1 (the first the catalog), with its cross-reference table.
std::string pdfOfObjects(const std::vector<std::string>& objects);

// Runs a command line through the shell: its exit status (-1 when it did not exit) and its
// standard output and error together.
std::pair<int, std::string> runShell(const std::string& cmd);

}  // namespace vrn7::testsupport

#endif
