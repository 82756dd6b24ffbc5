#pragma once

#include "releve/Words.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// Hand-built pages for the reader's tests: text placed at given positions and cut into words of
// a fixed advance, as a PDF's text layer gives them.
namespace ravelune::testing {

// Test texts written as UTF-8 literals.
inline QStringList texts(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* t : list)
        out.append(QString::fromUtf8(t));
    return out;
}

class PageBuilder {
public:
    explicit PageBuilder(int number = 1) {
        m_page.number = number;
        m_page.size = QSizeF(595, 842);
    }

    // Words of `text` from `x` on the line whose top is `y`.
    PageBuilder& at(double x, double y, const QString& text, double size = 10) {
        const double advance = size * 0.5;
        double left = x;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double width = advance * double(word.size());
            m_page.words.push_back(releve::Word{word, QRectF(left, y, width, size * 1.2), 1.0});
            left += width + advance * 0.6;
        }
        return *this;
    }

    PageBuilder& at(double x, double y, const char* text, double size = 10) {
        return at(x, y, QString::fromUtf8(text), size);
    }

    // One line of cells, each at its own x.
    PageBuilder& row(double y, std::initializer_list<std::pair<double, const char*>> cells) {
        for (const auto& [x, text] : cells)
            at(x, y, QString::fromUtf8(text));
        return *this;
    }

    releve::Page page() const { return m_page; }
    releve::Document document() const {
        releve::Document d;
        d.pages.push_back(m_page);
        return d;
    }

private:
    releve::Page m_page;
};

} // namespace ravelune::testing
