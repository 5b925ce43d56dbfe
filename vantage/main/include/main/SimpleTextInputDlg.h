// TSimpleTextInputDlg: asks for one text, offering a drop-down of choices
// (the name of a new MIB group, for one).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;

class TSimpleTextInputDlg : public QDialog {
 public:
  explicit TSimpleTextInputDlg(QWidget *parent = nullptr);

  // Set before showing: the initial text (the result after OK), the
  // caption and the choices.
  std::string sEditText;
  std::string sCaption = "Set Value";
  std::vector<std::string> sComboEditText;

  [[nodiscard]] QComboBox *ComboBoxText() const { return ComboBoxText_; }
  void done(int result) override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QComboBox *ComboBoxText_;
};
