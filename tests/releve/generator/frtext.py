"""French spellings of the values a statement prints: dates, anniversaries, coefficients,
shares of responsibility, plates, names and termination causes.

Every function takes the value as the model holds it and a style key, and returns the text as
printed; the truth keeps the value in the scorer's normal form.
"""
import datetime as dt
from decimal import Decimal

MONTHS = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
          "octobre", "novembre", "décembre"]
MONTHS_SHORT = ["janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.",
                "nov.", "déc."]

DATE_STYLES = ["num", "dot", "dash", "iso", "words", "yy", "short_month"]


def date_truth(d):
    return "%02d/%02d/%04d" % (d.day, d.month, d.year)


def ech_truth(day, month):
    return "%02d/%02d" % (day, month)


def day_words(day):
    return "1er" if day == 1 else str(day)


def date_text(d, style):
    if style == "num":
        return "%02d/%02d/%04d" % (d.day, d.month, d.year)
    if style == "dot":
        return "%02d.%02d.%04d" % (d.day, d.month, d.year)
    if style == "dash":
        return "%02d-%02d-%04d" % (d.day, d.month, d.year)
    if style == "iso":
        return d.isoformat()
    if style == "words":
        return "%s %s %d" % (day_words(d.day), MONTHS[d.month - 1], d.year)
    if style == "yy":
        return "%02d/%02d/%02d" % (d.day, d.month, d.year % 100)
    if style == "short_month":
        return "%02d %s %d" % (d.day, MONTHS_SHORT[d.month - 1], d.year)
    raise ValueError(style)


def ech_text(day, month, style):
    if style in ("words", "short_month"):
        return "%s %s" % (day_words(day), MONTHS[month - 1])
    if style == "dot":
        return "%02d.%02d" % (day, month)
    if style == "iso":
        return "--%02d-%02d" % (month, day)
    if style == "dash":
        return "%02d-%02d" % (day, month)
    return "%02d/%02d" % (day, month)


def crm_truth(c):
    return "%.2f" % c


CRM_STYLES = ["comma", "dot", "pct", "bm", "coef_word", "bm_years"]


def crm_text(c, style, years_at_floor=0):
    """A coefficient as printed; `bm` gives "bonus de 32 %" / "malus de 25 %"."""
    c = Decimal(str(c))
    if style == "comma":
        return ("%.2f" % c).replace(".", ",")
    if style == "dot":
        return "%.2f" % c
    if style == "pct":
        return "%d %%" % int(c * 100)
    if style == "pct_tight":
        return "%d%%" % int(c * 100)
    if style in ("bm", "bm_years"):
        pct = int(abs(Decimal(100) - c * 100))
        if c < 1:
            if style == "bm_years" and c == Decimal("0.50") and years_at_floor >= 2:
                return "bonus 50 %% depuis %d ans" % years_at_floor
            return "bonus de %d %%" % pct
        if c > 1:
            return "malus de %d %%" % pct
        return "coefficient 1,00 (ni bonus ni malus)"
    if style == "coef_word":
        return "coefficient de %s" % ("%.2f" % c).replace(".", ",")
    raise ValueError(style)


def resp_truth(share):
    return "%d%%" % share


RESP_STYLES = ["words", "pct", "pct_tight", "abbr", "fraction"]


def resp_text(share, style):
    if style == "words":
        return {100: "Responsable", 0: "Non responsable", 50: "Partiellement responsable"}[share]
    if style == "pct":
        return "%d %%" % share
    if style == "pct_tight":
        return "%d%%" % share
    if style == "abbr":
        return {100: "R", 0: "NR", 50: "PR"}[share]
    if style == "fraction":
        return {100: "Totale (100 %)", 0: "Aucune (0 %)", 50: "Partagée (50 %)"}[share]
    raise ValueError(style)


RESP_NONE = ["—", "Sans objet", "Non concerné", "-", "N/A", ""]


def plate_truth(p):
    return p["truth"]


def plate_text(p, style):
    """`p` holds the parts of a plate: new (AB, 123, CD) or old (1234, AB, 75)."""
    a, b, c = p["parts"]
    if p["new"]:
        return {"dash": "%s-%s-%s", "space": "%s %s %s", "tight": "%s%s%s"}[style] % (a, b, c)
    return {"dash": "%s-%s-%s", "space": "%s %s %s", "tight": "%s %s %s"}[style] % (a, b, c)


