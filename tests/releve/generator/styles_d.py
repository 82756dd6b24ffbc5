"""Statement styles: a grid of boxed fields with two-digit years, a motorcycle statement with
dotted leaders, one framed block per contract with its own claims."""
import frtext as fr
import model
import pdfkit
from common import Ctx, LEGAL
from styles_a import _footer_page, _template_ref


def boxes(rng, h):
    """Boxed fields, each label small above its value; years written with two digits."""
    ctx = Ctx(rng, h, "S09-cases-annees-2-chiffres", date="yy")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8.5, 9, 9.5])
    m, con = h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    sub = ctx.subscription_crm() if rng.random() < 0.5 else None
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    demande = ctx.d(h["demande"])
    ctx.distract("date de la demande", demande)
    grid = [[("Assureur", ctx.ins[0], 2), ("Date du relevé", ctx.d(h["releve"]), 1), ("Demande du", demande, 1)],
            [("Souscripteur", ctx.name(), 2), ("Né(e) le", ctx.d(m["naissance"]), 1),
             ("Permis %s du" % ("A" if h["kind"] == "moto" else "B"), ctx.d(m["permis"]), 1)],
            [("N° de contrat", con["number"], 1), ("Effet", ctx.d(con["start"]), 1), ("Échéance", ctx.ech(con), 1),
             ("Fin", "en cours" if con["running"] else ctx.d(con["end"]), 1)]]
    if not con["running"]:
        grid.append([("Motif de fin de contrat", con["cause_text"], 4)])
    for k, (s, e, v) in enumerate(con["vehicles"]):
        running = con["running"] and k == len(con["vehicles"]) - 1
        grid.append([("Véhicule" if k == len(con["vehicles"]) - 1 else "Véhicule précédent", v["model"], 1),
                     ("Immatriculation", ctx.plate(v), 1), ("1re mise en circ.", ctx.d(v["registered"]), 1),
                     ("Assuré du … au", "%s – %s" % (ctx.d(s), "…" if running else ctx.d(e)), 1)])
    row = [("CRM", ctx.crm(), 1), ("Au", ctx.d(h["crm_date"]), 1)]
    if sub:
        row.append(("CRM à la souscription", sub, 1))
    if proj:
        row.append(("CRM prévu au %s" % ctx.d(proj[0]), proj[1], 1))
    grid.append(row)
    if sec:
        grid.append([("Conducteur secondaire", fr.name_text(sec, "NP"), 2), ("Né(e) le", ctx.d(sec["naissance"]), 1),
                     ("Permis du", ctx.d(sec["permis"]), 1)])
    claims = [[("Date", ctx.d(cl["date"]), 1), ("Nature", cl["nature"], 2), ("Resp.", ctx.resp(cl), 1)]
              for cl in h["claims"]]
    template = _template_ref(ctx) if rng.random() < 0.5 else None

    def draw_grid(doc, rows, labels_once=False):
        unit = (doc.W - 2 * doc.margin) / 4
        for n, r in enumerate(rows):
            labelled = not labels_once or n == 0
            bh = size * (2.6 if labelled else 1.7)
            doc.need(bh + 4)
            x = doc.margin
            for lab, val, span in r:
                w = unit * span
                doc.box(x, doc.y - bh, w, bh, width=0.5)
                if labelled:
                    doc.text(x + 3, doc.y - size * 0.9, lab, size * 0.78, color=(0.25, 0.25, 0.25))
                doc.text(x + 3, doc.y - bh + size * 0.55, val, size * (0.9 if doc.width(val, size) > w - 6 else 1),
                         bold=True)
                x += w
            doc.y -= bh

    def draw(doc):
        doc.line("RELEVÉ D'INFORMATIONS – %s" % ("MOTO" if h["kind"] == "moto" else "AUTO"), size=size + 4,
                 bold=True, x=doc.W / 2, align="center")
        doc.skip(10)
        draw_grid(doc, grid)
        doc.skip(10)
        doc.line("Sinistres (5 dernières années)", bold=True, size=size + 1)
        doc.skip(4)
        if claims:
            draw_grid(doc, claims, labels_once=True)
        else:
            draw_grid(doc, [[("Sinistres", "Néant", 4)]])
        doc.skip(10)
        doc.para(legal, size=size - 1.5)
        if template:
            doc.line(template, size=size - 2)

    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=40, footer=_footer_page("%(p)d/%(n)d")), 1


