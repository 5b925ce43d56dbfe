// The MIB node tools' long-lived windows and the main window's commands on them.
#include "mibnodegui/MibNodeToolWindows.h"

#include "common/MibNodeHelpers.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "query/AgentProfile.h"

void CreateMibNodeWindows(QWidget *mainWindow, std::function<void(TFormMibSet &)> setMade) {
  (void)mainWindow;
  CreateFormNodeInfo();
  CreateFormMibSet(std::move(setMade));
}

void DestroyMibNodeWindows() {
  DestroyFormMibSet();
  DestroyFormNodeInfo();
}

void ShowMibNodeInfo(const std::string &caption, hVltNode node, const std::string &name) {
  TFormNodeInfo *info = FormNodeInfo();
  if (!info) return;
  info->SetCaption(caption);
  info->show();
  if (node)
    info->SetNodeInfoHandle(node);
  else
    info->SetNodeInfo(name);
  info->raise();
}

void ShowMibNodeProperties(const std::string &oidOrName) {
  hVltNode node = FindNearestMibNodeForText(oidOrName);
  if (!node) node = FindMibNodeForName(oidOrName);
  ShowMibNodeInfo(node ? MibNodeName(node) : std::string(), node, oidOrName);
}

void ShowMibSetDialog(const TAgentProfile &profile, const std::string &nodeOidText,
                      const std::string &index) {
  TFormMibSet *set = FormMibSet();
  if (!set) return;
  set->ap->Copy(profile);
  set->SetIndex(index);
  set->SetAgentIp(profile.sFAgentAddress);
  set->SetMibNode(nodeOidText);
  if (set->isVisible()) set->hide();
  set->show();
  set->raise();
}
