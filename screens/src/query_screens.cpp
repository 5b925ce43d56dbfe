// The windows of the query engine: the security indicator in a status bar
// and the polling controls of the windows that poll agents.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <array>

#include "kxqt/StatusPanels.h"
#include "querygui/Poll.h"
#include "querygui/SecureBar.h"
#include "screens/Gallery.h"

KX_SCREEN(SecureBar, 460, 24) {
  // Four panels: an SNMPv1 agent, an SNMPv3 agent with authentication and
  // privacy, an SNMPv3 agent over TLS and its transport panel.
  struct Bar : kx::qt::StatusPanels {
    std::array<TSecureBar, 3> indicators;
  };
  auto bar = std::make_unique<Bar>();
  bar->SetPanels({110, 110, 110, 80, -1});
  bar->indicators[0].SetAllAndUpdateEx(SPV_SNMPv1, tpUdp, smNone, slNone, nullptr);
  bar->indicators[1].SetAllAndUpdateEx(SPV_SNMPv3, tpUdp, smUsm, slAuthPriv, nullptr);
  bar->indicators[2].SetAllAndUpdateEx(SPV_SNMPv3, tpTcp, smTsm, slAuthPriv, nullptr);
  Bar *raw = bar.get();
  for (int i = 0; i < 3; ++i)
    bar->SetPanelDrawer(i,
                        [raw, i](QPainter &p, const QRect &r) { raw->indicators[i].SecurityUpdate(p, r); });
  bar->SetPanelDrawer(3, [raw](QPainter &p, const QRect &r) { raw->indicators[2].TransportUpdate(p, r); });
  return bar;
}

KX_SCREEN(PollingControls, 0, 0) {
  struct Controls : QWidget {
    std::unique_ptr<TPoll> poll;
  };
  auto window = std::make_unique<Controls>();
  auto *layout = new QHBoxLayout(window.get());
  auto *box = new QCheckBox("&Poll every", window.get());
  auto *edit = new QLineEdit(window.get());
  edit->setFixedWidth(48);
  edit->setAlignment(Qt::AlignRight);
  auto *upDown = new TUpDown(window.get());
  upDown->SetBuddy(edit);
  upDown->SetRange(1, 3600);
  upDown->SetPosition(30);
  auto *seconds = new QLabel("seconds", window.get());
  auto *log = new QCheckBox("&Log results", window.get());
  auto *left = new QLabel("Next poll in 12 s", window.get());
  box->setChecked(true);
  layout->addWidget(box);
  layout->addWidget(edit);
  layout->addWidget(upDown);
  layout->addWidget(seconds);
  layout->addSpacing(16);
  layout->addWidget(log);
  layout->addStretch(1);
  layout->addWidget(left);
  window->poll = std::make_unique<TPoll>(window.get());
  window->poll->SetPollingEnabledCheckBox(box);
  window->poll->SetPollingIntervalEdit(edit);
  window->poll->SetPollingIntervalUpDown(upDown);
  window->poll->SetLogEnabledCheckBox(log);
  window->poll->CleanupTimer();
  return window;
}
