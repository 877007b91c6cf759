#!/usr/bin/env python3
"""Writes the game's shipped sounds: data/Data/win.wav, data/Data/kill.wav and data/Data/SoundMid.mid.

Run by hand from anywhere: python3 tools/make_sounds.py
The output is byte-for-byte the same on every run.
"""

import math
import os
import random
import struct
import wave

RATE = 44100
PEAK_DBFS = -3.0

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "data", "Data")


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------------------
# Audio helpers


def envelope(t, attack, tau, length, release):
    """Raised-cosine attack, exponential decay, raised-cosine release ending at `length`."""
    if t < 0.0 or t >= length:
        return 0.0
    a = 0.5 - 0.5 * math.cos(math.pi * t / attack) if t < attack else 1.0
    d = math.exp(-max(0.0, t - attack) / tau)
    left = length - t
    r = 0.5 - 0.5 * math.cos(math.pi * left / release) if left < release else 1.0
    return a * d * r


def add_voice(buf, start, length, freq, partials, attack, tau, release, gain):
    """Additive voice: `partials` is a list of (multiple of freq, relative amplitude, decay factor)."""
    first = int(start * RATE)
    count = int(length * RATE)
    w = 2.0 * math.pi * freq / RATE
    for i in range(count):
        n = first + i
        if n >= len(buf):
            break
        t = i / RATE
        s = 0.0
        for mult, amp, speed in partials:
            if freq * mult < RATE * 0.45:
                s += amp * math.exp(-t * speed) * math.sin(w * mult * i)
        buf[n] += gain * envelope(t, attack, tau, length, release) * s


def reverb(dry, wet_gain):
    """A few parallel feedback delays summed under the dry signal: a short, soft room tail."""
    combs = ((1116, 0.62), (1277, 0.58), (1422, 0.55), (1617, 0.5))
    out = list(dry)
    for delay, feedback in combs:
        line = [0.0] * len(dry)
        for n in range(len(dry)):
            prev = line[n - delay] if n >= delay else 0.0
            line[n] = dry[n] + feedback * prev
        for n in range(len(dry)):
            out[n] += wet_gain * line[n] / len(combs)
    return out


