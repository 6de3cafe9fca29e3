// Carries one request job to the printer and brings back the reply jobs with its job id.
#pragma once

#include <memory>
#include <vector>

#include "connector.h"
#include "job_container.h"

namespace ZdBidi {

inline constexpr size_t kDefaultUsbPacketSize = 512;
inline constexpr size_t kNetworkReadBuffer = 1u << 20;

class VrnJobClient {
 public:
  explicit VrnJobClient(std::unique_ptr<communications::Connector> connector);

  // Reply jobs carrying the request's job id, in arrival order.
  std::vector<Vrn7Job> Request(const Vrn7RequestJob& job);
  // Each reply command of a matching job as soon as it has been read.
  void Request(const Vrn7RequestJob& job, const CommandCallback& callback);
  // Each reply command in pieces of at most 1024 bytes, then an end mark.
  void Request(const Vrn7RequestJob& job, const PieceCallback& callback);

  std::vector<Vrn7Job> RequestViaUsb(const Vrn7RequestJob& job);
  void RequestViaUsb(const Vrn7RequestJob& job, const CommandCallback& callback);
  void RequestViaUsb(const Vrn7RequestJob& job, const PieceCallback& callback);
  std::vector<Vrn7Job> RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job);
  void RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job, const CommandCallback& callback);
  void RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job, const PieceCallback& callback);

  size_t MaxPacketSize() const;

 private:
  template <typename Usb, typename Net>
  auto Dispatch(Usb&& usb, Net&& net);
  std::unique_ptr<communications::Stream> OpenAndSend(const Vrn7RequestJob& job, bool network);

  std::unique_ptr<communications::Connector> connector_;
};

}  // namespace ZdBidi
