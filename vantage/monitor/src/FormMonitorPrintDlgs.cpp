// The packet monitor's print setup and print options dialogs.
#include "monitor/FormMonitorPrintDlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "common/RegistryIniFile.h"
#include "monitor/MonitorViewRules.h"
#include "vantagegui/DpiScaling.h"

namespace {

// Section that ReadRegIni and WriteRegIni share. The two use the same key names, so a key renamed
// in one has to be renamed in the other or the setting falls back to its default.
constexpr char kSection[] = "Preferences\\MonitorPrintSetup";

QPushButton *Button(QWidget *parent, const char *name, const char *text) {
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// Creates the printer on first call and hands out that same object from then on, so what the user
// picks in the print or page setup dialog is what GetPaperActive and UpdateCaptions read back. It
// is held by pointer and not deleted, so no QPrinter destructor runs at static teardown, after the
// QApplication has gone.
QPrinter &MonitorPrinter() {
  static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

// ---- options -------------------------------------------------------------------------

TFormMonitorPrintOptionsDlg::TFormMonitorPrintOptionsDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormMonitorPrintOptionsDlg");
  setWindowTitle("Generic SNMP Trace Print Options...");
  auto *layout = new QVBoxLayout(this);
  // Rows appear in the order of the calls, since the helper appends to the layout as it creates
  // the box.
  auto check = [&](const char *name, const char *caption) {
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
  };
  CheckBoxPrintHeader = check("CheckBoxPrintHeader", "Print page header");
  CheckBoxPrintHeaderSeparatorLine =
      check("CheckBoxPrintHeaderSeparatorLine", "Print page header separator line");
  CheckBoxPrintFooter = check("CheckBoxPrintFooter", "Print page footer");
  CheckBoxPrintFooterSeparatorLine =
      check("CheckBoxPrintFooterSeparatorLine", "Print page footer separator line");
  CheckBoxPrintMessagePerPage =
      check("CheckBoxPrintMessagePerPage", "Print one message per page (messages only)");
  CheckBoxPrintLogo = check("CheckBoxPrintLogo", "Print Vantage logo");
  // The OK handler is passed in here, while the left button comes back unconnected and gets its
  // handler below.
  const TDialogButtons buttons = AddDialogButtons(this, layout, "ButtonDefault", "&Default", "O&K", "C&ancel",
                                                  [this] { ButtonOkClick(); });
  ButtonDefault = buttons.left;
  ButtonOk = buttons.ok;
  ButtonCancel = buttons.cancel;
  // Ties the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
  ScaleFormToScreenDpi(this, false);
  Options = TMonitorPrintOptions{};
  SetChecks(Options);
}

// One-way copy from options to check boxes. Options itself is not touched, which lets
// ButtonDefaultClick use it for a preview of the defaults.
void TFormMonitorPrintOptionsDlg::SetChecks(const TMonitorPrintOptions &o) {
  CheckBoxPrintHeader->setChecked(o.bFPrintOptHeader);
  CheckBoxPrintHeaderSeparatorLine->setChecked(o.bFPrintOptHeaderSeparatorLine);
  CheckBoxPrintFooter->setChecked(o.bFPrintOptFooter);
  CheckBoxPrintFooterSeparatorLine->setChecked(o.bFPrintOptFooterSeparatorLine);
  CheckBoxPrintMessagePerPage->setChecked(o.bFPrintOptMessagePerPage);
  CheckBoxPrintLogo->setChecked(o.bFPrintOptLogo);
}

// Fills the boxes from Options at show time, because the caller sets Options after the constructor
// has already filled them once.
void TFormMonitorPrintOptionsDlg::showEvent(QShowEvent *event) {
  SetChecks(Options);
  QDialog::showEvent(event);
}

// The one place where the boxes are written back to Options. Leaving the dialog by Cancel skips
// it, so Options keeps the values the caller passed in.
void TFormMonitorPrintOptionsDlg::ButtonOkClick() {
  Options.bFPrintOptHeader = CheckBoxPrintHeader->isChecked();
  Options.bFPrintOptHeaderSeparatorLine = CheckBoxPrintHeaderSeparatorLine->isChecked();
  Options.bFPrintOptFooter = CheckBoxPrintFooter->isChecked();
  Options.bFPrintOptFooterSeparatorLine = CheckBoxPrintFooterSeparatorLine->isChecked();
  Options.bFPrintOptMessagePerPage = CheckBoxPrintMessagePerPage->isChecked();
  Options.bFPrintOptLogo = CheckBoxPrintLogo->isChecked();
}

// Shows the defaults in the boxes without storing them; they reach Options when OK is pressed, and
// Cancel still drops them.
void TFormMonitorPrintOptionsDlg::ButtonDefaultClick() {
  SetChecks(TMonitorPrintOptions{});
}

// ---- setup -------------------------------------------------------------------------------

TFormMonitorPrintSetupDlg::TFormMonitorPrintSetupDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormMonitorPrintSetupDlg");
  setWindowTitle("Generic SNMP Trace Print...");
  // Replaceable hook through which ButtonOptionsClick runs the options dialog. The printer and
  // page setup dialogs below call exec directly and do not pass through it.
  ExecDialog = [](QDialog &dialog) { return dialog.exec(); };
  auto *layout = new QVBoxLayout(this);
  auto *whatRow = new QHBoxLayout;
  auto *whatLabel = new QLabel("Print what:", this);
  whatLabel->setObjectName("LabelPrintWhat");
  ComboBoxPrintWhat = new QComboBox(this);
  ComboBoxPrintWhat->setObjectName("ComboBoxPrintWhat");
  // The second argument is the TPrintWhat value stored with the entry. Code reads the choice
  // through this data and not through the row, so the entries could be reordered without changing
  // the stored setting.
  ComboBoxPrintWhat->addItem("Messages listing", 0);
  ComboBoxPrintWhat->addItem("Messages", 1);
  ComboBoxPrintWhat->addItem("Messages listing and messages", 2);
  ComboBoxPrintWhat->setCurrentIndex(0);
  // QComboBox emits activated for a user's choice but not for setCurrentIndex, so UpdateCaptions
  // can set the box without coming through here.
  connect(ComboBoxPrintWhat, &QComboBox::activated, this, [this](int index) {
    if (index < 0) ComboBoxPrintWhat->setCurrentIndex(0);
    nFPrintWhat = static_cast<TPrintWhat>(index < 0 ? 0 : ComboBoxPrintWhat->itemData(index).toInt());
  });
  whatRow->addWidget(whatLabel);
  whatRow->addWidget(ComboBoxPrintWhat, 1);
  layout->addLayout(whatRow);

  auto *printer = new QGroupBox(" Printer ", this);
  printer->setObjectName("GroupBoxPrinter");
  auto *printerGrid = new QGridLayout(printer);
  printerGrid->addWidget(new QLabel("Name", printer), 0, 0);
  LabelPrinterNameValue = new QLabel("Unknown", printer);
  LabelPrinterNameValue->setObjectName("LabelPrinterNameValue");
  printerGrid->addWidget(LabelPrinterNameValue, 0, 1);
  ButtonPrintSetup = Button(printer, "ButtonPrintSetup", "Pr&int Setup");
  printerGrid->addWidget(ButtonPrintSetup, 0, 2);
  printerGrid->setColumnStretch(1, 1);
  layout->addWidget(printer);

  auto *page = new QGroupBox(" Page ", this);
  page->setObjectName("GroupBoxPageSetup");
  auto *pageGrid = new QGridLayout(page);
  pageGrid->addWidget(new QLabel("Size", page), 0, 0);
  LabelPageSizeValue = new QLabel("Unknown", page);
  LabelPageSizeValue->setObjectName("LabelPageSizeValue");
  pageGrid->addWidget(LabelPageSizeValue, 0, 1);
  pageGrid->addWidget(new QLabel("Orientation", page), 1, 0);
  LabelPageOrientationValue = new QLabel("Unknown", page);
  LabelPageOrientationValue->setObjectName("LabelPageOrientationValue");
  pageGrid->addWidget(LabelPageOrientationValue, 1, 1);
  ButtonPageSetup = Button(page, "ButtonPageSetup", "Pa&ge Setup");
  pageGrid->addWidget(ButtonPageSetup, 0, 2);
  pageGrid->setColumnStretch(1, 1);
  layout->addWidget(page);

  auto *range = new QGroupBox(" Range ", this);
  range->setObjectName("GroupBoxRange");
  auto *rangeLayout = new QGridLayout(range);
  RadioButtonPrintCurrentMessage = new QRadioButton("Print curr&ent message", range);
  RadioButtonPrintAllMessages = new QRadioButton("Print &all messages", range);
  RadioButtonPrintSelectedMessages = new QRadioButton("Print se&lected messages", range);
  RadioButtonPrintRange = new QRadioButton("Print &messages", range);
  EditRange = new QLineEdit(range);
  EditRange->setObjectName("EditRange");
  // Routes the edit's key presses through eventFilter, which limits what can be typed.
  EditRange->installEventFilter(this);
  LabelPrintRangeNote = new QLabel(range);
  LabelPrintRangeNote->setObjectName("LabelPrintRangeNote");
  LabelPrintRangeNote->setWordWrap(true);
  rangeLayout->addWidget(RadioButtonPrintAllMessages, 0, 0);
  rangeLayout->addWidget(RadioButtonPrintCurrentMessage, 1, 0);
  rangeLayout->addWidget(RadioButtonPrintSelectedMessages, 2, 0);
  rangeLayout->addWidget(RadioButtonPrintRange, 3, 0);
  rangeLayout->addWidget(EditRange, 3, 1);
  rangeLayout->addWidget(LabelPrintRangeNote, 4, 0, 1, 2);
  layout->addWidget(range);
  // Radio buttons emit toggled both when switched on and when switched off. Testing for on means
  // that a change from one range to another calls RangeClicked once, for the new choice. The
  // signal also fires for setChecked from code.
  connect(RadioButtonPrintAllMessages, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RangeClicked(prAllMessages);
  });
  connect(RadioButtonPrintCurrentMessage, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RangeClicked(prCurrentMessage);
  });
  connect(RadioButtonPrintSelectedMessages, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RangeClicked(prSelectedMessages);
  });
  connect(RadioButtonPrintRange, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RangeClicked(prMessages);
  });
  // Keeps the field current while typing, so that UpdateCaptions, run after a printer or page
  // setup dialog, puts back the same text and hideEvent stores it.
  connect(EditRange, &QLineEdit::textChanged, this, [this](const QString &text) { sFPrintMessages = text; });

  // The OK button carries the Preview caption here, so ButtonOkClick is what runs when the user
  // asks for the preview.
  const TDialogButtons buttons = AddDialogButtons(this, layout, "ButtonOptions", "&Options", "&Preview",
                                                  "Ca&ncel", [this] { ButtonOkClick(); });
  ButtonOptions = buttons.left;
  ButtonOk = buttons.ok;
  ButtonCancel = buttons.cancel;
  connect(ButtonOptions, &QPushButton::clicked, this, [this] { ButtonOptionsClick(); });
  connect(ButtonPrintSetup, &QPushButton::clicked, this, [this] {
    QPrintDialog dialog(&MonitorPrinter(), this);
    (void)dialog.exec();
    // Refreshes the labels whichever way the dialog ended; the result of exec is not used.
    UpdateCaptions();
  });
  connect(ButtonPageSetup, &QPushButton::clicked, this, [this] {
    QPageSetupDialog dialog(&MonitorPrinter(), this);
    (void)dialog.exec();
    UpdateCaptions();
  });

  ScaleFormToScreenDpi(this, false);
  LabelPrintRangeNote->setText(
      "Enter message numbers and/or message ranges separated by commas. For example, 1,3,5-12");
  // The toggled handlers are already connected, so this also runs RangeClicked(prAllMessages).
  RadioButtonPrintAllMessages->setChecked(true);
  EditRange->clear();
  EditRange->setEnabled(false);
  setMinimumWidth(ScaleForDpi(420));
}

