// Loopback captures on a packet socket, dissected by tshark.
#include "testsupport/tshark.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>

#include "testsupport/peers.h"

namespace kxtest {
namespace {

constexpr size_t kEthernetHeader = 14;

void Put32(std::string &out, uint32_t v) {
  out.append(reinterpret_cast<const char *>(&v), 4);
}

// The UDP ports of an Ethernet frame carrying IPv4 or IPv6; false otherwise.
bool UdpPorts(const uint8_t *frame, size_t n, int *source, int *destination) {
  if (n < kEthernetHeader) return false;
  const uint16_t type = static_cast<uint16_t>(frame[12] << 8 | frame[13]);
  size_t at = kEthernetHeader;
  if (type == ETHERTYPE_IP) {
    if (n < at + 20 || frame[at + 9] != IPPROTO_UDP) return false;
    at += static_cast<size_t>(frame[at] & 0x0F) * 4;
  } else if (type == ETHERTYPE_IPV6) {
    if (n < at + 40 || frame[at + 6] != IPPROTO_UDP) return false;
    at += 40;
  } else {
    return false;
  }
  if (n < at + 8) return false;
  *source = frame[at] << 8 | frame[at + 1];
  *destination = frame[at + 2] << 8 | frame[at + 3];
  return true;
}

// A kernel filter that passes only UDP datagrams from or to the port (IPv4
// unfragmented or first fragments, IPv6 with UDP as the first header), so
// that the rest of the machine's loopback traffic never fills the socket.
bool AttachPortFilter(int fd, int port) {
  const uint32_t p = static_cast<uint32_t>(port);
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 12),                     // 0: EtherType
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ETHERTYPE_IPV6, 0, 6),  // 1: IPv6, else 8
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 20),                     // 2: next header
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_UDP, 0, 15),    // 3: UDP, else drop
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 54),                     // 4: source port
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, p, 12, 0),              // 5
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 56),                     // 6: destination port
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, p, 10, 11),             // 7
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ETHERTYPE_IP, 0, 10),   // 8: IPv4, else drop
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 23),                     // 9: protocol
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_UDP, 0, 8),     // 10: UDP, else drop
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 20),                     // 11: fragment offset
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x1FFF, 6, 0),         // 12: later fragment: drop
      BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 14),                    // 13: X = IPv4 header length
      BPF_STMT(BPF_LD | BPF_H | BPF_IND, 14),                     // 14: source port
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, p, 2, 0),               // 15
      BPF_STMT(BPF_LD | BPF_H | BPF_IND, 16),                     // 16: destination port
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, p, 0, 1),               // 17
      BPF_STMT(BPF_RET | BPF_K, 65535),                           // 18: take it
      BPF_STMT(BPF_RET | BPF_K, 0),                               // 19: drop it
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

// A kernel filter that passes only unfragmented IPv4 ICMP echo requests.
bool AttachIcmpEchoFilter(int fd) {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 12),                   // 0: EtherType
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ETHERTYPE_IP, 0, 7),  // 1: IPv4, else drop
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 23),                   // 2: protocol
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_ICMP, 0, 5),  // 3: ICMP, else drop
      BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 20),                   // 4: fragment offset
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x1FFF, 3, 0),       // 5: later fragment: drop
      BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 14),                  // 6: X = IPv4 header length
      BPF_STMT(BPF_LD | BPF_B | BPF_IND, 14),                   // 7: ICMP type
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 8, 0, 1),             // 8: echo request
      BPF_STMT(BPF_RET | BPF_K, 65535),                         // 9: take it
      BPF_STMT(BPF_RET | BPF_K, 0),                             // 10: drop it
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

}  // namespace

TsharkCapture::TsharkCapture() {
  std::string templ = (std::filesystem::temp_directory_path() / "kx-capture-XXXXXX").string();
  if (mkdtemp(templ.data())) folder_ = templ;
}

TsharkCapture::~TsharkCapture() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (socket_ >= 0) close(socket_);
  std::error_code ec;
  if (!folder_.empty() && !getenv("KX_KEEP_TEMP")) std::filesystem::remove_all(folder_, ec);
}

bool TsharkCapture::Start(int port, int packets, int seconds) {
  port_ = port;
  return Open([port](int fd) { return AttachPortFilter(fd, port); }, packets, seconds);
}

bool TsharkCapture::StartIcmpEchoRequests(int packets, int seconds, const std::string &dataPrefix) {
  icmp_ = true;
  icmpDataPrefix_ = dataPrefix;
  return Open(AttachIcmpEchoFilter, packets, seconds);
}

