// The tool bar the remote administration windows share: Refresh, Abort, the
// agent box with its protocol preferences and agent profiles buttons, and
// "Go to Korinex Vantage" at the right edge, with the program's pictures.
#pragma once

class QComboBox;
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
