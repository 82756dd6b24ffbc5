/*
 * Shows the reference, effective date, mode and save status of one case, and passes what is typed
 * or clicked there to m_editor. Handlers find the record by its id through ws() and do nothing
 * when it has gone. Edits go into the record first, and refresh() then reads the record back into
 * the widgets, leaving alone a field that is being typed in. The save state passes through
 * m_statusDelay before showStatus() displays it. The company block and the two notices about other
 * workstations are made when first needed, then only shown or hidden.
 */
#include "ui/workspace/WorkspaceHeader.h"

#include "rules/FormatsFR.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/WorkspaceGlyphs.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/common/WrapRow.h"
#include "ui/fiche/FicheContent.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/Logging.h"
#include "ui/workspace/SaveStatusDelay.h"
#include "ui/workspace/SaveStatusView.h"
#include "ui/workspace/SharingTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

constexpr int kMarginV = 14;
constexpr int kMarginH = 16;
constexpr int kFieldGap = 20;
constexpr int kStatusGap = 12;
constexpr int kReferenceWidth = 140;
constexpr int kDateWidth = 108;
constexpr int kReferenceMaxLength = 40;
constexpr int kDateMaxLength = 10;
constexpr int kRuleHeight = 34;
constexpr int kActionsButton = 30;
constexpr qreal kCompagnieTextPx = 13;

// A label above its control, both centred.
QWidget* block(const QString& title, QWidget* control, QWidget* parent) {
    // Adding the control to the layout moves it under this container, so callers can create it
    // with another parent first.
    auto* container = new QWidget(parent);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(title, container);
    styleFieldLabel(label);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addWidget(control, 0, Qt::AlignHCenter);
    return container;
}

// The broker is typing in the field: it has the focus and a text not yet committed.
bool isBeingEdited(const QLineEdit* field) {
    // Both tests are needed: focus alone would block updates of a field merely tabbed into, and
    // the modified flag alone would block those of a field already left.
    return field->hasFocus() && field->isModified();
}

} // namespace

// The order of the steps matters. buildFields and buildStatus add to m_row and make the icon
// actions and buttons that colorIcons fills, and refresh() ends in showStatus(), which reads both
// m_status and m_statusDelay.
WorkspaceHeader::WorkspaceHeader(const PanelServices& services, const QString& wsId,
                                 QWidget* parent)
    : QFrame(parent), m_services(services), m_editor(services.manager), m_wsId(wsId) {
    setObjectName(QStringLiteral("enteteDossier"));
    // The card wraps onto several lines when narrow; the status stays at the right end.
    m_row = new WrapRow(kFieldGap, kStatusGap, this);
    m_row->setContentsMargins(kMarginH, kMarginV, kMarginH, kMarginV);
    buildFields();
    m_row->addWidget(buildStatus(), true);
    const store::WorkspaceRecord* workspace = ws();
    // The delay starts from the state the record has now, so the first display has a state to
    // show; a case that is not found counts as Empty.
    m_statusDelay = new SaveStatusDelay(
        services.timers, workspace ? workspace->saveState : store::SaveState::Empty, this);
    connect(m_statusDelay, &SaveStatusDelay::shownChanged, this, &WorkspaceHeader::showStatus);
    connect(&services.appearance, &Appearance::changed, this, &WorkspaceHeader::colorIcons);
    colorIcons();
    refresh();
}

WorkspaceHeader::~WorkspaceHeader() {
    // The menu lives on the window, above everything: it goes with its panel.
    delete m_menu;
}

// Null when the manager does not have the case. The record is looked up for each event instead of
// being stored, and callers test it before use.
store::WorkspaceRecord* WorkspaceHeader::ws() const {
    return m_services.manager.getWs(m_wsId);
}

