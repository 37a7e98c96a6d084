// Everything the demo needs before its first frame, and its release.
#pragma once

struct Font;

extern Font* KeptFont;  // the font loaded at start, current for the whole run

// Display output, font, wipe mask and strip, first picture, sound and music,
// scene counters, the solid's one-time preparation, the first back buffer.
void PrepareDemo();

// Frees what PrepareDemo made, except what the scenes loaded themselves.
void ReleaseDemo();
