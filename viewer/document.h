// The rules of one job's document window, without the window: what each control shows, which
// layer is rendered, and what Save and closing do with the job file. The Qt window shows this
// state and forwards its actions.
#ifndef VRN7_VIEWER_DOCUMENT_H
#define VRN7_VIEWER_DOCUMENT_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "job_move.h"
#include "job_open.h"
#include "job_settings.h"
#include "render_queue.h"
#include "string_table.h"
#include "svp_file_wrap.h"

namespace vrn7::viewer {

struct ButtonState {
  std::string title;
  bool hidden = false;
  bool enabled = true;
  bool returnKey = false;
};

class Document {
 public:
  Document(const Strings& strings, Executor& background, ui::MainQueue& main);
  ~Document();

  // Opens and loads the file; false when it is refused (refusal() says why) or the loader fails
  // (the document is dropped, no window). titled: the user opened it from disk; otherwise it is a
  // cache-folder job, taken only from the user or the print system.
  bool readFromFile(const std::string& path, bool titled);
  // The same for a file already opened and checked; the document keeps the descriptor.
  bool readFrom(OpenedJob job, const std::string& path, bool titled);
  OpenRefusal refusal() const { return refusal_; }
  // Informative text of the read-failure alert: the path and, when refused, why.
  std::string readFailedDetail() const;
  // The window is loaded: every control gets its state and the first picture is rendered. False
  // when the job has no settings record (the window stays unset).
  bool windowDidLoad();

  // Actions of the controls.
  void changeLayer(int index);
  void changeWhite(bool on);
  void changeBackground(unsigned int colour);
  // Save of a cache-folder job: a copy of the user's own at target, then the cache file removed.
  // On success the document is to be closed; on failure both files stay, the window stays open
  // and the job is kept when it closes later.
  MoveResult save(const std::string& target);
  std::string saveAlertText(MoveResult r) const;
  std::string proposedSaveName() const;
  // The window closes (any way): a cache-folder job's file is deleted (while its name is still that
  // file), a titled one kept.
  void windowWillClose();
  // The program ends with the window still open: the job stays for the next start.
  void keepJobFile() { keepOnClose_ = true; }

  // State shown by the window.
  const std::string& file() const { return file_; }
  bool titled() const { return titled_; }
  const SvpStatus* status() const { return svpStatus_.get(); }
  const SvpSource& source() const { return svpSource_; }
  const std::vector<int>& layerKinds() const { return svpLayer_; }
  const std::vector<std::string>& layerTitles() const { return layerTitles_; }
  int selectedLayer() const { return selected_; }
  bool layerControlsHidden() const { return layerControlsHidden_; }
  bool checkWhiteOn() const { return checkOn_; }
  bool checkWhiteEnabled() const { return checkEnabled_; }
  unsigned int colour() const { return colour_; }
  const Picture& picture() const { return picture_; }
  // Called on the main thread when a background render has replaced the picture.
  std::function<void()> onPictureChanged;
  ButtonState buttonSend, buttonFile, buttonCancel, buttonDetail;
  // Titles of the other labelled controls.
  std::string labelLayer, labelBackground, checkWhiteTitle, panelSelectTitle, panelDetailTitle, buttonSelectTitle,
      buttonCloseTitle, columnItemTitle, columnValueTitle;
  int platenX() const { return svpStatus_ ? svpStatus_->platenX : 0; }
  int platenY() const { return svpStatus_ ? svpStatus_->platenY : 0; }
  std::vector<SummaryItem> summary(double viewHeight) const;

  // What the next render draws: the well's colour, the chosen layer, and the white flag; with the
  // check box off always the last entry.
  RenderRequest currentRequest() const;
  std::shared_ptr<SvpFileWrap> svpFile() const { return svpFile_; }

 private:
  void setWindow();
  void setLayer();
  void setImage();

  const Strings& strings_;
  Executor& background_;
  ui::MainQueue& main_;
  std::string file_;
  bool titled_ = false;
  OpenedJob job_;
  OpenRefusal refusal_ = OpenRefusal::kNone;
  bool keepOnClose_ = false;
  bool closed_ = false;
  std::shared_ptr<SvpFileWrap> svpFile_;
  std::unique_ptr<SvpStatus> svpStatus_;
  SvpSource svpSource_;
  std::vector<int> svpLayer_;
  std::vector<std::string> layerTitles_;
  int selected_ = 0;
  bool layerControlsHidden_ = false;
  bool checkOn_ = false, checkEnabled_ = false;
  unsigned int colour_ = 0xFFFFFF;
  Picture picture_;
  std::unique_ptr<BackgroundRender> rerender_;
};

}  // namespace vrn7::viewer

#endif
