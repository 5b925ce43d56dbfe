// Shared pieces of the multiple-bindings windows.
#include "multigui/MultiWindowsSupport.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "common/MibNodeHelpers.h"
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

QIcon BindingRowIcon(const smiOID &oid, bool error) {
  // The binding lists' images: 13, 12 (the error mark) and 22 are the
  // overlays 1 to 3.
  static const kx::qt::ImageList images = [] {
    RegisterVantageImages();
    kx::qt::ImageList list;
    (void)LoadImageListFromResource(list, "MIB_IMAGE_LIST_MODERN", 0x008080);
    list.SetOverlayImage(13, 1);
    list.SetOverlayImage(12, 2);
    list.SetOverlayImage(22, 3);
    return list;
  }();
  const hVltNode node = FindNearestMibNode(oid);
  if (!node) return {};
  TMibNodeDisplayInfo info;
  info.image = -1;
  GetMibNodeDisplayInfo(node, &info);
  if (info.image < 0 || info.image >= images.Count()) return {};
  QPixmap picture = images.Pixmap(info.image);
  if (error) {
    QPainter painter(&picture);
    images.DrawOverlay(painter, 2, QPoint(0, 0));
  }
  return QIcon(picture);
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
