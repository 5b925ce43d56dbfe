// Contexts: community strings and SNMPv3 parameters.
#include "core/snmp_context.h"

#include <cstring>
#include <iterator>

#include "core/engine_heap.h"

namespace conduit {

namespace {

void Clear(smiOCTETS *octets) {
  EngineFree(octets->ptr);
  *octets = smiOCTETS{0, nullptr};
}

bool HasBytes(const smiOCTETS *octets) {
  return octets->len != 0 && octets->ptr != nullptr;
}

// Replaces target with a copy of source; false when memory is short.
bool Replace(smiOCTETS *target, const smiOCTETS *source) {
  auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(source->len));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, source->ptr, source->len);
  Clear(target);
  target->ptr = buffer;
  target->len = source->len;
  return true;
}

// A protocol value of 0 or 1 carries no key; top bit 0x80000000 marks a
// key that is not yet localised and is kept with the value.
bool UpdateKey(smiOCTETS *key, smiUINT32 protocol, const smiOCTETS *given) {
  if (protocol == 0 || protocol == 1) {
    Clear(key);
    return true;
  }
  return HasBytes(given) ? Replace(key, given) : true;
}

}  // namespace

CSnmpContext::~CSnmpContext() {
  Clear(&contextEngineId_);
  Clear(&name_);
  Clear(&securityName_);
  Clear(&securityEngineId_);
  Clear(&authKey_);
  Clear(&privKey_);
}

bool CSnmpContext::SetName(const smiOCTETS *name, int32_t *code) {
  uint32_t length = name->ptr != nullptr ? name->len : 0;
  Clear(&name_);
  auto *buffer = static_cast<smiLPBYTE>(EngineAllocArray(size_t{length} + 1, 1));
  if (buffer == nullptr) {
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  if (length != 0) std::memcpy(buffer, name->ptr, length);
  name_.ptr = buffer;
  name_.len = length;
  return true;
}

bool CSnmpContext::GetName(smiOCTETS *name, int32_t *code) const {
  name->len = 0;
  auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(name_.len));
  if (buffer == nullptr) {
    name->ptr = nullptr;
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  if (name_.len != 0) std::memcpy(buffer, name_.ptr, name_.len);
  name->ptr = buffer;
  name->len = name_.len;
  return true;
}

bool CSnmpContext::GetNameAndEngineId(smiOCTETS *name, smiOCTETS *contextEngineId, int32_t *code) const {
  contextEngineId->len = 0;
  contextEngineId->ptr = nullptr;
  if (!GetName(name, code)) return false;
  auto *buffer = static_cast<smiLPBYTE>(EngineAlloc(contextEngineId_.len));
  if (buffer == nullptr) {
    Clear(name);
    *code = SNMPAPI_ALLOC_ERROR;
    return false;
  }
  if (contextEngineId_.len != 0) std::memcpy(buffer, contextEngineId_.ptr, contextEngineId_.len);
  contextEngineId->ptr = buffer;
  contextEngineId->len = contextEngineId_.len;
  return true;
}

bool CSnmpContext::SetParameters(const smiOCTETS *contextName, const smiOCTETS *contextEngineId,
                                 const smiOCTETS *securityName, const smiOCTETS *securityEngineId,
                                 const ContextParameters &numbers, const smiOCTETS *authKey,
                                 const smiOCTETS *privKey, int32_t *code) {
  // Every descriptor must be given (an unset value is an empty descriptor).
  if (contextName == nullptr || contextEngineId == nullptr || securityName == nullptr ||
      securityEngineId == nullptr || authKey == nullptr || privKey == nullptr) {
    *code = SNMPAPI_CONTEXT_INVALID;
    return false;
  }
  numbers_ = numbers;
  bool ok = true;
  if (HasBytes(securityEngineId)) ok = ok && Replace(&securityEngineId_, securityEngineId);
  if (HasBytes(securityName)) ok = ok && Replace(&securityName_, securityName);
  if (ok) {
    Clear(&name_);
    smiOCTETS empty{0, nullptr};
    ok = SetName(HasBytes(contextName) ? contextName : &empty, code);
  }
  if (ok && HasBytes(contextEngineId)) ok = Replace(&contextEngineId_, contextEngineId);
  ok = ok && UpdateKey(&privKey_, numbers.privProtocol, privKey);
  ok = ok && UpdateKey(&authKey_, numbers.authProtocol, authKey);
  if (!ok) *code = SNMPAPI_ALLOC_ERROR;
  return ok;
}

bool CSnmpContext::GetParameters(smiOCTETS *contextName, smiOCTETS *contextEngineId, smiOCTETS *securityName,
                                 smiOCTETS *securityEngineId, ContextParameters *numbers, smiOCTETS *authKey,
                                 smiOCTETS *privKey, int32_t *code) const {
  struct Output {
    smiOCTETS *target;
    const smiOCTETS &stored;
  };
  Output outputs[] = {{contextName, name_},          {contextEngineId, contextEngineId_},
                      {securityName, securityName_}, {securityEngineId, securityEngineId_},
                      {authKey, authKey_},           {privKey, privKey_}};
  // Every buffer is allocated before anything is copied.
  for (size_t i = 0; i < std::size(outputs); ++i) {
    Output &output = outputs[i];
    if (output.target == nullptr) continue;
    *output.target = smiOCTETS{0, nullptr};
    if (output.stored.len == 0) continue;
    output.target->ptr = static_cast<smiLPBYTE>(EngineAlloc(output.stored.len));
    if (output.target->ptr == nullptr) {
      for (size_t j = 0; j < i; ++j)
        if (outputs[j].target != nullptr) Clear(outputs[j].target);
      *code = SNMPAPI_ALLOC_ERROR;
      return false;
    }
  }
  if (numbers != nullptr) *numbers = numbers_;
  for (Output &output : outputs) {
    if (output.target == nullptr || output.stored.len == 0) continue;
    std::memcpy(output.target->ptr, output.stored.ptr, output.stored.len);
    output.target->len = output.stored.len;
  }
  return true;
}

}  // namespace conduit
