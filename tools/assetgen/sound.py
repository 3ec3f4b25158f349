"""Music and effects: notes are synthesised here, then sox adds room and level, lame encodes."""

import math
import os
import random
import struct
import tempfile
import wave

from .common import out_path, run

RATE = 44100


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def freq(note):
    """Frequency of a MIDI note number."""
    return 440.0 * 2 ** ((note - 69) / 12)


def add_tone(buf, start, length, f, amp, shape="sine", attack=0.01, release=0.08, wrap=False):
    """Adds one note to buf from start (s) for length (s). With wrap, samples past the end of buf
    continue at its start, so a loop stays seamless."""
    n0, n = int(start * RATE), int((length + release) * RATE)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if t < attack else 1.0
        if t > length:
            env *= max(0.0, 1.0 - (t - length) / release)
        else:
            env *= math.exp(-2.2 * t / max(length, 0.05)) * 0.6 + 0.4
        ph = 2 * math.pi * f * t
        if shape == "sine":
            v = math.sin(ph)
        elif shape == "bell":
            v = math.sin(ph) + 0.35 * math.sin(2 * ph) * math.exp(-6 * t) + 0.15 * math.sin(3 * ph)
        elif shape == "square":
            v = 0.6 * (1.0 if math.sin(ph) >= 0 else -1.0) + 0.4 * math.sin(ph)
        else:  # soft triangle-ish pad
            v = math.sin(ph) + 0.2 * math.sin(3 * ph) + 0.08 * math.sin(5 * ph)
        j = n0 + i
        if j >= len(buf):
            if not wrap:
                break
            j %= len(buf)
        buf[j] += amp * env * v


def add_noise(buf, start, length, amp, rng, decay, wrap=True):
    n0 = int(start * RATE)
    for i in range(int(length * RATE)):
        j = (n0 + i) % len(buf) if wrap else n0 + i
        if j < len(buf):
            buf[j] += amp * math.exp(-decay * i / RATE) * (rng.random() * 2 - 1)


def add_kick(buf, start, amp):
    n0 = int(start * RATE)
    phase = 0.0
    for i in range(int(0.22 * RATE)):
        t = i / RATE
        phase += 2 * math.pi * (48 + 110 * math.exp(-t * 30)) / RATE
        buf[(n0 + i) % len(buf)] += amp * math.exp(-t * 14) * math.sin(phase)


def encode(wav, rel, effects=()):
    tmp = wav + ".fx.wav"
    run(["sox", "-D", "-V1", wav, tmp] + list(effects) + ["gain", "-n", "-1"])
    run(["lame", "--quiet", "-b", "128", "-q", "2", tmp, out_path(rel)])
    os.remove(tmp)


# Background music: 120 bpm, 16 bars of 4/4 (32 s), the progression C Am F G played four times.
BPM = 120
BEAT = 60 / BPM
CHORDS = [(48, [60, 64, 67]), (45, [57, 60, 64]), (41, [57, 60, 65]), (43, [55, 59, 62])]
# Melody per bar: (beat, length in beats, note); two phrases that answer each other.
PHRASE_A = [[(0, 1, 72), (1, 0.5, 74), (1.5, 0.5, 76), (2, 1.5, 79), (3.5, 0.5, 76)],
            [(0, 1, 76), (1, 1, 72), (2, 1.5, 69), (3.5, 0.5, 72)],
            [(0, 0.5, 72), (0.5, 0.5, 74), (1, 1, 77), (2, 1, 76), (3, 1, 74)],
            [(0, 1.5, 74), (1.5, 0.5, 71), (2, 1, 67), (3, 1, 71)]]
PHRASE_B = [[(0, 0.5, 79), (0.5, 0.5, 76), (1, 1, 72), (2, 0.5, 76), (2.5, 0.5, 79), (3, 1, 84)],
            [(0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)],
            [(0, 1, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)],
            [(0, 1, 71), (1, 1, 74), (2, 2, 79)]]


