// The fake behind every printer-operation test: what it records and returns must be right.
#include "fake_zdbidi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vrn7::ui::testing {
namespace {

TEST(FakeZdbidi, RecordsArgumentsAndScriptsReplies) {
  FakeZdbidi fake;
  const ZdbidiTable& z = fake.table();
  // The first fetch_hostname below uses up this failure and the second gets the standing text.
  // Setting the standing reply afterwards does not drop the queued one.
  fake.queueReply("fetch_hostname", ZdbidiReply::failing(1005));
  fake.setReply("fetch_hostname", ZdbidiReply::ofText("VRN-7"));

  zdbidi_error_tag e{};
  zdbidi_printer_tag* p = z.open_printer("Quarnel VRN-7", &e);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(z.fetch_hostname(p, &e), nullptr);
  EXPECT_EQ(e.code, 1005);
  char* name = z.fetch_hostname(p, &e);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "VRN-7");
  // Success resets the 1005 left by the failed call, so one error record can serve a row of calls.
  EXPECT_EQ(e.code, 0);
  // The failed call handed out nothing; only the returned name is counted until free_string gets
  // it.
  EXPECT_EQ(fake.unfreed(), 1u);
  z.free_string(name);
  z.update_white_color_alignment(p, 1, 4, -2, &e);
  zdbidi_ipv4_address_set_tag a{};
  std::memcpy(&a.address, "\xC0\xA8\x00\x05", 4);
  z.update_ipv4_address(p, a, &e);
  z.close_printer(p);

  EXPECT_EQ(fake.openHandles(), 0u);
  EXPECT_EQ(fake.unfreed(), 0u);
  EXPECT_EQ(fake.misuse(), 0);
  // The failing fetch_hostname is recorded too, so a test sees attempts and not just successes.
  EXPECT_EQ(fake.operations(), (std::vector<ZdbidiCall>{{"fetch_hostname", ""},
                                                        {"fetch_hostname", ""},
                                                        {"update_white_color_alignment", "1, 4, -2"},
                                                        {"update_ipv4_address", "192.168.0.5/0.0.0.0/0.0.0.0"}}));
  EXPECT_EQ(fake.calls().front(), (ZdbidiCall{"open_printer", "\"Quarnel VRN-7\""}));
}

TEST(FakeZdbidi, ClosedHandleAndFailedOpenBehaveAsTheLibrary) {
  FakeZdbidi fake;
  const ZdbidiTable& z = fake.table();
  zdbidi_error_tag e{};
  // No reply is set here: the null name alone gives code 1000, with the name of the bad parameter
  // in what.
  EXPECT_EQ(z.open_printer(nullptr, &e), nullptr);
  EXPECT_EQ(e.code, 1000);
  EXPECT_STREQ(e.what, "printer_name");

  fake.setReply("open_printer", ZdbidiReply::failing(1001));
  EXPECT_EQ(z.open_printer("gone", &e), nullptr);
  EXPECT_EQ(e.code, 1001);
  // An operation on no handle, as after a failed open.
  EXPECT_FALSE(z.is_maintenance_mode_acceptable(nullptr, &e));
  // The 1001 from the failed open has been replaced, so the code belongs to the latest call.
  EXPECT_EQ(e.code, 1000);
  EXPECT_STREQ(e.what, "printer");
}

TEST(FakeZdbidi, EepromBlocksAndLogChunks) {
  FakeZdbidi fake;
  const ZdbidiTable& z = fake.table();
  std::vector<uint8_t> data(440, 0);
  // A marker close to the end of the 440 bytes shows that the block's tail arrives, not just its
  // start.
  data[432] = 7;
  fake.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(data));
  fake.setReply("fetch_log", ZdbidiReply::ofChunks({{1, 2}, {3}, {4, 5, 6}}));
  zdbidi_error_tag e{};
  zdbidi_printer_tag* p = z.open_printer("q", &e);
  zdbidi_eeprom_block_data_tag* block = z.load_eeprom_block_data(p, 0x8016, &e);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->length, 440u);
  EXPECT_EQ(block->data[432], 7);
  z.free_eeprom_block_data(block);

  // The callback stops after the second chunk.
  std::vector<size_t> got;
  // The lambda captures nothing, so that it can convert to a plain function pointer; the vector
  // travels through the user pointer. It returns false once it holds two sizes, so the sizes are 2
  // and 1 and the last chunk, of three bytes, is not delivered.
  z.fetch_log(
      p,
      [](void* user, const uint8_t*, size_t n) {
        auto& v = *static_cast<std::vector<size_t>*>(user);
        v.push_back(n);
        return v.size() < 2;
      },
      &got, &e);
  z.close_printer(p);
  EXPECT_EQ(got, (std::vector<size_t>{2, 1}));
  // Integers are recorded in decimal: 0x8016 is 32790.
  EXPECT_EQ(fake.operations().front(), (ZdbidiCall{"load_eeprom_block_data", "32790"}));
  EXPECT_EQ(fake.unfreed(), 0u);
}

}  // namespace
}  // namespace vrn7::ui::testing
