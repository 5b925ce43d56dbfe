// Feeds arbitrary octets to the SNMPv3 road: the header and security
// parameter decoders, the scoped-PDU decoder, and the whole incoming path of
// an agent and a manager. The input also becomes the privacy parameters and
// the cipher of a correctly signed message, so that deciphering and the
// scoped-PDU checks behind the digest are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/monitor_record.h"
#include "core/sec_name_map.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "security/engine_time_map.h"
#include "session/mpm_v3.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

const Octets kEngine = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x66, 0x75, 0x7A, 0x7A};
const Octets kName = {'f', 'u', 'z', 'z'};

struct World {
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  Ref<CSnmpEntity> listening = session->NewEntity();
  Ref<CSnmpEntity> source = session->NewEntity();
  Octets authKey;  // localised to kEngine

  World() {
    Octets password = {'f', 'u', 'z', 'z', 'p', 'a', 's', 's'}, key;
    int32_t code = 0;
    if (!PasswordToKey(password.data(), password.size(), kAuthSha, &key, &code)) abort();
    if (!LocaliseKey(kAuthSha, key, kEngine, &authKey, &code)) abort();
    Ref<CSnmpContext> user = session->NewContext();
    ContextParameters numbers;
    numbers.securityModel = 3;
    numbers.firstCompanionLevel = kNoAuthNoPriv;
    numbers.secondCompanionLevel = kAuthPriv;
    numbers.securityLevel = kAuthPriv;
    numbers.authProtocol = kAuthSha | kKeyLocalised;
    numbers.privProtocol = kPrivAes | kKeyLocalised;
    smiOCTETS empty{0, nullptr};
    smiOCTETS name{static_cast<smiUINT32>(kName.size()), const_cast<uint8_t *>(kName.data())};
    smiOCTETS id{static_cast<smiUINT32>(kEngine.size()), const_cast<uint8_t *>(kEngine.data())};
    smiOCTETS k{static_cast<smiUINT32>(authKey.size()), authKey.data()};
    if (!user->SetParameters(&empty, &id, &name, &id, numbers, &k, &k, &code)) abort();
    if (!listening->EnsureSecurityNameMap()->Add(user.get(), &code)) abort();
    listening->engineBoots = 1;
    listening->engineTimeBase = LocalEngineTime();
  }
};

World &TheWorld() {
  static World *world = new World();
  return *world;
}

void Receive(CSnmpEntity *listening, const uint8_t *data, size_t size) {
  World &w = TheWorld();
  CSnmpMpmV3 model(w.session.get());
  V3Received r;
  int32_t code = 0;
  // With a monitor's record, so that the message's parts are taken too.
  MonitorRecord monitor;
  (void)model.PrepareDataElements(listening, w.source.get(), data, size, false, nullptr, &r, &code, &monitor);
}

// The input as the privacy parameters (first 8 bytes) and cipher of a signed
// authPriv message, or as the plaintext scoped PDU of a signed authNoPriv one.
void ReceiveSigned(const uint8_t *data, size_t size) {
  World &w = TheWorld();
  bool priv = size > 0 && (data[0] & 1);
  CSecParams p;
  p.engineId = kEngine;
  p.boots = 1;
  p.time = static_cast<int32_t>(LocalEngineTime() - w.listening->engineTimeBase);
  p.userName = kName;
  p.authParams.assign(12, 0);
  Octets msgData;
  if (priv) {
    size_t salt = size - 1 < 8 ? size - 1 : 8;
    p.privParams.assign(data + 1, data + 1 + salt);
    Octets cipher(data + 1 + salt, data + size);
    msgData = {0x04};
    if (cipher.size() < 0x80) {
      msgData.push_back(static_cast<uint8_t>(cipher.size()));
    } else {
      msgData.push_back(0x82);
      msgData.push_back(static_cast<uint8_t>(cipher.size() >> 8));
      msgData.push_back(static_cast<uint8_t>(cipher.size()));
    }
    msgData.insert(msgData.end(), cipher.begin(), cipher.end());
  } else {
    msgData.assign(data + (size > 0 ? 1 : 0), data + size);
  }
  Octets sec, message;
  int32_t code = 0;
  if (!EncodeSecParams(p, &sec, &code)) return;
  if (!BuildWholeMessage(1, priv ? 7 : 5, kUsmModel, sec, msgData, 1u << 20, &message, &code)) return;
  if (!SignMessage(kAuthSha, w.authKey, message.data(), message.size(), &code)) return;
  Receive(w.listening.get(), message.data(), message.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65535) return 0;
  int32_t code = 0;
  V3Header header;
  (void)ParseV3Header(data, size, &header, &code);
  CSecParams params;
  if (DecodeSecParams(data, size, &params, &code)) {
    Octets again;
    CSecParams back;
    if (EncodeSecParams(params, &again, &code) &&
        (!DecodeSecParams(again.data(), again.size(), &back, &code) || back.userName != params.userName ||
         back.engineId != params.engineId || back.boots != params.boots))
      abort();
  }
  Octets engine, name;
  CommunityMessage pdu;
  (void)DecodeScopedPdu(data, size, &engine, &name, &pdu, &code);
  Receive(TheWorld().listening.get(), data, size);
  Receive(nullptr, data, size);
  ReceiveSigned(data, size);
  return 0;
}
