#!/usr/bin/env bash
# Makes the MP3 fixtures of the MP3 reader's tests (tests/data/mp3) with the lame encoder. The files
# are committed: CI and the tests never run lame, and a different lame version would give different
# bytes (and maybe other frame counts). After regenerating, copy the frame counts this prints into
# the fixture table of tests/model/audiofile/YMP3FileTest.cpp.
#
# Every file is written without the Xing/Info tag frame (-t), so each MPEG frame carries audio.
#   mono-44100.mp3        MPEG-1 mono, 0.25 s of a 440 Hz sine at half scale, then 0.25 s of a
#                         full-scale square wave whose decoded overshoot passes 1.0
#   stereo-44100.mp3      MPEG-1 stereo, 0.4 s: 440 Hz at 0.5 left, 1000 Hz at 0.125 right
#   stereo-48000.mp3      MPEG-1 stereo at 48 kHz, 0.3 s, the same two tones
#   mono-8000.mp3         MPEG-2.5 mono at 8 kHz (576 samples a frame), 1 s of 440 Hz at half scale
#   mono-then-stereo.mp3  mono-part (0.3 s, 44.1 kHz) followed by stereo-part: the channel count
#                         changes between two frames
# usage: tools/make_mp3_fixtures.sh   (needs lame and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/data/mp3
mkdir -p "$out"
command -v lame >/dev/null || { echo "make_mp3_fixtures: lame not found" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 16-bit WAV: tone <file> <rate> <seconds> <channel spec> ...; a channel spec is
# sine:<hz>:<amplitude> or square:<hz>:<amplitude>, optionally followed by +<spec> for a second half.
tone() {
  python3 - "$@" <<'PY'
import math, struct, sys, wave
path, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
def signal(spec, t):
    kind, hz, amp = spec.split(':')
    phase = math.sin(2 * math.pi * float(hz) * t)
    if kind == 'square':
        phase = 1.0 if phase >= 0 else -1.0
    return float(amp) * phase
specs = [s.split('+') for s in sys.argv[4:]]
n = int(rate * seconds)
frames = bytearray()
for i in range(n):
    t = i / rate
    for halves in specs:
        spec = halves[0] if len(halves) == 1 or i < n // 2 else halves[1]
        frames += struct.pack('<h', max(-32768, min(32767, round(signal(spec, t) * 32767))))
with wave.open(path, 'wb') as f:
    f.setnchannels(len(specs))
    f.setsampwidth(2)
    f.setframerate(rate)
    f.writeframes(bytes(frames))
PY
}

encode() {  # encode <wav> <kHz> <mode m|j> <kbps> <mp3>
  lame --quiet --resample "$2" -m "$3" -b "$4" -t --noreplaygain "$1" "$5"
}

tone "$work/mono.wav" 44100 0.5 "sine:440:0.5+square:441:1.0"
encode "$work/mono.wav" 44.1 m 64 "$out/mono-44100.mp3"
tone "$work/stereo.wav" 44100 0.4 "sine:440:0.5" "sine:1000:0.125"
encode "$work/stereo.wav" 44.1 j 96 "$out/stereo-44100.mp3"
tone "$work/stereo48.wav" 48000 0.3 "sine:440:0.5" "sine:1000:0.125"
encode "$work/stereo48.wav" 48 j 96 "$out/stereo-48000.mp3"
tone "$work/mono8.wav" 8000 1.0 "sine:440:0.5"
encode "$work/mono8.wav" 8 m 16 "$out/mono-8000.mp3"
tone "$work/part1.wav" 44100 0.3 "sine:440:0.5"
encode "$work/part1.wav" 44.1 m 64 "$work/part1.mp3"
tone "$work/part2.wav" 44100 0.3 "sine:440:0.5" "sine:1000:0.125"
encode "$work/part2.wav" 44.1 j 96 "$work/part2.mp3"
cat "$work/part1.mp3" "$work/part2.mp3" > "$out/mono-then-stereo.mp3"

# The frames of each file, counted from the frame headers (MPEG-1, 2 and 2.5 layer III).
python3 - "$out"/*.mp3 <<'PY'
import sys
rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
kbps1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
kbps2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
for path in sys.argv[1:]:
    data = open(path, 'rb').read()
    at, frames, layout = 0, 0, []
    while at + 4 <= len(data):
        h = int.from_bytes(data[at:at + 4], 'big')
        assert h >> 21 == 0x7FF, f'{path}: no frame header at {at}'
        version, bitrate, rate_index = (h >> 19) & 3, (h >> 12) & 15, (h >> 10) & 3
        padding, mono = (h >> 9) & 1, ((h >> 6) & 3) == 3
        rate = rates[version][rate_index]
        size = (144000 * kbps1[bitrate] // rate if version == 3 else 72000 * kbps2[bitrate] // rate) + padding
        frames += 1
        channels = 1 if mono else 2
        if not layout or layout[-1][0] != channels:
            layout.append([channels, 0])
        layout[-1][1] += 1
        at += size
    per_frame = 1152 if version == 3 else 576
    print(f'{path}: {frames} frames of {per_frame} samples at {rate} Hz, channels/frames {layout}, {len(data)} bytes')
PY
