/*
 * Expands the function list into one static table of the library's functions, shared by all
 * callers.
 */
#include "zdbidi_table.h"

namespace vrn7::ui {

const ZdbidiTable& realZdbidi() {
  static const ZdbidiTable table = {
#define VRN7_ZDBIDI_REAL(name, result, params, args) &zdbidi_##name,
      VRN7_ZDBIDI_FUNCTIONS(VRN7_ZDBIDI_REAL)
#undef VRN7_ZDBIDI_REAL
  };
  return table;
}

}  // namespace vrn7::ui
