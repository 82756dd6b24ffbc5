/*
 * Builds the French wording for the questions and notices around closing, clearing, saving and
 * opening cases. The functions show no dialog and change no case: they read counts, references and
 * save states and give back plain structs, in which flags such as danger and saveFirst travel with
 * the text. Two private helpers keep plurals and case names consistent between messages. The
 * wording promises outcomes, such as a save before closing or a later retry, so the code that acts
 * on the answer has to stay in step with it.
 */
#include "ui/workspace/CloseTexts.h"

#include "session/WorkspaceRecord.h"

#include <QStringList>

namespace ravelune::ui {

namespace {

// Gives the start of a sentence whose object the caller appends, with the verb already agreeing: 1
// gives "1 espace contient", 3 gives "3 espaces contiennent".
QString countOfUnsaved(int count) {
    return QString::number(count) + QLatin1Char(' ') +
           (count > 1 ? QStringLiteral("espaces contiennent") : QStringLiteral("espace contient"));
}

// The cases by reference, then the new ones counted (they all read "Nouveau").
QString workspaceNames(const std::vector<const store::WorkspaceRecord*>& workspaces) {
    // References keep the order of the list and the new cases close it: references "A1", "", "B2",
    // "" give "A1, B2, 2 affaires nouvelles". Each pointer is dereferenced, so none may be null.
    QStringList names;
    int nouvelles = 0;
    for (const store::WorkspaceRecord* ws : workspaces) {
        if (ws->ref.isEmpty())
            ++nouvelles;
        else
            names.append(ws->ref);
    }
    // Skipped at zero, so a list made only of referenced cases ends with its last reference.
    if (nouvelles > 0)
        names.append(QString::number(nouvelles) + (nouvelles > 1
                                                       ? QStringLiteral(" affaires nouvelles")
                                                       : QStringLiteral(" affaire nouvelle")));
    return names.join(QStringLiteral(", "));
}

} // namespace

// localRemaining is the part of remainingUnsaved that has no reference to be saved under. With 3
// and 1 the message counts 3 cases, "dont 1" lost for good, and danger is set; with 3 and 0 it
// offers to save and close. A single local case is enough to switch to the warning.
ConfirmOptions cleanupConfirmation(int remainingUnsaved, int localRemaining) {
    ConfirmOptions opts;
    opts.titre = QStringLiteral("Fermer aussi les espaces non sauvegardés ?");
    if (localRemaining > 0) {
        opts.message = countOfUnsaved(remainingUnsaved) +
                       QStringLiteral(" une saisie non sauvegardée, dont ") +
                       QString::number(localRemaining) +
                       QStringLiteral(" affaire(s) nouvelle(s) locale(s) qui seront perdues "
                                      "définitivement. Les dossiers avec référence seront "
                                      "sauvegardés avant fermeture.");
        opts.confirmer = QStringLiteral("Fermer quand même");
        opts.danger = true;
    } else {
        opts.message = countOfUnsaved(remainingUnsaved) +
                       QStringLiteral(" une saisie non sauvegardée. Elle sera sauvegardée avant "
                                      "fermeture.");
        opts.confirmer = QStringLiteral("Sauvegarder et fermer");
        opts.danger = false;
    }
    return opts;
}

// A failed save that still matters is tested first and hides the texts chosen by save state. The
// record must be the case the action targets, since its state and reference decide the wording.
WsActionTexts wsActionTexts(const WsAction& action, const store::WorkspaceRecord& ws) {
    // Once the case is saved after all (a retry), the failure is no longer news.
    const bool saveFailed = action.saveFailed && store::isUnsaved(&ws);
    if (action.type == WsAction::Type::Close) {
        // A close offers to save first unless a branch below withdraws it; a clear starts from the
        // opposite default and its branches switch the offer on.
        WsActionTexts texts{QStringLiteral("Fermer cet espace ?"), QString(), true};
        if (saveFailed) {
            texts.text = QStringLiteral("Échec de l'enregistrement : le dossier reste ouvert.");
        } else if (ws.saveState == store::SaveState::Local && ws.ref.isEmpty()) {
            texts.text = QStringLiteral("Cette affaire nouvelle n'existe que sur cet appareil. Si "
                                        "vous fermez l'espace, sa saisie sera perdue "
                                        "définitivement.");
            // The text announces that the input will be lost, so no save is offered beside it.
            texts.saveFirst = false;
        } else {
            // Takes every remaining state, including a Local case that does have a reference.
            texts.text = QStringLiteral("Des modifications ne sont pas encore sauvegardées.");
        }
        return texts;
    }
    WsActionTexts texts{QStringLiteral("Effacer cet espace ?"), QString(), false};
    if (saveFailed) {
        texts.text = QStringLiteral("Échec de l'enregistrement : l'espace n'a pas été effacé.");
        // The save is offered again, so the user can retry it before the content is cleared.
        texts.saveFirst = true;
    } else if (ws.saveState == store::SaveState::Dirty) {
        texts.text = QStringLiteral("Des modifications n'ont pas encore été sauvegardées. Que "
                                    "souhaitez-vous faire ?");
        texts.saveFirst = true;
    } else if (ws.saveState == store::SaveState::Local && ws.ref.isEmpty()) {
        texts.text = QStringLiteral("Les données de cette affaire nouvelle ne sont sauvegardées "
                                    "que sur cet appareil. Elles seront perdues définitivement.");
    } else {
        // A Local case with a reference also ends here: typing that reference again is how its
        // content comes back, so no loss is announced.
        texts.text = QStringLiteral("L'espace sera remis à zéro. Le dossier reste enregistré sur "
                                    "cet appareil : re-saisir la référence le restaurera.");
    }
    return texts;
}

// Expects at least one case: the names stand between a colon and a full stop, and an empty list
// would leave that place blank.
ConfirmOptions exitConfirmation(const std::vector<const store::WorkspaceRecord*>& losing) {
    ConfirmOptions opts;
    opts.titre = QStringLiteral("Fermer la fenêtre ?");
    opts.message = QStringLiteral("Des modifications n'ont pas pu être enregistrées : ") +
                   workspaceNames(losing) +
                   QStringLiteral(". Si vous fermez maintenant, elles seront perdues "
                                  "définitivement.");
    opts.confirmer = QStringLiteral("Fermer sans enregistrer");
    opts.danger = true;
    return opts;
}

ConfirmOptions failedSaveConfirmation(const std::vector<const store::WorkspaceRecord*>& kept) {
    ConfirmOptions opts;
    opts.titre = QStringLiteral("Échec de l'enregistrement");
    const QString names = workspaceNames(kept);
    // The number of cases, not the joined text, picks singular or plural.
    opts.message = kept.size() > 1
                       ? QStringLiteral("Les dossiers ") + names +
                             QStringLiteral(" n'ont pas pu être enregistrés : ils restent "
                                            "ouverts.")
                       : QStringLiteral("Le dossier ") + names +
                             QStringLiteral(" n'a pas pu être enregistré : il reste ouvert.");
    opts.message += QStringLiteral(" Un nouvel essai aura lieu automatiquement.");
    opts.confirmer = QStringLiteral("Fermer sans enregistrer");
    opts.danger = true;
    return opts;
}

StoredReferenceTexts storedReferenceTexts(const QString& reference) {
    // The values fill the struct by position: titre, message, open, carry, cancel. Reordering the
    // fields without reordering these lines would put a label on the wrong choice.
    return {
        QStringLiteral("Affaire déjà enregistrée"),
        QStringLiteral("Une affaire est déjà enregistrée sous la référence ") + reference +
            QStringLiteral(".\n\nOuvrez-la dans son propre onglet\u00a0: votre saisie reste "
                           "dans celui-ci. Ou reportez-y votre saisie\u00a0: elle devient la "
                           "nouvelle version de l'affaire, l'ancienne restant dans "
                           "«\u00a0Versions précédentes…\u00a0»."),
        QStringLiteral("Ouvrir l'affaire enregistrée"),
        QStringLiteral("Y reporter la saisie"),
        QStringLiteral("Annuler"),
    };
}

ConfirmOptions noRoomNotice() {
    ConfirmOptions opts;
    opts.titre = QStringLiteral("Impossible d'ouvrir un nouvel espace");
    // The count comes from the limit itself, so the text follows if MAX_WS changes.
    opts.message = QString::number(store::MAX_WS) +
                   QStringLiteral(" espaces sont déjà ouverts et aucun autre ne peut être fermé "
                                  "sans perdre de saisie. Fermez vous-même un espace pour en "
                                  "ouvrir un nouveau.");
    opts.annuler = QStringLiteral("Compris");
    // With the confirming label emptied, "Compris" is the only answer given a text here: there is
    // nothing to confirm.
    opts.confirmer.clear();
    return opts;
}

} // namespace ravelune::ui
