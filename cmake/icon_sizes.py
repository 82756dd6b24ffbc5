"""Writes each image of a Windows icon file as <out>/<size>x<size>/apps/<name>.png, the layout of
the freedesktop icon theme. The program's icon holds PNG-encoded images only; another encoding is
refused rather than converted, so that the desktop shows exactly the pictures the window uses.

Usage: icon_sizes.py ICON OUT_DIR NAME
"""
import os
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def main(icon_path, out_dir, name):
    with open(icon_path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        sys.exit(f"{icon_path}: not an icon file")
    for index in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        width, height = width or 256, height or 256
        image = data[offset:offset + size]
        if not image.startswith(PNG_SIGNATURE):
            sys.exit(f"{icon_path}: image {width}x{height} is not PNG-encoded")
        folder = os.path.join(out_dir, f"{width}x{height}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(image)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
