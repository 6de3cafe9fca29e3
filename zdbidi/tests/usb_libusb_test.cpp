// The libusb backend against a printer scripted behind a usbfs node. The kernel here
// has no USB at all, so umockdev supplies the sysfs entry and answers the usbfs ioctls;
// the test program re-runs itself under umockdev-wrapper for that.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "code_of.h"
#include "usb_backend.h"
#include "usb_port.h"

#if VRN7_HAVE_UMOCKDEV
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>
#endif

namespace ZdBidi::testing {
namespace {

namespace usb = communications::usb;
using Bytes = std::vector<uint8_t>;

constexpr const char* kWrapper = "/usr/bin/umockdev-wrapper";
// Set only in the command line of the re-run. Each test reads it to tell whether it is parent or
// child, which also keeps the child from starting a further child.
constexpr const char* kChildMark = "VRN7_UMOCKDEV_CHILD";

// Runs this test again under umockdev-wrapper; its outcome becomes ours.
void RunUnderWrapper(const char* test_name) {
  if (access(kWrapper, X_OK) != 0) GTEST_SKIP() << "umockdev-wrapper is not installed";
  char self[4096];
  // readlink adds no terminating zero, so one byte is left free and the path is closed by hand on
  // the next but one line.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  // The assignments stand before the wrapper so that it and the test program inherit them. The
  // wrapper preloads a library ahead of the sanitizer runtime, which the link-order check would
  // refuse. 2>&1 brings the child's error output into the text that a failure here prints.
  const std::string command = std::string("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ") + kChildMark +
                              "=1 " + kWrapper + " '" + self + "' --gtest_filter='UsbLibusbTest." + test_name +
                              "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[4096];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  const int status = pclose(pipe);
  // A skipped child also exits with 0, so the exit status cannot tell a skip from a pass. The
  // child prints this marker with its reason, and the text up to the end of that line becomes our
  // own skip message.
  const size_t skipped = output.find("UMOCKDEV-SKIP: ");
  if (skipped != std::string::npos) GTEST_SKIP() << output.substr(skipped, output.find('\n', skipped) - skipped);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Exit status 0 alone is not proof: a filter that matches no test can end with 0 too. The
  // summary line shows that one test really ran and passed.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(UsbLibusbTest, NoDeviceFoundCleanlyOnThisMachine) {
  // Outside the mock environment: whatever is attached, nothing answers this model.
  if (getenv(kChildMark)) GTEST_SKIP() << "only outside umockdev";
  auto backend = usb::CreateLibusbBackend();
  std::vector<std::unique_ptr<usb::Device>> devices;
  // Nothing is asserted about the list, since it depends on the machine. The call has only to
  // return.
  backend->Enumerate(devices);
  usb::Environment env = usb::SystemEnvironment();
  env.backend = backend;
  communications::mac::UsbPort port("Quarnel", "VRN-735 absent", nullptr, env);
  // The constructor accepts a missing printer without throwing; the absence shows here as code
  // 1002, and below as a packet size of 0.
  EXPECT_EQ(CodeOf([&] { port.GetIEEE1284DeviceID(); }), 1002);
  EXPECT_EQ(port.MaxPacketSize(), 0u);
}

#if VRN7_HAVE_UMOCKDEV

// One printer on bus 1, address 2: interface 0 of the printer class, bulk OUT 0x01 (512), bulk IN 0x82 (64).
const Bytes kDescriptors = {
    18, 1, 0x00, 0x02, 0,    0,    0, 64,   0x34, 0x12, 0x35, 0x07, 0x00, 0x01, 1, 2, 3, 1,  // device
    9,  2, 32,   0,    1,    1,    0, 0xC0, 50,                                              // configuration
    9,  4, 0,    0,    2,    7,    1, 2,    0,                                               // interface 0
    7,  5, 0x01, 0x02, 0x00, 0x02, 0,                                                        // bulk OUT
    7,  5, 0x82, 0x02, 0x40, 0x00, 0,                                                        // bulk IN
};

// The printer's script and the record of what reached it, shared by HandleIoctl and the test body.
// HandleIoctl holds the mutex for its whole run, so the test body must take it to look at the
// record and must let go before anything that issues ioctls.
struct MockPrinter {
  std::mutex mutex;
  std::string device_id = "MFG:Quarnel;CMD:VRN;MDL:VRN-735;";
  std::u16string serial = u"Q12";
  // Each entry answers one bulk IN URB. Once the queue is empty, a further read stalls instead of
  // timing out.
  std::deque<Bytes> replies;
  // What the host did.
  Bytes written;
  // The raw 8-byte setup packets in order of arrival, including those that are answered with a
  // stall.
  std::vector<std::array<uint8_t, 8>> setups;
  std::vector<unsigned> cleared;
  // Starts as true, so a claim fails with EBUSY until the host has disconnected the driver.
  bool driver_bound = true;  // the kernel's printer driver
  // Unlike driver_bound, no ioctl changes this. Once the test sets it, claims fail even after a
  // successful detach.
  bool held = false;         // another client has the interface
  int detaches = 0;
  int reattaches = 0;
  int claims = 0;
  // URBs answered but not yet reaped. Each entry owns one reference, dropped when it is reaped or
  // at the end of the test.
  std::deque<UMockdevIoctlData*> completed;
};

// Looks for the preload library in this process's own memory map. The environment mark shows only
// how the process was started, not that its ioctls are really intercepted.
bool PreloadActive() {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) found = std::strstr(line, "libumockdev-preload") != nullptr;
  std::fclose(maps);
  return found;
}

// Writes into the client's memory go through update, which also marks them for copying back.
void Put(UMockdevIoctlData* d, size_t offset, const void* bytes, size_t n) {
  umockdev_ioctl_data_update(d, offset, static_cast<guint8*>(const_cast<void*>(bytes)), int(n));
}

// The ioctl argument is the client's pointer; this is what it points to (owned by the caller).
UMockdevIoctlData* Target(UMockdevIoctlData* arg, size_t size) {
  GError* error = nullptr;
  // A pointer that cannot be resolved gives null. The error text is dropped, so callers have just
  // the null to go by.
  UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, size, &error);
  g_clear_error(&error);
  return d;
}

