#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace ravelune::ui {

class Appearance;

// Where the actions menu goes, in window coordinates: under the button, 6 px below it, its
// right edge on the button's; above the button (6 px) when the room below is smaller than the
// menu plus 8 px and there is more room above than below.
QPoint actionsMenuPosition(const QRect& button, const QSize& menu, int windowHeight);

// The actions menu of a case panel. While open, a transparent layer over the whole window takes
// every click outside the menu and closes it. Its items: "Versions précédentes…", "Importer un
// relevé…", the analysis
// sheet's "Exporter la fiche (PDF)" and "Imprimer…", "Effacer".
class ActionsMenu final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionsMenu)

public:
    static constexpr int kMinWidth = 160;

    ActionsMenu(const Appearance& appearance, QWidget* window);

    // Opens at the button (a widget of the same window).
    void open(QWidget* button);
    void close();
    bool isOpen() const { return isVisible(); }
    QWidget* card() const { return m_card; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* versionsButton() const { return m_versions; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* printButton() const { return m_print; }

Q_SIGNALS:
    void clearChosen();
    void importChosen();
    void versionsChosen();
    void exportChosen();
    void printChosen();
    void openChanged(bool ouvert);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colorIcon();

    const Appearance& m_appearance;
    QWidget* m_card;
    QPushButton* m_import;
    QPushButton* m_versions;
    QPushButton* m_export;
    QPushButton* m_print;
    QPushButton* m_clear;
    QPointer<QWidget> m_button;
};

} // namespace ravelune::ui
