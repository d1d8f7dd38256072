#!/usr/bin/env python3
"""Synthesises the game's sound effects into data/audio/*.wav (mono, 16-bit, 22050 Hz).

Every sound is made from noise, sines and envelopes with a fixed random seed, so running
this again gives the same files. Run it after changing a recipe:  scripts/make-sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "audio")


def seconds(s):
    return int(s * RATE)


def envelope(n, attack, release, total):
    """Linear attack and exponential-looking release, in samples."""
    a = seconds(attack)
    r = seconds(release)
    t = seconds(total)
    if n < a:
        return n / max(a, 1)
    if n > t - r:
        x = (t - n) / max(r, 1)
        return max(x, 0.0) ** 2
    return 1.0


class Noise:
    """White noise through a one-pole low-pass filter."""

    def __init__(self, rng, cutoff):
        self.rng = rng
        self.k = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        self.y = 0.0

    def next(self):
        self.y += self.k * (self.rng.uniform(-1, 1) - self.y)
        return self.y


def write(name, samples, gain=0.8):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = gain / peak
    frames = b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def creak(rng, length, base):
    """A door hinge: a rough tone whose pitch wanders, with friction noise."""
    noise = Noise(rng, 3000)
    out, phase = [], 0.0
    wobble = [rng.uniform(0.7, 1.3) for _ in range(12)]
    for n in range(seconds(length)):
        t = n / RATE
        seg = wobble[int(t / length * 11)]
        f = base * seg * (1 + 0.15 * math.sin(2 * math.pi * 3.1 * t))
        phase += f / RATE
        saw = 2 * (phase % 1.0) - 1
        grain = 1.0 if (n // seconds(0.012)) % 3 else 0.4
        out.append((0.6 * saw * grain + 0.4 * noise.next()) * envelope(n, 0.05, 0.25, length))
    return out


def thud(rng, length, freq):
    noise = Noise(rng, 400)
    out = []
    for n in range(seconds(length)):
        t = n / RATE
        body = math.sin(2 * math.pi * freq * t * (1 - 0.3 * t)) * math.exp(-t * 9)
        out.append(body + 0.5 * noise.next() * math.exp(-t * 14))
    return out


def clicks(rng, times, length, bright):
    noise = Noise(rng, bright)
    out = [0.0] * seconds(length)
    for start in times:
        s = seconds(start)
        for i in range(seconds(0.03)):
            if s + i < len(out):
                t = i / RATE
                out[s + i] += (noise.next() + 0.5 * math.sin(2 * math.pi * 2400 * t)) * math.exp(-t * 160)
    return out


def chime(length, freqs):
    out = []
    for n in range(seconds(length)):
        t = n / RATE
        v = sum(math.sin(2 * math.pi * f * t) * math.exp(-t * (3 + i * 2)) for i, f in enumerate(freqs))
        out.append(v * min(1.0, n / seconds(0.005)))
    return out


def step(rng, length, cutoff, crunch):
    noise = Noise(rng, cutoff)
    out = []
    for n in range(seconds(length)):
        t = n / RATE
        hit = math.exp(-t * 40)
        grit = (rng.uniform(-1, 1) * crunch) * math.exp(-t * 25)
        out.append(noise.next() * hit + grit + 0.4 * math.sin(2 * math.pi * 90 * t) * math.exp(-t * 30))
    return out


def breath(rng, breaths, length):
    noise = Noise(rng, 1200)
    out = []
    period = length / breaths
    for n in range(seconds(length)):
        t = n / RATE
        x = (t % period) / period
        shape = math.sin(math.pi * min(1.0, x / 0.8)) ** 2 if x < 0.8 else 0.0
        out.append(noise.next() * shape * (1 - 0.3 * t / length))
    return out


def groan(rng, length, start, end):
    noise = Noise(rng, 800)
    out, phase = [], 0.0
    for n in range(seconds(length)):
        t = n / RATE
        f = start + (end - start) * (t / length)
        phase += f / RATE
        v = math.sin(2 * math.pi * phase) + 0.5 * math.sin(4 * math.pi * phase) + 0.3 * math.sin(6 * math.pi * phase)
        v = math.tanh(v * 1.5) + 0.3 * noise.next()
        out.append(v * envelope(n, 0.04, length * 0.5, length))
    return out


def drone(rng, length, freqs, wind):
    noise = Noise(rng, 350)
    out = []
    for n in range(seconds(length)):
        t = n / RATE
        v = sum(math.sin(2 * math.pi * f * t + i) * (0.5 + 0.5 * math.sin(2 * math.pi * (0.07 + 0.05 * i) * t))
                for i, f in enumerate(freqs))
        v = v / len(freqs) + wind * noise.next() * (0.6 + 0.4 * math.sin(2 * math.pi * 0.13 * t))
        out.append(v * envelope(n, 0.6, 0.6, length))
    return out


def whoosh(rng, length):
    out = []
    noise = Noise(rng, 200)
    for n in range(seconds(length)):
        t = n / RATE
        noise.k = 1.0 - math.exp(-2.0 * math.pi * (200 + 2500 * math.sin(math.pi * t / length)) / RATE)
        out.append(noise.next() * math.sin(math.pi * t / length))
    return out


def loop_music(rng, length):
    """A slow, low drone that loops without a seam: every partial completes whole cycles."""
    out = []
    partials = [(55.0, 1.0), (82.5, 0.5), (110.0, 0.35), (164.8, 0.15)]
    noise = Noise(rng, 250)
    for n in range(seconds(length)):
        t = n / RATE
        v = 0.0
        for f, a in partials:
            cycles = round(f * length)
            v += a * math.sin(2 * math.pi * cycles * t / length)
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * 2 * t / length)
        out.append(v * swell + 0.08 * noise.next())
    return out


class Resonator:
    """A two-pole band-pass filter: one formant of a voice or one mode of a struck body."""

    def __init__(self, freq, bandwidth):
        r = math.exp(-math.pi * bandwidth / RATE)
        self.a1 = 2 * r * math.cos(2 * math.pi * freq / RATE)
        self.a2 = -r * r
        self.gain = 1 - r
        self.y1 = self.y2 = 0.0

    def next(self, x):
        y = self.gain * x + self.a1 * self.y1 + self.a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def voice(rng, length, pitch, formants, rasp, shape=None):
    """A creature's throat: jittered glottal pulses through formants, with breath noise.

    pitch(t) gives the pulse rate in Hz, shape(t) the loudness; rasp is the share of noise
    that rides on each pulse, which makes the sound wet and torn rather than sung."""
    shape = shape or (lambda t: 1.0)
    noise = Noise(rng, 4000)
    bank = [Resonator(f, bw) for f, bw in formants]
    out, phase = [], 0.0
    for n in range(seconds(length)):
        t = n / RATE
        phase += pitch(t) * (1 + rng.uniform(-0.25, 0.25)) / RATE
        pulse = 0.0
        if phase >= 1.0:
            phase -= 1.0
            pulse = 1.0
        hiss = noise.next()
        x = pulse * 6.0 + rasp * hiss * (0.4 + 0.6 * math.exp(-phase * 6))
        v = sum(r.next(x) * (1.0 / (i + 1)) for i, r in enumerate(bank))
        out.append(math.tanh(v * 3.0) * shape(t) * envelope(n, 0.03, min(0.3, length / 3), length))
    return out


def knocks(rng, times, length, body):
    """Fists on a wooden door: a dull thump, the door's boom, and a splintery crack."""
    out = [0.0] * seconds(length)
    modes = [(body, 30), (body * 2.3, 60), (body * 4.1, 120)]
    for start in times:
        bank = [Resonator(f, bw) for f, bw in modes]
        noise = Noise(rng, 2500)
        s = seconds(start)
        for i in range(seconds(0.5)):
            if s + i >= len(out):
                break
            t = i / RATE
            strike = noise.next() * math.exp(-t * 90)
            v = sum(r.next(strike * 40) for r in bank)
            out[s + i] += math.tanh(v) * math.exp(-t * 7) + strike * 0.5
    return out


