/*
 * Checks device matching, busy retry, reading, writing and the connector layer of the USB code
 * against scripted devices. Nearly every test builds a FakeUsb, gives its device a list of
 * transfer steps, runs the code through the environment from Env(), and then compares the result
 * with what the device recorded. Time comes from the fake's clock, which advances by the scripted
 * durations and by the pauses of the code under test, so elapsed times are exact and no real
 * waiting takes place. The last test is the exception and uses the system's own backend.
 */
#include "usb_port.h"

#include <gtest/gtest.h>

#include "code_of.h"
#include "error.h"
#include "usb_connector.h"
#include "usb_fake_backend.h"

namespace ZdBidi::testing {
namespace {

using communications::TimeoutException;
using communications::UsbDeviceAddress;
using communications::UsbPortBusyException;
using communications::mac::UsbConnector;
using communications::mac::UsbPort;
using usb::QLUSBDeviceController;
using Bytes = std::vector<uint8_t>;

// --- finding the printer ---------------------------------------------------------

struct DeviceSetup {
  std::string model;                     // "" with no_id: no device ID at all
  std::optional<std::u16string> serial;  // none: no serial string
  // The table below fills these fields by position, so their order must not change: in {"VRN-735",
  // u"A", 0x1234, true, false, true} the sixth value sets busy.
  uint16_t vendor = 0x1234;
  bool printer_class = true;
  bool open_fails = false;
  bool busy = false;
  bool no_id = false;
  // The ID is present but names the model under MODEL instead of MDL.
  bool no_mdl = false;
  uint8_t interface_number = 0;
};

TEST(UsbMatchingTest, DeviceMatchingTable) {
  struct Case {
    const char* name;
    std::vector<DeviceSetup> devices;
    std::optional<std::string> model;
    std::optional<std::string> serial;
    usb::Result result;
    int opened;  // index, -1 none
  };
  // An unset filter accepts any device, which differs from "": that is a filter and demands a
  // serial string that exists and is empty.
  const std::optional<std::string> any;
  const Case cases[] = {
      {"serial picks the second of two", {{"VRN-735", u"A1"}, {"VRN-735", u"B2"}}, "VRN-735", "B2", 0, 1},
      {"no serial filter takes the first", {{"VRN-735", u"A1"}, {"VRN-735", u"B2"}}, "VRN-735", any, 0, 0},
      {"empty serial matches only an empty string",
       {{"VRN-735", std::nullopt}, {"VRN-735", u"A"}, {"VRN-735", u""}},
       "VRN-735",
       "",
       0,
       2},
      {"no serial string never matches a set filter",
       {{"VRN-735", std::nullopt}},
       "VRN-735",
       "",
       usb::kNoMatchingDevice,
       -1},
      {"model is compared exactly",
       {{"vrn-735", u"A"}, {"VRN-735 ", u"A"}, {"VRN-746", u"A"}},
       "VRN-735",
       any,
       usb::kNoMatchingDevice,
       -1},
      {"an ID without MDL is never opened",
       {{"VRN-735", u"A", 0x1234, true, false, false, false, true}},
       "VRN-735",
       any,
       usb::kNoMatchingDevice,
       -1},
      {"no device ID",
       {{"VRN-735", u"A", 0x1234, true, false, false, true}},
       "VRN-735",
       any,
       usb::kNoMatchingDevice,
       -1},
      {"the host's own devices are skipped",
       {{"VRN-735", u"A", usb::kHostVendorId}, {"VRN-735", u"B"}},
       "VRN-735",
       any,
       0,
       1},
      {"not printer class", {{"VRN-735", u"A", 0x1234, false}}, "VRN-735", any, usb::kNoMatchingDevice, -1},
      {"printer class on interface 1 only",
       {{"VRN-735", u"A", 0x1234, true, false, false, false, false, 1}},
       "VRN-735",
       any,
       usb::kNoMatchingDevice,
       -1},
      {"a device that cannot be opened is passed over",
       {{"VRN-735", u"A", 0x1234, true, true}, {"VRN-735", u"B"}},
       "VRN-735",
       any,
       0,
       1},
      {"held device alone is busy",
       {{"VRN-735", u"A", 0x1234, true, false, true}},
       "VRN-735",
       any,
       usb::kExclusiveAccess,
       -1},
      {"a held device does not hide a free match",
       {{"VRN-746", u"X", 0x1234, true, false, true}, {"VRN-735", u"B"}},
       "VRN-735",
       any,
       0,
       1},
      {"no devices", {}, "VRN-735", any, usb::kNoMatchingDevice, -1},
  };
  for (const auto& c : cases) {
    FakeUsb fake;
    std::vector<std::shared_ptr<FakeUsbDevice>> devices;
    for (const auto& s : c.devices) {
      // Starts from a printer that would match and then spoils single properties, so a row that is
      // refused is refused for the property it names.
      auto d = fake.AddPrinter(s.model, s.serial);
      d->info.vendor_id = s.vendor;
      d->info.interfaces[0].number = s.interface_number;
      d->info.interfaces[0].alt_settings[0].interface_class = s.printer_class ? usb::kPrinterClass : 0xFF;
      d->open_fails = s.open_fails;
      // An hour of fake time, far longer than any retry, so the device stays held for the whole
      // case.
      if (s.busy) d->held_until = fake.clock->now + std::chrono::hours(1);
      if (s.no_id) d->device_id.reset();
      if (s.no_mdl) d->device_id = DeviceIdReply("MFG:Quarnel;MODEL:" + s.model + ";");
      devices.push_back(d);
    }
    QLUSBDeviceController controller(fake.Env(), "Quarnel", c.model, c.serial);
    EXPECT_EQ(controller.OpenUSBDevice(), c.result) << c.name;
    EXPECT_EQ(controller.DeviceIsValid(), c.opened >= 0) << c.name;
    for (size_t i = 0; i < devices.size(); ++i) {
      // The chosen device must be the only one claimed. Candidates opened just to read their ID or
      // serial have to be released and, as checked next, closed again.
      EXPECT_EQ(devices[i]->held, int(i) == c.opened ? 1 : 0) << c.name << " device " << i;
      if (int(i) != c.opened) {
        EXPECT_EQ(devices[i]->open_handles, 0) << c.name << " device " << i;
      }
      // 0xA1 marks a class request to an interface, which is how the device ID is asked for.
      const bool asked_id = std::any_of(devices[i]->controls.begin(), devices[i]->controls.end(),
                                        [](const usb::ControlSetup& s) { return s.request_type == 0xA1; });
      // Vendor and interface class are known from the descriptors, so these devices must be ruled
      // out before any class request; the same request can mean something else to a device of
      // another class.
      if (!c.devices[i].printer_class || c.devices[i].vendor == usb::kHostVendorId) {
        EXPECT_FALSE(asked_id) << c.name << ": class request to device " << i;
      }
    }
    if (c.opened >= 0) {
      // Each row that opens a device gives that device a serial, so the dereference holds. Copying
      // char16_t units into a narrow string works because the serials in the table are ASCII.
      EXPECT_EQ(controller.SerialNumber(), std::optional<std::string>(std::string(c.devices[c.opened].serial->begin(),
                                                                                  c.devices[c.opened].serial->end())))
          << c.name;
      EXPECT_EQ(controller.DeviceName(), std::optional<std::string>("VRN-735")) << c.name;
      EXPECT_EQ(controller.VendorName(), std::optional<std::string>("Quarnel")) << c.name;
    } else {
      // Nothing read from a refused candidate may remain visible in the controller.
      EXPECT_EQ(controller.IEEE1284DeviceID(), std::nullopt) << c.name;
      EXPECT_EQ(controller.MaxPacketSize(), 0u) << c.name;
    }
  }
}

TEST(UsbMatchingTest, PipesAndAlternateSettings) {
  FakeUsb fake;
  auto d = fake.AddPrinter("VRN-735", u"A", 64);
  // Endpoint 0x83 (interrupt) and a second bulk IN come after the first ones and are not used.
  auto& eps = d->info.interfaces[0].alt_settings[0].endpoints;
  eps.push_back({0x83, usb::TransferType::Interrupt, 8, 1});
  // Its packet size of 1024 would show up in MaxPacketSize if the later endpoint replaced the
  // first bulk IN.
  eps.push_back({0x84, usb::TransferType::Bulk, 1024, 0});
  d->in = {BulkStep{{1, 2, 3}}};
  {
    QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
    ASSERT_EQ(c.OpenUSBDevice(), usb::kSuccess);
    EXPECT_EQ(c.MaxPacketSize(), 64u) << "reads are sized by the bulk-in pipe, not the bulk-out one found later";
    Bytes buf(64);
    size_t n = 0;
    EXPECT_EQ(c.ReadPipeToBuffer(buf.data(), buf.size(), n), usb::kSuccess);
    EXPECT_EQ(n, 3u);
    // The device already reports setting 0, so no setting is sent.
    EXPECT_TRUE(d->alt_sets.empty());
    // Closed explicitly so that the effects can be checked while the controller still exists; its
    // destructor runs only after these checks.
    c.CloseUSBDevice();
    EXPECT_EQ(d->cleared, (Bytes{0x82, 0x01})) << "halt cleared on bulk in, then bulk out";
    EXPECT_EQ(d->held, 0);
    EXPECT_EQ(d->open_handles, 0);
  }
  // Alternate setting 1 read back from the device is set to 0 again.
  d->alt = 1;
  d->cleared.clear();
  {
    QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
    ASSERT_EQ(c.OpenUSBDevice(), usb::kSuccess);
    // The pairs are interface number and alternate setting.
    EXPECT_EQ(d->alt_sets, (std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}}));
  }
  EXPECT_EQ(d->open_handles, 0) << "the destructor closes";
  // No endpoints in setting 0: setting 1 is selected and kept.
  d->alt_sets.clear();
  d->alt = 0;
  auto& alts = d->info.interfaces[0].alt_settings;
  // Copy first, then empty the original: setting 1 keeps the endpoints and setting 0 has none.
  // Growing the list may move its elements, so eps must not be used from here on.
  alts.push_back(alts[0]);
  alts[0].endpoints.clear();
  {
    QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
    ASSERT_EQ(c.OpenUSBDevice(), usb::kSuccess);
    EXPECT_EQ(d->alt_sets, (std::vector<std::pair<uint8_t, uint8_t>>{{0, 1}}));
    EXPECT_EQ(c.MaxPacketSize(), 64u);
  }
  // A stalled GET_INTERFACE clears the endpoints and goes on; another failure gives the device up.
  alts.erase(alts.begin());
  d->alt_sets.clear();
  d->cleared.clear();
  d->get_interface = usb::kPipeStalled;
  {
    QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
    EXPECT_EQ(c.OpenUSBDevice(), usb::kSuccess);
    // Checked before the controller closes, so these two entries come from opening after the stall
    // and not from the clearing that a close does.
    EXPECT_EQ(d->cleared, (Bytes{0x82, 0x01}));
  }
  d->get_interface = usb::kNoDevice;
  QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
  // The device's own error is not passed on: a device given up this way counts as no match, and it
  // must be left released and closed.
  EXPECT_EQ(c.OpenUSBDevice(), usb::kNoMatchingDevice);
  EXPECT_EQ(d->held, 0);
  EXPECT_EQ(d->open_handles, 0);
}

