// The checks of an incoming SNMPv3 message under the user-based security
// model: who the users are, engine ID, user name, level, digest, time window
// and privacy, each failure counted and, when the sender asks, reported.
#include <algorithm>

#include "core/engine_state.h"
#include "core/sec_name_map.h"
#include "core/session_base.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "platform/engine_id.h"
#include "security/engine_time_map.h"
#include "security/usm.h"

namespace conduit {

namespace {

Octets ToOctets(const smiOCTETS &o) {
  return o.ptr != nullptr && o.len != 0 ? Octets(o.ptr, o.ptr + o.len) : Octets();
}

smiOCTETS View(const Octets &o) {
  return smiOCTETS{static_cast<smiUINT32>(o.size()), o.empty() ? nullptr : const_cast<uint8_t *>(o.data())};
}

bool KeyFor(uint32_t authProtocol, const Octets &key, const Octets &engineId, Octets *out, int32_t *code) {
  if (authProtocol & kKeyLocalised) {
    *out = key;
    return true;
  }
  return LocaliseKey(authProtocol, key, engineId, out, code);
}

bool IncomingPrivKeyFor(uint32_t authProtocol, uint32_t privProtocol, const Octets &key,
                        const Octets &engineId, Octets *out, int32_t *code) {
  if (privProtocol & kKeyLocalised)
    *out = key;
  else if (!LocaliseKey(authProtocol, key, engineId, out, code))
    return false;
  return out->size() == ((authProtocol & ~kKeyLocalised) == kAuthMd5 ? 16u : 20u);
}

bool OutsideWindow(uint32_t refBoots, uint32_t refTime, uint32_t boots, uint32_t time) {
  if (refBoots == 0x7FFFFFFFu || refBoots != boots) return true;
  uint32_t diff = refTime > time ? refTime - time : time - refTime;
  return diff > kTimeWindowSeconds;
}

// A manager's notion of the authoritative engine's clock, learned and checked
// under the engine-time lock. An unauthenticated message only fills a notion
// not yet known (discovery); it never moves a known clock.
int32_t CheckRemoteWindow(const CSecParams &p, uint32_t level, UsmDiagnostics *diag, bool *outside) {
  *outside = false;
  std::lock_guard outer(EngineTimeLock());
  CEngineTimeNotionMap &map = EngineTimeMap();
  std::lock_guard inner(map.Lock());
  int32_t code = 0;
  EngineTimeNotion *n = map.FindOrCreate(p.engineId.data(), static_cast<uint32_t>(p.engineId.size()), &code);
  if (n == nullptr) return code != 0 ? code : kUsmUnknownEngineId;
  uint32_t boots = static_cast<uint32_t>(p.boots), time = static_cast<uint32_t>(p.time);
  uint32_t now = LocalEngineTime();
  if (n->Empty()) {
    n->boots = boots;
    n->time = n->latestTime = time;
    n->localTime = now;
  }
  uint32_t estimate = n->time + ElapsedEngineTime(now, n->localTime);
  // Only a later clock is learned: a message repeating the latest time (a
  // replay) leaves the estimate running, so it falls out of the window.
  if (level >= kAuthNoPriv && (boots > n->boots || (boots == n->boots && time > n->latestTime))) {
    n->boots = boots;
    n->time = n->latestTime = time;
    n->localTime = now;
    estimate = time;
  }
  if (diag != nullptr) {
    diag->estimatedBoots = n->boots;
    diag->estimatedTime = estimate;
  }
  if (level >= kAuthNoPriv) *outside = OutsideWindow(n->boots, estimate, boots, time);
  return 0;
}

// The engine ID of this engine before any user gives it one: the suite's
// default, worked out once (it resolves the host's name).
const Octets &LocalDefaultEngineId() {
  static const Octets id = [] {
    const std::string text = kx::DefaultEngineId();
    return Octets(text.begin(), text.end());
  }();
  return id;
}

// A manager receiving what answers its own request: no users of its own.
bool IsManager(const UsmIncoming &in) {
  return in.listening == nullptr && !in.localAuthoritative && !in.notificationReceiver;
}

}  // namespace

bool CSnmpSm1::ProcessIncoming(UsmIncoming &in, UsmResult *out, UsmDiagnostics *diag, int32_t *code) {
  *code = 0;
  candidates_.clear();
  CSecParams p;
  if (!DecodeSecParams(in.secParams, in.secParamsLength, &p, code)) {
    Report(in, kReportAsnParseErrs, out, kNoAuthNoPriv);
    return false;
  }
  out->messageBoots = p.boots;
  out->messageTime = p.time;
  if (diag != nullptr) {
    diag->messageBoots = static_cast<uint32_t>(p.boots);
    diag->messageTime = static_cast<uint32_t>(p.time);
  }
  const uint32_t level = in.level;
  const bool manager = IsManager(in);
  // Where the users, the expected engine ID and the reference clock come from.
  Octets expected;
  if (!manager) {
    CSecName2ContextMap *map = in.listening ? in.listening->SecurityNameMap() : &ProcessSecurityNameMap();
    int32_t lookup = kUsmUnknownUser;
    smiOCTETS name = View(p.userName);
    if (map != nullptr)
      (void)map->Lookup(name, in.listening ? kAnySecurityLevel : level, &candidates_, &lookup);
    if (!candidates_.empty()) {
      // A trap's sender is its authoritative engine: any engine ID is
      // accepted, and the users' keys are localised with it.
      if (!in.notificationReceiver) expected = ToOctets(candidates_.front()->SecurityEngineId());
      out->securityName = ToOctets(candidates_.front()->SecurityName());
    } else {
      if (!in.notificationReceiver) {
        if (map != nullptr) expected = map->EngineId().Bytes();
        // No user has named this engine yet: it still answers a sender's
        // discovery with an engine ID of its own, so that the sender goes on
        // to learn that its user is unknown here rather than failing on an
        // empty engine ID.
        if (expected.empty()) expected = LocalDefaultEngineId();
      }
      // A known name without a user of this level is a level error, below.
      if (lookup == kUsmUnsupportedLevel || lookup == kUsmInvalidParam) out->securityName = p.userName;
    }
  } else if (in.request != nullptr) {
    // A manager expects no engine ID: an agent that restarted with a new
    // one answers with a report carrying it (unknown engine ID), which must
    // reach the application so that it can learn the new ID. An answer
    // authenticated under another engine ID than its keys were made for
    // fails its digest check.
    out->securityName = in.request->name;
  }
  out->securityEngineId = expected.empty() ? p.engineId : expected;
  if (!expected.empty() && expected != p.engineId) {
    if (in.flags & 4) out->securityName = p.userName;
    *code = kUsmUnknownEngineId;
    Report(in, kReportUnknownEngineIds, out, kNoAuthNoPriv);
    if (diag != nullptr) diag->error = kUsmLevelMismatch;
    return false;
  }
  if (out->securityName != p.userName) {
    // The report names the user it refuses, as the engine-ID report does: a
    // manager matches a report to its request by the user it asked as.
    if (!manager && (in.flags & 4)) out->securityName = p.userName;
    *code = kUsmUnknownUser;
    Report(in, kReportUnknownUserNames, out, kNoAuthNoPriv);
    return false;
  }
  synchronisationOnly_ = false;
  if (!manager) {
    bool fits = false;
    if (!candidates_.empty()) {
      const ContextParameters &n = candidates_.front()->Numbers();
      uint32_t lowest = std::min(n.firstCompanionLevel, n.secondCompanionLevel);
      uint32_t highest = std::max(n.firstCompanionLevel, n.secondCompanionLevel);
      if (p.boots == 0 && lowest == kAuthPriv) {
        lowest = kAuthNoPriv;
        synchronisationOnly_ = level < kAuthPriv;
      }
      fits = level >= lowest && level <= highest;
    }
    if (!fits) {
      *code = kUsmUnsupportedLevel;
      Report(in, kReportUnsupportedSecLevels, out, kNoAuthNoPriv);
      return false;
    }
  }
  auto state = std::make_shared<CSecStateReference>();
  state->securityName = out->securityName;
  state->securityEngineId = out->securityEngineId;
  state->level = static_cast<int32_t>(level);
  return Authenticate(in, p, state, out, diag, code);
}

bool CSnmpSm1::Authenticate(UsmIncoming &in, const CSecParams &p, std::shared_ptr<CSecStateReference> state,
                            UsmResult *out, UsmDiagnostics *diag, int32_t *code) {
  const uint32_t level = in.level;
  const bool manager = IsManager(in);
  Ref<CSnmpContext> chosen;
  if (level >= kAuthNoPriv) {
    bool verified = false;
    int32_t ignored = 0;
    if (manager) {
      if (in.request != nullptr) {
        out->authProtocol = in.request->authProtocol;
        out->userAuthProtocol = in.request->authProtocol;
        out->userAuthKey = in.request->authKey;
        verified =
            KeyFor(in.request->authProtocol, in.request->authKey, p.engineId, &out->authKey, &ignored) &&
            VerifyMessage(in.request->authProtocol, out->authKey, in.message, in.length, &ignored);
      }
    } else {
      for (const Ref<CSnmpContext> &c : candidates_) {
        uint32_t protocol = c->Numbers().authProtocol;
        Octets key;
        if (!KeyFor(protocol, ToOctets(c->AuthKey()), p.engineId, &key, &ignored) ||
            !VerifyMessage(protocol, key, in.message, in.length, &ignored))
          continue;
        verified = true;
        chosen = c;
        out->authProtocol = protocol;
        out->authKey = std::move(key);
        out->userAuthProtocol = protocol;
        out->userAuthKey = ToOctets(c->AuthKey());
        break;
      }
      if (verified)
        for (const Ref<CSnmpContext> &c : candidates_) c->SetMarked(c.get() == chosen.get());
    }
    if (!verified) {
      *code = kUsmAuthentication;
      Report(in, kReportWrongDigests, out, kNoAuthNoPriv);
      return false;
    }
    if (diag != nullptr && !(out->authProtocol & kKeyLocalised)) diag->localisedAuthKey = out->authKey;
  }
  // The time window.
  if (in.notificationReceiver && level >= kAuthNoPriv) {
    // The sender's clock as learned from its earlier authentic messages: a
    // replayed or stale trap is dropped. It is read all the same (as a
    // manager reads an answer from outside the window), so that the
    // application is told which trap it was; the message model drops it.
    int32_t windowCode = CheckRemoteWindow(p, level, diag, &out->outsideWindow);
    if (windowCode != 0) {
      *code = windowCode;
      return false;
    }
    if (out->outsideWindow) (void)Report(in, kReportNotInTimeWindows, out, kAuthNoPriv);
  } else if (!manager && level >= kAuthNoPriv) {
    if (OutsideWindow(ReferenceBoots(in), ReferenceTime(in), static_cast<uint32_t>(p.boots),
                      static_cast<uint32_t>(p.time))) {
      *code = kUsmNotInTimeWindow;
      Report(in, kReportNotInTimeWindows, out, kAuthNoPriv);
      return false;
    }
  } else if (manager) {
    int32_t windowCode = CheckRemoteWindow(p, level, diag, &out->outsideWindow);
    if (windowCode != 0) {
      *code = windowCode;
      return false;
    }
  }
  if (synchronisationOnly_) {
    // Inside the window there is no clock to learn: a message below its
    // user's level is refused, as any other would be.
    *code = kUsmUnsupportedLevel;
    Report(in, kReportUnsupportedSecLevels, out, kNoAuthNoPriv);
    return false;
  }
  // Privacy.
  if (level == kAuthPriv) {
    if (diag != nullptr) diag->engineIdOrCipher = out->securityEngineId;
    bool deciphered = false;
    int32_t ignored = 0;
    if (manager) {
      if (in.request != nullptr) {
        out->privProtocol = in.request->privProtocol;
        out->userPrivProtocol = in.request->privProtocol;
        out->userPrivKey = in.request->privKey;
        deciphered = IncomingPrivKeyFor(in.request->authProtocol, in.request->privProtocol,
                                        in.request->privKey, p.engineId, &out->privKey, &ignored) &&
                     Decipher(in.request->privProtocol, out->privKey, p, in, &out->scopedPdu, &ignored);
      }
    } else {
      for (const Ref<CSnmpContext> &c : candidates_) {
        const ContextParameters &n = c->Numbers();
        if (n.authProtocol != out->authProtocol) continue;
        Octets key;
        if (!KeyFor(n.authProtocol, ToOctets(c->AuthKey()), p.engineId, &key, &ignored) ||
            key != out->authKey)
          continue;
        Octets privKey;
        if (!IncomingPrivKeyFor(n.authProtocol, n.privProtocol, ToOctets(c->PrivKey()), p.engineId, &privKey,
                                &ignored) ||
            !Decipher(n.privProtocol, privKey, p, in, &out->scopedPdu, &ignored))
          continue;
        deciphered = true;
        out->privProtocol = n.privProtocol;
        out->privKey = std::move(privKey);
        out->userPrivProtocol = n.privProtocol;
        out->userPrivKey = ToOctets(c->PrivKey());
        break;
      }
    }
    if (diag != nullptr) diag->plaintext = out->scopedPdu;
    if (!deciphered) {
      out->scopedPdu.clear();
      *code = kUsmDecryption;
      Report(in, kReportDecryptionErrors, out, kAuthNoPriv);
      if (diag != nullptr) diag->error = kUsmDecryption;
      return false;
    }
  } else {
    out->scopedPdu.assign(in.msgData, in.msgData + in.msgDataLength);
  }
  // The answer uses the keys as they are now: already localised.
  state->authProtocol = out->authProtocol | (level >= kAuthNoPriv ? kKeyLocalised : 0);
  state->privProtocol = out->privProtocol | (level == kAuthPriv ? kKeyLocalised : 0);
  state->authKey = out->authKey;
  state->privKey = out->privKey;
  out->state = std::move(state);
  return true;
}

uint32_t CSnmpSm1::ReferenceBoots(const UsmIncoming &in) {
  return in.listening ? in.listening->engineBoots : LocalAnnouncedEngineClock().boots;
}

uint32_t CSnmpSm1::ReferenceTime(const UsmIncoming &in) {
  return in.listening ? ElapsedEngineTime(LocalEngineTime(), in.listening->engineTimeBase)
                      : LocalAnnouncedEngineClock().time;
}

}  // namespace conduit
