/*
 * Sets up the settings dialog: a header, a navigation column and a scroll area that holds the page
 * of one section at a time. Values follow a loop: refill() copies them from m_editor into m_copie,
 * rebuild() makes a page from that copy, the fields write back to it, and a save goes through
 * saveThenRefill(), which starts the loop again. Pages are thrown away rather than updated, so the
 * members that point into a page last only until the next rebuild(). What must outlive a page,
 * such as the open blocks or unsaved text, is kept in the dialog.
 */
#include "ui/settings/RaveluneParametres.h"

#include "store/BackupWorker.h"
#include "store/ConfigStore.h"
#include "store/StoreError.h"
#include "store/TimerScheduler.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/IconButton.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/DialogParts.h"
#include "ui/common/PanelStyle.h"
#include "ui/settings/ParametresLayout.h"
#include "ui/settings/ParametresToast.h"
#include "ui/settings/VelmarBloc.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <functional>

namespace ravelune::ui {

namespace {

// Where the settings live: on this workstation, or, for the rules and products, on the agency's
// server while the cases are shared.
QString scopeText(bool shared) {
    return shared ? QStringLiteral("Les règles et les produits sont ceux de l'agence ; le reste "
                                   "est conservé sur ce poste.")
                  : QStringLiteral("Ces réglages sont conservés uniquement sur ce poste.");
}

constexpr ModalLayer::Look kLook{Token::OverlayStrong, 1120, 0, 0, 14};
constexpr int kNavWidth = 210;

// The names between @ signs are replaced by the theme's colours in refreshStyle(). The selectors
// rely on the object names and properties set in this dialog's code: renaming one there drops its
// style without any error.
constexpr char kSheet[] = R"(
QFrame#parametresFilet { background: @border@; border: none; }
QWidget#parametresNav QPushButton { text-align: left; padding: 9px 12px; }
QFrame#velmarBloc { background: @card@; border: 1px solid @border@; border-radius: 12px; }
QLabel#parametresSousTitre, QLabel#blocIntroduction, QLabel#produitsVide { color: @muted@; }
QLabel#parametresToast { background: @card@; color: @text@; border: 1px solid @border@;
  border-radius: 10px; padding: 10px 14px; font-weight: 600; }
QLabel#parametresToast[error="true"] { color: @red@; border-color: @red@; }
QLabel#agenceResultat { font-weight: 600; }
QLabel#agenceResultat[error="true"] { color: @red@; }
QLabel#agenceResultat[ok="true"] { color: @green@; }
QLabel[produitsTete="true"] { color: @muted@; font-size: 11px; font-weight: 700; }
QScrollArea#parametresContenu { background: transparent; border: none; }
QWidget#parametresPage { background: transparent; }
QProgressBar#parametresProgression { background: @bg@; border: 1px solid @border@;
  border-radius: 6px; color: @text@; text-align: center; min-height: 18px; }
QProgressBar#parametresProgression::chunk { background: @accent@; border-radius: 5px; }
QPushButton:disabled { color: @muted@; }
QPushButton[role="primary"]:disabled { color: @accentText@; }
)";

// Field labels and their object names, in the order of the rule fields.
struct ChampRegle {
    const char* label;
    // Read as Latin-1, unlike the label, which is UTF-8 and may hold accents.
    const char* name;
};
constexpr ChampRegle kChampsRegles[] = {
    {"Contrat auto (mois)", "champRiAuto"},
    {"Mode moto (mois)", "champRiMoto"},
    {"Interruption (mois)", "champInterruption"},
    {"Reliquat minimum (jours)", "champReliquat"},
    {"Délai (jours)", "champHamon"},
};
// Guards the count, not the order. One index serves this table, store::kReglesChamps,
// m_copie.regles and m_champs, so swapping two entries here would put a label over another rule's
// value.
static_assert(std::size(kChampsRegles) == store::kReglesChamps.size());

