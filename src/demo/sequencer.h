// The loop of eight scene slots over six effects, each over its own
// background, with a masked left-to-right wipe when the background changes.
#pragma once

#include <cstdint>

#include "platform/wince.h"

struct Surface;

extern std::int32_t SceneIndex;    // 0 in the intro, then the slot running (1-8)
extern std::int32_t SolidVariant;  // 0, 1, 2: which rendering of the solid runs
extern Surface* CurrentBackground;
extern Surface* MaskPicture;
extern Surface* WipeStrip;

inline constexpr int SceneCount = 8;
inline constexpr int SceneFrames = 1000;  // budget set at every scene start
inline constexpr int WipeWidth = 80;

// Called by the render thread whenever it enters a state; acts on state 1.
void AdvanceScene(std::int32_t oldState, std::int32_t newState);

// The frame function of state 1: background, the current scene, the budget.
void DemoFrame(HDC dc);

// Makes picture `id` the current background, with the wipe.
void ChangeBackground(int id);

// Sweeps the incoming picture over the outgoing one in 90 presented bands.
void WipeTransition(HDC dc, const Surface* outgoing, const Surface* incoming);
