// A small manager built only on the exported interface: one session that is
// told of answers by window message, thread message or callback, and that
// sends requests and takes the answers with SnmpRecvMsg.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/thread.h"

namespace nettest {

// Objects of the system group and the identifier of a notification, as the
// tests ask for them.
inline const std::vector<smiUINT32> kSystem = {1, 3, 6, 1, 2, 1, 1};
inline const std::vector<smiUINT32> kSysDescr = {1, 3, 6, 1, 2, 1, 1, 1, 0};
inline const std::vector<smiUINT32> kSysObjectId = {1, 3, 6, 1, 2, 1, 1, 2, 0};
inline const std::vector<smiUINT32> kSysUpTime = {1, 3, 6, 1, 2, 1, 1, 3, 0};
inline const std::vector<smiUINT32> kSysContact = {1, 3, 6, 1, 2, 1, 1, 4, 0};
inline const std::vector<smiUINT32> kSysName = {1, 3, 6, 1, 2, 1, 1, 5, 0};
inline const std::vector<smiUINT32> kSysLocation = {1, 3, 6, 1, 2, 1, 1, 6, 0};
inline const std::vector<smiUINT32> kSnmpTrapOid = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};

enum class Notice { kWindow, kThread, kCallback };

inline const char *NoticeName(Notice n) {
  return n == Notice::kWindow ? "window" : n == Notice::kThread ? "thread" : "callback";
}

// One received binding as text: dotted name and a typed value.
struct Binding {
  std::string name;
  std::string value;
  bool operator==(const Binding &) const = default;
};

inline std::string OidText(const smiOID &oid) {
  std::string s;
  for (smiUINT32 i = 0; i < oid.len; ++i) s += "." + std::to_string(oid.ptr[i]);
  return s;
}

// The value in the canonical form that the net-snmp output is turned into.
inline std::string ValueText(const smiVALUE &v) {
  char buf[64];
  switch (v.syntax) {
    case SNMP_SYNTAX_INT:
      return "I:" + std::to_string(v.value.sNumber);
    case SNMP_SYNTAX_CNTR32:
      return "C:" + std::to_string(v.value.uNumber);
    case SNMP_SYNTAX_GAUGE32:
      return "G:" + std::to_string(v.value.uNumber);
    case SNMP_SYNTAX_TIMETICKS:
      return "T:" + std::to_string(v.value.uNumber);
    case SNMP_SYNTAX_CNTR64:
      return "C64:" + std::to_string((uint64_t{v.value.hNumber.hipart} << 32) | v.value.hNumber.lopart);
    case SNMP_SYNTAX_OID:
      return "O:" + OidText(v.value.oid);
    case SNMP_SYNTAX_IPADDR:
      if (v.value.string.len == 4) {
        std::snprintf(buf, sizeof buf, "A:%u.%u.%u.%u", v.value.string.ptr[0], v.value.string.ptr[1],
                      v.value.string.ptr[2], v.value.string.ptr[3]);
        return buf;
      }
      return "A:?";
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_OPAQUE: {
      std::string s = v.syntax == SNMP_SYNTAX_OCTETS ? "X:" : "Q:";
      for (smiUINT32 i = 0; i < v.value.string.len; ++i) {
        std::snprintf(buf, sizeof buf, "%02X", v.value.string.ptr[i]);
        s += buf;
      }
      return s;
    }
    case SNMP_SYNTAX_NULL:
      return "NULL";
    case SNMP_SYNTAX_NOSUCHOBJECT:
      return "noSuchObject";
    case SNMP_SYNTAX_NOSUCHINSTANCE:
      return "noSuchInstance";
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return "endOfMibView";
    default:
      return "?" + std::to_string(v.syntax);
  }
}

