// What every MIB node tool window uses: the hooks through which they show
// modal dialogs and message boxes (the tests answer them there) and the
// main window's "Go to main" command. The long-lived windows themselves are
// in MibNodeToolWindows.h, above the windows.
#pragma once

#include <functional>
#include <string>

class QDialog;
class QWidget;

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

// The main window's "Go to main" command: brings it to the front.
void SetMibNodeMainToFront(std::function<void()> mainToFront);
void MibNodeMainToFront();
