// A capture of one UDP port on the loopback interface, for tests that check
// what went on the wire: the frames are taken from a packet socket that is
// open before Start returns (so nothing sent afterwards is missed), written
// as a pcap file and dissected by tshark with the port decoded as SNMP.
// Needs the capture rights CI has (root, or CAP_NET_RAW).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kxtest {

class TsharkCapture {
 public:
  TsharkCapture();
  ~TsharkCapture();
  TsharkCapture(const TsharkCapture &) = delete;
  TsharkCapture &operator=(const TsharkCapture &) = delete;

  // Starts capturing the UDP datagrams from or to the port on loopback,
  // until packets of them were seen or seconds passed. False (reason in
  // Error()) when the capture cannot be had.
  [[nodiscard]] bool Start(int port, int packets, int seconds);
  // Starts capturing the ICMP echo requests (IPv4) on loopback instead.
  // With a data prefix, only echo requests whose data begins with it are
  // taken (other programs on the machine may ping too).
  [[nodiscard]] bool StartIcmpEchoRequests(int packets, int seconds, const std::string &dataPrefix = {});
  // Ends the capture once it has taken the frames already waiting for it.
  // A datagram on loopback reaches the capture before the socket it is sent
  // to: whatever a program here has received so far is among them.
  void EndAfterWaitingFrames() { drain_ = true; }
  // Waits for the capture to end and returns tshark's verbose dissection of
  // it; empty when tshark could not read it.
  std::string Dissect();
  // Waits for the capture to end and returns one line per packet of the
  // named fields (tshark -T fields), separated by "|"; a field with several
  // values joins them with ",". Empty when tshark could not read it.
  std::vector<std::string> Fields(const std::vector<std::string> &fields);
  const std::string &Error() const { return error_; }

 private:
  void Run(int packets, int seconds);
  [[nodiscard]] bool Open(const std::function<bool(int fd)> &filter, int packets, int seconds);

  std::filesystem::path folder_;
  int socket_ = -1;
  int port_ = 0;
  bool icmp_ = false;
  std::string icmpDataPrefix_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> drain_{false};
  std::string frames_;  // pcap records, written by the capture thread
  std::string error_;
};

}  // namespace kxtest
