// The MIB node tools' two long-lived windows as the program sees them: the
// node properties window and the Set dialog, made once at start-up, and what
// the main window's commands do with them.
#pragma once

#include <functional>
#include <string>

#include "vault/vault.h"

class QWidget;
class TAgentProfile;
class TFormMibSet;

// Made available by CreateMibNodeWindows (start-up, after the main window)
// and ended by DestroyMibNodeWindows (the end of the run); FormNodeInfo()
// and FormMibSet() are null outside that time, and build their window the
// first time they are asked for. setMade, when given, prepares the Set
// dialog once it is built.
void CreateMibNodeWindows(QWidget *mainWindow, std::function<void(TFormMibSet &)> setMade = nullptr);
void DestroyMibNodeWindows();

// "MIB &Node Properties..." / "&Properties": the node properties window
// shows the node of the OID text (or name) with its caption.
void ShowMibNodeProperties(const std::string &oidOrName);
// The node properties window under caption for node, or, without one, for
// the node the name names.
void ShowMibNodeInfo(const std::string &caption, hVltNode node, const std::string &name);
// "&Set...": the Set dialog takes the profile's agent, the node's OID text
// and the instance, and is shown (again).
void ShowMibSetDialog(const TAgentProfile &profile, const std::string &nodeOidText, const std::string &index);
