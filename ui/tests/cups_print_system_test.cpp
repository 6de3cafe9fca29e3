#include "cups_print_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cupsd.h"

namespace vrn7::ui {
namespace {

TEST(CupsPrintSystem, SubmissionThatCannotCreateAJobGivesItsCode) {
  if (!testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
  std::string why;
  auto cupsd = testsupport::Cupsd::start({}, &why);
  ASSERT_TRUE(cupsd) << why;
  ASSERT_TRUE(cupsd->addQueue("closed", cupsd->writePpd("closed", cupsd->recordingFilter()), "", &why)) << why;
  ASSERT_TRUE(cupsd->setAccepting("closed", false, &why)) << why;
  CupsPrintSystem cups;
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  for (const char* queue : {"closed", "no_such_queue"}) {
    Printer p;
    p.queue = queue;
    EXPECT_EQ(cups.sendData(p, bytes), kErrJobCreate) << queue;
  }
}

// Without a DNS-SD daemon the name cannot resolve: nothing, at once. (With one running this
// would ask the network, so it is not run there.)
TEST(CupsPrintSystem, UnresolvableDnssdUriGivesNothing) {
  if (std::filesystem::exists("/run/avahi-daemon/socket")) GTEST_SKIP() << "a DNS-SD daemon is running";
  CupsPrintSystem cups;
  cups.resolveTimeout = std::chrono::milliseconds(2000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(cups.resolveDeviceUri("dnssd://VRN-7%20Press._pdl-datastream._tcp.local./?uuid=1"), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace vrn7::ui
