#!/usr/bin/env python3
"""Synthesises the default content's sound effects and music loop.

    tools/make_sounds.py [OUT_DIR]      (default: content/Sounds)

Writes chop, pick_up, step, ui_click, eat, mine, rock_break, tree_fall,
hurt, craft, build, wolf, boar, rabbit and bird as 16-bit mono WAV files, and music_meadow and music_dusk as Ogg Vorbis when oggenc (Debian: vorbis-tools) is on the path,
else as WAV. Everything comes from a fixed seed, so a run rebuilds the same
sounds. The files are committed; building the game never runs this.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

RATE = 22050


class Rng:
    """A small LCG of our own, so the noise is the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def noise(self):
        return self.next() * 2.0 - 1.0


def seconds(s):
    return int(s * RATE)


def envelope(i, n, attack, decay):
    """Fast attack, exponential decay; `attack` and `decay` in seconds."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    fade_out = min(1.0, (n - i) / (0.004 * RATE))  # no click at the end
    return a * math.exp(-t / decay) * fade_out


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += k * (x - y)
        out.append(y)
    return out


def normalise(samples, peak=0.85):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / m for s in samples]


def mix(target, source, offset=0, gain=1.0, wrap=False):
    n = len(target)
    for i, s in enumerate(source):
        j = offset + i
        if wrap:
            j %= n
        elif j >= n:
            break
        target[j] += s * gain


# ---------------------------------------------------------------- effects

def chop():
    """An axe biting wood: a woody knock under a short splintering burst."""
    rng = Rng(11)
    n = seconds(0.32)
    knock = [math.sin(2 * math.pi * (180 - 90 * i / n) * i / RATE) * envelope(i, n, 0.002, 0.05) for i in range(n)]
    burst = lowpass([rng.noise() * envelope(i, n, 0.001, 0.03) for i in range(n)], 2500)
    return normalise([k * 0.9 + b * 0.7 for k, b in zip(knock, burst)])


def pick_up():
    """Two quick rising notes."""
    out = [0.0] * seconds(0.22)
    for start, freq in ((0.0, 660.0), (0.07, 990.0)):
        n = seconds(0.15)
        note = [(math.sin(2 * math.pi * freq * i / RATE) + 0.3 * math.sin(4 * math.pi * freq * i / RATE))
                * envelope(i, n, 0.004, 0.05) for i in range(n)]
        mix(out, note, seconds(start))
    return normalise(out, 0.7)


def step():
    """A soft footfall on grass: filtered noise with a low thump."""
    rng = Rng(23)
    n = seconds(0.16)
    rustle = lowpass([rng.noise() * envelope(i, n, 0.006, 0.035) for i in range(n)], 1200)
    thump = [math.sin(2 * math.pi * 90 * i / RATE) * envelope(i, n, 0.003, 0.03) for i in range(n)]
    return normalise([r + 0.6 * t for r, t in zip(rustle, thump)], 0.6)


def ui_click():
    """A short, dry tick for buttons."""
    rng = Rng(5)
    n = seconds(0.05)
    tick = [(math.sin(2 * math.pi * 1800 * i / RATE) * 0.7 + rng.noise() * 0.3) * envelope(i, n, 0.0005, 0.008)
            for i in range(n)]
    return normalise(tick, 0.6)


def eat():
    """Three crunchy bites."""
    rng = Rng(37)
    out = [0.0] * seconds(0.6)
    for start in (0.0, 0.19, 0.38):
        n = seconds(0.14)
        bite = lowpass([rng.noise() * envelope(i, n, 0.002, 0.04) * (0.6 + 0.4 * rng.next()) for i in range(n)], 3200)
        mix(out, bite, seconds(start))
    return normalise(out, 0.7)


def mine():
    """A tool on stone: a bright clink with a short ring and grit."""
    rng = Rng(41)
    n = seconds(0.35)
    ring = [sum(math.sin(2 * math.pi * f * i / RATE) * g for f, g in ((1320, 1.0), (2090, 0.5), (3170, 0.25)))
            * envelope(i, n, 0.0008, 0.06) for i in range(n)]
    grit = lowpass([rng.noise() * envelope(i, n, 0.0005, 0.015) for i in range(n)], 6000)
    return normalise([r * 0.7 + g * 0.6 for r, g in zip(ring, grit)], 0.75)


def rock_break():
    """A rock splitting: a low crack and a patter of falling chips."""
    rng = Rng(43)
    out = [0.0] * seconds(0.7)
    n = seconds(0.25)
    crack = lowpass([rng.noise() * envelope(i, n, 0.001, 0.05) for i in range(n)], 1800)
    thud = [math.sin(2 * math.pi * (110 - 50 * i / n) * i / RATE) * envelope(i, n, 0.002, 0.08) for i in range(n)]
    mix(out, [c + 0.8 * t for c, t in zip(crack, thud)])
    for k in range(6):
        m = seconds(0.06)
        chip = lowpass([rng.noise() * envelope(i, m, 0.0005, 0.01) for i in range(m)], 5000)
        mix(out, chip, seconds(0.15 + 0.08 * k + 0.03 * rng.next()), 0.5 - 0.06 * k)
    return normalise(out, 0.8)


def tree_fall():
    """A tree going over: a creak that slides down, then a heavy thump."""
    rng = Rng(47)
    out = [0.0] * seconds(1.3)
    n = seconds(0.8)
    creak, phase = [], 0.0
    for i in range(n):
        phase += 2 * math.pi * (240 - 130 * i / n + 12 * math.sin(i / RATE * 37)) / RATE
        creak.append((math.sin(phase) + 0.4 * math.sin(3 * phase)) * (0.3 + 0.7 * rng.next())
                     * min(1.0, i / (0.1 * RATE)) * min(1.0, (n - i) / (0.05 * RATE)))
    mix(out, lowpass(creak, 1500), 0, 0.5)
    m = seconds(0.45)
    thump = [math.sin(2 * math.pi * (70 - 30 * i / m) * i / RATE) * envelope(i, m, 0.003, 0.12) for i in range(m)]
    rustle = lowpass([rng.noise() * envelope(i, m, 0.01, 0.15) for i in range(m)], 2200)
    mix(out, [t + 0.5 * r for t, r in zip(thump, rustle)], seconds(0.8))
    return normalise(out, 0.8)


def hurt():
    """The player is hit: a dull blow and a short falling grunt."""
    rng = Rng(53)
    n = seconds(0.3)
    blow = lowpass([rng.noise() * envelope(i, n, 0.001, 0.03) for i in range(n)], 900)
    phase, grunt = 0.0, []
    for i in range(n):
        phase += 2 * math.pi * (160 - 60 * i / n) / RATE
        grunt.append((math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.25 * math.sin(3 * phase))
                     * envelope(i, n, 0.01, 0.09))
    return normalise([b * 0.7 + g * 0.6 for b, g in zip(blow, grunt)], 0.7)


def craft():
    """Hands at work: a few quick knocks and a rustle of cord."""
    rng = Rng(59)
    out = [0.0] * seconds(0.5)
    for k, start in enumerate((0.0, 0.12, 0.26)):
        n = seconds(0.12)
        knock = [math.sin(2 * math.pi * (300 + 60 * k) * i / RATE) * envelope(i, n, 0.001, 0.03) for i in range(n)]
        rustle = lowpass([rng.noise() * envelope(i, n, 0.004, 0.05) for i in range(n)], 3000)
        mix(out, [a * 0.8 + b * 0.4 for a, b in zip(knock, rustle)], seconds(start))
    return normalise(out, 0.7)


def build():
    """Hammering a frame together: three solid wooden blows."""
    rng = Rng(61)
    out = [0.0] * seconds(0.8)
    for k, start in enumerate((0.0, 0.25, 0.5)):
        n = seconds(0.2)
        blow = [math.sin(2 * math.pi * (140 - 40 * i / n) * i / RATE) * envelope(i, n, 0.001, 0.06) for i in range(n)]
        crack = lowpass([rng.noise() * envelope(i, n, 0.0005, 0.02) for i in range(n)], 4000)
        mix(out, [a + 0.6 * b for a, b in zip(blow, crack)], seconds(start), 1.0 - 0.15 * k)
    return normalise(out, 0.8)


def drink():
    """Two gulps of water."""
    rng = Rng(71)
    out = [0.0] * seconds(0.7)
    for start in (0.0, 0.32):
        n = seconds(0.22)
        gulp = [math.sin(2 * math.pi * (180 + 220 * (i / n)) * i / RATE) * envelope(i, n, 0.01, 0.08) for i in range(n)]
        wet = lowpass([rng.noise() * envelope(i, n, 0.005, 0.05) for i in range(n)], 1500)
        mix(out, [a + 0.3 * b for a, b in zip(gulp, wet)], seconds(start))
    return normalise(out, 0.6)


def splash():
    """A line cast into water."""
    rng = Rng(73)
    n = seconds(0.6)
    body = lowpass([rng.noise() * envelope(i, n, 0.004, 0.18) for i in range(n)], 2500)
    return normalise(body, 0.6)


def sizzle():
    """Meat on a hot stone: a hiss that crackles."""
    rng = Rng(79)
    n = seconds(1.2)
    hiss = [rng.noise() * envelope(i, n, 0.05, 0.6) * (0.7 + 0.3 * rng.next()) for i in range(n)]
    return normalise(hiss, 0.45)


def fire():
    """A fire's crackle, made to loop: soft roar and a few pops."""
    rng = Rng(83)
    n = seconds(2.0)
    roar = lowpass([rng.noise() * 0.25 for _ in range(n)], 600)
    for _ in range(9):
        at = int(rng.next() * (n - seconds(0.03)))
        m = seconds(0.03)
        pop = [rng.noise() * envelope(i, m, 0.0005, 0.008) for i in range(m)]
        mix(roar, pop, at, 0.9)
    return normalise(roar, 0.5)


