// Tool frame: opening, the three passes and the meaning of the result codes.
#include "tool_frame.h"

namespace vrn7::jobfile {

CSvpTool::CSvpTool(int inputs, int outputs) : inputs_(inputs) {
  for (int i = 0; i < inputs + outputs; ++i) cmd_.push_back(std::make_unique<CSvpCmd>());
}

int CSvpTool::OpenFiles(std::initializer_list<const char*> paths) {
  int i = 0;
  for (const char* path : paths) {
    if (i >= static_cast<int>(cmd_.size())) break;
    if (Cmd(i).Open(path, i >= inputs_ ? 1 : 0) < 0) return kErrOpen - i;
    ++i;
  }
  return 0;
}

int CSvpTool::Close() {
  for (auto& c : cmd_) c->Close();
  return 0;
}

int CSvpTool::Run() {
  int r = ProcessHeader();
  if (r >= 0) r = ProcessGraphic();
  if (r >= 0) r = ProcessFooter();
  for (std::size_t i = static_cast<std::size_t>(inputs_); i < cmd_.size(); ++i)
    if (!cmd_[i]->Finish() && r >= 0) r = kErrWrite;
  return r;
}

int CSvpTool::Next(int in) {
  const int r = Cmd(in).Read();
  if (r == 0) return EndsCode(in);
  if (r < 0 && in == 1) return r + kSecondInputShift;
  return r;
}

int CSvpTool::CheckStartFrame(int in) const {
  const CSvpCmd& c = *cmd_[static_cast<std::size_t>(in)];
  const int shift = in == 1 ? kSecondInputShift : 0;
  if (c.FrameByte(kFrameVersion) != kFrameVersionTool) return kErrVersion + shift;
  if (c.FrameByte(kFrameKind) != kKindPrint) return kErrKind + shift;
  return 0;
}

void SetFooterSize(CSvpCmd& endFrame, std::int64_t footer) {
  const auto v = static_cast<std::uint64_t>(footer);
  for (int i = 0; i < 4; ++i) endFrame.SetFrameByte(kEndFrameFooterSize + i, static_cast<std::uint8_t>(v >> (24 - 8 * i)));
}

const char* ToolCodeText(int code) {
  switch (code) {
    case -101: return "the first file cannot be opened";
    case -102: return "the second file cannot be opened";
    case -103: return "the third file cannot be opened";
    case -201: case -251: return "an escape frame is cut short";
    case -202: case -203: case -252: case -253: return "the start frame is cut short";
    case -204: case -254: return "an end frame is cut short";
    case -205: case -255: return "a command header is cut short";
    case -206: case -256: return "a command payload is cut short";
    case -207: case -257: return "a command is longer than the 64 KiB record buffer";
    case -301: case -351: return "a record begins with a byte that starts no record";
    case -302: case -352: return "the start frame is not of version 0x0C";
    case -303: case -353: return "not a print job, or not of the ink layout the tool needs";
    case -401: return "more than 10 blocks in all";
    case -402: return "the platen sizes differ";
    case -405: return "the combined job layout is too long";
    case -412: return "the second job must have exactly one block";
    case -413: return "the second job is not a white-and-colour job";
    case -414: return "the platen sizes differ";
    case kErrJobEnds: case kErrJobEnds2: return "the job ends before its end frame";
    case kErrWrite: return "the output could not be written";
    default: return "the job file cannot be processed";
  }
}

}  // namespace vrn7::jobfile
