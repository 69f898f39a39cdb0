#!/usr/bin/env python3
"""The audio files of the real-host check (tools/host-check.sh): the input it plays through Ardour
and the render, the mono channel files Ardour's track reads, and the bit-for-bit comparison of two
renders.

usage: tools/host-check-audio.py generate OUT.wav [--rate 48000] [--seconds 6]
       tools/host-check-audio.py split IN.wav LEFT.wav RIGHT.wav
       tools/host-check-audio.py compare A.wav B.wav
       tools/host-check-audio.py --self-test

Every file written is 32-bit float WAV (format 3). "Identical" means the same channel count, rate
and frame count and, frame by frame and channel by channel, the same 32-bit word: -0.0 differs
from +0.0. Only the headers may differ (Ardour's writer adds chunks of its own and may use the
extensible format), so the sample words are compared, never the files' bytes.

Exit codes: 0 done (compare: identical), 1 the files differ, 2 a bad command or an unreadable file.
"""
import math
import os
import struct
import sys
import tempfile

WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE
# The extensible format's sub-format GUID for IEEE float, after its first two bytes (the tag).
FLOAT_GUID_TAIL = bytes.fromhex("000000001000800000aa00389b71")


class WaveError(Exception):
    pass


class Wave:
    """A float WAV's shape and its sample words, interleaved, as little-endian bytes."""

    def __init__(self, channels, rate, data):
        self.channels = channels
        self.rate = rate
        self.data = data

    @property
    def frames(self):
        return len(self.data) // (4 * self.channels)


def read_wave(path):
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        raise WaveError(f'cannot open "{path}": {e.strerror}') from e
    if len(raw) < 12 or raw[0:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise WaveError(f'"{path}" is not a RIFF WAVE file')
    fmt = None
    data = None
    pos = 12
    while pos + 8 <= len(raw):
        chunk_id = raw[pos:pos + 4]
        size = struct.unpack_from("<I", raw, pos + 4)[0]
        body = pos + 8
        if body + size > len(raw):
            raise WaveError(f'"{path}": chunk {chunk_id!r} runs past the end of the file')
        if chunk_id == b"fmt ":
            fmt = raw[body:body + size]
        elif chunk_id == b"data":
            data = raw[body:body + size]
        # Chunks are padded to an even size.
        pos = body + size + (size & 1)
    if fmt is None or len(fmt) < 16:
        raise WaveError(f'"{path}" has no format chunk')
    if data is None:
        raise WaveError(f'"{path}" has no data chunk')
    tag, channels, rate, _, align, bits = struct.unpack_from("<HHIIHH", fmt, 0)
    if tag == WAVE_FORMAT_EXTENSIBLE:
        if len(fmt) < 40 or fmt[26:40] != FLOAT_GUID_TAIL:
            raise WaveError(f'"{path}" is not float audio')
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits != 32:
        raise WaveError(f'"{path}" holds format {tag} with {bits} bits, not 32-bit float')
    if channels < 1 or align != 4 * channels:
        raise WaveError(f'"{path}": {channels} channels in frames of {align} bytes')
    if len(data) % align:
        raise WaveError(f'"{path}": the data ends inside a frame')
    return Wave(channels, rate, data)


def wave_bytes(wave):
    fmt = struct.pack("<HHIIHH", WAVE_FORMAT_IEEE_FLOAT, wave.channels, wave.rate,
                      wave.rate * 4 * wave.channels, 4 * wave.channels, 32)
    # Non-PCM formats carry a fact chunk with the frame count.
    fact = struct.pack("<I", wave.frames)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt) + 2) + fmt + b"\0\0"
            + b"fact" + struct.pack("<I", 4) + fact
            + b"data" + struct.pack("<I", len(wave.data)) + wave.data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write_wave(path, wave):
    # Written beside the target and renamed, so a reader never sees half a file.
    folder = os.path.dirname(os.path.abspath(path))
    staging = None
    try:
        fd, staging = tempfile.mkstemp(dir=folder, prefix=".host-check-")
        with os.fdopen(fd, "wb") as f:
            f.write(wave_bytes(wave))
        os.replace(staging, path)
    except OSError as e:
        raise WaveError(f'cannot write "{path}": {e.strerror}') from e
    finally:
        if staging is not None and os.path.exists(staging):
            os.unlink(staging)


def channel(wave, index):
    width = 4 * wave.channels
    return b"".join(wave.data[i:i + 4] for i in range(4 * index, len(wave.data), width))


