// The one-agent snapshot window.
#include "snapshotgui/FormAgentSnapshotEx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/UnloadedMibResolving.h"
#include "common/ValueRendering.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/StatusPanels.h"
#include "platform/ascii_case.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "snapshotgui/FormAgentSnapshotPreferences.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Walks one SNMP agent, or reads a saved walk from disk, and shows the records as a tree in a
// window of its own. A walk fills the record list of one side and a load swaps in a new side; the
// tree is then built over that list, so it has to be cleared before the records go. Walk events
// lead to WalkEnded, which sets the final text and state, and the state decides which commands are
// enabled. Resolver checks and loads can run nested message loops, so they hold a lifetime scope
// and look afterwards whether the window was closed.
constexpr char kSnapshotExLayout[] = "Layouts\\AgentSnapshotEx";
constexpr char kSnapshotExPreferences[] = "Preferences\\AgentSnapshotEx";
const QString kSnapshotFilter = QStringLiteral(
    "Agent Snapshot File XML (*.asfx)|*.asfx|Agent Snapshot File (*.asf)|*.asf|All Files (*.*)|*.*");

// Looks at the last four characters without regard to case: "lab.ASF" is binary, while "lab.asfx"
// ends in "asfx" and so counts as XML. The length test keeps the pointer from going before the
// start of a short path.
bool IsBinaryName(const std::string &path) {
  return path.size() >= 4 && kx::AsciiCaseCompare(path.c_str() + path.size() - 4, ".asf") == 0;
}

}  // namespace

TSnapshotLoadProgress::TSnapshotLoadProgress(QWidget *owner, const std::string &fileName)
    : dialog_(std::make_unique<TSearchDlg>(owner)) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  dialog_->SetCaption(Q("Loading file " + fileName + " ..."));
  dialog_->CenterOn(owner);
  dialog_->move(dialog_->pos() + QPoint(0, dialog_->height()));
  dialog_->show();
}

// Qt keeps override cursors on a stack, so this pops exactly the one the constructor pushed. An
// exit that skipped it would leave the wait cursor on for the whole application.
TSnapshotLoadProgress::~TSnapshotLoadProgress() {
  QApplication::restoreOverrideCursor();
}

void TSnapshotLoadProgress::Step(int count, int maximum) {
  dialog_->nMaxModulesCount = maximum;
  dialog_->SetProgress(count);
  // Every 256th object the main window's batched output is shown, and
  // batching starts again once the messages are handled.
  const bool flush = count % 256 == 0;
  if (flush) QueryMainWindow().UnlockRichControlUpdates();
  // The user can act on the windows during this call, even close the owner. Code that reports
  // steps must therefore expect its window's state to have changed when Step returns.
  QApplication::processEvents();
  if (flush) QueryMainWindow().LockRichControlUpdates();
  ++steps_;
}

// The file extension picks the reader, and only the XML reader reports progress. The error pointer
// may be null, and its text is written only when the read fails.
bool ReadSnapshotFile(const std::string &path, TAgentSnapshotSide &side, std::string *error,
                      const std::function<void(int count, int maximum)> &progress) {
  if (IsBinaryName(path)) {
    const TSnapshotFileResult result = LoadFileBinary(path, side);
    if (!result.ok && error) *error = result.message;
    return result.ok;
  }
  const bool ok = LoadAgentSnapshotXml(path, side, nullptr, progress);
  if (!ok && error) *error = "Error loading file " + path + ".";
  return ok;
}

// Returns false for an empty list, a cancelled dialog and a failed write alike; the user has
// already been told, except after a cancel. Any name that does not end in ".asf" is written as
// XML, also one chosen under "All Files".
bool SaveSnapshotSide(QWidget *parent, TAgentSnapshotSide &side) {
  if (side.list.empty()) {
    SnapshotInformation(parent, QStringLiteral("Nothing to save."));
    return false;
  }
  TFileDialogComponent dialog;
  dialog.DefaultExt = QStringLiteral("asfx");
  dialog.Filter = kSnapshotFilter;
  dialog.FileName = Q(side.fileName);
  dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
  QString name;
  for (;;) {
    if (!ExecuteSaveDialog(dialog, parent)) return false;
    name = dialog.FileName;
    // A refusal here goes back to the file dialog instead of giving up the save.
    if (ConfirmSaveOldFileFormat(parent, name, QStringLiteral("asfx"))) break;
  }
  const std::string path = name.toStdString();
  // The writers write beside the file and rename: an old file is never lost.
  if (IsBinaryName(path)) {
    const TSnapshotFileResult result = SaveFileBinary(path, side);
    if (!result.ok)
      SnapshotError(parent, Q(result.message.empty() ? "Error saving file " + path + "." : result.message));
    return result.ok;
  }
  if (!SaveAgentSnapshotXml(path, side)) {
    SnapshotError(parent, Q("Error saving file " + path + "."));
    return false;
  }
  dialog.FileName = name;
  return true;
}

