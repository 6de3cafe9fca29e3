// The re-render after a garment-colour change: on a background executor under one process-wide busy
// flag, the picture handed to the main executor. A render that finds the flag set is dropped; the
// render that ran queues another when the colour moved on meanwhile, so the last colour wins. The
// blocks own the job (shared), and reach the window only through a weak link it cuts when it closes.
#ifndef VRN7_VIEWER_RENDER_QUEUE_H
#define VRN7_VIEWER_RENDER_QUEUE_H

#include <atomic>
#include <functional>
#include <memory>

#include "services.h"
#include "svp_file_wrap.h"

namespace vrn7::viewer {

// Runs posted work, here on a background thread; the picture goes back through the
// applications' main queue (ui::MainQueue).
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post(std::function<void()> task) = 0;
};

// Every task on a thread of its own (the global background queue of the program).
class ThreadExecutor : public Executor {
 public:
  void post(std::function<void()> task) override;
};

// One for the whole process.
std::atomic<bool>& renderBusyFlag();

struct RenderRequest {
  unsigned int colour = 0;
  int layer = 0;
  bool white = false;
};

class BackgroundRender {
 public:
  using RenderFn = std::function<Picture(SvpFileWrap&, const RenderRequest&)>;
  // show: gets each finished picture on the main executor. again: on the main executor, starts a
  // new colour change from the window's current controls.
  BackgroundRender(std::shared_ptr<SvpFileWrap> file, Executor& background, ui::MainQueue& main,
                   std::function<void(Picture)> show, std::function<void()> again, RenderFn render = {});
  // Cuts the link: blocks still queued or running finish without reaching the window.
  ~BackgroundRender();
  BackgroundRender(const BackgroundRender&) = delete;
  BackgroundRender& operator=(const BackgroundRender&) = delete;

  // Main thread: the colour well's colour changed to r.colour.
  void changeBackground(const RenderRequest& r);

 private:
  struct Link {
    std::atomic<unsigned int> colour{0};
    bool alive = true;  // main thread only
    std::function<void(Picture)> show;
    std::function<void()> again;
  };
  std::shared_ptr<SvpFileWrap> file_;
  Executor& background_;
  ui::MainQueue& main_;
  RenderFn render_;
  std::shared_ptr<Link> link_;
};

}  // namespace vrn7::viewer

#endif
