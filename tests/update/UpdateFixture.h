#pragma once

#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QUrl>

namespace updatetest {

// Runs a tool to its end; false when it could not run or failed.
bool runTool(const QString& program, const QStringList& arguments);

// A key pair made by the real minisign tool in `folder`, without password.
class MinisignKeys {
public:
    MinisignKeys(const QString& folder, const QString& name);
    bool isValid() const { return !m_publicFile.isEmpty(); }
    // The two-line public-key file.
    QByteArray publicFile() const { return m_publicFile; }
    // That file in base64: the form the program is built with.
    QByteArray publicBase64() const { return m_publicFile.toBase64(); }
    // The signature file of `path`; empty when minisign failed.
    QByteArray sign(const QString& path, const QString& trustedComment, bool legacy = false) const;

private:
    QString m_folder;
    QString m_secretPath;
    QByteArray m_publicFile;
};

// A private certificate authority made with openssl, and a server certificate it issued for
// 127.0.0.1 and localhost.
struct TestAuthority {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    bool isValid() const { return !authority.isNull() && !server.isNull() && !serverKey.isNull(); }
};
TestAuthority makeTestAuthority(const QString& folder);

// How the test server answers one path.
struct Route {
    int status = 200;
    QByteArray body;
    QString bodyFile;      // streamed from this file instead of `body`
    QByteArray location;   // a redirect's target
    bool announce = true;  // Content-Length sent
    qint64 cutAfter = -1;  // the connection closes after this many body bytes
    QByteArray encoding;   // Content-Encoding sent (the body is given already encoded)
    int dripEveryMs = 0;   // the body sent one byte at a time, this far apart
    bool holdOpen = false; // the connection left open once the body is sent
};

// An HTTPS/1.1 server on the loopback interface, one request per connection.
class HttpsTestServer final : public QObject {
    Q_OBJECT

public:
    explicit HttpsTestServer(const TestAuthority& authority, QObject* parent = nullptr);
    bool isListening() const { return m_server.isListening(); }
    void setRoute(const QString& path, const Route& route) { m_routes.insert(path, route); }
    QUrl url(const QString& path) const;
    int requestCount(const QString& path) const { return m_requests.value(path); }

private:
    void serve(QSslSocket* socket);

    QSslServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_requests;
};

// `bytes` in the gzip format (RFC 1952), as a server sends a body with "Content-Encoding: gzip".
QByteArray gzip(const QByteArray& bytes);

// A port on the loopback interface where nothing listens.
quint16 closedPort();

} // namespace updatetest
