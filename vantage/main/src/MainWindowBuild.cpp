// The main window's construction: commands, menus, tool bar, pages, status
// bar; the results pane and its writers; the layout of the query page.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "MainImages.h"
#include "PreferencesServices.h"
#include "appdialogs/AboutBox.h"
#include "common/MibNodeHelpers.h"
#include "common/SystemInfo.h"
#include "common/UnloadedMibResolving.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"
#include "kxqt/ImageList.h"
#include "kxqt/MessageBox.h"
#include "kxqt/RichText.h"
#include "kxqt/StatusPanels.h"
#include "main/ResultsView.h"
#include "main/ValueOutput.h"
#include "main/Vantage.h"
#include "mibgui/MibResolvingWindows.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnodegui/MainWindowFind.h"
#include "monitor/MonitorHook.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "querygui/SecureBar.h"
#include "security/TlsPublicKeysDatabase.h"
#include "securitygui/DiffieHellmanKeyGenDialog.h"
#include "snapshotgui/FormMimic.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/MibTreeDrag.h"
#include "vantagegui/VantageImages.h"
#include "vault/vault.h"

namespace {

// The agent address box as the history rules see it.
class TAgentComboHistory : public IHistoryComboBox {
 public:
  // The adapter borrows the combo box and never deletes it. BuildPages hands it
  // ComboBoxRSnmpAgent, which belongs to the window's widget tree, so the adapter may be used only
  // while that box exists.
  explicit TAgentComboHistory(QComboBox *box) : box_(box) {}
  std::string Text() const override { return box_->currentText().toStdString(); }
  void SetText(const std::string &text) override { box_->setEditText(QString::fromStdString(text)); }
  int Count() const override { return box_->count(); }
  std::string Item(int index) const override { return box_->itemText(index).toStdString(); }
  // Qt makes the first item put into an empty combo box the current one, and that overwrites the
  // edit text. The text the user typed is therefore read before the insertion and put back after
  // it.
  void InsertItem(int index, const std::string &text) override {
    const QString keep = box_->currentText();
    box_->insertItem(index, QString::fromStdString(text));
    box_->setEditText(keep);
  }
  // Removing the current item moves the box to another one and changes the edit text with it.
  // Keeping the text and setting it again lets the history shrink without touching the address in
  // use.
  void DeleteItem(int index) override {
    const QString keep = box_->currentText();
    box_->removeItem(index);
    box_->setEditText(keep);
  }
  // QComboBox::clear empties the line edit together with the list. Here only the history is to go,
  // so the address is put back afterwards.
  void ClearItems() override {
    const QString keep = box_->currentText();
    box_->clear();
    box_->setEditText(keep);
  }

 private:
  QComboBox *box_;
};

const kx::qt::ImageList &ActionImages() {
  return MainActionImages();
}

constexpr int kTreeDataRole = Qt::UserRole + 1;

}  // namespace

// Builds the question without showing it, so whoever calls this runs the dialog and passes the
// button to CertificateAnswerFor. The two functions share the ids 100, 101 and 102 as bare
// numbers: a change to one of them has to be made in both places and in defaultButton.
kx::qt::TaskDialogSpec CertificateQuestion(const std::string &agentAddress, uint32_t port,
                                           const std::string &issuer, const std::string &fingerprint,
                                           const std::string &algorithm, const std::string &validFrom,
                                           const std::string &validTo) {
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Accept server certificate?");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = QStringLiteral("Would you like to accept server certificate?");
  spec.content = QString::fromStdString(
      "Server certificate has not yet been accepted. Would you like to accept the following certificate? "
      "\n\nServer " +
      agentAddress + ", port " + std::to_string(port) + ", certificate's fingerprint:\n" + algorithm +
      " hash: " + fingerprint);
  // Issuer and validity go into the part of the dialog that can be expanded, while server, port,
  // algorithm and fingerprint, which the user needs for the decision, stay in the main text.
  spec.expandedInformation = QString::fromStdString("\nIssuer:      \n" + issuer + "\nValid from:  \n" +
                                                    validFrom + "\nValid to:    \n" + validTo + "\n");
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.commandLinks = true;
  // Each caption is two lines divided by a line end: the short choice first, then what it does.
  // The lines belong together as one button text because commandLinks is set.
  spec.buttons = {
      {100, QStringLiteral("Accept Temporary\nAccept server certificate for application lifetime.")},
      {101, QStringLiteral("Accept and Save\nAccept server certificate and save server certificate's "
                           "fingerprint.")},
      {102, QStringLiteral("Reject\nReject server certificate.")}};
  // An unknown certificate is rejected unless the user chooses otherwise.
  spec.defaultButton = 102;
  return spec;
}

// Turns the button id of CertificateQuestion into the answer: 100 gives {true, false}, accepted
// for this run, and 101 gives {true, true}, accepted and saved. Any other id, such as 102 or the
// one Cancel returns, falls through to the value-initialised answer, so a dialog that is merely
// dismissed can't be taken for one of the two acceptances.
TCertificateAnswer CertificateAnswerFor(int button) {
  if (button == 100) return {true, false};
  if (button == 101) return {true, true};
  return {};
}

// The writer gets a colour function that passes a TColor through Qt's colour type and back and
// then keeps the low 24 bits, so the result holds three colour bytes and no flag byte. The two
// dialog runners show the same dialog over this window: dialogRunner_ returns just the button,
// dialogResultRunner_ the whole result.
TZormVT32::TZormVT32(TPreferencesDlg &preferences, QWidget *parent)
    : QMainWindow(parent),
      preferences_(preferences),
      MainFormAgentProfile_(std::make_unique<TAgentProfile>()),
      writer_(nullptr,
              [](TColor c) {
                return static_cast<TColor>(
                    kx::qt::ColorRefFromColor(kx::qt::ColorFromRef(static_cast<COLORREF>(c))) & 0xFFFFFF);
              }),
      dialogRunner_(
          [this](const kx::qt::TaskDialogSpec &spec) { return kx::qt::ShowTaskDialog(spec, this).button; }),
      dialogResultRunner_(
          [this](const kx::qt::TaskDialogSpec &spec) { return kx::qt::ShowTaskDialog(spec, this); }) {
  setObjectName(QStringLiteral("ZormVT32"));
  setWindowTitle(QStringLiteral("Korinex Vantage"));
  // The pane takes the writes as text runs in their formats: reading them
  // back from RTF cost more than the walk that produced them.
  writer_.SetPieceSink([this](const TResultsPieces &pieces) { StreamPieces(pieces); });
  // The windows made from here on take the list look of the settings.
  ApplyControlPreferences(preferences_);
  RegisterVantageImages();
  (void)ApplyDpiScalingStyle();
  // The command table has to exist before BuildCommands fills it, and menus, pop-ups, tool bar and
  // page buttons draw on it in turn. The semaphore and the secure bar made next are what the
  // status bar's panel drawers call.
  commands_ = std::make_unique<kx::qt::CommandTable>(this);
  VTSem = std::make_unique<TSemaphore>(this);
  VTSecureBar = std::make_unique<TSecureBar>(this);
  FInetAddressTypeData = std::make_unique<TInetAddressTypeData>();
  (void)FInetAddressTypeData->LoadFromFileXml();
  UMibRes_ = std::make_unique<TUnloadedMibResolving>();
  mibResolvingUi_ = std::make_unique<TQtMibResolvingUi>();
  // Dialogs that the MIB resolver opens run through the window's own RunDialog, so they take the
  // same path as the other modal dialogs opened here.
  mibResolvingUi_->runModal = [this](QDialog &dialog) { return RunDialog(dialog); };
  FIeeeAssignedNumbersHwAddress = std::make_unique<TIeeeAssignedNumbersHwAddress>();
  FIanaAssignedNumbersSmiPen = std::make_unique<TIanaAssignedNumbersSmiPen>();
  (void)FIeeeAssignedNumbersHwAddress->LoadFromFileXml("", false);
  (void)FIanaAssignedNumbersSmiPen->LoadFromFileXml("", false);
  // The preferences' Update and View buttons work on the tables the window
  // looks vendors up in.
  preferences_.SetAssignedNumberTables(FIeeeAssignedNumbersHwAddress.get(), FIanaAssignedNumbersSmiPen.get());
  FTlsPublicKeysDatabase = std::make_unique<TTlsPublicKeysDatabase>();
  (void)FTlsPublicKeysDatabase->LoadFromFileXml("");
  // A database file that cannot be read (a write cut short) is kept beside
  // itself: the first certificate accepted in this run would write over the
  // fingerprints it holds. The results pane says so.
  if (FTlsPublicKeysDatabase->bLoadedFileDamaged()) {
    // The name is the loaded file's name with ".bad" appended, so "keys.xml" would be kept as
    // "keys.xml.bad"; a file already kept under that name is replaced. The error_code form of
    // rename doesn't throw: when the move fails, ec is set and the message ends after "could not
    // be read" without promising a kept file.
    const std::string file = FTlsPublicKeysDatabase->sXmlFileName();
    const std::string kept = file + ".bad";
    std::error_code ec;
    std::filesystem::rename(file, kept, ec);
    tlsDatabaseError_ = "The accepted TLS certificates could not be read" +
                        (ec ? std::string(".") : "; the file is kept as " + kept + ".");
  }
  const std::string fixedFamily = kx::qt::FixedPitchFamily().toStdString();
  // An empty face name in the preferences falls back to the system's fixed-pitch family, and a
  // size of zero or less to 10 points. RichEditFixedFont_ starts as a copy, so it differs from
  // RichEditFont_ in the face alone.
  RichEditFont_.face = preferences_.LogFont().Name.empty() ? fixedFamily : preferences_.LogFont().Name;
  RichEditFont_.pointSize = preferences_.LogFont().Size > 0 ? preferences_.LogFont().Size : 10;
  RichEditFixedFont_ = RichEditFont_;
  RichEditFixedFont_.face = fixedFamily;
  dwLastLogViewUpdateTime_ = GetTickCount();
  // The order matters. Commands come first because menus, tool bar and pop-ups create their
  // actions from the table; their handlers capture just the window, so they may name widgets that
  // don't exist yet. Pages come before pop-ups, since BuildPopups connects to RichEdit1 and
  // ArborView. Menus come before tool bar and pop-ups, because BuildMenus picks its check items
  // from the actions that exist at that moment.
  BuildCommands();
  BuildPages();
  BuildMenus();
  BuildToolBar();
  BuildPopups();
  BuildStatusBar();
  (void)ApplyDpiScalingStyle();
  InstallCommandLine();
  InstallStatistics();
  commands_->AttachShortcuts(this);
  // The window stays in the not-initialized state while the local address and the stored settings
  // are put in place, and moves to VTS_NOT_CONTACTED once that is done. UpdateCommand derives the
  // state-bound commands from this value.
  SetVantageState(VTS_NOT_INITIALIZED);
  sEditManager_ = LocalIpv4AddressText();
  if (!sEditManager_.empty() && sEditManager_ != "0.0.0.0") {
    if (ComboBoxRSnmpAgent->currentText() == "0.0.0.0")
      ComboBoxRSnmpAgent->setEditText(QString::fromStdString(sEditManager_));
    if (EditPingHost->currentText() == "0.0.0.0")
      EditPingHost->setEditText(QString::fromStdString(sEditManager_));
  }
  resize(Scale(800), Scale(600));
  ReadRegIniFormCreate();
  VerticalSplitBar->hide();
  SetVantageState(VTS_NOT_CONTACTED);
  InstallWindowList();
  MIBSplitterTop_ = Scale(150);
  // Never smaller than what the widest page needs (the ping page's host row
  // and settings): below that, its layout would lay buttons over the boxes
  // beside them and cut the labels.
  setMinimumSize(QSize(Scale(460), Scale(460)).expandedTo(minimumSizeHint()));
}