// The name a page carries in its "section" property. With no default case, a compiler can point
// out a section added to the enum and forgotten here; the last return serves Agence and gives
// every path a value.
const char* sectionName(RaveluneParametres::Section section) {
    switch (section) {
    case RaveluneParametres::Section::Regles:
        return "regles";
    case RaveluneParametres::Section::Produits:
        return "produits";
    case RaveluneParametres::Section::Donnees:
        return "donnees";
    case RaveluneParametres::Section::Agence:
        break;
    }
    return "agence";
}

// The system's file dialogs, as the two functions the export and the restore call. Each returns an
// empty string when the user cancels, which the callers take as "do nothing".
BackupFiles platformFiles() {
    return {
        [](QWidget* parent, const QString& suggestedName) {
            const QString folder =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            return QFileDialog::getSaveFileName(parent, QStringLiteral("Exporter une sauvegarde"),
                                                folder + QLatin1Char('/') + suggestedName,
                                                QStringLiteral("JSON (*.json)"));
        },
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("Restaurer une sauvegarde"),
                                                QString(), QStringLiteral("JSON (*.json)"));
        },
    };
}

} // namespace

// Builds the frame alone: the first page comes with openParametres(). A scheduler is made here
// only if the services bring none. The toast keeps a reference to whichever is used, so
// m_ownTimers must be declared before m_toast: members are initialised in the order of their
// declaration, not of this list.
RaveluneParametres::RaveluneParametres(const Appearance& appearance, const Services& services,
                                       QWidget* window)
    : ModalLayer(appearance, kLook, window), m_appearance(appearance), m_config(services.config),
      m_store(services.store), m_confirm(services.confirm), m_clock(services.clock),
      m_ownTimers(services.timers ? nullptr : store::makeQtTimerScheduler()),
      m_editor(services.config), m_files(platformFiles()), m_scroll(new QScrollArea(card())),
      m_toast(new ParametresToast(services.timers ? *services.timers : *m_ownTimers, card())),
      m_cross(new IconButton(appearance, Glyph::Close, card())),
      m_worker(std::make_unique<store::BackupWorker>(services.store)) {
    setObjectName(QStringLiteral("settingsDialog"));
    card()->setAccessibleName(QStringLiteral("Paramètres Ravelune"));
    cardLayout()->setContentsMargins(0, 0, 0, 0);
    cardLayout()->setSpacing(0);

    // Header: title, subtitle, close cross.
    auto* header = new QWidget(card());
    header->setObjectName(QStringLiteral("parametresEntete"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(22, 18, 18, 14);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel* title = makeDialogTitle(header);
    title->setText(QStringLiteral("Paramètres Ravelune"));
    // The wording for settings that are not shared, until setAgency() says otherwise.
    auto* subtitle = new QLabel(scopeText(false), header);
    m_scope = subtitle;
    subtitle->setObjectName(QStringLiteral("parametresSousTitre"));
    setPixelSize(subtitle, 13);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    m_cross->setParent(header);
    m_cross->setObjectName(QStringLiteral("settingsClose"));
    m_cross->setToolTip(QStringLiteral("Fermer"));
    m_cross->setAccessibleName(QStringLiteral("Fermer"));
    m_cross->setFixedSize(30, 30);
    headerRow->addWidget(m_cross, 0, Qt::AlignTop);
    cardLayout()->addWidget(header);

    auto* rule = new QFrame(card());
    rule->setObjectName(QStringLiteral("parametresFilet"));
    rule->setFixedHeight(1);
    cardLayout()->addWidget(rule);

    // Body: the sections' navigation, then the chosen section.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(18, 16, 8, 16);
    body->setSpacing(18);
    auto* nav = new QWidget(card());
    nav->setObjectName(QStringLiteral("parametresNav"));
    nav->setAccessibleName(QStringLiteral("Sections des paramètres"));
    nav->setFixedWidth(kNavWidth);
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(0, 0, 0, 0);
    navColumn->setSpacing(6);
    // Keep these in the order of the Section enum: rebuild() highlights the button whose position
    // equals the numeric value of the current section.
    const struct {
        Section section;
        const char* text;
        const char* name;
    } navButtons[] = {{Section::Regles, "Règles de calcul", "navRegles"},
                      {Section::Produits, "Produits distribués", "navProduits"},
                      {Section::Donnees, "Données locales", "navDonnees"},
                      {Section::Agence, "Partage d'agence", "navAgence"}};
    for (std::size_t i = 0; i < std::size(navButtons); ++i) {
        m_nav[i] = makeDialogButton(QString::fromUtf8(navButtons[i].text), ButtonRole::Secondary,
                                    QLatin1String(navButtons[i].name), nav);
        navColumn->addWidget(m_nav[i]);
        // The section is captured by value, since navButtons ends with the constructor.
        connect(m_nav[i], &QAbstractButton::clicked, this,
                [this, section = navButtons[i].section] { setSection(section); });
    }
    navColumn->addStretch(1);
    body->addWidget(nav);
    m_scroll->setObjectName(QStringLiteral("parametresContenu"));
    // The page takes the width of the view, so long texts wrap instead of needing the horizontal
    // bar, which is turned off below.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_scroll, 1);
    cardLayout()->addLayout(body, 1);

    // The cross, the backdrop and Escape all go through requestClose(), so none of them can close
    // the dialog during an operation.
    connect(m_cross, &QAbstractButton::clicked, this, &RaveluneParametres::requestClose);
    connect(this, &ModalLayer::backdropClicked, this, &RaveluneParametres::requestClose);
    connect(this, &ModalLayer::escapePressed, this, &RaveluneParametres::requestClose);
    // With this default kind of connection, a report emitted on another thread is queued to this
    // one, where the progress bar may be touched.
    connect(m_worker.get(), &store::BackupWorker::progressed, this,
            &RaveluneParametres::showProgress);
    connect(&appearance, &Appearance::changed, this, &RaveluneParametres::refreshStyle);
    // The signal tells of later changes only, so the first style is applied by hand.
    refreshStyle();
}

// Updates the subtitle at once; the agency form is read from the new services at the next
// openParametres().
void RaveluneParametres::setAgency(AgencyServices agency) {
    m_agency = std::move(agency);
    m_scope->setText(scopeText(m_agency.shared));
}

RaveluneParametres::~RaveluneParametres() {
    // A running operation is stopped and waited for while the dialog is whole (a restore rolls
    // back); the toast cancels its delay on the timers this dialog may own: both go first.
    m_worker.reset();
    // Deleting a child widget takes it off its parent, so the card does not delete it a second
    // time.
    delete m_toast;
}

QRect RaveluneParametres::cardGeometry() const {
    return parametresCardRect(size());
}

// The base class handles the new size first, as the toast is placed in a corner of the card.
void RaveluneParametres::resizeEvent(QResizeEvent* event) {
    ModalLayer::resizeEvent(event);
    m_toast->place();
}

// Replaces the whole sheet, so a change of theme reaches the current page as well as the frame.
void RaveluneParametres::refreshStyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), m_appearance.tokens()));
}

