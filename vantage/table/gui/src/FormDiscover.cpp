// The discovery window.
#include "tablegui/FormDiscover.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "kxqt/StatusPanels.h"
#include "querygui/Agent.h"
#include "table/DiscoveryRules.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr int kImageStart = 57, kImageRefresh = 11, kImageClear = 35, kImageAbort = 2, kImagePreferences = 34,
              kImageGoto = 63;
const char *const kColumnCaptions[] = {"No",
                                       "System Name",
                                       "System Address",
                                       "Port",
                                       "Transport",
                                       "Protocol",
                                       "Security Model",
                                       "Community",
                                       "Security User Name",
                                       "Up Time",
                                       "Contact Person",
                                       "System Location",
                                       "System Description",
                                       "Order Discovered"};

QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// The time of a log entry: short date, two blanks, long time with the
// milliseconds before " AM" or " PM" (else at the end).
QString LogTimeText(const QDateTime &time) {
  if (!time.isValid()) return {};
  const QLocale locale;
  QString clock = locale.toString(time.time(), QLocale::LongFormat);
  const QString ms = QString::asprintf(".%03d", time.time().msec());
  int at = clock.indexOf(QStringLiteral(" AM"));
  if (at < 0) at = clock.indexOf(QStringLiteral(" PM"));
  if (at >= 0)
    clock.insert(at, ms);
  else
    clock += ms;
  return locale.toString(time.date(), QLocale::ShortFormat) + QStringLiteral("  ") + clock;
}

// The log report's picture of each entry status.
constexpr int kLogStatusImages[] = {-1, 3, 2, 0, 6, 8, 7, 1};

QToolButton *ToolButton(QWidget *parent, const QString &hint, const kx::qt::ImageList &images, int image) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setIcon(images.Icon(image));
  button->setIconSize(QSize(16, 16));
  return button;
}

QComboBox *AddressBox(QWidget *parent, const QString &hint, const QString &text) {
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  box->setToolTip(hint);
  box->setEditText(text);
  box->setMinimumWidth(120);
  return box;
}

}  // namespace

