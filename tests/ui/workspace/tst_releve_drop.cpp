// A statement dropped on one of the case's fields (a period cell, a history field, the comment)
// starts its import and leaves the field as it was; a text dropped there still goes in.
#include "WorkspacePanelFixture.h"
#include "rules/PeriodesLignes.h"
#include "session/PeriodesEditor.h"
#include "session/ReleveReadJob.h"
#include "ui/history/HistoryColumn.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesColumn.h"
#include "ui/workspace/ReleveImportDialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace ravelune;
using namespace ravelune::testing;

namespace {

// How long the test lets the reading's process take to end; no delay of the window.
constexpr int kProcessWaitMs = 20'000;

// A case with its real columns, its body shown.
struct DropFixture {
    DropFixture() {
        f.colonnes.history =
            ui::historyFormFactory(f.appearance(), f.manager(), f.stores().config());
        f.colonnes.periodes =
            ui::periodesTableFactory(f.appearance(), f.manager(), f.stores().config());
        f.colonnes.frise = {};
        ws = f.workspaceWithRef(QStringLiteral("AB123CD"));
        store::PeriodesEditor(f.manager(), rules::DureesFrise([] { return 15; }))
            .commitField(*ws, 0, rules::periodes::Champ::Debut, QStringLiteral("01/03/2019"));
    }

    // The widget that receives a drop over the named field: a text area's viewport.
    // A period row makes its cells when they are first needed.
    QWidget* field(const QString& name) {
        if (name == QLatin1String("fin")) {
            auto* row = f.find<ui::PeriodeRow>("periodeRow_0");
            return row ? row->field(rules::periodes::Champ::Fin) : nullptr;
        }
        return f.window().findChild<QWidget*>(name);
    }

    QWidget* target(const QString& name) {
        QWidget* field = this->field(name);
        if (auto* area = qobject_cast<QTextEdit*>(field))
            return area->viewport();
        return field;
    }

    QString text(const QString& name) {
        QWidget* field = this->field(name);
        if (auto* area = qobject_cast<QTextEdit*>(field))
            return area->toPlainText();
        auto* line = qobject_cast<QLineEdit*>(field);
        return line ? line->text() : QString();
    }

    QString file(const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write("%PDF-1.4\n") != 9)
            qFatal("fixture not written");
        return path;
    }

    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = nullptr;
    QTemporaryDir dir;
};

// Drags the data over the widget and drops it there, as the window delivers them; whether the
// widget took the drag.
bool dragAndDrop(QWidget* widget, QMimeData& data) {
    const QPoint at = widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

} // namespace

class TestReleveDrop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fields_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("cellule de période") << QStringLiteral("fin");
        QTest::newRow("champ de l'historique") << QStringLiteral("nom_souscripteur");
        QTest::newRow("commentaire") << QStringLiteral("zoneCommentaire");
    }

    // The statement goes to the import, not into the field as its path.
    void statementDroppedOnAField_data() { fields_data(); }
    void statementDroppedOnAField() {
        QFETCH(QString, field);
        DropFixture t;
        QWidget* target = t.target(field);
        QVERIFY2(target, qPrintable(field));
        const QString before = t.text(field);
        // As a file manager offers it: the address, and the path as text for text fields.
        const QString path = t.file("Relevé.PDF");
        QMimeData statement;
        statement.setUrls({QUrl::fromLocalFile(path)});
        statement.setText(path);
        QVERIFY(dragAndDrop(target, statement));
        auto* dialog = t.f.find<ui::ReleveImportDialog>("releveDialog");
        QVERIFY(dialog);
        QCOMPARE(t.text(field), before);
        if (dialog->stage() == ui::ReleveImportDialog::Stage::Reading) {
            QSignalSpy finished(&dialog->job(), &store::ReleveReadJob::finished);
            QVERIFY(finished.wait(kProcessWaitMs));
        }
    }

    // A text, or a file that is not a statement, is the field's: no import starts.
    void otherDropsStayTheField_data() { fields_data(); }
    void otherDropsStayTheField() {
        QFETCH(QString, field);
        DropFixture t;
        QWidget* target = t.target(field);
        QVERIFY2(target, qPrintable(field));
        QMimeData typed;
        typed.setText(QStringLiteral("12"));
        QVERIFY(dragAndDrop(target, typed));
        QVERIFY2(t.text(field).contains(u"12"), qPrintable(t.text(field)));

        QMimeData letter;
        letter.setUrls({QUrl::fromLocalFile(t.file("lettre.docx"))});
        dragAndDrop(target, letter);
        QVERIFY(!t.f.find<ui::ReleveImportDialog>("releveDialog"));
    }
};

QTEST_MAIN(TestReleveDrop)
#include "tst_releve_drop.moc"
