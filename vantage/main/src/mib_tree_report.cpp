// The MIB tree report window.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "MainImages.h"
#include "common/MibServices.h"
#include "common/RegistryIniFile.h"
#include "kxqt/MessageBox.h"
#include "main/ArborReport.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/TaskMessages.h"

std::string FormatArborReportTime(double ms) {
  char text[64];
  const bool seconds = ms > 1000;
  std::snprintf(text, sizeof text, "%.2f", seconds ? ms / 1000 : ms);
  std::string s = text;
  if (const size_t dot = s.find('.'); dot != std::string::npos)
    s.replace(dot, 1, UserNumberFormat().DecimalSeparator);
  return s + (seconds ? " s" : " ms");
}

std::vector<TArborReportRow> ArborReportRows(const TArborViewNodesCunters &c, int treeItems,
                                             const std::vector<std::string> &loaded) {
  auto n = [](int32_t v) { return std::to_string(v); };
  auto t = [](double v) { return FormatArborReportTime(v); };
  std::vector<TArborReportRow> rows = {
      {"All nodes in MIB tree", 18, n(c.nFAllNodes), std::to_string(treeItems)},
      {},
      {"Object Identifiers", 0, n(c.nFNodesObjectIdentifier), ""},
      {"Object Types", 4, n(c.nFNodesObjectType), ""},
      {"Object Types - Tables", 2, n(c.nFNodesObjectTypeTable), ""},
      {"Object Types - Table Entries", 6, n(c.nFNodesObjectTypeEntry), ""},
      {"Module Identities", 37, n(c.nFNodesModuleIdentity), ""},
      {"Object Identities", 30, n(c.nFNodesObjectIdentity), ""},
      {"Object Groups", 31, n(c.nFNodesObjectGroup), ""},
      {"Module Compliances", 35, n(c.nFNodesModuleCompliance), ""},
      {"Agent Capabilities", 36, n(c.nFNodesAgentCapabilities), ""},
      {"Notification Types", 29, n(c.nFNodesNotificationType), ""},
      {"Notification Groups", 32, n(c.nFNodesNotificationGroup), ""},
      {"SNMPv1 Traps", 26, n(c.nFNodesTrapType), ""},
      {"SNMPv1 Traps Enterprises", 27, n(c.nFTrapEnterpriseNodes), ""},
      {"SNMPv1 Traps Modules", 16, n(c.nFTrapModuleNodes), ""},
      {"Textual conventions", 34, n(c.nFNodesTextualConventions), ""},
      {"Type assignments", 48, n(c.nFNodesTypeAssignment), ""},
      {"Root nodes", -1, n(c.nFArborViewHelperNodes), ""},
      {},
      {"Loaded MIB modules", 16, n(c.nFLoadedMibModules), ""},
      {"Available MIB modules", 16, n(c.nFRegisteredMibModules), ""},
      {"All MIB modules", 16, n(c.nFAllMibModules), ""},
      {},
      {"Last MIB load time", 40, t(c.doubleFLastLoadTimeMs), ""},
      {"Last load MIB Tree initialize time", 40, t(c.doubleFLastLoadInitializeArborViewTimeMs), ""},
      {"Last MIB unload time", 40, t(c.doubleFLastUnLoadTimeMs), ""},
      {"Last unload MIB Tree initialize time", 40, t(c.doubleFLastUnLoadInitializeArborViewTimeMs), ""},
      {},
      {"Last Initialize time", 40, t(c.doubleFLastInitAllTime), ""},
      {"Last Initialize MIB time", 40, t(c.doubleFLastInitMibTime), ""},
      {"Last Initialize Trap time", 40, t(c.doubleFLastInitTrapTime), ""},
      {"Last Initialize TC time", 40, t(c.doubleFLastInitTcTime), ""},
      {"Last Initialize TA time", 40, t(c.doubleFLastInitTaTime), ""},
      {},
      {"Loaded modules:", -1, "", ""},
  };
  for (size_t i = 0; i < loaded.size(); ++i) rows.push_back({std::to_string(i + 1), 16, loaded[i], ""});
  return rows;
}

