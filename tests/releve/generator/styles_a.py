"""Statement styles: labelled form, ruled tables, two columns."""
import datetime as dt

import frtext as fr
import pdfkit
from common import Ctx, LEGAL


def _template_ref(ctx):
    d = dt.date(ctx.rng.randint(2012, ctx.h["releve"].year - 1), ctx.rng.randint(1, 12), 1)
    t = ctx.d(d)
    ctx.distract("date du modèle de document", t)
    return "Modèle RI-%02d/%d – version du %s" % (d.month, d.year % 100, t)


def _footer_page(fmt):
    def footer(doc, page, total):
        doc.text(doc.W / 2, 22, fmt % {"p": page, "n": total or page}, 7.5, align="center")
    return footer


def _claim_rows(ctx, with_declared, with_franchise, with_amount):
    rows = []
    for cl in ctx.h["claims"]:
        r = [ctx.d(cl["date"])]
        if with_declared:
            t = ctx.d(cl["declared"])
            ctx.distract("date de déclaration du sinistre", t)
            r.append(t)
        r += [cl["nature"], ctx.resp(cl)]
        if with_franchise:
            t = "%s €" % fr.number_fr(cl["franchise"])
            if cl["franchise"]:
                ctx.distract("franchise", t)
            r.append(t)
        if with_amount:
            r.append("%s €" % fr.number_fr(cl["amount"]))
        rows.append(r)
    return rows


