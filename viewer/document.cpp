// Document window rules of the viewer.
#include "document.h"

#include <cstdio>

namespace vrn7::viewer {

Document::Document(const Strings& strings, Executor& background, ui::MainQueue& main)
    : strings_(strings), background_(background), main_(main), svpSource_(strings) {}

Document::~Document() {
  rerender_.reset();  // renders still in flight finish without this window
}

// With titled set, the open skips the owner test, so a job the user picks from disk may belong to
// anyone; a cache-folder job must be the user's or the print system's.
bool Document::readFromFile(const std::string& path, bool titled) {
  return readFrom(openJobFile(path, titled ? JobOrigin::kTitled : JobOrigin::kCacheFolder), path, titled);
}

// The refusal is copied out before job is moved, and svpFile_ is set only once loadData succeeds.
// A loader failure therefore leaves refusal_ at kNone, and readFailedDetail gives the path alone.
bool Document::readFrom(OpenedJob job, const std::string& path, bool titled) {
  file_ = path;
  titled_ = titled;
  refusal_ = job.refusal;
  job_ = std::move(job);
  if (!job_) return false;
  auto wrap = std::make_shared<SvpFileWrap>(path);
  if (wrap->loadData(job_.fd.get()) < 0) return false;
  svpFile_ = std::move(wrap);
  // Both callbacks capture this, so rerender_ must not outlive the document. The second passes the
  // current colour back through changeBackground, which builds the request afresh from the layer
  // and check box as they then stand.
  rerender_ = std::make_unique<BackgroundRender>(
      svpFile_, background_, main_,
      [this](Picture p) {
        picture_ = std::move(p);
        if (onPictureChanged) onPictureChanged();
      },
      [this] { changeBackground(colour_); });
  return true;
}

bool Document::windowDidLoad() {
  if (!svpFile_) return false;
  layerTitles_.clear();
  svpStatus_ = svpFile_->getStatus();
  if (!svpStatus_) return false;
  // The order matters: setLayer overrides the enabled flag that setWindow gives buttonSend, and
  // setImage needs the layer, white flag and colour that setLayer chooses.
  setWindow();
  setLayer();
  setImage();
  svpSource_.setStatus(*svpStatus_);
  return true;
}

void Document::setWindow() {
  auto t = [this](const char* key) { return strings_.text(key); };
  // The flags after each title are hidden, enabled and returnKey. A titled job offers printing on
  // Return, a cache-folder job hides that button and puts Return on Save.
  if (titled_) {
    buttonSend = {t("IDS_BUTTON_PRINTFILE"), false, true, true};
    buttonFile = {t("IDS_BUTTON_LOADFILE"), false, true, false};
  } else {
    buttonSend = {t("IDS_BUTTON_PRINTFILE"), true, true, false};
    buttonFile = {t("IDS_BUTTON_SAVE"), false, true, true};
  }
  buttonCancel = {t("IDS_BUTTON_CANCEL")};
  buttonDetail = {t("IDS_BUTTON_DETAIL")};
  labelLayer = t("IDS_STATIC_LAYER");
  labelBackground = t("IDS_STATIC_UNDER");
  checkWhiteTitle = t("IDS_CHECK_VIEW_W");
  panelSelectTitle = t("IDS_SELECTPRINTER");
  panelDetailTitle = t("IDS_DETAIL_TITLE");
  buttonSelectTitle = t("IDS_BUTTON_OK");
  buttonCloseTitle = t("IDS_BUTTON_CLOSE");
  columnItemTitle = t("IDS_LIST_ITEM");
  columnValueTitle = t("IDS_LIST_VAULE");
}

void Document::setLayer() {
  const int inkSet = svpStatus_->inkSet;
  layerControlsHidden_ = inkSet == 16;
  svpLayer_ = svpFile_->getLayer();
  layerTitles_.clear();
  char buf[32];
  for (std::size_t i = 0; i < svpLayer_.size(); ++i) {
    // Numbers follow the position in the list: kinds 1, 2 give "1 CMYK" and "2 W".
    const int kind = svpLayer_[i], n = static_cast<int>(i) + 1;
    if (kind >= kKindComposite) {
      layerTitles_.push_back(strings_.text("IDS_EDIT_TOTAL"));
      continue;
    }
    const char* f = kind == 3 ? "%d W+CMYK" : kind == 2 ? "%d W" : kind == 1 ? "%d CMYK" : nullptr;
    // An unknown kind still gets an empty title, because layerTitles_ and svpLayer_ share their
    // indices.
    if (f == nullptr) {
      layerTitles_.emplace_back();
      continue;
    }
    std::snprintf(buf, sizeof buf, f, n);
    layerTitles_.emplace_back(buf);
  }
  // The last entry starts selected; with no layers this is -1.
  selected_ = static_cast<int>(layerTitles_.size()) - 1;
  checkOn_ = inkSet < 16;
  checkEnabled_ = inkSet > 15;
  colour_ = svpFile_->getColorUnder();
  const bool ink = svpStatus_->inkCountCMYK > 0 || svpStatus_->inkCountW > 0;
  buttonSend.enabled = ink;
}

RenderRequest Document::currentRequest() const {
  RenderRequest r{colour_, selected_, checkOn_};
  // selected_ itself stays unchanged, so ticking the box again returns to the chosen layer.
  if (!checkOn_) r.layer = static_cast<int>(layerTitles_.size()) - 1;
  return r;
}

// Renders on the calling thread and does not call onPictureChanged; only background renders do.
void Document::setImage() {
  if (!svpFile_) return;
  const RenderRequest r = currentRequest();
  picture_ = svpFile_->getImage(r.colour, r.layer, r.white);
}

void Document::changeLayer(int index) {
  if (index < 0 || index >= static_cast<int>(svpLayer_.size())) return;
  selected_ = index;
  const int kind = svpLayer_[static_cast<std::size_t>(index)];
  // Kind 1 gives off and disabled, kind 2 on and disabled, kind 3 off but enabled.
  checkOn_ = (kind & 1) == 0;
  checkEnabled_ = (kind & 3) == 3;
  setImage();
}

void Document::changeWhite(bool on) {
  checkOn_ = on;
  setImage();
}

void Document::changeBackground(unsigned int colour) {
  // The colour is kept even when no renderer exists, so a later setImage still uses it.
  colour_ = colour;
  if (rerender_) rerender_->changeBackground(currentRequest());
}

std::string Document::proposedSaveName() const { return svpStatus_ ? svpStatus_->jobName : std::string(); }

std::string Document::readFailedDetail() const {
  if (refusal_ == OpenRefusal::kNone || refusal_ == OpenRefusal::kMissing) return file_;
  return file_ + "\n" + strings_.text(openRefusalKey(refusal_));
}

MoveResult Document::save(const std::string& target) {
  const MoveResult r = saveJobFile(job_.fd.get(), job_.st, file_, target);
  // Whatever failed, the job stays where it is and is no longer deleted on close; once moved, the
  // job is the user's file and closing must not touch it either.
  keepOnClose_ = true;
  // Any other result, kSourceKept included, leaves file_ at the cache path.
  if (r == MoveResult::kMoved) file_ = target;
  return r;
}

std::string Document::saveAlertText(MoveResult r) const {
  std::string text = strings_.text(moveResultKey(r));
  char code[16];
  std::snprintf(code, sizeof code, "%d", static_cast<int>(r));
  // The code is substituted by hand, so text from the string table never serves as a printf
  // format. kCopyFailed puts "4" in place of the first "%d".
  if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, code);
  return text;
}

void Document::windowWillClose() {
  // Later calls do nothing, so the file is considered for deletion once.
  if (closed_) return;
  closed_ = true;
  rerender_.reset();
  if (!titled_ && !keepOnClose_ && job_) removeIfSame(file_, job_.st);
}

std::vector<SummaryItem> Document::summary(double viewHeight) const {
  if (!svpStatus_) return {};
  return layoutSummary(*svpStatus_, strings_, viewHeight);
}

}  // namespace vrn7::viewer
