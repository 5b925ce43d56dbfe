// The TLS peer table: records live until the library is unloaded; a new
// store for the same peer replaces its texts. The table is bounded: peers
// that connect from ever new ports (a listener's clients) would otherwise
// grow it without end, so the oldest record gives way to a new one.
#include "transport/tls_peer_table.h"

#include <map>
#include <mutex>

namespace conduit {

namespace {

struct Record {
  TlsPeerTexts texts;
  uint64_t stored = 0;
};

struct Table {
  std::mutex lock;
  std::map<std::string, Record> records;
  std::map<uint64_t, std::string> order;  // store number -> key, oldest first
  uint64_t next = 0;
};

// Lives until the process ends: connections that the library's unload
// closes after the exit handlers may still store their peer's details.
Table &Peers() {
  static auto *table = new Table();
  return *table;
}

std::string Key(const std::string &address, uint32_t port) {
  return address + ":" + std::to_string(port);
}

}  // namespace

void StoreTlsPeerInfo(const std::string &address, uint32_t port, const TlsPeerTexts &texts) {
  Table &t = Peers();
  std::lock_guard<std::mutex> g(t.lock);
  std::string key = Key(address, port);
  auto it = t.records.find(key);
  if (it != t.records.end()) {
    t.order.erase(it->second.stored);
  } else if (t.records.size() >= kMaxTlsPeerRecords && !t.order.empty()) {
    t.records.erase(t.order.begin()->second);
    t.order.erase(t.order.begin());
  }
  Record &r = t.records[key];
  r.texts = texts;
  r.stored = t.next++;
  t.order[r.stored] = key;
}

bool FindTlsPeerInfo(const std::string &address, uint32_t port, TlsPeerTexts *texts) {
  Table &t = Peers();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.records.find(Key(address, port));
  if (it == t.records.end()) return false;
  *texts = it->second.texts;
  return true;
}

}  // namespace conduit
