// The tool bar the remote administration windows share: Refresh, Abort, the
// agent box with its protocol preferences and agent profiles buttons, and
// "Go to Korinex Vantage" at the right edge, with the program's pictures.
#pragma once

#include <functional>
#include <memory>

class QComboBox;
class TAgent;
class QHBoxLayout;
class QToolButton;
class QWidget;

struct TAgentToolBar {
  QToolButton *refresh = nullptr;
  QToolButton *abort = nullptr;
  QComboBox *agentBox = nullptr;
  QToolButton *preferences = nullptr;
  QToolButton *sessions = nullptr;
  QToolButton *gotoMain = nullptr;
};

// Fills the bar with the controls, owned by owner; the agent box shows
// "0.0.0.0" and is at least boxWidth wide.
[[nodiscard]] TAgentToolBar BuildAgentToolBar(QWidget *owner, QHBoxLayout *bar, int boxWidth);

// What the window does when its agent changes: an address confirmed, an
// address being edited, and the preferences or a chosen profile applied.
struct TAgentToolBarEvents {
  std::function<void()> addressChanged;
  std::function<void()> addressChanging;
  std::function<void(const void *sender)> propertiesChanged;
};

// The window's agent bound to the bar's box and its two buttons (community
// editing on), its dialogs opened over owner.
[[nodiscard]] std::unique_ptr<TAgent> BindToolBarAgent(QWidget *owner, const TAgentToolBar &tools,
                                                       TAgentToolBarEvents events);