TZormVT32::~TZormVT32() {
  ShutDown();
  // The global pointer is cleared only if it still names this window, so a different window
  // registered in the meantime keeps its place.
  if (&QueryMainWindow() == this) SetQueryMainWindow(nullptr);
  // A window still shown is hidden by the base class after this object's
  // members are gone, and its lists lay their rows out again while hiding,
  // reading the module lists through their callbacks: hide it while they live.
  hide();
}

int TZormVT32::Scale(int pixels) const {
  return ScaleForDpi(pixels);
}

// ---- commands --------------------------------------------------------------

void TZormVT32::BuildCommands() {
  // A command left without a handler does nothing and stays disabled; an
  // item that opens a sub-menu needs none.
  for (const TMainAction &a : MainActions()) {
    // The handler starts empty and stays so for an id that neither the switch nor the three
    // lookups after it know.
    kx::qt::CommandTable::Handler handler;
    switch (a.id) {
      case cmExit1:
        handler = [this] { close(); };
        break;
      case cmEditCopy:
        // Copy acts only while the results pane has the focus, so the command can't replace the
        // clipboard when the user is working in another control. The command that selects all and
        // copies names the pane outright and doesn't look at the focus.
        handler = [this] {
          if (RichEdit1->hasFocus()) RichEdit1->copy();
        };
        break;
      case cmEditSelectAll:
        handler = [this] { RichEdit1->selectAll(); };
        break;
      case cmSelectAllAndCopy1:
        handler = [this] {
          RichEdit1->selectAll();
          RichEdit1->copy();
        };
        break;
      case cmEditClear:
        handler = [this] { ClearQueryResults(); };
        break;
      case cmEditZoom:
      case cmZoom1:
        handler = [this] { Zoom1Click(); };
        break;
      case cmToolBar1Enabled:
        handler = [this] { ToolBar1EnabledMenuItemClick(true); };
        break;
      case cmStatusBar1Enabled:
        handler = [this] { StatusBar1EnabledMenuItemClick(true); };
        break;
      case cmActionContact:
        handler = [this] { SpeedButtonContactClick(); };
        break;
      case cmActionWalk:
        handler = [this] { SpeedButtonQueryClick(); };
        break;
      case cmActionAbort:
        handler = [this] { SpeedButtonAbortClick(); };
        break;
      // The two flags of CommonQueryGet1 tell how the instance is found: the first is true for the
      // commands that let the user select one, the second for those that prompt for one. Both are
      // false for a plain query, and no command here sets both. ToolsGraphExecute takes its flags
      // in the same order.
      case cmSnmpGet1:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GET, false, false); };
        break;
      case cmSnmpGetNext1:
      case cmSnmpGetNextNoInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETNEXT, false, false); };
        break;
      case cmSnmpGetBulk1:
      case cmSnmpGetBulkNoInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETBULK, false, false); };
        break;
      case cmSpeedButtonSizeMibView:
        handler = [this] { SpeedButtonSizeMibViewClick(); };
        break;
      case cmSpeedButtonSizeQueryWindow:
        handler = [this] { SpeedButtonSizeQueryWindowClick(); };
        break;
      // The text is the OID or name that CutPastePopupMenuPopup last took from the selection in
      // the results pane. UpdateCommand keeps the command off while it is empty.
      case cmRichMenuProperties:
        handler = [this] { NodePropertiesExecute(sRichPropertiesText_); };
        break;
      case cmRichMenuLocate:
        handler = [this] { RichMenuLocateClick(); };
        break;
      case cmEditFind:
        handler = [this] { MainFind().Find1Click(); };
        break;
      case cmEditFindNext:
        handler = [this] { MainFind().EditFindNextExecute(); };
        break;
      case cmEditFindPrev:
        handler = [this] { MainFind().EditFindPrevExecute(); };
        break;
      case cmToolsDiffieHellmanKeyGen:
        handler = [this] {
          TFormDiffieHellmanKeyGenDlg dialog(this);
          (void)RunDialog(dialog);
        };
        break;
      case cmPropertiesNodeInfo:
      case cmProperties2Menu:
        handler = [this] { NodePropertiesOfSelectedItem(); };
        break;
      case cmEditBookmarks:
        handler = [this] { mibParts_->EditBookmarksExecute(); };
        break;
      case cmEditBookmarkToggle:
        handler = [this] { mibParts_->EditBookmarkToggleExecute(); };
        break;
      case cmEditBookmarkNext:
        handler = [this] { mibParts_->EditBookmarkNextExecute(); };
        break;
      case cmEditBookmarkPrev:
        handler = [this] { mibParts_->EditBookmarkPrevExecute(); };
        break;
      case cmPropertiesTreeInfo:
        handler = [this] { mibParts_->PropertiesTreeInfoExecute(); };
        break;
      case cmEditExpand:
        handler = [this] { mibParts_->ExpandAll(true); };
        break;
      case cmEditCollapse:
        handler = [this] { mibParts_->ExpandAll(false); };
        break;
      case cmActionRefreshMibModules:
        handler = [this] { mibParts_->RefreshLists(); };
        break;
      case cmAbout1:
        // The modifier is read when the command runs, not when the handler is made, so About1Click
        // learns whether Ctrl is held at that moment.
        handler = [this] { About1Click(QApplication::keyboardModifiers() & Qt::ControlModifier); };
        break;
      case cmMenuTipOfTheDay1:
        handler = [this] { MenuTipOfTheDay1Click(); };
        break;
      case cmHelpSupport:
        handler = [this] { HelpSupportExecute(); };
        break;
      case cmHelpCheckForUpdates:
        handler = [this] { HelpCheckForUpdatesExecute(); };
        break;
      case cmPropertiesAgentProfiles:
        handler = [this] { SpeedButtonSessionsClick(); };
        break;
      case cmPropertiesSnmpProtocolPreferences:
        handler = [this] { SNMPPreferences1Click(); };
        break;
      case cmPropertiesPreferences:
        handler = [this] { Preferences1Click(); };
        break;
      case cmToolsDinvale:
        handler = [this] { ToolsDinvaleExecute(); };
        break;
      case cmActionMonitor:
      case cmToolsMonitorMenu:
        handler = [this] { ActionMonitorExecute(); };
        break;
      case cmActionSimulator:
        handler = [this] { ActionSimulatorExecute(); };
        break;
      case cmSnmpSet:
      case cmSnmpActionSet:
        handler = [this] { SnmpSetExecute(); };
        break;
      case cmSnmpGetSelectInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GET, true, false); };
        break;
      case cmSnmpGetPromptInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GET, false, true); };
        break;
      case cmSnmpGetNextSelectInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETNEXT, true, false); };
        break;
      case cmSnmpGetNextPromptInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETNEXT, false, true); };
        break;
      case cmSnmpGetBulkSelectInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETBULK, true, false); };
        break;
      case cmSnmpGetBulkPromptInstance:
        handler = [this] { CommonQueryGet1(SNMP_PDU_GETBULK, false, true); };
        break;
      case cmActionTable:
        handler = [this] { TableClick(); };
        break;
      case cmActionTableMenu:
        // The menu form first sets MibNodeRClick_ from the tree's present selection; cmActionTable
        // runs the same TableClick with the node as it was last stored. Adding a row refreshes the
        // node in the same way.
        handler = [this] {
          MibNodeRClick_ = SelectedNodeOid();
          TableClick();
        };
        break;
      case cmActionAddTableRow:
        handler = [this] {
          MibNodeRClick_ = SelectedNodeOid();
          AddTableRowClick();
        };
        break;
      case cmActionPromptForOid:
        handler = [this] { ActionPromptForOidExecute(); };
        break;
      case cmToolsGraph:
        handler = [this] { SpeedButtonGraphClick(); };
        break;
      case cmToolsGraphPopupMenu1:
      case cmToolsGraphNoInstance:
        handler = [this] { ToolsGraphExecute(false, false); };
        break;
      case cmToolsGraphSelectInstance:
        handler = [this] { ToolsGraphExecute(true, false); };
        break;
      case cmToolsGraphPromptForInstance:
        handler = [this] { ToolsGraphExecute(false, true); };
        break;
      default:
        break;
    }
    // Each lookup that returns a handler replaces the one before it, so the help commands win over
    // the MIB page, that over the tools, and those over the switch. UpdateCommand asks in the
    // opposite sense: there the first one that knows the id decides. An id known to two of them
    // would take its action from the later and its enabled state from the earlier.
    if (auto tool = ToolCommandHandler(a.id)) handler = std::move(tool);
    if (auto page = MibPageCommandHandler(a.id)) handler = std::move(page);
    if (auto help = HelpCommandHandler(a.id)) handler = std::move(help);
    // Every command is registered, also one with an empty handler, and all of them share
    // UpdateCommand as the place where their enabled and checked states are worked out.
    commands_->Add(a.id, handler, [this](kx::qt::CommandUi &ui) { UpdateCommand(ui.Id(), ui); });
    // The first character is tested to tell whether there is a shortcut, so an entry without one
    // must hold an empty string, not a null pointer.
    if (*a.shortcut) commands_->SetShortcut(a.id, QKeySequence(QString::fromUtf8(a.shortcut)));
  }
}

