// The info window's widgets bound to its model.
#include "mibnodegui/InfoForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "MibNodeGlyphs.h"
#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "kxqt/OwnerDataList.h"
#include "kxqt/StatusPanels.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/MibTreeDrag.h"
#include "vantagegui/VantageImages.h"
#include "vault/vault.h"

namespace {

constexpr int kAgentProfilesImage = 63;
constexpr int kProtocolPreferencesImage = 34;

TSemaphoreState LightOf(TInfoState state) {
  switch (state) {
    case IS_WORKING:
      return SEM_WORKING;
    case IS_READY:
      return SEM_GO;
    case IS_ERROR:
      return SEM_ERROR;
    default:
      return SEM_IDLE;
  }
}

// The node path of a result name ("ifDescr.2"): the node named before the
// first "." and its parents up to the root, as "(n) name" captions.
std::vector<std::pair<std::string, std::string>> NodePath(const std::string &name) {
  std::vector<std::pair<std::string, std::string>> path;
  const std::string nodeName = name.substr(0, name.find('.'));
  for (hVltNode node = FindMibNodeForName(nodeName); node; node = VltFindNodeParent(node)) {
    const std::string oid = MibNodeOidText(node);
    const size_t dot = oid.rfind('.');
    const std::string last = dot == std::string::npos ? oid : oid.substr(dot + 1);
    const std::string nodeText = MibNodeName(node);
    path.emplace_back("(" + last + ") " + nodeText, nodeText);
  }
  return path;
}

}  // namespace

namespace {
constexpr char kInfoLayout[] = "Layouts\\Info";
constexpr char kInfoPreferences[] = "Preferences\\Info";
}  // namespace

TInfoForm::TInfoForm(QWidget *parent, int selfIndex)
    : QWidget(parent, Qt::Window), model_(std::make_unique<TInfoWindowModel>(selfIndex)) {
  setObjectName("InfoForm");
  setAttribute(Qt::WA_DeleteOnClose);
  SetCaption("Info " + std::to_string(selfIndex + 1));
  BuildWindow();
  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(ComboBoxRSnmpAgent);
  Agent->SetPreferencesSpeedButton(SpeedButtonSnmpPreferences);
  Agent->SetSessionsSpeedButton(SpeedButtonSessions);
  Agent->OnAddressChanged = [this](const void *) {
    model_->Profile().sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    model_->Run();
  };
  Agent->OnAgentPropertiesChanged = [this](const void *sender) {
    model_->Profile().Copy(*Agent);
    if (sender == SpeedButtonSessions)
      ComboBoxRSnmpAgent->setEditText(QString::fromStdString(Agent->sFAgentAddress));
    model_->Profile().sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    const TAgentProfile &ap = model_->Profile();
    VTSecureBar->SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport,
                                   ap.dwFSecurityModel, ap.dwFSecurityLevel, StatusBar1);
    model_->Run();
  };
  VTSem = std::make_unique<TSemaphore>(this);
  VTSecureBar = std::make_unique<TSecureBar>(this);
  StatusBar1->SetPanelDrawer(0, [this](QPainter &p, const QRect &r) { VTSem->Update(p, r); });
  StatusBar1->SetPanelDrawer(3, [this](QPainter &p, const QRect &r) { VTSecureBar->SecurityUpdate(p, r); });
  model_->OnChanged = [this] { ModelChanged(); };
  model_->OnSecureBar = [this](TSnmpProtocolVersion version, TSnmpProtocolTransport transport,
                               TSecurityLevel level) {
    VTSecureBar->SetAllAndUpdateEx(version, transport, level, StatusBar1);
  };
  model_->OnLogError = [this](const std::string &text) {
    SetLogBox(false);
    ShowMibNodeMessage(this, text, "Error", TMibNodeMessage::Error);
  };
  ModelChanged();
  // Size, the Name and Syntax widths and the polling interval of the last
  // info window.
  const auto ini = TRegistryIniFile::VantageSettings();
  resize(std::max(200, static_cast<int>(ini.ReadInteger(kInfoLayout, "Width", 490))),
         std::max(150, static_cast<int>(ini.ReadInteger(kInfoLayout, "Height", 309))));
  InfoListView->header()->resizeSection(
      0, std::max(10, static_cast<int>(ini.ReadInteger(kInfoPreferences, "Name width", 170))));
  InfoListView->header()->resizeSection(
      1, std::max(10, static_cast<int>(ini.ReadInteger(kInfoPreferences, "Syntax width", 80))));
  EditPollingInterval->setValue(
      model_->SetPollingInterval(ini.ReadInteger(kInfoPreferences, "Polling interval", 60)));
}

