#include "mainte_pages.h"

#include "adjustment_pages.h"
#include "circ_pages.h"
#include "ip_pages.h"
#include "log_pages.h"
#include "main_pages.h"
#include "time_pages.h"

namespace vrn7::mainte {

std::shared_ptr<wizard::NSWizardPages> MainteFactory::make(int code, std::uint8_t assign) {
  switch (code) {
    case wizard::kCodeMenu: return std::make_shared<MainPages>(channel_);
    case wizard::kCodeIp: return std::make_shared<IpPages>(assign);
    case wizard::kCodeLog: return std::make_shared<LogPages>();
    case wizard::kCodeTime: return std::make_shared<TimePages>();
    case wizard::kCodeCirc: return std::make_shared<CircPages>();
    default:
      // V-rating, firing, platen feed and print position are shared with the head-replacement chain.
      return wizard::makeAdjustmentPages(code);  // a task whose page set is not built: its menu row is disabled
  }
}

}  // namespace vrn7::mainte
