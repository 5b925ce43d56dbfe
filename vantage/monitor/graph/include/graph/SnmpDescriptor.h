// TSnmpDescriptor: the polled object of one graph series, shared between the
// graph window (user-interface thread) and its polling thread. It holds what
// to ask (agent profile, object, instance), the engine handles of the
// polling thread's session, the last value received with its SMI syntax,
// a status text and a polling state. Everything both threads touch goes
// through the descriptor's re-entrant lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "query/AgentProfile.h"

// TPollingState comes from the shared enumerations.

class TSnmpDescriptor {
 public:
  static constexpr uint32_t kSignature = 0x145823FE;

  TSnmpDescriptor();
  ~TSnmpDescriptor();
  TSnmpDescriptor(const TSnmpDescriptor &) = delete;
  TSnmpDescriptor &operator=(const TSnmpDescriptor &) = delete;

  [[nodiscard]] bool VerifySignature() const { return dwSignature == kSignature; }
  void Lock() const { m_cs.lock(); }
  void UnLock() const { m_cs.unlock(); }

  // Frees the engine handles, the OID, the learned engine ID and the profile.
  void FreeSnmpResources();
  // Builds the instance OID from object and index; false (OID empty) when
  // the text is not an OID.
  [[nodiscard]] bool RebuildInformation();
  // Stores a received value at the current tick count; false for syntaxes
  // that carry no number (exceptions and unknown codes).
  bool SetValue(const smiVALUE &value);
  bool SetStatus(const std::string &text);

  // Locked accessors.
  [[nodiscard]] int64_t n64CurrentValue() const;
  [[nodiscard]] uint64_t dw64CurrentValue() const;
  [[nodiscard]] double doubleCurrentValue() const;
  [[nodiscard]] uint32_t dwCurrentValueSyntax() const;
  [[nodiscard]] std::string sStatus() const;
  void SetsStatus(const std::string &text);
  [[nodiscard]] bool bUpdateStatusLegend() const;
  void SetbUpdateStatusLegend(bool value);
  [[nodiscard]] TPollingState PollingState() const;
  void SetPollingState(TPollingState state);
  [[nodiscard]] uint32_t dwLastPollTime() const;
  void SetdwLastPollTime(uint32_t value);
  [[nodiscard]] int32_t nPollCount() const;
  void SetnPollCount(int32_t value);
  void SetCurrentValue(int64_t value);

  // Plain fields (the polling thread's own, or written before it is told).
  smiOID smiFOid{};
  std::string sFObject;
  std::string sFIndex;
  uint32_t dwFRequestId = 0;
  bool bFPollPending = false;
  HSNMP_ENTITY hFAgentEntity = 0;
  HSNMP_CONTEXT hFViewContext = 0;
  bool bFEngineIdValid = false;
  // Synchronisations since the last timed poll: an agent that answers every
  // poll with a synchronisation report is not asked again at once for ever.
  int resynchronizations = 0;
  smiOCTETS smiSecurityEngineId{};
  std::unique_ptr<TAgentProfile> ap;

 private:
  uint32_t dwFLastPollTime = 0;
  int32_t nFPollCount = 0;
  int64_t n64FCurrentValue = 0;
  uint64_t dw64FCurrentValue = 0;
  double doubleFCurrentValue = 0;
  uint32_t dwFCurrentValueSyntax = 0;
  std::string sFStatus;
  bool bFUpdateStatusLegend = false;
  TPollingState FPollingState = PS_DISABLED;
  uint32_t dwSignature = kSignature;
  mutable std::recursive_mutex m_cs;
};
