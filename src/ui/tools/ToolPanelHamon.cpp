/*
 * Estimates an effect date from a typed sending date. Each change of the text refreshes both the
 * border's mark and the result; a change of configuration refreshes the result alone, since the
 * mark depends only on the text. When the field commits, the text is replaced by its rewritten
 * form. Reading the date, adding the delay and wording it are left to rules::hamon, so the panel
 * itself holds no date rule.
 */
#include "ui/tools/ToolPanelHamon.h"

#include "rules/FormatsFR.h"
#include "rules/HamonDelai.h"
#include "store/ConfigStore.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

// The length of JJ/MM/AAAA: 2 + 1 + 2 + 1 + 4 characters.
constexpr int kDateLength = 10;
constexpr qreal kDatePixels = 16;
constexpr qreal kSmallPixels = 12;
constexpr qreal kFieldPixels = 14;

// An empty hamonState matches neither of the first two rules, so the field then keeps its ordinary
// border.
constexpr char kSheet[] = R"(
QLineEdit#hamonEnvoi[hamonState="valid"] { border-color: @green@; }
QLineEdit#hamonEnvoi[hamonState="error"] { border-color: @red@; }
QLabel#hamonDateEffet { color: @accent@; }
QLabel#hamonSaisir, QLabel#hamonDelai, QLabel#hamonEffetLibelle, QLabel#hamonEnvoiLibelle {
  color: @muted@; }
)";

} // namespace

// m_result has to be created before m_date and m_delay, which take it as their parent. Members are
// initialized in the order the class declares them, so that order must be kept in the header.
ToolPanelHamon::ToolPanelHamon(const Appearance& appearance, store::ConfigStore& config,
                               QWidget* window)
    : ToolPanel(appearance, QStringLiteral("Loi Hamon"), kWidth, window), m_config(config),
      m_field(new CommitField(this)), m_result(new QWidget(this)), m_date(new QLabel(m_result)),
      m_delay(new QLabel(m_result)),
      m_prompt(new QLabel(QStringLiteral("Saisir une date d'envoi"), this)) {
    setObjectName(QStringLiteral("toolPanelHamon"));
    auto* label = new QLabel(QStringLiteral("Date d'envoi"), this);
    label->setObjectName(QStringLiteral("hamonEnvoiLibelle"));
    setPixelSize(label, kSmallPixels, QFont::DemiBold);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("hamonEnvoi"));
    m_field->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_field->setMaxCharacters(kDateLength);
    m_field->setAccessibleName(QStringLiteral("Date d'envoi"));
    setPixelSize(m_field, kFieldPixels);
    // A date: no input method suggestions.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    body()->addWidget(label);
    body()->addWidget(m_field);

    m_result->setObjectName(QStringLiteral("hamonResultat"));
    auto* column = new QVBoxLayout(m_result);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("Date d'effet estimée"), m_result);
    caption->setObjectName(QStringLiteral("hamonEffetLibelle"));
    setPixelSize(caption, kSmallPixels);
    m_date->setObjectName(QStringLiteral("hamonDateEffet"));
    setPixelSize(m_date, kDatePixels, QFont::Bold);
    // Lets the user select the date with the mouse in order to copy it.
    m_date->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_delay->setObjectName(QStringLiteral("hamonDelai"));
    setPixelSize(m_delay, kSmallPixels);
    column->addWidget(caption);
    column->addWidget(m_date);
    column->addWidget(m_delay);
    body()->addWidget(m_result);
    m_prompt->setObjectName(QStringLiteral("hamonSaisir"));
    setPixelSize(m_prompt, kSmallPixels);
    body()->addWidget(m_prompt);

    connect(m_field, &QLineEdit::textChanged, this, [this] {
        refreshState();
        refreshResult();
    });
    connect(m_field, &CommitField::committed, this, &ToolPanelHamon::commit);
    connect(&config, &store::ConfigStore::configChanged, this, &ToolPanelHamon::refreshResult);
    // No signal has come yet, so the first mark and the choice between result and prompt are made
    // by hand.
    refreshState();
    refreshResult();
    refreshStyle();
    connect(&appearance, &Appearance::changed, this, &ToolPanelHamon::refreshStyle);
}

void ToolPanelHamon::refreshState() {
    switch (rules::hamon::etatSaisie(m_field->text())) {
    case rules::hamon::Saisie::None:
        setStyleProperty(m_field, kStateProperty, QString());
        break;
    case rules::hamon::Saisie::Valid:
        setStyleProperty(m_field, kStateProperty, QStringLiteral("valid"));
        break;
    case rules::hamon::Saisie::Error:
        setStyleProperty(m_field, kStateProperty, QStringLiteral("error"));
        break;
    }
}

void ToolPanelHamon::refreshResult() {
    // Read again at each refresh rather than kept, and used for both the date and the delay's
    // text, so that the two always agree.
    const int jours = m_config.cfgHamonJours();
    const rules::DateOpt effet = rules::hamon::dateEffet(m_field->text(), jours);
    // Exactly one of the result and the prompt is shown, whatever the text.
    m_result->setVisible(effet.has_value());
    m_prompt->setVisible(!effet.has_value());
    // Without a date the labels keep their former texts, unseen; the next valid date overwrites
    // them before anything is painted.
    if (!effet)
        return;
    m_date->setText(rules::FormatsFR::formatDateFR(effet));
    m_delay->setText(rules::hamon::delaiTexte(jours));
}

void ToolPanelHamon::commit() {
    const QString rewritten = rules::hamon::reecrire(m_field->text());
    // A text already in its rewritten form is left untouched.
    if (rewritten != m_field->text())
        m_field->replaceText(rewritten);
    refreshState();
}

void ToolPanelHamon::refreshStyle() {
    setStyleSheet(fillStyleSheet(QLatin1String(kSheet), appearance().tokens()));
}

} // namespace ravelune::ui
