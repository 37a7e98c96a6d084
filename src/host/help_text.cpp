#include "host/options.h"

#ifndef DZ_VERSION
#define DZ_VERSION "1.3.0"
#endif

namespace host {

std::string HelpText() {
  return R"(Usage: dozeze [OPTION]...
Runs Do Zeze on an emulated 640x240 Windows CE 2.0 handheld.

The device
  --depth 2|4|8|16          bits per pixel of the screen (default 8)
                              dozeze --depth 4
  --video-memory none|auto|ADDRESS
                            where the screen's memory can be found: nowhere,
                            at the usual place (default), or at ADDRESS
                            (page-aligned)
                              dozeze --video-memory 0x0A1F0000
  --video-mirror ADDRESS    the same video memory answers at ADDRESS too, as
                            on boards that decode it twice
                              dozeze --video-memory 0x08180000 --video-mirror 0x08130000
  --no-sound                a handheld without a sound device
                              dozeze --no-sound
  --storage DIR             the handheld's files (default
                            $XDG_DATA_HOME/dozeze or ~/.local/share/dozeze)
                              dozeze --storage /tmp/handheld
  --seed N                  start of the device's random numbers
                              dozeze --seed 42
  --fail-alloc N            the N-th LocalAlloc fails
                              dozeze --headless --fail-alloc 3 --seconds 5

Time
  --real-time               device time is wall time (default in a window)
                              dozeze --headless --real-time --seconds 10
  --virtual-time            device time runs as fast as the host computes,
                            the same on every run (default when headless)
                              dozeze --virtual-time
  --cpu-mhz N|max           clock of the handheld's CPU (default 133): the
                            program's own work takes device time as on such
                            a device; max makes it free
                              dozeze --cpu-mhz 75
  --seconds S               close the program after S device seconds
                              dozeze --headless --seconds 30

Showing it
  --headless                no window
                              dozeze --headless --seconds 20 --record demo.gif
  --scale N                 each device pixel as NxN window pixels
                            (default: the largest that fits the desktop)
                              dozeze --scale 2
  --fullscreen              the whole desktop, letterboxed
                              dozeze --fullscreen

Capturing it
  --screenshot FILE@S       the screen at S device seconds as a PNG file;
                            may be given more than once; S within --seconds
                              dozeze --headless --seconds 10 --screenshot intro.png@2.5
  --record FILE             video (.mp4 or .webm, through ffmpeg), an
                            animated .gif, or the sound alone (.wav, 8000 Hz
                            8-bit mono); the ending in any case
                              dozeze --headless --seconds 60 --record demo.mp4
  --trace FILE              device events as JSON lines
                              dozeze --headless --seconds 5 --trace run.jsonl

Driving it
  --input FILE              scripted input, one event a line at device
                            seconds ('#' starts a comment):
                              SECONDS key VK     a key (VK: number, letter,
                                                 esc, enter, space, tab,
                                                 backspace, left, up, right,
                                                 down), released 50 ms later
                              SECONDS tap X Y    a stylus tap at a device pixel
                              SECONDS focus 0|1  the window loses or regains
                                                 activation
                              SECONDS close      the window's close button
                              dozeze --headless --input keys.txt --seconds 40

In the window (these keys never reach the handheld)
  Alt+Enter, F11            fullscreen and back
  F12, Ctrl+F5              a screenshot of the device screen into the
                            current folder (dozeze-YYYYMMDD-HHMMSS.png)

  --help                    this text
                              dozeze --help
  --version                 the version
                              dozeze --version

Outputs are written beside their file (FILE.partPID-N) and moved over it
when complete: a failed run leaves what was there. The first Ctrl+C (or
SIGTERM) ends the run through the program's own shutdown with recordings
complete; a second ends at once.

Exit status: the program's own; 1 when an output could not be written or
the emulator cannot start; 2 for a bad command line or a file it names that
cannot be used; 130 after Ctrl+C, 143 after SIGTERM.
)";
}

std::string VersionText() {
  return "dozeze " DZ_VERSION " (Do Zeze 1.3)\n";
}

}  // namespace host
