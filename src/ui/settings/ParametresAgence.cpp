// The "Partage d'agence" section: the agency server's connection as a workstation setting, its
// test, and the sending of the workstation's cases to it. The widget shows the fields and calls
// the editor; the server is reached only through the services the dialog was given.
#include "store/AgencySharingPreference.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/DialogParts.h"
#include "ui/common/PanelStyle.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

// The broker's typed text field of the form, with its label above it.
struct ChampAgence {
    // UTF-8 text, because "Base de données" has an accent; it is decoded with fromUtf8, while the
    // ASCII object name below can go through QLatin1String.
    const char* label;
    const char* name;
    // Pointer to the form member the field edits, so that one loop can fill and connect all the
    // rows of the table.
    QString store::AgencySharingEditor::Form::*field;
    // Limits the length only: 5 characters still let 99999 or letters into the port, so the values
    // are left to AgencySharingEditor::check before a test, a save or a sending.
    int maxCharacters;
};
// The order is the reading order of the grid, two fields to a row. A fifth entry would land on row
// 2, column 0, where buildAgence puts the password.
const ChampAgence kChampsAgence[] = {
    {"Serveur", "agenceServeur", &store::AgencySharingEditor::Form::host, 253},
    {"Port", "agencePort", &store::AgencySharingEditor::Form::port, 5},
    {"Base de données", "agenceBase", &store::AgencySharingEditor::Form::database, 63},
    {"Utilisateur", "agenceUtilisateur", &store::AgencySharingEditor::Form::user, 63},
};

// Gives an empty string when the user cancels, which the caller takes as "keep the current path".
QString platformAuthority(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent,
                                        QStringLiteral("Autorité de certification de l'agence"),
                                        QString(), QStringLiteral("Certificats (*.pem *.crt)"));
}

} // namespace