TInfoForm::~TInfoForm() {
  {
    const auto ini = TRegistryIniFile::VantageSettings();
    (void)ini.WriteInteger(kInfoLayout, "Width", width());
    (void)ini.WriteInteger(kInfoLayout, "Height", height());
    for (int c = 0; c < 3; ++c)
      (void)ini.WriteInteger(kInfoPreferences,
                             c == 0   ? "Name width"
                             : c == 1 ? "Syntax width"
                                      : "Value width",
                             InfoListView->header()->sectionSize(c));
    (void)ini.WriteInteger(kInfoPreferences, "Polling interval", EditPollingInterval->value());
  }
  model_->OnChanged = nullptr;
  model_->OnSecureBar = nullptr;
  model_->OnLogError = nullptr;
  if (OnDestroyed) OnDestroyed(this);
}

void TInfoForm::BuildWindow() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QWidget(this);
  toolbar->setObjectName("PanelToolbar");
  auto *bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(4, 2, 4, 2);
  SpeedButtonRefresh = MibNodeSpeedButton(toolbar, "Refresh", TGlyphList::Actions, aiRefresh);
  SpeedButtonAbort = MibNodeSpeedButton(toolbar, "Abort", TGlyphList::Actions, aiAbort);
  SpeedButtonProperties = MibNodeSpeedButton(toolbar, "Info Window Properties", TGlyphList::Actions, 10);
  ComboBoxRSnmpAgent = new QComboBox(toolbar);
  ComboBoxRSnmpAgent->setEditable(true);
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxRSnmpAgent->setEditText("0.0.0.0");
  ComboBoxRSnmpAgent->setMinimumWidth(110);
  SpeedButtonSnmpPreferences = MibNodeSpeedButton(toolbar, "SNMP Protocol Preferences", TGlyphList::Actions,
                                                  kProtocolPreferencesImage);
  SpeedButtonSessions =
      MibNodeSpeedButton(toolbar, "Agent Profiles", TGlyphList::Actions, kAgentProfilesImage);
  CheckBoxPoll = new QCheckBox("&Poll every", toolbar);
  EditPollingInterval = new QSpinBox(toolbar);
  EditPollingInterval->setRange(kInfoMinPollingInterval, kInfoMaxPollingInterval);
  // A number typed out of the range is held at its nearer end.
  EditPollingInterval->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  EditPollingInterval->setValue(60);
  auto *seconds = new QLabel("seconds", toolbar);
  LogToFileCB = new QCheckBox("&Log", toolbar);
  LogToFileCB->setObjectName("LogToFileCB");
  CheckBoxPoll->setObjectName("CheckBoxPoll");
  SpeedButtonGotoMain = MibNodeSpeedButton(toolbar, "Go to Korinex Vantage", TGlyphList::Buttons, 7);
  for (QWidget *w :
       std::initializer_list<QWidget *>{SpeedButtonRefresh, SpeedButtonAbort, SpeedButtonProperties,
                                        ComboBoxRSnmpAgent, SpeedButtonSnmpPreferences, SpeedButtonSessions,
                                        CheckBoxPoll, EditPollingInterval, seconds, LogToFileCB})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(SpeedButtonGotoMain);
  layout->addWidget(toolbar);

  // The list takes the preferences' line colouring and watermark.
  InfoListView = new TKxListView(this);
  InfoListView->setObjectName("InfoListView");
  ApplyListPreferences(*InfoListView);
  listModel_ = &InfoListView->Model();
  listModel_->SetColumns({{"Name", 170}, {"Syntax", 80}, {"Value", 200}});
  listModel_->SetTextCallback([this](int row, int column) {
    const TInfoRow r = model_->Row(static_cast<size_t>(row));
    const std::string &text = column == 0 ? r.name : column == 1 ? r.syntax : r.value;
    return QString::fromStdString(text);
  });
  // The Value column takes the rest of the list's width.
  InfoListView->header()->setStretchLastSection(true);
  InfoListView->setContextMenuPolicy(Qt::CustomContextMenu);
  // A node dragged from the main window's MIB tree joins the set, which then
  // runs: the tree's root (which has no OID) as the whole tree from "0".
  AcceptMibTreeDrops(InfoListView, [this](const TMibTreeNodeDrag &drag) {
    model_->DropTreeNode(drag.oid, drag.oid.empty());
  });
  layout->addWidget(InfoListView, 1);

  StatusBar1 = new kx::qt::StatusPanels(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->SetPanels({56, 50, 100, 90, 50, 50, -1});
  layout->addWidget(StatusBar1);

  pollTimer_ = new QTimer(this);
  pollTimer_->setInterval(1000);
  connect(pollTimer_, &QTimer::timeout, this, [this] { model_->Tick(); });
  pollTimer_->start();
  connect(SpeedButtonRefresh, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(SpeedButtonAbort, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(SpeedButtonProperties, &QToolButton::clicked, this, [this] { SpeedButtonPropertiesClick(); });
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [] { MibNodeMainToFront(); });
  connect(CheckBoxPoll, &QCheckBox::toggled, this, [this](bool on) {
    model_->SetPollingInterval(EditPollingInterval->value());
    model_->SetPolling(on);
  });
  connect(EditPollingInterval, &QSpinBox::editingFinished, this, [this] {
    const int before = model_->PollingInterval();
    EditPollingInterval->setValue(model_->SetPollingInterval(EditPollingInterval->value()));
    // A new interval counts from now: the set runs at once and, while
    // polling, the countdown starts again with the new interval. (The box
    // also reports leaving it for another window; an unchanged number
    // changes nothing.)
    if (model_->PollingInterval() == before) return;
    if (model_->Polling()) {
      model_->SetPolling(false);
      model_->SetPolling(true);
    } else {
      SpeedButtonRefreshClick();
    }
  });
  connect(LogToFileCB, &QCheckBox::toggled, this, [this](bool on) {
    if (settingBox_ || !shown_) return;
    if (!model_->SetLogging(on)) SetLogBox(false);
  });
  connect(InfoListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { ShowPopup(at); });
  StatusBar1->SetPanelClickHandler([](int) {});
}

void TInfoForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (model_->LogFileName().empty())
    model_->SetLogFileName(InfoLogFileName(GlobalParameters.szVantageLogPath, SelfIndex()));
}

