// Writers of the default driver data files. vrn7-mkdata runs every registered writer; tests call the
// writers (or the byte builders beside them) to make fixtures.
//
// A format adds itself from its own file:
//   static int writeMyFiles(const std::filesystem::path& dir, std::string& error) { ... }
//   VRN7_DATAGEN_WRITER(my_format, writeMyFiles);
// The library is linked whole-archive, so a registration in any of its files is always kept.
#ifndef VRN7_DATAGEN_H
#define VRN7_DATAGEN_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_order.h"  // the writers use its little-endian helpers

namespace vrn7::datagen {

// Writes its files into dir; returns false and says why in error.
using WriterFn = bool (*)(const std::filesystem::path& dir, std::string& error);

struct Writer {
  std::string_view name;
  WriterFn write;
};

// Every registered writer, sorted by name, so runs are deterministic.
std::vector<Writer> writers();

struct Registrar {
  Registrar(std::string_view name, WriterFn fn);
};

#define VRN7_DATAGEN_WRITER(id, fn) \
  [[maybe_unused]] static const ::vrn7::datagen::Registrar vrn7_datagen_registrar_##id { #id, fn }

// Runs every writer into dir (created when missing). Stops at the first failure.
bool writeAll(const std::filesystem::path& dir, std::string& error);

// Writes bytes to dir/name completely or not at all (temporary file, then rename).
bool writeFile(const std::filesystem::path& dir, std::string_view name, std::span<const std::uint8_t> bytes,
               std::string& error);
bool writeFile(const std::filesystem::path& dir, std::string_view name, std::string_view text, std::string& error);

}  // namespace vrn7::datagen

#endif
