#include "ui/timeline/GrowingTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>

namespace ravelune::ui {

GrowingTextEdit::GrowingTextEdit(int lignesMin, int hauteurMin, QWidget* parent)
    : QTextEdit(parent), m_lignesMin(lignesMin), m_hauteurMin(hauteurMin) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(this, &QTextEdit::textChanged, this, &GrowingTextEdit::ajusterHauteur);
}

void GrowingTextEdit::remplacerTexte(const QString& texte) {
    if (texte == toPlainText())
        return;
    {
        const QSignalBlocker silence(this);
        setPlainText(texte);
        appliquerInterligne();
    }
    ajusterHauteur();
}

void GrowingTextEdit::setCouleurIndication(const QColor& couleur) {
    m_couleurIndication = couleur;
    viewport()->update();
}

void GrowingTextEdit::setInterligne(int pourcent) {
    m_interligne = pourcent;
    const QSignalBlocker silence(this);
    appliquerInterligne();
}

void GrowingTextEdit::appliquerInterligne() {
    // Set on every block once; new blocks typed later take the format of the block they split.
    const bool annulable = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextBlockFormat format;
    format.setLineHeight(m_interligne, QTextBlockFormat::ProportionalHeight);
    QTextCursor curseur(document());
    curseur.select(QTextCursor::Document);
    curseur.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(annulable);
}

int GrowingTextEdit::hauteurLignes(int lignes) const {
    const qreal ligne = fontMetrics().lineSpacing() * m_interligne / 100.0;
    return static_cast<int>(std::ceil(lignes * ligne + 2 * document()->documentMargin()));
}

void GrowingTextEdit::ajusterHauteur() {
    const int largeur = viewport()->width();
    if (largeur > 0)
        document()->setTextWidth(largeur);
    m_largeurMiseEnPage = largeur;
    const int contenu = static_cast<int>(std::ceil(document()->size().height()));
    const QMargins marges = contentsMargins();
    const QMargins vue = viewportMargins();
    const int cadre = marges.top() + marges.bottom() + vue.top() + vue.bottom();
    const int hauteur =
        std::max({m_hauteurMin, hauteurLignes(m_lignesMin) + cadre, contenu + cadre});
    if (hauteur != height())
        setFixedHeight(hauteur);
    verticalScrollBar()->setValue(0);
}

void GrowingTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!document()->isEmpty() || m_indication.isEmpty())
        return;
    QPainter painter(viewport());
    QFont police = font();
    police.setItalic(true);
    painter.setFont(police);
    painter.setPen(m_couleurIndication);
    const qreal marge = document()->documentMargin();
    const QRectF zone = QRectF(viewport()->rect()).adjusted(marge, marge, -marge, -marge);
    painter.drawText(zone, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_indication);
}

void GrowingTextEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // A context menu of the area takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusPerdu();
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width wraps the lines differently.
    if (viewport()->width() != m_largeurMiseEnPage)
        ajusterHauteur();
}

void GrowingTextEdit::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    ajusterHauteur();
}

void GrowingTextEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        ajusterHauteur();
}

} // namespace ravelune::ui
