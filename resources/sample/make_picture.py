#!/usr/bin/env python3
"""Draws the guide's picture of the reader's window and puts it into the topic that shows it.

Writes player-window.png beside this script and replaces the hexadecimal data of the one
\\pict group in topics/reading.rtf with the same image, so the two never drift apart. Only the
standard library is used: the picture is drawn pixel by pixel and written as an RGB PNG.

    python3 resources/sample/make_picture.py
"""
import pathlib
import re
import struct
import zlib

WIDTH, HEIGHT = 420, 250
TWIPS_PER_PIXEL = 15

NAVY = (0, 0, 128)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
FACE = (192, 192, 192)
SHADE = (128, 128, 128)
LABEL = (32, 32, 32)
NON_SCROLLING = (255, 255, 196)
POPUP = (255, 255, 224)
TEXT = (96, 96, 96)
HOTSPOT = (0, 128, 0)
CALLOUT = (192, 0, 0)

# 5 x 7 glyphs, just the ones the picture writes.
GLYPHS = {
    "K": ["1...1", "1..1.", "1.1..", "11...", "1.1..", "1..1.", "1...1"],
    "e": [".....", ".....", ".111.", "1...1", "11111", "1....", ".111."],
    "s": [".....", ".....", ".1111", "1....", ".111.", "....1", "1111."],
    "t": [".1...", ".1...", "1111.", ".1...", ".1...", ".1..1", "..11."],
    "r": [".....", ".....", "1.11.", "11..1", "1....", "1....", "1...."],
    "i": ["..1..", ".....", ".11..", "..1..", "..1..", "..1..", ".111."],
    "n": [".....", ".....", "1.11.", "11..1", "1...1", "1...1", "1...1"],
    "1": ["..1..", ".11..", "..1..", "..1..", "..1..", "..1..", ".111."],
    "2": [".111.", "1...1", "....1", "...1.", "..1..", ".1...", "11111"],
    "3": ["11111", "...1.", "..1..", "...1.", "....1", "1...1", ".111."],
    "4": ["...1.", "..11.", ".1.1.", "1..1.", "11111", "...1.", "...1."],
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def point(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        """Fills the rectangle with its corners included."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.point(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        self.fill(left, top, right, top, colour)
        self.fill(left, bottom, right, bottom, colour)
        self.fill(left, top, left, bottom, colour)
        self.fill(right, top, right, bottom, colour)

    def raised(self, left, top, right, bottom):
        """A push button's 3-D edge around a face-coloured middle."""
        self.fill(left, top, right, bottom, FACE)
        self.fill(left, top, right - 1, top, WHITE)
        self.fill(left, top, left, bottom - 1, WHITE)
        self.fill(left + 1, bottom - 1, right - 1, bottom - 1, SHADE)
        self.fill(right - 1, top + 1, right - 1, bottom - 1, SHADE)
        self.fill(left, bottom, right, bottom, BLACK)
        self.fill(right, top, right, bottom, BLACK)

    def text(self, x, y, word, colour):
        for glyph in word:
            for row, bits in enumerate(GLYPHS[glyph]):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        self.point(x + column, y + row, colour)
            x += 6

    def disc(self, cx, cy, radius, colour):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + radius:
                    self.point(x, y, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def text_lines(canvas, left, top, lengths):
    """Grey bars standing for lines of body text, 10 pixels apart; 0 is an empty line."""
    for number, length in enumerate(lengths):
        if length == 0:
            continue
        canvas.fill(left, top + 10 * number, left + length, top + 10 * number + 2, TEXT)


def callout(canvas, number, cx, cy, target_x):
    canvas.fill(target_x, cy, cx, cy, CALLOUT)
    canvas.disc(cx, cy, 8, CALLOUT)
    canvas.text(cx - 2, cy - 3, number, WHITE)


def draw():
    canvas = Canvas(WIDTH, HEIGHT, WHITE)
    right, bottom = 359, 249
    canvas.fill(0, 0, right, bottom, FACE)
    canvas.frame(0, 0, right, bottom, SHADE)

    # Caption bar with the player's name and the three window buttons.
    canvas.fill(2, 2, right - 2, 17, NAVY)
    canvas.text(7, 6, "Kestrin", WHITE)
    for n in range(3):
        canvas.raised(right - 50 + 16 * n, 4, right - 37 + 16 * n, 15)

    # Menu bar: one dark mark per menu.
    x = 8
    for width in (16, 16, 40, 22, 18, 38, 18):
        canvas.fill(x, 24, x + width, 26, LABEL)
        x += width + 10
    canvas.fill(2, 31, right - 2, 31, SHADE)

    # Button bar: eight buttons; the disabled ones have grey labels.
    x = 7
    for width, enabled in ((46, True), (37, True), (46, True), (55, False), (46, True),
                           (46, True), (26, False), (26, True)):
        canvas.raised(x, 36, x + width - 1, 51)
        mark = max(6, width - 20)
        canvas.fill(x + (width - mark) // 2, 43, x + (width + mark) // 2 - 1, 44,
                    LABEL if enabled else SHADE)
        x += width + 1

    # The frame and the topic window inside it.
    canvas.frame(10, 58, right - 10, bottom - 10, BLACK)
    left, top, window_right, window_bottom = 12, 60, right - 12, bottom - 12
    canvas.fill(left, top, window_right, 94, NON_SCROLLING)
    canvas.fill(left + 8, top + 9, left + 150, top + 15, BLACK)
    canvas.fill(left + 8, top + 23, left + 210, top + 25, TEXT)
    canvas.fill(left, 95, window_right, 95, BLACK)
    canvas.fill(left, 96, window_right, window_bottom, WHITE)

    # Scroll bar of the scrolling region.
    bar = window_right - 12
    canvas.fill(bar, 96, window_right, window_bottom, (224, 224, 224))
    canvas.raised(bar, 96, window_right, 108)
    canvas.raised(bar, window_bottom - 12, window_right, window_bottom)
    canvas.raised(bar, 112, window_right, 140)

    # Body text with a jump (green, underlined) and a popup hotspot (green, dotted).
    text_lines(canvas, left + 8, 106, (300, 286, 120, 0, 296, 310, 250, 302, 180, 280, 140))
    canvas.fill(left + 132, 126, left + 200, 128, HOTSPOT)
    canvas.fill(left + 132, 130, left + 200, 130, HOTSPOT)
    canvas.fill(left + 40, 156, left + 96, 158, HOTSPOT)
    for dot in range(left + 40, left + 97, 2):
        canvas.point(dot, 160, HOTSPOT)

    # A popup opened from that hotspot, with its shadow.
    canvas.fill(72, 169, 252, 211, SHADE)
    canvas.fill(68, 165, 248, 207, POPUP)
    canvas.frame(68, 165, 248, 207, BLACK)
    text_lines(canvas, 76, 174, (160, 150, 96))

    # Numbered callouts in the margin, each with a leader line to what it names.
    callout(canvas, "1", 396, 44, 340)
    callout(canvas, "2", 396, 77, 300)
    callout(canvas, "3", 396, 120, window_right)
    callout(canvas, "4", 396, 186, 248)
    return canvas.png()


def put_into_topic(topic, image):
    text = topic.read_text(encoding="ascii")
    hexadecimal = image.hex()
    lines = "\n".join(hexadecimal[i:i + 128] for i in range(0, len(hexadecimal), 128))
    group = ("{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n%s}" %
             (WIDTH, HEIGHT, WIDTH * TWIPS_PER_PIXEL, HEIGHT * TWIPS_PER_PIXEL, lines))
    replaced, count = re.subn(r"\{\\pict[^}]*\}", lambda _: group, text)
    if count != 1:
        raise SystemExit("%s must hold exactly one \\pict group, not %d" % (topic, count))
    topic.write_text(replaced, encoding="ascii", newline="\n")


def main():
    here = pathlib.Path(__file__).resolve().parent
    image = draw()
    (here / "player-window.png").write_bytes(image)
    put_into_topic(here / "topics" / "reading.rtf", image)
    print("player-window.png: %d bytes" % len(image))


if __name__ == "__main__":
    main()
