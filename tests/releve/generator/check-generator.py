#!/usr/bin/python3
"""Self-check of the statement generator, run by CTest.

usage: check-generator.py [--scorer PATH]

Writes a small corpus (every style once, a scan, a photo, every kind of other document) into a
temporary folder, then checks that
  - the same seed gives the same bytes;
  - each truth file is well-formed: schema keys, dates "JJ/MM/AAAA", anniversaries "JJ/MM",
    coefficients "0.68" within the clause's bounds, `resp` only for Matériel and Corporel,
    periods in order, `resiliation` exactly when the last contract has ended;
  - the text of each text PDF (pdftotext) holds the values the truth says are printed;
  - the scorer gives a perfect answer built from the truth F1 1.000 and refuses an empty one.
The scorer lives outside the generator; when it is missing, that last check is skipped (exit 77,
which CTest reports as skipped) after the others have passed.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
SKIP = 77

try:
    import corpus  # noqa: E402
    import others  # noqa: E402
    import perfect  # noqa: E402
except ImportError as e:  # the Debian packages of the generator
    print("FAIL: %s — install python3-reportlab, python3-pil and python3-numpy (scripts/install-deps.sh)" % e)
    sys.exit(1)

TYPES = ["Matériel", "Corporel", "Incendie", "Bris de glace", "Vol", "Tentative de vol", "Autres"]
DATE = re.compile(r"^(\d{2})/(\d{2})/(\d{4})$")
TOP_KEYS = ["schema", "file", "set", "kind", "is_statement", "layout", "periodes", "corrections", "sinistres_saisis",
            "accept", "printed", "distractors", "extra", "source"]
CORR_DATES = ["date_naissance", "date_permis", "date_immatriculation", "crm_date", "date_releve"]

failures = []


def fail(doc, msg):
    failures.append("%s: %s" % (doc, msg))


def ymd(s):
    m = DATE.match(s or "")
    return (int(m.group(3)), int(m.group(2)), int(m.group(1))) if m else None


def fold(s):
    s = unicodedata.normalize("NFD", s)
    return "".join("".join(c for c in s if unicodedata.category(c) != "Mn").casefold().split())


def check_truth(t):
    f = t.get("file", "?")
    for k in TOP_KEYS:
        if k not in t:
            fail(f, "key %s missing" % k)
    if t.get("schema") != "releve-corpus/1" or t.get("set") != "hidden":
        fail(f, "schema or set")
    if t.get("kind") not in ("text", "scan", "photo", "other"):
        fail(f, "kind %r" % t.get("kind"))
    if t.get("is_statement") != (t.get("kind") != "other"):
        fail(f, "is_statement does not follow the kind")
    if not t.get("is_statement"):
        if t["periodes"] or t["corrections"] or t["sinistres_saisis"]:
            fail(f, "a document that is not a statement carries values")
        return
    c = t["corrections"]
    for k in CORR_DATES:
        if not ymd(c.get(k)):
            fail(f, "%s %r is not JJ/MM/AAAA" % (k, c.get(k)))
    if not re.fullmatch(r"\d\.\d\d", c.get("crm_declare", "")) or not 0.5 <= float(c["crm_declare"]) <= 3.5:
        fail(f, "crm_declare %r" % c.get("crm_declare"))
    nom = c.get("nom_souscripteur", "")
    if not nom or nom.split()[0] != nom.split()[0].upper():
        fail(f, "nom_souscripteur %r is not NOM Prénom" % nom)
    releve = ymd(c.get("date_releve"))
    if ymd(c.get("crm_date")) and releve and ymd(c["crm_date"]) > releve:
        fail(f, "crm_date after the statement")
    per = t["periodes"]
    if not per:
        fail(f, "no period")
    for i, p in enumerate(per):
        if p.get("type") not in ("auto", "moto"):
            fail(f, "period type %r" % p.get("type"))
        if not ymd(p.get("debut")) or not ymd(p.get("fin")) or ymd(p["debut"]) > ymd(p["fin"]):
            fail(f, "period %d dates %r–%r" % (i, p.get("debut"), p.get("fin")))
        if i and ymd(per[i - 1]["fin"]) and ymd(p.get("debut")) and ymd(p["debut"]) < ymd(per[i - 1]["fin"]):
            fail(f, "period %d overlaps the one before" % i)
        if not re.fullmatch(r"\d{2}/\d{2}", p.get("echeance", "")):
            fail(f, "echeance %r" % p.get("echeance"))
        if not p.get("indicatif") or len(p["indicatif"]) > 20:
            fail(f, "indicatif %r" % p.get("indicatif"))
        if p.get("en_cours") and i != len(per) - 1:
            fail(f, "a running period that is not the last")
        if p.get("en_cours") and p.get("fin") != c.get("date_releve"):
            fail(f, "a running period must end on the statement's date")
    if per and per[-1]["immat"] != c.get("immatriculation"):
        fail(f, "immatriculation is not the last period's plate")
    ended = per and not per[-1].get("en_cours")
    if bool(ended) != ("resiliation" in c):
        fail(f, "resiliation present %s, last contract ended %s" % ("resiliation" in c, bool(ended)))
    if ended and "resiliation_categorie" not in t["accept"]:
        fail(f, "resiliation_categorie missing")
    for s in t["sinistres_saisis"]:
        if s.get("type") not in TYPES or not ymd(s.get("date")):
            fail(f, "claim %r" % s)
        if (s.get("type") in ("Matériel", "Corporel")) != ("resp" in s):
            fail(f, "resp given or missing against the claim type: %r" % s)
        if "resp" in s and s["resp"] not in ("0%", "50%", "100%"):
            fail(f, "resp %r" % s["resp"])
        d, r = ymd(s.get("date")), releve
        if d and r and not ((r[0] - 5, r[1], r[2]) <= d <= r):
            fail(f, "claim %s outside the last five years" % s.get("date"))
    for dstr in t["distractors"]:
        if set(dstr) != {"what", "text"}:
            fail(f, "distractor %r" % dstr)


def check_printed(t, text):
    """The values the truth says are printed are in the PDF's text layer."""
    f = t["file"]
    flat = fold(text)
    p = t["printed"]

    def has(v, what):
        # a table cell wrapped beside another wrapped cell comes out word by word
        if v and fold(v) not in flat and not all(fold(w) in flat for w in v.split()):
            fail(f, "%s %r not in the text of the PDF" % (what, v))

    for k in ("date_naissance", "crm_declare", "immatriculation", "date_permis", "crm_date"):
        has(p.get(k), k)
    for tok in p.get("nom_souscripteur", "").replace(",", " ").split():
        has(tok, "name part")
    if "resiliation" in p:
        has(p["resiliation"], "resiliation")
    for s in p.get("sinistres", []):
        has(s.get("date"), "claim date")
        has(s.get("nature"), "claim nature")
    for r in p.get("periodes", []):
        has(r.get("debut"), "period start")
        has(r.get("immat"), "period plate")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scorer", default=os.path.join(HERE, "..", "examples", "score.py"))
    a = ap.parse_args()
    styles = list(corpus.STYLES)
    with tempfile.TemporaryDirectory(prefix="releve-gen-") as tmp:
        entries = corpus.make(tmp, 424242, len(styles), ["text", "scan", "photo", "other"], styles,
                              scans=1, photos=1, n_others=len(others.KINDS))
        corpus.write_manifest(tmp, 424242, entries, "self-check")
        again = corpus.build_statement(424242, 0, styles[0])[0]
        with open(os.path.join(tmp, entries[0]["file"]), "rb") as fh:
            if fh.read() != again:
                fail(entries[0]["file"], "the same seed gave other bytes")
        kinds = {}
        for e in entries:
            with open(os.path.join(tmp, e["truth"]), encoding="utf-8") as fh:
                t = json.load(fh)
            kinds[t["kind"]] = kinds.get(t["kind"], 0) + 1
            check_truth(t)
            if t["kind"] == "text":
                # reading order (no -layout) keeps a table cell's wrapped lines together
                out = subprocess.run(["pdftotext", os.path.join(tmp, t["file"]), "-"],
                                     capture_output=True, text=True, check=True).stdout
                check_printed(t, out)
        print("generated %s over %d styles" % (", ".join("%d %s" % (n, k) for k, n in sorted(kinds.items())),
                                               len(styles)))
        if failures:
            print("\n".join("FAIL: " + x for x in failures))
            return 1
        if not os.path.exists(a.scorer):
            print("SKIP: scorer not found at %s — truth files checked, scoring not tried" % os.path.abspath(a.scorer))
            return SKIP
        lines = os.path.join(tmp, "perfect.jsonl")
        with open(lines, "w", encoding="utf-8") as fh:
            for ln in perfect.perfect_lines(tmp):
                fh.write(json.dumps(ln, ensure_ascii=False) + "\n")
        run = subprocess.run([sys.executable, a.scorer, lines, "--corpus", tmp, "--set", "all"], capture_output=True,
                             text=True)
        last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else run.stderr
        if run.returncode != 0 or not last.startswith("ok: field F1 1.000, exact docs %d/%d" % (len(entries),
                                                                                               len(entries))):
            print("FAIL: a perfect answer did not score 1.000: %s" % last)
            return 1
        empty = os.path.join(tmp, "empty.jsonl")
        with open(empty, "w", encoding="utf-8") as fh:
            for e in entries:
                fh.write(json.dumps({"file": e["file"], "ok": True, "periodes": [], "corrections": {},
                                     "sinistres_saisis": []}) + "\n")
        run = subprocess.run([sys.executable, a.scorer, empty, "--corpus", tmp, "--set", "all"], capture_output=True,
                             text=True)
        if run.returncode != 1:
            print("FAIL: an empty answer was not refused by the scorer")
            return 1
        print("scorer: %s" % last)
    return 0


if __name__ == "__main__":
    sys.exit(main())
