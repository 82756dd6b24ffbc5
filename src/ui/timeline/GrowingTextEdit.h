#pragma once

#include <QTextEdit>

namespace ravelune::ui {

// A plain-text area as tall as its content (never less than its minimum), so it never shows a
// scroll bar, with an italic placeholder and a proportional line height.
class GrowingTextEdit final : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GrowingTextEdit)

public:
    // `lignesMin` lines high at least, and never less than `hauteurMin` pixels.
    GrowingTextEdit(int lignesMin, int hauteurMin, QWidget* parent = nullptr);

    // Replaces the whole text without it counting as typing (no `textChanged`).
    void remplacerTexte(const QString& texte);
    void setIndication(const QString& texte) { m_indication = texte; }
    QString indication() const { return m_indication; }
    void setCouleurIndication(const QColor& couleur);
    // Line height in percent of the font's (150: one and a half).
    void setInterligne(int pourcent);
    // Fits the height to the content now.
    void ajusterHauteur();

Q_SIGNALS:
    void focusPerdu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void appliquerInterligne();
    int hauteurLignes(int lignes) const;

    int m_lignesMin;
    int m_hauteurMin;
    int m_interligne = 100;
    int m_largeurMiseEnPage = -1;
    QString m_indication;
    QColor m_couleurIndication;
};

} // namespace ravelune::ui