// net-snmp's "-On -Ox -Ot -Oe" output as bindings in the same canonical form.
inline std::vector<Binding> ParseNetSnmp(const std::string &text) {
  std::vector<Binding> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] != '.') {
      // A continuation of a long hex string.
      if (!out.empty() && out.back().value.rfind("X:", 0) == 0)
        for (char c : line)
          if (c != ' ') out.back().value += c;
      continue;
    }
    size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    Binding b{line.substr(0, eq), ""};
    std::string v = line.substr(eq + 3);
    auto after = [&](const char *prefix) { return v.substr(std::strlen(prefix)); };
    if (v.rfind("No more variables", 0) == 0 || v.rfind("No Such", 0) == 0) continue;
    if (v == "\"\"") {
      b.value = "X:";
    } else if (v.rfind("Hex-STRING: ", 0) == 0) {
      b.value = "X:";
      for (char c : after("Hex-STRING: "))
        if (c != ' ') b.value += c;
    } else if (v.rfind("INTEGER: ", 0) == 0) {
      b.value = "I:" + after("INTEGER: ");
    } else if (v.rfind("OID: ", 0) == 0) {
      b.value = "O:" + after("OID: ");
    } else if (v.rfind("Counter32: ", 0) == 0) {
      b.value = "C:" + after("Counter32: ");
    } else if (v.rfind("Gauge32: ", 0) == 0) {
      b.value = "G:" + after("Gauge32: ");
    } else if (v.rfind("Counter64: ", 0) == 0) {
      b.value = "C64:" + after("Counter64: ");
    } else if (v.rfind("IpAddress: ", 0) == 0) {
      b.value = "A:" + after("IpAddress: ");
    } else if (!v.empty() && std::isdigit(static_cast<unsigned char>(v[0]))) {
      b.value = "T:" + v;  // time ticks print as a bare number
    } else {
      b.value = v;
    }
    out.push_back(b);
  }
  return out;
}

struct Answer {
  bool ok = false;
  smiINT type = 0;
  smiINT32 requestId = 0;
  smiINT errorStatus = 0;
  smiINT errorIndex = 0;
  std::vector<Binding> bindings;
  std::string source;
};

