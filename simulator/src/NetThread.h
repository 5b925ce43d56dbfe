// The network thread of Mimic: it builds the modules and the registration
// table, opens the engine sessions, listens and runs the statistics timer.
// Requests are answered where the engine reads them: in the agent session's
// callback, on the engine's I/O thread, so that a request wakes one thread
// and costs no message between threads.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BuiltinModules.h"
#include "ObjectStore.h"
#include "RequestProcessor.h"
#include "SimulatorConfig.h"
#include "Statistics.h"
#include "conduit/conduit.h"
#include "platform/types.h"

constexpr UINT kAgentSessionMessage = 5700;
constexpr UINT kNotificationSessionMessage = 5701;

// Who may use one protocol version.
struct VersionAccess {
  int version = -1;
  bool disabled = true;
  std::vector<std::string> readCommunities;
  std::vector<std::string> writeCommunities;
};

// The community check of a request; true when it is to be answered.
bool CheckAccess(const VersionAccess &access, const std::string &community, int pduType);

class CNetThread {
 public:
  CNetThread(SimulatorConfig &config, int64_t timeZoneOffset);
  ~CNetThread();
  CNetThread(const CNetThread &) = delete;
  CNetThread &operator=(const CNetThread &) = delete;

  // Starts the thread; false when it cannot be created.
  bool Start();
  // Signals the stop event and waits for the thread (three tries of 1000 ms);
  // false when it is still running, its objects then still in use.
  [[nodiscard]] bool Stop();

  bool InitFinished();
  bool SessionsOpen();
  bool AnyListening();

 private:
  enum class ListenStatus { kNotTried, kListening, kFailed };
  struct Transport {
    ListenStatus status = ListenStatus::kNotTried;
    SNMPAPI_STATUS error = 0;
    int port = 0;
    HSNMP_ENTITY entity = 0;
    std::string address;  // the interface tried
    int triedPort = 0;
  };

  static DWORD ThreadMain(void *self);
  void Initialise();
  void Loop();
  void CleanUp();
  void CreateModules();
  void PrepareAccess();
  bool OpenAgentSession();
  bool Listen(int slot, const char *entityText, const char *interfaceText);
  // Prints where the agent listens, or why it cannot.
  void ReportListening(bool sessionsOpened);
  void AttachUsers(HSNMP_ENTITY entity, int slot, uint8_t kind);
  static SNMPAPI_STATUS CALLBACK AgentCallback(HSNMP_SESSION, HWND, UINT, WPARAM wParam, LPARAM, LPVOID self);
  // Answers the request the engine told of (under requestLock_).
  void HandleAgentRequest(WPARAM wParam);
  void HandleNotification(WPARAM wParam);
  bool IsListeningEntity(HSNMP_ENTITY entity) const;
  // Sends the answer from the listening entity back to the manager, in the
  // request's own PDU and binding list.
  void SendResponse(HSNMP_ENTITY to, HSNMP_ENTITY from, HSNMP_CONTEXT context, HSNMP_PDU pdu, HSNMP_VBL list,
                    int32_t requestId, int type, int version, const std::vector<VarBind> &request,
                    const RequestAnswer &answer);
  void StatisticsTimer();
  StatisticsContext MakeStatisticsContext(bool open);

  SimulatorConfig &config_;
  int64_t timeZoneOffset_;
  std::mutex lock_;
  bool initFinished_ = false;
  bool sessionsOpen_ = false;
  HANDLE thread_ = nullptr;
  HANDLE stopEvent_ = nullptr;
  DWORD threadId_ = 0;

  // Held while a request is answered, and while the listening entities,
  // their users and their engine identifiers are set up: requests may
  // arrive on one transport while the next is opened.
  std::mutex requestLock_;
  // Requests answered since the memory was last handed back (see Loop).
  std::atomic<uint32_t> handledSinceTrim_{0};
  HSNMP_SESSION agentSession_ = 0;
  HSNMP_SESSION notificationSession_ = 0;
  std::array<Transport, 3> transports_;  // IPv4, IPv6, IPX

  std::unique_ptr<CEmbeddedSubAgentBase> base_;
  std::vector<std::unique_ptr<CEmbeddedSubAgent>> builtins_;
  CEmbeddedSubAgentFramework *framework_ = nullptr;
  RegistrationTable table_;
  std::array<VersionAccess, 3> access_;

  SimulatorStatistics statistics_;
  const uint8_t *counterTable1_ = nullptr;
  const uint8_t *counterTable2_ = nullptr;
  const uint64_t *counterTable3_ = nullptr;
  uint64_t nextStatistics_ = 0;
};
