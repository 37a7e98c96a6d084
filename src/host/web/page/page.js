// The page around the handheld: the canvas and its scale, fullscreen,
// screenshots and recordings, keys and taps, activation, sound through
// WebAudio on the device's timeline, the handheld's files in the browser's
// storage, offline visits, and the run's status.
'use strict';

(function () {
  const SAMPLE_RATE = 8000;
  // Sound is scheduled this far ahead of the output when it (re)starts. A
  // buffer due sooner than the first limit would be cut, one due later
  // than the second would be heard late: the schedule starts again.
  const SOUND_LEAD_S = 0.15;
  const SOUND_SOONEST_S = 0.01;
  const SOUND_LATEST_S = 0.45;
  // The sound output's clock is what is heard, and it parts from the
  // page's: it runs at its own rate, and loses time when its thread is
  // starved (64 ms in 8 s in headless Chromium on a busy machine). When the
  // lead, as the median of the last buffers (one comes late now and then,
  // and the output's time moves in steps of 128 samples), is further than
  // SOUND_STEADY_S from SOUND_LEAD_S, the clock that paces the device is
  // nudged toward the output's by a tenth of the difference per buffer, at
  // most 2 ms per 128 ms buffer (1.6%: unseen, and the sound's pitch does
  // not change).
  const SOUND_STEADY_S = 0.01;
  const SOUND_NUDGE_SHARE = 0.1;
  const SOUND_NUDGE_MOST_MS = 2;
  const SOUND_MEDIAN_OF = 9;
  const SCHEDULE_KEPT = 64;
  // Recordings: the first type the browser can write, at a rate that keeps
  // the handheld's pixels sharp.
  const RECORD_TYPES = ['video/webm;codecs=vp8,opus', 'video/webm;codecs=vp9,opus', 'video/webm'];
  const RECORD_VIDEO_BITS = 4000000;
  // The recorder hands its data over every second, so that a long recording
  // is held as pieces the browser keeps (on disk when large), not one block;
  // only the file's head is read back, to write its length into.
  const RECORD_SLICE_MS = 1000;
  const RECORD_HEAD_BYTES = 64 * 1024;
  // Record pressed again this soon is taken as a mistake: nothing is kept.
  const RECORD_SHORTEST_MS = 500;
  const STORAGE_FOLDER = '/storage';
  const STORAGE_KEY = 'dozeze:';  // + the file's path in the page's storage folder
  const SAVE_EVERY_FRAMES = 30;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const overlay = document.getElementById('overlay');
  const overlayText = document.getElementById('overlay-text');
  const overlayButton = document.getElementById('overlay-button');

  const query = new URLSearchParams(location.search);
  const wantsSound = !query.has('no-sound');

  let audio = null;
  let soundOut = null;     // every buffer plays through this, to the speakers and recordings
  let soundOffset = null;  // output time minus device time; none until sound starts
  let soundRestarts = 0;   // times the schedule had to start again
  let clockNudgeMs = 0;    // added to the page's clock that paces the device
  const leads = [];        // how far ahead of the output the last buffers were scheduled
  const schedule = [];     // the last buffers scheduled, for tests and the curious
  let recording = null;
  let runtimeReady = false;
  let started = false;
  let stopped = false;
  let ticks = 0;
  let firstFrameMs = null;
  const saved = new Map();

  // Screen: the largest whole number of device pixels per screen pixel
  // that fits the stage, letterboxed on the stage's black. The canvas has
  // the device screen's size, which each frame brings.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const space = stage.getBoundingClientRect();
    const width = canvas.width;
    const height = canvas.height;
    const scale = Math.floor(Math.min(space.width * ratio / width, space.height * ratio / height));
    const cssScale = scale >= 1 ? scale / ratio : Math.min(space.width / width, space.height / height);
    canvas.style.width = `${width * cssScale}px`;
    canvas.style.height = `${height * cssScale}px`;
  }
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // A line under the controls, and the console, for what the viewer should
  // know but need not act on.
  function notice(text) {
    const line = document.getElementById('notice');
    line.textContent = text;
    line.hidden = false;
    fitCanvas();  // the line takes room from the stage
    console.warn(`dozeze: ${text}`);
  }

  // A file for the viewer to keep, named after the moment it was made.
  function download(blob, extension, stamp) {
    const link = document.createElement('a');
    link.download = `dozeze-${stamp.toISOString().replace(/[:.]/g, '-')}.${extension}`;
    link.href = URL.createObjectURL(blob);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function saveScreenshot() {
    const stamp = new Date();
    canvas.toBlob((blob) => download(blob, 'png', stamp), 'image/png');
  }

  // Recording: the canvas, given a frame at every display refresh, and the
  // sound as the page plays it, into a WebM downloaded when it stops.
  const recordButton = document.getElementById('record');

  function recordType() {
    if (typeof MediaRecorder === 'undefined' || !canvas.captureStream) return null;
    return RECORD_TYPES.find((type) => MediaRecorder.isTypeSupported(type)) || null;
  }

  function startRecording() {
    const type = recordType();
    if (recording || !type) return;
    const video = canvas.captureStream(0).getVideoTracks()[0];
    const tracks = [video];
    let tap = null;
    if (audio && soundOut) {
      tap = audio.createMediaStreamDestination();
      soundOut.connect(tap);
      tracks.push(...tap.stream.getAudioTracks());
    }
    let recorder;
    try {
      recorder = new MediaRecorder(new MediaStream(tracks),
                                   {mimeType: type, videoBitsPerSecond: RECORD_VIDEO_BITS});
    } catch (error) {
      for (const track of tracks) track.stop();
      if (tap) soundOut.disconnect(tap);
      notice(`The browser would not record: ${error.message}`);
      return;
    }
    const chunks = [];
    const stamp = new Date();
    recording = {recorder, video, startMs: performance.now(), lengthMs: 0};
    const finished = recording;
    recorder.ondataavailable = (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    };
    recorder.onerror = (event) => {
      notice(`The recording failed: ${event.error ? event.error.message : 'the browser stopped it'}`);
    };
    recorder.onstop = async () => {
      for (const track of tracks) track.stop();
      if (tap) soundOut.disconnect(tap);
      const whole = new Blob(chunks, {type: 'video/webm'});
      chunks.length = 0;
      let head = new Uint8Array(0);
      try {
        head = new Uint8Array(await whole.slice(0, RECORD_HEAD_BYTES).arrayBuffer());
      } catch (error) {
        // The file is kept as it came, without its length.
        download(whole, 'webm', stamp);
        return;
      }
      if (finished.lengthMs < RECORD_SHORTEST_MS || !window.dozezeWebm.hasPictures(head)) {
        notice('Nothing was recorded: Record was pressed again before the first pictures.');
        return;
      }
      const timed = window.dozezeWebm.withDuration(head, finished.lengthMs);
      download(new Blob([timed, whole.slice(head.length)], {type: 'video/webm'}), 'webm', stamp);
    };
    recorder.start(RECORD_SLICE_MS);
    recordButton.textContent = 'Stop recording';
    recordButton.classList.add('recording');
  }

  function stopRecording() {
    if (!recording) return;
    recording.lengthMs = performance.now() - recording.startMs;
    recording.recorder.stop();
    recording = null;
    recordButton.textContent = 'Record';
    recordButton.classList.remove('recording');
  }

  function toggleRecording() {
    if (recording) stopRecording(); else startRecording();
  }
  recordButton.hidden = !recordType();

  // Buttons give the focus back at once, so that Space and Enter stay the
  // handheld's keys rather than pressing the button again.
  function button(id, action) {
    document.getElementById(id).addEventListener('click', (event) => {
      event.currentTarget.blur();
      action();
    });
  }
  button('fullscreen', toggleFullscreen);
  button('screenshot', saveScreenshot);
  button('record', toggleRecording);
  canvas.addEventListener('dblclick', toggleFullscreen);

  function showOverlay(text, buttonText, onClick) {
    overlayText.textContent = text;
    overlayButton.hidden = !buttonText;
    overlayButton.textContent = buttonText || '';
    overlayButton.onclick = onClick || null;
    overlay.hidden = false;
  }

  // Keys: the browser's key codes are the handheld's virtual keys for the
  // keys it has.
  function handheldKey(event) {
    const code = event.keyCode;
    if ((code >= 65 && code <= 90) || (code >= 48 && code <= 57)) return code;
    if ([8, 9, 13, 27, 32, 37, 38, 39, 40].includes(code)) return code;
    return 0;
  }

  function onKey(event, down) {
    if (event.key === 'F11') {
      event.preventDefault();
      if (down) toggleFullscreen();
      return;
    }
    if (!started || stopped || event.ctrlKey || event.metaKey || event.altKey) return;
    const key = handheldKey(event);
    if (key === 0) return;
    event.preventDefault();
    if (!event.repeat) Module._dz_key(down ? 1 : 0, key);
  }
  window.addEventListener('keydown', (event) => onKey(event, true));
  window.addEventListener('keyup', (event) => onKey(event, false));

  // Stylus: the device pixel under the pointer.
  function devicePixel(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((clientY - box.top) * canvas.height / box.height);
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height ? [x, y] : null;
  }

  function stylus(clientX, clientY, call) {
    if (!started || stopped) return;
    const at = devicePixel(clientX, clientY);
    if (at) call(at[0], at[1]);
  }
  canvas.addEventListener('mousedown', (event) => {
    if (event.button === 0) stylus(event.clientX, event.clientY, (x, y) => Module._dz_tap(x, y));
  });
  canvas.addEventListener('mousemove', (event) => {
    if (event.buttons & 1) stylus(event.clientX, event.clientY, (x, y) => Module._dz_drag(x, y));
  });
  canvas.addEventListener('touchstart', (event) => {
    event.preventDefault();
    const touch = event.changedTouches[0];
    stylus(touch.clientX, touch.clientY, (x, y) => Module._dz_tap(x, y));
  }, {passive: false});
  canvas.addEventListener('touchmove', (event) => {
    event.preventDefault();
    const touch = event.changedTouches[0];
    stylus(touch.clientX, touch.clientY, (x, y) => Module._dz_drag(x, y));
  }, {passive: false});

  // Activation: a hidden or blurred page is the program's window losing it.
  function setActive(active) {
    if (!started || stopped) return;
    Module._dz_focus(active ? 1 : 0);
    if (audio) {
      // Device time held while the output's clock stood still: the two are
      // paired afresh when sound comes back.
      soundOffset = null;
      leads.length = 0;
      if (active) audio.resume(); else audio.suspend();
    }
  }
  window.addEventListener('blur', () => setActive(false));
  window.addEventListener('focus', () => setActive(true));
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      setActive(false);
      saveFiles();
    } else if (document.hasFocus()) {
      setActive(true);
    }
  });
  window.addEventListener('pagehide', () => saveFiles());

  // The handheld's files: the page's storage folder, kept in localStorage,
  // which the browser may refuse this page (site data blocked): then the
  // handheld runs without keeping them.
  function openStorage() {
    try {
      const store = window.localStorage;
      store.getItem(STORAGE_KEY);
      return store;
    } catch (error) {
      return null;
    }
  }
  const store = openStorage();

  function encode(bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  }

  function decode(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // Each stored file that cannot be put back (not base64, a path that is a
  // folder or under a file) is left out and dropped, so that it costs no
  // later visit anything.
  function restoreFiles() {
    const FS = Module.FS;
    FS.mkdirTree(`${STORAGE_FOLDER}/windows`);
    if (!store) {
      notice('This browser keeps no data for this page: the handheld runs, but forgets its history when the page closes.');
      return;
    }
    const keys = [];
    for (let i = 0; i < store.length; ++i) keys.push(store.key(i));
    let dropped = 0;
    for (const key of keys) {
      if (key === null || !key.startsWith(STORAGE_KEY)) continue;
      const path = key.slice(STORAGE_KEY.length);
      if (!path.startsWith(`${STORAGE_FOLDER}/`)) continue;
      try {
        const value = store.getItem(key);
        const bytes = decode(value);
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
        saved.set(path, value);
      } catch (error) {
        store.removeItem(key);
        ++dropped;
      }
    }
    if (dropped > 0) console.warn(`dozeze: ${dropped} damaged stored file(s) of the handheld were dropped`);
  }

  function filesUnder(folder, out) {
    const FS = Module.FS;
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = `${folder}/${name}`;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) filesUnder(path, out); else if (FS.isFile(mode)) out.push(path);
    }
    return out;
  }

  function saveFiles() {
    if (!runtimeReady || !store) return;
    try {
      for (const path of filesUnder(STORAGE_FOLDER, [])) {
        const value = encode(Module.FS.readFile(path));
        if (saved.get(path) === value) continue;
        store.setItem(STORAGE_KEY + path, value);
        saved.set(path, value);
      }
    } catch (error) {
      console.warn('dozeze: the handheld\'s files could not be kept:', error);
    }
  }

  // Sound: each buffer the device played goes where the device started it
  // on its own timeline, so a gap the device left between two buffers is
  // heard as the silence it was and the schedule never drifts from device
  // time. One offset turns device time into the output's time; it is set
  // when sound starts, and again only when the two have parted (the device
  // fell behind the page, or was held while the output stood still).
  function playSound(samples, rate, deviceStart) {
    if (!audio || audio.state !== 'running') return 0;
    const now = audio.currentTime;
    let at = soundOffset === null ? -Infinity : deviceStart + soundOffset;
    const restart = at < now + SOUND_SOONEST_S || at > now + SOUND_LATEST_S;
    if (restart) {
      if (soundOffset !== null) ++soundRestarts;
      soundOffset = now + SOUND_LEAD_S - deviceStart;
      at = deviceStart + soundOffset;
      leads.length = 0;
    }
    leads.push(at - now);
    if (leads.length > SOUND_MEDIAN_OF) leads.shift();
    if (leads.length === SOUND_MEDIAN_OF) {
      // Ahead (a lead too long) means the device runs fast for the output.
      const ahead = leads.slice().sort((a, b) => a - b)[SOUND_MEDIAN_OF >> 1] - SOUND_LEAD_S;
      if (Math.abs(ahead) > SOUND_STEADY_S) {
        const nudge = ahead * 1000 * SOUND_NUDGE_SHARE;
        clockNudgeMs -= Math.max(-SOUND_NUDGE_MOST_MS, Math.min(SOUND_NUDGE_MOST_MS, nudge));
      }
    }
    const buffer = audio.createBuffer(1, samples.length, rate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < samples.length; ++i) data[i] = (samples[i] - 128) / 128;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(soundOut);
    source.start(at);
    schedule.push({device: deviceStart, at, length: samples.length / rate, lead: at - now, restart,
                   nudgeMs: clockNudgeMs});
    if (schedule.length > SCHEDULE_KEPT) schedule.shift();
    return samples.length;
  }

  function openSound() {
    if (!wantsSound || audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context({sampleRate: SAMPLE_RATE});
    } catch (error) {
      audio = new Context();  // buffers at 8000 Hz are resampled
    }
    soundOut = audio.createGain();
    soundOut.connect(audio.destination);
  }

  function showFrame(rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fitCanvas();
    }
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (firstFrameMs === null) {
      firstFrameMs = performance.now();
      performance.mark('dozeze-first-frame');
    }
  }

  function showEnd(code, failure) {
    stopped = true;
    saveFiles();
    stopRecording();
    if (audio) audio.suspend();
    const text = failure
      ? `The handheld could not run the demo: ${failure}`
      : `The demo has ended${code ? ` (exit code ${code})` : ''}.`;
    showOverlay(text, 'Run it again', () => location.reload());
  }

  function showProblem(text) {
    stopped = true;
    showOverlay(`This page's address asks for something the handheld cannot do:\n${text}\n\n` +
                'Change or remove it after the "?" in the address.', '', null);
  }

  function frame(now) {
    if (stopped) return;
    const ended = Module._dz_tick(now + clockNudgeMs);
    if (recording) recording.video.requestFrame();
    if (++ticks % SAVE_EVERY_FRAMES === 0) saveFiles();
    if (!ended) requestAnimationFrame(frame);
  }

  function start() {
    if (started || stopped) return;
    started = true;
    performance.mark('dozeze-start');
    overlay.hidden = true;
    requestAnimationFrame(frame);
  }

  // Starts at once where the browser lets sound play, else on a click.
  function startWhenAllowed() {
    if (stopped) return;
    openSound();
    if (!audio || audio.state === 'running') {
      start();
      return;
    }
    audio.resume();
    setTimeout(() => {
      if (started || stopped) return;
      if (audio.state === 'running') {
        start();
        return;
      }
      showOverlay('', 'Click to start', () => audio.resume().then(start, start));
    }, 100);
  }

  const args = [];
  for (const [name, value] of query) args.push(value === '' ? name : `${name}=${value}`);

  window.Module = {
    arguments: args,
    canvas: canvas,
    preRun: [restoreFiles],
    onRuntimeInitialized: () => {
      runtimeReady = true;
      performance.mark('dozeze-runtime-ready');
    },
    postRun: [startWhenAllowed],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    page: {
      showFrame,
      playSound,
      showMessage: (text, caption) => window.alert(caption ? `${caption}\n\n${text}` : text),
      setTitle: (title) => {
        document.title = title || 'Do Zeze';
      },
      setIcon: (argb, width, height) => {
        const icon = document.createElement('canvas');
        icon.width = width;
        icon.height = height;
        const image = icon.getContext('2d').createImageData(width, height);
        for (let i = 0; i < width * height; ++i) {
          const pixel = argb[i];
          image.data.set([(pixel >>> 16) & 255, (pixel >>> 8) & 255, pixel & 255, pixel >>> 24], i * 4);
        }
        icon.getContext('2d').putImageData(image, 0, 0);
        document.getElementById('icon').href = icon.toDataURL();
      },
      showProblem,
      showEnd,
    },
  };

  // For tests and for curious viewers.
  window.dozeze = {
    status: () => ({
      frames: runtimeReady ? Module._dz_frames() : 0,
      soundSamples: runtimeReady ? Module._dz_sound_samples() : 0,
      deviceSeconds: runtimeReady ? Module._dz_device_seconds() : 0,
    }),
    started: () => started,
    ended: () => stopped,
    firstFrameMs: () => firstFrameMs,
    soundRestarts: () => soundRestarts,
    soundSchedule: () => schedule.slice(),
    clockNudgeMs: () => clockNudgeMs,
    screenshot: saveScreenshot,
    toggleFullscreen,
    toggleRecording,
    recording: () => recording !== null,
  };

  // Offline visits: a service worker keeps the page's files after the first.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch((error) => {
        console.warn('dozeze: the page cannot be kept for offline visits:', error.message);
      });
    });
  }

  // index.html loads dozeze.js next; the sound output opens meanwhile.
  setTimeout(openSound, 0);
})();