void TInfoForm::SetAgentProfile(const TAgentProfile &profile) {
  model_->Profile().Copy(profile);
  Agent->Copy(profile);
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(profile.sFAgentAddress));
  VTSecureBar->SetAllAndUpdateEx(profile.dwFSnmpProtocolVersion, profile.dwFSnmpProtocolTransport,
                                 profile.dwFSecurityModel, profile.dwFSecurityLevel, StatusBar1);
  ModelChanged();
}

void TInfoForm::AddStandardInfo() {
  model_->AddStandardInfo(GlobalParameters.szVantageInfoPath);
}

void TInfoForm::SetPollBox(bool on) {
  if (CheckBoxPoll->isChecked() != on) CheckBoxPoll->setChecked(on);
}

void TInfoForm::SetLogBox(bool on) {
  if (LogToFileCB->isChecked() == on) return;
  if (!on || !shown_) {
    settingBox_ = true;
    LogToFileCB->setChecked(on);
    settingBox_ = false;
    if (!on) (void)model_->SetLogging(false);
    return;
  }
  LogToFileCB->setChecked(true);
}

void TInfoForm::SetCaption(const std::string &caption) {
  SelfCaption = caption;
  if (!fileName_.empty()) SelfCaption += " - [" + fileName_ + "]";
  setWindowTitle(QString::fromStdString(SelfCaption));
  if (MenuItem) MenuItem->setText(MenuText());
}

QString TInfoForm::MenuText() const {
  QString text = QStringLiteral("Info %1  ").arg(SelfIndex() + 1) +
                 QString::fromStdString(model_->Profile().sFAgentAddress);
  if (!fileName_.empty())
    text += QStringLiteral(" - [") + QString::fromStdString(fileName_) + QStringLiteral("]");
  return text;
}

