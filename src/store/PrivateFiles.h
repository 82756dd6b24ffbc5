#pragma once

#include <QSaveFile>
#include <QString>

namespace ravelune::store {

// Clients' histories are personal data: what the program keeps or writes is readable by the
// user alone, whatever the umask and however a home folder is shared. Folders are made 0700 and
// files 0600; ones found with looser rights (an earlier version, a copy) keep their owner's
// rights and lose everyone else's. On Windows, where rights follow the user's profile, these do
// nothing.

// Creates the folder (its parents as usual) for the owner only, or takes the others' rights off
// an existing one. False when it does not exist afterwards.
bool makePrivateFolder(const QString& folder);
// Takes the group's and others' rights off an existing file or folder.
void restrictToOwner(const QString& path);
// Creates an empty file for the owner only unless one is there; true when it created it.
bool createPrivateFile(const QString& path);

// A file written whole or not at all, readable by its owner only from its first byte: the
// temporary file it is written into is created 0600, never wider first.
class PrivateSaveFile final {
public:
    explicit PrivateSaveFile(const QString& path);
    // Without a commit, nothing is left: neither the temporary file nor an empty one.
    ~PrivateSaveFile();
    PrivateSaveFile(const PrivateSaveFile&) = delete;
    PrivateSaveFile& operator=(const PrivateSaveFile&) = delete;

    bool open();
    QSaveFile& device() { return m_file; }
    bool commit();
    QString errorString() const { return m_file.errorString(); }

private:
    QSaveFile m_file;
    bool m_placeholder = false;
    bool m_committed = false;
};

} // namespace ravelune::store
