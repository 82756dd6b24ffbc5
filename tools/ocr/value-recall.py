#!/usr/bin/env python3
"""Reads scans and photos of statements with the quality tool and counts how many of the dates and
plates of their truth files are among the words read (dates in any numeric form the statements
print: 12/04/2022, 12-04-2022, 12.04.22, 2022-04-12), with the seconds per page and the peak
memory of each reading process.

Usage: tools/ocr/value-recall.py BUILD_DIR FILE... [-- TOOL_OPTIONS]
A FILE is a scan PDF or a photo beside its FILE.truth.json (the corpus's layout)."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

DATE = re.compile(r"(?<!\d)(\d{1,4})[/.\-](\d{1,2})[/.\-](\d{2,4})(?!\d)")


def truth_of(path):
    base = re.sub(r"\.(pdf|jpe?g|png)$", "", path, flags=re.I)
    with open(base + ".truth.json", encoding="utf-8") as f:
        return json.load(f)


def truth_values(truth):
    dates, plates = set(), set()
    for p in truth.get("periodes", []):
        for key in ("debut",):
            if p.get(key):
                dates.add(p[key])
        if p.get("immat"):
            plates.add(p["immat"])
    c = truth.get("corrections", {})
    for key in ("date_naissance", "date_permis", "date_immatriculation", "crm_date", "date_releve"):
        if c.get(key):
            dates.add(c[key])
    if c.get("immatriculation"):
        plates.add(c["immatriculation"])
    for s in truth.get("sinistres_saisis", []):
        if s.get("date"):
            dates.add(s["date"])
    return dates, plates


def read_dates(text):
    found = set()
    for a, b, c in DATE.findall(text):
        if len(a) == 4:  # ISO
            year, month, day = a, b, c
        else:
            day, month, year = a, b, c
        found.add((int(day), int(month), year[-2:]))
    return found


def plate_key(text):
    return re.sub(r"[^A-Z0-9]", "", text.upper())


def run(tool, path, options):
    out = subprocess.run([tool, "words", path] + options, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    words = [line.split("\t")[0] for line in out.splitlines() if "\t" in line]
    summary = [line for line in out.splitlines() if "par page" in line]
    seconds = peak = pages = 0.0
    if summary:
        m = re.search(r"(\d+) pages, ([\d.]+) s par page, (\d+) Mo", summary[0])
        pages, seconds, peak = int(m.group(1)), float(m.group(2)), int(m.group(3))
    return words, pages, seconds, peak


def main():
    args = sys.argv[1:]
    options = []
    if "--" in args:
        options = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    tool = os.path.join(args[0], "tools/ocr/ravelune-ocr-check")
    files = args[1:]
    totals = {"dates": [0, 0], "plates": [0, 0]}
    page_seconds, pages_total, peak_max, slowest = 0.0, 0, 0, 0.0
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(lambda f: (f, run(tool, f, options)), files))
    for path, (words, pages, seconds, peak) in results:
        truth = truth_of(path)
        dates, plates = truth_values(truth)
        text = " ".join(words)
        seen_dates = read_dates(text)
        joined = plate_key(text)
        tokens = {plate_key(w) for w in words}
        found_dates = sum(1 for d in dates
                          if (int(d[0:2]), int(d[3:5]), d[-2:]) in seen_dates)
        found_plates = sum(1 for p in plates if plate_key(p) in tokens or plate_key(p) in joined)
        totals["dates"][0] += found_dates
        totals["dates"][1] += len(dates)
        totals["plates"][0] += found_plates
        totals["plates"][1] += len(plates)
        page_seconds += seconds * pages
        pages_total += pages
        peak_max = max(peak_max, peak)
        slowest = max(slowest, seconds)
        if "-v" in options or os.environ.get("VERBOSE"):
            print(f"{os.path.basename(path)} {truth.get('layout')}: dates {found_dates}/{len(dates)}"
                  f" plates {found_plates}/{len(plates)} {seconds:.2f} s/page")
    d, p = totals["dates"], totals["plates"]
    print(f"files {len(files)} pages {pages_total}: dates {d[0]}/{d[1]} ({100 * d[0] / max(1, d[1]):.1f} %),"
          f" plates {p[0]}/{p[1]} ({100 * p[0] / max(1, p[1]):.1f} %),"
          f" {page_seconds / max(1, pages_total):.2f} s/page (max {slowest:.2f}), {peak_max} MB peak")


if __name__ == "__main__":
    main()