namespace {
constexpr char kArborReportLayout[] = "Layouts\\ArborReport";
constexpr char kArborReportPreferences[] = "Preferences\\ArborReport";
}  // namespace

TFormArborReport::TFormArborReport(std::vector<TArborReportRow> rows, QWidget *parent)
    : QDialog(parent), rows_(std::move(rows)) {
  setObjectName(QStringLiteral("FormArborReport"));
  setWindowTitle(QStringLiteral("MIB Tree Report"));
  setMinimumSize(150, 150);
  resize(460, 520);
  ImageListReport = MainImageList(QStringLiteral("MIB_IMAGE_LIST_MODERN"));
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  SpeedButtonPrintPreview = new QToolButton(this);
  SpeedButtonPrintPreview->setAutoRaise(true);
  SpeedButtonPrintPreview->setToolTip(QStringLiteral("Print..."));
  if (MainActionImages().Count() > 18) SpeedButtonPrintPreview->setIcon(MainActionImages().Icon(18));
  bar->addWidget(SpeedButtonPrintPreview);
  bar->addStretch(1);
  layout->addLayout(bar);
  ListViewReport = new QTreeWidget(this);
  ListViewReport->setObjectName(QStringLiteral("ListViewReport"));
  ListViewReport->setRootIsDecorated(false);
  ListViewReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewReport->setAlternatingRowColors(true);
  ListViewReport->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Comment")});
  ListViewReport->header()->setMinimumSectionSize(30);
  {
    const auto ini = TRegistryIniFile::VantageSettings();
    ReadFormPlacement(*this, ini, kArborReportLayout, QRect(QPoint(20, 20), size()), minimumSize());
    const char *const names[] = {"NameWidth", "LeftWidth", "RightWidth"};
    // The Name column starts wide enough for the report's longest names.
    const int defaults[] = {200, 150, 150};
    for (int c = 0; c < 3; ++c)
      ListViewReport->setColumnWidth(
          c, std::max(10, static_cast<int>(ini.ReadInteger(kArborReportPreferences, names[c], defaults[c]))));
  }
  ListViewReport->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(ListViewReport, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ButtonOk = new QPushButton(QStringLiteral("O&K"), this);
  ButtonOk->setDefault(true);
  bottom->addWidget(ButtonOk);
  bottom->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom);
  layout->addLayout(bottom);
  PopupMenuReport = new QMenu(this);
  PopupMenuReport->addAction(QStringLiteral("&Copy"), this, [this] { MenuItemCopyClick(); });
  connect(ListViewReport, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenuReport->popup(ListViewReport->viewport()->mapToGlobal(p)); });
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(SpeedButtonPrintPreview, &QToolButton::clicked, this, [this] { SpeedButtonPrintPreviewClick(); });
  messageRunner = [this](const QString &text) {
    (void)kx::qt::MessageBox(this, text, windowTitle(), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
  };
  Fill();
}

TFormArborReport::~TFormArborReport() {
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kArborReportLayout);
  const char *const names[] = {"NameWidth", "LeftWidth", "RightWidth"};
  for (int c = 0; c < 3; ++c)
    (void)ini.WriteInteger(kArborReportPreferences, names[c], ListViewReport->columnWidth(c));
}

void TFormArborReport::Fill() {
  ListViewReport->clear();
  for (const TArborReportRow &row : rows_) {
    auto *item = new QTreeWidgetItem(ListViewReport);
    item->setText(0, QString::fromStdString(row.caption));
    item->setText(1, QString::fromStdString(row.value));
    item->setText(2, QString::fromStdString(row.comment));
    if (row.image >= 0 && row.image < ImageListReport.Count())
      item->setIcon(0, ImageListReport.Icon(row.image));
  }
}

void TFormArborReport::MenuItemCopyClick() {
  CopyListViewToClipboard(ListViewReport, false);
}

