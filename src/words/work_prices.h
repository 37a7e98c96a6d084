// What the program's own code costs the handheld's CPU, in its cycles. Each
// figure is the MIPS instructions of that work, built for the handheld's
// CPU class, at the cycles an instruction its mix of instructions takes,
// its copies within ordinary memory included; what it writes to the screen
// the device prices by the bytes crossing the display bus
// (platform/cpu_meter.h). Written by scripts/calibrate-pace.sh, which
// refreshes them on purpose; docs/ARCHITECTURE.md gives the derivation.
#pragma once

#include <cstdint>

// A pixel of the wipe's strip chosen through the mask and stored.
inline constexpr std::uint64_t WipePixelCycles = 89;

// One frame of each scene: the scene's own drawing and the frame around it.
inline constexpr std::uint64_t SpritesFrameCycles = 943759;
inline constexpr std::uint64_t LensFrameCycles = 1267277;
inline constexpr std::uint64_t SolidEdgesFrameCycles = 956336;
inline constexpr std::uint64_t SolidCulledFrameCycles = 922115;
inline constexpr std::uint64_t SolidShadedFrameCycles = 1000157;
inline constexpr std::uint64_t SphereFrameCycles = 1174789;
inline constexpr std::uint64_t FireFrameCycles = 1381220;
inline constexpr std::uint64_t BallsFrameCycles = 949128;

// Each scene's set-up, its pictures aside (those are paid as decoded).
inline constexpr std::uint64_t SpritesSetupCycles = 3865;
inline constexpr std::uint64_t LensSetupCycles = 8031024;
inline constexpr std::uint64_t SphereSetupCycles = 4973675;
inline constexpr std::uint64_t FireSetupCycles = 2324607;
inline constexpr std::uint64_t BallsSetupCycles = 1610;

// The program's start: trig tables, palette, font, the module, the solid.
inline constexpr std::uint64_t StartUpCycles = 1731444;

// A pixel converted to a 4-bit or 2-bit grey by direct output.
inline constexpr std::uint64_t GreyPixel4Cycles = 7;
inline constexpr std::uint64_t GreyPixel2Cycles = 7;

// A sample the mixer makes, and a block of the module rendered.
inline constexpr std::uint64_t MixedSampleCycles = 65;
inline constexpr std::uint64_t ModuleBlockCycles = 942582;

// A byte an LZHUF picture decodes to, with the picture's checks and
// colour translation.
inline constexpr std::uint64_t DecodedByteCycles = 99;