TEST(UsbMatchingTest, NoEnumeration) {
  FakeUsb fake;
  fake.AddPrinter("VRN-735", u"A");
  // A matching printer is attached, so the result comes from the failed enumeration alone, which
  // is reported like an empty bus.
  fake.backend->enumerate_result = usb::kGeneralError;
  QLUSBDeviceController c(fake.Env(), {}, "VRN-735", {});
  EXPECT_EQ(c.OpenUSBDevice(), usb::kNoMatchingDevice);
  EXPECT_FALSE(c.DeviceIsValid());
}

// --- busy retry ------------------------------------------------------------------

TEST(UsbPortTest, BusyPortIsRetriedForThreeSeconds) {
  struct Case {
    Millis held;
    bool opens;
    Millis elapsed;
  };
  // Attempts come every 300 ms. A port held for 2000 ms is still busy at 1800 and opens at 2100;
  // one held for 3000 ms is free again at exactly 3000 and still opens. With 4000 ms the attempt
  // at 3000 fails, one more pause follows, and the port gives up at 3300.
  for (const Case c : {Case{Millis(2000), true, Millis(2100)}, Case{Millis(4000), false, Millis(3300)},
                       Case{Millis(3000), true, Millis(3000)}, Case{Millis(0), true, Millis(0)}}) {
    FakeUsb fake;
    auto d = fake.AddPrinter("VRN-735", u"A");
    d->held_until = fake.clock->now + c.held;
    if (c.opens) {
      UsbPort port("Quarnel", "VRN-735", "A", fake.Env());
      EXPECT_EQ(port.MaxPacketSize(), 512u);
      EXPECT_EQ(d->held, 1);
    } else {
      EXPECT_THROW(UsbPort("Quarnel", "VRN-735", "A", fake.Env()), UsbPortBusyException);
      // The constructor threw, so no destructor of the port will run; every handle must be closed
      // by then.
      EXPECT_EQ(d->open_handles, 0);
    }
    EXPECT_EQ(fake.clock->Elapsed(), c.elapsed) << c.held.count();
    for (auto s : fake.clock->sleeps) EXPECT_EQ(s, Millis(300));
  }
}

