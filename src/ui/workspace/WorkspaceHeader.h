#pragma once

#include "store/CaseEditor.h"
#include "store/WorkspaceManager.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/PanelServices.h"

#include <QFrame>
#include <QPointer>

class QAction;
class QGridLayout;
class QLabel;
class QPushButton;

namespace ravelune::ui {

class AffichageSauvegarde;
class CommitField;
class LoadingRing;
class SaveStatusView;

// The header card of a case panel: reference, effect date, motorcycle mode, the company of the
// reference, the save status with its "Sauvegarder" button, and the actions menu. Fields commit
// through the manager when they lose the focus; the header keeps no case data of its own.
class WorkspaceHeader final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceHeader)

public:
    WorkspaceHeader(const PanelServices& services, const QString& wsId, QWidget* parent = nullptr);
    ~WorkspaceHeader() override;

    // Shows the case's fields again (after a change made elsewhere); a field being edited is
    // left alone.
    void rafraichir();
    // The case's save state changed.
    void suivreEtat();

    bool erreurDate() const { return m_erreurDate; }
    bool menuOuvert() const;
    ActionsMenu* menu() const { return m_menu; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* construireChamps();
    QWidget* construireEtat();
    void colorerIcones();
    void validerReference();
    void validerDate();
    void basculerMenu();
    void afficherEtat();
    void disposer();
    store::WorkspaceRecord* ws() const;

    PanelServices m_services;
    store::CaseEditor m_editor;
    QString m_wsId;
    CommitField* m_reference = nullptr;
    CommitField* m_date = nullptr;
    QAction* m_iconeReference = nullptr;
    QAction* m_iconeDate = nullptr;
    QPushButton* m_moto = nullptr;
    QWidget* m_compagnie = nullptr;
    QLabel* m_valeurCompagnie = nullptr;
    SaveStatusView* m_etat = nullptr;
    QPushButton* m_sauvegarder = nullptr;
    LoadingRing* m_anneau = nullptr;
    QPushButton* m_actions = nullptr;
    QWidget* m_champs = nullptr;
    QWidget* m_droite = nullptr;
    QGridLayout* m_grille = nullptr;
    AffichageSauvegarde* m_affichage = nullptr;
    QPointer<ActionsMenu> m_menu;
    bool m_erreurDate = false;
    bool m_surDeuxLignes = false;
};

} // namespace ravelune::ui
