// Sending a job file the user opened to a printer: the online queues of the accepted models, the
// choice among two to ten of them, and one raw print job with the source-file-name command put in
// behind the job name. The window shows the send button and the printer panel; the rest is here.
#ifndef VRN7_VIEWER_JOB_SEND_H
#define VRN7_VIEWER_JOB_SEND_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document.h"
#include "geometry.h"
#include "printer_list.h"
#include "services.h"
#include "zd_printer.h"

namespace vrn7::viewer {

// Compared exactly with a queue's make and model.
inline const std::vector<std::string>& acceptedModels() {
  static const std::vector<std::string> models{"Quarnel VRN max", printapi::kModelName};
  return models;
}
// More online printers than this cannot be chosen from.
inline constexpr std::size_t kMaxPrinterChoice = 10;
inline constexpr const char* kSendFailedKey = "IDS_ERR_SEND";

// The printer table's rows: the queues offered, each shown by its display name in every column.
class PrnSource {
 public:
  void setPrinters(std::vector<ui::PrinterRef> printers) { arrayPrn_ = std::move(printers); }
  const std::vector<ui::PrinterRef>& arrayPrn() const { return arrayPrn_; }
  int numberOfRows() const { return static_cast<int>(arrayPrn_.size()); }
  std::string objectValue(int row) const;

 private:
  std::vector<ui::PrinterRef> arrayPrn_;
};

// One raw print job of a job file (the print interface's streaming insertion, no options).
class JobSubmitter {
 public:
  virtual ~JobSubmitter() = default;
  // 100 (the print system's "continue") when every write was taken; 0 for an empty file; -1 no
  // job, -2 no document, -3 the file could not be read; else the status of the refused write.
  virtual int submit(const std::string& queue, const std::string& path, const std::string& title) = 0;
};

// Through libcups to the local print server, chunkBytes of the file at a time.
class CupsJobSubmitter : public JobSubmitter {
 public:
  explicit CupsJobSubmitter(std::size_t chunkBytes = 0) : chunkBytes_(chunkBytes) {}
  int submit(const std::string& queue, const std::string& path, const std::string& title) override;

 private:
  std::size_t chunkBytes_;
};

struct PanelAnswer {
  bool ok = false;  // OK (the modal run's code 0); otherwise cancelled
  int row = -1;     // the selected row, -1 for none
};

// The document window a send was started from.
class SendWindow {
 public:
  virtual ~SendWindow() = default;
  // False once the window has closed: nothing more is done to it.
  virtual bool isOpen() const = 0;
  virtual ButtonState& sendButton() = 0;
  // Shows sendButton() and draws it at once (the submission holds the main thread).
  virtual void showSendButton() = 0;
  // The printer panel over the window, application-modal, its table fed by source; done gets
  // the answer (never after the window has gone).
  virtual void runPrinterPanel(const PrnSource& source, std::function<void(PanelAnswer)> done) = 0;
};

struct SendServices {
  const Strings& strings;
  ui::Alerts& alerts;
  ui::MainQueue& main;
  ui::ZdPrinter& printers;
  JobSubmitter& submitter;
};

class JobSend {
 public:
  explicit JobSend(SendServices services) : s_(services) {}

  // The send button: nothing for a path that is empty, missing or a folder; else the online
  // printers of the accepted models, sent to at once when there is one, chosen in the panel when
  // there are two to ten, an alert for none or more.
  void pushSend(const std::string& path, const std::shared_ptr<SendWindow>& window);
  // Usable queues of the makes and models given, in the print system's order.
  std::vector<ui::PrinterRef> printerGetList(const std::vector<std::string>& makesAndModels);
  // One submission with the button showing it; a failure alerts with its code. The result.
  int printerSendFile(const std::string& queue, const std::string& path, const std::shared_ptr<SendWindow>& window);

 private:
  void alert(const char* key, const std::string& informative = {});

  SendServices s_;
  PrnSource prnSource_;
};

// Where the panel goes so that its centre is on the window's centre (y-up frames).
Point centredPanelOrigin(const Rect& window, const Size& panel);

}  // namespace vrn7::viewer

#endif
