// The print setup and print options dialogs of the main window.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "MainImages.h"
#include "common/RegistryIniFile.h"
#include "kxqt/QtText.h"
#include "main/PrintSetupDlg.h"
#include "monitor/MonitorViewRules.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kSection[] = "Preferences\\VantagePrintSetup";

// The printer's name as its label shows it: whole when it fits, else with
// the middle of what follows "Print to File (PDF): " (the file's path) left
// out, so that the kind and the file's name both stay in sight.
QString PrintSetupShownPrinterText(const QString &text, const QFontMetrics &metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const int colon = text.indexOf(QStringLiteral(": "));
  if (colon > 0) {
    const QString kind = text.left(colon + 2);
    const int room = width - metrics.horizontalAdvance(kind);
    if (room > metrics.horizontalAdvance(QStringLiteral("...")) * 3)
      return kind + metrics.elidedText(text.mid(colon + 2), Qt::ElideMiddle, room);
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

// A label that keeps its whole text (the tests and the tool tip read it)
// and paints it shortened to its width.
class TPrintSetupPrinterLabel : public QLabel {
 public:
  using QLabel::QLabel;
  [[nodiscard]] QSize minimumSizeHint() const override {
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Print to File (PDF)")),
                 QLabel::minimumSizeHint().height());
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                     PrintSetupShownPrinterText(text(), fontMetrics(), area.width()));
  }
};

// The five page options: caption, identifier, checked by default.
struct TPageOption {
  const char *caption;
  uint32_t id;
  bool byDefault;
};
constexpr TPageOption kPageOptions[] = {{"Print page header", 1, true},
                                        {"Print page header separator line", 2, true},
                                        {"Print page footer", 3, true},
                                        {"Print page footer separator line", 4, true},
                                        {"Print Vantage logo", 5, false}};

const char *OptionsCaption(TPrintWhat what) {
  switch (what) {
    case pwQueryResults:
      return "Print Options (Query Results)";
    case pwArbor:
      return "Print Options (MIB Tree)";
    case pwMibModules:
      return "Print Options (Loaded MIB Modules)";
    case pwPingResults:
      return "Print Options (Ping Results)";
  }
  return "Print Options";
}

QPixmap ImageOf(const kx::qt::ImageList &list, int index) {
  return index < list.Count() ? QPixmap::fromImage(list.Image(index)) : QPixmap();
}

const kx::qt::ImageList &ButtonImages() {
  static const kx::qt::ImageList list = MainImageList(QStringLiteral("BUTTONS_IMAGE_LIST_MODERN"));
  return list;
}

}  // namespace

// ---- options dialog ----------------------------------------------------------

TFormVantagePrintOptionsDlg::TFormVantagePrintOptionsDlg(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormVantagePrintOptionsDlg"));
  setWindowTitle(QStringLiteral("Print Options"));
  CheckBoxPlaceHolder =
      new QCheckBox(QStringLiteral("Dummy placeholder - dialog is automatically generated"), this);
  CheckBoxPlaceHolder->setGeometry(16, 16, 300, 21);
  CheckBoxPlaceHolder->hide();
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  ButtonDefault = new QPushButton(QStringLiteral("&Default"), this);
  ButtonOk = new QPushButton(QStringLiteral("O&K"), this);
  ButtonCancel = new QPushButton(QStringLiteral("C&ancel"), this);
  ButtonOk->setDefault(true);
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    ButtonOkClick();
    accept();
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  ScaleFormToScreenDpi(this, false);
}

TFormVantagePrintOptionsDlg::~TFormVantagePrintOptionsDlg() = default;

void TFormVantagePrintOptionsDlg::showEvent(QShowEvent *event) {
  if (FCheckBoxes.empty()) BuildCheckBoxes();
  QDialog::showEvent(event);
}