TFormMonitorPrintSetupDlg::~TFormMonitorPrintSetupDlg() = default;

// Beeps and swallows a key press in EditRange that would type something other than a digit, comma
// or minus. For example, "a" has the text "a", is neither an editing key nor allowed, and never
// reaches the edit, while "7" goes on to it. Keys without text, such as Shift or F1, pass.
bool TFormMonitorPrintSetupDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == EditRange && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Backspace, Delete and Tab produce a control character as their text, so they would fail the
    // character test below and have to be let through by key code.
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                         key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Tab;
    const bool allowed = text.size() == 1 && (text[0].isDigit() || text[0] == ',' || text[0] == '-');
    if (!editing && !allowed && !text.isEmpty()) {
      QApplication::beep();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Records the range and opens the number edit just for prMessages. The edit's text is left alone,
// so it is still there if the user returns to that choice.
void TFormMonitorPrintSetupDlg::RangeClicked(TPrintRange range) {
  nFPrintRange = range;
  EditRange->setEnabled(range == prMessages);
}

// Loads the settings before filling the widgets, as UpdateCaptions draws on the fields ReadRegIni
// sets. Print choices or Options assigned by a caller before the dialog is shown are therefore
// replaced.
void TFormMonitorPrintSetupDlg::showEvent(QShowEvent *event) {
  ReadRegIni();
  UpdateCaptions();
  QDialog::showEvent(event);
}

// Stores the settings whenever the dialog is hidden, whichever button closed it. As the fields
// follow the widgets while the user works, choices made before a Cancel are stored too.
void TFormMonitorPrintSetupDlg::hideEvent(QHideEvent *event) {
  WriteRegIni();
  QDialog::hideEvent(event);
}

// Loads the choices and replaces out-of-range numbers with the default before the cast, so the
// enum fields hold known values.
void TFormMonitorPrintSetupDlg::ReadRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  const int what = ini.ReadInteger(kSection, "PrintWhat", 2);
  // A stored 7 becomes 2, the listing together with the messages, the same as when the key is
  // missing.
  nFPrintWhat = static_cast<TPrintWhat>(what >= 0 && what <= 2 ? what : 2);
  const int range = ini.ReadInteger(kSection, "PrintRange", 0);
  // Must stay within 0 to 3, because UpdateCaptions uses the value as an index into its four radio
  // buttons.
  nFPrintRange = static_cast<TPrintRange>(range >= 0 && range <= 3 ? range : 0);
  sFPrintMessages = QString::fromStdString(ini.ReadString(kSection, "PrintMessages", ""));
  // Options are stored as integers and any non-zero value counts as on. Header, footer and their
  // separator lines default to on; one message per page and the logo default to off.
  Options.bFPrintOptHeader = ini.ReadInteger(kSection, "PrintOptHeader", 1) != 0;
  Options.bFPrintOptHeaderSeparatorLine = ini.ReadInteger(kSection, "PrintOptHeaderSeparatorLine", 1) != 0;
  Options.bFPrintOptFooter = ini.ReadInteger(kSection, "PrintOptFooter", 1) != 0;
  Options.bFPrintOptFooterSeparatorLine = ini.ReadInteger(kSection, "PrintOptFooterSeparatorLine", 1) != 0;
  Options.bFPrintOptMessagePerPage = ini.ReadInteger(kSection, "PrintOptMessagePerPage", 0) != 0;
  Options.bFPrintOptLogo = ini.ReadInteger(kSection, "PrintOptLogo", 0) != 0;
}

