/*
 * Draws the timeline strip into an image that paintEvent only copies to the screen. New inputs are
 * compared with the old ones: a change of shape makes the bars grow again, a change of decoration
 * gives one still drawing, and both wait for a quiet delay. Each drawing lays the strip out for
 * the current width, keeps that layout with its width and progress, and renders it if the strip is
 * visible. Hiding drops the image but keeps the layout, from which the next paint makes it again.
 * Nothing is drawn before the first showing, which starts the first growing.
 */
#include "ui/timeline/FriseCanvas.h"

#include "ui/appearance/Appearance.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ravelune::ui {

using frise::FontRole;

namespace {

constexpr int kPixelsAnnee = 9;
constexpr int kPixelsDate = 8;
constexpr int kPixelsIndicatif = 9;
constexpr int kPixelsSinistre = 8;
constexpr int kLargeurParDefaut = 600;
// Texts of one font whose width and layout a strip remembers.
constexpr qsizetype kTextesRetenus = 1000;

QFont police(const QFont& base, int pixels, bool gras) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(gras ? QFont::Bold : QFont::Normal);
    return font;
}

// The four-iterator form of std::equal also compares the lengths, so a list that only gained or
// lost an entry counts as different. The order of the entries matters too.
bool memesSinistres(const std::vector<rules::Sinistre>& a, const std::vector<rules::Sinistre>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const rules::Sinistre& x, const rules::Sinistre& y) {
                          return x.date == y.date && x.type == y.type &&
                                 x.resp.texte() == y.resp.texte();
                      });
}

} // namespace

// Fonts and metrics are picked with the same index, so both lists must keep the same order. The
// metrics are built from m_fonts, which therefore has to be declared before them.
FriseFonts::FriseFonts(const QFont& base)
    : m_base(base), m_fonts{police(base, kPixelsAnnee, false), police(base, kPixelsDate, false),
                            police(base, kPixelsIndicatif, true),
                            police(base, kPixelsSinistre, true)},
      m_metrics{QFontMetricsF(m_fonts[0]), QFontMetricsF(m_fonts[1]), QFontMetricsF(m_fonts[2]),
                QFontMetricsF(m_fonts[3])} {}

// Measures a text once per font and remembers the result; the layout asks for the same widths at
// each frame of a growing.
double FriseFonts::largeur(FontRole police, const QString& texte) const {
    QHash<QString, double>& cache = m_cache[index(police)];
    const auto it = cache.constFind(texte);
    if (it != cache.constEnd())
        return *it;
    const double largeur = m_metrics[index(police)].horizontalAdvance(texte);
    // Every text typed in a label passes through here: start afresh now and then.
    if (cache.size() >= kTextesRetenus)
        cache.clear();
    cache.insert(texte, largeur);
    return largeur;
}

void FriseFonts::draw(QPainter& painter, FontRole police, double centre, double base,
                      const QString& texte) const {
    QHash<QString, QStaticText>& cache = m_textes[index(police)];
    auto it = cache.find(texte);
    if (it == cache.end()) {
        // Clearing invalidates the iterator, which is why the insertion below assigns it anew.
        if (cache.size() >= kTextesRetenus)
            cache.clear();
        QStaticText statique(texte);
        // Keeps a label that looks like markup from being read as rich text.
        statique.setTextFormat(Qt::PlainText);
        it = cache.insert(texte, statique);
    }
    const QFont& font = m_fonts[index(police)];
    if (painter.font() != font)
        painter.setFont(font);
    // Static text is placed by its top left corner, while callers give a centre and a baseline.
    // For centre 100, width 30, baseline 20 and ascent 7, the corner is at (85, 13).
    painter.drawStaticText(
        QPointF(centre - largeur(police, texte) / 2, base - m_metrics[index(police)].ascent()),
        *it);
}

// The function refers to this object and its caches, so it must not be kept longer than the fonts;
// draw passes it straight to the layout.
frise::Measure FriseFonts::measure() const {
    return [this](FontRole police, const QString& texte) { return largeur(police, texte); };
}

// Compares what makes the bars grow again when it changes, including the bar colour. Rows are
// compared by position, so the same periods in another order are another shape.
bool sameShape(const FriseInputs& a, const FriseInputs& b) {
    if (a.dateEffet != b.dateEffet || a.totalMonths != b.totalMonths ||
        a.filterType != b.filterType || a.immatFilter != b.immatFilter ||
        a.barColor != b.barColor || a.periodes.size() != b.periodes.size())
        return false;
    for (std::size_t i = 0; i < a.periodes.size(); ++i) {
        const frise::FriseRow& x = a.periodes[i];
        const frise::FriseRow& y = b.periodes[i];
        if (x.debut != y.debut || x.fin != y.fin || x.type != y.type || x.immat != y.immat)
            return false;
    }
    return true;
}

