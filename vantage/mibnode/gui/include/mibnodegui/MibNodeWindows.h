// The MIB node tools' windows as the program sees them: the two long-lived
// windows (node properties and Set dialog) made once at start-up and the
// hooks through which they show modal dialogs and message boxes (the tests
// answer them there).
#pragma once

#include <functional>
#include <string>

class QDialog;
class QWidget;
class TFormMibSet;
class TFormNodeInfo;

// Shows a modal dialog over its parent and returns its result; the default
// is ShowModalWithParent centred on the owner.
using TMibNodeModalRunner = std::function<int(QDialog *dialog, QWidget *parent)>;
void SetMibNodeModalRunner(TMibNodeModalRunner runner);
int RunMibNodeModal(QDialog *dialog, QWidget *parent);

// A plain message box with an OK button (error or information); the tests
// record the text instead.
enum class TMibNodeMessage { Error, Information };
using TMibNodeMessageRunner =
    std::function<void(const std::string &text, const std::string &caption, TMibNodeMessage type)>;
void SetMibNodeMessageRunner(TMibNodeMessageRunner runner);
void ShowMibNodeMessage(QWidget *parent, const std::string &text, const std::string &caption,
                        TMibNodeMessage type);

// The program-wide windows: created by CreateMibNodeWindows (start-up,
// after the main window) and destroyed by DestroyMibNodeWindows (the end
// of the run); null outside that time.
void CreateMibNodeWindows(QWidget *mainWindow);
void DestroyMibNodeWindows();
TFormNodeInfo *FormNodeInfo();
TFormMibSet *FormMibSet();

// The main window's "Go to main" command: brings it to the front.
void SetMibNodeMainToFront(std::function<void()> mainToFront);
void MibNodeMainToFront();

// What the main window's commands do with these windows:
// "MIB &Node Properties..." / "&Properties": the node properties window
// shows the node of the OID text (or name) with its caption.
void ShowMibNodeProperties(const std::string &oidOrName);
// "&Set...": the Set dialog takes the profile's agent, the node's OID text
// and the instance, and is shown (again).
class TAgentProfile;
void ShowMibSetDialog(const TAgentProfile &profile, const std::string &nodeOidText, const std::string &index);
