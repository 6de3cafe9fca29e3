// A fresh VRN7_ROOT for one test: a temporary folder that holds the driver and cache folders,
// removed again with the previous value of VRN7_ROOT restored.
#ifndef VRN7_TESTSUPPORT_TEMP_ROOT_H
#define VRN7_TESTSUPPORT_TEMP_ROOT_H

#include <filesystem>
#include <optional>
#include <string>

namespace vrn7::test {

class TempRoot {
 public:
  // Creates the root with empty driver and cache folders and points VRN7_ROOT at it.
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path driverFolder() const;
  std::filesystem::path cacheFolder() const;
  // Writes the default driver data set (every vrn7_datagen writer) into the driver folder.
  void writeDefaultData() const;

 private:
  std::filesystem::path root_;
  std::optional<std::string> previous_;
};

}  // namespace vrn7::test

#endif
