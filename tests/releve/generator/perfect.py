"""The answer a perfect reader would give for a corpus, as `ravelune-releve` lines."""
import json
import os


def perfect_lines(corpus_dir):
    with open(os.path.join(corpus_dir, "manifest.json"), encoding="utf-8") as f:
        docs = json.load(f)["documents"]
    out = []
    for d in docs:
        with open(os.path.join(corpus_dir, d["truth"]), encoding="utf-8") as f:
            t = json.load(f)
        if not t["is_statement"]:
            out.append({"file": t["file"], "ok": False, "error": "Ce document n'est pas un relevé d'informations."})
            continue
        per = [{k: p[k] for k in ("type", "debut", "fin", "echeance", "immat", "indicatif")} for p in t["periodes"]]
        sins = [{k: s[k] for k in ("type", "date", "resp") if k in s} for s in t["sinistres_saisis"]]
        out.append({"file": t["file"], "ok": True, "periodes": per, "corrections": dict(t["corrections"]),
                    "sinistres_saisis": sins})
    return out


if __name__ == "__main__":
    import sys
    for line in perfect_lines(sys.argv[1]):
        print(json.dumps(line, ensure_ascii=False))