void TZormVT32::RunNotImplemented() {
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Information");
  spec.icon = kx::qt::TaskIcon::Information;
  spec.mainInstruction = QStringLiteral("This feature is not included in this release of Korinex Vantage.");
  spec.commonButtons = kx::qt::TaskButtonOk;
  (void)dialogRunner_(spec);
}

// Works out the state of one command from the window as it is now: the contact state, the chosen
// node, the agent profile and the hooks in seams_. The groups with their own update function are
// asked first and end the search when they know the id. The method is const and must stay free of
// side effects, because it runs whenever states are refreshed.
void TZormVT32::UpdateCommand(int id, kx::qt::CommandUi &ui) const {
  // The view may be missing for a state, which is why each use tests it before reading a field;
  // without a view the commands that depend on it are disabled.
  const auto view = VantageStateView(VantageState_, VantageState_, "");
  if (UpdateToolCommand(id, ui)) return;
  if (UpdateMibPageCommand(id, ui)) return;
  if (UpdateHelpCommand(id, ui)) return;
  switch (id) {
    case cmActionContact:
      ui.Enable(view && view->contact);
      return;
    case cmActionWalk:
      ui.Enable(view && view->walk);
      return;
    case cmActionAbort:
      ui.Enable(view && view->abort);
      return;
    case cmSnmpGet1:
    case cmSnmpGet2:
      // Not for a table, a row or a node without a value, whose OID with
      // an instance names no object.
      ui.Enable(view && view->operations && !MibNodeRClick_.empty() && NodeOperations().get);
      return;
    case cmSnmpGetNext1:
    case cmSnmpGetNext2:
    case cmSnmpGetNextNoInstance:
      // GETNEXT asks for whatever follows an OID, so unlike GET it needs neither a chosen node nor
      // one that holds a value. The state alone decides.
      ui.Enable(view && view->operations);
      return;
    case cmSnmpGetBulk1:
    case cmSnmpGetBulk2:
    case cmSnmpGetBulkNoInstance:
      // GETBULK came with SNMPv2 and has no PDU in SNMPv1, so the bulk commands go off while the
      // main profile speaks version 1. The two bulk variants further down that select or prompt
      // for an instance repeat the test.
      ui.Enable(view && view->operations && MainFormAgentProfile_->dwFSnmpProtocolVersion != SPV_SNMPv1);
      return;
    case cmEditClear:
      ui.Enable(view && view->clear);
      return;
    case cmToolBar1Enabled:
      ui.Enable();
      // isVisibleTo asks whether the bar would show if the window did. isVisible would be false
      // for as long as the window itself is hidden, and the item would lose its check during
      // start-up. The pointer test covers an update that comes before BuildToolBar.
      ui.SetCheck(ToolBarActions && ToolBarActions->isVisibleTo(this));
      return;
    case cmStatusBar1Enabled:
      ui.Enable();
      // StatusBar1 sits inside the QStatusBar that the menu item hides, and isVisibleTo takes
      // hidden parents into account, so the check follows the outer bar although the inner widget
      // is asked.
      ui.SetCheck(StatusBar1 && StatusBar1->isVisibleTo(this));
      return;
    case cmZoom1:
      ui.Enable();
      ui.SetCheck(Podloga0Zgoraj && Podloga0Zgoraj->isVisibleTo(this));
      return;
    case cmRichMenuProperties:
    case cmRichMenuLocate:
      ui.Enable(!sRichPropertiesText_.empty());
      return;
    case cmSnmpSet:
      // Three kinds of condition meet here: the state permits operations, the window has a hook
      // that can open the dialog, and the chosen node can be set. An empty hook in seams_ turns
      // its command off in the same way in the cases below.
      ui.Enable(view && view->operations && seams_.openSet && !MibNodeRClick_.empty() &&
                NodeOperations().set);
      return;
    case cmSnmpActionSet:
      // The Set window has its own agent box and OID: it opens before the
      // agent is contacted and without a chosen node.
      ui.Enable(static_cast<bool>(seams_.openSet));
      return;
    case cmSnmpGetSelectInstance:
    case cmSnmpGetNextSelectInstance:
      ui.Enable(view && view->operations && seams_.selectTableInstances && !MibNodeRClick_.empty());
      return;
    case cmSnmpGetPromptInstance:
    case cmSnmpGetNextPromptInstance:
      ui.Enable(view && view->operations && seams_.promptInstance && !MibNodeRClick_.empty());
      return;
    case cmSnmpGetBulkSelectInstance:
      ui.Enable(view && view->operations && seams_.selectTableInstances && !MibNodeRClick_.empty() &&
                MainFormAgentProfile_->dwFSnmpProtocolVersion != SPV_SNMPv1);
      return;
    case cmSnmpGetBulkPromptInstance:
      ui.Enable(view && view->operations && seams_.promptInstance && !MibNodeRClick_.empty() &&
                MainFormAgentProfile_->dwFSnmpProtocolVersion != SPV_SNMPv1);
      return;
    case cmActionTable:
    case cmActionTableMenu: {
      // A table window needs a table or its entry: on any other node the
      // command would open nothing.
      const kx::qt::TreeItem item = ArborView->CurrentItem();
      // The kind of node is read from its tree picture. With no current item the value is -1,
      // which matches neither table picture, so the command stays off on an empty tree.
      const int image = item == kx::qt::kTreeNone ? -1 : mibParts_->Arbor().Image(item);
      ui.Enable(seams_.openTable && (image == aiTable || image == aiTableEntry));
      return;
    }
    case cmActionAddTableRow:
      ui.Enable(static_cast<bool>(seams_.openAddRow));
      return;
    case cmActionPromptForOid:
      ui.Enable(static_cast<bool>(seams_.openPromptForOid));
      return;
    case cmToolsGraph:
      ui.Enable(static_cast<bool>(seams_.startGraph));
      return;
    case cmToolsGraphPopupMenu1:
    case cmToolsGraphPopupMenu2:
    case cmToolsGraphNoInstance:
      // A table, a row or a group has no value to plot: the graph would poll
      // an instance that does not exist.
      ui.Enable(seams_.startGraph && NodeCanBeGraphed());
      return;
    case cmToolsGraphSelectInstance:
      ui.Enable(seams_.startGraph && seams_.selectTableInstances && NodeCanBeGraphed());
      return;
    case cmToolsGraphPromptForInstance:
      ui.Enable(seams_.startGraph && seams_.promptInstance && NodeCanBeGraphed());
      return;
    case cmPropertiesPreferences:
      ui.Enable(static_cast<bool>(seams_.showPreferences));
      return;
    case cmActionRefreshMibModules:
      ui.Enable();
      return;
    case cmToolsDinvale:
      ui.Enable(FNotificationConsole != nullptr);
      return;
    case cmEditFind:
      // Off while a find dialog is open.
      ui.Enable(!mainFind_ || !mainFind_->FindDialog() || !mainFind_->FindDialog()->isVisible());
      return;
    case cmEditFindNext:
    case cmEditFindPrev:
    case cmToolsDiffieHellmanKeyGen:
      ui.Enable();
      return;
    default:
      ui.Enable(CommandAvailable(id));
      return;
  }
}

