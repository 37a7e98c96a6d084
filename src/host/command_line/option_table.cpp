/*
 * Holds the single table of every command-line option and the lookups over it. Records builds a
 * static vector of OptionRecord on its first call. Each record carries its help and document text,
 * plus a flag setter, a value parser or an action. A value parser writes into Options and returns
 * an error line, which is empty when it took the value. OptionTable and OptionGroups hand out
 * read-only spans over that vector and the group headings, in listing order, and FindOption
 * searches the same vector by long or short name.
 */
#include "host/command_line/option_table.h"

#include <algorithm>
#include <charconv>

namespace host {
namespace {

// Accepts only a string that from_chars consumes entirely as a uint32 in the given base. For
// example, "42x" stops at 'x' so ptr != end and it fails, and "4294967296" gives
// result_out_of_range and fails. A sign, a space or an empty string is refused as well.
bool ParseUnsigned(const std::string& text, std::uint32_t* value, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value, base);
  return ec == std::errc() && ptr == end;
}

// A leading 0x or 0X switches to hexadecimal on the rest: "0x1000" parses "1000" in base 16 to
// 4096. The size > 2 test sends a bare "0x" to the decimal path, where it fails at 'x'. A second
// prefix such as "0x0x10" also fails, because from_chars takes no prefix.
bool ParseAddress(const std::string& text, std::uint32_t* value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseUnsigned(text.substr(2), value, 16);
  }
  return ParseUnsigned(text, value);
}

// The listing order of the groups. About has an empty help heading, so --help prints its options
// under no title while the documents still get "Help and version".
constexpr OptionGroupTitle kGroups[] = {
    {OptionGroup::Device, "The device", "The device"},
    {OptionGroup::Time, "Time", "Time"},
    {OptionGroup::Showing, "Showing it", "Showing it"},
    {OptionGroup::Capturing, "Capturing it", "Capturing it"},
    {OptionGroup::Driving, "Driving it", "Driving it"},
    {OptionGroup::About, "", "Help and version"},
};

