// Printer operations through the communication library and configuration requests on the
// control port.
#include "printer_control.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "printer_api.h"
#include "printer_list.h"

namespace vrn7::printapi {
namespace {

constexpr uint16_t kReplyOffset = 0x0100;
constexpr size_t kResultLastByte = 11;  // last byte of the result word after the header
constexpr uint8_t kStartPrintId[] = {'V', 'R', 'N', 'L'};
constexpr int kPlatenHeightTiming = 1;
constexpr int32_t kLibraryCodeOne = 1;

// The configuration requests by index; the rows past the last index are the status query's and
// others that ZDConfigurePrinter does not reach.
struct ConfigRow {
  uint16_t code;
  uint32_t replyPayload;
};
constexpr ConfigRow kConfigRows[] = {{0x0001, 4}, {0x0002, 4}, {0x0003, 4},   {0x0004, 4},
                                     {0x0005, 4}, {0x0006, 4}, {0x0007, 428}, {0x0008, 4}};

// Waits until connected or the time is up; the socket stays non-blocking for poll-driven reads.
bool connectWithin(int fd, const sockaddr* to, socklen_t length, std::chrono::milliseconds wait) {
  if (::connect(fd, to, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) != 1) return false;
  int error = 0;
  socklen_t n = sizeof(error);
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &n) == 0 && error == 0;
}

}  // namespace

std::array<uint8_t, 12> controlRequest(uint16_t code) {
  std::array<uint8_t, 12> r{'@', '@'};
  putBe16(r, 2, code);
  putBe32(r, 4, 4);
  return r;
}

std::array<uint8_t, kControlHeaderBytes> controlReplyHeader(uint16_t requestCode, uint32_t payloadBytes) {
  std::array<uint8_t, kControlHeaderBytes> h{'@', '@'};
  putBe16(h, 2, static_cast<uint16_t>(requestCode + kReplyOffset));
  putBe32(h, 4, payloadBytes);
  return h;
}

CZdbidiPrinter::~CZdbidiPrinter() { Close(); }

int CZdbidiPrinter::Open(const char* name) {
  Close();
  printer_ =
      CheckIpAddress(name) == 1 ? zdbidi_open_network_printer(name, &error_) : zdbidi_open_printer(name, &error_);
  if (printer_ == nullptr && error_.code == 0) error_.code = -1;
  return error_.code;
}

void CZdbidiPrinter::Close() {
  if (printer_ != nullptr) zdbidi_close_printer(printer_);
  printer_ = nullptr;
}

CNetworkPrinter::~CNetworkPrinter() { Close(); }

void CNetworkPrinter::Close() { fd_.reset(); }

int CNetworkPrinter::Open(const char* address, uint16_t port) {
  Close();
  if (CheckIpAddress(address) != 1) return kNotAnswering;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(address, service.c_str(), &hints, &found) != 0 || found == nullptr) return kNotAnswering;
  fd_.reset(::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const bool connected = fd_ && connectWithin(fd_.get(), found->ai_addr, found->ai_addrlen, timings_.connect);
  ::freeaddrinfo(found);
  if (!fd_) return kNoSocket;
  if (!connected) {
    Close();
    return kNoConnection;
  }
  return 0;
}

int CNetworkPrinter::send(std::span<const uint8_t> bytes) {
  if (!fd_) return -1;
  const auto until = std::chrono::steady_clock::now() + timings_.connect;
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd_.get(), POLLOUT, 0};
    if (n == 0 || errno != EAGAIN || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return -1;
  }
  return 0;
}

int CNetworkPrinter::Read(uint8_t* buffer, size_t& size) {
  const size_t capacity = size;
  size = 0;
  if (!fd_ || buffer == nullptr || capacity == 0) return kNothingRead;
  // The whole frame or a full buffer, within the waits a reply is given; a trickle cannot
  // stretch them.
  const auto until = std::chrono::steady_clock::now() + timings_.readWait * timings_.readAttempts;
  size_t got = 0;
  const auto wanted = [&] {
    if (got < kControlHeaderBytes) return capacity;
    const uint64_t frame = uint64_t{kControlHeaderBytes} + getBe32(std::span<const uint8_t>(buffer, got), 4);
    return static_cast<size_t>(std::min<uint64_t>(capacity, frame));
  };
  while (got < wanted()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return kNothingRead;
    pollfd p{fd_.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return kNothingRead;
    const ssize_t n = ::recv(fd_.get(), buffer + got, wanted() - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return kNothingRead;  // closed or failed before the frame was whole
    got += static_cast<size_t>(n);
  }
  size = got;
  return 0;
}

int CNetworkPrinter::ReadVerify(const uint8_t* header, size_t headerBytes, uint8_t* buffer, size_t& size) {
  const int r = Read(buffer, size);
  if (r != 0) return r;
  if (size < headerBytes || std::memcmp(buffer, header, headerBytes) != 0) return kHeaderDiffers;
  if (size <= kResultLastByte || buffer[kResultLastByte] != 0) return kResultNotZero;
  return 0;
}

int ZDOperatePrinter(const char* name, int operation, int argument) {
  if (operation != kOpStartPrint && operation != kOpPlatenHeight && operation != kOpPlatenUnit &&
      operation != kOpPushButton)
    return kOperateUnknown;
  CZdbidiPrinter printer;
  if (printer.Open(name) != 0) return kOperateNotOpened;
  uint32_t started = 0;
  switch (operation) {
    case kOpStartPrint:
      started = zdbidi_start_print(printer.handle(), kStartPrintId, sizeof(kStartPrintId), printer.Error());
      break;
    case kOpPlatenHeight:
      zdbidi_adjust_platen_height(printer.handle(), argument, kPlatenHeightTiming, printer.Error());
      break;
    case kOpPlatenUnit: zdbidi_drive_platen_unit(printer.handle(), argument, printer.Error()); break;
    default: zdbidi_emulate_pressing_push_button(printer.handle(), argument, printer.Error()); break;
  }
  printer.Close();
  const int32_t code = printer.Error()->code;
  if (code == kLibraryCodeOne) return kOperateFailedCode1;
  if (code != 0) return kOperateFailed;
  if (operation == kOpStartPrint) {
    std::printf("%08X", static_cast<unsigned>(started));
    std::fflush(stdout);
  }
  return 0;
}

int ZDConfigurePrinter(const char* name, int index, const ControlTimings& timings) {
  if (static_cast<unsigned>(index) >= std::size(kConfigRows)) return kConfigureBadIndex;
  const ConfigRow& row = kConfigRows[index];
  char address[kPrinterTextBytes] = {};
  PrinterGetIP(address, name);
  if (address[0] == '\0') return kConfigureNoConnection;
  CNetworkPrinter net(timings);
  if (net.Open(address, kControlPort) != 0) return kConfigureNoConnection;
  if (net.send(controlRequest(row.code)) != 0) return kConfigureNotSent;
  const auto header = controlReplyHeader(row.code, row.replyPayload);
  std::vector<uint8_t> reply(kControlHeaderBytes + row.replyPayload);
  size_t size = reply.size();
  if (net.ReadVerify(header.data(), header.size(), reply.data(), size) != 0) return kConfigureBadReply;
  return 0;
}

}  // namespace vrn7::printapi

int ZDControlPrinter(const char* name, int operation, int argument, int key) {
  if (key == vrn7::printapi::kOperateKey) return vrn7::printapi::ZDOperatePrinter(name, operation, argument);
  return vrn7::printapi::ZDConfigurePrinter(name, operation);
}