# ---------------------------------------------------------------------------------------------
def form(rng, h):
    """One contract, sections of "Label : value" lines; the labels and their order vary."""
    ctx = Ctx(rng, h, "S01-formulaire-etiquettes")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([9, 9.5, 10, 10.5])
    colon = rng.choice([" :", ":", ""])
    lab_x = rng.choice([0, 10])
    val_dx = rng.choice([150, 170, 190])
    title = rng.choice(["RELEVÉ D'INFORMATIONS AUTOMOBILE", "Relevé d'informations", "RELEVÉ D'INFORMATION",
                        "Relevé d'antécédents d'assurance"])
    con, m, last = ctx.last, h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    template = _template_ref(ctx) if rng.random() < 0.5 else None
    demande = ctx.d(h["demande"]) if rng.random() < 0.5 else None
    if demande:
        ctx.distract("date de la demande", demande)
    sub = ctx.subscription_crm() if rng.random() < 0.5 else None
    proj = ctx.projected_crm() if rng.random() < 0.4 else None
    clause = ctx.clause_text() if rng.random() < 0.5 else None
    with_decl = rng.random() < 0.4
    with_fr = rng.random() < 0.4
    claim_rows = _claim_rows(ctx, with_decl, with_fr, False)
    sections = [
        ("SOUSCRIPTEUR", [("Nom", ctx.name()), ("Né(e) le" if rng.random() < 0.5 else "Date de naissance",
                                                ctx.d(m["naissance"])), ("Adresse", m["adresse"])]),
        ("CONTRAT", [("Numéro de contrat", con["number"]), ("Formule", con["formule"]),
                     ("Date d'effet", ctx.d(con["start"])),
                     (rng.choice(["Échéance annuelle", "Date anniversaire", "Échéance principale"]), ctx.ech(con))]
         + ([("Situation", "En cours")] if last["running"] else
            [("Date de résiliation", ctx.d(con["end"])), ("Motif", con["cause_text"])])),
        ("VÉHICULE", [(rng.choice(["Modèle", "Marque et modèle", "Véhicule"]), veh["model"]),
                      (rng.choice(["Immatriculation", "N° d'immatriculation", "Immat."]), ctx.plate(veh)),
                      (rng.choice(["1re mise en circulation", "Date de 1re immatriculation", "Mis en circulation le"]),
                       ctx.d(veh["registered"]))]),
        ("CONDUCTEUR PRINCIPAL", [("Nom", ctx.name(style="NP")), ("Date de naissance", ctx.d(m["naissance"])),
                                  ("Permis n°", m["permis_num"]),
                                  (rng.choice(["Date d'obtention du permis", "Permis obtenu le", "Date du permis"]),
                                   ctx.d(m["permis"]))]),
    ]
    if sec:
        sections.append(("CONDUCTEUR SECONDAIRE", [("Nom", fr.name_text(sec, "NP")),
                                                   ("Date de naissance", ctx.d(sec["naissance"])),
                                                   ("Date du permis", ctx.d(sec["permis"]))]))
    bm = [(rng.choice(["Coefficient de réduction-majoration", "Coefficient bonus-malus", "CRM applicable"]),
           ctx.crm()), ("Applicable depuis l'échéance du" if rng.random() < 0.5 else "Date d'application",
                        ctx.d(h["crm_date"]))]
    if sub:
        bm.append(("Coefficient à la souscription", sub))
    if proj:
        bm.append(("Prévisionnel au %s" % ctx.d(proj[0]), proj[1]))
    sections.append(("BONUS-MALUS", bm))
    if rng.random() < 0.4:
        sections[2], sections[3] = sections[3], sections[2]
    if len(con["vehicles"]) > 1:
        ctx.features.append("vehicule_precedent")
        pv = con["vehicles"][0]
        sections.insert(3, ("VÉHICULE PRÉCÉDENT", [("Modèle", pv[2]["model"]), ("Immatriculation", ctx.plate(pv[2])),
                                                     ("Assuré du", "%s au %s" % (ctx.d(pv[0]), ctx.d(pv[1])))]))
    cols = [("Date", 70)] + ([("Déclaré le", 70)] if with_decl else []) + [("Nature", 200), ("Responsabilité", 100)] + \
        ([("Franchise", 70)] if with_fr else [])

    def draw(doc):
        if centred_head:
            doc.line(ctx.ins[0].upper(), x=doc.W / 2, size=size + 4, bold=True, align="center")
            doc.line("%s – %s" % (ctx.ins[4], ctx.ins[3]), x=doc.W / 2, size=size - 1, align="center")
        else:
            doc.box(doc.margin, doc.y - 34, 34, 34, fill=0.75, stroke=False)
            doc.text(doc.margin + 17, doc.y - 23, ctx.ins[1][0], size + 8, bold=True, align="center")
            doc.line(ctx.ins[0], x=doc.margin + 44, size=size + 5, bold=True)
            doc.line("%s – %s" % (ctx.ins[4], ctx.ins[3]), x=doc.margin + 44, size=size - 1)
        doc.skip(14)
        doc.line(title, x=doc.W / 2, size=size + 3, bold=True, align="center")
        doc.line("Édité le %s" % ctx.d(h["releve"]), x=doc.W - doc.margin, align="right")
        if demande:
            doc.line("Suite à votre demande du %s" % demande, x=doc.W - doc.margin, align="right", size=size - 1)
        doc.skip(8)
        for head, fields in sections:
            doc.skip(5)
            doc.line(head, bold=True, size=size + 0.5)
            doc.rule(gray=0.5)
            doc.skip(2)
            for lab, val in fields:
                doc.line(lab + colon, x=doc.margin + lab_x)
                xv = doc.margin + lab_x + max(val_dx, doc.width(lab + colon) + 12)
                vals = doc.wrap(val, doc.W - doc.margin - xv)
                doc.text(xv, doc.y, vals[0])
                for more in vals[1:]:
                    doc.line(more, x=xv)
        doc.skip(6)
        doc.line(rng_title, bold=True, size=size + 0.5)
        doc.rule(gray=0.5)
        doc.skip(4)
        if claim_rows:
            doc.table(cols, claim_rows, size=size - 0.5, ruled=False, repeat_header="Sinistres (suite)")
        else:
            doc.line("Néant")
        if clause:
            doc.skip(10)
            doc.para(clause, size=size - 2)
        doc.skip(8)
        doc.para(legal, size=size - 2)
        if template:
            doc.line(template, size=size - 2.5)

    centred_head = rng.random() < 0.5
    rng_title = rng.choice(["SINISTRES DES CINQ DERNIÈRES ANNÉES", "Sinistres déclarés (5 dernières années)",
                            "ANTÉCÉDENTS DE SINISTRES"])
    legal = rng.choice(LEGAL)
    footer = _footer_page(rng.choice(["Page %(p)d/%(n)d", "page %(p)d sur %(n)d", "– %(p)d –"]))
    ctx.distract("numéro de page", "1")
    ctx.printed.update({"crm_declare": ctx.crm()})
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=rng.choice([45, 55, 60]), footer=footer), 1


