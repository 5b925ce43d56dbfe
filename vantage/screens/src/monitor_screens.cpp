// The packet monitor: the window with a decoded SNMPv3 message and one of
// its elements highlighted in the hex dump, the window narrowed by a live
// search, its options dialog and its two print dialogs.
#include <QApplication>
#include <QListWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/RegistryIniFile.h"
#include "monitor/FormMonitor.h"
#include "monitor/FormMonitorPrintDlgs.h"
#include "monitor/FormMonitorPropertiesDlg.h"
#include "screens/Gallery.h"
#include "testsupport/ber_builder.h"
#include "vantagecontrols/ButtonedEdit.h"

namespace {

using kxber::Bytes;
using kxber::Cat;
using kxber::Int;
using kxber::Oid;
using kxber::Str;
using kxber::Tlv;

// Builds a PDU with error status 0, error index 0 and a single variable binding, which is wrapped
// once more as the binding list. The argument last picks the object in the system group: 5 gives
// 1.3.6.1.2.1.1.5.0, the system name.
Bytes Pdu(uint8_t tag, uint32_t id, const Bytes &value, uint32_t last) {
  const Bytes vb = Tlv(0x30, Cat({Oid({1, 3, 6, 1, 2, 1, 1, last, 0}), value}));
  return Tlv(tag, Cat({Int(id), Int(0), Int(0), Tlv(0x30, vb)}));
}

// The version field holds 1 for SNMPv2c, one less than the version number 2 that Packet takes.
Bytes CommunityMessage(uint8_t tag, uint32_t id, const Bytes &value, uint32_t last) {
  return Tlv(0x30, Cat({Int(1), Str("public"), Pdu(tag, id, value, last)}));
}

// Nests the parts as SNMPv3 does: version, header, security parameters, scoped PDU. The security
// parameters are a sequence packed inside an octet string, whereas the scoped PDU stays a plain
// sequence because the message is not encrypted.
Bytes V3Message(uint8_t tag, uint32_t id, const Bytes &value) {
  const Bytes engine = {0x80, 0x00, 0x7E, 0xD9, 0x03, 0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
  // The message id is the request id plus 7000, the same sum Packet stores, so change both
  // together. The flags byte 0x05 is 1 for authentication plus 4 for reportable; the bit for
  // privacy, 2, is off.
  const Bytes header = Tlv(0x30, Cat({Int(id + 7000), Int(65507), Tlv(0x04, Bytes{0x05}), Int(3)}));
  // Engine boots 3, engine time 86400 and the user name repeat what Packet records for the same
  // message. The authentication field has 12 bytes, and the empty string at the end is the privacy
  // field, unused without encryption.
  const Bytes usm = Tlv(0x04, Tlv(0x30, Cat({Tlv(0x04, engine), Int(3), Int(86400), Str("authuser"),
                                             Tlv(0x04, Bytes(12, 0xA5)), Str("")})));
  const Bytes scoped = Tlv(0x30, Cat({Tlv(0x04, engine), Str(""), Pdu(tag, id, value, 5)}));
  return Tlv(0x30, Cat({Int(3), header, usm, scoped}));
}

void StartEngine() {
  // A static initialiser, so the engine is started once however often this function is called.
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  (void)LoadProtocolDecoder();
}

// Fills a record as the hook would deliver it. The type is the PDU's tag in decimal: 160 is 0xA0,
// a Get; 161 is 0xA1, a GetNext; 162 is 0xA2, a Response. Callers have to pass a version, type and
// id that agree with the encoded message, as nothing here compares them.
std::unique_ptr<TMonitorHookData> Packet(int version, int type, int direction, uint32_t id,
                                         const Bytes &message) {
  auto p = std::make_unique<TMonitorHookData>();
  p->nFSnmpProtocolVersion = version;
  p->nFSnmpPacketType = type;
  p->nFDirection = direction;
  p->nFTlType = 1;
  p->nFTlDomain = 1;
  p->dwFRequestId = id;
  p->dwFMessageId = version == 3 ? id + 7000 : 0;
  // Each request id moves the time on by one and a response shares the time of its request: 4711 %
  // 60 adds 31, 4712 adds 32.
  p->dwFDateTime = 1765700000u + id % 60;
  // The remainder is at most 999 and so fits below bit 10, which 0x400 sets. For id 4711 the
  // product is 174307, the remainder 307 and the result 1331.
  p->nFReserved1 = 0x400 | static_cast<int>(id * 37 % 1000);
  // Direction 1 sends from port 47231 to 16161; any other value, such as 2 or 9, gets the reverse.
  p->nFSourcePort = direction == 1 ? 47231 : 16161;
  p->nFDestPort = direction == 1 ? 16161 : 47231;
  p->nFSecurityModel = version == 3 ? 3 : 0;
  p->nFSecurityLevel = version == 3 ? 2 : 0;
  p->nFAuthProtocol = 3;
  p->dwFRemoteEngineBoots = 3;
  p->dwFRemoteEngineTime = 86400;
  // Copies the characters without the closing zero.
  const auto text = [](const char *s) { return Bytes(s, s + std::strlen(s)); };
  TMonitorHookData::AssignOctets(p->pFSourceAddress, text("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFDestAddress, text("127.0.0.1"));
  // A community belongs to the messages before version 3, which carry a user and an engine id
  // instead.
  if (version != 3) TMonitorHookData::AssignOctets(p->pFCommunity, text("public"));
  if (version == 3) {
    TMonitorHookData::AssignOctets(p->pFSecurityName, text("authuser"));
    TMonitorHookData::AssignOctets(p->pFSecurityEngineId,
                                   Bytes{0x80, 0x00, 0x7E, 0xD9, 0x03, 0x52, 0x54, 0x00, 0x12, 0x34, 0x56});
  }
  TMonitorHookData::AssignOctets(p->pFPacket, message);
  return p;
}

// A hook with a short walk in SNMPv2c and two SNMPv3 messages; owned by the
// screens program for its whole run.
TMonitorHook *SampleHook() {
  static TMonitorHook *hook = [] {
    StartEngine();
    auto *h = new TMonitorHook;
    uint32_t id = 4711;
    const char *values[] = {"Linux mimic 6.1.0 x86_64", "admin@example.org", "mimic", "Server room 2"};
    const uint32_t objects[] = {1, 4, 5, 6};
    // A request and its response share one id, and the id grows with each round from 4711 to 4714.
    // The SNMPv3 pair after the loop uses 4715 and the last packet 4716.
    for (int i = 0; i < 4; ++i, ++id) {
      (void)h->AddDataDescriptor(
          Packet(2, 161, 1, id, CommunityMessage(0xA1, id, Tlv(0x05, {}), objects[i])));
      (void)h->AddDataDescriptor(
          Packet(2, 162, 2, id, CommunityMessage(0xA2, id, Str(values[i]), objects[i])));
    }
    (void)h->AddDataDescriptor(Packet(3, 160, 1, id, V3Message(0xA0, id, Tlv(0x05, {}))));
    (void)h->AddDataDescriptor(Packet(3, 162, 2, id, V3Message(0xA2, id, Str("mimic"))));
    (void)h->AddDataDescriptor(Packet(2, 160, 9, id + 1, CommunityMessage(0xA0, id + 1, Tlv(0x05, {}), 3)));
    return h;
  }();
  return hook;
}

std::unique_ptr<TFormMonitor> MonitorWindow() {
  // Column widths as a user leaves them.
  const auto ini = TRegistryIniFile::VantageSettings();
  // Stored before the window is created, so that its columns can start with these widths.
  const std::pair<const char *, int> widths[] = {{"ShowNoWidth", 64},
                                                 {"ShowDirectionWidth", 62},
                                                 {"ShowTimeWidth", 96},
                                                 {"ShowSnmpVersionWidth", 62},
                                                 {"ShowSnmpTypeWidth", 84},
                                                 {"ShowDestinationAddressWidth", 76},
                                                 {"ShowDestinationPortWidth", 60},
                                                 {"ShowTransportWidth", 66},
                                                 {"ShowCommunityWidth", 76},
                                                 {"ShowRequestIdWidth", 74},
                                                 {"ShowMessageIdWidth", 78},
                                                 {"ShowErrorStatusWidth", 76},
                                                 {"ShowErrorIndexWidth", 74}};
  for (const auto &[name, width] : widths) ini.WriteInteger("Layouts\\Monitor", name, width);
  auto window = std::make_unique<TFormMonitor>();
  window->MonitorHook = SampleHook();
  window->SetCaption("Query Windows");
  window->resize(980, 720);
  window->show();
  // Lets the window handle its pending events before a caller selects a row in it.
  QApplication::processEvents();
  return window;
}

}  // namespace

KX_SCREEN(TFormMonitor, 980, 720) {
  auto window = MonitorWindow();
  // Rows count from 0: the four pairs take rows 0 to 7 and the SNMPv3 request row 8.
  window->SelectRow(9);  // the SNMPv3 response
  // Clicks the first decoded line that contains "Value" and stops there; if there is none, nothing
  // is highlighted.
  for (int i = 0; i < window->ListBoxDecode->count(); ++i) {
    if (window->ListBoxDecode->item(i)->text().contains("Value")) {
      window->ListBoxDecodeClick(i);
      break;
    }
  }
  return window;
}

KX_SCREEN(TFormMonitor_LiveSearch, 980, 720) {
  auto window = MonitorWindow();
  // The search is then restarted without its delay, so that it does not have to wait for a timer
  // before the row is selected.
  window->SearchEdit->setText("Response");
  (void)window->LiveSearch()->RestartSearchNoDelay();
  window->SelectRow(1);
  return window;
}

KX_SCREEN(TFormMonitorPropertiesDlg, 0, 0) {
  auto dialog = std::make_unique<TFormMonitorPropertiesDlg>();
  // Takes each column's own default, so the boxes do not depend on stored settings.
  for (int c = 0; c < kMonitorColumnCount; ++c)
    dialog->Options.bFShow[static_cast<size_t>(c)] = MonitorColumnInfo(c).shownByDefault;
  return dialog;
}

KX_SCREEN(TFormMonitorPrintSetupDlg, 0, 0) {
  return std::make_unique<TFormMonitorPrintSetupDlg>();
}

KX_SCREEN(TFormMonitorPrintOptionsDlg, 0, 0) {
  return std::make_unique<TFormMonitorPrintOptionsDlg>();
}
