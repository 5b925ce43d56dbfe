// TGraphLineDescriptor: one series of a performance graph: what is polled
// (agent profile, object, instance), how it is drawn, how a sample is
// computed from the polled values (raw, delta per interval, delta per
// second), running statistics for the legend and a log of every sample. It
// owns its polled-object descriptor and hands it to the window's polling
// thread. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/SnmpDescriptor.h"

enum TNormalizes { GPS_NORM_NONE, GPS_NORM_DELTA, GPS_NORM_DELTA_DIV_SECOND, GPS_NORM_DELTA_DIV_INTERVAL };

// What a series needs of the polling thread it is handed to.
class IGraphPollingThread {
 public:
  virtual ~IGraphPollingThread() = default;
  virtual bool AddDescriptor(TSnmpDescriptor *sdd) = 0;
  virtual bool UpdateDescriptor(TSnmpDescriptor *sdd) = 0;
  // Returns once the thread confirmed the removal, ended, or the wait ran out.
  virtual bool RemoveDescriptor(TSnmpDescriptor *sdd) = 0;
};

// The accepted TLS fingerprint and its algorithm for an agent address and
// port; the main window installs its public-key database here. False when
// none is known.
using TGraphFingerprintLookup = std::function<bool(const std::string &address, uint32_t port,
                                                   std::string &fingerprint, std::string &algorithm)>;
void SetGraphFingerprintLookup(TGraphFingerprintLookup lookup);
// Asks the installed lookup; false when none is installed or it knows none.
bool GraphLookupFingerprint(const std::string &address, uint32_t port, std::string &fingerprint,
                            std::string &algorithm);

class TGraphLogDescriptor {
 public:
  TGraphLogDescriptor(double nDateTime, double value, int64_t actualValue, bool actualValueIsUnsigned)
      : doubleFValue(value),
        nFDateTime(nDateTime),
        n64FActualValue(actualValue),
        bFActualValueIsUnsigned(actualValueIsUnsigned) {}
  [[nodiscard]] double doubleValue() const { return doubleFValue; }
  [[nodiscard]] double nDateTime() const { return nFDateTime; }
  [[nodiscard]] int64_t n64ActualValue() const { return n64FActualValue; }
  [[nodiscard]] bool bActualValueIsUnsigned() const { return bFActualValueIsUnsigned; }

 private:
  double doubleFValue;
  double nFDateTime;  // local time as a day count (TDateTime)
  int64_t n64FActualValue;
  bool bFActualValueIsUnsigned;
};

class TGraphLineDescriptor {
 public:
  TGraphLineDescriptor();
  ~TGraphLineDescriptor();
  TGraphLineDescriptor(const TGraphLineDescriptor &) = delete;
  TGraphLineDescriptor &operator=(const TGraphLineDescriptor &) = delete;

  bool InitializeValues();
  // The next sample from the descriptor's last value; outputs the sample,
  // the polled value behind it and its syntax. INTERVAL_MS: the window's
  // sampling interval, to which a delta per interval is scaled from the
  // polls' own times (0: the plain difference).
  bool CalculateValues(double &doubleOutputValue, int64_t &n64ActualValue, uint32_t &nActualSyntax,
                       uint32_t intervalMs = 0);
  bool AddLog(double nTime, double doubleValue, int64_t nActualValue, bool bActualValueIsUnsigned);
  bool AddDataDescriptorToThread(IGraphPollingThread *tse_thread);
  bool UpdateDataDescriptorInThread();
  bool RemoveDataDescriptorFromThread();

  // Through the descriptor's lock.
  [[nodiscard]] TPollingState PollingState() const;
  void SetPollingState(TPollingState state);
  [[nodiscard]] bool bUpdateStatusLegend() const;
  void SetbUpdateStatusLegend(bool value);
  [[nodiscard]] std::string sStatus() const;
  void SetsStatus(const std::string &text);
  [[nodiscard]] uint32_t dwValueSyntax() const;
  [[nodiscard]] std::string sValueSyntax() const;

  [[nodiscard]] int32_t nOrderAdded() const { return nFOrderAdded; }
  [[nodiscard]] TSnmpDescriptor *Descriptor() const { return sdd.get(); }
  [[nodiscard]] IGraphPollingThread *Thread() const { return tse; }
  [[nodiscard]] const std::vector<std::unique_ptr<TGraphLogDescriptor>> &GraphLog() const {
    return FGraphLog;
  }

  std::string sGraphLineTitle;
  uint32_t nColor = 255;
  int32_t nColorIndex = 1;
  int32_t nStyle = 1;
  int32_t nShape = 1;
  int32_t nWidth = 1;
  TNormalizes nNormalize = GPS_NORM_NONE;
  int32_t nGraphPropertyScaleIndex = 1;
  std::string sObject;
  std::string sIndex;
  int32_t nPropertyId = -1;
  bool bFirstRun = true;
  int32_t nGetValueCount = 0;
  double doubleGraphPropertyScale = 1.0;
  double doubleMax = 0;
  double doubleMin = 0;
  double doubleAverage = 0;
  double doubleLast = 0;
  TPollingState PrevPollingState = PS_DISABLED;
  std::unique_ptr<TAgentProfile> ap;

 private:
  void ResetStatistics();
  void CopySettingsToDescriptor();
  [[nodiscard]] double Delta(double current, uint64_t currentBits, uint32_t syntax) const;
  // A Counter32 or Counter64 reading below the last by more than half the
  // counter's range: a restart, not a wrap.
  [[nodiscard]] bool CounterRestarted(uint64_t currentBits, uint32_t syntax) const;

  int32_t nFOrderAdded = 0;
  double doubleFPrevVal = 0;
  uint64_t dw64FPrevVal = 0;
  // Syntax of the value behind doubleFPrevVal; 0 before the first.
  uint32_t dwFPrevSyntax = 0;
  double doubleFAverageSum = 0;
  double doubleFAverageCount = 0;
  int32_t nFLastPollCount = 0;
  uint32_t dwLastCalculateValueTime = 0;
  std::unique_ptr<TSnmpDescriptor> sdd;
  IGraphPollingThread *tse = nullptr;
  std::vector<std::unique_ptr<TGraphLogDescriptor>> FGraphLog;
};

// Legend comparers: -1 when either series is missing.
using TGraphLineComparer = int (*)(const TGraphLineDescriptor *, const TGraphLineDescriptor *);
int CompareByOrderAdded(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByLine(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByLineDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByPollingState(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByPollingStateDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByTitle(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByTitleDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByAgentAddress(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByAgentAddressDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByAgentPort(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByAgentPortDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareBySnmpVersion(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareBySnmpVersionDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByStatus(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
int CompareByStatusDesc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b);
