// The process-wide values and the words that the window thread, the render
// thread and the sound callback share. Each is one aligned 32-bit word,
// read and written whole; the orders of stores that carry meaning use
// release stores and acquire loads (see each writer).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/wince.h"

// Set once by the entry point before anything else runs.
extern HINSTANCE Instance;         // every resource load uses it
extern HWND MainWindow;            // the one window
extern HANDLE RenderThreadHandle;  // closed by WM_DESTROY

// Render thread and application states (window procedure, render loop).
extern std::atomic<std::int32_t> FramesEnabled;
extern std::atomic<std::int32_t> ChangePending;
extern std::atomic<std::int32_t> RequestedState;
extern std::atomic<std::int32_t> AppState;
extern std::atomic<std::int32_t> AppActive;
extern std::atomic<std::int32_t> FrameInterval;
// Tested by the render loop between frames and inside every wipe step; set
// once at shutdown so that no frame or scene change overlaps the frees.
extern std::atomic<std::int32_t> RenderStop;

// Asks the render thread to enter a state: frames off, the state, then the
// flag, in that order, so a visible request always comes with frames off.
// Callable from either thread; a second request before the first is taken
// only repeats the same stores.
void RequestState(std::int32_t state);

// Scene sequencer words read by the window procedure and the intro frame.
extern std::atomic<std::int32_t> TransitionBusy;
extern std::atomic<std::int32_t> SceneBudget;

// The frame function of each application state takes the window's device
// context, or none in the direct output modes.
using FrameFunction = void (*)(HDC dc);
inline constexpr int AppStateCount = 6;
// The frame function of each state; the render loop calls the current one.
extern FrameFunction StateTable[AppStateCount];
