#include "mibnodegui/MibNodeWindows.h"

#include <QDialog>

#include "kxqt/MessageBox.h"
#include "vantagegui/TaskMessages.h"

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

void SetMibNodeMainToFront(std::function<void()> mainToFront) {
  MainToFront() = std::move(mainToFront);
}

void MibNodeMainToFront() {
  if (MainToFront()) MainToFront()();
}
