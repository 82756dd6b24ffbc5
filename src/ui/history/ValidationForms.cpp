/*
 * Builds the car and motorcycle validation forms from tables of line descriptions and keeps them
 * in step with one workspace record. The derived constructors add groups and rows; addRows makes
 * the control of each line and files it in the lists that refresh() and recompute() walk, so the
 * rows must exist before the first refresh(). refresh() reloads the entered values and ends with
 * recompute(), which only renews the computed results and warnings. Signals from the manager, the
 * configuration and the appearance lead to these two or to applyStyle().
 */
#include "ui/history/ValidationForms.h"

#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/PanelStyle.h"
#include "ui/common/PillHighlight.h"
#include "ui/common/SlidingPill.h"
#include "ui/history/CorrInput.h"
#include "ui/history/HistoryFields.h"
#include "ui/history/HistoryStyle.h"
#include "ui/history/SinistreSaisieForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace st = historyStyle;
namespace k = store::correctionKeys;
using store::CorrKind;

namespace {

constexpr qreal kTabPx = 11;

const QStringList kOrigines{QStringLiteral("Français"), QStringLiteral("Européen"),
                            QStringLiteral("Étranger")};

// Copies up to the terminating zero, so the labels and placeholders must be zero-terminated, as
// literals are.
QString texte(const char16_t* t) {
    return QString::fromUtf16(t);
}

} // namespace

// --- ValidationForm --------------------------------------------------------------------------

ValidationForm::ValidationForm(const Appearance& appearance, store::WorkspaceManager& manager,
                               const store::ConfigStore& config, const QString& wsId, bool moto,
                               QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_editor(manager), m_config(config), m_wsId(wsId),
      m_moto(moto), m_column(new QVBoxLayout(this)) {
    setObjectName(moto ? QStringLiteral("validationMoto") : QStringLiteral("validationAuto"));
    m_column->setContentsMargins(st::kCardMargin, st::kCardMargin, st::kCardMargin,
                                 st::kCardMargin);
    m_column->setSpacing(st::kGroupGap);
    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            &ValidationForm::onWorkspaceChanged);
    // A changed window, threshold or remainder changes what is computed.
    connect(&config, &store::ConfigStore::configChanged, this, &ValidationForm::recompute);
    connect(&appearance, &Appearance::changed, this, &ValidationForm::applyStyle);
    // The signal only reports later changes, so the first sheet is set by hand. Rows that the
    // derived constructor adds afterwards still take it, since a widget's sheet covers its
    // children.
    applyStyle();
}

ValidationForm::~ValidationForm() = default;

// Adds a title with a thin rule below it and returns the layout that the caller fills with rows.
// The layout has no spacing of its own; the gap between two groups comes from m_column.
QVBoxLayout* ValidationForm::addGroup(const QString& title) {
    auto* group = new QVBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(0);
    auto* label = new QLabel(title, this);
    styleFieldLabel(label);
    label->setObjectName(QStringLiteral("titreGroupe"));
    group->addWidget(label);
    group->addSpacing(4);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("filetGroupe"));
    rule->setFixedHeight(1);
    group->addWidget(rule);
    group->addSpacing(6);
    m_column->addLayout(group);
    return group;
}

