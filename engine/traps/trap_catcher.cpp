// The trap catcher in client mode: the connection to the trap service, its
// repair, the notifications it forwards and the registrations of sessions.
#include "traps/trap_catcher.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "core/engine_state.h"
#include "core/monitor_entry.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_statistics.h"
#include "core/snmp_vbl.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "session/snmp_session.h"
#include "session/traffic_monitor.h"
#include "traps/trap_filter.h"
#include "traps/trap_sources.h"

namespace conduit {

namespace {

constexpr int32_t kServiceUnavailable = SNMPAPI_TL_NOT_AVAILABLE;
constexpr int kConnectTries = 10;
constexpr auto kConnectPause = std::chrono::milliseconds(200);

std::atomic<CSnmpTrapCatcher *> gCatcher{nullptr};

// Starts the program detached from this process (a grandchild that init
// adopts), so that it outlives the application and leaves no zombie.
bool SpawnDetached(const std::string &program) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      // The service outlives this process: it keeps none of its streams or
      // descriptors, which would hold the starter's pipes open.
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      closefrom(STDERR_FILENO + 1);
      const char *argv[] = {program.c_str(), "c", nullptr};
      execv(program.c_str(), const_cast<char *const *>(argv));
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

bool LaunchTrapService() {
  std::string program = TrapServiceProgram();
  return !program.empty() && SpawnDetached(program);
}

void PostToTimer(UINT message) {
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) (void)timer->PostToThread(message, 0, 0, 10);
}

}  // namespace

namespace {

bool IsProgram(const std::string &path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The absolute folder of the file this engine was loaded from: the
// installation an application that lives elsewhere linked against.
std::string EngineFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&TrapServiceProgram), &info) == 0 || info.dli_fname == nullptr)
    return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return {};
  std::string path(resolved);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string TrapServiceProgram() {
  std::string sibling = kx::FindSiblingProgram("beacon");
  if (!sibling.empty()) return sibling;
  std::string installed = kx::InstallLibDir() + "/../bin/beacon";
  if (IsProgram(installed)) return installed;
  // An application outside the installation: the service beside the
  // engine's library, or in the bin folder of the library's installation.
  const std::string engine = EngineFolder();
  if (engine.empty()) return {};
  for (const std::string &candidate : {engine + "/beacon", engine + "/../bin/beacon"})
    if (IsProgram(candidate)) return candidate;
  return {};
}

SessionRegistration::SessionRegistration() = default;
// A session that goes away while registered ends its session at the trap
// service, which otherwise would keep listening on its ports and
// forwarding for its users to the process until the process disconnects.
// The answer is not waited for: the session may be closed from any thread,
// the callback of another session included.
SessionRegistration::~SessionRegistration() {
  if (!registered || trapSessionId == 0) return;
  CSnmpTrapCatcher *catcher = TrapCatcher();
  if (catcher == nullptr || !catcher->Started() || catcher->SourceMode()) return;
  CTrapSessionPacket close(NextRequestId(RequestSpace::kSession), kSessionClose, trapSessionId);
  (void)TrapClient().SendPacket(close);
}

SessionRegistration &RegistrationOf(CSnmpSession &session) {
  return session.Registration([] { return std::make_shared<SessionRegistration>(); });
}

CSnmpTrapCatcher *TrapCatcher() {
  return gCatcher.load();
}

void DestroyTrapCatcher() {
  CSnmpTrapCatcher *catcher = gCatcher.exchange(nullptr);
  if (catcher == nullptr) return;
  catcher->Stop();
  delete catcher;
}

void CreateTrapCatcher() {
  DestroyTrapCatcher();
  gCatcher = new CSnmpTrapCatcher();
}

// The reconnect thread is made the first time the service is lost.
CSnmpTrapCatcher::CSnmpTrapCatcher() = default;

CSnmpTrapCatcher::~CSnmpTrapCatcher() {
  {
    std::lock_guard lock(reconnectLock_);
    ending_ = true;
  }
  reconnectWake_.notify_all();
  if (reconnectThread_.joinable()) reconnectThread_.join();
  TrapClient().SetSink(nullptr);
  sources_.reset();
}

