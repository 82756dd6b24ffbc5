// Checks calcTotalFrise against a plain day-by-day model of the window: which days some usable
// row covers, the uncovered runs between them, and the month counts of the covered runs. The
// model uses QDate only, so a fault shared with the rules' own date code cannot hide.
#include "rules/Couverture.h"
#include "rules/PeriodesLignes.h"

#include <QDate>
#include <QStringList>
#include <QTest>
#include <random>

using namespace ravelune;
using namespace ravelune::rules;

namespace {

// One row as the model sees it. A row lacking either date takes no part in the cover.
struct LigneModele {
    QString type;
    std::optional<QDate> debut; // nothing when the stored text does not read
    std::optional<QDate> fin;
};

// Carries the same rows twice: lignes is the JSON given to the rules, modele the dates they stand
// for. Both must be filled together, or a difference would say nothing about the rules.
struct CasGenere {
    Json lignes = Json::array();
    std::vector<LigneModele> modele;
    QDate reference;
    int moisFenetre = 36;
    int reliquat = 15;
    QString filtre;
};

struct Resultat {
    int pleins = 0;
    int joursR = 0;
    int total = 0;
    QStringList gaps;
};

QString texte(const QDate& date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate enQDate(DateCivile date) {
    return QDate(date.annee, date.mois, date.jour);
}

// Day of month `jour` of month `mois` (any integer) of `annee`, excess days carried forward.
QDate dateRouleeModele(int annee, int mois, int jour) {
    // QDate::addMonths shortens a day that the target month lacks, so months are added from the
    // first of January and the days only afterwards. For 31/03/2025 back one month this gives
    // 01/02/2025 plus 30 days, 03/03/2025. Zero or negative months simply reach into earlier
    // years.
    return QDate(annee, 1, 1).addMonths(mois - 1).addDays(jour - 1);
}

// With a threshold of 15, 14 days give 0, 15 to 44 give 1 and 45 give 2. The first test also keeps
// the division away from negative numbers.
int moisReliquatModele(int jours, int seuil) {
    return jours < seuil ? 0 : 1 + (jours - seuil) / 30;
}

struct Detail {
    int pleins = 0;
    int joursR = 0;
};

// Needs fin on or after debut. From 20/06/2023 to 31/12/2024 the months differ by 18 and 31 is not
// below 20, so 18 stay; the anchor is 20/12/2024 and 11 days remain.
Detail detailModele(const QDate& debut, const QDate& fin) {
    int pleins = (fin.year() - debut.year()) * 12 + (fin.month() - debut.month());
    if (fin.day() < debut.day())
        --pleins;
    const QDate ancre = dateRouleeModele(debut.year(), debut.month() + pleins, debut.day());
    // The anchor can roll past the end: 31/01/2023 to 01/03/2023 counts one month, but 31/02
    // becomes 03/03. The leftover is then held at zero instead of going negative.
    return {pleins, static_cast<int>(std::max<qint64>(0, ancre.daysTo(fin)))};
}

Resultat modele(const CasGenere& cas) {
    const QDate r = cas.reference;
    const QDate w = dateRouleeModele(r.year(), r.month() - cas.moisFenetre, r.day());
    Resultat res;
    // An empty window, as with zero months, yields neither months nor gaps.
    if (w >= r)
        return res;
    // Both the window start and the reference have a cell of their own, hence the extra one.
    const qint64 n = w.daysTo(r) + 1;
    std::vector<bool> couvert(static_cast<std::size_t>(n), false);
    for (const LigneModele& ligne : cas.modele) {
        // A row needs both dates and an end after its start; one that starts and ends on the same
        // day covers nothing.
        if (!ligne.debut || !ligne.fin || *ligne.fin <= *ligne.debut)
            continue;
        if (!cas.filtre.isEmpty() && ligne.type != cas.filtre)
            continue;
        const QDate s = std::max(*ligne.debut, w);
        const QDate e = std::min(*ligne.fin, r);
        // Tested after clipping, so a row that only touches an edge of the window is dropped
        // instead of marking a single day.
        if (e <= s)
            continue;
        // The end day is marked as well. Rows ending on 31/12 and starting on 01/01 thus fill
        // neighbouring cells and become one run without any merging step.
        for (qint64 i = w.daysTo(s); i <= w.daysTo(e); ++i)
            couvert[static_cast<std::size_t>(i)] = true;
    }
    const auto jourDe = [&](qint64 i) { return w.addDays(i); };
    qint64 premier = -1;
    qint64 dernier = -1;
    for (qint64 i = 0; i < n; ++i) {
        if (couvert[static_cast<std::size_t>(i)]) {
            if (premier < 0)
                premier = i;
            dernier = i;
        }
    }
    // With no covered day the gap list stays empty, even though the whole window is uncovered.
    if (premier < 0)
        return res;
    if (premier > 0)
        res.gaps.append(texte(w) + u'>' + texte(jourDe(premier)));
    // Both ends of this range are covered days, so an uncovered run always has a covered neighbour
    // on each side and i - 1 and j + 1 stay inside the window.
    for (qint64 i = premier; i <= dernier;) {
        qint64 j = i;
        const bool etat = couvert[static_cast<std::size_t>(i)];
        while (j + 1 <= dernier && couvert[static_cast<std::size_t>(j + 1)] == etat)
            ++j;
        if (etat) {
            const Detail d = detailModele(jourDe(i), jourDe(j));
            res.pleins += d.pleins;
            res.joursR += d.joursR;
        } else {
            // Uncovered days 15/06 to 19/06 are reported as 14/06>20/06, from the last covered day
            // to the next one.
            res.gaps.append(texte(jourDe(i - 1)) + u'>' + texte(jourDe(j + 1)));
        }
        i = j + 1;
    }
    if (dernier < n - 1)
        res.gaps.append(texte(jourDe(dernier)) + u'>' + texte(r));
    // Leftover days of all runs are added up before the threshold is applied, once.
    res.total = res.pleins + moisReliquatModele(res.joursR, cas.reliquat);
    return res;
}

// Draws every choice from one seeded engine, so a seed repeats the same cases on a given standard
// library. Adding, removing or reordering a draw changes all the cases after it.
class Generateur {
public:
    explicit Generateur(std::uint32_t graine) : m_alea(graine) {}

    CasGenere cas() {
        CasGenere c;
        c.reference = QDate(2012, 1, 1).addDays(entre(0, 20 * 365));
        // Repeating a value makes it likelier: 36 comes up twice in seven. The bounds passed to
        // entre must follow the array's length.
        const int fenetres[] = {24, 36, 36, 1, 12, 60, 120};
        c.moisFenetre = fenetres[entre(0, 6)];
        // One case in four tries another threshold between 1 and 30; the others keep 15.
        c.reliquat = entre(0, 3) == 0 ? entre(1, 30) : 15;
        const QString filtres[] = {QString(), QString(), QStringLiteral("auto"),
                                   QStringLiteral("moto")};
        c.filtre = filtres[entre(0, 3)];
        const QDate w = dateRouleeModele(c.reference.year(), c.reference.month() - c.moisFenetre,
                                         c.reference.day());
        const int nombre = entre(0, 8);
        // The first anchor may lie well before the window, so rows wholly outside it and rows
        // crossing its start both occur.
        QDate precedente = w.addDays(entre(-400, 200));
        for (int k = 0; k < nombre; ++k)
            ajouterLigne(c, w, precedente);
        return c;
    }

private:
    // Both bounds are included, which is why the index ranges above end at length minus one.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_alea); }

    // Starts near the previous end (touching, the day after, overlapping, a short gap) or near
    // the window's edges, so that merges and clipping are exercised at their limits.
    QDate debutPres(const CasGenere& c, const QDate& w, const QDate& precedente) {
        // The first two cases must merge with the previous row; the third leaves exactly one day
        // uncovered unless another row fills it.
        switch (entre(0, 6)) {
        case 0:
            return precedente;
        case 1:
            return precedente.addDays(1);
        case 2:
            return precedente.addDays(2);
        case 3:
            return precedente.addDays(-entre(1, 300));
        case 4:
            return w.addDays(entre(-2, 2));
        case 5:
            return c.reference.addDays(entre(-3, 1));
        default:
            return precedente.addDays(entre(3, 400));
        }
    }

    QDate finPres(const CasGenere& c, const QDate& w, const QDate& debut) {
        switch (entre(0, 5)) {
        case 0:
            return c.reference.addDays(entre(-2, 2));
        case 1:
            // Set from the window and not from debut, so the result may also fall before the
            // start.
            return w.addDays(entre(-1, 2));
        case 2:
            return debut.addDays(-entre(0, 40)); // reversed or empty
        case 3:
            // The shortest row that still counts.
            return debut.addDays(1);
        default:
            return debut.addDays(entre(2, 800));
        }
    }

    // The stored text of a readable date, in one of the shapes the reader accepts.
    QString texteLisible(const QDate& date) {
        switch (entre(0, 5)) {
        case 0:
            // The century is lost in this shape. The model keeps the full date, so the reader has
            // to restore the very same year for the results to agree.
            return date.toString(QStringLiteral("d/M/yy"));
        case 1:
            return date.toString(QStringLiteral("ddMMyyyy"));
        case 2:
            return u' ' + date.toString(QStringLiteral("dd-MM-yyyy")) + u' ';
        default:
            return texte(date);
        }
    }

    // Puts a date member in the row: mostly readable, sometimes unreadable or malformed.
    std::optional<QDate> placeDate(Json& objet, const char* cle, const QDate& date) {
        // Five draws in twenty spoil the date. The return value is what the model must believe:
        // nothing when the stored member cannot be read, the true date otherwise.
        switch (entre(0, 19)) {
        case 0:
            return std::nullopt; // member missing
        case 1:
            objet[cle] = "";
            return std::nullopt;
        case 2:
            objet[cle] = "31/04/2024";
            return std::nullopt;
        case 3:
            objet[cle] = date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            return std::nullopt;
        case 4:
            // The digits form a plausible date, but the member is a number and not text.
            objet[cle] = date.year() * 10000 + date.month() * 100 + date.day();
            return std::nullopt;
        default:
            objet[cle] = texteLisible(date).toStdString();
            return date;
        }
    }

    void ajouterLigne(CasGenere& c, const QDate& w, QDate& precedente) {
        // A null entry goes into the JSON only. The model has no row for it, which states that it
        // must count for nothing.
        if (entre(0, 30) == 0) {
            c.lignes.push_back(nullptr);
            return;
        }
        const QDate debut = debutPres(c, w, precedente);
        const QDate fin = finPres(c, w, debut);
        Json objet = Json::object();
        LigneModele ligne;
        ligne.type = entre(0, 2) == 0 ? QStringLiteral("moto") : QStringLiteral("auto");
        // A row without a type still counts when no filter is set and is dropped by any filter.
        // Clearing the model's type gives it the same behaviour.
        if (entre(0, 25) != 0)
            objet[rules::periodes::TYPE] = ligne.type.toStdString();
        else
            ligne.type.clear();
        ligne.debut = placeDate(objet, "debut", debut);
        ligne.fin = placeDate(objet, "fin", fin);
        objet[rules::periodes::ECHEANCE] = "";
        c.lignes.push_back(objet);
        c.modele.push_back(ligne);
        // Usually moves the anchor forward, and half the time accepts an earlier end, so later
        // rows can also land among those already placed.
        if (fin > precedente || entre(0, 1) == 0)
            precedente = fin;
    }

    std::mt19937 m_alea;
};

QString decrire(const CasGenere& c) {
    // Gives all the inputs of a case, so a failure can be replayed by hand without running the
    // generator up to it.
    return QStringLiteral("reference %1, window %2, threshold %3, filter '%4', rows %5")
        .arg(texte(c.reference))
        .arg(c.moisFenetre)
        .arg(c.reliquat)
        .arg(c.filtre, QString::fromStdString(dumpCompact(c.lignes)));
}

} // namespace

class TestCouvertureDifferentiel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commeLeModeleJourParJour_data();
    void commeLeModeleJourParJour();
};