// Makes a row for each line, with the control as its child, and adds the rows to the box in the
// order of the table. The parent is the form itself or one page of the tabs. A line without a key
// is a computed one: it gets no object name, so row() cannot find it. Without a sinistresKey no
// claims table follows.
void ValidationForm::addRows(QVBoxLayout* box, QWidget* parent, const std::vector<Ligne>& lignes,
                             const char* sinistresKey) {
    for (const Ligne& ligne : lignes) {
        auto* row = new ValField(m_appearance, texte(ligne.label), parent);
        QWidget* control = nullptr;
        const CorrBinding binding{m_editor, m_wsId, ligne.key};
        switch (ligne.controle) {
        case Controle::Texte:
        // A Crm line is a text input that is also filed under its history, so that recompute() can
        // give it the warning.
        case Controle::Crm: {
            auto* input =
                new CorrInput(m_appearance, binding, texte(ligne.placeholder), ligne.kind, row);
            m_inputs.push_back(input);
            if (ligne.controle == Controle::Crm)
                m_crmInputs[ligne.histoire] = input;
            control = input;
            break;
        }
        case Controle::Tri: {
            std::vector<TriButtons::Option> opts;
            for (const QString& option : ligne.options)
                opts.push_back({option, TriButtons::Colour::Amber});
            auto* tri = new TriButtons(binding, std::move(opts), row);
            m_tris.push_back(tri);
            control = tri;
            break;
        }
        case Controle::Liste: {
            auto* select = new CorrSelect(binding, ligne.options, row);
            m_selects.push_back(select);
            control = select;
            break;
        }
        // Computed results have no binding to the record. There is one slot per history: a second
        // line of the same kind and history would take the slot over, and the first control would
        // no longer be updated.
        case Controle::Mois:
        case Controle::Interruption: {
            const bool interruption = ligne.controle == Controle::Interruption;
            auto* result = new FriseValResult(interruption, row);
            (interruption ? m_interruptions : m_mois)[ligne.histoire] = result;
            control = result;
            break;
        }
        }
        row->setControl(control);
        if (ligne.key)
            row->setObjectName(QStringLiteral("ligne_") + QString::fromLatin1(ligne.key));
        if (ligne.controle == Controle::Crm)
            m_crmRows[ligne.histoire] = row;
        box->addWidget(row);
    }
    if (sinistresKey) {
        // Adds only 4 - 2 = 2 pixels, because the control above already keeps 2 pixels of room for
        // its halo; together they make the intended gap of 4.
        box->addSpacing(st::kSinistresGap - st::kHalo);
        auto* claims = new SinistreSaisieForm(m_editor, m_wsId, sinistresKey, parent);
        m_claims.push_back(claims);
        box->addWidget(claims);
    }
}

// Compares the characters of the keys, not their addresses. Gives null when no text input has the
// key; lists and option buttons are not searched.
CorrInput* ValidationForm::input(const char* key) const {
    for (CorrInput* input : m_inputs) {
        if (qstrcmp(input->corrKey(), key) == 0)
            return input;
    }
    return nullptr;
}

// Finds the row by the object name set in addRows, at any depth, so the rows inside the tab pages
// are found as well. Null when there is none.
ValField* ValidationForm::row(const char* key) const {
    return findChild<ValField*>(QStringLiteral("ligne_") + QString::fromLatin1(key));
}

void ValidationForm::onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections) {
    // Masking out the comment section leaves nothing when only the comment changed, and the form
    // stays as it is. A change of comment and corrections together still gets through.
    if (wsId != m_wsId ||
        !(sections & ~store::WorkspaceSections(store::WorkspaceSection::Commentaire)))
        return;
    // Only the form values are shown from the record; every other section changes what is
    // computed.
    if (sections & (store::WorkspaceSection::Corrections | store::WorkspaceSection::Reference))
        refresh();
    else
        recompute();
}

store::WorkspaceRecord* ValidationForm::ws() const {
    return m_editor.manager().getWs(m_wsId);
}

// Reloads each control from a single lookup of the record, then the results. The mode is tested in
// recompute(), not here.
void ValidationForm::refresh() {
    const store::WorkspaceRecord* ws = this->ws();
    if (!ws)
        return;
    for (CorrInput* input : m_inputs)
        input->refresh(*ws);
    for (TriButtons* tri : m_tris)
        tri->refresh(*ws);
    for (CorrSelect* select : m_selects)
        select->refresh(*ws);
    for (SinistreSaisieForm* claims : m_claims)
        claims->refresh(*ws);
    recompute();
}

