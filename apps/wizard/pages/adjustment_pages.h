// The page sets of this folder by page-set code, for the applications' factories.
#pragma once

#include <memory>

#include "wizard_pages.h"

namespace vrn7::wizard {

// VRatePages for -2, FirePages for -3, FeedPages for -4, PosPages for -5; nothing for other codes.
std::shared_ptr<NSWizardPages> makeAdjustmentPages(int code);

}  // namespace vrn7::wizard
