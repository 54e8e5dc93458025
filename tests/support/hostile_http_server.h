// A TCP server on a loopback port of its own that plays a hostile web server: each connection is
// handed to a behaviour that may stall, trickle, lie or never finish a TLS handshake. Every wait
// in it is bounded by Stop(), which the destructor calls, so a failing test still ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

class HostileHttpServer {
 public:
  // Runs on its own thread for one accepted connection; returns when done with it.
  using Behaviour = std::function<void(HostileHttpServer&, int fd)>;

  explicit HostileHttpServer(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~HostileHttpServer() { Stop(); }

  std::string Url(const char* scheme = "http", const std::string& path = "/") const {
    return fmt::format("{}://127.0.0.1:{}{}", scheme, port_, path);
  }
  bool Stopping() const { return stopping_; }
  int Connections() const { return connections_; }

  void Stop() {
    if (stopping_.exchange(true)) return;
    acceptor_.join();
    std::lock_guard lock(mutex_);
    for (std::thread& t : handlers_) t.join();
    ::close(listener_);
  }

  // Reads until the end of the request head, the peer's close, or the server stopping.
  bool ReadRequestHead(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && WaitReadable(fd)) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    return head.find("\r\n\r\n") != std::string::npos;
  }
  // Sends all of it; false once the peer is gone.
  static bool Send(int fd, std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Holds the connection open without a word until the peer leaves or the server stops.
  void HoldSilently(int fd) {
    char buffer[4096];
    while (WaitReadable(fd)) {
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }
  // Sleeps up to `ms`, ending early when the server stops; false when it stopped.
  bool Pause(int ms) {
    for (int waited = 0; waited < ms; waited += POLL_MS) {
      if (stopping_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return !stopping_;
  }

 private:
  static constexpr int POLL_MS = 20;

  // True once data (or the peer's close) is there; false when the server stops first.
  bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&p, 1, POLL_MS) > 0) return true;
    }
    return false;
  }

  void AcceptLoop() {
    pollfd p{listener_, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&p, 1, POLL_MS) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard lock(mutex_);
      handlers_.emplace_back([this, fd] {
        behaviour_(*this, fd);
        ::close(fd);
      });
    }
  }

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> handlers_;
};
