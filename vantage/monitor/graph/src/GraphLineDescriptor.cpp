// A performance graph series: sample computation, statistics, log, the
// hand-over of its descriptor to the polling thread, and the legend's
// comparers.
#include "graph/GraphLineDescriptor.h"

#include <cmath>

#include "graph/GraphNumbers.h"

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
int32_t g_nextOrderAdded = 1;
TGraphFingerprintLookup &FingerprintLookup() {
  static TGraphFingerprintLookup lookup;
  return lookup;
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int ThenTitle(int key, const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  return key != 0 ? key : GraphCompareText(a->sGraphLineTitle, b->sGraphLineTitle);
}

int64_t LineKey(const TGraphLineDescriptor *d) {
  return static_cast<int64_t>(static_cast<int32_t>(d->nColor)) * (int64_t{1} << 20) +
         static_cast<int64_t>(d->nWidth) * 1024 + d->nStyle;
}

}  // namespace

void SetGraphFingerprintLookup(TGraphFingerprintLookup lookup) {
  FingerprintLookup() = std::move(lookup);
}

bool GraphLookupFingerprint(const std::string &address, uint32_t port, std::string &fingerprint,
                            std::string &algorithm) {
  return FingerprintLookup() && FingerprintLookup()(address, port, fingerprint, algorithm);
}

TGraphLineDescriptor::TGraphLineDescriptor()
    : ap(std::make_unique<TAgentProfile>()),
      nFOrderAdded(g_nextOrderAdded++),
      sdd(std::make_unique<TSnmpDescriptor>()) {
  InitializeValues();
}

TGraphLineDescriptor::~TGraphLineDescriptor() {
  RemoveDataDescriptorFromThread();
}

void TGraphLineDescriptor::ResetStatistics() {
  doubleLast = 0;
  doubleFAverageSum = 0;
  doubleFAverageCount = 0;
  doubleAverage = 0;
  doubleMin = kTwoTo63;
  doubleMax = -kTwoTo63;
  nGetValueCount = 0;
}

bool TGraphLineDescriptor::InitializeValues() {
  ResetStatistics();
  doubleFPrevVal = 0;
  dw64FPrevVal = 0;
  dwFPrevSyntax = 0;
  bFirstRun = true;
  nFLastPollCount = 0;
  dwLastCalculateValueTime = 0;
  if (sdd) {
    sdd->Lock();
    sdd->SetCurrentValue(0);
    sdd->SetdwLastPollTime(0);
    sdd->SetnPollCount(0);
    sdd->UnLock();
  }
  return true;
}

namespace {

// Counter32 and TimeTicks (sysUpTime and the like) both count modulo 2^32.
bool Modulo32(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_CNTR32 || syntax == SNMP_SYNTAX_TIMETICKS;
}

}  // namespace

// The change since the previous value. Counters and time ticks only grow, so
// a smaller reading is a wrap: the difference is taken modulo 2^32 or 2^64 on
// the exact unsigned values (a double would lose Counter64 digits above 2^53).
double TGraphLineDescriptor::Delta(double current, uint64_t currentBits, uint32_t syntax) const {
  if (Modulo32(syntax)) return static_cast<double>(static_cast<uint32_t>(currentBits - dw64FPrevVal));
  if (syntax == SNMP_SYNTAX_CNTR64) return static_cast<double>(currentBits - dw64FPrevVal);
  return current - doubleFPrevVal;
}

bool TGraphLineDescriptor::CounterRestarted(uint64_t currentBits, uint32_t syntax) const {
  if (Modulo32(syntax))
    return currentBits < dw64FPrevVal &&
           static_cast<uint32_t>(currentBits - dw64FPrevVal) >= (uint32_t{1} << 31);
  if (syntax == SNMP_SYNTAX_CNTR64)
    return currentBits < dw64FPrevVal && currentBits - dw64FPrevVal >= (uint64_t{1} << 63);
  return false;
}

