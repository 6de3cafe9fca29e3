// Temporary-file side of the send callback.
#include "file_out_data.h"

#include "sv_result.h"

using namespace vrn7::img;

int FileOutData(_SENDDATA_PARAM* sink, const unsigned char* data, int length, signed char pad, int channel) {
  if (!sink || channel < 1 || channel > kTempChannels) return kErrFileOutChannel;
  std::FILE* f = sink->temp[channel - 1];
  if (!f || length < 0 || (!data && length > 0)) return kErrFileOutChannel;
  if (length > 0 && std::fwrite(data, 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length))
    return kErrFileOutShortWrite;
  int& residue = sink->residue[channel - 1];
  residue = (residue + length) % 4;
  if (pad && residue != 0) {
    static constexpr unsigned char kZeros[4] = {};
    const auto n = static_cast<std::size_t>(4 - residue);
    if (std::fwrite(kZeros, 1, n, f) != n) return kErrFileOutShortWrite;
    residue = 0;
  }
  return kOk;
}