void TestCouvertureDifferentiel::commeLeModeleJourParJour_data() {
    QTest::addColumn<quint32>("graine");
    QTest::addColumn<int>("nombre");
    // The cast matters: the streamed type has to be exactly that of the column, and a plain 1
    // would be an int.
    QTest::newRow("seed 1") << quint32(1) << 2000;
    QTest::newRow("seed 20240229") << quint32(20240229) << 2000;
    QTest::newRow("seed 777") << quint32(777) << 2000;
}

void TestCouvertureDifferentiel::commeLeModeleJourParJour() {
    QFETCH(quint32, graine);
    QFETCH(int, nombre);
    // One generator serves the whole row, so case i depends on every case drawn before it.
    Generateur generateur(graine);
    int avecGaps = 0;
    for (int i = 0; i < nombre; ++i) {
        const CasGenere cas = generateur.cas();
        const Resultat attendu = modele(cas);
        const DateCivile reference{cas.reference.year(), cas.reference.month(),
                                   cas.reference.day()};
        const Couverture obtenu =
            calcTotalFrise(cas.lignes, reference, cas.filtre, cas.moisFenetre, cas.reliquat);
        QStringList gaps;
        for (const Gap& gap : obtenu.gaps)
            gaps.append(texte(enQDate(gap.debut)) + u'>' + texte(enQDate(gap.fin)));
        // Counts cases with at least two gaps. More than a tenth must qualify, over 200 of 2000,
        // or the comparisons would mostly run on trivial covers.
        avecGaps += attendu.gaps.size() > 1 ? 1 : 0;
        const QString contexte = QStringLiteral("case %1: ").arg(i) + decrire(cas);
        // Gaps are checked before the counts, since a wrong merge upsets both and the gap texts
        // show where it happened.
        QVERIFY2(gaps == attendu.gaps,
                 qPrintable(contexte + QStringLiteral("\n got      ") + gaps.join(u' ') +
                            QStringLiteral("\n expected ") + attendu.gaps.join(u' ')));
        QVERIFY2(obtenu.pleins == attendu.pleins && obtenu.joursR == attendu.joursR &&
                     obtenu.total == attendu.total,
                 qPrintable(contexte + QStringLiteral("\n got %1/%2/%3 expected %4/%5/%6")
                                           .arg(obtenu.pleins)
                                           .arg(obtenu.joursR)
                                           .arg(obtenu.total)
                                           .arg(attendu.pleins)
                                           .arg(attendu.joursR)
                                           .arg(attendu.total)));
    }
    // The generator must actually reach the interesting shapes.
    QVERIFY2(avecGaps > nombre / 10, qPrintable(QString::number(avecGaps)));
}

QTEST_APPLESS_MAIN(TestCouvertureDifferentiel)
#include "tst_couverture_differentiel.moc"