def death():
    """A long falling groan."""
    n = seconds(1.1)
    groan = [math.sin(2 * math.pi * (200 - 110 * i / n) * i / RATE) * envelope(i, n, 0.02, 0.5) for i in range(n)]
    return normalise(lowpass(groan, 1400), 0.7)


def growl(seed, length, base, rough, cutoff, peak):
    """A voiced animal call: a wobbling low tone through noise."""
    rng = Rng(seed)
    n = seconds(length)
    phase, out = 0.0, []
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * base * (1 + 0.08 * math.sin(t * 31)) / RATE
        tone = math.sin(phase) + 0.5 * math.sin(2 * phase) + 0.3 * math.sin(3 * phase)
        shape = min(1.0, t / 0.04) * min(1.0, (n - i) / (0.08 * RATE))
        out.append(tone * (1 - rough + rough * rng.next()) * shape)
    return normalise(lowpass(out, cutoff), peak)


def wolf():
    """A wolf's snarl."""
    return growl(67, 0.6, 95, 0.7, 1400, 0.8)


def boar():
    """A boar's grunt."""
    return growl(71, 0.35, 70, 0.8, 900, 0.8)


def squeak(seed, notes, length, peak):
    """Short high chirps for small animals."""
    out = [0.0] * seconds(length)
    for start, f0, f1, dur in notes:
        n = seconds(dur)
        phase, note = 0.0, []
        for i in range(n):
            phase += 2 * math.pi * (f0 + (f1 - f0) * i / n) / RATE
            note.append(math.sin(phase) * envelope(i, n, 0.003, dur / 2))
        mix(out, note, seconds(start))
    return normalise(out, peak)


