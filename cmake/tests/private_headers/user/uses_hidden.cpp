// Another module that includes only the umbrella, compiles, and still uses a private declaration.
#include "umbrella.h"
// hiddenThing in a comment is no use.
int answer() { return shownThing() + hiddenThing(); }
