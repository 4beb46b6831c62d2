#!/usr/bin/env python3
"""Runs the controls gallery in one theme, grabs its window and checks the picture: every listed
control's rectangle is more than one colour, and each labelled one holds text of at least 3:1
contrast to its background. With "dialogs" it does the same for each dialog open over the gallery.
With "bubbles" it checks the info bubbles' sheet.
Usage: check_gallery.py GALLERY THEME OUTPUT_DIR [dialogs|bubbles] (under an X server)."""

import collections
import os
import subprocess
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6", "expected a binary PPM"
    width, height, maximum = int(fields[1]), int(fields[2]), int(fields[3])
    assert maximum == 255
    return width, height, data[pos + 1:]


def luminance(rgb):
    def channel(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def check(gallery, theme, picture, extra):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    command = [gallery, "--theme", theme, "--screenshot", picture] + extra
    for attempt in range(3):
        run = subprocess.run(command, env=env, timeout=120, capture_output=True, text=True)
        # LeakSanitizer's own tracer now and then crashes at exit; that says nothing of the gallery.
        if run.returncode == 0 or "LeakSanitizer has encountered a fatal error" not in run.stderr:
            break
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        raise SystemExit(f"{' '.join(command)} exited with {run.returncode}")
    width, height, pixels = read_ppm(picture)
    failures = []
    with open(picture + ".rects") as f:
        entries = [line.split() for line in f if line.strip()]
    assert entries, "the gallery listed no controls"
    for name, x, y, w, h, labelled in entries:
        x, y, w, h = int(x), int(y), int(w), int(h)
        if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > width or y + h > height:
            failures.append(f"{name}: rectangle {x},{y} {w}x{h} outside the {width}x{height} picture")
            continue
        counts = collections.Counter()
        for row in range(y, y + h):
            start = (row * width + x) * 3
            line = pixels[start:start + w * 3]
            for i in range(0, len(line), 3):
                counts[(line[i], line[i + 1], line[i + 2])] += 1
        if len(counts) < 2:
            failures.append(f"{name}: one colour only")
            continue
        if labelled == "1":
            background = counts.most_common(1)[0][0]
            # Text: enough pixels far from the background (a few stray ones are antialiasing).
            ink = sum(n for colour, n in counts.items() if contrast(colour, background) >= 3.0)
            if ink < 20:
                best = max(contrast(c, background) for c in counts)
                failures.append(f"{name}: no text of 3:1 contrast (best {best:.2f}:1 over {background})")
    return entries, failures


def main():
    gallery, theme, out_dir = sys.argv[1:4]
    runs = [(os.path.join(out_dir, f"gallery-{theme}.ppm"), [])]
    if sys.argv[4:5] == ["dialogs"]:
        names = subprocess.run([gallery, "--list-dialogs"], check=True, capture_output=True, text=True,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=60).stdout.split()
        assert names, "the gallery listed no dialogs"
        runs = [(os.path.join(out_dir, f"dialog-{name}-{theme}.ppm"), ["--dialog", name]) for name in names]
    elif sys.argv[4:5] == ["bubbles"]:
        runs = [(os.path.join(out_dir, f"bubbles-{theme}.ppm"), ["--bubbles"])]
    checked, failures = 0, []
    for picture, extra in runs:
        entries, found = check(gallery, theme, picture, extra)
        checked += len(entries)
        failures += found
    for failure in failures:
        print(f"{theme}: {failure}")
    print(f"{theme}: {checked} controls checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
