/*
 * Receives SNMP notifications through a message window and an SNMP session, and keeps them in a
 * live list with counters, alarm state and file tabs. StartReception must run before
 * FinishStartReception, which needs the session and the transport flags; ShutDownReception undoes
 * both. Each session event reaches OnSnmpEvent, which filters the message and passes it to
 * AppendReceived, and that in turn trims the list and checks memory. Timer methods work from the
 * state left behind: BeeperTick and FlashTick drive the alarm, and TimerDefaultPortVerification
 * judges the default ports by which verification traps have come back. The window is reached
 * through optional host_ callbacks, so most are tested before they are called.
 */
#include "traps/NotificationConsoleCore.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "common/StaticEnums.h"
#include "common/StaticFunctions.h"
#include "common/SystemInfo.h"
#include "common/ValueRendering.h"
#include "common/VerificationTrap.h"
#include "monitor/MonitorHook.h"
#include "platform/messages.h"
#include "security/UsmUser.h"
#include "snmpvalues/TimeStamps.h"

namespace {

constexpr char kStartupError[] =
    "Failed to register trap reception. Cause: Korinex SNMP Trap Service is probably not running.";

// Gives the wildcard address of the transport, so that an entity made from it stands for a local
// port and not for one peer. Null for an unknown code, which MakePortEntity turns into a failed
// entity.
const char *TransportAddress(int transport) {
  switch (transport) {
    case 1:
      return "0.0.0.0";
    case 2:
      return "00000000:000000000000";
    case 3:
      return "::";
    default:
      return nullptr;
  }
}

const char *TransportText(int transport) {
  switch (transport) {
    case 1:
      return "IP/UDP";
    case 2:
      return "IPX";
    case 3:
      return "IPv6/UDP";
    default:
      return "Unknown";
  }
}

// A port word holds the port number in its low bits, the transport code from bit 24 up, and status
// flags. Port 162 on transport 3 is 0x030000A2, from which this returns 3.
int TransportOfWord(uint32_t word) {
  return static_cast<int>((word & kTrapPortTransportMask) >> 24);
}

// Leads from the plain window callback back to the object through the window's user data. The
// pointer is null before StartReception stores it and after ShutDownReception clears it, and
// events are then ignored.
LRESULT ConsoleWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message == kNotificationConsoleMessage) {
    auto *core = reinterpret_cast<TNotificationConsoleCore *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (core) core->OnSnmpEvent(wParam);
  }
  return 0;
}

}  // namespace

// Held through monitor_, which exists only from FinishStartReception to ShutDownReception.
struct TNotificationConsoleCore::MonitorParts {
  TMonitorHookSetup setup;
};

TNotificationConsoleCore::TNotificationConsoleCore(TDinvaleSettings settings, TNotificationConsoleHost host)
    : settings_(std::move(settings)), host_(std::move(host)) {
  ntddCurrent.m_bCurrentTab = true;
  ntddCurrent.m_nSelectedItemIndex = 0;
  ntddCurrent.m_nColumnSortIndex = -1;
  ntddCurrent.m_bColumnSortDirection = false;
  ntddCurrent.m_sHint = "Current";
}

TNotificationConsoleCore::~TNotificationConsoleCore() {
  ShutDownReception();
  FreeOid(&FSnmpVerificationTrap);
}

// Joins the arcs with dots and puts none before the first: 1, 3, 6 becomes "1.3.6". StartReception
// parses this text back into the OID that IsVerifyTrap compares with.
std::string TNotificationConsoleCore::VerificationTrapOid() {
  std::string text;
  for (smiUINT32 arc : kVerificationTrapOid) text += (text.empty() ? "" : ".") + std::to_string(arc);
  return text;
}

bool TNotificationConsoleCore::IsTransportInstalled(int transport) const {
  switch (transport) {
    case 1:
      return bIpTransportInstalled;
    case 2:
      return bIpxTransportInstalled;
    case 3:
      return bIp6TransportInstalled;
    default:
      return false;
  }
}

int32_t TNotificationConsoleCore::StandardTrapPort(int transport) const {
  switch (transport) {
    case 1:
      return nFDefaultSnmpTrapPortIp;
    case 2:
      return nFDefaultSnmpTrapPortIpx;
    case 3:
      return nFDefaultSnmpTrapPortIp6;
    default:
      return 0;
  }
}

uint32_t TNotificationConsoleCore::DefaultPortWord(int transport) const {
  switch (transport) {
    case 1:
      return nFDefaultPortDataIp;
    case 2:
      return nFDefaultPortDataIpx;
    case 3:
      return nFDefaultPortDataIp6;
    default:
      return 0;
  }
}

// Null before FinishStartReception, after shut-down, or when no hook could be created, so callers
// must test the result.
TMonitorHook *TNotificationConsoleCore::MonitorHook() const {
  return monitor_ ? monitor_->setup.hook.get() : nullptr;
}

// ---- start-up and shut-down ----