// Returns 1 when the side was replaced, 0 when the reader failed, and -1 when nothing was read
// because the dialog was cancelled or the file does not exist. The side is touched only in the
// first case.
int LoadSnapshotSide(QWidget *parent, TAgentSnapshotSide &side, const std::function<void()> &beforeRead,
                     bool progress) {
  TFileDialogComponent dialog;
  dialog.DefaultExt = QStringLiteral("asfx");
  dialog.Filter = kSnapshotFilter;
  dialog.Options = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST;
  for (;;) {
    if (!ExecuteOpenDialog(dialog, parent)) return -1;
    const std::string path = dialog.FileName.toStdString();
    if (!QFileInfo::exists(dialog.FileName)) {
      SnapshotError(parent, Q("Can not open file " + path + "."));
      return -1;
    }
    // Only a binary name raises the warning; declining it opens the dialog again, and a cancel
    // there ends the loop.
    if (IsBinaryName(path) && !WarnOldFileFormat(parent, dialog.FileName, QStringLiteral("asf"))) continue;
    // Read beside the side: a file that cannot be read leaves the snapshot
    // in the window as it was.
    TAgentSnapshotSide loaded;
    std::string error;
    std::unique_ptr<TSnapshotLoadProgress> shown;
    if (progress && !IsBinaryName(path)) shown = std::make_unique<TSnapshotLoadProgress>(parent, path);
    const bool read = ReadSnapshotFile(path, loaded, &error, [&shown](int count, int maximum) {
      if (shown) shown->Step(count, maximum);
    });
    // Takes the progress window and the wait cursor away before an error box can appear.
    shown.reset();
    if (!read) {
      SnapshotError(parent, Q(error));
      return 0;
    }
    // Called after the read has succeeded but before the records change hands, so that the caller
    // can drop whatever points into the old ones. It does not run for a cancelled or failed load.
    if (beforeRead) beforeRead();
    std::swap(side, loaded);  // the old records go with `loaded`
    return 1;
  }
}

