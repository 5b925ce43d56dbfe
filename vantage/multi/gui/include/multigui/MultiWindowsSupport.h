// What the windows of the multiple-bindings tools share: the status bar with
// its status light and security indicator, picking an OID in the OID
// selection dialog, and the tool-bar buttons of every Vantage window.
#pragma once

#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "conduit/conduit.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TaskDialog.h"
#include "querygui/SecureBar.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"

class QToolButton;

class QWidget;
class TAgentProfile;

// How the OID selection dialog serves a box: an object and its instance
// (the Prompt For OID window, the OID and value dialog), or the SNMPv1 trap
// dialog's enterprise OID or specific trap number (the tree opened at least
// on enterprises, no index discovery, no instance; the trap button picks a
// trap definition's number).
enum class TOidPick { ObjectInstance, Enterprise, TrapNumber };
// Shows the OID selection dialog modally over parent with a copy of the
// agent and the box's text; the text for the box, or false on Cancel.
bool PickOidFromMibTree(QWidget *parent, const TAgentProfile &agent, const QString &current, TOidPick pick,
                        QString *chosen);

// A message box over parent whose text is shown as written: the windows'
// messages name files, nodes and agents' answers, and a name like
// "<b>x.vbx" is not taken for markup. The button pressed.
QMessageBox::StandardButton PlainMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The error task message for a tree node dropped on a window that cannot
// take it: the window's title, the refusal as the instruction and the node
// named beneath it.
kx::qt::TaskDialogSpec InvalidDropMessage(const QString &title, const QString &instruction,
                                          const QString &nodeText);

// A double click on the panel or on any of its labels runs open (the
// SNMPv1 trap panels open their trap parameters so).
void OpenOnDoubleClick(QWidget *panel, std::function<void()> open);

// A tool button with a picture of the main window's shared action or button
// images: the agent and go-to-main commands these windows share with the
// other tool windows show the same pictures there and here.
enum class TSharedImages { Actions, Buttons };
QToolButton *SharedImageButton(QWidget *parent, const QString &hint, TSharedImages list, int image);
// Pictures of the shared button images these windows use.
inline constexpr int kButtonGotoMain = 7, kButtonTrapParameters = 12;

// The picture of a binding row: the MIB tree picture of the nearest node
// the loaded modules know for the OID (none without one), with the error
// mark over it for an erroneous row.
QIcon BindingRowIcon(const smiOID &oid, bool error);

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
