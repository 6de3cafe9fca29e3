// Job-file loader: reads a ".svq7" job file into its settings, names, ink amounts and per layer a
// coarse grid of dot counts over the platen, and renders a layer with the print-simulation colour
// routines. The colour routines are a table so that the viewer can build the same loader with its own.
#ifndef VRN7_JOBFILE_SVQ7_FILE_H
#define VRN7_JOBFILE_SVQ7_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace vrn7::jobfile {

// Result codes of the loader (the English message goes into the caller's buffer).
inline constexpr int kSvqOk = 0;
inline constexpr int kSvqErrOpen = -20;
inline constexpr int kSvqErrIllegalCommand = -21;
inline constexpr int kSvqErrEscShort = -22;
inline constexpr int kSvqErrEscIllegal = -23;
inline constexpr int kSvqErrJobCommand = -24;
inline constexpr int kSvqErrStartShort = -25;
inline constexpr int kSvqErrStartIllegal = -26;
inline constexpr int kSvqErrStartUndefined = -27;
inline constexpr int kSvqErrStartDouble = -28;
inline constexpr int kSvqErrEndWithoutStart = -29;
inline constexpr int kSvqErrSharpWithoutStart = -30;
inline constexpr int kSvqErrSharpShort = -31;
inline constexpr int kSvqErrEndShort = -34;
inline constexpr int kSvqErrDotCountMode = -35;
inline constexpr int kSvqErrPlatenLength = -37;
inline constexpr int kSvqErrPlatenShort = -38;
inline constexpr int kSvqErrPlatenUndefined = -39;
inline constexpr int kSvqErrPrintNumLength = -40;
inline constexpr int kSvqErrPrintNumShort = -41;
inline constexpr int kSvqErrCommentShort = -42;
inline constexpr int kSvqErrHeadMoveLength = -43;
inline constexpr int kSvqErrHeadMoveShort = -44;
inline constexpr int kSvqErrRasterDirection = -44;  // shares its code with the one above
inline constexpr int kSvqErrHeadMoveUndefined = -45;
inline constexpr int kSvqErrLineLength = -46;
inline constexpr int kSvqErrLineShort = -47;
inline constexpr int kSvqErrStartGraphicShort = -48;
inline constexpr int kSvqErrCompressLength = -49;
inline constexpr int kSvqErrCompressShort = -50;
inline constexpr int kSvqErrCompressUndefined = -51;
inline constexpr int kSvqErrEndGraphicLength = -52;
inline constexpr int kSvqErrEndGraphicShort = -53;
inline constexpr int kSvqErrSharpIllegal = -54;
inline constexpr int kSvqErrWhiteAlloc = -62;
inline constexpr int kSvqErrColorAlloc = -71;
inline constexpr int kSvqErrDotCountLength = -86;
inline constexpr int kSvqErrDotCountShort = -87;
inline constexpr int kSvqErrJobNameShort = -88;
inline constexpr int kSvqErrStartGraphicLength = -89;
inline constexpr int kSvqErrDriverLength = -92;
inline constexpr int kSvqErrDriverShort = -93;
inline constexpr int kSvqErrPlatenNameShort = -94;
inline constexpr int kSvqErrUnknownShort = -95;
inline constexpr int kSvqErrNoEnd = -96;
inline constexpr int kSvqErrEmpty = -97;
inline constexpr int kSvqErrTooManyBlocks = -98;  // more graphic blocks than the loader keeps
inline constexpr int kSvqErrTooManyLayers = -99;  // more layer entries than the loader keeps
inline constexpr int kSvqErrSpecialLength = -100;
inline constexpr int kSvqErrSpecialShort = -101;
inline constexpr int kSvqErrNoPath = -501;
// Raster errors: a base code plus the plane's offset (-1000 .. -2300).
inline constexpr int kSvqErrRasterOffsets = -32;
inline constexpr int kSvqErrZlibData = -78;  // a zlib line that does not inflate
inline constexpr int kSvqErrRawOverflow = -79;
inline constexpr int kSvqErrRawShort = -80;
inline constexpr int kSvqErrPackControlShort = -81;
inline constexpr int kSvqErrPackRepeatShort = -82;
inline constexpr int kSvqErrPackRepeatOverflow = -83;
inline constexpr int kSvqErrPackLiteralOverflow = -84;
inline constexpr int kSvqErrPackLiteralShort = -85;

// Room for the longest message and its terminating zero.
inline constexpr std::size_t kSvqMessageSize = 48;

// Layer entry types.
inline constexpr int kLayerNothing = 0;
inline constexpr int kLayerColor = 1;
inline constexpr int kLayerWhite = 2;
inline constexpr int kLayerColorWhite = 3;

