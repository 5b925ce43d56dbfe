// The agent compare window: sides, walks, compare types, differences,
// report, files and state.
#include "snapshotgui/FormAgentSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <thread>

#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "kxqt/Colors.h"
#include "kxqt/StatusPanels.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/FormAgentSnapshotPreferences.h"
#include "snapshotgui/FormAgentSnapshotReport.h"
#include "vantagecontrols/KxCompareCanvas.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kLayout[] = "Layouts\\AgentSnapshot";
constexpr char kPreferences[] = "Preferences\\AgentSnapshot";

// Indexed by TCompareSideId, so csLeft is 0 and csRight is 1; BuildStatusBar relies on the same
// numbers to give the sides panels 3 and 4.
const char *kSideWord[] = {"left", "right"};

}  // namespace

// The tag is what tree_.Build receives, and SetCompareType finds the menu entry by it; the order
// here is just the order of the menu. The list is built once, at the first call.
const std::array<TCompareTypeItem, 9> &CompareTypeItems() {
  static const std::array<TCompareTypeItem, 9> items = {{
      {ctShowAll, "Show All", "Show All"},
      {ctOnlyMatches, "Only Matches", "Show Only Matches"},
      {ctOnlyMismatches, "Only Mismatches", "Show Only Mismatches"},
      {ctMismatchesAndOrphans, "Mismatches And Orphans", "Show Mismatches And Orphans"},
      {ctNoOrphans, "No Orphans", "Show No Orphans"},
      {ctOnlyOrphans, "Only Orphans", "Show Only Orphans"},
      {ctOnlyLeftOrphans, "Only Left Orphans", "Show Only Left Orphans"},
      {ctOnlyRightOrphans, "Only Right Orphans", "Show Only Right Orphans"},
      {ctOnlySyntaxMismatches, "Only Syntax Mismatches", "Show Only Syntax Mismatches"},
  }};
  return items;
}

