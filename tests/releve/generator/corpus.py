"""Builds a corpus folder: documents, their truth files and the manifest the scorer reads."""
import hashlib
import json
import os
import random

import degrade
import model
import others
import pdfkit
import styles_a
import styles_b
import styles_c
import styles_d
import styles_e

SCHEMA = "releve-corpus/1"

# name: (build function, most contracts the layout prints, vehicle kind or None, fewest claims)
STYLES = {
    "form": (styles_a.form, 1, None, 0),
    "ruled": (styles_a.ruled, 4, None, 0),
    "two_columns": (styles_a.two_columns, 1, None, 0),
    "letter": (styles_b.letter, 1, None, 0),
    "export": (styles_b.export, 4, None, 0),
    "history": (styles_c.history, 4, None, 0),
    "second_page": (styles_c.second_page, 1, None, 3),
    "dense": (styles_c.dense, 4, None, 0),
    "boxes": (styles_d.boxes, 1, None, 0),
    "moto": (styles_d.moto, 1, "moto", 0),
    "blocks": (styles_d.blocks, 4, None, 0),
    "coefficient_years": (styles_e.coefficient_years, 4, None, 0),
    "cover_letter": (styles_e.cover_letter, 1, None, 0),
}


def doc_rng(seed, index, salt=""):
    return random.Random("%s/%d/%s" % (seed, index, salt))


def build_statement(seed, index, style, kind_hint=None):
    """One text statement: (pdf bytes, truth dict without file/kind)."""
    fn, max_contracts, kind, min_claims = STYLES[style]
    rng = doc_rng(seed, index, style)
    h = model.draw_history(rng, max_contracts=max_contracts, kind=kind_hint or kind, min_claims=min_claims)
    ctx, drawing, _ = fn(rng, h)
    pdf, pages = pdfkit.render(drawing["draw"], drawing["fonts"], drawing["size"], drawing["margin"], drawing.get("footer"),
                               title="Relevé d'informations", landscape=drawing.get("landscape", False))
    periodes, corr, sins, accept = model.truth_of(h)
    ins = model.insurer(h)
    last = h["contracts"][-1]
    extra = {"numeros_contrat": [c["number"] for c in h["contracts"]],
             "crm_souscription": "%.2f" % h["crm_start"], "annees_assurance": h["years_insured"],
             "date_demande": "%02d/%02d/%04d" % (h["demande"].day, h["demande"].month, h["demande"].year),
             "vehicule_actuel": last["vehicles"][-1][2]["model"],
             "vehicule_type": h["kind"]}
    if h["secondary"]:
        s = h["secondary"]
        extra["conducteur_secondaire"] = {"nom": "%s %s" % (s["nom"], s["prenom"]),
                                          "date_naissance": s["naissance"].strftime("%d/%m/%Y"),
                                          "date_permis": s["permis"].strftime("%d/%m/%Y")}
    if not last["running"]:
        from frtext import CAUSE_INITIATIVE
        extra["resiliation_initiative"] = CAUSE_INITIATIVE[last["cause"]]
    if h["crm_next"]:
        extra["crm_prochaine_echeance"] = {"date": h["crm_next"][0].strftime("%d/%m/%Y"),
                                           "valeur": "%.2f" % h["crm_next"][1]}
    truth = {"schema": SCHEMA, "file": None, "set": "hidden", "kind": "text", "is_statement": True,
             "layout": ctx.layout, "insurer": ins[0], "difficulty": ctx.difficulty(),
             "features": ctx.features_of(), "pages": pages, "periodes": periodes, "corrections": corr,
             "sinistres_saisis": sins, "accept": accept, "printed": ctx.record(), "distractors": ctx.distractors,
             "extra": extra, "styles": {"date": ctx.ds, "crm": ctx.cs, "resp": ctx.rs, "name": ctx.ns,
                                        "plate": ctx.ps, "resp_none": ctx.rnone},
             "source": None, "generator": {"seed": seed, "index": index, "style": style}}
    return pdf, truth