bool TsharkCapture::Open(const std::function<bool(int fd)> &filter, int packets, int seconds) {
  if (FindTool("tshark").empty() || folder_.empty()) {
    error_ = "tshark or a temporary folder is missing";
    return false;
  }
  // Opened for no protocol, so nothing arrives before the filter is attached.
  socket_ = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    error_ = std::string("no packet socket (capturing needs root): ") + std::strerror(errno);
    return false;
  }
  const int buffer = 4 << 20;
  setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  if (!filter(socket_)) {
    error_ = std::string("cannot filter the capture: ") + std::strerror(errno);
    return false;
  }
  sockaddr_ll where{};
  where.sll_family = AF_PACKET;
  where.sll_protocol = htons(ETH_P_ALL);
  where.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
  if (where.sll_ifindex == 0 || bind(socket_, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
    error_ = std::string("cannot capture on lo: ") + std::strerror(errno);
    return false;
  }
  thread_ = std::thread(&TsharkCapture::Run, this, packets, seconds);
  return true;
}

void TsharkCapture::Run(int packets, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int seen = 0;
  std::string buffer(65536, '\0');
  while (!stop_ && seen < packets && std::chrono::steady_clock::now() < until) {
    pollfd p{socket_, POLLIN, 0};
    // Ending: the frames still waiting are taken, then the capture ends.
    const bool ending = drain_;
    if (poll(&p, 1, ending ? 0 : 50) <= 0) {
      if (ending) break;
      continue;
    }
    sockaddr_ll from{};
    socklen_t length = sizeof from;
    const ssize_t n =
        recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&from), &length);
    // Loopback shows every frame twice: as sent and as received.
    if (n <= 0 || from.sll_pkttype == PACKET_OUTGOING) continue;
    int source = 0, destination = 0;
    const auto *frame = reinterpret_cast<const uint8_t *>(buffer.data());
    if (!icmp_ && (!UdpPorts(frame, static_cast<size_t>(n), &source, &destination) ||
                   (source != port_ && destination != port_)))
      continue;
    if (icmp_ && !icmpDataPrefix_.empty()) {
      // The kernel filter passed an IPv4 echo request: its data follows the
      // IPv4 header and the 8 bytes of the ICMP header.
      const size_t data = kEthernetHeader + static_cast<size_t>(frame[kEthernetHeader] & 0x0F) * 4 + 8;
      if (static_cast<size_t>(n) < data + icmpDataPrefix_.size() ||
          std::memcmp(frame + data, icmpDataPrefix_.data(), icmpDataPrefix_.size()) != 0)
        continue;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    Put32(frames_, static_cast<uint32_t>(now.tv_sec));
    Put32(frames_, static_cast<uint32_t>(now.tv_usec));
    Put32(frames_, static_cast<uint32_t>(n));
    Put32(frames_, static_cast<uint32_t>(n));
    frames_.append(buffer.data(), static_cast<size_t>(n));
    ++seen;
  }
}

namespace {

// The pcap file of the frames taken so far.
std::filesystem::path WritePcap(const std::filesystem::path &folder, const std::string &frames);

}  // namespace

std::vector<std::string> TsharkCapture::Fields(const std::vector<std::string> &fields) {
  if (thread_.joinable()) thread_.join();
  const std::filesystem::path path = WritePcap(folder_, frames_);
  std::vector<std::string> argv = {
      "tshark",      "-r",     path.string(), "-d",          "udp.port==" + std::to_string(port_) + ",snmp",
      "-T",          "fields", "-E",          "separator=|", "-E",
      "aggregator=,"};
  for (const std::string &f : fields) argv.insert(argv.end(), {"-e", f});
  std::string out;
  if (RunCommand(argv, 30000, &out) != 0) return {};
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

namespace {

std::filesystem::path WritePcap(const std::filesystem::path &folder, const std::string &frames) {
  std::string file;
  for (uint32_t v : {0xA1B2C3D4u, 0x00040002u, 0u, 0u, 65536u, 1u}) Put32(file, v);
  file += frames;
  const std::filesystem::path path = folder / "capture.pcap";
  std::ofstream(path, std::ios::binary) << file;
  return path;
}

}  // namespace

std::string TsharkCapture::Dissect() {
  if (thread_.joinable()) thread_.join();
  // The classic pcap file: magic, version 2.4, zone 0, accuracy 0, snap
  // length, link type 1 (Ethernet, which is what loopback carries).
  std::string file;
  for (uint32_t v : {0xA1B2C3D4u, 0x00040002u, 0u, 0u, 65536u, 1u}) Put32(file, v);
  file += frames_;
  const std::filesystem::path path = folder_ / "capture.pcap";
  std::ofstream(path, std::ios::binary) << file;
  std::string out;
  if (RunCommand({"tshark", "-r", path.string(), "-V", "-d", "udp.port==" + std::to_string(port_) + ",snmp"},
                 30000, &out) != 0)
    return {};
  return out;
}

}  // namespace kxtest
