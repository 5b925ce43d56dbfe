// Shared pieces of the multiple-bindings windows.
#include "multigui/MultiWindowsSupport.h"

#include <QEvent>
#include <QWidget>

#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/OidSelectDialog.h"
#include "query/AgentProfile.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

class TDoubleClickOpener : public QObject {
 public:
  TDoubleClickOpener(QObject *parent, std::function<void()> open) : QObject(parent), open_(std::move(open)) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    if (open_) open_();
    return true;
  }

 private:
  std::function<void()> open_;
};

}  // namespace

QMessageBox::StandardButton PlainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

kx::qt::TaskDialogSpec InvalidDropMessage(const QString &title, const QString &instruction,
                                          const QString &nodeText) {
  kx::qt::TaskDialogSpec spec;
  spec.title = title;
  spec.mainInstruction = instruction;
  spec.content = QStringLiteral("Node: [") + nodeText + QStringLiteral("]");
  spec.icon = kx::qt::TaskIcon::Error;
  spec.commonButtons = kx::qt::TaskButtonOk;
  return spec;
}

void OpenOnDoubleClick(QWidget *panel, std::function<void()> open) {
  auto *opener = new TDoubleClickOpener(panel, std::move(open));
  panel->installEventFilter(opener);
  for (QWidget *child : panel->findChildren<QWidget *>()) child->installEventFilter(opener);
}

bool PickOidFromMibTree(QWidget *parent, const TAgentProfile &agent, const QString &current, TOidPick pick,
                        QString *chosen) {
  TOidSelectDlg dialog(parent);
  (void)dialog.ap->Copy(agent);
  dialog.sOid = current.toStdString();
  const bool trapDialog = pick != TOidPick::ObjectInstance;
  if (trapDialog) {
    dialog.sOidSelectChoice = "1.3.6.1.4.1";
    dialog.bDisableIndexDiscovery = true;
    dialog.bDisableInstancePostfixAnd_0 = true;
    dialog.bSelectTraps = pick == TOidPick::TrapNumber;
  }
  if (RunMibNodeModal(&dialog, parent) != QDialog::Accepted) return false;
  const bool instance = !trapDialog && !dialog.sIndex.empty();
  *chosen = QString::fromStdString(dialog.sOid + (instance ? "." + dialog.sIndex : std::string()));
  return true;
}

QToolButton *SharedImageButton(QWidget *parent, const QString &hint, TSharedImages list, int image) {
  RegisterVantageImages();
  static const auto load = [](const char *name) {
    kx::qt::ImageList images;
    (void)LoadImageListFromResource(images, name, 0x808080);
    return images;
  };
  static const kx::qt::ImageList actions = load("ACTIONS_IMAGE_LIST_MODERN");
  static const kx::qt::ImageList buttons = load("BUTTONS_IMAGE_LIST_MODERN");
  return ToolButton(parent, hint, list == TSharedImages::Actions ? actions : buttons, image);
}

TToolStatusBar::TToolStatusBar(QWidget *parent, const std::vector<int> &widths, int securityPanel)
    : kx::qt::StatusPanels(parent), light_(std::make_unique<TSemaphore>(this)) {
  SetPanels(widths);
  light_->SetSemaphoreState(SEM_IDLE);
  SetPanelDrawer(0, [this](QPainter &p, const QRect &r) { light_->Update(p, r); });
  SetPanelDrawer(securityPanel, [this](QPainter &p, const QRect &r) { security_.SecurityUpdate(p, r); });
}
