// The shared registration pool: each distinct notification port and SNMPv3
// user is registered with the engine once, shared by reference count among
// the clients that asked for it, and released with the last of them.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "conduit/conduit.h"

namespace beacon {

struct CSnmpTrapRefPort;
struct CSnmpTrapRefUsmUser;

// Same port number and same transport (addresses and versions are not
// compared); false when any engine call fails.
bool IsSamePort(HSNMP_ENTITY a, HSNMP_ENTITY b);
// Same security name, model and level, and for authentication (and privacy)
// the same protocols and keys; false when either context cannot be read.
bool IsSameContext(HSNMP_CONTEXT a, HSNMP_CONTEXT b);
// Whether the context's security name is `name`.
bool HasSecurityName(HSNMP_CONTEXT context, const smiOCTETS &name);
// A copy of an entity in the given session (text, port and version); 0 on
// failure.
HSNMP_ENTITY CopyEntity(HSNMP_SESSION session, HSNMP_ENTITY entity);

// One client's port registration.
class CSnmpTrapPort {
 public:
  CSnmpTrapPort(HSNMP_SESSION session, HSNMP_ENTITY entity) : session(session), entity(entity) {}
  ~CSnmpTrapPort() { Unregister(); }
  CSnmpTrapPort(const CSnmpTrapPort &) = delete;
  CSnmpTrapPort &operator=(const CSnmpTrapPort &) = delete;
  // False with the engine's error when the engine refused a new shared port.
  [[nodiscard]] bool Register(uint32_t *error);
  void Unregister();

  HSNMP_SESSION session;
  HSNMP_ENTITY entity;
  CSnmpTrapRefPort *ref = nullptr;
};

// One client's SNMPv3 user registration.
class CSnmpTrapUsmUser {
 public:
  CSnmpTrapUsmUser(HSNMP_SESSION session, HSNMP_ENTITY entity) : session(session), entity(entity) {}
  ~CSnmpTrapUsmUser() { Unregister(); }
  CSnmpTrapUsmUser(const CSnmpTrapUsmUser &) = delete;
  CSnmpTrapUsmUser &operator=(const CSnmpTrapUsmUser &) = delete;
  [[nodiscard]] bool Register();
  void Unregister();

  HSNMP_SESSION session;
  HSNMP_ENTITY entity;
  std::vector<HSNMP_CONTEXT> contexts;
  CSnmpTrapRefUsmUser *ref = nullptr;
};

struct CSnmpTrapRefPort {
  HSNMP_SESSION session = 0;
  HSNMP_ENTITY entity = 0;
  int32_t count = 0;
};

struct CSnmpTrapRefUsmUser {
  int32_t count = 0;
  HSNMP_SESSION session = 0;
  HSNMP_ENTITY entity = 0;
  std::vector<HSNMP_CONTEXT> contexts;
  std::list<CSnmpTrapUsmUser *> clients;
};

// The pool; touched only under the server's client lock.
class CSnmpTrapCompactor {
 public:
  CSnmpTrapCompactor() = default;
  ~CSnmpTrapCompactor();
  CSnmpTrapCompactor(const CSnmpTrapCompactor &) = delete;
  CSnmpTrapCompactor &operator=(const CSnmpTrapCompactor &) = delete;

  std::list<CSnmpTrapRefUsmUser *> users;
  std::list<CSnmpTrapRefPort *> ports;
};

// The process's pool (null while none).
CSnmpTrapCompactor *Compactor();
void SetCompactor(CSnmpTrapCompactor *pool);

}  // namespace beacon
