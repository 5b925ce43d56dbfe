// The shared registration pool and the port and context comparisons.
#include "server/trap_compactor.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "archive/kx_archive.h"

namespace beacon {

namespace {

// Register and Unregister of both registration classes work on this pool. SetCompactor only stores
// the pointer, so ownership stays with whoever set it.
CSnmpTrapCompactor *gCompactor = nullptr;

// Reads a context's parameters in one engine call and releases the octet strings on leaving scope.
// Check `ok` before using any other field.
struct ContextParameters {
  smiOCTETS octets[6]{};  // name, context engine, security name, security engine, auth key, priv key
  smiUINT32 model = 0, first = 0, second = 0, level = 0, authProtocol = 0, privProtocol = 0;
  bool ok = false;
  explicit ContextParameters(HSNMP_CONTEXT context) {
    ok = SnmpGetContextParameters(context, &octets[0], &octets[1], &octets[2], &octets[3], &model, &first,
                                  &second, &level, &authProtocol, &octets[4], &privProtocol,
                                  &octets[5]) == SNMPAPI_SUCCESS;
  }
  // The descriptors start out null, so those the engine never filled are skipped.
  ~ContextParameters() {
    for (smiOCTETS &o : octets)
      if (o.ptr != nullptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &o);
  }
  // A copy would hold the same octet pointers and free them a second time.
  ContextParameters(const ContextParameters &) = delete;
  ContextParameters &operator=(const ContextParameters &) = delete;
};

// Equal lengths are required first, and zero length ends the test, so memcmp never sees the null
// pointer of an empty string.
bool SameOctets(const smiOCTETS &a, const smiOCTETS &b) {
  return a.len == b.len && (a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len) == 0);
}

uint32_t TranslateModeOf(uint32_t version) {
  return version == 2   ? SNMPAPI_UNTRANSLATED_V2
         : version == 3 ? SNMPAPI_UNTRANSLATED_V3
                        : SNMPAPI_UNTRANSLATED_V1;
}

// Rebuilds the context from its text form and, on request, carries over the security parameters as
// well. The caller owns the result; 0 means failure.
HSNMP_CONTEXT CopyContext(HSNMP_SESSION session, HSNMP_CONTEXT context, bool withParameters) {
  smiOCTETS text{};
  if (SnmpContextToStr(context, &text) != SNMPAPI_SUCCESS) return 0;
  HSNMP_CONTEXT copy = SnmpStrToContext(session, &text);
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &text);
  if (copy == 0 || !withParameters) return copy;
  ContextParameters p(context);
  if (!p.ok || SnmpSetContextParameters(copy, &p.octets[0], &p.octets[1], &p.octets[2], &p.octets[3], p.model,
                                        p.first, p.second, p.level, p.authProtocol, &p.octets[4],
                                        p.privProtocol, &p.octets[5]) != SNMPAPI_SUCCESS) {
    // A copy without its credentials could not stand for the original user, so it is dropped
    // whole.
    SnmpFreeContext(copy);
    return 0;
  }
  return copy;
}

// Contexts are compared by position: the same contexts in another order count as a different user.
// An empty list matches nothing, not even another empty one.
bool SameUser(const std::vector<HSNMP_CONTEXT> &a, const std::vector<HSNMP_CONTEXT> &b) {
  if (a.empty() || a.size() != b.size()) return false;
  size_t pairs = std::min<size_t>(a.size(), 10000);
  for (size_t i = 0; i < pairs; ++i)
    if (!IsSameContext(a[i], b[i])) return false;
  return true;
}

// Gives up one reference. Going from 2 to 1 leaves the engine registration alone; going from 1 to
// 0 switches it off, while the entity that names it still exists, and then frees the entry.
void ReleaseSharedPort(CSnmpTrapRefPort *shared) {
  if (--shared->count > 0) return;
  if (shared->entity != 0) {
    SnmpRegister(shared->session, 0, shared->entity, 0, nullptr, SNMPAPI_OFF);
    SnmpFreeEntity(shared->entity);
  }
  // The entry leaves the list before it is deleted, since the next Register walks that list.
  if (gCompactor != nullptr) gCompactor->ports.remove(shared);
  delete shared;
}

}  // namespace

