#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Holds handlers back (a server that stalls) until opened; opened at the latest when its server stops.
class Gate {
public:
    ~Gate() { open(); }
    void open();
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open {false};
};

// A real HTTP server on 127.0.0.1 at a port of its own, run on a thread of the test process.
// Register handlers on server() before start(). Every answer closes its connection, so that many
// concurrent clients never wait for an idle kept-alive one.
class LocalHTTPServer {
public:
    LocalHTTPServer();
    // HTTPS with the given certificate and key files.
    LocalHTTPServer(const std::string& certificate, const std::string& key);
    ~LocalHTTPServer();

    httplib::Server& server() { return *m_server; }
    void start();
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path (or https).
    std::string url(const std::string& path) const;
    // For handlers that stall until the test lets them go; all are opened when the server stops.
    Gate& gate(const std::string& name = {});

private:
    std::mutex m_gatesMutex;
    std::map<std::string, Gate> m_gates;
    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    int m_port {0};
    std::thread m_thread;
};

// A local port where nothing listens: connecting is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return m_port; }

private:
    int m_socket {-1};
    int m_port {0};
};