// Counterpart of ReadRegIni. The bool options convert to 1 or 0, which the != 0 test there turns
// back.
void TFormMonitorPrintSetupDlg::WriteRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(kSection, "PrintWhat", nFPrintWhat);
  ini.WriteInteger(kSection, "PrintRange", nFPrintRange);
  ini.WriteString(kSection, "PrintMessages", sFPrintMessages.toStdString());
  ini.WriteInteger(kSection, "PrintOptHeader", Options.bFPrintOptHeader);
  ini.WriteInteger(kSection, "PrintOptHeaderSeparatorLine", Options.bFPrintOptHeaderSeparatorLine);
  ini.WriteInteger(kSection, "PrintOptFooter", Options.bFPrintOptFooter);
  ini.WriteInteger(kSection, "PrintOptFooterSeparatorLine", Options.bFPrintOptFooterSeparatorLine);
  ini.WriteInteger(kSection, "PrintOptMessagePerPage", Options.bFPrintOptMessagePerPage);
  ini.WriteInteger(kSection, "PrintOptLogo", Options.bFPrintOptLogo);
}

// Reads size and orientation from the shared printer. Both results are set on every path: an
// invalid page layout leaves them at "Unknown", and the function still returns true.
bool TFormMonitorPrintSetupDlg::GetPaperActive(QString &sPaperSize, QString &sPaperOrientation) {
  sPaperSize = sPaperOrientation = "Unknown";
  const QPageLayout layout = MonitorPrinter().pageLayout();
  if (!layout.isValid()) return true;
  sPaperSize = QString::fromStdString(PaperSizeName(layout.pageSize().windowsId()));
  sPaperOrientation = layout.orientation() == QPageLayout::Landscape ? "Landscape" : "Portrait";
  return true;
}