// Reads the settings afresh and drops edits left unsaved at the last closing, but opens on the
// section shown last. The page is rebuilt before open(), so it does not appear with old values.
void RaveluneParametres::openParametres() {
    m_config.load();
    // Each opening shows the blocks in their default state.
    m_blocsOuverts.clear();
    refill();
    // Without an agency editor, the form keeps what it held.
    if (m_agency.editor)
        m_agenceForm = m_agency.editor->load();
    m_agenceOutcome.clear();
    rebuild();
    open();
    // The toast's delay runs on while the settings are closed: a message still up shows again, and
    // one whose time has passed stays hidden.
    m_toast->setVisible(m_toast->isUp());
    m_toast->place();
}

// Replaces the whole copy, so unsaved edits go, including those of the other sections: saving the
// products also drops rules typed but not saved.
void RaveluneParametres::refill() {
    m_copie = m_editor.copie();
}

// There is no refill() here, so text typed in one section is still there when the user comes back
// to it.
void RaveluneParametres::setSection(Section section) {
    m_section = section;
    rebuild();
}

// Makes the page of the current section from m_copie and puts it in place of the old one. Callers
// that want stored values must call refill() first. Widgets and pointers taken from the old page
// are no longer valid afterwards.
void RaveluneParametres::rebuild() {
    for (std::size_t i = 0; i < m_nav.size(); ++i)
        setButtonRole(m_nav[i], static_cast<std::size_t>(m_section) == i ? ButtonRole::Primary
                                                                         : ButtonRole::Secondary);
    // These point into the old page, which is deleted below. Each builder sets those of its own
    // section, so the others stay null, and a null one means that its control is not on show.
    m_champs = {};
    m_rows = nullptr;
    m_emptyText = nullptr;
    m_compagnies = nullptr;
    m_progress = nullptr;
    m_agenceResult = nullptr;
    m_agenceTest = nullptr;
    m_agencePassword = nullptr;
    QWidget* page = nullptr;
    switch (m_section) {
    case Section::Regles:
        page = buildRegles();
        break;
    case Section::Produits:
        page = buildProduits();
        break;
    case Section::Donnees:
        page = buildDonnees();
        break;
    case Section::Agence:
        page = buildAgence();
        break;
    }
    page->setObjectName(QStringLiteral("parametresPage"));
    page->setProperty("section", QLatin1String(sectionName(m_section)));
    // The control that had the focus (the save button, "Rétablir…") has it again in the new
    // page; the old page, hidden with it, would pass it on to some other control.
    QWidget* focused = window()->focusWidget();
    const QWidget* old = m_scroll->widget();
    // Kept as a name because the widget itself is about to be deleted. It stays empty when the
    // focus is outside the page, for instance on a navigation button, which then keeps it.
    const QString focusedName =
        old && focused && old->isAncestorOf(focused) ? focused->objectName() : QString();
    if (!focusedName.isEmpty())
        setFocus(Qt::OtherFocusReason);
    // takeWidget() hands the old page back to the caller, who must delete it; at the first call it
    // gives null, and deleting that does nothing. setWidget() then makes the scroll area the owner
    // of the new page.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(page);
    if (focusedName.isEmpty())
        return;
    // After a change of section the name is usually not found, and the focus stays on the dialog
    // itself.
    if (auto* again = page->findChild<QWidget*>(focusedName);
        again && again->isVisible() && again->isEnabled())
        again->setFocus(Qt::OtherFocusReason);
}

