/*
 * Supplies what the update tests need from the outside world: signing keys, a certificate
 * authority and an HTTPS server on the loopback interface. Keys and certificates come from the
 * minisign and openssl programs, run to their end in a folder the caller gives; a failure shows as
 * an empty or invalid result, not as an exception. The server looks each requested path up in its
 * table of routes and hands the socket to an Answer, which sends the head and then the body as the
 * route prescribes. Everything on the server side is driven by signals, so the caller must keep
 * its event loop running.
 */
#include "UpdateFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <memory>

namespace updatetest {

namespace {

// Serves both as the largest piece read at a time and as the amount of unsent data above which
// pump() waits.
constexpr qint64 kChunk = 256 * 1024;

// A file that cannot be opened gives the same empty result as an empty file; the validity checks
// of the keys and certificates rely on that emptiness.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// Streams one answer through the socket without holding a large body in memory.
class Answer final : public QObject {
public:
    // Takes what it needs from the route before returning, since the route may be a temporary. As
    // a child of the socket, the answer is deleted along with it.
    Answer(QSslSocket* socket, const Route& route) : QObject(socket), m_socket(socket) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' +
                          reason(route.status) + "\r\nConnection: close\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        if (!route.encoding.isEmpty())
            head += "Content-Encoding: " + route.encoding + "\r\n";
        qint64 size = route.body.size();
        if (!route.bodyFile.isEmpty()) {
            m_file.setFileName(route.bodyFile);
            m_file.open(QIODevice::ReadOnly);
            size = m_file.size();
        } else {
            m_body = route.body;
        }
        // Announces the full size even when the body will be cut: with 300 bytes and cutAfter 150,
        // the client is told 300 and receives 150. Without this header, the closing of the
        // connection marks the end of the body.
        if (route.announce)
            head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        head += "\r\n";
        // A negative cutAfter means the whole body, and one beyond the size changes nothing; 0
        // sends the head alone.
        m_left = route.cutAfter >= 0 ? std::min(route.cutAfter, size) : size;
        m_holdOpen = route.holdOpen;
        socket->write(head);
        if (route.dripEveryMs > 0) {
            m_drip.setInterval(route.dripEveryMs);
            connect(&m_drip, &QTimer::timeout, this, &Answer::drip);
            m_drip.start();
            return;
        }
        // pump() refills the socket each time encrypted bytes leave for the network; the direct
        // call sends the first pieces.
        connect(socket, &QSslSocket::encryptedBytesWritten, this, &Answer::pump);
        pump();
    }

private:
    // Sends one byte a tick. The connection is closed on the tick after the last byte, so a body
    // of three bytes takes four ticks.
    void drip() {
        if (m_left == 0) {
            m_drip.stop();
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->write(m_body.mid(m_offset++, 1));
        --m_left;
    }

    void pump() {
        // Counts the bytes waiting before encryption and after it, as a piece passes through both
        // buffers. A 300000-byte body goes out as 262144 bytes, then 37856 once less than kChunk
        // is waiting.
        while (m_left > 0 &&
               m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < kChunk) {
            QByteArray chunk;
            if (m_file.isOpen())
                chunk = m_file.read(std::min(kChunk, m_left));
            else
                chunk = m_body.mid(m_offset, std::min(kChunk, m_left));
            m_offset += chunk.size();
            m_left -= chunk.size();
            m_socket->write(chunk);
        }
        // The signal can come again after the last piece, hence the flag that lets the end be
        // handled once. disconnectFromHost() still sends what is buffered before it closes.
        if (m_left == 0 && !m_done) {
            m_done = true;
            if (!m_holdOpen)
                m_socket->disconnectFromHost();
        }
    }

    QSslSocket* m_socket;
    QFile m_file;
    QByteArray m_body;
    qint64 m_offset = 0;
    // Body bytes still to send, already reduced when the route cuts the body short.
    qint64 m_left = 0;
    bool m_done = false;
    bool m_holdOpen = false;
    QTimer m_drip;
};

} // namespace

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Merges the error output into the standard one, so the warning below also carries what the
    // tool wrote to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started, so a missing tool fails here without
    // waiting out the minute.
    if (!process.waitForFinished(60000))
        return false;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' '))
                             << "failed:" << process.readAll();
        return false;
    }
    return true;
}

// m_publicFile is filled only when the tool succeeds, which is what isValid() looks at.
MinisignKeys::MinisignKeys(const QString& folder, const QString& name) : m_folder(folder) {
    const QString publicPath = folder + QLatin1Char('/') + name + QStringLiteral(".pub");
    m_secretPath = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    if (runTool(QStringLiteral("minisign"),
                {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-f"),
                 QStringLiteral("-p"), publicPath, QStringLiteral("-s"), m_secretPath}))
        m_publicFile = readAll(publicPath);
}