namespace {

// Makes one menu item for a command. The entry's own caption wins; without one the caption of the
// main action is used. The action is looked up by id and read at once, so every command entry in a
// menu definition needs a matching main action.
QAction *AddCommandItem(kx::qt::CommandTable &commands, QMenu *menu, const TMenuEntry &e, bool showShortcut) {
  const TMainAction *a = FindMainAction(e.id);
  const QString caption = QString::fromUtf8(e.caption ? e.caption : a->caption);
  QAction *action = commands.CreateAction(e.id, caption, menu, QKeySequence(QString::fromUtf8(a->shortcut)));
  // The shortcut is taken off this one action after it was created, which removes the text from
  // the menu. The command keeps its key through its other registration in the table.
  if (!showShortcut) action->setShortcut(QKeySequence());
  // An image of -1 means no picture, and an index past the end of the list is left out too, so a
  // shorter image list costs icons and nothing else.
  if (a->image >= 0 && a->image < ActionImages().Count()) action->setIcon(ActionImages().Icon(a->image));
  if (*a->hint) action->setToolTip(QString::fromUtf8(a->hint));
  // A check item starts checked; UpdateCommand sets the real state when the item is next updated.
  if (e.flags & mfCheck) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  if (e.flags & mfHidden) action->setVisible(false);
  menu->addAction(action);
  return action;
}

// Builds nested menus from a flat list. The stack holds the menus that are open, the innermost
// last: a sub-menu entry pushes one, an end entry pops it. For the list A, sub-menu S, B, end, C,
// the items A and C land on the given menu and B on S. Ends must match sub-menus exactly, since
// one end too many would remove the given menu and leave the next entry without a target.
void FillMenu(kx::qt::CommandTable &commands, QMenu *menu, const std::vector<TMenuEntry> &entries,
              bool showShortcuts) {
  std::vector<QMenu *> stack{menu};
  for (const TMenuEntry &e : entries) {
    QMenu *current = stack.back();
    switch (e.kind) {
      case meCommand:
        (void)AddCommandItem(commands, current, e, showShortcuts);
        break;
      case meSeparator: {
        QAction *separator = current->addSeparator();
        if (e.flags & mfHidden) separator->setVisible(false);
        if (e.flags & mfDisabled) separator->setEnabled(false);
        break;
      }
      case meSubmenu: {
        QMenu *sub = current->addMenu(QString::fromUtf8(e.caption));
        // A sub-menu with an id has its own action bound to that command; id 0 is a plain heading
        // with no command behind it. The shortcut is cleared after the binding, so that none
        // remains where shortcut texts are not wanted.
        if (e.id) commands.Bind(sub->menuAction(), e.id);
        if (e.id && !showShortcuts) sub->menuAction()->setShortcut(QKeySequence());
        // A hidden or disabled sub-menu is still pushed and filled. Its entries follow in the list
        // in any case, and skipping the push would put them on the outer menu and unbalance the
        // end entry.
        if (e.flags & mfHidden) sub->menuAction()->setVisible(false);
        if (e.flags & mfDisabled) sub->menuAction()->setEnabled(false);
        stack.push_back(sub);
        break;
      }
      case meSubmenuEnd:
        stack.pop_back();
        break;
    }
  }
}

}  // namespace

void TZormVT32::BuildMenus() {
  for (const TMenuDefinition &def : MainMenuDefinitions()) {
    QMenu *menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
    FillMenu(*commands_, menu, def.entries, true);
    commands_->TrackMenu(menu);
  }
  // Each loop leaves its pointer at the last action of the command. Tool bar and pop-ups are built
  // later, so their actions aren't in these lists yet and the pointers stay with the menu bar's
  // items. ToolBar1EnabledMenuItemClick and its siblings set the checks through them.
  for (QAction *a : commands_->Actions(cmToolBar1Enabled)) ToolBarItem = a;
  for (QAction *a : commands_->Actions(cmStatusBar1Enabled)) StatusLineItem = a;
  for (QAction *a : commands_->Actions(cmZoom1)) Zoom1 = a;
}

void TZormVT32::BuildPopups() {
  // Each pop-up gets the window as its parent, which deletes it in the end, and is tracked by the
  // command table like the menus of the menu bar.
  auto make = [this](const TMenuDefinition &def, bool shortcuts) {
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromUtf8(def.caption));
    FillMenu(*commands_, menu, def.entries, shortcuts);
    commands_->TrackMenu(menu);
    return menu;
  };
  // The tree's pop-up shows no shortcut texts; the keys still work.
  PopupMenuMibNode = make(TreePopupDefinition(), false);
  CutPastePopupMenu = make(ResultsPopupDefinition(), true);
  PopupMenuPingResults = make(PingPopupDefinition(), true);
  PopupMenuUnloadMIB = make(LoadedModulesPopupDefinition(), true);
  PopupMenuLoadMIB = make(RegisteredModulesPopupDefinition(), true);
  connect(PopupMenuMibNode, &QMenu::aboutToShow, this, [this] { PopupMenuMibNodePopup(); });
  for (QAction *a : CutPastePopupMenu->actions()) {
    if (a->property("kxCommand").isValid()) continue;
  }
  // The same command may have actions in several menus. The parent tells which belongs to this
  // pop-up, and only that one gets the caption with the selected name.
  for (QAction *a : commands_->Actions(cmRichMenuProperties))
    if (a->parent() == CutPastePopupMenu) RichMenuProperties = a;
  for (QAction *a : commands_->Actions(cmRichMenuLocate))
    if (a->parent() == CutPastePopupMenu) RichMenuLocate = a;
  connect(CutPastePopupMenu, &QMenu::aboutToShow, this, [this] { CutPastePopupMenuPopup(); });
  // With this policy Qt sends a signal instead of the widget handling the context menu itself, so
  // the window's own pop-up opens.
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { CutPastePopupMenu->popup(RichEdit1->mapToGlobal(p)); });
  ArborView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ArborView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    // A click on the icon, the label or the space to its right selects that item before the menu
    // opens; a click on the indent or on empty space leaves the selection as it was. The menu then
    // applies to the node already selected.
    const kx::qt::TreeHit hit = ArborView->HitTest(p);
    if (hit.item &&
        (hit.flags & (kx::qt::TVHT_ONITEMICON | kx::qt::TVHT_ONITEMLABEL | kx::qt::TVHT_ONITEMRIGHT)))
      ArborView->SelectItem(hit.item);
    // The node has to be stored before the menu pops up, because the enabled states of its
    // commands are judged by MibNodeRClick_.
    MibNodeRClick_ = SelectedNodeOid();
    PopupMenuMibNode->popup(ArborView->viewport()->mapToGlobal(p));
  });
  // An expanded item brings the selected one into view when the preferences say so.
  connect(ArborView, &QTreeView::expanded, this, [this] {
    if (preferences_.bMibFocusSelectionOnExpand() && ArborView->currentIndex().isValid())
      ArborView->scrollTo(ArborView->currentIndex());
  });
  // A double click walks the node when the preferences say so.
  connect(ArborView, &QAbstractItemView::doubleClicked, this, [this] {
    if (!preferences_.bWalkOnArborDblClick()) return;
    const std::string oid = SelectedNodeOid();
    // A selection without an OID, or one whose OID finds no node, is ignored.
    if (oid.empty() || !FindMibNodeForOidText(oid)) return;
    MibNodeRClick_ = oid;
    // The command states are brought up to date before the walk is executed, so they reflect the
    // node just stored and not the one from before the double click.
    commands_->Update();
    (void)commands_->Execute(cmActionWalk);
  });
}

void TZormVT32::BuildToolBar() {
  ToolBarActions = addToolBar(QStringLiteral("ToolBarActions"));
  ToolBarActions->setObjectName(QStringLiteral("ToolBarActions"));
  ToolBarActions->setMovable(false);
  ToolBarActions->setIconSize(QSize(16, 16));
  for (int id : ToolBarButtons()) {
    // An id of 0 stands for a gap: an empty widget that takes all spare width and so pushes the
    // buttons after it to the far end of the bar.
    if (id == 0) {
      auto *spacer = new QWidget(ToolBarActions);
      spacer->setObjectName(QStringLiteral("ToolButtonTabbulator"));
      spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
      ToolBarActions->addWidget(spacer);
      continue;
    }
    const TMainAction *a = FindMainAction(id);
    QAction *action = commands_->CreateAction(id, QString::fromUtf8(a->caption), ToolBarActions,
                                              QKeySequence(QString::fromUtf8(a->shortcut)));
    if (a->image >= 0 && a->image < ActionImages().Count()) action->setIcon(ActionImages().Icon(a->image));
    action->setToolTip(QString::fromUtf8(a->hint));
    ToolBarActions->addAction(action);
  }
}

