#include "mibnodegui/MibNodeWindows.h"

#include <QDialog>
#include <QToolButton>
#include <memory>

#include "MibNodeGlyphs.h"
#include "common/MibNodeHelpers.h"
#include "kxqt/ImageList.h"
#include "kxqt/MessageBox.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "query/AgentProfile.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

TMibNodeModalRunner &ModalRunner() {
  static TMibNodeModalRunner runner;
  return runner;
}
TMibNodeMessageRunner &MessageRunner() {
  static TMibNodeMessageRunner runner;
  return runner;
}
std::function<void()> &MainToFront() {
  static std::function<void()> mainToFront;
  return mainToFront;
}

std::unique_ptr<TFormNodeInfo> &NodeInfoWindow() {
  static std::unique_ptr<TFormNodeInfo> window;
  return window;
}
std::unique_ptr<TFormMibSet> &SetWindow() {
  static std::unique_ptr<TFormMibSet> window;
  return window;
}

}  // namespace

void SetMibNodeModalRunner(TMibNodeModalRunner runner) {
  ModalRunner() = std::move(runner);
}

int RunMibNodeModal(QDialog *dialog, QWidget *parent) {
  if (ModalRunner()) return ModalRunner()(dialog, parent);
  return ShowModalWithParent(dialog, parent, poOwnerFormCenter);
}

void SetMibNodeMessageRunner(TMibNodeMessageRunner runner) {
  MessageRunner() = std::move(runner);
}

void ShowMibNodeMessage(QWidget *parent, const std::string &text, const std::string &caption,
                        TMibNodeMessage type) {
  if (MessageRunner()) return MessageRunner()(text, caption, type);
  const UINT icon = type == TMibNodeMessage::Error ? kx::qt::MB_ICONERROR : kx::qt::MB_ICONINFORMATION;
  (void)kx::qt::MessageBox(parent, QString::fromStdString(text), QString::fromStdString(caption),
                           kx::qt::MB_OK | icon);
}

void CreateMibNodeWindows(QWidget *mainWindow) {
  (void)mainWindow;
  if (!NodeInfoWindow()) NodeInfoWindow() = std::make_unique<TFormNodeInfo>();
  if (!SetWindow()) SetWindow() = std::make_unique<TFormMibSet>();
}

void DestroyMibNodeWindows() {
  SetWindow().reset();
  NodeInfoWindow().reset();
}

TFormNodeInfo *FormNodeInfo() {
  return NodeInfoWindow().get();
}

TFormMibSet *FormMibSet() {
  return SetWindow().get();
}

void SetMibNodeMainToFront(std::function<void()> mainToFront) {
  MainToFront() = std::move(mainToFront);
}

void MibNodeMainToFront() {
  if (MainToFront()) MainToFront()();
}

void ShowMibNodeProperties(const std::string &oidOrName) {
  TFormNodeInfo *info = FormNodeInfo();
  if (!info) return;
  hVltNode node = FindNearestMibNodeForText(oidOrName);
  if (!node) node = FindMibNodeForName(oidOrName);
  info->SetCaption(node ? MibNodeName(node) : std::string());
  info->show();
  if (node)
    info->SetNodeInfoHandle(node);
  else
    info->SetNodeInfo(oidOrName);
  info->raise();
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

QToolButton *MibNodeSpeedButton(QWidget *parent, const char *hint, TGlyphList list, int image) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(25, 25);
  ApplyMibNodeGlyph(button, list, image);
  return button;
}

void ApplyMibNodeGlyph(QToolButton *button, TGlyphList list, int index) {
  static kx::qt::ImageList actions, actionsDisabled, buttons;
  if (actions.Count() == 0) {
    RegisterVantageImages();
    (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", clOlive);
    (void)LoadImageListFromResource(actionsDisabled, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", clOlive);
    (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", clOlive);
  }
  if (list == TGlyphList::Actions)
    ApplySpeedButtonGlyph(actions, index, actionsDisabled, index, button, 0);
  else
    ApplySpeedButtonGlyph(buttons, index, buttons, index, button, 0);
}
