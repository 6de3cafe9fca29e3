#include "headreplace_pages.h"

#include "adjustment_pages.h"
#include "crspd_pages.h"

namespace vrn7::headreplace {

std::shared_ptr<wizard::NSWizardPages> HeadReplaceFactory::make(int code, std::uint8_t) {
  switch (code) {
    case wizard::kCodeReplace: return std::make_shared<ReplacePages>(videos_, language_);
    case wizard::kCodeCRSpd: return std::make_shared<CRSpdPages>();
    default:
      // The chain after the carriage speed: V-rating, firing, platen feed, print position.
      return wizard::makeAdjustmentPages(code);
  }
}

}  // namespace vrn7::headreplace
