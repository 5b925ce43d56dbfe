// The agent profiles window: controls, settings, the tree updates, in-place
// renaming and the commands that create, delete and contact profiles.
#include "querygui/SessionsDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "infoquery/SnmpInfoQuery.h"
#include "kxqt/MessageBox.h"
#include "kxqt/MessagePump.h"
#include "platform/text.h"
#include "querygui/AgentStatus.h"
#include "querygui/SessionDialog.h"
#include "querygui/SessionsExport.h"
#include "vantagecontrols/KxSizeGripPanel.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

// Runs the agent profiles window, where the profile files and folders below one directory appear
// as a tree and one profile can be chosen for contact. Commands work on the selected item: they
// read its descriptor from the store, change the file system, then post a message to the hidden
// window so that the tree is rebuilt after the handler has returned. Paths, not item handles,
// carry the selection across such a rebuild. In-place renaming goes from the view's editor through
// the model to EndEdit, which does the rename on disk. Showing the window fills the tree, and
// hiding it writes the order and expansion to the cache and empties it. Contacting a profile
// copies its settings into Handoff and accepts the dialog.
constexpr char kLayoutSection[] = "Layouts\\AgentProfiles";
constexpr char kPreferencesSection[] = "Preferences\\AgentProfiles";
constexpr COLORREF kMaskColor = 32896;
constexpr char kSessionsCaption[] = "Korinex Vantage";

ISessionsPreferences &DefaultPreferences() {
  static ISessionsPreferences preferences;
  return preferences;
}
// Not owned. While this is null, SessionsPreferences hands out the built-in default object.
ISessionsPreferences *gPreferences = nullptr;

// The hook lives in a function-local static, so it is built on first use and holds the standard
// dialog until SetPropertiesDialog replaces it.
TFormSessionsDlg::PropertiesDialog &PropertiesHook() {
  static TFormSessionsDlg::PropertiesDialog hook = ShowSessionPropertiesDialog;
  return hook;
}

// The form pointer sits in the window's user data. It is zero before the constructor stores it and
// again once the destructor clears it, so a message arriving at either time is dropped instead of
// reaching a form that is not there.
LRESULT SessionsWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *form = reinterpret_cast<TFormSessionsDlg *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (form) form->HandleMessage(message, wParam, lParam);
  return 0;
}

// The tree's model: every item but the root can be renamed in place; a
// confirmed text goes to the window, which renames the file or folder.
class TSessionsTreeModel : public kx::qt::TreeModel {
 public:
  explicit TSessionsTreeModel(TFormSessionsDlg *form) : form_(form) {}
  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags f = kx::qt::TreeModel::flags(index);
    // The root is the item whose index has no valid parent, so it stays read-only and every item
    // below it gets the edit flag.
    if (index.isValid() && index.parent().isValid()) f |= Qt::ItemIsEditable;
    return f;
  }
  // Returns true without touching the model: the item keeps its old text until a rename succeeds
  // on disk and the tree is rebuilt.
  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    if (role != Qt::EditRole) return false;
    const TreeItem item = ItemOf(index);
    const QString text = value.toString();
    // The zero timer lets the view finish closing its editor before EndEdit runs, since EndEdit
    // may open a message box. With form_ as the context object, Qt drops the call if the form is
    // destroyed first. The item may vanish in the meantime, which EndEdit checks.
    QTimer::singleShot(0, form_, [form = form_, item, text] { form->EndEdit(item, text); });
    return true;
  }

 private:
  TFormSessionsDlg *form_;
};

// The tree view: reports the editor it opens, the end of editing, presses,
// moves and releases for dragging, and draws the drop marker.
class TSessionsTreeView : public TKxTreeView {
 public:
  TSessionsTreeView(TFormSessionsDlg *form, QWidget *parent) : TKxTreeView(parent), form_(form) {}
  std::function<void(QLineEdit *)> OnEditorOpened;
  std::function<void()> OnEditorClosed;

 protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override {
    const bool started = TKxTreeView::edit(index, trigger, event);
    // The editor exists only once the base class has started editing, so it is looked up
    // afterwards. The cast gives null for a widget that is not a line edit, and the callback
    // accepts null.
    if (started && OnEditorOpened) OnEditorOpened(qobject_cast<QLineEdit *>(indexWidget(index)));
    return started;
  }
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
    // The base class closes the editor first; the callback then forgets the pointer and gives the
    // keys back to the dialog.
    TKxTreeView::closeEditor(editor, hint);
    if (OnEditorClosed) OnEditorClosed();
  }
  void mousePressEvent(QMouseEvent *event) override {
    // The form notes the press before the base class handles it, because the base class may change
    // the selection in response.
    if (event->button() == Qt::LeftButton) form_->DragPress(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
      // A right click selects the item under the pointer first, since the context menu works on
      // the selection. A click beside the icon and label leaves the selection as it is.
      const kx::qt::TreeHit hit = HitTest(event->position().toPoint());
      if (hit.item != kTreeNone && (hit.flags & (kx::qt::TVHT_ONITEMICON | kx::qt::TVHT_ONITEMLABEL)))
        SelectItem(hit.item);
    }
    TKxTreeView::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (event->buttons() & Qt::LeftButton) {
      form_->DragMove(event->position().toPoint());
      // Once the form reports a drag, the base class no longer sees the moves, so it cannot change
      // the selection or start a drag of its own.
      if (form_->Dragging()) return;
    }
    TKxTreeView::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The release still goes on to the base class, which saw the press and needs its matching end.
    if (event->button() == Qt::LeftButton) form_->DragRelease(event->position().toPoint());
    TKxTreeView::mouseReleaseEvent(event);
  }
  void paintEvent(QPaintEvent *event) override {
    TKxTreeView::paintEvent(event);
    const int y = form_->DropMarkerPosition();
    // A position of zero or less means there is no marker. The base class has painted by now, so
    // the marker lies on top of the rows.
    if (!form_->Dragging() || y <= 0) return;
    // A line with a small triangle at each end.
    QPainter p(viewport());
    p.setPen(QColor(255, 0, 0));
    const int w = viewport()->width();
    p.drawPolyline(QPolygon({QPoint(0, y + 4), QPoint(4, y), QPoint(0, y - 4), QPoint(0, y + 4)}));
    // The right-hand triangle mirrors the left one. In a viewport 200 wide the line runs from x 4
    // to 195 and the triangle ends at 199, the last visible column.
    p.drawPolyline(QPolygon(
        {QPoint(4, y), QPoint(w - 5, y), QPoint(w - 1, y + 4), QPoint(w - 1, y - 4), QPoint(w - 5, y)}));
  }

 private:
  TFormSessionsDlg *form_;
};

}  // namespace

