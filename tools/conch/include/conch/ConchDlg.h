// Conch's windows: the one-line parameters dialog that starts the tool named
// on Conch's command line, and its About box.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class QLabel;
class QLineEdit;

namespace conch {

// How the dialog starts the tool; tests put a recorder here. FAILED names
// what could not be started when that was not the tool (the terminal).
using Launcher = std::function<bool(const std::vector<std::string> &tool, const std::string &parameters,
                                    DWORD *error, std::string *failed)>;

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget *parent = nullptr);
  QString Product() const;
  QString Version() const;
  QString Notice() const;

 private:
  QLabel *product_;
  QLabel *version_;
  QLabel *notice_;
};

class CconchDlg : public QDialog {
 public:
  explicit CconchDlg(std::vector<std::string> tool, Launcher launcher = {}, QWidget *parent = nullptr);

  QString Prompt() const;
  QLineEdit *ParametersEdit() const { return parameters_; }
  // Opens the About box modally (the context menu's "&About conch...").
  void OnAbout();
  // OK: starts the tool with the typed parameters, reports a failure, closes.
  void accept() override;

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  std::vector<std::string> tool_;
  Launcher launcher_;
  QLabel *prompt_;
  QLineEdit *parameters_;
};

}  // namespace conch
