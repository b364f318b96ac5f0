#!/usr/bin/python3
"""Draws text with ANSI colors (as the stand-in editor's --render=ansi writes it)
into a PNG, one cell per character, in the console's 16-color palette."""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

# The console's palette, indexed as SGR colors: 30-37 and 90-97.
SGR_RGB = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text):
    """Yields rows of (char, foreground, background, reverse)."""
    fg, bg, bold, reverse = 7, 0, False, False
    for line in text.split("\n"):
        row, at = [], 0
        for match in SGR.finditer(line):
            row += [(ch, fg + (8 if bold and fg < 8 else 0), bg, reverse)
                    for ch in line[at:match.start()]]
            at = match.end()
            codes = [int(c) for c in match.group(1).split(";") if c] or [0]
            i = 0
            while i < len(codes):
                code = codes[i]
                if code == 0:
                    fg, bg, bold, reverse = 7, 0, False, False
                elif code == 1:
                    bold = True
                elif code == 7:
                    reverse = True
                elif code == 27:
                    reverse = False
                elif 30 <= code <= 37:
                    fg = code - 30
                elif 90 <= code <= 97:
                    fg = code - 90 + 8
                elif 40 <= code <= 47:
                    bg = code - 40
                elif 100 <= code <= 107:
                    bg = code - 100 + 8
                elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                    if code == 38:
                        fg = codes[i + 2] % 16
                    else:
                        bg = codes[i + 2] % 16
                    i += 2
                elif code == 39:
                    fg = 7
                elif code == 49:
                    bg = 0
                i += 1
        row += [(ch, fg + (8 if bold and fg < 8 else 0), bg, reverse) for ch in line[at:]]
        yield row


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
        for x, (ch, fg, bg, reverse) in enumerate(row):
            if reverse:
                fg, bg = bg, fg
            box = (x * width, y * height, (x + 1) * width - 1, (y + 1) * height - 1)
            draw.rectangle(box, fill=SGR_RGB[bg])
            if ch != " ":
                draw.text((x * width, y * height + 1), ch, font=font, fill=SGR_RGB[fg])
    image.save(sys.argv[2])


if __name__ == "__main__":
    main()
