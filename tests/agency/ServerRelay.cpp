/*
 * Stands between a client and a server on the loopback address and passes bytes both ways, or
 * stops doing so on request, to imitate a stalled or vanished server. One thread runs serve and
 * alone handles the links while it lives; setMode only posts the wanted mode and waits until that
 * thread has applied it.
 */
#include "ServerRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ravelune::testing {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    // write may take only part of the data: if 10000 of 16384 bytes go out, the loop goes on with
    // the remaining 6384.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

ServerRelay::ServerRelay(int serverPort, Mode mode)
    : m_serverPort(serverPort), m_wanted(mode), m_mode(mode) {
    openListener();
    // The listener is opened even for Gone, so that m_port holds a real port number, which clients
    // can try and a later mode can open again.
    if (mode == Mode::Gone) {
        ::close(m_listener);
        m_listener = -1;
    }
    m_thread = std::thread([this] { serve(); });
}

ServerRelay::~ServerRelay() {
    m_stop = true;
    // Joined before anything is closed: until then the thread may still be using the links and the
    // listener.
    m_thread.join();
    closeAll();
    if (m_listener >= 0)
        ::close(m_listener);
}

void ServerRelay::openListener() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(m_port);
    socklen_t size = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(m_listener, 16);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    // Keeps the port actually bound, so that reopening after Gone listens on the same one and
    // clients need no new address.
    m_port = ntohs(address.sin_port);
}

void ServerRelay::closeAll() {
    for (const auto& [client, server] : m_links) {
        ::close(client);
        if (server >= 0)
            ::close(server);
    }
    m_links.clear();
}

void ServerRelay::setMode(Mode mode) {
    std::unique_lock lock(m_mutex);
    m_wanted = mode;
    // The wait releases the mutex, which serve needs to apply the mode. On return the change has
    // taken effect; asking for the current mode returns at once.
    m_applied.wait(lock, [&] { return m_mode == mode; });
}

void ServerRelay::apply(Mode mode) {
    // Stalling keeps the open links, so their clients see silence instead of a disconnection. Any
    // other change cuts them, and clients must connect again.
    if (mode != Mode::Stalled)
        closeAll();
    if (mode == Mode::Gone && m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    if (mode != Mode::Gone && m_listener < 0)
        openListener();
}

void ServerRelay::accept() {
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0)
        return;
    int server = -1;
    if (m_mode == Mode::Forward) {
        server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(m_serverPort);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
    }
    // Outside Forward the server side stays -1: poll ignores a negative descriptor, and what the
    // client sends is read and dropped.
    m_links.emplace_back(client, server);
}

void ServerRelay::serve() {
    while (!m_stop) {
        {
            std::lock_guard lock(m_mutex);
            if (m_wanted != m_mode) {
                apply(m_wanted);
                m_mode = m_wanted;
                m_applied.notify_all();
            }
        }
        std::vector<pollfd> fds;
        if (m_listener >= 0)
            fds.push_back({m_listener, POLLIN, 0});
        // Index of the first link's entry: 1 with a listener, 0 without. Link i then has its
        // client at first + 2 * i and its server just after, so with a listener link 1 uses
        // entries 3 and 4.
        const std::size_t first = fds.size();
        // A stalled relay reads nothing: what is sent waits in the sockets.
        const short events = m_mode == Mode::Stalled ? 0 : POLLIN;
        for (const auto& [client, server] : m_links) {
            fds.push_back({client, events, 0});
            fds.push_back({server, events, 0});
        }
        // Counted before accept can add a link, since a new one has no entry in fds until the next
        // round.
        const std::size_t polled = m_links.size();
        // The 10 ms timeout brings an idle loop back to look at m_stop and m_wanted.
        if (::poll(fds.data(), fds.size(), 10) <= 0 || m_mode == Mode::Stalled)
            continue;
        if (m_listener >= 0 && (fds[0].revents & POLLIN))
            accept();
        std::vector<std::size_t> broken;
        for (std::size_t i = 0; i < polled; ++i) {
            const auto [client, server] = m_links[i];
            for (int side = 0; side < 2; ++side) {
                const pollfd& ready = fds[first + 2 * i + side];
                if (ready.fd < 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[16384];
                const ssize_t got = ::read(ready.fd, buffer, sizeof buffer);
                const int to = side == 0 ? server : client;
                // End of stream, a read error or a failed write on one side ends the whole link.
                // The break keeps its index from being listed twice.
                if (got <= 0 || (to >= 0 && !writeAll(to, buffer, got))) {
                    broken.push_back(i);
                    break;
                }
            }
        }
        // Erased from the highest index down, so the remaining indices stay right: with 0 and 2
        // broken, removing 2 first leaves 0 in place.
        for (auto it = broken.rbegin(); it != broken.rend(); ++it) {
            ::close(m_links[*it].first);
            if (m_links[*it].second >= 0)
                ::close(m_links[*it].second);
            m_links.erase(m_links.begin() + static_cast<std::ptrdiff_t>(*it));
        }
    }
}

} // namespace ravelune::testing
