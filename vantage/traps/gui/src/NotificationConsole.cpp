/*
 * Shows SNMP notifications in a window that keeps no copy of them: the list view knows a row count
 * and asks for text, colour and picture by row number, and a row is turned into a notification
 * through the selected tab's list or, during a live search, through the search's hits. A 500 ms
 * tick, running while the window is shown, pumps new notifications into the core, sorts them in,
 * updates the row count and repaints. Sorting, deleting and dropping move list positions, so such
 * steps must also carry the selection along and renumber or restart the search. Notification
 * pointers are borrowed from the core's lists and have to be forgotten when those notifications
 * are freed. Layout and column choices are read in the constructor and written in the destructor.
 */
#include "trapsgui/NotificationConsole.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_set>
#include <utility>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"
#include "platform/messages.h"
#include "snmpvalues/TimeStamps.h"
#include "traps/NotifyFiles.h"
#include "traps/NotifyReport.h"
#include "traps/NotifySearch.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Indexed by absolute column, in the same order as the cases of CellOf, the registry names in
// kColumnKeys and the flags in TNotifyColumns. A column that is moved or added has to change in
// each of them.
constexpr const char *kCaptions[kNotifyColumnCount] = {
    "No",           "Date",           "Time",        "Notification",        "Version",
    "Message Type", "Source Address", "Source Port", "Destination Address", "Destination Port",
    "Transport"};

// The order of the entries matters: the chosen filter's index goes through SaveToFile to
// ChooseSaveKind, which picks the file format from it and from the name.
constexpr char kSaveFilter[] =
    "Dinvale File XML (*.dvfx)|*.dvfx|Multiple Variable Bindings File XML (*.mvbx)|*.mvbx|Multiple "
    "Operations "
    "File XML (*.mofx)|*.mofx|All Files (*.*)|*.*";

// A file name on a tab or a menu item: an '&' in it is a character, not the
// mark of a keyboard shortcut.
QString MenuText(const std::string &text) {
  // For example "R&D.dvfx" becomes "R&&D.dvfx", which Qt draws with a single ampersand.
  return Q(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A file's hint as a tab's tool tip: a name that looks like markup
// ("<b>notes.dvfx") is shown as written, not as rich text.
QString ToolTipText(const std::string &text) {
  // A tool tip has no plain-text switch, so text that Qt would take for markup is escaped into
  // rich text that displays the original characters. Ordinary names pass through unchanged.
  const QString plain = Q(text);
  return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal) : plain;
}

// The console's messages name files: the text is shown as written, a name
// like "<b>notes.dvfx" is not taken for markup.
void ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const std::string &text) {
  QMessageBox box(icon, QStringLiteral("Korinex Vantage - Notification Console"), Q(text), QMessageBox::Ok,
                  parent);
  // Without this the box would detect the format itself and could interpret part of a file name as
  // formatting.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Column 0 is left to CellText, because the row number belongs to the position in the list and not
// to the notification; here it gives an empty string, as does a column out of range.
std::string CellOf(TSnmpMessage &m, int absolute) {
  switch (absolute) {
    case 1:
      return m.GetMessageDate();
    case 2:
      return m.GetMessageTime();
    case 3:
      return m.GetTrapName_SortingCache();
    case 4:
      return m.GetProtocolVersion();
    case 5:
      return m.GetPduType();
    case 6:
      return m.m_sAgentEntity;
    case 7:
      return m.GetAgentPort();
    case 8:
      return m.m_sManagerEntity;
    case 9:
      return m.GetManagerPort();
    case 10:
      return m.GetAgentTransport();
    default:
      return {};
  }
}

// The main window's MIB tree pictures (rows) and the console's own (details),
// with the pictures of the status panels.
struct ConsolePictures {
  ConsolePictures() {
    // The image resources have to be registered before the first list is loaded from them.
    RegisterVantageImages();
    (void)LoadImageListFromResource(tree, QStringLiteral("MIB_IMAGE_LIST_MODERN"), 0x008080);
    (void)LoadImageListFromResource(details, QStringLiteral("MIB_IMAGE_LIST"), 0x008080);
    (void)LoadImageListFromResource(actions, QStringLiteral("ACTIONS_IMAGE_LIST_MODERN"), 0);
    (void)LoadImageListFromResource(buttons, QStringLiteral("BUTTONS_IMAGE_LIST_MODERN"), 0);
    (void)LoadImageListFromResource(protocol, QStringLiteral("PROTOCOL_IMAGE_LIST"), 0x008080);
  }
  kx::qt::ImageList tree, details, actions, buttons, protocol;
};

// Pictures of the main window's button list on the toolbar.
constexpr int kConsoleClearButton = 6;
constexpr int kConsoleGoToMainButton = 7;
constexpr int kConsoleReportButton = 10;

// The lists are loaded at the first call, which has to come after the application object exists,
// since pixmaps need it. They then live until the program ends, so the addresses handed to the
// list model and to the report stay valid.
const ConsolePictures &Pictures() {
  static const ConsolePictures pictures;
  return pictures;
}

// A details picture with its selected twin.
QIcon DetailsIcon(int image, int selectedImage) {
  const kx::qt::ImageList &list = Pictures().details;
  QIcon icon;
  // An image number out of range, such as -1 for a node without a picture, gives an empty icon.
  if (image < 0 || image >= list.Count()) return icon;
  icon.addPixmap(list.Pixmap(image));
  // The selected picture is optional; without it Qt derives the look of a selected node from the
  // normal one.
  if (selectedImage >= 0 && selectedImage < list.Count())
    icon.addPixmap(list.Pixmap(selectedImage), QIcon::Selected);
  return icon;
}

// Writes the node and its subtree in depth-first order, one line per node ending in CR LF and
// indented by two spaces per level, so a node at depth 2 starts after four spaces.
void CollectText(const QTreeWidgetItem *item, int depth, bool displayedOnly, std::string &out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() + "\r\n";
  // A collapsed node still gives its own line; what is left out is everything below it, including
  // children that are themselves marked as expanded.
  if (displayedOnly && !item->isExpanded()) return;
  for (int i = 0; i < item->childCount(); ++i) CollectText(item->child(i), depth + 1, displayedOnly, out);
}

}  // namespace

// The later test wins: the memory-full row is red whatever the settings say, then the colour of
// the protocol kind applies, and the colour for an invalid format replaces it. A notification of
// kind 3 that is not consistent therefore takes the invalid-format colour when both options are
// on, and the kind's colour when only that one is.
QColor RowTextColor(const TSnmpMessage &m, const TDinvaleSettings &settings) {
  if (m.IsMemoryFull()) return Qt::red;
  QColor color;  // invalid: the list's own text colour
  const int kind = m.m_nProtocolKind;
  // Kinds run from 1 to 5 while the settings arrays start at 0, hence the minus one. A kind
  // outside that range keeps the list's own colour and must not reach the arrays.
  if (kind >= 1 && kind <= 5 && settings.bColorKind[static_cast<size_t>(kind - 1)])
    color = kx::qt::ColorFromRef(settings.nColorKind[static_cast<size_t>(kind - 1)]);
  if (settings.bColorInvalidFormat && !m.IsTrapConsistent())
    color = kx::qt::ColorFromRef(settings.nColorInvalidFormat);
  return color;
}

int RowPicture(const TSnmpMessage &m) {
  // Tested before the kind, as in RowTextColor, so that the memory-full row gets its own picture
  // whatever kind it carries.
  if (m.IsMemoryFull()) return 12;
  const int kind = m.m_nProtocolKind;
  return kind >= 1 && kind <= 3 ? 26 : kind == 4 || kind == 5 ? 29 : -1;
}

const char *NotifyColumnCaption(int absoluteColumn) {
  // Out of range gives an empty string rather than a null pointer, so the result can be used as
  // text without a test.
  return absoluteColumn >= 0 && absoluteColumn < kNotifyColumnCount ? kCaptions[absoluteColumn] : "";
}

// Counts shown columns from the left until the count passes the wanted number. With Date hidden,
// visible column 1 is found at absolute column 2 (Time), where the count reaches 2. With the
// default eight columns, visible 7 gives 10 and visible 8 gives 11. A negative number would give
// 0, so callers rule it out themselves.
int TNotifyColumns::AbsoluteColumn(int visibleColumn) const {
  int count = 0;
  for (int c = 0; c < kNotifyColumnCount; ++c) {
    if (shown[static_cast<size_t>(c)]) ++count;
    if (count > visibleColumn) return c;
  }
  return kNotifyColumnCount;
}

int TNotifyColumns::VisibleCount() const {
  return static_cast<int>(std::count(shown.begin(), shown.end(), true));
}

