/*
 * Runs an httplib server, plain or TLS, on a thread of its own, and gives tests named gates that
 * hold handlers back. start() binds to a free loopback port before the thread starts accepting.
 * The destructor opens every gate, then stops and joins the server. RefusingPort binds a loopback
 * socket without listening, so connections to its port are refused.
 */
#include "LocalHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LocalHTTPServer::LocalHTTPServer()
    : m_server(std::make_unique<httplib::Server>())
    , m_scheme("http")
{
    m_server->set_keep_alive_max_count(1);
}

LocalHTTPServer::LocalHTTPServer(const std::string& certificate, const std::string& key)
    : m_server(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()))
    , m_scheme("https")
{
    m_server->set_keep_alive_max_count(1);
}

// Gates are opened first so that stalled handlers return. Otherwise stop() and join() could wait
// for them.
LocalHTTPServer::~LocalHTTPServer()
{
    {
        std::lock_guard lock(m_gatesMutex);
        for (auto& [name, gate] : m_gates)
            gate.open();
    }
    // A server that was never started has no thread to stop.
    if (!m_thread.joinable())
        return;
    // stop() only reaches a server that has begun accepting.
    while (!m_server->is_running())
        std::this_thread::yield();
    m_server->stop();
    m_thread.join();
}

void LocalHTTPServer::start()
{
    // Fails with an exception when httplib reports no port.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("no local port to listen on");
    // The socket listens already: clients may connect before the accepting thread runs.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

std::string LocalHTTPServer::url(const std::string& path) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

Gate& LocalHTTPServer::gate(const std::string& name)
{
    std::lock_guard lock(m_gatesMutex);
    // Creates the gate on first use. std::map keeps references valid as other gates are added.
    return m_gates[name];
}

void Gate::open()
{
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_opened.notify_all();
}

void Gate::wait()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a wait that starts after open() and spurious wakeups.
    m_opened.wait(lock, [&] { return m_open; });
}

RefusingPort::RefusingPort()
{
    // Bound but never listening: the port stays ours, and connections to it are refused.
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port zero lets the system choose a free port, which getsockname reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("no local port to refuse on");
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    close(m_socket);
}