// Compares what is drawn over the bars: claims, and each row's indicatif and échéance. A change
// here alone is redrawn without growing.
bool sameDecoration(const FriseInputs& a, const FriseInputs& b) {
    if (a.periodes.size() != b.periodes.size() || !memesSinistres(a.sinistres, b.sinistres))
        return false;
    for (std::size_t i = 0; i < a.periodes.size(); ++i) {
        const frise::FriseRow& x = a.periodes[i];
        const frise::FriseRow& y = b.periodes[i];
        if (x.indicatif != y.indicatif || x.echeance.texte() != y.echeance.texte())
            return false;
    }
    return true;
}

FriseCanvas::FriseCanvas(const Appearance& appearance, store::TimerScheduler& timers,
                         FrameClock clock, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_timers(timers), m_clock(std::move(clock)),
      m_fonts(appearance.font()), m_dark(appearance.isDark()) {
    setObjectName(QStringLiteral("friseCanvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(frise::kHauteurMin);
    connect(&appearance, &Appearance::changed, this, &FriseCanvas::onAppearance);
}

// The timers' callbacks capture this strip, and the window may outlive it, so both ties are cut
// here.
FriseCanvas::~FriseCanvas() {
    stopGrowing();
    cancel(m_quietTimer);
    cancel(m_resizeTimer);
    cancel(m_densityTimer);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// Resets the caller's id as well, so cancelling twice is harmless and 0 keeps meaning that nothing
// is pending.
void FriseCanvas::cancel(store::TimerScheduler::TimerId& timer) {
    if (timer != 0)
        m_timers.cancel(timer);
    timer = 0;
}

QSize FriseCanvas::sizeHint() const {
    return {kLargeurParDefaut, height()};
}

QSize FriseCanvas::minimumSizeHint() const {
    return {0, height()};
}

void FriseCanvas::setInputs(FriseInputs inputs) {
    // Both comparisons need the old inputs, so they come before the move.
    const bool forme = sameShape(m_inputs, inputs);
    const bool decor = sameDecoration(m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (forme && decor)
        return;
    request(forme ? Demande::Immobile : Demande::Croissance);
}

void FriseCanvas::request(Demande demande) {
    // Before the first showing there is nothing to redraw: showing grows the bars anyway.
    if (!m_shown)
        return;
    // The latest request replaces the one still waiting and starts the delay again, so a burst of
    // changes gets a single answer.
    m_demande = demande;
    cancel(m_quietTimer);
    m_quietTimer = m_timers.start(kFriseQuietMs, [this] {
        m_quietTimer = 0;
        onQuiet();
    });
}

void FriseCanvas::onQuiet() {
    if (m_demande == Demande::Croissance) {
        startGrowing();
    } else {
        stopGrowing();
        draw(1);
    }
}

void FriseCanvas::startGrowing() {
    stopGrowing();
    // The frames of this growing carry the token. Any later stop or start changes m_token, and a
    // frame with the old one then ends without drawing or starting another.
    const quint64 token = ++m_token;
    m_growStart = m_clock();
    m_frameTimer = m_timers.start(kFrameMs, [this, token] { frame(token); });
}

void FriseCanvas::stopGrowing() {
    ++m_token;
    cancel(m_frameTimer);
}

void FriseCanvas::frame(quint64 token) {
    m_frameTimer = 0;
    if (token != m_token)
        return;
    // Progress follows the clock, not the number of frames: late frames jump ahead instead of
    // making the growing longer. The clamp makes the last frame exactly 1, which ends the chain.
    const double t =
        std::clamp(static_cast<double>(m_clock() - m_growStart) / kFriseGrowMs, 0.0, 1.0);
    draw(frise::progression(t));
    if (t < 1)
        m_frameTimer = m_timers.start(kFrameMs, [this, token] { frame(token); });
}

// Falls back on the parent's inner width, then on 600, when the strip has not been given a width
// yet.
int FriseCanvas::drawingWidth() const {
    if (width() > 0)
        return width();
    if (const QWidget* parent = parentWidget()) {
        const int inner = parent->contentsRect().width();
        if (inner > 0)
            return inner;
    }
    return kLargeurParDefaut;
}

// Lays the strip out at progress p, where 1 means full bars. The width and progress are kept
// because render may run later, from a paint, and must give the same picture. Without an effect
// date there is nothing to lay out, and the strip is left empty.
void FriseCanvas::draw(double p) {
    const int largeur = drawingWidth();
    m_lastWidth = largeur;
    m_lastProgress = p;
    ++m_drawings;
    if (!m_inputs.dateEffet) {
        m_drawing = {};
        m_image = QImage();
        update();
        return;
    }
    m_drawing = frise::layOut({*m_inputs.dateEffet, m_inputs.totalMonths, m_inputs.filterType,
                               m_inputs.immatFilter, m_inputs.periodes, m_inputs.sinistres},
                              m_fonts.measure(), largeur);
    // The picture is made for the strip on screen: a hidden strip waits for its next paint.
    if (isVisible())
        render();
    else
        m_image = QImage();
    // Changing the height can bring a resize event back in here. It stops there because
    // m_lastWidth already holds the width just drawn.
    if (height() != m_drawing.H)
        setFixedHeight(m_drawing.H);
    update();
}

void FriseCanvas::render() {
    // The image is sized in device pixels: a strip 600 wide at density 1.5 gets 900 pixels. With
    // the ratio set on the image, painting still uses logical coordinates.
    const qreal q = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    const QSize pixels(static_cast<int>(std::lround(m_lastWidth * q)),
                       static_cast<int>(std::lround(m_drawing.H * q)));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(q);
    // The image is reused while its size stays the same, so the previous frame must be wiped
    // first.
    m_image.fill(Qt::transparent);
    QPainter painter(&m_image);
    paintFrise(painter, m_drawing, FrisePalette::of(m_appearance.tokens()), m_fonts,
               m_inputs.barColor, m_lastProgress);
}

void FriseCanvas::paintEvent(QPaintEvent*) {
    // Moved to a screen of another density: drawn again, still, for the new one, once this
    // paint is over; until then the old picture is shown scaled.
    if (!m_image.isNull() && !animating() && m_densityTimer == 0 &&
        m_image.devicePixelRatio() != devicePixelRatioF())
        m_densityTimer = m_timers.start(0, [this] {
            m_densityTimer = 0;
            draw(1);
        });
    // Shown again after being hidden: the picture of the last drawing, made anew.
    if (m_image.isNull() && m_inputs.dateEffet && m_lastWidth > 0 && m_drawings > 0)
        render();
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_image);
}

void FriseCanvas::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden case keeps no picture it can make again in a frame: its strip is drawn from the
    // layout it keeps when it is shown again, still (a growing hidden from view is over).
    if (animating()) {
        stopGrowing();
        // Without this, the strip would come back with its bars stopped at the length they had
        // when it was hidden.
        m_lastProgress = 1;
    }
    m_image = QImage();
}

void FriseCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The strip may have moved to another window since it was last shown, so the filter moves with
    // it. A strip that is its own window needs no filter, as it gets its own resize events.
    if (QWidget* fenetre = window(); fenetre != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = fenetre;
        if (fenetre && fenetre != this)
            fenetre->installEventFilter(this);
    }
    if (m_shown)
        return;
    m_shown = true;
    startGrowing();
}

void FriseCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone needs no drawing. A new width is drawn at once with full bars,
    // which ends a running growing.
    if (!m_shown || width() == 0 || width() == m_lastWidth)
        return;
    stopGrowing();
    draw(1);
}

bool FriseCanvas::eventFilter(QObject* watched, QEvent* event) {
    // Each resize of the window pushes the drawing back, so it comes once the window has settled.
    // The event is only observed and still reaches the window.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && m_shown) {
        cancel(m_resizeTimer);
        m_resizeTimer = m_timers.start(kFriseResizeQuietMs, [this] {
            m_resizeTimer = 0;
            stopGrowing();
            draw(1);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void FriseCanvas::onAppearance() {
    const bool dark = m_appearance.isDark();
    // New fonts come with empty caches, so no width measured in the old font survives. This is
    // done even before the first showing, so that the first layout measures with the right font.
    if (m_appearance.font() != m_fonts.base())
        m_fonts = FriseFonts(m_appearance.font());
    if (!m_shown)
        return;
    if (dark != m_dark) {
        m_dark = dark;
        draw(1);
        return;
    }
    // An accent change: the effect-date edge follows at once, without stopping a growing.
    if (!animating())
        draw(1);
}

} // namespace ravelune::ui
