#!/usr/bin/env python3
"""Writes the hostile statement files the reader must refuse or read within its limits.

make-hostile-files.py FOLDER: each file is named for what it is; the test knows the names.
Everything is drawn or written here, from fixed seeds, in a few seconds.
"""
import io
import random
import struct
import sys
import zlib
from pathlib import Path

from PIL import Image, ImageDraw
from reportlab.lib.pagesizes import A4
from reportlab.pdfgen.canvas import Canvas


def text_pages(path, count, **canvas_options):
    target = path if hasattr(path, "write") else str(path)
    canvas = Canvas(target, pagesize=A4, **canvas_options)
    for number in range(1, count + 1):
        canvas.setFont("Helvetica", 11)
        canvas.drawString(72, 760, f"Conditions générales, article {number}")
        canvas.drawString(72, 740, "Le présent document ne comporte aucun relevé d'information.")
        canvas.showPage()
    canvas.save()


def blank_pages(path, count, pagesize=A4):
    canvas = Canvas(str(path), pagesize=pagesize)
    for _ in range(count):
        canvas.rect(40, 40, 100, 100, fill=1)
        canvas.showPage()
    canvas.save()


def jpeg_bytes(image):
    out = io.BytesIO()
    image.save(out, "JPEG", quality=80)
    return out.getvalue()


def photo(path, width, height):
    image = Image.new("L", (width, height), 235)
    draw = ImageDraw.Draw(image)
    for row in range(40):
        y = height // 10 + row * height // 60
        draw.rectangle([width // 10, y, width // 10 + (row * 977) % (width // 2), y + height // 200],
                       fill=30)
    path.write_bytes(jpeg_bytes(image))


def jpeg_claiming(path, width, height):
    """A small JPEG whose frame header claims another size."""
    data = bytearray(jpeg_bytes(Image.new("L", (64, 64), 200)))
    at = data.index(b"\xff\xc0")
    struct.pack_into(">HH", data, at + 5, height, width)
    path.write_bytes(bytes(data))


def png_bomb(path, side):
    """A PNG of side × side grey pixels, all zero: under a megabyte, gigabytes decoded."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    compressor = zlib.compressobj(9)
    row = b"\x00" * (side + 1)
    packed = b"".join(compressor.compress(row) for _ in range(side)) + compressor.flush()
    header = struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", packed) +
                     chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    seeded = random.Random(35)
    text_pages(folder / "pages200.pdf", 200)
    text_pages(folder / "pages1000.pdf", 1000)
    blank_pages(folder / "scanned200.pdf", 200)
    blank_pages(folder / "hugepage.pdf", 1, pagesize=(200000, 200000))
    text_pages(folder / "protected.pdf", 1, encrypt="pw")
    whole = io.BytesIO()
    text_pages(whole, 3)
    (folder / "truncated.pdf").write_bytes(whole.getvalue()[: len(whole.getvalue()) // 2])
    (folder / "random.pdf").write_bytes(bytes(seeded.getrandbits(8) for _ in range(200_000)))
    (folder / "empty.pdf").write_bytes(b"")
    (folder / "dossier.pdf").mkdir(exist_ok=True)
    photo(folder / "photo50mp.jpg", 8660, 5780)
    jpeg_claiming(folder / "claims60000.jpg", 60000, 60000)
    png_bomb(folder / "bomb.png", 40000)
    pages = [Image.new("L", (400, 560), 255 - (n % 50)) for n in range(300)]
    pages[0].save(folder / "pages.tiff", save_all=True, append_images=pages[1:],
                  compression="tiff_deflate")


if __name__ == "__main__":
    main()