// Stores the bare pointer, so the caller keeps ownership and must keep the object alive until it
// sets another one or null. Null brings the defaults back.
void SetSessionsPreferences(ISessionsPreferences *preferences) {
  gPreferences = preferences;
}

ISessionsPreferences &SessionsPreferences() {
  return gPreferences ? *gPreferences : DefaultPreferences();
}

void TFormSessionsDlg::SetPropertiesDialog(PropertiesDialog dialog) {
  // An empty function restores the standard dialog.
  PropertiesHook() = dialog ? std::move(dialog) : ShowSessionPropertiesDialog;
}

TFormSessionsDlg::TFormSessionsDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormSessionsDlg");
  setWindowTitle("SNMP Agent Profiles");
  RegisterVantageImages();
  (void)LoadImageListFromResource(ImageListSessions, "SESSIONS_IMAGE_LIST_MODERN", kMaskColor);
  (void)LoadImageListFromResource(ImageListStatus, "STATUS_IMAGE_LIST_MODERN", kMaskColor);
  // The MIB tree's images: folders and the agent picture of profiles.
  (void)LoadImageListFromResource(treeImages_, "MIB_IMAGE_LIST_MODERN", kMaskColor);
  // The scaled minimum is kept in fields because LoadWindowSettings applies it to the stored size
  // as well.
  MinWidth = ScaleForDpi(370);
  MinHeight = ScaleForDpi(254);
  setMinimumSize(MinWidth, MinHeight);
  // This helper window only receives messages. Work posted to it runs from the message loop, after
  // the current event handler has returned.
  hwnd_ = KxCreateWindow(&SessionsWindowProc, "TFormSessionsDlg");
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  FAgentProfilesCache =
      std::make_unique<TSessionsCache>(GlobalParameters.szVantageCachePath + "/AgentProfilesCache.xml");
  (void)FAgentProfilesCache->Initialize();
  model_ = std::make_unique<TSessionsTreeModel>(this);
  // The store works on the model and the cache, so both are created before it.
  store_ = std::make_unique<TSessionsStore>(*model_, *FAgentProfilesCache,
                                            GlobalParameters.szVantageAgentProfilesPath);
  store_->LookupAgentStatus = [](const std::string &path, int *status) {
    return ::LookupAgentStatus(path, status);
  };

  // The handoff placeholders every caller overwrites.
  Handoff.dwFTlsCaCertificateFormat = tcafFolder;
  Handoff.sFTlsCaCertificate = GlobalParameters.szVantageTlsCertificationAuthorityFolderPath;

  // The actions come first: CreateControls puts them on the tool bar and in the menu.
  CreateActions();
  CreateControls();
  // Set after CreateControls, because the callback needs TreeViewSessions. It carries expansion
  // from the store to the view; the view's expanded and collapsed signals carry it the other way.
  store_->OnExpansionChanged = [this](TreeItem item, bool on) { TreeViewSessions->Expand(item, on); };
  LoadWindowSettings();
}

TFormSessionsDlg::~TFormSessionsDlg() {
  // Hidden first, as a closed window is: the tree's order and expansion go
  // into the cache.
  if (isVisible()) hide();
  // Must follow the hide, since hideEvent copies the startup check box into the field that is
  // saved here.
  SaveWindowSettings();
  FreeStatusQueries();
  // Cleared before the window is destroyed, so messages sent during destruction no longer find the
  // form.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  // False, because hiding the window has already written the order and expansion to the cache.
  store_->ClearTree(false);
  // The view is deleted by hand because it points to model_. Left to Qt's parent-child cleanup it
  // would go only after the members, and so after the model, were gone.
  delete TreeViewSessions;
  TreeViewSessions = nullptr;
  store_.reset();
}

namespace {

// The protocol settings the handoff exchanges with an agent selector's
// profile: not the address, names, file name, manager address or modules.
void CopyProtocolSettings(const TAgentProfile &from, TAgentProfile &to) {
  to.sFCommunity = from.sFCommunity;
  to.sFSetCommunity = from.sFSetCommunity;
  to.dwFTimeout = from.dwFTimeout;
  to.dwFRetransmits = from.dwFRetransmits;
  to.dwFAgentSnmpPort = from.dwFAgentSnmpPort;
  to.dwFSnmpProtocolVersion = from.dwFSnmpProtocolVersion;
  to.dwFSnmpProtocolTransport = from.dwFSnmpProtocolTransport;
  to.bFUseGetBulk = from.bFUseGetBulk;
  to.dwFNonRepeaters = from.dwFNonRepeaters;
  to.dwFMaxRepetitions = from.dwFMaxRepetitions;
  to.dwFSecurityLevel = from.dwFSecurityLevel;
  to.dwFSecurityModel = from.dwFSecurityModel;
  // For the other protocol versions the copy ends here, so the target keeps whatever user and TLS
  // settings it had.
  if (from.dwFSnmpProtocolVersion != SPV_SNMPv3) return;
  // Only the credentials of the security model in use are copied; those of the other model stay
  // unchanged in the target.
  if (from.dwFSecurityModel == smUsm) to.FUsmUser->Copy(*from.FUsmUser);
  if (from.dwFSecurityModel == smTsm) {
    to.CopyTlsLocalCredentials(from);
    to.sFTlsAgentFingerprint = from.sFTlsAgentFingerprint;
    to.sFTlsAgentFingerprintAlgorithm = from.sFTlsAgentFingerprintAlgorithm;
  }
}

}  // namespace