def write_doc(out, rel, data, truth):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    truth["file"] = rel
    trel = os.path.splitext(rel)[0] + ".truth.json"
    with open(os.path.join(out, trel), "w", encoding="utf-8") as f:
        json.dump(truth, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return {"file": rel, "truth": trel, "set": truth["set"], "kind": truth["kind"], "layout": truth["layout"],
            "difficulty": truth.get("difficulty"), "is_statement": truth["is_statement"], "bytes": len(data),
            "sha256": hashlib.sha256(data).hexdigest(), "source": truth.get("source")}


def write_manifest(out, seed, entries, description=""):
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump({"schema": SCHEMA, "seed": seed, "description": description, "documents": entries}, f,
                  ensure_ascii=False, indent=1)
        f.write("\n")


def build_other(seed, index, which):
    rng = doc_rng(seed, index, "other-" + which)
    drawing, layout, shown = others.build(rng, which)
    pdf, pages = pdfkit.render(drawing["draw"], drawing["fonts"], drawing["size"], drawing["margin"], drawing.get("footer"),
                               title="Document")
    truth = {"schema": SCHEMA, "file": None, "set": "hidden", "kind": "other", "is_statement": False,
             "layout": layout, "insurer": None, "difficulty": "easy", "features": ["pas_un_releve"], "pages": pages,
             "periodes": [], "corrections": {}, "sinistres_saisis": [], "accept": {}, "printed": {},
             "distractors": shown, "extra": {"document": which}, "styles": {}, "source": None,
             "generator": {"seed": seed, "index": index, "style": which}}
    return pdf, truth


def make(out, seed, count, kinds, styles, scans=None, photos=None, n_others=None, log=None):
    """Writes `count` text statements and the asked scans, photos and other documents; returns
    the manifest entries."""
    scans = round(count * 0.36) if scans is None else scans
    photos = round(count * 0.27) if photos is None else photos
    n_others = round(count * 0.18) if n_others is None else n_others
    entries = []
    if "text" in kinds:
        for i in range(count):
            style = styles[i % len(styles)]
            pdf, truth = build_statement(seed, i, style)
            entries.append(write_doc(out, "hidden/text/t%03d.pdf" % (i + 1), pdf, truth))
    if "scan" in kinds:
        for i in range(scans):
            style = styles[(i + 3) % len(styles)]
            pdf, truth = build_statement(seed, 10000 + i, style)
            img, params = degrade.scan(pdf, doc_rng(seed, 10000 + i, "scan"))
            truth["kind"] = "scan"
            truth["generator"]["degradation"] = params
            entries.append(write_doc(out, "hidden/scan/s%03d.pdf" % (i + 1), img, truth))
            if log:
                log("scan %d/%d" % (i + 1, scans))
    if "photo" in kinds:
        single = [s for s in styles if s not in ("second_page", "cover_letter")] or styles
        for i in range(photos):
            style = single[(i + 1) % len(single)]
            for attempt in range(20):
                pdf, truth = build_statement(seed, 20000 + i * 20 + attempt, style)
                if truth["pages"] == 1:
                    break
            img, params = degrade.photo(pdf, doc_rng(seed, 20000 + i, "photo"))
            truth["kind"] = "photo"
            truth["generator"]["degradation"] = params
            entries.append(write_doc(out, "hidden/photo/f%03d.jpg" % (i + 1), img, truth))
            if log:
                log("photo %d/%d" % (i + 1, photos))
    if "other" in kinds:
        for i in range(n_others):
            which = others.KINDS[i % len(others.KINDS)]
            pdf, truth = build_other(seed, 30000 + i, which)
            rng = doc_rng(seed, 30000 + i, "other-look")
            look = rng.random()
            if look < 0.25:
                pdf, params = degrade.scan(pdf, rng)
                truth["generator"]["degradation"] = params
                rel = "hidden/other/o%03d.pdf" % (i + 1)
            elif look < 0.4:
                pdf, params = degrade.photo(pdf, rng)
                truth["generator"]["degradation"] = params
                rel = "hidden/other/o%03d.jpg" % (i + 1)
            else:
                rel = "hidden/other/o%03d.pdf" % (i + 1)
            entries.append(write_doc(out, rel, pdf, truth))
    return entries
