// The one sequencer global the lens reads, defined here so that these tests
// need none of the rest of the sequencer.
#include "demo/sequencer.h"

Surface* CurrentBackground = nullptr;