// Builds the page from the dialog's members, not from defaults: m_agenceForm fills the fields, and
// m_agenceTesting, m_agenceOutcome and m_agenceOk restore the state of a test. Edits go straight
// back into m_agenceForm, which the test, the save and the sending read instead of the widgets.
// The page is returned without a parent, for the caller to place.
QWidget* RaveluneParametres::buildAgence() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);

    // Without an editor the page is only this notice: the fields, the buttons and the progress bar
    // are not created, and the three actions return at once on the same condition.
    if (!m_agency.editor) {
        auto* absent = new QLabel(
            QStringLiteral("Cette copie de Ravelune ne peut pas partager ses dossiers avec un "
                           "serveur d'agence."),
            page);
        absent->setObjectName(QStringLiteral("blocIntroduction"));
        absent->setWordWrap(true);
        column->addWidget(absent);
        column->addStretch(1);
        return page;
    }

    VelmarBloc* connexion = makeBloc(
        QStringLiteral("Serveur d'agence"),
        QStringLiteral("Les dossiers, leurs versions, les règles et les produits sont alors "
                       "partagés par les postes de l'agence ; la liste des dossiers ouverts, "
                       "l'apparence et la calculatrice restent sur ce poste. La connexion est "
                       "toujours chiffrée et le serveur doit présenter un certificat signé par "
                       "l'autorité de l'agence."),
        true, page);
    auto* enabled = new QCheckBox(QStringLiteral("Activer le partage d'agence"), connexion);
    enabled->setObjectName(QStringLiteral("agenceActive"));
    enabled->setChecked(m_agenceForm.enabled);
    // As wide as its text: the focus ring goes round the control, not the row.
    connexion->body()->addWidget(enabled, 0, Qt::AlignLeft);
    connect(enabled, &QCheckBox::toggled, this, [this](bool on) { m_agenceForm.enabled = on; });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    // Each logical row takes two grid rows, the label above its field: row 1 puts the label on
    // grid row 2 and the field on grid row 3. The buddy and the accessible name tie the two
    // together for keyboard and screen reader users.
    auto addField = [&](const QString& text, QLineEdit* field, int row, int col, int span = 1) {
        auto* label = new QLabel(text);
        styleFieldLabel(label);
        label->setBuddy(field);
        field->setAccessibleName(text);
        grid->addWidget(label, row * 2, col, 1, span);
        grid->addWidget(field, row * 2 + 1, col, 1, span);
    };
    // Fills the grid from left to right, then down: index 3, "Utilisateur", gives row 3 / 2 = 1
    // and column 3 % 2 = 1.
    for (std::size_t i = 0; i < std::size(kChampsAgence); ++i) {
        const ChampAgence& champ = kChampsAgence[i];
        auto* field = new QLineEdit(m_agenceForm.*champ.field);
        field->setObjectName(QLatin1String(champ.name));
        field->setMaxLength(champ.maxCharacters);
        addField(QString::fromUtf8(champ.label), field, static_cast<int>(i / 2),
                 static_cast<int>(i % 2));
        // textEdited is emitted for the user's typing only, not for setText or clear, so code that
        // changes a field itself must update m_agenceForm as well. The member pointer is captured
        // by value, as the slot runs long after the loop has ended.
        connect(field, &QLineEdit::textEdited, this,
                [this, member = champ.field](const QString& text) { m_agenceForm.*member = text; });
    }
    auto* password = new QLineEdit(m_agenceForm.password);
    password->setObjectName(QStringLiteral("agenceMotDePasse"));
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(256);
    password->setPlaceholderText(QStringLiteral("Vide : le mot de passe enregistré est gardé"));
    password->setToolTip(QStringLiteral(
        "Conservé dans le trousseau du système, jamais en clair dans les fichiers de Ravelune."));
    // Row 2 follows the two rows filled by the loop and takes grid rows 4 and 5; the authority
    // therefore starts at grid row 6.
    addField(QStringLiteral("Mot de passe"), password, 2, 0);
    // Kept so that saveAgency can empty the field once the password has been handed over.
    m_agencePassword = password;
    connect(password, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_agenceForm.password = text; });

    auto* authority = new QLineEdit(m_agenceForm.authorityFile);
    authority->setObjectName(QStringLiteral("agenceAutorite"));
    authority->setMaxLength(4096);
    authority->setPlaceholderText(QStringLiteral("Fichier .pem ou .crt fourni par l'agence"));
    connect(authority, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_agenceForm.authorityFile = text; });
    // Parented with its row, after the field, so that Tab reaches them in reading order.
    auto* choose = makeDialogButton(QStringLiteral("Choisir…"), ButtonRole::Secondary,
                                    QStringLiteral("agenceChoisirAutorite"), nullptr);
    choose->setAccessibleName(QStringLiteral("Choisir l'autorité de certification de l'agence"));
    auto* authorityLabel = new QLabel(QStringLiteral("Autorité de certification de l'agence"));
    styleFieldLabel(authorityLabel);
    authorityLabel->setBuddy(authority);
    authority->setAccessibleName(authorityLabel->text());
    auto* authorityRow = new QHBoxLayout;
    authorityRow->addWidget(authority, 1);
    authorityRow->addWidget(choose);
    grid->addWidget(authorityLabel, 6, 0, 1, 2);
    grid->addLayout(authorityRow, 7, 0, 1, 2);
    // m_chooseAuthority, when set, replaces the platform's file dialog and follows the same
    // convention: an empty path changes nothing.
    connect(choose, &QAbstractButton::clicked, this, [this, authority] {
        const QString path = m_chooseAuthority ? m_chooseAuthority(this) : platformAuthority(this);
        if (path.isEmpty())
            return;
        authority->setText(path);
        // setText does not emit textEdited, so without this line the field would show the new path
        // while the test and the save still used the old one.
        m_agenceForm.authorityFile = path;
    });
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    connexion->body()->addLayout(grid);

    auto* test = makeDialogButton(QStringLiteral("Tester la connexion"), ButtonRole::Secondary,
                                  QStringLiteral("agenceTester"), connexion);
    auto* save = makeDialogButton(QStringLiteral("Enregistrer"), ButtonRole::Primary,
                                  QStringLiteral("agenceEnregistrer"), connexion);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addWidget(save);
    buttons->addStretch(1);
    connexion->body()->addLayout(buttons);
    m_agenceTest = test;
    // A page built while a test is running starts with the button disabled; the end of the test
    // enables it again through m_agenceTest.
    test->setEnabled(!m_agenceTesting);
    m_agenceResult = new QLabel(connexion);
    m_agenceResult->setObjectName(QStringLiteral("agenceResultat"));
    m_agenceResult->setWordWrap(true);
    m_agenceResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connexion->body()->addWidget(m_agenceResult);
    // Passes the stored outcome back in, now that the label exists, so that an earlier result
    // shows on a newly built page.
    showAgencyOutcome(m_agenceOutcome, m_agenceOk);
    column->addWidget(connexion);

    VelmarBloc* envoi = makeBloc(
        QStringLiteral("Dossiers de ce poste"),
        QStringLiteral("Copie sur le serveur d'agence tous les dossiers enregistrés sur ce "
                       "poste, en une seule fois : tout est envoyé, ou rien. Un dossier qui "
                       "existe déjà sur le serveur y garde sa version, conservée parmi les "
                       "versions précédentes, et celle de ce poste devient la suivante."),
        true, page);
    auto* upload = makeDialogButton(QStringLiteral("Envoyer mes dossiers vers le serveur d'agence"),
                                    ButtonRole::Secondary, QStringLiteral("agenceEnvoyer"), envoi);
    auto* uploadRow = new QHBoxLayout;
    uploadRow->addWidget(upload);
    uploadRow->addStretch(1);
    envoi->body()->addLayout(uploadRow);
    m_progress = new QProgressBar(envoi);
    m_progress->setObjectName(QStringLiteral("parametresProgression"));
    m_progress->setVisible(false);
    envoi->body()->addWidget(m_progress);
    column->addWidget(envoi);
    column->addStretch(1);

    connect(test, &QAbstractButton::clicked, this, &RaveluneParametres::testAgency);
    connect(save, &QAbstractButton::clicked, this, &RaveluneParametres::saveAgency);
    connect(upload, &QAbstractButton::clicked, this, &RaveluneParametres::uploadToAgency);
    return page;
}

