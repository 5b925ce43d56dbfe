// The remote administration windows' tool bar.
#include "AgentToolBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

#include "kxqt/ImageList.h"
#include "querygui/Agent.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

// Builds the shared tool bar and ties a TAgent to it. BuildAgentToolBar creates the controls and
// returns plain pointers to them, and BindToolBarAgent then hands the agent box and two of the
// buttons to a new agent. The bar must therefore be built first. Refresh, Abort and the go-to-main
// button stay unconnected here, so the window wires those itself.
TAgentToolBar BuildAgentToolBar(QWidget *owner, QHBoxLayout *bar, int boxWidth) {
  RegisterVantageImages();
  kx::qt::ImageList actions(16, 16), buttons(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  TAgentToolBar t;
  t.refresh = ToolButton(owner, "Refresh", actions, aiRefresh);
  t.abort = ToolButton(owner, "Abort", actions, aiAbort);
  t.agentBox = new QComboBox(owner);
  t.agentBox->setEditable(true);
  // An editable combo box brings its own completer, which would extend a half-typed address to an
  // earlier entry.
  t.agentBox->setCompleter(nullptr);
  t.agentBox->setMinimumWidth(boxWidth);
  t.agentBox->setEditText("0.0.0.0");
  t.preferences = ToolButton(owner, "SNMP Protocol Preferences", actions, aiProtocolPreferences);
  t.sessions = ToolButton(owner, "Agent Profiles", actions, aiAgentProfiles);
  t.gotoMain = ToolButton(owner, "Go to Korinex Vantage", buttons, 7);
  // The casts give the braced list one element type; the order here is the order on the bar.
  for (QWidget *w : {static_cast<QWidget *>(t.refresh), static_cast<QWidget *>(t.abort),
                     static_cast<QWidget *>(t.agentBox), static_cast<QWidget *>(t.preferences),
                     static_cast<QWidget *>(t.sessions)})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(t.gotoMain);
  return t;
}

std::unique_ptr<TAgent> BindToolBarAgent(QWidget *owner, const TAgentToolBar &tools,
                                         TAgentToolBarEvents events) {
  auto agent = std::make_unique<TAgent>(owner);
  agent->SetbSetCommunityEnabled(true);
  agent->SetAgentComboBox(tools.agentBox);
  agent->SetPreferencesSpeedButton(tools.preferences);
  agent->SetSessionsSpeedButton(tools.sessions);
  // The agent passes a sender that the window's handler does not take, so a lambda drops it. Both
  // address handlers must be set, because calling an empty std::function throws.
  agent->OnAddressChanged = [changed = std::move(events.addressChanged)](const void *) { changed(); };
  agent->OnAddressChanging = [changing = std::move(events.addressChanging)](const void *) { changing(); };
  agent->OnAgentPropertiesChanged = std::move(events.propertiesChanged);
  return agent;
}