def creature_sounds(rng):
    # The monster: a starved, wet throat with a low, uneven pulse.
    throat = [(320, 90), (850, 140), (2300, 260)]
    for i in range(3):
        steps = step(rng, 0.3, 600 + 150 * i, 0.3)
        claws = clicks(rng, [0.05, 0.09 + 0.01 * i], 0.3, 6000)
        write("creature_step_%d" % (i + 1), [a + 0.4 * b for a, b in zip(steps, claws)],
              gain=0.6)
    write("creature_breath", voice(rng, 3.0, lambda t: 38 + 6 * math.sin(t * 2.1), throat, 1.2,
                                   lambda t: 0.25 + 0.75 * math.sin(math.pi * ((t / 1.5) % 1)) ** 2),
          gain=0.5)
    idles = [
        (1.6, lambda t: 50 + 10 * math.sin(t * 5), lambda t: 1.0),  # a low grumble
        (1.2, lambda t: 90 - 30 * t, lambda t: math.exp(-t * 1.5)),  # a click in the throat
        (2.0, lambda t: 42 + 20 * t, lambda t: math.sin(math.pi * t / 2.0)),  # a rising moan
        (0.9, lambda t: 140 + 60 * math.sin(t * 30), lambda t: 1.0),  # a wet chitter
    ]
    for i, (length, pitch, shape) in enumerate(idles):
        write("creature_idle_%d" % (i + 1), voice(rng, length, pitch, throat, 0.9, shape),
              gain=0.55)
    for i, (a, b) in enumerate([(55, 85), (48, 70)]):
        write("creature_growl_%d" % (i + 1),
              voice(rng, 1.4, lambda t, a=a, b=b: a + (b - a) * min(1.0, t / 0.6), throat, 1.0,
                    lambda t: 0.7 + 0.3 * math.sin(t * 31)), gain=0.75)
    write("creature_attack", voice(rng, 0.8, lambda t: 120 + 160 * math.exp(-t * 4),
                                   [(600, 150), (1400, 220), (3000, 400)], 1.4), gain=0.85)
    write("creature_knock", knocks(rng, [0.15, 0.45, 0.75], 1.3, 85), gain=0.9)
    write("creature_hurt", voice(rng, 0.6, lambda t: 260 - 120 * t,
                                 [(700, 160), (1600, 240), (3200, 500)], 1.6), gain=0.8)
    write("creature_death", voice(rng, 2.6, lambda t: max(18.0, 110 - 45 * t),
                                  throat, 1.3, lambda t: math.exp(-t * 0.6)), gain=0.8)
    # The boss: a bigger chest, slower and lower, with a long roar.
    chest = [(180, 70), (520, 120), (1700, 220)]
    for i in range(2):
        write("boss_step_%d" % (i + 1), thud(rng, 0.7, 38 + 6 * i), gain=0.85)
    write("boss_breath", voice(rng, 3.5, lambda t: 26 + 4 * math.sin(t * 1.7), chest, 1.1,
                               lambda t: 0.3 + 0.7 * math.sin(math.pi * ((t / 1.75) % 1)) ** 2),
          gain=0.55)
    write("boss_roar", voice(rng, 2.4, lambda t: 40 + 50 * math.sin(math.pi * min(1, t / 1.6)),
                             chest, 1.2, lambda t: min(1.0, t * 3)), gain=0.9)
    write("boss_attack", voice(rng, 1.0, lambda t: 70 + 90 * math.exp(-t * 3), chest, 1.3),
          gain=0.9)
    write("boss_hurt", voice(rng, 0.9, lambda t: 150 - 70 * t, chest, 1.5), gain=0.85)
    write("boss_death", voice(rng, 4.0, lambda t: max(14.0, 80 - 22 * t), chest, 1.2,
                              lambda t: math.exp(-t * 0.45)), gain=0.85)


