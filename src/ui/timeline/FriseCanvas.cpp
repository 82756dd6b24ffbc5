#include "ui/timeline/FriseCanvas.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/timeline/FriseFormes.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ravelune::ui {

using frise::Police;

namespace {

constexpr int kPixelsAnnee = 9;
constexpr int kPixelsDate = 8;
constexpr int kPixelsIndicatif = 9;
constexpr int kPixelsSinistre = 8;
constexpr int kLargeurParDefaut = 600;
// Texts of one font whose width and layout a strip remembers.
constexpr qsizetype kTextesRetenus = 1000;

constexpr double kRayonPiste = 4;
constexpr double kRayonBarre = 2;
constexpr double kTrait = 0.8;
constexpr double kTraitAnnee = 1.5;
constexpr double kTraitTirets = 1.5;
constexpr double kTraitBordFenetre = 2;
constexpr double kTraitPoint = 1.5;
constexpr double kHaloCroix = 4;
constexpr double kTraitCroix = 2;
// Claim connectors are drawn fainter than their caption.
constexpr double kOpaciteConnecteurSombre = 0.42;
constexpr double kOpaciteConnecteurClair = 0.34;

QFont police(const QFont& base, int pixels, bool gras) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(gras ? QFont::Bold : QFont::Normal);
    return font;
}

QPen plume(const QColor& couleur, double largeur, Qt::PenCapStyle bout = Qt::FlatCap) {
    QPen pen(couleur, largeur);
    pen.setCapStyle(bout);
    return pen;
}

// 3 px drawn, 2 px left out, whatever the width.
QPen tirets(const QColor& couleur, double largeur) {
    QPen pen = plume(couleur, largeur);
    pen.setDashPattern({3 / largeur, 2 / largeur});
    return pen;
}

// A vertical line of the current pen. A solid one with flat ends is its own rectangle: snapped
// to whole device pixels and filled without antialiasing, it is crisp and the raster engine fills
// it at once, where a fractional one goes through coverage spans handed to worker threads.
void ligneVerticale(QPainter& painter, double x, double y1, double y2) {
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap) {
        painter.drawLine(QPointF(x, y1), QPointF(x, y2));
        return;
    }
    const double largeur = pen.widthF();
    const QRectF trait(x - largeur / 2, std::min(y1, y2), largeur, std::abs(y2 - y1));
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale) {
        painter.fillRect(trait, pen.color());
        return;
    }
    const double gauche = std::round(trait.left() * t.m11() + t.dx());
    const double haut = std::round(trait.top() * t.m22() + t.dy());
    const double bas = std::round(trait.bottom() * t.m22() + t.dy());
    const double pixels = std::max(1.0, std::round(trait.width() * t.m11()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF((gauche - t.dx()) / t.m11(), (haut - t.dy()) / t.m22(),
                            pixels / t.m11(), (bas - haut) / t.m22()),
                     pen.color());
    painter.setRenderHint(QPainter::Antialiasing);
}

void texteCentre(QPainter& painter, const FrisePolices& polices, Police police, double centre,
                 double base, const QString& texte) {
    polices.dessiner(painter, police, centre, base, texte);
}

QColor couleurNiveau(const FrisePalette& palette, rules::CrmControles::NiveauResp niveau) {
    switch (niveau) {
    case rules::CrmControles::NiveauResp::Nulle:
        return palette.vert;
    case rules::CrmControles::NiveauResp::Partielle:
        return palette.ambre;
    case rules::CrmControles::NiveauResp::Totale:
        return palette.rouge;
    }
    return palette.vert;
}

bool memesSinistres(const std::vector<rules::Sinistre>& a, const std::vector<rules::Sinistre>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const rules::Sinistre& x, const rules::Sinistre& y) {
                          return x.date == y.date && x.type == y.type &&
                                 x.resp.texte() == y.resp.texte();
                      });
}

} // namespace

