/*
 * Checks which print queues ZdPrinter offers, what address it reads from a device URI and how it
 * sends a test job. Each test fills a fake print system and fake resources, calls ZdPrinter, and
 * where it matters reads back which devices were checked and which jobs were sent. Changes made to
 * the fakes after construction still take effect, and the later steps of some tests rely on that.
 */
#include "zd_printer.h"

#include <gtest/gtest.h>

#include "fake_services.h"

namespace vrn7::ui {
namespace {

using testing::FakePrintSystem;
using testing::FakeResources;

constexpr const char* kModel = "Quarnel VRN-7";

// The shown name differs from the queue id, so code that mixes up the two fails a test.
PrinterRef queue(std::string id, std::string uri, std::string model = kModel, bool remote = false) {
  auto p = std::make_shared<Printer>();
  p->queue = id;
  p->name = id + " shown";
  p->makeAndModel = std::move(model);
  p->deviceUri = std::move(uri);
  p->remote = remote;
  return p;
}

TEST(ZdPrinter, ListKeepsLocalAnsweringQueuesOfTheModelInOrder) {
  FakePrintSystem ps;
  FakeResources res;
  // Each queue left out has its own reason: another model, FileOutput in the name, remote, or no
  // answer. "down" has no entry in the online map, which counts as no answer.
  ps.queues = {
      queue("press", "socket://10.0.0.5:9100"),
      queue("other_model", "socket://10.0.0.6:9100", "Other Printer"),
      queue("press_FileOutput", "file:///dev/null"),
      queue("Shop_FileOutput_2", "usb://Quarnel/VRN-735"),
      queue("shared", "ipp://10.0.0.7/printers/x", kModel, true),
      queue("bench", "usb://Quarnel/VRN-735?serial=Q1"),
      queue("paused_usb", "usb://Quarnel/VRN-746?serial=Q2"),
      queue("v6", "socket://[fe80::12]:9100"),
      queue("down", "socket://10.0.0.9"),
  };
  // The remote queue's host and the USB FileOutput queue are marked online, so they can only be
  // left out for what they are. Network devices are looked up by bare host, without port or
  // brackets, and USB devices by queue name.
  ps.lanOnline = {{"10.0.0.5", true}, {"10.0.0.6", true}, {"10.0.0.7", true}, {"fe80::12", true}};
  ps.usbOnline = {{"bench", true}, {"paused_usb", false}, {"Shop_FileOutput_2", true}};
  ZdPrinter zd(ps, res);
  std::vector<std::string> ids;
  for (const PrinterRef& p : zd.getList(std::string(kModel))) ids.push_back(p->queue);
  EXPECT_EQ(ids, (std::vector<std::string>{"press", "bench", "v6"}));
  // Skipped queues are not even checked.
  EXPECT_EQ(ps.checked, (std::vector<std::string>{"10.0.0.5", "bench", "paused_usb", "fe80::12", "10.0.0.9"}));

  ids.clear();
  // Without a model only that filter falls away; the remote and FileOutput queues stay out.
  for (const PrinterRef& p : zd.getList(std::nullopt)) ids.push_back(p->queue);
  EXPECT_EQ(ids, (std::vector<std::string>{"press", "other_model", "bench", "v6"})) << "no filter: any model";
}

TEST(ZdPrinter, AddressIsTheDeviceHost) {
  struct Case {
    const char* uri;
    const char* address;
  } cases[] = {
      {"socket://192.168.0.10:9100", "192.168.0.10"},   {"socket://[fe80::1]:9100", "fe80::1"},
      {"ipp://[2001:db8::5]/ipp/print", "2001:db8::5"}, {"lpd://press.local/queue", "press.local"},
      {"usb://Quarnel/VRN-735?serial=Q1", ""},          {"", ""},
  };
  FakePrintSystem ps;
  FakeResources res;
  ZdPrinter zd(ps, res);
  // Port, path and the brackets of an IPv6 address are cut off; a USB or empty URI has no host and
  // gives "".
  for (const Case& c : cases) EXPECT_EQ(zd.getAddress(*queue("q", c.uri)), c.address) << c.uri;
}

TEST(ZdPrinter, DnssdPrinterIsResolvedOrListedAsNotReachable) {
  FakePrintSystem ps;
  FakeResources res;
  const std::string found = "dnssd://VRN-7%20Press._pdl-datastream._tcp.local./?uuid=1";
  const std::string lost = "dnssd://VRN-7%20Back._pdl-datastream._tcp.local./?uuid=2";
  ps.queues = {queue("found", found), queue("lost", lost)};
  // Only the first name gets an entry; the second has none and so stays unresolved.
  ps.resolved[found] = "socket://10.0.0.20:9100";
  ps.lanOnline["10.0.0.20"] = true;
  ZdPrinter zd(ps, res);
  const auto list = zd.getList(std::string(kModel));
  ASSERT_EQ(list.size(), 2u) << "neither is dropped";
  EXPECT_EQ(list[0]->queue, "found");
  EXPECT_TRUE(list[0]->reachable);
  EXPECT_EQ(zd.getAddress(*list[0]), "10.0.0.20");
  EXPECT_EQ(list[1]->queue, "lost");
  EXPECT_FALSE(list[1]->reachable);
  EXPECT_EQ(zd.getAddress(*list[1]), "");
  EXPECT_EQ(ps.checked, std::vector<std::string>{"10.0.0.20"}) << "an unresolved name is not pinged";

  // The printer that was found now drops out, and the one left is the unresolved one, still listed
  // as not reachable.
  ps.lanOnline["10.0.0.20"] = false;
  EXPECT_EQ(zd.getList(std::string(kModel)).size(), 1u) << "a resolved printer that does not answer is left out";
}

TEST(ZdPrinter, TestJobResourceIsSentUnchangedOrMissing) {
  FakePrintSystem ps;
  FakeResources res;
  // The bytes 0 and 255 show that the data is sent as binary and does not end at a zero.
  res.files["SetPos.svq7"] = {1, 2, 3, 0, 255};
  res.files["Empty.svq7"] = {};
  ZdPrinter zd(ps, res);
  const PrinterRef p = queue("press", "socket://10.0.0.5");
  EXPECT_EQ(zd.sendData(*p, "SetPos"), 0);
  ASSERT_EQ(ps.sent.size(), 1u);
  EXPECT_EQ(ps.sent[0].queue, "press");
  EXPECT_EQ(ps.sent[0].bytes, res.files["SetPos.svq7"]);
  // sendData adds the extension itself, so "SetPos.svq7" finds nothing. "Empty" does exist, but a
  // resource without bytes counts as missing.
  for (const char* missing : {"SetPos2", "Empty", "SetPos.svq7"}) {
    EXPECT_EQ(zd.sendData(*p, missing), kErrTestJobMissing) << missing;
  }
  EXPECT_EQ(ps.sent.size(), 1u) << "no job for a missing resource";
  ps.sendResult = -203;
  EXPECT_EQ(zd.sendData(*p, "SetPos"), -203) << "the submission's code";
}

}  // namespace
}  // namespace vrn7::ui