def fade_ends(buf, fade_in, fade_out):
    n_in = int(fade_in * RATE)
    n_out = int(fade_out * RATE)
    for i in range(n_in):
        buf[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(n_out):
        buf[len(buf) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)


def write_wav(path, buf):
    peak = max(abs(x) for x in buf)
    scale = 10.0 ** (PEAK_DBFS / 20.0) * 32767.0 / peak
    frames = b"".join(struct.pack("<h", int(round(x * scale))) for x in buf)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# ---------------------------------------------------------------------------
# win.wav: a rising C major arpeggio landing on a bright held chord

BELL = [(1.0, 1.0, 0.0), (2.0, 0.35, 3.0), (3.0, 0.12, 5.0), (4.0, 0.08, 8.0), (5.0, 0.04, 10.0)]
SOFT = [(1.0, 1.0, 0.0), (3.0, 1.0 / 9.0, 1.0), (5.0, 1.0 / 25.0, 2.0)]


def make_win():
    buf = [0.0] * int(1.7 * RATE)
    step = 0.085
    arpeggio = [72, 76, 79, 84, 88]  # C5 E5 G5 C6 E6
    for k, note in enumerate(arpeggio):
        add_voice(buf, k * step, 0.45, midi_hz(note), BELL, 0.006, 0.18, 0.05, 0.55)
    chord_at = len(arpeggio) * step + 0.03
    for note in (72, 76, 79, 84, 91):  # C major with a high G sparkle
        add_voice(buf, chord_at, 1.05, midi_hz(note), BELL, 0.012, 0.42, 0.25, 0.32)
    for note in (48, 60):  # a soft low C under the chord for body
        add_voice(buf, chord_at, 1.05, midi_hz(note), SOFT, 0.02, 0.5, 0.3, 0.3)
    buf = reverb(buf, 0.45)
    fade_ends(buf, 0.003, 0.12)
    return buf


# ---------------------------------------------------------------------------
# kill.wav: a muted-trombone "wah wah wah waaah" falling through G minor


def make_kill():
    rng = random.Random(1957)
    # (start s, length s, MIDI note): D4 C4 Bb3, then a long G3.
    notes = [(0.0, 0.34, 62), (0.36, 0.34, 60), (0.72, 0.34, 58), (1.08, 1.0, 55)]
    total = int(2.2 * RATE)
    buf = [0.0] * total
    for index, (start, length, note) in enumerate(notes):
        last = index == len(notes) - 1
        base = midi_hz(note)
        first = int(start * RATE)
        count = int(length * RATE)
        phase = 0.0
        jitter = [rng.uniform(-0.02, 0.02) for _ in range(12)]
        for i in range(count):
            t = i / RATE
            freq = base
            if last:
                # Vibrato that widens, and a sag in pitch as the note dies away.
                depth = 0.012 * min(1.0, t / 0.35)
                freq *= 1.0 + depth * math.sin(2.0 * math.pi * 5.2 * t)
                freq *= 1.0 - 0.03 * max(0.0, (t - 0.55) / 0.45)
            else:
                freq *= 1.0 + 0.006 * math.sin(2.0 * math.pi * 3.0 * t / length)
            phase += 2.0 * math.pi * freq / RATE
            # The mute opening and closing: brightness swells and falls inside each note.
            if last:
                wah = 0.5 - 0.5 * math.cos(2.0 * math.pi * 2.5 * t)
                brightness = 0.25 + 0.5 * wah * max(0.0, 1.0 - t / length)
            else:
                brightness = 0.25 + 0.5 * math.sin(math.pi * t / length)
            s = 0.0
            for k in range(1, 13):
                if base * k > 6000.0:
                    break
                s += (brightness ** (k - 1)) / k * (1.0 + jitter[k - 1]) * math.sin(k * phase)
            env = envelope(t, 0.035, 1.8 if last else 0.9, length, 0.08 if not last else 0.35)
            buf[first + i] += 0.6 * env * s
    buf = reverb(buf, 0.35)
    fade_ends(buf, 0.003, 0.15)
    return buf


# ---------------------------------------------------------------------------
# SoundMid.mid: a light 24-bar tune in C major, 120 bpm (48 s), ending on C at a bar line

PPQ = 480
EIGHTH = PPQ // 2
BAR = 4 * PPQ
BPM = 120

# Melody as (MIDI note or None for a rest, length in eighths); each bar adds up to 8 eighths.
C4, D4, E4, F4, G4, A4, B4 = 60, 62, 64, 65, 67, 69, 71
C5, D5, E5, F5, G5, A5, B5, C6 = 72, 74, 76, 77, 79, 81, 83, 84
R = None

THEME = [
    [(G4, 1), (C5, 1), (E5, 2), (D5, 1), (E5, 1), (G5, 2)],  # C
    [(A5, 2), (G5, 1), (E5, 1), (C5, 2), (R, 2)],  # Am
    [(F5, 1), (F5, 1), (A5, 2), (G5, 1), (F5, 1), (E5, 2)],  # F
    [(D5, 1), (E5, 1), (F5, 1), (D5, 1), (B4, 4)],  # G
    [(G4, 1), (C5, 1), (E5, 2), (D5, 1), (E5, 1), (G5, 2)],  # C
    [(C6, 2), (B5, 1), (A5, 1), (E5, 2), (A5, 2)],  # Am
]
MELODY = (
    THEME
    + [
        [(F5, 1), (E5, 1), (D5, 2), (G5, 1), (F5, 1), (D5, 2)],  # Dm G
        [(C5, 2), (R, 2), (G4, 1), (A4, 1), (B4, 2)],  # C
        [(C5, 2), (A4, 1), (C5, 1), (F5, 2), (E5, 1), (F5, 1)],  # F
        [(G5, 2), (D5, 1), (G5, 1), (B5, 2), (A5, 1), (G5, 1)],  # G
        [(E5, 1), (G5, 1), (B5, 1), (G5, 1), (E5, 2), (D5, 2)],  # Em
        [(C5, 1), (E5, 1), (A5, 4), (R, 2)],  # Am
        [(F5, 2), (E5, 1), (F5, 1), (A5, 2), (G5, 1), (F5, 1)],  # F
        [(D5, 2), (E5, 1), (F5, 1), (G5, 1), (F5, 1), (D5, 2)],  # G
        [(E5, 1), (A5, 1), (C6, 2), (B5, 1), (A5, 1), (E5, 2)],  # Am
        [(F5, 1), (E5, 1), (D5, 1), (C5, 1), (B4, 2), (D5, 2)],  # G7
    ]
    + THEME
    + [
        [(F5, 1), (E5, 1), (D5, 2), (B4, 1), (C5, 1), (D5, 2)],  # Dm G7
        [(E5, 1), (D5, 1), (C5, 6)],  # C
    ]
)

# One or two chords per bar: (root of the bass, chord tones for the accompaniment).
CHORD = {
    "C": (36, [60, 64, 67]),
    "Dm": (38, [62, 65, 69]),
    "Em": (40, [59, 64, 67]),
    "F": (41, [60, 65, 69]),
    "G": (43, [59, 62, 67]),
    "G7": (43, [59, 65, 67]),
    "Am": (45, [60, 64, 69]),
}
THEME_CHORDS = [["C"], ["Am"], ["F"], ["G"], ["C"], ["Am"]]
CHORDS = (
    THEME_CHORDS
    + [["Dm", "G"], ["C"], ["F"], ["G"], ["Em"], ["Am"], ["F"], ["G"], ["Am"], ["G7"]]
    + THEME_CHORDS
    + [["Dm", "G7"], ["C"]]
)

MELODY_CH, BELLS_CH, BASS_CH, CHORDS_CH, DRUMS_CH = 0, 1, 2, 3, 9
KICK, SIDE_STICK, CLOSED_HAT, SHAKER, LOW_TOM, MID_TOM = 36, 37, 42, 82, 45, 47


class Track:
    def __init__(self, name):
        self.events = []  # (tick, order, bytes); note-offs sort before note-ons at the same tick
        self.meta(0, 0x03, name.encode("ascii"))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def setup(self, channel, program, volume, pan, reverb_send):
        self.events.append((0, 1, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 1, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 1, bytes([0xB0 | channel, 91, reverb_send])))
        if program is not None:
            self.events.append((0, 2, bytes([0xC0 | channel, program])))

    def note(self, channel, tick, length, note, velocity):
        self.events.append((tick, 3, bytes([0x90 | channel, note, velocity])))
        self.events.append((tick + length, 0, bytes([0x80 | channel, note, 0])))

    def encode(self, end_tick):
        body = b""
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(end_tick - now) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def make_midi():
    rng = random.Random(2024)

    def vel(base):
        return max(1, min(127, base + rng.randint(-4, 4)))

    bars = len(MELODY)
    assert bars == len(CHORDS)
    end = bars * BAR

    tempo = Track("Quellmar")
    tempo.meta(0, 0x51, struct.pack(">I", 60_000_000 // BPM)[1:])
    tempo.meta(0, 0x58, bytes([4, 2, 24, 8]))
    tempo.meta(0, 0x59, bytes([0, 0]))

    melody = Track("Melody")
    melody.setup(MELODY_CH, 73, 100, 64, 40)  # flute
    bells = Track("Bells")
    bells.setup(BELLS_CH, 9, 70, 84, 50)  # glockenspiel
    for bar, notes in enumerate(MELODY):
        tick = bar * BAR
        assert sum(n for _, n in notes) == 8, f"bar {bar + 1} does not add up"
        for pitch, eighths in notes:
            length = eighths * EIGHTH
            if pitch is not None:
                accent = 8 if tick % PPQ == 0 else 0
                # Slightly detached notes keep the tune bouncy; the final note holds to the bar line.
                held = length if bar == bars - 1 else length - 30
                melody.note(MELODY_CH, tick, held, pitch, vel(78 + accent))
                # The bells double the tune an octave up only on the return of the theme.
                if bar >= 16 and eighths <= 2:
                    bells.note(BELLS_CH, tick, min(length, EIGHTH), pitch + 12, vel(50))
            tick += length

    bass = Track("Bass")
    bass.setup(BASS_CH, 32, 95, 56, 20)  # acoustic bass
    chords = Track("Chords")
    chords.setup(CHORDS_CH, 0, 75, 44, 45)  # piano
    for bar, names in enumerate(CHORDS):
        beats = 4 // len(names)
        for part, name in enumerate(names):
            root, tones = CHORD[name]
            start = bar * BAR + part * beats * PPQ
            if bar == bars - 1:
                bass.note(BASS_CH, start, BAR, root, vel(82))
                for t in tones:
                    chords.note(CHORDS_CH, start, BAR, t, vel(55))
                continue
            for beat in range(beats):
                tick = start + beat * PPQ
                # Root, fifth, root, fifth: a walking "oom-pah" under the tune.
                pitch = root if beat % 2 == 0 else root + 7
                bass.note(BASS_CH, tick, PPQ - 40, pitch, vel(80 if beat == 0 else 70))
            for beat in range(4 // len(names)):
                absolute = part * beats + beat
                if absolute % 2 == 1:  # chords on the off-beats 2 and 4
                    for t in tones:
                        chords.note(CHORDS_CH, start + beat * PPQ, EIGHTH, t, vel(52))

    drums = Track("Percussion")
    drums.setup(DRUMS_CH, None, 80, 64, 30)
    for bar in range(bars):
        base = bar * BAR
        if bar == bars - 1:
            drums.note(DRUMS_CH, base, EIGHTH, KICK, vel(70))
            drums.note(DRUMS_CH, base, EIGHTH, SHAKER, vel(45))
            continue
        fill = bar in (7, 15)
        for eighth in range(8):
            tick = base + eighth * EIGHTH
            if fill and eighth >= 6:
                drums.note(DRUMS_CH, tick, EIGHTH, MID_TOM if eighth == 6 else LOW_TOM, vel(62))
                continue
            if eighth in (0, 4):
                drums.note(DRUMS_CH, tick, EIGHTH, KICK, vel(72))
            if eighth in (2, 6):
                drums.note(DRUMS_CH, tick, EIGHTH, SIDE_STICK, vel(50))
            instrument = CLOSED_HAT if bar < 8 or bar >= 16 else SHAKER
            drums.note(DRUMS_CH, tick, EIGHTH, instrument, vel(44 if eighth % 2 == 0 else 32))

    tracks = [tempo, melody, bells, bass, chords, drums]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return header + b"".join(t.encode(end) for t in tracks)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write_wav(os.path.join(OUT_DIR, "win.wav"), make_win())
    write_wav(os.path.join(OUT_DIR, "kill.wav"), make_kill())
    with open(os.path.join(OUT_DIR, "SoundMid.mid"), "wb") as f:
        f.write(make_midi())


if __name__ == "__main__":
    main()
