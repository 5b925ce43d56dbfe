// Exports that open and close sessions.
#include "api/export_frame.h"
#include "core/engine_state.h"
#include "platform/messages.h"
#include "session/snmp_session.h"

using namespace conduit;

namespace {

// Whether a handle names a window that can receive posted messages.
bool IsWindowTarget(HWND window) {
  return window != nullptr && IsWindow(window);
}

// Creates and opens a session; returns its handle or 0 with the code set.
HSNMP_SESSION OpenSession(ExportFrame &frame, DWORD flags, DWORD_PTR target, UINT message,
                          SNMPAPI_CALLBACK callback, LPVOID userData) {
  Ref<CSnmpSession> session = CreateSnmpSession();
  if (!session) {
    frame.Fail(SNMPAPI_ALLOC_ERROR);
    return frame.Result<HSNMP_SESSION>(0);
  }
  int32_t code = 0;
  try {
    (void)session->Open(flags, target, message, &code);
  } catch (...) {
    // A session that could not be opened is no session of the caller's:
    // it leaves the sessions map, as at its close.
    const uint16_t number = session->Number();
    session.Reset();
    (void)CloseSnmpSession(number);
    throw;
  }
  if (callback != nullptr) session->SetCallback(callback, userData);
  frame.SetCode(code);
  return frame.Result<HSNMP_SESSION>(session->Number());
}

}  // namespace

KX_EXPORT HSNMP_SESSION SnmpOpen(HWND hWnd, UINT wMsg) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<HSNMP_SESSION>(0);
  if (!IsWindowTarget(hWnd)) {
    frame.Fail(SNMPAPI_HWND_INVALID);
    return frame.Result<HSNMP_SESSION>(0);
  }
  return OpenSession(frame, SNMPAPI_NOTIFY_WINDOW, reinterpret_cast<DWORD_PTR>(hWnd), wMsg, nullptr, nullptr);
} catch (...) {
  return ExportCaught<HSNMP_SESSION>();
}

KX_EXPORT HSNMP_SESSION SnmpCreateSession(HWND hWnd, UINT wMsg, SNMPAPI_CALLBACK fCallBack,
                                          LPVOID lpClientData) try {
  if (fCallBack == nullptr) return SnmpOpen(hWnd, wMsg);
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<HSNMP_SESSION>(0);
  return OpenSession(frame, SNMPAPI_NOTIFY_CALLBACK, reinterpret_cast<DWORD_PTR>(hWnd), wMsg, fCallBack,
                     lpClientData);
} catch (...) {
  return ExportCaught<HSNMP_SESSION>();
}

KX_EXPORT HSNMP_SESSION SnmpOpenEx(DWORD flags, DWORD_PTR target, UINT wMsg) try {
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<HSNMP_SESSION>(0);
  if ((flags & (kNotifyBits | SNMPAPI_USE_SYSTEM_SNMPAPI)) == 0)
    frame.Fail(SNMPAPI_SESSION_TYPE_INVALID);
  else if ((flags & SNMPAPI_NOTIFY_WINDOW) != 0 && !IsWindowTarget(reinterpret_cast<HWND>(target)))
    frame.Fail(SNMPAPI_HWND_INVALID);
  else if ((flags & SNMPAPI_NOTIFY_CALLBACK) != 0 && target == 0)
    frame.Fail(SNMPAPI_HWND_INVALID);
  else if ((flags & SNMPAPI_USE_SYSTEM_SNMPAPI) != 0 &&
           (!Engine().systemLibraries || !Engine().systemLibraries->snmpUtilityBound))
    frame.Fail(SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT);
  if (!frame.Ok()) return frame.Result<HSNMP_SESSION>(0);
  return OpenSession(frame, flags, target, wMsg, nullptr, nullptr);
} catch (...) {
  return ExportCaught<HSNMP_SESSION>();
}

KX_EXPORT HSNMP_SESSION SnmpCreateSessionEx(DWORD flags, DWORD_PTR target, UINT wMsg,
                                            SNMPAPI_CALLBACK fCallBack, LPVOID lpClientData) try {
  if (fCallBack == nullptr) return SnmpOpenEx(flags, target, wMsg);
  ExportFrame frame;
  if (!frame.Ok()) return frame.Result<HSNMP_SESSION>(0);
  return OpenSession(frame, flags | SNMPAPI_NOTIFY_CALLBACK, target, wMsg, fCallBack, lpClientData);
} catch (...) {
  return ExportCaught<HSNMP_SESSION>();
}

KX_EXPORT SNMPAPI_STATUS SnmpClose(HSNMP_SESSION session) try {
  // The frame holds no reference here: closing waits for every other holder.
  ExportFrame frame;
  if (frame.Ok() && !CloseSnmpSession(LOWORD(session))) frame.Fail(SNMPAPI_BAD_SESSION_SIGNATURE);
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
