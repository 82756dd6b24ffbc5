#pragma once

#include <QProxyStyle>

namespace ravelune::ui {

// The application's style with one change: the texts it draws for the widgets (labels, buttons)
// are laid out once and drawn again as they are, instead of being shaped anew at every paint. A
// window repainted at every tab switch draws the same few hundred short texts again and again.
// A text it cannot place exactly as QPainter::drawText would (wrapped, several lines, a mnemonic,
// right to left, decorated, wider than its room) is drawn by the base style.
class LaidOutTextStyle final : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LaidOutTextStyle)

public:
    LaidOutTextStyle();
    ~LaidOutTextStyle() override;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;

    // Makes it the application's style, once (a window made again keeps it).
    static void install();

private:
    struct Cache;
    Cache* m_cache;
};

} // namespace ravelune::ui