void ValidationForm::recompute() {
    const store::WorkspaceRecord* ws = this->ws();
    // A form of the other mode is about to be replaced.
    if (!ws || ws->motoMode != m_moto)
        return;
    // One calculation serves both histories; it stays in a local variable because the pointers
    // below refer to its parts.
    const rules::Antecedents antecedents = store::CorrectionsEditor::antecedents(*ws, m_config);
    // The order must follow the Histoire values, car first: the same number picks the history here
    // and its controls in the arrays below.
    const std::array<const rules::HistoireCalculee*, 2> histoires{&antecedents.automobile,
                                                                  &antecedents.moto};
    for (int h = 0; h < 2; ++h) {
        const rules::HistoireCalculee& calcul = *histoires[static_cast<std::size_t>(h)];
        const auto i = static_cast<std::size_t>(h);
        // Slots stay null for lines the form does not have: the car form has no motorcycle
        // controls.
        if (m_mois[i])
            m_mois[i]->setValue(calcul.lignes.mois);
        if (m_interruptions[i])
            m_interruptions[i]->setValue(calcul.lignes.interruption);
        // The row and its input each get the warning, so the two do not disagree.
        if (m_crmRows[i])
            m_crmRows[i]->setVigil(calcul.vigil);
        if (m_crmInputs[i])
            m_crmInputs[i]->setVigil(calcul.vigil);
    }
}

// The colours are written into the text of the sheet, so a change of appearance needs the whole
// sheet built and set again.
void ValidationForm::applyStyle() {
    setStyleSheet(st::styleSheet(m_appearance.tokens()));
}

// --- ValidationAuto --------------------------------------------------------------------------

ValidationForm::Ligne ValidationForm::financingRow() {
    // The values are given by position: label, control, key, placeholder, kind, options. The
    // placeholder is empty because option buttons do not use one. Both forms share this line, each
    // placing it where it wants.
    return {u"Financement",     Controle::Tri,
            k::modeFinancement, u"",
            CorrKind::Text,     {QStringLiteral("Leasing")}};
}

ValidationForm::Ligne ValidationForm::acquisitionRow() {
    return {u"Date d'acq.", Controle::Texte, k::dateAcquisition, u"JJ/MM/YYYY", CorrKind::Date};
}

// Puts the three lines common to both forms before the form's own: the car form passes four and
// gets seven rows, the motorcycle form five and gets eight.
void ValidationForm::addVehicleGroup(const std::vector<Ligne>& ownRows) {
    std::vector<Ligne> lignes{
        {u"Immatriculation", Controle::Texte, k::immatriculation, u"AA-123-BB", CorrKind::Plaque},
        {u"1ère MEC", Controle::Texte, k::dateImmatriculation, u"JJ/MM/YYYY", CorrKind::Date},
        {u"Nom carte grise", Controle::Texte, k::nomCg, u"Nom sur la carte grise…"},
    };
    lignes.insert(lignes.end(), ownRows.begin(), ownRows.end());
    addRows(addGroup(QStringLiteral("Véhicule")), this, lignes);
}