// --- reading ---------------------------------------------------------------------

TEST(UsbPortTest, ReadRetries) {
  // A step holds the data, the result and the time that the transfer takes.
  const BulkStep timeout{{}, usb::kTransactionTimeout, Millis(250)};
  struct Case {
    const char* name;
    std::deque<BulkStep> in;
    bool throws;
    uint32_t count;
    bool ok;
    Millis elapsed;
    size_t attempts;
  };
  // After a time-out the next try starts 500 ms after the start of the last one: two time-outs of
  // 250 ms put the third try at 1000 ms. A try that took 700 ms is past that mark and is followed
  // at once. A silent printer gets six tries, and the last one ends at 5 * 500 + 250 = 2750 ms
  // with no pause after it.
  const Case cases[] = {
      {"data at once", {BulkStep{{1, 2, 3}}}, false, 3, true, Millis(0), 1},
      {"two time-outs, then data about a second later",
       {timeout, timeout, BulkStep{{7}}},
       false,
       1,
       true,
       Millis(1000),
       3},
      {"five time-outs, then data",
       {timeout, timeout, timeout, timeout, timeout, BulkStep{{7}}},
       false,
       1,
       true,
       Millis(2500),
       6},
      {"silent printer", {}, true, 0, false, Millis(2750), 6},
      {"time-out after some bytes keeps them",
       {BulkStep{{4, 5}, usb::kTransactionTimeout, Millis(250)}},
       false,
       2,
       true,
       Millis(250),
       1},
      {"stall", {BulkStep{{}, usb::kPipeStalled}}, false, 0, false, Millis(0), 1},
      {"failure after a time-out", {timeout, BulkStep{{}, usb::kNoDevice}}, false, 0, false, Millis(500), 2},
      {"slow failure waits no more",
       {BulkStep{{}, usb::kTransactionTimeout, Millis(700)}, BulkStep{{9}}},
       false,
       1,
       true,
       Millis(700),
       2},
  };
  for (const auto& c : cases) {
    FakeUsb fake;
    auto d = fake.AddPrinter("VRN-735", u"A", 64);
    d->in = c.in;
    UsbPort port("Quarnel", "VRN-735", nullptr, fake.Env());
    Bytes buffer(64, 0xEE);
    // Starts as the opposite of the expected value, so the check fails if Read leaves it
    // untouched.
    bool ok = !c.ok;
    uint32_t count = 0;
    if (c.throws) {
      try {
        port.Read(buffer.data(), buffer.size(), ok);
        ADD_FAILURE() << c.name;
      } catch (const TimeoutException& e) {
        EXPECT_STREQ(e.what(), "Timeout: no data to read.");
      }
    } else {
      count = port.Read(buffer.data(), buffer.size(), ok);
      EXPECT_EQ(ok, c.ok) << c.name;
    }
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(fake.clock->Elapsed(), c.elapsed) << c.name;
    // One entry per transfer, so this counts the tries.
    EXPECT_EQ(d->read_sizes.size(), c.attempts) << c.name;
  }
}

