"""Statement styles: a history of several contracts (landscape), claims continued on a second
page, dense lines of abbreviations explained by a legend."""
import frtext as fr
import model
import pdfkit
from common import Ctx, LEGAL
from styles_a import _claim_rows, _footer_page, _template_ref


def history(rng, h):
    """The last insurer's statement with the client's whole history: one row per contract and
    vehicle, earlier insurers included, on a landscape page."""
    ctx = Ctx(rng, h, "S06-historique-contrats", date=rng.choice(["num", "num", "dot", "short_month"]))
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8, 8.5, 9])
    m = h["main"]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    sub = ctx.subscription_crm() if rng.random() < 0.6 else None
    rows = []
    for con in h["contracts"]:
        ins = model.INSURERS[con["insurer"]]
        for k, (s, e, v) in enumerate(con["vehicles"]):
            running = con["running"] and k == len(con["vehicles"]) - 1
            last_seg = k == len(con["vehicles"]) - 1
            if not last_seg:
                end_why = "Changement de véhicule"
            elif running:
                end_why = ""
            else:
                end_why = con["cause_text"]
                if con is not ctx.last:
                    ctx.distract("motif de fin d'un contrat antérieur", end_why)
            rows.append(["%s au %s" % (ctx.d(s), "…" if running else ctx.d(e)), ins[0], con["number"],
                         ctx.ech(con), "%s – %s" % (v["model"], ctx.plate(v)), ctx.d(v["registered"]), end_why])
    cols = [("Période", 120), ("Assureur", 130), ("N° contrat", 85), ("Échéance", 50),
            ("Véhicule – immatriculation", 170), ("1re immat.", 60), ("Fin / motif", 0)]
    cols[-1] = ("Fin / motif", 842 - 2 * 36 - sum(w for _, w in cols[:-1]))
    with_decl, with_fr, with_amount = rng.random() < 0.5, rng.random() < 0.4, rng.random() < 0.4
    claim_rows = _claim_rows(ctx, with_decl, with_fr, with_amount)
    scols = [("Survenance", 70)] + ([("Déclaration", 70)] if with_decl else []) + \
        [("Nature", 200), ("Responsabilité", 100)] + ([("Franchise", 70)] if with_fr else []) + \
        ([("Règlement", 80)] if with_amount else [])
    clause = ctx.clause_text() if rng.random() < 0.5 else None
    ctx.features.append("historique_paysage")
    intro = rng.choice(["Historique d'assurance de l'assuré (contrats connus de nos services et antécédents déclarés)",
                        "Récapitulatif des périodes d'assurance", "Vos contrats et véhicules successifs"])

    def draw(doc):
        doc.line("%s — RELEVÉ D'INFORMATIONS" % ctx.ins[0], size=size + 4, bold=True)
        doc.line("Émis le %s — %s, %s" % (ctx.d(h["releve"]), ctx.ins[4], ctx.ins[3]), size=size)
        doc.skip(6)
        doc.line("Souscripteur : %s — né(e) le %s — permis %s n° %s du %s" % (
            ctx.name(), ctx.d(m["naissance"]), "A" if h["kind"] == "moto" else "B", m["permis_num"],
            ctx.d(m["permis"])), size=size + 0.5)
        if sec:
            doc.line("Conducteur secondaire : %s — né(e) le %s — permis du %s" % (
                fr.name_text(sec, "NP"), ctx.d(sec["naissance"]), ctx.d(sec["permis"])), size=size)
        doc.skip(6)
        doc.line(intro, bold=True, size=size + 1)
        doc.skip(3)
        doc.table(cols, rows, size=size - 0.5, ruled=ruled_rows, header_fill=0.8)
        doc.skip(8)
        t = "Coefficient de réduction-majoration applicable au %s : %s" % (ctx.d(h["crm_date"]), ctx.crm())
        if sub:
            t += " (coefficient à la souscription : %s)" % sub
        doc.line(t, bold=True, size=size + 0.5)
        if proj:
            doc.line("Coefficient prévisionnel à l'échéance du %s : %s" % (ctx.d(proj[0]), proj[1]), size=size)
        doc.skip(6)
        doc.line("Sinistres survenus au cours des 5 dernières années", bold=True, size=size + 1)
        doc.skip(3)
        if claim_rows:
            doc.table(scols, claim_rows, size=size - 0.5, ruled=ruled_rows, repeat_header="Sinistres (suite)")
        else:
            doc.line("Néant", size=size)
        if clause:
            doc.skip(6)
            doc.para(clause, size=size - 1.5)
        doc.para(legal, size=size - 1.5)

    ruled_rows = rng.random() < 0.6
    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=36, landscape=True,
                     footer=_footer_page("Page %(p)d/%(n)d")), 4


