// The transport layer's TLS context cache, keyed by the whole settings text.
#include "transport/tls_context_cache.h"

#include <map>
#include <mutex>
#include <string>

namespace conduit {

namespace kx = korinex::kxwsock6;

namespace {

std::mutex gLock;
// Never destroyed by the exit handlers: the library's unload, which runs
// after them, releases the contexts (ReleaseTlsContexts) and must find the
// cache whole.
std::map<std::string, kx::Ref<kx::CKXWTlsContext>> &Cache() {
  static auto *cache = new std::map<std::string, kx::Ref<kx::CKXWTlsContext>>();
  return *cache;
}

// Each field with its length ahead of it, so different settings never give
// the same key.
void Put(std::string &key, const std::string &text) {
  key += std::to_string(text.size());
  key += ':';
  key += text;
}

std::string KeyOf(const TlsSettings &s, uint32_t protocol) {
  std::string key;
  Put(key, std::to_string(protocol));
  Put(key, s.localCertificate);
  Put(key, std::to_string(s.certificateFormat));
  Put(key, s.privateKeyPassword);
  Put(key, s.privateKey);
  Put(key, std::to_string(s.privateKeyFormat));
  Put(key, s.trustedAuthorities);
  Put(key, std::to_string(s.authoritiesKind));
  for (size_t i = 0; i < s.peerItems.size(); ++i) {
    Put(key, std::to_string(i < s.peerItemKinds.size() ? s.peerItemKinds[i] : 0));
    Put(key, s.peerItems[i]);
  }
  return key;
}

kx::Ref<kx::CKXWTlsContext> Build(const TlsSettings &s, uint32_t protocol) {
  kx::TlsSettings t;
  t.kind = protocol;
  t.hasCertificate = !s.localCertificate.empty();
  t.certificate = s.localCertificate;
  t.certificateFormat = static_cast<uint32_t>(s.certificateFormat);
  t.password = s.privateKeyPassword;
  t.hasKey = !s.privateKey.empty();
  t.key = s.privateKey;
  t.keyFormat = static_cast<uint32_t>(s.privateKeyFormat);
  t.hasAuthorities = !s.trustedAuthorities.empty();
  t.authorities = s.trustedAuthorities;
  t.authoritiesKind = static_cast<uint32_t>(s.authoritiesKind);
  auto context = kx::CKXWTlsContext::Create(t);
  if (!context) return {};
  for (size_t i = 0; i < s.peerItems.size() && i < s.peerItemKinds.size(); ++i) {
    if (!context->AddItem(s.peerItems[i], s.peerItemKinds[i])) return {};
  }
  return context;
}

}  // namespace

kx::Ref<kx::CKXWTlsContext> TlsContextFor(const TlsSettings &settings, uint32_t protocol) {
  std::string key = KeyOf(settings, protocol);
  std::lock_guard<std::mutex> g(gLock);
  auto it = Cache().find(key);
  if (it != Cache().end()) return it->second;
  auto context = Build(settings, protocol);
  if (context) Cache()[key] = context;
  return context;
}

void ReleaseTlsContexts() {
  std::map<std::string, kx::Ref<kx::CKXWTlsContext>> drop;
  std::lock_guard<std::mutex> g(gLock);
  drop.swap(Cache());
}

}  // namespace conduit