// Creates the widgets that most other methods of the window work on, and makes the connections
// once both ends exist. Pages are created without a parent, as the tab widget takes them over in
// addTab.
void TZormVT32::BuildPages() {
  PageControlVantage = new QTabWidget(this);
  PageControlVantage->setObjectName(QStringLiteral("PageControlVantage"));
  setCentralWidget(PageControlVantage);

  auto *query = new QWidget;
  auto *queryLayout = new QVBoxLayout(query);
  queryLayout->setContentsMargins(2, 2, 2, 2);
  Podloga0Zgoraj = new QWidget(query);
  auto *top = new QHBoxLayout(Podloga0Zgoraj);
  top->setContentsMargins(0, 0, 0, 0);
  auto *agentGroup = new QGroupBox(QStringLiteral(" &Remote SNMP agent "), Podloga0Zgoraj);
  auto *agentLayout = new QHBoxLayout(agentGroup);
  ComboBoxRSnmpAgent = new QComboBox(agentGroup);
  ComboBoxRSnmpAgent->setObjectName(QStringLiteral("ComboBoxRSnmpAgent"));
  ComboBoxRSnmpAgent->setEditable(true);
  // Without the completer, typing an address isn't finished with an older entry, and NoInsert
  // keeps Enter from adding the text to the list. Entries come and go through the history adapter
  // instead.
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxRSnmpAgent->setMinimumWidth(Scale(180));
  // This text is set before editTextChanged is connected, so it doesn't count as a change by the
  // user. The constructor later looks for exactly this text when it fills in the local address.
  ComboBoxRSnmpAgent->setEditText(QStringLiteral("0.0.0.0"));
  agentLayout->addWidget(ComboBoxRSnmpAgent, 1);
  // The protocol preferences and the agent profiles beside the address.
  for (int command : {cmPropertiesSnmpProtocolPreferences, cmPropertiesAgentProfiles}) {
    const TMainAction *a = FindMainAction(command);
    auto *button = new QToolButton(agentGroup);
    button->setObjectName(command == cmPropertiesAgentProfiles ? QStringLiteral("SpeedButtonSessions")
                                                               : QStringLiteral("SpeedButtonProperties"));
    button->setAutoRaise(true);
    if (a->image < ActionImages().Count()) button->setIcon(ActionImages().Icon(a->image));
    button->setToolTip(QString::fromUtf8(a->hint));
    // The button runs the command through the table and not the dialog directly, so button and
    // menu item share one handler. The id is captured by value because the loop variable is gone
    // when the click comes.
    connect(button, &QToolButton::clicked, this, [this, command] { commands_->Execute(command); });
    agentLayout->addWidget(button);
  }
  agentHistory_ = std::make_unique<TAgentComboHistory>(ComboBoxRSnmpAgent);
  auto *splitGroup = new QGroupBox(QStringLiteral(" S&plit "), Podloga0Zgoraj);
  auto *splitLayout = new QHBoxLayout(splitGroup);
  VerticalSplitBox = new QCheckBox(QStringLiteral("Vert&ical"), splitGroup);
  splitLayout->addWidget(VerticalSplitBox);
  auto *commandGroup = new QGroupBox(QStringLiteral(" Command line "), Podloga0Zgoraj);
  auto *commandLayout = new QHBoxLayout(commandGroup);
  ComboBoxCommandLine = new QComboBox(commandGroup);
  ComboBoxCommandLine->setEditable(true);
  ComboBoxCommandLine->setEnabled(false);
  commandLayout->addWidget(ComboBoxCommandLine);
  // The stretch factors share the width left over by the split group at 2 to 3: of 500 pixels the
  // agent group gets about 200 and the command line about 300, as long as neither falls below its
  // minimum.
  top->addWidget(agentGroup, 2);
  top->addWidget(splitGroup, 0);
  top->addWidget(commandGroup, 3);
  queryLayout->addWidget(Podloga0Zgoraj);

  Podloga0 = new QWidget(query);
  Podloga0->setObjectName(QStringLiteral("Podloga0"));
  // The two panes and the divider inside this panel are placed by hand, not by a layout. The
  // filter catches the panel's resize events and runs LayoutQueryPanel; without it the panes would
  // keep their old size.
  Podloga0->installEventFilter(this);
  // The panel is the stretching item of the page, so it takes over the height of the upper row
  // when Zoom1Click hides that row.
  queryLayout->addWidget(Podloga0, 1);
  GroupBoxArborView = new QGroupBox(QStringLiteral(" &MIB tree "), Podloga0);
  auto *treeLayout = new QVBoxLayout(GroupBoxArborView);
  ArborView = new TKxTreeView(GroupBoxArborView);
  ArborView->setObjectName(QStringLiteral("ArborView"));
  // The tree's logic gets its view of the window as a set of callbacks. The status bar doesn't
  // exist at this point, which the status callback allows for.
  mibParts_ = std::make_unique<TMainMibParts>(*ArborView, preferences_, MibPartsWindow());
  ArborView->setHeaderHidden(true);
  // Tree nodes are dragged into the windows that take MIB objects.
  (void)new TMibTreeDragSource(ArborView, [this](kx::qt::TreeItem item) {
    // An item without data gives an empty text, and one without a MIB node an empty OID, so the
    // drag source always gets a complete pair.
    const kx::qt::TreeItemData *data = ArborView->Model()->Item(item);
    const hVltNode node = mibParts_->Arbor().MibNode(item);
    return TMibTreeNodeDrag{data ? data->text : QString(), node ? MibNodeOidText(node) : std::string()};
  });
  treeLayout->addWidget(ArborView);
  GroupBoxResults = new QGroupBox(QStringLiteral(" &Query results "), Podloga0);
  // Without mouse tracking Qt reports moves only while a button is down. The filter needs the
  // plain moves as well, to show the split cursor over the upper edge of this box.
  GroupBoxResults->setMouseTracking(true);
  GroupBoxResults->installEventFilter(this);
  auto *resultsLayout = new QVBoxLayout(GroupBoxResults);
  RichEdit1 = new TResultsView(GroupBoxResults);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  resultsLayout->addWidget(RichEdit1);
  // Every write is brought into view, also once the pane learns its new
  // size at a deferred repaint; the user's own scrolling holds until the
  // next write.
  QScrollBar *resultsBar = RichEdit1->verticalScrollBar();
  // The range grows when the pane lays out new text, which may be after the write has returned.
  // Scrolling to the new maximum here catches up with what StreamPieces couldn't reach yet.
  connect(resultsBar, &QScrollBar::rangeChanged, this, [this, resultsBar](int, int maximum) {
    if (followResults_) resultsBar->setValue(maximum);
  });
  // actionTriggered comes from the user's scrolling and not from setValue, so the window's own
  // jumps to the end don't switch the following off. StreamPieces switches it on again.
  connect(resultsBar, &QAbstractSlider::actionTriggered, this, [this] { followResults_ = false; });
  VerticalSplitBar = new QWidget(Podloga0);
  VerticalSplitBar->setCursor(Qt::SplitHCursor);
  VerticalSplitBar->installEventFilter(this);
  const kx::qt::ImageList sizeImages = MainImageList(QStringLiteral("SIZE_WINDOW_IMAGE_LIST_MODERN"));
  auto sizeButton = [&](int command, int image) {
    auto *b = new QToolButton(Podloga0);
    b->setAutoRaise(true);
    b->setFixedSize(Scale(18), Scale(16));
    if (image < sizeImages.Count()) b->setIcon(sizeImages.Icon(image));
    b->setToolTip(QString::fromUtf8(FindMainAction(command)->hint));
    connect(b, &QToolButton::clicked, this, [this, command] { commands_->Execute(command); });
    return b;
  };
  SpeedButtonSizeMibView = sizeButton(cmSpeedButtonSizeMibView, 0);
  SpeedButtonSizeQueryWindow = sizeButton(cmSpeedButtonSizeQueryWindow, 1);
  // clicked is sent for the user's clicks and not for setChecked, so code that changes the box
  // itself has to call VerticalSplitBoxClick to bring the divider and the layout in line.
  connect(VerticalSplitBox, &QCheckBox::clicked, this, [this] { VerticalSplitBoxClick(); });
  connect(ComboBoxRSnmpAgent, &QComboBox::editTextChanged, this, [this] { ComboBoxRSnmpAgentChange(); });
  // An editable combo box takes the keys and the focus itself and hands
  // them to its line edit directly, past any filter on the line edit; only
  // the mouse reaches the line edit as a widget of its own.
  ComboBoxRSnmpAgent->installEventFilter(this);
  ComboBoxRSnmpAgent->lineEdit()->installEventFilter(this);
  // The selection model belongs to the model the tree has at this moment. Giving the tree another
  // model later would bring a new selection model and leave this connection behind, and
  // MibNodeRClick_ would stop following the selection.
  connect(ArborView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    MibNodeRClick_ = SelectedNodeOid();
    FollowTreeSelectionInNodeProperties();
  });
  PageControlVantage->addTab(query, QStringLiteral("Query"));

  Podloga2 = BuildMibPage();
  PageControlVantage->addTab(Podloga2, QStringLiteral("MIB"));

  BuildPingPage();
  // Whether the panes count as visible depends on the page in front, so the small size buttons are
  // shown or hidden anew at each page change.
  connect(PageControlVantage, &QTabWidget::currentChanged, this, [this] { Podloga0Resize(); });
}

