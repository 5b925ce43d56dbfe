// A monitor hook with its captured packets and counters, the list of monitor
// windows it tells about recording, and the window that serves its messages.
#include "monitor/MonitorHook.h"

#include <algorithm>
#include <cstdio>

#include "platform/messages.h"

namespace {

std::vector<IMonitorRecordingListener *> &MonitorWindows() {
  static std::vector<IMonitorRecordingListener *> windows;
  return windows;
}

TDefaultTrapPorts &TrapPorts() {
  static TDefaultTrapPorts ports;
  return ports;
}

}  // namespace

void RegisterMonitorWindow(IMonitorRecordingListener *window) {
  auto &windows = MonitorWindows();
  if (window && std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void UnregisterMonitorWindow(IMonitorRecordingListener *window) {
  auto &windows = MonitorWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

void SetDefaultTrapPorts(const TDefaultTrapPorts &ports) {
  TrapPorts() = ports;
}

TDefaultTrapPorts DefaultTrapPorts() {
  return TrapPorts();
}

TMonitorHook::TMonitorHook() {
  RegisterSessionWatcher(this, this);
}

TMonitorHook::~TMonitorHook() {
  // First, so that no query reaches the hook while it goes.
  UnregisterSessionWatcher(this);
  nSignature = 0;
  if (hFHook) {
    // An internal error, reported and survived.
    if (DestroyMonitorHook(hFHook) != 1) std::fprintf(stderr, "MonitorHook: Hook destroy error\n");
  }
  ClearData();
}

bool TMonitorHook::CreateHook(UINT nHookType, DWORD_PTR hWindow, UINT wMessage, HSNMP_SESSION hSession) {
  hFHandle = hWindow;
  nFMessage = wMessage;
  nFType = nHookType;
  hFHook = CreateMonitorHook(nHookType, hWindow, wMessage, hSession);
  return hFHook != nullptr;
}

bool TMonitorHook::DoRecord(bool bRecord) {
  if (SetMonitorPaused(hFHook, bRecord ? 0 : 1) != 1) return false;
  bFRecording = bRecord;
  // A window may close while it is told: walk a copy.
  const std::vector<IMonitorRecordingListener *> windows = MonitorWindows();
  for (IMonitorRecordingListener *window : windows) {
    TMonitorHook *hook = window->ListenerMonitorHook();
    if (hook && hook->hFHook == hFHook) window->NotifyChangeRecording(this, bRecord);
  }
  return true;
}

bool TMonitorHook::AddSession(HSNMP_SESSION hSnmpSession) {
  return AddMonitoredSession(hFHook, hSnmpSession) == 1;
}

bool TMonitorHook::RemoveSession(HSNMP_SESSION hSnmpSession) {
  return RemoveMonitoredSession(hFHook, hSnmpSession) == 1;
}

void TMonitorHook::OnMonitorEvent() {
  auto mhd = std::make_unique<TMonitorHookData>(hFHook);
  if (mhd->MonitorGetData()) AddDataDescriptor(std::move(mhd));
}

TMonitorHookData *TMonitorHook::GetDataDescriptor(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetDataCount()) return nullptr;
  return FDataList[static_cast<size_t>(nIndex)].get();
}

bool TMonitorHook::AddDataDescriptor(std::unique_ptr<TMonitorHookData> mhd) {
  if (!mhd) return true;
  switch (mhd->nFSnmpPacketType) {
    case 160:
      ++nFMonitorCounterGetRequests;
      break;
    case 161:
      ++nFMonitorCounterGetNextRequests;
      break;
    case 162:
      ++nFMonitorCounterGetResponses;
      break;
    case 163:
      ++nFMonitorCounterSetRequests;
      break;
    case 164:
      ++nFMonitorCounterV1Traps;
      break;
    case 165:
      ++nFMonitorCounterGetBulkRequests;
      break;
    case 166:
      ++nFMonitorCounterInforms;
      break;
    case 167:
      ++nFMonitorCounterTraps;
      break;
    case 168:
      ++nFMonitorCounterReports;
      break;
    default:
      break;
  }
  switch (mhd->nFSnmpProtocolVersion) {
    case 1:
      ++nFMonitorCounterSnmpV1;
      break;
    case 2:
      ++nFMonitorCounterSnmpV2c;
      break;
    case 3:
      ++nFMonitorCounterSnmpV3;
      break;
    default:
      break;
  }
  const int type = mhd->nFSnmpPacketType;
  if ((type == 164 || type == 166 || type == 167) && mhd->nFDestPort == 0) {
    const TDefaultTrapPorts &ports = TrapPorts();
    if (mhd->nFTlType == 1) mhd->nFDestPort = ports.ip;
    if (mhd->nFTlType == 3) mhd->nFDestPort = ports.ip6;
    if (mhd->nFTlType == 2) mhd->nFDestPort = ports.ipx;
  }
  FDataList.push_back(std::move(mhd));
  return true;
}

bool TMonitorHook::ClearData() {
  FDataList.clear();
  nFMonitorCounterSnmpV1 = nFMonitorCounterSnmpV2c = nFMonitorCounterSnmpV3 = 0;
  nFMonitorCounterGetRequests = nFMonitorCounterGetNextRequests = nFMonitorCounterGetBulkRequests = 0;
  nFMonitorCounterGetResponses = nFMonitorCounterSetRequests = nFMonitorCounterReports = 0;
  nFMonitorCounterV1Traps = nFMonitorCounterTraps = nFMonitorCounterInforms = 0;
  return true;
}

namespace {

LRESULT MonitorHookWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  if (message == kMonitorHookMessage) {
    auto *hook = reinterpret_cast<TMonitorHook *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (hook && hook->VerifySignature()) hook->OnMonitorEvent();
  }
  return 0;
}

}  // namespace

TMonitorHookWindow::TMonitorHookWindow(TMonitorHook *hook) {
  hwnd_ = KxCreateWindow(&MonitorHookWindowProc, "TMonitorHookWindow");
  if (hwnd_) SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hook));
}

TMonitorHookWindow::~TMonitorHookWindow() {
  if (!hwnd_) return;
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

TMonitorHookSetup CreateOwnedMonitorHook(bool bStartRecording) {
  (void)BindMonitorInterface();
  (void)LoadProtocolDecoder();
  TMonitorHookSetup setup;
  setup.hook = std::make_unique<TMonitorHook>();
  setup.window = std::make_unique<TMonitorHookWindow>(setup.hook.get());
  setup.created = setup.hook->CreateHook(
      KXSNMP_MONITOR_WINDOW, reinterpret_cast<DWORD_PTR>(setup.window->Handle()), kMonitorHookMessage, 0);
  (void)setup.hook->DoRecord(bStartRecording);
  return setup;
}
