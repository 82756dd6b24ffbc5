"""Statement styles: a year-by-year table of the coefficient, and a cover letter followed by
the statement on the next page."""
import datetime as dt

import frtext as fr
import model
import pdfkit
from common import Ctx, LEGAL
from styles_a import _claim_rows, _footer_page, form


def coefficient_years(rng, h):
    """The coefficient at each anniversary in a table (earlier years and the projected one are
    not the answer), the contracts in a small table, the claims as a list."""
    ctx = Ctx(rng, h, "S12-historique-coefficient")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8.5, 9, 9.5])
    m = h["main"]
    sec = ctx.secondary_lines()
    years = [(a, v) for a, v in h["crm_history"] if a <= h["crm_date"]][-rng.randint(4, 9):]
    rows = []
    for a, v in years:
        ins = next((model.INSURERS[c["insurer"]][1] for c in h["contracts"] if c["start"] <= a <= c["end"]), "")
        earlier = a != h["crm_date"]
        # "depuis N ans" belongs to the current coefficient only
        t = ctx.crm(v, "bm" if earlier and ctx.cs == "bm_years" else None)
        if earlier and v != h["crm"]:
            ctx.distract("coefficient d'une échéance antérieure", t)
        ref_hi = a - dt.timedelta(days=61)
        n = sum(1 for cl in h["claims"] if fr.add_years(ref_hi, -1) < cl["date"] <= ref_hi and cl["resp"])
        first = a == h["contracts"][0]["start"]
        rows.append([ctx.d(a) + (" (souscription)" if first else ""), ins, t, "–" if first else str(n)])
    proj = ctx.projected_crm() if rng.random() < 0.6 else None
    if proj:
        rows.append([ctx.d(proj[0]) + " (prévisionnel)", ctx.ins[1], proj[1], "–"])
    also_line = rng.random() < 0.5
    crows = []
    for con in h["contracts"]:
        for k, (s, e, v) in enumerate(con["vehicles"]):
            running = con["running"] and k == len(con["vehicles"]) - 1
            crows.append([model.INSURERS[con["insurer"]][1], con["number"], ctx.d(s),
                          "en cours" if running else ctx.d(e), ctx.ech(con), ctx.plate(v), ctx.d(v["registered"])])
            if k == len(con["vehicles"]) - 1 and not con["running"] and con is not ctx.last:
                ctx.distract("motif de fin d'un contrat antérieur", con["cause_text"])
    causes = [(con["number"], con["cause_text"]) for con in h["contracts"] if not con["running"]]
    claim_rows = _claim_rows(ctx, True, False, False)
    ctx.features.append("tableau_coefficients")

    def draw(doc):
        doc.line(ctx.ins[0], x=doc.W / 2, size=size + 5, bold=True, align="center")
        doc.line("Relevé d'informations au %s" % ctx.d(h["releve"]), x=doc.W / 2, size=size + 1, align="center")
        doc.skip(10)
        doc.line("Souscripteur et conducteur principal : %s" % ctx.name(), bold=True)
        doc.line("Né(e) le %s · permis %s obtenu le %s · %s" % (ctx.d(m["naissance"]), "A" if h["kind"] == "moto"
                                                                  else "B", ctx.d(m["permis"]), m["adresse"]))
        if sec:
            doc.line("Conducteur secondaire : %s · né(e) le %s · permis le %s" % (
                fr.name_text(sec, "NP"), ctx.d(sec["naissance"]), ctx.d(sec["permis"])))
        doc.skip(8)
        doc.line("Contrats", bold=True, size=size + 1)
        doc.skip(2)
        doc.table([("Assureur", 80), ("Contrat", 90), ("Du", 62), ("Au", 62), ("Échéance", 50), ("Immatriculation", 80),
                   ("1re mise en circ.", 70)], crows, size=size - 0.5)
        for num, cause in causes:
            doc.line("Fin du contrat %s : %s" % (num, cause), size=size - 0.5)
        doc.skip(8)
        doc.line("Évolution du coefficient de réduction-majoration", bold=True, size=size + 1)
        doc.skip(2)
        doc.table([("Échéance", 110), ("Assureur", 90), ("Coefficient", 110), ("Sinistres responsables", 110)],
                  rows, size=size - 0.5, ruled=ruled)
        if also_line:
            doc.line("Coefficient applicable à la dernière échéance (%s) : %s" % (ctx.d(h["crm_date"]), ctx.crm()),
                     bold=True)
        doc.skip(8)
        doc.line("Sinistres des cinq dernières années", bold=True, size=size + 1)
        if claim_rows:
            for r in claim_rows:
                doc.line("Survenu le %s (déclaré le %s) — %s — responsabilité : %s" % tuple(r), x=doc.margin + 8)
        else:
            doc.line("Aucun sinistre", x=doc.margin + 8)
        doc.skip(10)
        doc.para(legal, size=size - 1.5)

    ruled = rng.random() < 0.5
    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=44, footer=_footer_page("Page %(p)d/%(n)d")), 4


def cover_letter(rng, h):
    """A short cover letter on page 1; the labelled statement itself on page 2."""
    ctx, drawing, n = form(rng, h)
    ctx.layout = "S13-courrier-puis-releve"
    ctx.features.append("lettre_accompagnement")
    ctx.distract("numéro de page", "2")
    demande = ctx.d(h["demande"], "words")
    ctx.distract("date de la demande", demande)
    inner = drawing["draw"]
    m = h["main"]
    size = drawing["size"]
    civ = "Monsieur" if m["sexe"] == "M" else "Madame"
    body = rng.choice([
        "%s, vous nous avez demandé le %s votre relevé d'informations. Vous le trouverez en page suivante ; il "
        "récapitule votre contrat, votre coefficient de réduction-majoration et les sinistres déclarés.",
        "%s, suite à votre demande du %s, nous avons le plaisir de vous adresser ci-après votre relevé "
        "d'informations, à remettre à votre nouvel assureur le cas échéant."]) % (civ, demande)

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 4, bold=True)
        doc.line(ctx.ins[4] + ", " + ctx.ins[3], size=size - 1)
        doc.skip(30)
        doc.line(ctx.name(), x=doc.W / 2 + 20)
        street, _, town = m["adresse"].rpartition(", ")
        doc.line(street, x=doc.W / 2 + 20)
        doc.line(town, x=doc.W / 2 + 20)
        doc.skip(20)
        doc.line("%s, le %s" % (ctx.ins[3], ctx.d(h["releve"], "words")), x=doc.W / 2 + 20)
        doc.skip(20)
        doc.line("Objet : votre relevé d'informations", bold=True)
        doc.skip(10)
        doc.para(body, size=size + 0.5, gap=1.5)
        doc.skip(10)
        doc.para("Nous restons à votre disposition et vous prions d'agréer, %s, nos salutations distinguées." % civ,
                 size=size + 0.5, gap=1.5)
        doc.new_page()
        inner(doc)

    drawing = dict(drawing, draw=draw)
    return ctx, drawing, n