// The panels are numbered from 0. Panel 0 takes the messages and panel 1 the text that
// ClearQueryResults empties; panels 2 to 5 are painted by callbacks each time, so a change in what
// they show needs an update of the bar and no new text.
void TZormVT32::BuildStatusBar() {
  StatusBar1 = new kx::qt::StatusPanels(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->SetPanels({-1, Scale(55), Scale(55), Scale(90), Scale(56), Scale(25), Scale(22)});
  StatusBar1->SetPanelDrawer(2, [this](QPainter &p, const QRect &r) { VTSecureBar->TransportUpdate(p, r); });
  StatusBar1->SetPanelDrawer(3, [this](QPainter &p, const QRect &r) { VTSecureBar->SecurityUpdate(p, r); });
  StatusBar1->SetPanelDrawer(4, [this](QPainter &p, const QRect &r) { VTSem->Update(p, r); });
  StatusBar1->SetPanelDrawer(5, [this](QPainter &p, const QRect &r) {
    // The pictures are loaded at the first painting and shared from then on by all calls. If the
    // list comes back empty, the next painting tries again, and meanwhile the index test below
    // leaves the panel blank.
    static kx::qt::ImageList alarm;
    if (alarm.Count() == 0) alarm = MainImageList(QStringLiteral("STATUS_ALARM_IMAGE_LIST_MODERN"));
    // One pixel on each side is left for the panel's edge, and the picture is centred in the rest:
    // a panel 22 pixels high leaves 20, and a picture 16 high starts 2 pixels below the inner top.
    const QRect in = r.adjusted(1, 1, -1, -1);
    if (AlarmImage() < alarm.Count())
      alarm.Draw(p, AlarmImage(),
                 QPoint(in.left() + Scale(3), in.top() + (in.height() - alarm.Height()) / 2));
  });
  StatusBar1->SetPanelText(0, QStringLiteral("Initializing..."));
  statusBar()->addWidget(StatusBar1, 1);
  statusBar()->setSizeGripEnabled(false);
}

// ---- results pane ------------------------------------------------------------

void TZormVT32::StreamPieces(const TResultsPieces &pieces) {
  // The pane keeps the newest lines up to the preference's limit (a line
  // is one paragraph, or two where line ends need a second mark).
  const int lines = std::max(preferences_.nQueryResultsMaxLines(), 1);
  // A limit of 5000 lines becomes 10000 paragraphs when each line end takes two. The comparison
  // with INT_MAX / 2 keeps the doubling from overflowing; a limit that large is used as it stands.
  // The limit is set at every write, so a change in the preferences counts from the next one.
  RichEdit1->SetMaximumLineCount(writer_.bDoubleRichParagraph && lines < INT_MAX / 2 ? 2 * lines : lines);
  RichEdit1->AppendPieces(pieces);
  // A walk streams an answer every fraction of a millisecond; painting the
  // pane after each would cost more than the walk itself.
  RichEdit1->DeferRepaint(kWalkPaintIntervalMs);
  // The flag is set before the scroll, so that a range change arriving later, when the repaint was
  // deferred, still finds it on and moves to the true end.
  followResults_ = true;
  RichEdit1->verticalScrollBar()->setValue(RichEdit1->verticalScrollBar()->maximum());
}

void TZormVT32::MyColorWriteLn(const std::string &text, const TRichFont &font, bool newLine) {
  writer_.MyColorWriteLn(text, font, newLine);
}

void TZormVT32::MyCWriteLn1(const std::string &text, TColor color) {
  TRichFont font = RichEditFont_;
  font.color = color;
  writer_.MyColorWriteLn(text, font, true);
}

// Starts from the pane's normal font and lays the role's colour and style from the preferences
// over it. They are read at each call, so a changed colour applies to text written afterwards and
// not to what the pane already holds.
TRichFont TZormVT32::RoleFont(TQueryResultsColorsItems role) const {
  TRichFont font = RichEditFont_;
  const TPreferencesDlg &p = preferences_;
  switch (role) {
// The macro joins its argument to three names: ROLE(Oid) becomes the case qrciOid with
// nQueryResultsColorOid() and nQueryResultsStyleOid(). A new role therefore needs an enum value
// and two preference getters that end alike. A role without an entry keeps the normal font.
#define ROLE(suffix)                             \
  case qrci##suffix:                             \
    font.color = p.nQueryResultsColor##suffix(); \
    font.style = p.nQueryResultsStyle##suffix(); \
    break;
    ROLE(Marker)
    ROLE(Number)
    ROLE(Oid)
    ROLE(Syntax)
    ROLE(Value)
    ROLE(Extended)
    ROLE(Error)
    ROLE(NormalText)
    ROLE(TransportInfo)
    ROLE(Operation)
    ROLE(ProtocolInfo)
    ROLE(ImportantText)
    ROLE(InformationalText)
    ROLE(Module)
#undef ROLE
    default:
      break;
  }
  return font;
}

void TZormVT32::MyCWrite2Role(const std::string &text, TQueryResultsColorsItems role) {
  writer_.MyColorWriteLn(text, RoleFont(role), false);
}

void TZormVT32::MyCWriteLn2Role(const std::string &text, TQueryResultsColorsItems role) {
  writer_.MyColorWriteLn(text, RoleFont(role), true);
}

// Maps the kinds of text that query code names to the roles the preferences colour. Kinds not
// listed are written as normal text.
TQueryResultsColorsItems TZormVT32::RoleOf(TQueryResultsText kind) {
  switch (kind) {
    case TQueryResultsText::TransportInfo:
      return qrciTransportInfo;
    case TQueryResultsText::ProtocolInfo:
      return qrciProtocolInfo;
    case TQueryResultsText::Number:
      return qrciNumber;
    case TQueryResultsText::Error:
      return qrciError;
    case TQueryResultsText::ImportantText:
      return qrciImportantText;
    case TQueryResultsText::Marker:
      return qrciMarker;
    default:
      return qrciNormalText;
  }
}

// A headline is bold in the window-text colour, whatever the colour scheme.
TRichFont TZormVT32::HeadlineFont() const {
  TRichFont font = RichEditFont_;
  font.style = fsBold;
  return font;
}

void TZormVT32::MyCWrite2(const std::string &text, TQueryResultsText kind) {
  // A headline has no role of its own. It is taken out before RoleOf, whose default would turn it
  // into normal text.
  if (kind == TQueryResultsText::Headline) return writer_.MyColorWriteLn(text, HeadlineFont(), false);
  MyCWrite2Role(text, RoleOf(kind));
}
void TZormVT32::MyCWriteLn2(const std::string &text, TQueryResultsText kind) {
  if (kind == TQueryResultsText::Headline) return writer_.MyColorWriteLn(text, HeadlineFont(), true);
  MyCWriteLn2Role(text, RoleOf(kind));
}
void TZormVT32::MyWriteLn(const std::string &text) {
  writer_.MyColorWriteLn(text, RichEditFont_, true);
}
void TZormVT32::LockRichControlUpdates() {
  (void)writer_.LockRichControlUpdates();
}
void TZormVT32::UnlockRichControlUpdates() {
  (void)writer_.UnlockRichControlUpdates();
}

// Writes one binding of an answer: the names are resolved first, as that may load modules, and
// then the binding is turned into pieces of text, each written in the font of its role.
void TZormVT32::SnmpOutputValue(const smiOID &oid, const smiVALUE &value, bool response) {
  // The modules that name the binding may be registered but not loaded: the
  // resolver offers to load them first; a search the user stopped shows nothing.
  if (UMibRes_) {
    // The counter is compared before and after the check, because the check itself doesn't say
    // whether it ran a dialog. If it did, the kept node lookups are dropped, and this happens
    // ahead of the cancel test so that a stopped search can't leave old nodes behind.
    const uint64_t modalRuns = UMibRes_->ModalRuns();
    (void)UMibRes_->Check(oid, value, this);
    // A prompt or a search ran messages and may have loaded modules: the
    // nodes the answer's bindings before this one looked up are not kept.
    if (UMibRes_->ModalRuns() != modalRuns) TValueLookupScope::Forget();
    if (UMibRes_->IsCanceled()) return;
  }
  auto pieces = SnmpOutputValuePieces(oid, value, response, TValueOutputOptions::FromPreferences(preferences_),
                                      FInetAddressTypeData.get(), FIeeeAssignedNumbersHwAddress.get());
  // The text is moved out of each piece, which spares a copy per piece in a long walk. The pieces
  // aren't read again after the loop.
  for (TOutputPiece &piece : pieces)
    writer_.MyColorWriteLn(std::move(piece.text), RoleFont(piece.role), piece.newLine);
}

// Opens a stretch in which node lookups are kept for the bindings of one answer. Each call needs
// its EndBindingsDump, or lookups would go on being kept after the dump.
void TZormVT32::BeginBindingsDump() {
  TValueLookupScope::Enter();
}

void TZormVT32::EndBindingsDump() {
  TValueLookupScope::Leave();
}

bool TZormVT32::LogProtocolInfo() const {
  return preferences_.bLogProtocolInfo();
}
bool TZormVT32::LogProtocolSecurityKeys() const {
  return preferences_.bLogProtocolSecurityKeys();
}
bool TZormVT32::LogProtocolInfoEx() const {
  return preferences_.bLogProtocolInfoEx();
}
bool TZormVT32::LogProtocolOperation() const {
  return preferences_.bLogProtocolOperation();
}
bool TZormVT32::LogNumbering() const {
  return preferences_.bLogNumbering();
}
TSnmpProtocolVersion TZormVT32::MainFormProtocolVersion() const {
  return MainFormAgentProfile_->dwFSnmpProtocolVersion;
}
TTlsPublicKeysDatabase *TZormVT32::TlsPublicKeysDatabase() {
  return FTlsPublicKeysDatabase.get();
}
// Returns null as long as there is no monitor, so callers have to test the result.
TMonitorHook *TZormVT32::MonitorHook() {
  return monitor_ ? monitor_->hook.get() : nullptr;
}
// Looks for the switch among the monitor window settings by name, without regard to case, and
// takes any number other than 0 as on. Entries without a name or a number getter are passed over;
// a name that isn't found is left to the base class and its default.
bool TZormVT32::MonitorTraces(const char *preferenceName, bool byDefault) const {
  // The switches as the run holds them: a change in the preferences dialog
  // counts at once, not only after it was stored at exit.
  for (const TPreferenceDescriptor &d : PreferenceGroup("MonitorWindows").settings)
    if (d.valueName && d.field.getNumber && kx::EqualsNoCase(d.valueName, preferenceName))
      return d.field.getNumber(preferences_.Fields()) != 0;
  return IQueryMainWindow::MonitorTraces(preferenceName, byDefault);
}

void TZormVT32::ClearQueryResults() {
  RichEdit1->clear();
  StatusBar1->SetPanelText(1, QString());
  BrowseCount_ = 0;
  // Painted with the pane at the next pass of the event loop: a repaint
  // here would paint the whole window at once (the cleared pane with it).
  StatusBar1->update();
}

std::string TZormVT32::ResultsText() const {
  return RichEdit1->toPlainText().toStdString();
}

void TZormVT32::CutPastePopupMenuPopup() {
  // Cleared first, so that a pop-up opened without a usable selection doesn't offer the name from
  // the time before.
  sRichPropertiesText_.clear();
  // The user may select backwards, which leaves the caret before the anchor. Sorting the two makes
  // the line difference below zero or positive.
  const TResultsPos from = std::min(RichEdit1->Anchor(), RichEdit1->Caret());
  const TResultsPos to = std::max(RichEdit1->Anchor(), RichEdit1->Caret());
  // A selection of more than 254 characters spans at most as many lines.
  const QString selected = to.line - from.line <= 254 ? RichEdit1->SelectedText() : QString();
  // The length is tested before trimming, so surrounding blanks count toward the 254. A selection
  // such as " sysDescr " is trimmed to "sysDescr" and kept only if it maps to a MIB node; any
  // other text leaves the two commands off.
  if (selected.size() >= 1 && selected.size() <= 254) {
    const std::string text = selected.trimmed().toStdString();
    if (!text.empty() && VltMapStrToNode(text.c_str())) sRichPropertiesText_ = text;
  }
  const QString suffix = sRichPropertiesText_.empty()
                             ? QString()
                             : QStringLiteral(" [") + QString::fromStdString(sRichPropertiesText_) + "]";
  if (RichMenuProperties) {
    RichMenuProperties->setText(QStringLiteral("&Properties") + suffix);
    // The state is set here as well as in UpdateCommand, by the same condition. An update that ran
    // before this slot would have judged the text of the previous selection.
    RichMenuProperties->setEnabled(!sRichPropertiesText_.empty());
  }
  if (RichMenuLocate) {
    RichMenuLocate->setText(QStringLiteral("&Locate") + suffix);
    RichMenuLocate->setEnabled(!sRichPropertiesText_.empty());
  }
}

void TZormVT32::RichMenuLocateClick() {
  if (sRichPropertiesText_.empty()) return;
  // The old selection goes before the search, so when the name isn't found in the tree, the tree
  // is left with nothing selected and not with a node that has nothing to do with the request.
  ArborView->clearSelection();
  const kx::qt::TreeItem item = mibParts_->Arbor().FindArborViewItem(sRichPropertiesText_);
  if (item != kx::qt::kTreeNone) mibParts_->GoToItem(item);
}

void TZormVT32::Zoom1Click() {
  Podloga0Zgoraj->setVisible(!Podloga0Zgoraj->isVisibleTo(this));
  if (Zoom1) Zoom1->setChecked(Podloga0Zgoraj->isVisibleTo(this));
}

int TZormVT32::SemaphoreState() const {
  return VTSem->SemaphoreState();
}
bool TZormVT32::PingFragment() const {
  return CheckBoxFragment->isChecked();
}

// ---- MIB tree ----------------------------------------------------------------

std::string TZormVT32::SelectedNodeOid() const {
  return mibParts_->SelectedOid();
}

uint64_t TZormVT32::InsertTreePath(const std::vector<std::pair<std::string, uint32_t>> &path) {
  const uint64_t item = mibParts_->InsertTreePath(path);
  // Inserting the path may change the selection, so the stored node is read again for the commands
  // that work on it.
  MibNodeRClick_ = SelectedNodeOid();
  return item;
}

// Bundles what the tree's logic may ask of the window, so that it needs no knowledge of the class.
// The callbacks capture the window and must not be called after it is gone. Messages go through
// dialogRunner_ like the window's own.
TMainMibParts::Window TZormVT32::MibPartsWindow() {
  TMainMibParts::Window w;
  w.setStatusText = [this](const std::string &text) {
    // BuildPages makes these callbacks before BuildStatusBar has run; a status text that comes in
    // between is dropped.
    if (StatusBar1) StatusBar1->SetPanelText(0, QString::fromStdString(text));
  };
  w.showQueryPage = [this] { PageControlVantage->setCurrentIndex(0); };
  w.information = [this](const QString &text) {
    (void)dialogRunner_(kx::qt::MessageBoxSpec(text, QStringLiteral("Information"),
                                               kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION));
  };
  w.error = [this](const QString &text) {
    (void)dialogRunner_(
        kx::qt::MessageBoxSpec(text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
  };
  w.parent = [this] { return static_cast<QWidget *>(this); };
  return w;
}

// ---- layout ------------------------------------------------------------------

void TZormVT32::resizeEvent(QResizeEvent *event) {
  FormCanResize(event->size().width(), event->size().height());
  QMainWindow::resizeEvent(event);
  LayoutQueryPanel();
}

void TZormVT32::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) CMSysColorChange();
  if (event->type() == QEvent::LocaleChange) ApplicationEventsSettingChange();
  // Qt sends this event on gaining and on losing activation. Asking isActiveWindow picks out the
  // gain, which counts as entering the agent box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ComboBoxRSnmpAgentEnter();
}

void TZormVT32::LayoutQueryPanel() {
  // Resize events can reach the window before BuildPages has created the panel.
  if (!Podloga0) return;
  const int w = Podloga0->width(), h = Podloga0->height();
  const bool vertical = VerticalSplitBox->isChecked();
  // The divider's offset from the middle as a drag could leave it, with
  // each pane at least the margin wide: an offset stored on a larger window
  // or edited by hand would otherwise push a pane out of sight.
  const int margin = Scale(60);
  auto bounded = [margin](int offset, int size) {
    // With a scale of 1 and a width of 1000 the limit is 500 - 60 = 440, so a stored offset of 600
    // is cut to 440. In a panel of 100 the difference would be -10; the limit then becomes 0 and
    // the split falls in the middle, which also keeps the lower bound of the clamp from exceeding
    // the upper.
    const int limit = std::max(0, size / 2 - margin);
    return std::clamp(offset, -limit, limit);
  };
  // When one pane fills the panel, only that one is placed. The size button handlers have hidden
  // the other, and its offset is kept for the return to the split.
  if (MainFormSizeState_ == QSS_ARBOR_FULL) {
    GroupBoxArborView->setGeometry(0, 0, w, h);
  } else if (MainFormSizeState_ == QSS_RESULTS_FULL) {
    GroupBoxResults->setGeometry(0, 0, w, h);
  } else if (vertical) {
    // With a width of 800 and an offset of 50 the tree gets 450 pixels, the divider the next 6,
    // and the results start at 456 with 344 left.
    const int tree = std::max(0, w / 2 + bounded(ArborWidherFor_, w));
    GroupBoxArborView->setGeometry(0, 0, tree, h);
    VerticalSplitBar->setGeometry(tree, 0, 6, h);
    GroupBoxResults->setGeometry(tree + 6, 0, std::max(0, w - tree - 6), h);
  } else {
    // The split one above the other has no divider widget: the top strip of the results box serves
    // as the handle. A height of 600 with an offset of -100 gives the tree 200 and the results
    // 400.
    const int tree = std::max(0, h / 2 + bounded(ArborHigherFor_, h));
    GroupBoxArborView->setGeometry(0, 0, w, tree);
    GroupBoxResults->setGeometry(0, tree, w, std::max(0, h - tree));
  }
  Podloga0Resize();
}

void TZormVT32::Podloga0Resize() {
  if (!Podloga0) return;
  const int s = Scale(2);
  const QRect tree = GroupBoxArborView->geometry(), results = GroupBoxResults->geometry();
  const int bw = SpeedButtonSizeMibView->width();
  // Each button sits in the upper right corner of its pane. QRect::right is the last pixel inside,
  // so a tree 400 wide at 0 has its right at 399, and a button 18 wide with a gap of 2 goes to
  // 379.
  SpeedButtonSizeMibView->move(tree.right() - bw - s, tree.top() + s);
  SpeedButtonSizeQueryWindow->move(results.right() - bw - s, results.top() + s);
  // The buttons enlarge a pane upwards or downwards and have no place in the side-by-side split. A
  // pane that is hidden, or on a page not in front, has no button either.
  SpeedButtonSizeMibView->setVisible(!VerticalSplitBox->isChecked() && GroupBoxArborView->isVisible());
  SpeedButtonSizeQueryWindow->setVisible(!VerticalSplitBox->isChecked() && GroupBoxResults->isVisible());
  // The buttons are siblings of the group boxes and not their children, so they must be raised or
  // a box could cover them.
  SpeedButtonSizeMibView->raise();
  SpeedButtonSizeQueryWindow->raise();
}

// Switches the tree between filling the panel and sharing it. From the full results pane the first
// test goes back to normal, and the second, finding no full tree, goes on to the full tree in the
// same click. From the full tree the click ends in the normal split.
void TZormVT32::SpeedButtonSizeMibViewClick() {
  if (MainFormSizeState_ == QSS_RESULTS_FULL) {
    GroupBoxArborView->show();
    MainFormSizeState_ = QSS_NORMAL;
  }
  if (MainFormSizeState_ == QSS_ARBOR_FULL) {
    GroupBoxResults->show();
    MainFormSizeState_ = QSS_NORMAL;
    VerticalSplitBox->setEnabled(true);
  } else {
    GroupBoxResults->hide();
    GroupBoxArborView->show();
    MainFormSizeState_ = QSS_ARBOR_FULL;
    // The split direction can't be changed while a single pane fills the panel; the box comes back
    // with the normal state.
    VerticalSplitBox->setEnabled(false);
  }
  LayoutQueryPanel();
}

// The mirror image of SpeedButtonSizeMibViewClick: a full tree passes through normal to the full
// results pane in one click, and full results return to the split. A change to one of the two
// handlers belongs in the other as well.
void TZormVT32::SpeedButtonSizeQueryWindowClick() {
  if (MainFormSizeState_ == QSS_ARBOR_FULL) {
    GroupBoxResults->show();
    MainFormSizeState_ = QSS_NORMAL;
  }
  if (MainFormSizeState_ == QSS_RESULTS_FULL) {
    GroupBoxArborView->show();
    MainFormSizeState_ = QSS_NORMAL;
    VerticalSplitBox->setEnabled(true);
  } else {
    GroupBoxArborView->hide();
    GroupBoxResults->show();
    MainFormSizeState_ = QSS_RESULTS_FULL;
    VerticalSplitBox->setEnabled(false);
  }
  LayoutQueryPanel();
}

void TZormVT32::VerticalSplitBoxClick() {
  VerticalSplitBar->setVisible(VerticalSplitBox->isChecked());
  LayoutQueryPanel();
}

// Moves the divider from where it was gripped to the mouse. Both positions are relative to the
// widget being dragged, which moves along with the divider, so the start stays the same for the
// whole drag. Each direction has its own offset, so switching the split brings back the earlier
// position. The margin is the one LayoutQueryPanel enforces.
void TZormVT32::DragQuerySplitter(int32_t start, int32_t end) {
  if (MainFormSizeState_ != QSS_NORMAL) return;
  const int m = Scale(60);
  if (VerticalSplitBox->isChecked())
    ArborWidherFor_ = DragSplitterOffset(end, ArborWidherFor_, start, Podloga0->width(), m);
  else
    ArborHigherFor_ = DragSplitterOffset(end, ArborHigherFor_, start, Podloga0->height(), m);
  LayoutQueryPanel();
}

void TZormVT32::SetAlarmState(TAlarmStates state, bool flush) {
  AlarmState_ = state;
  AlarmFlushState_ = flush;
  StatusBar1->update();
}

bool TZormVT32::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Podloga0 && event->type() == QEvent::Resize) LayoutQueryPanel();
  // The handle depends on the split: the results box when the panes lie one above the other, the
  // divider widget when they stand side by side. Events of the one not in use pass through
  // untouched.
  const bool divider = (watched == GroupBoxResults && !VerticalSplitBox->isChecked()) ||
                       (watched == VerticalSplitBar && VerticalSplitBox->isChecked());
  if (divider && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                  event->type() == QEvent::MouseButtonRelease)) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const bool vertical = VerticalSplitBox->isChecked();
    const int coordinate = vertical ? mouse->position().toPoint().x() : mouse->position().toPoint().y();
    if (MainFormSizeState_ != QSS_NORMAL) {
      GroupBoxResults->unsetCursor();
    } else if (event->type() == QEvent::MouseButtonPress) {
      // The whole divider widget can be gripped, but of the results box only the top 14 pixels, so
      // clicks further down in the box don't start a drag.
      if (vertical || coordinate <= 14) {
        TabSheetSplitterStartDragY_ = coordinate;
        TabSheetSplitterDragging_ = true;
      }
    } else if (event->type() == QEvent::MouseMove) {
      // While the button is held Qt keeps sending the moves to the widget that was pressed, even
      // beyond its edges, so the drag goes on wherever the mouse is. Without a drag the move just
      // sets or resets the cursor, at the same 14-pixel limit.
      if (TabSheetSplitterDragging_) {
        DragQuerySplitter(TabSheetSplitterStartDragY_, coordinate);
      } else if (!vertical) {
        if (coordinate <= 14)
          GroupBoxResults->setCursor(Qt::SplitVCursor);
        else
          GroupBoxResults->unsetCursor();
      }
    } else if (TabSheetSplitterDragging_) {
      DragQuerySplitter(TabSheetSplitterStartDragY_, coordinate);
      TabSheetSplitterStartDragY_ = 0;
      TabSheetSplitterDragging_ = false;
    }
  }
  if (ComboBoxRSnmpAgent && watched == ComboBoxRSnmpAgent) {
    // The drop-down list taking the focus for a moment is no leaving.
    const auto reason = [event] { return static_cast<QFocusEvent *>(event)->reason(); };
    if (event->type() == QEvent::FocusIn && reason() != Qt::PopupFocusReason) ComboBoxRSnmpAgentEnter();
    if (event->type() == QEvent::FocusOut && reason() != Qt::PopupFocusReason) ComboBoxRSnmpAgentExit();
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter does first what leaving the box would do and then contacts the agent. Returning
        // true keeps the key from the combo box, which would otherwise handle it as well.
        ComboBoxRSnmpAgentExit();
        SpeedButtonContactClick();
        return true;
      }
    }
  }
  // A double click on the address contacts the agent, but the event isn't swallowed, so the line
  // edit still marks the word as usual.
  if (ComboBoxRSnmpAgent && watched == ComboBoxRSnmpAgent->lineEdit() &&
      event->type() == QEvent::MouseButtonDblClick)
    SpeedButtonContactClick();
  return QMainWindow::eventFilter(watched, event);
}

