#include "wizard.h"

namespace vrn7::wizard {

ButtonState buttonState(AppKind app, int mask) {
  ButtonState s;
  s.closeEnabled = (mask & kClose) != 0;
  s.backEnabled = (mask & kBack) != 0;
  switch (app) {
    case AppKind::Mainte:
      // Each button by its own bit; none is hidden.
      s.nextEnabled = (mask & kNext) != 0;
      s.finishShown = true;
      s.finishEnabled = (mask & kFinish) != 0;
      break;
    case AppKind::HeadReplace:
      s.finishShown = (mask & (kFinish | kFinishDisabled)) != 0;
      s.nextShown = !s.finishShown;
      if (s.finishShown)
        s.finishEnabled = (mask & kFinish) != 0;
      else
        s.nextEnabled = (mask & kNext) != 0;
      break;
    case AppKind::FirmUp:
      s.finishShown = (mask & kFinish) != 0;
      s.nextShown = !s.finishShown;
      if (!s.finishShown) s.nextEnabled = (mask & kNext) != 0;
      break;
  }
  // Finish ends VRN7HeadReplace and VRN7FirmUp (VRN7Mainte's goes back to the menu): where it
  // is the only way out, the close box goes that way too.
  s.closable = s.closeEnabled || (app != AppKind::Mainte && (mask & kFinish) != 0);
  return s;
}

}  // namespace vrn7::wizard