// What the loader keeps at most; more is a load error, never a write past a table.
inline constexpr int kMaxPlaneSets = 64;
inline constexpr int kMaxLayerEntries = 1024;
// Accumulator memory of one load (all plane sets); a job that needs more fails as an allocation.
inline constexpr std::size_t kDefaultPlaneMemory = std::size_t{3} << 30;

// A print-simulation colour routine: out, C M Y K bytes (0..64 each), white bytes or null, cells,
// white-only flag, garment colour 0x00BBGGRR.
using SvqColorFn = void (*)(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                            signed char whiteOnly, unsigned int garment);
struct SvqColorRoutines {
  SvqColorFn wcmyHr;          // high resolution, white without black, alternative view
  SvqColorFn advancedWcmyHr;  // high resolution, white without black
  SvqColorFn advancedNoBks;   // standard resolution, white without black, alternative view
  SvqColorFn advancedWcmy;    // standard resolution, white without black
  SvqColorFn advancedHr;      // high resolution, everything else
  SvqColorFn advanced;        // standard resolution, everything else
  // Each routine turns every cell on its own into 4 bytes (3 when white-only): a picture may be
  // made in bands, one call per band.
  bool perCell = false;
};
// The imaging library's routines.
const SvqColorRoutines& LibraryColorRoutines();

// One plane set: four 16-bit counts per cell (C, M, Y, K) and, when the block has white, one
// white count per cell. Its width is its own: blocks of one-bit data have half as many cells.
struct SvqPlaneSet {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint16_t[]> color;  // width x height x 4
  std::unique_ptr<std::uint16_t[]> white;  // width x height, or null
};

struct SvqLoadState;
class SvqReader;

class CSvq7File {
 public:
  explicit CSvq7File(const char* path, const SvqColorRoutines& colors = LibraryColorRoutines());
  virtual ~CSvq7File();
  CSvq7File(const CSvq7File&) = delete;
  CSvq7File& operator=(const CSvq7File&) = delete;

  // Loads the file once. message gets the English text of a failure (messageSize bytes, cut to
  // fit); *colour receives 0xFFFFFF for a job without white, or the job's garment colour when
  // takeJobColour is set and the job names one. Returns 0 or a negative result code.
  int LoadData(char* message, std::size_t messageSize, int whiteSelect, unsigned int* colour, bool headerOnly,
               bool takeJobColour);
  // The same on a file the caller opened and checked (read from its start; it stays the caller's).
  int LoadData(int fd, char* message, std::size_t messageSize, int whiteSelect, unsigned int* colour, bool headerOnly,
               bool takeJobColour);

  int GetLayerCount() const { return entryCount() >= 2 ? entryCount() - 1 : entryCount(); }
  int GetLayerInfo(int entry) const;
  // The composite layer's entry (the last), or -1 when there is none.
  int CompositeEntry() const { return entryCount() - 1; }
  // Renders a layer entry into picture(); 1 when it rendered, 0 when there is nothing to render.
  int ReShow(int entry, bool whiteOnly, unsigned int colour);
  // Class of a result code: 0 success, 1 format, 2 argument, 3 open, 4 memory, 5 empty.
  static int ErrMsg(int code);
  static int Alignment4(int n) { return (n + 3) / 4 * 4; }
  // Lowers or raises the accumulator memory of a load (the fuzzer lowers it).
  void SetPlaneMemoryLimit(std::size_t bytes) { planeMemoryLimit_ = bytes; }
  std::size_t PlaneMemory() const { return planeMemoryUsed_; }

  int entryCount() const { return static_cast<int>(entryPlane_.size()); }
  int planeCount() const { return planeCount_; }
  const SvqPlaneSet* planeSet(int index) const;
  int entryPlane(int entry) const { return entryPlane_.at(static_cast<std::size_t>(entry)); }
  // The rendered picture: pictureWidth() x pictureHeight() cells of 4 bytes (3 bytes used per cell
  // when a white-only layer was rendered with white data), rows in grid order.
  const std::vector<unsigned char>& picture() const { return picture_; }
  int PictureWidth() const { return pictureWidth_; }
  int PictureHeight() const { return gridHeight; }
  // Whether the last ReShow wrote 3 bytes per cell (white only, composited over the garment).
  bool PictureIsRgb() const { return pictureRgb_; }

  // Identity and options.
  std::string path;
  int whiteSelect = 0;
  int inkMode = 0;  // 0 nothing read, 1 no white, 2 white
  int inkSet = 0;