// A function-local static, so the table is built once, on the first call, with thread-safe
// initialisation, and the spans and pointers handed out stay valid for the rest of the program.
// Designated initializers must name fields in OptionRecord's declaration order, e.g. .value before
// .repeatable and .action before .shortName, or the table does not compile.
const std::vector<OptionRecord>& Records() {
  static const std::vector<OptionRecord> records = {
      // The device
      {.name = "--depth",
       .argument = "2|4|8|16",
       .group = OptionGroup::Device,
       .help = "bits per pixel of the screen (default 8)",
       .example = "dozeze --depth 4",
       .text = {"Bits per pixel of the screen (default 8). At 2 and 4 bits the demo shows grey "
                "levels."},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::uint32_t depth;
         // Parsing alone is not enough: "3" or "32" parse as numbers but are refused, and only the
         // four listed depths reach o.depth.
         if (!ParseUnsigned(v, &depth) || (depth != 2 && depth != 4 && depth != 8 && depth != 16))
           return "wants 2, 4, 8 or 16";
         o.depth = static_cast<int>(depth);
         return "";
       }},
      {.name = "--video-memory",
       .argument = "none|auto|ADDRESS",
       .group = OptionGroup::Device,
       .help = "where the screen's memory can be found: nowhere,\n"
               "at the usual place (default), or at ADDRESS\n"
               "(page-aligned)",
       .example = "dozeze --video-memory 0x0A1F0000",
       .text = {"Where the demo's own probing finds the screen's memory: `none` hides it, so "
                "every frame goes through GDI; `auto` (default) puts it at the usual place; an "
                "*ADDRESS* (page-aligned, decimal or 0x hexadecimal) puts it there."},
       .moreExamples = {"dozeze --video-memory none"},
       .value = [](const std::string& v, Options& o) -> std::string {
         // The words are compared exactly, so "None" or "AUTO" fall through to address parsing,
         // fail there and are refused.
         if (v == "none") {
           o.videoMemory = VideoMemory::None;
         } else if (v == "auto") {
           o.videoMemory = VideoMemory::Auto;
         } else if (ParseAddress(v, &o.videoAddress) && o.videoAddress != 0 &&
                    o.videoAddress % 4096 == 0) {
           o.videoMemory = VideoMemory::Address;
         } else {
           return "wants none, auto or a page-aligned address such as 0x0A1F0000";
         }
         return "";
       }},
      {.name = "--video-mirror",
       .argument = "ADDRESS",
       .group = OptionGroup::Device,
       .help = "the same video memory answers at ADDRESS too, as\n"
               "on boards that decode it twice",
       .example = "dozeze --video-memory 0x08180000 --video-mirror 0x08130000",
       .text = {"The same video memory answers at *ADDRESS* too, as on boards that decode it "
                "twice; it needs `--video-memory` *ADDRESS*, 300 KiB or more away. With the "
                "memory at the address that forces the program's palette and its mirror at the "
                "usual one, the earlier candidate wins."},
       .value = [](const std::string& v, Options& o) -> std::string {
         // The same rules as a --video-memory address: parsed as decimal or 0x hexadecimal,
         // non-zero and page-aligned. Zero is refused because Options uses 0 to mean no mirror.
         if (!ParseAddress(v, &o.videoMirror) || o.videoMirror == 0 || o.videoMirror % 4096 != 0)
           return "wants a page-aligned address such as 0x08130000";
         return "";
       }},
      {.name = "--no-sound",
       .group = OptionGroup::Device,
       .help = "a handheld without a sound device",
       .example = "dozeze --no-sound",
       .text = {"A handheld without a sound device; the demo warns once and runs silent."},
       .flag = [](Options& o) { o.sound = false; }},
      {.name = "--storage",
       .argument = "DIR",
       .group = OptionGroup::Device,
       .help = "the handheld's files (default\n"
               "$XDG_DATA_HOME/dozeze or ~/.local/share/dozeze)",
       .example = "dozeze --storage /tmp/handheld",
       .text = {"The host folder that holds the handheld's files (default "
                "`$XDG_DATA_HOME/dozeze`, else `~/.local/share/dozeze`). `\\windows\\X` on the "
                "device is *DIR*`/windows/X`."},
       .value = [](const std::string& v, Options& o) -> std::string {
         // Only an empty value is refused here. The folder's existence and writability are not
         // looked at by this parser.
         if (v.empty()) return "wants a folder";
         o.storage = v;
         return "";
       }},
      {.name = "--seed",
       .argument = "N",
       .group = OptionGroup::Device,
       .help = "start of the device's random numbers",
       .example = "dozeze --seed 42",
       .text = {"The start of the device's random numbers; the same seed (with virtual time and "
                "the same input) gives the same run."},
       .moreExamples = {"dozeze --headless --seed 42 --seconds 20 --screenshot seed42.png@15"},
       .value = [](const std::string& v, Options& o) -> std::string {
         // Every uint32 is accepted, 0 included. Storing into the optional marks the seed as
         // given, which is how 0 stays distinct from no seed at all.
         std::uint32_t seed;
         if (!ParseUnsigned(v, &seed)) return "wants a number from 0 to 4294967295";
         o.seed = seed;
         return "";
       }},
      {.name = "--fail-alloc",
       .argument = "N",
       .group = OptionGroup::Device,
       .help = "the N-th LocalAlloc fails",
       .example = "dozeze --headless --fail-alloc 3 --seconds 5",
       .text = {"The *N*-th LocalAlloc of the run fails, to see how the demo copes with short "
                "memory."},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::uint32_t n;
         // Zero is refused because the count is of the N-th allocation, starting at the first; 1
         // fails the very first LocalAlloc.
         if (!ParseUnsigned(v, &n) || n == 0) return "wants a positive number";
         o.failAlloc = n;
         return "";
       }},

      // Time
      {.name = "--real-time",
       .group = OptionGroup::Time,
       .help = "device time is wall time (default in a window)",
       .example = "dozeze --headless --real-time --seconds 10",
       .text = {"Device time is wall-clock time (the default in a window)."},
       .flag = [](Options& o) { o.virtualTime = false; }},
      {.name = "--virtual-time",
       .group = OptionGroup::Time,
       .help = "device time runs as fast as the host computes,\n"
               "the same on every run (default when headless)",
       .example = "dozeze --virtual-time",
       .text = {"Device time advances as fast as the host can compute it, the same on every run "
                "(the default when headless)."},
       .flag = [](Options& o) { o.virtualTime = true; }},
      {.name = "--cpu-mhz",
       .argument = "N|max",
       .group = OptionGroup::Time,
       .help = "clock of the handheld's CPU (default 133): the\n"
               "program's own work takes device time as on such\n"
               "a device; max makes it free",
       .example = "dozeze --cpu-mhz 75",
       .text = {"The clock of the handheld's CPU (default 133 MHz). The program's own work "
                "(composing a frame, a wipe step, mixing the sound) costs device time as it "
                "would on a device of that clock, from one fixed table on every host. The demo "
                "starts each frame as soon as the last one's work is paid, so the clock sets "
                "how fast everything moves and how long each scene lasts: at 133 MHz the scenes "
                "run at 70-110 frames a second, a background wipe sweeps for about a second and "
                "a third, and the whole loop lasts about 109 s.",
                "`max` makes that work free: frames then come every 2 ms (the render loop's "
                "least spacing) and the loop lasts about 26 s. Each "
                "payment shows in the trace as a line with `\"call\":\"Work\"` and the "
                "microseconds charged. [ARCHITECTURE.md](ARCHITECTURE.md#the-devices-pace) says "
                "how the cost is priced and what each scene gets."},
       .moreExamples = {"dozeze --cpu-mhz max --headless --seconds 27 --record fast.mp4"},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::uint32_t mhz;
         // "max" is stored as 0, which Options reads as free work. The numeric range starting at 1
         // keeps a typed "0" from meaning the same thing by accident.
         if (v == "max") {
           o.cpuMhz = 0;
         } else if (ParseUnsigned(v, &mhz) && mhz >= 1 && mhz <= 100000) {
           o.cpuMhz = mhz;
         } else {
           return "wants max or a clock from 1 to 100000 MHz";
         }
         return "";
       }},
      {.name = "--seconds",
       .argument = "S",
       .group = OptionGroup::Time,
       .help = "close the program after S device seconds",
       .example = "dozeze --headless --seconds 30",
       .text = {"Presses the window's close button after *S* device seconds, so the demo goes "
                "through its own shutdown."},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::uint32_t ms;
         // files::ParseSeconds turns the text into device milliseconds. A result of 0 is refused,
         // since closing at time zero would stop the device before it runs.
         if (!files::ParseSeconds(v, &ms) || ms == 0) {
           return "wants a positive number of seconds, at most 4294967 (the device clock "
                  "counts milliseconds in 32 bits)";
         }
         // Setting stopMs also lets --screenshot times be measured against it, as the record's
         // text requires.
         o.stopMs = ms;
         return "";
       }},

      // Showing it
      {.name = "--headless",
       .group = OptionGroup::Showing,
       .help = "no window",
       .example = "dozeze --headless --seconds 20 --record demo.gif",
       .text = {"No window; for recordings, screenshots and tests."},
       .flag = [](Options& o) { o.host = HostKind::Headless; }},
      {.name = "--scale",
       .argument = "N",
       .group = OptionGroup::Showing,
       .help = "each device pixel as NxN window pixels\n"
               "(default: the largest that fits the desktop)",
       .example = "dozeze --scale 2",
       .text = {"Each device pixel as *N*×*N* window pixels (default: the largest whole scale "
                "that fits the desktop)."},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::uint32_t scale;
         // The range is 1 to 16 because Options keeps 0 for the largest scale that fits the
         // desktop, so a user cannot ask for 0 directly.
         if (!ParseUnsigned(v, &scale) || scale < 1 || scale > 16) return "wants 1 to 16";
         o.scale = static_cast<int>(scale);
         return "";
       }},
      {.name = "--fullscreen",
       .group = OptionGroup::Showing,
       .help = "the whole desktop, letterboxed",
       .example = "dozeze --fullscreen",
       .text = {"The whole desktop, the picture letterboxed."},
       .flag = [](Options& o) { o.fullscreen = true; }},

      // Capturing it
      {.name = "--screenshot",
       .argument = "FILE@S",
       .group = OptionGroup::Capturing,
       .help = "the screen at S device seconds as a PNG file;\n"
               "may be given more than once; S within --seconds",
       .example = "dozeze --headless --seconds 10 --screenshot intro.png@0.5",
       .text = {"The screen at *S* device seconds as a PNG file; may be given more than once. "
                "*S* must fall within `--seconds` when that is given."},
       .value = [](const std::string& v, Options& o) -> std::string {
         std::size_t at = v.rfind('@');
         Screenshot shot;
         // at == 0 refuses an empty file name such as "@2". A missing '@' or a time ParseSeconds
         // rejects gives the same message.
         if (at == std::string::npos || at == 0 ||
             !files::ParseSeconds(v.substr(at + 1), &shot.deviceMs))
           return "wants FILE.png@SECONDS";
         shot.path = v.substr(0, at);
         // Each occurrence appends one shot. This option is repeatable, so a second --screenshot
         // adds to the list instead of being refused.
         o.screenshots.push_back(shot);
         return "";
       },
       .repeatable = true},
      {.name = "--record",
       .argument = "FILE",
       .group = OptionGroup::Capturing,
       .help = "video (.mp4 or .webm) or an animated .gif, both\n"
               "through ffmpeg, or the sound alone (.wav, 8000 Hz\n"
               "8-bit mono); the ending in any case",
       .example = "dozeze --headless --seconds 60 --record demo.mp4",
       .text = {"A recording chosen by the file's ending, in any case: `.mp4` or `.webm` video "
                "or an animated `.gif` (these need an `ffmpeg` on the PATH that this user may "
                "run), or `.wav` for the sound alone (8000 Hz, 8-bit mono). A recording the device "
                "gave "
                "nothing for (no frame, or no sound for `.wav`) is an error and leaves no file; "
                "`--no-sound` with `.wav` is refused. When ffmpeg fails, the error names its "
                "reason (such as a full disk) and ffmpeg's own lines go into *FILE*`.ffmpeg.log` "
                "beside the file, not to the terminal."},
       .value = [](const std::string& v, Options& o) -> std::string {
         // OutputFormatOf returns null for an ending it does not know. The error then lists every
         // ending it accepts, and the path is stored unchanged.
         if (OutputFormatOf(v) == nullptr) return "wants a file ending in " + OutputEndings();
         o.record = v;
         return "";
       }},
      {.name = "--trace",
       .argument = "FILE",
       .group = OptionGroup::Capturing,
       .help = "device events: a timeline for Perfetto (.json),\n"
               "else JSON lines (.jsonl or any other name)",
       .example = "dozeze --headless --seconds 5 --trace run.jsonl",
       .text = {"Every call the demo makes on the handheld, every message it receives and, "
                "on the virtual clock, every display refresh, at its device time in "
                "microseconds; the form chosen by the file's ending, in any case.",
                "`.json`: a timeline in Chrome's trace-event format, which Perfetto's "
                "`ui.perfetto.dev` (Open trace file) and `chrome://tracing` open: a track for "
                "each device thread and one for the display; the program's paid work, its "
                "sleeps, each message's handling (the wave driver's callbacks among them) and "
                "a window's device context held from GetDC to ReleaseDC (a frame in GDI "
                "output) as slices; every other call and each refresh as an instant with its "
                "fields. The file is complete once the device has ended, also when a signal "
                "ended the run.",
                "Any other name (`.jsonl`, `/dev/stdout`): one JSON object a line, with the "
                "device time `t`, the `thread` and the `call`."},
       .moreExamples = {"dozeze --headless --seconds 5 --trace run.json"},
       .value = [](const std::string& v, Options& o) -> std::string {
         // Only an empty name is refused. Any other name is taken, "/dev/stdout" included.
         if (v.empty()) return "wants a file";
         o.trace = v;
         // The case-blind suffix test picks the form. For example, "run.json" and "RUN.JSON" give
         // Timeline, while "run.jsonl" does not end in ".json" and gives Lines.
         o.traceForm = EndsWithInAnyCase(v, ".json") ? platform::TraceForm::Timeline
                                                     : platform::TraceForm::Lines;
         return "";
       }},

      // Driving it
      {.name = "--input",
       .argument = "FILE",
       .group = OptionGroup::Driving,
       .help = "scripted input, one event a line at device\n"
               "seconds ('#' starts a comment):\n"
               "  SECONDS key VK     a key (VK: number, letter,\n"
               "                     esc, enter, space, tab,\n"
               "                     backspace, left, up, right,\n"
               "                     down), released 50 ms later\n"
               "  SECONDS tap X Y    a stylus tap at a device pixel\n"
               "  SECONDS focus 0|1  the window loses or regains\n"
               "                     activation\n"
               "  SECONDS close      the window's close button",
       .example = "dozeze --headless --input keys.txt --seconds 40",
       .text = {"Scripted input, one event a line at a device time in seconds; `#` starts a "
                "comment. A byte-order mark at the start of the file is ignored. Times run to "
                "4294967 s, where the device's millisecond clock ends; a key whose release would "
                "fall past it is refused."},
       .terms = {{"*SECONDS* `key` *VK*",
                  "a key, released 50 ms later; *VK* is a number (1–254), a letter, or `esc`, "
                  "`enter`, `space`, `tab`, `backspace`, `left`, `up`, `right`, `down`"},
                 {"*SECONDS* `tap` *X Y*", "a stylus tap at device pixel *X* (0–639), *Y* (0–239)"},
                 {"*SECONDS* `focus 0`|`1`", "the window loses (0) or regains (1) activation"},
                 {"*SECONDS* `close`", "the window's close button"}},
       .moreExamples = {"# keys.txt: skip the title, then two scenes, then quit\n"
                        "1.0 key space\n"
                        "6.5 tap 320 120\n"
                        "12 key esc"},
       .value = [](const std::string& v, Options& o) -> std::string {
         // Only the name is kept here. The script's lines are not read or checked by this parser.
         if (v.empty()) return "wants a file";
         o.inputScript = v;
         return "";
       }},

      // Asking dozeze itself.
      {.name = "--help",
       .group = OptionGroup::About,
       .help = "this text",
       .example = "dozeze --help",
       .text = {"Prints the options, each with an example, and ends."},
       .action = Action::Help,
       .shortName = "-h"},
      {.name = "--version",
       .group = OptionGroup::About,
       .help = "the version",
       .example = "dozeze --version",
       .text = {"Prints the version and ends."},
       .action = Action::Version},
  };
  // Returns a reference to the static vector, never a copy, so every caller sees the same records.
  return records;
}

}  // namespace

// The span points at the constexpr array of static storage, so it never dangles.
std::span<const OptionGroupTitle> OptionGroups() {
  return kGroups;
}

std::span<const OptionRecord> OptionTable() {
  return Records();
}

// A linear search over the records, returning the first exact match in table order.
const OptionRecord* FindOption(std::string_view name) {
  const auto& records = Records();
  auto found = std::find_if(records.begin(), records.end(), [&](const OptionRecord& record) {
    // The non-empty test matters: most records have an empty shortName, and without it a lookup of
    // "" would match the first of them.
    return record.name == name || (!record.shortName.empty() && record.shortName == name);
  });
  // The pointer is into the static vector and stays valid. Null means no record has that long or
  // short name.
  return found == records.end() ? nullptr : &*found;
}

}  // namespace host