void TZormVT32::ToolBar1EnabledMenuItemClick(bool fromMenu) {
  // From the menu the item turns the bar over: the command table has set
  // the item's check from the bar before the click reaches here. At start-up
  // the check holds the stored state.
  const bool on = fromMenu || !ToolBarItem ? !ToolBarActions->isVisibleTo(this) : ToolBarItem->isChecked();
  // From the menu, or when there is no menu item, the bar is turned over; otherwise the item's
  // check is applied. A visible bar clicked from the menu is hidden, while at start-up an item
  // stored as unchecked hides it. The check is then written back, so bar and item agree on either
  // path.
  ToolBarActions->setVisible(on);
  if (ToolBarItem) ToolBarItem->setChecked(on);
  // The menus show the action pictures only while the tool bar shows.
  for (QAction *a : menuBar()->actions())
    if (a->menu())
      for (QAction *item : a->menu()->actions()) {
        const QVariant id = item->property("kxCommand");
        (void)id;
        // This reaches the items directly on the menus of the menu bar. Items inside sub-menus and
        // in the pop-ups keep their setting.
        item->setIconVisibleInMenu(on);
      }
}

void TZormVT32::StatusBar1EnabledMenuItemClick(bool fromMenu) {
  // The same rule as for the tool bar: the menu turns the present state over, a call with false
  // applies the item's check. The whole status bar is hidden and not just the panels in it, so
  // that no empty strip is left at the bottom of the window.
  const bool on = fromMenu || !StatusLineItem ? !statusBar()->isVisibleTo(this) : StatusLineItem->isChecked();
  statusBar()->setVisible(on);
  if (StatusLineItem) StatusLineItem->setChecked(on);
}

void TZormVT32::StatusBar1Resize() {
  StatusBar1->update();
}
