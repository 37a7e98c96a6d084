#include "composition.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>

#include "synth.h"

namespace music {

namespace {

// Sample numbers, 1-based as in the cells.
enum Instrument {
  KICK = 1,
  SNARE,
  CLOSED_HAT,
  OPEN_HAT,
  CRASH,
  BASS,
  LEAD,
  BELL,
  MINOR_CHORD,
  MAJOR_CHORD,
  PAD,
};

// The pitch each tonal sample has at period 428.
constexpr int BASS_BASE = 36;   // C2
constexpr int LEAD_BASE = 72;   // C5
constexpr int CHORD_BASE = 60;  // C4

constexpr int DRUMS = 0, CHORDS = 1, BASS_CHANNEL = 2, MELODY = 3;
constexpr int SET_VOLUME = 12, SET_SPEED = 15;
constexpr int SPEED = 4;

// The tracker's period table, C-1 to B-3.
constexpr std::array<int, 36> PERIODS = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

int Period(int midi, int base) {
  const int index = 12 + midi - base;
  if (index < 0 || index >= static_cast<int>(PERIODS.size())) {
    throw std::out_of_range("note outside the period table: " + std::to_string(midi));
  }
  return PERIODS[static_cast<std::size_t>(index)];
}

struct Harmony {
  int root;  // MIDI note of the chord sample's root, F3 to E4
  bool major;
  int bass;  // MIDI note of the bass root, A1 to G#2
};

constexpr Harmony Am{57, false, 33}, F{53, true, 41}, C{60, true, 36}, G{55, true, 43},
    Dm{62, false, 38}, E{64, true, 40}, Em{64, false, 40};

using Progression = std::array<Harmony, 4>;  // one chord every 16 rows

// Parses a melody: one token a row, "." holds, "^" silences, otherwise a
// note name such as "A4", "C#5" or "Bb4".
std::vector<int> Notes(const std::string& text) {
  std::vector<int> notes;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token == ".") {
      notes.push_back(0);
    } else if (token == "^") {
      notes.push_back(-1);
    } else {
      static const std::string letters = "C D EF G A B";
      const int letter = static_cast<int>(letters.find(token[0]));
      if (letter < 0) throw std::invalid_argument("bad note " + token);
      int pitch = letter;
      std::size_t at = 1;
      if (token[at] == '#') pitch += 1, ++at;
      if (token[at] == 'b') pitch -= 1, ++at;
      notes.push_back(12 * (std::stoi(token.substr(at)) + 1) + pitch);
    }
  }
  if (notes.size() != 64) throw std::invalid_argument("a melody needs 64 rows");
  return notes;
}

void PlaceMelody(Pattern& pattern, const std::string& text, int instrument, int volume) {
  const std::vector<int> notes = Notes(text);
  for (std::size_t row = 0; row < 64; ++row) {
    Cell& cell = pattern.rows[row][MELODY];
    if (notes[row] > 0) {
      cell = {Period(notes[row], LEAD_BASE), instrument, SET_VOLUME, volume};
    } else if (notes[row] < 0) {
      cell = {0, 0, SET_VOLUME, 0};
    }
  }
}

// Kick and snare on the beats, hats on the off-beats; a beat is 8 rows.
void PlaceDrums(Pattern& pattern, bool full, bool fill) {
  for (int row = 0; row < 64; ++row) {
    Cell& cell = pattern.rows[static_cast<std::size_t>(row)][DRUMS];
    const int inBar = row % 32;
    if (inBar == 0 || inBar == 16 || (full && inBar == 22)) {
      cell = {428, KICK, 0, 0};
    } else if (full && (inBar == 8 || inBar == 24)) {
      cell = {428, SNARE, 0, 0};
    } else if (!full && inBar == 24) {
      cell = {428, SNARE, SET_VOLUME, 40};
    } else if (inBar % 4 == 0 || (full && inBar % 4 == 2 && inBar != 22 && inBar != 14)) {
      const bool open = full && inBar == 28;
      cell = {428, open ? OPEN_HAT : CLOSED_HAT, SET_VOLUME, inBar % 4 == 0 ? 36 : 20};
    }
  }
  if (fill) {
    // A snare roll that grows into the next pattern.
    for (int row = 48; row < 64; row += 2) {
      const int volume = 24 + (row - 48) * 2;
      pattern.rows[static_cast<std::size_t>(row)][DRUMS] = {428, SNARE, SET_VOLUME, volume};
    }
  }
}

