// Every resource the program loads, by id; resources/manifest.txt builds
// them under the same numbers. Ids of different types may coincide.
#pragma once

// The program icon (GROUP_ICON) and the font: glyph sheet (LZBITMAP) and
// header (FONTHDR) under one id.
inline constexpr int IconId = 1;
inline constexpr int FontId = 1;

// The wipe's mask (LZBITMAP) and the music (MOD).
inline constexpr int WipeMaskId = 100;
inline constexpr int MusicId = 100;

// Backgrounds: the title, then one for each scene.
inline constexpr int IntroBackgroundId = 1000;
inline constexpr int SpritesBackgroundId = 1001;
inline constexpr int LensBackgroundId = 1002;
inline constexpr int SolidBackgroundId = 1003;
inline constexpr int SphereBackgroundId = 1004;
inline constexpr int FireBackgroundId = 1005;
inline constexpr int BallsBackgroundId = 1006;

// The scenes' own pictures.
inline constexpr int FlyerStripId = 2000;
inline constexpr int WanderStripId = 2001;
inline constexpr int SphereTextureId = 2002;
inline constexpr int BallPictureId = 2003;
