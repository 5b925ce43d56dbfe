// The comparison report window.
#include "snapshotgui/FormAgentSnapshotReport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "snapshotgui/SnapshotServices.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kReportPreferences[] = "Preferences\\AgentSnapshotReport";
// The layout name below "Layouts\": position and size together.
constexpr char kReportLayout[] = "AgentSnapshotReport";
const QStringList kCaptions = {"Compare", "Left side", "Right side"};

QString TimeText(double t) {
  return t == 0 ? QString() : QString::fromStdString(DateTimeToText(t));
}

}  // namespace

TFormAgentSnapshotReport::TFormAgentSnapshotReport(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Comparison report"));
  RegisterVantageImages();
  (void)LoadImageListFromResource(images_, "MIB_COMPARE_TYPE_IMAGE_LIST_MODERN", 0x008080);
  kx::qt::ImageList actions(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  print_ = new QToolButton(this);
  print_->setToolTip(QStringLiteral("Print..."));
  print_->setIcon(actions.Icon(aiPrint));
  print_->setAutoRaise(true);
  connect(print_, &QToolButton::clicked, this, [this] { SpeedButtonPrintPreviewClick(); });
  bar->addWidget(print_);
  bar->addStretch(1);
  layout->addLayout(bar);
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setColumnCount(3);
  list_->setHeaderLabels(kCaptions);
  list_->header()->setMinimumSectionSize(30);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsClickable(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAlternatingRowColors(SnapshotPreferences().bUseAlternateLineColorInLists);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  menu_ = new QMenu(this);
  QAction *copy = menu_->addAction(actions.Icon(aiCopy), QStringLiteral("&Copy"));
  connect(copy, &QAction::triggered, this, [this] { MenuItemCopyClick(); });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
  layout->addWidget(list_, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto *ok = new QPushButton(QStringLiteral("O&K"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  // A report never placed opens centred on the screen with its designed size.
  int32_t top = 0, left = 0, height = 282, width = 532;
  ReadFormLayout(kReportLayout, &top, &left, &height, &width);
  SetUserPlaced(*this, FormPositionSaved(kReportLayout));
  move(left, top);
  resize(width, height);
}

TFormAgentSnapshotReport::~TFormAgentSnapshotReport() {
  WriteFormLayout(kReportLayout, y(), x(), height(), width());
}

void TFormAgentSnapshotReport::FillList() {
  list_->clear();
  struct Row {
    const char *caption;
    int image;
    std::function<QString(const TComparisonReport &)> value;
  };
  const Row rows[] = {
      {"Agent", 6, [](const TComparisonReport &r) { return QString::fromStdString(r.sAgentName); }},
      {"File", 7, [](const TComparisonReport &r) { return QString::fromStdString(r.sFileName); }},
      {"Start snapshot", 8, [](const TComparisonReport &r) { return TimeText(r.nStartTime); }},
      {"End snapshot", 8, [](const TComparisonReport &r) { return TimeText(r.nEndTime); }},
      {"Objects", 9, [](const TComparisonReport &r) { return QString::number(r.nAll); }},
      {"Matches", 1, [](const TComparisonReport &r) { return QString::number(r.nMatches); }},
      {"Mismatches", 2, [](const TComparisonReport &r) { return QString::number(r.nMismatches); }},
      {"Syntax mismatches", 5,
       [](const TComparisonReport &r) { return QString::number(r.nSyntaxMismatches); }},
      {"Orphans", 3, [](const TComparisonReport &r) { return QString::number(r.nOrphans); }},
  };
  for (const Row &row : rows) {
    auto *item = new QTreeWidgetItem(
        list_, {QString::fromLatin1(row.caption), row.value(LeftSide), row.value(RightSide)});
    item->setIcon(0, images_.Icon(row.image));
  }
  // All nine rows show without scrolling, whatever size was stored.
  const int rowHeight = std::max(list_->sizeHintForRow(0), list_->fontMetrics().height() + 4);
  list_->setMinimumHeight(list_->header()->sizeHint().height() + rowHeight * list_->topLevelItemCount() +
                          2 * list_->frameWidth() + 4);
  resize(size().expandedTo(minimumSizeHint()));
}

void TFormAgentSnapshotReport::FitColumns(int w, int &name, int &left, int &right) {
  if (name > w / 2) name = w / 3;
  if (name + left > 2 * w / 3) left = 2 * w / 3 - name;
  right = w - name - left - 22;
}

void TFormAgentSnapshotReport::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  layout()->activate();
  const auto ini = TRegistryIniFile::VantageSettings();
  int name = ini.ReadInteger(kReportPreferences, "NameWidth", 100);
  int left = ini.ReadInteger(kReportPreferences, "LeftWidth", 150);
  int right = ini.ReadInteger(kReportPreferences, "RightWidth", 150);
  FitColumns(list_->width(), name, left, right);
  list_->setColumnWidth(0, name);
  list_->setColumnWidth(1, left);
  list_->setColumnWidth(2, std::max(30, right));
  FillList();
}

void TFormAgentSnapshotReport::hideEvent(QHideEvent *event) {
  const auto ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(kReportPreferences, "NameWidth", list_->columnWidth(0));
  ini.WriteInteger(kReportPreferences, "LeftWidth", list_->columnWidth(1));
  ini.WriteInteger(kReportPreferences, "RightWidth", list_->columnWidth(2));
  QDialog::hideEvent(event);
}

QString TFormAgentSnapshotReport::CopyText() const {
  std::vector<QStringList> rows;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = list_->topLevelItem(i);
    rows.push_back({item->text(0), item->text(1), item->text(2)});
  }
  return ListTableText(kCaptions, rows);
}

void TFormAgentSnapshotReport::MenuItemCopyClick() {
  QApplication::clipboard()->setText(CopyText());
}

void TFormAgentSnapshotReport::DrawPage(QPainter &canvas, const QRect &area) {
  const QFontMetrics fm = canvas.fontMetrics();
  const int h = fm.height();
  const int i = fm.height() * 150 / 100;
  const int pad = i + fm.horizontalAdvance(QStringLiteral("XXX"));
  int a = 0, b = 0, c = 0;
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = list_->topLevelItem(r);
    a = std::max(a, fm.horizontalAdvance(item->text(0)));
    b = std::max(b, fm.horizontalAdvance(item->text(1)));
    c = std::max(c, fm.horizontalAdvance(item->text(2)));
  }
  a += pad, b += pad, c += pad;
  const int left = area.left(), top = area.top();
  auto text = [&](int x, int y, const QString &t) { canvas.drawText(x, y + fm.ascent(), t); };
  text(left, top, kCaptions[0]);
  text(left + a, top, kCaptions[1]);
  text(left + a + b, top, kCaptions[2]);
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    const QTreeWidgetItem *item = list_->topLevelItem(r);
    const int y = top + 2 * h + r * (3 * h / 2);
    canvas.drawPixmap(QRect(left, y, h, h), item->icon(0).pixmap(32, 32));
    text(left + i, y, item->text(0));
    text(left + a, y, item->text(1));
    text(left + a + b, y, item->text(2));
  }
}

std::unique_ptr<TFormPrintPreview> TFormAgentSnapshotReport::PreparePreview(const QPrinter *printer) {
  auto preview = std::make_unique<TFormPrintPreview>(this);
  preview->setWindowTitle(QStringLiteral("Korinex Vantage Agent Snapshot Report"));
  preview->sHeaderLeft = QStringLiteral("Korinex Vantage");
  preview->sHeaderRight = QStringLiteral("Agent Snapshot Report");
  preview->sFooterLeft.clear();
  preview->sFooterRight.clear();
  preview->HeaderFont = preview->FooterFont = preview->PageFont = list_->font();
  preview->bPrintHeader = preview->bPrintFooter = true;
  preview->bPrintHeaderSeparatorLine = preview->bPrintFooterSeparatorLine = true;
  preview->bPrintLogoImage = true;
  preview->bPrintSeparatorRectangle = false;
  TPrintPreview *pages = preview->PrintPreview();
  if (printer) {
    pages->TakePrinter(*printer);
    pages->UsePrinterOptions(pages->Printer().pageLayout());
  }
  pages->BeginDoc();
  QPainter &canvas = pages->Canvas();
  TPrintPreview::SetCanvasFont(canvas, list_->font());
  DrawPage(canvas, QRect(QPoint(200, 200), QPoint(pages->PaperWidth() - 200, pages->PaperHeight() - 200)));
  pages->EndDoc();
  return preview;
}

void TFormAgentSnapshotReport::SpeedButtonPrintPreviewClick() {
  if (list_->topLevelItemCount() == 0) {
    SnapshotInformation(this, QStringLiteral("Nothing to do."));
    return;
  }
  // The pages are laid out on the paper chosen in the dialog.
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  auto preview = PreparePreview(&printer);
  ShowModalWithParent(preview.get(), this, poOwnerFormCenter);
}
