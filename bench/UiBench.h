#pragma once

// What the widget benchmarks share: key presses as the keyboard sends them, a shown and active
// window, the user's file grown to many contracts, the case alone in memory, and the timings
// reported as median, p99 and maximum.
#include "BenchMain.h"
#include "rules/Json.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ravelune::bench {

inline constexpr int kContracts = 100'000;

// Key presses as the keyboard sends them to the focused field.
inline void press(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

inline void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

inline bool activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 100 && !window.isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.isActiveWindow();
}

// A contract record for a reference and a seed.
using RecordMaker = std::function<Json(const std::string& ref, int seed)>;

// The user's SQLite file (a fresh one under the temporary folder) grown to kContracts records
// "REF0"... made by `record`, written in one transaction.
inline std::unique_ptr<store::LocalStores> filledSqlite(const QString& fileName,
                                                        const RecordMaker& makeRecord) {
    const QString path = QDir::tempPath() + u'/' + fileName;
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
    Json record = makeRecord("REF0", 0);
    stores->kv().transaction([&] {
        for (int i = 0; i < kContracts; ++i) {
            const std::string ref = "REF" + std::to_string(i);
            record["ref"] = ref;
            stores->kv().setMember(store::keys::contrats, ref, dumpCompact(record));
        }
    });
    return stores;
}

// Deletes a benchmark's SQLite file and what lies beside it.
inline void removeStore(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-walseal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Only the case under `ref`, in memory: what is left to measure is the widgets' own work.
inline std::unique_ptr<store::LocalStores> contratInMemory(const std::string& ref,
                                                           const RecordMaker& makeRecord) {
    auto stores =
        std::make_unique<store::LocalStores>(std::make_unique<store::MemoryKeyValueStore>());
    stores->kv().setMember(store::keys::contrats, ref, dumpCompact(makeRecord(ref, 0)));
    return stores;
}

// The timings in microseconds as the benchmark's counters.
inline void reportMicros(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

// The anchor of the window figures: a bare window of the program's size with one label, what any
// Qt program pays for its first window (the font database, the platform, the backing store).
class BareWindow final : public QWidget {
public:
    BareWindow() : m_label(QStringLiteral("Ravelune"), this) {
        resize(1500, 940);
        m_label.move(20, 20);
    }

private:
    QLabel m_label;
};

// main() of a widget benchmark: offscreen unless a display is given, with an application object;
// fails when a benchmark reported an error.
inline int runWidgetBenchmarks(int argc, char** argv) {
    useOffscreenUnlessDisplayed();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace ravelune::bench
