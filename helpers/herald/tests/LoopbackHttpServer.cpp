// The loopback HTTP server of the update-check tests.
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace heraldtest {

bool LoopbackHttpServer::Start(const std::string &address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) return false;
  if ((ntohl(sa.sin_addr.s_addr) >> 24) != 127) return false;  // loopback only
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(listen_, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || listen(listen_, 16) != 0 ||
      pipe(wake_) != 0) {
    close(listen_);
    listen_ = -1;
    return false;
  }
  socklen_t length = sizeof sa;
  getsockname(listen_, reinterpret_cast<sockaddr *>(&sa), &length);
  port_ = ntohs(sa.sin_port);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void LoopbackHttpServer::Stop() {
  if (!thread_.joinable()) return;
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  for (int fd : held_) close(fd);
  held_.clear();
  close(listen_);
  close(wake_[0]);
  close(wake_[1]);
  listen_ = -1;
}

void LoopbackHttpServer::Answer(const std::string &prefix, const std::string &body) {
  AnswerRaw(prefix, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body);
}

void LoopbackHttpServer::AnswerRaw(const std::string &prefix, const std::string &raw) {
  std::lock_guard lock(mutex_);
  routes_[prefix] = Route{raw, false};
}

void LoopbackHttpServer::Silent(const std::string &prefix) {
  std::lock_guard lock(mutex_);
  routes_[prefix] = Route{"", true};
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> LoopbackHttpServer::Targets() const {
  std::vector<std::string> targets;
  for (const std::string &request : Requests()) {
    size_t start = request.find(' ');
    size_t end = request.find(' ', start + 1);
    targets.push_back(start == std::string::npos ? "" : request.substr(start + 1, end - start - 1));
  }
  return targets;
}

void LoopbackHttpServer::Run() {
  for (;;) {
    pollfd fds[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) Serve(fd);
    }
  }
}

void LoopbackHttpServer::Serve(int fd) {
  std::string request;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[1024];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  Route route{"HTTP/1.0 404 Not Found\r\n\r\nnot found", false};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    size_t start = request.find(' ');
    std::string target = start == std::string::npos ? "" : request.substr(start + 1);
    size_t best = 0;
    for (const auto &[prefix, r] : routes_) {
      if (target.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best) {
        route = r;
        best = prefix.size();
      }
    }
  }
  if (route.silent) {
    held_.push_back(fd);
    return;
  }
  const char *data = route.raw.data();
  size_t left = route.raw.size();
  while (left > 0) {
    ssize_t n = send(fd, data, left, MSG_NOSIGNAL);
    if (n <= 0) break;
    data += n;
    left -= static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace heraldtest