TFormDiscover::TFormDiscover(QWidget *owner, TDiscoverWindowServices services)
    : QWidget(owner, Qt::Window), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Remote SNMP Agent Discovery"));
  RegisterVantageImages();
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  setWindowIcon(VantageWindowIcon("MICON_DISCOVER_MODERN"));
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  if (!services_.execDialog) services_.execDialog = [](QDialog &dialog) { return dialog.exec(); };
  if (!services_.printDialog)
    services_.printDialog = [](QPrinter &printer, QWidget *parent) {
      QPrintDialog dialog(&printer, parent);
      return dialog.exec() == QDialog::Accepted;
    };
  engine_ = std::make_unique<TDiscoveryEngine>(this);
  engine_->OnChanged = [this] { Refresh(); };
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  start_ = ToolButton(bar, QStringLiteral("Start Remote SNMP Agent Discovery"), actionImages_, kImageStart);
  refresh_ = ToolButton(bar, QStringLiteral("Refresh"), actionImages_, kImageRefresh);
  clear_ = ToolButton(bar, QStringLiteral("Clear Discovery Results"), actionImages_, kImageClear);
  abort_ = ToolButton(bar, QStringLiteral("Abort"), actionImages_, kImageAbort);
  first_ = AddressBox(bar, QStringLiteral("First Address to Discover"), QStringLiteral("0.0.0.1"));
  last_ = AddressBox(bar, QStringLiteral("Last Address to Discover"), QStringLiteral("0.0.0.254"));
  prefs_ = ToolButton(bar, QStringLiteral("SNMP Protocol Preferences"), actionImages_, kImagePreferences);
  fast_ = new QCheckBox(QStringLiteral("Fast discovery"), bar);
  fast_->setChecked(true);
  report_ = ToolButton(bar, QStringLiteral("Discovery log"), actionImages_, aiLog);
  print_ = ToolButton(bar, QStringLiteral("Print..."), actionImages_, aiPrint);
  gotoMain_ = ToolButton(bar, QStringLiteral("Go to Korinex Vantage"), actionImages_, kImageGoto);
  for (QWidget *w : std::initializer_list<QWidget *>{start_, refresh_, clear_, abort_, first_, last_, prefs_,
                                                     fast_, report_, print_})
    row->addWidget(w);
  row->addStretch(1);
  row->addWidget(gotoMain_);
  layout->addWidget(bar);
  list_ = new TKxListView(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ApplyListPreferences(*list_);
  std::vector<kx::qt::ListColumn> columns;
  for (const char *c : kColumnCaptions)
    columns.push_back({QString::fromLatin1(c), c == kColumnCaptions[0] ? 40 : 110});
  list_->Model().SetColumns(columns);
  list_->SetListModel(&list_->Model());
  list_->Model().SetTextCallback([this](int r, int c) { return CellText(r, c); });
  list_->SetOnColumnClick([this](TKxListView *, int column) { SortBy(column); });
  auto *menu = new QMenu(this);
  connect(menu->addAction(QStringLiteral("Add To Agent Profiles")), &QAction::triggered, this,
          [this] { AddToAgentProfiles(); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint &p) { menu->popup(list_->viewport()->mapToGlobal(p)); });
  layout->addWidget(list_, 1);
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->SetPanels({120, 60, 200, -1});
  layout->addWidget(statusBar_);
  Agent = std::make_unique<TAgent>(this);
  Agent->SetPreferencesSpeedButton(prefs_);
  Agent->OnAgentPropertiesChanged = [this](const void *) { engine_->ap.Copy(*Agent); };
  connect(start_, &QToolButton::clicked, this, [this] { SpeedButtonStartDiscoverClick(); });
  connect(abort_, &QToolButton::clicked, this, [this] { SpeedButtonCancelDiscoverClick(); });
  connect(clear_, &QToolButton::clicked, this, [this] { SpeedButtonClearDiscoverListViewClick(); });
  connect(refresh_, &QToolButton::clicked, this, [this] {
    SpeedButtonClearDiscoverListViewClick();
    SpeedButtonStartDiscoverClick();
  });
  connect(report_, &QToolButton::clicked, this, [this] { SpeedButtonReportClick(); });
  connect(print_, &QToolButton::clicked, this, [this] { SpeedButtonPrintPreviewClick(); });
  connect(gotoMain_, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
  resize(900, 420);
  Refresh();
}

TFormDiscover::~TFormDiscover() {
  engine_->OnChanged = nullptr;
  delete list_;  // it asks this window for its rows
  list_ = nullptr;
}

QString TFormDiscover::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

void TFormDiscover::SpeedButtonStartDiscoverClick() {
  engine_->bFFastDiscovery = fast_->isChecked();
  if (!engine_->Start(first_->currentText().toStdString(), last_->currentText().toStdString()) &&
      engine_->MaxQueries() == 0) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Discovery");
    spec.mainInstruction = QStringLiteral("Nothing to do!");
    spec.content = QStringLiteral("To start discover Start IP Address and End IP Address must be in range.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Information;
    (void)services_.showTaskDialog(spec, this);
  }
  Refresh();
}

void TFormDiscover::SpeedButtonCancelDiscoverClick() {
  engine_->Cancel();
  Refresh();
}

void TFormDiscover::SpeedButtonClearDiscoverListViewClick() {
  engine_->Clear();
  statusBar_->SetPanelText(2, QString());
  statusBar_->SetPanelText(3, QStringLiteral("Ready."));
}

void TFormDiscover::Refresh() {
  const bool running = engine_->Pending();
  for (QWidget *w : std::initializer_list<QWidget *>{start_, refresh_, clear_, first_, last_, prefs_})
    w->setEnabled(!running);
  abort_->setEnabled(running);
  const auto &agents = engine_->DiscoverList();
  if (order_.size() != agents.size()) {
    order_.resize(agents.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (sorted_ >= 0) {
      const int column = sorted_;
      sorted_ = -1;
      ascending_ = !ascending_;
      SortBy(column);
    }
  }
  list_->Model().SetRowCount(static_cast<int>(agents.size()));
  statusBar_->SetPanelText(
      0, running ? QString("%1 / %2").arg(engine_->QueriesCounter()).arg(engine_->MaxQueries())
                 : QStringLiteral("Ready."));
  statusBar_->SetPanelText(
      2,
      QString("New: %1 /  Total discovered: %2").arg(engine_->DiscoveredNodesCounter()).arg(agents.size()));
  statusBar_->SetPanelText(3, Q(engine_->StatusText()));
}

QString TFormDiscover::CellText(int row, int column) const {
  const auto &agents = engine_->DiscoverList();
  if (row < 0 || row >= static_cast<int>(order_.size())) return {};
  const TDiscoverDescriptor &d = *agents[static_cast<size_t>(order_[static_cast<size_t>(row)])];
  switch (column) {
    case 0:
      return QString::number(row + 1);
    case 1:
      return Q(d.sys.sysName);
    case 2:
      return Q(d.profile.sFAgentAddress);
    case 3:
      return QString::number(d.profile.dwFAgentSnmpPort);
    case 4:
      return Q(d.sFAgentTransport);
    case 5:
      return Q(d.profile.sSnmpProtocolVersion());
    case 6:
      return Q(d.profile.sSecurityModel());
    case 7:
      return Q(d.profile.sFCommunity);
    case 8:
      return Q(d.sSecurityUserName());
    case 9:
      return Q(d.sys.sysUpTime);
    case 10:
      return Q(d.sys.sysContact);
    case 11:
      return Q(d.sys.sysLocation);
    case 12:
      return Q(d.sys.sysDescr);
    default:
      return QString::number(d.nFNo + 1);
  }
}

void TFormDiscover::SortBy(int column) {
  ascending_ = column == sorted_ ? !ascending_ : true;
  sorted_ = column;
  const auto &agents = engine_->DiscoverList();
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const TDiscoverDescriptor &x = *agents[static_cast<size_t>(a)], &y = *agents[static_cast<size_t>(b)];
    int c = 0;
    if (column == 0 || column == 13)
      c = (x.nFNo > y.nFNo) - (x.nFNo < y.nFNo);
    else if (column == 3)
      c = (x.profile.dwFAgentSnmpPort > y.profile.dwFAgentSnmpPort) -
          (x.profile.dwFAgentSnmpPort < y.profile.dwFAgentSnmpPort);
    else if (column == 9)
      c = (x.sys.sysUpTimeTicks > y.sys.sysUpTimeTicks) - (x.sys.sysUpTimeTicks < y.sys.sysUpTimeTicks);
    if (c == 0 && column != 0 && column != 13 && column != 3 && column != 9) {
      // Text columns compare without regard to case.
      auto text = [&](const TDiscoverDescriptor &d) -> std::string {
        switch (column) {
          case 1:
            return d.sys.sysName;
          case 2:
            return d.profile.sFAgentAddress;
          case 4:
            return d.sFAgentTransport;
          case 5:
            return d.profile.sSnmpProtocolVersion();
          case 6:
            return d.profile.sSecurityModel();
          case 7:
            return d.profile.sFCommunity;
          case 8:
            return d.sSecurityUserName();
          case 10:
            return d.sys.sysContact;
          case 11:
            return d.sys.sysLocation;
          default:
            return d.sys.sysDescr;
        }
      };
      const int t = strcasecmp(text(x).c_str(), text(y).c_str());
      c = (t > 0) - (t < 0);
    }
    if (c == 0 && column != 0 && column != 13) {
      const int t = strcasecmp(x.sys.sysName.c_str(), y.sys.sysName.c_str());
      c = (t > 0) - (t < 0);
    }
    return ascending_ ? c < 0 : c > 0;
  });
  list_->SetSortDirection(ascending_);
  list_->SetColumnSorted(column);
  list_->Model().SetRowCount(static_cast<int>(order_.size()));
}