// Stores the outcome before looking for the label, so a result that arrives without a page is not
// lost. The text may be m_agenceOutcome itself, as buildAgence passes it; assigning a QString to
// itself leaves it unchanged.
void RaveluneParametres::showAgencyOutcome(const QString& text, bool ok) {
    m_agenceOutcome = text;
    m_agenceOk = ok;
    if (!m_agenceResult)
        return;
    m_agenceResult->setText(text);
    m_agenceResult->setVisible(!text.isEmpty());
    // Three looks come from two flags: ok after a success, error after a failure, and neither
    // while a test runs. Callers must therefore set m_agenceTesting before they call this.
    m_agenceResult->setProperty("error", !ok && !m_agenceTesting);
    m_agenceResult->setProperty("ok", ok);
    m_agenceResult->setAccessibleName(text);
    // A style sheet does not look at changed dynamic properties by itself; without this the label
    // would keep the colours of the previous outcome.
    repolish(m_agenceResult);
}

// Hands `use` the password typed in the form, or else the one the editor has stored. The first
// case runs `use` before returning, the second whenever the editor answers. `use` is not called
// once the dialog is gone, so it may dereference a pointer to the dialog without checking it
// first.
void RaveluneParametres::withAgencyPassword(std::function<void(const QString& password)> use) {
    if (!m_agenceForm.password.isEmpty()) {
        use(m_agenceForm.password);
        return;
    }
    QPointer<RaveluneParametres> self(this);
    m_agency.editor->password(
        [self, use = std::move(use)](const QString& password, const QString&) {
            if (self)
                use(password);
        });
}

// Checks the form, marks the test as running, gets the password and hands both to the test
// service. m_agenceTesting spans the whole path, the wait for the password included, so a second
// click cannot start another test.
void RaveluneParametres::testAgency() {
    if (!m_agency.editor || !m_agency.test || m_agenceTesting)
        return;
    // A test checks the fields a connection needs, whether sharing is switched on or not.
    store::AgencySharingEditor::Form form = m_agenceForm;
    // Set on the copy only, so the user's check box keeps its state.
    form.enabled = true;
    if (const QString problem = store::AgencySharingEditor::check(form); !problem.isEmpty()) {
        showAgencyOutcome(problem, false);
        return;
    }
    // Must come before the progress text: that text is shown with ok false, and would be styled as
    // an error if the flag were still down.
    m_agenceTesting = true;
    if (m_agenceTest)
        m_agenceTest->setEnabled(false);
    showAgencyOutcome(QStringLiteral("Test de la connexion en cours…"), false);
    const store::AgencySharing sharing = store::AgencySharingEditor::settingsOf(form);
    QPointer<RaveluneParametres> self(this);
    withAgencyPassword([self, sharing](const QString& password) {
        // The result may come after the dialog was closed, so this callback checks `self` again,
        // unlike the one around it.
        self->m_agency.test(sharing, password, [self](bool ok, const QString& text) {
            if (!self)
                return;
            // Lowered before the outcome is shown, so that a failure gets its error style.
            self->m_agenceTesting = false;
            if (self->m_agenceTest) {
                self->m_agenceTest->setEnabled(!self->busy());
            }
            self->showAgencyOutcome(text, ok);
        });
    });
}