TFormAgentSnapshotEx::TFormAgentSnapshotEx(QWidget *owner) : QWidget(owner, Qt::Window) {
  setWindowTitle(QStringLiteral("Agent Snapshot"));
  setWindowIcon(VantageWindowIcon("MICON_AGENT_SNAPSHOT_MODERN"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  BuildToolBar(layout);
  view_ = new TSnapshotTreeView(tree_, this);
  // Shows the selected row in the operation panel. With a record text "A" and a tree text "B" it
  // reads "A == B"; without a record text just "B", and a row without a record empties the panel.
  view_->OnSelectionChanged = [this](kx::qt::TreeItem item) {
    const TSnmpAgentSnapshotDescriptor *row = tree_.Record(item);
    if (!row) return Operation({});
    const std::string oid = tree_.OidText(item);
    Operation(Q(row->m_sOid.empty() ? oid : row->m_sOid + " == " + oid));
  };
  layout->addWidget(view_, 1);
  BuildStatusBar(layout);
  resize(782, 451);
  // A default range only until the first show, which reads the stored one.
  range = TWalkRange{};
  resolver_ = std::make_shared<TUnloadedMibResolving>();
}

// The walk's events capture this window and the walk writes into its list, so it is stopped before
// anything else is taken down. The last call, with false, reports the window as gone; SetCaption
// reports it with true.
TFormAgentSnapshotEx::~TFormAgentSnapshotEx() {
  walk_.Abort();
  tree_.Clear();
  if (SnapshotWindowServices().windowListChanged) SnapshotWindowServices().windowListChanged(this, {}, false);
}

void TFormAgentSnapshotEx::BuildToolBar(QVBoxLayout *layout) {
  RegisterVantageImages();
  kx::qt::ImageList actions(16, 16), buttons(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 0);
  bar->setSpacing(1);
  refresh_ = ToolButton(this, QStringLiteral("Refresh"), actions, aiRefresh);
  abort_ = ToolButton(this, QStringLiteral("Abort"), actions, aiAbort);
  clear_ = ToolButton(this, QStringLiteral("Clear"), buttons, 6);
  agentBox_ = new QComboBox(this);
  agentBox_->setEditable(true);
  // An editable combo box completes typed text by default, which could turn a new address into an
  // earlier entry.
  agentBox_->setCompleter(nullptr);
  agentBox_->setToolTip(QStringLiteral("Agent address"));
  agentBox_->setMinimumContentsLength(18);
  properties_ = ToolButton(this, QStringLiteral("SNMP Protocol Preferences"), actions, aiProtocolPreferences);
  sessions_ = ToolButton(this, QStringLiteral("Agent Profiles"), actions, 63);
  preferences_ = ToolButton(this, QStringLiteral("Agent Snapshot Preferences"), actions, aiPreferences);
  load_ = ToolButton(this, QStringLiteral("Load"), actions, aiLoad);
  save_ = ToolButton(this, QStringLiteral("Save"), actions, aiSave);
  gotoMain_ = ToolButton(this, QStringLiteral("Go to Korinex Vantage"), buttons, 7);
  for (QWidget *w : std::initializer_list<QWidget *>{refresh_, abort_, clear_, agentBox_, properties_,
                                                     sessions_, preferences_, load_, save_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(gotoMain_);
  layout->addLayout(bar);
  connect(refresh_, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(abort_, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(true); });
  connect(clear_, &QToolButton::clicked, this, [this] { SpeedButtonClearClick(); });
  connect(preferences_, &QToolButton::clicked, this, [this] { SpeedButtonPreferencesClick(); });
  connect(load_, &QToolButton::clicked, this, [this] { SpeedButtonLoadFromFileClick(); });
  connect(save_, &QToolButton::clicked, this, [this] { SpeedButtonSaveToFileClick(); });
  connect(gotoMain_, &QToolButton::clicked, this, [] {
    if (SnapshotWindowServices().gotoMainWindow) SnapshotWindowServices().gotoMainWindow();
  });
  // Decided once, while the tool bar is built, so the service has to be installed before the
  // window is created.
  gotoMain_->setEnabled(static_cast<bool>(SnapshotWindowServices().gotoMainWindow));
  // The agent object gets the address box and the two profile buttons, which is why those have no
  // click handlers above. Its callbacks bring the changes back to this window.
  agent_ = std::make_unique<TAgent>(this);
  agent_->SetbSetCommunityEnabled(true);
  agent_->SetAgentComboBox(agentBox_);
  agent_->SetPreferencesSpeedButton(properties_);
  agent_->SetSessionsSpeedButton(sessions_);
  agent_->OnAddressChanged = [this](const void *) { AgentAddressChanged(); };
  agent_->OnAddressChanging = [this](const void *) { AgentAddressChanging(); };
  agent_->OnAgentPropertiesChanged = [this](const void *sender) { AgentPropertiesChanged(sender); };
}

// Panel 0 shows the semaphore and panel 1 the security, both painted by drawers; panel 2 holds the
// object count and panel 3 the operation text.
void TFormAgentSnapshotEx::BuildStatusBar(QVBoxLayout *layout) {
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->SetPanels({56, 90, 50, -1});
  semaphore_ = new TSemaphore(this);
  semaphore_->SetSemaphoreState(SEM_IDLE);
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  secureBar_->ApplyDpiScalingStyle();
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  statusBar_->SetPanelDrawer(
      1, [this](QPainter &p, const QRect &r) { secureBar_->SecurityUpdate(statusBar_, p, r); });
  layout->addWidget(statusBar_);
}

QString TFormAgentSnapshotEx::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

// Repaints at once, so a text such as "Updating ..." is visible while the work after it keeps the
// event loop from running.
void TFormAgentSnapshotEx::Operation(const QString &text) {
  statusBar_->SetPanelText(3, text);
  statusBar_->repaint();
}

// While a walk runs only Abort is enabled, while a file loads nothing is, and otherwise everything
// but Abort. Calling it with the current state applies a changed loading_ flag.
void TFormAgentSnapshotEx::SetAgentSnapshotState(TAgentSnapshotState state) {
  // Indexed by the state, so the order must follow the values of TAgentSnapshotState.
  static const TSemaphoreState kLights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  semaphore_->SetSemaphoreState(kLights[state]);
  const bool idle = state != ASS_WORKING;
  // A file that loads keeps every command off: the side's records are
  // replaced when the load ends.
  for (QWidget *w : std::initializer_list<QWidget *>{refresh_, clear_, preferences_, load_, save_})
    w->setEnabled(idle && !loading_);
  agent_->SetEnabled(idle && !loading_);
  abort_->setEnabled(!idle && !loading_);
  state_ = state;
  statusBar_->update();
}

// A file name takes precedence over the agent address: with "a.asf" set, the title starts "Agent
// Snapshot - File: a.asf", followed by the walk range.
void TFormAgentSnapshotEx::SetCaption() {
  const std::string source = sFFileName.empty() ? ap.sFAgentAddress : "File: " + sFFileName;
  const QString caption = Q("Agent Snapshot - " + source + " " + WalkRangeCaption(range));
  setWindowTitle(caption);
  if (SnapshotWindowServices().windowListChanged)
    SnapshotWindowServices().windowListChanged(this, caption, true);
}

// Shows what the profile asks for; during a walk each response replaces it with the values that
// were received.
void TFormAgentSnapshotEx::ShowProfileSecurity() {
  secureBar_->SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport, ap.dwFSecurityModel,
                                ap.dwFSecurityLevel, statusBar_);
}

void TFormAgentSnapshotEx::ClearObjects() {
  tree_.Clear();
  DeleteAllDataSideNodes(side_.list);
}

// Leaves "Updating ..." in the operation panel, so callers set their own text after this call, not
// before. The count panel is blank until the new tree is built.
void TFormAgentSnapshotEx::UpdateVisualData() {
  statusBar_->SetPanelText(2, {});
  Operation(QStringLiteral("Updating ..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  tree_.Build(&side_.list, nullptr);
  view_->ShowBuilt();
  QApplication::restoreOverrideCursor();
  statusBar_->SetPanelText(2, QString::number(tree_.LeftCount()));
}

void TFormAgentSnapshotEx::SpeedButtonRefreshClick() {
  // Ends an earlier walk first, so that two walks never write into the same list. With false the
  // old records are not built into a tree just to be cleared below.
  SpeedButtonAbortClick(false);
  // The walk goes to the address in the box: the caption and a saved
  // snapshot name that agent, also when the address was not committed with
  // Enter first.
  ap.sFAgentAddress = agentBox_->currentText().toStdString();
  SetCaption();
  statusBar_->SetPanelText(2, {});
  ClearObjects();
  TSnapshotWalk::Events events;
  // Each request's text is painted with the next paint of the status bar:
  // a walk of thousands of requests does not wait for a paint per request.
  events.sent = [this](const std::string &oid) {
    statusBar_->SetPanelText(3, oid.empty() ? QStringLiteral("Query ...") : Q("Query " + oid + " ..."));
  };
  events.received = [this](TSnmpQuery *q) {
    secureBar_->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                  statusBar_);
  };
  events.ended = [this](TSnapshotWalk::End end, const std::string &text) { WalkEnded(end, text); };
  events.recorded = [this](const smiOID &oid, const smiVALUE &value) { return CheckResolver(oid, value); };
  // Hiding the window may have handed the resolver over to a query, so a new one is made here when
  // needed.
  if (!resolver_) resolver_ = std::make_shared<TUnloadedMibResolving>();
  resolver_->ResetWalk();
  const std::string address = agentBox_->currentText().toStdString();
  // An invalid start or stop OID returns with the list already cleared and the state idle, as the
  // abort above left it.
  switch (walk_.Start(ap, address, TSnapshotWalk::OperationFor(ap), range, &side_.list, std::move(events),
                      SnapshotWalkMonitorHook(true))) {
    case TWalkRangeResult::InvalidStart:
      SnapshotError(this, QStringLiteral("Invalid start OID."));
      return;
    case TWalkRangeResult::InvalidStop:
      SnapshotError(this, QStringLiteral("Invalid stop OID."));
      return;
    case TWalkRangeResult::Ok:
      break;
  }
  side_.startTime = walk_.startTime;
  side_.endTime = walk_.endTime;
  // Should the walk end before Start returns, WalkEnded has already set the final state, and
  // setting the working state then would leave the commands disabled.
  if (walk_.Running()) {
    SetAgentSnapshotState(ASS_WORKING);
    ShowProfileSecurity();
  }
  SetCaption();
}

// Ready, a protocol error and a stall build the tree from the records received so far; the other
// ends change only the text. Each text is set after the build, which writes into the same panel.
// Every end except Ready falls through to the error state.
void TFormAgentSnapshotEx::WalkEnded(TSnapshotWalk::End end, const std::string &text) {
  switch (end) {
    case TSnapshotWalk::End::Ready:
      UpdateVisualData();
      Operation(QStringLiteral("Ready."));
      side_.endTime = walk_.endTime;
      SetAgentSnapshotState(ASS_READY);
      return;
    case TSnapshotWalk::End::ProtocolError:
      UpdateVisualData();
      Operation(Q("Snmp protocol error: " + text + "."));
      break;
    case TSnapshotWalk::End::Stalled:
      UpdateVisualData();
      Operation(Q(text));
      break;
    case TSnapshotWalk::End::Timeout:
      Operation(QStringLiteral("Timeout."));
      break;
    case TSnapshotWalk::End::Error:
      Operation(QStringLiteral("Error."));
      break;
    case TSnapshotWalk::End::Report:
      Operation(Q("Agent reported an error" + text + "."));
      break;
  }
  SetAgentSnapshotState(ASS_ERROR);
}

bool TFormAgentSnapshotEx::CheckResolver(const smiOID &oid, const smiVALUE &value) {
  // The resolver may prompt and search in nested message loops, during
  // which the user may close the window: it stays alive until they return.
  std::shared_ptr<TUnloadedMibResolving> resolver = resolver_;
  if (!resolver) return false;
  TFormWorkLifetime::TScope scope(lifetime_);
  (void)resolver->Check(oid, value, this);
  // False once the resolver was cancelled, the window closed, or hideEvent moved the resolver to
  // the query, in which case resolver_ no longer equals the local copy. Members are read here
  // while the lifetime scope still holds.
  return resolver_ == resolver && !resolver->IsCanceled() && !lifetime_.Closed();
}

// Marks the close before the base class handles it, so a resolver check or a load still on the
// stack finds Closed() true when control comes back.
void TFormAgentSnapshotEx::closeEvent(QCloseEvent *event) {
  lifetime_.Closing();
  QWidget::closeEvent(event);
}

// With true the records collected so far are shown; false is for callers that clear the list next
// or leave the window. It sets its text and the idle state even when no walk was running, so
// callers that want another text set it afterwards.
void TFormAgentSnapshotEx::SpeedButtonAbortClick(bool fromButton) {
  if (resolver_) resolver_->CancelResolving();
  walk_.Abort();
  if (fromButton && !side_.list.empty()) UpdateVisualData();
  Operation(QStringLiteral("Operation aborted."));
  SetAgentSnapshotState(ASS_IDLE);
}

void TFormAgentSnapshotEx::SpeedButtonClearClick() {
  ClearObjects();
  view_->TreeView()->viewport()->update();
}

// Only the caption follows at once; a changed range takes effect with the next refresh.
void TFormAgentSnapshotEx::SpeedButtonPreferencesClick() {
  if (RunSnapshotPreferences(this, ap, range)) SetCaption();
}

void TFormAgentSnapshotEx::SpeedButtonSaveToFileClick() {
  // Set before writing so that the side carries the agent's address when the writer gets it.
  side_.agentAddress = ap.sFAgentAddress;
  // Only the binary writer names the file (and forgets the old name first).
  const std::string before = side_.fileName;
  (void)SaveSnapshotSide(this, side_);
  if (side_.fileName == before) return;
  sFFileName = side_.fileName;
  SetCaption();
}

void TFormAgentSnapshotEx::SpeedButtonLoadFromFileClick() {
  // The rows point at the records the reader replaces: they go first. The
  // load handles messages while it reads: a close meanwhile frees the
  // window once the load has returned, and the commands stay off until then
  // (a walk started meanwhile went on into the loaded records).
  int loaded = -1;
  {
    TFormWorkLifetime::TScope scope(lifetime_);
    loading_ = true;
    // Same state, but loading_ is now set, so this disables all commands, Abort included.
    SetAgentSnapshotState(state_);
    loaded = LoadSnapshotSide(
        this, side_, [this] { tree_.Clear(); }, true);
    // The window is on its way out, so loading_ stays set and no widget is touched again.
    if (lifetime_.Closed()) return;
    loading_ = false;
    SetAgentSnapshotState(state_);
  }
  // Covers both 0 for a failed read and -1 for a cancelled one; tree, file name and address stay
  // as they were.
  if (loaded <= 0) return;  // a failed read changed nothing
  UpdateVisualData();
  Operation(QStringLiteral("Ready."));
  sFFileName = side_.fileName;
  ap.sFAgentAddress = side_.agentAddress;
  SetCaption();
}

void TFormAgentSnapshotEx::AgentAddressChanged() {
  ap.sFAgentAddress = agentBox_->currentText().toStdString();
  SpeedButtonRefreshClick();
  SetCaption();
}

void TFormAgentSnapshotEx::AgentAddressChanging() {
  // Text equal to the current address is no change, so a running walk is not aborted for it.
  if (agentBox_->currentText().toStdString() == ap.sFAgentAddress) return;
  SpeedButtonAbortClick(false);
  SetAgentSnapshotState(ASS_IDLE);
  // Removes the "Operation aborted." text that the abort has just written.
  Operation({});
  SetCaption();
}

void TFormAgentSnapshotEx::AgentPropertiesChanged(const void *sender) {
  ap.Copy(*agent_);
  // Only a choice made through the profiles button replaces the text in the box; other property
  // changes leave what the user typed.
  if (sender == agent_->SessionsSpeedButton()) agentBox_->setEditText(Q(agent_->sFAgentAddress));
  ShowProfileSecurity();
  AgentAddressChanging();
}

// Settings are read and the first walk started on the first show only. A window shown again keeps
// its placement and records, and the profile has to be in ap before that first show.
void TFormAgentSnapshotEx::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kSnapshotExLayout, QRect(QPoint(ScaleForDpi(20), ScaleForDpi(20)), size()));
  view_->SetColumnWidths({ini.ReadInteger(kSnapshotExLayout, "Col0", 300), ini.ReadInteger(kSnapshotExLayout, "Col1", 50),
                          ini.ReadInteger(kSnapshotExLayout, "Col2", 300)});
  range = ReadWalkRange(kSnapshotExPreferences);
  SetAgentSnapshotState(ASS_IDLE);
  // The refresh at the end takes the address from the box, not from the profile, so the box must
  // be filled first.
  agentBox_->setEditText(Q(ap.sFAgentAddress));
  agent_->Copy(ap);
  agent_->sFAgentAddress = ap.sFAgentAddress;
  agent_->sFPrevAgentAddress = ap.sFAgentAddress;
  ShowProfileSecurity();
  SetCaption();
  SpeedButtonRefreshClick();
}

// Stops the walk and stores placement, column widths and range. A window that was never shown has
// not read its settings, so writing them would overwrite the stored ones with defaults.
void TFormAgentSnapshotEx::hideEvent(QHideEvent *event) {
  if (!shown_) return QWidget::hideEvent(event);
  // A response handler waits in the resolver's prompt or search: the
  // resolver goes with the query, and the handler stops when it returns.
  if (walk_.Running() && resolver_ && resolver_->IsCheckPending()) {
    resolver_->CancelResolving();
    // The query now shares ownership of the resolver. This must come before the abort below, and
    // resetting resolver_ is what tells the waiting CheckResolver to return false.
    walk_.Query()->UMibRes = resolver_;
    resolver_.reset();
  }
  SpeedButtonAbortClick(false);
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kSnapshotExLayout);
  const auto widths = view_->ColumnWidths();
  // Writes "Col0", "Col1" and so on, the same keys that showEvent reads.
  for (size_t i = 0; i < widths.size(); ++i) ini.WriteInteger(kSnapshotExLayout, "Col" + std::to_string(i), widths[i]);
  WriteWalkRange(kSnapshotExPreferences, range);
  QWidget::hideEvent(event);
}

// The window deletes itself when closed, so the caller must not use the returned pointer after
// that.
TFormAgentSnapshotEx *OpenAgentSnapshotWindow(QWidget *owner, const TAgentProfile &profile,
                                              const std::string &address) {
  auto *window = new TFormAgentSnapshotEx(owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->ap.Copy(profile);
  // Set after the profile copy so that the given address wins, and before show(), which starts the
  // first walk with it.
  window->ap.sFAgentAddress = address;
  window->show();
  return window;
}