// The client sees result as the return value of its ioctl and error as errno, hence the pairs of
// -1 and a code elsewhere.
void Complete(UMockdevIoctlClient* client, int result, int error) {
  umockdev_ioctl_client_complete(client, result, error);
}

// Control and bulk URBs are answered when submitted and handed back in order when reaped.
void Submit(MockPrinter& p, UMockdevIoctlData* urb_data, UMockdevIoctlClient* client) {
  usbdevfs_urb urb;
  // Works on a copy. Changes to urb reach the client only through the Put near the end, so that
  // write must come after the status and length are final.
  std::memcpy(&urb, urb_data->data, sizeof urb);
  GError* error = nullptr;
  UMockdevIoctlData* buffer =
      umockdev_ioctl_data_resolve(urb_data, offsetof(usbdevfs_urb, buffer), size_t(urb.buffer_length), &error);
  g_clear_error(&error);
  if (!buffer) {
    Complete(client, -1, EFAULT);
    return;
  }
  const uint8_t* data = buffer->data;
  urb.status = 0;
  urb.actual_length = 0;
  // Captures the field, not the record: clang refuses to capture a struct with a flexible array member.
  const auto put = [buffer, &actual_length = urb.actual_length](const Bytes& bytes, size_t at, size_t room) {
    // A reply longer than the room is cut, as a host gets no more than it asked for. The length
    // reported back counts data bytes alone: for control transfers the 8 setup bytes in front of
    // them are left out.
    const size_t n = std::min(bytes.size(), room);
    Put(buffer, at, bytes.data(), n);
    actual_length = int(n);
  };
  if (urb.type == USBDEVFS_URB_TYPE_CONTROL) {
    std::array<uint8_t, 8> setup;
    std::memcpy(setup.data(), data, 8);
    p.setups.push_back(setup);
    // Setup fields are little-endian: bytes 6 and 7 hold the requested length, bytes 2 and 3 the
    // value. Bytes 03 03 give 0x0303, a string descriptor (3) with index 3, which is the serial
    // number index in the device descriptor above.
    const size_t length = setup[6] | (setup[7] << 8);
    const uint16_t value = uint16_t(setup[2] | (setup[3] << 8));
    if (setup[0] == 0xA1 && setup[1] == 0x00) {
      // The device ID starts with a big-endian length that counts its own two bytes. The default
      // ID has 32 characters, so the prefix is 34, sent as 0x00 0x22.
      Bytes reply{uint8_t((p.device_id.size() + 2) >> 8), uint8_t(p.device_id.size() + 2)};
      reply.insert(reply.end(), p.device_id.begin(), p.device_id.end());
      put(reply, 8, length);
    } else if (setup[0] == 0x80 && setup[1] == 0x06 && value == 0x0303) {
      // A string descriptor is its total length, the type 3 and then UTF-16 with the low byte
      // first. "Q12" gives 2 + 2 * 3 = 8 bytes.
      Bytes reply{uint8_t(2 + 2 * p.serial.size()), 3};
      for (char16_t c : p.serial) {
        reply.push_back(uint8_t(c));
        reply.push_back(uint8_t(c >> 8));
      }
      put(reply, 8, length);
    } else if (setup[0] == 0x81 && setup[1] == 0x0A) {
      // GET_INTERFACE: alternate setting 0 is in use, as the only setting in the descriptors.
      put({0}, 8, length);
    } else {
      // Any control request outside the script stalls, for instance the string language table with
      // value 0x0300.
      urb.status = -EPIPE;
    }
  } else if (urb.type == USBDEVFS_URB_TYPE_BULK && urb.endpoint == 0x01) {
    p.written.insert(p.written.end(), data, data + urb.buffer_length);
    urb.actual_length = urb.buffer_length;
  } else if (urb.type == USBDEVFS_URB_TYPE_BULK && urb.endpoint == 0x82 && !p.replies.empty()) {
    put(p.replies.front(), 0, size_t(urb.buffer_length));
    // The whole reply is consumed even if the buffer took just part of it; the rest does not turn
    // up in the next read.
    p.replies.pop_front();
  } else {
    urb.status = -EPIPE;
  }
  Put(urb_data, 0, &urb, sizeof urb);
  umockdev_ioctl_data_unref(buffer);
  // The caller drops its own reference after Submit returns, so the queue needs one more to keep
  // the URB alive until it is reaped.
  p.completed.push_back(umockdev_ioctl_data_ref(urb_data));
  // Submitting succeeds even for a stalled transfer. The stall travels in the URB's status and is
  // seen when the URB is reaped.
  Complete(client, 0, 0);
}

