#!/usr/bin/python3
"""Writes a corpus of invented statements with their truth.

usage: make-corpus.py OUT_DIR [--seed N] [--count N] [--kinds text,scan,photo,other]
                      [--styles form,ruled,...] [--description TEXT]

`--count` is the number of text statements; scans, photos and other documents are added in
proportion (about 20 %, 15 % and 10 % of it) when their kind is asked for. The same seed and
count always give the same documents.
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
    ap.add_argument("--styles", default=",".join(corpus.STYLES))
    ap.add_argument("--description", default="")
    a = ap.parse_args(argv)
    kinds = [k for k in a.kinds.split(",") if k]
    styles = [s for s in a.styles.split(",") if s]
    for s in styles:
        if s not in corpus.STYLES:
            ap.error("unknown style %s (known: %s)" % (s, ", ".join(corpus.STYLES)))
    entries = corpus.make(a.out, a.seed, a.count, kinds, styles)
    corpus.write_manifest(a.out, a.seed, entries, a.description)
    print("%d documents written to %s" % (len(entries), a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