// Takes the settings an agent selector starts with into Handoff; SaveToAgentProfile is the way
// back. Both share one copy routine, so they cover the same fields, and both always return true.
bool TFormSessionsDlg::ReadFromAgentProfile(const TAgentProfile &ap) {
  CopyProtocolSettings(ap, Handoff);
  return true;
}

bool TFormSessionsDlg::SaveToAgentProfile(TAgentProfile &ap) const {
  CopyProtocolSettings(Handoff, ap);
  return true;
}

void TFormSessionsDlg::CreateActions() {
  struct Spec {
    TActionId id;
    const char *caption;
    const char *hint;
    int image;
    std::function<void()> run;
  };
  const Spec specs[] = {
      {aConnect, "Contact", "Contact", 3, [this] { ActionConnectExecute(); }},
      {aNewComputer, "New SNMP Agent Profile", "New SNMP Agent Profile", 6,
       [this] { CreateNewItem(sntProfile); }},
      {aNewFolder, "New Folder", "New Folder", 5, [this] { CreateNewItem(sntFolder); }},
      {aProperties, "&Properties", "Properties", 4, [this] { ActionPropertiesExecute(); }},
      {aDelete, "Delete", "Delete", 2, [this] { ActionDeleteExecute(); }},
      {aRename, "Rename", "Rename", -1, [this] { ActionRenameExecute(); }},
      {aUpdate, "Update", "Update", -1, [this] { ActionUpdateExecute(); }},
      {aCut, "Cut", "Cut", 7, [this] { ActionCutExecute(); }},
      {aCopy, "Copy", "Copy", 8, [this] { ActionCopyExecute(); }},
      {aPaste, "Paste", "Paste", 9, [this] { ActionPasteExecute(); }},
      {aRefreshStatus, "Refresh Status", "Refresh Agent Status", 10,
       [this] { ActionRefreshStatusExecute(); }},
      {aRefreshStatusSingle, "Refresh Agent Status", "Refresh Agent Status", 10,
       [this] { ActionRefreshStatusSingleExecute(); }},
      {aExport, "Export Agent Profiles", "Export Agent Profiles To File", 12,
       [this] { ActionExportExecute(); }},
      {aImport, "Import Agent Profiles", "Import Agent Profiles From File", 11,
       [this] { ActionImportExecute(); }},
      {aUserArrangedTree, "User Arranged Tree", "User Arranged Tree", -1,
       [this] { ToggleUserArrangedTree(); }},
  };
  for (const Spec &s : specs) {
    auto *action = new QAction(QString::fromUtf8(s.caption), this);
    action->setToolTip(QString::fromUtf8(s.hint));
    // An image of -1 marks a command without an icon.
    if (s.image >= 0) action->setIcon(ImageListSessions.Icon(s.image));
    // The function is captured by copy because specs is local and gone when the action fires.
    connect(action, &QAction::triggered, this, [run = s.run] { run(); });
    actions_[s.id] = action;
  }
  actions_[aDelete]->setShortcut(QKeySequence(Qt::Key_Delete));
  actions_[aUpdate]->setShortcut(QKeySequence(Qt::Key_F5));
  actions_[aUpdate]->setVisible(false);
  actions_[aUserArrangedTree]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // Qt flips the check mark itself on a click; ToggleUserArrangedTree then sets it again from
  // bUserArrangedTree, which is the value that counts.
  actions_[aUserArrangedTree]->setCheckable(true);
  for (QAction *action : actions_) {
    // This context needs the action to belong to a widget, hence addAction on the dialog. The
    // shortcuts then work while the focus is in the dialog or one of its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
}

void TFormSessionsDlg::CreateControls() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBarActions = new QToolBar(this);
  ToolBarActions->setIconSize(QSize(ScaleForDpi(16), ScaleForDpi(16)));
  for (TActionId id :
       {aConnect, aNewComputer, aNewFolder, aProperties, aDelete, aRefreshStatus, aImport, aExport}) {
    // The separator goes before the named command, so these are the first buttons of each group
    // after Contact.
    if (id == aNewComputer || id == aProperties || id == aDelete || id == aRefreshStatus || id == aImport)
      ToolBarActions->addSeparator();
    ToolBarActions->addAction(actions_[id]);
  }
  layout->addWidget(ToolBarActions);

  auto *tree = new TSessionsTreeView(this, this);
  TreeViewSessions = tree;
  TreeViewSessions->setObjectName("TreeViewSessions");
  TreeViewSessions->SetTreeModel(model_.get());
  TreeViewSessions->SetImageLists(&treeImages_, &ImageListStatus);
  TreeViewSessions->setIndentation(ScaleForDpi(19));
  // The user starts an edit with the platform's edit key. StartEditing calls edit directly, which
  // does not depend on these triggers.
  TreeViewSessions->setEditTriggers(QAbstractItemView::EditKeyPressed);
  TreeViewSessions->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeViewSessions->bEnableExpandOnDblClick = true;
  tree->OnEditorOpened = [this](QLineEdit *editor) {
    editor_ = editor;
    // The filter lets eventFilter see each key before the editor does, so a forbidden character
    // can be stopped.
    if (editor) editor->installEventFilter(this);
    EditingStarted(true);
  };
  tree->OnEditorClosed = [this] {
    editor_ = nullptr;
    HideBalloon();
    EditingStarted(false);
  };
  connect(TreeViewSessions, &QWidget::customContextMenuRequested, this, &TFormSessionsDlg::PopupMenu);
  connect(TreeViewSessions, &QTreeView::expanded, this,
          [this](const QModelIndex &index) { store_->NoteExpanded(model_->ItemOf(index), true); });
  connect(TreeViewSessions, &QTreeView::collapsed, this,
          [this](const QModelIndex &index) { store_->NoteExpanded(model_->ItemOf(index), false); });
  connect(TreeViewSessions, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
    const TSessionDescriptor *d = store_->Descriptor(model_->ItemOf(index));
    // Folders are left to the expanding that bEnableExpandOnDblClick turns on; only a profile is
    // contacted by a double click.
    if (d && d->nNodeType == sntProfile && ButtonConnect->isEnabled()) ActionConnectExecute();
  });
  // Connected after SetTreeModel, because Qt gives the view a new selection model when its model
  // is set.
  connect(TreeViewSessions->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { UpdateEnabling(); });
  // Mouse presses in a scroll area go to its viewport, so the filter that hides the balloon has to
  // sit there.
  TreeViewSessions->viewport()->installEventFilter(this);
  layout->addWidget(TreeViewSessions, 1);

  PanelButtons = new TKxSizeGripPanel(this);
  PanelButtons->setFixedHeight(ScaleForDpi(43));
  PanelButtons->SetShowGrip(true);
  PanelButtons->SetAlign(TKxSizeGripPanel::alBottom);
  auto *bevel = new QFrame(PanelButtons);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  // Far wider than the panel, which clips it, so the line spans the width without being resized
  // with the window.
  bevel->setGeometry(0, 0, 4000, 2);
  ButtonConnect = new QPushButton("Contact", PanelButtons);
  ButtonConnect->setDefault(true);
  connect(ButtonConnect, &QPushButton::clicked, this, [this] { ActionConnectExecute(); });
  ButtonClose = new QPushButton("C&lose", PanelButtons);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
  CheckBoxShowDialogOnStartup = new QCheckBox("&Show dialog on startup", PanelButtons);
  CheckBoxShowDialogOnStartup->move(ScaleForDpi(10), ScaleForDpi(13));
  CheckBoxShowDialogOnStartup->adjustSize();
  layout->addWidget(PanelButtons);

  PopupMenuSessions = new QMenu(this);
  // An entry of the menu alone that runs a shared action and follows its
  // enabling, so hiding the entry leaves the action's tool-bar button alone.
  const auto menuEntry = [this](TActionId id) {
    QAction *shared = actions_[id];
    auto *entry = new QAction(shared->icon(), shared->text(), PopupMenuSessions);
    entry->setToolTip(shared->toolTip());
    entry->setEnabled(shared->isEnabled());
    connect(entry, &QAction::triggered, shared, &QAction::trigger);
    // The changed signal fires for other changes too, so the entry simply reads the enabling again
    // each time.
    connect(shared, &QAction::changed, entry, [entry, shared] { entry->setEnabled(shared->isEnabled()); });
    return entry;
  };
  PopupMenuItemNewComputer = menuEntry(aNewComputer);
  PopupMenuItemNewFolder = menuEntry(aNewFolder);
  PopupMenuItemProperties = menuEntry(aProperties);
  PopupMenuSessions->addAction(actions_[aConnect]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(PopupMenuItemNewComputer);
  PopupMenuSessions->addAction(PopupMenuItemNewFolder);
  // The object name is how PopupMenu finds this separator to hide it together with the two entries
  // above it.
  PopupMenuSessions->addSeparator()->setObjectName("PopupMenuItemNewFolderSeparator");
  PopupMenuSessions->addAction(actions_[aUpdate]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(actions_[aCut]);
  PopupMenuSessions->addAction(actions_[aCopy]);
  PopupMenuSessions->addAction(actions_[aPaste]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(actions_[aRename]);
  PopupMenuSessions->addAction(actions_[aDelete]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(actions_[aRefreshStatusSingle]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(actions_[aUserArrangedTree]);
  PopupMenuSessions->addSeparator();
  PopupMenuSessions->addAction(PopupMenuItemProperties);
  // The menu may change the enabling of shared actions for its item; the
  // tool bar gets the selection's enabling back once it closes.
  connect(PopupMenuSessions, &QMenu::aboutToHide, this, [this] { UpdateEnabling(); });

  TimerContactAgents = new QTimer(this);
  TimerContactAgents->setInterval(1000);
  // The tick is posted rather than handled here, so ContactNextAgents runs from HandleMessage like
  // the other posted work.
  connect(TimerContactAgents, &QTimer::timeout, this,
          [this] { PostMessage(hwnd_, kSessionsContactTickMessage, 0, 0); });
  balloonTimer_ = new QTimer(this);
  balloonTimer_->setSingleShot(true);
  connect(balloonTimer_, &QTimer::timeout, this, [this] { HideBalloon(); });
}

void TFormSessionsDlg::LoadWindowSettings() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const int top = ini.ReadInteger(kLayoutSection, "Top", ScaleForDpi(20));
  const int left = ini.ReadInteger(kLayoutSection, "Left", ScaleForDpi(20));
  const int height = ini.ReadInteger(kLayoutSection, "Height", ScaleForDpi(400));
  const int width = ini.ReadInteger(kLayoutSection, "Width", ScaleForDpi(600));
  // A stored size below the minimum is raised: with MinWidth at 370, a stored width of 200 opens
  // at 370. The position is used as stored.
  setGeometry(left, top, std::max(width, MinWidth), std::max(height, MinHeight));
  // Stored as an integer where any value but 0 means on; it counts as on when nothing is stored.
  bFContactAgents = ini.ReadInteger(kPreferencesSection, "ContactAgents", 1) != 0;
  bUserArrangedTree = SessionsPreferences().UserArrangedTree();
  bFShowDialogOnStartup = SessionsPreferences().ShowSessionsOnStartup();
  bFRetrieveAgentStatusAtShow = SessionsPreferences().RetrieveAgentStatusAtShow();
}

void TFormSessionsDlg::SaveWindowSettings() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ini.WriteInteger(kLayoutSection, "Top", geometry().top());
  ini.WriteInteger(kLayoutSection, "Left", geometry().left());
  ini.WriteInteger(kLayoutSection, "Height", height());
  ini.WriteInteger(kLayoutSection, "Width", width());
  // Written through the preferences interface, the same place LoadWindowSettings reads these two
  // from, and not into the layout section.
  SessionsPreferences().SetUserArrangedTree(bUserArrangedTree);
  SessionsPreferences().SetShowSessionsOnStartup(bFShowDialogOnStartup);
}

void TFormSessionsDlg::showEvent(QShowEvent *event) {
  // Read again at each show, since the preference may have changed while the window was hidden.
  bFRetrieveAgentStatusAtShow = SessionsPreferences().RetrieveAgentStatusAtShow();
  // The stored number is limited to 0 to 2 before the cast, so a stray value such as 7 becomes 2
  // rather than an unknown style.
  ApplyTreeViewStyle(*TreeViewSessions, static_cast<TVantageVistaTreeViewStyle>(
                                            std::clamp(SessionsPreferences().VistaTreeViewStyle(), 0, 2)));
  actions_[aUserArrangedTree]->setChecked(bUserArrangedTree);
  CheckBoxShowDialogOnStartup->setChecked(bFShowDialogOnStartup);
  // The store must know the order mode before FillTree, which builds the tree from it.
  store_->bUserArrangedTree = bUserArrangedTree;
  // The tree is empty at this point because hideEvent clears it, so each show builds it from
  // scratch.
  store_->FillTree();
  SelectItem(store_->Root());
  actions_[aCut]->setEnabled(true);
  actions_[aCopy]->setEnabled(true);
  // Paste starts disabled, as there is nothing to paste when the window opens.
  actions_[aPaste]->setEnabled(false);
  // Started after FillTree, so that the profiles are already in the tree.
  StartStatusPolling();
  QDialog::showEvent(event);
}

void TFormSessionsDlg::hideEvent(QHideEvent *event) {
  // The check box is read back only here, so the field holds the old choice while the window is
  // open.
  bFShowDialogOnStartup = CheckBoxShowDialogOnStartup->isChecked();
  // True stores the order and expansion in the cache. After this, descriptors and item handles
  // obtained earlier must not be used.
  store_->ClearTree(true);
  QDialog::hideEvent(event);
}

void TFormSessionsDlg::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int bw = ScaleForDpi(75), bh = ScaleForDpi(25), top = ScaleForDpi(9);
  // Both buttons keep their distance from the right edge. Unscaled, at a width of 600, Contact
  // covers x 410 to 485 and Close 495 to 570, which leaves a gap of 10.
  ButtonConnect->setGeometry(w - 2 * bw - ScaleForDpi(40), top, bw, bh);
  ButtonClose->setGeometry(w - bw - ScaleForDpi(30), top, bw, bh);
}

TreeItem TFormSessionsDlg::Selected() const {
  return TreeViewSessions->CurrentItem();
}

void TFormSessionsDlg::SelectItem(TreeItem item) {
  if (item == kTreeNone) return;
  TreeViewSessions->SelectItem(item);
  TreeViewSessions->setFocus();
  // Called directly because Qt sends currentChanged only when the current item really changes, and
  // the item may already be selected.
  UpdateEnabling();
}

// A profile belongs to the folder that holds its file, while a folder or the root stands for
// itself. The result is empty if the item has no descriptor.
std::string TFormSessionsDlg::FolderOfItem(TreeItem item) const {
  const TSessionDescriptor *d = store_->Descriptor(item);
  if (!d) return {};
  return d->nNodeType == sntProfile ? TSessionsStore::ParentFolder(d->sFileOrDirPath) : d->sFileOrDirPath;
}

void TFormSessionsDlg::UpdateEnabling() {
  const TSessionDescriptor *d = store_->Descriptor(Selected());
  const bool profile = d && d->nNodeType == sntProfile;
  ButtonConnect->setEnabled(profile);
  actions_[aConnect]->setEnabled(profile);
  // With nothing selected, Contact is turned off and the other commands keep their last state.
  if (!d) return;
  const bool folderOrRoot = d->nNodeType == sntFolder || d->nNodeType == sntRoot;
  actions_[aNewComputer]->setEnabled(folderOrRoot);
  actions_[aNewFolder]->setEnabled(folderOrRoot);
  actions_[aProperties]->setEnabled(!folderOrRoot);
  actions_[aDelete]->setEnabled(d->nNodeType != sntRoot);
}

void TFormSessionsDlg::PopupMenu(const QPoint &point) {
  if (const TSessionDescriptor *d = store_->Descriptor(Selected())) {
    const bool folderOrRoot = d->nNodeType == sntFolder || d->nNodeType == sntRoot;
    const bool root = d->nNodeType == sntRoot;
    // The menu's own entries are hidden here, not the shared actions, because hiding an action
    // would also take its button off the tool bar.
    PopupMenuItemNewComputer->setVisible(folderOrRoot);
    PopupMenuItemNewFolder->setVisible(folderOrRoot);
    if (QAction *separator = PopupMenuSessions->findChild<QAction *>("PopupMenuItemNewFolderSeparator"))
      separator->setVisible(folderOrRoot);
    PopupMenuItemProperties->setVisible(!folderOrRoot);
    // The root directory itself cannot be renamed, deleted, cut or copied. These are shared
    // actions, so the change shows on the tool bar until the menu closes.
    for (TActionId id : {aRename, aDelete, aProperties, aCut, aCopy}) actions_[id]->setEnabled(!root);
  }
  // The point comes in viewport coordinates, as Qt delivers it for scroll areas.
  PopupMenuSessions->popup(TreeViewSessions->viewport()->mapToGlobal(point));
}

// ---- tree updates ----------------------------------------------------------------

void TFormSessionsDlg::RequestTreeUpdate(const std::string &path) {
  // Only the last path is kept. If two requests arrive before the first message is handled, the
  // first update selects the second path, and the second update finds no path and keeps that
  // selection.
  sTreeViewUpdateSelectAfterUpdateNodeFileOrDirPath = path;
  PostMessage(hwnd_, kSessionsTreeUpdateMessage, 0, 0);
}

void TFormSessionsDlg::TreeUpdate() {
  std::string target = std::move(sTreeViewUpdateSelectAfterUpdateNodeFileOrDirPath);
  // A moved-from string has no defined content, so it is cleared to mean that no path is waiting.
  sTreeViewUpdateSelectAfterUpdateNodeFileOrDirPath.clear();
  // The path is copied out of the descriptor now, because ClearTree removes the descriptors.
  if (target.empty())
    if (const TSessionDescriptor *d = store_->Descriptor(Selected())) target = d->sFileOrDirPath;
  store_->bUserArrangedTree = bUserArrangedTree;
  store_->ClearTree(false);
  store_->FillTree();
  // Handles from before the rebuild are worthless, so the item is found again by its path. If the
  // path is gone, the root is selected.
  const TreeItem item = store_->FindByPath(target);
  SelectItem(item != kTreeNone ? item : store_->Root());
}

void TFormSessionsDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kSessionsTreeUpdateMessage:
      TreeUpdate();
      break;
    case kSessionsEditAgainMessage: {
      const TreeItem item = static_cast<TreeItem>(lParam);
      // The item may have been removed between posting and handling, so its handle is checked
      // first.
      if (model_->IsValid(item)) StartEditing(item);
      break;
    }
    case kSessionsContactTickMessage:
      ContactNextAgents();
      break;
    case 1125:
      // This message carries its number in wParam; the three after it carry theirs in lParam.
      StatusFinal(static_cast<int32_t>(wParam), asAnswered);
      break;
    case 1126:
      StatusFinal(static_cast<int32_t>(lParam), asNoAnswer);
      break;
    case 1127: {
      // The query may already have left the list when its message arrives; an unknown number is
      // then ignored.
      auto it = SnmpInfoQueryList.find(static_cast<int32_t>(lParam));
      if (it != SnmpInfoQueryList.end()) SetAgentStatus(it->second.path, asReport);
      break;
    }
    case 1128:
      NoteQueryEndedWithoutAnswer(static_cast<int32_t>(lParam));
      break;
    default:
      break;
  }
}