// Builds and connects the widgets. Settings, column widths and the first walks wait for the first
// showEvent, so whoever opens the window can set both sides' profiles in between.
TFormAgentSnapshot::TFormAgentSnapshot(QWidget *owner) : QWidget(owner, Qt::Window) {
  setWindowTitle(QStringLiteral("Agent Snapshot"));
  setWindowIcon(VantageWindowIcon("MICON_AGENT_COMPARE_MODERN"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  BuildToolBar(layout);
  view_ = new TSnapshotTreeView(tree_, this);
  layout->addWidget(view_, 1);
  QMenu *menu = view_->PopupMenu();
  auto *next = new QAction(QStringLiteral("Next difference"), this);
  next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  auto *prev = new QAction(QStringLiteral("Previous difference"), this);
  prev->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  // Adding the actions to the window itself lets Ctrl+N and Ctrl+P work while the popup menu is
  // closed.
  for (QAction *a : {next, prev}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(next, &QAction::triggered, this, [this] { SelectPrevNextDifference(true); });
  connect(prev, &QAction::triggered, this, [this] { SelectPrevNextDifference(false); });
  QAction *first = menu->actions().value(0);
  menu->insertActions(first, {next, prev});
  menu->insertSeparator(first);
  // The expand and collapse items belong to the one-sided windows.
  menu->removeAction(view_->ActionExpand);
  menu->removeAction(view_->ActionCollapse);
  // OID, syntax and value of the selected row side by side: the left
  // side's text above the right side's, marked from where they differ.
  auto *canvasBox = new QHBoxLayout;
  canvasBox->setContentsMargins(2, 0, 2, 0);
  canvasBox->setSpacing(2);
  QFont fixed = kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed);
  for (TKxCompareCanvas *&canvas : canvases_) {
    canvas = new TKxCompareCanvas(this);
    canvas->setFont(fixed);
    canvas->SetBevelOuter(TKxCompareCanvas::bvLowered);
    canvas->SetScrollBars(TKxCompareCanvas::ssHorizontal);
    canvas->setMinimumHeight(2 * QFontMetrics(fixed).height() + 6);
    canvasBox->addWidget(canvas, 1);
  }
  layout->addLayout(canvasBox);
  // t starts fresh for each selection, so where RowTexts fills in nothing the canvases do not go
  // on showing the previous row.
  view_->OnSelectionChanged = [this](kx::qt::TreeItem item) {
    TSnapshotRowTexts t;
    (void)tree_.RowTexts(item, t);
    const std::array<std::pair<std::string, std::string>, 3> texts = {
        {{t.oid, t.rightOid}, {t.syntax, t.rightSyntax}, {t.value, t.rightValue}}};
    for (size_t i = 0; i < canvases_.size(); ++i) {
      canvases_[i]->SetTextLeft(Q(texts[i].first));
      canvases_[i]->SetTextRight(Q(texts[i].second));
    }
  };
  auto *bars = new QHBoxLayout;
  bars->setContentsMargins(2, 0, 2, 0);
  barsRow_ = bars;
  BuildSide(csLeft, bars);
  BuildSide(csRight, bars);
  layout->addLayout(bars);
  connect(view_->Header(), &QHeaderView::sectionResized, this, [this] { LayoutBars(); });
  view_->AddressBarMinimum = [this] { return AddressBarMinimum(); };
  BuildStatusBar(layout);
  resize(900, 520);
}

// The walks stop first, since no event follows an Abort: none can then call into a window that is
// being taken apart. The tree drops its rows next, while the records they point at still exist,
// and the window list hears last that this window is gone.
TFormAgentSnapshot::~TFormAgentSnapshot() {
  for (Side &side : sides_) side.walk.Abort();
  tree_.Clear();
  if (SnapshotWindowServices().windowListChanged) SnapshotWindowServices().windowListChanged(this, {}, false);
}

void TFormAgentSnapshot::ClearCanvases() {
  for (TKxCompareCanvas *canvas : canvases_) {
    canvas->SetTextLeft({});
    canvas->SetTextRight({});
  }
}

void TFormAgentSnapshot::BuildToolBar(QVBoxLayout *layout) {
  RegisterVantageImages();
  kx::qt::ImageList actions(16, 16), buttons(16, 16), types(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(types, "MIB_COMPARE_TYPE_IMAGE_LIST_MODERN", 0x008080);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 0);
  bar->setSpacing(1);
  compareType_button_ = new QToolButton(this);
  compareType_button_->setPopupMode(QToolButton::MenuButtonPopup);
  compareType_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  compareType_button_->setAutoRaise(true);
  compareMenu_ = new QMenu(this);
  // Indexed by the tag and not by the place in the list, so the tags have to lie between 0 and 8;
  // a tenth compare type needs a glyph here too.
  static const int kTypeGlyph[] = {1, 2, 0, 1, 2, 3, 5, 3, 4};
  for (const TCompareTypeItem &item : CompareTypeItems()) {
    QAction *action =
        compareMenu_->addAction(types.Icon(kTypeGlyph[item.tag]), QString::fromLatin1(item.caption));
    action->setData(item.tag);
    action->setToolTip(QString::fromLatin1(item.hint));
    const int tag = item.tag;
    connect(action, &QAction::triggered, this, [this, tag] { SetCompareType(tag); });
  }
  compareType_button_->setMenu(compareMenu_);
  connect(compareType_button_, &QToolButton::clicked, this, [this] { SetCompareType(compareType_); });
  clearBoth_ = ToolButton(this, QStringLiteral("Clear (both sides)"), buttons, 6);
  refreshBoth_ = ToolButton(this, QStringLiteral("Refresh (both sides)"), actions, aiRefresh);
  abortBoth_ = ToolButton(this, QStringLiteral("Abort (both sides)"), actions, aiAbort);
  report_ = ToolButton(this, QStringLiteral("Comparison Report"), actions, aiStatus);
  nextDiff_ = ToolButton(this, QStringLiteral("Next Difference (CTRL+N)"), actions, aiMoveDown);
  prevDiff_ = ToolButton(this, QStringLiteral("Previous Difference (CTRL+P)"), actions, aiMoveUp);
  preferences_ = ToolButton(this, QStringLiteral("Agent Snapshot Preferences"), actions, aiPreferences);
  sessionsBox_ = new QComboBox(this);
  sessionsBox_->setMinimumContentsLength(16);
  saveSession_ = ToolButton(this, QStringLiteral("Save Session"), actions, aiSave);
  saveSessionAs_ = ToolButton(this, QStringLiteral("Save Session As..."), actions, aiNew);
  deleteSession_ = ToolButton(this, QStringLiteral("Delete Session"), actions, aiDelete);
  gotoMain_ = ToolButton(this, QStringLiteral("Go to Korinex Vantage"), buttons, 7);
  gotoMain_->setEnabled(static_cast<bool>(SnapshotWindowServices().gotoMainWindow));
  for (QWidget *w : std::initializer_list<QWidget *>{
           compareType_button_, clearBoth_, refreshBoth_, abortBoth_, report_, nextDiff_, prevDiff_,
           preferences_, sessionsBox_, saveSession_, saveSessionAs_, deleteSession_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(gotoMain_);
  layout->addLayout(bar);
  connect(clearBoth_, &QToolButton::clicked, this, [this] { Clear(-1); });
  connect(refreshBoth_, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(abortBoth_, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(report_, &QToolButton::clicked, this, [this] { SpeedButtonReportClick(); });
  connect(nextDiff_, &QToolButton::clicked, this, [this] { SelectPrevNextDifference(true); });
  connect(prevDiff_, &QToolButton::clicked, this, [this] { SelectPrevNextDifference(false); });
  connect(preferences_, &QToolButton::clicked, this, [this] { SpeedButtonPreferencesClick(); });
  connect(saveSession_, &QToolButton::clicked, this, [this] { SpeedButtonSaveSessionClick(); });
  connect(saveSessionAs_, &QToolButton::clicked, this, [this] { SpeedButtonSaveSessionAsClick(); });
  connect(deleteSession_, &QToolButton::clicked, this, [this] { SpeedButtonDeleteSessionClick(); });
  // activated fires for a choice by the user and not for setCurrentIndex, which is why showEvent
  // calls ComboBoxSessionsChange itself after it selects a session.
  connect(sessionsBox_, qOverload<int>(&QComboBox::activated), this, [this] { ComboBoxSessionsChange(); });
  connect(gotoMain_, &QToolButton::clicked, this, [] {
    if (SnapshotWindowServices().gotoMainWindow) SnapshotWindowServices().gotoMainWindow();
  });
}

// Builds the two bars of one side, agent and file, as pages of one stack, then joins a TAgent to
// the agent bar. The callbacks capture the side's id and look the side up when they run.
void TFormAgentSnapshot::BuildSide(TCompareSideId id, QHBoxLayout *row) {
  Side &s = sides_[id];
  kx::qt::ImageList actions(16, 16), computer(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(computer, "MIB_COMPARE_FILE_COMPUTER_MODERN", 0x808080);
  const QString word = QString::fromLatin1(kSideWord[id]);
  const QString which = QStringLiteral(" (") + word + QStringLiteral(" side)");
  s.bars = new QStackedWidget(this);
  auto makeBar = [&](bool file) {
    auto *bar = new QWidget(s.bars);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto *change = new QToolButton(bar);
    change->setText(file ? QStringLiteral("File") : QStringLiteral("Agent"));
    change->setToolTip(QStringLiteral("Select agent or file name"));
    change->setIcon(computer.Icon(file ? 1 : 0));
    change->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    change->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(change);
    connect(menu->addAction(QStringLiteral("Agent")), &QAction::triggered, this,
            [this, id] { SwitchBar(id, false); });
    connect(menu->addAction(QStringLiteral("File")), &QAction::triggered, this,
            [this, id] { SwitchBar(id, true); });
    change->setMenu(menu);
    h->addWidget(change);
    auto *refresh = ToolButton(bar, QStringLiteral("Refresh") + which, actions, aiRefresh);
    auto *abort = ToolButton(bar, QStringLiteral("Abort") + which, actions, aiAbort);
    connect(refresh, &QToolButton::clicked, this, [this, id] {
      // Both refresh buttons share this handler; the side's bar at the moment of the click decides
      // between reading the file again and walking the agent.
      if (sides_[id].fileBar)
        ReloadFile(id);
      else
        RefreshSide(id);
    });
    connect(abort, &QToolButton::clicked, this, [this, id] { AbortSide(id, true); });
    h->addWidget(refresh);
    h->addWidget(abort);
    if (file) {
      s.file = new QLineEdit(bar);
      s.file->setReadOnly(true);
      h->addWidget(s.file, 1);
      s.load = ToolButton(bar, QStringLiteral("Load") + which, actions, aiLoad);
      connect(s.load, &QToolButton::clicked, this, [this, id] { LoadSide(id); });
      h->addWidget(s.load);
      s.saveFile = ToolButton(bar, QStringLiteral("Save") + which, actions, aiSave);
      connect(s.saveFile, &QToolButton::clicked, this, [this, id] { SaveSide(id); });
      h->addWidget(s.saveFile);
      s.changeFile = change;
      s.fileRefresh = refresh;
      s.fileAbort = abort;
    } else {
      s.refresh = refresh;
      s.abort = abort;
      s.address = new QComboBox(bar);
      s.address->setEditable(true);
      // An editable combo box brings its own completer; without this a typed address would be
      // completed to an earlier entry.
      s.address->setCompleter(nullptr);
      s.address->setToolTip(QStringLiteral("Agent address") + which);
      h->addWidget(s.address, 1);
      s.properties = ToolButton(bar, QStringLiteral("SNMP Protocol Preferences") + which, actions,
                                aiProtocolPreferences);
      s.sessions = ToolButton(bar, QStringLiteral("Agent Profiles") + which, actions, 63);
      s.saveAgent = ToolButton(bar, QStringLiteral("Save") + which, actions, aiSave);
      connect(s.saveAgent, &QToolButton::clicked, this, [this, id] { SaveSide(id); });
      for (QWidget *w : std::initializer_list<QWidget *>{s.properties, s.sessions, s.saveAgent})
        h->addWidget(w);
      s.changeAgent = change;
    }
    return bar;
  };
  // The order sets the page numbers SwitchBar uses: 0 for the agent, 1 for the file.
  s.bars->addWidget(makeBar(false));
  s.bars->addWidget(makeBar(true));
  row->addWidget(s.bars, 1);
  // makeBar(false) has to run first, because it creates the address box and the two buttons handed
  // over here.
  s.agent = std::make_unique<TAgent>(this);
  s.agent->SetbSetCommunityEnabled(true);
  s.agent->SetAgentComboBox(s.address);
  s.agent->SetPreferencesSpeedButton(s.properties);
  s.agent->SetSessionsSpeedButton(s.sessions);
  s.agent->OnAddressChanged = [this, id](const void *) { AddressChanged(id); };
  s.agent->OnAddressChanging = [this, id](const void *) { AddressChanging(id); };
  s.agent->OnAgentPropertiesChanged = [this, id](const void *sender) { PropertiesChanged(id, sender); };
}

// From the left the panels hold the semaphore, the left and right counts, the two security
// displays and the operation text. Other methods address them by these numbers, 0 to 5, so a new
// panel in between shifts them.
void TFormAgentSnapshot::BuildStatusBar(QVBoxLayout *layout) {
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->SetPanels({56, 75, 75, 90, 90, -1});
  semaphore_ = new TSemaphore(this);
  semaphore_->SetSemaphoreState(SEM_IDLE);
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  for (TCompareSideId id : {csLeft, csRight}) {
    sides_[id].secureBar = std::make_unique<TSecureBar>(statusBar_);
    sides_[id].secureBar->ApplyDpiScalingStyle();
    statusBar_->SetPanelDrawer(3 + id, [this, id](QPainter &p, const QRect &r) {
      sides_[id].secureBar->SecurityUpdate(statusBar_, p, r);
    });
  }
  layout->addWidget(statusBar_);
}

QString TFormAgentSnapshot::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

void TFormAgentSnapshot::Operation(TCompareSideId id, const std::string &text, bool paintNow) {
  sides_[id].operation = text;
  statusBar_->SetPanelText(5, Q("L: " + sides_[csLeft].operation + " | R: " + sides_[csRight].operation));
  if (paintNow) statusBar_->repaint();
}

void TFormAgentSnapshot::OperationBoth(const std::string &text) {
  // Without this the next Operation for one side would bring back the other side's older text.
  sides_[csLeft].operation.clear();
  sides_[csRight].operation.clear();
  statusBar_->SetPanelText(5, Q(text));
  statusBar_->repaint();
}

// The controls of both bars that must rest during the side's walk. The abort buttons are left out
// because they need the opposite state; ApplyPendingSides sets them itself.
std::vector<QWidget *> TFormAgentSnapshot::SideGroup(TCompareSideId id) const {
  const Side &s = sides_[id];
  return {s.refresh,     s.address,     s.properties, s.sessions, s.saveAgent,
          s.changeAgent, s.fileRefresh, s.load,       s.saveFile, s.changeFile};
}

// Judges each side by its own walk and not by the window's state, so the controls of one side can
// be on while the other still runs.
void TFormAgentSnapshot::ApplyPendingSides() {
  for (TCompareSideId id : {csLeft, csRight}) {
    const bool running = sides_[id].walk.Running();
    // While a file loads into a side no side starts anything either.
    for (QWidget *w : SideGroup(id))
      if (w) w->setEnabled(!running && !loading_);
    // Each bar's abort: a file side is read at once, so only a walk has one to stop.
    for (QToolButton *abort : {sides_[id].abort, sides_[id].fileAbort})
      if (abort) abort->setEnabled(running);
  }
}

// Sets the window-wide controls from the state, then lets ApplyPendingSides settle each side. It
// reads loading_ as well, so after a change of that flag it has to be called again, with the
// unchanged state_ if need be, as LoadSide does.
void TFormAgentSnapshot::SetAgentSnapshotState(TAgentSnapshotState state) {
  // Indexed by the state, so the lights must follow the order of TAgentSnapshotState: idle,
  // working, ready, error.
  static const TSemaphoreState kLights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  semaphore_->SetSemaphoreState(kLights[state]);
  const bool working = state == ASS_WORKING;
  for (QWidget *w : std::initializer_list<QWidget *>{
           compareType_button_, refreshBoth_, clearBoth_, preferences_, report_, nextDiff_, prevDiff_,
           saveSession_, saveSessionAs_, deleteSession_, sessionsBox_})
    w->setEnabled(!working && !loading_);
  abortBoth_->setEnabled(working);
  // A side that still walks keeps its own controls off and its abort on.
  ApplyPendingSides();
  state_ = state;
  statusBar_->update();
}

std::string TFormAgentSnapshot::SideName(TCompareSideId id) const {
  const Side &s = sides_[id];
  return s.fileBar ? s.data.fileName : s.ap.sFAgentAddress;
}

void TFormAgentSnapshot::SetCaption() {
  const QString caption =
      Q("Compare " + SideName(csLeft) + " to " + SideName(csRight) + " " + WalkRangeCaption(range));
  setWindowTitle(caption);
  if (SnapshotWindowServices().windowListChanged)
    SnapshotWindowServices().windowListChanged(this, caption, true);
}

// Builds the tree anew from both lists. The rows point at the records, so this runs after records
// were added or removed and not before. The canvases are emptied first because the selection they
// show does not outlast the old rows.
void TFormAgentSnapshot::UpdateVisualData() {
  ClearCanvases();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  tree_.Build(&sides_[csLeft].data.list, &sides_[csRight].data.list, compareType_);
  view_->ShowBuilt();
  QApplication::restoreOverrideCursor();
  statusBar_->SetPanelText(1, QStringLiteral("Left: ") + QString::number(tree_.LeftCount()));
  statusBar_->SetPanelText(2, QStringLiteral("Right: ") + QString::number(tree_.RightCount()));
}

// Rebuilds the tree even when the type is unchanged; showEvent uses that to give the button its
// first icon and text.
void TFormAgentSnapshot::SetCompareType(int type) {
  compareType_ = type;
  for (QAction *action : compareMenu_->actions())
    if (action->data().toInt() == type) {
      compareType_button_->setIcon(action->icon());
      compareType_button_->setText(action->text().remove('&'));
      compareType_button_->setToolTip(action->toolTip());
    }
  UpdateVisualData();
  OperationBoth("Ready.");
}

// Empties the side and walks its agent into the emptied list. It returns once the walk has
// started; progress and result arrive later through the events. The side must not be walking
// already, because the list emptied here is the one a walk fills.
void TFormAgentSnapshot::RefreshSide(TCompareSideId id) {
  Side &s = sides_[id];
  // The rows point at the side's records: they go before the records do.
  tree_.Clear();
  DeleteAllDataSideNodes(s.data.list);
  TSnapshotWalk::Events events;
  const std::string who = id == csLeft ? "Left" : "Right";
  // A walk of thousands of requests does not wait for a paint per request.
  events.sent = [this, id, who](const std::string &oid) {
    Operation(id, oid.empty() ? who + " query ..." : who + " query " + oid + " ...", false);
  };
  // Once an answer has come the panel shows what the exchange really used, in place of the
  // profile's settings put there below.
  events.received = [this, id](TSnmpQuery *q) {
    sides_[id].secureBar->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain,
                                            q->nFRcvSecurityLevel, statusBar_);
  };
  events.ended = [this, id](TSnapshotWalk::End end, const std::string &text) { WalkEnded(id, end, text); };
  // The walk goes to the address in the box: the caption, the saved side
  // and the report name that agent, also when it was not committed first.
  const std::string address = s.address->currentText().toStdString();
  s.ap.sFAgentAddress = address;
  // The walk gets a pointer to the side's own list, so the side must stay in place while it runs.
  // With an invalid range no walk starts, and both error branches return before times, state and
  // caption change.
  switch (s.walk.Start(s.ap, address, TSnapshotWalk::OperationFor(s.ap), range, &s.data.list,
                       std::move(events), SnapshotWalkMonitorHook(false))) {
    case TWalkRangeResult::InvalidStart:
      SnapshotError(this, QStringLiteral("Invalid start OID."));
      return;
    case TWalkRangeResult::InvalidStop:
      SnapshotError(this, QStringLiteral("Invalid stop OID."));
      return;
    case TWalkRangeResult::Ok:
      break;
  }
  s.data.startTime = s.walk.startTime;
  s.data.endTime = s.walk.endTime;
  s.data.agentAddress = s.ap.sFAgentAddress;
  // If the walk is already over when Start returns, the state that WalkEnded set stays.
  if (s.walk.Running()) SetAgentSnapshotState(ASS_WORKING);
  s.secureBar->SetAllAndUpdateEx(s.ap.dwFSnmpProtocolVersion, s.ap.dwFSnmpProtocolTransport,
                                 s.ap.dwFSecurityModel, s.ap.dwFSecurityLevel, statusBar_);
  SetCaption();
}

// Success leaves through its own return with the ready state; the other endings break out of the
// switch and share the error state set at the bottom.
void TFormAgentSnapshot::WalkEnded(TCompareSideId id, TSnapshotWalk::End end, const std::string &text) {
  Side &s = sides_[id];
  switch (end) {
    case TSnapshotWalk::End::Ready:
      UpdateVisualData();
      Operation(id, "Ready.");
      s.data.endTime = s.walk.endTime;
      SetAgentSnapshotState(ASS_READY);
      return;
    case TSnapshotWalk::End::ProtocolError:
      UpdateVisualData();
      Operation(id, "Snmp protocol error: " + text + ".");
      break;
    case TSnapshotWalk::End::Stalled:
      UpdateVisualData();
      Operation(id, text);
      break;
    case TSnapshotWalk::End::Timeout:
      Operation(id, "Timeout.");
      break;
    case TSnapshotWalk::End::Error:
      Operation(id, id == csLeft ? "Left query error." : "Right query error.");
      break;
    case TSnapshotWalk::End::Report:
      UpdateVisualData();
      // text is empty or begins with a colon, so it joins the sentence directly: ": ifIndex == 3"
      // gives "Agent reported an error: ifIndex == 3."
      Operation(id, "Agent reported an error" + text + ".");
      break;
  }
  SetAgentSnapshotState(ASS_ERROR);
}

// No event follows the walk's Abort, so the status text and the state are set here. fromControl is
// true for the abort button; AddressChanging passes false, and the tree is left as it is.
void TFormAgentSnapshot::AbortSide(TCompareSideId id, bool fromControl) {
  Side &s = sides_[id];
  s.walk.Abort();
  // The walk cleared the tree when it started: what either side holds is
  // shown again.
  if (fromControl && (!sides_[csLeft].data.list.empty() || !sides_[csRight].data.list.empty()))
    UpdateVisualData();
  Operation(id, "Operation aborted.");
  SetAgentSnapshotState(ASS_IDLE);
}

void TFormAgentSnapshot::SpeedButtonAbortClick() {
  sides_[csLeft].walk.Abort();
  sides_[csRight].walk.Abort();
  // A side's walk clears the tree when it starts: what the sides recorded up
  // to the stop is shown again, as the abort of one side does.
  if (!sides_[csLeft].data.list.empty() || !sides_[csRight].data.list.empty()) UpdateVisualData();
  OperationBoth("Operation aborted.");
  SetAgentSnapshotState(ASS_IDLE);
}

// side is -1 for both sides or the id of one. The lists are emptied but file names and profiles
// stay, so a later refresh still knows what to read.
void TFormAgentSnapshot::Clear(int side) {
  tree_.Clear();
  if (side == -1 || side == csLeft) DeleteAllDataSideNodes(sides_[csLeft].data.list);
  if (side == -1 || side == csRight) DeleteAllDataSideNodes(sides_[csRight].data.list);
  UpdateVisualData();
  OperationBoth("Ready.");
}

void TFormAgentSnapshot::ReloadFile(TCompareSideId id) {
  ReloadFiles({id});
}

// Reads again the sides that have a file name and passes over a side without one. If neither has,
// the tree and the status stay untouched.
void TFormAgentSnapshot::ReloadFiles(const std::vector<TCompareSideId> &ids) {
  std::vector<TCompareSideId> named;
  for (TCompareSideId id : ids)
    if (!sides_[id].data.fileName.empty()) named.push_back(id);
  if (named.empty()) return;
  for (TCompareSideId id : named)
    if (sides_[id].file) sides_[id].file->setText(Q(sides_[id].data.fileName));
  tree_.Clear();
  // Two files are read at once, the second on a thread of its own (each
  // reader fills only its own side), and the tree is built once for both.
  std::array<std::string, 2> errors;
  std::array<bool, 2> read{true, true};
  auto readSide = [this, &errors, &read](TCompareSideId id) {
    // The two threads write to different elements of read and errors, which are separate memory
    // locations, so no lock is needed; a std::vector<bool> would break this, as it packs its
    // elements into shared bytes.
    read[id] = ReadSnapshotFile(sides_[id].data.fileName, sides_[id].data, &errors[id]);
  };
  std::thread second;
  if (named.size() > 1) second = std::thread(readSide, named[1]);
  readSide(named[0]);
  // The join has to come before errors and read are looked at, and before these locals, which the
  // thread uses by reference, go away.
  if (second.joinable()) second.join();
  for (TCompareSideId id : named)
    if (!read[id]) SnapshotError(this, Q(errors[id]));
  UpdateVisualData();
  for (TCompareSideId id : named) Operation(id, "Ready.");
  SetCaption();
}

// Clear leaves the file names in place, so the files can be read afterwards. Two file sides are
// read together with one build of the tree; with one agent side the file is read during this call,
// while the walk goes on after it.
void TFormAgentSnapshot::SpeedButtonRefreshClick() {
  Clear(-1);
  if (sides_[csLeft].fileBar && sides_[csRight].fileBar) return ReloadFiles({csLeft, csRight});
  for (TCompareSideId id : {csLeft, csRight}) {
    if (sides_[id].fileBar)
      ReloadFile(id);
    else
      RefreshSide(id);
  }
}

// Searches from the selected row. A miss asks once whether to go on from the other end; a second
// miss ends quietly, so a tree without differences causes one question and no loop.
void TFormAgentSnapshot::SelectPrevNextDifference(bool next) {
  const bool orphans = SnapshotPreferences().bAgentSnapshotOrphanIsDifference;
  kx::qt::TreeItem found = tree_.Difference(view_->Selected(), next, orphans);
  if (found == kx::qt::kTreeNone) {
    const QString question =
        next ? QStringLiteral("Next difference not found. Do you wish to start searching at the beginning?")
             : QStringLiteral("Previous difference not found. Do you wish to start searching at the end?");
    if (SnapshotQuestion(this, question) != kx::qt::IDYES) return;
    found = tree_.Difference(kx::qt::kTreeNone, next, orphans);
    if (found == kx::qt::kTreeNone) return;
  }
  view_->Select(found);
  view_->TreeView()->setFocus();
}

// Changes what refresh, caption, saving and report take as the side's source. The records stay, so
// switching the bar loses nothing and loads nothing.
void TFormAgentSnapshot::SwitchBar(TCompareSideId id, bool fileBar) {
  Side &s = sides_[id];
  s.fileBar = fileBar;
  s.bars->setCurrentIndex(fileBar ? 1 : 0);
  if (s.file) s.file->setText(Q(s.data.fileName));
}

void TFormAgentSnapshot::SaveSide(TCompareSideId id) {
  Side &s = sides_[id];
  if (!s.fileBar) s.data.agentAddress = s.ap.sFAgentAddress;
  if (SaveSnapshotSide(this, s.data) && s.file) s.file->setText(Q(s.data.fileName));
}

void TFormAgentSnapshot::LoadSide(TCompareSideId id) {
  Side &s = sides_[id];
  // The load handles messages while it reads: the commands stay off until
  // it has returned (a walk of the side started meanwhile went on into the
  // loaded records).
  int loaded = -1;
  {
    TFormWorkLifetime::TScope scope(lifetime_);
    loading_ = true;
    // The state itself does not change: the call applies loading_ to the controls, and the same
    // call below takes it back.
    SetAgentSnapshotState(state_);
    loaded = LoadSnapshotSide(
        this, s.data, [this] { tree_.Clear(); }, true);
    // The window can be closed while the load handles messages. closeEvent has marked lifetime_ by
    // then, and the rest of this method is skipped.
    if (lifetime_.Closed()) return;
    loading_ = false;
    SetAgentSnapshotState(state_);
  }
  if (loaded <= 0) return;  // a failed read changed nothing
  s.file->setText(Q(s.data.fileName));
  UpdateVisualData();
  Operation(id, "Ready.");
  SetCaption();
}

void TFormAgentSnapshot::SpeedButtonPreferencesClick() {
  // Both sides walk the one range, so a change here takes effect for either side at its next
  // refresh; the caption shows the range and is set anew.
  if (RunSnapshotPreferences(this, sides_[csLeft].ap, range)) SetCaption();
}

// Counts the tree's object rows. A row with one side is an orphan of that side; a pair counts on
// both, so their matches and mismatches come out equal. With 10 pairs, 2 of them different, and 3
// rows on the left alone, the left side gets 13 objects, 8 matches, 2 mismatches and 3 orphans,
// the right one 10, 8, 2 and 0.
void TFormAgentSnapshot::FillReport(TFormAgentSnapshotReport &report) {
  TComparisonReport *records[] = {&report.LeftSide, &report.RightSide};
  for (const auto &row : tree_.Rows()) {
    if (row->m_dwSignature != kTreeRecordSignature || row->m_nKind != lkObjects) continue;
    const bool l = row->m_pLeftSide != nullptr, r = row->m_pRightSide != nullptr;
    if (l && !r) ++report.LeftSide.nAll, ++report.LeftSide.nOrphans;
    if (r && !l) ++report.RightSide.nAll, ++report.RightSide.nOrphans;
    if (!l || !r) continue;
    const TEqualityStatus status = CompareSmiValues(row.get());
    for (TComparisonReport *side : records) {
      ++side->nAll;
      ++(status == esEqual ? side->nMatches : side->nMismatches);
      if (status == esNotEqualSyntaxNotSame) ++side->nSyntaxMismatches;
    }
  }
  for (TCompareSideId id : {csLeft, csRight}) {
    TComparisonReport &r = *records[id];
    const Side &s = sides_[id];
    r.sAgentName = s.fileBar ? s.data.agentAddress : s.ap.sFAgentAddress;
    if (s.fileBar) r.sFileName = s.data.fileName;
    r.nStartTime = s.data.startTime;
    r.nEndTime = s.data.endTime;
  }
}

void TFormAgentSnapshot::SpeedButtonReportClick() {
  TFormAgentSnapshotReport report(this);
  FillReport(report);
  ShowModalWithParent(&report, this, poOwnerFormCenter);
}

void TFormAgentSnapshot::UpdateVisualComponents() {
  ClearCanvases();
  SetAgentSnapshotState(ASS_IDLE);
  for (Side &s : sides_) {
    s.address->setEditText(Q(s.ap.sFAgentAddress));
    s.agent->Copy(s.ap);
    s.agent->sFAgentAddress = s.ap.sFAgentAddress;
    s.agent->sFPrevAgentAddress = s.ap.sFAgentAddress;
  }
  SetCaption();
  statusBar_->update();
}

void TFormAgentSnapshot::AddressChanging(TCompareSideId id) {
  Side &s = sides_[id];
  // While the text equals the profile's address a running walk goes on; a different text aborts
  // it, since the walk belongs to the former address.
  if (s.address->currentText().toStdString() == s.ap.sFAgentAddress) return;
  AbortSide(id, false);
  Operation(id, {});
  SetCaption();
}

void TFormAgentSnapshot::AddressChanged(TCompareSideId id) {
  Side &s = sides_[id];
  s.ap.sFAgentAddress = s.address->currentText().toStdString();
  RefreshSide(id);
  SetCaption();
}

void TFormAgentSnapshot::PropertiesChanged(TCompareSideId id, const void *sender) {
  Side &s = sides_[id];
  const bool profiles = sender == s.agent->SessionsSpeedButton();
  // The protocol preferences change the settings; the address stays the
  // one the box shows. A profile chosen brings its own.
  const std::string shown = s.address->currentText().toStdString();
  s.ap.Copy(*s.agent);
  if (profiles)
    s.address->setEditText(Q(s.agent->sFAgentAddress));
  else
    s.ap.sFAgentAddress = shown;
  s.secureBar->SetAllAndUpdateEx(s.ap.dwFSnmpProtocolVersion, s.ap.dwFSnmpProtocolTransport,
                                 s.ap.dwFSecurityModel, s.ap.dwFSecurityLevel, statusBar_);
  // After a change of protocol settings the box and ap hold the same address, so this returns at
  // once and no walk starts; the settings apply from the next refresh.
  AddressChanging(id);
  if (profiles) AddressChanged(id);
}

int TFormAgentSnapshot::AddressBarMinimum() const {
  // The answer is 0 until both bars exist, because the constructor connects the header and builds
  // the sides one after the other.
  if (!sides_[csLeft].bars || !sides_[csRight].bars) return 0;
  return std::max(sides_[csLeft].bars->minimumSizeHint().width(),
                  sides_[csRight].bars->minimumSizeHint().width());
}

void TFormAgentSnapshot::LayoutBars() {
  // The bars follow the columns as they are shown (the value columns
  // included with the width they take from a wide window).
  std::vector<int> w;
  for (int i = 0; i < view_->Header()->count(); ++i) w.push_back(view_->Header()->sectionSize(i));
  if (w.size() < 4 || !barsRow_) return;
  QWidget *left = sides_[csLeft].bars;
  const int minimum = AddressBarMinimum();
  const int available = width() - 4;
  // The left bar spans the first three columns and the gap the fourth. With widths 300, 50, 50 and
  // 30 the bar gets 403 pixels and the gap 430 + 3 - 403 - 1 = 29.
  int leftWidth = std::max(w[0] + w[1] + w[2] + 3, minimum);
  int gap = w[0] + w[1] + w[2] + w[3] + 3 - leftWidth - 1;
  // A bar widened to its minimum can use up the fourth column: at a minimum of 450 the same
  // columns give -18, and 20 is taken instead.
  if (gap <= 0) gap = 20;
  // Keeps the right bar at its minimum too. In a window 900 wide, with a minimum of 300, a left
  // width of 603 and a gap of 29, 264 would remain, so the left bar shrinks to 896 - 300 - 29 - 4
  // = 563.
  if (available - leftWidth - gap < minimum) leftWidth = std::max(minimum, available - minimum - gap - 4);
  left->setFixedWidth(leftWidth);
  barsRow_->setSpacing(gap);
  setMinimumWidth(2 * minimum + 35);
}

void TFormAgentSnapshot::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  LayoutBars();
}

void TFormAgentSnapshot::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Settings are read and walks started once in the window's life: a window hidden and shown again
  // keeps its records and does not walk again by itself.
  if (shown_) return;
  shown_ = true;
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kLayout, QRect(QPoint(ScaleForDpi(20), ScaleForDpi(20)), size()));
  std::vector<int> widths;
  const int defaults[] = {300, 50, 50, 30, 300, 50, 50};
  for (int i = 0; i < 7; ++i)
    widths.push_back(ini.ReadInteger(kLayout, "Col" + std::to_string(i), defaults[i]));
  widths[3] = std::min(widths[3], 30);
  view_->SetColumnWidths(widths);
  sFSessionName = ini.ReadString(kPreferences, "DefaultSession", "");
  range = ReadWalkRange(kPreferences);
  ReadRegIniSessions(true, {});
  compareType_ = ctShowAll;
  SetCompareType(ctShowAll);
  UpdateVisualComponents();
  for (TCompareSideId id : {csLeft, csRight})
    sides_[id].secureBar->SetAllAndUpdateEx(
        sides_[id].ap.dwFSnmpProtocolVersion, sides_[id].ap.dwFSnmpProtocolTransport,
        sides_[id].ap.dwFSecurityModel, sides_[id].ap.dwFSecurityLevel, statusBar_);
  const auto &prefs = SnapshotPreferences();
  // At most one of these branches runs: a comparison asked for by the opener goes before browsing
  // the left side, and that before the last session. A stored session name that is not in the box
  // starts nothing.
  if (bFDiscoveryCompareTwoAgents) {
    RefreshSide(csLeft);
    RefreshSide(csRight);
  } else if (prefs.bAgentSnapshotAutoBrowseLeft) {
    RefreshSide(csLeft);
  } else if (prefs.bAgentSnapshotAutoBrowseLastSession && !sFSessionName.empty()) {
    const int index = sessionsBox_->findText(Q(sFSessionName));
    if (index >= 0) {
      sessionsBox_->setCurrentIndex(index);
      ComboBoxSessionsChange();
    }
  }
}

void TFormAgentSnapshot::closeEvent(QCloseEvent *event) {
  // Marks the window as closed before Qt handles the event, so a LoadSide still waiting for its
  // load sees it on return.
  lifetime_.Closing();
  QWidget::closeEvent(event);
}

void TFormAgentSnapshot::hideEvent(QHideEvent *event) {
  // A window not yet shown has read no settings, and saving now would overwrite the stored ones
  // with defaults.
  if (!shown_) return QWidget::hideEvent(event);
  for (Side &s : sides_) s.walk.Abort();
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kLayout);
  const auto widths = view_->ColumnWidths();
  for (size_t i = 0; i < widths.size(); ++i) ini.WriteInteger(kLayout, "Col" + std::to_string(i), widths[i]);
  ini.WriteString(kPreferences, "DefaultSession", sFSessionName);
  WriteWalkRange(kPreferences, range);
  QWidget::hideEvent(event);
}

// The window deletes itself when closed, so the caller must not use the pointer after that.
// Profiles and bFDiscoveryCompareTwoAgents are set before show, because showEvent copies the
// profiles to the controls and may start both walks at once.
TFormAgentSnapshot *OpenAgentCompareWindow(QWidget *owner, const TAgentProfile &profile,
                                           const std::string &address, bool compareAtOnce) {
  auto *window = new TFormAgentSnapshot(owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  for (TCompareSideId id : {csLeft, csRight}) {
    window->GetSide(id).ap.Copy(profile);
    window->GetSide(id).ap.sFAgentAddress = address;
  }
  window->bFDiscoveryCompareTwoAgents = compareAtOnce;
  window->show();
  return window;
}