// Answers one ioctl of the client. TRUE means that the client has been completed; FALSE leaves the
// request unhandled, either because it is not scripted or because its argument could not be
// resolved.
gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user) {
  auto& p = *static_cast<MockPrinter*>(user);
  std::lock_guard lock(p.mutex);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  const gulong request = umockdev_ioctl_client_get_request(client);
  // Requests whose argument is a plain number, not a pointer.
  if (request == USBDEVFS_CLAIMINTERFACE || request == USBDEVFS_RELEASEINTERFACE || request == USBDEVFS_CLEAR_HALT) {
    // The number is read through the client's pointer: an interface number for claim and release,
    // an endpoint address for clearing a halt.
    UMockdevIoctlData* d = Target(arg, sizeof(unsigned));
    if (!d) return FALSE;
    unsigned value = 0;
    std::memcpy(&value, d->data, sizeof value);
    umockdev_ioctl_data_unref(d);
    if (request == USBDEVFS_CLAIMINTERFACE) {
      // As the kernel does: no claim while a driver is bound or another client holds it.
      if (p.driver_bound || p.held) {
        Complete(client, -1, EBUSY);
        return TRUE;
      }
      // Counts granted claims only; refused ones have already returned.
      ++p.claims;
    } else if (request == USBDEVFS_CLEAR_HALT) {
      p.cleared.push_back(value);
    }
    Complete(client, 0, 0);
    return TRUE;
  }
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* d = Target(arg, sizeof(uint32_t));
      if (!d) return FALSE;
      // Zero announces no optional usbfs feature, so the client has to make do with plain URBs.
      const uint32_t caps = 0;
      Put(d, 0, &caps, sizeof caps);
      umockdev_ioctl_data_unref(d);
      Complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* d = Target(arg, sizeof(usbdevfs_getdriver));
      if (!d) return FALSE;
      usbdevfs_getdriver g;
      std::memcpy(&g, d->data, sizeof g);
      if (g.interface == 0 && p.driver_bound) {
        std::strcpy(g.driver, "usblp");
        Put(d, 0, &g, sizeof g);
        Complete(client, 0, 0);
      } else {
        // ENODATA is how usbfs says that no driver is bound to the interface.
        Complete(client, -1, ENODATA);
      }
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_IOCTL: {
      UMockdevIoctlData* d = Target(arg, sizeof(usbdevfs_ioctl));
      if (!d) return FALSE;
      usbdevfs_ioctl io;
      std::memcpy(&io, d->data, sizeof io);
      umockdev_ioctl_data_unref(d);
      // usbfs wraps driver commands for an interface in this one request. The casts give the
      // signed code field and the request constants the same type for comparing. Other codes
      // succeed without effect.
      if (unsigned(io.ioctl_code) == unsigned(USBDEVFS_DISCONNECT)) {
        p.driver_bound = false;
        ++p.detaches;
      } else if (unsigned(io.ioctl_code) == unsigned(USBDEVFS_CONNECT)) {
        p.driver_bound = true;
        ++p.reattaches;
      }
      Complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_SETINTERFACE: Complete(client, 0, 0); return TRUE;
    case USBDEVFS_SUBMITURB: {
      UMockdevIoctlData* d = Target(arg, sizeof(usbdevfs_urb));
      if (!d) return FALSE;
      Submit(p, d, client);
      umockdev_ioctl_data_unref(d);
      return TRUE;
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      // Both forms answer at once, including the one that waits in a real kernel. EAGAIN tells the
      // client that there is nothing more to reap for now.
      if (p.completed.empty()) {
        Complete(client, -1, EAGAIN);
        return TRUE;
      }
      UMockdevIoctlData* d = Target(arg, sizeof(void*));
      if (!d) return FALSE;
      UMockdevIoctlData* urb = p.completed.front();
      p.completed.pop_front();
      // The client gets back the address of the URB it submitted, by which it recognises the
      // transfer. The queue's reference may be dropped only after this.
      umockdev_ioctl_data_set_ptr(d, 0, urb);
      umockdev_ioctl_data_unref(urb);
      umockdev_ioctl_data_unref(d);
      Complete(client, 0, 0);
      return TRUE;
    }
    default: return FALSE;
  }
}

