// The two dialogs in front of the main window's printing: the print setup
// dialog (what to print and which part of it, the printer and its paper,
// kept per user) and the general options dialog that builds one check box
// per option string.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

enum TPrintWhat { pwQueryResults, pwArbor, pwMibModules, pwPingResults };
enum TPrintRange { prAll, prSelected, prFullTree, prDisplayedTree };

// One option of the options dialog: its caption and its packed integer
// (bits 0-15 the identifier, bit 16 checked, bit 17 checked by default).
using TPrintOptionString = std::pair<QString, uint32_t>;
inline constexpr uint32_t kOptionChecked = 1u << 16;
inline constexpr uint32_t kOptionDefault = 1u << 17;

class TFormVantagePrintOptionsDlg : public QDialog {
 public:
  explicit TFormVantagePrintOptionsDlg(QWidget *owner = nullptr);
  ~TFormVantagePrintOptionsDlg() override;

  // Copies the option strings (the boxes are built when the dialog shows).
  void SetCheckBoxes(const std::vector<TPrintOptionString> &strings) { FCheckBoxesStrings = strings; }
  [[nodiscard]] const std::vector<TPrintOptionString> &CheckBoxesStrings() const {
    return FCheckBoxesStrings;
  }
  [[nodiscard]] const std::vector<QCheckBox *> &CheckBoxes() const { return FCheckBoxes; }

  void ButtonDefaultClick();
  void ButtonOkClick();
  [[nodiscard]] QPushButton *DefaultButton() const { return ButtonDefault; }
  [[nodiscard]] QPushButton *OkButton() const { return ButtonOk; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void BuildCheckBoxes();

  std::vector<TPrintOptionString> FCheckBoxesStrings;
  std::vector<QCheckBox *> FCheckBoxes;
  QCheckBox *CheckBoxPlaceHolder;
  QFrame *Bevel1;
  QPushButton *ButtonDefault;
  QPushButton *ButtonOk;
  QPushButton *ButtonCancel;
};

// The setup dialog's result when it ends with "P&rint" (OK is "&Preview").
inline constexpr int kPrintSetupPrint = 2;

class TFormVantagePrintSetupDlg : public QDialog {
 public:
  // printer: the printer the preview will use; it must outlive the dialog.
  explicit TFormVantagePrintSetupDlg(QPrinter &printer, QWidget *owner = nullptr);
  ~TFormVantagePrintSetupDlg() override;

  TPrintRange nFPrintRange = prAll;
  TPrintWhat nFPrintWhat = pwQueryResults;
  TPrintRange nFPrintStoredRange = prAll;
  bool bFPrintOptHeader = true;
  bool bFPrintOptHeaderSeparatorLine = true;
  bool bFPrintOptFooter = true;
  bool bFPrintOptFooterSeparatorLine = true;
  bool bFPrintOptLogo = false;

  // The dialogs this one opens (options, printer and page setup) run
  // through this; by default modally, centred on this dialog.
  std::function<int(QDialog &)> dialogExec;
  // Whether the printer is one of the system's; by default the system's
  // printer list decides.
  std::function<bool(const QPrinter &)> printerSelected;

  void ComboBoxPrintWhatChange();
  void ButtonOptionsClick();
  void ButtonOkClick();
  void ButtonPageSetupClick();
  void ButtonPrintSetupClick();
  void UpdateCaptions();
  // The paper size and orientation texts of the printer.
  void GetPaperActive(QString *paperSize, QString *orientation);
  // The printer's name as its label shows it, shortened to the label.
  [[nodiscard]] QString PrinterNameShown() const;

  QComboBox *ComboBoxPrintWhat;
  QRadioButton *RadioButtonPrintAll;
  QRadioButton *RadioButtonPrintSelected;
  QRadioButton *RadioButtonPrintFullTree;
  QRadioButton *RadioButtonPrintDisplayedTree;
  QLabel *LabelPrinterNameValue;
  QLabel *LabelPageSizeValue;
  QLabel *LabelPageOrientationValue;
  QLabel *ImagePrinter;
  QLabel *ImagePaper;
  QLabel *ImageOrientation;
  QPushButton *ButtonPrintSetup;
  QPushButton *ButtonPageSetup;
  QPushButton *ButtonOptions;
  QPushButton *ButtonOk;
  QPushButton *ButtonPrint;
  QPushButton *ButtonCancel;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void ReadRegIni();
  void WriteRegIni();
  void ApplyVisualStyle();
  void SetRange(TPrintRange range);
  int RunDialog(QDialog &dialog);

  QPrinter &printer_;
};
