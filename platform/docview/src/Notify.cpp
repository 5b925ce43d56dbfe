// Notification records sent up the window tree.
#include "kxdocview/Notify.h"

#include <QVariant>

namespace kx::docview {
namespace {
// Carries a control's notification up to the nearest ancestor widget that can receive it, and
// picks a handler by control id and code. The id is kept as a dynamic property on the widget, so a
// widget that was never given one reports 0.
const char *const kControlIdProperty = "kxControlId";
}  // namespace

NotifyHeader::~NotifyHeader() = default;
NotifyReceiver::~NotifyReceiver() = default;

void SetControlId(QWidget *window, int id) {
  if (window) window->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget *window) {
  return window ? window->property(kControlIdProperty).toInt() : 0;
}

LRESULT SendNotify(QWidget *from, int code, NotifyHeader &header) {
  header.from = from;
  header.idFrom = ControlId(from);
  header.code = code;
  for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto *receiver = dynamic_cast<NotifyReceiver *>(w)) return receiver->OnNotify(header);
  }
  return 0;
}

void NotifyMap::Add(int idFrom, int code, Handler handler) {
  handlers_[{idFrom, code}] = std::move(handler);
}

LRESULT NotifyMap::Dispatch(NotifyHeader &header, bool *handled) const {
  auto it = handlers_.find({header.idFrom, header.code});
  if (handled) *handled = it != handlers_.end();
  if (it == handlers_.end()) return 0;
  // The handler is copied out of the map, so it stays alive during the call even if its entry is
  // replaced meanwhile.
  Handler handler = it->second;
  return handler(header);
}

}  // namespace kx::docview
