#pragma once

#include "session/CommentaireEditor.h"
#include "store/TimerScheduler.h"

#include <QFrame>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace ravelune::store {
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;
class GrowingTextEdit;

// How long "Copié !" stays after a copy.
inline constexpr int kCopyConfirmMs = 1800;

// The case's free comment (`commentaire` of its data), at the bottom of the timeline column:
// written within the save debounce of the first key not yet written, or at once when the area is
// left, and copied to the clipboard without its surrounding blanks. It takes at most
// commentaireLimit::kMax characters and says so near the limit; a longer stored comment is shown
// in part, read only, and stays whole in the store until the broker shortens it (the whole text
// then kept among the case's versions).
class CommentCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommentCard)

public:
    // Puts a text on the clipboard; yields whether it worked.
    using Clipboard = std::function<bool(const QString& text)>;

    // `clipboard` empty: the system clipboard.
    CommentCard(const Appearance& appearance, store::WorkspaceManager& manager,
                store::TimerScheduler& timers, const QString& wsId, Clipboard clipboard = {},
                QWidget* parent = nullptr);
    // The confirmation's timer goes with the card.
    ~CommentCard() override;

    // Shows the case's comment again when it was changed elsewhere (another case loaded).
    void refresh();
    // Copies the comment, trimmed; a blank comment copies nothing.
    void copy();
    bool copied() const { return m_copied; }

private:
    void onEdited();
    void leave();
    // The counter near the limit, and what the notice says (empty: hidden).
    void showLength(qsizetype length);
    void setNotice(const QString& text);
    void setCopied(bool copied);
    void applyColors();
    // Made when first shown: most cases never show them, and each widget costs its share of the
    // window's style sheet.
    QLabel* confirmation();
    QLabel* counter();
    QLabel* notice();
    QPushButton* shortenButton();
    store::WorkspaceRecord* ws() const;

    const Appearance& m_appearance;
    store::WorkspaceManager& m_manager;
    store::CommentaireEditor m_editor;
    store::TimerScheduler& m_timers;
    QString m_wsId;
    Clipboard m_clipboard;
    GrowingTextEdit* m_edit;
    QPushButton* m_copyButton;
    QBoxLayout* m_header = nullptr;
    QBoxLayout* m_column = nullptr;
    QLabel* m_confirmation = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_shortenButton = nullptr;
    bool m_copied = false;
    store::TimerScheduler::TimerId m_timer = 0; // 0: none pending
};

} // namespace ravelune::ui