void TFormSessionsDlg::ActionUpdateExecute() {
  // With the path cleared, TreeUpdate falls back to the current selection and so keeps it.
  sTreeViewUpdateSelectAfterUpdateNodeFileOrDirPath.clear();
  PostMessage(hwnd_, kSessionsTreeUpdateMessage, 0, 0);
}

void TFormSessionsDlg::ToggleUserArrangedTree() {
  const bool wasOn = bUserArrangedTree;
  if (wasOn) {
    // Store the user's order in the cache before it disappears.
    store_->bUserArrangedTree = true;
    // The mode is still on for this step, and true writes the order to the cache. The rebuild
    // requested below clears without storing, so the order would otherwise be lost.
    store_->ClearTree(true);
    store_->FillTree();
  }
  bUserArrangedTree = !wasOn;
  actions_[aUserArrangedTree]->setChecked(bUserArrangedTree);
  const TSessionDescriptor *d = store_->Descriptor(Selected());
  // The new mode reaches the store in TreeUpdate, so the tree changes its order only when the
  // posted message is handled.
  RequestTreeUpdate(d ? d->sFileOrDirPath : std::string());
}

void TFormSessionsDlg::ShowError(const QString &text) {
  kx::qt::MessageBox(this, text, kSessionsCaption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

// ---- in-place editing -----------------------------------------------------------

void TFormSessionsDlg::StartEditing(TreeItem item) {
  if (item == kTreeNone || item == store_->Root()) return;
  TreeViewSessions->SelectItem(item);
  // Remembered so that the balloon can be placed at the item being edited.
  editItem_ = item;
  TreeViewSessions->edit(model_->IndexOf(item));
}

void TFormSessionsDlg::EditingStarted(bool on) {
  // While editing, Enter, Esc and Del belong to the edit box.
  ButtonConnect->setDefault(!on);
  ButtonConnect->setAutoDefault(!on);
  // Calling this twice with the same value does no harm, which matters because both the closing
  // editor and EndEdit switch editing off.
  actions_[aDelete]->setShortcut(on ? QKeySequence() : QKeySequence(Qt::Key_Delete));
}

void TFormSessionsDlg::ShowBalloon(TreeItem item) {
  balloonText_ = QString("A SNMP Agent Profile name can't contain any of the \r\nfollowing characters:   ") +
                 QString::fromStdString(InvalidFileNameChars()) + "   ";
  const QRect rect = TreeViewSessions->visualRect(model_->IndexOf(item));
  QToolTip::showText(TreeViewSessions->viewport()->mapToGlobal(rect.center()), balloonText_,
                     TreeViewSessions);
  // Starting a running timer restarts it, so each forbidden key shows the balloon for another ten
  // seconds.
  balloonTimer_->start(10000);
}

void TFormSessionsDlg::HideBalloon() {
  // The text doubles as the flag for a visible balloon; when it is empty there is nothing to hide,
  // and another widget's tool tip is left alone.
  if (balloonText_.isEmpty()) return;
  balloonText_.clear();
  balloonTimer_->stop();
  QToolTip::hideText();
}

bool TFormSessionsDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys such as the arrows give no text and pass through. Pasted text does not arrive as single
    // key presses, which is why EndEdit checks the whole name again.
    if (!text.isEmpty() && TSessionsStore::IsForbiddenChar(text.at(0).unicode())) {
      ShowBalloon(editItem_ != kTreeNone ? editItem_ : Selected());
      // True ends the handling, so the character never reaches the editor.
      return true;
    }
    HideBalloon();
  }
  // The destructor sets the view pointer to null, so it is tested before use.
  if (TreeViewSessions && watched == TreeViewSessions->viewport() &&
      event->type() == QEvent::MouseButtonPress)
    HideBalloon();
  return QDialog::eventFilter(watched, event);
}