def rabbit():
    """A rabbit's thin squeal."""
    return squeak(73, ((0.0, 1800, 2600, 0.12), (0.14, 2400, 1600, 0.1)), 0.3, 0.6)


def bird():
    """A bird's alarm chirp."""
    return squeak(79, ((0.0, 3200, 4200, 0.06), (0.08, 3600, 4600, 0.06), (0.16, 3000, 3800, 0.08)), 0.3, 0.55)


# ---------------------------------------------------------------- music

BPM = 84
BEAT = 60.0 / BPM
BARS = 8
# A minor pentatonic around A3, as semitones from A.
SCALE = [0, 3, 5, 7, 10, 12, 15, 17]
CHORDS = [(0, 3, 7), (-4, 0, 3), (-7, -4, 0), (-2, 2, 5)]  # Am, F, D m-ish, G


def note_freq(semitones, base=220.0):
    return base * 2.0 ** (semitones / 12.0)


def pluck(freq, length, rng):
    """Karplus-Strong string: a plucked, fading note."""
    period = max(2, int(RATE / freq))
    buf = [rng.noise() for _ in range(period)]
    out = []
    for i in range(seconds(length)):
        j = i % period
        s = buf[j]
        buf[j] = 0.996 * 0.5 * (s + buf[(j + 1) % period])
        out.append(s)
    return out


