#include "ui/workspace/CloseTexts.h"

#include "store/WorkspaceRecord.h"

namespace ravelune::ui {

namespace {

QString countOfUnsaved(int count) {
    return QString::number(count) + QLatin1Char(' ') +
           (count > 1 ? QStringLiteral("espaces contiennent") : QStringLiteral("espace contient"));
}

} // namespace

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

WsActionTexts wsActionTexts(WsAction::Type type, const store::WorkspaceRecord& ws) {
    if (type == WsAction::Type::Close) {
        return {QStringLiteral("Fermer cet espace ?"),
                QStringLiteral("Des modifications ne sont pas encore sauvegardées."), false};
    }
    WsActionTexts texts{QStringLiteral("Effacer cet espace ?"), QString(), false};
    if (ws.saveState == store::SaveState::Dirty) {
        texts.text = QStringLiteral("Des modifications n'ont pas encore été sauvegardées. Que "
                                    "souhaitez-vous faire ?");
        texts.saveFirst = true;
    } else if (ws.saveState == store::SaveState::Local && ws.ref.isEmpty()) {
        texts.text = QStringLiteral("Les données de cette affaire nouvelle ne sont sauvegardées "
                                    "que sur cet appareil. Elles seront perdues définitivement.");
    } else {
        texts.text = QStringLiteral("L'espace sera remis à zéro. Le dossier reste enregistré sur "
                                    "cet appareil : re-saisir la référence le restaurera.");
    }
    return texts;
}

} // namespace ravelune::ui
