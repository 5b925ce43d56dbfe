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
  if (!mhd->MonitorGetData()) return;
  AddDataDescriptor(std::move(mhd));
  TrimToLivePacketLimit();
}

void TMonitorHook::TrimToLivePacketLimit() {
  // A tenth of the limit more than the excess: the list's front is moved
  // once per that many packets, not once per packet.
  if (GetDataCount() > nFLivePacketLimit)
    DropOldest(GetDataCount() - nFLivePacketLimit + nFLivePacketLimit / 10);
}

TMonitorHookData *TMonitorHook::GetDataDescriptor(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetDataCount()) return nullptr;
  return FDataList[static_cast<size_t>(nIndex)].get();
}

void TMonitorHook::CountPacket(const TMonitorHookData &mhd, int step) {
  switch (mhd.nFSnmpPacketType) {
    case 160:
      nFMonitorCounterGetRequests += step;
      break;
    case 161:
      nFMonitorCounterGetNextRequests += step;
      break;
    case 162:
      nFMonitorCounterGetResponses += step;
      break;
    case 163:
      nFMonitorCounterSetRequests += step;
      break;
    case 164:
      nFMonitorCounterV1Traps += step;
      break;
    case 165:
      nFMonitorCounterGetBulkRequests += step;
      break;
    case 166:
      nFMonitorCounterInforms += step;
      break;
    case 167:
      nFMonitorCounterTraps += step;
      break;
    case 168:
      nFMonitorCounterReports += step;
      break;
    default:
      break;
  }
  switch (mhd.nFSnmpProtocolVersion) {
    case 1:
      nFMonitorCounterSnmpV1 += step;
      break;
    case 2:
      nFMonitorCounterSnmpV2c += step;
      break;
    case 3:
      nFMonitorCounterSnmpV3 += step;
      break;
    default:
      break;
  }
}

void TMonitorHook::DropOldest(int count) {
  count = std::min(count, GetDataCount());
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) CountPacket(*FDataList[static_cast<size_t>(i)], -1);
  FDataList.erase(FDataList.begin(), FDataList.begin() + count);
  nFDroppedCount += static_cast<uint64_t>(count);
}

bool TMonitorHook::AddDataDescriptor(std::unique_ptr<TMonitorHookData> mhd) {
  if (!mhd) return true;
  CountPacket(*mhd, 1);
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
  ++nFClearCount;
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
