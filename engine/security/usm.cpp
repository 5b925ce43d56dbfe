// The user-based security model of one session: outgoing requests,
// notifications and answers, and the checks of every incoming message with
// their statistics and report variables.
#include "security/usm.h"

#include <algorithm>

#include "core/engine_state.h"
#include "core/protocol_events.h"
#include "core/sec_name_map.h"
#include "core/session_base.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "security/engine_time_map.h"

namespace conduit {

namespace {

// The authentication key a message uses: the user's key localised to the
// engine, or a key given already localised.
bool AuthKeyFor(uint32_t authProtocol, const Octets &key, const Octets &engineId, Octets *out,
                int32_t *code) {
  // A key flagged as localised is copied without a length check here. One of the wrong length is
  // refused later, when SignMessage computes the HMAC.
  if (authProtocol & kKeyLocalised) {
    *out = key;
    return true;
  }
  return LocaliseKey(authProtocol, key, engineId, out, code);
}

// The privacy key: localised with the authentication protocol's hash.
bool PrivKeyFor(uint32_t authProtocol, uint32_t privProtocol, const Octets &key, const Octets &engineId,
                Octets *out, int32_t *code) {
  // Only the privacy key's own flag matters here, so an already localised authentication key can
  // go with a privacy key that still needs localising. A localisation failure is reported as
  // kUsmMalformed, replacing the code LocaliseKey set.
  if (privProtocol & kKeyLocalised) {
    *out = key;
  } else if (!LocaliseKey(authProtocol, key, engineId, out, code)) {
    *code = kUsmMalformed;
    return false;
  }
  // The length follows the authentication hash, not the cipher: 16 bytes with MD5, 20 otherwise.
  // DES and AES both read just the first 16 bytes of it.
  size_t want = (authProtocol & ~kKeyLocalised) == kAuthMd5 ? 16 : 20;
  if (out->size() != want) {
    *code = kUsmMalformed;
    return false;
  }
  return true;
}

}  // namespace

// The map is allocated once, on first use, and never deleted, so code that runs during static
// destruction can still reach it.
CSecName2ContextMap &ProcessSecurityNameMap() {
  static auto *map = new CSecName2ContextMap();  // lives until the process ends
  return *map;
}

// ownCounters_ must stay declared before counters_ in the class: members are initialised in
// declaration order, and counters_ takes its pointer from ownCounters_. Counters passed in are not
// owned and must outlive the model.
CSnmpSm1::CSnmpSm1(CSessionBase *session, SessionCounters *counters)
    : session_(session),
      ownCounters_(counters ? nullptr : std::make_unique<SessionCounters>()),
      counters_(counters ? counters : ownCounters_.get()) {}

uint32_t CSnmpSm1::MaxSize() const {
  uint32_t size = session_ != nullptr ? session_->MaxMessageSize() : 0;
  return size != 0 ? size : kDefaultMessageSize;
}

// Each call for DES or AES draws a fresh salt, even if the encryption then fails. AES also mixes
// boots and time into its IV, so they must be the values that go into the security parameters, or
// the receiver cannot decipher the message.
bool CSnmpSm1::Encipher(const UsmUser &user, const Octets &privKey, uint32_t boots, uint32_t time,
                        const Octets &plaintext, Octets *cipher, Octets *privParams, int32_t *code) {
  switch (user.privProtocol & ~kKeyLocalised) {
    case kPrivDes:
      return DesEncrypt(privKey, counters_->DesSaltPrefix(), NextDesSalt(), plaintext, cipher, privParams,
                        code);
    case kPrivAes:
      return AesEncrypt(privKey, boots, time, NextAesSalt(), plaintext, cipher, privParams, code);
    default:
      *code = kUsmInvalidParam;
      return false;
  }
}

// The order is fixed: localise the keys, encipher, encode the security parameters (which need the
// salt from enciphering), assemble the message, then sign it.
bool CSnmpSm1::Build(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu,
                     uint32_t boots, uint32_t time, uint32_t maxSize, Octets *out, UsmDiagnostics *diag,
                     int32_t *code) {
  out->clear();
  CSecParams params;
  params.engineId = user.engineId;
  params.boots = static_cast<int32_t>(boots);
  params.time = static_cast<int32_t>(time);
  params.userName = user.name;
  Octets authKey;
  if (user.level >= kAuthNoPriv) {
    // An authenticated message must name its user. An empty name is accepted only at
    // kNoAuthNoPriv.
    if (user.name.empty()) {
      *code = kUsmInvalidParam;
      return false;
    }
    if (!AuthKeyFor(user.authProtocol, user.authKey, user.engineId, &authKey, code)) return false;
    // The monitor is given the key only when it was derived here, not when the caller supplied it
    // already localised.
    if (diag != nullptr && !(user.authProtocol & kKeyLocalised)) diag->localisedAuthKey = authKey;
    // Twelve zero bytes hold the digest's place, so the message has its final length and layout
    // before SignMessage fills them in.
    params.authParams.assign(12, 0);
  }
  Octets msgData;
  if (user.level == kAuthPriv) {
    Octets privKey, cipher;
    if ((user.privProtocol & ~kKeyLocalised) == kPrivNone) {
      *code = kUsmInvalidParam;
      return false;
    }
    if (!PrivKeyFor(user.authProtocol, user.privProtocol, user.privKey, user.engineId, &privKey, code) ||
        !Encipher(user, privKey, boots, time, scopedPdu, &cipher, &params.privParams, code)) {
      if (diag != nullptr) diag->error = *code;
      return false;
    }
    if (diag != nullptr) {
      diag->plaintext = scopedPdu;
      diag->engineIdOrCipher = cipher;
    }
    msgData.push_back(0x04);
    // The OCTET STRING header of the cipher, then the cipher.
    Octets tlv;
    tlv.reserve(cipher.size() + 6);
    size_t n = cipher.size();
    // A length below 128 takes one byte. Longer ones take a count byte, then the length with its
    // high byte first: a cipher of 300 bytes (0x012C) is stored low byte first in bytes, then
    // written out reversed as 82 01 2C.
    if (n < 0x80) {
      tlv.push_back(static_cast<uint8_t>(n));
    } else {
      uint8_t bytes[4];
      int k = 0;
      for (size_t v = n; v != 0; v >>= 8) bytes[k++] = static_cast<uint8_t>(v);
      tlv.push_back(static_cast<uint8_t>(0x80 | k));
      while (k > 0) tlv.push_back(bytes[--k]);
    }
    msgData.insert(msgData.end(), tlv.begin(), tlv.end());
    msgData.insert(msgData.end(), cipher.begin(), cipher.end());
  } else {
    // Without privacy the scoped PDU goes in as it is, with no OCTET STRING around it.
    msgData = scopedPdu;
  }
  if (diag != nullptr) {
    diag->messageBoots = boots;
    diag->messageTime = time;
  }
  Octets secParams;
  if (!EncodeSecParams(params, &secParams, code) ||
      !BuildWholeMessage(msgId, flags, kUsmModel, secParams, msgData, maxSize, out, code))
    return false;
  // Signing comes last because the digest covers the whole message. If it fails, the output is
  // emptied so that no message with a zero digest is left for the caller to send.
  if (user.level >= kAuthNoPriv && !SignMessage(user.authProtocol, authKey, out->data(), out->size(), code)) {
    out->clear();
    return false;
  }
  return true;
}

bool CSnmpSm1::GenerateRequest(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu,
                               uint32_t pduType, Octets *out, UsmDiagnostics *diag, int32_t *code) {
  *code = 0;
  if (user.level >= kAuthNoPriv && (user.authProtocol & ~kKeyLocalised) == kAuthNone) {
    *code = kUsmLevelMismatch;
    return false;
  }
  // Boots and time stay zero in an unauthenticated message.
  uint32_t boots = 0, time = 0;
  if (user.level >= kAuthNoPriv) {
    // The sender of a trap is the authoritative engine, so its own clock goes in. For other PDUs
    // the clock is the one learned for the user's engine ID.
    if (pduType == SNMP_PDU_TRAP) {
      const AnnouncedEngineClock local = LocalAnnouncedEngineClock();
      boots = local.boots;
      time = local.time;
    } else {
      // The global lock is taken before the map's own lock, and code needing both must keep that
      // order to avoid a deadlock. Both are held until the entry has been read, since n points
      // into the map.
      std::lock_guard outer(EngineTimeLock());
      CEngineTimeNotionMap &map = EngineTimeMap();
      std::lock_guard inner(map.Lock());
      int32_t ignored = 0;
      const EngineTimeNotion *n =
          map.FindOrCreate(user.engineId.data(), static_cast<uint32_t>(user.engineId.size()), &ignored);
      // An engine with no learned clock yet leaves boots and time at zero. Otherwise the learned
      // time is advanced by what has passed locally since: a time of 1000 learned 40 seconds ago
      // goes out as 1040.
      if (n != nullptr && !n->Empty()) {
        boots = n->boots;
        time = n->time + ElapsedEngineTime(LocalEngineTime(), n->localTime);
      }
    }
  }
  return Build(msgId, flags, user, scopedPdu, boots, time, MaxSize(), out, diag, code);
}

bool CSnmpSm1::GenerateResponse(int32_t msgId, uint8_t flags, const UsmUser &user, const Octets &scopedPdu,
                                bool localAuthoritative, CSnmpEntity *entity, uint32_t maxSize, Octets *out,
                                UsmDiagnostics *diag, int32_t *code) {
  *code = 0;
  if (user.level >= kAuthNoPriv && (user.authProtocol & ~kKeyLocalised) == kAuthNone) {
    *code = kUsmLevelMismatch;
    return false;
  }
  uint32_t boots = 0, time = 0;
  if (user.level >= kAuthNoPriv) {
    // A missing entity falls back to the local engine's clock, so the else branch can use the
    // pointer without a further test.
    if (localAuthoritative || entity == nullptr) {
      const AnnouncedEngineClock local = LocalAnnouncedEngineClock();
      boots = local.boots;
      time = local.time;
    } else {
      boots = entity->engineBoots;
      time = ElapsedEngineTime(LocalEngineTime(), entity->engineTimeBase);
    }
  }
  return Build(msgId, flags, user, scopedPdu, boots, time, maxSize, out, diag, code);
}

// The statistic is counted even when no report may be sent. The report fields are filled in only
// if the sender set the reportable flag, and otherwise keep their earlier values.
int CSnmpSm1::Report(const UsmIncoming &in, int kind, UsmResult *out, uint32_t level) {
  const uint32_t value = CountProtocolEvent(session_, kind);
  if (in.flags & kReportableFlag) {
    out->reportKind = kind;
    out->reportValue = value;
    out->reportLevel = level;
  }
  return kind;
}

bool CSnmpSm1::Decipher(uint32_t privProtocol, const Octets &privKey, const CSecParams &p,
                        const UsmIncoming &in, Octets *plain, int32_t *code) {
  bool ok = false;
  switch (privProtocol & ~kKeyLocalised) {
    case kPrivDes:
      ok = DesDecrypt(privKey, p.privParams, in.msgData, in.msgDataLength, plain, code);
      break;
    case kPrivAes:
      // The IV is rebuilt from the boots and time carried in the message, not from the local
      // clock, since the sender enciphered with those.
      ok = AesDecrypt(privKey, p.privParams, static_cast<uint32_t>(p.boots), static_cast<uint32_t>(p.time),
                      in.msgData, in.msgDataLength, plain, code);
      break;
    default:
      *code = kUsmInvalidParam;
      break;
  }
  // Decryption by itself cannot tell a wrong key from a right one, so the structure of the
  // plaintext is checked as well. After a failed decryption the plaintext is not looked at.
  return ok && CheckScopedPdu(plain->data(), plain->size(), code);
}

}  // namespace conduit
