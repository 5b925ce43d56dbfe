// Notifications from child controls to their parent: typed records sent
// synchronously, answered with a result; where the parent may veto, it
// vetoes by answering 1.
//
// A record derives from NotifyHeader (sender, its control id, the code).
// SendNotify hands it to the nearest ancestor window that is a
// NotifyReceiver and returns that receiver's answer (0 without one). A
// receiver keeps its handlers in a NotifyMap, by control id and code.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <utility>

#include "kxdocview/Export.h"
#include "platform/types.h"

namespace kx::docview {

struct KXDV_API NotifyHeader {
  QWidget *from = nullptr;
  int idFrom = 0;
  int code = 0;
  virtual ~NotifyHeader();
};

class KXDV_API NotifyReceiver {
 public:
  virtual ~NotifyReceiver();
  // The answer to a notification of one of the receiver's descendants.
  virtual LRESULT OnNotify(NotifyHeader &header) = 0;
};

// The control id of a window (0 when none was given).
KXDV_API void SetControlId(QWidget *window, int id);
KXDV_API int ControlId(const QWidget *window);

// Fills in sender, control id and code, sends the record to the nearest
// receiver among the sender's ancestors and returns its answer.
KXDV_API LRESULT SendNotify(QWidget *from, int code, NotifyHeader &header);

// Notification handlers by control id and code.
class KXDV_API NotifyMap {
 public:
  using Handler = std::function<LRESULT(NotifyHeader &header)>;
  void Add(int idFrom, int code, Handler handler);
  // The handler's answer; *handled tells whether there was one.
  LRESULT Dispatch(NotifyHeader &header, bool *handled = nullptr) const;

 private:
  std::map<std::pair<int, int>, Handler> handlers_;
};

}  // namespace kx::docview