// Chords struck at each change and pushed again on the off-beats.
void PlaceChords(Pattern& pattern, const Progression& chords, bool rhythmic, int volume) {
  for (int part = 0; part < 4; ++part) {
    const Harmony& chord = chords[static_cast<std::size_t>(part)];
    const int period = Period(chord.root, CHORD_BASE);
    const int sample = chord.major ? MAJOR_CHORD : MINOR_CHORD;
    const int first = part * 16;
    pattern.rows[static_cast<std::size_t>(first)][CHORDS] = {period, sample, SET_VOLUME, volume};
    if (rhythmic) {
      for (int offset : {6, 12}) {
        pattern.rows[static_cast<std::size_t>(first + offset)][CHORDS] = {
            period, sample, SET_VOLUME, volume * 2 / 3};
      }
    }
  }
}

// Root on the beat, its octave and fifth in between.
void PlaceBass(Pattern& pattern, const Progression& chords, bool busy) {
  for (int part = 0; part < 4; ++part) {
    const int root = chords[static_cast<std::size_t>(part)].bass;
    const int first = part * 16;
    struct Step {
      int row, interval, volume;
    };
    const std::vector<Step> steps =
        busy ? std::vector<Step>{{0, 0, 48},  {4, 12, 34},  {6, 0, 40}, {8, 0, 44},
                                 {10, 7, 34}, {12, 12, 38}, {14, 7, 34}}
             : std::vector<Step>{{0, 0, 48}, {8, 0, 40}, {12, 7, 34}};
    for (const Step& step : steps) {
      pattern.rows[static_cast<std::size_t>(first + step.row)][BASS_CHANNEL] = {
          Period(root + step.interval, BASS_BASE), BASS, SET_VOLUME, step.volume};
    }
  }
}

Pattern NewPattern() {
  return EmptyPattern(4);
}

}  // namespace

