#include "ShellFixture.h"
#include "app/AppHeader.h"
#include "app/ShellTabBar.h"
#include "app/UpdateState.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/IconButton.h"

#include <QLabel>
#include <QSignalSpy>

using namespace ravelune;
using testing::ShellFixture;

namespace {
constexpr char kUsual[] = "Données enregistrées localement";
}

class TestShellHeader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusText_data();
    void statusText();
    void brandAndSizes();
    void downloadShownInTheHeader();
    void themeButtonSwitchesMode();
    void themeButtonIsInertUnderANamedTheme();
    void narrowWindowLeavesOutSubtitleAndUsualText();
    void settingsOpenAndClose();
};

void TestShellHeader::statusText_data() {
    QTest::addColumn<QString>("etat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emphasised");
    QTest::newRow("download") << QStringLiteral("telechargement")
                              << QStringLiteral(" Téléchargement de la version 1.0.4… 37 % ")
                              << true;
    QTest::newRow("install")
        << QStringLiteral("installation")
        << QStringLiteral(" Installation de la version 1.0.4, l'application va redémarrer… ")
        << true;
    for (const char* etat : {"inactif", "controle", "aucune", "echec"})
        QTest::newRow(etat) << QString::fromLatin1(etat) << QString::fromUtf8(kUsual) << false;
}

void TestShellHeader::statusText() {
    QFETCH(QString, etat);
    QFETCH(QString, text);
    QFETCH(bool, emphasised);
    const app::HeaderStatus status = app::headerStatus(etat, QStringLiteral("1.0.4"), 37);
    QCOMPARE(status.text, text);
    QCOMPARE(status.emphasised, emphasised);
    QCOMPARE(status.usual, !emphasised);
}

void TestShellHeader::brandAndSizes() {
    ShellFixture shell;
    shell.start();
    QCOMPARE(shell.find<QLabel>("brandName")->text(), QStringLiteral("Ravelune"));
    QCOMPARE(shell.find<QLabel>("brandSubtitle")->text(), QStringLiteral("Portable"));
    QCOMPARE(shell.find<QLabel>("brandVersion")->text(), QStringLiteral("v1.0.3"));
    QCOMPARE(shell.find<QLabel>("statusText")->text(), QString::fromUtf8(kUsual));
    QCOMPARE(shell.find<ui::IconButton>("settingsButton")->text(), QStringLiteral(" Paramètres "));
    QCOMPARE(shell.find<QWidget>("brandDot")->size(), QSize(8, 8));
    QCOMPARE(shell.find<ui::IconButton>("themeToggle")->width(), 34);

    auto* header = shell.find<app::AppHeader>("appHeader");
    auto* bar = shell.find<app::ShellTabBar>("shellTabBar");
    QCOMPARE(header->geometry(), QRect(0, 0, 1500, 52));
    QCOMPARE(bar->geometry(), QRect(0, 52, 1500, 44));
    QCOMPARE(shell.find<QWidget>("contentArea")->geometry(), QRect(0, 96, 1500, 940 - 96));
    // Brand 18 px from the left edge, " Paramètres " 14 px from the right one.
    QCOMPARE(shell.find<QWidget>("brandDot")->x(), 18);
    const QWidget* settings = shell.find<QWidget>("settingsButton");
    QCOMPARE(settings->geometry().right(), 1500 - 14 - 1);
}

void TestShellHeader::downloadShownInTheHeader() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* status = shell.find<QLabel>("statusText");
    QCOMPARE(status->property("tone").toString(), QStringLiteral("muted"));
    app::UpdateState& update = window.updateState();
    update.setVersionDisponible(QStringLiteral("1.0.4"));
    update.setEtat(QLatin1String(app::UpdateState::kTelechargement));
    update.setProgression(37);
    QCOMPARE(status->text(), QStringLiteral(" Téléchargement de la version 1.0.4… 37 % "));
    QCOMPARE(status->property("tone").toString(), QStringLiteral("accent"));
    // Drawn in the accent colour, semi-bold.
    QCOMPARE(status->palette().color(QPalette::WindowText),
             window.appearance().color(ui::Token::Accent));
    update.setEtat(QLatin1String(app::UpdateState::kInstallation));
    QCOMPARE(status->text(),
             QStringLiteral(" Installation de la version 1.0.4, l'application va redémarrer… "));
}