def pluck(length, freq, bright):
    """A struck reed: a tone with its octave and fifth, the upper partials dying first."""
    out = []
    for n in range(seconds(length)):
        t = n / RATE
        v = (math.sin(2 * math.pi * freq * t) * math.exp(-t * 3)
             + bright * math.sin(2 * math.pi * 2 * freq * t) * math.exp(-t * 6)
             + 0.5 * bright * math.sin(2 * math.pi * 3 * freq * t) * math.exp(-t * 10))
        out.append(v * min(1.0, n / seconds(0.008)))
    return out


def puzzle_sounds():
    """The puzzle rooms: the lock's wheel and its opening, the keypad's tones, the
    harmonium's seven notes, the pieces, tiles and levers, the workbench and the chime of a
    solved room. Its own generator, so others' recipes leave these files as they are."""
    rng = random.Random(20261226)
    write("puzzle_wheel_click", clicks(rng, [0.0, 0.05, 0.1], 0.2, 6000), gain=0.6)
    write("puzzle_lock_open", clicks(rng, [0.0], 0.1, 4000) + thud(rng, 0.4, 180)
          + chime(0.5, [523, 784]), gain=0.7)
    # Keypad tones: a low and a high tone per key, as a telephone's.
    rows, cols = [697, 770, 852, 941], [1209, 1336, 1477]
    for k, key in enumerate("123456789*0#"):
        low, high = rows[k // 3], cols[k % 3]
        name = {"*": "star", "#": "hash"}.get(key, key)
        tone = [0.5 * (math.sin(2 * math.pi * low * n / RATE) + math.sin(2 * math.pi * high * n / RATE))
                * envelope(n, 0.005, 0.04, 0.18) for n in range(seconds(0.18))]
        write("puzzle_key_" + name, tone, gain=0.45)
    for note, freq in zip("cdefgab", [261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9]):
        write("puzzle_note_" + note, pluck(1.2, freq, 0.6), gain=0.55)
    write("puzzle_piece", thud(rng, 0.2, 240) + clicks(rng, [0.0], 0.05, 3000), gain=0.55)
    write("puzzle_tile_turn", creak(rng, 0.25, 320) + clicks(rng, [0.0], 0.05, 5000), gain=0.5)
    write("puzzle_lever", clicks(rng, [0.0, 0.09], 0.15, 2500) + thud(rng, 0.3, 90), gain=0.65)
    write("puzzle_solved", chime(1.4, [392, 494, 587, 784]), gain=0.5)
    write("puzzle_bench_build", step(rng, 0.2, 1400, 0.6) * 3 + clicks(rng, [0.0, 0.2, 0.35], 0.5, 4500),
          gain=0.6)


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(20261223)
    write("door_open", creak(rng, 1.3, 140))
    write("door_close", thud(rng, 0.6, 70) + creak(rng, 0.3, 110))
    write("door_locked", clicks(rng, [0.0, 0.07, 0.16, 0.24], 0.4, 5000))
    write("door_unlock", clicks(rng, [0.0, 0.12], 0.35, 7000))
    write("door_hit", thud(rng, 0.9, 50), gain=0.95)
    write("get_item", chime(0.5, [880, 1320, 1760]), gain=0.5)
    write("catch_and_carry", thud(rng, 0.25, 160), gain=0.5)
    write("dialog", chime(0.9, [392, 587]), gain=0.45)
    for i in range(4):
        write("step_floor_%d" % (i + 1), step(rng, 0.22, 1800 + 300 * i, 0.15), gain=0.5)
    for i in range(3):
        write("step_terrain_%d" % (i + 1), step(rng, 0.28, 900 + 200 * i, 0.45), gain=0.45)
    for i, (a, b) in enumerate([(220, 150), (190, 120), (240, 170)]):
        write("pain_%d" % (i + 1), groan(rng, 0.45, a, b), gain=0.6)
    write("death", groan(rng, 2.2, 160, 45), gain=0.7)
    write("out_of_breath", breath(rng, 3, 2.4), gain=0.55)
    write("first_aid", breath(rng, 1, 0.6) + chime(0.4, [660, 990]), gain=0.5)
    write("shield", drone(rng, 1.0, [330, 495, 660], 0.05), gain=0.5)
    for i, freqs in enumerate([[61, 92], [73, 110, 146], [55, 82.4], [65, 98, 131]]):
        write("ambient_%d" % (i + 1), drone(rng, 3.5, freqs, 0.5), gain=0.5)
    write("blackout", whoosh(rng, 1.4), gain=0.6)
    write("music_drone", loop_music(rng, 16.0), gain=0.35)
    # New sounds go after the old ones, so that the old files come out as they were.
    creature_sounds(rng)
    puzzle_sounds()


if __name__ == "__main__":
    main()
