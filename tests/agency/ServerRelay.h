#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ravelune::testing {

// A loopback port standing for the agency's server in front of the test server: it passes the
// bytes both ways (TLS included: the certificate is the server's own), and can make the server
// go away and come back, or stand for a server that accepts and never answers, without touching
// the server the other tests share. Served by a thread of its own.
class ServerRelay {
public:
    enum class Mode {
        Forward, // the server is there
        Gone,    // connections are cut and new ones refused: the port is closed
        Silent,  // connections are cut; new ones are accepted and never answered
        Stalled, // connections stay, but nothing passes any more
    };

    explicit ServerRelay(int serverPort, Mode mode = Mode::Forward);
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    int port() const { return m_port; }
    // Returns once the relay works in the new mode.
    void setMode(Mode mode);

private:
    void serve();
    void apply(Mode mode);
    void openListener();
    void closeAll();
    void accept();

    int m_serverPort;
    int m_port = 0;
    int m_listener = -1;
    // Client and server sides; -1 on the server side for a connection never answered.
    std::vector<std::pair<int, int>> m_links;

    std::mutex m_mutex;
    std::condition_variable m_applied;
    Mode m_wanted;
    Mode m_mode;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace ravelune::testing