FrisePolices::FrisePolices(const QFont& base)
    : m_base(base), m_fonts{police(base, kPixelsAnnee, false), police(base, kPixelsDate, false),
                            police(base, kPixelsIndicatif, true),
                            police(base, kPixelsSinistre, true)},
      m_metrics{QFontMetricsF(m_fonts[0]), QFontMetricsF(m_fonts[1]), QFontMetricsF(m_fonts[2]),
                QFontMetricsF(m_fonts[3])} {}

double FrisePolices::largeur(Police police, const QString& texte) const {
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

void FrisePolices::dessiner(QPainter& painter, Police police, double centre, double base,
                            const QString& texte) const {
    QHash<QString, QStaticText>& cache = m_textes[index(police)];
    auto it = cache.find(texte);
    if (it == cache.end()) {
        if (cache.size() >= kTextesRetenus)
            cache.clear();
        QStaticText statique(texte);
        statique.setTextFormat(Qt::PlainText);
        it = cache.insert(texte, statique);
    }
    const QFont& font = m_fonts[index(police)];
    if (painter.font() != font)
        painter.setFont(font);
    painter.drawStaticText(
        QPointF(centre - largeur(police, texte) / 2, base - m_metrics[index(police)].ascent()),
        *it);
}

frise::Mesure FrisePolices::mesure() const {
    return [this](Police police, const QString& texte) { return largeur(police, texte); };
}

bool memeForme(const FriseInputs& a, const FriseInputs& b) {
    if (a.dateEffet != b.dateEffet || a.totalMonths != b.totalMonths ||
        a.filterType != b.filterType || a.immatFilter != b.immatFilter ||
        a.barColor != b.barColor || a.periodes.size() != b.periodes.size())
        return false;
    for (std::size_t i = 0; i < a.periodes.size(); ++i) {
        const frise::LigneFrise& x = a.periodes[i];
        const frise::LigneFrise& y = b.periodes[i];
        if (x.debut != y.debut || x.fin != y.fin || x.type != y.type || x.immat != y.immat)
            return false;
    }
    return true;
}

bool memeDecor(const FriseInputs& a, const FriseInputs& b) {
    if (a.periodes.size() != b.periodes.size() || !memesSinistres(a.sinistres, b.sinistres))
        return false;
    for (std::size_t i = 0; i < a.periodes.size(); ++i) {
        const frise::LigneFrise& x = a.periodes[i];
        const frise::LigneFrise& y = b.periodes[i];
        if (x.indicatif != y.indicatif || x.echeance.texte() != y.echeance.texte())
            return false;
    }
    return true;
}

namespace {

void paintPiste(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.piste);
    painter.drawPolygon(frise::rectangleArrondi(
        QRectF(frise::kMarge, d.T, d.L, frise::kHauteurPiste), kRayonPiste));
}

void paintGraduations(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette) {
    const double T = d.T;
    painter.setBrush(Qt::NoBrush);
    for (const frise::Graduation& g : d.graduations) {
        if (g.janvier) {
            painter.setPen(plume(palette.graduationAnnee, kTraitAnnee));
            ligneVerticale(painter, g.x, T - 8, T + 28);
        } else {
            painter.setPen(plume(palette.graduation, kTrait));
            ligneVerticale(painter, g.x, T - 4, T + 24);
        }
    }
}

void paintBarres(QPainter& painter, const frise::Disposition& d, const QColor& barColor, double p) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor);
    for (const frise::Barre& barre : d.barres) {
        if (const std::optional<frise::Segment> s = frise::barreVisible(barre, p, d.L))
            painter.drawPolygon(frise::rectangleArrondi(
                QRectF(s->gauche, d.T, s->droite - s->gauche, frise::kHauteurPiste), kRayonBarre));
    }
    painter.setBrush(Qt::NoBrush);
}

