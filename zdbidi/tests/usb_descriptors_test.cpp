/*
 * Checks the USB descriptor helpers at two levels: pure functions over bytes or text, and
 * functions that issue control requests through a device handle. The second group runs against the
 * fake printer, which logs each setup packet and answers from scripted replies, or from a hook
 * that takes their place. Table rows carry a name or an input that is printed on failure, so a
 * broken rule can be traced to its row.
 */
#include "usb_descriptors.h"

#include <gtest/gtest.h>

#include "byte_order.h"
#include "usb_fake_backend.h"

namespace ZdBidi::testing {
namespace {

using usb::ControlSetup;

// The big-endian length prefix is set apart from the real size, so a reply can claim more or less
// than it holds: WithLength(100, 50) claims 100 bytes and has 50. `total` must be at least 2 to
// hold the prefix.
std::vector<uint8_t> WithLength(size_t length, size_t total) {
  std::vector<uint8_t> out(total, 'x');
  vrn7::putBe16(out, 0, uint16_t(length));
  return out;
}

// Text starts after the two length bytes and ends at the smallest of the stated length, the reply
// size and offset 255. Length 300 gives 255 - 2 = 253 characters; length 100 with 50 bytes gives
// 48. Lengths below 2 must give empty text, not wrap below zero.
TEST(UsbDeviceIdTest, LengthBytesAreClampedToTheReply) {
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    size_t chars;
  };
  const Case cases[] = {
      {"length 200", WithLength(200, 256), 198},
      {"length 300 stops at offset 255", WithLength(300, 256), 253},
      {"length 0xFFFF", WithLength(0xFFFF, 256), 253},
      {"length 0", WithLength(0, 256), 0},
      {"length 1", WithLength(1, 256), 0},
      {"length 2", WithLength(2, 256), 0},
      {"length 3", WithLength(3, 256), 1},
      {"length 100, 50 bytes arrived", WithLength(100, 50), 48},
      {"one byte arrived", {0x01}, 0},
      {"nothing arrived", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(usb::DeviceIdText(c.reply).size(), c.chars) << c.name;
  EXPECT_EQ(usb::DeviceIdText(DeviceIdReply("MDL:VRN-735;")), "MDL:VRN-735;");
}

// An entry without a colon is dropped, a value ends at a second colon, and a later duplicate key
// replaces the earlier one. Spaces and letter case are kept, and an empty key or value is legal.
TEST(UsbDeviceIdTest, KeyValueRules) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* text;
    Map fields;
  };
  const Case cases[] = {
      {"MFG:Quarnel;MDL:VRN-735;CMD:VRN,PNG;", {{"MFG", "Quarnel"}, {"MDL", "VRN-735"}, {"CMD", "VRN,PNG"}}},
      {"MDL:VRN-735", {{"MDL", "VRN-735"}}},
      {"junk;MDL:A", {{"MDL", "A"}}},
      {"MDL:A:B:C;", {{"MDL", "A"}}},
      {"MDL:A;MDL:B;", {{"MDL", "B"}}},
      {" MDL : A ;mdl:b", {{" MDL ", " A "}, {"mdl", "b"}}},
      {"MDL:;:x;;", {{"MDL", ""}, {"", "x"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(usb::SplitDeviceId(c.text), c.fields) << c.text;
}

TEST(UsbDeviceIdTest, ReadersIssueTheClassRequest) {
  FakeUsb usb;
  auto d = usb.AddPrinter("VRN-735", u"S1");
  FakeUsbHandle h(d, usb.clock);
  EXPECT_EQ(usb::RequestDeviceName(h), std::optional<std::string>("VRN-735"));
  EXPECT_EQ(usb::RequestVendorName(h), std::optional<std::string>("Quarnel"));
  EXPECT_EQ(usb::RequestDeviceCMD(h), (std::vector<std::string>{"VRN", "PNG"}));
  // Three readers make three requests, so nothing is cached between them. The changes to
  // `device_id` below rely on this to take effect.
  ASSERT_EQ(d->controls.size(), 3u);
  const auto& s = d->controls[0];
  EXPECT_EQ(s.request_type, 0xA1);
  EXPECT_EQ(s.request, 0x00);
  EXPECT_EQ(s.value, 0);
  EXPECT_EQ(s.index, 0);
  d->device_id = DeviceIdReply("MFG:Quarnel;");
  EXPECT_EQ(usb::RequestDeviceName(h), std::nullopt) << "a missing key is no model name, not an empty one";
  // With no reply set, the fake stalls the request, which must also come back as nullopt.
  d->device_id.reset();
  EXPECT_EQ(usb::RequestDeviceID(h), std::nullopt);
}

TEST(UsbStringDescriptorTest, SerialStrings) {
  struct Case {
    const char* name;
    std::vector<uint8_t> descriptor;
    size_t capacity;
    usb::Result result;
    std::string text;
  };
  auto odd = StringDescriptor(u"ABCDE");
  // The descriptor really has 12 bytes. A stated 11 is rounded down to 10, which leaves the header
  // and four units, "ABCD".
  odd[0] = 11;
  auto wrong_type = StringDescriptor(u"AB");
  wrong_type[1] = 2;
  auto three = StringDescriptor(u"A");
  // Rounded down to 2, this covers the header alone, so the text is empty.
  three[0] = 3;
  // Capacity counts the terminating zero, so 6 leaves room for five characters. With 7, "ABCD"
  // plus the three-byte euro sign would need 8 with the zero, so the sign is left out whole rather
  // than split.
  const Case cases[] = {
      {"plain", StringDescriptor(u"Q12"), 256, usb::kSuccess, "Q12"},
      {"odd length 11 reads 10 bytes", odd, 256, usb::kSuccess, "ABCD"},
      {"length 3 is empty", three, 256, usb::kSuccess, ""},
      {"length 0 is empty", {0, 3}, 256, usb::kSuccess, ""},
      {"wrong type", wrong_type, 256, usb::kDeviceError, ""},
      {"two- and three-byte UTF-8", StringDescriptor(u"\u00e9\u20ac"), 256, usb::kSuccess, "\xc3\xa9\xe2\x82\xac"},
      {"zero unit ends the text", StringDescriptor(std::u16string(u"AB\0CD", 5)), 256, usb::kSuccess, "AB"},
      {"capacity keeps room for the zero", StringDescriptor(u"ABCDEFGH"), 6, usb::kSuccess, "ABCDE"},
      {"a unit that does not fit ends it", StringDescriptor(u"ABCD\u20ac"), 7, usb::kSuccess, "ABCD"},
      {"capacity under 6", StringDescriptor(u"A"), 5, usb::kBadArgument, ""},
      {"longer than it says", {6, 3, 'A', 0, 'B', 0, 'C', 0}, 256, usb::kSuccess, "AB"},
  };
  for (const auto& c : cases) {
    FakeUsb usb;
    auto d = usb.AddPrinter("M", std::nullopt);
    d->strings[5] = c.descriptor;
    FakeUsbHandle h(d, usb.clock);
    // Old content makes the rows that expect "" prove that the call replaces the text, on the
    // wrong-type error too.
    std::string text = "stale";
    EXPECT_EQ(usb::GetStringDescriptor(h, 5, text, c.capacity, 0), c.result) << c.name;
    // What happens to the text after a bad argument is left open.
    if (c.result != usb::kBadArgument) {
      EXPECT_EQ(text, c.text) << c.name;
    }
  }
}

TEST(UsbStringDescriptorTest, ProbeThenWholeDescriptor) {
  FakeUsb usb;
  auto d = usb.AddPrinter("M", u"SER");
  FakeUsbHandle h(d, usb.clock);
  std::string text;
  ASSERT_EQ(usb::GetStringDescriptor(h, 3, text, 256, 0), usb::kSuccess);
  EXPECT_EQ(text, "SER");
  for (const auto& s : d->controls) {
    EXPECT_EQ(s.request_type, 0x80);
    EXPECT_EQ(s.request, 0x06);
    // High byte 3 is the string descriptor type, low byte 3 the string index.
    EXPECT_EQ(s.value, 0x0303);
    EXPECT_EQ(s.index, 0);
  }
  // A failed probe is followed by a 256-byte read; a failure there is the result.
  std::vector<size_t> asked;
  d->control = [&](const ControlSetup&, std::span<uint8_t> data, size_t& got) {
    asked.push_back(data.size());
    if (data.size() == 2) return usb::kPipeStalled;
    const auto bytes = StringDescriptor(u"XY");
    got = std::min(bytes.size(), data.size());
    std::copy_n(bytes.begin(), got, data.begin());
    return usb::kSuccess;
  };
  ASSERT_EQ(usb::GetStringDescriptor(h, 3, text, 256, 0), usb::kSuccess);
  EXPECT_EQ(text, "XY");
  // Two bytes for the probe, 256 after it fails, then 6: the exact size of "XY", 2 + 2 * 2.
  EXPECT_EQ(asked, (std::vector<size_t>{2, 256, 6}));
  d->control = [](const ControlSetup&, std::span<uint8_t>, size_t&) { return usb::kNoDevice; };
  EXPECT_EQ(usb::GetStringDescriptor(h, 3, text, 256, 0), usb::kNoDevice);
}

// Rows sit on both sides of each change in encoded length: 0x7F/0x80 and 0x7FF/0x800. Zero yields
// no bytes, and a lone surrogate such as 0xD800 is encoded like other three-byte units.
TEST(UsbStringDescriptorTest, Utf8OfOneUnit) {
  struct Case {
    uint16_t unit;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{0, {}},
                        {0x41, {0x41}},
                        {0x7F, {0x7F}},
                        {0x80, {0xC2, 0x80}},
                        {0x7FF, {0xDF, 0xBF}},
                        {0x800, {0xE0, 0xA0, 0x80}},
                        {0xD800, {0xED, 0xA0, 0x80}},
                        {0xFFFF, {0xEF, 0xBF, 0xBF}}};
  for (const auto& c : cases) {
    uint8_t out[3] = {};
    const size_t n = usb::SimpleUnicodeToUTF8(c.unit, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.unit;
  }
}

}  // namespace
}  // namespace ZdBidi::testing
