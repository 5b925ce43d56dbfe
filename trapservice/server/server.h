// The loopback IPC server: finds and publishes a free port on 127.0.0.1,
// runs one thread that accepts engine clients and reads and writes frames for
// all of them (poll, so any number of clients), and keeps a bounded send
// queue per client so that one slow reader never holds up the others.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/kx_archive.h"

namespace beacon {

// What a client hook keeps with a connection (Beacon's client data).
class ClientData {
 public:
  virtual ~ClientData() = default;
};

struct PendingSend {
  SByteValuePtr block;
  size_t position = 0;  // next byte to send
};

// What a frame in a send queue holds of the service's memory: the block it
// shares (as allocated, not only the bytes in use) and the bookkeeping of
// its queue entry and shared block. The queue bound counts this, so that a
// client that sends many small requests and reads none of the answers is
// held to it as firmly as one that stops reading notifications.
[[nodiscard]] size_t QueuedCost(const SByteValue &block);

struct ClientRecord {
  int socket = -1;
  // Never reused, unlike socket numbers: work handed to another thread names
  // its client by this serial.
  uint64_t serial = 0;
  std::unique_ptr<ClientData> userData;
  std::deque<PendingSend> queue;
  size_t queuedBytes = 0;      // QueuedCost of every frame in the queue
  bool overflowed = false;     // its queue ran full: the connection is ending
  std::vector<uint8_t> input;  // bytes of a frame not yet complete
};

// Largest frame body accepted from a client; a longer length word drops it.
constexpr uint32_t kMaxFrameBody = 1u << 20;
// Bytes a client's send queue may hold (see QueuedCost). A client that reads nothing while
// more piles up loses its connection rather than frames from the middle of
// the stream: its engine sees the end, reconnects and tells the program.
constexpr size_t kMaxQueuedBytes = 32u << 20;
// Clients served at once. Every process that uses the engine holds one
// connection, so this is far above what a machine runs; a connection beyond
// it is closed at once, which its engine sees as a service that is not there.
constexpr size_t kMaxClients = 256;
// Connections taken from the listening socket in one turn of the server
// thread before the clients are served again: a flood of connections never
// holds up the clients already in.
constexpr int kAcceptsPerTurn = 16;
// How long the server leaves pending connections alone when the process or
// the system has no descriptor left for one: they wait in the backlog
// instead of waking the server thread at once, over and over.
constexpr std::chrono::milliseconds kAcceptPause{100};

// The header of the next frame in a client's input: a wrong magic or a
// length word above kMaxFrameBody is bad; otherwise the frame is whole once
// its body (bodyLength bytes after the 8-byte header) is there.
enum class FrameHeader { kIncomplete, kBad, kWhole };
[[nodiscard]] FrameHeader ReadFrameHeader(const uint8_t *data, size_t available, uint32_t *bodyLength);

class CServer {
 public:
  CServer();
  virtual ~CServer();
  CServer(const CServer &) = delete;
  CServer &operator=(const CServer &) = delete;

  // Listens, publishes the port and starts the server thread.
  [[nodiscard]] bool Start(const char *name);
  // Ends the server thread and drops every client (in ascending socket order).
  virtual void Stop();
  // Sends a frame to a client or queues what did not go out. False when the
  // client is gone, the socket failed or its queue is full.
  bool Send(ClientRecord &record, const SByteValuePtr &frame);

  uint16_t Port() const { return port_; }
  // Called once, on the server thread, when clients can no longer find the
  // service (the published port names another one, or the folder holding it
  // is gone) and no client is connected any more. Set before Start.
  void SetUnreachableHandler(std::function<void()> handler) { unreachable_ = std::move(handler); }
  // The first port tried; each failed bind moves 8 higher, 100 tries.
  static constexpr uint16_t kFirstPort = 8888;

 protected:
  // Called with the client lock held.
  virtual bool OnConnect(ClientRecord &record);
  virtual void OnDisconnect(ClientRecord &record);
  virtual void OnReceive(ClientRecord &record, CKxArchive &archive);
  // Whether a connected peer may talk to the service.
  virtual bool AcceptPeer(int socket);

  ClientRecord *FindBySerial(uint64_t serial);

  // Guards the client map, every record and what hooks reach from it.
  std::recursive_mutex clientLock_;
  std::map<int, ClientRecord> clients_;

 private:
  bool Listen();
  void ServerThread();
  // How long the server thread may wait for activity; sets *accepting to
  // whether the listening socket is watched in this turn.
  int PollTimeout(bool *accepting) const;
  void Accept();
  // Takes in a new connection; false when it must be closed.
  bool Admit(int socket);
  // False when the client must be dropped.
  bool ReadClient(int socket);
  bool DispatchFrames(ClientRecord &record);
  // -1 drop, 0 more to send, 1 queue empty.
  int FlushPending(ClientRecord &record);
  void Drop(int socket);
  void Wake();
  // Watches the folder of the published port; -1 when it cannot be watched.
  int WatchPublication();
  // Reads what the folder's changes say; sets unpublished_ when the port is gone.
  void TakePublicationChanges();
  bool PortStillPublished() const;

  int listen_ = -1;
  int wake_ = -1;
  uint16_t port_ = 0;
  uint64_t nextSerial_ = 1;
  // No connection is accepted before this time (server thread only).
  std::chrono::steady_clock::time_point acceptPausedUntil_{};
  std::string name_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int watch_ = -1;
  bool unpublished_ = false;  // server thread only
  std::function<void()> unreachable_;
};

// Publishes the port as "kxtrapd ipc port" (two bytes, network order) under
// HKLM "SOFTWARE\Korinex\WinSNMP".
[[nodiscard]] bool PublishPort(uint16_t port);

}  // namespace beacon
