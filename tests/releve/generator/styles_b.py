"""Statement styles: a letter in prose with dates in words, an online-account export."""
import frtext as fr
import model
import pdfkit
from pdfkit import KEEP
from common import Ctx, LEGAL


def letter(rng, h):
    """A letter: the facts told in sentences, dates in words ("le 1er avril 2016")."""
    ctx = Ctx(rng, h, "S04-lettre-prose", date="words", crm=rng.choice(["comma", "bm", "bm_years", "pct"]),
              resp=rng.choice(["words", "pct"]), name=rng.choice(["cPN", "civil_long_PN"]))
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([10, 10.5, 11])
    m, con = h["main"], ctx.last
    veh = con["vehicles"][-1][2]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm() if rng.random() < 0.5 else None
    demande = ctx.d(h["demande"])
    ctx.distract("date de la demande", demande)
    demande = demande.replace(" ", KEEP)

    def kd(d):
        return ctx.d(d).replace(" ", KEEP)

    def kp(v):
        return ctx.plate(v).replace(" ", KEEP)
    civ = "Monsieur" if m["sexe"] == "M" else "Madame"
    paras = []
    paras.append("%s, pour faire suite à votre demande du %s, nous vous prions de trouver ci-dessous le relevé "
                 "d'informations de votre contrat d'assurance automobile n° %s." % (civ, demande, con["number"]))
    s = "Ce contrat a pris effet le %s ; son échéance annuelle est fixée au %s." % (
        kd(con["start"]), ctx.ech(con))
    if con["running"]:
        s += " Il est toujours en vigueur à ce jour."
    else:
        s += " Il a pris fin le %s (motif : %s)." % (kd(con["end"]), con["cause_text"].rstrip("."))
    paras.append(s)
    vs = con["vehicles"]
    if len(vs) > 1:
        paras.append("Le véhicule %s immatriculé %s, assuré jusqu'au %s, a été remplacé par le véhicule %s "
                     "immatriculé %s, mis en circulation pour la première fois le %s." % (
                         vs[0][2]["model"], kp(vs[0][2]), kd(vs[0][1]), veh["model"], kp(veh),
                         kd(veh["registered"])))
    else:
        paras.append("Le véhicule assuré est %s %s, immatriculé %s, mis en circulation le %s." % (
            "la moto" if h["kind"] == "moto" else "le véhicule", veh["model"], kp(veh),
            kd(veh["registered"])))
    paras.append("Le conducteur principal désigné est %s, né%s le %s, titulaire du permis de conduire n° %s "
                 "délivré le %s." % (fr.name_text(m, "PN"), "" if m["sexe"] == "M" else "e", kd(m["naissance"]),
                                     m["permis_num"], kd(m["permis"])))
    if sec:
        paras.append("Est également désigné comme conducteur secondaire %s, né%s le %s, permis obtenu le %s." % (
            fr.name_text(sec, "PN"), "" if sec["sexe"] == "M" else "e", kd(sec["naissance"]),
            kd(sec["permis"])))
    crm = ctx.crm()
    if ctx.cs in ("bm", "bm_years"):
        paras.append("À l'échéance du %s, vous bénéficiiez d'un %s." % (kd(h["crm_date"]), crm)
                     if not crm.startswith("coefficient") else
                     "À l'échéance du %s, votre %s." % (kd(h["crm_date"]), crm))
    else:
        paras.append("Le coefficient de réduction-majoration appliqué à l'échéance du %s est de %s." % (
            kd(h["crm_date"]), crm))
    if proj:
        paras.append("À titre indicatif, sauf nouveau sinistre, il serait de %s au %s." % (proj[1], kd(proj[0])))
    if h["claims"]:
        parts = []
        for cl in h["claims"]:
            r = "" if cl["resp"] is None else (", %s" % (
                {100: "responsabilité engagée à 100 %", 0: "sans responsabilité de votre part",
                 50: "responsabilité partagée (50 %)"}[cl["resp"]] if ctx.rs == "words" else
                "responsabilité %d %%" % cl["resp"]))
            parts.append("le %s, %s%s" % (kd(cl["date"]), cl["nature"].lower() if cl["nature"][1:].islower()
                                           else cl["nature"], r))
        paras.append("Au cours des cinq dernières années, %s déclaré%s : %s." % (
            "les sinistres suivants ont été" if len(parts) > 1 else "le sinistre suivant a été",
            "s" if len(parts) > 1 else "", " ; ".join(parts)))
        ctx.printed["sinistres"] = [{"date": ctx.d(cl["date"]), "nature": cl["nature"],
                                     "resp": "" if cl["resp"] is None else "%d %%" % cl["resp"]}
                                    for cl in h["claims"]]
    else:
        paras.append("Aucun sinistre n'a été déclaré au cours des cinq dernières années.")
    paras.append("Nous vous prions d'agréer, %s, l'expression de nos salutations distinguées." % civ)
    city = ctx.ins[3]

    def draw(doc):
        doc.line(ctx.ins[0], size=size + 4, bold=True)
        doc.line(ctx.ins[4], size=size - 1)
        doc.line(city, size=size - 1)
        doc.skip(20)
        x = doc.W / 2 + 20
        doc.line(ctx.name(), x=x)
        street, _, town = m["adresse"].rpartition(", ")
        for part in (street, town):
            doc.line(part, x=x)
        doc.skip(20)
        doc.line("%s, le %s" % (city, ctx.d(h["releve"])), x=x)
        doc.skip(16)
        doc.line("Objet : relevé d'informations", bold=True)
        doc.skip(10)
        for p in paras:
            doc.para(p, size=size, gap=1.45)
            doc.skip(6)
        doc.skip(20)
        doc.line("Le service Gestion des contrats", x=x, size=size)
        doc.skip(30)
        doc.para(rng_legal, size=size - 2.5)

    rng_legal = rng.choice(LEGAL)
    ctx.printed["date_releve"] = "%s, le %s" % (city, ctx.d(h["releve"]))
    ctx.printed["immatriculation"] = ctx.plate(veh)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=rng.choice([55, 65, 70]), footer=None), 1