# ---------------------------------------------------------------------------------------------
def ruled(rng, h):
    """Ruled tables: one for the contracts and vehicles, one for the drivers, one for the claims."""
    ctx = Ctx(rng, h, "S02-tableaux-regles")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8, 8.5, 9])
    m = h["main"]
    sec = ctx.secondary_lines()
    with_decl = rng.random() < 0.5
    with_fr = rng.random() < 0.5
    claim_rows = _claim_rows(ctx, with_decl, with_fr, rng.random() < 0.5)
    with_amount = claim_rows and len(claim_rows[0]) > 3 + with_decl + with_fr
    template = _template_ref(ctx) if rng.random() < 0.6 else None
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    sub = ctx.subscription_crm() if rng.random() < 0.4 else None
    clause = ctx.clause_text() if rng.random() < 0.6 else None
    crows = []
    for con in h["contracts"]:
        ins = fr_ins(con)
        for k, (s, e, v) in enumerate(con["vehicles"]):
            running = con["running"] and k == len(con["vehicles"]) - 1
            end_text = ("En cours" if running else ctx.d(e))
            cause = "" if running or k < len(con["vehicles"]) - 1 else con["cause_text"]
            if cause and con is not ctx.last:
                ctx.distract("motif de fin d'un contrat antérieur", cause)
            crows.append([ins, con["number"], ctx.d(s), end_text, ctx.ech(con), v["model"], ctx.plate(v),
                          ctx.d(v["registered"]), cause])
    ccols = [("Assureur", 62), ("Contrat", 66), ("Du", 48), ("Au", 48), ("Éch.", 30), ("Véhicule", 70),
             ("Immat.", 58), ("1re MEC", 48), ("Motif de fin", 0)]
    ccols[-1] = ("Motif de fin", 515 - sum(w for _, w in ccols[:-1]))
    drows = [[fr.name_text(m, "NP"), "Principal", ctx.d(m["naissance"]), m["permis_num"], ctx.d(m["permis"])]]
    if sec:
        drows.append([fr.name_text(sec, "NP"), "Secondaire", ctx.d(sec["naissance"]), sec["permis_num"],
                      ctx.d(sec["permis"])])
    dcols = [("Conducteur", 150), ("Qualité", 70), ("Né(e) le", 80), ("N° de permis", 110), ("Permis du", 80)]
    scols = [("Date de survenance", 70)] + ([("Date de déclaration", 70)] if with_decl else []) + \
        [("Nature", 170), ("Responsabilité", 90)] + ([("Franchise", 60)] if with_fr else []) + \
        ([("Indemnité", 55)] if with_amount else [])
    if len(h["contracts"]) > 1:
        ctx.features.append("historique_tableau")

    def draw(doc):
        doc.box(doc.margin, doc.y - 40, doc.W - 2 * doc.margin, 40, fill=0.92)
        doc.text(doc.margin + 8, doc.y - 17, ctx.ins[0].upper(), size + 5, bold=True)
        doc.text(doc.margin + 8, doc.y - 32, "%s – %s" % (ctx.ins[4], ctx.ins[3]), size)
        doc.text(doc.W - doc.margin - 8, doc.y - 17, "RELEVÉ D'INFORMATIONS", size + 2, bold=True, align="right")
        doc.text(doc.W - doc.margin - 8, doc.y - 32, "Date d'établissement : %s" % ctx.d(h["releve"]), size,
                 align="right")
        doc.skip(58)
        doc.line("Souscripteur : %s, né(e) le %s" % (ctx.name(), ctx.d(m["naissance"])), bold=True)
        doc.line(m["adresse"])
        doc.skip(8)
        doc.line("Contrats et véhicules", bold=True, size=size + 1.5)
        doc.skip(3)
        doc.table(ccols, crows, size=size - 1)
        doc.skip(10)
        doc.line("Conducteurs désignés", bold=True, size=size + 1.5)
        doc.skip(3)
        doc.table(dcols, drows, size=size - 0.5)
        doc.skip(10)
        doc.line("Coefficient de réduction-majoration", bold=True, size=size + 1.5)
        doc.skip(3)
        brow = [[ctx.d(h["crm_date"]), ctx.crm()]]
        bcols = [("Échéance de référence", 120), ("Coefficient appliqué", 120)]
        if sub:
            bcols.append(("À la souscription", 100))
            brow[0].append(sub)
        if proj:
            bcols.append(("Prévisionnel au %s" % ctx.d(proj[0]), 130))
            brow[0].append(proj[1])
        doc.table(bcols, brow, size=size)
        doc.skip(10)
        doc.line("Sinistres survenus au cours des cinq dernières années", bold=True, size=size + 1.5)
        doc.skip(3)
        if claim_rows:
            doc.table(scols, claim_rows, size=size - 0.5, repeat_header="Sinistres – suite")
        else:
            doc.table([("Sinistres", 200)], [["Néant – aucun sinistre déclaré"]], size=size)
        if clause:
            doc.skip(10)
            doc.para(clause, size=size - 1.5)
        doc.skip(6)
        doc.para(legal, size=size - 1.5)
        if template:
            doc.line(template, size=size - 2)

    legal = rng.choice(LEGAL)
    footer = _footer_page(rng.choice(["%(p)d/%(n)d", "Page %(p)d / %(n)d"]))
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=40, footer=footer), 4