CSnmpTrapCompactor *Compactor() {
  return gCompactor;
}

void SetCompactor(CSnmpTrapCompactor *pool) {
  gCompactor = pool;
}

CSnmpTrapCompactor::~CSnmpTrapCompactor() {
  // Deleting the pool frees only its lists; every registration was released
  // with its client before.
  for (CSnmpTrapRefPort *port : ports) delete port;
  for (CSnmpTrapRefUsmUser *user : users) delete user;
}

bool IsSamePort(HSNMP_ENTITY a, HSNMP_ENTITY b) {
  smiUINT32 portA = 0, portB = 0;
  smiUINT16 transportA = 0, transportB = 0;
  if (SnmpGetPort(a, &portA) != SNMPAPI_SUCCESS || SnmpGetPort(b, &portB) != SNMPAPI_SUCCESS ||
      SnmpGetTransport(a, &transportA) != SNMPAPI_SUCCESS ||
      SnmpGetTransport(b, &transportB) != SNMPAPI_SUCCESS)
    return false;
  return portA == portB && transportA == transportB;
}

// A context with an empty security name never matches, even when `name` is empty too.
bool HasSecurityName(HSNMP_CONTEXT context, const smiOCTETS &name) {
  ContextParameters p(context);
  return p.ok && p.octets[2].len != 0 && SameOctets(p.octets[2], name);
}

// The context name and both engine identifiers are read but not compared. At level 2 two contexts
// that differ only in their privacy key are the same; at level 3 they are not.
bool IsSameContext(HSNMP_CONTEXT a, HSNMP_CONTEXT b) {
  ContextParameters x(a), y(b);
  if (!x.ok || !y.ok) return false;
  if (!SameOctets(x.octets[2], y.octets[2])) return false;
  if (x.level != y.level || x.model != y.model) return false;
  if (x.level == 2 || x.level == 3) {
    if (x.authProtocol != y.authProtocol || !SameOctets(x.octets[4], y.octets[4])) return false;
  }
  if (x.level == 3) {
    if (x.privProtocol != y.privProtocol || !SameOctets(x.octets[5], y.octets[5])) return false;
  }
  return true;
}

HSNMP_ENTITY CopyEntity(HSNMP_SESSION session, HSNMP_ENTITY entity) {
  char text[1024] = {};
  smiUINT32 port = 0, version = 0;
  if (SnmpEntityToStr(entity, sizeof text, text) != SNMPAPI_SUCCESS) return 0;
  if (SnmpGetPort(entity, &port) != SNMPAPI_SUCCESS ||
      SnmpGetProtocolVersion(entity, &version) != SNMPAPI_SUCCESS)
    return 0;
  HSNMP_ENTITY copy = 0;
  {
    // The translate mode is shared state of the engine, so the lock spans setting it, parsing the
    // text and putting version 1 back.
    std::lock_guard lock(TranslateModeLock());
    SnmpSetTranslateMode(TranslateModeOf(version));
    copy = SnmpStrToEntity(session, text);
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
  }
  if (copy != 0) SnmpSetPort(copy, port);
  return copy;
}