TNotificationConsole::TNotificationConsole(TDinvaleSettings settings, TNotificationConsoleHost host,
                                           bool startReception, QWidget *parent)
    : QWidget(parent, Qt::Window) {
  setWindowTitle("SNMP Dinvale Console");
  setObjectName("TNotificationConsole");
  // The three callbacks set here replace whatever the caller put in the host, unlike the defaults
  // further down. They capture this window and have to be in place before the host is moved into
  // the core.
  host.lowMemoryPaused = [this] {
    if (pause_) {
      // A disabled box marks the low-memory pause: SetPaused and ApplyDisableNotifications leave
      // reception alone while it is disabled, and ClearNotifications asks the core whether it may
      // be enabled again.
      pause_->setEnabled(false);
      pause_->setChecked(true);
    }
    UpdateStatusBar();
  };
  // Extends the hits of a finished search with a notification that has just arrived at position p
  // of the live list, so the search does not have to run again. Before the search object exists,
  // or with a file tab selected, there is nothing to extend.
  host.messageAdded = [this](int p) {
    if (!liveSearch_ || !liveSearch_->IsSearchActive() || liveSearch_->IsSearchPending() ||
        SelectedTab() != 0)
      return;
    TSnmpMessageList &list = core_->TrapsList();
    const TSnmpMessageSearchFilter f = AssignSnmpMessageSearchFilterStructure(liveSearch_->SearchFilter());
    // The pattern and options are the ones the running search was started with, taken from the
    // live search itself, so new hits follow the same rule as the old ones.
    if (list[static_cast<size_t>(p)]->Filter(p, liveSearch_->SearchPattern().toStdString(), f)) {
      // Hits are positions in the tab's list, not notifications. The list view's row count is not
      // changed here; UpdateVisualData compares it with the number of hits at its next run.
      const_cast<TSearchList &>(liveSearch_->SearchList()).push_back(p);
      // The count beside the search box follows the hits.
      liveSearch_->UpdateSearchStatus(static_cast<int>(liveSearch_->SearchList().size()), QString());
    }
  };
  // Called with the positions that the core removed from the live list. It repairs what refers to
  // that list by position or address: the kept selection, the single selected row and the search
  // hits.
  host.messagesDropped = [this](const std::vector<int> &removed) {
    // Tells UpdateTimerTick, once its pump returns, that addresses it noted before the pump may
    // belong to freed notifications.
    droppedThisTick_ = true;
    // The chosen notifications of the live list that were not dropped stay
    // chosen: the dropped ones are freed already, and no notification
    // still listed can stand at the address of one of them. A file tab's
    // are not touched.
    if (chosen_ && !chosen_->Keys().empty() && SelectedTab() == 0) {
      // The addresses still listed are gathered once, so that each chosen key needs a lookup
      // instead of a walk through the list. The chosen pointers are compared and not read.
      std::unordered_set<const TSnmpMessage *> listed;
      for (const TSnmpMessagePtr &m : core_->TrapsList()) listed.insert(m.get());
      chosen_->KeepOnly([&listed](const TSnmpMessage *m) { return listed.count(m) > 0; });
    }
    // The selected notification keeps its selection at its new position.
    if (SelectedTab() == 0 && !SearchActive()) {
      // Done without a search only, because then a row number is also a list position. Several
      // selected rows are not handled here; the tick deals with them.
      const std::vector<int> rows = list_->SelectedRows();
      if (rows.size() == 1) {
        keepSelection_ = true;
        // With the two oldest notifications gone, selected row 5 becomes row 3. A negative result
        // means that the selected one was itself dropped, and UpdateVisualData then clears the
        // selection.
        keptRow_ = PositionAfterDrop(removed, rows[0]);
      }
    }
    // The live search's hits are positions in the live list.
    if (!liveSearch_ || !liveSearch_->IsSearchActive() || SelectedTab() != 0) return;
    auto &hits = const_cast<TSearchList &>(liveSearch_->SearchList());
    const size_t before = hits.size();
    // Dropped hits have to go before the others are renumbered, since both steps read the old
    // positions. With hits 1, 4 and 7 and positions 0 and 1 removed, hit 1 disappears, then 4 and
    // 7 become 2 and 5.
    std::erase_if(hits,
                  [&removed](intptr_t p) { return PositionAfterDrop(removed, static_cast<int>(p)) < 0; });
    for (intptr_t &p : hits) p = PositionAfterDrop(removed, static_cast<int>(p));
    // When no hit was lost the rows still show the same notifications under new positions, so
    // neither the count nor the selection needs attention.
    if (hits.size() != before) {
      liveSearch_->UpdateSearchStatus(static_cast<int>(hits.size()), QString());
      // The rows after a dropped hit now show the hits after theirs.
      hitsMoved_ = true;
    }
  };
  // This and the next two are defaults: a host that brings its own callback keeps it.
  if (!host.consoleVisible) host.consoleVisible = [this] { return isVisible(); };
  if (!host.popUpConsole)
    host.popUpConsole = [this] {
      show();
      raise();
      // An empty list has no last row to go to, and its index would be -1.
      if (list_->Model().RowCount() > 0)
        list_->setCurrentIndex(list_->Model().index(list_->Model().RowCount() - 1, 0));
    };
  if (!host.beep) host.beep = [] { QApplication::beep(); };
  // Host and settings are moved away here. Later code reads the settings through the core, and the
  // parameters must not be used again.
  core_ = std::make_unique<TNotificationConsoleCore>(std::move(settings), std::move(host));
  // The order counts. The menus attach to the widgets, the stored widths must be read before the
  // header is made, and reception starts before the live search exists, which is why the callbacks
  // above test for a null search.
  BuildWidgets();
  BuildMenus();
  ReadRegIni();
  BindList();
  if (startReception) core_->StartReception();
  InitializeLiveSearch();
  // False takes the widths that ReadRegIni has just stored; true would overwrite them with those
  // of a header that has no columns yet.
  RecreateHeader(false);
  beeperTimer_ = new QTimer(this);
  beeperTimer_->setInterval(1000);
  connect(beeperTimer_, &QTimer::timeout, this, [this] {
    core_->BeeperTick();
    // The beeper tick may have begun a flash in the core. A timer already running is left alone,
    // because starting it again would restart its 500 ms interval. The flash timer is created a
    // few lines below, before the event loop can deliver the first beeper tick.
    if (core_->FlashTimerRunning() && !flashTimer_->isActive()) flashTimer_->start();
  });
  beeperTimer_->start();
  flashTimer_ = new QTimer(this);
  flashTimer_->setInterval(500);
  connect(flashTimer_, &QTimer::timeout, this, [this] {
    // The core decides when flashing ends; the timer then rests until the beeper tick, an
    // acknowledge or a clear starts it again.
    if (!core_->FlashTick()) flashTimer_->stop();
  });
  // Only prepared here: showEvent starts it and hideEvent stops it, so a hidden console does no
  // list work on this timer.
  updateTimer_ = new QTimer(this);
  updateTimer_->setInterval(500);
  connect(updateTimer_, &QTimer::timeout, this, [this] { UpdateTimerTick(); });
  verificationTimer_ = new QTimer(this);
  verificationTimer_->setInterval(10000);
  connect(verificationTimer_, &QTimer::timeout, this, [this] {
    // Tries again every ten seconds until the core reports that no further check is needed.
    if (core_->TimerDefaultPortVerification(false)) verificationTimer_->stop();
  });
  if (startReception) {
    // Comes after the widgets, search and timers are ready, since its result starts one of these
    // timers and a startup error is shown in the details tree.
    if (core_->FinishStartReception()) verificationTimer_->start();
    pause_->setChecked(!core_->NotificationsEnabled());
    std::string error;
    // The error text stands in the tree like a notification's details until the next selection or
    // refresh replaces it.
    if (core_->GetStartupStatus(&error)) FillDetails(StartupErrorDetails(error));
  }
  UpdateStatusBar();
}

// Tears down in dependency order: first the timers, so that no tick finds half a window, then the
// settings while the widgets can still be asked for their sizes, then the widgets, and reception
// last.
TNotificationConsole::~TNotificationConsole() {
  updateTimer_->stop();
  beeperTimer_->stop();
  flashTimer_->stop();
  verificationTimer_->stop();
  if (liveSearch_) liveSearch_->WriteRegIni("Preferences\\Dinvale");
  WriteRegIni();
  // The widgets ask for rows while they go: remove them before the lists.
  delete liveSearch_;
  // The null pointer makes SearchActive answer false for anything that still asks while the
  // remaining widgets go.
  liveSearch_ = nullptr;
  // Deleting the list can still change its selection, and the signal would make RebuildDetails
  // work on a tree that is being destroyed.
  disconnect(list_->selectionModel(), nullptr, this, nullptr);
  list_->Model().SetTextCallback({});
  list_->Model().SetColorCallback({});
  // Takes the list, the details tree, the search box and its status label along, since they are
  // its children. Their member pointers are not to be used after this.
  delete splitter_;
  splitter_ = nullptr;
  core_->ShutDownReception();
}

// The tool tip doubles as the button's key, so the hint has to match the text given to addButton
// exactly, trailing spaces included. An unknown hint gives null.
QToolButton *TNotificationConsole::Button(const QString &hint) const {
  for (QToolButton *b : buttons_)
    if (b->toolTip() == hint) return b;
  return nullptr;
}

