// What the windows of the multiple-bindings tools share: the status bar with
// its status light and security indicator, and the seams through which the
// main window lends its OID selection dialog and node information window
// (filled in when those windows are installed; without them the buttons
// that need them do nothing).
#pragma once

#include <QString>
#include <QStyle>
#include <functional>
#include <memory>
#include <vector>

#include "kxqt/StatusPanels.h"
#include "querygui/SecureBar.h"
#include "vantagecontrols/Semaph.h"

class QToolButton;
class QWidget;
class TAgentProfile;

// The OID selection dialog: given the parent, a copy of the agent, the
// current OID text and whether traps are picked; the chosen OID text (with
// its instance), or nothing on Cancel.
using TSelectOidHook = std::function<bool(QWidget *parent, const TAgentProfile &agent, const QString &current,
                                          bool selectTraps, QString *chosen)>;
void SetSelectOidHook(TSelectOidHook hook);
[[nodiscard]] const TSelectOidHook &SelectOidHook();

// The node information window for a name or an OID text.
using TNodeInfoHook = std::function<void(const QString &nameOrOid)>;
void SetNodeInfoHook(TNodeInfoHook hook);
[[nodiscard]] const TNodeInfoHook &NodeInfoHook();

// A tool button with the hint and a standard icon of the style, or with a text.
QToolButton *ToolButton(QWidget *parent, const QString &hint, QStyle::StandardPixmap icon);
QToolButton *TextToolButton(QWidget *parent, const QString &hint, const QString &text);

// A status bar whose first panel is the status light and whose panel
// securityPanel is the protocol and security indicator.
class TToolStatusBar : public kx::qt::StatusPanels {
 public:
  TToolStatusBar(QWidget *parent, const std::vector<int> &widths, int securityPanel);
  TSemaphore &Light() { return *light_; }
  TSecureBar &Security() { return security_; }

 private:
  std::unique_ptr<TSemaphore> light_;
  TSecureBar security_;
};
