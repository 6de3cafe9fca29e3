#include "error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZdBidi {
namespace {

TEST(ErrorTest, FactoriesCarryTheirCodeAndTheGivenMessage) {
  struct Case {
    Error (*make)(const char*);
    int32_t code;
  };
  const Case cases[] = {
      {&Error::InvalidArgument, 1000},
      {&Error::PrinterNotFound, 1001},
      {&Error::UnsupportedPrinter, 1002},
      {&Error::PrinterNotConnected, 1003},
      {&Error::AccessDenied, 1004},
      {&Error::Timeout, 1005},
      {&Error::IncorrectResponse, 1006},
      {&Error::OutOfMemory, 1007},
      {&Error::OsError, 1008},
      {&Error::UsbPortBusy, 1009},
      {&Error::SystemError, 1010},
      {&Error::CommunicationError, 1011},
      {&Error::Unknown, -1},
  };
  static const char kText[] = "printer";
  for (const auto& c : cases) {
    const Error plain = c.make(nullptr);
    EXPECT_EQ(plain.Code(), c.code);
    EXPECT_EQ(plain.Message(), nullptr);
    EXPECT_STREQ(plain.what(), "ZdBidi error");
    EXPECT_EQ(c.make(kText).Message(), kText) << c.code;
    EXPECT_STREQ(ErrorCodeToString(static_cast<ErrorCode>(c.code)), "ZdBidi error");
  }
  EXPECT_STREQ(ErrorCodeToString(static_cast<ErrorCode>(424242)), "ZdBidi error");
}

TEST(ErrorTest, PrinterResultCodesPassThroughBitForBit) {
  struct Case {
    uint32_t result;
    int32_t code;
  };
  for (const Case c :
       {Case{0xFFFFFFFFu, -1}, Case{1006, 1006}, Case{0x80000000u, INT32_MIN}, Case{0x12345678u, 0x12345678}}) {
    const Error e = Error::FromResponseCode(c.result);
    EXPECT_EQ(e.Code(), c.code);
    EXPECT_EQ(e.Message(), nullptr);
  }
}

TEST(ErrorTest, VerifyHelpersThrowOnlyOnFalse) {
  EXPECT_NO_THROW(VerifyArgument(true));
  EXPECT_NO_THROW(VerifyResponse(true));
  try {
    VerifyArgument(false);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1000);
  }
  try {
    VerifyResponse(false);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1006);
  }
}

TEST(ErrorTest, TransportExceptionTexts) {
  EXPECT_STREQ(communications::TimeoutException().what(), "Timeout");
  EXPECT_STREQ(communications::TimeoutException(communications::kNoDataToRead).what(), "Timeout: no data to read.");
  EXPECT_STREQ(communications::UsbPortBusyException().what(), "USB port busy");
}

}  // namespace
}  // namespace ZdBidi