// Reached from the tree's editor through setData and from the properties dialog with its new name,
// so it makes every check itself.
void TFormSessionsDlg::EndEdit(TreeItem item, const QString &typed) {
  EditingStarted(false);
  HideBalloon();
  if (!model_->IsValid(item)) return;
  const std::string s = typed.toStdString();
  if (TSessionsStore::HasForbiddenChar(s)) {
    ShowError("Failed to rename the \"" + typed +
              "\". A SNMP Agent Profile name can't contain any of the following characters: " +
              QString::fromStdString(InvalidFileNameChars()));
    return;
  }
  const QString trimmed = typed.trimmed();
  TSessionDescriptor *d = store_->Descriptor(item);
  if (!d) {
    // Without a descriptor the node type is unknown, so the item's image tells a folder from a
    // profile for the message.
    const bool folder = model_->Item(item)->image == kFolderImage;
    ShowError(QString("Failed to rename the ") + (folder ? "folder" : "agent profile") + ".");
    QueryMainWindow().UpdateRecentSessionsMenu();
    return;
  }
  // Confirming the name the item has changes nothing.
  if (trimmed == model_->Item(item)->text || trimmed.isEmpty()) {
    QueryMainWindow().UpdateRecentSessionsMenu();
    return;
  }
  // A copy, because the descriptor's path is overwritten after the rename while the old one is
  // still needed.
  const std::string oldPath = d->sFileOrDirPath;
  // The item stays in its folder and only the last part changes. Typing " sw2 " for the profile
  // sw1 in /p/lab gives /p/lab/sw2 plus the profile extension; a folder gets no extension.
  const std::string newPath = TSessionsStore::ParentFolder(oldPath) + "/" + trimmed.toStdString() +
                              (d->nNodeType == sntProfile ? kAgentProfileExtension : "");
  // Checked beforehand because rename silently replaces an existing file.
  if (TAgentProfile::SessionOrFolderExists(newPath)) {
    ShowError("Agent profile or folder \"" + trimmed + "\" already exist.");
    // Posted, so the editor opens again only after this call has ended. The handle travels in
    // lParam and is checked on arrival.
    PostMessage(hwnd_, kSessionsEditAgainMessage, 0, static_cast<LPARAM>(item));
    QueryMainWindow().UpdateRecentSessionsMenu();
    return;
  }
  bool ok = false;
  if (d->nNodeType == sntProfile) {
    TAgentProfile renamer;
    ok = renamer.RenameAgentProfileXml3(oldPath, newPath, true);
  } else {
    // Renaming the directory takes its whole content along in one step.
    ok = ::rename(oldPath.c_str(), newPath.c_str()) == 0;
  }
  if (ok) {
    // The descriptor gets the new path before the positions are recorded, so that they are stored
    // under the new name. The rebuild that follows clears the tree without storing.
    d->sFileOrDirPath = newPath;
    ProfileMoved(oldPath, newPath);
    store_->RecordNodePositions(true);
    RequestTreeUpdate(newPath);
  } else {
    ShowError("Failed to rename \"" +
              QString::fromStdString(TSessionsStore::WithoutExtension(TSessionsStore::BaseName(oldPath))) +
              "\" to \"" + trimmed + "\"");
  }
  QueryMainWindow().UpdateRecentSessionsMenu();
}