Module ComposeDemoSong() {
  Module song;
  song.title = "do zeze loop";
  song.tag = "M.K.";
  song.channels = 4;
  const auto add = [&](const char* name, const Wave& wave, int volume) {
    song.samples.push_back({name, ToSample(wave), volume, 0, 1});
  };
  add("kick", Kick(), 64);
  add("snare", Snare(), 52);
  add("closed hat", ClosedHat(), 40);
  add("open hat", OpenHat(), 36);
  add("crash", Crash(), 40);
  add("bass", Bass(NoteHz(BASS_BASE)), 56);
  add("lead", Lead(NoteHz(LEAD_BASE)), 44);
  add("bell", Bell(NoteHz(LEAD_BASE)), 40);
  add("minor chord", Chord(NoteHz(CHORD_BASE), false), 36);
  add("major chord", Chord(NoteHz(CHORD_BASE), true), 36);
  add("pad", Pad(NoteHz(LEAD_BASE)), 40);

  const Progression verse = {Am, F, C, G};
  const Progression bridge = {Dm, Am, F, E};
  const Progression lift = {F, G, Em, Am};

  // 0: intro, and the outro at position 23: drums, bass and a slow pad.
  Pattern intro = NewPattern();
  PlaceDrums(intro, false, false);
  PlaceBass(intro, verse, false);
  PlaceChords(intro, verse, false, 36);
  PlaceMelody(intro,
              "A4 . . . . . . . . . . . . . . . "
              "A4 . . . . . . . . . . . . . . . "
              "G4 . . . . . . . . . . . . . . . "
              "G4 . . . . . . . . . . . . . . B4",
              PAD, 36);
  intro.rows[0][DRUMS].effect = SET_SPEED;
  intro.rows[0][DRUMS].parameter = SPEED;

  // 1: the groove, chords pushed on the off-beats.
  Pattern groove = NewPattern();
  PlaceDrums(groove, true, false);
  PlaceBass(groove, verse, true);
  PlaceChords(groove, verse, true, 44);
  PlaceMelody(groove,
              "E5 . . . . . . . . . . . ^ . . . "
              "C5 . . . . . . . . . . . ^ . . . "
              "E5 . . . . . . . G5 . . . ^ . . . "
              "D5 . . . . . . . . . . . B4 . . .",
              BELL, 28);
  groove.rows[0][CHORDS] = {428, CRASH, 0, 0};
  groove.rows[0][BASS_CHANNEL].effect = SET_SPEED;
  groove.rows[0][BASS_CHANNEL].parameter = SPEED;

  // 2 and 3: the tune over the verse chords, then its answer.
  Pattern tune = NewPattern();
  PlaceDrums(tune, true, false);
  PlaceBass(tune, verse, true);
  PlaceChords(tune, verse, true, 40);
  PlaceMelody(tune,
              "A4 . . . C5 . . . E5 . . . . . D5 . "
              "C5 . . . A4 . . . . . . . ^ . . . "
              "E5 . . . G5 . . . E5 . . . D5 . C5 . "
              "D5 . . . . . . . B4 . . . G4 . . .",
              LEAD, 44);

  Pattern answer = NewPattern();
  PlaceDrums(answer, true, true);
  PlaceBass(answer, verse, true);
  PlaceChords(answer, verse, true, 40);
  PlaceMelody(answer,
              "A4 . . . C5 . . . E5 . . . A5 . G5 . "
              "F5 . . . E5 . . . C5 . . . ^ . . . "
              "E5 . . . . . D5 . C5 . . . D5 . E5 . "
              "D5 . . . . . . . . . . . ^ . . .",
              LEAD, 44);

  // 4: the bridge, bells over D minor to the dominant.
  Pattern bells = NewPattern();
  PlaceDrums(bells, true, false);
  PlaceBass(bells, bridge, false);
  PlaceChords(bells, bridge, true, 40);
  PlaceMelody(bells,
              "D5 . F5 . A5 . F5 . D5 . F5 . A5 . F5 . "
              "E5 . A4 . C5 . E5 . A5 . E5 . C5 . A4 . "
              "F5 . C5 . A4 . C5 . F5 . A5 . F5 . C5 . "
              "E5 . G#4 . B4 . E5 . G#5 . E5 . B4 . G#4 .",
              BELL, 36);

  // 5: the lift, the tune climbing back to A minor.
  Pattern lift5 = NewPattern();
  PlaceDrums(lift5, true, true);
  PlaceBass(lift5, lift, true);
  PlaceChords(lift5, lift, true, 40);
  PlaceMelody(lift5,
              "A5 . . . G5 . . . F5 . . . C5 . . . "
              "D5 . . . E5 . . . G5 . . . B5 . . . "
              "G5 . . . . . E5 . . . . . B4 . . . "
              "C5 . . . B4 . . . A4 . . . . . . .",
              LEAD, 48);

  // 6: a lighter break, half the drums and the bells, into a roll.
  Pattern lull = NewPattern();
  PlaceDrums(lull, false, true);
  PlaceBass(lull, bridge, false);
  PlaceChords(lull, bridge, false, 44);
  PlaceMelody(lull,
              "A5 . . . . . . . F5 . . . . . . . "
              "E5 . . . . . . . C5 . . . . . . . "
              "F5 . . . . . . . A5 . . . . . . . "
              "G#5 . . . . . . . B5 . . . . . . .",
              BELL, 30);

  song.patterns = {intro, groove, tune, answer, bells, lift5, lull};
  // 23 positions; the player also plays position 23, which is pattern 0
  // again, so the song ends as it began.
  song.order = {0, 1, 1, 2, 3, 4, 5, 2, 3, 6, 1, 4, 5, 2, 3, 6, 4, 5, 2, 3, 1, 4, 5};
  song.songLength = static_cast<int>(song.order.size());
  song.restart = 3;
  return song;
}

}  // namespace music
