#include "ui/common/WrappedLabel.h"

namespace ravelune::ui {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const {
    // The answers depend on the text, its font and the room around it, nothing else here.
    if (text() != m_text || font() != m_font || contentsMargins() != m_margins) {
        m_answers.fill({});
        m_text = text();
        m_font = font();
        m_margins = contentsMargins();
    }
    for (const Answer& answer : m_answers) {
        if (answer.width == width)
            return answer.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_answers[m_next] = {width, height};
    m_next = (m_next + 1) % kAnswers;
    return height;
}

} // namespace ravelune::ui
