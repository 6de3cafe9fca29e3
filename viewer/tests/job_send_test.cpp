// The send button's rules with a fake print system, panel and submitter: which printers are
// offered, what each printer count does, the panel's answers, the button while a job is written,
// and failures alerted with their code.
#include "job_send.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_services.h"
#include "fake_strings.h"
#include "temp_root.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;
using ui::PrinterRef;

// Builds a queue that the send button accepts by default, so a caller changes just the property
// under test. The display name differs from the queue id ("p0 shown" against "p0"), which lets the
// tests tell what the panel lists from what the job is sent to.
ui::PrinterRef queue(const std::string& id, const std::string& model = "Quarnel VRN-7", bool remote = false) {
  auto p = std::make_shared<ui::Printer>();
  p->queue = id;
  p->name = id + " shown";
  p->makeAndModel = model;
  p->deviceUri = "usb://Quarnel/VRN-735?serial=" + id;
  p->remote = remote;
  return p;
}

// Records each submission and returns a preset result. The button has to be looked at from inside
// submit(), because its title is already restored when pushSend returns. observe therefore
// supplies the button fields first, and the three arguments are then written over its blanks.
class FakeSubmitter : public JobSubmitter {
 public:
  struct Call {
    std::string queue, path, title, buttonTitle;
    int shows;  // times the button had been shown when the job was written
  };
  std::vector<Call> calls;
  int result = 100;
  std::function<Call()> observe;
  int submit(const std::string& queue, const std::string& path, const std::string& title) override {
    Call c = observe ? observe() : Call{};
    c.queue = queue, c.path = path, c.title = title;
    calls.push_back(c);
    return result;
  }
};

// The panel is never answered by itself: runPrinterPanel stores the callback and returns, so a
// test can check the state while the panel is up, or close the window, before it calls done.
class FakeWindow : public SendWindow {
 public:
  bool open = true;
  ButtonState button{"T(IDS_BUTTON_PRINTFILE)"};
  int shows = 0;
  struct Panel {
    std::vector<std::string> rows;
    std::function<void(PanelAnswer)> done;
  };
  std::vector<Panel> panels;
  bool isOpen() const override { return open; }
  ButtonState& sendButton() override { return button; }
  void showSendButton() override { ++shows; }
  void runPrinterPanel(const PrnSource& source, std::function<void(PanelAnswer)> done) override {
    Panel p{{}, std::move(done)};
    // The rows are copied out now, so a stored panel does not depend on the source after this
    // call.
    for (int r = 0; r < source.numberOfRows(); ++r) p.rows.push_back(source.objectValue(r));
    panels.push_back(std::move(p));
  }
};

class JobSendTest : public ::testing::Test {
 protected:
  // zd_ and send_ are built from other members, which must stay declared above them, since members
  // are constructed in order of declaration.
  JobSendTest() : zd_(ps_, resources_), send_({strings_, alerts_, main_, zd_, submitter_}) {
    job_ = (root_.root() / "front print.svq7").string();
    // The file has to exist: pushSend does nothing for a path that names no file.
    std::ofstream(job_) << "job";
    submitter_.observe = [this] { return FakeSubmitter::Call{{}, {}, {}, window_->button.title, window_->shows}; };
  }
  // A panel's answer holds the window, as the real panel does until it closes.
  ~JobSendTest() override { window_->panels.clear(); }
  // n accepted online printers (both models), with every kind of queue that is never offered
  // among them.
  void printers(int n) {
    // The rejected queues stand before the accepted ones, so a panel row is not an index into this
    // list. With n = 3, row 2 has to give "p2", while entry 2 here is "other". Both containers are
    // assigned afresh, so a second call leaves nothing of the first.
    ps_.queues = {queue("Shop_FileOutput"), queue("shared", "Quarnel VRN-7", true), queue("other", "Other Printer"),
                  queue("off")};
    // Just "off" is offline. The other three are online, so that each is turned down for its own
    // reason: its name, being remote, or its model.
    ps_.usbOnline = {{"Shop_FileOutput", true}, {"shared", true}, {"other", true}, {"off", false}};
    for (int i = 0; i < n; ++i) {
      const std::string id = "p" + std::to_string(i);
      ps_.queues.push_back(queue(id, i % 2 ? "Quarnel VRN max" : "Quarnel VRN-7"));
      ps_.usbOnline[id] = true;
    }
  }
  std::vector<std::string> alertTexts() const {
    std::vector<std::string> out;
    for (const auto& a : alerts_.shown)
      out.push_back(a.alert.message + (a.alert.informative.empty() ? "" : " / " + a.alert.informative));
    return out;
  }