def fr_ins(con):
    import model
    return model.INSURERS[con["insurer"]][1]


# ---------------------------------------------------------------------------------------------
def two_columns(rng, h):
    """Two columns side by side: the client and contract on the left, vehicle and coefficient on
    the right; claims span the page below."""
    ctx = Ctx(rng, h, "S03-deux-colonnes")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8.5, 9, 9.5])
    m, con = h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    clause = ctx.clause_text() if rng.random() < 0.4 else None
    with_fr = rng.random() < 0.5
    claim_rows = _claim_rows(ctx, False, with_fr, False)
    left = [("Assuré", ctx.name()), ("Date de naissance", ctx.d(m["naissance"])), ("Permis B obtenu le" if h["kind"]
            == "auto" else "Permis A obtenu le", ctx.d(m["permis"])), ("Contrat", con["number"]),
            ("Souscrit le", ctx.d(con["start"])), ("Échéance", ctx.ech(con))]
    if con["running"]:
        left.append(("État", "Contrat en vigueur"))
    else:
        left.append(("Fin du contrat", ctx.d(con["end"])))
    right = [("Véhicule", veh["model"]), ("Immatriculation", ctx.plate(veh)),
             ("Mise en circulation", ctx.d(veh["registered"]))]
    if len(con["vehicles"]) > 1:
        pv = con["vehicles"][0]
        right += [("Véhicule précédent", pv[2]["model"]), ("Immat. précédente", ctx.plate(pv[2])),
                  ("Remplacé le", ctx.d(pv[1]))]
    right += [("Bonus-malus", ctx.crm()), ("À l'échéance du", ctx.d(h["crm_date"]))]
    if proj:
        right.append(("Prochaine échéance", "%s (%s)" % (proj[1], ctx.d(proj[0]))))
    if sec:
        right += [("2e conducteur", fr.name_text(sec, "PN")), ("  né(e) le", ctx.d(sec["naissance"])),
                  ("  permis le", ctx.d(sec["permis"]))]
    title = rng.choice(["Relevé d'informations – Assurance auto", "RELEVÉ D'INFORMATIONS",
                        "Votre relevé d'informations"])
    colw = (595 - 2 * 42) / 2

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 6, bold=True)
        doc.line(title, size=size + 2)
        doc.line("Le %s" % ctx.d(h["releve"]), x=doc.W - doc.margin, align="right")
        doc.skip(12)
        y0 = doc.y
        def fit(val, room):
            # a long value is set smaller so that it stays in its column
            return min(size, size * room / max(1.0, doc.width(val, size, True)))

        for k, (lab, val) in enumerate(left):
            doc.text(doc.margin, y0 - (k + 1) * size * 1.6, lab, size - 0.5, color=(0.3, 0.3, 0.3))
            doc.text(doc.margin + 95, y0 - (k + 1) * size * 1.6, val, fit(val, colw - 100), bold=True)
        for k, (lab, val) in enumerate(right):
            doc.text(doc.margin + colw + 10, y0 - (k + 1) * size * 1.6, lab, size - 0.5, color=(0.3, 0.3, 0.3))
            doc.text(doc.margin + colw + 105, y0 - (k + 1) * size * 1.6, val, fit(val, colw - 108), bold=True)
        doc.c.setLineWidth(0.4)
        doc.c.line(doc.margin + colw, y0, doc.margin + colw, y0 - max(len(left), len(right)) * size * 1.6 - 4)
        doc.y = y0 - max(len(left), len(right)) * size * 1.6 - 8
        if not con["running"]:
            doc.para("Motif de résiliation : %s" % con["cause_text"], size=size)
        doc.skip(8)
        doc.line("Sinistres des 5 dernières années", bold=True, size=size + 1)
        doc.skip(3)
        if claim_rows:
            cols = [("Date", 80), ("Nature", 220), ("Responsabilité", 110)] + ([("Franchise", 80)] if with_fr else [])
            doc.table(cols, claim_rows, size=size, ruled=rng_ruled)
        else:
            doc.line("Aucun sinistre.")
        if clause:
            doc.skip(8)
            doc.para(clause, size=size - 1.5)
        doc.skip(6)
        doc.para(legal, size=size - 1.5)

    rng_ruled = rng.random() < 0.5
    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=42, footer=None), 1
