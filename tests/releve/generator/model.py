"""A client's invented motor-insurance history, and the values a broker would enter from it.

`draw_history(rng, ...)` returns the facts (contracts, vehicles, drivers, claims, coefficient by
anniversary); `truth_of(history)` returns the periods, corrections and claims in the form the
scorer reads. Every name, insurer, plate and address is invented.
"""
import datetime as dt
from decimal import Decimal, ROUND_FLOOR

import frtext as fr

INSURERS = [
    # full name, short name (indicatif), other accepted spellings, city, street
    ("Orvalis Assurances", "Orvalis", ["Orvalis SA"], "Angers", "12, quai des Tanneurs"),
    ("Mutuelle Sablière de l'Ouest", "Sablière", ["Mutuelle Sablière", "MSO"], "Vannes", "3, rue du Port-Neuf"),
    ("Garantie Hermine", "Hermine", ["Garantie Hermine SA"], "Rennes", "27, boulevard de la Liberté"),
    ("Astrelle Auto", "Astrelle", ["Astrelle"], "Lyon", "88, cours Vitton"),
    ("Compagnie Vauclaire d'Assurances", "Vauclaire", ["Compagnie Vauclaire", "CVA"], "Dijon", "5, place Darcy"),
    ("Quillebeuf Mutuelle", "Quillebeuf", ["Mutuelle Quillebeuf"], "Rouen", "140, rue Jeanne-d'Arc"),
    ("Assurances du Val Doré", "Val Doré", ["Val Doré Assurances"], "Tours", "9, rue Nationale"),
    ("Célestine Assurances", "Célestine", ["Célestine"], "Bordeaux", "61, cours de l'Intendance"),
    ("Boréalis Mutuelle Auto", "Boréalis", ["Boréalis Mutuelle", "BMA"], "Lille", "2, rue Faidherbe"),
    ("Mutuelle des Marais Salants", "Marais Salants", ["MMS", "Mutuelle Marais Salants"], "La Rochelle",
     "17, rue du Minage"),
    ("Tramontane Assurances", "Tramontane", ["Tramontane"], "Perpignan", "4, quai Vauban"),
    ("Kerguelen Protection", "Kerguelen", ["Kerguelen Protection SA"], "Brest", "33, rue de Siam"),
    ("Société d'Assurances Mont-Aiguille", "Mont-Aiguille", ["Mont Aiguille", "SAMA"], "Grenoble",
     "14, avenue Alsace-Lorraine"),
    ("Aurochs Assurances Directes", "Aurochs", ["Aurochs Directes"], "Strasbourg", "6, rue des Hallebardes"),
]

SURNAMES = ["BERTHOLET", "CARADEC", "FONTANILLE", "GUERINEAU", "LAMBERTIN", "MARCOUX", "PELLETAN",
            "RIBOULET", "TESSANDIER", "VAUQUELIN", "ANDRIEUX", "BESNARD", "CHAUVIGNÉ", "DELORME",
            "ESCOFFIER", "FAUCHERAND", "GOASDOUÉ", "HUCHET", "JOUANNEAU", "KERVAREC", "LE GOFF",
            "MÉNARD-LUCAS", "NOIRET", "OLLIVIER", "PRADIER", "QUÉRÉ", "ROUSSILHE", "SAINT-ANDRÉ",
            "TOURNADRE", "URVOY", "VERGNAUD", "WAGNIART", "DA COSTA", "N'DIAYE", "BENHAMOU", "LEFÈVRE"]
FIRST_M = ["Julien", "Mathieu", "Thierry", "Olivier", "Kévin", "Yannick", "Rémi", "Franck", "Loïc",
           "Antoine", "Hugo", "Jean-Marc", "Nicolas", "Bastien", "Cédric", "Karim", "Joël", "Théo"]
FIRST_F = ["Sophie", "Aurélie", "Nathalie", "Camille", "Élodie", "Isabelle", "Léa", "Gaëlle",
           "Marie-Hélène", "Chloé", "Sandrine", "Inès", "Justine", "Brigitte", "Noémie", "Agnès"]
