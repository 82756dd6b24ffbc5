// Typing one character at the end of a case's comment in the whole window: 10 open cases with a
// realistic content and a reference (a comment of about 900 characters each), every one visited,
// over the user's SQLite file of 100,000 contracts. Measured from the key press until the field
// shows the character and the window has been repainted; the comment's save waits for its
// debounce, so some keystrokes also carry a save. Budget: under 16 ms p99 (one frame). Beside it,
// the anchor: the same keystroke in a bare text field of the same size in a bare window.
#include "FullWindow.h"
#include "UiBench.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-comment.sqlite3");

// Types a letter at the end of `edit` and takes it back (untimed), as many times as the state
// asks: the time from the key press until the field shows it and the window has painted.
void measureKeystroke(benchmark::State& state, QTextEdit& edit) {
    edit.setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        edit.moveCursor(QTextCursor::End);
        const QString letter(QChar(u'a' + i++ % 26));
        const qsizetype before = edit.document()->characterCount();

        const auto start = std::chrono::steady_clock::now();
        bench::press(&edit, Qt::Key_A + (letter[0].unicode() - u'a'), letter);
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();

        if (edit.document()->characterCount() != before + 1) {
            state.SkipWithError("the field did not take the keystroke");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        bench::press(&edit, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    bench::reportMicros(state, std::move(micros));
}

void BM_commentKeystroke_window(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = bench::openWorkspacesSqlite(kPath);
    bench::FullWindow full(*stores);
    auto* edit = full.panel(0)->findChild<QTextEdit*>(QStringLiteral("zoneCommentaire"));
    if (!edit || edit->toPlainText().isEmpty()) {
        state.SkipWithError("the case's comment is not shown");
        return;
    }
    measureKeystroke(state, *edit);
}

void BM_commentKeystroke_bare(benchmark::State& state) {
    bench::BareWindow window;
    QTextEdit edit(&window);
    edit.setGeometry(20, 60, 560, 200);
    std::string text;
    while (text.size() < 880)
        text += "Relevé d'information reçu, antécédents vérifiés avec l'assureur précédent. ";
    edit.setPlainText(QString::fromStdString(text));
    if (!bench::activate(window)) {
        state.SkipWithError("no active window");
        return;
    }
    measureKeystroke(state, edit);
}

} // namespace

BENCHMARK(BM_commentKeystroke_window)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_commentKeystroke_bare)->Iterations(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const int failed = bench::runWidgetBenchmarks(argc, argv);
    bench::removeStore(kPath);
    return failed;
}
