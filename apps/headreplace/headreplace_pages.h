// The page sets of VRN7HeadReplace by page-set code: its own two and the shared adjustments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app_delegate.h"
#include "replace_pages.h"

namespace vrn7::headreplace {

class HeadReplaceFactory : public wizard::PageSetFactory {
 public:
  HeadReplaceFactory(VideoAddresses videos, std::string language)
      : videos_(std::move(videos)), language_(std::move(language)) {}
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t assign) override;

 private:
  VideoAddresses videos_;
  std::string language_;
};

}  // namespace vrn7::headreplace
