// The frames exchanged with the trap service over the loopback connection:
// a header (magic, length of the rest, kind, version) and the fields of the
// kind, little-endian, in the archive forms.
#pragma once

#include <cstdint>
#include <vector>

#include "core/rc_object.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "traps/kx_archive.h"

namespace conduit {

struct MonitorEntry;

using kxframes::kFrameHeaderSize;
using kxframes::kFrameMagic;
constexpr uint32_t kFrameVersion = 1;
// The largest frame body accepted from a peer; a monitor entry carries at
// most a few messages of 64 KiB, so anything larger is not a frame.
constexpr uint32_t kMaxFrameBody = 4u * 1024u * 1024u;

enum FrameKind : uint8_t {
  kFrameResponse = 1,
  kFrameSession = 2,
  kFrameTrap = 3,
  kFramePortRegistration = 4,
  kFrameUserRegistration = 5,
  kFrameMonitor = 6,
};

enum SessionOperation : uint8_t {
  kSessionOpen = 1,
  kSessionClose = 2,
  kMonitorOn = 3,
  kMonitorOff = 4,
};

// The header of every frame: magic and a length placeholder, kind and
// version when storing; kind and version when loading.
class CFramePacket : public CKxSerializable {
 public:
  explicit CFramePacket(uint8_t kind) : CKxSerializable(kind) {}
  void Serialize(CKxArchive &archive) override;
};

class CIdPacket : public CFramePacket {
 public:
  CIdPacket(uint8_t kind, uint32_t id) : CFramePacket(kind), requestId(id) {}
  void Serialize(CKxArchive &archive) override;
  uint32_t requestId;
};

class CResponsePacket : public CIdPacket {
 public:
  CResponsePacket(uint32_t id = 0, int32_t result = 0) : CIdPacket(kFrameResponse, id), result(result) {}
  void Serialize(CKxArchive &archive) override;
  int32_t result;
};

class CTrapSessionPacket : public CIdPacket {
 public:
  CTrapSessionPacket(uint32_t id = 0, uint8_t operation = 0, uint32_t sessionId = 0)
      : CIdPacket(kFrameSession, id), operation(operation), trapSessionId(sessionId) {}
  void Serialize(CKxArchive &archive) override;
  uint8_t operation;
  uint32_t trapSessionId;
};

// Kind 4 (and the base of kind 5): session id, action and the entity.
class CTrapPortRegistration : public CIdPacket {
 public:
  CTrapPortRegistration(uint32_t id, uint32_t sessionId, uint8_t action, Ref<CSnmpEntity> entity,
                        uint8_t kind = kFramePortRegistration)
      : CIdPacket(kind, id), trapSessionId(sessionId), action(action), entity(std::move(entity)) {}
  void Serialize(CKxArchive &archive) override;
  uint32_t trapSessionId;
  uint8_t action;
  Ref<CSnmpEntity> entity;
};

// Kind 5: the entity's attached contexts (its SNMPv3 users) follow it.
class CTrapV3UserRegistration : public CTrapPortRegistration {
 public:
  CTrapV3UserRegistration(uint32_t id, uint32_t sessionId, uint8_t action, Ref<CSnmpEntity> entity)
      : CTrapPortRegistration(id, sessionId, action, std::move(entity), kFrameUserRegistration) {}
  void Serialize(CKxArchive &archive) override;
  // Filled when loading (the service's side): the contexts read.
  std::vector<Ref<CSnmpContext>> contexts;
  // When storing: the users to send in place of the entity's own (a
  // withdrawal names the users registered, whatever the entity holds now).
  std::vector<Ref<CSnmpContext>> users;
};

// Kind 3: one caught notification. Storing writes the objects given;
// loading fills the objects given (made by the receiver beforehand).
class CTrapPacket : public CFramePacket {
 public:
  CTrapPacket() : CFramePacket(kFrameTrap) {}
  void Serialize(CKxArchive &archive) override;
  Ref<CSnmpEntity> source;
  Ref<CSnmpEntity> destination;
  Ref<CSnmpContext> context;
  Ref<CSnmpPdu> pdu;
  Ref<CSnmpVbl> list;
};

// Kind 6: one monitor entry.
class CTrapMonitorDescriptor : public CFramePacket {
 public:
  explicit CTrapMonitorDescriptor(MonitorEntry *entry) : CFramePacket(kFrameMonitor), entry(entry) {}
  void Serialize(CKxArchive &archive) override;
  MonitorEntry *entry;
};

// Entity form: port, protocol version, address text (at most 127 characters).
void WriteEntityForm(CKxArchive &archive, const CSnmpEntity &entity);
// Context form with the given version (3 adds the security parameters).
void WriteContextForm(CKxArchive &archive, const CSnmpContext &context, uint32_t version);
// Reads an entity form into an entity, making it in the translate mode of
// its version.
void ReadEntityForm(CKxArchive &archive, CSnmpEntity *entity);

// Writes a packet into a new buffer (length field filled in); false when an
// archive exception escaped.
[[nodiscard]] bool StoreFrame(CKxSerializable &packet, std::vector<uint8_t> *bytes);

}  // namespace conduit
