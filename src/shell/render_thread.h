// The render thread and the application states: the thread runs the frame
// function of the current state and carries out state changes.
#pragma once

#include <cstdint>

#include "platform/wince.h"

// The thread's start routine.
DWORD RenderThread(void* parameter);

// Frame functions of states 0 and 2-5.
void IntroFrame(HDC dc);
void IdleFrame(HDC dc);

// Puts the frame functions into slots 0-5 of the state table.
void InstallFrameFunctions();

// Creates the render thread suspended, lowers it to the idle priority and
// resumes it. Without a thread the program stays in state 0 for good.
void StartRenderThread();

// Stops the render thread between frames or inside a wipe step and waits
// until it has left its loop, so that nothing it uses is freed under it.
void StopRenderThread();