void TFormVantagePrintOptionsDlg::BuildCheckBoxes() {
  const QRect p = CheckBoxPlaceHolder->geometry();
  const int g = p.height() / 2;
  int y = p.top();
  for (size_t i = 0; i < FCheckBoxesStrings.size(); ++i) {
    const auto &[caption, flags] = FCheckBoxesStrings[i];
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("OptionsCheckBox") + QString::number(i));
    box->setGeometry(p.left(), y, p.width(), p.height());
    box->setChecked((flags & kOptionChecked) != 0);
    box->setProperty("tag", static_cast<int>(flags & 0xFFFFu));
    box->show();
    if (i == 0) box->setFocus();
    FCheckBoxes.push_back(box);
    y += p.height() + g;
  }
  for (size_t i = 1; i < FCheckBoxes.size(); ++i) setTabOrder(FCheckBoxes[i - 1], FCheckBoxes[i]);
  const int bevelTop = y + g / 2;
  Bevel1->setGeometry(p.left(), bevelTop, p.width(), 2);
  const int buttonsTop = bevelTop + g * 3 / 2;
  const int w = ButtonOk->sizeHint().width();
  const int h = ButtonOk->sizeHint().height();
  const int right = p.left() + p.width();
  ButtonCancel->setGeometry(right - w, buttonsTop, w, h);
  ButtonOk->setGeometry(right - 2 * w - g, buttonsTop, w, h);
  ButtonDefault->setGeometry(p.left(), buttonsTop, w, h);
  setFixedSize(right + p.left(), ButtonOk->geometry().bottom() + 1 + g * 3 / 2);
}

void TFormVantagePrintOptionsDlg::ButtonDefaultClick() {
  for (size_t i = 0; i < FCheckBoxes.size() && i < FCheckBoxesStrings.size(); ++i)
    FCheckBoxes[i]->setChecked((FCheckBoxesStrings[i].second & kOptionDefault) != 0);
}

void TFormVantagePrintOptionsDlg::ButtonOkClick() {
  for (QCheckBox *box : FCheckBoxes) {
    const uint32_t tag = static_cast<uint32_t>(box->property("tag").toInt());
    for (auto &[caption, flags] : FCheckBoxesStrings) {
      if ((flags & 0xFFFFu) != tag) continue;
      flags = box->isChecked() ? flags | kOptionChecked : flags & ~kOptionChecked;
    }
  }
}

// ---- setup dialog ------------------------------------------------------------