// Pushes the printer's state and the print choices into the widgets. It runs at show and again
// after the printer and page setup dialogs, so the fields must already hold the user's latest
// input or that input would be overwritten.
void TFormMonitorPrintSetupDlg::UpdateCaptions() {
  LabelPageSizeValue->setText("Unknown");
  LabelPageOrientationValue->setText("Unknown");
  const QString name = MonitorPrinter().printerName();
  // With no printer name the label keeps its earlier text, which is "Unknown" until a name has
  // been found.
  if (!name.isEmpty()) LabelPrinterNameValue->setText(name);
  QString size, orientation;
  if (GetPaperActive(size, orientation)) {
    LabelPageSizeValue->setText(size);
    LabelPageOrientationValue->setText(orientation);
  }
  const int what = ComboBoxPrintWhat->findData(static_cast<int>(nFPrintWhat));
  // A value with no matching entry selects the first one, since index -1 would leave the box
  // blank.
  ComboBoxPrintWhat->setCurrentIndex(what < 0 ? 0 : what);
  // Indexed by the TPrintRange value, so the order here has to follow the enum's numbering.
  QRadioButton *radio[] = {RadioButtonPrintAllMessages, RadioButtonPrintCurrentMessage,
                           RadioButtonPrintSelectedMessages, RadioButtonPrintRange};
  // Local copies, because the setters below emit signals whose handlers write nFPrintRange and
  // sFPrintMessages.
  const TPrintRange range = nFPrintRange;
  const QString messages = sFPrintMessages;
  radio[range]->setChecked(true);
  // Needed even after setChecked: a button that is already checked emits no toggled signal, and
  // the edit's enabled state would then not be brought up to date.
  RangeClicked(range);
  EditRange->setText(messages);
}

// Takes the final state straight from the widgets. The four radio buttons share a parent and so
// exclude one another, which means at most one of the tests assigns a range.
void TFormMonitorPrintSetupDlg::ButtonOkClick() {
  if (RadioButtonPrintAllMessages->isChecked()) nFPrintRange = prAllMessages;
  if (RadioButtonPrintCurrentMessage->isChecked()) nFPrintRange = prCurrentMessage;
  if (RadioButtonPrintSelectedMessages->isChecked()) nFPrintRange = prSelectedMessages;
  if (RadioButtonPrintRange->isChecked()) nFPrintRange = prMessages;
  sFPrintMessages = EditRange->text();
  nFPrintWhat = static_cast<TPrintWhat>(ComboBoxPrintWhat->currentData().toInt());
}

// Edits a copy: Options goes in before the dialog is shown, as its showEvent reads it, and comes
// back on acceptance alone. The result is written to the settings later, by hideEvent.
void TFormMonitorPrintSetupDlg::ButtonOptionsClick() {
  TFormMonitorPrintOptionsDlg dialog(this);
  dialog.Options = Options;
  if (ExecDialog(dialog) == QDialog::Accepted) Options = dialog.Options;
}
