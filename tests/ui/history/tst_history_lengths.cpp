// Every one-line field of the history forms takes at most its longest sensible value: a pasted
// megabyte is cut to it before the field, the case and its save ever hold it.
#include "HistoryFixture.h"
#include "WorkspacePanelFixture.h"
#include "store/WorkspaceData.h"
#include "ui/history/CorrLengths.h"
#include "ui/history/SinistreSaisieForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using H = HistoryFixture;

namespace {

// A megabyte as a broker might paste it by mistake: a whole document, lines and all.
QString megaoctet() {
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20))
        text += u"0.85 Dupont AB-123-CD 01/02/2024 ligne de texte\n"_s;
    return text;
}

void paste(QLineEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestHistoryLengths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pastedMegabyteIsCutToTheField_data();
    void pastedMegabyteIsCutToTheField();
    void claimDateTakesADate();
};

void TestHistoryLengths::pastedMegabyteIsCutToTheField_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("maxCharacters");
    QTest::newRow("CRM déclaré") << u"crm_declare"_s << 6;
    QTest::newRow("date de permis") << u"date_permis"_s << 10;
    QTest::newRow("immatriculation") << u"immatriculation"_s << 16;
    QTest::newRow("nom") << u"nom_souscripteur"_s << 100;
    QTest::newRow("puissance") << u"puissance_fiscale"_s << 10;
    QTest::newRow("résiliation") << u"resiliation"_s << 200;
}

void TestHistoryLengths::pastedMegabyteIsCutToTheField() {
    QFETCH(QString, key);
    QFETCH(int, maxCharacters);
    PeriodesFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, Json::object());
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    H h(f, ws->id);
    QVERIFY(h.isActive());
    const QByteArray cle = key.toLatin1();
    ui::CorrInput* input = h.input(cle.constData());
    QVERIFY(input);
    QCOMPARE(input->maxCharacters(), maxCharacters);
    paste(input, megaoctet());
    QCOMPARE(input->text().size(), maxCharacters);
    // What is kept and saved is what the field shows.
    const Json& corrections = ws->data[store::workspaceKeys::corrections];
    QCOMPARE(QString::fromStdString(corrections[cle.constData()].get<std::string>()),
             input->text());
    QCOMPARE(QString::fromStdString(
                 f.contrat(u"AB123"_s)["data"][store::workspaceKeys::corrections][cle.constData()]
                     .get<std::string>()),
             input->text());
}

void TestHistoryLengths::claimDateTakesADate() {
    PeriodesFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, Json::object());
    H h(f, ws->id);
    QVERIFY(h.isActive());
    auto* date = h.claims()->findChild<ui::CommitField*>(u"sinistreDate"_s);
    QVERIFY(date);
    paste(date, megaoctet());
    QCOMPARE(date->text().size(), ui::kSinistreDateMaxCharacters);
}

QTEST_MAIN(TestHistoryLengths)
#include "tst_history_lengths.moc"