bool TGraphLineDescriptor::CalculateValues(double &doubleOutputValue, int64_t &n64ActualValue,
                                           uint32_t &nActualSyntax, uint32_t intervalMs) {
  doubleOutputValue = 0;
  n64ActualValue = 0;
  nActualSyntax = SNMP_SYNTAX_INT;
  if (bFirstRun) ResetStatistics();
  double v = 0;
  uint64_t bits = 0;
  uint32_t t = 0;
  int32_t n = 0;
  bool timedOut = false;
  if (sdd) {
    sdd->Lock();
    timedOut = sdd->PollingState() == PS_DOWN;
    v = sdd->doubleCurrentValue();
    bits = sdd->dw64CurrentValue();
    t = sdd->dwLastPollTime();
    n = sdd->nPollCount();
    n64ActualValue = sdd->n64CurrentValue();
    nActualSyntax = sdd->dwCurrentValueSyntax();
    sdd->UnLock();
  }
  double sample = 0;
  // An exception (noSuchObject, noSuchInstance, endOfMibView) is no reading:
  // for a change per poll it is passed over as a time-out is, and the next
  // value is taken against the last one read (a difference with its 0 gave
  // negative rates, and the object's return counted its whole value).
  const bool exception = nActualSyntax == SNMP_SYNTAX_NOSUCHOBJECT ||
                         nActualSyntax == SNMP_SYNTAX_NOSUCHINSTANCE ||
                         nActualSyntax == SNMP_SYNTAX_ENDOFMIBVIEW;
  // A raw-value series draws such a poll as 0, and it stays out of the
  // statistics too (a gauge that never read 0 showed a minimum of 0).
  if ((timedOut || exception) && !bFirstRun) {
    // A time-out leaves the value 0 with the poll counted. A change per poll
    // has no sample then, and the next answer is taken against the last one
    // answered, over the time between them (a difference with that 0 drew
    // the whole counter down and up again and spoilt the minimum, maximum
    // and average).
    nFLastPollCount = n;
    doubleOutputValue = 0;
    return true;
  }
  if (bFirstRun || t == 0 || n == 0) {
    if (nNormalize == GPS_NORM_NONE && n > 0) sample = v;
  } else {
    const bool twoValues = n > 1 && nGetValueCount > 1;
    if (nNormalize != GPS_NORM_NONE && twoValues &&
        (nActualSyntax != dwFPrevSyntax || CounterRestarted(bits, nActualSyntax))) {
      // A counter (or an uptime) that fell by more than half its range did
      // not wrap: the agent restarted (or the counter was reset). A value
      // whose type changed (an agent that now serves the object otherwise)
      // is no change of the last one either. Its change is unknown, so there
      // is no sample; the next one is taken from this value.
      dwFPrevSyntax = nActualSyntax;
      doubleFPrevVal = v;
      dw64FPrevVal = bits;
      nFLastPollCount = n;
      dwLastCalculateValueTime = t;
      doubleOutputValue = 0;
      return true;
    }
    // Milliseconds between the polls behind this sample and the last one.
    // The poll times are a 32-bit tick count: the difference is taken
    // modulo 2^32, so a span across its wrap (every 49.7 days of uptime) is
    // the short one and not the whole count back.
    const int64_t d = static_cast<uint32_t>(t - dwLastCalculateValueTime);
    if (nNormalize == GPS_NORM_NONE && n > 0) {
      sample = v;
    } else if ((nNormalize == GPS_NORM_DELTA || nNormalize == GPS_NORM_DELTA_DIV_INTERVAL) && twoValues) {
      // Series stored with the second "per interval" value are deltas too.
      // The polls keep a clock of their own, a little faster than the
      // samples, so a sample may span one poll or two: the change is scaled
      // to the interval, and a steady count gives the same figure each time.
      sample = Delta(v, bits, nActualSyntax);
      if (intervalMs != 0 && d != 0) sample = sample * intervalMs / static_cast<double>(d);
    } else if (nNormalize == GPS_NORM_DELTA_DIV_SECOND && twoValues) {
      sample = Delta(v, bits, nActualSyntax);
      if (d != 0) sample = sample * 1000 / static_cast<double>(d);
    }
    // A change needs two readings: the 0 before them is no change of the
    // object and stays out of the statistics.
    if (nNormalize == GPS_NORM_NONE || twoValues) {
      doubleLast = sample;
      doubleFAverageSum += sample;
      doubleFAverageCount += 1;
      doubleAverage = std::trunc(doubleFAverageSum / doubleFAverageCount);
      if (sample < doubleMin) doubleMin = sample;
      if (sample > doubleMax) doubleMax = sample;
    }
  }
  if (n > 0) {
    doubleFPrevVal = v;
    dw64FPrevVal = bits;
    dwFPrevSyntax = nActualSyntax;
    ++nGetValueCount;
  }
  nFLastPollCount = n;
  dwLastCalculateValueTime = t;
  doubleOutputValue = sample;
  bFirstRun = false;
  return true;
}

bool TGraphLineDescriptor::AddLog(double nTime, double doubleValue, int64_t nActualValue,
                                  bool bActualValueIsUnsigned) {
  FGraphLog.push_back(
      std::make_unique<TGraphLogDescriptor>(nTime, doubleValue, nActualValue, bActualValueIsUnsigned));
  return true;
}

