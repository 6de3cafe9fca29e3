/*
 * Checks which print queues are offered to a caller, first with a fixed list and scripted online
 * answers, then with queues on a private print server. enumPrinters takes its queues from a
 * PrinterSource and its online answers from OnlineTests, so the selection rules can be tested
 * without a network. Names go out through a callback whose return value says whether to continue.
 * The server test covers the same path through ZDEnumPrinters, along with the lookups by display
 * name.
 */
#include "printer_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>

#include "cupsd.h"
#include "printer_sim_fixture.h"
#include "printer_api.h"

namespace vrn7::printapi {
namespace {

class FakeSource final : public PrinterSource {
 public:
  explicit FakeSource(std::vector<PrinterEntry> printers) : printers_(std::move(printers)) {}
  std::vector<PrinterEntry> printers() const override { return printers_; }

 private:
  std::vector<PrinterEntry> printers_;
};

// Online tests that answer from a list and record what they were asked.
struct FakeTests {
  std::vector<std::string> onlineHosts, onlineQueues, asked;
  // Both functions hold a pointer to this object, so it must outlive the OnlineTests it returns.
  // The prefixes "lan " and "usb " record which test was used, in the order of the calls.
  OnlineTests tests() {
    return OnlineTests{[this](const std::string& a) {
                         asked.push_back("lan " + a);
                         return std::find(onlineHosts.begin(), onlineHosts.end(), a) != onlineHosts.end();
                       },
                       [this](const std::string& q) {
                         asked.push_back("usb " + q);
                         return std::find(onlineQueues.begin(), onlineQueues.end(), q) != onlineQueues.end();
                       }};
  }
};

// Gathers the listed names with a callback that never stops, and passes on the return code when
// the caller wants it.
std::vector<std::string> listed(const PrinterSource& source, const OnlineTests& tests, int* result = nullptr) {
  std::vector<std::string> names;
  const int r = enumPrinters(
      [&](const std::string& n) {
        names.push_back(n);
        return true;
      },
      source, tests);
  if (result != nullptr) *result = r;
  return names;
}

TEST(EnumPrintersTest, ModelLocalAndOnlineDecideWhichQueuesAreListed) {
  // Each entry differs in one deciding point. "Almost the model" has a space at the end of its
  // model and is left out, so the match is exact. The lookalike ends in FileOutput2 and so gets
  // the normal online test, while the true file-output queue is listed without one.
  const FakeSource source({
      {"Press", "press", kModelName, "socket://10.0.0.5:9100", false},
      {"Press down", "press2", kModelName, "socket://10.0.0.6", false},
      {"Other make", "other", "Acme Jet 9", "socket://10.0.0.5", false},
      {"Shared", "shared", kModelName, "ipp://10.0.0.5/printers/x", true},
      {"Bench", "bench", kModelName, "usb://Quarnel/VRN-735?serial=1", false},
      {"Bench off", "bench2", kModelName, "usb://Quarnel/VRN-735?serial=2", false},
      {"Viewer", "vrn7_FileOutput", kModelName, "file:///dev/null", false},
      {"Viewer lookalike", "vrn7_FileOutput2", kModelName, "socket://10.0.0.9", false},
      {"V6", "v6", kModelName, "ipp://[2001:db8::7]:631/ipp/print", false},
      {"Almost the model", "almost", "Quarnel VRN-7 ", "socket://10.0.0.5", false},
  });
  FakeTests fake;
  // Hosts are given without port or brackets, in the form the online test must receive them:
  // "[2001:db8::7]:631" is asked as "2001:db8::7".
  fake.onlineHosts = {"10.0.0.5", "2001:db8::7"};
  fake.onlineQueues = {"bench"};
  int result = 1;
  EXPECT_EQ(listed(source, fake.tests(), &result), (std::vector<std::string>{"Press", "Bench", "Viewer", "V6"}));
  EXPECT_EQ(result, 0);
  // Other makes and shared queues are never tested; the file-output queue neither.
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"lan 10.0.0.5", "lan 10.0.0.6", "usb bench", "usb bench2",
                                                  "lan 10.0.0.9", "lan 2001:db8::7"}));
}

TEST(EnumPrintersTest, ACallbackThatStopsEndsTheListAtOnce) {
  const FakeSource source({{"A", "a", kModelName, "usb://x", false}, {"B", "b", kModelName, "usb://y", false}});
  FakeTests fake;
  // Both queues are online, so a second call could come only from ignoring the callback's false.
  fake.onlineQueues = {"a", "b"};
  int calls = 0;
  EXPECT_EQ(enumPrinters(
                [&](const std::string&) {
                  ++calls;
                  return false;
                },
                source, fake.tests()),
            kEnumStopped);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(listed(FakeSource({}), fake.tests()), std::vector<std::string>{});
}