void TestShellHeader::themeButtonSwitchesMode() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* button = shell.find<ui::IconButton>("themeToggle");
    QCOMPARE(button->toolTip(), QStringLiteral("Mode sombre"));
    QCOMPARE(button->glyph(), ui::Glyph::Moon);
    auto* header = shell.find<QWidget>("appHeader");
    QCOMPARE(header->grab().toImage().pixelColor(700, 20), QColor(Qt::white));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(window.appearance().isDark());
    QCOMPARE(button->toolTip(), QStringLiteral("Mode clair"));
    QCOMPARE(button->glyph(), ui::Glyph::Sun);
    QCOMPARE(shell.memory.stored(store::keys::theme), QStringLiteral("dark"));
    // Everything repaints at once from the dark tokens.
    QCOMPARE(header->grab().toImage().pixelColor(700, 20), QColor(0x1e, 0x25, 0x30));
    QCOMPARE(window.grab().toImage().pixelColor(200, 600), QColor(0x13, 0x17, 0x1f));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!window.appearance().isDark());
    QCOMPARE(shell.memory.stored(store::keys::theme), QStringLiteral("light"));
}

void TestShellHeader::themeButtonIsInertUnderANamedTheme() {
    ShellFixture shell;
    shell.memory.put(store::keys::themePerso, QStringLiteral("evergreen-seashell"));
    app::MainWindow& window = shell.start();
    QTest::mouseClick(shell.find<ui::IconButton>("themeToggle"), Qt::LeftButton);
    QVERIFY(!window.appearance().isDark());
    QVERIFY(!shell.memory.stored(store::keys::theme));
    QVERIFY(!window.appearance().displayedAccent());
    QCOMPARE(window.grab().toImage().pixelColor(200, 600), QColor(0xff, 0xf6, 0xdf));
}

void TestShellHeader::narrowWindowLeavesOutSubtitleAndUsualText() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* subtitle = shell.find<QLabel>("brandSubtitle");
    auto* status = shell.find<QLabel>("statusText");
    QVERIFY(subtitle->isVisible());
    QVERIFY(status->isVisible());
    // Narrower than the window allows: only the header's own rule is looked at here.
    window.setMinimumSize(0, 0);
    window.resize(700, 700);
    QVERIFY(!subtitle->isVisible());
    QVERIFY(!status->isVisible());
    QVERIFY(shell.find<QLabel>("brandName")->isVisible());

    window.updateState().setVersionDisponible(QStringLiteral("1.0.4"));
    window.updateState().setEtat(QLatin1String(app::UpdateState::kTelechargement));
    QVERIFY(status->isVisible());
    window.updateState().setEtat(QLatin1String(app::UpdateState::kEchec));
    QVERIFY(!status->isVisible());

    window.resize(721, 700);
    QVERIFY(subtitle->isVisible());
    QVERIFY(status->isVisible());
    window.resize(720, 700);
    QVERIFY(!subtitle->isVisible());
}

void TestShellHeader::settingsOpenAndClose() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    QVERIFY(!window.ouvert());
    QTest::mouseClick(shell.find<ui::IconButton>("settingsButton"), Qt::LeftButton);
    QVERIFY(window.ouvert());
    QWidget* dialog = shell.find<QWidget>("settingsDialog");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), window.centralWidget()->rect());
    QTest::mouseClick(shell.find<QWidget>("settingsClose"), Qt::LeftButton);
    QVERIFY(!window.ouvert());
    QVERIFY(dialog->isHidden());
}

QTEST_MAIN(TestShellHeader)
#include "tst_shell_header.moc"
