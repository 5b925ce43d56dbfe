// The packet monitor's print dialogs: the setup ("Generic SNMP Trace
// Print...": what, which messages, printer and page) kept in
// "Preferences\MonitorPrintSetup", and its page options.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

// Holds the choices for printing captured messages: what to print, which messages, and six page
// options. The setup dialog and the options dialog each have a public Options member of the same
// struct, so a whole set can be handed across by plain assignment. The setup dialog starts its
// page options through ExecDialog, a replaceable function that takes any QDialog and returns its
// result.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

// The values are alternatives and not bit flags: pwMessagesListAndMessages is 2, while 0 | 1 would
// give pwMessages, so compare with == and never test with &.
enum TPrintWhat { pwMessagesList = 0, pwMessages = 1, pwMessagesListAndMessages = 2 };
enum TPrintRange { prAllMessages = 0, prCurrentMessage = 1, prSelectedMessages = 2, prMessages = 3 };

// The six page options both dialogs carry.
struct TMonitorPrintOptions {
  // These initialisers are the default set: a default-constructed struct has header, footer and
  // both separator lines on, the other two off.
  bool bFPrintOptHeader = true;
  bool bFPrintOptHeaderSeparatorLine = true;
  bool bFPrintOptFooter = true;
  bool bFPrintOptFooterSeparatorLine = true;
  bool bFPrintOptMessagePerPage = false;
  bool bFPrintOptLogo = false;
  // The defaulted comparison covers every member, so an option added to this struct takes part in
  // it without further code.
  bool operator==(const TMonitorPrintOptions &) const = default;
};

// The printer the monitor prints on (its page set-up is kept for the run).
QPrinter &MonitorPrinter();

class TFormMonitorPrintOptionsDlg : public QDialog {
 public:
  explicit TFormMonitorPrintOptionsDlg(QWidget *owner = nullptr);
  TMonitorPrintOptions Options;
  void ButtonOkClick();
  void ButtonDefaultClick();

  QCheckBox *CheckBoxPrintHeader = nullptr;
  QCheckBox *CheckBoxPrintHeaderSeparatorLine = nullptr;
  QCheckBox *CheckBoxPrintFooter = nullptr;
  QCheckBox *CheckBoxPrintFooterSeparatorLine = nullptr;
  QCheckBox *CheckBoxPrintMessagePerPage = nullptr;
  QCheckBox *CheckBoxPrintLogo = nullptr;
  QPushButton *ButtonOk = nullptr;
  QPushButton *ButtonCancel = nullptr;
  QPushButton *ButtonDefault = nullptr;

 protected:
  // Qt calls this each time the dialog is shown, not just the first time.
  void showEvent(QShowEvent *event) override;

 private:
  void SetChecks(const TMonitorPrintOptions &options);
};

class TFormMonitorPrintSetupDlg : public QDialog {
 public:
  explicit TFormMonitorPrintSetupDlg(QWidget *owner = nullptr);
  ~TFormMonitorPrintSetupDlg() override;

  TPrintRange nFPrintRange = prAllMessages;
  TPrintWhat nFPrintWhat = pwMessagesListAndMessages;
  QString sFPrintMessages;
  TMonitorPrintOptions Options;

  void ReadRegIni();
  void WriteRegIni();
  void UpdateCaptions();
  bool GetPaperActive(QString &sPaperSize, QString &sPaperOrientation);
  void ButtonOkClick();
  void ButtonOptionsClick();
  // Runs the options dialog (tests answer it instead).
  std::function<int(QDialog &dialog)> ExecDialog;

  QComboBox *ComboBoxPrintWhat = nullptr;
  QLabel *LabelPrinterNameValue = nullptr;
  QLabel *LabelPageSizeValue = nullptr;
  QLabel *LabelPageOrientationValue = nullptr;
  QPushButton *ButtonPrintSetup = nullptr;
  QPushButton *ButtonPageSetup = nullptr;
  QRadioButton *RadioButtonPrintCurrentMessage = nullptr;
  QRadioButton *RadioButtonPrintAllMessages = nullptr;
  QRadioButton *RadioButtonPrintSelectedMessages = nullptr;
  QRadioButton *RadioButtonPrintRange = nullptr;
  QLineEdit *EditRange = nullptr;
  QLabel *LabelPrintRangeNote = nullptr;
  QPushButton *ButtonOptions = nullptr;
  QPushButton *ButtonOk = nullptr;
  QPushButton *ButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // Sees events only of objects on which installEventFilter was called with this dialog; returning
  // true stops the event there.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void RangeClicked(TPrintRange range);
};
