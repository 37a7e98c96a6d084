// The demo's music: a two-minute loop in A minor for four channels, with
// drums, a bass line, chords and a melody, written as a module.
#pragma once

#include "mod_writer.h"

namespace music {

Module ComposeDemoSong();

}  // namespace music