TEST(UsbPortTest, ReadsEndAtTheExchangeLimit) {
  FakeUsb fake;
  auto d = fake.AddPrinter("VRN-735", u"A");
  UsbPort port("Quarnel", "VRN-735", nullptr, fake.Env());
  Bytes buffer(512);
  bool ok = false;
  // The second reply is ready and waiting, so the later exception can only come from the limit and
  // not from silence.
  d->in = {BulkStep{{1}}, BulkStep{{2}}};
  EXPECT_EQ(port.Read(buffer.data(), buffer.size(), ok), 1u);
  // Advances by exactly the limit: reaching it is enough to end reading.
  fake.clock->now += communications::mac::kUsbExchangeLimit;
  EXPECT_THROW(port.Read(buffer.data(), buffer.size(), ok), TimeoutException);
  EXPECT_EQ(d->read_sizes.size(), 1u) << "no transfer past the limit";
}

TEST(UsbPortTest, NoDeviceIsNotAnErrorUntilUsed) {
  FakeUsb fake;
  fake.AddPrinter("VRN-746", u"A");
  UsbPort port("Quarnel", "VRN-735", nullptr, fake.Env());
  EXPECT_EQ(CodeOf([&] { port.GetIEEE1284DeviceID(); }), 1002);
  const Bytes data{1, 2, 3};
  EXPECT_TRUE(port.Write(data.data(), data.size())) << "nothing to send to is a success";
  Bytes buffer(8);
  bool ok = false;
  // Reading without a device is an empty success and not a time-out, so callers cannot take ok as
  // proof that a printer is there.
  EXPECT_EQ(port.Read(buffer.data(), buffer.size(), ok), 0u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(port.MaxPacketSize(), 0u);
  // A missing device is not retried; the pauses are for a busy one.
  EXPECT_EQ(fake.clock->Elapsed(), Millis(0));
  // A port made without any address behaves like one whose printer was not found.
  UsbPort bare(fake.Env());
  EXPECT_EQ(CodeOf([&] { bare.GetIEEE1284DeviceID(); }), 1002);
}

// --- writing ---------------------------------------------------------------------

TEST(UsbPortTest, WriteRetry) {
  Bytes data(1000);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a remainder sent
  // from a wrong offset would normally show up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  // The fourth value is the number of bytes the device accepts before the step ends.
  const BulkStep slow_timeout{{}, usb::kTransactionTimeout, Millis(1000), 0};
  const BulkStep took_nothing{{}, usb::kSuccess, Millis(0), 0};
  struct Case {
    const char* name;
    std::deque<BulkStep> out;
    bool ok;
    size_t delivered;
    int calls;
    Millis elapsed;
  };
  // A step that accepts some bytes is followed at once by the rest: 1, then 998, then the last 1.
  // Time-outs of 1000 ms stop after the fourth, since at 3000 ms the limit is reached but not
  // passed. A success without a byte costs a 300 ms pause, without which it would spin; tries at
  // 0, 300 and so on up to 3300 make 12 calls. When the script runs out, the device accepts
  // everything.
  const Case cases[] = {
      {"whole at once", {}, true, 1000, 1, Millis(0)},
      {"partial then the rest once",
       {BulkStep{{}, usb::kTransactionTimeout, Millis(100), 300}},
       true,
       1000,
       2,
       Millis(100)},
      {"three partial attempts",
       {BulkStep{{}, usb::kTransactionTimeout, Millis(10), 1}, BulkStep{{}, usb::kTransactionTimeout, Millis(10), 998}},
       true,
       1000,
       3,
       Millis(20)},
      {"short success goes on with the rest", {BulkStep{{}, usb::kSuccess, Millis(0), 400}}, true, 1000, 2, Millis(0)},
      {"stall stops at once", {BulkStep{{}, usb::kPipeStalled, Millis(0), 200}}, false, 200, 1, Millis(0)},
      {"gone device stops at once", {BulkStep{{}, usb::kNoDevice, Millis(0), 0}}, false, 0, 1, Millis(0)},
      {"not accepted within 3 s",
       {slow_timeout, slow_timeout, slow_timeout, slow_timeout, slow_timeout},
       false,
       0,
       4,
       Millis(4000)},
      {"success without a byte pauses before the next try", {took_nothing, took_nothing}, true, 1000, 3, Millis(600)},
      {"success without a byte, for ever", std::deque<BulkStep>(100, took_nothing), false, 0, 12, Millis(3300)},
  };
  for (const auto& c : cases) {
    FakeUsb fake;
    auto d = fake.AddPrinter("VRN-735", u"A");
    d->out = c.out;
    UsbPort port("Quarnel", "VRN-735", nullptr, fake.Env());
    const Millis before = fake.clock->Elapsed();
    EXPECT_EQ(port.Write(data.data(), data.size()), c.ok) << c.name;
    // Compares with the start of the data, so a byte sent twice or left out between attempts fails
    // the case.
    EXPECT_EQ(d->written, Bytes(data.begin(), data.begin() + std::ptrdiff_t(c.delivered))) << c.name;
    EXPECT_EQ(d->write_calls, c.calls) << c.name;
    EXPECT_EQ(fake.clock->Elapsed() - before, c.elapsed) << c.name;
  }
  FakeUsb fake;
  auto d = fake.AddPrinter("VRN-735", u"A");
  UsbPort port("Quarnel", "VRN-735", nullptr, fake.Env());
  // The opposite of writing without a device, which returns true: with a printer open, an empty
  // write returns false and no transfer is made.
  EXPECT_FALSE(port.Write(data.data(), 0)) << "no data is not a write";
  EXPECT_EQ(d->write_calls, 0);
}

// --- collecting read -------------------------------------------------------------

TEST(UsbCollectingReadTest, TimeOuts) {
  const BulkStep quiet{{}, usb::kTransactionTimeout, Millis(250)};
  using Seconds = std::chrono::seconds;
  struct Case {
    const char* name;
    Seconds no_data;
    std::deque<BulkStep> in;
    // Unset when nothing was collected, whether through silence or failure; bytes that did arrive
    // are returned even if a failure ended the read.
    std::optional<Bytes> result;
    Millis elapsed;
  };
  // Reads are 100 ms apart. In the first row they start at 0, 100 and 200, and the quiet one ends
  // at 450 ms. A silent printer has quiet reads ending at 250, 600 and so on every 350 ms; 2700 is
  // still below the 3 seconds, so the read that ends at 3050 is the last.
  const Case cases[] = {
      {"pieces until a quiet read", Seconds(3), {BulkStep{{1, 2}}, BulkStep{{3}}, quiet}, Bytes{1, 2, 3}, Millis(450)},
      {"data after a quiet start", Seconds(3), {quiet, quiet, BulkStep{{5}}, quiet}, Bytes{5}, Millis(1050)},
      {"silent for the no-data time", Seconds(3), {}, std::nullopt, Millis(3050)},
      {"zero no-data time gives up after one read", Seconds(0), {}, std::nullopt, Millis(250)},
      {"failure returns what was collected",
       Seconds(3),
       {BulkStep{{8}}, BulkStep{{}, usb::kPipeStalled}},
       Bytes{8},
       Millis(100)},
      {"failure with nothing collected", Seconds(3), {BulkStep{{}, usb::kNoDevice}}, std::nullopt, Millis(0)},
  };
  for (const auto& c : cases) {
    FakeUsb fake;
    auto d = fake.AddPrinter("VRN-735", u"A");
    d->in = c.in;
    QLUSBDeviceController controller(fake.Env(), {}, "VRN-735", {});
    ASSERT_EQ(controller.OpenUSBDevice(), usb::kSuccess);
    EXPECT_EQ(controller.ReadPipeToBuffer(c.no_data, Seconds(3)), c.result) << c.name;
    EXPECT_EQ(fake.clock->Elapsed(), c.elapsed) << c.name;
    // Transfers are sized by the bulk IN packet, 512 by default in the fake.
    for (size_t n : d->read_sizes) EXPECT_EQ(n, 512u);
  }
  // A printer that never stops talking is cut off at the completion time-out.
  FakeUsb fake;
  auto d = fake.AddPrinter("VRN-735", u"A");
  // Each reply takes 50 ms and is followed by the 100 ms pause, so reply 20 ends at 2900 ms and
  // reply 21 at 3050, the first past 3 seconds. That gives the 21 bytes expected below; the other
  // replies stay unread.
  for (int i = 0; i < 100; ++i) d->in.push_back(BulkStep{{uint8_t(i)}, usb::kSuccess, Millis(50)});
  usb::USBCommunicator communicator(fake.Env(), {}, "VRN-735", {});
  ASSERT_EQ(communicator.OpenUSBDevice(), usb::kSuccess);
  const auto bytes = communicator.ReadOpenedDevice();
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 21u);
  EXPECT_GT(fake.clock->Elapsed(), Millis(3000));
}