  ::vrn7::test::TempRoot root_;
  test::FakeStrings strings_;
  ui::testing::FakeAlerts alerts_;
  ui::testing::FakeMainQueue main_;
  ui::testing::FakePrintSystem ps_;
  ui::testing::FakeResources resources_;
  ui::ZdPrinter zd_;
  FakeSubmitter submitter_;
  JobSend send_;
  std::shared_ptr<FakeWindow> window_ = std::make_shared<FakeWindow>();
  std::string job_;
};

// Covers both edges of the panel's range: 1 printer is sent to directly, 2 and 10 bring up the
// panel, 11 is too many. The fixture is shared by the cases, so what was recorded is cleared
// before each push.
TEST_F(JobSendTest, PrinterCountDecidesBetweenAlertSendAndPanel) {
  struct Case {
    int printers;
    std::vector<std::string> alerts;
    bool panel;
    std::vector<std::string> sentTo;  // without a panel
  } cases[] = {
      {0, {"T(IDS_ERR_OFFLINE)"}, false, {}},  {1, {}, false, {"p0"}}, {2, {}, true, {}}, {10, {}, true, {}},
      {11, {"T(IDS_ERR_TOOMANY)"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printers);
    printers(c.printers);
    alerts_.shown.clear();
    submitter_.calls.clear();
    window_->panels.clear();
    send_.pushSend(job_, window_);
    EXPECT_EQ(alertTexts(), c.alerts);
    std::vector<std::string> sent;
    for (const auto& call : submitter_.calls) sent.push_back(call.queue);
    EXPECT_EQ(sent, c.sentTo);
    // Must be an ASSERT, as panels[0] is read below.
    ASSERT_EQ(window_->panels.size(), c.panel ? 1u : 0u);
    if (c.panel) {
      std::vector<std::string> rows;
      for (int i = 0; i < c.printers; ++i) rows.push_back("p" + std::to_string(i) + " shown");
      EXPECT_EQ(window_->panels[0].rows, rows) << "listed by display name, in the print system's order";
    }
  }
}

// An answer is the OK flag and a zero-based row, -1 for none, so {true, 2} sends to "p2". Cancel
// wins over a selected row.
TEST_F(JobSendTest, PanelAnswers) {
  struct Case {
    const char* name;
    PanelAnswer answer;
    bool windowOpen;
    std::vector<std::string> alerts;
    std::vector<std::string> sentTo;
  } cases[] = {
      {"cancel", {false, -1}, true, {}, {}},
      {"cancel with a row selected", {false, 1}, true, {}, {}},
      {"OK without a row", {true, -1}, true, {"T(IDS_NOT_SELECTED)"}, {}},
      {"OK on the third row", {true, 2}, true, {}, {"p2"}},
      {"OK after the window closed", {true, 0}, false, {}, {}},
  };
  printers(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts_.shown.clear();
    submitter_.calls.clear();
    window_->panels.clear();
    window_->open = true;
    send_.pushSend(job_, window_);
    ASSERT_EQ(window_->panels.size(), 1u);
    EXPECT_TRUE(submitter_.calls.empty()) << "nothing is sent while the panel is up";
    // Closed after the panel came up and before its answer, so the window has to be checked again
    // when the answer arrives.
    window_->open = c.windowOpen;
    window_->panels[0].done(c.answer);
    EXPECT_EQ(alertTexts(), c.alerts);
    std::vector<std::string> sent;
    for (const auto& call : submitter_.calls) sent.push_back(call.queue);
    EXPECT_EQ(sent, c.sentTo);
  }
}

// One good printer is set up, so it is the path alone that stops the send. The check comes before
// any printer is queried, which the empty ps_.checked shows.
TEST_F(JobSendTest, PathsThatNameNoFileDoNothing) {
  printers(1);
  fs::create_directory(root_.root() / "folder.svq7");
  for (const std::string& p :
       {std::string(), (root_.root() / "missing.svq7").string(), (root_.root() / "folder.svq7").string()}) {
    send_.pushSend(p, window_);
    EXPECT_TRUE(submitter_.calls.empty()) << p;
    EXPECT_TRUE(alerts_.shown.empty()) << p;
    EXPECT_TRUE(ps_.checked.empty()) << "no printer is even asked: " << p;
  }
}

TEST_F(JobSendTest, ButtonShowsTheSendAndStaysDisabledUntilTheMainQueueRuns) {
  printers(1);
  send_.pushSend(job_, window_);
  ASSERT_EQ(submitter_.calls.size(), 1u);
  const auto& call = submitter_.calls[0];
  EXPECT_EQ(call.buttonTitle, "T(IDS_BUTTON_SENDING)");
  EXPECT_EQ(call.shows, 1) << "drawn before the job is written";
  EXPECT_EQ(call.path, job_);
  EXPECT_EQ(call.title, "front print.svq7") << "the title is the file's last path component";
  EXPECT_EQ(window_->button.title, "T(IDS_BUTTON_PRINTFILE)");
  EXPECT_FALSE(window_->button.enabled);
  EXPECT_EQ(main_.flush(), 1);
  EXPECT_TRUE(window_->button.enabled);
  // One showing before the write and two more by the time the queued step has run.
  EXPECT_EQ(window_->shows, 3);

  // A window closed meanwhile is left alone.
  send_.pushSend(job_, window_);
  // The window closes between the send and the queued step, which must then leave the button as it
  // is: still disabled.
  window_->open = false;
  main_.flush();
  EXPECT_FALSE(window_->button.enabled);
}

// The sign of the result does not tell success from failure: 0, 413 and 500 alert just as -1 does,
// and 100 does not. The alert carries the number unchanged, for example "Error code : -3".
TEST_F(JobSendTest, SendFailuresAlertWithTheirCode) {
  struct Case {
    int result;
    bool alert;
  } cases[] = {
      {100, false},  // every write taken
      {-1, true},    // no job (queue gone or refusing)
      {-2, true},    // document not started
      {-3, true},    // the file could not be read
      {0, true},     // an empty file: nothing printed
      {413, true},   // a write refused by the print server
      {500, true},
  };
  printers(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    alerts_.shown.clear();
    submitter_.result = c.result;
    send_.pushSend(job_, window_);
    // Runs the step that enables the button again; without it the last check of the case would
    // find it disabled.
    main_.flush();
    if (c.alert)
      EXPECT_EQ(alertTexts(), std::vector<std::string>{"T(IDS_ERR_SEND) / Error code : " + std::to_string(c.result)});
    else
      EXPECT_TRUE(alertTexts().empty());
    EXPECT_TRUE(window_->button.enabled) << "the button comes back after a failure too";
  }
}

// The extra queue is a copy of an acceptable one with another URI and no entry in usbOnline, so
// its model is no reason to drop it. Of the six queues listed, p0 alone remains.
TEST_F(JobSendTest, PrinterThatCouldNotBeCheckedIsNotOffered) {
  printers(1);
  // A DNS-SD URI that does not resolve: listed by the applications as not reachable.
  auto dnssd = std::make_shared<ui::Printer>(*queue("bonjour"));
  dnssd->deviceUri = "dnssd://VRN7._pdl-datastream._tcp.local/";
  ps_.queues.push_back(dnssd);
  const auto list = send_.printerGetList(acceptedModels());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->queue, "p0");
}

}  // namespace
}  // namespace vrn7::viewer
