// The fixture module's umbrella: re-exports shown.h only.
#pragma once
#include "shown.h"
