#pragma once

#include <QObject>
#include <QString>

namespace ravelune::app {

// What the desktop host does for the update: check, download and install, restart. It works on
// its own threads; its answers arrive as signals on the interface thread, in the order sent.
class UpdateHost : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateHost)

public:
    using QObject::QObject;
    ~UpdateHost() override = default;

    // Answers with `checked` or `failed`.
    virtual void check() = 0;
    // Downloads the update found by the last check and installs it: `started`, `progressed` for
    // each chunk, `downloaded`, then `installed` or `failed` (at any point).
    virtual void downloadAndInstall() = 0;
    // Starts the program again and ends this run; false when that was refused.
    virtual bool restart() = 0;

Q_SIGNALS:
    // The version offered, or an empty text when it is not newer than the running one.
    void checked(const QString& version);
    // The package size in bytes, or a negative value when it is not announced.
    void started(qint64 contentLength);
    void progressed(qint64 chunkLength);
    // The whole package is downloaded; its installation starts.
    void downloaded();
    void installed();
    void failed(const QString& error);
};

} // namespace ravelune::app