void TGraphLineDescriptor::CopySettingsToDescriptor() {
  sdd->Lock();
  if (!sdd->ap) sdd->ap = std::make_unique<TAgentProfile>();
  sdd->ap->Copy(*ap);
  if (sdd->ap->sTlsAgentFingerprint().empty()) {
    std::string fingerprint, algorithm;
    if (GraphLookupFingerprint(sdd->ap->sAgentAddress(), sdd->ap->dwAgentSnmpPort(), fingerprint,
                               algorithm)) {
      sdd->ap->SetsTlsAgentFingerprint(fingerprint);
      sdd->ap->SetsTlsAgentFingerprintAlgorithm(algorithm);
    }
  }
  sdd->sFObject = sObject;
  sdd->sFIndex = sIndex;
  sdd->UnLock();
}

bool TGraphLineDescriptor::AddDataDescriptorToThread(IGraphPollingThread *tse_thread) {
  if (!tse_thread || !sdd) return false;
  tse = tse_thread;
  CopySettingsToDescriptor();
  return tse->AddDescriptor(sdd.get());
}

bool TGraphLineDescriptor::UpdateDataDescriptorInThread() {
  if (!tse || !sdd) return false;
  CopySettingsToDescriptor();
  return tse->UpdateDescriptor(sdd.get());
}

bool TGraphLineDescriptor::RemoveDataDescriptorFromThread() {
  if (!tse) return false;
  tse->RemoveDescriptor(sdd.get());
  tse = nullptr;
  return true;
}

TPollingState TGraphLineDescriptor::PollingState() const {
  return sdd ? sdd->PollingState() : PS_DISABLED;
}
void TGraphLineDescriptor::SetPollingState(TPollingState state) {
  if (sdd) sdd->SetPollingState(state);
}
bool TGraphLineDescriptor::bUpdateStatusLegend() const {
  return sdd && sdd->bUpdateStatusLegend();
}
void TGraphLineDescriptor::SetbUpdateStatusLegend(bool value) {
  if (sdd) sdd->SetbUpdateStatusLegend(value);
}
std::string TGraphLineDescriptor::sStatus() const {
  return sdd ? sdd->sStatus() : std::string();
}
void TGraphLineDescriptor::SetsStatus(const std::string &text) {
  if (sdd) sdd->SetsStatus(text);
}
uint32_t TGraphLineDescriptor::dwValueSyntax() const {
  return sdd ? sdd->dwCurrentValueSyntax() : 0;
}
std::string TGraphLineDescriptor::sValueSyntax() const {
  // The agent's answer that the object is not there: nothing to graph.
  switch (dwValueSyntax()) {
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return "noSuchObject";
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return "noSuchInstance";
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return "endOfMibView";
    default:
      return GraphSyntaxText(dwValueSyntax());
  }
}

// ---- comparers -------------------------------------------------------------

int CompareByOrderAdded(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return Sign(a->nOrderAdded(), b->nOrderAdded());
}

int CompareByLine(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(Sign(LineKey(a), LineKey(b)), a, b);
}

int CompareByPollingState(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(Sign(static_cast<int>(a->PollingState()), static_cast<int>(b->PollingState())), a, b);
}

int CompareByTitle(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return GraphCompareText(a->sGraphLineTitle, b->sGraphLineTitle);
}

int CompareByAgentAddress(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(GraphCompareText(a->ap->sAgentAddress(), b->ap->sAgentAddress()), a, b);
}

int CompareByAgentPort(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(Sign(a->ap->dwAgentSnmpPort(), b->ap->dwAgentSnmpPort()), a, b);
}

int CompareBySnmpVersion(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(Sign(static_cast<int>(a->ap->dwSnmpProtocolVersion()),
                        static_cast<int>(b->ap->dwSnmpProtocolVersion())),
                   a, b);
}

int CompareByStatus(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
  if (!a || !b) return -1;
  return ThenTitle(GraphCompareText(a->sStatus(), b->sStatus()), a, b);
}

#define KX_DESCENDING(name)                                                      \
  int name##Desc(const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) { \
    return -name(a, b);                                                          \
  }
KX_DESCENDING(CompareByLine)
KX_DESCENDING(CompareByPollingState)
KX_DESCENDING(CompareByTitle)
KX_DESCENDING(CompareByAgentAddress)
KX_DESCENDING(CompareByAgentPort)
KX_DESCENDING(CompareBySnmpVersion)
KX_DESCENDING(CompareByStatus)
#undef KX_DESCENDING
