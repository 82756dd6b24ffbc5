/*
 * Supplies three builder functions that a panel calls to create simple columns made of titles. The
 * history and table columns are built once from fixed texts, the first adapting one title to the
 * motorcycle mode. The timeline block instead follows the manager's change signal and rereads its
 * case by id each time. The manager and the configuration are held by reference, so they must
 * outlive both the returned builders and the widgets made with them.
 */
#include "ui/workspace/PlaceholderColumns.h"

#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/common/PanelStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace ravelune::ui {

namespace {

constexpr int kCardMargin = 14;
constexpr qreal kFriseTextPx = 12;

QLabel* makeTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    styleFieldLabel(label);
    return label;
}

// The record is read only while the column is built: the middle title is picked from motoMode at
// that moment, and nothing here keeps a reference to the record.
QWidget* history(store::WorkspaceRecord& ws, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    column->setSpacing(kCardMargin);
    const QString groups[] = {QStringLiteral("Véhicule"),
                              ws.motoMode ? QStringLiteral("Conducteur") : QStringLiteral("Permis"),
                              QStringLiteral("Antécédents")};
    for (const QString& group : groups)
        column->addWidget(makeTitle(group, content));
    return content;
}

// The record is unnamed because the titles don't depend on the case; the parameter remains so that
// the signature matches the other builders.
QWidget* periodes(store::WorkspaceRecord&, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(kCardMargin, 10, kCardMargin, 10);
    row->setSpacing(10);
    for (const char* header :
         {"#", "Type", "Début", "Fin", "Mois", "Échéance", "Immat", "Indicatif"})
        row->addWidget(makeTitle(QString::fromUtf8(header), content));
    // The stretch takes the spare width, which keeps the titles packed to the left.
    row->addStretch(1);
    return content;
}

// The timeline block: its title once the case has an effect date.
class PlaceholderFrise final : public QWidget {
public:
    // Both cards are created up front, and refresh() then decides how many are seen, so a change
    // of mode needs no widget to be created or deleted.
    PlaceholderFrise(store::WorkspaceManager& manager, const store::ConfigStore& config,
                     const QString& wsId, QWidget* parent)
        : QWidget(parent), m_manager(manager), m_config(config), m_wsId(wsId) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        for (QLabel*& block : m_blocks) {
            auto* card = new QFrame(this);
            card->setObjectName(QStringLiteral("carteBloc"));
            auto* inner = new QVBoxLayout(card);
            inner->setContentsMargins(kCardMargin, 12, kCardMargin, 12);
            block = new QLabel(card);
            inner->addWidget(block);
            column->addWidget(card);
        }
        // Passing this as the context ends the connection with the widget, so the lambda can't run
        // on a deleted block.
        connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
                [this](const QString& id, store::WorkspaceSections sections) {
                    // Only the effect date and the motorcycle mode decide which titles appear, so
                    // changes to other sections or other cases are ignored.
                    if (id == m_wsId && sections & (store::WorkspaceSection::DateEffet |
                                                    store::WorkspaceSection::MotoMode))
                        refresh();
                });
        refresh();
    }

private:
    void refresh() {
        // Looked up afresh at each refresh rather than kept as a pointer. When the case is no
        // longer found, the block keeps what it last showed.
        const store::WorkspaceRecord* ws = m_manager.getWs(m_wsId);
        if (!ws)
            return;
        const store::RiMois mois = m_config.cfgRiMois();
        QStringList titles;
        // The missing date is tested first, so the request for it wins in both modes. It gives one
        // title, as does the car mode; the motorcycle mode with a date gives two.
        if (!ws->dateEffet)
            titles << QStringLiteral("Renseignez la date d'effet pour afficher la frise.");
        else if (ws->motoMode)
            titles << QStringLiteral("Auto — %1 mois").arg(mois.motoMois)
                   << QStringLiteral("Moto — %1 mois").arg(mois.motoMois);
        else
            titles << QStringLiteral("Frise antécédents — %1 mois").arg(mois.autoMois);
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            QLabel* block = m_blocks[i];
            // The whole card is hidden, not just its label, or an empty frame would remain. With
            // one title, index 0 is shown and index 1 is hidden.
            block->parentWidget()->setVisible(static_cast<qsizetype>(i) < titles.size());
            if (static_cast<qsizetype>(i) >= titles.size())
                continue;
            block->setText(titles[static_cast<qsizetype>(i)]);
            // Both looks are muted: only the font and the alignment change.
            block->setFont(QFont());
            // The font was reset just above because the same label can pass from one look to the
            // other when the date is set or cleared, and would otherwise keep traits of the
            // former.
            if (ws->dateEffet)
                styleFieldLabel(block);
            else
                setPixelSize(block, kFriseTextPx);
            block->setProperty("tone", QStringLiteral("muted"));
            block->setAlignment(ws->dateEffet ? Qt::AlignLeft : Qt::AlignCenter);
        }
    }

    store::WorkspaceManager& m_manager;
    const store::ConfigStore& m_config;
    QString m_wsId;
    std::array<QLabel*, 2> m_blocks{};
};

} // namespace

// The lambda captures the two services by reference and copies the case's id into the block, so
// the record itself may go away later.
PanelColumns placeholderColumns(store::WorkspaceManager& manager,
                                const store::ConfigStore& config) {
    return {
        .history = history,
        .periodes = periodes,
        .frise = [&manager, &config](store::WorkspaceRecord& ws, QWidget* parent) -> QWidget* {
            return new PlaceholderFrise(manager, config, ws.id, parent);
        },
    };
}

} // namespace ravelune::ui
