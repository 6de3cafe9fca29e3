// The firmware update: one job of the maintenance-mode request and one command per part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/command.h"
#include "zdbidi.h"

namespace ZdBidi::commands {

inline constexpr uint16_t kFirmwarePartRequest = 0x1a;

class UpdateFirmwareVrnCommand {
 public:
  // Views the caller's array of parts; it must outlive CreateRequest.
  UpdateFirmwareVrnCommand(const zdbidi_firmware_tag* parts, size_t count) : parts_(parts), count_(count) {}

  // A part with a non-zero reserved byte, no data, or a type beyond one byte is InvalidArgument,
  // and then nothing is sent.
  Vrn7RequestJob CreateRequest(uint32_t job_id) const;
  // The printer acknowledges the whole update with its maintenance-mode reply.
  uint32_t ParseResponse(Replies replies) const;

 private:
  const zdbidi_firmware_tag* parts_;
  size_t count_;
};

}  // namespace ZdBidi::commands