def second_page(rng, h):
    """A labelled statement whose claims run on to a second page, under a repeated header."""
    ctx = Ctx(rng, h, "S07-sinistres-page-2")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([9.5, 10, 10.5])
    m, con = h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    template = _template_ref(ctx)
    with_decl = rng.random() < 0.6
    claim_rows = _claim_rows(ctx, with_decl, rng.random() < 0.5, False)
    on_first = rng.randint(0, max(0, len(claim_rows) - 1))
    clause = ctx.clause_text()
    sub = ctx.subscription_crm()
    ctx.features.append("sinistres_page_2")
    ctx.distract("numéro de page", "2")
    blocks = [("Identification de l'assuré", [("Nom et prénom", ctx.name()), ("Date de naissance", ctx.d(m["naissance"])),
                                              ("Adresse", m["adresse"])]),
              ("Contrat", [("Référence", con["number"]), ("Date de souscription", ctx.d(con["start"])),
                           ("Échéance annuelle", ctx.ech(con)), ("Garanties", con["formule"])] +
               ([("Situation au %s" % ctx.d(h["releve"]), "contrat en cours")] if con["running"] else
                [("Résilié le", ctx.d(con["end"])), ("Motif de la résiliation", con["cause_text"])])),
              ("Véhicule(s)", [("Véhicule %d" % (k + 1), "%s – %s – 1re mise en circulation %s – du %s%s" % (
                  v["model"], ctx.plate(v), ctx.d(v["registered"]), ctx.d(s),
                  "" if (con["running"] and k == len(con["vehicles"]) - 1) else " au %s" % ctx.d(e)))
                  for k, (s, e, v) in enumerate(con["vehicles"])]),
              ("Conducteurs", [("Principal", "%s, né(e) le %s, permis n° %s du %s" % (
                  fr.name_text(m, "NP"), ctx.d(m["naissance"]), m["permis_num"], ctx.d(m["permis"])))] +
               ([("Secondaire", "%s, né(e) le %s, permis du %s" % (
                   fr.name_text(sec, "NP"), ctx.d(sec["naissance"]), ctx.d(sec["permis"])))] if sec else [])),
              ("Réduction-majoration", [("Coefficient au %s" % ctx.d(h["crm_date"]), ctx.crm())] +
               ([("Coefficient de souscription", sub)] if sub else []))]
    cols = [("Date du sinistre", 80)] + ([("Déclaré le", 70)] if with_decl else []) + \
        [("Nature", 190), ("Responsabilité", 110)]
    if claim_rows and len(claim_rows[0]) > len(cols):
        cols.append(("Franchise", 70))
    name = ctx.name(style="NP")

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 5, bold=True)
        doc.line("Relevé d'informations – assurance %s" % ("deux-roues" if h["kind"] == "moto" else "automobile"),
                 size=size + 1)
        doc.line("Date : %s" % ctx.d(h["releve"]), x=doc.W - doc.margin, align="right")
        doc.skip(6)
        for head, fields in blocks:
            doc.skip(6)
            doc.line(head, bold=True, size=size + 1)
            for lab, val in fields:
                doc.line(lab + " :", x=doc.margin + 8, size=size)
                xv = max(170, doc.width(lab + " :", size) + 20)
                lines = doc.wrap(val, doc.W - doc.margin * 2 - xv, size)
                doc.text(doc.margin + xv, doc.y, lines[0], size)
                for ln in lines[1:]:
                    doc.line(ln, x=doc.margin + xv, size=size)
        doc.skip(8)
        doc.para(clause, size=size - 2)
        doc.skip(8)
        doc.line("Sinistres des cinq dernières années", bold=True, size=size + 1)
        if not claim_rows:
            doc.line("Néant", size=size)
        elif on_first == 0:
            doc.line("Le détail des sinistres figure en page 2.", size=size)
        else:
            doc.table(cols, claim_rows[:on_first], size=size - 0.5, ruled=True)
            doc.line("(suite page suivante)", size=size - 1)
        if claim_rows:
            doc.new_page()
            doc.line("%s – relevé d'informations de %s – suite" % (ctx.ins[1], name), size=size - 1)
            doc.skip(10)
            doc.line("Sinistres des cinq dernières années (suite)" if on_first else
                     "Sinistres des cinq dernières années", bold=True, size=size + 1)
            doc.skip(3)
            doc.table(cols, claim_rows[on_first:], size=size - 0.5, ruled=True)
        doc.skip(12)
        doc.para(legal, size=size - 2)
        doc.line(template, size=size - 2.5)

    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=50,
                     footer=_footer_page(rng.choice(["Page %(p)d/%(n)d", "page %(p)d sur %(n)d"]))), 1


ABBR = {"Matériel": ("RC MAT", "responsabilité civile, dommages matériels"),
        "Corporel": ("RC CORP", "responsabilité civile, dommages corporels"),
        "Bris de glace": ("BDG", "bris de glace"), "Vol": ("VOL", "vol du véhicule"),
        "Tentative de vol": ("TDV", "tentative de vol"), "Incendie": ("INC", "incendie")}
ABBR_OTHER = {"Catastrophe naturelle": ("CATNAT", "catastrophe naturelle"), "Vandalisme": ("VAND", "vandalisme"),
              "Grêle": ("GREL", "grêle"), "Tempête": ("TEMP", "tempête"),
              "Dommages en stationnement": ("STAT", "dommages en stationnement"),
              "Inondation (catastrophe naturelle)": ("CATNAT", "catastrophe naturelle")}


