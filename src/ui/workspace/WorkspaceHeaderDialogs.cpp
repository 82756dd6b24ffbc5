// What the case header opens: the actions menu and the dialogs it leads to, the choice about a
// stored contract typed over work, and the merge choices.
#include "rules/FormatsFR.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/WorkspaceGlyphs.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/fiche/FicheContent.h"
#include "ui/fiche/FicheDialogs.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/Logging.h"
#include "ui/workspace/MergeChoicesDialog.h"
#include "ui/workspace/ReferenceChoiceDialog.h"
#include "ui/workspace/ReleveFiles.h"
#include "ui/workspace/ReleveImportDialog.h"
#include "ui/workspace/SharingTexts.h"
#include "ui/workspace/VersionsDialog.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

void WorkspaceHeader::askAboutStoredContrat(const QString& reference) {
    // m_choice is a QPointer and turns null once the dialog is destroyed. While the dialog exists,
    // another call returns here and its reference is not kept for later.
    if (m_choice)
        return;
    // Where the broker was going when the field was left (nowhere after Enter: the field).
    QWidget* focusBack = window()->focusWidget();
    // Only a focus inside this header is kept. If the focus went to a column of the body, for
    // example, it comes back to the reference field.
    if (!focusBack || !isAncestorOf(focusBack))
        focusBack = m_reference;
    m_choice = new ReferenceChoiceDialog(m_services.appearance, storedReferenceTexts(reference),
                                         ModalLayer::hostFor(this));
    // The reference is captured by value because the answer comes after this method has returned.
    connect(m_choice, &ReferenceChoiceDialog::openChosen, this, [this, reference] {
        store::WorkspaceRecord* workspace = ws();
        // Opening is tried before tellFailure is tested, so it happens even where no failure can
        // be told. The notice follows only when the case still exists and openStoredContrat
        // returned false.
        if (!workspace || m_editor.openStoredContrat(*workspace, reference) ||
            !m_services.tellFailure)
            return;
        const ConfirmOptions notice = noRoomNotice();
        m_services.tellFailure(notice.titre, notice.message);
    });
    connect(m_choice, &ReferenceChoiceDialog::carryChosen, this, [this, reference] {
        if (store::WorkspaceRecord* workspace = ws())
            m_editor.carryIntoStoredContrat(*workspace, reference);
        refresh();
    });
    connect(m_choice, &ReferenceChoiceDialog::cancelled, this, [this] {
        // Back to the reference, to type another one.
        m_reference->setFocus(Qt::OtherFocusReason);
        m_reference->selectAll();
    });
    // Asked last, once the three answers are connected.
    m_choice->ask(focusBack);
}

// The menu is built on the first opening and reused, so its choices are connected once. What
// changes between openings, the enabled buttons and the style, is set again below each time. The
// choices look the case up when they are clicked and hold no record pointer.
void WorkspaceHeader::toggleMenu() {
    if (isMenuOpen()) {
        m_menu->close();
        return;
    }
    if (!m_menu) {
        m_menu = new ActionsMenu(m_services.appearance, window());
        connect(m_menu, &ActionsMenu::clearChosen, this, [this] {
            if (m_services.requestClear)
                m_services.requestClear(m_wsId);
        });
        connect(m_menu, &ActionsMenu::importChosen, this, [this] {
            const QStringList files = chooseReleveFiles(window());
            // Checked after the files are chosen: a case that has gone in the meantime starts no
            // import.
            if (m_services.manager.getWs(m_wsId))
                ReleveImportDialog::start(m_services, m_wsId, files, this);
        });
        connect(m_menu, &ActionsMenu::versionsChosen, this, [this] {
            (new VersionsDialog(m_services.appearance, m_services.manager, m_wsId,
                                ModalLayer::hostFor(this)))
                ->open();
        });
        connect(m_menu, &ActionsMenu::exportChosen, this, [this] {
            if (const store::WorkspaceRecord* workspace = ws()) {
                const QString erreur =
                    fiche::exportWithDialog(window(), *workspace, m_services.config);
                // An empty text means there is nothing to report. Otherwise the text goes to the
                // log, and the broker reads a fixed message instead.
                if (erreur.isEmpty())
                    return;
                qCWarning(lcWorkspaceScreen, "analysis sheet not written: %s", qPrintable(erreur));
                if (m_services.tellFailure)
                    m_services.tellFailure(
                        QStringLiteral("Fiche non enregistrée"),
                        QStringLiteral("La fiche d'analyse n'a pas pu être écrite à cet "
                                       "emplacement. Choisissez un autre dossier et réessayez."));
            }
        });
        connect(m_menu, &ActionsMenu::printChosen, this, [this] {
            if (const store::WorkspaceRecord* workspace = ws())
                fiche::printWithDialog(window(), *workspace, m_services.config);
        });
    }
    m_menu->clearButton()->setEnabled(store::WorkspaceManager::hasAnyInput(ws()));
    // Versions are offered only to a case that has a reference.
    m_menu->versionsButton()->setEnabled(ws() && !ws()->ref.isEmpty());
    // A case whose record is still being read takes nothing yet.
    m_menu->importButton()->setEnabled(ws() && ws()->saveState != store::SaveState::Loading);
    m_menu->exportButton()->setEnabled(fiche::fichePossible(ws()));
    m_menu->printButton()->setEnabled(fiche::fichePossible(ws()));
    // Set at each opening, so that a reused menu takes the current appearance tokens.
    m_menu->setStyleSheet(panelStyleSheet(m_services.appearance.tokens()));
    m_menu->open(m_actions);
}

void WorkspaceHeader::askMergeChoices() {
    const store::WorkspaceRecord* workspace = ws();
    // Nothing is asked while a merge dialog exists, without a pending merge, or while the header
    // is not visible. These returns leave m_mergeAskedFor as it was, so the clash does not count
    // as asked.
    if (m_mergeChoices || !workspace || !workspace->_sharing.merge || !isVisible())
        return;
    // Noted before the dialog opens: with theirsVersion at 7, m_mergeAskedFor goes from its
    // initial -1 to 7.
    m_mergeAskedFor = workspace->_sharing.merge->theirsVersion;
    QWidget* focusBack = window()->focusWidget();
    m_mergeChoices = new MergeChoicesDialog(m_services.appearance, m_services.manager,
                                            workspace->id, ModalLayer::hostFor(this));
    m_mergeChoices->ask(focusBack);
}

} // namespace ravelune::ui