void WorkspaceHeader::buildFields() {
    // Each field is an item of the card's wrapping row.
    QWidget* fields = this;
    m_reference = new CommitField(fields);
    m_reference->setObjectName(QStringLiteral("champReference"));
    m_reference->setFixedWidth(kReferenceWidth);
    m_reference->setMaxCharacters(kReferenceMaxLength);
    m_reference->setPlaceholderText(QStringLiteral("Ex : 810MIA"));
    // References are shown as they will be stored.
    m_reference->setUpperCase(true);
    m_reference->setToolTip(workspaceShortcuts::withShortcut(
        QStringLiteral("Référence contrat ou immat."), workspaceShortcuts::kReference));
    // Made with an empty icon; colorIcons sets the real one, and sets it again when the appearance
    // changes.
    m_referenceIcon = m_reference->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The two signals lead to different places: typed text is only kept as a draft beside the
    // stored reference, while a commit offers it to the editor as the new one.
    connect(m_reference, &CommitField::committed, this, &WorkspaceHeader::commitReference);
    connect(m_reference, &CommitField::typed, this, [this](const QString& text) {
        if (store::WorkspaceRecord* workspace = ws())
            m_editor.keepDraft(*workspace, store::WorkspaceEditor::Field::Reference, text);
    });
    m_row->addWidget(block(QStringLiteral("Référence contrat ou immat."), m_reference, fields),
                     false);

    m_date = new CommitField(fields);
    m_date->setObjectName(QStringLiteral("champDateEffet"));
    m_date->setFixedWidth(kDateWidth);
    m_date->setMaxCharacters(kDateMaxLength);
    m_date->setAlignment(Qt::AlignCenter);
    m_date->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_dateIcon = m_date->addAction(QIcon(), QLineEdit::LeadingPosition);
    // As for the reference, typing keeps a draft and a commit goes to the editor, which here can
    // answer with an error.
    connect(m_date, &CommitField::committed, this, &WorkspaceHeader::commitDate);
    connect(m_date, &CommitField::typed, this, [this](const QString& text) {
        if (store::WorkspaceRecord* workspace = ws())
            m_editor.keepDraft(*workspace, store::WorkspaceEditor::Field::DateEffet, text);
    });
    m_row->addWidget(block(QStringLiteral("Date d'effet"), m_date, fields), false);

    m_moto = new QPushButton(QStringLiteral("Moto"), fields);
    m_moto->setObjectName(QStringLiteral("boutonMoto"));
    m_moto->setCursor(Qt::PointingHandCursor);
    // The click changes only the record; the button's look is set in refresh() from motoMode.
    connect(m_moto, &QPushButton::clicked, this, [this] {
        if (store::WorkspaceRecord* workspace = ws())
            m_editor.toggleMoto(*workspace);
    });
    m_row->addWidget(block(QStringLiteral("Mode"), m_moto, fields), false);
}

// Shown only when the stored reference belongs to a known product: made for the first such
// reference, since most cases never show it and each widget holds its share of the window's style
// sheet. After the fields, before the status, as when it was made with them.
void WorkspaceHeader::showCompagnie(const QString& compagnie) {
    // Once the widgets exist, an empty name no longer returns here: it goes on to clear the text
    // and hide the block.
    if (compagnie.isEmpty() && !m_compagnie)
        return;
    if (!m_compagnie) {
        m_compagnie = new QWidget(this);
        m_compagnie->hide();
        auto* row = new QHBoxLayout(m_compagnie);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kFieldGap);
        auto* rule = new QFrame(m_compagnie);
        rule->setObjectName(QStringLiteral("filetCompagnie"));
        rule->setFixedSize(1, kRuleHeight);
        m_compagnieValue = new QLabel(m_compagnie);
        m_compagnieValue->setObjectName(QStringLiteral("valeurCompagnie"));
        m_compagnieValue->setProperty("tone", QStringLiteral("muted"));
        setPixelSize(m_compagnieValue, kCompagnieTextPx);
        row->addWidget(rule, 0, Qt::AlignVCenter);
        row->addWidget(block(QStringLiteral("Compagnie"), m_compagnieValue, m_compagnie));
        // The wrapping row knows the status container as its item, not m_status inside it, so the
        // container's index is the one to insert at.
        m_row->insertWidget(m_row->indexOf(m_status->parentWidget()), m_compagnie, false);
    }
    m_compagnieValue->setText(compagnie);
    m_compagnie->setVisible(!compagnie.isEmpty());
}

// Made when first told (few cases are shared), before the save status.
QLabel* WorkspaceHeader::elsewhereLabel(QLabel*& label, const char* name) {
    // The label comes in as a reference to the member pointer: filling it here makes the next call
    // reuse the label, and its address tells below which of the two notices is being made.
    if (!label) {
        label = new QLabel(m_status->parentWidget());
        label->setObjectName(QLatin1String(name));
        label->setProperty("tone", QStringLiteral("muted"));
        // A Qt layout shows a child added to it unless that child was hidden explicitly; the
        // caller decides later whether it is seen.
        label->hide();
        // Relies on buildStatus giving the container a QHBoxLayout, which is a QBoxLayout; another
        // kind of layout there would break this cast.
        auto* row = static_cast<QBoxLayout*>(m_status->parentWidget()->layout());
        // The open-elsewhere notice stands first, the changed-elsewhere one after it.
        QWidget* next = &label == &m_openElsewhere && m_changedElsewhere
                            ? static_cast<QWidget*>(m_changedElsewhere)
                            : m_status;
        // Either order of creation gives the same row. If the changed-elsewhere label exists
        // first, the open-elsewhere one goes in before it; if it comes second, it goes right
        // before m_status and so after the other.
        row->insertWidget(row->indexOf(next), label, 0, Qt::AlignVCenter);
    }
    return label;
}

