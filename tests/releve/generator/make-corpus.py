#!/usr/bin/python3
"""Writes a corpus of invented statements with their truth.

usage: make-corpus.py OUT_DIR [--seed N] [--count N] [--kinds text,scan,photo,other]
                      [--scans N] [--photos N] [--others N] [--styles form,ruled,...]
                      [--description TEXT]

`--count` is the number of text statements; scans, photos and other documents (not statements)
are added when their kind is asked for, by default in proportion to the count (36 %, 27 % and
18 % of it). Scans and photos are fresh statements, degraded; the same seed and counts always
give the same documents. Needs poppler-utils (pdftoppm), python3-reportlab, python3-pil and
python3-numpy.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import corpus  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=60)
    ap.add_argument("--kinds", default="text")
    ap.add_argument("--scans", type=int)
    ap.add_argument("--photos", type=int)
    ap.add_argument("--others", type=int)
    ap.add_argument("--styles", default=",".join(corpus.STYLES))
    ap.add_argument("--description", default="")
    a = ap.parse_args(argv)
    kinds = [k for k in a.kinds.split(",") if k]
    styles = [s for s in a.styles.split(",") if s]
    for s in styles:
        if s not in corpus.STYLES:
            ap.error("unknown style %s (known: %s)" % (s, ", ".join(corpus.STYLES)))
    for k in kinds:
        if k not in ("text", "scan", "photo", "other"):
            ap.error("unknown kind %s" % k)
    entries = corpus.make(a.out, a.seed, a.count, kinds, styles, a.scans, a.photos, a.others)
    corpus.write_manifest(a.out, a.seed, entries, a.description)
    print("%d documents written to %s" % (len(entries), a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