// Used for folders as well as profiles. The recent list is changed before the menu that shows it
// is refreshed.
void TFormSessionsDlg::ProfileMoved(const std::string &from, const std::string &to) {
  (void)TAgentProfile::MoveInRecentAgentProfiles(from, to);
  QueryMainWindow().AgentProfileMoved(from, to);
  QueryMainWindow().UpdateRecentSessionsMenu();
}

void TFormSessionsDlg::ActionRenameExecute() {
  ClearCutCopySource(false);
  const TreeItem item = Selected();
  if (item != kTreeNone) StartEditing(item);
}

// ---- commands --------------------------------------------------------------------

bool TFormSessionsDlg::CreateNewItem(TSessionNodeType type) {
  const TreeItem selected = Selected();
  const TSessionDescriptor *d = store_->Descriptor(selected);
  // New items go into a folder or the root, so a selected profile or an empty selection ends the
  // command.
  if (!d || d->nNodeType == sntProfile) return false;
  const std::string folder = d->sFileOrDirPath;
  const std::string name =
      type == sntFolder ? TSessionsStore::NewFolderName(folder) : TSessionsStore::NewProfileName(folder);
  const std::string path = folder + "/" + name;
  // The file or folder first: one that cannot be made (a folder others own,
  // a full disk) is said, and no item stands for it.
  bool made = false;
  if (type == sntFolder) {
    // The folder is open to its owner alone.
    made = mkdir(path.c_str(), 0700) == 0;
  } else {
    TAgentProfile ap;
    ap.sFAgentProfileName = TSessionsStore::WithoutExtension(name);
    made = ap.SaveAgentProfileXml3(path);
  }
  if (!made) {
    ShowError("Failed to create " + QString::fromStdString(path) + "!");
    return false;
  }
  // The item shows the name without the extension while the descriptor keeps the full path. The
  // counter gives each new item a higher position than the one created before it.
  const TreeItem item =
      store_->AddItem(selected, TSessionsStore::WithoutExtension(name), {path, {}, type, nPositionCounter++});
  // The parent is opened first, because an editor can only be shown on a visible item.
  store_->SetExpanded(selected, true);
  // The generated name is just a start. Confirming another one renames the file through EndEdit;
  // leaving the editor keeps the file as created.
  StartEditing(item);
  return true;
}

