#pragma once

#include "store/TimerScheduler.h"
#include "ui/timeline/FriseLayout.h"
#include "ui/timeline/FrisePainter.h"
#include "ui/timeline/FrisePalette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <functional>

class QPainter;

namespace ravelune::ui {

class Appearance;

// Monotonic milliseconds: the time of a display frame.
using FrameClock = std::function<qint64()>;

// Delays of a strip's redrawing.
inline constexpr int kFriseQuietMs = 80;
inline constexpr int kFriseResizeQuietMs = 120;
inline constexpr int kFriseGrowMs = 500;
inline constexpr int kFrameMs = 16;

// The fonts of a strip's texts and their measurements, remembered per text: a strip measures
// the same dates at every drawing.
class FriseFonts {
public:
    explicit FriseFonts(const QFont& base = QFont());

    const QFont& base() const { return m_base; }
    const QFont& font(frise::FontRole police) const { return m_fonts[index(police)]; }
    double largeur(frise::FontRole police, const QString& texte) const;
    frise::Measure measure() const;
    // Draws the text centred on `centre` with its baseline at `base`, laid out once per text.
    void draw(QPainter& painter, frise::FontRole police, double centre, double base,
              const QString& texte) const;

private:
    static std::size_t index(frise::FontRole police) { return static_cast<std::size_t>(police); }

    QFont m_base;
    std::array<QFont, 4> m_fonts;
    std::array<QFontMetricsF, 4> m_metrics;
    mutable std::array<QHash<QString, double>, 4> m_cache;
    mutable std::array<QHash<QString, QStaticText>, 4> m_textes;
};

// What a strip draws.
struct FriseInputs {
    rules::DateOpt dateEffet;
    int totalMonths = 36;
    QString filterType;  // "auto", "moto"; empty: every row
    QString immatFilter; // a plate, frise::kImmatDefaut; empty: every row
    QColor barColor = QColor::fromRgba(kBarreParDefaut);
    std::vector<frise::FriseRow> periodes;
    std::vector<rules::Sinistre> sinistres;
};

// Whether two inputs draw the same bars (dates, filters, colour) and the same decorations
// (anniversaries, period labels, claims).
bool sameShape(const FriseInputs& a, const FriseInputs& b);
bool sameDecoration(const FriseInputs& a, const FriseInputs& b);

// One timeline strip, drawn into a picture of the display's pixel density as wide as the strip
// and as high as its labels need. It has no input of its own: it follows its inputs, its
// width, the dark mode and the pixel density, and grows its bars when the periods change.
class FriseCanvas final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FriseCanvas)

public:
    FriseCanvas(const Appearance& appearance, store::TimerScheduler& timers, FrameClock clock,
                QWidget* parent = nullptr);
    ~FriseCanvas() override;

    // New inputs: the bars grow again after the quiet time when the periods changed, the strip
    // is drawn still when only decorations did.
    void setInputs(FriseInputs inputs);
    const FriseInputs& inputs() const { return m_inputs; }

    // What the last drawing computed and drew, and its progress.
    const frise::Drawing& drawing() const { return m_drawing; }
    const QImage& image() const { return m_image; }
    double lastProgress() const { return m_lastProgress; }
    int drawings() const { return m_drawings; }
    bool animating() const { return m_frameTimer != 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Demande { Croissance, Immobile };

    void request(Demande demande);
    void onQuiet();
    void startGrowing();
    void stopGrowing();
    void frame(quint64 token);
    void draw(double p);
    // The picture of the last drawing's layout at its progress.
    void render();
    int drawingWidth() const;
    void onAppearance();
    void cancel(store::TimerScheduler::TimerId& timer);

    const Appearance& m_appearance;
    store::TimerScheduler& m_timers;
    FrameClock m_clock;
    FriseFonts m_fonts;
    FriseInputs m_inputs;
    frise::Drawing m_drawing;
    QImage m_image;
    bool m_dark = false;
    bool m_shown = false;
    int m_lastWidth = 0;
    double m_lastProgress = 1;
    int m_drawings = 0;
    Demande m_demande = Demande::Immobile;
    quint64 m_token = 0;
    qint64 m_growStart = 0;
    store::TimerScheduler::TimerId m_quietTimer = 0;
    store::TimerScheduler::TimerId m_resizeTimer = 0;
    store::TimerScheduler::TimerId m_frameTimer = 0;
    store::TimerScheduler::TimerId m_densityTimer = 0;
    QWidget* m_watchedWindow = nullptr;
};

} // namespace ravelune::ui