void TNotificationConsole::BuildWidgets() {
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(2);
  auto *toolbar = new QHBoxLayout;
  // The glyphs come from the main window's action and button pictures, the
  // same the other windows show for these commands.
  const ConsolePictures &pictures = Pictures();
  // Creates a button, records it for Button() and appends it to the toolbar, so the order of the
  // calls below is the order on screen. The window is the parent and deletes the buttons.
  auto addButton = [&](const QString &hint, const kx::qt::ImageList &images, int image,
                       std::function<void()> click) {
    auto *b = new QToolButton(this);
    b->setToolTip(hint);
    b->setIcon(images.Icon(image));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, std::move(click));
    buttons_.push_back(b);
    toolbar->addWidget(b);
    return b;
  };
  addButton("Clear Notifications", pictures.buttons, kConsoleClearButton, [this] { ClearNotifications(); });
  addButton("Acknowledge Notifications", pictures.actions, aiStatus,
            [this] { AcknowledgeAllNotifications(); });
  pause_ = new QCheckBox("&Pause", this);
  // Connected to clicked and not to toggled: code that sets the box to show a state, for example
  // after a low-memory pause, must not come back through SetPaused and change the stored
  // preference.
  connect(pause_, &QCheckBox::clicked, this, [this](bool checked) { SetPaused(checked); });
  toolbar->addWidget(pause_);
  QToolButton *monitor = addButton("Generic SNMP Trace ", pictures.actions, aiLog, [this] {
    // The callback is looked up at the click, so the program may assign it after the window was
    // built.
    if (openMonitorWindow) openMonitorWindow();
  });
  monitor->setEnabled(false);  // until the program gives the console its packet monitor (showEvent)
  addButton("Preferences", pictures.actions, aiPreferences, [this] { ShowProperties(); });
  addButton("Load Traps From File", pictures.actions, aiLoad, [this] {
    TFileDialogComponent dialog;
    dialog.Filter =
        "Dinvale File XML (*.dvfx)|*.dvfx|Multiple Variable Bindings File XML (*.mvbx)|*.mvbx|All Files "
        "(*.*)|*.*";
    dialog.DefaultExt = "mvb";
    // LoadFile has already shown its error message, so a false result needs nothing more.
    if (ExecuteOpenDialog(dialog, this)) (void)LoadFile(dialog.FileName.toStdString());
  });
  addButton("Save Traps To File", pictures.actions, aiSave, [this] {
    // Asked before the dialog opens, so that the user is not made to choose a name for nothing.
    // SaveToFile repeats the test for callers that bring their own name.
    if (list_->Model().RowCount() == 0) {
      ShowInformationText("No traps/informs to save.");
      return;
    }
    TFileDialogComponent dialog;
    dialog.Filter = kSaveFilter;
    // A saved capture is not replaced without a question.
    dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
    // A name without an extension takes the chosen filter's (SaveToFile).
    dialog.FileName = Q(sFileName);
    if (!ExecuteSaveDialog(dialog, this)) return;
    // Installed at the first save and only when no replacement was set. SaveMvbx calls it once per
    // notification when each is to have its own name, and an empty answer ends that save.
    if (!askFileName)
      askFileName = [this] {
        TFileDialogComponent again;
        again.Filter = "Multiple Variable Bindings File XML (*.mvbx)|*.mvbx|All Files (*.*)|*.*";
        again.DefaultExt = "mvb";
        again.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
        return ExecuteSaveDialog(again, this) ? again.FileName.toStdString() : std::string();
      };
    SaveToFile(dialog.FileName.toStdString(), dialog.FilterIndex);
  });
  addButton("Discovery log", pictures.buttons, kConsoleReportButton, [this] { ShowReport(); });
  toolbar->addStretch(1);
  addButton("Go to Korinex Vantage", pictures.buttons, kConsoleGoToMainButton, [this] {
    if (gotoMainWindow) gotoMainWindow();
  });
  top->addLayout(toolbar);

  // The bar starts empty and hidden. No tabs at all means that the live list is the only one, and
  // SelectedTab answers 0 for it.
  tabs_ = new QTabBar(this);
  tabs_->setTabsClosable(true);
  tabs_->setElideMode(Qt::ElideMiddle);
  tabs_->setExpanding(false);
  tabs_->setVisible(false);
  // LoadFile and CloseTab change the bar and the core's descriptors in several steps, and Qt
  // reports a new current tab in between. The flag holds those signals back until both sides
  // agree; the two methods then call OnTabChanged themselves.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!changingTabs_) OnTabChanged(index);
  });
  connect(tabs_, &QTabBar::tabCloseRequested, this, [this](int index) { CloseTab(index); });
  top->addWidget(tabs_);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(splitter_);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto *searchRow = new QHBoxLayout;
  searchEdit_ = new TButtonedEdit(left);
  searchStatus_ = new QLabel(left);
  searchRow->addWidget(searchEdit_, 1);
  searchRow->addWidget(searchStatus_);
  leftLayout->addLayout(searchRow);
  list_ = new TKxListView(left);
  list_->setObjectName(QStringLiteral("NotificationList"));
  leftLayout->addWidget(list_, 1);
  details_ = new QTreeWidget(splitter_);
  details_->setHeaderHidden(true);
  // The list panel has to be the first pane, since KeepPanelState stores the first of the
  // splitter's sizes and showEvent sets it back in that place.
  splitter_->addWidget(left);
  splitter_->addWidget(details_);
  top->addWidget(splitter_, 1);

  auto *status = new QHBoxLayout;
  for (size_t i = 0; i < statusPanels_.size(); ++i) {
    // A framed panel: a picture (panels 0 and 1) before the text.
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(3, 0, 3, 0);
    row->setSpacing(4);
    if (i < statusIcons_.size()) {
      statusIcons_[i] = new QLabel(panel);
      row->addWidget(statusIcons_[i]);
    }
    // Panels 2 and 3: a picture before each of their three counts.
    if (i == 2 || i == 3) {
      // Panels 2 and 3 use slots 0 and 1 of the count arrays, hence the minus two here and in
      // StatusCount.
      for (size_t k = 0; k < 3; ++k) {
        countIcons_[i - 2][k] = new QLabel(panel);
        countTexts_[i - 2][k] = new QLabel(panel);
        row->addWidget(countIcons_[i - 2][k]);
        row->addWidget(countTexts_[i - 2][k]);
      }
    }
    statusPanels_[i] = new QLabel(panel);
    row->addWidget(statusPanels_[i], 1);
    // Panel 4 alone stretches; the others keep to the width of their contents.
    status->addWidget(panel, i == 4 ? 1 : 0);
  }
  // One hint per status panel, in panel order. An array shorter than statusPanels_ would be read
  // past its end by the loop below.
  static const char *const kHints[] = {"Recording status",
                                       "All SNMP notifications",
                                       "SNMP notifications per protocol:\r\nSNMPv1, SNMPv2c, SNMPv3",
                                       "SNMP notifications per type:\r\nTrap(v1), Trap(v2), Inform",
                                       "",
                                       "Memory status\r\nM: Memory used (%) L: Memory limit (%)"};
  // Set on the frame around the label, so that the hint also appears over the pictures and counts
  // inside it.
  for (size_t i = 0; i < statusPanels_.size(); ++i) statusPanels_[i]->parentWidget()->setToolTip(kHints[i]);
  top->addLayout(status);
  resize(475, 300);
  // The toolbar sets the least width (its buttons never overlap the right-aligned one).
  setMinimumHeight(ScaleForDpi(150));
}

// Gives the list its callbacks. Because they look the notification up by row at each call, a sort,
// a tab change or new hits need no data copied into the model, just a new row count or a repaint.
void TNotificationConsole::BindList() {
  kx::qt::OwnerDataListModel &model = list_->Model();
  model.SetTextCallback([this](int row, int column) { return CellText(row, column); });
  // The row colours go through the list's draw events, which it applies over
  // its alternate line colouring as well as without it.
  const auto colour = [this](int row, TCustomDrawCanvas &canvas) {
    TSnmpMessage *m = RowMessage(row);
    const QColor text = m ? RowTextColor(*m, core_->Settings()) : QColor();
    if (text.isValid()) canvas.fontColor = text;
  };
  list_->SetOnCustomDrawItem([colour](TKxListView *, int row, TCustomDrawCanvas &canvas) { colour(row, canvas); });
  list_->SetOnCustomDrawSubItem(
      [colour](TKxListView *, int row, int, TCustomDrawCanvas &canvas) { colour(row, canvas); });
  model.SetImageList(&Pictures().tree);
  model.SetImageCallback([this](int row) {
    TSnmpMessage *m = RowMessage(row);
    return m ? RowPicture(*m) : -1;
  });
  // Several rows can be chosen for Copy, Save and Delete, while the details tree shows a
  // notification for a selection of exactly one.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->SetOnColumnClick([this](TKxListView *, int column) { ColumnClick(column); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RebuildDetails(); });
  // Made after the model has its callbacks and the selection model is connected; it is given the
  // key function so that it can recognise notifications by address after the rows were reset.
  chosen_ = std::make_unique<kx::qt::KeptSelection<const TSnmpMessage *>>(*list_, MessageKeys());
}

// The returned function resolves a row when it is called, not now. The same function therefore
// names the chosen notifications before a sort and finds them again at other rows after it. A row
// without a notification has no key.
kx::qt::ChosenKeys<const TSnmpMessage *>::KeyOfRow TNotificationConsole::MessageKeys() {
  return [this](int row) -> std::optional<const TSnmpMessage *> {
    if (const TSnmpMessage *m = RowMessage(row)) return m;
    return std::nullopt;
  };
}

void TNotificationConsole::InitializeLiveSearch() {
  liveSearch_ = new TLiveSearch(this);
  // Without a successful Initialize the handlers below stay unset, but the object exists, so code
  // that asks it whether a search is active still works.
  if (!liveSearch_->Initialize(searchEdit_, searchStatus_)) return;
  searchEdit_->setToolTip("Search Traps and Notifications");
  liveSearch_->sSearchedItemName = "Notification";
  liveSearch_->sSearchedItemNamePlural = "Notifications";
  // The filter menu comes from the same table whose bits AssignSnmpMessageSearchFilterStructure
  // turns into the search filter; a new option belongs in that table.
  for (const TNotifySearchOption &o : NotifySearchOptions())
    liveSearch_->AddFilterItem(o.caption, o.registryName, o.bit, o.defaultOn);
  // Runs one search over the selected tab's list and fills the results with list positions. It
  // keeps the user interface alive meanwhile, so other handlers of this class can run before it
  // returns.
  liveSearch_->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &bits,
                                     TSearchList &results) {
    TSnmpMessageList *list = SelectedList();
    if (!list) {
      sender->UpdateSearchStatus(-1, QString());
      return;
    }
    const int64_t started = GetTimeStamp();
    TNotifySearchHooks hooks;
    // Lets timers and clicks through during a long search. Notifications can arrive and tabs can
    // be closed while the loop is still on the stack, which is what the cancel test below guards
    // against.
    hooks.processMessages = [] { QApplication::processEvents(); };
    hooks.elapsedMs = [started] { return ElapsedMilliseconds(GetTimeStamp(), started); };
    // A file tab closed meanwhile may have been the searched one: its list is gone.
    const uint64_t destroyed = core_->TabsDestroyed();
    const bool live = list == &core_->TrapsList();
    // The counter of destroyed tabs is compared instead of the list, because the list may be gone.
    // If it stood at 3 at the start and reads 4 now, a search of a file tab stops, even when
    // another tab was the one closed. The live list outlasts its tabs, so its search goes on.
    hooks.cancelled = [this, sender, destroyed, live] {
      return sender->IsSearchCanceled() || (!live && core_->TabsDestroyed() != destroyed);
    };
    hooks.progress = [sender](const std::string &text) { sender->UpdateSearchStatus(-2, Q(text)); };
    if (!RunNotificationSearch(*list, pattern.toStdString(), AssignSnmpMessageSearchFilterStructure(bits),
                               results, hooks))
      sender->UpdateSearchStatus(-1, QString());
  };
  liveSearch_->OnUpdateSearchStatus = [](TLiveSearch *, int results, const QString &, QString &balloon,
                                         const TSearchList &, const TSearchList &, const TSearchList &,
                                         const TSearchList &, bool &useDefault) {
    useDefault = true;
    if (results > 0) balloon = "Search Results|Notifications: " + QString::number(results) + "\n|26";
  };
  liveSearch_->OnVerifySearchOptions = [](TLiveSearch *) {};
  // From this moment rows are looked up among the hits and no longer in the whole list, so the old
  // row count must not remain.
  liveSearch_->OnActivateSearch = [this](TLiveSearch *) { list_->Model().SetRowCount(0); };
  // Showing all notifications again resets the list: the ones chosen (in
  // the whole list, or among the hits) stay selected at their rows.
  liveSearch_->OnResetSearch = [this](TLiveSearch *) {
    // The search is ending, so it is not restarted; the sort is repeated because the tick does not
    // sort while a search is active.
    UpdateNotifications(false, true);
    if (chosen_) (void)chosen_->Restore(true);
  };
  liveSearch_->OnFinishSearch = [this](TLiveSearch *sender) {
    // The search must not be restarted from its own finish handler, or it would run again and
    // again. The row count becomes the number of hits.
    UpdateNotifications(false, true);
    // Marks a search without hits in the empty list; UpdateNotifications takes the mark away once
    // no search is active.
    list_->SetLiveSearchEmptyStripes(sender->SearchList().empty());
    RebuildDetails();
  };
  (void)liveSearch_->ReadRegIni("Preferences\\Dinvale");
}

