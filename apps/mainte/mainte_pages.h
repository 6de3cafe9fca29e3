// The page sets of VRN7Mainte by page-set code: the menu and the tasks built so far.
#pragma once

#include <cstdint>
#include <memory>

#include "app_delegate.h"
#include "remote_selection.h"

namespace vrn7::mainte {

class MainteFactory : public wizard::PageSetFactory {
 public:
  explicit MainteFactory(RemoteChannel* channel = nullptr) : channel_(channel) {}
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t assign) override;

 private:
  RemoteChannel* channel_;
};

}  // namespace vrn7::mainte