void TInfoForm::ModelChanged() {
  const TInfoState state = model_->State();
  const bool idle = state != IS_WORKING;
  SpeedButtonRefresh->setEnabled(idle);
  SpeedButtonAbort->setEnabled(!idle);
  SpeedButtonProperties->setEnabled(idle);
  ComboBoxRSnmpAgent->setEnabled(idle);
  SpeedButtonSnmpPreferences->setEnabled(idle);
  SpeedButtonSessions->setEnabled(idle);
  VTSem->SetSemaphoreState(LightOf(state));
  for (int panel : {1, 2, 4, 5, 6})
    StatusBar1->SetPanelText(panel, QString::fromStdString(model_->Panel(panel)));
  const int rows = static_cast<int>(model_->Shown().size());
  if (idle && (rows != shownRows_ || state == IS_READY)) {
    listModel_->SetRowCount(rows);
    shownRows_ = rows;
  }
  if (state == IS_ERROR && rows == 0) listModel_->SetRowCount(0);
  SetCaption(model_->TitleText());
  StatusBar1->update();
}

void TInfoForm::SpeedButtonRefreshClick() {
  model_->Profile().sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  model_->Run();
}

void TInfoForm::SpeedButtonPropertiesClick() {
  TFormInfoProperties dialog(this);
  dialog.sInfoFolder = GlobalParameters.szVantageInfoPath;
  dialog.SetQueryList(model_->QuerySet());
  dialog.SetLogFileName(model_->LogFileName());
  (void)dialog.ap->Copy(model_->Profile());
  if (RunMibNodeModal(&dialog, this) != QDialog::Accepted) return;
  fileName_ = dialog.FileName();
  model_->SwitchLogFile(dialog.LogFileName());
  model_->ReplaceQuerySet(dialog.GetQueryList());
  SetCaption(model_->TitleText());
}

void TInfoForm::SpeedButtonCopyClick() {
  QApplication::clipboard()->setText(QString::fromStdString(model_->CopyText()));
}

void TInfoForm::BuildPopup(QMenu *menu, int row) {
  menu->clear();
  if (row >= 0 && row < static_cast<int>(model_->Shown().size())) {
    const std::string name = model_->Row(static_cast<size_t>(row)).name;
    const auto path = NodePath(name);
    if (!path.empty()) {
      menu->addAction("&Set...", this, [this, name] {
        const size_t dot = name.find('.');
        const std::string node = name.substr(0, dot);
        const std::string index = dot == std::string::npos ? std::string() : name.substr(dot + 1);
        model_->Profile().sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
        ShowMibSetDialog(model_->Profile(), MibNodeOidText(FindMibNodeForName(node)), index);
      });
      menu->addSeparator();
      for (const auto &[caption, node] : path)
        menu->addAction(QString::fromStdString(caption), this, [node] { ShowMibNodeProperties(node); });
      menu->addSeparator();
    }
  }
  menu->addAction("&Copy", this, [this] { SpeedButtonCopyClick(); });
  menu->addSeparator();
  menu->addAction("&Properties...", this, [this] { SpeedButtonPropertiesClick(); });
}

void TInfoForm::ShowPopup(const QPoint &at) {
  const QModelIndex index = InfoListView->indexAt(at);
  if (index.isValid()) InfoListView->setCurrentIndex(index);
  QMenu menu(this);
  BuildPopup(&menu, index.isValid() ? index.row() : -1);
  menu.exec(InfoListView->viewport()->mapToGlobal(at));
}

TInfoForm *OpenInfoWindow(QWidget *owner, int selfIndex, const TAgentProfile &profile,
                          const std::string &root, bool poll, bool log,
                          std::function<void(TInfoForm *)> onDestroyed) {
  auto *form = new TInfoForm(owner, selfIndex);
  form->OnDestroyed = std::move(onDestroyed);
  form->SetAgentProfile(profile);
  if (root.empty())
    form->AddStandardInfo();
  else
    form->SetRootNode(root);
  form->show();
  if (poll) form->EnablePolling();
  if (log) form->EnableLogging();
  // Polling and logging run the set themselves.
  if (!poll && !log) form->SpeedButtonRefreshClick();
  return form;
}
