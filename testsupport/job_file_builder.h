// Small job files of known content for the job-file tool tests: lead-in, start frame, the job
// header, blocks of line-number and raster commands, layout, dot count, optional preview, end
// frame and trailer. Written apart from the job-file module on purpose (it shares no code), so a
// fault in the tools is not mirrored here. With 1 to 3 blocks its files pass the stream checker.
#ifndef VRN7_TESTSUPPORT_JOB_FILE_BUILDER_H
#define VRN7_TESTSUPPORT_JOB_FILE_BUILDER_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vrn7::test {

struct BuiltBlock {
  std::array<std::uint8_t, 16> startGraphic{};  // the start-graphic payload
  int firstLine = 0;
  int lines = 4;                      // line numbers firstLine .. firstLine + lines - 1
  std::vector<std::uint16_t> planes;  // raster codes of every line, in order
  std::uint8_t compression = 1;
};

struct BuiltJob {
  std::uint8_t version = 0x0C;  // 0x0B and 0x0C make a 32-byte start frame, others 16 bytes
  std::uint8_t kind = 'P';
  std::uint8_t inkLayout = 0x10;
  std::uint8_t layoutFlag = 0;  // 1: preview ahead of the blocks, 2: in the footer
  int blockCountField = -1;     // start-frame byte 13; -1: the number of blocks
  std::uint32_t jobTime = 0x5A5A1234;
  std::uint16_t platenWidth = 9600;  // 1/600 inch: 16 x 18 inches
  std::uint16_t platenHeight = 10800;
  std::array<std::uint8_t, 32> driverSetting{};
  std::array<std::uint8_t, 32> printMode{};
  std::string jobName = "builder job";
  std::vector<BuiltBlock> blocks;
  std::array<std::array<std::uint32_t, 3>, 8> dots{};
  std::uint32_t whiteInk = 0;
  std::uint32_t colourInk = 0;
  bool shortDots = false;  // the 64-byte dot-count form
};

// A colour block (K and M on each line) and a white block (W1), both at 600 dpi, repeat 1.
BuiltBlock colourBlock(int firstLine, int lines);
BuiltBlock whiteBlock(int firstLine, int lines);
// Colour-only job of n colour blocks; white-and-colour job (white blocks, then one colour block);
// white-only job of n white blocks.
BuiltJob colourJob(int blocks);
BuiltJob whiteColourJob(int whiteBlocks = 1);
BuiltJob whiteJob(int blocks);
// A white-and-colour job at the plain white level (driver byte 15 = 5), as the polyester rewrite
// takes it; one block of white and colour together (0x12), as PXF stacking takes its second job.
BuiltJob plainWhiteColourJob();
BuiltJob oneBlockWhiteColourJob();

// A copy of job with change applied, for tables of cases.
template <typename Change>
BuiltJob changed(BuiltJob job, Change change) {
  change(job);
  return job;
}

std::vector<std::uint8_t> buildJobFile(const BuiltJob& job);

// Where the records of a built file are (offsets into its bytes).
struct BuiltLayout {
  std::size_t startFrame = 0;
  std::size_t firstBlock = 0;  // of the first start-graphic command
  std::size_t footer = 0;      // right behind the last end-graphic command
  std::size_t endFrame = 0;
};
BuiltLayout builtLayout(const BuiltJob& job);

void writeBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
// Every entry of a folder with its bytes (none for a folder): what a tool run changed there.
std::map<std::string, std::vector<std::uint8_t>> folderBytes(const std::filesystem::path& dir);

}  // namespace vrn7::test

#endif
