// The TLS peer table: records live until the library is unloaded; a new
// store for the same peer replaces its texts.
#include "core/tls_peer_table.h"

#include <map>
#include <mutex>

namespace conduit {

namespace {

struct Table {
  std::mutex lock;
  std::map<std::string, TlsPeerTexts> records;
};

Table &Peers() {
  static Table table;
  return table;
}

std::string Key(const std::string &address, uint32_t port) {
  return address + ":" + std::to_string(port);
}

}  // namespace

void StoreTlsPeerInfo(const std::string &address, uint32_t port, const TlsPeerTexts &texts) {
  Table &t = Peers();
  std::lock_guard<std::mutex> g(t.lock);
  t.records[Key(address, port)] = texts;
}

bool FindTlsPeerInfo(const std::string &address, uint32_t port, TlsPeerTexts *texts) {
  Table &t = Peers();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.records.find(Key(address, port));
  if (it == t.records.end()) return false;
  *texts = it->second;
  return true;
}

}  // namespace conduit
