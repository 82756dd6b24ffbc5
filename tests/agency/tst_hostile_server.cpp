// Servers that are not the agency's, or not databases at all, on a loopback port of their own:
// each is refused or given up on at the bound, with the French text of its failure, and the
// caller gets its hand back; none is sent the session (user, password, statements).
#include "AgencyFixture.h"
#include "agency/AgencyError.h"
#include "agency/PgKeyValueStore.h"

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::agency;
using testing::AgencyFixture;
using testing::environment;

namespace {

// What a listener does with the connection it accepts, after the client's request for TLS.
enum class Conduct {
    Silent,            // never answers anything
    Closes,            // hangs up at once
    PlainText,         // says it has no TLS
    Garbage,           // answers bytes of another protocol
    WrongCertificate,  // speaks TLS with a certificate of another authority
    AgencyButSilent,   // speaks TLS with the agency's certificate, then never answers
    AgencyThenGarbage, // speaks TLS with the agency's certificate, then answers garbage
};

constexpr int kRequestSize = 8; // length and code of the request for TLS

// One listener on 127.0.0.1, serving the connections it accepts in a thread until it goes.
// Counts the bytes the client sent after its request for TLS (decrypted when TLS was spoken).
class HostileListener {
public:
    explicit HostileListener(Conduct conduct) : m_conduct(conduct) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), size);
        listen(m_socket, 4);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~HostileListener() {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    HostileListener(const HostileListener&) = delete;
    HostileListener& operator=(const HostileListener&) = delete;

    int port() const { return m_port; }
    int sessionBytes() const { return m_sessionBytes; }

private:
    bool readyToRead(int fd) {
        while (!m_stop) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void serve() {
        while (readyToRead(m_socket)) {
            const int client = accept(m_socket, nullptr, nullptr);
            if (client >= 0) {
                talk(client);
                close(client);
            }
        }
    }

    // Reads what arrives until the client leaves or the listener goes; returns the byte count.
    int drain(int fd) {
        int count = 0;
        char buffer[512];
        while (readyToRead(fd)) {
            const auto got = read(fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            count += static_cast<int>(got);
        }
        return count;
    }

    void talk(int client) {
        char request[kRequestSize];
        int got = 0;
        while (got < kRequestSize && readyToRead(client)) {
            const auto n = read(client, request + got, std::size_t(kRequestSize - got));
            if (n <= 0)
                return;
            got += static_cast<int>(n);
        }
        switch (m_conduct) {
        case Conduct::Silent:
            m_sessionBytes += drain(client);
            return;
        case Conduct::Closes:
            return;
        case Conduct::PlainText:
            if (write(client, "N", 1) == 1)
                m_sessionBytes += drain(client);
            return;
        case Conduct::Garbage: {
            constexpr char kGarbage[] = "HTTP/1.1 400 Bad Request\r\n\r\n\x01\xff\x00garbage";
            if (write(client, kGarbage, sizeof kGarbage) > 0)
                m_sessionBytes += drain(client);
            return;
        }
        case Conduct::WrongCertificate:
            speakTls(client, "RAVELUNE_PG_OTHER_CERT", "RAVELUNE_PG_OTHER_KEY");
            return;
        case Conduct::AgencyButSilent:
        case Conduct::AgencyThenGarbage:
            speakTls(client, "RAVELUNE_PG_SERVER_CERT", "RAVELUNE_PG_SERVER_KEY");
            return;
        }
    }

    void speakTls(int client, const char* certificate, const char* key) {
        if (write(client, "S", 1) != 1)
            return;
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(context, environment(certificate).c_str());
        SSL_CTX_use_PrivateKey_file(context, environment(key).c_str(), SSL_FILETYPE_PEM);
        SSL* tls = SSL_new(context);
        SSL_set_fd(tls, client);
        // A short receive timeout keeps the blocking calls below from outliving the test.
        timeval wait{0, 100'000};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        int accepted = -1;
        while (!m_stop && (accepted = SSL_accept(tls)) <= 0 &&
               SSL_get_error(tls, accepted) == SSL_ERROR_WANT_READ) {
        }
        if (accepted == 1) {
            char buffer[512];
            bool answered = false;
            while (!m_stop) {
                const int n = SSL_read(tls, buffer, sizeof buffer);
                if (n > 0) {
                    m_sessionBytes += n;
                    if (m_conduct == Conduct::AgencyThenGarbage && !answered) {
                        SSL_write(tls, "\x7f\x7f\x7f\x7f garbage \x00\x01", 16);
                        answered = true;
                    }
                    continue;
                }
                if (SSL_get_error(tls, n) != SSL_ERROR_WANT_READ)
                    break;
            }
        }
        SSL_free(tls);
        SSL_CTX_free(context);
    }

    Conduct m_conduct;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sessionBytes{0};
    std::thread m_thread;
};

constexpr int kConnectBoundMs = 400;

AgencySettings settingsFor(int port) {
    AgencySettings settings;
    settings.host = "localhost";
    settings.port = port;
    settings.database = "ravelune";
    settings.user = "ravelune_app";
    settings.password = "mot-de-passe-qui-ne-doit-pas-partir";
    settings.authorityFile = environment("RAVELUNE_PG_CA");
    settings.connectTimeoutMs = kConnectBoundMs;
    settings.statementTimeoutMs = kConnectBoundMs;
    settings.reconnectEveryMs = 0;
    return settings;
}

} // namespace

Q_DECLARE_METATYPE(Conduct)
Q_DECLARE_METATYPE(ravelune::agency::AgencyFailure)

class TestHostileServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void refusedOrGivenUpWithItsText_data() {
        QTest::addColumn<Conduct>("conduct");
        QTest::addColumn<AgencyFailure>("failure");
        // Whether the client may have sent its session: only to a server holding the agency's
        // certificate.
        QTest::addColumn<bool>("sessionMaySend");
        QTest::newRow("never answers") << Conduct::Silent << AgencyFailure::TimedOut << false;
        QTest::newRow("hangs up") << Conduct::Closes << AgencyFailure::Unreachable << false;
        QTest::newRow("plain text") << Conduct::PlainText << AgencyFailure::NotEncrypted << false;
        QTest::newRow("garbage") << Conduct::Garbage << AgencyFailure::Garbled << false;
        QTest::newRow("wrong certificate")
            << Conduct::WrongCertificate << AgencyFailure::CertificateRefused << false;
        QTest::newRow("silent after TLS")
            << Conduct::AgencyButSilent << AgencyFailure::TimedOut << true;
        QTest::newRow("garbage after TLS")
            << Conduct::AgencyThenGarbage << AgencyFailure::Garbled << true;
    }

    void refusedOrGivenUpWithItsText() {
        QFETCH(Conduct, conduct);
        QFETCH(AgencyFailure, failure);
        QFETCH(bool, sessionMaySend);
        std::optional<AgencyFailure> met;
        std::string text;
        qint64 waited = 0;
        int sessionBytes = 0;
        {
            HostileListener listener(conduct);
            PgKeyValueStore store(settingsFor(listener.port()), {});
            QElapsedTimer clock;
            clock.start();
            try {
                store.set("k", "v");
            } catch (const AgencyError& error) {
                met = error.failure();
                text = error.what();
            }
            waited = clock.elapsed();
            sessionBytes = listener.sessionBytes();
        }
        QVERIFY2(met, "the hostile server was taken for the agency's");
        QCOMPARE(*met, failure);
        QCOMPARE(text, failureText(failure));
        // The hand comes back at the bound, not later.
        QVERIFY2(waited < kConnectBoundMs + 1500, qPrintable(QString::number(waited)));
        if (!sessionMaySend)
            QCOMPARE(sessionBytes, 0);
    }

    // The real server under a name its certificate does not carry, or checked against another
    // authority: refused before anything of the session goes.
    void theAgencyServerUnderAnotherNameOrAuthorityIsRefused_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("authority");
        QTest::newRow("another authority")
            << QStringLiteral("localhost") << QStringLiteral("RAVELUNE_PG_OTHER_CA");
        // The test server listens there too; its certificate names 127.0.0.1 and localhost.
        QTest::newRow("another name")
            << QStringLiteral("127.0.0.2") << QStringLiteral("RAVELUNE_PG_CA");
    }

    void theAgencyServerUnderAnotherNameOrAuthorityIsRefused() {
        QFETCH(QString, host);
        QFETCH(QString, authority);
        AgencySettings settings = settingsFor(std::atoi(environment("RAVELUNE_PG_PORT").c_str()));
        settings.host = host.toStdString();
        settings.authorityFile = environment(authority.toUtf8().constData());
        settings.password = environment("RAVELUNE_PG_PASSWORD");
        PgKeyValueStore store(settings, {});
        try {
            store.open();
            QFAIL("connected to a server that is not the agency's");
        } catch (const AgencyError& error) {
            QCOMPARE(error.failure(), AgencyFailure::CertificateRefused);
        }
    }

    // After a failure, calls fail at once until the reconnection delay has passed, instead of
    // each waiting for the bound again.
    void aGoneServerIsNotWaitedForAtEveryCall() {
        HostileListener listener(Conduct::Silent);
        AgencySettings settings = settingsFor(listener.port());
        settings.reconnectEveryMs = 60'000;
        PgKeyValueStore store(settings, {});
        QVERIFY_THROWS_EXCEPTION(AgencyError, store.get("k"));
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i) {
            try {
                store.get("k");
                QFAIL("read from a silent server");
            } catch (const AgencyError& error) {
                QCOMPARE(error.failure(), AgencyFailure::Waiting);
            }
        }
        QVERIFY2(clock.elapsed() < kConnectBoundMs, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestHostileServer)
#include "tst_hostile_server.moc"