TFormVantagePrintSetupDlg::TFormVantagePrintSetupDlg(QPrinter &printer, QWidget *owner)
    : QDialog(owner), printer_(printer) {
  setObjectName(QStringLiteral("FormVantagePrintSetupDlg"));
  setWindowTitle(QStringLiteral("Vantage Print..."));
  auto *top = new QVBoxLayout(this);

  auto *whatRow = new QHBoxLayout;
  whatRow->addWidget(new QLabel(QStringLiteral("Print what:"), this));
  ComboBoxPrintWhat = new QComboBox(this);
  const std::pair<const char *, TPrintWhat> subjects[] = {{"Query results", pwQueryResults},
                                                          {"MIB Tree", pwArbor},
                                                          {"Loaded MIB Modules", pwMibModules},
                                                          {"Ping results", pwPingResults}};
  for (const auto &[text, value] : subjects) ComboBoxPrintWhat->addItem(QString::fromUtf8(text), value);
  ComboBoxPrintWhat->setCurrentIndex(0);
  whatRow->addWidget(ComboBoxPrintWhat, 1);
  top->addLayout(whatRow);

  auto *range = new QGroupBox(QStringLiteral(" Range "), this);
  auto *rangeGrid = new QGridLayout(range);
  RadioButtonPrintAll = new QRadioButton(QStringLiteral("Print &all"), range);
  RadioButtonPrintSelected = new QRadioButton(QStringLiteral("Print se&lected"), range);
  RadioButtonPrintFullTree = new QRadioButton(QStringLiteral("Print &full tree"), range);
  RadioButtonPrintDisplayedTree = new QRadioButton(QStringLiteral("Print &displayed tree"), range);
  rangeGrid->addWidget(RadioButtonPrintAll, 0, 0);
  rangeGrid->addWidget(RadioButtonPrintSelected, 1, 0);
  rangeGrid->addWidget(RadioButtonPrintFullTree, 0, 1);
  rangeGrid->addWidget(RadioButtonPrintDisplayedTree, 1, 1);
  top->addWidget(range);
  const std::pair<QRadioButton *, TPrintRange> radios[] = {{RadioButtonPrintAll, prAll},
                                                           {RadioButtonPrintSelected, prSelected},
                                                           {RadioButtonPrintFullTree, prFullTree},
                                                           {RadioButtonPrintDisplayedTree, prDisplayedTree}};
  for (const auto &[button, value] : radios)
    connect(button, &QRadioButton::toggled, this, [this, r = value](bool on) {
      if (on) nFPrintRange = r;
    });

  auto *printerBox = new QGroupBox(QStringLiteral(" Printer "), this);
  auto *printerGrid = new QGridLayout(printerBox);
  ImagePrinter = new QLabel(printerBox);
  printerGrid->addWidget(ImagePrinter, 0, 0);
  printerGrid->addWidget(new QLabel(QStringLiteral("Name"), printerBox), 0, 1);
  LabelPrinterNameValue = new TPrintSetupPrinterLabel(QStringLiteral("No printer selected"), printerBox);
  printerGrid->addWidget(LabelPrinterNameValue, 0, 2);
  ButtonPrintSetup = new QPushButton(QStringLiteral("Pr&int Setup"), printerBox);
  printerGrid->addWidget(ButtonPrintSetup, 0, 3);
  printerGrid->setColumnStretch(2, 1);
  top->addWidget(printerBox);

  auto *pageBox = new QGroupBox(QStringLiteral(" Page "), this);
  auto *pageGrid = new QGridLayout(pageBox);
  ImagePaper = new QLabel(pageBox);
  ImageOrientation = new QLabel(pageBox);
  LabelPageSizeValue = new QLabel(QStringLiteral("Unknown"), pageBox);
  LabelPageOrientationValue = new QLabel(QStringLiteral("Unknown"), pageBox);
  pageGrid->addWidget(ImagePaper, 0, 0);
  pageGrid->addWidget(new QLabel(QStringLiteral("Size"), pageBox), 0, 1);
  pageGrid->addWidget(LabelPageSizeValue, 0, 2);
  pageGrid->addWidget(ImageOrientation, 1, 0);
  pageGrid->addWidget(new QLabel(QStringLiteral("Orientation"), pageBox), 1, 1);
  pageGrid->addWidget(LabelPageOrientationValue, 1, 2);
  ButtonPageSetup = new QPushButton(QStringLiteral("Pa&ge Setup"), pageBox);
  pageGrid->addWidget(ButtonPageSetup, 0, 3);
  pageGrid->setColumnStretch(2, 1);
  top->addWidget(pageBox);

  auto *buttons = new QHBoxLayout;
  ButtonOptions = new QPushButton(QStringLiteral("&Options"), this);
  ButtonOk = new QPushButton(QStringLiteral("&Preview"), this);
  ButtonPrint = new QPushButton(QStringLiteral("P&rint"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
  ButtonOk->setDefault(true);
  buttons->addWidget(ButtonOptions);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonPrint);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);

  connect(ComboBoxPrintWhat, &QComboBox::activated, this, [this] { ComboBoxPrintWhatChange(); });
  connect(ButtonOptions, &QPushButton::clicked, this, [this] { ButtonOptionsClick(); });
  connect(ButtonPageSetup, &QPushButton::clicked, this, [this] { ButtonPageSetupClick(); });
  connect(ButtonPrintSetup, &QPushButton::clicked, this, [this] { ButtonPrintSetupClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] {
    ButtonOkClick();
    accept();
  });
  // Print: the same choices, printed on the chosen printer without the preview.
  connect(ButtonPrint, &QPushButton::clicked, this, [this] {
    ButtonOkClick();
    done(kPrintSetupPrint);
  });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  printerSelected = [](const QPrinter &p) {
    return p.outputFormat() == QPrinter::NativeFormat && !p.printerName().isEmpty() &&
           QPrinterInfo::availablePrinterNames().contains(p.printerName());
  };
  ScaleFormToScreenDpi(this, false);
  RadioButtonPrintAll->setChecked(true);
  nFPrintRange = prAll;
  ReadRegIni();
}

TFormVantagePrintSetupDlg::~TFormVantagePrintSetupDlg() = default;

