// Tool frame: opening, the three passes and the meaning of the result codes.
#include "tool_frame.h"

#include <array>

#include "byte_order.h"

namespace vrn7::jobfile {

// Inputs take the first slots of cmd_ and outputs the rest, so inputs_ is also the index of the
// first output. OpenFiles and Run both rely on that split.
CSvpTool::CSvpTool(int inputs, int outputs) : inputs_(inputs) {
  for (int i = 0; i < inputs + outputs; ++i) cmd_.push_back(std::make_unique<CSvpCmd>());
}

// Paths must come in slot order, inputs first. Surplus paths are ignored. With too few, the
// remaining slots stay closed and Run refuses to start.
int CSvpTool::OpenFiles(std::initializer_list<const char*> paths) {
  int i = 0;
  for (const char* path : paths) {
    if (i >= static_cast<int>(cmd_.size())) break;
    // The slot index picks both the mode (1 from the first output on) and the code: a failure at i
    // = 2 gives kErrOpen - 2, which is -103.
    if (Cmd(i).Open(path, i >= inputs_ ? 1 : 0) < 0) return kErrOpen - i;
    ++i;
  }
  return 0;
}

// Gives 0 whatever happens; a write that fell short is reported by Run, which leaves the files
// open.
int CSvpTool::Close() {
  for (auto& c : cmd_) c->Close();
  return 0;
}

int CSvpTool::Run() {
  // Checked before any pass, because the passes read and write these files without testing them
  // again. The code matches the one OpenFiles gives for the same slot.
  for (std::size_t i = 0; i < cmd_.size(); ++i)
    if (!cmd_[i]->File().IsOpen()) return kErrOpen - static_cast<int>(i);  // Process without a good Open
  int r = ProcessHeader();
  if (r >= 0) r = ProcessGraphic();
  if (r >= 0) r = ProcessFooter();
  // Finish stands before the test of r so that outputs are flushed even after a failed pass. The r
  // >= 0 part keeps the earlier, more telling error from being replaced by kErrWrite.
  for (std::size_t i = static_cast<std::size_t>(inputs_); i < cmd_.size(); ++i)
    if (!cmd_[i]->Finish() && r >= 0) r = kErrWrite;
  return r;
}

int CSvpTool::Next(int in) {
  const int r = Cmd(in).Read();
  // End of file has its own code per input, so it must not go through the shift below.
  if (r == 0) return EndsCode(in);
  // For example, -205 from the second input becomes -255, which lets ToolCodeText list both under
  // one text.
  if (r < 0 && in == 1) return r + kSecondInputShift;
  return r;
}

// Looks at the record now held for this input, so the start frame must be the last one read. The
// version is tested before the kind.
int CSvpTool::CheckStartFrame(int in) const {
  const CSvpCmd& c = *cmd_[static_cast<std::size_t>(in)];
  const int shift = in == 1 ? kSecondInputShift : 0;
  if (c.FrameByte(kStartOffType) != kFrameVersionTool) return kErrVersion + shift;
  if (c.FrameByte(kStartOffCategory) != kKindPrint) return kErrKind + shift;
  return 0;
}

// The two marks sit in different records, so this has to see each record on its way to the output,
// before it is written.
void ClearPreviewMarks(CSvpCmd& record) {
  if (record.IsStartFrame()) record.SetFrameByte(kStartOffPreviewPosition, 0);
  if (record.Is(SVCMD_PREVIEWPOSITION)) record.Body().SetByte(kPreviewPosOffAhead, 0);
}

void SetFooterSize(CSvpCmd& endFrame, std::int64_t footer) {
  std::array<std::uint8_t, 4> v;
  // Stored high byte first: a footer of 300 becomes 00 00 01 2C. Only the low 32 bits are kept, so
  // the size must lie within 0 to 4294967295.
  putBe32(v, 0, static_cast<std::uint32_t>(footer));
  for (std::size_t i = 0; i < v.size(); ++i) endFrame.SetFrameByte(static_cast<int>(kEndOffFooterSize + i), v[i]);
}

namespace {

// Gives null when the tool has no text of its own for the code, which sends ToolCodeText on to the
// shared list.
const char* OwnCodeText(int code, ToolKind tool) {
  switch (tool) {
    case ToolKind::Stack:
    case ToolKind::StackPxf:
      switch (code) {
        case -401: return tool == ToolKind::Stack ? "more than 10 blocks in all" : "more than 255 blocks in all";
        case -402: return "the platen sizes differ";
        case -405: return "the combined job layout is too long";
        case -412: return "the second job must have exactly one block";
        case -413: return "the second job is not a white-and-colour job";
        case -414: return "the platen sizes differ";
      }
      // Reached when no inner case matched; without it control would run on into the next tool's
      // codes.
      break;
    case ToolKind::Merge:
      switch (code) {
        case -303: return "the white job is not a white-only print job";
        case -306: return "the white job's last block does not begin with a start graphic";
        case -352: return "the colour job is not a one-block colour-only print job";
        case -355: return "the colour job's block does not begin with a start graphic";
        case -402: return "the platen sizes differ";
        case -403: return "the two blocks' resolutions differ";
        case -404: return "the white job has no block";
        case -405: return "line numbers out of order";
      }
      break;
    case ToolKind::Split:
      switch (code) {
        // Takes the place of the shared -301 text, hence the two meanings in one line.
        case -301: return "not a white-and-colour print job (or a record begins with a byte that starts no record)";
        case -404: return "the job has no block";
        case -406: return "more than 32 blocks of one kind";
      }
      break;
    case ToolKind::Divide:
      if (code == -404) return "the job has only one block";
      break;
    case ToolKind::Polyester:
      switch (code) {
        case -401: return "not a white-only or white-and-colour job";
        case -402: return "the block count does not match the ink layout";
        case -403: return "the job is not of the plain kind (unidirectional, or no driver setting)";
        case -404: return "the job is already a polyester job";
        case -405: return "block 1 is not white only";
        case -406: return "block 1 has a colour pass";
        case -407: return "block 2 is not colour only";
        case -408: return "block 2 has a colour pass";
        case -410: return "the level must be 0 to 4";
      }
      break;
    case ToolKind::Reversal:
      switch (code) {
        case -401: return "not a white-and-colour job";
        case -402: return "a block is not either a colour or a white block";
        case -410: return "the level index must be 0 to 3";
      }
      break;
    default: break;
  }
  return nullptr;
}

}  // namespace

const char* ToolCodeText(int code, ToolKind tool) {
  // Must come first, since numbers overlap: -303 is a white-only check for Merge but "not a print
  // job" in the shared list.
  if (const char* own = OwnCodeText(code, tool)) return own;
  const bool two = tool == ToolKind::Stack || tool == ToolKind::StackPxf || tool == ToolKind::Merge;
  switch (code) {
    case -101: return two ? "the first job cannot be opened" : "the job cannot be opened";
    case -102:
      // Second place is an output for Split, an input for the two-input tools, and the sole output
      // otherwise.
      return tool == ToolKind::Split ? "the white output cannot be written"
             : two                   ? "the second job cannot be opened"
                                     : "the output cannot be written";
    case -103: return tool == ToolKind::Split ? "the colour output cannot be written" : "the output cannot be written";
    case -201:
    case -251: return "an escape frame is cut short";
    case -202:
    case -203:
    case -252:
    case -253: return "the start frame is cut short";
    case -204:
    case -254: return "an end frame is cut short";
    case -205:
    case -255: return "a command header is cut short";
    case -206:
    case -256: return "a command payload is cut short";
    case -207:
    case -257: return "a command is longer than the 64 KiB record buffer";
    case kErrZeroRun:
    case kErrZeroRun + kSecondInputShift: return "more zero bytes in a row than a job file holds (not a job file)";
    case -301:
    case -351: return "a record begins with a byte that starts no record";
    case -302:
    case -352: return "the start frame is not of version 0x0C";
    case -303:
    case -353: return "not a print job";
    // These two differ by 1, not by kSecondInputShift, so both are named.
    case kErrJobEnds:
    case kErrJobEnds2: return "the job ends before its end frame";
    case kErrWrite: return "the output could not be written";
    // Also catches codes that only other tools define, such as -404 with Stack, so the result is
    // never null.
    default: return "the job file cannot be processed";
  }
}

}  // namespace vrn7::jobfile