// Makes the right end of the card. m_status must stay a direct child of the returned container,
// because showCompagnie and elsewhereLabel reach that container through m_status->parentWidget().
QWidget* WorkspaceHeader::buildStatus() {
    auto* right = new QWidget(this);
    auto* row = new QHBoxLayout(right);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStatusGap);

    m_status = new SaveStatusView(m_services.appearance, right);
    m_chooseMerge = new QPushButton(QStringLiteral("Choisir les valeurs…"), right);
    m_chooseMerge->setObjectName(QStringLiteral("boutonChoisirValeurs"));
    m_chooseMerge->setCursor(Qt::PointingHandCursor);
    // Stays hidden until showStatus finds a merge waiting for a choice.
    m_chooseMerge->hide();
    connect(m_chooseMerge, &QPushButton::clicked, this, [this] {
        // Clears the version already asked about, which showStatus compares before it asks by
        // itself, then asks at once.
        m_mergeAskedFor = -1;
        askMergeChoices();
    });
    m_save = new QPushButton(QStringLiteral("Sauvegarder"), right);
    m_save->setObjectName(QStringLiteral("boutonSauvegarder"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (store::WorkspaceRecord* workspace = ws())
            m_editor.saveNow(*workspace);
    });
    m_ring = new LoadingRing(m_services.appearance, right);
    m_actions = new QPushButton(right);
    m_actions->setObjectName(QStringLiteral("boutonActions"));
    m_actions->setFixedSize(kActionsButton, kActionsButton);
    m_actions->setToolTip(QStringLiteral("Actions"));
    m_actions->setAccessibleName(QStringLiteral("Actions"));
    m_actions->setCursor(Qt::PointingHandCursor);
    connect(m_actions, &QPushButton::clicked, this, &WorkspaceHeader::toggleMenu);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it. Its order is the order of the widgets in the row.
    for (QWidget* item : {static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_chooseMerge),
                          static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_ring),
                          static_cast<QWidget*>(m_actions)})
        row->addWidget(item, 0, Qt::AlignVCenter);
    return right;
}

// The icons are drawn in a given colour and do not follow the theme by themselves, so this runs
// again at each Appearance::changed.
void WorkspaceHeader::colorIcons() {
    const QColor muted = m_services.appearance.color(Token::Muted);
    m_referenceIcon->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Document, muted));
    m_dateIcon->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Calendar, muted));
    m_save->setIcon(workspaceGlyphIcon(WorkspaceGlyph::Floppy, muted));
    m_actions->setIcon(workspaceGlyphIcon(WorkspaceGlyph::ThreeDots, muted));
}

// Offers the field's text to the editor, then reads the record back, so the field ends up showing
// what the record holds and not simply what was typed.
void WorkspaceHeader::commitReference() {
    store::WorkspaceRecord* workspace = ws();
    if (!workspace)
        return;
    // Cleared first, so that isBeingEdited is false and refresh() can replace the text even while
    // the field keeps the focus.
    m_reference->setModified(false);
    const store::WorkspaceEditor::ReferenceCommit commit =
        m_editor.commitReference(*workspace, m_reference->text());
    // refresh() below runs for this outcome too, and shows what the record holds by then.
    if (commit.outcome == store::WorkspaceEditor::ReferenceOutcome::NeedsChoice)
        askAboutStoredContrat(commit.reference);
    refresh();
}

// The editor decides both whether the text is an error and what the field shows afterwards, so the
// text can change on commit.
void WorkspaceHeader::commitDate() {
    store::WorkspaceRecord* workspace = ws();
    if (!workspace)
        return;
    const store::WorkspaceEditor::DateCommit commit =
        m_editor.commitDateEffet(*workspace, m_date->text());
    m_dateError = commit.error;
    m_date->setMark("error", commit.error);
    m_date->replaceText(commit.shown);
    // With the flag cleared, refresh() no longer takes the field for one being typed in and can
    // bring it in line with the record.
    m_date->setModified(false);
    refresh();
}

bool WorkspaceHeader::isMenuOpen() const {
    return m_menu && m_menu->isOpen();
}

