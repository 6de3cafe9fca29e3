// The queue's PPD, opened and closed once. libcups marks its PPD functions deprecated; they are
// still the only reader of a queue's option defaults, so the warnings are kept to this header.
#pragma once

#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace vrn7::filter {

struct PpdCloser {
  void operator()(ppd_file_t* p) const { ppdClose(p); }
};
using PpdFile = std::unique_ptr<ppd_file_t, PpdCloser>;

inline PpdFile openPpdFile(const char* path) { return PpdFile(path ? ppdOpenFile(path) : nullptr); }

inline ppd_option_t* findPpdOption(ppd_file_t* ppd, const char* name) { return ppdFindOption(ppd, name); }

}  // namespace vrn7::filter

#pragma GCC diagnostic pop
