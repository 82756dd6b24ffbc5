#pragma once

#include <QString>

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// The operations of the comment card on its case's free comment (`commentaire`).
class CommentaireEditor final {
public:
    explicit CommentaireEditor(WorkspaceManager& manager) : m_manager(manager) {}

    // The comment as typed (absent or not a text: empty).
    static QString commentaire(const WorkspaceRecord& ws);

    // Each keystroke: the text is kept at once and written after the debounce delay. A case
    // still "empty" becomes "local" with a comment that is not blank; with a reference (one that
    // could not be read) it only keeps it.
    void setCommentaire(WorkspaceRecord& ws, const QString& text) const;
    // The field was left: what waits for the debounce is written now.
    void leave(WorkspaceRecord& ws) const;

    // A stored comment longer than the limit (from an earlier version) can be shortened to it
    // by the broker: only for a case with a reference, whose save keeps the whole record among
    // its versions first. Yields whether it was shortened.
    static bool canShorten(const WorkspaceRecord& ws);
    bool shorten(WorkspaceRecord& ws) const;

private:
    WorkspaceManager& m_manager;
};

} // namespace ravelune::store