STREETS = ["rue des Glycines", "avenue Jean-Jaurès", "impasse du Moulin", "chemin des Vignes",
           "rue de la Forge", "allée des Cerisiers", "boulevard Gambetta", "place de l'Église",
           "route de Saint-Pierre", "rue du Calvaire", "rue des Peupliers", "quai de la Loire"]
CITIES = [("44000", "NANTES"), ("35000", "RENNES"), ("21000", "DIJON"), ("63000", "CLERMONT-FERRAND"),
          ("87000", "LIMOGES"), ("29200", "BREST"), ("86000", "POITIERS"), ("72000", "LE MANS"),
          ("13100", "AIX-EN-PROVENCE"), ("38000", "GRENOBLE"), ("59000", "LILLE"), ("31000", "TOULOUSE"),
          ("17000", "LA ROCHELLE"), ("25000", "BESANÇON"), ("14000", "CAEN"), ("56000", "VANNES")]
CARS = ["Renault Clio IV", "Peugeot 208", "Citroën C4 Picasso", "Dacia Sandero", "Toyota Yaris",
        "Volkswagen Polo", "Renault Scénic III", "Peugeot 3008", "Skoda Octavia", "Fiat Panda",
        "Opel Astra", "Kia Ceed", "Hyundai i20", "Nissan Qashqai", "Citroën Berlingo", "Renault Kangoo",
        "Peugeot 308 SW", "Ford Focus", "Dacia Duster", "Toyota Auris", "Mazda 3", "Seat Leon"]
MOTOS = ["Yamaha MT-07", "Honda CB500F", "Kawasaki Z650", "Suzuki V-Strom 650", "BMW R 1250 GS",
         "Triumph Street Twin", "Honda Forza 125", "Yamaha XMAX 300", "Piaggio MP3 400", "KTM 390 Duke",
         "Ducati Monster 821", "Peugeot Django 125"]
DEPTS = ["75", "92", "69", "13", "33", "44", "35", "59", "31", "67", "06", "38", "21", "29", "56"]

# Claim natures: the type a broker enters, whether a share of responsibility applies, the texts.
NATURES = [
    ("Matériel", True, ["Accrochage – dégâts matériels", "Collision avec un tiers", "RC matérielle",
                        "Dommages matériels", "Accident matériel", "Choc avec un véhicule tiers",
                        "Collision en circulation", "Accrochage en stationnement avec tiers identifié"]),
    ("Corporel", True, ["Accident corporel", "Accident avec blessé", "Dommages corporels",
                        "Collision avec blessé léger"]),
    ("Bris de glace", False, ["Bris de glace", "Bris de glaces", "Bris de glace – pare-brise",
                              "Remplacement pare-brise"]),
    ("Vol", False, ["Vol du véhicule", "Vol total", "Vol"]),
    ("Tentative de vol", False, ["Tentative de vol", "Tentative de vol avec effraction"]),
    ("Incendie", False, ["Incendie", "Incendie du véhicule"]),
    ("Autres", False, ["Catastrophe naturelle", "Vandalisme", "Grêle", "Tempête", "Dommages en stationnement",
                       "Inondation (catastrophe naturelle)"]),
]
NATURE_WEIGHTS = [46, 10, 16, 4, 6, 3, 15]
TERMINATIONS = ["echeance_assure", "echeance_assureur", "hamon", "sinistre", "non_paiement", "vente"]
TERMINATION_WEIGHTS = [34, 10, 26, 10, 6, 14]

CLAUSE_FLOOR, CLAUSE_CAP = Decimal("0.50"), Decimal("3.50")


def rdate(rng, a, b):
    """A day drawn between `a` and `b`, both included."""
    return a + dt.timedelta(days=rng.randint(0, max(0, (b - a).days)))


def _plate(rng, registered, acquired):
    letters = "ABCDEFGHJKLMNPQRSTVWXYZ"
    if registered < dt.date(2009, 4, 15) and acquired < dt.date(2009, 4, 15):
        num = str(rng.randint(1, 9999))
        lets = "".join(rng.choice(letters) for _ in range(rng.choice([2, 2, 3])))
        dep = rng.choice(DEPTS)
        return {"new": False, "parts": (num, lets, dep), "truth": "%s %s %s" % (num, lets, dep)}
    a = "".join(rng.choice(letters) for _ in range(2))
    c = "".join(rng.choice(letters) for _ in range(2))
    n = "%03d" % rng.randint(1, 999)
    return {"new": True, "parts": (a, n, c), "truth": "%s-%s-%s" % (a, n, c)}


