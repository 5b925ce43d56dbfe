// A context: the community string (SNMPv1, SNMPv2c) or the SNMPv3 context
// name with the user's security parameters.
#pragma once

#include <atomic>
#include <cstdint>

#include "conduit/conduit.h"
#include "core/rc_object.h"

namespace conduit {

// The twelve values of SnmpSetContextParameters / SnmpGetContextParameters.
struct ContextParameters {
  smiUINT32 securityModel = 0;
  smiUINT32 firstCompanionLevel = 1;
  smiUINT32 secondCompanionLevel = 1;
  smiUINT32 securityLevel = 1;
  smiUINT32 authProtocol = 1;
  smiUINT32 privProtocol = 1;
};

class CSnmpContext : public CSnmpObject {
 public:
  explicit CSnmpContext(CSessionBase *session) : CSnmpObject(session) {}
  ~CSnmpContext() override;

  // Replaces the name (code 2 on allocation failure).
  bool SetName(const smiOCTETS *name, int32_t *code);
  // Copies the name into a new engine-heap buffer (code 2).
  bool GetName(smiOCTETS *name, int32_t *code) const;
  bool GetNameAndEngineId(smiOCTETS *name, smiOCTETS *contextEngineId, int32_t *code) const;
  bool SetParameters(const smiOCTETS *contextName, const smiOCTETS *contextEngineId,
                     const smiOCTETS *securityName, const smiOCTETS *securityEngineId,
                     const ContextParameters &numbers, const smiOCTETS *authKey, const smiOCTETS *privKey,
                     int32_t *code);
  // Every output may be null; octet outputs receive engine-heap copies.
  bool GetParameters(smiOCTETS *contextName, smiOCTETS *contextEngineId, smiOCTETS *securityName,
                     smiOCTETS *securityEngineId, ContextParameters *numbers, smiOCTETS *authKey,
                     smiOCTETS *privKey, int32_t *code) const;

  [[nodiscard]] const smiOCTETS &Name() const { return name_; }
  [[nodiscard]] const smiOCTETS &ContextEngineId() const { return contextEngineId_; }
  [[nodiscard]] const smiOCTETS &SecurityName() const { return securityName_; }
  [[nodiscard]] const smiOCTETS &SecurityEngineId() const { return securityEngineId_; }
  [[nodiscard]] const smiOCTETS &AuthKey() const { return authKey_; }
  [[nodiscard]] const smiOCTETS &PrivKey() const { return privKey_; }
  [[nodiscard]] const ContextParameters &Numbers() const { return numbers_; }
  // Set on the context (user) that last authenticated a received message.
  [[nodiscard]] bool Marked() const { return marked_; }
  void SetMarked(bool marked) { marked_ = marked; }

 private:
  smiOCTETS contextEngineId_{0, nullptr};
  smiOCTETS name_{0, nullptr};  // always one zero byte past its length
  smiOCTETS securityName_{0, nullptr};
  smiOCTETS securityEngineId_{0, nullptr};
  ContextParameters numbers_;
  smiOCTETS authKey_{0, nullptr};
  smiOCTETS privKey_{0, nullptr};
  std::atomic<bool> marked_{false};
};

}  // namespace conduit