bool CSnmpTrapCatcher::StartClient(int32_t *code) {
  std::lock_guard starting(startLock_);
  *code = 0;
  if (started_) return true;
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) timer->SetMessageHook(this);
  if (!ConnectToService()) {
    *code = kServiceUnavailable;
    Stop();
    return false;
  }
  sourceMode_ = false;
  started_ = true;
  return true;
}

bool CSnmpTrapCatcher::ConnectToService() {
  if (connected_) return true;
  CSnmpTrapClient &client = TrapClient();
  client.SetSink(this);
  if (client.Connect()) {
    connected_ = true;
    return true;
  }
  if (!LaunchTrapService()) return false;
  for (int i = 0; i < kConnectTries; ++i) {
    if (client.Connect()) {
      connected_ = true;
      return true;
    }
    std::this_thread::sleep_for(kConnectPause);
  }
  return false;
}

void CSnmpTrapCatcher::Stop() {
  started_ = false;
  if (sourceMode_) {
    if (sources_) sources_->CloseSources();
  } else if (connected_.exchange(false)) {
    TrapClient().Disconnect();
  }
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) timer->ClearMessageHook();
}

int CSnmpTrapCatcher::OnThreadMessage(MSG *message) {
  switch (message->message) {
    case kMsgServiceLost:
      HandleServiceLost();
      return 1;
    case kMsgHookInstalled:
    case kMsgMonitorQueued:
    case kMsgDatagramQueued:
    case kMsgNotificationQueued:
      DeliverQueued();
      return 1;
    default:
      return 0;
  }
}

void CSnmpTrapCatcher::OnNotificationFrame(std::vector<uint8_t> frame) {
  const size_t bytes = frame.size();
  // The timer thread cannot keep up: what does not fit is dropped, counted.
  if (!notifications_.Add(std::move(frame), bytes)) EngineStatistics().Add(kStatReceiveQueueDrops);
}

void CSnmpTrapCatcher::OnMonitorFrame(std::vector<uint8_t> frame) {
  const size_t bytes = frame.size();
  if (!monitorFrames_.Add(std::move(frame), bytes)) EngineStatistics().Add(kStatReceiveQueueDrops);
}

void CSnmpTrapCatcher::OnServiceConnectionLost(int, int) {
  PostToTimer(kMsgServiceLost);
}

void CSnmpTrapCatcher::DeliverQueued() {
  std::vector<uint8_t> frame;
  while (notifications_.Take(&frame)) DeliverPacket(frame);
  while (monitorFrames_.Take(&frame)) {
    MonitorEntry entry;
    CTrapMonitorDescriptor packet(&entry);
    CKxFile file(frame.data(), frame.size(), false);
    CKxArchive archive(&file, CKxArchive::kLoad);
    if (!LoadSafely(packet, archive)) continue;
    if (CMonitorList *list = CMonitorList::Instance()) list->RecordTrapServiceEntry(entry);
  }
  if (sources_) sources_->DeliverDatagrams();
}

void CSnmpTrapCatcher::HandleServiceLost() {
  // A connection that this process ended itself (Stop) is not repaired.
  if (!connected_.exchange(false) || sourceMode_) return;
  TrapClient().Disconnect();
  started_ = false;
  if (std::shared_ptr<CSnmpTimer> timer = EngineTimer()) timer->ClearMessageHook();
  NotifyRegistered(0);
  {
    std::lock_guard lock(reconnectLock_);
    reconnectWanted_ = true;
    if (!reconnectThread_.joinable() && !ending_) reconnectThread_ = std::thread([this] { ReconnectLoop(); });
  }
  reconnectWake_.notify_all();
}

