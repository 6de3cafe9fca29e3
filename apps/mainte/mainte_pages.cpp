#include "mainte_pages.h"

#include "adjustment_pages.h"
#include "main_pages.h"

namespace vrn7::mainte {

std::shared_ptr<wizard::NSWizardPages> MainteFactory::make(int code, std::uint8_t) {
  switch (code) {
    case wizard::kCodeMenu:
      return std::make_shared<MainPages>(channel_);
    default:
      // V-rating, firing, platen feed and print position are shared with the head-replacement chain.
      return wizard::makeAdjustmentPages(code);  // a task whose page set is not built: its menu row is disabled
  }
}

}  // namespace vrn7::mainte
