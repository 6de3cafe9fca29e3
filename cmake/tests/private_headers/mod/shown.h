// Public through the umbrella; its inline code needs the private hidden.h.
#pragma once
#include "hidden.h"
inline int shownThing() { return hiddenThing() + 1; }
