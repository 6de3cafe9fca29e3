// Temporary VRN7_ROOT for tests.
#include "temp_root.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "datagen.h"
#include "paths.h"

namespace vrn7::test {

TempRoot::TempRoot() {
  // Saved before the variable is overwritten. When it was unset, previous_ stays empty and the
  // destructor unsets it again.
  if (const char* old = std::getenv(img::kRootVariable)) previous_ = old;
  std::string pattern = (std::filesystem::temp_directory_path() / "vrn7-root-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern needs a writable buffer and holds the real
  // path only after this call.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  ::setenv(img::kRootVariable, root_.c_str(), 1);
  std::filesystem::create_directories(driverFolder());
  std::filesystem::create_directories(cacheFolder());
}

TempRoot::~TempRoot() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, so the restore below still
  // runs.
  std::filesystem::remove_all(root_, ec);
  if (previous_)
    ::setenv(img::kRootVariable, previous_->c_str(), 1);
  else
    ::unsetenv(img::kRootVariable);
}

std::filesystem::path TempRoot::driverFolder() const { return img::driverFolder(); }
std::filesystem::path TempRoot::cacheFolder() const { return img::cacheFolder(); }

void TempRoot::writeDefaultData() const {
  std::string error;
  if (!datagen::writeAll(driverFolder(), error)) throw std::runtime_error("default data: " + error);
}

}  // namespace vrn7::test
