// The packet monitor window over a hook filled with real SNMP messages,
// with the engine running (the packets' memory is the engine's) and the
// decoder loaded, in fresh settings folders.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>
#include <string>

#include "engine_running.h"
#include "monitor/FormMonitor.h"
#include "testsupport/ber_builder.h"
#include "vantagecontrols/ButtonedEdit.h"

namespace monitortest {

using kxber::Bytes;

// A packet of the given direction with a real message of the PDU type.
inline std::unique_ptr<TMonitorHookData> MakePacket(int number, int version, int pduType, int direction) {
  auto p = std::make_unique<TMonitorHookData>();
  p->nFSnmpProtocolVersion = version;
  p->nFSnmpPacketType = pduType;
  p->nFDirection = direction;
  p->nFTlType = 1;
  p->nFTlDomain = 1;
  p->dwFRequestId = static_cast<uint32_t>(1000 + number);
  p->dwFDateTime = 1700000000u + static_cast<uint32_t>(number);
  p->nFReserved1 = 0x400 | (number % 1000);
  p->nFSourcePort = 40000;
  p->nFDestPort = 161;
  const auto text = [](const char *s) { return Bytes(s, s + std::strlen(s)); };
  TMonitorHookData::AssignOctets(p->pFSourceAddress, text("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFDestAddress, text("127.0.0.1"));
  TMonitorHookData::AssignOctets(p->pFCommunity, text("public"));
  const Bytes message =
      kxber::CommunityMessage(version == 1 ? 0 : 1, "public", static_cast<uint8_t>(pduType), 1000 + number,
                              {kxber::VarBind("1.3.6.1.2.1.1." + std::to_string(number % 7 + 1) + ".0",
                                              pduType == 162 ? kxber::Str("Linux agent") : kxber::Null())});
  TMonitorHookData::AssignOctets(p->pFPacket, message);
  return p;
}

class MonitorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadProtocolDecoder());
    hook_ = std::make_unique<TMonitorHook>();
  }
  void TearDown() override {
    window_.reset();
    hook_.reset();
    (void)UnloadProtocolDecoder();
  }
  // n packets alternating GetNext requests (sent) and responses (received).
  void AddWalk(int n, int version = 2) {
    const int base = hook_->GetDataCount();
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(hook_->AddDataDescriptor(
          MakePacket(base + i, version, (base + i) % 2 ? 162 : 161, (base + i) % 2 ? 2 : 1)));
  }
  TFormMonitor &Window() {
    if (!window_) {
      window_ = std::make_unique<TFormMonitor>();
      window_->MonitorHook = hook_.get();
      window_->SetCaption("Query Windows");
      window_->resize(900, 700);
      window_->show();
      QApplication::processEvents();
    }
    return *window_;
  }
  // Shows a second window on the fixture's hook.
  void ShowOnTheHook(TFormMonitor &other) {
    other.MonitorHook = hook_.get();
    other.show();
  }
  // Searches the window's rows for text in the PDU type column alone.
  static void SearchType(TFormMonitor &w, const char *text) {
    for (int b = 0; b < 24; ++b) (void)w.LiveSearch()->SetSearchFilterOption(b, b == mcType);
    w.SearchEdit->setText(text);
    (void)w.LiveSearch()->RestartSearchNoDelay();
  }
  EngineRunning engine_;
  std::unique_ptr<TMonitorHook> hook_;
  std::unique_ptr<TFormMonitor> window_;
};

}  // namespace monitortest
