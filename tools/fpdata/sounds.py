"""Short interface clips, synthesised: mono, 16-bit, 22050 Hz."""

import math
import struct
import wave

RATE = 22050


def _envelope(t, attack, decay):
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(duration, partials, attack=0.002, decay=0.03, sweep=0.0, noise=0.0, seed=1):
    """partials: (frequency, amplitude) pairs; sweep bends the pitch by that ratio over the clip."""
    n = int(duration * RATE)
    out = []
    state = seed
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        bend = 1.0 + sweep * (t / duration)
        v = 0.0
        for k, (f, a) in enumerate(partials):
            phases[k] += 2 * math.pi * f * bend / RATE
            v += a * math.sin(phases[k])
        if noise:
            state = (1103515245 * state + 12345) & 0x7FFFFFFF
            v += noise * ((state / 0x7FFFFFFF) * 2 - 1) * math.exp(-t / 0.004)
        # a short fade at the very end avoids a click
        tail = min(1.0, (n - i) / (0.004 * RATE))
        out.append(v * _envelope(t, attack, decay) * tail)
    return out


def write(path, samples, peak=0.6):
    top = max(abs(s) for s in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(round(s / top * peak * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def clips():
    """id -> samples."""
    out = {
        "click": tone(0.045, [(1800, 1.0), (3600, 0.25)], attack=0.001, decay=0.010, noise=0.4),
        "plusminus": tone(0.09, [(880, 1.0), (1320, 0.35)], attack=0.002, decay=0.028, sweep=0.18),
    }
    # Four soft wooden taps a few semitones apart, for card taps.
    for i, f in enumerate((660, 740, 831, 988), start=1):
        out["tap%d" % i] = tone(0.11, [(f, 1.0), (f * 2.76, 0.22), (f * 5.4, 0.06)], attack=0.002, decay=0.032,
                                noise=0.15, seed=i)
    return out
