"""Documents a client brings that are not statements: a garage invoice, an insurance
certificate, a renewal notice, a quote, a termination letter, a claim declaration. Each prints
dates, plates, names and sometimes a coefficient, so a reader that takes any date-and-plate page
for a statement is caught."""
import datetime as dt

import frtext as fr
import model
import pdfkit

KINDS = ["invoice", "certificate", "renewal", "quote", "termination_letter", "claim_form"]


def _people(rng):
    d = model.rdate(rng, dt.date(2018, 1, 1), dt.date(2026, 11, 30))
    p = model._person(rng, rng.choice("MF"), fr.add_years(d, -75), fr.add_years(d, -20))
    city = rng.choice(model.CITIES)
    p["adresse"] = "%d, %s, %s %s" % (rng.randint(1, 140), rng.choice(model.STREETS), city[0], city[1])
    v = model._vehicle(rng, "auto", model.rdate(rng, fr.add_years(d, -6), d - dt.timedelta(days=30)))
    return d, p, v, model.INSURERS[rng.randrange(len(model.INSURERS))]


def build(rng, which):
    """(drawing, layout, distractors) of one non-statement."""
    d, p, v, ins = _people(rng)
    ds = rng.choice(["num", "num", "dot", "words"])
    D = lambda x: fr.date_text(x, ds)  # noqa: E731
    plate = fr.plate_text(v["plate"], rng.choice(["dash", "space"]))
    name = fr.name_text(p, rng.choice(fr.NAME_STYLES))
    fonts = rng.choice(pdfkit.font_sets())
    size = rng.choice([9, 9.5, 10])
    shown = [D(d), plate, name]
    crm = fr.crm_text(rng.choice([0.5, 0.57, 0.64, 0.68, 0.76, 0.85, 0.95, 1.0, 1.25]), "comma")
    number = "%s-%d-%07d" % (rng.choice(["AU", "CT"]), d.year - rng.randint(0, 6), rng.randint(0, 9999999))

    if which == "invoice":
        garage = rng.choice(["Garage du Rond-Point", "Carrosserie des Trois Ponts", "Auto Service Mézières",
                             "Vitrage Express Armor"])
        items = rng.sample([("Remplacement pare-brise", 420.0), ("Main-d'œuvre (2,5 h)", 162.5),
                            ("Plaquettes de frein AV", 86.9), ("Vidange + filtre", 79.0),
                            ("Pneumatique 205/55 R16", 98.0), ("Redressage aile AR gauche", 310.0),
                            ("Peinture", 245.0), ("Franchise bris de glace", 50.0)], rng.randint(3, 6))
        total = sum(x for _, x in items)
        sin = D(d - dt.timedelta(days=rng.randint(3, 30)))
        shown += [sin, "%s €" % fr.number_fr(total)]
        layout = "O01-facture-garage"

        def draw(doc):
            doc.line(garage, size=size + 5, bold=True)
            doc.line("SIRET 000 000 000 00000 – %s" % rng_city, size=size - 1)
            doc.skip(10)
            doc.line("FACTURE N° F%d-%05d" % (d.year, inv_no), size=size + 3, bold=True)
            doc.line("Date : %s" % D(d))
            doc.line("Client : %s – %s" % (name, p["adresse"]))
            doc.line("Véhicule : %s – immatriculation %s – 1re mise en circulation %s – %d km" % (
                v["model"], plate, D(v["registered"]), km))
            doc.line("Prise en charge : %s, dossier sinistre du %s" % (ins[0], sin))
            doc.skip(8)
            doc.table([("Désignation", 300), ("Montant HT", 100)],
                      [[a, "%s €" % fr.number_fr(b)] for a, b in items] +
                      [["Total HT", "%s €" % fr.number_fr(total)], ["TVA 20 %", "%s €" % fr.number_fr(total * 0.2)],
                       ["Total TTC", "%s €" % fr.number_fr(total * 1.2)]])
            doc.skip(10)
            doc.para("Règlement à réception. Pénalités de retard au taux légal. Garantie pièces 12 mois.",
                     size=size - 1)
        rng_city, inv_no, km = rng.choice(model.CITIES)[1], rng.randint(0, 99999), rng.randint(8000, 190000)

    elif which == "certificate":
        start = d
        end = fr.add_years(d, 1) - dt.timedelta(days=1)
        shown += [D(start), D(end), number]
        layout = "O02-attestation-assurance"
        countries = "A  B  BG  CY  CZ  D  DK  E  EST  F  FIN  GR  H  HR  I  IRL  L  LT  LV  M  NL  P  PL  RO  S  SK  SLO"

        def draw(doc):
            doc.box(doc.margin, doc.y - 300, doc.W - 2 * doc.margin, 300, width=1.2)
            doc.skip(6)
            doc.line("ATTESTATION D'ASSURANCE – CERTIFICAT INTERNATIONAL D'ASSURANCE AUTOMOBILE", x=doc.margin + 10,
                     size=size + 1, bold=True)
            doc.line("Carte internationale d'assurance automobile", x=doc.margin + 10, size=size - 1)
            doc.skip(8)
            for lab, val in [("1. Période de validité", "du %s au %s" % (D(start), D(end))),
                             ("2. Code pays / code assureur / numéro", "F / %03d / %s" % (code, number)),
                             ("3. Numéro d'immatriculation", plate), ("4. Catégorie du véhicule", "A – voiture"),
                             ("5. Marque du véhicule", v["model"]), ("6. Validité territoriale", countries),
                             ("7. Nom et adresse du souscripteur", "%s, %s" % (name, p["adresse"])),
                             ("8. Assureur", "%s, %s, %s" % (ins[0], ins[4], ins[3]))]:
                doc.line(lab, x=doc.margin + 10, size=size - 1, bold=True)
                doc.line(val, x=doc.margin + 25, size=size)
            doc.skip(10)
            doc.line("Délivrée le %s" % D(d - dt.timedelta(days=rng_days)), x=doc.margin + 10, size=size - 1)
        code, rng_days = rng.randint(100, 999), rng.randint(1, 20)

    elif which == "renewal":
        ech = d
        shown += [crm, D(ech)]
        layout = "O03-avis-echeance"
        amount = rng.uniform(280, 1400)

        def draw(doc):
            doc.line(ins[0], size=size + 5, bold=True)
            doc.line("AVIS D'ÉCHÉANCE – ASSURANCE AUTOMOBILE", size=size + 2, bold=True)
            doc.skip(10)
            doc.line(name)
            doc.line(p["adresse"])
            doc.skip(10)
            doc.line("Contrat n° %s – véhicule %s immatriculé %s" % (number, v["model"], plate))
            doc.line("Échéance du %s – période du %s au %s" % (D(ech), D(ech), D(fr.add_years(ech, 1) -
                                                                                 dt.timedelta(days=1))))
            doc.line("Coefficient de réduction-majoration appliqué : %s" % crm)
            doc.line("Cotisation annuelle TTC : %s €" % fr.number_fr(amount), bold=True)
            doc.skip(8)
            doc.para("Votre cotisation sera prélevée le %s. Conformément à l'article L113-15-1 du Code des assurances, "
                     "vous pouvez résilier votre contrat dans un délai de vingt jours suivant l'envoi de cet avis."
                     % D(ech + dt.timedelta(days=5)), size=size - 0.5)

    elif which == "quote":
        effet = d + dt.timedelta(days=rng.randint(5, 40))
        shown += [crm, D(effet)]
        layout = "O04-devis"
        months = rng.choice([24, 36, 48])

        def draw(doc):
            doc.line("%s – Devis assurance auto" % ins[0], size=size + 4, bold=True)
            doc.line("Devis n° DV-%d-%06d établi le %s, valable 30 jours" % (d.year, qn, D(d)))
            doc.skip(8)
            for lab, val in [("Proposant", name), ("Né(e) le", D(p["naissance"])),
                             ("Date d'effet souhaitée", D(effet)), ("Véhicule", "%s – %s" % (v["model"], plate)),
                             ("Mise en circulation", D(v["registered"])), ("Bonus-malus déclaré", crm),
                             ("Antécédents déclarés", "assuré sans sinistre responsable depuis %d mois" % months),
                             ("Formule proposée", "Tous risques – franchise 300,00 €"),
                             ("Cotisation mensuelle", "%s €" % fr.number_fr(mo))]:
                doc.line(lab + " :")
                doc.text(doc.margin + 160, doc.y, val)
            doc.skip(10)
            doc.para("Ce devis est établi sur la base de vos déclarations. Un relevé d'informations de moins de trois "
                     "mois vous sera demandé à la souscription.", size=size - 1)
        qn, mo = rng.randint(0, 999999), rng.uniform(25, 120)

    elif which == "termination_letter":
        effet = d + dt.timedelta(days=30)
        shown += [D(effet), number]
        layout = "O05-lettre-resiliation"

        def draw(doc):
            doc.line(name)
            doc.line(p["adresse"])
            doc.skip(20)
            doc.line(ins[0], x=doc.W / 2)
            doc.line(ins[4], x=doc.W / 2)
            doc.line(ins[3], x=doc.W / 2)
            doc.skip(16)
            doc.line("Le %s" % D(d), x=doc.W / 2)
            doc.skip(10)
            doc.line("Objet : résiliation de mon contrat d'assurance automobile n° %s" % number, bold=True)
            doc.line("Lettre recommandée avec accusé de réception")
            doc.skip(10)
            doc.para("Madame, Monsieur, assuré(e) depuis plus d'un an, je vous informe de ma décision de résilier le "
                     "contrat cité en référence, couvrant le véhicule %s immatriculé %s, en application de l'article "
                     "L113-15-2 du Code des assurances (loi Hamon). La résiliation prendra effet un mois après "
                     "réception de ce courrier, soit le %s. Je vous remercie de m'adresser mon relevé "
                     "d'informations ainsi que le remboursement de la part de cotisation non courue."
                     % (v["model"], plate, D(effet)), gap=1.45)
            doc.skip(10)
            doc.para("Veuillez agréer, Madame, Monsieur, mes salutations distinguées.")
            doc.skip(20)
            doc.line(fr.name_text(p, "PN"), x=doc.W / 2)

    else:
        occ = d - dt.timedelta(days=rng.randint(1, 10))
        shown += [D(occ)]
        layout = "O06-declaration-sinistre"

        def draw(doc):
            doc.line("%s – Déclaration de sinistre automobile" % ins[0], size=size + 3, bold=True)
            doc.line("Reçue le %s – dossier n° S%d-%06d" % (D(d), d.year, sn))
            doc.skip(8)
            for lab, val in [("Assuré", name), ("Contrat", number), ("Véhicule", "%s – %s" % (v["model"], plate)),
                             ("Date de l'événement", D(occ)), ("Lieu", rng_place),
                             ("Nature", rng_nature), ("Tiers impliqué", "oui – constat amiable joint"),
                             ("Responsabilité (provisoire)", "à déterminer"),
                             ("Franchise contractuelle", "300,00 €")]:
                doc.line(lab + " :")
                doc.text(doc.margin + 170, doc.y, val)
            doc.skip(10)
            doc.para("Circonstances déclarées : %s" % rng_circ, size=size)
        sn = rng.randint(0, 999999)
        rng_place = "%s, %s" % (rng.choice(model.STREETS), rng.choice(model.CITIES)[1])
        rng_nature = rng.choice(["Collision avec un tiers", "Accrochage en stationnement", "Bris de glace"])
        rng_circ = rng.choice(["le véhicule tiers a reculé sans visibilité sur le parking.",
                               "choc arrière à un feu rouge, le tiers reconnaît sa responsabilité.",
                               "projection de gravillons sur autoroute, impact sur le pare-brise."])

    drawing = dict(draw=draw, fonts=fonts, size=size, margin=rng.choice([45, 55]), footer=None)
    return drawing, layout, [{"what": "valeur imprimée (document qui n'est pas un relevé)", "text": t} for t in shown]