void CSnmpTrapCatcher::ReconnectLoop() {
  std::unique_lock lock(reconnectLock_);
  for (;;) {
    reconnectWake_.wait(lock, [this] { return ending_ || reconnectWanted_; });
    if (ending_) return;
    // Every 5000 ms until the service answers again.
    if (reconnectWake_.wait_for(lock, std::chrono::milliseconds(kReconnectDelayMs),
                                [this] { return ending_; }))
      return;
    lock.unlock();
    int32_t code = 0;
    bool connected = !started_ && StartClient(&code);
    if (connected) {
      ReregisterSessions();
      NotifyRegistered(1);
    }
    lock.lock();
    if (connected || started_) reconnectWanted_ = false;
  }
}

void CSnmpTrapCatcher::ReregisterSessions() {
  for (const Ref<CSnmpSession> &session : AllSnmpSessions()) ReRegisterSession(session.get());
}

void CSnmpTrapCatcher::NotifyRegistered(LPARAM lParam) {
  for (const Ref<CSnmpSession> &session : AllSnmpSessions()) {
    if (RegistrationOf(*session).registered) session->Notify(kServiceConnectionReason, lParam);
  }
}

namespace {

void CountReceivedNotification(CSnmpPdu *pdu) {
  SnmpStatistics &statistics = EngineStatistics();
  statistics.Add(kStatInPkts);
  statistics.Add(kStatInMessageCount);
  uint32_t bindings = pdu->List() != nullptr ? pdu->List()->Count() : 0;
  if (pdu->TranslatedMark() == 1) bindings = bindings > 3 ? bindings - 3 : 0;
  statistics.Add(kStatInVarBinds, bindings);
  uint32_t type = pdu->Type();
  if (type == SNMP_PDU_V1TRAP || type == SNMP_PDU_TRAP) {
    statistics.Add(kStatInTraps);
    statistics.Add(SnmpStatistics::kTrafficBase + 22);
  } else if (type == SNMP_PDU_INFORM) {
    statistics.Add(kStatInTraps);
    statistics.Add(SnmpStatistics::kTrafficBase + 24);
  }
}

// Reads a notification frame into new objects of the session.
bool LoadNotification(const std::vector<uint8_t> &frame, CSnmpSession *session, CDataCarrier *carrier) {
  CTrapPacket packet;
  packet.source = MakeRef<CSnmpEntity>(session);
  packet.destination = MakeRef<CSnmpEntity>(session);
  packet.context = MakeRef<CSnmpContext>(session);
  packet.pdu = MakeRef<CSnmpPdu>(session);
  packet.list = MakeRef<CSnmpVbl>(session);
  CKxFile file(const_cast<uint8_t *>(frame.data()), frame.size(), false);
  CKxArchive archive(&file, CKxArchive::kLoad);
  if (!LoadSafely(packet, archive)) return false;
  carrier->kind = 2;
  carrier->source = std::move(packet.source);
  carrier->destination = std::move(packet.destination);
  carrier->context = std::move(packet.context);
  carrier->pdu = std::move(packet.pdu);
  return true;
}

}  // namespace

void DeliverCarrierTo(CSnmpSession *session, CDataCarrier carrier) {
  size_t count = session->QueueCarrier(std::move(carrier));
  if (count == 0) return;  // the queue was full: dropped and counted
  bool byCallback = !(session->Flags() & (SNMPAPI_NOTIFY_WINDOW | SNMPAPI_NOTIFY_THREAD));
  if (byCallback || count == 1) session->Notify(0, 0);
}

void CSnmpTrapCatcher::DeliverPacket(const std::vector<uint8_t> &frame) {
  bool counted = false;
  for (const Ref<CSnmpSession> &session : AllSnmpSessions()) {
    // Read without the registration lock, which a registration that waits
    // for the service holds.
    if (!RegistrationOf(*session).registered) continue;
    // Each session gets objects of its own, numbered in its own tables
    // when the application takes the message.
    CDataCarrier carrier;
    if (!LoadNotification(frame, session.get(), &carrier)) return;  // unreadable for everyone
    if (!counted) {
      CountReceivedNotification(carrier.pdu.get());
      counted = true;
    }
    if (CMonitorList::Active()) {
      MonitoredMessage m;
      m.session = session.get();
      m.pdu = carrier.pdu.get();
      m.source = carrier.source.get();
      m.destination = carrier.destination.get();
      m.context = carrier.context.get();
      m.v1Trap = carrier.source->ProtocolVersion() == 1 && carrier.pdu->TranslatedMark() == 1;
      m.direction = kMonitorReceived;
      m.forwarded = true;
      MonitorSessionMessage(m);
    }
    DeliverCarrierTo(session.get(), std::move(carrier));
  }
}

