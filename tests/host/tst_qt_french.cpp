#include "host/Launcher.h"
#include "host/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace ravelune;

// Qt's own texts in French from the start, whatever the system's language (the tests run under
// the C locale): the application prepared as the launcher prepares it, the standard buttons, the
// file dialog and its "replace the file?" question and the print dialog speak French.
class TestQtFrench : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void builtIn();
    void standardButtons_data();
    void standardButtons();
    void dialogTexts_data();
    void dialogTexts();
    void fileDialogButtons();
    void frenchDefaultLocale();
};

void TestQtFrench::initTestCase() {
#ifndef RAVELUNE_QTBASE_FR_BUILT_IN
    QSKIP("built without Qt's French catalogue (qt6-translations-l10n)");
#endif
    QVERIFY(QLocale::system().language() != QLocale::French);
    host::prepareApplication(*qApp);
}

void TestQtFrench::builtIn() {
    // The portable and Windows copies carry no Qt folder: the catalogue is in the executable.
    QVERIFY(QFile::exists(QLatin1String(host::kQtFrenchDir) + QLatin1Char('/') +
                          QLatin1String(host::kQtFrenchName) + QStringLiteral(".qm")));
}

void TestQtFrench::standardButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Annuler");
    QTest::newRow("Open") << int(QDialogButtonBox::Open) << QStringLiteral("Ouvrir");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("Enregistrer");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("Oui");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("Non");
}

void TestQtFrench::standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    const auto which = static_cast<QDialogButtonBox::StandardButton>(button);
    QDialogButtonBox box(which);
    // Mnemonics aside ("&Oui").
    QCOMPARE(box.button(which)->text().remove(QLatin1Char('&')), text);
}

void TestQtFrench::dialogTexts_data() {
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::newRow("replace the file?")
        << QStringLiteral("QFileDialog")
        << QStringLiteral("%1 already exists.\nDo you want to replace it?")
        << QStringLiteral("Le fichier %1 existe déjà\nVoulez-vous l'écraser ?");
    QTest::newRow("file name") << QStringLiteral("QFileDialog") << QStringLiteral("File &name:")
                               << QStringLiteral("&Nom de fichier :");
    QTest::newRow("print") << QStringLiteral("QPrintDialog") << QStringLiteral("Print")
                           << QStringLiteral("Imprimer");
}

void TestQtFrench::dialogTexts() {
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, text);
    QCOMPARE(
        QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()),
        text);
}

void TestQtFrench::fileDialogButtons() {
    // Qt's own dialog, as the program shows it where the system offers none.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    QVERIFY2(texts.contains(QStringLiteral("Annuler")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Enregistrer")), qPrintable(texts.join(u'|')));
}

void TestQtFrench::frenchDefaultLocale() {
    // What Qt's dialogs take from the default locale (the print dialog's page units) is French
    // too.
    QCOMPARE(QLocale().language(), QLocale::French);
    QCOMPARE(QLocale().measurementSystem(), QLocale::MetricSystem);
}

QTEST_MAIN(TestQtFrench)
#include "tst_qt_french.moc"
