#!/usr/bin/python3
"""Draws text with ANSI colors (as the stand-in editor's --render=ansi writes it)
into a PNG, one cell per character, in the console's 16-color palette."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sgr import styled_rows  # noqa: E402

# The console's palette, indexed as SGR colors: 30-37 and 90-97.
SGR_RGB = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"


def cells(text):
    """Yields rows of (char, foreground, background) in palette indexes."""
    for row in styled_rows(text):
        cells_of_row = []
        for ch, state in row:
            fg = 7 if state["foreground"] is None else state["foreground"]
            bg = 0 if state["background"] is None else state["background"]
            if state["bold"] and fg < 8:
                fg += 8
            if state["reverse"]:
                fg, bg = bg, fg
            cells_of_row.append((ch, fg, bg))
        yield cells_of_row


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: ansi_to_png.py INPUT.ansi OUTPUT.png")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as source:
        rows = list(cells(source.read().rstrip("\n")))
    font = ImageFont.truetype(FONT, 16)
    left, top, right, bottom = font.getbbox("M")
    width, height = right - left + 1, 20
    columns = max((len(row) for row in rows), default=1)
    image = Image.new("RGB", (columns * width, len(rows) * height), SGR_RGB[0])
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            box = (x * width, y * height, (x + 1) * width - 1, (y + 1) * height - 1)
            draw.rectangle(box, fill=SGR_RGB[bg])
            if ch != " ":
                draw.text((x * width, y * height + 1), ch, font=font, fill=SGR_RGB[fg])
    image.save(sys.argv[2])


if __name__ == "__main__":
    main()
