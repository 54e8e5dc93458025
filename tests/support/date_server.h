// A time server on a loopback port: every request is answered with the given "Date" header, so
// the internet-time step meets a real HTTP peer without the internet.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>

class DateServer {
 public:
  // Each answer comes after `delay`, as from a server far away.
  explicit DateServer(std::string date, std::chrono::milliseconds delay = {})
      : date_(std::move(date)), delay_(delay) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(delay_);
      res.set_header("Date", date_);
      res.set_content("ok", "text/plain");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~DateServer() {
    // stop() is ignored until the accept loop runs.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  DateServer(const DateServer&) = delete;
  DateServer& operator=(const DateServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string date_;
  std::chrono::milliseconds delay_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};