void TFormDiscover::AddToAgentProfiles() {
  std::vector<int> rows;
  for (int r : list_->SelectedRows())
    if (r >= 0 && r < static_cast<int>(order_.size())) rows.push_back(order_[static_cast<size_t>(r)]);
  const std::string folder = services_.agentProfilesFolder ? services_.agentProfilesFolder() : std::string();
  std::string name;
  const int saved = folder.empty() ? 0 : engine_->AddToAgentProfiles(rows, folder, &name);
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Korinex Vantage - Discovery");
  spec.commonButtons = kx::qt::TaskButtonOk;
  if (saved == 0) {
    spec.icon = kx::qt::TaskIcon::Error;
    spec.mainInstruction = QStringLiteral("Vantage Agent Profiles not imported.");
    spec.content = QStringLiteral("Failed to import Vantage Agent Profiles from Discovery.");
  } else {
    spec.icon = kx::qt::TaskIcon::Information;
    spec.mainInstruction = QStringLiteral("Vantage Agent Profiles imported.");
    spec.content =
        QString(
            "%1 Vantage Agent Profile%2 imported from Discovery to SNMP Agent Profiles folder\n\nSNMP "
            "Agent Profiles/%3.")
            .arg(saved)
            .arg(saved == 1 ? "" : "s")
            .arg(Q(name));
  }
  (void)services_.showTaskDialog(spec, this);
}

void TFormDiscover::SpeedButtonReportClick() {
  TFormGeneralReport report(this);
  report.setWindowTitle(QStringLiteral("Discovery Log"));
  report.SetNewColumnNames(QStringLiteral("Time"), QStringLiteral("Log Message"),
                           QStringLiteral("Extended Information"));
  kx::qt::ImageList statusImages(16, 16);
  (void)LoadImageListFromResource(statusImages, "STATUS_CENTER_IMAGE_LIST_MODERN", 32896);
  const auto &log = engine_->Log();
  if (log.empty()) report.AddItem(QStringLiteral("No log entries."), QString(), QString());
  for (const TDiscoveryLogEntry &entry : log) {
    const int status = entry.status >= 0 && entry.status < 8 ? entry.status : 0;
    report.AddItem(LogTimeText(entry.time), Q(entry.message), Q(entry.comment), &statusImages,
                   kLogStatusImages[status]);
  }
  (void)services_.execDialog(report);
}