// The signature lands beside the signed file, under its name plus ".minisig", and stays there. The
// trusted comment is covered by the signature, so a client can rely on it to tell what was signed.
QByteArray MinisignKeys::sign(const QString& path, const QString& trustedComment,
                              bool legacy) const {
    const QString signaturePath = path + QStringLiteral(".minisig");
    QStringList arguments{QStringLiteral("-S"),
                          QStringLiteral("-s"),
                          m_secretPath,
                          QStringLiteral("-m"),
                          path,
                          QStringLiteral("-x"),
                          signaturePath,
                          QStringLiteral("-t"),
                          trustedComment};
    if (legacy)
        arguments << QStringLiteral("-l");
    if (!runTool(QStringLiteral("minisign"), arguments))
        return {};
    return readAll(signaturePath);
}

TestAuthority makeTestAuthority(const QString& folder) {
    const auto in = [&](const char* name) -> QString {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    const QString openssl = QStringLiteral("openssl");
    QFile extensions(in("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return TestAuthority();
    // The server is reached by its IP address, so that address has to be among the certificate's
    // alternative names, or the host check of a client would fail.
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closed before openssl runs, so that the tool finds the whole text on disk.
    extensions.close();
    // Three steps that build on each other: the authority's key and certificate, the server's key
    // and request, then the certificate the authority issues from that request. The && stops at
    // the first failure.
    const bool made =
        runTool(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                          QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=Ravelune test authority"), QStringLiteral("-keyout"),
                          in("ca.key"), QStringLiteral("-out"), in("ca.pem")}) &&
        runTool(openssl, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                          QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                          QStringLiteral("-nodes"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                          in("server.key"), QStringLiteral("-out"), in("server.csr")}) &&
        runTool(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                          in("server.csr"), QStringLiteral("-CA"), in("ca.pem"),
                          QStringLiteral("-CAkey"), in("ca.key"), QStringLiteral("-CAcreateserial"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                          in("server.ext"), QStringLiteral("-out"), in("server.pem")});
    if (!made)
        return TestAuthority();
    TestAuthority authority;
    authority.authority = QSslCertificate(readAll(in("ca.pem")));
    authority.server = QSslCertificate(readAll(in("server.pem")));
    // The algorithm has to be named and must match the elliptic-curve key made above, or the key
    // comes out null and isValid() fails.
    authority.serverKey = QSslKey(readAll(in("server.key")), QSsl::Ec);
    return authority;
}

HttpsTestServer::HttpsTestServer(const TestAuthority& authority, QObject* parent)
    : QObject(parent) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(authority.server);
    tls.setPrivateKey(authority.serverKey);
    // The server asks no certificate of its clients; checking the server's own certificate is the
    // client's part.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(static_cast<QSslSocket*>(socket));
    });
    // No port is given, so the system picks a free one; url() reads it back.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl HttpsTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:") + QString::number(m_server.serverPort()) +
                path);
}

// The buffer is shared with the handler because a request may arrive in several pieces. Deleting
// the socket on disconnection also frees the handler, the buffer and the Answer.
void HttpsTestServer::serve(QSslSocket* socket) {
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        // Once a request is answered the buffer is set to the bare end marker, so anything the
        // client sends later is ignored.
        if (request->endsWith("\r\n\r\n"))
            return;
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n"))
            return;
        // For "GET /r1/latest.json HTTP/1.1" the second word is the path. value(1) gives an empty
        // path instead of failing when the line has a single word.
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(line.value(1));
        *request = "\r\n\r\n";
        // Counted before the answer and for unknown paths too, so a test can prove that an address
        // was never asked for.
        ++m_requests[path];
        new Answer(socket, m_routes.value(path, Route{404, "absent"}));
    });
}

QByteArray gzip(const QByteArray& bytes) {
    // qCompress gives a 4-byte size, then a zlib stream: a 2-byte header, the deflate data and
    // a 4-byte checksum. The gzip format wraps the same deflate data in its own header and
    // trailer (CRC-32 and size).
    const QByteArray zlib = qCompress(bytes, 9);
    // Drops 6 bytes in front and 4 at the end, so the length is the total less 10.
    const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The bracketed subtraction turns the low bit into a mask: 1 becomes all ones and applies
        // the constant, 0 becomes zero and leaves the shifted value alone.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // Lowest byte first: 300000, or 0x000493e0, becomes e0 93 04 00.
    const auto littleEndian = [](quint32 value) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((value >> (8 * i)) & 0xff);
        return out;
    };
    // The explicit length of 10 is needed because the header holds zero bytes; without it the text
    // would end after its third byte.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10) + deflate +
           littleEndian(crc) + littleEndian(quint32(bytes.size()));
}

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), after which the server no longer reports its port.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace updatetest
