// Private: reached through shown.h, but not for other modules to use.
#pragma once
inline int hiddenThing() { return 41; }