// `*error` is written only when the engine refuses a new port. On the other failures it keeps the
// caller's value, which OnPortRegistration uses to tell the cases apart.
bool CSnmpTrapPort::Register(uint32_t *error) {
  CSnmpTrapCompactor *pool = gCompactor;
  if (pool == nullptr || entity == 0) return false;
  for (CSnmpTrapRefPort *shared : pool->ports) {
    if (shared->entity != 0 && IsSamePort(shared->entity, entity)) {
      // A second client asking for port 162 on the same transport only raises the count from 1 to
      // 2; the engine is not called.
      ++shared->count;
      ref = shared;
      return true;
    }
  }
  // The shared entry needs an entity of its own, because this client's entity is freed with its
  // registration while other clients may still use the entry.
  HSNMP_ENTITY copy = CopyEntity(session, entity);
  if (copy == 0) return false;  // reported as a failure: no engine registration stands behind it
  auto *shared = new CSnmpTrapRefPort{session, copy, 1};
  // Linked before the engine is asked, so that Unregister can undo everything if it refuses.
  ref = shared;
  pool->ports.push_front(shared);
  if (SnmpRegister(session, 0, copy, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS) return true;
  *error = SnmpGetLastError(0);
  // Runs after the error is read, as its own engine calls could replace that error. It also frees
  // this object's entity, so a repeated Register returns false.
  Unregister();
  return false;
}

// The object owns its entity from construction, registered or not. Both handles are reset, so the
// destructor finds nothing left after an explicit call.
void CSnmpTrapPort::Unregister() {
  if (ref != nullptr) {
    ReleaseSharedPort(ref);
    ref = nullptr;
  }
  if (entity != 0) {
    SnmpFreeEntity(entity);
    entity = 0;
  }
}

bool CSnmpTrapUsmUser::Register() {
  CSnmpTrapCompactor *pool = gCompactor;
  if (pool == nullptr) return false;
  for (CSnmpTrapRefUsmUser *shared : pool->users) {
    // Users are matched by credentials alone; the entities play no part.
    if (SameUser(shared->contexts, contexts)) {
      shared->clients.push_back(this);
      ++shared->count;
      ref = shared;
      return true;
    }
  }
  auto *shared = new CSnmpTrapRefUsmUser;
  pool->users.push_front(shared);
  shared->session = session;
  shared->entity = CopyEntity(session, entity);
  if (shared->entity != 0) {
    smiUINT32 version = 0;
    bool v3 = SnmpGetProtocolVersion(entity, &version) == SNMPAPI_SUCCESS && version == 3;
    for (HSNMP_CONTEXT context : contexts) {
      HSNMP_CONTEXT copy = CopyContext(session, context, v3);
      if (copy == 0) continue;
      // Only contexts the engine attached are listed, so the release detaches and frees exactly
      // those.
      if (SnmpAddContextToEntity(shared->entity, copy) == SNMPAPI_SUCCESS)
        shared->contexts.push_back(copy);
      else
        SnmpFreeContext(copy);
    }
  }
  shared->clients.push_back(this);
  shared->count = 1;
  ref = shared;
  return shared->entity != 0 &&
         SnmpRegister(session, 0, shared->entity, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS;
}

void CSnmpTrapUsmUser::Unregister() {
  if (CSnmpTrapRefUsmUser *shared = ref) {
    // Cleared first, so a repeated call cannot drop a second reference.
    ref = nullptr;
    shared->clients.remove(this);
    if (--shared->count <= 0) {
      // Register copies contexts only once the entity exists, so without an entity there are none
      // to free.
      if (shared->entity != 0) {
        SnmpRegister(shared->session, 0, shared->entity, 0, nullptr, SNMPAPI_OFF);
        for (HSNMP_CONTEXT context : shared->contexts) {
          SnmpRemoveContextFromEntity(shared->entity, context);
          SnmpFreeContext(context);
        }
        SnmpFreeEntity(shared->entity);
      }
      if (gCompactor != nullptr) gCompactor->users.remove(shared);
      delete shared;
    }
  }
  // These are the client's own handles, distinct from the shared copies, and are freed even while
  // other clients keep the shared entry.
  for (HSNMP_CONTEXT context : contexts) {
    if (entity != 0) SnmpRemoveContextFromEntity(entity, context);
    SnmpFreeContext(context);
  }
  contexts.clear();
  if (entity != 0) {
    SnmpFreeEntity(entity);
    entity = 0;
  }
}

}  // namespace beacon
