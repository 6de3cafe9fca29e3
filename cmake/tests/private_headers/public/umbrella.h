// The fixture's public include path: a forwarder, as vrn7_module() makes them.
#include "../mod/umbrella.h"
