// Pasting a megabyte of text (a whole document pasted by mistake) into the case's comment and
// into the car form's "CRM déclaré", in a case that loaded a realistic record from memory.
// Measured from the Ctrl+V press until the field, the case's content and the window are up to
// date (the comment's save waits for its debounce; the coefficient is saved at once). Budget:
// under 100 ms at the slowest of the runs, the most the window may be held; each paste is cut to
// its field's length before anything else handles it.
#include "RealisticContrat.h"
#include "UiBench.h"
#include "session/CommentaireEditor.h"
#include "session/CorrectionsEditor.h"
#include "session/WorkspaceManager.h"
#include "store/CommentaireLimit.h"
#include "store/LocalStores.h"
#include "store/TimerScheduler.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/history/CorrInput.h"
#include "ui/history/HistoryColumn.h"
#include "ui/history/ValidationForms.h"
#include "ui/timeline/CommentCard.h"
#include "ui/timeline/GrowingTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

const QString kRef = QStringLiteral("REF42");

QString megabyte() {
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20))
        text += QStringLiteral("0.85 Dupont AB-123-CD 01/02/2024 ligne de texte collée\n");
    return text;
}

void pressPaste(QWidget* field) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(field, &up);
}

struct Screen {
    explicit Screen(store::LocalStores& stores) : manager(stores), appearance(stores.kv()) {
        appearance.init();
        ws = manager.wsAdd();
        manager.loadByRef(ws, kRef);
        window.setObjectName(QStringLiteral("shellRoot"));
        window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()));
        window.resize(400, 1000);
    }

    store::WorkspaceManager manager;
    ui::Appearance appearance;
    store::WorkspaceRecord* ws = nullptr;
    QWidget window;
};

template <typename Field, typename Clear, typename Check>
void measurePastes(benchmark::State& state, Field* field, const Clear& clear, const Check& check) {
    QGuiApplication::clipboard()->setText(megabyte());
    field->setFocus(Qt::TabFocusReason);
    std::vector<double> micros;
    for (auto _ : state) {
        clear();
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        pressPaste(field);
        field->window()->repaint();
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        if (!check()) {
            state.SkipWithError("the paste was not cut to the field");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    bench::reportMicros(state, std::move(micros));
}

void BM_pasteIntoComment(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::contratInMemory(kRef.toStdString(), bench::realisticContractRecord);
    Screen screen(*stores);
    const std::unique_ptr<store::TimerScheduler> timers = store::makeQtTimerScheduler();
    auto* layout = new QVBoxLayout(&screen.window);
    auto* card = new ui::CommentCard(screen.appearance, screen.manager, *timers, screen.ws->id, {},
                                     &screen.window);
    layout->addWidget(card);
    if (!bench::activate(screen.window)) {
        state.SkipWithError("no active window");
        return;
    }
    auto* zone = card->findChild<ui::GrowingTextEdit*>(QStringLiteral("zoneCommentaire"));
    measurePastes(
        state, zone, [zone] { zone->clear(); },
        [&] {
            return store::CommentaireEditor::commentaire(*screen.ws).size() ==
                   store::commentaireLimit::kMax;
        });
}

void BM_pasteIntoCrm(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::contratInMemory(kRef.toStdString(), bench::realisticContractRecord);
    Screen screen(*stores);
    auto* layout = new QVBoxLayout(&screen.window);
    auto* form = static_cast<ui::ValidationForm*>(ui::historyFormFactory(
        screen.appearance, screen.manager, stores->config())(*screen.ws, &screen.window));
    layout->addWidget(form);
    if (!bench::activate(screen.window)) {
        state.SkipWithError("no active window");
        return;
    }
    ui::CorrInput* crm = form->input("crm_declare");
    measurePastes(
        state, crm, [crm] { crm->clear(); },
        [&] {
            return store::CorrectionsEditor::value(*screen.ws, "crm_declare").size() ==
                   crm->maxCharacters();
        });
}

} // namespace

BENCHMARK(BM_pasteIntoComment)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pasteIntoCrm)->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runWidgetBenchmarks(argc, argv);
}
