/*
 * Supplies the three columns of a case panel as titles without input fields. The history and
 * period columns are built once by plain functions and then stay as they are. The timeline column
 * is a widget that listens to the manager's caseChanged signal and rewrites its titles from the
 * current record. colonnesProvisoires bundles the three builders, which receive the record and the
 * parent widget when a column is created.
 */
#include "ui/workspace/ColonnesProvisoires.h"

#include "store/ConfigStore.h"
#include "store/WorkspaceManager.h"
#include "ui/workspace/PanelStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace ravelune::ui {

namespace {

constexpr int kMargeCarte = 14;
constexpr qreal kTexteFrisePx = 12;

// The parent owns the label, so callers may drop the pointer once it is in a layout.
QLabel* titre(const QString& texte, QWidget* parent) {
    auto* etiquette = new QLabel(texte, parent);
    styleEtiquetteChamp(etiquette);
    return etiquette;
}

QWidget* historique(store::WorkspaceRecord& ws, QWidget* parent) {
    auto* contenu = new QWidget(parent);
    auto* colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(kMargeCarte, kMargeCarte, kMargeCarte, kMargeCarte);
    colonne->setSpacing(kMargeCarte);
    // motoMode is read here once, when the column is built.
    const QString groupes[] = {QStringLiteral("Véhicule"),
                               ws.motoMode ? QStringLiteral("Conducteur")
                                           : QStringLiteral("Permis"),
                               QStringLiteral("Antécédents")};
    for (const QString& groupe : groupes)
        colonne->addWidget(titre(groupe, contenu));
    return contenu;
}

// The record goes unused but stays in the signature, so that the function can be assigned to the
// periodes builder.
QWidget* periodes(store::WorkspaceRecord&, QWidget* parent) {
    auto* contenu = new QWidget(parent);
    auto* ligne = new QHBoxLayout(contenu);
    ligne->setContentsMargins(kMargeCarte, 10, kMargeCarte, 10);
    ligne->setSpacing(10);
    // fromUtf8 is needed because the plain char literals hold accented letters.
    for (const char* entete :
         {"#", "Type", "Début", "Fin", "Mois", "Échéance", "Immat", "Indicatif"})
        ligne->addWidget(titre(QString::fromUtf8(entete), contenu));
    // The stretch takes the spare width and keeps the headings together on the left.
    ligne->addStretch(1);
    return contenu;
}

// The timeline block: its title once the case has an effect date.
class FriseProvisoire final : public QWidget {
public:
    FriseProvisoire(store::WorkspaceManager& manager, const store::ConfigStore& config,
                    const QString& wsId, QWidget* parent)
        : QWidget(parent), m_manager(manager), m_config(config), m_wsId(wsId) {
        auto* colonne = new QVBoxLayout(this);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(10);
        // Iterating by reference to the pointer stores each new label in m_blocs. Both cards are
        // created up front, and rafraichir only shows or hides them.
        for (QLabel*& bloc : m_blocs) {
            auto* carte = new QFrame(this);
            carte->setObjectName(QStringLiteral("carteBloc"));
            auto* interieur = new QVBoxLayout(carte);
            interieur->setContentsMargins(kMargeCarte, 12, kMargeCarte, 12);
            bloc = new QLabel(carte);
            interieur->addWidget(bloc);
            colonne->addWidget(carte);
        }
        // With this as context object, Qt drops the connection when the widget is destroyed.
        connect(&manager, &store::WorkspaceManager::caseChanged, this,
                [this](const QString& id, store::CaseSections sections) {
                    // The signal arrives for any case, so the id is compared first; of the
                    // sections, only the two that choose the titles matter.
                    if (id == m_wsId &&
                        sections & (store::CaseSection::DateEffet | store::CaseSection::MotoMode))
                        rafraichir();
                });
        rafraichir();
    }

private:
    void rafraichir() {
        // The record is looked up by id at each refresh instead of being kept, as it may be gone
        // by then; in that case the last titles stay.
        const store::WorkspaceRecord* ws = m_manager.getWs(m_wsId);
        if (!ws)
            return;
        const store::RiMois mois = m_config.cfgRiMois();
        QStringList titres;
        if (!ws->dateEffet)
            titres << QStringLiteral("Renseignez la date d'effet pour afficher la frise.");
        else if (ws->motoMode)
            titres << QStringLiteral("Auto — %1 mois").arg(mois.motoMois)
                   << QStringLiteral("Moto — %1 mois").arg(mois.motoMois);
        else
            titres << QStringLiteral("Frise antécédents — %1 mois").arg(mois.autoMois);
        // titres holds one entry, or two for a motorcycle case with an effect date. The card is
        // hidden rather than the label, so no empty frame remains.
        for (std::size_t i = 0; i < m_blocs.size(); ++i) {
            QLabel* bloc = m_blocs[i];
            bloc->parentWidget()->setVisible(static_cast<qsizetype>(i) < titres.size());
            if (static_cast<qsizetype>(i) >= titres.size())
                continue;
            bloc->setText(titres[static_cast<qsizetype>(i)]);
            // Both looks are muted: only the font and the alignment change.
            bloc->setFont(QFont());
            // The font was just reset, so neither look inherits from the other when the effect
            // date is set or removed.
            if (ws->dateEffet)
                styleEtiquetteChamp(bloc);
            else
                setTaillePx(bloc, kTexteFrisePx);
            bloc->setProperty("tone", QStringLiteral("muted"));
            bloc->setAlignment(ws->dateEffet ? Qt::AlignLeft : Qt::AlignCenter);
        }
    }

    store::WorkspaceManager& m_manager;
    const store::ConfigStore& m_config;
    QString m_wsId;
    std::array<QLabel*, 2> m_blocs{};
};

} // namespace

// The timeline builder captures both arguments by reference and passes them on to the widget, so
// manager and config must outlive the returned columns and the widgets made from them. Only the id
// of the record is kept.
PanelColumns colonnesProvisoires(store::WorkspaceManager& manager,
                                 const store::ConfigStore& config) {
    return {
        .historique = historique,
        .periodes = periodes,
        .frise = [&manager, &config](store::WorkspaceRecord& ws, QWidget* parent) -> QWidget* {
            return new FriseProvisoire(manager, config, ws.id, parent);
        },
    };
}

} // namespace ravelune::ui
