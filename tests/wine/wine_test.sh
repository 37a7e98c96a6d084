#!/usr/bin/env bash
# The Windows program under Wine, on its own X server, in a fresh Wine prefix
# with Wine's audio turned off:
#   - the binding's own checks pass;
#   - the missing sound device gives the program's one warning box, which is
#     dismissed;
#   - the window shows the title picture, the same as the emulated handheld's;
#   - Esc starts the first scene, whose background is the handheld's;
#   - a second Esc ends the program with exit code 0, and C:\windows\DoZeze.hist
#     holds the 70 bytes of the history.
#
# wine_test.sh DOZEZE_EXE BINDING_TEST_EXE EMULATOR WORK_FOLDER
# Exit 0 passed, 1 failed, 77 skipped (no Windows program, Wine or X tools).
set -uo pipefail

exe=$1 binding_test=$2 emulator=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in wine wineserver Xvfb xdotool xwininfo import convert python3 timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
if [ ! -f "$exe" ] || [ ! -f "$binding_test" ]; then
  echo "SKIP: $exe not built (cmake --preset win32 && cmake --build --preset win32)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/shots"
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers, and no audio driver: the program must meet a
# desktop without a sound device.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}
step() { echo "== $* (${SECONDS} s)"; }

step "X server"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display || fail "Xvfb did not start"
export DISPLAY=:$display

step "fresh Wine prefix"
timeout 180 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed (see $work/wineboot.log)"
timeout 60 wineserver -w

step "the binding's checks"
timeout 60 wine "$binding_test" >"$work/binding_test.log" 2>&1
status=$?
grep -E '^(ok|FAIL)' "$work/binding_test.log" | tr -d '\r'
[ "$status" -eq 0 ] || fail "binding_test.exe exit code $status"

step "the emulated handheld's screenshots"
# The scene's shots are taken at uneven gaps, here and under Wine, so that a
# sprite that moves in a cycle is not caught in one place by most of them.
scene_gaps=(0.3 0.4 0.5 0.4 0.5)
"$emulator" --headless --no-sound --video-memory none --seconds 7.5 \
  --screenshot "$work/shots/handheld_title.png@1.0" \
  --screenshot "$work/shots/handheld_scene_1.png@5.0" \
  --screenshot "$work/shots/handheld_scene_2.png@5.3" \
  --screenshot "$work/shots/handheld_scene_3.png@5.7" \
  --screenshot "$work/shots/handheld_scene_4.png@6.2" \
  --screenshot "$work/shots/handheld_scene_5.png@6.6" \
  --screenshot "$work/shots/handheld_scene_6.png@7.1" >"$work/emulator.log" 2>&1 ||
  fail "the emulator's screenshots (see $work/emulator.log)"

window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
wait_for_window() {  # NAME SECONDS
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    window_named "$1" && return 0
    sleep 0.2
  done
  return 1
}
shoot() {  # WINDOW FILE
  timeout 30 import -window "$1" -crop 640x240+0+0 +repage "$2" 2>/dev/null
}
same_still() {  # EXPECTED ACTUAL: the quick check, every pixel of 640x240
  [ -f "$2" ] && [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

step "dozeze.exe"
# Started from C:\ so that the program's \windows is the prefix's C:\windows.
(cd "$WINEPREFIX/drive_c" && exec wine "$exe") >"$work/dozeze.log" 2>&1 &
program_pid=$!

box=$(wait_for_window '^Error$' 90) || fail "no warning box for the missing sound device"
[ "$(window_named '^Error$' | wc -l)" -eq 1 ] || fail "more than one warning box"
main=$(window_named '^Do Zeze 1.3$' | head -n 1)
[ -n "$main" ] || fail "no program window behind the warning box"
xdotool key --window "$box" Return
gone=""
for attempt in $(seq 1 50); do
  window_named '^Error$' >/dev/null || { gone=1; break; }
  sleep 0.2
done
[ -n "$gone" ] || fail "the warning box stayed after Return"

step "the title picture"
# The intro holds the title for about three seconds: each shot is checked at
# once, and Esc follows the first that shows the title.
title=""
for attempt in $(seq 1 10); do
  shot=$work/shots/wine_title_$attempt.png
  shoot "$main" "$shot"
  if same_still "$work/shots/handheld_title.png" "$shot"; then
    title=$shot
    break
  fi
done
[ -n "$title" ] || fail "the window never showed the handheld's title picture"

step "Esc: the first scene"
xdotool key --window "$main" Escape
python3 "$here/compare_screens.py" still "$work/shots/handheld_title.png" "$title" ||
  fail "the title picture differs"
sleep 2
kill -0 "$program_pid" 2>/dev/null && window_named '^Do Zeze 1.3$' >/dev/null ||
  fail "the first Esc ended the program (the intro was over before it came)"
shoot "$main" "$work/shots/wine_scene_1.png"
for n in 2 3 4 5 6; do
  sleep "${scene_gaps[n - 2]}"
  shoot "$main" "$work/shots/wine_scene_$n.png"
done
python3 "$here/compare_screens.py" scene "$work"/shots/handheld_scene_*.png -- \
  "$work"/shots/wine_scene_*.png || fail "the first scene's background differs"
window_named '^Error$' >/dev/null && fail "a second warning box appeared"

step "Esc: the end"
xdotool key --window "$main" Escape
timeout 30 tail --pid="$program_pid" -f /dev/null || fail "the program did not end after Esc"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"

history=$WINEPREFIX/drive_c/windows/DoZeze.hist
[ -f "$history" ] || fail "no C:\\windows\\DoZeze.hist"
size=$(stat -c %s "$history")
[ "$size" -eq 70 ] || fail "C:\\windows\\DoZeze.hist holds $size bytes, not 70"
step "passed"