// Lays out the rule fields in three blocks, each taking `count` fields from index `first`: 0 and
// 1, then 2 and 3, then 4. A new rule needs a block that covers its index, or it gets no field.
QWidget* RaveluneParametres::buildRegles() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(12);
    const struct {
        const char* title;
        const char* introduction;
        bool open;
        std::size_t first;
        std::size_t count;
    } blocs[] = {
        {"Fenêtres de référence RI",
         "Durée analysée par la frise et les contrôles de relevé d'informations.", true, 0, 2},
        {"Frise et interruption", "Seuil de perte de bonus et prise en compte du reliquat.", false,
         2, 2},
        {"Loi Hamon", "Délai ajouté à la date d'envoi pour estimer la date d'effet.", false, 4, 1},
    };
    for (const auto& groupe : blocs) {
        VelmarBloc* bloc = makeBloc(QString::fromUtf8(groupe.title),
                                    QString::fromUtf8(groupe.introduction), groupe.open, page);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(4);
        for (std::size_t i = 0; i < groupe.count; ++i) {
            // In the second block, `first` is 2, so its field i = 1 has index 3: "Reliquat minimum
            // (jours)", named champReliquat.
            const std::size_t index = groupe.first + i;
            const rules::NumericSetting& setting =
                rules::numericSetting(store::kReglesChamps[index]);
            auto* label = new QLabel(QString::fromUtf8(kChampsRegles[index].label));
            styleFieldLabel(label);
            auto* field = new QLineEdit(m_copie.regles[index]);
            field->setObjectName(QLatin1String(kChampsRegles[index].name));
            field->setAccessibleName(label->text());
            // The bounds are shown as a hint. The field takes any text, and the copy keeps it as
            // typed until m_editor receives it.
            field->setToolTip(QStringLiteral("%1 à %2").arg(setting.min).arg(setting.max));
            // Asks on-screen keyboards for digits; it does not filter what a physical keyboard
            // types.
            field->setInputMethodHints(Qt::ImhDigitsOnly);
            field->setMaximumWidth(180);
            label->setBuddy(field);
            // Labels go on row 0 and fields on row 1, with one column per field.
            grid->addWidget(label, 0, static_cast<int>(i));
            grid->addWidget(field, 1, static_cast<int>(i));
            m_champs[index] = field;
            // textEdited answers to the user's typing and not to setText(), so the copy changes
            // only through the user. The index is captured by value, as it changes at each turn of
            // the loop.
            connect(field, &QLineEdit::textEdited, this,
                    [this, index](const QString& text) { m_copie.regles[index] = text; });
        }
        // An empty last column takes the spare width and keeps the fields to the left: with two
        // fields, in columns 0 and 1, it is column 2.
        grid->setColumnStretch(static_cast<int>(groupe.count), 1);
        grid->addWidget(new QWidget, 0, static_cast<int>(groupe.count));
        bloc->body()->addLayout(grid);
        column->addWidget(bloc);
    }
    auto* save = makeDialogButton(QStringLiteral("Enregistrer les règles"), ButtonRole::Primary,
                                  QStringLiteral("enregistrerRegles"), page);
    auto* row = new QHBoxLayout;
    row->addWidget(save);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    connect(save, &QAbstractButton::clicked, this, &RaveluneParametres::saveRegles);
    return page;
}