// ---- the selected tab ----

int TNotificationConsole::SelectedTab() const {
  // Never negative: an empty bar and a bar without a current tab both mean the live list, tab 0.
  return tabs_->count() == 0 ? 0 : std::max(0, tabs_->currentIndex());
}

TSnmpMessageList *TNotificationConsole::SelectedList() {
  return core_->GetTrapsListFromTabIndex(SelectedTab());
}

bool TNotificationConsole::SearchActive() const {
  return liveSearch_ && liveSearch_->IsSearchActive();
}

// The one place that maps a row to a notification. Without a search the row is the list position;
// with hits 4 and 9, row 1 leads to position 9. Anything out of range gives null, so callers have
// to test the result. The pointer belongs to the list and must not be kept across a step that can
// free notifications.
TSnmpMessage *TNotificationConsole::RowMessage(int row, int *listIndex) {
  // Set first, so that each early return below leaves -1 and not a stale index.
  if (listIndex) *listIndex = -1;
  TSnmpMessageList *list = SelectedList();
  if (!list || row < 0) return nullptr;
  int index = row;
  if (SearchActive()) {
    const TSearchList &hits = liveSearch_->SearchList();
    if (static_cast<size_t>(row) >= hits.size()) return nullptr;
    index = static_cast<int>(hits[static_cast<size_t>(row)]);
  }
  // Tested even for a hit, since the hits are kept apart from the list and a position may lie
  // beyond its present end.
  if (index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  if (listIndex) *listIndex = index;
  return (*list)[static_cast<size_t>(index)].get();
}

// Supplies the text for drawing and for CopyRows, so copied rows read as they do on screen. Note
// that the parameter counts visible columns, while CellOf wants the absolute one.
QString TNotificationConsole::CellText(int row, int visibleColumn) {
  int index = -1;
  TSnmpMessage *m = RowMessage(row, &index);
  if (!m) return {};
  const int absolute = columns_.AbsoluteColumn(visibleColumn);
  // The memory-full row carries a message instead of data. It is placed by visible column, so the
  // two sentences stand in the second and third column whichever ones the user has chosen to show;
  // the other cells stay empty.
  if (m->IsMemoryFull()) {
    if (visibleColumn == 1) return "No more space to save incomming traps.";
    if (visibleColumn == 2) return "Clear notifications to free space.";
    return {};
  }
  if (absolute == 0) {
    // During a search the number shows the row among the hits and, in brackets, the place in the
    // whole list: row 2 for list position 17 reads "3 (18)".
    if (SearchActive()) return QString("%1 (%2)").arg(row + 1).arg(index + 1);
    return QString::number(row + 1);
  }
  return Q(CellOf(*m, absolute));
}

// ---- refresh ----

void TNotificationConsole::RecreateHeader(bool updateWidths) {
  // Reads the widths the user has dragged. This has to happen while columns_.shown still describes
  // the header on screen, because the visible columns are matched to the absolute ones by counting
  // the shown flags. ApplyProperties therefore calls with true, changes the flags and calls again
  // with false.
  if (updateWidths) {
    int visible = 0;
    for (int c = 0; c < kNotifyColumnCount; ++c) {
      if (!columns_.shown[static_cast<size_t>(c)]) continue;
      columns_.widths[static_cast<size_t>(c)] =
          visible < list_->Model().columnCount() ? list_->columnWidth(visible) : 50;
      ++visible;
    }
  }
  std::vector<kx::qt::ListColumn> columns;
  for (int c = 0; c < kNotifyColumnCount; ++c)
    if (columns_.shown[static_cast<size_t>(c)])
      columns.push_back({kCaptions[c], columns_.widths[static_cast<size_t>(c)]});
  // The columns come back in their own order: a place that a column was
  // dragged to would pass to whichever column now has its number.
  QHeaderView *header = list_->header();
  // Puts the sections back from left to right. Once a section is in place, later moves take place
  // to its right and leave it there. From the order 2, 0, 1 the first move gives 0, 2, 1 and the
  // second 0, 1, 2.
  for (int logical = 0; logical < header->count(); ++logical)
    if (header->visualIndex(logical) != logical) header->moveSection(header->visualIndex(logical), logical);
  list_->Model().SetColumns(std::move(columns));
  // The visible number advances for shown columns only: with Date hidden, the width of Time goes
  // to visible column 1.
  for (int c = 0, visible = 0; c < kNotifyColumnCount; ++c)
    if (columns_.shown[static_cast<size_t>(c)])
      list_->setColumnWidth(visible++, columns_.widths[static_cast<size_t>(c)]);
}

// Reorders the tab's list itself, not a view of it. Positions held elsewhere, such as search hits
// or selected rows, no longer fit afterwards, and the callers have to renew them.
void TNotificationConsole::SortSelected(int visibleColumn) {
  TSnmpMessageList *list = SelectedList();
  if (!list) return;
  const int absolute = columns_.AbsoluteColumn(visibleColumn);
  // The number of the sorted column can lie beyond the shown ones, for which AbsoluteColumn
  // answers 11.
  if (absolute >= kNotifyColumnCount) return;
  SortSnmpMessages(*list, absolute, list_->SortDirection());
  // After a sort by No the list counts as unsorted, so the tick does not sort again and new
  // notifications stay where they are added.
  if (absolute == 0) list_->SetColumnSorted(-1);
}

// Brings the row count and details in line after the list changed as a whole. Set restartSearch
// when positions in the list have moved, since the old hits then point at other notifications, and
// restartSort when the list may have lost its order.
void TNotificationConsole::UpdateNotifications(bool restartSearch, bool restartSort) {
  const int sorted = list_->ColumnSorted();
  if (restartSort && sorted >= 0 && sorted < list_->ColumnCount()) SortSelected(sorted);
  if (SearchActive()) {
    list_->Model().SetRowCount(static_cast<int>(liveSearch_->SearchList().size()));
  } else {
    int count = 0;
    (void)core_->GetTrapsListFromTabIndex(SelectedTab(), &count);
    list_->Model().SetRowCount(count);
    list_->SetLiveSearchEmptyStripes(false);
  }
  // Comes after the row count was set from the old hits; the finish handler sets it again from the
  // new ones.
  if (restartSearch && SearchActive()) liveSearch_->RestartSearchNoDelay();
  RebuildDetails();
}

// The light counterpart of UpdateNotifications for the tick: it changes the row count as gently as
// possible and decides where the selection goes. It uses up the flags that messagesDropped and
// UpdateTimerTick have set, so it has to run after both.
void TNotificationConsole::UpdateVisualData() {
  int count = 0;
  (void)core_->GetTrapsListFromTabIndex(SelectedTab(), &count);
  if (SearchActive()) count = static_cast<int>(liveSearch_->SearchList().size());
  kx::qt::OwnerDataListModel &model = list_->Model();
  // After a drop the count may be as before, the rows moved all the same.
  const bool hitsMoved = std::exchange(hitsMoved_, false) && SearchActive();
  // The usual case of a quiet tick: nothing moved, so selection and scroll position are left
  // alone.
  if (model.RowCount() == count && !keepSelection_ && !hitsMoved) return;
  // Read before the model changes, because a reset drops the selection.
  const std::vector<int> selected = list_->SelectedRows();
  // A sorted list follows the selected notification, not the last row.
  const bool followed = std::exchange(followSorted_, false);
  // A user who stands on the last row follows new arrivals: with 10 rows, row 9 selected and 12
  // notifications now, row 11 is selected next.
  const bool lastSelected = !followed && selected.size() == 1 && selected[0] == model.RowCount() - 1;
  // A full reset is used where rows vanish, where the list was empty or where rows now stand for
  // other hits. Growth has a call of its own, and an equal count needs just a repaint.
  if (count < model.RowCount() || model.RowCount() == 0 || hitsMoved)
    model.SetRowCount(count);
  else if (count > model.RowCount())
    model.GrowRowCount(count);
  else
    list_->viewport()->update();
  // The flag is taken back before the other conditions are tested, so a selection kept for the
  // live list cannot be applied later to a file tab or to hits.
  const bool keep = std::exchange(keepSelection_, false) && SelectedTab() == 0 && !SearchActive();
  if (lastSelected && count > 0) {
    const QModelIndex last = model.index(count - 1, 0);
    // Selecting first and then moving the current index with NoUpdate changes the selection once;
    // the second call moves only the keyboard position.
    list_->selectionModel()->select(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    list_->scrollTo(last);
  } else if (keep) {
    // Rows were dropped from the front: the notification selected before
    // stays selected and in view, and a dropped one leaves no details.
    if (keptRow_ >= 0 && keptRow_ < count) {
      const QModelIndex kept = model.index(keptRow_, 0);
      list_->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      list_->selectionModel()->setCurrentIndex(kept, QItemSelectionModel::NoUpdate);
      list_->scrollTo(kept);
    } else {
      list_->selectionModel()->clearSelection();
    }
    // A followed notification's details are shown already.
    if (!followed) RebuildDetails();
  } else if (hitsMoved && chosen_) {
    // The hits chosen that were not dropped are selected again at their rows.
    (void)chosen_->Restore(false);
  }
}

// One refresh in a fixed order: note what is selected, pump, sort, find the noted notifications
// again, update the rows, repaint. The selection has to be noted before the pump, as row numbers
// mean something else after it.
void TNotificationConsole::UpdateTimerTick() {
  const int sorted = list_->ColumnSorted();
  // Just the whole live list is sorted at each tick. File lists do not grow, and hits refer to
  // positions that a sort would move.
  const bool resort = !SearchActive() && SelectedTab() == 0 && sorted >= 0 && sorted < list_->ColumnCount();
  // Sorting the new notifications in moves the rows under the selection:
  // the selected notification is followed to its new row.
  const std::vector<int> rows = resort ? list_->SelectedRows() : std::vector<int>{};
  const TSnmpMessage *selected = rows.size() == 1 ? RowMessage(rows[0]) : nullptr;
  std::vector<const TSnmpMessage *> several;
  if (rows.size() > 1)
    for (int row : rows) several.push_back(RowMessage(row));
  droppedThisTick_ = false;
  // Can call messageAdded and messagesDropped before it returns, and with them change the hits,
  // keepSelection_, keptRow_ and droppedThisTick_.
  core_->PumpMessages();
  // Several selected rows are followed too, unless some notifications were
  // dropped (those selected may be gone, their memory with them).
  if (droppedThisTick_) several.clear();
  if (resort) {
    // One dropped at the limit is gone, its memory with it.
    if (keepSelection_ && keptRow_ < 0) selected = nullptr;
    SortSelected(sorted);
    const TSnmpMessageList &list = core_->TrapsList();
    // Finds the noted notification by address. If two new ones were sorted in before selected row
    // 4, it turns up at 6, and row 6 is kept.
    for (size_t i = 0; selected != nullptr && i < list.size(); ++i)
      if (list[i].get() == selected) {
        // A notification still at its old row needs no action, unless a drop has already set a
        // kept row: that one was worked out before the sort and must be replaced.
        if (static_cast<int>(i) != rows[0] || keepSelection_) {
          keepSelection_ = true;
          keptRow_ = static_cast<int>(i);
          followSorted_ = true;
        }
        break;
      }
  }
  UpdateVisualData();
  if (resort && !several.empty()) {
    // The selected rows are looked up by address after the sort. Their order in the list decides
    // the new rows, so the result is ascending.
    const std::set<const TSnmpMessage *> wanted(several.begin(), several.end());
    const TSnmpMessageList &list = core_->TrapsList();
    std::vector<int> now;
    for (size_t i = 0; i < list.size(); ++i)
      if (wanted.count(list[i].get())) now.push_back(static_cast<int>(i));
    if (now != rows) {
      QItemSelection selection;
      for (int row : now) {
        const QModelIndex index = list_->Model().index(row, 0);
        selection.select(index, index);
      }
      // One call with the complete selection, so that the details are not rebuilt for each row on
      // the way.
      list_->selectionModel()->select(selection,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  // Cells may differ although the row count does not, as after a sort. The text comes from
  // callbacks, so asking for a redraw is enough.
  if (list_->Model().RowCount() > 0) list_->Model().RefreshRows(0, list_->Model().RowCount() - 1);
  UpdateStatusBar();
}

// Shows the figures of the selected tab, taken from the descriptor the core keeps for it. Panel 0
// tells a file from the live list, and for the latter whether reception is on.
void TNotificationConsole::UpdateStatusBar() {
  const int tab = SelectedTab();
  TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(tab);
  if (!d) return;
  statusPanels_[0]->setText(tab > 0 ? "File" : core_->NotificationsEnabled() ? "Recording" : "Paused");
  const ConsolePictures &p = Pictures();
  const QPixmap state = tab > 0                         ? p.actions.Pixmap(aiLoad)
                        : core_->NotificationsEnabled() ? p.buttons.Pixmap(21)
                                                        : p.buttons.Pixmap(22);
  statusIcons_[0]->setPixmap(state);
  statusIcons_[1]->setPixmap(p.protocol.Pixmap(4));
  statusPanels_[1]->setText(QString::number(d->m_nSumAll));
  // Versions by the protocol pictures, kinds by the PDU pictures.
  const int64_t versions[] = {d->m_nSumSnmpV1, d->m_nSumSnmpV2c, d->m_nSumSnmpV3};
  const int64_t kinds[] = {d->m_nSumTrapsV1, d->m_nSumTrapsV2, d->m_nSumInforms};
  const int kindPictures[] = {aiPduTrapV1, aiPduTrapV2, aiPduInform};
  for (size_t k = 0; k < 3; ++k) {
    countIcons_[0][k]->setPixmap(p.protocol.Pixmap(static_cast<int>(k)));
    countTexts_[0][k]->setText(QString::number(versions[k]));
    countIcons_[1][k]->setPixmap(p.actions.Pixmap(kindPictures[k]));
    countTexts_[1][k]->setText(QString::number(kinds[k]));
  }
  statusPanels_[4]->setText(Q(core_->StatusPanel4()));
  statusPanels_[5]->setText(Q(core_->StatusPanel5()));
}

// ---- details ----

void TNotificationConsole::FillDetails(const std::vector<TNotifyDetailsNode> &nodes) {
  // The remembered node belongs to the tree that is about to be cleared, and the pointer would
  // outlive it.
  treeNodeRClick_ = nullptr;
  details_->clear();
  // Held in a std::function so that it can call itself for the children; it adds a node before its
  // children and in the order given.
  std::function<void(QTreeWidgetItem *, const TNotifyDetailsNode &)> add = [&](QTreeWidgetItem *parent,
                                                                               const TNotifyDetailsNode &n) {
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(details_);
    item->setText(0, Q(n.text));
    item->setIcon(0, DetailsIcon(n.image, n.selectedImage));
    // The hidden data that the menu works with: role +0 holds the node's OID, +1 the OID found as
    // its value, +2 the trap name and +3 the trap's module. PrepareDetailsMenu and NodeProperties
    // read the same roles, and a role left unset reads as an empty string.
    if (!n.oid.empty()) item->setData(0, Qt::UserRole, Q(n.oid));
    if (!n.valueOid.empty()) item->setData(0, Qt::UserRole + 1, Q(n.valueOid));
    if (!n.trapName.empty()) {
      item->setData(0, Qt::UserRole + 2, Q(n.trapName));
      item->setData(0, Qt::UserRole + 3, Q(n.trapModule));
    }
    for (const TNotifyDetailsNode &c : n.children) add(item, c);
    item->setExpanded(n.expanded);
  };
  for (const TNotifyDetailsNode &n : nodes) add(nullptr, n);
}

// Follows the selection: none or several rows empty the tree, one row fills it. It is also called
// directly where the row number stays the same but the notification behind it may not, since Qt
// sends no selection signal then.
void TNotificationConsole::RebuildDetails() {
  const std::vector<int> rows = list_->SelectedRows();
  if (rows.size() != 1) {
    treeNodeRClick_ = nullptr;
    details_->clear();
    return;
  }
  int index = -1;
  TSnmpMessage *m = RowMessage(rows[0], &index);
  if (!m) {
    TNotifyDetailsNode none;
    none.text = "No data.";
    none.image = 26;
    none.selectedImage = 25;
    FillDetails({none});
    return;
  }
  // The descriptor remembers the row, not the list position; during a search the two differ.
  if (TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(SelectedTab()))
    d->m_nSelectedItemIndex = rows[0];
  FillDetails(BuildNotificationDetails(*m, core_->Settings().bMapSnmpV1TrapsThroughEnterprise));
}

std::string TNotificationConsole::CopyDetails(bool displayedOnly) const {
  std::string out;
  for (int i = 0; i < details_->topLevelItemCount(); ++i)
    CollectText(details_->topLevelItem(i), 0, displayedOnly, out);
  return out;
}

// ---- commands ----

void TNotificationConsole::ClearNotifications() {
  statusPanels_[4]->setText("Clearing ...");
  statusPanels_[5]->clear();
  // Frees the live notifications whichever tab is selected. Everything below that refers to them
  // by address or row has to be reset before the event loop draws again.
  core_->ClearLiveList();
  if (chosen_) chosen_->Forget();
  // With a file tab selected the rows belong to the file's list and stay.
  if (SelectedTab() == 0) list_->Model().SetRowCount(0);
  treeNodeRClick_ = nullptr;
  details_->clear();
  // An active search runs again over what is left, while a pattern not yet searched for is simply
  // removed.
  if (SearchActive()) {
    liveSearch_->RestartSearch();
  } else {
    searchEdit_->clear();
    liveSearch_->ResetSearch();
  }
  // Clearing frees memory, so this is where a low-memory pause can end; the core says whether the
  // box is available and whether reception is on.
  pause_->setEnabled(core_->PauseBoxEnabled());
  pause_->setChecked(!core_->NotificationsEnabled());
  if (core_->FlashTimerRunning()) flashTimer_->start();
  UpdateStatusBar();
}

void TNotificationConsole::AcknowledgeAllNotifications() {
  core_->AcknowledgeAllNotifications();
  // Started even if nothing flashes: FlashTick decides, and its first false stops the timer.
  flashTimer_->start();
}

void TNotificationConsole::SetPaused(bool paused) {
  // While the pause is due to low memory the user's choice must neither resume reception nor
  // change the preference.
  if (!pause_->isEnabled()) return;
  core_->EnableNotifications(!paused);
  // The setting is kept in the core for showEvent to read, and the callback afterwards lets the
  // program store it.
  core_->Settings().bDisableNotifications = paused;
  UpdateStatusBar();
  if (pausedChanged) pausedChanged(paused);
}

void TNotificationConsole::ApplyDisableNotifications(bool disabled) {
  // The preference is recorded even during a low-memory pause, though it does not act on reception
  // then. pausedChanged is not called, because the change came from the preferences in the first
  // place.
  core_->Settings().bDisableNotifications = disabled;
  if (!pause_->isEnabled()) return;  // paused for low memory until cleared
  core_->EnableNotifications(!disabled);
  pause_->setChecked(disabled);
  UpdateStatusBar();
}

void TNotificationConsole::DeleteSelected() {
  const std::vector<int> rows = list_->SelectedRows();
  if (rows.empty()) {
    ShowInformationTask("Korinex Vantage - Notification Console", "No traps / notifications selected!",
                        "Select traps / notifications to delete.");
    return;
  }
  // Rows are turned into list positions before anything is deleted; with a search active, row 1
  // may stand for position 9.
  std::vector<int> indexes;
  for (int row : rows) {
    int index = -1;
    if (RowMessage(row, &index)) indexes.push_back(index);
  }
  // Hits of a search refer to list positions: end the search's list first.
  if (core_->DeleteMessages(SelectedTab(), indexes) > 0) {
    // The order protects against stale references: the selection goes, then the remembered
    // addresses of freed notifications, then the hits with their old positions.
    // UpdateNotifications can afterwards sort, set the count and restart the search.
    list_->clearSelection();
    if (chosen_) chosen_->Forget();
    if (SearchActive()) const_cast<TSearchList &>(liveSearch_->SearchList()).clear();
    UpdateNotifications(true, true);
  }
  UpdateStatusBar();
}

// Collects the notifications behind the rows, in row order. "All" means the rows now listed, so
// during a search it is the hits and not the whole tab. The pointers are borrowed and serve for
// the current command.
std::vector<TSnmpMessage *> TNotificationConsole::RowMessages(bool selectedOnly) {
  std::vector<TSnmpMessage *> out;
  std::vector<int> rows = list_->SelectedRows();
  if (!selectedOnly) {
    rows.clear();
    for (int r = 0; r < list_->Model().RowCount(); ++r) rows.push_back(r);
  }
  for (int row : rows)
    if (TSnmpMessage *m = RowMessage(row)) out.push_back(m);
  return out;
}

// Copies what is visible: hidden columns are left out, and during a search the rows are the hits.
// The text is also returned, so the result does not depend on a clipboard being present.
std::string TNotificationConsole::CopyRows(bool selectedOnly) {
  std::vector<int> rows = list_->SelectedRows();
  if (!selectedOnly) {
    rows.clear();
    for (int r = 0; r < list_->Model().RowCount(); ++r) rows.push_back(r);
  }
  // The text table every list of the program copies: the captions, a line
  // of dashes and the rows, padded into columns.
  QStringList captions;
  for (int c = 0; c < list_->Model().columnCount(); ++c)
    captions << list_->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  std::vector<QStringList> cells;
  for (int row : rows) {
    QStringList line;
    for (int c = 0; c < list_->Model().columnCount(); ++c) line << CellText(row, c);
    cells.push_back(line);
  }
  const QString text = ListTableText(captions, cells);
  if (QClipboard *clipboard = QApplication::clipboard()) clipboard->setText(text);
  return text.toStdString();
}

void TNotificationConsole::ColumnClick(int visibleColumn) {
  // Taken away first, so that a click that leads to no sort leaves no column marked.
  list_->SetColumnSorted(-1);
  if (!SelectedList() || visibleColumn < 0 || visibleColumn >= list_->ColumnCount()) return;
  TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(SelectedTab());
  // A second click on the same column turns the direction round; a click on another column starts
  // ascending. The last column and direction are remembered per tab in its descriptor.
  const bool ascending = d && d->m_nColumnSortIndex == visibleColumn ? !d->m_bColumnSortDirection : true;
  // The list shows rows by position: the selected and current notifications
  // are selected again wherever the sort puts them, so that the details,
  // Copy, Save and Delete keep to the notifications the user chose.
  const auto chosen = kx::qt::ChosenKeys<const TSnmpMessage *>::Take(*list_, MessageKeys());
  // Direction and column are set before sorting: SortSelected reads the direction from the list,
  // and for the No column it removes the mark again.
  list_->SetSortDirection(ascending);
  list_->SetColumnSorted(visibleColumn);
  SortSelected(visibleColumn);
  if (d) {
    d->m_nColumnSortIndex = visibleColumn;
    d->m_bColumnSortDirection = ascending;
  }
  // The list is already sorted, so no second sort; hits found before it point at moved
  // notifications, so an active search starts anew.
  UpdateNotifications(SearchActive(), false);
  if (chosen.SelectAgain(*list_, MessageKeys())) RebuildDetails();
}

int TNotificationConsole::Ask(const TNotifyQuestion &question) {
  if (ask) return ask(question);
  // Command links: each its caption, then its note (the file names a
  // choice will write, say), the first the default.
  kx::qt::TaskDialogSpec spec;
  spec.title = Q(question.title);
  spec.mainInstruction = Q(question.instruction);
  spec.content = Q(question.content);
  spec.icon = kx::qt::TaskIcon::Question;
  spec.commandLinks = true;
  // The link's place gives its id: the first is 100, the second 101. Callers compare the answer
  // with these numbers, so the order of the links in a question matters.
  for (size_t i = 0; i < question.links.size(); ++i)
    spec.buttons.push_back({100 + static_cast<int>(i), Q(question.links[i])});
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.defaultButton = 100;
  const int answer = kx::qt::ShowTaskDialog(spec, this).button;
  // Whatever is not one of the links, such as closing the dialog, counts as Cancel. With two
  // links, 100 and 101 pass and 102 would become 2.
  return answer >= 100 && answer < 100 + static_cast<int>(question.links.size()) ? answer : 2;
}

void TNotificationConsole::ShowErrorText(const std::string &text) {
  if (showError)
    showError(text);
  else
    ShowMessageBox(this, QMessageBox::Critical, text);
}

void TNotificationConsole::ShowInformationText(const std::string &text) {
  // "Nothing to do!" and its reason: an information task message.
  constexpr std::string_view kNothing = "Nothing to do!\n";
  // The prefix ends with the line break, so the rest of the text becomes the content below the
  // instruction. A text shorter than the prefix does not match and is shown in the ordinary box.
  if (text.compare(0, kNothing.size(), kNothing) == 0) {
    ShowInformationTask("Notification Console - Traps", "Nothing to do!", text.substr(kNothing.size()));
    return;
  }
  if (showInformation)
    showInformation(text);
  else
    ShowMessageBox(this, QMessageBox::Information, text);
}

void TNotificationConsole::ShowInformationTask(const char *title, const std::string &instruction,
                                               const std::string &content) {
  if (showInformation) {
    showInformation(instruction + "\n" + content);
    return;
  }
  kx::qt::TaskDialogSpec spec;
  spec.title = QString::fromUtf8(title);
  spec.mainInstruction = Q(instruction);
  spec.content = Q(content);
  spec.icon = kx::qt::TaskIcon::Information;
  spec.commonButtons = kx::qt::TaskButtonOk;
  (void)kx::qt::ShowTaskDialog(spec, this);
}

bool TNotificationConsole::LoadFile(const std::string &fileName) {
  // Loaded into a list of its own first, so a file that cannot be read leaves tabs, selection and
  // remembered name as they were.
  TSnmpMessageList list;
  if (!LoadNotificationFile(fileName, list, core_->Session())) {
    ShowErrorText("Error loading file " + fileName + ".");
    return false;
  }
  // Offered as the name in the next save dialog and stored as the last file used.
  sFileName = fileName;
  changingTabs_ = true;
  // The first file brings the "Current" tab with it, so that tab 0 is the live list and each
  // file's tab number equals its descriptor's number in the core.
  if (tabs_->count() == 0) tabs_->addTab("Current");
  const int index = core_->AddFileTab(MakeFileTabDescriptor(fileName, std::move(list)));
  tabs_->addTab(MenuText(core_->GetTabDescriptorFromTabIndex(index)->m_sFileNameOnTab));
  tabs_->setTabToolTip(index, ToolTipText(core_->GetTabDescriptorFromTabIndex(index)->m_sHint));
  tabs_->setVisible(true);
  tabs_->setCurrentIndex(index);
  changingTabs_ = false;
  RefreshTabCaptions();
  // Called once here, when bar, descriptor and current tab agree, in place of the signals held
  // back above.
  OnTabChanged(index);
  return true;
}

void TNotificationConsole::RefreshTabCaptions() {
  if (tabs_->count() == 0) return;
  // "Current" has no close button.
  tabs_->setTabButton(0, QTabBar::RightSide, nullptr);
  tabs_->setTabButton(0, QTabBar::LeftSide, nullptr);
  for (int i = 1; i < tabs_->count(); ++i) {
    if (TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(i)) {
      tabs_->setTabText(i, MenuText(d->m_sFileNameOnTab));
      tabs_->setTabToolTip(i, ToolTipText(d->m_sHint));
      // Renumbered after each change: when tab 1 of three is closed, the file on tab 2 becomes tab
      // 1, and its descriptor has to know.
      d->m_nTabIndex = i;
    }
  }
}

void TNotificationConsole::SelectTab(int index) {
  tabs_->setCurrentIndex(index);
}

void TNotificationConsole::OnTabChanged(int) {
  // Selection and remembered notifications belong to the tab just left, whose list may already be
  // destroyed when the change comes from CloseTab.
  list_->clearSelection();
  if (chosen_) chosen_->Forget();
  if (TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(SelectedTab())) {
    if (d->m_nColumnSortIndex > 0) {
      // Restores the mark and direction this tab was last sorted by; no sorting happens at this
      // point.
      list_->SetSortDirection(d->m_bColumnSortDirection);
      list_->SetColumnSorted(d->m_nColumnSortIndex);
    } else {
      list_->SetColumnSorted(-1);
      list_->SetSortDirection(true);
    }
  }
  // Only the live list is sorted again, because notifications may have come in while a file tab
  // was selected and the tick did not sort. A file's list is still in the order its last sort gave
  // it.
  UpdateNotifications(false, SelectedTab() == 0);
  // The hits are positions in the previous tab's list and have to be found anew in this one.
  if (SearchActive()) liveSearch_->RestartSearch();
  UpdateStatusBar();
}

void TNotificationConsole::CloseTab(int index) {
  // Tab 0, the live list, cannot be closed.
  if (index < 1 || index >= tabs_->count()) return;
  changingTabs_ = true;
  // Moves away from the tab before its list is destroyed, so that the selected tab still has a
  // list to show.
  if (tabs_->currentIndex() == index) tabs_->setCurrentIndex(index - 1);
  core_->DestroyTrapsListTabIndex(index);
  tabs_->removeTab(index);
  // With the last file gone, "Current" alone says nothing: the bar goes back to its empty, hidden
  // start state.
  if (tabs_->count() == 1) {
    tabs_->removeTab(0);
    tabs_->setVisible(false);
  }
  changingTabs_ = false;
  RefreshTabCaptions();
  OnTabChanged(SelectedTab());
}

// This format holds one notification per file, so several selected ones need several names: either
// generated with an index or asked for one by one.
void TNotificationConsole::SaveMvbx(const std::string &fileName) {
  const std::vector<TSnmpMessage *> selected = RowMessages(true);
  if (selected.empty()) {
    ShowInformationText(
        "Nothing to do!\nNo traps or informs are selected (MVBX)\n\nNothing will be saved to file " +
        fileName + ".");
    return;
  }
  // A single notification is written under exactly the name given, without an index.
  if (selected.size() == 1) {
    if (!WriteVariableBindingsFile(fileName, *selected[0]))
      ShowErrorText("Failed to create " + fileName + "!");
    return;
  }
  auto example = [&](int n) {
    std::string name = MvbxIndexedName(fileName, n);
    // Changes the sample names in the question only: a path such as C:\new.mvbx is shown as
    // C:\New.mvbx, so that the backslash and n cannot pass for a line break. The files are written
    // under the unchanged name.
    for (size_t at = name.find("\\n"); at != std::string::npos; at = name.find("\\n", at + 2))
      name[at + 1] = 'N';
    return name;
  };
  TNotifyQuestion q;
  q.title = "Multiple file save";
  q.instruction = "Would you like to use automatic file name generation for every saved trap/inform?";
  q.content =
      "There are " + std::to_string(selected.size()) +
      " traps/informs to save. Would you like to select differend file name for each or would you like to "
      "select one prefix file name for all that will include differend indexes?";
  q.links = {
      "Differend file name\nUse differend file name for all traps/informs. File name selection dialog will "
      "be shown for each trap/inform",
      "Same file name prefix\nUse same file name for all traps/informs. All files will differe by index. "
      "First "
      "file name will be \n\n\"" +
          example(1) + "\",\n\n second file name will be \n\n\"" + example(2) +
          "\"\n\nthird file name will be \n\n\"" + example(3) + "\"\n\nand so on."};
  const int answer = Ask(q);
  // 100 asks for each name, 101 generates them; with any other answer nothing has been written
  // yet.
  if (answer != 100 && answer != 101) return;
  int index = 1;
  for (TSnmpMessage *m : selected) {
    std::string name;
    if (answer == 101) {
      // Looks for a usable index for this notification. If the file for index 2 exists and the
      // user skips it, the second notification goes to index 3 and the third one starts at 4.
      // Cancel ends the whole save; files already written remain.
      for (;;) {
        name = MvbxIndexedName(fileName, index);
        if (!std::filesystem::exists(name)) break;
        TNotifyQuestion o;
        o.title = "Overwrite";
        o.instruction = "Would you like to overwrite existing file?";
        o.content = "File " + name + " exists. Would you like to overwrite it?";
        o.links = {"Overwrite\nDelete existing file.", "Skip\nSkip this file and find new index."};
        const int choice = Ask(o);
        if (choice == 100) break;
        if (choice != 101) return;
        ++index;
      }
    } else {
      name = askFileName ? askFileName() : std::string();
      // Cancelling one file dialog ends the save for the remaining notifications as well.
      if (name.empty()) return;
    }
    ++index;
    // A file that cannot be written is reported, and the loop goes on with the next notification.
    if (!WriteVariableBindingsFile(name, *m)) ShowErrorText("Failed to create " + name + "!");
  }
}

void TNotificationConsole::SaveToFile(std::string fileName, int filterIndex) {
  if (list_->Model().RowCount() == 0) {
    ShowInformationText("No traps/informs to save.");
    return;
  }
  // The name kept from the last load is dropped, so the next save dialog starts without it.
  sFileName.clear();
  // The name is passed by address because the choice can change it, for example by adding the
  // filter's extension. Everything below, messages included, uses the name as it is after this
  // call.
  switch (ChooseSaveKind(&fileName, filterIndex)) {
    case TNotifyFileKind::Dvfx: {
      const std::vector<int> selected = list_->SelectedRows();
      bool onlySelected = false;
      // The question makes sense for a partial selection only. With no row selected, or all of
      // them, the whole list is saved without asking.
      if (!selected.empty() && static_cast<int>(selected.size()) < list_->Model().RowCount()) {
        TNotifyQuestion q;
        q.title = "Save all?";
        q.instruction = "Would you like to save all traps/informs or selected traps/informs?";
        q.content =
            "There are " + std::to_string(selected.size()) + " (selected) and " +
            std::to_string(list_->Model().RowCount()) +
            " (all) traps/informs to save. Would you like to save only selected traps/informs or would you "
            "like to save all traps/informs?";
        q.links = {"All\nSave all traps/informs.", "Selected\nSave only selected traps/informs"};
        const int answer = Ask(q);
        if (answer != 100 && answer != 101) return;
        onlySelected = answer == 101;
      }
      const std::vector<TSnmpMessage *> messages = RowMessages(onlySelected);
      if (messages.empty()) {
        ShowInformationText("Nothing to do!\nNo traps or informs are in list or selected.");
        ShowErrorText("Error saving file " + fileName + ".");
        return;
      }
      if (!WriteNotificationLog(fileName, messages)) ShowErrorText("Error saving file " + fileName + ".");
      return;
    }
    case TNotifyFileKind::Mofx: {
      // Works on the selected rows alone and writes them into one file, unlike the DVFX case,
      // which falls back to the whole list.
      const std::vector<TSnmpMessage *> messages = RowMessages(true);
      if (messages.empty()) {
        ShowInformationText(
            "Nothing to do!\nNo traps or informs are selected (MOFX).\n\nNothing will be saved to "
            "file " +
            fileName + ".");
        return;
      }
      if (!WriteOperationsFile(fileName, messages)) ShowErrorText("Error saving file " + fileName + ".");
      return;
    }
    case TNotifyFileKind::Mvbx:
      SaveMvbx(fileName);
      return;
    case TNotifyFileKind::None:
      ShowErrorText("Error saving file " + fileName + ".");
      return;
  }
}

void TNotificationConsole::ApplyProperties(bool detailsPanel,
                                           const std::array<bool, kNotifyColumnCount> &shown) {
  // Has to come before the flags change: it saves the dragged widths under the old set of columns,
  // so that a column hidden now and shown later gets its width back.
  RecreateHeader(true);
  bFDisplayDetailsPanel = detailsPanel;
  details_->setVisible(detailsPanel);
  // A panel switched on starts with half the window, since a hidden pane has no width of its own
  // to return to.
  if (detailsPanel) splitter_->setSizes({width() / 2, width() - width() / 2});
  columns_.shown = shown;
  RecreateHeader(false);
  UpdateNotifications(false, false);
}

void TNotificationConsole::ShowProperties() {
  TFormNotifyPropertiesDlg dialog(this);
  // The dialog works on copies of the settings, so leaving it without "OK" changes nothing.
  dialog.bFDisplayDetailsPanel = bFDisplayDetailsPanel;
  dialog.shown = columns_.shown;
  dialog.ShowFlags();
  if (dialog.exec() == QDialog::Accepted) ApplyProperties(dialog.bFDisplayDetailsPanel, dialog.shown);
}

std::unique_ptr<TFormGeneralReport> TNotificationConsole::CreateStatusReport() {
  auto report = std::make_unique<TFormGeneralReport>(this);
  report->setWindowTitle("SNMP Dinvale Console Status Report");
  // Each row names the picture list its image number refers to, as the numbers of the two lists
  // are independent.
  for (const TNotifyReportRow &row : NotifyReportRows(*core_, SelectedTab()))
    report->AddItem(Q(row.name), Q(row.value), QString(),
                    row.protocolImage ? &Pictures().protocol : &Pictures().actions, row.image);
  report->ListViewReport()->setColumnWidth(0, 170);
  report->ListViewReport()->setColumnWidth(1, 200);
  return report;
}

void TNotificationConsole::ShowReport() {
  const std::unique_ptr<TFormGeneralReport> report = CreateStatusReport();
  report->exec();
}

void TNotificationConsole::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The box shows a pause from either source, the stored preference or the core itself. This does
  // not count as a click, so nothing is written back.
  pause_->setChecked(core_->Settings().bDisableNotifications || !core_->NotificationsEnabled());
  Button("Generic SNMP Trace ")->setEnabled(static_cast<bool>(openMonitorWindow));
  details_->setVisible(bFDisplayDetailsPanel);
  if (bFDisplayDetailsPanel) {
    // The two panes share the splitter's width less its handle: sizes that
    // add up to more are scaled down, and the divider would move left at
    // every opening.
    const int w = std::max(2, splitter_->width() - splitter_->handleWidth());
    // A stored position is used if it leaves both panes some room, otherwise the space is halved.
    // With 800 pixels, 300 gives 300 and 500, while 0 or 900 gives 400 and 400.
    const int listWidth = splitterPosition_ >= 1 && splitterPosition_ < w - 1 ? splitterPosition_ : w / 2;
    splitter_->setSizes({listWidth, std::max(1, w - listWidth)});
  }
  RecreateHeader(false);
  updateTimer_->start();
  RefreshTabCaptions();
  UpdateStatusBar();
}

void TNotificationConsole::hideEvent(QHideEvent *event) {
  // Counterpart of showEvent; without it the tick would go on sorting and repainting a list nobody
  // sees.
  updateTimer_->stop();
  // Done at every hiding, because the destructor usually finds the window hidden and then relies
  // on the sizes kept here.
  KeepPanelState();
  // Where the window was left is now its place: shown again in this run it
  // comes back there, as it does after a restart.
  if (!event->spontaneous()) SetUserPlaced(*this, true);
  QWidget::hideEvent(event);
}

// ---- stored settings ----

namespace {

constexpr char kLayoutName[] = "Dinvale";
constexpr char kLayoutSection[] = "Layouts\\Dinvale";
constexpr char kPreferencesSection[] = "Preferences\\Dinvale";
// In absolute column order. Each name serves twice: as it is for the shown flag among the
// preferences, and with "Width" added for the width in the layout section.
constexpr const char *kColumnKeys[kNotifyColumnCount] = {"ShowNo",
                                                         "ShowDate",
                                                         "ShowTime",
                                                         "ShowName",
                                                         "ShowSnmpVersion",
                                                         "ShowSnmpType",
                                                         "ShowSourceAddress",
                                                         "ShowSourcePort",
                                                         "ShowDestinationAddress",
                                                         "ShowDestinationPort",
                                                         "ShowTransport"};
// Repeats the defaults of TNotifyColumns::shown; the two should be changed together.
constexpr bool kColumnShownByDefault[kNotifyColumnCount] = {true,  false, true, true, true, true,
                                                            false, false, true, true, true};

}  // namespace

void TNotificationConsole::ReadRegIni() {
  // Starts with the default place and size and passes them by address, for the stored layout to
  // replace.
  int32_t top = ScaleForDpi(20), left = ScaleForDpi(20), height = ScaleForDpi(300), width = ScaleForDpi(475);
  ReadFormLayout(kLayoutName, &top, &left, &height, &width);
  // A saved position is the user's: the owner's placement rules keep it.
  SetUserPlaced(*this, FormPositionSaved(kLayoutName));
  // Top and Left are the frame's, as they were written.
  move(left, top);
  resize(width, height);
  const auto settings = TRegistryIniFile::VantageSettings();
  for (int c = 0; c < kNotifyColumnCount; ++c) {
    const auto i = static_cast<size_t>(c);
    // A width that is not positive (a hand edit, another program) would hide
    // a shown column with no caption left to drag: it takes the default.
    const int width =
        settings.ReadInteger(kLayoutSection, std::string(kColumnKeys[c]) + "Width", ScaleForDpi(50));
    columns_.widths[i] = width > 0 ? width : ScaleForDpi(50);
    // "ShowNo" is only written: the No column is shown after every start.
    columns_.shown[i] = c == 0 || settings.ReadInteger(kPreferencesSection, kColumnKeys[c],
                                                       kColumnShownByDefault[c] ? 1 : 0) != 0;
  }
  bFDisplayDetailsPanel = settings.ReadInteger(kPreferencesSection, "DisplayDetailsPanel", 1) != 0;
  // The default 0 is not a usable position: showEvent answers it by dividing the window in half.
  splitterPosition_ = settings.ReadInteger(kPreferencesSection, "DisplayDetailsPanelSplitterPosition", 0);
  sFileName = settings.ReadString(kPreferencesSection, "LastFileNameUsed", "");
}

void TNotificationConsole::KeepPanelState() {
  // Read while the panel is visible only; with the panel hidden the first pane fills the splitter,
  // and that width would replace the user's.
  if (bFDisplayDetailsPanel && details_->isVisible() && !splitter_->sizes().isEmpty())
    splitterPosition_ = splitter_->sizes().front();
  RecreateHeader(true);
}

void TNotificationConsole::WriteRegIni() {
  // A hidden window has kept its state in hideEvent already, and asking again could store sizes
  // that are no longer on display.
  if (isVisible()) KeepPanelState();
  // The outer position of the frame is written, matching the move() in ReadRegIni; using the inner
  // geometry for one of them would shift the window at each start.
  WriteFormLayout(kLayoutName, y(), x(), height(), width());
  const auto settings = TRegistryIniFile::VantageSettings();
  for (int c = 0; c < kNotifyColumnCount; ++c) {
    const auto i = static_cast<size_t>(c);
    settings.WriteInteger(kLayoutSection, std::string(kColumnKeys[c]) + "Width", columns_.widths[i]);
    settings.WriteInteger(kPreferencesSection, kColumnKeys[c], columns_.shown[i] ? 1 : 0);
  }
  settings.WriteInteger(kPreferencesSection, "DisplayDetailsPanel", bFDisplayDetailsPanel ? 1 : 0);
  settings.WriteInteger(kPreferencesSection, "DisplayDetailsPanelSplitterPosition", splitterPosition_);
  settings.WriteString(kPreferencesSection, "LastFileNameUsed", sFileName);
}

// ---- pop-up menus ----

void TNotificationConsole::BuildMenus() {
  listMenu_ = new QMenu(this);
  listMenu_->addAction("&Acknowledge All", this, [this] { AcknowledgeAllNotifications(); });
  listMenu_->addSeparator();
  listMenu_->addAction("Copy Selected", this, [this] { (void)CopyRows(true); });
  listMenu_->addAction("Copy All", this, [this] { (void)CopyRows(false); });
  listMenu_->addSeparator();
  listMenu_->addAction("Delete", this, [this] { DeleteSelected(); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PrepareListMenu();
    // The point comes in the coordinates of the viewport, the area below the header, so it is
    // mapped from there and not from the list widget.
    listMenu_->popup(list_->viewport()->mapToGlobal(at));
  });

  auto copyTree = [this](bool displayedOnly) {
    if (QClipboard *clipboard = QApplication::clipboard()) clipboard->setText(Q(CopyDetails(displayedOnly)));
  };
  detailsMenu_ = new QMenu(this);
  detailsMenu_->addAction("E&xpand", this, [this] { ExpandNode(true); });
  detailsMenu_->addAction("Co&llapse", this, [this] { ExpandNode(false); });
  detailsMenu_->addSeparator();
  detailsMenu_->addAction("Expand All", this, [this] { ExpandAll(true); });
  detailsMenu_->addAction("Collapse All", this, [this] { ExpandAll(false); });
  detailsMenu_->addSeparator();
  detailsMenu_->addAction("&Copy Full Tree", this, [copyTree] { copyTree(false); });
  QAction *copyDisplayed =
      detailsMenu_->addAction("Copy &Displayed Tree", this, [copyTree] { copyTree(true); });
  copyDisplayed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  detailsMenu_->addSeparator();
  QAction *properties =
      detailsMenu_->addAction("MIB &Node Properties...", this, [this] { NodeProperties(false); });
  properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  QAction *valueProperties =
      detailsMenu_->addAction("MIB &Node Properties [Value OID]...", this, [this] { NodeProperties(true); });
  valueProperties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  // The shortcuts work in the tree without opening the menu.
  for (QAction *a : {copyDisplayed, properties, valueProperties}) {
    // Limits the shortcuts to the details tree, so Ctrl+C typed elsewhere in the window, such as
    // in the search box, keeps its usual meaning.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    details_->addAction(a);
  }
  details_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(details_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PrepareDetailsMenu(at);
    detailsMenu_->popup(details_->viewport()->mapToGlobal(at));
  });

  tabMenu_ = new QMenu(this);
  tabMenu_->addAction("Close", this, [this] {
    // The tab is remembered when the menu is prepared, as a right click does not make a tab the
    // current one. Tab 0 is refused, and the index is forgotten after use because closing
    // renumbers the tabs.
    if (tabMenuIndex_ >= 1) CloseTab(tabMenuIndex_);
    tabMenuIndex_ = -1;
  });
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabs_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    const int index = tabs_->tabAt(at);
    // A right click beside the tabs opens no menu.
    if (index < 0) return;
    PrepareTabMenu(index);
    tabMenu_->popup(tabs_->mapToGlobal(at));
  });
}

// Compares the full caption, '&' marks included, and gives null when there is no such entry.
QAction *TNotificationConsole::MenuAction(const QMenu *menu, const QString &caption) const {
  for (QAction *a : menu->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

void TNotificationConsole::PrepareListMenu() {
  // The two commands need a selection; "Copy All" and "Acknowledge All" stay available without
  // one.
  const bool selected = !list_->SelectedRows().empty();
  MenuAction(listMenu_, "Copy Selected")->setEnabled(selected);
  MenuAction(listMenu_, "Delete")->setEnabled(selected);
}

void TNotificationConsole::PrepareDetailsMenu(const QPoint &at) {
  // Null when the click hit empty space. Expand and Collapse refer to this node, while the
  // properties commands refer to the current one, which may then still be an earlier choice.
  treeNodeRClick_ = details_->itemAt(at);
  MenuAction(detailsMenu_, "E&xpand")->setEnabled(treeNodeRClick_ != nullptr);
  MenuAction(detailsMenu_, "Co&llapse")->setEnabled(treeNodeRClick_ != nullptr);
  if (treeNodeRClick_) {
    details_->setCurrentItem(treeNodeRClick_);
    details_->setFocus();
  }
  const QTreeWidgetItem *node = details_->currentItem();
  // A node can be looked up by its OID or, failing that, by its trap name; one of the two is
  // enough for NodeProperties.
  const bool hasNode = node && (!node->data(0, Qt::UserRole).toString().isEmpty() ||
                                !node->data(0, Qt::UserRole + 2).toString().isEmpty());
  const bool hasValueOid = node && !node->data(0, Qt::UserRole + 1).toString().isEmpty();
  MenuAction(detailsMenu_, "MIB &Node Properties...")->setEnabled(hasNode);
  QAction *valueOid = MenuAction(detailsMenu_, "MIB &Node Properties [Value OID]...");
  valueOid->setVisible(hasValueOid);
  valueOid->setEnabled(hasValueOid);
}

void TNotificationConsole::PrepareTabMenu(int tabIndex) {
  // Found by position and not through MenuAction, because the caption changes with the tab's file
  // name.
  QAction *close = tabMenu_->actions().front();
  close->setText("Close");
  close->setEnabled(tabIndex > 0);
  if (tabIndex > 0)
    if (TNotifyTabDataDescriptor *d = core_->GetTabDescriptorFromTabIndex(tabIndex))
      close->setText(MenuText("Close file: " + d->m_sFileNameOnTab));
  tabMenuIndex_ = tabIndex;
}

void TNotificationConsole::ExpandNode(bool expand) {
  if (!treeNodeRClick_) return;
  // Holds back repainting while a large subtree opens or closes, so that it is drawn once at the
  // end.
  details_->setUpdatesEnabled(false);
  // Applies to the node and everything below it, so a node expanded here shows its whole subtree
  // and not just its children.
  std::function<void(QTreeWidgetItem *)> apply = [&](QTreeWidgetItem *item) {
    item->setExpanded(expand);
    for (int i = 0; i < item->childCount(); ++i) apply(item->child(i));
  };
  apply(treeNodeRClick_);
  details_->setUpdatesEnabled(true);
  if (expand && details_->currentItem()) details_->scrollToItem(details_->currentItem());
}

void TNotificationConsole::ExpandAll(bool expand) {
  if (expand)
    details_->expandAll();
  else
    details_->collapseAll();
}

void TNotificationConsole::NodeProperties(bool valueOid) {
  const QTreeWidgetItem *node = details_->currentItem();
  // Uses the current node, not the one right-clicked, so that the keyboard shortcuts work without
  // a menu.
  if (!node || !showNodeProperties) return;
  // The value's OID has no fallback: a node without one does nothing, rather than showing the
  // node's own properties instead.
  if (valueOid) {
    const QString oid = node->data(0, Qt::UserRole + 1).toString();
    if (!oid.isEmpty()) showNodeProperties(oid.toStdString(), {});
    return;
  }
  const QString oid = node->data(0, Qt::UserRole).toString();
  // The OID goes first because it names the node directly; the trap name is used when there is
  // none.
  if (!oid.isEmpty()) {
    showNodeProperties(oid.toStdString(), {});
    return;
  }
  const std::string name = node->data(0, Qt::UserRole + 2).toString().toStdString();
  if (name.empty()) return;
  const std::string module = node->data(0, Qt::UserRole + 3).toString().toStdString();
  // Builds the name the callback expects: module IF-MIB and trap linkDown give
  // "IF-MIB.SmiTrapType.linkDown", and without a module it is "SmiTrapType.linkDown".
  showNodeProperties({}, (module.empty() ? std::string() : module + ".") + "SmiTrapType." + name);
}