std::unique_ptr<TFormPrintPreview> TFormArborReport::MakePreview(const QPrinter *printer) {
  auto form = std::make_unique<TFormPrintPreview>(this);
  TPrintPreview *preview = form->PrintPreview();
  if (printer) preview->TakePrinter(*printer);
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  preview->Title = QStringLiteral("Korinex Vantage MIB Tree Report");
  form->sHeaderLeft = QStringLiteral("Korinex Vantage");
  form->sHeaderRight = QStringLiteral("MIB Tree Report");
  form->sFooterLeft.clear();
  form->sFooterRight.clear();
  QFont font = ListViewReport->font();
  font.setPointSizeF(preview->font().pointSizeF());
  form->HeaderFont = form->FooterFont = form->PageFont = font;
  form->nPrintRectangle = preview->PageBounds().adjusted(200, 200, -200, -200);
  form->bPrintHeaderSeparatorLine = form->bPrintFooterSeparatorLine = true;
  form->bPrintHeader = form->bPrintFooter = form->bPrintLogoImage = true;
  form->bPrintSeparatorRectangle = false;

  preview->BeginDoc();
  TPrintPreview::SetCanvasFont(preview->Canvas(), font);
  const QFontMetrics fm(preview->Canvas().font());
  const int h = fm.boundingRect(QStringLiteral("XX")).height();
  const int icon = fm.boundingRect(QStringLiteral("XXX")).height();
  const int offset = icon * 150 / 100;
  const int gap = fm.horizontalAdvance(QStringLiteral("XXX"));
  int widths[3] = {0, 0, 0};
  for (const TArborReportRow &row : rows_) {
    widths[0] = std::max(widths[0], fm.horizontalAdvance(QString::fromStdString(row.caption)));
    widths[1] = std::max(widths[1], fm.horizontalAdvance(QString::fromStdString(row.value)));
    widths[2] = std::max(widths[2], fm.horizontalAdvance(QString::fromStdString(row.comment)));
  }
  const QRect r = form->nPrintRectangle;
  const char *captions[3] = {"Name", "Value", "Comment"};
  int x[3] = {r.left(), r.left() + widths[0] + offset + gap,
              r.left() + widths[0] + widths[1] + 2 * (offset + gap)};
  // A long module name widens the value column; the comment column then
  // ends at the right edge instead of running off the paper, still clear of
  // the values of the rows that have a comment.
  const int commentWidth = std::max(widths[2], fm.horizontalAdvance(QString::fromUtf8(captions[2])));
  if (x[2] + commentWidth > r.right()) {
    int commented = 0;
    for (const TArborReportRow &row : rows_)
      if (!row.comment.empty())
        commented = std::max(commented, fm.horizontalAdvance(QString::fromStdString(row.value)));
    x[2] = std::max(r.right() - commentWidth, x[1] + commented + gap);
  }
  // The captions stand on the first page only.
  for (int c = 0; c < 3; ++c)
    preview->Canvas().drawText(x[c], r.top() + fm.ascent(), QString::fromUtf8(captions[c]));
  int y = r.top() + h * 3 / 2;
  for (const TArborReportRow &row : rows_) {
    if (y + h > r.bottom()) {
      preview->NewPage();
      TPrintPreview::SetCanvasFont(preview->Canvas(), font);
      y = r.top() + h;
    }
    QPainter &page = preview->Canvas();
    if (row.image >= 0 && row.image < ImageListReport.Count())
      page.drawImage(QRect(r.left(), y, icon, icon), ImageListReport.Image(row.image));
    page.drawText(x[0] + offset, y + fm.ascent(), QString::fromStdString(row.caption));
    page.drawText(x[1], y + fm.ascent(), QString::fromStdString(row.value));
    page.drawText(x[2], y + fm.ascent(), QString::fromStdString(row.comment));
    y += h;
  }
  preview->EndDoc();
  return form;
}

void TFormArborReport::SpeedButtonPrintPreviewClick() {
  if (ListViewReport->topLevelItemCount() == 0) {
    messageRunner(QStringLiteral("Nothing to do."));
    return;
  }
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::unique_ptr<TFormPrintPreview> form = MakePreview(&printer);
  (void)ShowModalWithParent(form.get(), this, poOwnerFormCenter);
}