def pad(freqs, length):
    """Soft sine chord that swells in and out."""
    n = seconds(length)
    out = []
    for i in range(n):
        t = i / RATE
        swell = math.sin(math.pi * i / n) ** 2
        out.append(swell * sum(math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t) for f in freqs))
    return out


def music():
    """Eight calm bars that loop without a seam: tails wrap to the start."""
    rng = Rng(2024)
    total = seconds(BARS * 4 * BEAT)
    out = [0.0] * total
    for bar in range(BARS):
        chord = CHORDS[bar % len(CHORDS)]
        bar_start = seconds(bar * 4 * BEAT)
        mix(out, pad([note_freq(c, 110.0) for c in chord], 4 * BEAT * 1.1), bar_start, 0.12, wrap=True)
        mix(out, pluck(note_freq(chord[0], 55.0), 2 * BEAT, rng), bar_start, 0.5, wrap=True)
        mix(out, pluck(note_freq(chord[0], 55.0), 2 * BEAT, rng), bar_start + seconds(2 * BEAT), 0.35, wrap=True)
        degree = 2 + bar % 3
        for eighth in range(8):
            if rng.next() < 0.3:
                continue
            degree = max(0, min(len(SCALE) - 1, degree + int(rng.next() * 5) - 2))
            start = bar_start + seconds(eighth * BEAT / 2)
            mix(out, pluck(note_freq(SCALE[degree]), 1.2, rng), start, 0.32, wrap=True)
    return normalise(lowpass(out, 5000), 0.7)


def music_dusk():
    """Slower and lower than the meadow's tune: a drone under sparse bell notes."""
    rng = Rng(1887)
    beat = 60.0 / 66
    bars = 8
    total = seconds(bars * 4 * beat)
    out = [0.0] * total
    chords = [(0, 3, 7), (-2, 2, 5), (-4, 0, 3), (-5, -2, 2)]  # Am, G, F, Em-ish
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        bar_start = seconds(bar * 4 * beat)
        mix(out, pad([note_freq(c, 55.0) for c in chord], 4 * beat * 1.2), bar_start, 0.16, wrap=True)
        for quarter in range(4):
            if rng.next() < 0.45:
                continue
            degree = int(rng.next() * len(SCALE))
            start = bar_start + seconds(quarter * beat + 0.1 * rng.next())
            mix(out, pluck(note_freq(SCALE[degree], 110.0), 2.0, rng), start, 0.3, wrap=True)
    return normalise(lowpass(out, 3000), 0.65)


# ---------------------------------------------------------------- files

def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def write_music(out_dir, name, samples):
    wav = os.path.join(out_dir, name + ".wav")
    write_wav(wav, samples)
    oggenc = shutil.which("oggenc")
    if not oggenc:
        print(f"{wav} (oggenc not found: kept as WAV)")
        return
    ogg = os.path.join(out_dir, name + ".ogg")
    subprocess.run([oggenc, "--quiet", "-q", "3", "-o", ogg, wav], check=True)
    os.remove(wav)
    print(ogg)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    effects = (("chop", chop), ("pick_up", pick_up), ("step", step), ("ui_click", ui_click), ("eat", eat),
               ("mine", mine), ("rock_break", rock_break), ("tree_fall", tree_fall), ("hurt", hurt),
               ("craft", craft), ("build", build), ("wolf", wolf), ("boar", boar), ("rabbit", rabbit), ("bird", bird),
               ("drink", drink), ("splash", splash), ("sizzle", sizzle), ("fire", fire), ("death", death))
    for name, make in effects:
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        print(path)
    write_music(out_dir, "music_meadow", music())
    write_music(out_dir, "music_dusk", music_dusk())


if __name__ == "__main__":
    main()