// Brings the fields, the mode button, the company, the menu and the status in line with the
// record. Without a record the display is left as it is.
void WorkspaceHeader::refresh() {
    const store::WorkspaceRecord* workspace = ws();
    if (!workspace)
        return;
    // A field the broker is typing in keeps its text; the same value is not put in again
    // (that would forget the undo history).
    // Text typed before a restart and not committed comes back in its field.
    using Field = store::WorkspaceEditor::Field;
    // A kept draft goes before the stored value. With 810MIA stored and 810MI as draft, the field
    // shows 810MI, is marked as a draft and is not marked as filled.
    const QString reference =
        store::WorkspaceEditor::draft(*workspace, Field::Reference).value_or(workspace->ref);
    if (!isBeingEdited(m_reference) && m_reference->text() != reference)
        m_reference->setText(reference);
    // A draft is not the stored value: it does not take its look.
    m_reference->setMark("filled", !workspace->ref.isEmpty() && reference == workspace->ref);
    m_reference->setDraft(reference != workspace->ref);
    // The stored date is compared in its displayed form, so a draft that reads the same as that
    // text is not shown as a draft.
    const QString committedDate = rules::FormatsFR::formatDateFR(workspace->dateEffet);
    const QString date =
        store::WorkspaceEditor::draft(*workspace, Field::DateEffet).value_or(committedDate);
    if (!isBeingEdited(m_date) && m_date->text() != date)
        m_date->setText(date);
    m_date->setMark("filled", workspace->dateEffet.has_value() && date == committedDate);
    m_date->setDraft(date != committedDate);
    setStyleProperty(m_moto, "actif", workspace->motoMode);
    // Found from the stored reference, not from the draft, so typing alone does not change the
    // company shown.
    const QString compagnie = m_services.config.resolveCompagnie(workspace->ref);
    showCompagnie(compagnie);
    refreshActions();
    showStatus();
}

// Does nothing while m_menu is null. Clearing needs some input in the case; export and print share
// one condition.
void WorkspaceHeader::refreshActions() {
    if (const store::WorkspaceRecord* workspace = ws(); workspace && m_menu) {
        m_menu->clearButton()->setEnabled(store::WorkspaceManager::hasAnyInput(workspace));
        m_menu->exportButton()->setEnabled(fiche::fichePossible(workspace));
        m_menu->printButton()->setEnabled(fiche::fichePossible(workspace));
    }
}

// Hands the record's state to the delay, then redraws at once, because the notice, the other
// holders and a waiting merge do not go through it. A later change of the delayed state comes back
// through shownChanged.
void WorkspaceHeader::followSaveState() {
    if (const store::WorkspaceRecord* workspace = ws())
        m_statusDelay->follow(workspace->saveState);
    showStatus();
}

void WorkspaceHeader::showStatus() {
    const store::WorkspaceRecord* workspace = ws();
    // A choice that waits is unsaved work at once: the delay is for saves that follow quickly.
    const bool choosing = workspace && workspace->_sharing.merge.has_value();
    const store::SaveState shown = choosing ? store::SaveState::Dirty : m_statusDelay->shown();
    m_status->setState(shown);
    m_status->setNotice(workspace ? workspace->notice : store::WorkspaceNotice::None);
    // The button needs unsaved work on display, a non-empty reference and no merge waiting. A case
    // typed in without a reference can thus be Dirty and still show no button.
    m_save->setVisible(shown == store::SaveState::Dirty && workspace && !workspace->ref.isEmpty() &&
                       !choosing);
    m_ring->setVisible(shown == store::SaveState::Loading);
    const QString openElsewhere =
        workspace ? openElsewhereText(workspace->_sharing.openElsewhere) : QString();
    // The label is made only when there is something to tell, but once made it is updated on each
    // pass, so that an emptied list hides it.
    if (!openElsewhere.isEmpty() || m_openElsewhere) {
        QLabel* label = elsewhereLabel(m_openElsewhere, "ouvertAilleurs");
        label->setText(openElsewhere);
        label->setVisible(!openElsewhere.isEmpty());
    }
    const auto taken = workspace ? workspace->_sharing.taken : std::nullopt;
    // Also entered when nothing is taken but the label exists, in order to hide it.
    if (taken || m_changedElsewhere) {
        QLabel* label = elsewhereLabel(m_changedElsewhere, "modifieAilleurs");
        label->setVisible(taken.has_value());
        if (taken)
            label->setText(changedElsewhereText(*taken, QTimeZone::systemTimeZone()));
    }
    m_chooseMerge->setVisible(choosing);
    // This method runs at each refresh and each change of the shown state, so the question opens
    // by itself only when the other side's version differs from m_mergeAskedFor. choosing is true
    // only with a record, which makes the dereference valid.
    if (choosing && workspace->_sharing.merge->theirsVersion != m_mergeAskedFor)
        askMergeChoices();
}

} // namespace ravelune::ui