// The anniversaries' dashes and the lines from the track to every text placed.
void paintConnecteurs(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette) {
    const double T = d.T;
    painter.setPen(tirets(palette.echeance, kTraitTirets));
    for (const frise::MarqueEcheance& marque : d.echeances)
        ligneVerticale(painter, marque.x, T - 3, T + 23);

    painter.setPen(plume(palette.connecteurDate, kTrait));
    for (const frise::DatePeriode& date : d.dates)
        ligneVerticale(painter, date.x, T - 1, d.baseDates + 2);
    painter.setPen(plume(palette.connecteurEcheance, kTrait));
    for (const frise::MarqueEcheance& marque : d.echeances) {
        if (marque.centre)
            ligneVerticale(painter, marque.x, T + 24, T + 27);
    }
    painter.setPen(plume(palette.connecteurLabel, kTrait));
    for (const frise::LabelPeriode& label : d.labels)
        ligneVerticale(painter, label.point, label.connecteurDe, label.connecteurA);
    const double opacite = palette.sombre ? kOpaciteConnecteurSombre : kOpaciteConnecteurClair;
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        if (!marque.centre)
            continue;
        painter.setPen(
            plume(colors::withAlpha(couleurNiveau(palette, marque.niveau), opacite), kTrait));
        ligneVerticale(painter, marque.x, T + 24, marque.connecteurA);
    }
}

void paintAnnees(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette,
                 const FrisePolices& polices) {
    painter.setPen(palette.annee);
    for (const frise::Graduation& g : d.graduations) {
        if (g.janvier)
            texteCentre(painter, polices, Police::Annee, g.x, d.baseAnnees,
                        QString::number(g.annee));
    }
}

// The dates, anniversaries, period labels and claim captions placed.
void paintTextes(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette,
                 const FrisePolices& polices) {
    painter.setPen(palette.date);
    for (const frise::DatePeriode& date : d.dates)
        texteCentre(painter, polices, Police::Date, date.centre, d.baseDates, date.texte);
    painter.setPen(palette.echeance);
    for (const frise::MarqueEcheance& marque : d.echeances) {
        if (marque.centre)
            texteCentre(painter, polices, Police::Date, *marque.centre, d.baseEcheances,
                        marque.texte);
    }
    painter.setPen(palette.label);
    for (const frise::LabelPeriode& label : d.labels) {
        for (qsizetype i = 0; i < label.lignes.size(); ++i)
            texteCentre(painter, polices, Police::Indicatif, label.centre,
                        label.bases[static_cast<std::size_t>(i)], label.lignes[i]);
    }
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        if (!marque.centre)
            continue;
        painter.setPen(couleurNiveau(palette, marque.niveau));
        texteCentre(painter, polices, Police::Sinistre, *marque.centre, marque.base, marque.texte);
    }
}

// A white dot with its outline at each labelled period's end: the outline's disc, then the
// white inside it.
void paintPoints(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette) {
    for (const frise::LabelPeriode& label : d.labels) {
        const QPointF centre(label.point, d.M);
        painter.setBrush(palette.pointBord);
        painter.drawPolygon(frise::cercle(centre, frise::kRayonPoint + kTraitPoint / 2));
        painter.setBrush(palette.pointFond);
        painter.drawPolygon(frise::cercle(centre, frise::kRayonPoint - kTraitPoint / 2));
    }
}

void paintCroix(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette) {
    const double b = frise::kBrancheCroix;
    // Each stroke of a cross is the area its round-ended line covers; the two are filled
    // as one shape, so the see-through halo is not laid twice where they cross.
    const auto croix = [&](double x, double largeur) {
        QPainterPath traits;
        traits.setFillRule(Qt::WindingFill);
        traits.addPolygon(frise::stade(QPointF(x - b, d.M - b), QPointF(x + b, d.M + b), largeur));
        traits.addPolygon(frise::stade(QPointF(x + b, d.M - b), QPointF(x - b, d.M + b), largeur));
        painter.drawPath(traits);
    };
    for (const frise::MarqueSinistre& marque : d.sinistres) {
        painter.setBrush(palette.halo);
        croix(marque.x, kHaloCroix);
        painter.setBrush(couleurNiveau(palette, marque.niveau));
        croix(marque.x, kTraitCroix);
    }
}