def dense(rng, h):
    """Dense lines of abbreviations ("CTR", "ÉCH.", "RC MAT", "R / NR / PR") with a legend."""
    ctx = Ctx(rng, h, "S08-lignes-denses-legende", date=rng.choice(["yy", "num", "yy"]), resp="abbr",
              name="NP", crm=rng.choice(["comma", "dot", "pct"]))
    fonts = rng.choice([("Courier", "Courier-Bold")] + pdfkit.font_sets())
    size = rng.choice([7.5, 8, 8.5])
    m = h["main"]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm() if rng.random() < 0.6 else None
    used = {}
    for cl in h["claims"]:
        ab, meaning = ABBR.get(cl["type"]) or ABBR_OTHER[cl["nature"]]
        used[ab] = meaning
        cl["nature"] = ab
    lines = ["SOUSC. %s  NÉ(E) LE %s  PERMIS %s N° %s DU %s" % (
        fr.name_text(m, "NP").upper(), ctx.d(m["naissance"]), "A" if h["kind"] == "moto" else "B", m["permis_num"],
        ctx.d(m["permis"])), "ADR. %s" % m["adresse"].upper()]
    if sec:
        lines.append("COND. SEC. %s  NÉ(E) LE %s  PERMIS DU %s" % (fr.name_text(sec, "NP").upper(),
                                                                   ctx.d(sec["naissance"]), ctx.d(sec["permis"])))
    for con in h["contracts"]:
        ins = model.INSURERS[con["insurer"]]
        t = "CTR %s  ASS. %s  EFF. %s  ÉCH. %s" % (con["number"], ins[1].upper(), ctx.d(con["start"]), ctx.ech(con))
        t += "  EN COURS" if con["running"] else "  FIN %s" % ctx.d(con["end"])
        lines.append(t)
        if not con["running"]:
            lines.append("    MOTIF FIN : %s" % con["cause_text"])
            if con is not ctx.last:
                ctx.distract("motif de fin d'un contrat antérieur", con["cause_text"])
        for k, (s, e, v) in enumerate(con["vehicles"]):
            running = con["running"] and k == len(con["vehicles"]) - 1
            lines.append("    VÉH. %s  IMM. %s  MEC %s  DU %s AU %s" % (
                v["model"].upper(), ctx.plate(v), ctx.d(v["registered"]), ctx.d(s), "…" if running else ctx.d(e)))
    t = "CRM %s AU %s" % (ctx.crm(), ctx.d(h["crm_date"]))
    if proj:
        t += "  (PRÉV. %s AU %s)" % (proj[1], ctx.d(proj[0]))
    lines.append(t)
    if h["claims"]:
        for cl in h["claims"]:
            decl = ctx.d(cl["declared"])
            ctx.distract("date de déclaration du sinistre", decl)
            t = "SIN %s  %-7s  RESP. %-3s  DÉCL. %s" % (ctx.d(cl["date"]), cl["nature"],
                                                       "—" if cl["resp"] is None else fr.resp_text(cl["resp"], "abbr"),
                                                       decl)
            if cl["franchise"]:
                f = "%s €" % fr.number_fr(cl["franchise"])
                ctx.distract("franchise", f)
                t += "  FR. %s" % f
            lines.append(t)
    else:
        lines.append("SIN NÉANT")
    ctx.rnone = "—"
    legend = ["CTR = contrat", "ASS. = assureur", "EFF. = date d'effet", "ÉCH. = échéance annuelle",
              "MEC = 1re mise en circulation", "CRM = coefficient de réduction-majoration", "PRÉV. = prévisionnel",
              "SIN = sinistre", "DÉCL. = date de déclaration", "FR. = franchise", "RC = responsabilité civile"]
    legend += ["%s = %s" % (k, v) for k, v in sorted(used.items())]
    legend.append("Resp. : R = responsable (100 %), NR = non responsable (0 %), PR = partiellement responsable "
                  "(50 %), — = sans objet")
    ctx.features.append("abreviations_legende")
    ref = "%s/RI/%05d" % (fr.slug(ctx.ins[1]).upper()[:4], rng.randint(0, 99999))

    def draw(doc):
        doc.line("%s   RELEVÉ D'INFORMATIONS   ÉDITION DU %s   RÉF. %s" % (ctx.ins[1].upper(), ctx.d(h["releve"]), ref),
                 size=size + 1, bold=True)
        doc.rule()
        doc.skip(4)
        for ln in lines:
            doc.line(ln, size=size, gap=1.3)
        doc.skip(6)
        doc.rule(gray=0.4)
        doc.skip(2)
        doc.line("LÉGENDE", size=size, bold=True)
        doc.para(" ; ".join(legend) + ".", size=size - 0.5)
        doc.skip(4)
        doc.para(legal, size=size - 1)

    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=34, footer=None), 4
