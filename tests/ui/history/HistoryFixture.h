#pragma once

#include "NamedChild.h"
#include "PeriodesFixture.h"
#include "store/ConfigStore.h"
#include "store/StoreKeys.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PillHighlight.h"
#include "ui/history/CorrInput.h"
#include "ui/history/HistoryColumn.h"
#include "ui/history/HistoryFields.h"
#include "ui/history/SinistreSaisieForm.h"
#include "ui/history/ValidationForms.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace ravelune::testing {

// A computed value of a history (months insured, or the interruption): the boxes are named
// alike; the motorcycle form holds each history's in a page of its own.
inline ui::FriseValResult* computedValue(const QWidget& form, ui::ValidationForm::Histoire h,
                                         bool interruption) {
    const QWidget* scope =
        form.findChild<QWidget*>(h == ui::ValidationForm::Automobile ? QStringLiteral("pageAuto")
                                                                     : QStringLiteral("pageMoto"));
    if (!scope)
        scope = &form;
    for (auto* value : scope->findChildren<ui::FriseValResult*>(QStringLiteral("friseValeur"))) {
        if (value->isInterrupt() == interruption)
            return value;
    }
    qFatal("no computed value");
}

// A tab of the motorcycle form's history: the form names both alike and makes "Auto" first.
inline QPushButton* historyTab(const ui::ValidationMoto& form, ui::ValidationForm::Histoire h) {
    const QList<QPushButton*> tabs =
        form.findChildren<QPushButton*>(QStringLiteral("ongletAntecedents"));
    if (tabs.size() != 2)
        qFatal("the history has %d tabs", static_cast<int>(tabs.size()));
    return tabs[h];
}

// The history form of one case in a shown, active window styled as the shell styles it, built
// by the factory the panel uses (car or motorcycle form after the case's mode).
class HistoryFixture {
public:
    HistoryFixture(PeriodesFixture& fixture, const QString& wsId, bool dark = false)
        : m_fixture(fixture), m_wsId(wsId), m_appearance(fixture.stores().kv()) {
        if (dark)
            fixture.stores().kv().set(store::keys::theme, "dark");
        m_appearance.init();
        m_window.setObjectName(QStringLiteral("shellRoot"));
        m_window.setStyleSheet(
            ui::buildStyleSheet(m_appearance.tokens()) +
            ui::fillStyleSheet(QLatin1String("QFrame#carteHistorique { background: @card@; "
                                             "border: 1px solid @border@; border-radius: 12px; }"),
                               m_appearance.tokens()));
        m_window.resize(400, 1000);
        auto* outer = new QVBoxLayout(&m_window);
        outer->setContentsMargins(10, 10, 10, 10);
        // On a card, as the panel's column shows it.
        m_card = new QFrame(&m_window);
        m_card->setObjectName(QStringLiteral("carteHistorique"));
        outer->addWidget(m_card);
        m_layout = new QVBoxLayout(m_card);
        m_layout->setContentsMargins(1, 1, 1, 1);
        build();
        m_window.show();
        m_window.activateWindow();
        m_active = QTest::qWaitForWindowActive(&m_window);
    }

    bool isActive() const { return m_active; }
    QWidget& window() { return m_window; }
    QWidget& card() { return *m_card; }
    ui::Appearance& appearance() { return m_appearance; }
    ui::ValidationForm& form() { return *m_form; }
    ui::ValidationMoto* moto() { return qobject_cast<ui::ValidationMoto*>(m_form); }
    store::WorkspaceRecord* ws() { return m_fixture.manager().getWs(m_wsId); }

    // The form built anew, as the panel does when the mode changes.
    void build() {
        delete m_form;
        m_form = static_cast<ui::ValidationForm*>(ui::historyFormFactory(
            m_appearance, m_fixture.manager(), m_fixture.stores().config())(*ws(), &m_window));
        m_layout->addWidget(m_form);
        m_form->show();
    }

    ui::CorrInput* input(const char* key) { return m_form->input(key); }
    ui::SinistreSaisieForm* claims(const char* key = "sinistres_saisis") {
        return testing::named<ui::SinistreSaisieForm>(*m_form, QStringLiteral("sinistres_") +
                                                                   QString::fromLatin1(key));
    }

    // Types as the keyboard would, one key at a time, into the focused field.
    static void type(QWidget* widget, const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Focus, replace what is there, type; the field keeps the focus.
    static void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        if (!field->text().isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        type(field, text);
    }
    // Leaves the field with Tab.
    static void leave(QWidget* field) { QTest::keyClick(field, Qt::Key_Tab); }
    // Chooses the item with that text as the user does (keyboard on the closed list).
    static void choose(QComboBox* list, const QString& text) {
        const int target = list->findText(text);
        list->setFocus(Qt::TabFocusReason);
        while (list->currentIndex() < target)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > target)
            QTest::keyClick(list, Qt::Key_Up);
    }

private:
    PeriodesFixture& m_fixture;
    QString m_wsId;
    ui::Appearance m_appearance;
    QWidget m_window;
    QFrame* m_card = nullptr;
    QVBoxLayout* m_layout = nullptr;
    ui::ValidationForm* m_form = nullptr;
    bool m_active = false;
};

} // namespace ravelune::testing