void paintBordsFenetre(QPainter& painter, const frise::Disposition& d,
                       const FrisePalette& palette) {
    const double T = d.T;
    painter.setPen(tirets(palette.debutFenetre, kTraitTirets));
    ligneVerticale(painter, frise::kMarge, T - 6, T + 26);
    painter.setPen(plume(palette.accent, kTraitBordFenetre));
    ligneVerticale(painter, frise::kMarge + d.L, T - 6, T + 26);
}

} // namespace

// Bars over the ticks; year labels at every frame of the growing animation, the other marks
// and texts once the bars are grown.
void peindreFrise(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette,
                  const FrisePolices& polices, const QColor& barColor, double p) {
    if (d.vide)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    paintPiste(painter, d, palette);
    paintGraduations(painter, d, palette);
    paintBarres(painter, d, barColor, p);
    if (p >= 1)
        paintConnecteurs(painter, d, palette);
    paintAnnees(painter, d, palette, polices);
    if (p >= 1)
        paintTextes(painter, d, palette, polices);
    painter.setPen(Qt::NoPen);
    if (p > 0)
        paintPoints(painter, d, palette);
    if (p >= 1)
        paintCroix(painter, d, palette);
    painter.setBrush(Qt::NoBrush);
    paintBordsFenetre(painter, d, palette);
}

FriseCanvas::FriseCanvas(const Appearance& appearance, store::TimerScheduler& timers,
                         FrameClock clock, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_timers(timers), m_clock(std::move(clock)),
      m_polices(appearance.font()), m_dark(appearance.isDark()) {
    setObjectName(QStringLiteral("friseCanvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(frise::kHauteurMin);
    connect(&appearance, &Appearance::changed, this, &FriseCanvas::onAppearance);
}

FriseCanvas::~FriseCanvas() {
    stopGrowing();
    cancel(m_quietTimer);
    cancel(m_resizeTimer);
    cancel(m_densityTimer);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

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
    const bool forme = memeForme(m_inputs, inputs);
    const bool decor = memeDecor(m_inputs, inputs);
    m_inputs = std::move(inputs);
    if (forme && decor)
        return;
    request(forme ? Demande::Immobile : Demande::Croissance);
}

void FriseCanvas::request(Demande demande) {
    // Before the first showing there is nothing to redraw: showing grows the bars anyway.
    if (!m_shown)
        return;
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
    const double t =
        std::clamp(static_cast<double>(m_clock() - m_growStart) / kFriseGrowMs, 0.0, 1.0);
    draw(frise::progression(t));
    if (t < 1)
        m_frameTimer = m_timers.start(kFrameMs, [this, token] { frame(token); });
}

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

void FriseCanvas::draw(double p) {
    const int largeur = drawingWidth();
    m_lastWidth = largeur;
    m_lastProgress = p;
    ++m_drawings;
    if (!m_inputs.dateEffet) {
        m_disposition = {};
        m_image = QImage();
        update();
        return;
    }
    m_disposition = frise::disposer({*m_inputs.dateEffet, m_inputs.totalMonths, m_inputs.filterType,
                                     m_inputs.immatFilter, m_inputs.periodes, m_inputs.sinistres},
                                    m_polices.mesure(), largeur);
    const qreal q = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    const QSize pixels(static_cast<int>(std::lround(largeur * q)),
                       static_cast<int>(std::lround(m_disposition.H * q)));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(q);
    m_image.fill(Qt::transparent);
    {
        QPainter painter(&m_image);
        peindreFrise(painter, m_disposition, FrisePalette::of(m_appearance.tokens()), m_polices,
                     m_inputs.barColor, p);
    }
    if (height() != m_disposition.H)
        setFixedHeight(m_disposition.H);
    update();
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
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_image);
}

void FriseCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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
    if (!m_shown || width() == 0 || width() == m_lastWidth)
        return;
    stopGrowing();
    draw(1);
}

bool FriseCanvas::eventFilter(QObject* watched, QEvent* event) {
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
    if (m_appearance.font() != m_polices.base())
        m_polices = FrisePolices(m_appearance.font());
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