void TFormSessionsDlg::ActionPropertiesExecute() {
  const TreeItem item = Selected();
  const TSessionDescriptor *d = store_->Descriptor(item);
  if (!d || d->nNodeType != sntProfile || !PropertiesHook()) return;
  const std::string text = model_->Item(item)->text.toStdString();
  std::string newName = text;
  // Name and path are copied because EndEdit, called below, can change the descriptor.
  const std::string path = d->sFileOrDirPath;
  // False from the dialog means there is nothing to apply, so neither the name nor the status is
  // touched.
  if (!PropertiesHook()(*this, text, path, newName)) return;
  if (newName != text) {
    EndEdit(item, QString::fromStdString(newName));
    // The dialog saved the profile with the new name; when the folder
    // cannot take it (another profile has it), the file keeps its own.
    const bool refused = model_->IsValid(item) && model_->Item(item)->text.toStdString() == text;
    TAgentProfile stored;
    // The item also shows its old text after a successful rename, until the posted rebuild runs.
    // In that case no file is left at the old path, the load fails and nothing is written; only a
    // refused rename gets the old name put back into the file.
    if (refused && stored.LoadAgentProfileXml3(path) && stored.sFAgentProfileName != text) {
      stored.sFAgentProfileName = text;
      (void)stored.SaveAgentProfileXml3(path);
    }
  }
  // The profile's address or settings may have changed: the agent's last
  // status no longer holds, so it is asked again.
  ActionRefreshStatusSingleExecute();
}