void TNotificationConsoleCore::StartReception() {
  bFNotificationsEnabled = true;
  bTrapReceptionRegistered = false;
  m_hSnmpTrapEntity = 0;
  m_hSnmpTrapContext = 0;
  // Releases the OID of an earlier start before the next call overwrites it; otherwise a second
  // start would leak it.
  FreeOid(&FSnmpVerificationTrap);
  (void)SnmpStrToOid(VerificationTrapOid().c_str(), &FSnmpVerificationTrap);
  // Holds back the beep, alarm and pop-up until something other than a verification trap arrives,
  // so that the console's own check does not alert the user.
  bVerificationTrapSuppressConsolePopup = true;
  auto available = [&](int t) {
    return host_.isTransportAvailable ? host_.isTransportAvailable(t) : IsTransportAvailable(t);
  };
  bIpTransportInstalled = available(1);
  bIp6TransportInstalled = available(3);
  bIpxTransportInstalled = available(2);
  nFDefaultSnmpTrapPortIp = nFDefaultSnmpTrapPortIp6 = nFDefaultSnmpTrapPortIpx = 0;

  // On failure there is neither window nor session, and bTrapReceptionRegistered stays false,
  // which is what GetStartupStatus reports.
  if (SnmpStartup(&se.nMajorVersion, &se.nMinorVersion, &se.nLevel, &se.nTranslateMode,
                  &se.nRetransmitMode) != SNMPAPI_SUCCESS)
    return;
  hwnd_ = KxCreateWindow(&ConsoleWindowProc, "TNotificationConsole");
  // Stored before the session is opened, because the session posts its events to this window and
  // ConsoleWindowProc needs the pointer to pass them on.
  if (hwnd_) SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  se.snmpHandle = hwnd_;
  se.snmpMessage = kNotificationConsoleMessage;
  se.hSnmpSession = SnmpOpen(hwnd_, kNotificationConsoleMessage);

  if (host_.servicePort) {
    if (std::optional<uint16_t> port = host_.servicePort("snmptrap", "udp")) {
      // One lookup serves both IP transports. The port stays 0 when the service is not found, and
      // the IPX port is always 0 here.
      nFDefaultSnmpTrapPortIp = nFDefaultSnmpTrapPortIp6 = *port;
    }
  }
  SetDefaultTrapPorts({nFDefaultSnmpTrapPortIp, nFDefaultSnmpTrapPortIp6, 0});
  if (host_.splashStatus) host_.splashStatus("Registering notifications...");
  if (!se.hSnmpSession) return;

  // With no entity and no notification OID given, this asks for notifications from every source.
  // It covers the default ports; the loop below adds the extra ones one by one.
  bTrapReceptionRegistered = SnmpRegister(se.hSnmpSession, 0, 0, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS;
  se.hAgentEntity = CreateAgentEntity(se.hSnmpSession, "0.0.0.0", kSnmpVersionCodeV1);
  se.hManagerEntity = CreateAgentEntity(se.hSnmpSession, "0.0.0.0", kSnmpVersionCodeV1);
  for (HSNMP_ENTITY e : {se.hAgentEntity, se.hManagerEntity}) {
    if (!e) continue;
    SnmpSetRetry(e, 500);
    SnmpSetTimeout(e, 500);
  }
  SnmpSetRetransmitMode(SNMPAPI_ON);
  se.bInitialized = true;
  FDinvalePorts.clear();
  FStartupErrorPorts.clear();

  for (uint32_t word : settings_.ports) {
    const int transport = TransportOfWord(word);
    // Default ports are skipped because the general registration above covers them, disabled ones
    // because the user turned them off, and words with an unknown transport because no entity can
    // be made for them.
    if ((word & (kTrapPortDefault | kTrapPortDisabled)) || transport < 1 || transport > 3) continue;
    if (!IsTransportInstalled(transport)) {
      // Old status bits are cleared before the new one is set, so a word carries one status at a
      // time. The port is still listed, so that GetStartupStatusPorts can name it.
      FStartupErrorPorts.push_back((word & kTrapPortStatusClear) | kTrapPortNotInstalled);
      continue;
    }
    HSNMP_ENTITY entity = MakePortEntity(transport, word & kTrapPortNumberMask);
    if (!entity) {
      FStartupErrorPorts.push_back(word);
      continue;
    }
    // The entity must outlive the registration: it stays in FDinvalePorts and is needed again to
    // unregister. A refused entity is freed at once and only its word is kept, for the error text.
    if (SnmpRegister(se.hSnmpSession, 0, entity, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS) {
      FDinvalePorts.push_back(entity);
    } else {
      FStartupErrorPorts.push_back(word);
      SnmpFreeEntity(entity);
    }
  }
}

// Second half of the start, to be called after StartReception. Returns false when the settings
// turn the verification off, in which case no verification trap is sent and no answer is to be
// expected.
bool TNotificationConsoleCore::FinishStartReception() {
  ApplySetContextParameters();
  EnableNotifications(!settings_.bDisableNotifications);
  monitor_ = std::make_unique<MonitorParts>();
  monitor_->setup = CreateOwnedMonitorHook(false);
  if (monitor_->setup.hook) {
    (void)monitor_->setup.hook->AddSession(se.hSnmpSession);
    (void)monitor_->setup.hook->DoRecord(settings_.bMonitorStartRecordingAtStartup);
  }
  // The words are loaded before the verification traps go out, because an arriving trap sets the
  // ready bit in them through SetDefaultPortStatus; loading them later would wipe that result.
  nFDefaultPortDataIp = settings_.nDefaultPortDataIp;
  nFDefaultPortDataIp6 = settings_.nDefaultPortDataIp6;
  nFDefaultPortDataIpx = settings_.nDefaultPortDataIpx;
  // A transport that cannot be used: its default port can never be ready.
  for (int transport : {1, 2, 3}) {
    uint32_t *word = transport == 1   ? &nFDefaultPortDataIp
                     : transport == 2 ? &nFDefaultPortDataIpx
                                      : &nFDefaultPortDataIp6;
    if (!IsTransportInstalled(transport)) *word = (*word & kTrapPortStatusClear) | kTrapPortNotInstalled;
  }
  if (!settings_.bVerifyTrapOperation) return false;
  auto send = [&](const std::string &address, uint32_t word) {
    const int port = static_cast<int>(word & kTrapPortNumberMask);
    if (host_.sendVerificationTrap)
      (void)host_.sendVerificationTrap(address, port);
    else
      (void)SendVerificationTrap(address, port);
  };
  if (bIpTransportInstalled) send("127.0.0.1", nFDefaultPortDataIp);
  if (bIp6TransportInstalled) send("::1", nFDefaultPortDataIp6);
  // IPX is never installed here (no IPX transport on this platform).
  return true;
}

// Releases in the reverse order of dependence: the monitor, context and ports all need the open
// session, so it is closed after them. Handles are zeroed and lists emptied, so a second call,
// such as the destructor's after an explicit shut-down, finds nothing to release.
void TNotificationConsoleCore::ShutDownReception() {
  if (monitor_) {
    if (monitor_->setup.hook && se.hSnmpSession) (void)monitor_->setup.hook->RemoveSession(se.hSnmpSession);
    monitor_.reset();
  }
  RemoveSetContextParameters();
  for (HSNMP_ENTITY e : FDinvalePorts) {
    SnmpRegister(se.hSnmpSession, 0, e, 0, nullptr, SNMPAPI_OFF);
    SnmpFreeEntity(e);
  }
  FDinvalePorts.clear();
  FStartupErrorPorts.clear();
  if (se.hSnmpSession) {
    if (bTrapReceptionRegistered) SnmpRegister(se.hSnmpSession, 0, 0, 0, nullptr, SNMPAPI_OFF);
    if (se.hManagerEntity) SnmpFreeEntity(se.hManagerEntity);
    if (se.hAgentEntity) SnmpFreeEntity(se.hAgentEntity);
    se.hManagerEntity = se.hAgentEntity = 0;
    SnmpClose(se.hSnmpSession);
    se.hSnmpSession = 0;
  }
  se.bInitialized = false;
  bTrapReceptionRegistered = false;
  if (hwnd_) {
    // Cleared first, so that a message delivered while the window is being destroyed cannot reach
    // this object.
    SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
}

// ---- ports ----

HSNMP_ENTITY TNotificationConsoleCore::MakePortEntity(int transport, uint32_t port) {
  const char *address = TransportAddress(transport);
  if (!address || !se.hSnmpSession) return 0;
  HSNMP_ENTITY entity = CreateAgentEntity(se.hSnmpSession, address, kSnmpVersionCodeV1);
  if (entity) SnmpSetPort(entity, port & kTrapPortNumberMask);
  return entity;
}

// Registers an extra port while the console runs. The returned word is built anew from number,
// transport and the outcome, so flags passed in with the port are lost. An unknown transport is
// written as 0 and always fails.
int TNotificationConsoleCore::AddPort(uint32_t port, int transport, uint32_t *portWord) {
  uint32_t word = (port & kTrapPortNumberMask) |
                  (transport >= 1 && transport <= 3 ? static_cast<uint32_t>(transport) << 24 : 0);
  HSNMP_ENTITY entity = transport >= 1 && transport <= 3 ? MakePortEntity(transport, port) : 0;
  if (entity && SnmpRegister(se.hSnmpSession, 0, entity, 0, nullptr, SNMPAPI_ON) == SNMPAPI_SUCCESS) {
    FDinvalePorts.push_back(entity);
    word |= kTrapPortReady;
    if (portWord) *portWord = word;
    return 1;
  }
  // A failed port is remembered without its status bit; GetStartupStatusPorts reads only the
  // number and transport.
  FStartupErrorPorts.push_back(word);
  word |= kTrapPortDown;
  if (entity) SnmpFreeEntity(entity);
  if (portWord) *portWord = word;
  return 0;
}

// Only registers the new port. The old word is ignored here, so the old port goes on listening
// until DeletePort is called for it.
int TNotificationConsoleCore::EditPort(uint32_t port, int transport, uint32_t, uint32_t *portWord) {
  return AddPort(port, transport, portWord);
}

// Finds the entity by asking each one for its port and transport, since the list keeps no words of
// its own. Returns 0 when none matches, for instance for a port that never registered.
int TNotificationConsoleCore::DeletePort(uint32_t portWord) {
  const int transport = TransportOfWord(portWord);
  if (transport == 0) return 0;
  for (auto it = FDinvalePorts.begin(); it != FDinvalePorts.end(); ++it) {
    smiUINT32 port = 0;
    smiUINT16 t = 0;
    if (SnmpGetPort(*it, &port) != SNMPAPI_SUCCESS || SnmpGetTransport(*it, &t) != SNMPAPI_SUCCESS) continue;
    if (port != (portWord & kTrapPortNumberMask) || t != transport) continue;
    SnmpRegister(se.hSnmpSession, 0, *it, 0, nullptr, SNMPAPI_OFF);
    SnmpFreeEntity(*it);
    // Erasing invalidates the iterator, so the method must return here and not go on with the
    // loop.
    FDinvalePorts.erase(it);
    return 1;
  }
  return 0;
}

// Answers from the registered extra ports only; default ports are answered by
// IsDefaultPortListenning. Without a status word or before the session is initialized it returns 0
// and leaves the word as it was.
int TNotificationConsoleCore::IsPortListenning(uint32_t port, int transport, uint32_t *statusWord) const {
  if (!statusWord || !se.bInitialized) return 0;
  *statusWord &= kTrapPortStatusClear;
  if (!IsTransportInstalled(transport)) {
    *statusWord |= kTrapPortNotInstalled;
    return 0;
  }
  for (HSNMP_ENTITY e : FDinvalePorts) {
    smiUINT32 p = 0;
    smiUINT16 t = 0;
    if (SnmpGetPort(e, &p) == SNMPAPI_SUCCESS && SnmpGetTransport(e, &t) == SNMPAPI_SUCCESS &&
        p == (port & kTrapPortNumberMask) && t == transport) {
      *statusWord |= kTrapPortReady;
      return 1;
    }
  }
  *statusWord |= kTrapPortDown;
  return 0;
}

// Copies the known status of the transport's default port into the caller's word and keeps its
// other bits. The return value is 1 in any case, so the result must be read from the word.
int TNotificationConsoleCore::IsDefaultPortListenning(uint32_t, int transport, uint32_t *statusWord) const {
  if (!statusWord) return 1;
  const uint32_t status = DefaultPortWord(transport) & (kTrapPortNotInstalled | kTrapPortReady | kTrapPortDown);
  *statusWord = (*statusWord & kTrapPortStatusClear) | status;
  return 1;
}

int TNotificationConsoleCore::GetStartupStatus(std::string *text) const {
  if (bTrapReceptionRegistered) {
    text->clear();
    return 0;
  }
  *text = kStartupError;
  return 1;
}

// Meant to be called with 0, 1, 2 and so on until it returns 0. When the general registration
// failed it returns 0 at once, because GetStartupStatus already reports that larger failure.
int TNotificationConsoleCore::GetStartupStatusPorts(int index, std::string *text) const {
  text->clear();
  if (!bTrapReceptionRegistered || index < 0 || index >= static_cast<int>(FStartupErrorPorts.size()))
    return 0;
  const uint32_t word = FStartupErrorPorts[static_cast<size_t>(index)];
  *text = "Failed to register trap reception on port " + std::to_string(word & kTrapPortNumberMask) +
          ", transport " + TransportText(TransportOfWord(word));
  return 1;
}

// Replaces the status bits and keeps port and transport. Only a ready status is handed on to the
// host; unknown transports are ignored.
void TNotificationConsoleCore::SetDefaultPortStatus(int transport, uint32_t status) {
  uint32_t *word = transport == 1   ? &nFDefaultPortDataIp
                   : transport == 2 ? &nFDefaultPortDataIpx
                   : transport == 3 ? &nFDefaultPortDataIp6
                                    : nullptr;
  if (!word) return;
  *word = (*word & kTrapPortStatusClear) | status;
  if (status == kTrapPortReady && host_.setDefaultPortWord) host_.setDefaultPortWord(transport, *word);
}

// Turns silence into a failure: a default port that is neither ready nor ruled out by now has not
// received its verification trap. Returns false without judging while the splash window is shown,
// so it has to be called again later.
bool TNotificationConsoleCore::TimerDefaultPortVerification(bool splashShown) {
  if (splashShown) return false;
  for (int transport : {1, 3}) {
    const uint32_t word = DefaultPortWord(transport);
    if (word & (kTrapPortReady | kTrapPortNotInstalled)) continue;
    if (host_.writeStartupError) {
      // Name the port the check was sent to, so that the user looks at the
      // port that failed and not at 162 when the notification port was moved.
      const int port = VerificationTrapPort(static_cast<int>(word & kTrapPortNumberMask));
      // The last argument is true only for the first error written by this object, so when both IP
      // transports fail the second call passes false.
      host_.writeStartupError("Failed to register trap reception on default port " + std::to_string(port) +
                                  ", transport " + TransportText(transport),
                              !bVerificationErrorWritten);
    }
    bVerificationErrorWritten = true;
    uint32_t *w = transport == 1 ? &nFDefaultPortDataIp : &nFDefaultPortDataIp6;
    *w = (*w & kTrapPortStatusClear) | kTrapPortDown;
  }
  return true;
}

// Sets up reception for the selected SNMPv3 user on an entity and context of its own. It removes
// the former pair first, so it can be called again whenever the user or the settings change. With
// no user selected or found, nothing is left registered.
void TNotificationConsoleCore::ApplySetContextParameters() {
  RemoveSetContextParameters();
  if (host_.snmpV3UserSelected) settings_.bSnmpV3UserSelected = host_.snmpV3UserSelected();
  if (!settings_.bSnmpV3UserSelected || !se.hSnmpSession) return;
  const TUsmUser *user = host_.notificationUser ? host_.notificationUser() : nullptr;
  if (!user) return;
  const int version = se.nLevel > 3 ? kSnmpVersionCodeV3 : kSnmpVersionCodeV2c;
  m_hSnmpTrapEntity = CreateAgentEntity(se.hSnmpSession, "127.0.0.1", version);
  smiOCTETS empty{0, nullptr};
  m_hSnmpTrapContext = SnmpStrToContext(se.hSnmpSession, &empty);
  if (!m_hSnmpTrapEntity || !m_hSnmpTrapContext) {
    RemoveSetContextParameters();
    return;
  }
  BYTE engineId[1024];
  int size = 0;
  // When the engine ID cannot be read, the size is forced to 0 and the user's parameters are set
  // with an empty one.
  if (!user->GetSnmpTrapEngineId(engineId, sizeof engineId, &size)) size = 0;
  const smiOCTETS id{static_cast<smiUINT32>(size), size ? engineId : nullptr};
  // Authentication is tested first, because SNMPv3 has no privacy without it: a user with a
  // privacy protocol but no authentication protocol gets slNone.
  const TSecurityLevel level = user->m_nUsmUserAuthProtocol <= kUsmProtocolNone   ? slNone
                               : user->m_nUsmUserPrivProtocol <= kUsmProtocolNone ? slAuth
                                                                                  : slAuthPriv;
  (void)user->SetContextParameters(m_hSnmpTrapContext, "", level, id, true);
  SnmpAddContextToEntity(m_hSnmpTrapEntity, m_hSnmpTrapContext);
  SnmpSetEngineBoots(m_hSnmpTrapEntity, settings_.dwSnmpTrapEngineBoots);
  SnmpRegister(se.hSnmpSession, 0, m_hSnmpTrapEntity, 0, nullptr, SNMPAPI_ON);
  if (host_.reReadEngineBoots) {
    // Gives the boots counter time to be updated after the registration before it is read again.
    // The calling thread is blocked for these 300 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    settings_.dwSnmpTrapEngineBoots = host_.reReadEngineBoots();
    SnmpSetEngineBoots(m_hSnmpTrapEntity, settings_.dwSnmpTrapEngineBoots);
  }
}

// Copes with a half-built pair, since ApplySetContextParameters calls it when only one of the two
// handles could be made. The session must still be open.
void TNotificationConsoleCore::RemoveSetContextParameters() {
  if (m_hSnmpTrapEntity) {
    if (m_hSnmpTrapContext) SnmpRemoveContextFromEntity(m_hSnmpTrapEntity, m_hSnmpTrapContext);
    SnmpRegister(se.hSnmpSession, 0, m_hSnmpTrapEntity, 0, nullptr, SNMPAPI_OFF);
    SnmpFreeEntity(m_hSnmpTrapEntity);
  }
  if (m_hSnmpTrapContext) SnmpFreeContext(m_hSnmpTrapContext);
  m_hSnmpTrapEntity = 0;
  m_hSnmpTrapContext = 0;
}

// ---- reception ----

bool TNotificationConsoleCore::IsVerifyTrap(HSNMP_ENTITY source, HSNMP_VBL vbl, int *transport) const {
  if (!vbl || SnmpCountVbl(vbl) < 2) return false;
  smiOID name{0, nullptr};
  smiVALUE value{};
  if (SnmpGetVb(vbl, 2, &name, &value) != SNMPAPI_SUCCESS) return false;
  int result = 1;
  const bool same = value.syntax == SNMP_SYNTAX_OID && value.value.oid.len == FSnmpVerificationTrap.len &&
                    SnmpOidCompare(&value.value.oid, &FSnmpVerificationTrap, 0, &result) == SNMPAPI_SUCCESS &&
                    result == 0;
  // SnmpGetVb allocates both the name and the value, so they are freed here, after the comparison
  // and before any later return.
  FreeOidAndValue(&name, &value);
  smiUINT16 t = 0;
  if (!same || SnmpGetTransport(source, &t) != SNMPAPI_SUCCESS) return false;
  *transport = t;
  return true;
}

// Handles only messages waiting for the console's own window, without blocking. The window is
// tested on each turn because a handled message may shut reception down.
void TNotificationConsoleCore::PumpMessages() {
  MSG msg;
  while (hwnd_ && PeekMessage(&msg, hwnd_, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Takes exactly one message per event. A nonzero wParam is ignored. After a successful receive
// there is no early return, so that the handles are released at the end whatever becomes of the
// message.
void TNotificationConsoleCore::OnSnmpEvent(WPARAM wParam) {
  if (wParam != 0 || !se.hSnmpSession) return;
  HSNMP_ENTITY source = 0, destination = 0;
  HSNMP_CONTEXT context = 0;
  HSNMP_PDU pdu = 0;
  if (SnmpRecvMsg(se.hSnmpSession, &source, &destination, &context, &pdu) != SNMPAPI_SUCCESS) return;
  smiINT type = 0, status = 0, index = 0;
  smiINT32 id = 0;
  HSNMP_VBL vbl = 0;
  const bool havePdu = SnmpGetPduData(pdu, &type, &id, &status, &index, &vbl) == SNMPAPI_SUCCESS;
  ++nMessagesTaken_;
  nLastTakenRequestId_ = havePdu ? id : 0;
  bool keep = havePdu && status != 2;
  if (keep && type == SNMP_PDU_TRAP) {
    int transport = 0;
    // Checked before the test for disabled notifications below, so that a paused console still
    // learns that its default port works.
    if (IsVerifyTrap(source, vbl, &transport)) {
      SetDefaultPortStatus(transport, kTrapPortReady);
      if (host_.verificationArrived) host_.verificationArrived(transport);
      if (settings_.bFilterVerifyTrap) keep = false;
    } else {
      bVerificationTrapSuppressConsolePopup = false;
    }
  } else if (keep) {
    bVerificationTrapSuppressConsolePopup = false;
  }
  if (keep && !bFNotificationsEnabled) keep = false;
  // Other PDU types, such as responses, are taken off the session but not listed.
  if (keep && type != SNMP_PDU_TRAP && type != SNMP_PDU_V1TRAP && type != SNMP_PDU_INFORM) keep = false;
  if (keep) {
    auto message = std::make_unique<TSnmpMessage>();
    if (message->AssignMessage(source, destination, context, vbl, pdu, type, id, status, index)) {
      // The engine reported no destination port, so the standard one for that transport is shown
      // instead.
      if (message->m_wManagerPort == 0)
        message->m_wManagerPort = static_cast<uint16_t>(StandardTrapPort(message->m_wManagerTransport));
      AppendReceived(std::move(message));
    }
  }
  // AssignMessage leaves the handles with the caller, so they are freed both for kept and for
  // discarded messages.
  if (vbl) SnmpFreeVbl(vbl);
  if (pdu) SnmpFreePdu(pdu);
  if (source) SnmpFreeEntity(source);
  if (destination) SnmpFreeEntity(destination);
  if (context) SnmpFreeContext(context);
}

// The reference stays valid after the move, because only the pointer moves and the message itself
// stays where it is. The host hears of the new index before trimming, so messagesDropped can then
// correct a position it already knows.
void TNotificationConsoleCore::AppendReceived(TSnmpMessagePtr message) {
  TSnmpMessage &m = *message;
  m.m_nArrival = ++nArrivals_;
  FTrapsList.push_back(std::move(message));
  const int p = static_cast<int>(FTrapsList.size()) - 1;
  ntddCurrent.IncrementStatistics(m);
  if (p == 0) ntddCurrent.m_nDateTimeFirst = m.m_nDateTime;
  ntddCurrent.m_nDateTimeLast = m.m_nDateTime;
  if (host_.messageAdded) host_.messageAdded(p);
  DropOldestAtLimit();
  CheckLowMemory();
  if (!bVerificationTrapSuppressConsolePopup && settings_.bBeepDinvale) bDoMessageBeep = true;
}

// Maps an index from before a drop to the one after it, or -1 when that row was dropped. The
// removed indexes must be ascending: with 0, 2, 5 removed, position 4 has two removed before it
// and becomes 2.
int PositionAfterDrop(const std::vector<int> &removed, int position) {
  const auto at = std::lower_bound(removed.begin(), removed.end(), position);
  if (at != removed.end() && *at == position) return -1;
  return position - static_cast<int>(at - removed.begin());
}

int32_t TNotificationConsoleCore::MaxNotifications() const {
  // At least 1, so that trimming always leaves the newest message.
  return std::max<int32_t>(host_.maxNotifications ? host_.maxNotifications() : kDefaultMaxNotifications, 1);
}

void TNotificationConsoleCore::DropOldestAtLimit() {
  const int32_t limit = MaxNotifications();
  const size_t size = FTrapsList.size();
  if (size <= static_cast<size_t>(limit)) return;
  // Drops a tenth more than needed, so that trimming does not run on each arrival. With a limit of
  // 1000, the 1001st message leaves 900 and drops 101; with a limit of 5, 5 / 10 is 0 and just one
  // is dropped.
  const size_t keep = std::max<size_t>(static_cast<size_t>(limit) - static_cast<size_t>(limit) / 10, 1);
  const size_t count = size - keep;
  // The list may be sorted by a column: the oldest are those that arrived
  // first, wherever they stand; the others keep their order.
  std::vector<uint64_t> arrivals;
  arrivals.reserve(size);
  for (const TSnmpMessagePtr &m : FTrapsList) arrivals.push_back(m->m_nArrival);
  // Finds the count-th smallest arrival number without a full sort. For arrivals 5, 3, 9, 1 and a
  // count of 2 it yields 3, so 3 and 1 go. Arrival numbers are unique, so exactly count messages
  // are at or below it.
  std::nth_element(arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(count - 1),
                   arrivals.end());
  const uint64_t lastDropped = arrivals[count - 1];
  std::vector<int> removed;
  removed.reserve(count);
  for (size_t i = 0; i < size; ++i) {
    const TSnmpMessage &m = *FTrapsList[i];
    if (m.m_nArrival > lastDropped) continue;
    removed.push_back(static_cast<int>(i));
    if (!m.IsMemoryFull()) ntddCurrent.DecrementStatistics(m);  // markers are not counted
  }
  std::erase_if(FTrapsList, [lastDropped](const TSnmpMessagePtr &m) { return m->m_nArrival <= lastDropped; });
  // The front of a sorted list need not be the oldest, so the earliest time is searched for over
  // all that remain.
  double first = FTrapsList.front()->m_nDateTime;
  for (const TSnmpMessagePtr &m : FTrapsList) first = std::min(first, m->m_nDateTime);
  ntddCurrent.m_nDateTimeFirst = first;
  nDroppedOldest_ += static_cast<int64_t>(count);
  // While reception is paused for low memory, the panel keeps showing that warning.
  if (bPauseBoxEnabled)
    sStatusPanel4 =
        "Oldest " + std::to_string(nDroppedOldest_) + " dropped (limit " + std::to_string(limit) + ")";
  if (host_.messagesDropped) host_.messagesDropped(removed);
  if (host_.statusChanged) host_.statusChanged();
}

void TNotificationConsoleCore::CheckLowMemory() {
  // Looks at the memory only at sizes 1, 101, 201 and so on, to spare a system query for each
  // message.
  if (FTrapsList.size() % 100 != 1 || !settings_.bStopRecordingOnLowMemory) return;
  int load = 0;
  if (host_.memoryLoadPercent)
    load = host_.memoryLoadPercent();
  else
    (void)GetMemoryLoadPercent(&load);
  const int limit = settings_.nStopRecordingOnLowMemoryLimit;
  if (load >= limit) {
    bPauseBoxEnabled = false;
    EnableNotifications(false);
    if (TMonitorHook *hook = MonitorHook()) (void)hook->DoRecord(false);
    auto marker = std::make_unique<TSnmpMessage>();
    marker->m_nDateTime = NowDateTime();
    marker->SetMemoryFull();
    marker->m_nArrival = ++nArrivals_;
    // The marker is added directly and not through AppendReceived, so it is not counted and does
    // not trigger another memory check. It still gets an arrival number, by which trimming can
    // drop it in its turn.
    FTrapsList.push_back(std::move(marker));
    sStatusPanel4 = "Trap reception paused due to low available memory!";
    if (host_.lowMemoryPaused) host_.lowMemoryPaused();
  }
  sStatusPanel5 = "M:" + std::to_string(load) + "% L:" + std::to_string(limit) + "%";
  if (host_.statusChanged) host_.statusChanged();
}

// ---- beeper and alarm ----

void TNotificationConsoleCore::BeeperTick() {
  const int count = static_cast<int>(FTrapsList.size());
  if (count == nFLastUpdateCounter) return;
  nFLastUpdateCounter = count;
  if (count == 0) return;
  if (bDoMessageBeep) {
    if (host_.beep) host_.beep();
    bDoMessageBeep = false;
  }
  if (host_.setMainStatusText)
    host_.setMainStatusText("Trap received from " + FTrapsList.back()->m_sAgentEntity + ".");
  // The status bar is brought up only when neither beep nor pop-up is enabled, as the remaining
  // way to draw attention.
  if (!settings_.bBeepDinvale && !settings_.bPopUpDinvale && host_.showMainStatusBar)
    host_.showMainStatusBar();
  if (FAlarmState != TAS_RINGING && !bVerificationTrapSuppressConsolePopup) {
    FAlarmState = TAS_RINGING;
    bFAlarmFlushState = true;
    if (host_.updateMainStatusBar) host_.updateMainStatusBar();
    bFlashTimer = true;
  }
  if (settings_.bPopUpDinvale && !bVerificationTrapSuppressConsolePopup &&
      !(host_.consoleVisible && host_.consoleVisible()) && host_.popUpConsole)
    host_.popUpConsole();
}

// Toggles the flash phase while the alarm rings. False tells the caller that flashing is over.
bool TNotificationConsoleCore::FlashTick() {
  if (FAlarmState != TAS_RINGING) {
    bFlashTimer = false;
    return false;
  }
  bFAlarmFlushState = !bFAlarmFlushState;
  if (host_.updateMainStatusBar) host_.updateMainStatusBar();
  return true;
}

void TNotificationConsoleCore::AcknowledgeAllNotifications() {
  FAlarmState = FTrapsList.empty() ? TAS_NORMAL : TAS_ACKNOWLEDGED;
  bFAlarmFlushState = true;
  // Lets FlashTick run once more: it finds the alarm no longer ringing and clears the flag itself.
  bFlashTimer = true;
  if (host_.updateMainStatusBar) host_.updateMainStatusBar();
}

void TNotificationConsoleCore::ClearLiveList() {
  FTrapsList.clear();
  nDroppedOldest_ = 0;
  ntddCurrent.ResetStatistics();
  ntddCurrent.m_nDateTimeFirst = ntddCurrent.m_nDateTimeLast = 0;
  sStatusPanel4.clear();
  sStatusPanel5.clear();
  bFlashTimer = true;
  FAlarmState = TAS_NORMAL;
  bFAlarmFlushState = true;
  if (host_.updateMainStatusBar) host_.updateMainStatusBar();
  // True only after the low-memory pause: emptying the list is what ends that pause, so reception
  // and monitor recording resume here. Recording follows the start-up setting, not its state
  // before the pause.
  if (!bPauseBoxEnabled) {
    bPauseBoxEnabled = true;
    EnableNotifications(true);
    if (TMonitorHook *hook = MonitorHook()) {
      (void)hook->ClearData();
      (void)hook->DoRecord(settings_.bMonitorStartRecordingAtStartup);
    }
  }
  if (host_.statusChanged) host_.statusChanged();
}

// ---- tabs ----

TNotifyTabDataDescriptor *TNotificationConsoleCore::GetTabDescriptorFromTabIndex(int n) {
  if (n <= 0) return &ntddCurrent;
  if (n >= TabCount()) return nullptr;
  return FTabs[static_cast<size_t>(n)].get();
}

// The live list belongs to the console itself, a file tab's list to its descriptor. Null with a
// count of 0 when the tab does not exist or has no list.
TSnmpMessageList *TNotificationConsoleCore::GetTrapsListFromTabIndex(int n, int *count) {
  TSnmpMessageList *list = nullptr;
  if (n <= 0) {
    list = &FTrapsList;
  } else if (TNotifyTabDataDescriptor *d = GetTabDescriptorFromTabIndex(n); d && d->m_bHasList) {
    list = &d->m_LoadedTrapsList;
  }
  if (count) *count = list ? static_cast<int>(list->size()) : 0;
  return list;
}

int TNotificationConsoleCore::GetTrapsCountFromTabIndex(int n) {
  int count = 0;
  (void)GetTrapsListFromTabIndex(n, &count);
  return count;
}

int TNotificationConsoleCore::AddFileTab(std::unique_ptr<TNotifyTabDataDescriptor> descriptor) {
  // Slot 0 stands for the live tab and holds null, so that tab indexes and vector indexes agree
  // and the first file tab lands at 1.
  if (FTabs.empty()) FTabs.push_back(nullptr);  // "Current"
  FTabs.push_back(std::move(descriptor));
  return TabCount() - 1;
}

int TNotificationConsoleCore::DestroyTrapsListTabIndex(int n) {
  if (n < 1 || n >= TabCount()) return 0;
  FTabs.erase(FTabs.begin() + n);
  ++tabsDestroyed_;
  // When the last file tab goes, the placeholder goes too, which restores the empty state
  // AddFileTab tests for.
  if (FTabs.size() == 1) FTabs.clear();
  return 1;
}

// Takes the indexes by value because it sorts them and removes duplicates, which would otherwise
// delete a neighbour as well. Indexes out of range are skipped and not counted in the result.
int TNotificationConsoleCore::DeleteMessages(int n, std::vector<int> indexes) {
  TSnmpMessageList *list = GetTrapsListFromTabIndex(n);
  TNotifyTabDataDescriptor *descriptor = GetTabDescriptorFromTabIndex(n);
  if (!list || !descriptor) return 0;
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  int deleted = 0;
  // Runs from the highest index down, so that an erase does not shift those still to come: 4, 1, 4
  // becomes 1, 4, and removing 4 first leaves 1 in place.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    if (*it < 0 || *it >= static_cast<int>(list->size())) continue;
    descriptor->DecrementStatistics(*(*list)[static_cast<size_t>(*it)]);
    list->erase(list->begin() + *it);
    ++deleted;
  }
  return deleted;
}