class Manager {
 public:
  explicit Manager(Notice notice, DWORD extraFlags = 0) : notice_(notice) {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue
    // Notices that an earlier manager on this thread left unread are not
    // this one's: a session tells again while its queue holds more, so one
    // that drained its queue in a loop leaves notices for messages taken.
    while (PeekMessage(&m, nullptr, kMessage, kMessage, PM_REMOVE)) {
    }
    switch (notice) {
      case Notice::kWindow:
        window_ = KxCreateWindow(&Manager::WindowProc, "manager");
        SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        session_ =
            SnmpOpenEx(SNMPAPI_NOTIFY_WINDOW | extraFlags, reinterpret_cast<DWORD_PTR>(window_), kMessage);
        break;
      case Notice::kThread:
        session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | extraFlags, GetCurrentThreadId(), kMessage);
        break;
      case Notice::kCallback:
        session_ = SnmpCreateSessionEx(extraFlags, 0, kMessage, &Manager::Callback, this);
        break;
    }
  }
  ~Manager() {
    if (session_) SnmpClose(session_);
    if (window_) DestroyWindow(window_);
  }

  static constexpr UINT kMessage = WM_USER + 77;

  HSNMP_SESSION Session() const { return session_; }
  HWND Window() const { return window_; }

  HSNMP_ENTITY Entity(const char *address, uint16_t port, smiUINT32 version, smiUINT32 domain = 1) {
    HSNMP_ENTITY e = SnmpStrToEntity(session_, address);
    if (!e) return 0;
    SnmpSetPort(e, port);
    SnmpSetTranslateModeEx(e, version);
    SnmpSetTransportDomain(e, domain);
    SnmpSetTimeout(e, 100);  // hundredths
    SnmpSetRetry(e, 2);
    return e;
  }
  HSNMP_CONTEXT Community(std::string text) {
    smiOCTETS o{static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
    return SnmpStrToContext(session_, &o);
  }

  // Builds a PDU over names (and values for a Set) and sends it; the
  // request identifier is the engine's choice unless useId is given.
  SNMPAPI_STATUS Send(HSNMP_ENTITY from, HSNMP_ENTITY to, HSNMP_CONTEXT ctx, smiINT type,
                      const std::vector<std::vector<smiUINT32>> &names,
                      const std::vector<smiVALUE> &values = {}, smiINT second = 0, smiINT third = 0,
                      smiINT32 *requestId = nullptr, smiINT32 useId = 0) {
    HSNMP_VBL vbl = SnmpCreateVbl(session_, nullptr, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      std::vector<smiUINT32> arcs = names[i];
      smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
      smiVALUE nullValue{};
      nullValue.syntax = SNMP_SYNTAX_NULL;
      SnmpSetVb(vbl, 0, &oid, i < values.size() ? &values[i] : &nullValue);
    }
    HSNMP_PDU pdu = SnmpCreatePdu(session_, type, useId, second, third, vbl);
    if (requestId) SnmpGetPduData(pdu, nullptr, requestId, nullptr, nullptr, nullptr);
    SNMPAPI_STATUS st = SnmpSendMsg(session_, from, to, ctx, pdu);
    SnmpFreePdu(pdu);
    SnmpFreeVbl(vbl);
    return st;
  }

  // Waits for one notification; false after timeoutMs.
  bool WaitNotice(WPARAM *wParam, LPARAM *lParam, int timeoutMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Pump();
      {
        std::unique_lock<std::mutex> g(lock_);
        if (!notices_.empty()) {
          *wParam = notices_.front().first;
          *lParam = notices_.front().second;
          notices_.pop_front();
          return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        cv_.wait_for(g, std::chrono::milliseconds(notice_ == Notice::kCallback ? 50 : 2));
      }
    }
  }
  size_t NoticeCount() {
    Pump();
    std::lock_guard<std::mutex> g(lock_);
    return notices_.size();
  }

  // Takes the oldest queued message; with engineId, also the security
  // engine ID that its context carries.
  Answer Receive(std::vector<uint8_t> *engineId = nullptr) {
    Answer a;
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(session_, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return a;
    HSNMP_VBL vbl = 0;
    SnmpGetPduData(pdu, &a.type, &a.requestId, &a.errorStatus, &a.errorIndex, &vbl);
    for (smiUINT32 i = 1; i <= SnmpCountVbl(vbl); ++i) {
      smiOID name{};
      smiVALUE value{};
      if (SnmpGetVb(vbl, i, &name, &value) != SNMPAPI_SUCCESS) continue;
      a.bindings.push_back({OidText(name), ValueText(value)});
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&name));
      if (value.syntax == SNMP_SYNTAX_OID || value.syntax == SNMP_SYNTAX_OCTETS ||
          value.syntax == SNMP_SYNTAX_IPADDR || value.syntax == SNMP_SYNTAX_OPAQUE ||
          value.syntax == SNMP_SYNTAX_NSAPADDR)
        SnmpFreeDescriptor(value.syntax, reinterpret_cast<smiLPOPAQUE>(&value.value.string));
    }
    char text[128] = {};
    SnmpEntityToStr(src, sizeof text, text);
    a.source = text;
    smiOCTETS id{};
    if (engineId &&
        SnmpGetContextParameters(ctx, nullptr, nullptr, nullptr, &id, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS) {
      engineId->assign(id.ptr, id.ptr + id.len);
      SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, reinterpret_cast<smiLPOPAQUE>(&id));
    }
    SnmpFreeVbl(vbl);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
    // A listening entity comes back as the destination; it stays the application's.
    if (dst != listener) SnmpFreeEntity(dst);
    a.ok = true;
    return a;
  }

  // Sends a request and waits for its answer.
  Answer Request(HSNMP_ENTITY from, HSNMP_ENTITY to, HSNMP_CONTEXT ctx, smiINT type,
                 const std::vector<std::vector<smiUINT32>> &names, const std::vector<smiVALUE> &values = {},
                 smiINT second = 0, smiINT third = 0) {
    smiINT32 id = 0;
    if (Send(from, to, ctx, type, names, values, second, third, &id) != SNMPAPI_SUCCESS) return {};
    WPARAM w;
    LPARAM l;
    if (!WaitNotice(&w, &l) || w != 0) return {};
    Answer a = Receive();
    if (a.requestId != id) a.ok = false;
    return a;
  }

  // The application's listening entity, never freed as a received destination.
  HSNMP_ENTITY listener = 0;
  // Callbacks run on the engine's threads; this hook runs there too.
  std::function<void(WPARAM, LPARAM)> onCallback;

 private:
  void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd) {
        DispatchMessage(&m);
      } else if (m.message == kMessage) {
        Record(m.wParam, m.lParam);
      }
    }
  }
  void Record(WPARAM w, LPARAM l) {
    std::lock_guard<std::mutex> g(lock_);
    notices_.emplace_back(w, l);
    cv_.notify_all();
  }
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto *self = reinterpret_cast<Manager *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && msg == kMessage) self->Record(w, l);
    return 0;
  }
  static SNMPAPI_STATUS CALLBACK Callback(HSNMP_SESSION, HWND, UINT msg, WPARAM w, LPARAM l, LPVOID data) {
    auto *self = static_cast<Manager *>(data);
    if (msg == kMessage) self->Record(w, l);
    if (self->onCallback) self->onCallback(w, l);
    return SNMPAPI_SUCCESS;
  }

  Notice notice_;
  HWND window_ = nullptr;
  HSNMP_SESSION session_ = 0;
  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<std::pair<WPARAM, LPARAM>> notices_;
};

}  // namespace nettest