// ---- registration of sessions ----

namespace {

bool RegisterGeneral(CSnmpSession *session, uint32_t state, int32_t *code) {
  SessionRegistration &registration = RegistrationOf(*session);
  std::lock_guard lock(registration.lock);
  registration.filters.clear();  // discarded without telling the service
  CSnmpTrapCatcher *catcher = TrapCatcher();
  bool client = catcher != nullptr && !catcher->SourceMode();
  if (state == 1) {
    if (client) {
      CTrapSessionPacket open(NextRequestId(RequestSpace::kSession), kSessionOpen, 0);
      int32_t result = 0;
      if (!TrapClient().Request(open, &result) || result <= 0) {
        *code = kRegistrationRefused;
        return false;
      }
      registration.trapSessionId = static_cast<uint32_t>(result);
    }
    registration.registered = true;
    registration.general = true;
    return true;
  }
  registration.registered = false;
  registration.general = false;
  if (!client) return true;
  CTrapSessionPacket close(NextRequestId(RequestSpace::kSession), kSessionClose, registration.trapSessionId);
  int32_t result = 0;
  if (!TrapClient().Request(close, &result) || result <= 0) {
    *code = kRegistrationRefused;
    return false;
  }
  return true;
}

}  // namespace

bool RegisterSession(CSnmpSession *session, CSnmpEntity *source, CSnmpEntity *destination,
                     CSnmpContext *context, const smiOID *notification, uint32_t state, int32_t *code) {
  *code = 0;
  if (source == nullptr && destination == nullptr && context == nullptr && notification == nullptr)
    return RegisterGeneral(session, state, code);
  SessionRegistration &registration = RegistrationOf(*session);
  std::lock_guard lock(registration.lock);
  auto &filters = registration.filters;
  auto found = std::find_if(filters.begin(), filters.end(), [&](const std::unique_ptr<CSnmpTrapFilter> &f) {
    return f->IsSame(source, destination, context);
  });
  if (state == 1) {
    if (found == filters.end()) {
      auto filter = std::make_unique<CSnmpTrapFilter>(registration.trapSessionId);
      if (!filter->Set(source, destination, context, notification, code)) return false;
      filters.push_back(std::move(filter));
    }
    registration.registered = true;
    return true;
  }
  if (found == filters.end()) return true;
  bool ok = (*found)->Remove(destination, code);
  filters.erase(found);
  // With its last registration taken back the session receives nothing more.
  if (filters.empty() && !registration.general) registration.registered = false;
  return ok;
}

void ReRegisterSession(CSnmpSession *session) {
  SessionRegistration &registration = RegistrationOf(*session);
  std::lock_guard lock(registration.lock);
  if (!registration.registered) return;
  CTrapSessionPacket open(NextRequestId(RequestSpace::kSession), kSessionOpen, 0);
  int32_t result = 0;
  if (!TrapClient().Request(open, &result) || result <= 0) return;
  registration.trapSessionId = static_cast<uint32_t>(result);
  for (auto &filter : registration.filters) {
    filter->SetTrapServiceSessionId(registration.trapSessionId);
    (void)filter->Resend();
  }
  // A service started anew sends no monitor data until asked: a hook that
  // took the old service's data for this session would otherwise see none
  // of its notifications (it leaves their forwarded copies to the service).
  CMonitorList *monitors = CMonitorList::Instance();
  if (monitors != nullptr && monitors->WantsTrapServiceData(session->Number())) {
    CTrapSessionPacket monitor(NextRequestId(RequestSpace::kMonitor), kMonitorOn, registration.trapSessionId);
    (void)TrapClient().Request(monitor, &result);
  }
}

}  // namespace conduit