  // Job information.
  char jobName[128] = {};
  char jobComment[128] = {};
  std::tm jobTime = {};
  char platenName[32] = {};
  int machineMode = 0, saturation = 0, contrast = 0, brightness = 0, colorVolume = 0, uniDirection = 0;
  int blackInk = 0, altWcmy = 0, monochrome = 0, mask = 0, time = 0, whiteness = 0, transparent = 0;
  int toleance = 0, choke = 0, minWhite = 0, pale = 0, ecoMode = 0;
  unsigned int transColor = 0;
  int max = 0;
  int cyanBalance = 0, magentaBalance = 0, yellowBalance = 0, blackBalance = 0;
  int printCount = 0;
  int inkCountCMYK = 0, inkCountW = 0;
  int multiPass = 0, doublePrint = 0, divide = 0, divideSpan = 0, pause = 0, pauseSpan = 0;
  int whiteStep = 0, whiteSplit = 0;
  std::uint8_t whiteKind = 0;
  bool skipBlock = false;

  // Geometry.
  float platenWidth = 14, platenHeight = 16;
  int dpiX = 1200, dpiY = 1200;
  bool hr = true;
  int colorBits = 1, whiteBits = 1;
  int gridWidth = 0;  // cells of the current block
  int gridHeight = 0;

 private:
  void SetMemberBeforeLoadSvp();
  int Load(std::FILE* f, char* message, std::size_t messageSize, int select, unsigned int* colour, bool headerOnly,
           bool takeJobColour);
  int AnalyzeSvp(SvqReader& file, SvqLoadState& st, unsigned int* colour);
  int ReadCommand(SvqReader& file, SvqLoadState& st);
  int ReadEscape(SvqReader& file, SvqLoadState& st);

  // Command handlers: length is the payload length of the command.
  int SetPlatenSize(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetPrintNum(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetText(SvqReader& f, std::uint32_t length, char* field, std::size_t fieldSize, int shortCode,
              const char* shortMessage, SvqLoadState& st);
  int SetHeadFastMove(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetCompMode(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetDrvSetting(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetSpecialPrintSetting(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetPlatenName(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetStartGraphic(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetEndGraphic(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetDotCount(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int SetLF(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  int OtherCmd(SvqReader& f, std::uint32_t length, SvqLoadState& st);
  void SetStrDate(const std::uint8_t* payload);
  void SetDpi(const std::uint8_t* payload);
  int SetRasterDirection(const std::uint8_t* payload, SvqLoadState& st);
  void ResetOffsetParam(SvqLoadState& st);

  // Raster decoding and the closing of a block.
  int MakeRasterBuffer(const std::uint8_t* startGraphic, SvqLoadState& st);
  int MakeRaster(SvqReader& f, std::uint32_t length, SvqLoadState& st, int planeId);
  int ExtractNotCompression(SvqReader& f, SvqLoadState& st, std::size_t dataLength, std::size_t& end);
  int ExtractTiffCompression(SvqReader& f, SvqLoadState& st, std::size_t dataLength, std::size_t& end);
  int ExtractZlib(SvqReader& f, SvqLoadState& st, std::size_t dataLength, std::size_t& end);
  void AddLine(SvqLoadState& st, int planeId, std::size_t left, std::size_t end);
  int ErrMsg_MakeRaster(int code, int planeId, SvqLoadState& st);
  void ExpandHalfResolution(SvqPlaneSet& set);
  void AdjustWhite(SvqPlaneSet& set);
  int SplitWhite(SvqLoadState& st);
  int MakeTotalLayer(SvqLoadState& st);
  void MakeRGBBmp(int planeSet, bool whiteOnly, unsigned int colour, bool noBlack);

  int AllocPlaneSet(int index, int width, int height, bool withWhite, SvqLoadState& st);
  bool ReserveMemory(std::size_t bytes);
  SvqPlaneSet* set(int index);
  int AppendEntry(int plane, int type, SvqLoadState& st);

  SvqColorRoutines colors_;
  int planeCount_ = 0;
  std::vector<std::unique_ptr<SvqPlaneSet>> planeSets_;
  std::vector<int> entryPlane_;
  std::vector<int> entryType_;
  std::vector<unsigned char> picture_;
  int pictureWidth_ = 0;
  bool gridMade_ = false;
  bool pictureRgb_ = false;
  std::size_t planeMemoryLimit_ = kDefaultPlaneMemory;
  std::size_t planeMemoryUsed_ = 0;
};

// The last rendered picture as R G B bytes per cell over the garment 0x00BBGGRR, the grid's last
// row first: with the raster direction the encoder writes, the job's first line comes first.
std::vector<std::uint8_t> PictureRgb(const CSvq7File& job, unsigned int garment);
// The same pixels as B G R bytes, the grid's first row first: PictureRgb's rows in the order and
// channel order of a picture record for the PNG writer.
std::vector<std::uint8_t> PictureBgr(const CSvq7File& job, unsigned int garment);

}  // namespace vrn7::jobfile

#endif