def export(rng, h):
    """An export of the client's online account: ISO dates, field names, monospace or sans lines."""
    ctx = Ctx(rng, h, "S05-export-espace-client", date="iso", crm=rng.choice(["dot", "comma", "pct_tight"]),
              resp=rng.choice(["pct_tight", "pct"]), name="NP")
    mono = rng.random() < 0.5
    fonts = ("Courier", "Courier-Bold") if mono else rng.choice(pdfkit.font_sets())
    size = rng.choice([8, 8.5, 9])
    m = h["main"]
    sec = ctx.secondary_lines()
    proj = ctx.projected_crm("dot") if rng.random() < 0.5 else None
    stamp = "%sT%02d:%02d:%02d" % (h["releve"].isoformat(), rng.randint(7, 20), rng.randint(0, 59),
                                   rng.randint(0, 59))
    lines = [("export.date", stamp), ("export.format", "releve-information v%d.%d" % (rng.randint(1, 3),
                                                                                     rng.randint(0, 9))),
             ("assureur", ctx.ins[0]), ("souscripteur.nom", m["nom"]), ("souscripteur.prenom", m["prenom"]),
             ("souscripteur.date_naissance", ctx.d(m["naissance"])),
             ("conducteur_principal.permis.date", ctx.d(m["permis"])),
             ("conducteur_principal.permis.numero", m["permis_num"])]
    if sec:
        lines += [("conducteur_secondaire.nom", fr.name_text(sec, "NP")),
                  ("conducteur_secondaire.date_naissance", ctx.d(sec["naissance"])),
                  ("conducteur_secondaire.permis.date", ctx.d(sec["permis"]))]
    for i, con in enumerate(h["contracts"]):
        p = "contrats[%d]." % i
        lines += [(p + "assureur", model.INSURERS[con["insurer"]][0]), (p + "numero", con["number"]),
                  (p + "date_effet", ctx.d(con["start"])), (p + "echeance", ctx.ech(con, "iso")),
                  (p + "statut", "actif" if con["running"] else "resilie")]
        if not con["running"]:
            lines += [(p + "date_fin", ctx.d(con["end"])), (p + "motif_fin", con["cause_text"])]
            if con is not ctx.last:
                ctx.distract("motif de fin d'un contrat antérieur", con["cause_text"])
        for k, (s, e, v) in enumerate(con["vehicles"]):
            q = p + "vehicules[%d]." % k
            running = con["running"] and k == len(con["vehicles"]) - 1
            lines += [(q + "modele", v["model"]), (q + "immatriculation", ctx.plate(v)),
                      (q + "premiere_immatriculation", ctx.d(v["registered"])), (q + "du", ctx.d(s)),
                      (q + "au", "" if running else ctx.d(e))]
    lines += [("crm.valeur", ctx.crm()), ("crm.date_echeance", ctx.d(h["crm_date"]))]
    if proj:
        lines += [("crm.previsionnel.valeur", proj[1]), ("crm.previsionnel.date", ctx.d(proj[0]))]
    if h["claims"]:
        for i, cl in enumerate(h["claims"]):
            p = "sinistres[%d]." % i
            decl = ctx.d(cl["declared"])
            ctx.distract("date de déclaration du sinistre", decl)
            lines += [(p + "date_survenance", ctx.d(cl["date"])), (p + "date_declaration", decl),
                      (p + "nature", cl["nature"]), (p + "responsabilite", "" if cl["resp"] is None else
                                                     fr.resp_text(cl["resp"], ctx.rs))]
    else:
        lines.append(("sinistres", "[]"))
    ctx.distract("horodatage de l'export", stamp)
    sep = rng.choice([" = ", ": ", "\t"])
    keyw = 0
    ctx.features.append("plusieurs_contrats_export" if len(h["contracts"]) > 1 else "export")

    def draw(doc):
        nonlocal keyw
        keyw = max(doc.width(k, size) for k, _ in lines) + 14
        doc.line("Espace client %s — export de mes données" % ctx.ins[1], size=size + 3, bold=True)
        doc.line("Relevé d'informations généré le %s" % stamp, size=size)
        doc.skip(8)
        for k, v in lines:
            if sep == "\t":
                doc.line(k, size=size)
                vals = doc.wrap(v, doc.W - 2 * doc.margin - keyw, size) or [""]
                doc.text(doc.margin + keyw, doc.y, vals[0], size)
                for more in vals[1:]:
                    doc.line(more, x=doc.margin + keyw, size=size)
            else:
                for n, more in enumerate(doc.wrap(k + sep + v, doc.W - 2 * doc.margin - 20, size)):
                    doc.line(more, x=doc.margin + (20 if n else 0), size=size)

    def footer(doc, page, total):
        doc.text(doc.W - doc.margin, 20, "%d/%d" % (page, total or page), 7, align="right")
        doc.text(doc.margin, 20, "https://espace-client.example/%s/releve" % fr.slug(ctx.ins[1]),
                 7)
    return ctx, dict(draw=draw, fonts=fonts, size=size, margin=36, footer=footer), 4