TEST(PrinterAddressTest, HostOfTheDeviceUri) {
  struct Case {
    const char* uri;
    const char* host;
  };
  // User name, port and the brackets of an IPv6 address are cut off. A usb, file or empty URI has
  // no host and gives an empty text, which stands for "no address".
  const Case cases[] = {
      {"socket://192.168.0.10:9100", "192.168.0.10"},
      {"socket://192.168.0.10", "192.168.0.10"},
      {"ipp://[::1]/ipp/print", "::1"},
      {"ipp://[fe80::1]:631/printers/q", "fe80::1"},
      {"lpd://user@press.example:515/queue", "press.example"},
      {"usb://Quarnel/VRN-735?serial=A1", ""},
      {"file:///dev/null", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrinterGetAddress(PrinterEntry{"n", "i", kModelName, c.uri, false}), c.host) << c.uri;
  }
}

class CupsPrinterListTest : public test::CupsdTest {};

// Global because ZDEnumPrinters takes a plain function with no argument for context. It has to be
// cleared before each enumeration, or names from the last one remain.
std::vector<std::string> g_seen;
unsigned char collect(const char* name) {
  g_seen.push_back(name);
  return 1;
}
// Returning 0 ends the enumeration; collect returns 1 to go on.
unsigned char stopAtFirst(const char* name) {
  g_seen.push_back(name);
  return 0;
}

TEST_F(CupsPrinterListTest, RealQueuesOfThisModelAndOthers) {
  const std::string model = test::modelPpd(*cupsd_, "VRN7");
  const std::string other = cupsd_->writePpd("Other", cupsd_->recordingFilter());
  // Nothing listens on 127.0.0.1 port 9 or 631 of ::1 here: an echo is all it takes.
  add("a_net", model, "socket://127.0.0.1:9");
  add("b_v6", model, "ipp://[::1]:9/ipp/print");
  add("c_usb", model, "usb://Quarnel/VRN-735?serial=Q1");
  add("d_usb_disabled", model, "usb://Quarnel/VRN-735?serial=Q2");
  add("e_other", other, "socket://127.0.0.1:9");
  add("f_FileOutput", model, "file:///dev/null");
  admin("cupsdisable d_usb_disabled");
  // Gives a_net a description, which becomes its display name. The other queues have none and
  // appear under their queue names.
  admin("lpadmin -p a_net -D Shop-Floor");

  const auto entries = CupsPrinterSource().printers();
  // The disabled queue and the other make are still in the source's list; they are dropped later,
  // during the enumeration. The indexes below rely on the order of the name prefixes a to f.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].displayName, "Shop-Floor");
  EXPECT_EQ(entries[0].makeAndModel, kModelName);
  EXPECT_FALSE(entries[0].remote);
  EXPECT_EQ(entries[4].makeAndModel, "Test Other");

  EXPECT_TRUE(PrinterIsOnlineUSB("c_usb"));
  EXPECT_FALSE(PrinterIsOnlineUSB("d_usb_disabled")) << "paused";
  EXPECT_FALSE(PrinterIsOnlineUSB("no_such_queue"));

  g_seen.clear();
  EXPECT_EQ(ZDEnumPrinters(collect), 0);
  // d_usb_disabled is missing because it is paused, e_other because of its model. The file-output
  // queue is listed although no device answers for it.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"Shop-Floor", "b_v6", "c_usb", "f_FileOutput"}));
  g_seen.clear();
  EXPECT_EQ(ZDEnumPrinters(stopAtFirst), kEnumStopped);
  EXPECT_EQ(g_seen, std::vector<std::string>{"Shop-Floor"});

  char out[kPrinterTextBytes];
  PrinterGetID(out, "Shop-Floor");
  EXPECT_STREQ(out, "a_net");
  PrinterGetIP(out, "Shop-Floor");
  EXPECT_STREQ(out, "127.0.0.1");
  PrinterGetIP(out, "b_v6");
  EXPECT_STREQ(out, "::1");
  PrinterGetIP(out, "c_usb");
  EXPECT_STREQ(out, "");
  // Old text is put in first, so an empty result can come only from the call clearing the buffer.
  std::strcpy(out, "stale");
  PrinterGetID(out, "a_net") /* the queue name is not its display name */;
  EXPECT_STREQ(out, "") << "a printer that is not found clears the text";
}

TEST(CheckIpAddressTest, OnlyNumericAddressesThatAnswer) {
  struct Case {
    const char* text;
    int expected;
  };
  // "localhost" gives 0 although it normally resolves to an address that answers: names are not
  // looked up. Empty and null texts also give 0.
  const Case cases[] = {{"127.0.0.1", 1}, {"::1", 1}, {"localhost", 0}, {"Press Room", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(CheckIpAddress(c.text), c.expected) << (c.text ? c.text : "null");
}

}  // namespace
}  // namespace vrn7::printapi
