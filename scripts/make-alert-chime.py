#!/usr/bin/env python3
"""Writes src/core/assets/sounds/alert_chime.wav, the chime of a new QR order on a table."""
import math
import os
import struct
import wave

RATE = 22050
DURATION = 0.45


def main():
    frames = bytearray()
    for n in range(int(RATE * DURATION)):
        t = n / RATE
        # Two partials a fifth apart, fading out: a short chime, not a buzz.
        envelope = math.exp(-t * 7.0) * min(1.0, t / 0.005)
        sample = 0.55 * math.sin(2 * math.pi * 880 * t) + 0.3 * math.sin(2 * math.pi * 1320 * t)
        frames += struct.pack('<h', int(max(-1.0, min(1.0, sample * envelope)) * 26000))
    target = os.path.join(os.path.dirname(__file__), '..', 'src', 'core', 'assets', 'sounds', 'alert_chime.wav')
    with wave.open(target, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main()
