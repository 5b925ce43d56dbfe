// Ping, IPv6 ping and trace route of the main window's ping page, without
// the window: the echo layer (ICMP datagram or raw sockets), the settings
// rules and the runs that write their lines through the page's callbacks.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One echo request's options: time to live (hop limit), don't-fragment and
// the local address it leaves from (family 0: the system chooses).
struct TEchoOptions {
  uint8_t ttl = 32;
  bool dontFragment = false;
  sockaddr_storage source{};
};

// What one echo request gave. ok: an answer arrived (status 0 for the echo
// reply, else the IP status of an ICMP error about the request, such as
// 11013 for time to live expired); !ok: error holds the IP status of the
// failure (11010 timed out, 11009 too big with don't-fragment, ...) or the
// socket error of a source address the system refuses (10049).
struct TEchoResult {
  bool ok = false;
  uint32_t error = 0;
  uint32_t status = 0;
  sockaddr_storage source{};
  uint32_t roundTripMs = 0;
  uint32_t dataSize = 0;
  uint32_t ttl = 0;
};

class IIcmpEcho {
 public:
  virtual ~IIcmpEcho() = default;
  // Sends one echo request and waits up to timeoutMs for its answer.
  virtual TEchoResult Echo(const sockaddr_storage &destination, const std::vector<uint8_t> &data,
                           const TEchoOptions &options, uint32_t timeoutMs) = 0;
};

// The system's ICMP echo for AF_INET or AF_INET6: a datagram socket where
// net.ipv4.ping_group_range admits the process, else a raw socket where it
// may open one; null when neither is allowed.
[[nodiscard]] std::unique_ptr<IIcmpEcho> OpenSystemIcmp(int family);
// The text of an IP status code; empty for codes outside the table.
[[nodiscard]] std::string IcmpStatusText(uint32_t code);
// The echo data: "Korinex" in UTF-16 with a closing zero, cut or padded to size.
[[nodiscard]] std::vector<uint8_t> PingEchoData(size_t size);
// The line that tells how to allow ICMP sockets.
[[nodiscard]] std::string IcmpNotAllowedText();

// The settings boxes as a run reads them.
struct TPingSettings {
  std::string bytes = "32";
  std::string requests = "4";
  std::string timeout = "1000";
  bool dontFragment = true;
  bool resolve = true;
};

class TPingRunner {
 public:
  // What a run needs from the page.
  struct Page {
    std::function<void(const std::string &)> writeLn;  // adds a line
    std::function<void(const std::string &)> write;    // appends to the last line
    std::function<void(const std::string &)> status;   // status bar text
    std::function<void()> pump;                        // processes pending events
    std::function<void(int ms)> sleep;                 // one pause step
    std::function<void(bool running)> running;         // buttons
    std::function<void()> addHistory;                  // the host text to its history
    std::function<void()> resetBytes;                  // the box back to "32"
    std::function<void()> resetTimeout;                // the box back to "1000"
    std::function<std::string()> source6;              // IPv6 binding address, or empty
  };
  TPingRunner(Page page, std::unique_ptr<IIcmpEcho> icmp, std::unique_ptr<IIcmpEcho> icmp6);

  // The IPv4 ping (hands an IPv6 address over to the IPv6 ping).
  void Ping(const std::string &hostText, const TPingSettings &settings);
  void PingIPv6(const std::string &hostText, const TPingSettings &settings);
  void TraceRoute(const std::string &hostText, const TPingSettings &settings);
  // Stop: the running loop ends at its next test.
  void Stop() { stop_ = true; }
  [[nodiscard]] bool Running() const { return running_; }
  [[nodiscard]] bool HasIcmp() const { return icmp_ != nullptr; }

 private:
  bool PumpAndStopped();
  void BeginRun();
  void EndRun();
  // "n: Reply from ..." for an answered request; the lines that end a ping.
  void WriteReply(const std::string &prefix, const TEchoResult &r);
  void EndPing();
  void Requests(const TPingSettings &settings, const std::function<void(uint32_t n, bool *timedOut)> &send);
  [[nodiscard]] uint32_t DataSize(const TPingSettings &settings);
  [[nodiscard]] uint32_t Timeout(const TPingSettings &settings);

  Page page_;
  std::unique_ptr<IIcmpEcho> icmp_;
  std::unique_ptr<IIcmpEcho> icmp6_;
  bool stop_ = false;
  bool running_ = false;
};
