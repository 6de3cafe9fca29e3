// The queue description written from its template at build time: "@MODEL@" becomes the model
// name, "@PCFILE@" and "@FILTER@" the given names, and a line "@RANGE <key>@" one choice per
// number of the range the option table gives the key, so the queue offers what the check takes.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace vrn7::ppd {

struct DescriptionNames {
  std::string pcFile;  // the file name the description declares
  std::string filter;  // the filter program that prints the queue's raster
};

// The description, or an error when a range line names a key without a number range.
Result<std::string> writeQueueDescription(std::string_view tmpl, const DescriptionNames& names);

}  // namespace vrn7::ppd
