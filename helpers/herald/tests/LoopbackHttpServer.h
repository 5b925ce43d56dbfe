// A small HTTP/1.0 server on a loopback address for the update-check tests:
// answers by path prefix, records every request, can stay silent.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace heraldtest {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer() = default;
  ~LoopbackHttpServer() { Stop(); }
  LoopbackHttpServer(const LoopbackHttpServer &) = delete;
  LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

  // Listens on a loopback address; port 0 picks a free port.
  bool Start(const std::string &address, uint16_t port = 0);
  void Stop();
  [[nodiscard]] uint16_t Port() const { return port_; }

  // Answers requests whose path begins with prefix with a 200 answer carrying body.
  void Answer(const std::string &prefix, const std::string &body);
  // Answers with exactly these bytes.
  void AnswerRaw(const std::string &prefix, const std::string &raw);
  // Accepts and reads the request but never answers.
  void Silent(const std::string &prefix);

  [[nodiscard]] std::vector<std::string> Requests() const;
  // The request lines' targets ("/path?query") in order.
  [[nodiscard]] std::vector<std::string> Targets() const;

 private:
  struct Route {
    std::string raw;
    bool silent = false;
  };
  void Run();
  void Serve(int fd);

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};

}  // namespace heraldtest