NAME_STYLES = ["cNP", "cPN", "NP", "PN", "civil_long_PN", "NP_comma"]


def name_text(person, style):
    nom, prenom = person["nom"], person["prenom"]
    civ_short = "M." if person["sexe"] == "M" else "Mme"
    civ_long = "Monsieur" if person["sexe"] == "M" else "Madame"
    if style == "cNP":
        return "%s %s %s" % (civ_short, nom, prenom)
    if style == "cPN":
        return "%s %s %s" % (civ_long, prenom, nom)
    if style == "NP":
        return "%s %s" % (nom, prenom)
    if style == "PN":
        return "%s %s" % (prenom, nom)
    if style == "civil_long_PN":
        return "%s %s %s" % (civ_long, prenom, nom.title() if "-" not in nom else nom)
    if style == "NP_comma":
        return "%s, %s" % (nom, prenom)
    raise ValueError(style)


def name_truth(person):
    return "%s %s" % (person["nom"], person["prenom"])


# Termination causes: the category the scorer reads, the value a broker enters, and the ways
# insurers print it (each printed text reads as its own category).
CAUSES = {
    "echeance_assure": ("À l'échéance, à l'initiative de l'assuré", [
        "À l'échéance annuelle, à l'initiative du souscripteur",
        "Résiliation à l'échéance à la demande de l'assuré",
        "Échéance – demande du client",
        "Résiliation à échéance par l'assuré (art. L113-12)",
    ]),
    "echeance_assureur": ("À l'échéance, à l'initiative de l'assureur", [
        "À l'échéance annuelle, à l'initiative de la compagnie",
        "Résiliation par la société à l'échéance",
        "Non-reconduction à l'échéance par l'assureur (art. L113-12)",
    ]),
    "hamon": ("Résiliation infra-annuelle (loi Hamon), à l'initiative de l'assuré", [
        "Résiliation par le nouvel assureur pour le compte de l'assuré (art. L113-15-2)",
        "Résiliation à tout moment après la première année (loi Hamon)",
        "Résiliation infra-annuelle – loi Hamon",
    ]),
    "sinistre": ("Après sinistre", [
        "Résiliation par l'assureur après sinistre (art. R113-10)",
        "Résiliation après sinistre",
        "Résilié par la compagnie suite à sinistres",
    ]),
    "non_paiement": ("Non-paiement de la cotisation", [
        "Résiliation pour non-paiement de cotisation (art. L113-3)",
        "Défaut de règlement de la cotisation",
        "Cotisation impayée – résiliation (art. L113-3)",
    ]),
    "vente": ("Vente du véhicule", [
        "Cession du véhicule (art. L121-11)",
        "Vente du véhicule assuré",
        "Véhicule vendu – résiliation de plein droit",
    ]),
}

# Who ends the contract, as the extra facts say it.
CAUSE_INITIATIVE = {"echeance_assure": "assuré", "echeance_assureur": "assureur", "hamon": "assuré",
                    "sinistre": "assureur", "non_paiement": "assureur", "vente": "assuré"}


def number_fr(x):
    """An amount as French print it: "1 234,56"."""
    s = "%.2f" % x
    whole, cents = s.split(".")
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    return "%s,%s" % ("\u00a0".join(groups).replace("\u00a0", " "), cents)


def add_years(d, n):
    try:
        return d.replace(year=d.year + n)
    except ValueError:
        return d.replace(year=d.year + n, day=28)


def anniversary_on_or_after(day, month, d):
    """The first anniversary (day, month) falling on or after `d`."""
    for y in (d.year, d.year + 1):
        try:
            a = dt.date(y, month, day)
        except ValueError:
            a = dt.date(y, month, 28)
        if a >= d:
            return a
    raise AssertionError


def slug(s):
    import unicodedata
    t = unicodedata.normalize("NFD", s)
    t = "".join(ch for ch in t if unicodedata.category(ch) != "Mn")
    return "".join(ch if ch.isalnum() else "-" for ch in t.lower()).strip("-")
