// Read before uses_hidden.cpp: a source without a private name must not end the search.
#include "umbrella.h"
int clean() { return shownThing(); }