ValidationAuto::ValidationAuto(const Appearance& appearance, store::WorkspaceManager& manager,
                               const store::ConfigStore& config, const QString& wsId,
                               QWidget* parent)
    : ValidationForm(appearance, manager, config, wsId, false, parent) {
    // The groups appear in the order of these calls.
    addVehicleGroup({
        financingRow(),
        {u"Puissance fisc.", Controle::Texte, k::puissanceFiscale, u"CV…"},
        {u"Usage",
         Controle::Liste,
         k::usageVehicule,
         u"",
         CorrKind::Text,
         {QStringLiteral("Privé"), QStringLiteral("Privé / trajet travail"),
          QStringLiteral("Professionnel"), QStringLiteral("Tous déplacements")}},
        acquisitionRow(),
    });
    addRows(
        addGroup(QStringLiteral("Permis")), this,
        {
            {u"Nom", Controle::Texte, k::nomSouscripteur, u"Nom du conducteur…"},
            {u"Naissance", Controle::Texte, k::dateNaissance, u"JJ/MM/YYYY", CorrKind::Date},
            {u"Permis", Controle::Texte, k::datePermis, u"JJ/MM/YYYY", CorrKind::Date},
            {u"Type de permis", Controle::Texte, k::typePermis, u"AM / BSR / A1…"},
            {u"Origine permis", Controle::Liste, k::originePermis, u"", CorrKind::Text, kOrigines},
        });
    // The computed lines stop after the control and leave the other values at their defaults, so
    // they have no key.
    addRows(addGroup(QStringLiteral("Antécédents")), this,
            {
                {u"PAD", Controle::Texte, k::dateNonAssurance, u"JJ/MM/YYYY", CorrKind::Date},
                {u"Mois assurance", Controle::Mois},
                {u"Interruption", Controle::Interruption},
                {u"CRM déclaré", Controle::Crm, k::crmDeclare, u"0.00", CorrKind::Crm},
                {u"Résiliation", Controle::Texte, k::resiliation, u"Résiliation…"},
            },
            k::sinistresSaisis);
    // Takes the spare height at the bottom and keeps the groups together at the top.
    column()->addStretch(1);
    // Called here and not in the base constructor, where no rows exist yet and there would be
    // nothing to fill.
    refresh();
}

// --- ValidationMoto --------------------------------------------------------------------------

ValidationMoto::ValidationMoto(const Appearance& appearance, store::WorkspaceManager& manager,
                               const store::ConfigStore& config, const QString& wsId,
                               QWidget* parent)
    : ValidationForm(appearance, manager, config, wsId, true, parent) {
    addVehicleGroup({
        {u"Catégorie", Controle::Texte, k::categorieVehicule, u"Catégorie…"},
        {u"Cylindrée", Controle::Texte, k::cylindree, u"cm3…"},
        acquisitionRow(),
        financingRow(),
        {u"Usage", Controle::Texte, k::usage2roues, u"Usage moto…"},
    });
    addRows(addGroup(QStringLiteral("Conducteur")), this,
            {
                {u"Nom", Controle::Texte, k::nomSouscripteur, u"Nom du conducteur…"},
                {u"Naissance", Controle::Texte, k::dateNaissance, u"JJ/MM/YYYY", CorrKind::Date},
                {u"Permis auto", Controle::Texte, k::datePermisAuto, u"JJ/MM/YYYY", CorrKind::Date},
                {u"Permis moto", Controle::Texte, k::datePermisMoto, u"JJ/MM/YYYY", CorrKind::Date},
                {u"Type de permis", Controle::Texte, k::typePermisMoto, u"A1 / A2 / A / B + 7h…"},
                {u"Origine permis", Controle::Liste, k::originePermisMoto, u"", CorrKind::Text,
                 kOrigines},
            });

    QVBoxLayout* antecedents = addGroup(QStringLiteral("Antécédents"));
    antecedents->addWidget(buildAntecedentsTabs());
    antecedents->addSpacing(6);
    addAntecedentsPages(antecedents);
    column()->addStretch(1);

    const store::WorkspaceRecord* record = ws();
    // The record remembers the tab; without a record, or with another value than "moto", the car
    // history opens. This must come after the tabs and pages are made, since showTab uses both
    // arrays without testing them, and it writes the chosen tab back to the record.
    showTab(record && store::CorrectionsEditor::antecTab(*record) == QLatin1String("moto")
                ? Moto
                : Automobile);
    refresh();
}

