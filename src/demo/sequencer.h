// The loop of eight scene slots over six effects, each over its own
// background, with a masked left-to-right wipe when the background changes.
#pragma once

#include <cstdint>

#include "platform/wince.h"

struct Surface;

inline constexpr int SceneCount = 8;
inline constexpr int SceneFrames = 1000;  // budget set at every scene start
inline constexpr int WipeWidth = 80;
inline constexpr int WipeHeight = 240;

// The sequencer's state. PrepareDemo loads the first background, the mask
// and the strip; from then on the sequencer owns them.
struct SequencerState {
  std::int32_t sceneIndex = 0;           // 0 in the intro, then the slot running (1-8)
  std::int32_t solidVariant = 0;         // 0, 1, 2: which rendering of the solid runs
  Surface* currentBackground = nullptr;  // under every frame; the lens shows it enlarged
  Surface* maskPicture = nullptr;        // which of the two pictures each strip pixel takes
  Surface* wipeStrip = nullptr;          // WipeWidth x WipeHeight, composed at every step
};
extern SequencerState Sequencer;

// What a scene slot runs. Entering slot n releases slot n - 1's scene, sets
// up slot n's, then wipes in its background; every frame of the slot draws.
struct SceneRecord {
  int background;        // picture id, or SameBackground
  void (*setup)();       // null: nothing to do on entry
  void (*draw)(HDC dc);  // over the background DemoFrame has just copied
  void (*release)();     // null: the scene keeps what it holds
};

// A slot that goes on over the picture already shown, without a wipe.
inline constexpr int SameBackground = 0;

// Slot n is SceneTable[n - 1].
extern const SceneRecord SceneTable[SceneCount];

// Called by the render thread whenever it enters a state; acts on state 1.
void AdvanceScene(std::int32_t oldState, std::int32_t newState);

// The frame function of state 1: background, the current scene, the budget.
void DemoFrame(HDC dc);

// Makes picture `id` the current background, with the wipe.
void ChangeBackground(int id);

// Sweeps the incoming picture over the outgoing one in 90 presented bands.
void WipeTransition(HDC dc, const Surface* outgoing, const Surface* incoming);