void TFormSessionsDlg::ActionDeleteExecute() {
  ClearCutCopySource(false);
  const TreeItem item = Selected();
  const TSessionDescriptor *d = store_->Descriptor(item);
  if (!d || d->nNodeType == sntRoot) return;
  // The item to select afterwards: the next in tree order, else the one before.
  std::string after;
  // The neighbour is taken before anything is deleted and kept as a path, since handles do not
  // outlive the rebuild. With root, A, B, C in order, deleting B leads to C and deleting C leads
  // to B.
  const std::vector<TreeItem> order = store_->TreeOrder();
  const auto at = std::find(order.begin(), order.end(), item);
  if (at != order.end() && at + 1 != order.end())
    after = store_->Descriptor(*(at + 1))->sFileOrDirPath;
  else if (at != order.begin() && at != order.end())
    after = store_->Descriptor(*(at - 1))->sFileOrDirPath;
  const bool folder = d->nNodeType == sntFolder;
  const QString text = model_->Item(item)->text;
  const QString kind = folder ? "folder" : "profile";
  const QString instruction = folder ? "Are you sure you want to delete folder and all of its contents?"
                                     : "Are you sure you want to delete SNMP Agent Profile?";
  const QString content = "Delete " + kind + " \"" + text + "\"?\r\n\r\nPress Yes to delete " + kind +
                          ".\r\nPress No to keep " + kind + ".";
  if (ShowTaskMessage(instruction, mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo), 0, kSessionsTitle,
                      content) == mrNo)
    return;
  const std::string path = d->sFileOrDirPath;
  // A folder is deleted with its contents through the shell helper, a profile is a single file.
  const bool ok = folder ? ShellDeletePath(hwnd_, path, true) : ::unlink(path.c_str()) == 0;
  if (!ok)
    ShowTaskMessage("Unable to delete file or folder!", mtError, MsgButton(mbOK), 0, kSessionsTitle,
                    QString::fromStdString("Unable to delete file or folder " + path + "!"));
  // No item is removed by hand: the rebuild drops it. It also runs after a failure, when part of a
  // folder may already be gone.
  RequestTreeUpdate(after);
}

void TFormSessionsDlg::ActionConnectExecute() {
  const TSessionDescriptor *d = store_->Descriptor(Selected());
  if (!d || d->nNodeType != sntProfile) return;
  TAgentProfile ap;
  if (!ap.LoadAgentProfileXml3(d->sFileOrDirPath)) {
    ShowError("Failed to load agent profile \"" + QString::fromStdString(d->sFileOrDirPath) + "\".");
    return;
  }
  // The manager's address and port belong to the caller, so they are set aside before Copy and put
  // back below, whatever the profile holds.
  const std::string managerAddress = Handoff.sFManagerAddress;
  const uint32_t managerPort = Handoff.dwFManagerSnmpPort;
  Handoff.Copy(ap);
  // Copy leaves the other model's settings; the handoff takes them all.
  Handoff.dwFSecurityModel = ap.dwFSecurityModel;
  // Cleared first so that nothing of a previously contacted profile's user remains.
  Handoff.FUsmUser->Clear();
  Handoff.FUsmUser->Copy(*ap.FUsmUser);
  // The user is named after the profile with a fixed prefix: a profile called lab gives the prefix
  // followed by lab.
  Handoff.FUsmUser->SetUserName(kAgentProfileUserPrefix + ap.sFAgentProfileName);
  // Reset so that each contact starts with the key ignition not yet done.
  Handoff.FUsmUser->SetDiffieHellmanKeyIgnitionDone(false);
  Handoff.CopyTlsLocalCredentials(ap);
  Handoff.sFTlsAgentFingerprint = ap.sFTlsAgentFingerprint;
  Handoff.sFTlsAgentFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm;
  Handoff.sFManagerAddress = managerAddress;
  Handoff.dwFManagerSnmpPort = managerPort;
  Handoff.sFFileName = d->sFileOrDirPath;
  if (ap.bFSessionModulesLoadMibModules) {
    IQueryMainWindow &main = QueryMainWindow();
    // Unless the profile keeps them, the modules already loaded go first, so that only the
    // profile's own remain afterwards.
    if (!ap.bFSessionModulesKeepMibModules) main.UnLoadModules(main.LoadedMibModules());
    std::vector<std::string> marked;
    // The list holds modules with a mark in the object slot, and only marked ones are loaded. From
    // A marked, B unmarked and C marked, A and C are loaded in that order.
    for (int i = 0; i < ap.FMibModules->Count(); ++i)
      if (ap.FMibModules->Objects(i)) marked.push_back(ap.FMibModules->Strings(i));
    main.LoadModules(marked);
  }
  // The list is extended before the menu is refreshed, so the profile shows up at once.
  ap.AddAgentProfileToRecentAgentProfiles(d->sFileOrDirPath);
  QueryMainWindow().UpdateRecentSessionsMenu();
  // Kept last: accepting hides the window, hideEvent clears the tree, and the descriptor in d is
  // no longer usable.
  accept();
}
