// Forge's main frame and application object.
#include "forgeshell/MainFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "forgefiles/ModuleImport.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/PreviewBar.h"
#include "forgeshell/SplashWnd.h"
#include "forgeshell/StartupSteps.h"
#include "forgeshell/StartupWarmUps.h"
#include "forgeshell/ViewRevisions.h"
#include "forgeshell/WizardCommands.h"
#include "forgespelling/Ssce.h"
#include "forgeviews/StatusbarAnimate.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/IconSet.h"
#include "kxqt/LayoutMemory.h"
#include "kxqt/MessageBox.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/StyleIcons.h"
#include "kxui/Accelerators.h"
#include "kxui/Folders.h"
#include "kxui/StaticLink.h"
#include "platform/registry.h"

namespace forge::shell {

using kx::qt::EndStandardIconReadAhead;
using kx::qt::StandardIconsReadWhenPainted;

using namespace kx::docview;

namespace {

constexpr const char *kCurrentBuild = " Build 1010";
// The toolbar's pictures by command: each command its own picture, the
// same the other programs show for the commands they share.
QString ToolBarIconName(int id) {
  static const std::map<int, const char *> kIcons = {
      {ID_FILE_NEW, "new"},
      {ID_FILE_OPEN, "open"},
      {ID_FILE_IMPORT, "arrow-down"},
      {ID_FILE_SAVE, "save"},
      {ID_CHECK, "success"},
      {ID_EXPORT, "arrow-right"},
      {ID_EXPORT_PREVIEW, "document+magnifier"},
      {ID_CONSISTENCY_WIZARD, "success+star"},
      {ID_EDIT_CUT, "page+delete"},
      {ID_EDIT_COPY, "copy"},
      {ID_EDIT_PASTE, "page+arrow-down"},
      {ID_EDIT_FIND, "magnifier"},
      {ID_FIND_NEXT, "magnifier+arrow-right"},
      {ID_EXPAND, "folder-open"},
      {ID_COLLAPSE, "folder"},
      {ID_REMOVE, "delete"},
      {ID_FILE_PRINT, "print"},
      {ID_PREFERENCES, "options"},
      {ID_VIEW_COMPONENTS, "stack"},
      {ID_VIEW_ADDITIONAL, "properties"},
      {ID_VIEW_NODE_PREVIEW, "page"},
      {ID_RUN_ANVIL, "hammer"},
      {ID_HELP, "help"},
  };
  const auto it = kIcons.find(id);
  return it == kIcons.end() ? QString() : QString::fromLatin1(it->second);
}

// The revision box's place in the toolbar's list.
constexpr int kRevisionBoxId = 32860;

QString Tr(const char *text) {
  return QString::fromUtf8(text);
}

// The status-bar prompts of the export commands; the toolbar buttons'
// tooltips are their texts ("Export", "Export Preview").
QString ExportPrompt(int id) {
  switch (id) {
    case ID_EXPORT:
      return Tr("Create source file");
    case ID_EXPORT_PREVIEW:
      return Tr("Preview source file");
    case ID_EXPORT_HTML:
      return Tr("Create HTML source file");
    default:
      return {};
  }
}

constexpr const char *kForgeTemplate = "Software\\Korinex\\InstallTemplate\\Forge";
constexpr const char *kCompilerSettings = "Software\\Korinex\\Anvil\\7.0\\Settings";
constexpr const char *kCompilerTemplate = "Software\\Korinex\\InstallTemplate\\Anvil\\7.0\\Settings";
constexpr int kCopyRequest = 3;  // clear the destination, then copy
constexpr int kCopyError = 0x10;

using CopyRegistryFolderFn = int (*)(HKEY, const char *, HKEY, const char *, int, int *);

bool KeyExists(HKEY root, const char *path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The default text value of a key; nothing when the key or the value is
// missing or is no text.
std::optional<std::string> ReadDefaultText(HKEY root, const char *path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  char buffer[129] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  LONG status = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::string(buffer, strnlen(buffer, size));
}

// Copies a template tree with Prism; false after telling the user when the
// copy failed or reported an error.
bool CopyTemplate(CopyRegistryFolderFn copy, const std::string &destination, const char *source,
                  const char *message) {
  int code = 0;
  if (copy(HKEY_CURRENT_USER, destination.c_str(), HKEY_LOCAL_MACHINE, source, kCopyRequest, &code) != 0 &&
      (code & kCopyError) == 0)
    return true;
  (void)kx::qt::MessageBox(nullptr, QString::fromUtf8(message).arg(code), Tr("Error"),
                           kx::qt::MB_ICONWARNING);
  return false;
}

// Whether a geometry record was taken from a maximised window.
bool RecordIsMaximized(const QByteArray &record) {
  QDataStream stream(record);
  stream.setVersion(QDataStream::Qt_4_0);
  quint32 magic = 0;
  quint16 major = 0, minor = 0;
  QRect frameRect, normalRect;
  qint32 screen = 0;
  quint8 maximized = 0;
  stream >> magic >> major >> minor >> frameRect >> normalRect >> screen >> maximized;
  return stream.status() == QDataStream::Ok && magic == 0x1D9D0CB && maximized != 0;
}

// The rectangle a geometry record was taken in, when it holds one.
std::optional<QRect> RecordRect(const QByteArray &record) {
  QDataStream stream(record);
  stream.setVersion(QDataStream::Qt_4_0);
  quint32 magic = 0;
  quint16 major = 0, minor = 0;
  QRect frameRect;
  stream >> magic >> major >> minor >> frameRect;
  if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || !frameRect.isValid()) return std::nullopt;
  return frameRect;
}

// Where a document frame's record is placed in the document area: where it
// was while its top left corner is inside the area, which keeps a frame that
// reaches past the area's edges as the user left it. A frame recorded in a
// larger area (another screen, a bigger main window) whose corner lies
// outside this one would open out of sight: it is moved in, keeping its size,
// as far as the area allows.
QRect FrameRectInArea(const QRect &rect, const QWidget *area) {
  if (area == nullptr || area->width() <= 0 || area->height() <= 0) return rect;
  const QRect bounds = area->rect();
  if (bounds.contains(rect.topLeft())) return rect;
  QRect placed = rect;
  placed.moveTo(std::clamp(rect.x(), 0, std::max(0, bounds.width() - rect.width())),
                std::clamp(rect.y(), 0, std::max(0, bounds.height() - rect.height())));
  return placed;
}

}  // namespace

void RegisterForgeClasses() {
  static const bool registered = [] {
    RegisterDocumentClass(QStringLiteral("CForgeDoc"), [] { return std::make_unique<ForgeDocument>(); });
    RegisterWindowClass(QStringLiteral("CForgeView"), [](QWidget *parent) { return new ForgeView(parent); });
    RegisterWindowClass(QStringLiteral("CForgeFrame"),
                        [](QWidget *parent) { return new ForgeFrame(parent); });
    return true;
  }();
  (void)registered;
}

CMainFrame::CMainFrame(Application &app) : MdiFrame(app) {
  setObjectName(QStringLiteral("CMainFrame"));
  // The menu bar's is the program's first icon look-up.
  AwaitIconTheme();
  {
    // The menu bar's overflow button shows only in a narrow window: its
    // picture is read when painted.
    const StandardIconsReadWhenPainted reading;
    (void)menuBar();
  }
  SetBaseTitle(QStringLiteral("Korinex Forge"));
  resize(1000, 700);
  SetAcceptDropFiles(true);
  (void)SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
  BuildToolBar();

  const int w = 1000, h = 700;
  preview_ = new CPreviewBar;
  preview_->CreateBar(this, QSize(w / 2, h / 4));
  components_ = new CComponentBar;
  components_->CreateBar(this, QSize(w / 4, h / 4));
  additional_ = new forms::CDescriptionBar;
  additional_->Create(QStringLiteral("Additional properties"), this, QSize(w / 2, h / 4), TRUE,
                      kAdditionalBarId, Qt::BottomDockWidgetArea);
  // The clause edits reach the active document's form.
  additional_->formLocator = [this]() -> forms::CMibFormBaseView * {
    auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive());
    return child != nullptr ? child->Form() : nullptr;
  };
  // Node Preview beside Additional properties in the bottom row.
  splitDockWidget(preview_, additional_, Qt::Horizontal);
  if (!kx::ui::CKXSCBar::GlobalLoadState(this, QStringLiteral("Bars")))
    splitDockWidget(preview_, additional_, Qt::Horizontal);