void TFormVantagePrintSetupDlg::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const int32_t what = ini.ReadInteger(kSection, "PrintWhat", 0);
  const int32_t range = ini.ReadInteger(kSection, "PrintRange", 0);
  // Values outside the enumerations keep the creation values.
  if (what >= pwQueryResults && what <= pwPingResults) nFPrintWhat = static_cast<TPrintWhat>(what);
  if (range >= prAll && range <= prDisplayedTree) nFPrintRange = static_cast<TPrintRange>(range);
  bFPrintOptHeader = ini.ReadInteger(kSection, "PrintOptHeader", 1) != 0;
  bFPrintOptHeaderSeparatorLine = ini.ReadInteger(kSection, "PrintOptHeaderSeparatorLine", 1) != 0;
  bFPrintOptFooter = ini.ReadInteger(kSection, "PrintOptFooter", 1) != 0;
  bFPrintOptFooterSeparatorLine = ini.ReadInteger(kSection, "PrintOptFooterSeparatorLine", 1) != 0;
  bFPrintOptLogo = ini.ReadInteger(kSection, "PrintOptLogo", 0) != 0;
}

void TFormVantagePrintSetupDlg::WriteRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger(kSection, "PrintWhat", nFPrintWhat);
  (void)ini.WriteInteger(kSection, "PrintRange", nFPrintRange);
  (void)ini.WriteInteger(kSection, "PrintOptHeader", bFPrintOptHeader ? 1 : 0);
  (void)ini.WriteInteger(kSection, "PrintOptHeaderSeparatorLine", bFPrintOptHeaderSeparatorLine ? 1 : 0);
  (void)ini.WriteInteger(kSection, "PrintOptFooter", bFPrintOptFooter ? 1 : 0);
  (void)ini.WriteInteger(kSection, "PrintOptFooterSeparatorLine", bFPrintOptFooterSeparatorLine ? 1 : 0);
  (void)ini.WriteInteger(kSection, "PrintOptLogo", bFPrintOptLogo ? 1 : 0);
}

void TFormVantagePrintSetupDlg::showEvent(QShowEvent *event) {
  ApplyVisualStyle();
  UpdateCaptions();
  ComboBoxPrintWhatChange();
  QDialog::showEvent(event);
}

void TFormVantagePrintSetupDlg::hideEvent(QHideEvent *event) {
  WriteRegIni();
  QDialog::hideEvent(event);
}

void TFormVantagePrintSetupDlg::ApplyVisualStyle() {
  ImagePrinter->setPixmap(ImageOf(MainActionImages(), 18));
  ImagePaper->setPixmap(ImageOf(ButtonImages(), 23));
  ImageOrientation->setPixmap(ImageOf(ButtonImages(), 25));
}

void TFormVantagePrintSetupDlg::SetRange(TPrintRange range) {
  QRadioButton *const buttons[] = {RadioButtonPrintAll, RadioButtonPrintSelected, RadioButtonPrintFullTree,
                                   RadioButtonPrintDisplayedTree};
  buttons[range]->setChecked(true);
  nFPrintRange = range;
}

void TFormVantagePrintSetupDlg::ComboBoxPrintWhatChange() {
  if (ComboBoxPrintWhat->currentIndex() < 0) {
    nFPrintWhat = pwQueryResults;
    ComboBoxPrintWhat->setCurrentIndex(0);
    return;
  }
  nFPrintWhat = static_cast<TPrintWhat>(ComboBoxPrintWhat->currentData().toInt());
  const TPrintRange before = nFPrintRange;
  const bool tree = nFPrintWhat == pwArbor;
  RadioButtonPrintAll->setEnabled(!tree);
  RadioButtonPrintSelected->setEnabled(!tree);
  RadioButtonPrintFullTree->setEnabled(tree);
  RadioButtonPrintDisplayedTree->setEnabled(tree);
  if (tree)
    SetRange(nFPrintStoredRange == prDisplayedTree ? prDisplayedTree : prFullTree);
  else
    SetRange(nFPrintStoredRange == prSelected ? prSelected : prAll);
  nFPrintStoredRange = before;
}

