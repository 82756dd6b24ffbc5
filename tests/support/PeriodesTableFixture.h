#pragma once

#include "NamedChild.h"
#include "PeriodesFixture.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/HoverTip.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesHeader.h"
#include "ui/timeline/PeriodesTable.h"

#include <QTest>
#include <QVBoxLayout>

namespace ravelune::testing {

// A period table of one case in a shown, active window with its hover tip, as the panel would
// hold it.
class PeriodesTableFixture {
public:
    PeriodesTableFixture(PeriodesFixture& fixture, const QString& wsId, bool dark = false)
        : m_appearance(fixture.stores().kv()) {
        if (dark)
            fixture.stores().kv().set(store::keys::theme, "dark");
        m_appearance.init();
        m_window.setObjectName(QStringLiteral("shellRoot"));
        m_window.resize(780, 820);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_table = new ui::PeriodesTable(m_appearance, fixture.manager(), rules::DureesFrise(), wsId,
                                        &m_window);
        layout->addWidget(m_table);
        m_tip = new ui::HoverTip(m_appearance, &m_window);
        m_window.show();
        m_window.activateWindow();
        m_active = QTest::qWaitForWindowActive(&m_window);
    }

    bool isActive() const { return m_active; }
    QWidget& window() { return m_window; }
    ui::Appearance& appearance() { return m_appearance; }
    ui::PeriodesTable& table() { return *m_table; }
    ui::HoverTip& tip() { return *m_tip; }

    ui::PeriodeRow* row(int index) const { return m_table->row(index); }
    // The field named `name` ("debut", "fin", …) of a row, made if the row only drew it.
    ui::PeriodeField* field(int index, const char* name) const {
        using rules::periodes::Champ;
        for (const Champ champ :
             {Champ::Debut, Champ::Fin, Champ::Echeance, Champ::Immat, Champ::Indicatif}) {
            if (qstrcmp(rules::periodes::cleChamp(champ), name) == 0)
                return row(index)->field(champ);
        }
        return nullptr;
    }
    // The row's buttons, made with its fields if the row only drew them.
    ui::PeriodeTypeButton* typeButton(int index) const {
        row(index)->fields();
        return row(index)->findChild<ui::PeriodeTypeButton*>(QStringLiteral("periodeType"));
    }
    QString mois(int index) const { return row(index)->moisText(); }
    ui::DeleteRowButton* deleteButton(int index) const {
        row(index)->fields();
        return row(index)->findChild<ui::DeleteRowButton*>(QStringLiteral("periodeEffacer"));
    }
    ui::SortHeaderButton* sortButton(const char* colonne) const {
        return m_table->findChild<ui::SortHeaderButton*>(QStringLiteral("trier_") +
                                                         QString::fromLatin1(colonne));
    }
    ui::ExpandButton* expandButton() const {
        return m_table->findChild<ui::ExpandButton*>(QStringLiteral("periodesEtendre"));
    }
    // The shown texts of one field down the shown rows.
    QStringList column(const char* name) const {
        QStringList texts;
        for (int i = 0; i < m_table->shownRows(); ++i)
            texts << field(i, name)->text();
        return texts;
    }

    // Key presses for every character, accented ones and emoji included (keyClicks takes only
    // ASCII, and would send an emoji as two halves).
    static void keyClicks(QWidget* widget, const QString& text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() < 128) {
                QTest::keyClick(widget, char(c.unicode()));
                continue;
            }
            const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.sliced(i, units),
                                Qt::NoModifier);
            i += units - 1;
        }
    }
    // Types into the field as the keyboard would (focus first), without leaving it.
    static void typeInto(QLineEdit* field, const QString& text, bool replace = true) {
        field->setFocus(Qt::MouseFocusReason);
        if (replace && !field->text().isEmpty()) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        keyClicks(field, text);
    }
    // Leaves the field with Tab, which commits it.
    static void leave(QLineEdit* field) { QTest::keyClick(field, Qt::Key_Tab); }
    static void typeAndLeave(QLineEdit* field, const QString& text) {
        typeInto(field, text);
        leave(field);
    }

private:
    ui::Appearance m_appearance;
    QWidget m_window;
    ui::PeriodesTable* m_table = nullptr;
    ui::HoverTip* m_tip = nullptr;
    bool m_active = false;
};

} // namespace ravelune::testing