MOTO_CC = {"Yamaha MT-07": 689, "Honda CB500F": 471, "Kawasaki Z650": 649, "Suzuki V-Strom 650": 645,
           "BMW R 1250 GS": 1254, "Triumph Street Twin": 900, "Honda Forza 125": 125, "Yamaha XMAX 300": 292,
           "Piaggio MP3 400": 399, "KTM 390 Duke": 373, "Ducati Monster 821": 821, "Peugeot Django 125": 125}


def moto(rng, h):
    """A motorcycle statement: dotted leaders between labels and values, licence A, engine size."""
    ctx = Ctx(rng, h, "S10-moto-pointilles")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([9.5, 10, 10.5])
    m, con = h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    clause = ctx.clause_text() if rng.random() < 0.5 else None
    fields = [("Assuré(e)", ctx.name()), ("Date de naissance", ctx.d(m["naissance"])),
              ("Permis A obtenu le", ctx.d(m["permis"])), ("N° de permis", m["permis_num"]),
              ("Contrat deux-roues n°", con["number"]), ("Date d'effet", ctx.d(con["start"])),
              ("Échéance", ctx.ech(con))]
    fields += [("Situation", "en cours")] if con["running"] else [("Résilié le", ctx.d(con["end"])),
                                                                  ("Motif", con["cause_text"])]
    for k, (s, e, v) in enumerate(con["vehicles"]):
        running = con["running"] and k == len(con["vehicles"]) - 1
        fields += [("Motocyclette" if k == len(con["vehicles"]) - 1 else "Motocyclette précédente",
                    "%s (%d cm³)" % (v["model"], MOTO_CC.get(v["model"], 500))), ("Immatriculation", ctx.plate(v)),
                   ("Première immatriculation", ctx.d(v["registered"])),
                   ("Période", "du %s%s" % (ctx.d(s), "" if running else " au %s" % ctx.d(e)))]
    fields += [("Coefficient bonus-malus", ctx.crm()), ("Échéance de référence", ctx.d(h["crm_date"]))]
    if proj:
        fields.append(("Coefficient prévu au %s" % ctx.d(proj[0]), proj[1]))
    if sec:
        fields += [("Conducteur occasionnel", fr.name_text(sec, "PN")), ("  né(e) le", ctx.d(sec["naissance"])),
                   ("  permis le", ctx.d(sec["permis"]))]
    ctx.features.append("pointilles")

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 4, bold=True, x=doc.W / 2, align="center")
        doc.line("Relevé d'informations – assurance motocyclette", size=size + 1, x=doc.W / 2, align="center")
        doc.line("établi le %s" % ctx.d(h["releve"]), size=size, x=doc.W / 2, align="center")
        doc.skip(14)
        xv = doc.margin + 190
        for lab, val in fields:
            doc.line(lab, size=size)
            w = doc.width(lab, size)
            dots = "." * max(3, int((xv - doc.margin - w - 8) / doc.width(".", size)))
            doc.text(doc.margin + w + 4, doc.y, dots, size, color=(0.4, 0.4, 0.4))
            vals = doc.wrap(val, doc.W - doc.margin - xv, size)
            doc.text(xv, doc.y, vals[0], size)
            for more in vals[1:]:
                doc.line(more, x=xv, size=size)
        doc.skip(12)
        doc.line("Sinistres des cinq dernières années", bold=True, size=size + 1)
        if h["claims"]:
            for cl in h["claims"]:
                doc.line("•  %s  –  %s  –  %s" % (ctx.d(cl["date"]), cl["nature"], ctx.resp(cl)
                                                  if cl["resp"] is not None else "garantie sans responsabilité"),
                         x=doc.margin + 10, size=size)
        else:
            doc.line("Néant", x=doc.margin + 10, size=size)
        if clause:
            doc.skip(8)
            doc.para(clause, size=size - 2)
        doc.skip(8)
        doc.para(legal, size=size - 2)

    legal = rng.choice(LEGAL)
    ctx.rnone = "garantie sans responsabilité"
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=55, footer=None), 1