// Works on a copy taken at the click: what the user edits while the editor is saving changes
// neither the saved values nor the message.
void RaveluneParametres::saveAgency() {
    if (!m_agency.editor)
        return;
    const store::AgencySharingEditor::Form form = m_agenceForm;
    // The form is checked with the user's own choice of `enabled`, not forced on as for a test or
    // a sending.
    if (const QString problem = store::AgencySharingEditor::check(form); !problem.isEmpty()) {
        m_toast->showText(problem, true);
        return;
    }
    // Read before the save, which replaces the stored setting. It is needed for the message when
    // sharing is switched off: enabled is false and wasEnabled true, and the change still waits
    // for a restart. Only off before and off after gives the short text.
    const bool wasEnabled = m_agency.editor->load().enabled;
    QPointer<RaveluneParametres> self(this);
    m_agency.editor->save(form, [self, enabled = form.enabled, wasEnabled](const QString& problem) {
        if (!self)
            return;
        // The password is not kept in the dialog once given to the keyring (or to the run).
        self->m_agenceForm.password.clear();
        // Clearing the field does not emit textEdited, hence the separate clearing of the form
        // above. Both happen before the problem is looked at, so a failed save empties the
        // password too.
        if (self->m_agencePassword)
            self->m_agencePassword->clear();
        if (!problem.isEmpty()) {
            self->m_toast->showText(problem, true);
            return;
        }
        // The stores of this run were opened with the previous setting: changing them under
        // the open cases is left to the next start.
        self->m_toast->showText(
            enabled || wasEnabled
                ? QStringLiteral("Partage d'agence enregistré : il s'appliquera au prochain "
                                 "démarrage de Ravelune.")
                : QStringLiteral("Partage d'agence enregistré"));
    });
}

// Sends with the settings in the form as they stand, saved or not, and with sharing switched on or
// off: as in testAgency, `enabled` is forced on a copy.
void RaveluneParametres::uploadToAgency() {
    if (!m_agency.editor || !m_agency.upload || busy())
        return;
    store::AgencySharingEditor::Form form = m_agenceForm;
    form.enabled = true;
    if (const QString problem = store::AgencySharingEditor::check(form); !problem.isEmpty()) {
        m_toast->showText(problem, true);
        return;
    }
    const store::AgencySharing sharing = store::AgencySharingEditor::settingsOf(form);
    QPointer<RaveluneParametres> self(this);
    withAgencyPassword([self, sharing](const QString& password) {
        // Asked a second time because the password may arrive later, and another job may have
        // started since the click.
        if (self->busy())
            return;
        // Shared by the job, which writes its account there, and the final callback, which reads
        // it; shared ownership keeps the text alive until both are done, even if the dialog
        // closes.
        auto outcome = std::make_shared<QString>();
        self->startJob(QStringLiteral("Envoi des dossiers en cours : patientez jusqu'à la fin."),
                       self->m_agency.upload(sharing, password, outcome),
                       [self, outcome](bool sent) {
                           if (!self)
                               return;
                           // A job that fails without leaving an account still gets a message, the
                           // general "Dossiers non envoyés".
                           if (!sent)
                               self->m_toast->showText(outcome->isEmpty()
                                                           ? QStringLiteral("Dossiers non envoyés")
                                                           : *outcome,
                                                       true);
                           else
                               self->m_toast->showText(*outcome);
                       });
    });
}

} // namespace ravelune::ui
