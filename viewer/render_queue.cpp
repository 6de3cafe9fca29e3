// Background re-render of a document's picture.
#include "render_queue.h"

#include <thread>

namespace vrn7::viewer {

// Renders a picture off the main thread and posts it back. A colour change records its colour in
// the shared link, then queues a block that claims the busy flag, renders, posts the picture and
// checks whether the colour has moved on. The detached thread is never joined, so a task must own
// what it uses or refer to things that outlive it, such as the main queue.
void ThreadExecutor::post(std::function<void()> task) { std::thread(std::move(task)).detach(); }

std::atomic<bool>& renderBusyFlag() {
  static std::atomic<bool> busy{false};
  return busy;
}

BackgroundRender::BackgroundRender(std::shared_ptr<SvpFileWrap> file, Executor& background, ui::MainQueue& main,
                                   std::function<void(Picture)> show, std::function<void()> again, RenderFn render)
    : file_(std::move(file)),
      background_(background),
      main_(main),
      render_(std::move(render)),
      link_(std::make_shared<Link>()) {
  if (!render_) {
    render_ = [](SvpFileWrap& f, const RenderRequest& r) { return f.getImage(r.colour, r.layer, r.white); };
  }
  link_->show = std::move(show);
  link_->again = std::move(again);
}

BackgroundRender::~BackgroundRender() {
  link_->alive = false;
  link_->show = nullptr;
  // Dropping the callbacks releases what they captured now, even if a block briefly holds the
  // link.
  link_->again = nullptr;
}

void BackgroundRender::changeBackground(const RenderRequest& r) {
  link_->colour.store(r.colour);
  std::weak_ptr<Link> weak = link_;
  ui::MainQueue& main = main_;
  background_.post([file = file_, render = render_, weak, &main, r] {
    if (renderBusyFlag().exchange(true)) return;  // another render runs: this change is dropped
    struct Clear {
      ~Clear() { renderBusyFlag().store(false); }
    };
    bool moved = false;
    {
      Clear clear;
      Picture p = render(*file, r);
      main.post([weak, p = std::move(p)]() mutable {
        if (auto l = weak.lock(); l && l->alive) l->show(std::move(p));
      });
    }
    // Compared after the flag is cleared: a change dropped while it was set had already stored its
    // colour, so it is seen here, and the repeat does not meet this render's own flag.
    if (auto l = weak.lock()) moved = l->colour.load() != r.colour;
    if (moved) {
      main.post([weak] {
        if (auto l = weak.lock(); l && l->alive) l->again();
      });
    }
  });
}

}  // namespace vrn7::viewer