def blocks(rng, h):
    """One framed block per contract (several, one insurer or several), each with its vehicles
    and the claims that happened while it ran."""
    ctx = Ctx(rng, h, "S11-blocs-par-contrat")
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([8.5, 9, 9.5])
    m = h["main"]
    sec = ctx.secondary_lines()
    sub = ctx.subscription_crm() if rng.random() < 0.5 else None
    plan = []
    for i, con in enumerate(h["contracts"]):
        ins = model.INSURERS[con["insurer"]]
        rows = [("Assureur", ins[0]), ("Contrat", con["number"]), ("Souscrit le", ctx.d(con["start"])),
                ("Échéance", ctx.ech(con))]
        if con["running"]:
            rows.append(("Statut", "En cours"))
        else:
            rows += [("Terminé le", ctx.d(con["end"])), ("Motif", con["cause_text"])]
            if con is not ctx.last:
                ctx.distract("motif de fin d'un contrat antérieur", con["cause_text"])
        for k, (s, e, v) in enumerate(con["vehicles"]):
            running = con["running"] and k == len(con["vehicles"]) - 1
            rows.append(("Véhicule", "%s, %s, 1re MEC %s, du %s%s" % (
                v["model"], ctx.plate(v), ctx.d(v["registered"]), ctx.d(s), "" if running else " au %s" % ctx.d(e))))
        hi = con["end"] if not con["running"] else h["releve"]
        cls = [cl for cl in h["claims"] if con["start"] <= cl["date"] < hi or
               (con is ctx.last and cl["date"] >= con["start"])]
        sins = ["%s – %s – %s" % (ctx.d(cl["date"]), cl["nature"], ctx.resp(cl)) for cl in cls]
        plan.append(("Contrat %d/%d" % (i + 1, len(h["contracts"])), rows, sins))
    ctx.features.append("blocs_contrats")

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 5, bold=True)
        doc.line("Relevé d'informations du %s" % ctx.d(h["releve"]), size=size + 1)
        doc.skip(6)
        doc.line("Assuré : %s – né(e) le %s – permis obtenu le %s" % (ctx.name(), ctx.d(m["naissance"]),
                                                                       ctx.d(m["permis"])), size=size)
        if sec:
            doc.line("Autre conducteur : %s – né(e) le %s – permis le %s" % (
                fr.name_text(sec, "NP"), ctx.d(sec["naissance"]), ctx.d(sec["permis"])), size=size)
        doc.line("Coefficient de réduction-majoration au %s : %s%s" % (
            ctx.d(h["crm_date"]), ctx.crm(), "" if not sub else " (à la souscription : %s)" % sub), size=size,
            bold=True)
        for title, rows, sins in plan:
            hh = (len(rows) + max(1, len(sins)) + 2) * size * 1.4 + 8
            doc.skip(10)
            doc.need(hh)
            top = doc.y
            doc.line(title, size=size + 1, bold=True, x=doc.margin + 6)
            for lab, val in rows:
                doc.line(lab, size=size, x=doc.margin + 10)
                doc.text(doc.margin + 95, doc.y, val, size)
            doc.line("Sinistres :" if sins else "Sinistres : néant", size=size, x=doc.margin + 10, bold=True)
            for t in sins:
                doc.line(t, size=size, x=doc.margin + 25)
            doc.skip(6)
            doc.box(doc.margin, doc.y, doc.W - 2 * doc.margin, top - doc.y, width=0.7)
        doc.skip(12)
        doc.para(legal, size=size - 1.5)

    legal = rng.choice(LEGAL)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=44,
                     footer=_footer_page("%s – page %%(p)d/%%(n)d" % ctx.ins[1])), 4
