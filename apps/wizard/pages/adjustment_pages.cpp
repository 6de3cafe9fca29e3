/*
 * Makes a new page set on each call, so the fields of one opening never carry over to the next; an
 * unlisted code yields a null pointer.
 */
#include "adjustment_pages.h"

#include "feed_pages.h"
#include "fire_pages.h"
#include "pos_pages.h"
#include "vrate_pages.h"

namespace vrn7::wizard {

std::shared_ptr<NSWizardPages> makeAdjustmentPages(int code) {
  switch (code) {
    case kCodeVRate: return std::make_shared<VRatePages>();
    case kCodeFire: return std::make_shared<FirePages>();
    case kCodeFeed: return std::make_shared<FeedPages>();
    case kCodePos: return std::make_shared<PosPages>();
    default: return nullptr;
  }
}

}  // namespace vrn7::wizard
