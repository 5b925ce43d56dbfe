// Menu items on the command map, and dragging the program's own data.
#include "kxui/CommandMenu.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QUrl>
#include <algorithm>

#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/DragObject.h"

namespace kx::ui {

QAction *AddCommandItem(QMenu *menu, kx::docview::CommandTarget &target, int id, const QString &text) {
  QAction *action = menu->addAction(text);
  kx::qt::CommandUi ui(id);
  kx::docview::UpdateRouted(target, id, ui);
  action->setEnabled(ui.Enabled().value_or(true));
  SetCommandPrompt(action, id);
  QObject::connect(action, &QAction::triggered, menu,
                   [&target, id] { (void)kx::docview::ExecuteRouted(target, id); });
  return action;
}

void SetCommandPrompt(QAction *action, int id) {
  kx::docview::Application *app = kx::docview::Application::Instance();
  kx::docview::MdiFrame *frame = app != nullptr ? app->GetMainFrame() : nullptr;
  if (frame == nullptr) return;
  const QString prompt = frame->CommandPrompt(id);
  if (!prompt.isEmpty()) action->setStatusTip(prompt);
}

QPixmap DragPicture(const QWidget &source, const std::vector<std::pair<QIcon, QString>> &items) {
  if (items.empty()) return {};
  const QFontMetrics metrics(source.font());
  constexpr int kIcon = 16, kGap = 4;
  const int line = std::max(kIcon, metrics.height()) + 2;
  int width = 0;
  for (const auto &[icon, text] : items)
    width = std::max(width, kIcon + kGap + metrics.horizontalAdvance(text));
  QPixmap picture(width + 2, line * static_cast<int>(items.size()));
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setFont(source.font());
  painter.setPen(source.palette().color(QPalette::Text));
  int y = 0;
  for (const auto &[icon, text] : items) {
    if (!icon.isNull()) icon.paint(&painter, QRect(1, y + (line - kIcon) / 2, kIcon, kIcon));
    painter.drawText(QRect(1 + kIcon + kGap, y, width - kIcon - kGap, line), Qt::AlignVCenter | Qt::AlignLeft,
                     text);
    y += line;
  }
  return picture;
}

bool OfferCopyForKinds(QDropEvent *event, std::initializer_list<int> kinds) {
  const int kind = CDragObject::KindOfMimeData(event->mimeData());
  if (kind != 0 && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
  }
  event->ignore();
  return false;
}

QStringList DroppedLocalFiles(const QMimeData *data) {
  QStringList paths;
  if (data && data->hasUrls())
    for (const QUrl &url : data->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

void RunDrag(QWidget *source, std::unique_ptr<QMimeData> data, const QPixmap &picture) {
  if (!data) return;
  HGLOBAL handle = CDragObject::HandleFromMimeData(data.get());
  auto *drag = new QDrag(source);
  drag->setMimeData(data.release());
  if (!picture.isNull()) {
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(8, 8));
  }
  if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction) {
    CDragObject back;
    if (back.Attach(handle)) back.Free();
  }
}

QIcon ModuleListIcon(bool compiled, bool noSource) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor body = compiled ? QColor(0x2e, 0x7d, 0x32) : QColor(0x9e, 0x9e, 0x9e);
  painter.setPen(body.darker(130));
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
  painter.setPen(Qt::white);
  for (int y : {5, 8, 11}) painter.drawLine(5, y, 11, y);
  if (noSource) {
    painter.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2));
    painter.drawLine(9, 9, 14, 14);
    painter.drawLine(14, 9, 9, 14);
  }
  return QIcon(picture);
}

}  // namespace kx::ui