// Opens the block as the user left it since the settings were opened, or by default if it was not
// touched. This is what keeps a block open when a save rebuilds the page. The title is the key for
// all sections, so two blocks must not share one.
VelmarBloc* RaveluneParametres::makeBloc(const QString& title, const QString& introduction,
                                         bool openByDefault, QWidget* parent) {
    const auto kept = m_blocsOuverts.find(title);
    const bool open = kept == m_blocsOuverts.end() ? openByDefault : kept->second;
    auto* bloc = new VelmarBloc(m_appearance, title, introduction, open, parent);
    // Connected once the block is built, so its first state is not recorded as a choice of the
    // user.
    connect(bloc->header(), &QAbstractButton::toggled, this,
            [this, title](bool opened) { m_blocsOuverts[title] = opened; });
    return bloc;
}

// Passes the texts as they were typed; the page then shows what m_editor gives back.
void RaveluneParametres::saveRegles() {
    saveThenRefill([this] { m_editor.saveRegles(m_copie.regles); },
                   QStringLiteral("Règles enregistrées"));
}

// `save` runs within this call, so it may refer to m_copie, which refill() replaces just after. A
// StoreError is absorbed here; any other exception goes through to the caller, and the page is
// then left as it was.
void RaveluneParametres::saveThenRefill(const std::function<void()>& save, const QString& done) {
    bool saved = true;
    try {
        save();
    } catch (const store::StoreError&) {
        saved = false;
    }
    // Shown again either way: the values apply for the run all the same; only the confirmation
    // is missing when the store refused them.
    refill();
    rebuild();
    if (saved)
        m_toast->showText(done);
}

} // namespace ravelune::ui