// --- connector ---------------------------------------------------------------------

TEST(UsbConnectorTest, OpensAndQueries) {
  FakeUsb fake;
  auto d = fake.AddPrinter("VRN-735", u"Q12", 64);
  UsbConnector connector(UsbDeviceAddress{"Quarnel", "VRN-735", "Q12"}, fake.Env());
  EXPECT_EQ(connector.Interface(), communications::InterfaceKind::Usb);
  // True although no port has been opened yet.
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(connector.GetIEEE1284DeviceID(), "MFG:Quarnel;CMD:VRN,PNG;MDL:VRN-735;");
  EXPECT_EQ(d->open_handles, 0) << "the device-ID query closes its port";
  // The query used a port of its own, so the connector still has no packet size; it gets one from
  // OpenUsb.
  EXPECT_EQ(connector.MaxPacketSize(), 0u);
  {
    auto stream = connector.OpenUsb();
    EXPECT_EQ(connector.MaxPacketSize(), 64u);
    const Bytes data{9, 8, 7};
    EXPECT_TRUE(stream->SendData(data.data(), data.size()));
    EXPECT_EQ(d->written, data);
    d->in = {BulkStep{{1, 2, 3, 4, 5}}};
    Bytes buffer(4, 0);
    bool ok = false;
    // The buffer's size bounds the read: of the five bytes sent, the first four arrive.
    EXPECT_EQ(stream->RecieveData(buffer, ok), 4u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(d->held, 1);
  }
  // The stream owns the port, so the end of its scope releases and closes the device.
  EXPECT_EQ(d->held, 0);
  EXPECT_EQ(d->open_handles, 0);
  try {
    connector.OpenNetwork(48000);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "attempted to open the network for USB printer");
  }

  UsbConnector other(UsbDeviceAddress{"Quarnel", "VRN-735", "nope"}, fake.Env());
  EXPECT_EQ(CodeOf([&] { other.GetIEEE1284DeviceID(); }), 1002);
  // Opening succeeds even without a match, and the returned stream is dropped at once. Code that
  // needs a printer has to look at the device ID or the packet size.
  other.OpenUsb();
  EXPECT_EQ(other.MaxPacketSize(), 0u) << "no device could be opened";
  // Long enough for both calls below, each of which uses up its own retry time on the fake clock.
  d->held_until = fake.clock->now + std::chrono::hours(1);
  EXPECT_THROW(connector.GetIEEE1284DeviceID(), UsbPortBusyException);
  EXPECT_THROW(connector.OpenUsb(), UsbPortBusyException);
}

TEST(UsbConnectorTest, SystemBackendFindsNothingHereCleanly) {
  // Whatever this machine has attached, no device answers this model.
  UsbConnector connector(UsbDeviceAddress{"Quarnel", "no such model \x01", std::nullopt});
  EXPECT_EQ(CodeOf([&] { connector.GetIEEE1284DeviceID(); }), 1002);
  auto stream = connector.OpenUsb();
  EXPECT_EQ(connector.MaxPacketSize(), 0u);
  // The factory function must give a connector that behaves like the one built directly, here with
  // a serial filter as well.
  auto created = communications::CreateUsbConnector(UsbDeviceAddress{"Quarnel", "no such model \x01", "S"});
  EXPECT_EQ(created->Interface(), communications::InterfaceKind::Usb);
  EXPECT_EQ(CodeOf([&] { created->GetIEEE1284DeviceID(); }), 1002);
}

}  // namespace
}  // namespace ZdBidi::testing
