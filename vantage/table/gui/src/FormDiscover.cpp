// The discovery window.
#include "tablegui/FormDiscover.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "kxqt/StatusPanels.h"
#include "querygui/Agent.h"
#include "vantagecontrols/KxListView.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr int kImageStart = 57, kImageRefresh = 11, kImageClear = 35, kImageAbort = 2, kImagePreferences = 34,
              kImageGoto = 63;
const char *const kColumns[] = {"No",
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
  gotoMain_ = ToolButton(bar, QStringLiteral("Go to Korinex Vantage"), actionImages_, kImageGoto);
  for (QWidget *w :
       std::initializer_list<QWidget *>{start_, refresh_, clear_, abort_, first_, last_, prefs_, fast_})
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
  for (const char *c : kColumns) columns.push_back({QString::fromLatin1(c), c == kColumns[0] ? 40 : 110});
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
