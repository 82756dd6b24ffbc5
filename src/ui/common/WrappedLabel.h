#pragma once

#include <QLabel>
#include <array>

namespace ravelune::ui {

// A label whose text wraps, remembering its height for the last few widths it was asked: a
// layout asks a wrapped label the same questions several times in one pass and again at every
// showing of its case, and each answer lays the whole text out.
class WrappedLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WrappedLabel)

public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Answer {
        int width = -1;
        int height = 0;
    };
    static constexpr std::size_t kAnswers = 4;

    mutable std::array<Answer, kAnswers> m_answers;
    mutable std::size_t m_next = 0;
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
};

} // namespace ravelune::ui
