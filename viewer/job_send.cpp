// Printer choice and submission of the viewer's send button.
#include "job_send.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "print_data.h"

namespace vrn7::viewer {

// Takes a click on the send button from the path check to the print job. The click narrows the
// queues to reachable printers of the accepted models, then submits at once, alerts, or stores the
// list in the table source and waits for the panel's answer. That answer is a row of the stored
// list, so the list must stay unchanged while the panel is up. Both routes end in the same
// submission, which drives the button and reports a failure.
std::string PrnSource::objectValue(int row) const {
  if (row < 0 || row >= numberOfRows()) return {};
  const ui::PrinterRef& p = arrayPrn_[static_cast<std::size_t>(row)];
  return p ? p->name : std::string();
}

int CupsJobSubmitter::submit(const std::string& queue, const std::string& path, const std::string& title) {
  // Only the source-file-name command goes in: no auto-job-delete request.
  return printapi::submitJobFile(queue.c_str(), path.c_str(), title.c_str(), 0, chunkBytes_);
}

std::vector<ui::PrinterRef> JobSend::printerGetList(const std::vector<std::string>& makesAndModels) {
  std::vector<ui::PrinterRef> out;
  // A printer that could not be checked is no printer to send to.
  for (ui::PrinterRef& p : s_.printers.getList(makesAndModels))
    if (p && p->reachable) out.push_back(std::move(p));
  return out;
}

void JobSend::alert(const char* key, const std::string& informative) {
  ui::Alert a;
  a.style = ui::AlertStyle::Warning;
  a.message = s_.strings.text(key);
  a.informative = informative;
  s_.alerts.show(a);
}

void JobSend::pushSend(const std::string& path, const std::shared_ptr<SendWindow>& window) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (path.empty() || ec || !std::filesystem::exists(st) || std::filesystem::is_directory(st)) return;
  std::vector<ui::PrinterRef> list = printerGetList(acceptedModels());
  if (list.empty()) return alert("IDS_ERR_OFFLINE");
  // Ten queues still go to the panel; eleven raise the alert.
  if (list.size() > kMaxPrinterChoice) return alert("IDS_ERR_TOOMANY");
  if (list.size() == 1) {
    printerSendFile(list.front()->queue, path, window);
    return;
  }
  prnSource_.setPrinters(std::move(list));
  window->runPrinterPanel(prnSource_, [this, path, window](PanelAnswer answer) {
    // The captured pointer keeps the window object alive, not open, so that is asked before
    // sending.
    if (!answer.ok || !window->isOpen()) return;
    const auto& offered = prnSource_.arrayPrn();
    // OK without a selection arrives as row -1 and must not reach the index below.
    if (answer.row < 0 || answer.row >= static_cast<int>(offered.size())) return alert("IDS_NOT_SELECTED");
    printerSendFile(offered[static_cast<std::size_t>(answer.row)]->queue, path, window);
  });
}

int JobSend::printerSendFile(const std::string& queue, const std::string& path,
                             const std::shared_ptr<SendWindow>& window) {
  ButtonState& button = window->sendButton();
  button.title = s_.strings.text("IDS_BUTTON_SENDING");
  // Drawn before the submission, which returns only when the job has been handed over or refused.
  window->showSendButton();
  const int result = s_.submitter.submit(queue, path, std::filesystem::path(path).filename().string());
  button.title = s_.strings.text("IDS_BUTTON_PRINTFILE");
  // Disabled until the main queue comes round: clicks made while the job was written find it so.
  button.enabled = false;
  window->showSendButton();
  s_.main.post([window] {
    if (!window->isOpen()) return;
    window->sendButton().enabled = true;
    window->showSendButton();
  });
  // An empty file returns 0, so it alerts too, with "Error code : 0".
  if (result != printapi::kSubmitContinue) {
    char code[32];
    std::snprintf(code, sizeof code, "Error code : %d", result);
    alert(kSendFailedKey, code);
  }
  return result;
}

Point centredPanelOrigin(const Rect& window, const Size& panel) {
  // A window at x 100, 800 wide, with a panel 300 wide gives 100 + 400 - 150 = 350.
  return {window.x + window.width / 2 - panel.width / 2, window.y + window.height / 2 - panel.height / 2};
}

}  // namespace vrn7::viewer