TEST(UsbLibusbTest, ScriptedPrinterOverUsbfs) {
  // The parent stops here with the child's outcome; everything below runs in the child alone.
  if (!getenv(kChildMark)) return RunUnderWrapper("ScriptedPrinterOverUsbfs");
  if (!PreloadActive()) {
    std::printf("UMOCKDEV-SKIP: the umockdev preload library is not active\n");
    GTEST_SKIP();
  }
  UMockdevTestbed* testbed = umockdev_testbed_new();
  // Sysfs entry and device node in umockdev's own record format.
  std::string record =
      "P: /devices/1-1\nN: bus/usb/001/002\nE: DEVNAME=/dev/bus/usb/001/002\nE: DEVTYPE=usb_device\n"
      "E: SUBSYSTEM=usb\nE: BUSNUM=001\nE: DEVNUM=002\nA: busnum=1\nA: devnum=2\nA: speed=480\n"
      "A: bConfigurationValue=1\nA: bNumConfigurations=1\nA: dev=189:1\nH: descriptors=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (uint8_t b : kDescriptors) {
    // High half first, so the leading 18 becomes "12".
    record += kHex[b >> 4];
    record += kHex[b & 15];
  }
  record += "\n";
  GError* error = nullptr;
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, record.c_str(), &error)) << (error ? error->message : "");
  // The handler gets a bare pointer to this object, so it has to live as long as ioctls can
  // arrive.
  MockPrinter printer;
  printer.replies = {Bytes{'o', 'k', 1, 2, 3}};
  UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
  g_signal_connect(handler, "handle-ioctl", G_CALLBACK(HandleIoctl), &printer);
  ASSERT_TRUE(umockdev_testbed_attach_ioctl(testbed, "/dev/bus/usb/001/002", handler, &error))
      << (error ? error->message : "");

  usb::Environment env = usb::SystemEnvironment();
  env.backend = usb::CreateLibusbBackend();
  {
    communications::mac::UsbPort port("Quarnel", "VRN-735", "Q12", env);
    EXPECT_EQ(port.GetIEEE1284DeviceID(), "MFG:Quarnel;CMD:VRN;MDL:VRN-735;");
    // The size of the bulk IN endpoint; the OUT endpoint has 512.
    EXPECT_EQ(port.MaxPacketSize(), 64u);
    const Bytes request{'@', 'r', 'e', 'q'};
    EXPECT_TRUE(port.Write(request.data(), request.size()));
    Bytes buffer(64, 0);
    bool ok = false;
    EXPECT_EQ(port.Read(buffer.data(), buffer.size(), ok), 5u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'o', 'k', 1, 2, 3}));
    // Declared after port and therefore released before port is destroyed. Closing the port issues
    // ioctls that need this mutex, so the other order would deadlock.
    std::lock_guard lock(printer.mutex);
    EXPECT_EQ(printer.written, request);
    EXPECT_EQ(printer.claims, 1);
    EXPECT_EQ(printer.detaches, 1) << "the kernel's printer driver is detached before the claim";
  }
  {
    std::lock_guard lock(printer.mutex);
    // Bulk IN comes before bulk OUT. Both were recorded while the port was destroyed at the end of
    // the block above.
    EXPECT_EQ(printer.cleared, (std::vector<unsigned>{0x82, 0x01})) << "halts cleared on close";
    EXPECT_TRUE(printer.driver_bound) << "the printer driver gets the interface back";
    EXPECT_EQ(printer.reattaches, 1);
    ASSERT_FALSE(printer.setups.empty());
    EXPECT_EQ(printer.setups[0][0], 0xA1) << "the device ID is the first request";
    // The close has bound the driver again, but detaching it no longer helps: this flag keeps
    // refusing the claim through all retries.
    printer.held = true;
  }
  // The usbfs EBUSY of a held interface is the busy port, after the 3-second retry.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(communications::mac::UsbPort("Quarnel", "VRN-735", "Q12", env), communications::UsbPortBusyException);
  // This environment runs on the real clock, so the test really waits, and only a lower bound can
  // be checked.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  std::lock_guard lock(printer.mutex);
  // URBs that were submitted but not reaped still own their queue reference.
  for (auto* d : printer.completed) umockdev_ioctl_data_unref(d);
  printer.completed.clear();
  g_object_unref(handler);
  g_object_unref(testbed);
}

#else

// Keeps the test's name in builds without umockdev, where it shows up as skipped instead of
// vanishing.
TEST(UsbLibusbTest, ScriptedPrinterOverUsbfs) { GTEST_SKIP() << "built without umockdev"; }

#endif

}  // namespace
}  // namespace ZdBidi::testing
