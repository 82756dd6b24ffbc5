/*
 * Draws a card's shadow as a sibling widget stacked under it. An event filter on the card leads to
 * follow(), which realigns parent, geometry, visibility and stacking. Painting first refreshes a
 * cached blurred tile, then draws its corners unscaled and stretches its one-unit middle along the
 * sides. An appearance change drops the tile, and the next paint makes it again.
 */
#include "ui/appearance/CardShadow.h"

#include "ui/appearance/Appearance.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ravelune::ui {

namespace {

// One pass of a running-sum box blur over the rows (or the columns) of an 8-bit mask.
void boxPass(std::vector<int>& mask, int width, int height, int boxRadius, bool rows) {
    const int lines = rows ? height : width;
    const int length = rows ? width : height;
    // Holds the values from before the pass: the mask is overwritten while the window still needs
    // the old ones.
    std::vector<int> line(static_cast<std::size_t>(length));
    const int span = 2 * boxRadius + 1;
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> int& {
            return mask[static_cast<std::size_t>(rows ? l * width + i : i * width + l)];
        };
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        // The window starts centred on index 0, and positions outside the line count as zero, so
        // the blur fades out at the edges.
        for (int i = -boxRadius; i <= boxRadius; ++i)
            sum += i >= 0 && i < length ? line[static_cast<std::size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = (sum + span / 2) / span;
            const int out = i - boxRadius;
            const int in = i + boxRadius + 1;
            sum += (in < length ? line[static_cast<std::size_t>(in)] : 0) -
                   (out >= 0 ? line[static_cast<std::size_t>(out)] : 0);
        }
    }
}

} // namespace

QImage shadowTile(const Shadow& shadow, int radius, qreal ratio) {
    // Blur 12 and radius 10 give a side of 45, which at a ratio of 1.5 makes 68 pixels.
    const int side = 2 * (shadow.blur + radius) + 1;
    const int pixels = std::max(1, static_cast<int>(std::lround(side * ratio)));
    QImage shape(pixels, pixels, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // The painter has its own block so that it is finished with the image before the pixels
        // are read below.
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const qreal margin = shadow.blur * ratio;
        QPainterPath card;
        card.addRoundedRect(QRectF(margin, margin, pixels - 2 * margin, pixels - 2 * margin),
                            radius * ratio, radius * ratio);
        painter.drawPath(card);
    }
    // Three box passes come close to the Gaussian of a blur whose radius is twice its deviation.
    std::vector<int> mask(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(pixels));
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            mask[static_cast<std::size_t>(y * pixels + x)] = shape.constScanLine(y)[x];
    // Three boxes of width w have a total variance of (w² - 1) / 4, hence w = sqrt(4d² + 1) for a
    // deviation d. Blur 12 at ratio 1 gives d = 6, w near 12.04 and a box radius of 6. A blur of 0
    // gives radius 0 and skips the passes, leaving the shape sharp.
    const double deviation = shadow.blur * ratio / 2;
    const int boxRadius =
        static_cast<int>(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2));
    for (int pass = 0; pass < 3 && boxRadius > 0; ++pass) {
        boxPass(mask, pixels, pixels, boxRadius, true);
        boxPass(mask, pixels, pixels, boxRadius, false);
    }
    QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    const QColor colour = shadow.colour;
    for (int y = 0; y < pixels; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            // The mask scales the shadow colour's own opacity, rounded to nearest: an alpha of 51
            // under a mask of 128 gives 26.
            const int alpha =
                (colour.alpha() * mask[static_cast<std::size_t>(y * pixels + x)] + 127) / 255;
            line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    tile.setDevicePixelRatio(ratio);
    return tile;
}

const Shadow& CardShadow::of(const TokenSet& tokens, Depth depth) {
    return depth == Depth::Raised ? tokens.shadowMd() : tokens.shadow();
}

CardShadow::CardShadow(QWidget& card, const Appearance& appearance, int radius, Depth depth)
    : QWidget(card.parentWidget()), m_card(&card), m_appearance(appearance), m_radius(radius),
      m_depth(depth) {
    setObjectName(QStringLiteral("ombreCarte"));
    // The shadow reaches beyond the card, and clicks on that margin must go to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    card.installEventFilter(this);
    // Goes with its card, whoever owns it.
    connect(&card, &QObject::destroyed, this, &QObject::deleteLater);
    connect(&appearance, &Appearance::changed, this, [this] {
        m_tile = QPixmap();
        update();
    });
    follow();
}

bool CardShadow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
    }
    // The card's events are observed, not consumed, so the card still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void CardShadow::follow() {
    if (!m_card)
        return;
    // Done first, because geometry is relative to the parent and stackUnder needs siblings.
    // Changing the parent also hides a widget, which setVisible below makes up for.
    if (parentWidget() != m_card->parentWidget())
        setParent(m_card->parentWidget());
    if (!parentWidget()) {
        hide();
        return;
    }
    const Shadow& shadow = current();
    const int reach = shadow.blur;
    // A card at (20, 20) of 200 by 100, with blur 12 and offset 4, gets a shadow at (8, 12) of 224
    // by 124.
    setGeometry(
        m_card->geometry().translated(0, shadow.offsetY).adjusted(-reach, -reach, reach, reach));
    // isHidden rather than isVisible: a card merely waiting for its window to be shown does not
    // count as hidden.
    setVisible(!m_card->isHidden());
    stackUnder(m_card);
}

const Shadow& CardShadow::current() const {
    return of(m_appearance.tokens(), m_depth);
}

void CardShadow::refreshTile() {
    const Shadow& shadow = current();
    const qreal ratio = devicePixelRatioF();
    // The ratio is part of the test because a move to another screen can change it. The shadow is
    // compared with a stored copy of the one the tile was made from.
    if (!m_tile.isNull() && m_tile.devicePixelRatio() == ratio && shadow.blur == m_shadow.blur &&
        shadow.colour == m_shadow.colour && shadow.offsetY == m_shadow.offsetY)
        return;
    m_shadow = shadow;
    m_tile = QPixmap::fromImage(shadowTile(shadow, m_radius, ratio));
}

void CardShadow::paintEvent(QPaintEvent*) {
    if (!m_card)
        return;
    refreshTile();
    // The four corners and the four sides; the middle lies under the card and is not drawn.
    const int edge = m_shadow.blur + m_radius;
    const qreal ratio = m_tile.devicePixelRatio();
    const int tileSide = qRound(m_tile.width() / ratio);
    // The cuts on the widget, in device-independent pixels; u holds the matching cuts on the tile.
    // With an edge of 22 and a tile side of 45, u is 0, 22, 23, 45, so a single unit is stretched.
    const int x[] = {0, edge, width() - edge, width()};
    const int y[] = {0, edge, height() - edge, height()};
    const int u[] = {0, edge, tileSide - edge, tileSide};
    QPainter painter(this);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue;
            const QRect target(x[column], y[row], x[column + 1] - x[column], y[row + 1] - y[row]);
            // The source rectangle is in the pixmap's real pixels, hence the multiplication by the
            // ratio, while the target stays in widget coordinates.
            const QRectF source(u[column] * ratio, u[row] * ratio,
                                (u[column + 1] - u[column]) * ratio, (u[row + 1] - u[row]) * ratio);
            // A card exactly twice the radius wide has no straight part at top and bottom, so its
            // middle column is empty.
            if (!target.isEmpty())
                painter.drawPixmap(target, m_tile, source);
        }
    }
}

} // namespace ravelune::ui