void TFormDiscover::SpeedButtonPrintPreviewClick() {
  if (order_.empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Discovery");
    spec.mainInstruction = QStringLiteral("Nothing to do.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Information;
    (void)services_.showTaskDialog(spec, this);
    return;
  }
  QPrinter printer;
  if (!services_.printDialog(printer, this)) return;
  TFormPrintPreview form(this);
  TPrintPreview *preview = form.PrintPreview();
  preview->Printer().setPrinterName(printer.printerName());
  preview->Printer().setPageLayout(printer.pageLayout());
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  preview->Title = QStringLiteral("Korinex Vantage Agent Discovery Report");
  form.sHeaderLeft = QStringLiteral("Korinex Vantage");
  form.sHeaderRight = QStringLiteral("Discover Agents Report");
  form.sFooterLeft.clear();
  form.sFooterRight.clear();
  QFont font = list_->font();
  font.setPointSizeF(preview->font().pointSizeF());
  form.HeaderFont = form.FooterFont = form.PageFont = font;
  form.bPrintHeader = form.bPrintHeaderSeparatorLine = true;
  form.bPrintFooter = form.bPrintFooterSeparatorLine = true;
  form.bPrintLogoImage = true;
  form.bPrintSeparatorRectangle = false;
  preview->BeginDoc();
  PrintPreviewReport(form);
  preview->EndDoc();
  (void)services_.execDialog(form);
}

void TFormDiscover::PrintPreviewReport(TFormPrintPreview &form) {
  TPrintPreview *preview = form.PrintPreview();
  QPainter &canvas = preview->Canvas();
  constexpr int kPrinted = 9;
  // The community is masked here as in the log.
  auto text = [this](int row, int column) {
    if (column != 7) return CellText(row, column);
    const auto &agents = engine_->DiscoverList();
    const TDiscoverDescriptor &d = *agents[static_cast<size_t>(order_[static_cast<size_t>(row)])];
    return Q(MaskedCommunity(d.profile.sFCommunity));
  };
  const int rows = static_cast<int>(order_.size());
  const int left = 200, right = preview->PaperWidth() - 200;
  // Each column as wide as its widest text or caption and a gap; a table
  // wider than the page is printed in a font made smaller to fit.
  int widths[kPrinted];
  auto measure = [&](const QFontMetrics &metrics) {
    const int s = metrics.height() * 3 / 2;
    int total = 0;
    for (int c = 0; c < kPrinted; ++c) {
      int widest = metrics.horizontalAdvance(QString::fromLatin1(kColumnCaptions[c]));
      for (int r = 0; r < rows; ++r) widest = std::max(widest, metrics.horizontalAdvance(text(r, c)));
      widths[c] = widest + (c == 0 ? s * 150 / 100 : 0) + metrics.horizontalAdvance(QStringLiteral("XX"));
      total += widths[c];
    }
    return total;
  };
  QFont font = form.PageFont;
  const int total = measure(canvas.fontMetrics());
  if (total > right - left) {
    font.setPointSizeF(std::max(4.0, font.pointSizeF() * (right - left) / total * 0.98));
    TPrintPreview::SetCanvasFont(canvas, font);
    (void)measure(canvas.fontMetrics());
  }
  const QFontMetrics metrics = canvas.fontMetrics();
  const int h = metrics.height();
  const int s = h * 3 / 2;
  // The table starts below the page's logo.
  const int top = std::max(200, 102 + VantagePrintLogo().height() + h / 2);
  const int bottom = preview->PaperHeight() - 200;
  const int gap = metrics.horizontalAdvance(QStringLiteral("X"));
  auto draw = [&canvas, &metrics, gap](int x, int y, int width, const QString &t) {
    canvas.drawText(x, y + metrics.ascent(), metrics.elidedText(t, Qt::ElideRight, std::max(0, width - gap)));
  };
  int x = left;
  for (int c = 0; c < kPrinted; ++c) {
    draw(x, top, widths[c], QString::fromLatin1(kColumnCaptions[c]));
    x += widths[c];
  }
  int y = top + h * 3 / 2;
  const QIcon rowIcon = VantageWindowIcon("MICON_DISCOVER_MODERN");
  for (int r = 0; r < rows; ++r) {
    y += h;
    if (y + h > bottom) {
      preview->NewPage();
      TPrintPreview::SetCanvasFont(canvas, font);
      y = top + h;
    }
    x = left;
    canvas.drawPixmap(QRect(x, y, s, s), rowIcon.pixmap(16, 16));
    draw(x + s * 150 / 100, y, widths[0] - s * 150 / 100, text(r, 0));
    x += widths[0];
    for (int c = 1; c < kPrinted; ++c) {
      draw(x, y, widths[c], text(r, c));
      x += widths[c];
    }
  }
}
