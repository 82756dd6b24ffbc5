#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace ravelune::store {
class ContratIndexWorker;
class LocalStores;
class WorkspaceManager;
struct ContratMatch;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;

// The search of saved cases: a field and, while something is typed, the cases it finds in a
// list under it. Up and Down move in the list, Enter opens the chosen case, Escape closes.
class ContratFinder final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContratFinder)

public:
    static constexpr int kFieldWidth = 370;
    static constexpr int kListWidth = 620;
    static constexpr int kMaxRows = 8;
    static constexpr int kResultLimit = 50;

    ContratFinder(Appearance& appearance, store::LocalStores& stores, QWidget* parent = nullptr);
    ~ContratFinder() override;

    QLineEdit* field() const { return m_field; }
    // The list of what is found, made now when it was not yet.
    QListWidget* results();

    // Puts the focus in the field, its text selected.
    void start();
    // Indexes the saved cases again when the index is missing or older, on a worker: the window
    // is not held meanwhile. The field tells the progress, and the search lists what is indexed
    // so far, saying that the index is being built. A store that refuses is left as it is (the
    // search then finds less).
    void refreshIndex();
    bool indexing() const { return m_indexing; }
    // What the finder says while the index is being built.
    static QString indexingText(int percent);

    // The two lines a match is listed with.
    static QString describe(const store::ContratMatch& match, const QString& compagnie);

Q_SIGNALS:
    void openRequested(const QString& reference);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showIndexing(qint64 done, qint64 total);
    void endIndexing();
    void choose();
    void leave();
    void placeResults();
    void styleResults();
    void applyAppearance();

    Appearance& m_appearance;
    store::LocalStores& m_stores;
    QLineEdit* m_field;
    // Made at the first search: nothing of it shows before.
    QListWidget* m_results = nullptr;
    store::ContratIndexWorker* m_indexer = nullptr;
    bool m_indexing = false;
    int m_indexPercent = -1; // not known yet
    QString m_placeholder;
};

// Opens the saved case: activates it when it is open, otherwise loads it in a new tab. False
// when no tab could be opened (every open case has something to keep).
bool openSavedContrat(store::WorkspaceManager& manager, const QString& reference);

} // namespace ravelune::ui