def bgm(tmpdir):
    bars = 16
    length = bars * 4 * BEAT
    buf = [0.0] * int(length * RATE)
    rng = random.Random(7)
    for bar in range(bars):
        t0 = bar * 4 * BEAT
        root, chord = CHORDS[bar % 4]
        phrase = (PHRASE_A if (bar // 4) % 2 == 0 else PHRASE_B)[bar % 4]
        for beat, beats, note in phrase:
            add_tone(buf, t0 + beat * BEAT, beats * BEAT * 0.9, freq(note), 0.22, "bell",
                     release=0.15, wrap=True)
        for k in range(8):  # bass in eighths, octave jump on the off-beats
            note = root + (12 if k % 2 else 0)
            add_tone(buf, t0 + k * BEAT / 2, BEAT / 2 * 0.8, freq(note), 0.2, "square",
                     attack=0.005, release=0.03, wrap=True)
        for k in (0, 2):  # soft chord pad, two half-bar strokes
            for note in chord:
                add_tone(buf, t0 + k * BEAT, 2 * BEAT * 0.95, freq(note), 0.06, "pad",
                         attack=0.05, release=0.2, wrap=True)
        for k in range(4):
            if k in (0, 2):
                add_kick(buf, t0 + k * BEAT, 0.5)
            else:
                add_noise(buf, t0 + k * BEAT, 0.16, 0.22, rng, 22)
        for k in range(8):
            add_noise(buf, t0 + k * BEAT / 2 + (BEAT / 4 if bar % 4 == 3 and k == 7 else 0), 0.04,
                      0.07, rng, 90)
    wav = os.path.join(tmpdir, "bgm.wav")
    # Two copies through the reverb, keep the second: its start carries the tail of the first,
    # so the end of the loop flows into its start. Very short fades mask the encoder's padding.
    write_wav(wav, buf + buf)
    encode(wav, "sound/bgm.mp3", ["reverb", "25", "50", "60", "trim", f"{length}", f"{length - 0.001:.3f}",
                                  "fade", "t", "0.01", f"{length - 0.001:.3f}", "0.01"])


def effects(tmpdir):
    def make(name, seconds, fill, fx=()):
        buf = [0.0] * int(seconds * RATE)
        fill(buf)
        wav = os.path.join(tmpdir, name + ".wav")
        write_wav(wav, buf)
        encode(wav, f"sound/{name}.mp3", fx)

    def correct(buf):
        for i, note in enumerate((72, 76, 79, 84)):
            add_tone(buf, i * 0.09, 0.25 if i < 3 else 0.6, freq(note), 0.4, "bell", release=0.25)
            add_tone(buf, i * 0.09, 0.25 if i < 3 else 0.6, freq(note + 12), 0.12, "sine",
                     release=0.25)

    def incorrect(buf):
        add_tone(buf, 0.0, 0.18, freq(50), 0.5, "square", attack=0.005, release=0.04)
        add_tone(buf, 0.26, 0.42, freq(46), 0.5, "square", attack=0.005, release=0.12)

    def play_tap(buf):
        phase = 0.0
        for i in range(len(buf)):
            t = i / RATE
            phase += 2 * math.pi * (620 + 900 * t / 0.09) / RATE
            buf[i] = math.exp(-t * 38) * math.sin(phase)

    def tap(buf):
        add_tone(buf, 0.0, 0.03, freq(88), 0.5, "sine", attack=0.002, release=0.03)
        add_tone(buf, 0.0, 0.02, freq(76), 0.3, "sine", attack=0.002, release=0.02)

    make("correct_answer", 1.1, correct, ["reverb", "30"])
    make("incorrect_answer", 0.85, incorrect)
    make("play_tap", 0.12, play_tap)
    make("tap", 0.08, tap)


def generate():
    with tempfile.TemporaryDirectory() as tmpdir:
        effects(tmpdir)
        bgm(tmpdir)
