"""Writes one static TrueType font per named weight of a variable font.

Qt registers only the default instance of a variable font file and does not move its weight
axis, so every weight the interface asks for is drawn from the same outlines. Static instances,
one per weight, give each weight its own outlines.

Usage: font_instances.py VARIABLE_FONT OUTPUT_DIR STEM WEIGHT...
Writes OUTPUT_DIR/STEM-WEIGHT.ttf for each weight.
"""

import os
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def main(argv):
    source, output_dir, stem, *weights = argv[1:]
    os.makedirs(output_dir, exist_ok=True)
    for weight in weights:
        font = TTFont(source)
        instance = instancer.instantiateVariableFont(
            font, {"wght": float(weight)}, updateFontNames=True)
        # Plain TrueType: FreeType reads it without a decompressor.
        instance.flavor = None
        instance.save(os.path.join(output_dir, f"{stem}-{weight}.ttf"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