def differences(a, b):
    """None when a and b are identical, else one line saying how they differ."""
    if (a.channels, a.rate) != (b.channels, b.rate):
        return f"{a.channels} channels at {a.rate} Hz against {b.channels} at {b.rate} Hz"
    if a.frames != b.frames:
        return f"{a.frames} frames against {b.frames}"
    if a.data == b.data:
        return None
    count = a.frames * a.channels
    x = struct.unpack(f"<{count}I", a.data)
    y = struct.unpack(f"<{count}I", b.data)
    fx = struct.unpack(f"<{count}f", a.data)
    fy = struct.unpack(f"<{count}f", b.data)
    differing = [i for i in range(count) if x[i] != y[i]]
    first = differing[0]
    largest = max(abs(fx[i] - fy[i]) for i in differing)
    frames = len({i // a.channels for i in differing})
    return (f"{len(differing)} samples in {frames} of {a.frames} frames differ; the first at frame "
            f"{first // a.channels} channel {first % a.channels} ({fx[first]!r} against "
            f"{fy[first]!r}); the largest difference {largest:.3g} ({level(largest)})")


def level(difference):
    if not math.isfinite(difference):
        return "not finite"
    return f"{20 * math.log10(difference):.0f} dBFS" if difference > 0 else "-inf dBFS"


class Noise:
    """xorshift32: the same numbers on every machine, unlike a library generator."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 2147483648.0 - 1.0


# Digital silence ahead of the first hit. A value Ardour's controls set before an export is first
# heard in the export's first block, where it glides in over the parameter's smoothing time as every
# set does, while the render and a reopened session start at the value. The lead lets that glide
# end on silence, so the comparisons measure the sound and not when the host handed the value over.
LEAD_SECONDS = 0.5


def test_signal(rate, seconds):
    """A stereo signal whose transients a compressor and a saturator act on: LEAD_SECONDS of digital
    silence, then a hit at once (a latency or an offset shows on its first frame), noise bursts and
    pitched thumps with instant attacks at levels from -36 to -1 dBFS, a quiet tone beneath, a
    silent stretch, different on the left and the right (a swap or a mono sum shows too)."""
    frames = int(rate * seconds)
    left = [0.0] * frames
    right = [0.0] * frames
    noise = Noise(0x2545F491)
    lead = int(LEAD_SECONDS * rate)
    # (start s, channel mix left/right, peak dBFS, decay s, kind)
    hits = [(LEAD_SECONDS, (1.0, 0.6), -1, 0.08, "noise")]
    t, level = LEAD_SECONDS + 0.25, -36.0
    while t < seconds - 1.2:
        kind = "thump" if int(t * 4) % 3 == 0 else "noise"
        mix = (1.0, 0.35) if int(t * 4) % 2 else (0.4, 1.0)
        hits.append((t, mix, level, 0.05 if kind == "noise" else 0.18, kind))
        level = level + 5 if level < -6 else -30.0
        t += 0.25 + 0.01 * (len(hits) % 7)
    for start, (gl, gr), peak, decay, kind in hits:
        amp = 10 ** (peak / 20)
        first = int(start * rate)
        for n in range(first, min(frames, first + int(decay * 6 * rate))):
            age = (n - first) / rate
            env = amp * math.exp(-age / decay)
            if kind == "noise":
                v = env * noise.next()
            else:
                # A falling pitch, 180 Hz down to 50 Hz.
                phase = 2 * math.pi * (50 * age + 130 * decay * (1 - math.exp(-age / decay)))
                v = env * math.sin(phase)
            left[n] += gl * v
            right[n] += gr * v
    bed = 10 ** (-40 / 20)
    quiet_from, quiet_to = int((seconds - 1.0) * rate), int((seconds - 0.5) * rate)
    for n in range(frames):
        if n < lead or quiet_from <= n < quiet_to:
            left[n] = right[n] = 0.0
            continue
        left[n] += bed * math.sin(2 * math.pi * 220 * n / rate)
        right[n] += bed * math.sin(2 * math.pi * 330 * n / rate + 1.0)
    interleaved = [v for pair in zip(left, right) for v in pair]
    return Wave(2, rate, struct.pack(f"<{len(interleaved)}f", *interleaved))


def command(argv):
    if argv[:1] == ["generate"] and len(argv) in (2, 4, 6):
        options = dict(zip(argv[2::2], argv[3::2]))
        if set(options) - {"--rate", "--seconds"}:
            raise WaveError("generate takes --rate and --seconds")
        try:
            rate = int(options.get("--rate", "48000"))
            seconds = float(options.get("--seconds", "6"))
        except ValueError as e:
            raise WaveError(f"generate: {e}") from e
        if not 8000 <= rate <= 384000 or not 2 <= seconds <= 600:
            raise WaveError("generate: --rate 8000 to 384000, --seconds 2 to 600")
        wave = test_signal(rate, seconds)
        write_wave(argv[1], wave)
        print(wave.frames)
        return 0
    if argv[:1] == ["split"] and len(argv) == 4:
        wave = read_wave(argv[1])
        if wave.channels != 2:
            raise WaveError(f'"{argv[1]}" has {wave.channels} channels, not 2')
        for index, path in enumerate(argv[2:]):
            write_wave(path, Wave(1, wave.rate, channel(wave, index)))
        return 0
    if argv[:1] == ["compare"] and len(argv) == 3:
        found = differences(read_wave(argv[1]), read_wave(argv[2]))
        if found:
            print(f"differ: {found}")
            return 1
        wave = read_wave(argv[1])
        print(f"identical: {wave.frames} frames x {wave.channels} channels")
        return 0
    raise WaveError("usage: host-check-audio.py generate OUT.wav [--rate R] [--seconds S] | "
                    "split IN.wav LEFT.wav RIGHT.wav | compare A.wav B.wav | --self-test")


def self_test():
    failures = []

    def expect(what, condition):
        if not condition:
            failures.append(what)

    def refused(what, data):
        with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as f:
            f.write(data)
        try:
            read_wave(f.name)
            failures.append(what)
        except WaveError:
            pass
        finally:
            os.unlink(f.name)

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a.wav")
        wave = Wave(2, 48000, struct.pack("<6f", 0.5, -0.25, 1e-30, 0.0, -1.0, 0.125))
        write_wave(path, wave)
        back = read_wave(path)
        expect("a written file reads back", (back.channels, back.rate, back.data)
               == (2, 48000, wave.data))
        expect("identical waves", differences(wave, back) is None)
        flipped = bytearray(wave.data)
        flipped[8] ^= 1
        found = differences(wave, Wave(2, 48000, bytes(flipped)))
        expect("one bit names frame 1 channel 0", found and "frame 1 channel 0" in found)
        signed = struct.pack("<6f", 0.5, -0.25, 1e-30, -0.0, -1.0, 0.125)
        expect("-0.0 is not +0.0", differences(wave, Wave(2, 48000, signed)) is not None)
        expect("a frame more", differences(wave, Wave(2, 48000, wave.data + wave.data[:8])))
        expect("another rate", differences(wave, Wave(2, 44100, wave.data)))
        expect("another channel count", differences(wave, Wave(1, 48000, wave.data)))
        # What Ardour's writer may produce: the extensible format, an odd-sized chunk before the data.
        ext = struct.pack("<HHIIHHHHI", WAVE_FORMAT_EXTENSIBLE, 2, 48000, 384000, 8, 32, 22, 32, 3)
        ext += struct.pack("<H", WAVE_FORMAT_IEEE_FLOAT) + FLOAT_GUID_TAIL
        body = (b"WAVE" + b"fmt " + struct.pack("<I", len(ext)) + ext + b"PEAK"
                + struct.pack("<I", 3) + b"xyz\0" + b"data" + struct.pack("<I", len(wave.data))
                + wave.data)
        ext_path = os.path.join(folder, "ext.wav")
        with open(ext_path, "wb") as f:
            f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
        expect("the extensible layout reads as the plain one",
               differences(read_wave(ext_path), wave) is None)
        pcm = bytearray(wave_bytes(wave))
        struct.pack_into("<H", pcm, 20, 1)
        refused("integer samples", bytes(pcm))
        refused("a data chunk longer than the file", wave_bytes(wave)[:-4])
        refused("no RIFF header", b"RIFX" + wave_bytes(wave)[4:])
        refused("an empty file", b"")
        left, right = os.path.join(folder, "l.wav"), os.path.join(folder, "r.wav")
        command(["split", path, left, right])
        expect("split keeps the left channel", read_wave(left).data == channel(wave, 0))
        expect("split keeps the right channel", read_wave(right).data == channel(wave, 1))
        signal = test_signal(8000, 2)
        expect("the test signal repeats", signal.data == test_signal(8000, 2).data)
        expect("the test signal's channels differ", channel(signal, 0) != channel(signal, 1))
        lead = int(LEAD_SECONDS * 8000)
        expect("the test signal is silent before its lead ends",
               not any(struct.unpack_from(f"<{2 * lead}f", signal.data)))
        expect("the test signal's first hit follows the lead at once",
               struct.unpack_from("<f", signal.data, 8 * lead)[0] != 0)
        peak = max(abs(v) for v in struct.unpack(f"<{signal.frames * 2}f", signal.data))
        expect("the test signal peaks below full scale", 0.5 < peak < 1.0)
    for what in failures:
        print(f"host-check-audio self-test: {what}: failed", file=sys.stderr)
    if failures:
        return 1
    print("host-check-audio self-test: passed")
    return 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    try:
        return command(argv)
    except WaveError as e:
        print(f"host-check-audio: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
