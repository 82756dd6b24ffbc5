#pragma once

#include <QObject>
#include <QString>

namespace ravelune::store {

class StoreError;

// What stands between the user's edits and the disk, as the window must tell it: whether writes
// currently reach the file and, if not, why; and whether a damaged file was set aside at
// opening; whether a journal that was not the file's own was set aside; whether the file is
// damaged. Told by the store itself after every write and at opening, and by the integrity check.
class StoreHealth final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreHealth)

public:
    enum class Problem {
        None,         // the last write reached the file
        ReadOnly,     // the file or its folder cannot be written
        DiskFull,     // no space left where the file lives
        Locked,       // another program holds the file
        NewerProgram, // written by a newer version of the program; left untouched
        Unavailable,  // the file could not be opened at all: nothing saved is shown
        Failed,       // any other refusal; `detail` says which
    };

    explicit StoreHealth(QObject* parent = nullptr) : QObject(parent) {}

    Problem problem() const { return m_problem; }
    // The store's own words for the last failure (diagnostics, tooltip); empty when none.
    const QString& detail() const { return m_detail; }
    // The store's file.
    const QString& path() const { return m_path; }
    // Where a damaged file was moved at opening; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }
    // Where a journal that did not belong to the file was moved at opening; empty when none was.
    const QString& setAsideJournalPath() const { return m_setAsideJournalPath; }
    // Whether a check of the file found damaged pages (what it said is in `damage`).
    bool damaged() const { return !m_damage.isEmpty(); }
    const QString& damage() const { return m_damage; }

    void setPath(const QString& path) { m_path = path; }
    void setSetAsidePath(const QString& path);
    void setSetAsideJournalPath(const QString& path);
    // The outcome of an integrity check: empty when the file is sound.
    void reportDamage(const QString& damage);
    // A write (or the opening) failed with this error; `fallback` is the problem to report when
    // the error itself does not say more (a write refused because only reading was possible).
    void reportFailure(const StoreError& error, Problem fallback = Problem::Failed);
    void reportProblem(Problem problem, const QString& detail);
    // A write reached the file.
    void reportSuccess();

    // The problem a store error stands for, the free space of the file's folder deciding for
    // writes the file system refused without naming the cause.
    Problem classify(const StoreError& error, Problem fallback) const;

Q_SIGNALS:
    void changed();

private:
    Problem m_problem = Problem::None;
    QString m_detail;
    QString m_path;
    QString m_setAsidePath;
    QString m_setAsideJournalPath;
    QString m_damage;
};

} // namespace ravelune::store
