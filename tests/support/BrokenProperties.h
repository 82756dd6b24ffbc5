#pragma once

#include "FuzzProperty.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ravelune::testing {

// Feeds inputs to the fuzz entry point linked into the test and collects the properties it
// finds broken, instead of the abort that would end the test program without naming the input.
// One at a time: it is the entry point's reporter while it lives.
class BrokenProperties final {
    Q_DISABLE_COPY_MOVE(BrokenProperties)

public:
    BrokenProperties() {
        Q_ASSERT(!fuzz::propertyReporter());
        fuzz::propertyReporter() = &record;
    }
    ~BrokenProperties() {
        fuzz::propertyReporter() = nullptr;
        found().clear();
    }

    // "file:line: property" for each property the input broke (once, however often it was
    // checked); empty when all held.
    QStringList feed(const QByteArray& bytes) {
        found().clear();
        (void)LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size()));
        found().removeDuplicates();
        return found();
    }

private:
    static QStringList& found() {
        static QStringList list;
        return list;
    }
    static void record(const char* property, const char* file, int line) {
        found() << QStringLiteral("%1:%2: %3")
                       .arg(QFileInfo(QString::fromUtf8(file)).fileName())
                       .arg(line)
                       .arg(QString::fromUtf8(property));
    }
};

// What a test says when an input broke properties: the input, then each property.
inline QString brokenPropertiesMessage(const QString& input, const QStringList& broken) {
    return QStringLiteral("%1 breaks:\n  %2").arg(input, broken.join(QStringLiteral("\n  ")));
}

} // namespace ravelune::testing