void TFormVantagePrintSetupDlg::GetPaperActive(QString *paperSize, QString *orientation) {
  *paperSize = QStringLiteral("Unknown");
  *orientation = QStringLiteral("Unknown");
  const QPageLayout layout = printer_.pageLayout();
  if (!layout.isValid()) {
    *paperSize = QStringLiteral("Unknown paper size");
    *orientation = QStringLiteral("Portrait");
  } else {
    *paperSize = QString::fromStdString(PaperSizeName(layout.pageSize().windowsId()));
    *orientation = layout.orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                                  : QStringLiteral("Portrait");
  }
  ImageOrientation->setPixmap(ImageOf(ButtonImages(), *orientation == QStringLiteral("Landscape") ? 24 : 25));
}

void TFormVantagePrintSetupDlg::UpdateCaptions() {
  LabelPageSizeValue->setText(QStringLiteral("Unknown"));
  LabelPageOrientationValue->setText(QStringLiteral("Unknown"));
  // A PDF file chosen in the printer setup is the printer from then on.
  const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
  if (toFile) {
    LabelPrinterNameValue->setText(QStringLiteral("Print to File (PDF): ") + printer_.outputFileName());
    LabelPrinterNameValue->setToolTip(kx::qt::PlainToolTip(printer_.outputFileName()));
  }
  if (toFile || (printerSelected && printerSelected(printer_))) {
    if (!toFile && !printer_.printerName().isEmpty()) LabelPrinterNameValue->setText(printer_.printerName());
    QString size, orientation;
    GetPaperActive(&size, &orientation);
    LabelPageSizeValue->setText(size);
    LabelPageOrientationValue->setText(orientation);
  }
  const int index = ComboBoxPrintWhat->findData(static_cast<int>(nFPrintWhat));
  ComboBoxPrintWhat->setCurrentIndex(index);
  SetRange(nFPrintRange);
}

int TFormVantagePrintSetupDlg::RunDialog(QDialog &dialog) {
  if (dialogExec) return dialogExec(dialog);
  return ShowModalWithParent(&dialog, this, poOwnerFormCenter);
}

void TFormVantagePrintSetupDlg::ButtonOptionsClick() {
  TFormVantagePrintOptionsDlg dialog(this);
  dialog.setWindowTitle(QString::fromUtf8(OptionsCaption(nFPrintWhat)));
  bool *const fields[] = {&bFPrintOptHeader, &bFPrintOptHeaderSeparatorLine, &bFPrintOptFooter,
                          &bFPrintOptFooterSeparatorLine, &bFPrintOptLogo};
  std::vector<TPrintOptionString> strings;
  for (size_t i = 0; i < std::size(kPageOptions); ++i) {
    const TPageOption &o = kPageOptions[i];
    strings.emplace_back(QString::fromUtf8(o.caption),
                         o.id | (o.byDefault ? kOptionDefault : 0) | (*fields[i] ? kOptionChecked : 0));
  }
  dialog.SetCheckBoxes(strings);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  for (const auto &[caption, flags] : dialog.CheckBoxesStrings()) {
    const uint32_t id = flags & 0xFFFFu;
    if (id >= 1 && id <= std::size(kPageOptions)) *fields[id - 1] = (flags & kOptionChecked) != 0;
  }
}

void TFormVantagePrintSetupDlg::ButtonOkClick() {
  QRadioButton *const buttons[] = {RadioButtonPrintAll, RadioButtonPrintSelected, RadioButtonPrintFullTree,
                                   RadioButtonPrintDisplayedTree};
  for (int i = 0; i < 4; ++i)
    if (buttons[i]->isChecked()) {
      nFPrintRange = static_cast<TPrintRange>(i);
      break;
    }
  if (ComboBoxPrintWhat->currentIndex() >= 0)
    nFPrintWhat = static_cast<TPrintWhat>(ComboBoxPrintWhat->currentData().toInt());
}

void TFormVantagePrintSetupDlg::ButtonPageSetupClick() {
  QPageSetupDialog dialog(&printer_, this);
  (void)RunDialog(dialog);
  UpdateCaptions();
}

void TFormVantagePrintSetupDlg::ButtonPrintSetupClick() {
  QPrintDialog dialog(&printer_, this);
  (void)RunDialog(dialog);
  UpdateCaptions();
}

QString TFormVantagePrintSetupDlg::PrinterNameShown() const {
  return PrintSetupShownPrinterText(LabelPrinterNameValue->text(), LabelPrinterNameValue->fontMetrics(),
                                    LabelPrinterNameValue->contentsRect().width());
}
