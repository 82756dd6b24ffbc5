#pragma once

#include "session/ParametresEditor.h"
#include "store/BackupFile.h"
#include "ui/common/ModalLayer.h"
#include "ui/settings/AgencyServices.h"

#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStringListModel;
class QVBoxLayout;

namespace ravelune::store {
class BackupWorker;
class Clock;
class ConfigStore;
class KeyValueStore;
class TimerScheduler;
} // namespace ravelune::store

namespace ravelune::ui {

class ConfirmStore;
class IconButton;
class ParametresToast;
class VelmarBloc;

// How the settings reach the user's files: the platform's save and open dialogs by default.
// Each yields the chosen path, or an empty text when the user chose none.
struct BackupFiles {
    std::function<QString(QWidget* parent, const QString& suggestedName)> saveAs;
    std::function<QString(QWidget* parent)> open;
};

// The settings dialog: rule configuration, product referential, and the local data (backup,
// restore, shipped values). Built on the window's dimmed layer; its content is built again at
// each opening, while the chosen section and the toast last for the run.
class RaveluneParametres final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RaveluneParametres)

public:
    enum class Section { Regles, Produits, Donnees, Agence };

    struct Services {
        store::ConfigStore& config;
        store::KeyValueStore& store;
        ConfirmStore& confirm;
        const store::Clock& clock;
        // The toast's delay; none: real timers.
        store::TimerScheduler* timers = nullptr;
    };

    RaveluneParametres(const Appearance& appearance, const Services& services, QWidget* window);
    ~RaveluneParametres() override;

    // Reloads the configuration, refills the working copies and shows the dialog.
    void openParametres();
    void setFiles(BackupFiles files) { m_files = std::move(files); }
    void setAgency(AgencyServices agency);
    // How the authority's file is chosen: the platform's open dialog by default.
    void setAuthorityChooser(std::function<QString(QWidget* parent)> choose) {
        m_chooseAuthority = std::move(choose);
    }

    Section section() const { return m_section; }
    void setSection(Section section);

    void exportBackup();
    void restoreBackup();
    void resetSettings();
    void testAgency();
    void saveAgency();
    void uploadToAgency();

    // An export, a check or a restore is running: its actions are disabled and the dialog stays.
    bool busy() const;
    // Tells why the dialog or the window cannot close now.
    void showBusy();

Q_SIGNALS:
    void closeRequested();
    // A backup was restored into the store: the interface must start again over it, without
    // writing the open cases of this run.
    void restored();

protected:
    QRect cardGeometry() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refill();
    void rebuild();
    QWidget* buildRegles();
    QWidget* buildProduits();
    QWidget* buildDonnees();
    QWidget* buildAgence();
    void showAgencyOutcome(const QString& text, bool ok);
    // The password typed, else the saved account's, then `use`.
    void withAgencyPassword(std::function<void(const QString& password)> use);
    // A block open or closed as the broker left it since the dialog was opened, else as its
    // default.
    VelmarBloc* makeBloc(const QString& title, const QString& introduction, bool openByDefault,
                         QWidget* parent);
    void rebuildProduitRows();
    QWidget* buildProduitRow(std::size_t i);
    void refreshCompagnies();
    void saveRegles();
    void saveProduits();
    // Runs a save, shows the stored values again, and confirms with `done` when it was written.
    void saveThenRefill(const std::function<void()>& save, const QString& done);
    void restoreFrom(const QString& path);
    void requestClose();
    // Runs a long operation on the worker with the dialog's actions disabled; `busyText` says
    // why the dialog cannot close meanwhile.
    void startJob(const QString& busyText,
                  std::function<bool(store::KeyValueStore&, const store::BackupProgressFn&)> job,
                  std::function<void(bool ok)> done);
    void setActionsEnabled(bool enabled);
    // Shows the progress of a long operation once it has lasted a moment.
    void showProgress(qint64 contrats, qint64 done, qint64 total);
    void endProgress();
    void refreshStyle();

    const Appearance& m_appearance;
    store::ConfigStore& m_config;
    store::KeyValueStore& m_store;
    ConfirmStore& m_confirm;
    const store::Clock& m_clock;
    std::unique_ptr<store::TimerScheduler> m_ownTimers;
    store::ParametresEditor m_editor;
    BackupFiles m_files;
    Section m_section = Section::Regles;
    store::ParametresCopie m_copie;
    // The blocks the broker opened or closed, by title, for as long as the dialog is open: a
    // save or a reset builds the section again and must not fold them up.
    std::map<QString, bool> m_blocsOuverts;

    AgencyServices m_agency;
    QLabel* m_scope = nullptr;
    std::function<QString(QWidget* parent)> m_chooseAuthority;
    store::AgencySharingEditor::Form m_agenceForm;
    // The last test's outcome, shown again when the section is built again.
    QString m_agenceOutcome;
    bool m_agenceOk = false;
    bool m_agenceTesting = false;
    QLabel* m_agenceResult = nullptr;
    QPushButton* m_agenceTest = nullptr;
    QLineEdit* m_agencePassword = nullptr;

    std::array<QPushButton*, 4> m_nav{};
    QScrollArea* m_scroll;
    ParametresToast* m_toast;
    IconButton* m_cross;
    std::array<QLineEdit*, store::kReglesChamps.size()> m_champs{};
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_emptyText = nullptr;
    QStringListModel* m_compagnies = nullptr;
    QProgressBar* m_progress = nullptr;
    qint64 m_progressStartMs = -1;
    std::unique_ptr<store::BackupWorker> m_worker;
    QString m_busyText;
};

} // namespace ravelune::ui
