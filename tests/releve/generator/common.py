"""What every statement style shares: the chosen spellings of one document, the record of what
it printed (`printed`) and of the values it printed that are not the answer (`distractors`)."""
import frtext as fr
import model

CLAUSE_TEXTS = [
    "Conformément à la clause type, le coefficient de réduction-majoration est multiplié par 0,95 après "
    "chaque période annuelle sans sinistre responsable et par 1,25 pour chaque sinistre responsable "
    "(1,125 en cas de responsabilité partagée). Il ne peut être inférieur à 0,50 ni supérieur à 3,50.",
    "Rappel de la clause de réduction-majoration (art. A121-1 du Code des assurances) : réduction de 5 % "
    "par an sans sinistre responsable (coefficient 0,95), majoration de 25 % par sinistre responsable "
    "(coefficient 1,25) ; coefficient plancher 0,50, coefficient plafond 3,50.",
    "Bonus-malus : le coefficient de référence est 1,00. Il évolue à chaque échéance annuelle : × 0,95 "
    "sans sinistre responsable, × 1,25 par sinistre entièrement responsable. Bornes : 0,50 et 3,50.",
]
CLAUSE_VALUES = ["0,95", "1,25", "0,50", "3,50"]
LEGAL = [
    "Relevé d'informations établi en application de l'article 12 de la clause type de réduction-majoration "
    "annexée à l'article A121-1 du Code des assurances.",
    "Document délivré conformément à l'article A121-1 du Code des assurances, à remettre à votre nouvel assureur.",
    "Ce relevé est à conserver ; il vous sera demandé par tout nouvel assureur (art. 12 de la clause annexée "
    "à l'art. A121-1 du Code des assurances).",
]


class Ctx:
    def __init__(self, rng, h, layout, date=None, crm=None, resp=None, name=None, plate=None):
        self.rng, self.h, self.layout = rng, h, layout
        self.ds = date or rng.choice(["num", "num", "num", "dot", "dash"])
        self.cs = crm or rng.choice(["comma", "comma", "dot", "pct", "bm", "bm_years", "coef_word"])
        self.rs = resp or rng.choice(["words", "pct", "pct_tight", "fraction"])
        self.ns = name or rng.choice(fr.NAME_STYLES)
        self.ps = plate or rng.choice(["dash", "dash", "space", "tight"])
        self.rnone = rng.choice(fr.RESP_NONE)
        self.printed = {}
        self.distractors = []
        self.features = []
        self.ins = model.insurer(h)
        self.last = h["contracts"][-1]

    # -- spellings, recorded as printed ------------------------------------
    def d(self, date, style=None):
        return fr.date_text(date, style or self.ds)

    def ech(self, con, style=None):
        return fr.ech_text(con["ech"][0], con["ech"][1], style or self.ds)

    def crm(self, value=None, style=None):
        v = self.h["crm"] if value is None else value
        return fr.crm_text(v, style or self.cs, self.h["years_at_floor"])

    def resp(self, cl):
        return self.rnone if cl["resp"] is None else fr.resp_text(cl["resp"], self.rs)

    def plate(self, v):
        return fr.plate_text(v["plate"], self.ps)

    def name(self, person=None, style=None):
        return fr.name_text(person or self.h["main"], style or self.ns)

    def distract(self, what, text):
        if {"what": what, "text": text} not in self.distractors:
            self.distractors.append({"what": what, "text": text})

    # -- the record of the printed values ------------------------------------
    def record(self):
        h, p = self.h, self.printed
        last = self.last
        veh = last["vehicles"][-1][2]
        p.setdefault("date_releve", self.d(h["releve"]))
        p.setdefault("nom_souscripteur", self.name())
        p.setdefault("date_naissance", self.d(h["main"]["naissance"]))
        p.setdefault("date_permis", self.d(h["main"]["permis"]))
        p.setdefault("immatriculation", self.plate(veh))
        p.setdefault("date_immatriculation", self.d(veh["registered"]))
        p.setdefault("crm_declare", self.crm())
        p.setdefault("crm_date", self.d(h["crm_date"]))
        if not last["running"]:
            p.setdefault("resiliation", last["cause_text"])
        if "periodes" not in p:
            rows = []
            for con in h["contracts"]:
                for k, (s, e, v) in enumerate(con["vehicles"]):
                    running = con["running"] and k == len(con["vehicles"]) - 1
                    rows.append({"debut": self.d(s), "fin": "en cours" if running else self.d(e),
                                 "echeance": self.ech(con), "immat": self.plate(v)})
            p["periodes"] = rows
        if "sinistres" not in p:
            p["sinistres"] = [{"date": self.d(cl["date"]), "nature": cl["nature"], "resp": self.resp(cl)}
                              for cl in h["claims"]]
        return p

    # -- distractors every style can print --------------------------------
    def clause_text(self):
        for v in CLAUSE_VALUES:
            self.distract("coefficient de la clause", v)
        return self.rng.choice(CLAUSE_TEXTS)

    def secondary_lines(self):
        s = self.h["secondary"]
        if not s:
            return None
        self.distract("naissance conducteur secondaire", self.d(s["naissance"]))
        self.distract("permis conducteur secondaire", self.d(s["permis"]))
        return s

    def subscription_crm(self, style=None):
        if self.h["crm_start"] != self.h["crm"]:
            t = self.crm(self.h["crm_start"], style)
            self.distract("coefficient à la souscription", t)
            return t
        return None

    def projected_crm(self, style=None):
        nxt = self.h["crm_next"]
        if nxt and nxt[1] != self.h["crm"]:
            t = self.crm(nxt[1], style)
            self.distract("coefficient prévisionnel à la prochaine échéance", t)
            return nxt[0], t
        return None

    def features_of(self):
        h = self.h
        f = ["contrat_en_cours" if self.last["running"] else "contrat_resilie"]
        f.append("sans_sinistre" if not h["claims"] else "sinistres_%d" % len(h["claims"]))
        if h["secondary"]:
            f.append("conducteur_secondaire")
        if any(len(c["vehicles"]) > 1 for c in h["contracts"]):
            f.append("changement_vehicule")
        if len(h["contracts"]) > 1:
            f.append("contrats_%d" % len(h["contracts"]))
        if len({c["insurer"] for c in h["contracts"]}) > 1:
            f.append("plusieurs_assureurs")
        if self.cs in ("pct",):
            f.append("crm_en_pourcentage")
        if self.cs in ("bm", "bm_years"):
            f.append("crm_en_mots")
        if h["kind"] == "moto":
            f.append("moto")
        if any(not v["plate"]["new"] for c in h["contracts"] for _, _, v in c["vehicles"]):
            f.append("ancienne_immatriculation")
        if self.ds in ("words", "iso", "yy", "short_month"):
            f.append("dates_" + self.ds)
        return f + self.features

    def difficulty(self):
        h = self.h
        score = len(h["contracts"]) - 1 + (len(h["claims"]) > 3) + (self.cs in ("bm", "bm_years", "coef_word")) + \
            (self.ds in ("words", "yy", "iso", "short_month")) + (len(self.distractors) > 4) + \
            sum(len(c["vehicles"]) - 1 for c in h["contracts"])
        return "easy" if score <= 1 else ("medium" if score <= 3 else "hard")