def _person(rng, sexe, birth_lo, birth_hi):
    birth = rdate(rng, birth_lo, birth_hi)
    return {"sexe": sexe, "nom": rng.choice(SURNAMES),
            "prenom": rng.choice(FIRST_M if sexe == "M" else FIRST_F), "naissance": birth}


def _floor2(x):
    return x.quantize(Decimal("0.01"), rounding=ROUND_FLOOR)


def _vehicle(rng, kind, acquired):
    registered = acquired - dt.timedelta(days=rng.choice([rng.randint(0, 20), rng.randint(100, 3650)]))
    return {"model": rng.choice(MOTOS if kind == "moto" else CARS), "registered": registered,
            "acquired": acquired, "plate": _plate(rng, registered, acquired)}


def draw_history(rng, max_contracts=4, kind=None, same_insurer=None, min_claims=0, max_claims=6):
    """Draws a client history; the statement is issued by the last contract's insurer."""
    releve = rdate(rng, dt.date(2018, 3, 1), dt.date(2026, 11, 30))
    kind = kind or ("moto" if rng.random() < 0.15 else "auto")
    sexe = rng.choice("MF")
    main = _person(rng, sexe, fr.add_years(releve, -76), fr.add_years(releve, -20))
    main["permis"] = rdate(rng, fr.add_years(main["naissance"], 18),
                           min(fr.add_years(main["naissance"], 32), releve - dt.timedelta(days=800)))
    main["permis_num"] = "%02d%s%05d" % (rng.randint(1, 95), rng.choice(["AB", "KE", "BS", "TR", "LM"]),
                                         rng.randint(0, 99999)) if rng.random() < 0.6 else \
        "%012d" % rng.randint(10 ** 10, 10 ** 12 - 1)
    city = rng.choice(CITIES)
    main["adresse"] = "%d, %s, %s %s" % (rng.randint(1, 140), rng.choice(STREETS), city[0], city[1])
    secondary = None
    if rng.random() < 0.3:
        secondary = _person(rng, rng.choice("MF"), fr.add_years(releve, -70), fr.add_years(releve, -19))
        secondary["permis"] = rdate(rng, fr.add_years(secondary["naissance"], 18),
                                    min(fr.add_years(secondary["naissance"], 35), releve - dt.timedelta(days=200)))
        secondary["permis_num"] = "%012d" % rng.randint(10 ** 10, 10 ** 12 - 1)
        if rng.random() < 0.5:
            secondary["nom"] = main["nom"]

    n = rng.choices([1, 2, 3, 4], weights=[45, 28, 16, 11])[0]
    n = min(n, max_contracts)
    last_ended = rng.random() < 0.45
    end_all = releve - dt.timedelta(days=rng.randint(3, 70)) if last_ended else releve
    earliest = max(main["permis"] + dt.timedelta(days=30), fr.add_years(end_all, -18))
    years = rng.choice([1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18])
    first_start = max(earliest, fr.add_years(end_all, -years) - dt.timedelta(days=rng.randint(0, 200)))
    if (end_all - first_start).days < 400 * n:
        first_start = max(earliest, end_all - dt.timedelta(days=400 * n + 30))
    n = max(1, min(n, (end_all - first_start).days // 380))
    if same_insurer is None:
        same_insurer = rng.random() < 0.35
    insurers = rng.sample(range(len(INSURERS)), n)
    if same_insurer:
        insurers = [insurers[-1]] * n

    # cut points between contracts
    cuts = sorted(rdate(rng, first_start + dt.timedelta(days=380), end_all - dt.timedelta(days=380))
                  for _ in range(n - 1)) if n > 1 else []
    bounds = [first_start] + cuts + [end_all]
    contracts = []
    vehicle = None
    for i in range(n):
        start, end = bounds[i], bounds[i + 1]
        if rng.random() < 0.65:
            ech = (start.day if start.day <= 28 else 28, start.month)
        else:
            ech = rng.choice([(1, 1), (1, 4), (1, 7), (1, 9), (1, 10), (15, start.month)])
        if i < n - 1 or last_ended:
            cause = rng.choices(TERMINATIONS, weights=TERMINATION_WEIGHTS)[0]
            if cause in ("echeance_assure", "echeance_assureur"):
                a = fr.anniversary_on_or_after(ech[0], ech[1], end - dt.timedelta(days=364))
                if a > start + dt.timedelta(days=300):
                    end = a
                    if i < n - 1:
                        bounds[i + 1] = end
                    else:
                        releve = max(releve, end + dt.timedelta(days=3))
        else:
            cause = None
        c = {"insurer": insurers[i], "start": start, "end": end, "running": i == n - 1 and not last_ended,
             "ech": ech, "cause": cause, "cause_text": rng.choice(fr.CAUSES[cause][1]) if cause else None,
             "number": "%s-%d-%07d" % (rng.choice(["AU", "VA", "CT", "POL"]), start.year, rng.randint(0, 9999999)),
             "formule": rng.choice(["Tiers", "Tiers + vol incendie", "Tous risques", "Tiers étendu",
                                    "Intermédiaire", "Tous risques confort"]),
             "vehicles": []}
        if vehicle is None or rng.random() < 0.45 or (contracts and contracts[-1]["cause"] == "vente"):
            vehicle = _vehicle(rng, kind, start)
        segs = [[start, end, vehicle]]
        if (end - start).days > 500 and rng.random() < 0.25:
            change = rdate(rng, start + dt.timedelta(days=200), end - dt.timedelta(days=150))
            vehicle = _vehicle(rng, kind, change)
            segs = [[start, change, segs[0][2]], [change, end, vehicle]]
        c["vehicles"] = segs
        contracts.append(c)

    # claims of the last five years
    lo = max(first_start, fr.add_years(releve, -5))
    hi = min(contracts[-1]["end"], releve) - dt.timedelta(days=5)
    nclaims = rng.choices(range(7), weights=[28, 25, 18, 12, 8, 5, 4])[0]
    nclaims = max(min_claims, min(nclaims, max_claims))
    claims = []
    if hi > lo:
        for _ in range(nclaims):
            k = rng.choices(range(len(NATURES)), weights=NATURE_WEIGHTS)[0]
            typ, has_resp, texts = NATURES[k]
            d = rdate(rng, lo, hi)
            nature = rng.choice(texts)
            cl = {"date": d, "type": typ, "nature": nature,
                  "resp": rng.choices([100, 0, 50], weights=[45, 35, 20])[0] if has_resp else None,
                  "declared": d + dt.timedelta(days=rng.randint(1, 25)),
                  "amount": round(rng.uniform(180, 9000) * (4 if typ == "Corporel" else 1), 2),
                  "franchise": rng.choice([0, 50, 150, 200, 300, 380, 500]) if rng.random() < 0.7 else 0}
            if nature == "Dommages en stationnement":
                cl["alternatives"] = [{"type": "Matériel", "resp": "0%"}]
            claims.append(cl)
    claims.sort(key=lambda c: c["date"])

    h = {"releve": releve, "kind": kind, "main": main, "secondary": secondary, "contracts": contracts,
         "claims": claims, "demande": releve - dt.timedelta(days=rng.randint(1, 20))}
    _coefficients(rng, h)
    return h


def _coefficients(rng, h):
    """Coefficient at each anniversary under the clause: ×0.95 after a year without a responsible
    claim, ×1.25 per responsible claim, ×1.125 per half-responsible one, floored to the hundredth,
    kept within [0.50, 3.50], back to 1.00 after two claim-free years above 1."""
    first = h["contracts"][0]
    young = (first["start"] - h["main"]["permis"]).days < 3 * 365
    steps = rng.randint(0, 14)
    start_c = Decimal("1.00") if young else max(CLAUSE_FLOOR, _floor2(Decimal("0.95") ** steps))
    if rng.random() < 0.1 and not young:
        start_c = rng.choice([Decimal("1.25"), Decimal("1.12"), Decimal("1.40")])
    c = start_c
    free_years = 0
    floor_years = 0
    history = [(first["start"], c)]
    ends = h["releve"] if h["contracts"][-1]["running"] else h["contracts"][-1]["end"]
    for ci, con in enumerate(h["contracts"]):
        a = fr.anniversary_on_or_after(con["ech"][0], con["ech"][1], con["start"] + dt.timedelta(days=1))
        limit = con["end"] if not con["running"] else h["releve"] + dt.timedelta(days=366)
        while a <= limit:
            ref_hi = a - dt.timedelta(days=61)
            ref_lo = fr.add_years(ref_hi, -1)
            full = sum(1 for cl in h["claims"] if ref_lo < cl["date"] <= ref_hi and cl["resp"] == 100)
            half = sum(1 for cl in h["claims"] if ref_lo < cl["date"] <= ref_hi and cl["resp"] == 50)
            if full == 0 and half == 0:
                c = max(CLAUSE_FLOOR, _floor2(c * Decimal("0.95")))
                free_years += 1
                if c > 1 and free_years >= 2:
                    c = Decimal("1.00")
            else:
                if not (c == CLAUSE_FLOOR and floor_years >= 3 and full + half == 1):
                    c = c * (Decimal("1.25") ** full) * (Decimal("1.125") ** half)
                    c = min(CLAUSE_CAP, _floor2(c))
                free_years = 0
            floor_years = floor_years + 1 if c == CLAUSE_FLOOR else 0
            history.append((a, c))
            a = fr.add_years(a, 1)
    h["crm_history"] = history
    h["crm_start"] = start_c
    last = h["contracts"][-1]
    applied = [(a, v) for a, v in history if (a <= h["releve"] if last["running"] else a < last["end"])]
    applied = [(a, v) for a, v in applied if a >= last["start"]] or [(last["start"], applied[-1][1])]
    h["crm_date"], h["crm"] = applied[-1]
    later = [(a, v) for a, v in history if a > h["crm_date"]]
    h["crm_next"] = later[0] if later and last["running"] else None
    yrs = 0
    for a, v in reversed([x for x in history if x[0] <= h["crm_date"]]):
        if v != CLAUSE_FLOOR:
            break
        yrs += 1
    h["years_at_floor"] = max(0, yrs - 1) if yrs else 0
    h["years_insured"] = (ends - first["start"]).days // 365


def insurer(h, i=-1):
    return INSURERS[h["contracts"][i]["insurer"]]


def truth_of(h):
    """The periods, corrections and claims a broker enters from this history."""
    periodes = []
    for con in h["contracts"]:
        ins = INSURERS[con["insurer"]]
        for k, (s, e, v) in enumerate(con["vehicles"]):
            last_seg = k == len(con["vehicles"]) - 1
            periodes.append({"type": h["kind"], "debut": fr.date_truth(s),
                             "fin": fr.date_truth(h["releve"] if (con["running"] and last_seg) else e),
                             "en_cours": bool(con["running"] and last_seg),
                             "echeance": fr.ech_truth(*con["ech"]), "immat": v["plate"]["truth"],
                             "indicatif": ins[1]})
    last = h["contracts"][-1]
    veh = last["vehicles"][-1][2]
    corr = {"nom_souscripteur": fr.name_truth(h["main"]),
            "date_naissance": fr.date_truth(h["main"]["naissance"]),
            "date_permis": fr.date_truth(h["main"]["permis"]),
            "immatriculation": veh["plate"]["truth"],
            "date_immatriculation": fr.date_truth(veh["registered"]),
            "crm_declare": fr.crm_truth(h["crm"]),
            "crm_date": fr.date_truth(h["crm_date"]),
            "date_releve": fr.date_truth(h["releve"])}
    if not last["running"]:
        corr["resiliation"] = fr.CAUSES[last["cause"]][0]
    sins = []
    for cl in h["claims"]:
        s = {"type": cl["type"], "date": fr.date_truth(cl["date"])}
        if cl["resp"] is not None:
            s["resp"] = fr.resp_truth(cl["resp"])
        s["nature"] = cl["nature"]
        if "alternatives" in cl:
            s["alternatives"] = cl["alternatives"]
        sins.append(s)
    accept = {}
    indics = []
    for con in h["contracts"]:
        ins = INSURERS[con["insurer"]]
        indics += [ins[0]] + ins[2]
    accept["indicatif"] = sorted(set(indics), key=indics.index)
    if not last["running"]:
        accept["resiliation_categorie"] = last["cause"]
    return periodes, corr, sins, accept
