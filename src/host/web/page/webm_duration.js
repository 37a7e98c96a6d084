// A browser's MediaRecorder writes WebM without a duration (it streams, and
// never goes back to the file's head), so players show no length and cannot
// seek. This writes the length into the segment's Info element once the
// recording is whole, from the file's head alone; and tells a recording
// that holds pictures from one that is a header and nothing more.
'use strict';

(function () {
  const EBML_HEADER = 0x1A45DFA3;
  const SEGMENT = 0x18538067;
  const SEEK_HEAD = 0x114D9B74;
  const INFO = 0x1549A966;
  const TIMECODE_SCALE = 0x2AD7B1;
  const DURATION = 0x4489;
  const CLUSTER = 0x1F43B675;
  const DEFAULT_TIMECODE_SCALE_NS = 1000000;
  const UNKNOWN_SIZE = -1;

  // An element's id (its length marker kept, as ids are written) at offset.
  function readId(bytes, offset) {
    const first = bytes[offset];
    let length = 1;
    while (length <= 4 && !(first & (0x80 >> (length - 1)))) ++length;
    if (length > 4 || offset + length > bytes.length) return null;
    let id = 0;
    for (let i = 0; i < length; ++i) id = id * 256 + bytes[offset + i];
    return {id, length};
  }

  // An element's size (marker dropped; all ones means "unknown") at offset.
  function readSize(bytes, offset) {
    const first = bytes[offset];
    let length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) ++length;
    if (length > 8 || offset + length > bytes.length) return null;
    let size = first & (0xFF >> length);
    let allOnes = size === (0xFF >> length);
    for (let i = 1; i < length; ++i) {
      size = size * 256 + bytes[offset + i];
      allOnes = allOnes && bytes[offset + i] === 0xFF;
    }
    return {size: allOnes ? UNKNOWN_SIZE : size, length};
  }

  function readElement(bytes, offset) {
    const id = readId(bytes, offset);
    if (!id) return null;
    const size = readSize(bytes, offset + id.length);
    if (!size) return null;
    const data = offset + id.length + size.length;
    const end = size.size === UNKNOWN_SIZE ? bytes.length : data + size.size;
    if (end > bytes.length) return null;
    return {id: id.id, start: offset, data, end, unknownSize: size.size === UNKNOWN_SIZE};
  }

  function unsignedValue(bytes, element) {
    let value = 0;
    for (let i = element.data; i < element.end; ++i) value = value * 256 + bytes[i];
    return value;
  }

  // A size as the 8-byte form, which fits any element here.
  function sizeBytes(size) {
    const out = new Uint8Array(8);
    out[0] = 0x01;
    let rest = size;
    for (let i = 7; i >= 1; --i) {
      out[i] = rest % 256;
      rest = Math.floor(rest / 256);
    }
    return out;
  }

  function concat(parts) {
    const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  // The WebM with its duration set to durationMs, or the bytes as they came
  // when the layout is not the one expected (no Info, a duration already
  // there, or a seek index whose positions would move).
  function withDuration(bytes, durationMs) {
    const header = readElement(bytes, 0);
    if (!header || header.id !== EBML_HEADER) return bytes;
    const segment = readElement(bytes, header.end);
    if (!segment || segment.id !== SEGMENT) return bytes;
    let info = null;
    for (let at = segment.data; at < segment.end && !info;) {
      const child = readElement(bytes, at);
      if (!child || child.id === SEEK_HEAD) return bytes;
      if (child.id === INFO) info = child;
      at = child.end;
    }
    if (!info) return bytes;
    let scaleNs = DEFAULT_TIMECODE_SCALE_NS;
    for (let at = info.data; at < info.end;) {
      const child = readElement(bytes, at);
      if (!child) return bytes;
      if (child.id === DURATION) return bytes;
      if (child.id === TIMECODE_SCALE) scaleNs = unsignedValue(bytes, child);
      at = child.end;
    }

    const duration = new Uint8Array(11);
    duration.set([0x44, 0x89, 0x88]);
    new DataView(duration.buffer).setFloat64(3, durationMs * 1e6 / scaleNs);
    const infoData = concat([bytes.subarray(info.data, info.end), duration]);
    // Info's and the segment's ids are 4 bytes long; their sizes are rewritten.
    const newInfo = concat([bytes.subarray(info.start, info.start + 4), sizeBytes(infoData.length),
                            infoData]);
    const grown = newInfo.length - (info.end - info.start);
    const segmentIdEnd = segment.start + 4;
    const segmentSize = segment.unknownSize
      ? bytes.subarray(segmentIdEnd, segment.data)
      : sizeBytes(segment.end - segment.data + grown);
    return concat([bytes.subarray(0, segmentIdEnd), segmentSize,
                   bytes.subarray(segment.data, info.start), newInfo, bytes.subarray(info.end)]);
  }

  // Whether the segment reaches its first Cluster (the first pictures)
  // within bytes, the file's head: a recording stopped before its first
  // frame has none.
  function hasPictures(bytes) {
    const header = readElement(bytes, 0);
    if (!header || header.id !== EBML_HEADER) return false;
    const segmentId = readId(bytes, header.end);
    if (!segmentId || segmentId.id !== SEGMENT) return false;
    const segmentSize = readSize(bytes, header.end + segmentId.length);
    if (!segmentSize) return false;
    for (let at = header.end + segmentId.length + segmentSize.length; at < bytes.length;) {
      const id = readId(bytes, at);
      if (!id) return false;
      if (id.id === CLUSTER) return true;
      const child = readElement(bytes, at);
      if (!child || child.unknownSize) return false;
      at = child.end;
    }
    return false;
  }

  window.dozezeWebm = {withDuration, hasPictures};
})();