  OnCommand(ID_NEW_SMIV1, [this] { NewDocument(kSmiV1); });
  OnCommand(ID_NEW_SMIV2, [this] { NewDocument(kSmiV2); });
  RegisterWizardCommands(*this);
  OnCommand(ID_VIEW_COMPONENTS, [this] { ToggleBar(components_); });
  OnUpdateCommand(ID_VIEW_COMPONENTS,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(!components_->isHidden()); });
  OnCommand(ID_VIEW_NODE_PREVIEW, [this] {
    ToggleBar(preview_);
    // A bar made visible shows the selected component of the active document.
    if (auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive()); child != nullptr && !preview_->isHidden())
      child->TreeView()->RefreshPreviewBar();
  });
  OnUpdateCommand(ID_VIEW_NODE_PREVIEW,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(!preview_->isHidden()); });
  OnCommand(ID_VIEW_ADDITIONAL, [this] { ToggleBar(additional_); });
  // The toolbar shows and hides as the status bar does, checked while shown.
  OnCommand(ID_VIEW_TOOLBAR, [this] { toolbar_->setVisible(toolbar_->isHidden()); });
  OnUpdateCommand(ID_VIEW_TOOLBAR, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!toolbar_->isHidden()); });
  OnCommand(ID_TIP_OF_DAY, [this] { ShowTipOfTheDay(*this); });
  OnUpdateCommand(ID_VIEW_ADDITIONAL,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(!additional_->isHidden()); });
  // Spelling: All Tabs walks the active document; Active Tab (F7) belongs
  // to the focused clause edit, which the checker corrects in place.
  OnCommand(ID_SPELL_ALL, [this] {
    if (auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive());
        child != nullptr && child->TreeView() != nullptr)
      child->TreeView()->OnSpellCheckAll();
  });
  OnUpdateCommand(ID_SPELL_ALL, [this](kx::qt::CommandUi &ui) {
    auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive());
    ui.Enable(child != nullptr && child->TreeView() != nullptr);
  });
  if (!forms::HasSpellCheckHandler())
    forms::SetSpellCheckHandler([](QWidget *edit) { (void)SSCE_CheckCtrlDlgTmplt(edit, edit); });
  OnCommand(ID_PREFERENCES, [this] { (void)OnPreferences(); });
  OnUpdateCommand(ID_PREFERENCES, [this](kx::qt::CommandUi &ui) { ui.Enable(!IsBusyAnimating()); });
  (void)LoadOptions();
  CSplashWnd::EnableSplashScreen(options_.splashOnStartup != 0);
  OnCommand(ID_CLOSE_ALL, [this] { (void)CloseAllChildren(true); });
  OnUpdateCommand(ID_CLOSE_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(!ChildFrames().empty()); });
  OnCommand(ID_RUN_ANVIL, [this] { (void)RunCompilerFrontEnd({}); });
  OnUpdateCommand(ID_RUN_ANVIL,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(QFileInfo(CompilerPath()).isFile()); });
  // The help is HTML shown in a browser window of the program; outside
  // addresses open in the user's browser, and only on a click.
  OnCommand(ID_HELP, [this] {
    if (!helpWindow_) {
      helpWindow_ = new QTextBrowser(this);
      helpWindow_->setWindowFlag(Qt::Window);
      helpWindow_->setAttribute(Qt::WA_DeleteOnClose);
      helpWindow_->setObjectName(QStringLiteral("HelpTopics"));
      helpWindow_->setWindowTitle(Tr("Korinex Forge Help"));
      helpWindow_->setOpenExternalLinks(true);
      helpWindow_->resize(640, 480);
    }
    helpWindow_->setSource(QUrl::fromLocalFile(kHelpPathSetting.Read(App())));
    helpWindow_->show();
    helpWindow_->raise();
  });
  OnUpdateCommand(ID_HELP, [this](kx::qt::CommandUi &ui) { ui.Enable(helpFound_); });
  // The user manual, opened by the desktop as a double click would.
  OnCommand(ID_USER_MANUAL, [this] {
    if (CanShowManual(QStringLiteral(".pdf"))) (void)kx::ui::OpenWithShell(manualPath_);
  });
  OnUpdateCommand(ID_USER_MANUAL,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(CanShowManual(QStringLiteral(".pdf"))); });
  OnCommand(ID_APP_ABOUT, [this] {
    CAboutDlg about(this);
    about.exec();
  });

  SetDefaultMenuBuilder([this](QMenuBar *menuBar) { BuildMenu(menuBar); });
  // Every key of the frame, also those no menu item shows (Ctrl+N) and the
  // second keys of the edit commands.
  static const std::vector<kx::ui::Accelerator> kKeys = {
      {QKeySequence(Qt::CTRL | Qt::Key_A), ID_EDIT_SELECT_ALL},
      {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_E), ID_EXPORT},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), ID_EXPORT_PREVIEW},
      {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
      {QKeySequence(Qt::CTRL | Qt::Key_I), ID_FILE_IMPORT},
      {QKeySequence(Qt::CTRL | Qt::Key_K), ID_SMI_CONVERSION},
      {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), ID_NEW_WIZARD},
      {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
      {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
      {QKeySequence(Qt::CTRL | Qt::Key_R), ID_PREFERENCES},
      {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
      {QKeySequence(Qt::CTRL | Qt::Key_T), ID_CHECK},
      {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
      {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
      {QKeySequence(Qt::CTRL | Qt::Key_Delete), ID_REMOVE},
      {QKeySequence(Qt::Key_F3), ID_FIND_NEXT},
      {QKeySequence(Qt::Key_F7), ID_SPELL_TAB},
      {QKeySequence(Qt::SHIFT | Qt::Key_F7), ID_SPELL_ALL},
  };
  kx::ui::MapAccelerators(*this, kKeys);
  LocateHelpFile();
  LocateManual();
  imports_.Load(CRegistry(HKEY_CURRENT_USER), ImportsKey());
}

std::string CMainFrame::ImportsKey() {
  return "software\\Korinex\\Forge\\1.5\\ImportsEqu";
}

QString CMainFrame::CompilerPath() const {
  return kCompilerPathSetting.Read(App());
}

bool CMainFrame::RunCompilerFrontEnd(const QStringList &arguments) {
  QProcess process;
  process.setProgram(CompilerPath());
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  (void)kx::qt::MessageBox(this, Tr("Unable to run Korinex Anvil. ") + process.errorString(), Tr("Error"),
                           kx::qt::MB_ICONWARNING);
  return false;
}

void CMainFrame::ToggleBar(kx::ui::CKXSCBar *bar) {
  ShowControlBar(bar, bar->isHidden(), false);
}

ForgeDocument *CMainFrame::NewDocument(int version) {
  if (App().DocTemplates().empty()) return nullptr;
  auto *doc = dynamic_cast<ForgeDocument *>(App().DocTemplates().front()->OpenDocumentFile(QString()));
  if (doc != nullptr) doc->SetSmiVersion(version);
  return doc;
}

void CMainFrame::BuildMenu(QMenuBar *menuBar) {
  QMenu *file = menuBar->addMenu(Tr("&File"));
  QMenu *fileNew = file->addMenu(Tr("&New"));
  fileNew->addAction(CreateAction(ID_NEW_SMIV1, Tr("SMIv&1 MIB Module"), fileNew));
  fileNew->addAction(CreateAction(ID_NEW_SMIV2, Tr("SMIv&2 MIB Module"), fileNew));
  fileNew->addAction(CreateAction(ID_NEW_WIZARD, Tr("&MIB Module Wizard...\tCtrl+Shift+N"), fileNew,
                                  QKeySequence(Tr("Ctrl+Shift+N"))));
  file->addAction(CreateAction(ID_FILE_OPEN, Tr("&Open...\tCtrl+O"), file, QKeySequence(Tr("Ctrl+O"))));
  file->addAction(CreateAction(ID_FILE_IMPORT, Tr("&Import...\tCtrl+I"), file, QKeySequence(Tr("Ctrl+I"))));
  file->addAction(CreateAction(ID_FILE_CLOSE, Tr("&Close"), file));
  file->addAction(CreateAction(ID_FILE_SAVE, Tr("&Save\tCtrl+S"), file, QKeySequence(Tr("Ctrl+S"))));
  file->addAction(CreateAction(ID_FILE_SAVE_AS, Tr("Save &As..."), file));
  file->addSeparator();
  file->addAction(CreateAction(ID_EXPORT, Tr("&Export...\tCtrl+E"), file, QKeySequence(Tr("Ctrl+E")),
                               ExportPrompt(ID_EXPORT)));
  file->addAction(CreateAction(ID_EXPORT_PREVIEW, Tr("Export Previe&w\tCtrl+Shift+E"), file,
                               QKeySequence(Tr("Ctrl+Shift+E")), ExportPrompt(ID_EXPORT_PREVIEW)));
  // The HTML page of the module: the document's command without a key.
  file->addAction(
      CreateAction(ID_EXPORT_HTML, Tr("Export to &HTML..."), file, {}, ExportPrompt(ID_EXPORT_HTML)));
  file->addSeparator();
  file->addAction(CreateAction(ID_FILE_PRINT, Tr("&Print...\tCtrl+P"), file, QKeySequence(Tr("Ctrl+P"))));
  file->addAction(CreateAction(ID_FILE_PRINT_PREVIEW, Tr("Print Pre&view"), file));
  file->addAction(CreateAction(ID_FILE_PRINT_SETUP, Tr("P&rint Setup..."), file));
  file->addSeparator();
  for (int i = 0; i < 4; ++i) file->addAction(CreateAction(ID_FILE_MRU_FILE1 + i, Tr("Recent File"), file));
  file->addSeparator();
  file->addAction(CreateAction(ID_APP_EXIT, Tr("E&xit"), file));

  QMenu *edit = menuBar->addMenu(Tr("&Edit"));
  edit->addAction(CreateAction(ID_EDIT_UNDO, Tr("&Undo\tCtrl+Z"), edit, QKeySequence(Tr("Ctrl+Z"))));
  edit->addSeparator();
  edit->addAction(CreateAction(ID_EDIT_CUT, Tr("Cu&t\tCtrl+X"), edit, QKeySequence(Tr("Ctrl+X"))));
  edit->addAction(CreateAction(ID_EDIT_COPY, Tr("&Copy\tCtrl+C"), edit, QKeySequence(Tr("Ctrl+C"))));
  edit->addAction(CreateAction(ID_EDIT_PASTE, Tr("&Paste\tCtrl+V"), edit, QKeySequence(Tr("Ctrl+V"))));
  edit->addAction(CreateAction(ID_REMOVE, Tr("&Remove\tCtrl+Del"), edit, QKeySequence(Tr("Ctrl+Del"))));
  edit->addAction(
      CreateAction(ID_EDIT_SELECT_ALL, Tr("Select &All\tCtrl+A"), edit, QKeySequence(Tr("Ctrl+A"))));
  edit->addSeparator();
  edit->addAction(CreateAction(ID_EDIT_FIND, Tr("&Find...\tCtrl+F"), edit, QKeySequence(Tr("Ctrl+F"))));
  edit->addAction(CreateAction(ID_FIND_NEXT, Tr("Find &Next\tF3"), edit, QKeySequence(Tr("F3"))));
  edit->addSeparator();
  edit->addAction(CreateAction(ID_EXPAND, Tr("E&xpand"), edit));
  edit->addAction(CreateAction(ID_COLLAPSE, Tr("Co&llapse"), edit));

  QMenu *view = menuBar->addMenu(Tr("&View"));
  view->addAction(CreateAction(ID_VIEW_TOOLBAR, Tr("&Toolbar"), view));
  view->addAction(CreateAction(ID_VIEW_STATUS_BAR, Tr("&Status Bar"), view));
  view->addSeparator();
  view->addAction(CreateAction(ID_VIEW_COMPONENTS, Tr("&Components"), view));
  view->addAction(CreateAction(ID_VIEW_NODE_PREVIEW, Tr("&Node Preview"), view));
  view->addAction(CreateAction(ID_VIEW_ADDITIONAL, Tr("&Additional Properties"), view));
  view->addSeparator();
  view->addAction(
      CreateAction(ID_PREFERENCES, Tr("&Preferences...\tCtrl+R"), view, QKeySequence(Tr("Ctrl+R"))));

  QMenu *tools = menuBar->addMenu(Tr("&Tools"));
  tools->addAction(
      CreateAction(ID_CHECK, Tr("&Check SMI Consistency\tCtrl+T"), tools, QKeySequence(Tr("Ctrl+T"))));
  tools->addAction(
      CreateAction(ID_SMI_CONVERSION, Tr("&SMI Conversion\tCtrl+K"), tools, QKeySequence(Tr("Ctrl+K"))));
  tools->addAction(CreateAction(ID_RENUMBER_CHILD, Tr("R&enumber Child..."), tools));
  tools->addAction(CreateAction(ID_CONSISTENCY_WIZARD, Tr("SMI Consistency &Wizard..."), tools));
  QMenu *revisions = tools->addMenu(Tr("&Revisions"));
  const std::pair<int, const char *> revisionCommands[] = {{ID_REVISION_ADD, "&Add..."},
                                                           {ID_REVISION_LIST, "&List..."},
                                                           {ID_REVISION_SWITCH, "&Switch to..."},
                                                           {ID_REVISION_COMPARE, "&Compare..."},
                                                           {ID_REVISION_EXIT_COMPARE, "E&xit compare"},
                                                           {ID_REVISION_REMOVE, "&Remove..."}};
  for (const auto &[id, text] : revisionCommands) revisions->addAction(CreateAction(id, Tr(text), revisions));
  QMenu *spelling = tools->addMenu(Tr("S&pelling"));
  spelling->addAction(CreateAction(ID_SPELL_TAB, Tr("Active &Tab\tF7"), spelling, QKeySequence(Tr("F7"))));
  spelling->addAction(
      CreateAction(ID_SPELL_ALL, Tr("&All Tabs\tShift+F7"), spelling, QKeySequence(Tr("Shift+F7"))));

  QMenu *window = menuBar->addMenu(Tr("&Window"));
  window->addAction(CreateAction(ID_WINDOW_CASCADE, Tr("&Cascade"), window));
  window->addAction(CreateAction(ID_WINDOW_TILE_HORZ, Tr("&Tile"), window));
  window->addAction(CreateAction(ID_WINDOW_ARRANGE, Tr("&Arrange Icons"), window));
  window->addAction(CreateAction(ID_CLOSE_ALL, Tr("C&lose All"), window));
  SetWindowMenu(window);

  QMenu *help = menuBar->addMenu(Tr("&Help"));
  help->addAction(CreateAction(ID_HELP, Tr("&Help Topics\tF1"), help, QKeySequence(Tr("F1"))));
  help->addAction(CreateAction(ID_USER_MANUAL, Tr("&User Manual"), help));
  help->addSeparator();
  help->addAction(CreateAction(ID_TIP_OF_DAY, Tr("&Tip of the Day..."), help));
  help->addAction(CreateAction(ID_APP_ABOUT, Tr("&About..."), help));
}

void CMainFrame::BuildToolBar() {
  // The bar's pictures, its overflow button's among them, are read in the
  // size painted, when painted.
  const StandardIconsReadWhenPainted reading;
  toolbar_ = addToolBar(Tr("Standard"));
  toolbar_->setObjectName(QStringLiteral("Toolbar"));
  struct Button {
    int id;  // 0: separator
    const char *text;
  };
  const Button buttons[] = {
      {ID_FILE_NEW, "New"},
      {ID_FILE_OPEN, "Open"},
      {ID_FILE_IMPORT, "Import"},
      {ID_FILE_SAVE, "Save"},
      {ID_CHECK, "Check SMI Consistency"},
      {ID_EXPORT, "Export"},
      {ID_EXPORT_PREVIEW, "Export Preview"},
      {0, nullptr},
      {ID_CONSISTENCY_WIZARD, "SMI Consistency Wizard"},
      {0, nullptr},
      {ID_EDIT_CUT, "Cut"},
      {ID_EDIT_COPY, "Copy"},
      {ID_EDIT_PASTE, "Paste"},
      {ID_EDIT_FIND, "Find"},
      {ID_FIND_NEXT, "Find Next"},
      {ID_EXPAND, "Expand"},
      {ID_COLLAPSE, "Collapse"},
      {ID_REMOVE, "Remove"},
      {0, nullptr},
      {kRevisionBoxId, nullptr},
      {0, nullptr},
      {ID_FILE_PRINT, "Print"},
      {0, nullptr},
      {ID_PREFERENCES, "Preferences"},
      {ID_VIEW_COMPONENTS, "Components"},
      {ID_VIEW_ADDITIONAL, "Additional Properties"},
      {ID_VIEW_NODE_PREVIEW, "Node Preview"},
      {0, nullptr},
      {ID_RUN_ANVIL, "Run Korinex Anvil"},
      {ID_HELP, "Help Topics"},
  };
  // The pictures are the project's own, drawn beside the main thread while
  // the window is built so that the bar's first paint finds them ready.
  QStringList names;
  for (const Button &b : buttons)
    if (!ToolBarIconName(b.id).isEmpty()) names << ToolBarIconName(b.id);
  kx::qt::PrefetchIcons(names, toolbar_->iconSize().width() * qRound(devicePixelRatioF()));
  for (const Button &b : buttons) {
    if (b.id == 0) {
      toolbar_->addSeparator();
      continue;
    }
    if (b.id == kRevisionBoxId) {
      revisionBox_ = new QComboBox(toolbar_);
      revisionBox_->setObjectName(QStringLiteral("RevisionBox"));
      revisionBox_->setToolTip(Tr("Revision"));
      revisionBox_->setMinimumContentsLength(3);
      revisionBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      revisionBox_->setMaxVisibleItems(12);
      revisionBox_->setEnabled(false);
      toolbar_->addWidget(revisionBox_);
      // Choosing a number shows that revision in the active document.
      connect(revisionBox_, &QComboBox::activated, this, [this](int index) {
        auto *child = dynamic_cast<ForgeFrame *>(MDIGetActive());
        ForgeView *view = child != nullptr ? child->TreeView() : nullptr;
        if (view != nullptr && view->Revisions() != nullptr)
          view->Revisions()->OnRevisionBox(revisionBox_->itemData(index).toInt());
      });
      continue;
    }
    QAction *action = CreateAction(b.id, Tr(b.text), toolbar_, {}, ExportPrompt(b.id));
    action->setIcon(kx::qt::ProjectIcon(ToolBarIconName(b.id)));
    toolbar_->addAction(action);
  }
  // The New button's drop-down: the first pop-up of File > New.
  if (auto *button = qobject_cast<QToolButton *>(toolbar_->widgetForAction(toolbar_->actions().front()))) {
    auto *menu = new QMenu(button);
    menu->addAction(CreateAction(ID_NEW_SMIV1, Tr("SMIv&1 MIB Module"), menu));
    menu->addAction(CreateAction(ID_NEW_SMIV2, Tr("SMIv&2 MIB Module"), menu));
    menu->addAction(CreateAction(ID_NEW_WIZARD, Tr("&MIB Module Wizard...\tCtrl+Shift+N"), menu));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void CMainFrame::OnActiveChildChanged(ChildFrame *frame) {
  MdiFrame::OnActiveChildChanged(frame);
  auto *forgeFrame = dynamic_cast<ForgeFrame *>(frame);
  ForgeView *view = forgeFrame != nullptr ? forgeFrame->TreeView() : nullptr;
  // The Additional properties bar follows the active document: what was
  // typed into it for the document going out stays with that document.
  if (ForgeFrame *previous = lastActive_.data(); previous != nullptr && previous != forgeFrame)
    if (ForgeView *previousView = previous->TreeView()) previousView->KeepBarTexts();
  lastActive_ = forgeFrame;
  if (view == nullptr && additional_ != nullptr) {
    additional_->SetTabs(0);
    additional_->ClearEdited();
  }
  if (view != nullptr) {
    int version = view->GetSmiVersion();
    if (version == kSmiV1 || version == kSmiV2) components_->RefillPalette(version);
    view->RefreshPreviewBar();
    view->PutBackBarTexts();
    // The report list shows the log of the active document.
    if (ForgeDocument *doc = view->Doc()) doc->HandLogTo(preview_);
  }
  FillRevisionBox(view != nullptr && view->Editor() != nullptr ? &view->Editor()->Tree() : nullptr,
                  view != nullptr);
}

void CMainFrame::FillRevisionBox(const ComponentTree *tree, bool enable) {
  // Frames closing while the main window goes find the box gone.
  if (revisionBox_ == nullptr) return;
  revisionBox_->clear();
  if (!enable || tree == nullptr) {
    revisionBox_->setEnabled(false);
    return;
  }
  const int next = tree->GetNextRevisionNumber();
  if (next == 0) {
    revisionBox_->addItem(Tr("---"));
    revisionBox_->setCurrentIndex(0);
    revisionBox_->setEnabled(false);
    return;
  }
  // Added in number order, so "2" stands before "10".
  for (int number = 1; number <= next; ++number) revisionBox_->addItem(QString::number(number), number);
  revisionBox_->setCurrentIndex(std::clamp(tree->GetShownRevision() - 1, 0, next - 1));
  revisionBox_->setEnabled(true);
}

namespace {
// The panes of the status bar while a compiler run is in progress: the
// standard four, "Compiling... " and the animation's pane.
constexpr int kCompilingPane = 61465, kAnimationPane = 61464;
const std::vector<int> kStandardPanes = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                         ID_INDICATOR_SCRL};
}  // namespace

void CMainFrame::StartBusyAnimation() {
  StopBusyAnimation();
  std::vector<int> panes = kStandardPanes;
  panes.push_back(kCompilingPane);
  panes.push_back(kAnimationPane);
  (void)SetStatusIndicators(panes);
  StatusBar *bar = GetStatusBar();
  if (bar == nullptr) return;
  const QString compiling = Tr("Compiling... ");
  bar->SetPaneWidth(4, bar->fontMetrics().horizontalAdvance(compiling) + 8);
  bar->SetPaneText(4, compiling);
  const int size = std::max(20, bar->Panels()->PanelRect(0).height() - 2);
  bar->SetPaneWidth(5, size + 4);
  bar->SetPaneText(5, QStringLiteral("     "));
  // The animation lives over pane 5 of the panels and follows them.
  kx::qt::StatusPanels *panels = bar->Panels();
  auto *animate = new views::CStatusbarAnimate;
  if (!animate->Create(
          panels, [panels](int pane) { return panels->PanelRect(pane); }, 5)) {
    delete animate;
    return;
  }
  animate_ = animate;
}

void CMainFrame::StopBusyAnimation() {
  if (animate_ == nullptr) return;
  delete animate_.data();
  (void)SetStatusIndicators(kStandardPanes);
}

bool CMainFrame::IsBusyAnimating() const {
  return animate_ != nullptr;
}

views::CStatusbarAnimate *CMainFrame::BusyAnimation() const {
  return animate_.data();
}

bool CMainFrame::OnCompilerResult(int message, bool succeeded, std::unique_ptr<CompilerRunRecord> record) {
  if (message != kCompiledToDocument && message != kCompiledForImport) return false;
  StopBusyAnimation();
  auto *app = dynamic_cast<CForgeApp *>(&App());
  if (succeeded && record != nullptr && !record->compiledFile.isEmpty()) {
    if (message == kCompiledToDocument) {
      // The record goes in first, so that the import makes the broken types
      // and unlinked nodes of the "Invalid or missing items" folder.
      if (app != nullptr) (void)app->OpenCompiledModule(record->compiledFile, std::move(record->broken));
      QFile::remove(record->compiledFile);
    } else if (app == nullptr || app->OpenDatabaseWindow(record->compiledFile, true) == 0) {
      QFile::remove(record->compiledFile);
    }
  } else if (record != nullptr && !record->compiledFile.isEmpty()) {
    QFile::remove(record->compiledFile);
  }
  record.reset();
  SetMessageText(Tr("Ready"));
  return true;
}

void CMainFrame::LocateHelpFile() {
  QString path = kHelpPathSetting.Read(App());
  helpFound_ = QFileInfo(path).isFile();
  if (helpFound_) return;
  path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Doc/") +
                         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         QStringLiteral(".html"));
  (void)kHelpPathSetting.Write(App(), path);
  helpFound_ = QFileInfo(path).isFile();
}

void CMainFrame::LocateManual() {
  manualPath_ = kUserManualSetting.Read(App());
  if (manualPath_.isEmpty() || !QFileInfo(manualPath_).isFile()) {
    manualPath_ =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Doc/Forge.pdf"));
    (void)kUserManualSetting.Write(App(), manualPath_);
  }
  // The desktop's associations are read once, on the first question (the
  // first idle update, after the window's first paint), not at every one.
  manualExtension_ = QStringLiteral(".pdf");
  manualViewer_.reset();
}

const std::optional<DesktopViewer> &CMainFrame::ManualViewer() const {
  if (!manualViewer_) manualViewer_ = FindFileAssociation(manualExtension_);
  return *manualViewer_;
}

bool CMainFrame::CanShowManual(const QString &extension) const {
  if (!QFileInfo(manualPath_).isFile()) return false;
  if (extension.compare(manualExtension_, Qt::CaseInsensitive) == 0) return ManualViewer().has_value();
  return FindFileAssociation(extension).has_value();
}

void CMainFrame::ShowManualTopic(const QString &topic) {
  const std::optional<DesktopViewer> &viewer = ManualViewer();
  if (viewer && QProcess::startDetached(viewer->program, ViewerArguments(*viewer, manualPath_, topic)))
    return;
  (void)kx::ui::OpenWithShell(manualPath_);
}

CMainFrame::~CMainFrame() {
  // The tool bar's pictures read ahead and never painted go with the frame.
  EndStandardIconReadAhead();
}

void CMainFrame::closeEvent(QCloseEvent *event) {
  (void)App().WriteProfileBinary(QStringLiteral("Layout"), QStringLiteral("Main Window"), saveGeometry());
  MdiFrame::closeEvent(event);
  if (event->isAccepted()) SaveLayout();
}

void CMainFrame::SaveLayout() {
  (void)App().WriteProfileBinary(QStringLiteral("Layout"), QStringLiteral("Main Window"), saveGeometry());
  kx::ui::CKXSCBar::GlobalSaveState(this, QStringLiteral("Bars"));
  // The documents still open go with the program, their frames in the order
  // they opened: the last one's placement is the one the next run opens with.
  std::vector<ForgeFrame *> frames;
  for (kx::docview::Document *document : App().AllDocuments())
    for (kx::docview::View *view : document->Views())
      if (auto *child = dynamic_cast<ForgeFrame *>(view->GetParentFrame());
          child != nullptr && std::find(frames.begin(), frames.end(), child) == frames.end())
        frames.push_back(child);
  for (ForgeFrame *child : frames) child->KeepPlacement();
}

CForgeApp::CForgeApp()
    : Application(QStringLiteral("Korinex"), QStringLiteral("Forge\\1.5")),
      prismPath_(QCoreApplication::applicationDirPath() + QStringLiteral("/libprism.so")) {
  RegisterForgeClasses();
  // The profile name carries the version; the messages read "Forge".
  SetAppTitle(QStringLiteral("Forge"));
  // So do the message boxes the shared editor and tip windows title with the
  // toolkit's program name, and the window class the taskbar groups by.
  QCoreApplication::setApplicationName(QStringLiteral("Forge"));
  OnCommand(ID_FILE_IMPORT, [this] { OnFileImport(); });
  AddDocTemplate(std::make_unique<DocTemplate>(
      QStringLiteral("\nForge\nForge\nForge Files (*.frgx)\n.frgx\nForge.Document\nForge Document"),
      QStringLiteral("CForgeDoc"), QStringLiteral("CForgeFrame"), QStringLiteral("CForgeView")));
  LoadStdProfileSettings(4);
}

CMainFrame *CForgeApp::InitInstance() {
  (void)InitEditorsAndSpelling();
  (void)CopyRegistryTemplate();
  CopyCompilerRegistryTemplate();
  if (GetProfileString(QStringLiteral("Current Build"), QString()) != QString::fromLatin1(kCurrentBuild))
    (void)WriteProfileString(QStringLiteral("Current Build"), QString(), QString::fromLatin1(kCurrentBuild));
  // The splash's picture is drawn beside the main window's set-up (left
  // unused when the profile turns the splash off).
  CSplashWnd::PrepareStartPicture();
  auto *frame = new CMainFrame(*this);
  SetMainFrame(frame);
  std::optional<QByteArray> placement =
      GetProfileBinary(QStringLiteral("Layout"), QStringLiteral("Main Window"));
  if (!placement || !frame->restoreGeometry(*placement)) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
      frame->move(screen->availableGeometry().center() - frame->rect().center());
  }
  // Kept or not, the frame stands fully on a screen, at most its size.
  kx::qt::MoveOntoVisibleScreen(frame);
  frame->show();
  LoadWindowPlacements();
  // The shared data folders, opened to the installation's group (2775).
  for (const char *folder : {"Forge", "MIB Update", "SMI Modules", "SMI Modules/Global Aliases",
                             "SMI Modules/MIB Modules/SMIDB"}) {
    std::string path;
    if (kx::ui::CreateCommonDataPath(folder, nullptr, &path) && std::string(folder) != "MIB Update")
      (void)kx::ui::GrantEveryoneAccess(path.c_str());
  }
  // Once the main window is up: the tip of the day and the wizard, after
  // the splash when it shows.
  if (!CSplashWnd::ShowSplashScreen(frame, [frame] { RunStartupTips(*frame); }))
    QTimer::singleShot(0, frame, [frame] { RunStartupTips(*frame); });
  return frame;
}

void CForgeCmdLineInfo::ParseParam(const QString &param, bool flag, bool /*last*/) {
  if (flag) {
    if (param.startsWith(QLatin1Char('o')))
      kind = kOpenFile;
    else if (param.startsWith(QLatin1Char('s')))
      kind = kCompiledModule;
    return;
  }
  if (fileName.isEmpty()) fileName = param;
  if (kind == kNone) kind = kOpenFile;
}

void CForgeApp::ProcessForgeCommandLine(const QStringList &arguments) {
  CForgeCmdLineInfo info;
  kx::docview::ParseCommandLine(arguments, info);
  SetCommandLine(info.kind, info.fileName);
  // File New on the command line's kind; without a file it opens nothing
  // (the new-module wizard may follow).
  SetSkipNextNew(true);
  OnFileNew();
}

void CForgeApp::ExitInstance() {
  StopSingleInstance();
  SaveWindowPlacements();
}

CForgeApp::~CForgeApp() {
  StopSingleInstance();
}

int CForgeApp::CopyRegistryTemplate() {
  if (!GetProfileString(QStringLiteral("Current Build"), QString()).isEmpty()) return 1;
  QLibrary prism(prismPath_);
  if (!prism.load()) return 0;
  auto copy = reinterpret_cast<CopyRegistryFolderFn>(prism.resolve("CopyRegistryFolder"));
  const std::string versionKey = std::string(kForgeTemplate) + "\\Current Version";
  std::optional<std::string> version = ReadDefaultText(HKEY_LOCAL_MACHINE, versionKey.c_str());
  if (copy != nullptr && version) {
    const QString templateVersion = QString::fromStdString(*version);
    if (GetProfileString(QStringLiteral("Current Version"), QString(), QStringLiteral("Not available")) !=
            templateVersion &&
        CopyTemplate(copy, GetProfile().KeyPath().toStdString(), kForgeTemplate,
                     "Errors while copying registry template. Error code: %1."))
      (void)WriteProfileString(QStringLiteral("Current Version"), QString(), templateVersion);
  }
  prism.unload();
  return 2;
}

void CForgeApp::CopyCompilerRegistryTemplate() {
  // Without an installed template there is nothing to copy, and no error
  // to report at every start.
  if (KeyExists(HKEY_CURRENT_USER, kCompilerSettings) || !KeyExists(HKEY_LOCAL_MACHINE, kCompilerTemplate))
    return;
  QLibrary prism(prismPath_);
  if (!prism.load()) return;
  if (auto copy = reinterpret_cast<CopyRegistryFolderFn>(prism.resolve("CopyRegistryFolder")))
    (void)CopyTemplate(copy, kCompilerSettings, kCompilerTemplate,
                       "Errors while copying compiler registry template. Error code: %1.");
  prism.unload();
}

int CForgeApp::RestoreWindowPlacement(QWidget *window, const QString &name) const {
  auto found = placements_.find(name);
  if (found == placements_.end()) return -1;
  if (RecordIsMaximized(found->second)) return 3;
  // A document frame's record is in the document area's coordinates: the
  // toolkit's restore would keep it clear of the screen's edges as for a
  // top-level window and move a frame closed at the area's top down by a
  // title bar's height on every start.
  if (!window->isWindow()) {
    const std::optional<QRect> rect = RecordRect(found->second);
    if (!rect) return -1;
    window->setGeometry(FrameRectInArea(*rect, window->parentWidget()));
    return 1;
  }
  (void)window->restoreGeometry(found->second);
  return 1;
}

void CForgeApp::SaveWindowPlacement(const QWidget *window, const QString &name) {
  placements_[name] = window->saveGeometry();
}

std::optional<QByteArray> CForgeApp::DialogPlacement(const QString &name) const {
  auto found = placements_.find(name);
  if (found == placements_.end() || RecordIsMaximized(found->second)) return std::nullopt;
  return found->second;
}

void CForgeApp::KeepDialogPlacement(const QString &name, const QByteArray &placement) {
  placements_[name] = placement;
}

void CForgeApp::LoadWindowPlacements() {
  const std::string layout = GetProfile().KeyPath().toStdString() + "\\Layout";
  std::vector<std::string> names;
  if (!CRegistry(HKEY_CURRENT_USER).ReadValueNames(layout, &names)) return;
  for (const std::string &name : names) {
    if (name == "Main Window") continue;
    const QString key = QString::fromStdString(name);
    if (std::optional<QByteArray> record = GetProfileBinary(QStringLiteral("Layout"), key))
      placements_[key] = *record;
  }
}

void CForgeApp::SaveWindowPlacements() const {
  for (const auto &[name, record] : placements_)
    (void)WriteProfileBinary(QStringLiteral("Layout"), name, record);
}

void CForgeApp::OnFileNew() {
  // The command line is taken first: the roads below may show dialogs.
  const int kind = commandKind_;
  const QString file = commandFile_;
  SetCommandLine(CForgeCmdLineInfo::kNone, QString());
  const bool skip = skipNextNew_;
  skipNextNew_ = false;
  if (kind == CForgeCmdLineInfo::kCompiledModule) {
    (void)OpenCompiledModule(file);
  } else if (kind == CForgeCmdLineInfo::kOpenFile) {
    (void)OpenDocumentFile(file);
  } else if (!skip) {
    CFileNewDlg dialog(*this, GetMainFrame());
    dialog.exec();
  }
}

}  // namespace forge::shell