// The "Auto" and "Moto" tabs over the two histories.
QWidget* ValidationMoto::buildAntecedentsTabs() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ongletsAntecedents"));
    bar->setFixedHeight(st::kTabHeight);
    auto* tabs = new QHBoxLayout(bar);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(4);
    m_highlight = new PillHighlight(appearance(), bar);
    const QString names[] = {QStringLiteral("Auto"), QStringLiteral("Moto")};
    for (int h = 0; h < 2; ++h) {
        auto* tab = new QPushButton(names[h], bar);
        tab->setObjectName(QStringLiteral("ongletAntecedents"));
        tab->setFixedHeight(st::kTabHeight);
        tab->setFocusPolicy(Qt::StrongFocus);
        tab->setCursor(Qt::PointingHandCursor);
        setPixelSize(tab, kTabPx, QFont::Bold);
        // Read back after setPixelSize, so that the size and weight just set are kept when the
        // capitals and the wider spacing are added.
        QFont police = tab->font();
        police.setCapitalization(QFont::AllUppercase);
        police.setLetterSpacing(QFont::PercentageSpacing, 106);
        tab->setFont(police);
        tab->setProperty(SlidingPill::kActiveProperty, false);
        // h is caught by value: each tab keeps its own number after the loop has moved on.
        connect(tab, &QPushButton::clicked, this, [this, h] { showTab(Histoire(h)); });
        tabs->addWidget(tab);
        m_tabs[static_cast<std::size_t>(h)] = tab;
    }
    tabs->addStretch(1);
    return bar;
}

// One page per history, the car's and the motorcycle's, in `antecedents`.
void ValidationMoto::addAntecedentsPages(QVBoxLayout* antecedents) {
    // Both pages go into the same layout, and showTab leaves only one visible; a hidden page takes
    // no room.
    for (int h = 0; h < 2; ++h) {
        auto* page = new QWidget(this);
        page->setObjectName(h == Automobile ? QStringLiteral("pageAuto")
                                            : QStringLiteral("pageMoto"));
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        antecedents->addWidget(page);
        m_pages[static_cast<std::size_t>(h)] = page;
        // The car page uses the same keys as the car form, so both edit the same stored values. In
        // the motorcycle lines the null key, empty placeholder and empty options only fill the
        // places before the last value, Moto, which files the control under the motorcycle
        // history; without it recompute() would not fill it from there.
        if (h == Automobile)
            addRows(box, page,
                    {
                        {u"Mois ass. auto", Controle::Mois},
                        {u"Interruption", Controle::Interruption},
                        {u"CRM auto", Controle::Crm, k::crmDeclare, u"0.00", CorrKind::Crm},
                        {u"Résiliation", Controle::Texte, k::resiliation, u"Résiliation…"},
                    },
                    k::sinistresSaisis);
        else
            addRows(box, page,
                    {
                        {u"PAD moto", Controle::Texte, k::dateNonAssuranceMoto, u"JJ/MM/YYYY",
                         CorrKind::Date},
                        {u"Mois ass. moto", Controle::Mois, nullptr, u"", CorrKind::Text, {}, Moto},
                        {u"Interruption",
                         Controle::Interruption,
                         nullptr,
                         u"",
                         CorrKind::Text,
                         {},
                         Moto},
                        {u"CRM moto",
                         Controle::Crm,
                         k::crmDeclareMoto,
                         u"0.00",
                         CorrKind::Crm,
                         {},
                         Moto},
                    },
                    k::sinistresSaisisMoto);
    }
}

// Saves the choice when there is a record, and switches the pages in either case. The hidden page
// needs no reload when it comes back, because refresh() and recompute() cover the controls of both
// pages.
void ValidationMoto::showTab(Histoire histoire) {
    if (store::WorkspaceRecord* record = ws())
        store::CorrectionsEditor::setAntecTab(*record, histoire == Moto ? QStringLiteral("moto")
                                                                        : QStringLiteral("auto"));
    for (int h = 0; h < 2; ++h) {
        const auto i = static_cast<std::size_t>(h);
        m_pages[i]->setVisible(h == histoire);
        // The active property has to follow the visible page, as the tab's look depends on it.
        setStyleProperty(m_tabs[i], SlidingPill::kActiveProperty, h == histoire);
    }
}

} // namespace ravelune::ui
