// Loom's main frame.
#include "loomapp/MainFrame.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "datafolders/common_data_path.h"
#include "datafolders/module_groups.h"
#include "editor/MibLex.h"
#include "editor/SourceEditorState.h"
#include "editor/TipDlg.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/IconSet.h"
#include "kxqt/MessageBox.h"
#include "kxqt/PdfViewer.h"
#include "kxui/Accelerators.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/FolderDialog.h"
#include "kxui/GroupNameDlg.h"
#include "kxui/ModuleGroupViewBase.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/ColorStatusBar.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MessageBoxEx.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loomdialogs/ModuleDialogs.h"
#include "loomdialogs/ModuleEditDlg.h"
#include "loomdialogs/OptionsDlg.h"
#include "loomdialogs/PreferencesRules.h"
#include "loomdialogs/ScanSourceDlg.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/MibSourceView.h"
#include "loomsource/TokenColors.h"
#include "platform/folders.h"
#include "roster/roster.h"
#include "vault/vault.h"

namespace loom {

using namespace kx::docview;
using kx::qt::IDCANCEL;
using kx::qt::IDYES;
namespace fs = std::filesystem;

namespace {

// Labels and patterns alternate, and the text ends with a bar, so OnCompileFileCommand can append
// kAllFilesFilter directly and get a valid two-entry filter. Dropping the last bar would run the
// two entries together.
constexpr char kSourceFilter[] =
    "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|";
constexpr char kAllFilesFilter[] = "All Files (*.*)|*.*|";

// Takes UTF-8 bytes with an explicit length, because a string_view need not end in a zero byte.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The project's own tool-bar images by command.
QString IconName(int id) {
  // The result names a picture for ProjectIcon. BuildToolBar also uses an empty result to leave a
  // command out of the prefetch list, so a button added without a case here still works but has no
  // named picture.
  switch (id) {
    case 32921:
      return QStringLiteral("hammer");
    case 57601:
      return QStringLiteral("open");
    case 57603:
      return QStringLiteral("save");
    case 34013:
      return QStringLiteral("stack");
    case 57607:
      return QStringLiteral("print");
    case 57609:
      return QStringLiteral("page");
    case 57643:
      return QStringLiteral("previous");
    case 57644:
      return QStringLiteral("next");
    case 57635:
      return QStringLiteral("delete");
    case 57634:
      return QStringLiteral("copy");
    case 57637:
      return QStringLiteral("document");
    case 57636:
      return QStringLiteral("magnifier");
    case 32785:
      return QStringLiteral("arrow-down");
    case 33019:
      return QStringLiteral("maximize");
    case 33020:
      return QStringLiteral("restore");
    case 32771:
      return QStringLiteral("module");
    case 32772:
      return QStringLiteral("log");
    case 32776:
      return QStringLiteral("properties");
    case 32926:
      return QStringLiteral("options");
    case 32786:
      return QStringLiteral("info");
    case 32995:
      return QStringLiteral("play");
    case 32929:
      return QStringLiteral("folder-open");
    case 33028:
      return QStringLiteral("table");
    case 33029:
      return QStringLiteral("gears");
    case 33021:
      return QStringLiteral("stop");
    case 57670:
      return QStringLiteral("help");
    default:
      return {};
  }
}

}  // namespace

QString FolderPattern(const QString &folder, const QString &tail) {
  if (folder.contains(QLatin1Char('*'))) return folder;
  QString pattern = folder;
  if (!pattern.endsWith(QLatin1Char('/')) && !pattern.endsWith(QLatin1Char('\\')))
    pattern += QLatin1Char('/');
  return pattern + tail;
}

// The order of the steps matters. The build object comes first because the bars, colours and lexer
// read its settings. The bars come before MapCommands, whose handlers use them without a null
// test, and before RestoreBars, which loads the saved state over them.
CMainFrame::CMainFrame(CAnvilGUIApp &app, const std::string &programFile) : MdiFrame(app), app_(app) {
  setObjectName(QStringLiteral("CMainFrame"));
  SetBaseTitle(QStringLiteral("Loom"));
  // The build object is handed the frame itself and calls back into it, for example for output and
  // questions, so it must not outlive the frame. The destructor resets it explicitly for that
  // reason.
  build_ = std::make_unique<CBuild>(*this);
  (void)build_->InitPaths(programFile);
  (void)build_->LoadSettings();
  // The aliases kept in the registry join the list that compiles pass on.
  (void)build_->ModuleSources().LoadRegisteredAliases();
  // The source views' colours and comment rule.
  CProfileTokenStore tokenStore(build_->Profile());
  LoadTokenColors(tokenStore);
  // GetMibLexer hands out one shared lexer, so this setting reaches the source views opened later
  // without passing through them. Only the value 1 turns the strict rule on.
  kx::editor::GetMibLexer().strictComments = build_->settings.strictComments == 1;

  (void)SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
  // The colour helper works on the status bar's panes, so the panes are set first. Later methods
  // that replace the panes call Attach on it again.
  colorStatus_ = std::make_unique<CColorStatusBar>(*GetStatusBar());
  GetStatusBar()->setMinimumHeight(21);

  BuildToolBar();

  output_ = new COutputBar(*this);
  const QSize client = size();
  // The first size is a share of the frame's size at this moment: a frame of 1000 by 800 gives an
  // Output window of 500 by 200. RestoreBars runs later and may replace it with the saved layout.
  output_->Create(QStringLiteral("Output"), this, QSize(client.width() / 2, client.height() / 4), TRUE,
                  kOutputBarId, Qt::BottomDockWidgetArea);
  output_->setObjectName(QStringLiteral("OutputBar"));
  // Closing from inside the Output window goes through ShowControlBar, the same way as the View
  // command. The test for hidden keeps a second close request from doing anything.
  output_->Edit().onClose = [this] {
    if (!output_->isHidden()) ShowControlBar(output_, false, false);
  };
  // Lets the output view build its menu items through the frame's CreateAction, so they carry the
  // prompts of the command table. A command that is not in the table gets an empty prompt.
  output_->Edit().makeAction = [this](int id, const QString &text, QObject *parent) {
    const CommandText *texts = FindCommandText(id);
    return CreateAction(id, text, parent, {}, texts ? QString::fromLatin1(texts->prompt) : QString());
  };

  moduleBar_ = new CModuleBar(*this);
  moduleBar_->Create(QStringLiteral("Modules"), this, QSize(client.width() / 4, client.height()), TRUE,
                     kModuleBarId, Qt::LeftDockWidgetArea);
  moduleBar_->setObjectName(QStringLiteral("ModuleBar"));
  // Values 0 and 2 draw the branch lines and 1 does not. NewMibWindow applies the same test to the
  // tree windows, so the two must be changed together.
  moduleBar_->GroupView().SetBranchLines(build_->settings.vistaTreeStyle != 1);
  // List style: modern (1) highlights whole rows, classic (0) the first column.
  moduleBar_->ModuleList().SetFullRowSelect(build_->settings.vistaListStyle == 1);
  ConnectModuleDialogs();
  // The list's initial update: the registered modules from the start.
  (void)moduleBar_->ModuleList().RefreshList();

  // Must follow the creation of both bars and the tool bar, since the handlers and their update
  // functions read those pointers directly.
  MapCommands();
  // The source windows show the frame's own menu, so opening or closing one
  // leaves the menu as it is.
  SetDefaultMenuBuilder([this](QMenuBar *menuBar) { BuildMenu(menuBar); });
  // Runs once both docking bars exist, as it restores their saved state and may then hide the
  // Output window.
  RestoreBars();
  // Aliases of the default aliases file the registry refused at start.
  if (!build_->StartAliasMessage().empty()) {
    // The line break is added here because AppendOutput passes the text on as it is. Showing the
    // bar comes after RestoreBars on purpose: a restored hidden state would otherwise cover the
    // message.
    AppendOutput(build_->StartAliasMessage() + "\n");
    ShowControlBar(output_, true, false);
  }
  userManualPath_ = Q(build_->settings.userManualFile);
  SetAcceptDropFiles(true);
  // Fills databaseFolder_ and sourceFolder_, which OnScanCommand later offers to the scan dialog.
  MakeFolders();
  // Has the last word on the help file and the manual: it may replace a configured path that is
  // not there by one of the candidates, and it sets userManualPath_ again.
  LocateHelpFiles();

  // Sources changed by other programs are offered when Loom becomes active
  // again; switching between Loom's own windows does not count.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // The build pointer is tested because the destructor resets it while this connection still
    // stands. CheckOutsideChanges itself guards against being entered twice.
    if (state == Qt::ApplicationActive && build_ && build_->settings.detectFileChange) CheckOutsideChanges();
  });
}

CMainFrame::~CMainFrame() {
  // The run's own temporary folder and its files go; aliases added during the
  // run (the missing-module question's answers among them) reach the
  // registry; the settings are saved.
  if (build_) {
    // The compiler is shut down before its temporary folder is removed, so no running compile
    // still has files open there. The aliases are applied while the build object that holds them
    // is still alive.
    build_->ShutDownCompiler();
    build_->RemoveTemporaryFolder();
    (void)build_->ModuleSources().ApplyChanges();
  }
  // Destroyed here rather than with the other members, so that anything it still calls on the
  // frame finds the bars and other members in place.
  build_.reset();
}

void CMainFrame::MakeFolders() {
  std::string path;
  // The list runs from the outer folder to the inner ones, so each parent is made and opened for
  // access before its children. A folder that cannot be made is passed over and the next one is
  // still tried.
  for (const char *folder : {"SMI Modules", "SMI Modules/MIB Modules", "SMI Modules/MIB Modules/SMIDB",
                             "SMI Modules/MIB Modules/SMI"}) {
    if (kx::CreateVendorDataPath(kx::CSIDL_COMMON_APPDATA, folder, nullptr, &path))
      (void)kx::GrantEveryoneAccess(path.c_str());
  }
  // The path is asked for again because the loop above reuses one string for all four folders. If
  // the call fails the member keeps its former value, so a reader must be ready for an empty
  // folder name.
  if (kx::CreateVendorDataPath(kx::CSIDL_COMMON_APPDATA, "SMI Modules/MIB Modules/SMIDB", nullptr, &path))
    databaseFolder_ = QString::fromStdString(path);
  if (kx::CreateVendorDataPath(kx::CSIDL_COMMON_APPDATA, "SMI Modules/MIB Modules/SMI", nullptr, &path))
    sourceFolder_ = QString::fromStdString(path);
}

void CMainFrame::RestoreBars() {
  (void)kx::ui::CKXSCBar::GlobalLoadState(this, QString::fromLatin1(kBarsProfile));
  // On the first start the Output window starts hidden.
  if (build_->settings.firstStart == 0 && !output_->isHidden()) ShowControlBar(output_, false, false);
}

// Called from closeEvent once the close is accepted. The window's geometry goes into the
// application profile, while the bars are saved under the same profile name that RestoreBars
// loads.
void CMainFrame::SaveWindowState() {
  (void)app_.WriteProfileBinary(QString::fromLatin1(kLayoutSection), QString::fromLatin1(kMainWindowValue),
                                saveGeometry());
  kx::ui::CKXSCBar::GlobalSaveState(this, QString::fromLatin1(kBarsProfile));
}

// Gives the module list the keyboard focus and its focus flag as well. OnCmdMsg and
// RefreshModuleList look at the flag, not at Qt's focus, so setting the focus alone might not
// redirect the commands.
void CMainFrame::FocusModuleList() {
  if (!moduleBar_) return;
  moduleBar_->ModuleList().setFocus(Qt::OtherFocusReason);
  moduleBar_->ModuleList().TakeFocusFlag();
}

// The command table wins over the base class, which answers for the commands the table does not
// know.
QString CMainFrame::CommandPrompt(int id) {
  if (const CommandText *texts = FindCommandText(id)) return QString::fromLatin1(texts->prompt);
  return MdiFrame::CommandPrompt(id);
}

// While one of the module bar's two lists holds the focus flag, the bar is asked first, and its
// answer of true ends the routing. Otherwise, or when the bar does not take the command, the base
// class routes it as usual.
bool CMainFrame::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  // The usual routing asks only the bar that holds the keyboard focus, which
  // the menu bar takes while its menus are worked by keys.
  if (moduleBar_ && (moduleBar_->ModuleList().HasFocusFlag() || moduleBar_->GroupView().HasFocusFlag()) &&
      moduleBar_->OnCmdMsg(id, code, ui))
    return true;
  return MdiFrame::OnCmdMsg(id, code, ui);
}

// Goes through the button list twice: once to collect the pictures for the prefetch and once to
// create the buttons. An id of 0 stands for a separator in both passes.
void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Standard"));
  toolBar_->setObjectName(QStringLiteral("ToolBar128"));
  toolBar_->setIconSize(QSize(20, 20));
  // The buttons' pictures are drawn while the rest of the frame is built.
  QStringList pictures;
  for (int id : MainToolBar())
    if (id != 0 && !IconName(id).isEmpty()) pictures << IconName(id);
  // The size of 20 matches the icon size set above. A change to one should be made to the other,
  // or pictures are fetched in a size the buttons do not show.
  kx::qt::PrefetchIcons(pictures, 20);
  for (int id : MainToolBar()) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    const CommandText *texts = FindCommandText(id);
    QString text = texts ? QString::fromLatin1(texts->menu) : QString();
    // Menu texts may carry a shortcut after a tab, which a button must not show: "Open\tCtrl+O"
    // becomes "Open". Without a tab, indexOf gives -1 and the whole text is kept.
    text = text.left(text.indexOf(QLatin1Char('\t')) < 0 ? text.size() : text.indexOf(QLatin1Char('\t')));
    QAction *action =
        CreateAction(id, text, toolBar_, {}, texts ? QString::fromLatin1(texts->prompt) : QString());
    action->setIcon(kx::qt::ProjectIcon(IconName(id)));
    // An empty tool tip in the table leaves the one the action already has, so a button is not
    // left without any hint.
    if (texts && *texts->tooltip) action->setToolTip(QString::fromLatin1(texts->tooltip));
    toolBar_->addAction(action);
  }
}

// Builds the whole menu from the layout table and is handed to SetDefaultMenuBuilder as a
// callback. As in the tool bar list, an id of 0 is a separator. Texts and prompts come from the
// command table, and a command missing there gets empty ones.
void CMainFrame::BuildMenu(QMenuBar *menuBar) {
  for (const MenuLayout &layout : MainMenuLayout()) {
    QMenu *menu = menuBar->addMenu(QString::fromLatin1(layout.title));
    for (int id : layout.items) {
      if (id == 0) {
        menu->addSeparator();
        continue;
      }
      const CommandText *texts = FindCommandText(id);
      const QString text = texts ? QString::fromLatin1(texts->menu) : QString();
      // This id stands for a sub-menu and not for a command, so it gets no action and no shortcut
      // of its own.
      if (id == 32789) {
        // The open MIB tree windows the selected modules can go to, the same
        // items as the module list's pop-up, made again each time the menu
        // around them opens (the sub-menu itself cannot open while disabled).
        QMenu *windows = menu->addMenu(text);
        windows->setEnabled(false);
        if (texts) windows->menuAction()->setStatusTip(QString::fromLatin1(texts->prompt));
        // The sub-menu is the context object of the connection, so the connection ends when the
        // sub-menu is destroyed and the captured pointer is not used afterwards.
        connect(menu, &QMenu::aboutToShow, windows, [this, windows] {
          if (moduleBar_) moduleBar_->ModuleList().FillAddModuleMenu(windows);
        });
        continue;
      }
      // A command can have several keys in the accelerator table; the menu item is given the first
      // one found there. The keys themselves are wired up in MapCommands.
      QAction *action = CreateAction(id, text, menu, kx::ui::FirstAccelerator(MainAccelerators(), id),
                                     texts ? QString::fromLatin1(texts->prompt) : QString());
      if (texts && *texts->tooltip) action->setToolTip(QString::fromLatin1(texts->tooltip));
      menu->addAction(action);
    }
    // The menu that lists the open windows is recognised by its title, so renaming it in the
    // layout table needs the same change here.
    if (QString::fromLatin1(layout.title) == QLatin1String("&Window")) SetWindowMenu(menu);
  }
}

void CMainFrame::MapCommands() {
  // Commands without a menu item that still reach their targets through their keys.
  for (int id : {33040, 57681, int(ID_ENABLED_WHEN_READY)}) AddRoutedCommand(id);
  kx::ui::MapAccelerators(*this, MainAccelerators());

  // Shared by many commands. It reads ready_ each time an item is updated, so SetReady and
  // PrepareBuild need not touch the menu or the tool bar themselves.
  auto whenReady = [this](kx::qt::CommandUi &ui) { ui.Enable(ready_); };
  OnCommand(ID_COMPILE_FILE, [this] { OnCompileFileCommand(); });
  OnUpdateCommand(ID_COMPILE_FILE, whenReady);
  OnUpdateCommand(ID_FILE_OPEN, whenReady);
  OnUpdateCommand(ID_ENABLED_WHEN_READY, whenReady);
  OnUpdateCommand(ID_FILE_SAVE, [this](kx::qt::CommandUi &ui) {
    Document *doc = GetActiveDocument();
    // The order of the tests protects the last one: without an active document, or with one that
    // is not a MIB source, the cast gives null and IsModified is not reached.
    ui.Enable(ready_ && dynamic_cast<CMibSourceDoc *>(doc) && doc->IsModified());
  });
  OnUpdateCommand(ID_FILE_SAVE_AS, [this](kx::qt::CommandUi &ui) {
    ui.Enable(ready_ && dynamic_cast<CMibSourceDoc *>(GetActiveDocument()));
  });
  OnCommand(ID_SAVE_MIBS, [this] {
    SaveMibs();
    SetStatusText(QStringLiteral("Ready"));
  });
  // Something to save: the compiled modules of this run.
  OnUpdateCommand(ID_SAVE_MIBS, [this](kx::qt::CommandUi &ui) {
    ui.Enable(ready_ && build_->Jobs().Databases().GetCount() > 0);
  });
  for (int id : {ID_EDIT_FIND, 32785}) OnUpdateCommand(id, whenReady);
  OnCommand(ID_PREFERENCES, [this] {
    COptionsDlg sheet(*build_, *this, this);
    (void)sheet.DoModal();
  });
  OnUpdateCommand(ID_PREFERENCES, whenReady);
  // The three scan commands share one dialog and one handler; the mode decides which fields apply
  // and which method does the work afterwards.
  OnCommand(ID_SCAN_SOURCES, [this] { OnScanCommand(kModeScanSources); });
  OnCommand(ID_SCAN_DATABASES, [this] { OnScanCommand(kModeScanDatabases); });
  OnCommand(ID_BATCH_COMPILE, [this] { OnScanCommand(kModeBatchCompile); });
  for (int id : {ID_SCAN_SOURCES, ID_SCAN_DATABASES, ID_BATCH_COMPILE}) OnUpdateCommand(id, whenReady);

  // One row per command for walking through the messages. The next and previous command of a pair
  // have the same kinds value and differ only in direction, so a new pair needs just two more
  // rows.
  struct Walk {
    int id;
    bool forward;
    int kinds;
  };
  for (const Walk walk :
       {Walk{ID_NEXT_MESSAGE, true, 7}, Walk{ID_PREV_MESSAGE, false, 7}, Walk{ID_NEXT_WARNING, true, 6},
        Walk{ID_PREV_WARNING, false, 6}, Walk{ID_NEXT_ERROR, true, 4}, Walk{ID_PREV_ERROR, false, 4}}) {
    // The row is captured by value because the loop variable is gone by the time the command runs.
    OnCommand(walk.id, [this, walk] { OutputView().GoToMessage(walk.forward, walk.kinds); });
    OnUpdateCommand(walk.id, whenReady);
  }

  // The current hidden state is the new shown state: a hidden bar passes true and appears, a shown
  // one passes false. The test is isHidden and not isVisible, because Qt also calls a widget
  // invisible when merely its parent window is not shown.
  OnCommand(ID_VIEW_MODULES, [this] { ShowControlBar(moduleBar_, moduleBar_->isHidden(), false); });
  OnUpdateCommand(ID_VIEW_MODULES, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!moduleBar_->isHidden()); });
  OnCommand(ID_VIEW_OUTPUT, [this] { ShowControlBar(output_, output_->isHidden(), false); });
  OnUpdateCommand(ID_VIEW_OUTPUT, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!output_->isHidden()); });
  // The property panel and Go To Source of the active MIB tree window.
  OnCommand(ID_VIEW_NODE_PROPERTIES, [this] {
    // The cast gives null both when no window is active and when the active one is of another
    // kind, so the command then does nothing.
    if (auto *window = dynamic_cast<CMibFrame *>(MDIGetActive())) {
      if (window->IsPropertyPanelVisible())
        window->HidePropertyPanel();
      else
        window->ShowPropertyPanel();
    }
  });
  OnUpdateCommand(ID_VIEW_NODE_PROPERTIES, [this](kx::qt::CommandUi &ui) {
    auto *window = dynamic_cast<CMibFrame *>(MDIGetActive());
    ui.Enable(window != nullptr);
    ui.SetCheck(window && window->IsPropertyPanelVisible());
  });
  OnCommand(ID_GO_TO_SOURCE, [this] {
    if (auto *window = dynamic_cast<CMibFrame *>(MDIGetActive()))
      if (CMyArbor *view = window->GetActiveTreeView()) view->GoToSource();
  });
  OnUpdateCommand(ID_GO_TO_SOURCE, [this](kx::qt::CommandUi &ui) {
    auto *window = dynamic_cast<CMibFrame *>(MDIGetActive());
    CMyArbor *view = window ? window->GetActiveTreeView() : nullptr;
    // Enabled only when the tree view can name a module for its current position, as without one
    // there is no source to go to.
    ui.Enable(view && !view->SourceModule().empty());
  });
  OnCommand(ID_VIEW_TOOLBAR, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
  OnUpdateCommand(ID_VIEW_TOOLBAR, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!toolBar_->isHidden()); });
  OnCommand(ID_VIEW_STATUS_BAR, [this] { GetStatusBar()->setVisible(GetStatusBar()->isHidden()); });
  OnUpdateCommand(ID_VIEW_STATUS_BAR,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(!GetStatusBar()->isHidden()); });

  OnCommand(ID_COMPILE_ACTIVE, [this] { CompileActiveSource(); });
  OnUpdateCommand(ID_COMPILE_ACTIVE, [this](kx::qt::CommandUi &ui) {
    // Leaves before the text is touched, so the item keeps its last title while a build is
    // running.
    if (!ready_) {
      ui.Enable(false);
      return;
    }
    QString text = QStringLiteral("Compile ");
    CMibSourceView *view = ActiveSourceView();
    if (view && view->GetDocument()) text += view->GetDocument()->GetTitle();
    // The text is made again at each update so that it follows the active window, for example
    // "Compile test.mib" with F7 after the tab. Without a source view only the bare word remains
    // and the item is disabled.
    ui.SetText(text + QStringLiteral("\tF7"));
    ui.Enable(view != nullptr);
  });
  OnCommand(ID_STOP, [this] { StopBuild(); });
  // Depends on the running compiler and not on ready_, which is false during a build, just when
  // Stop is needed.
  OnUpdateCommand(ID_STOP, [this](kx::qt::CommandUi &ui) { ui.Enable(build_->IsCompilerRunning()); });

  OnCommand(ID_WINDOW_NEW_DOCUMENT, [this] {
    app_.pendingMode = 0;
    app_.OnFileNew();
  });
  // Not the framework's new window on the active document: this one opens a
  // new document, so it is there also when no window is open.
  OnUpdateCommand(ID_WINDOW_NEW_DOCUMENT, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
  OnCommand(ID_WINDOW_CASCADE, [this] { MDICascade(); });
  OnCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(); });
  OnCommand(ID_WINDOW_ARRANGE, [this] { MDIIconArrange(); });
  // Close All asks about every modified source; Cancel stops it.
  OnCommand(ID_CLOSE_ALL, [this] { (void)CloseAllChildren(true); });
  OnUpdateCommand(ID_CLOSE_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(!ChildFrames().empty()); });

  // The help file is HTML shown in a browser window of the program; outside
  // addresses open in the user's browser, and only on a click.
  OnCommand(ID_HELP_TOPICS, [this] {
    if (!helpWindow_) {
      auto *browser = new QTextBrowser(this);
      // The frame is the parent and so destroys the browser with itself, while the Window flag
      // makes it a separate top-level window instead of a child drawn inside the frame.
      browser->setWindowFlag(Qt::Window);
      browser->setAttribute(Qt::WA_DeleteOnClose);
      browser->setObjectName(QStringLiteral("HelpTopics"));
      browser->setWindowTitle(QStringLiteral("Loom Help"));
      browser->setOpenLinks(true);
      browser->setOpenExternalLinks(true);
      browser->resize(640, 480);
      helpWindow_ = browser;
    }
    // Set at each call and not just for a new browser, so choosing the command again leads back to
    // the start page and picks up a changed help path.
    helpWindow_->setSource(QUrl::fromLocalFile(Q(build_->settings.helpPath)));
    helpWindow_->show();
    helpWindow_->raise();
  });
  OnUpdateCommand(ID_HELP_TOPICS, [this](kx::qt::CommandUi &ui) { ui.Enable(helpAvailable_); });
  OnCommand(ID_USER_MANUAL, [this] {
    // Asked again at the moment of the click, because the manual file can have disappeared since
    // the menu item was last updated.
    if (IsUserManualViewerAvailable()) QDesktopServices::openUrl(QUrl::fromLocalFile(userManualPath_));
  });
  OnUpdateCommand(ID_USER_MANUAL,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(IsUserManualViewerAvailable()); });
  OnCommand(ID_TIP_OF_THE_DAY, [this] {
    kx::editor::CTipDlg tip(this);
    (void)tip.ShowIfAvailable();
  });
  OnCommand(ID_APP_ABOUT, [this] {
    kx::qt::MessageBox(this,
                       QStringLiteral("Loom, the compiler front end of the Korinex SMI compiler Anvil."),
                       QStringLiteral("About Loom"), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
  });
}

// ---------------------------------------------------------------------------
// Status bar

void CMainFrame::SetStatusText(const QString &text) {
  SetMessageText(text);
  // Paints at once instead of waiting for the event loop. Long loops such as the one in
  // ScanDatabaseFiles do not return to the event loop between files, and their progress would
  // otherwise not be seen.
  GetStatusBar()->repaint();
}

void CMainFrame::SetStatusText(std::string_view text) {
  SetStatusText(Q(text));
}

void CMainFrame::SetStatusColor(int kind) {
  // The colour is set together with the text pane 0 shows now, so callers set the text first and
  // the colour afterwards, as PostBuildStatus does.
  colorStatus_->SetStatusColor(kind, GetStatusBar()->GetPaneText(0));
}

// Gathers quick reports into one queued call. If A, B and C arrive before the event loop turns,
// the first one posts the call, the other two just replace the text and kind, and the call shows
// C.
void CMainFrame::PostBuildStatus(const QString &text, int kind) {
  // The walk may report many lines at once; only the last one is shown.
  pendingStatus_ = text;
  pendingKind_ = kind;
  if (statusPosted_) return;
  statusPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the text is shown, so a report that comes in from here on posts a new
        // call instead of being left waiting.
        statusPosted_ = false;
        SetStatusText(pendingStatus_);
        SetStatusColor(pendingKind_);
      },
      Qt::QueuedConnection);
}

// Writes to the second pane, which SetSourceIndicators makes wide enough for this text. Passing
// false for show empties the pane, and with fewer than two panes nothing is written.
void CMainFrame::ShowCaretPosition(int line, int column, bool show) {
  StatusBar *bar = GetStatusBar();
  if (bar->PaneCount() < 2) return;
  bar->SetPaneText(1, show ? QStringLiteral("Ln %1, Col %2").arg(line).arg(column) : QString());
}

QString CMainFrame::CaretPaneText() const {
  return GetStatusBar()->PaneCount() > 1 ? GetStatusBar()->GetPaneText(1) : QString();
}

// Puts back the panes of a frame without open windows. Replacing the indicators sets up new panes,
// so the message in pane 0 is read before and written again after.
void CMainFrame::SetFrameIndicators() {
  const QString message = GetStatusBar()->GetPaneText(0);
  (void)SetStatusIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
  GetStatusBar()->SetPaneText(0, message);
  // The key panes show nothing of the views' counts until their state is next read.
  for (int pane = 1; pane < GetStatusBar()->PaneCount(); ++pane) GetStatusBar()->SetPaneText(pane, QString());
  // The colour helper has to be joined to the new panes. It is tested for null because the frame
  // sets indicators before the helper exists.
  if (colorStatus_) colorStatus_->Attach();
}

void CMainFrame::OnActiveChildChanged(kx::docview::ChildFrame *frame) {
  MdiFrame::OnActiveChildChanged(frame);
  if (frame) return;
  // A window being closed is still listed while the area tells of it: the
  // counts of the closed window's views are taken away once it has gone.
  QTimer::singleShot(0, this, [this] {
    // Checked again when the timer fires, because another window may have opened or become active
    // in the meantime and its panes must stay.
    if (!MDIGetActive() && ChildFrames().empty()) SetFrameIndicators();
  });
}

void CMainFrame::SetSourceIndicators() {
  const QString message = GetStatusBar()->GetPaneText(0);
  (void)SetStatusIndicators({ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_OVR});
  GetStatusBar()->SetPaneWidth(
      1, GetStatusBar()->fontMetrics().horizontalAdvance(QStringLiteral("Ln 99999, Col 9999")));
  GetStatusBar()->SetPaneText(0, message);
  colorStatus_->Attach();
}

void CMainFrame::Beep() {
  ++beeps;
  QApplication::beep();
}

// ---------------------------------------------------------------------------
// Builds

bool CMainFrame::PrepareBuild(bool showOutput, bool clearJobs) {
  // First step of the compiling methods: it clears the output, makes the pipes, marks the frame
  // busy and empties the job list. A caller may add its job only after it returns true, since
  // clearing the list later would drop that job.
  if (showOutput) {
    if (output_->isHidden()) ShowControlBar(output_, true, false);
    output_->Tabs().SetActiveTab(0);
    OutputView().Clear();
    OutputView().ResetMessageLine();
  }
  // Done before ready_ is cleared, so a failure leaves the commands as they were. The output has
  // already been emptied by then if it was asked for.
  if (!build_->CreateCompilerPipes()) return false;
  ready_ = false;
  // A running list is left alone, because its jobs are still being worked on; a new job is then
  // appended behind them.
  if (clearJobs && !build_->Jobs().IsRunning()) build_->Jobs().Clear();
  return true;
}

// The pattern the other compile methods follow too: prepare, create a job, add the files, append
// it to the list and start the list. True means the job was handed over, not that the file
// compiled without errors.
bool CMainFrame::CompileFile(const QString &path) {
  if (!PrepareBuild(true, true)) return false;
  ClearSourceMarkers();
  auto job = std::make_shared<CFileCompile>(*build_);
  (void)job->AddFile(path.toStdString());
  (void)build_->Jobs().Append(job);
  (void)build_->Jobs().Start();
  return true;
}

void CMainFrame::OnCompileFileCommand() {
  kx::qt::FileDialogRequest request;
  request.filter = QString::fromLatin1(kSourceFilter) + QString::fromLatin1(kAllFilesFilter);
  request.initialDir =
      app_.GetProfileString(QString::fromLatin1(kSettingsSectionName), QStringLiteral("Compile New Path"));
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT;
  const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
  // A cancelled dialog leaves before the folder is stored, so the remembered folder changes only
  // with a real choice.
  if (!result.ok || result.files.isEmpty()) return;
  const QString chosen = QFileInfo(result.files.first()).absoluteFilePath();
  (void)app_.WriteProfileString(QString::fromLatin1(kSettingsSectionName), QStringLiteral("Compile New Path"),
                                QFileInfo(chosen).absolutePath());
  (void)CompileFile(chosen);
}

// Null when no window is open, or when the active view is not a source view. Callers use it as the
// test for whether there is a source to compile.
CMibSourceView *CMainFrame::ActiveSourceView() const {
  ChildFrame *child = MDIGetActive();
  return child ? dynamic_cast<CMibSourceView *>(child->GetActiveView()) : nullptr;
}

void CMainFrame::CompileActiveSource() {
  CMibSourceView *view = ActiveSourceView();
  auto *doc = view ? view->GetMibDoc() : nullptr;
  if (!doc) return;
  if (doc->IsModified()) {
    // With automatic saving the question is skipped. Otherwise Yes saves, No compiles the file as
    // it lies on the disk without the latest edits, and Cancel ends the command.
    bool save = build_->settings.autoSave != 0;
    if (!save) {
      const int answer =
          kx::qt::MessageBox(this, QStringLiteral("Save %1 before compilation ?").arg(doc->GetTitle()),
                             QStringLiteral("Save"), kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONWARNING);
      if (answer == IDCANCEL) {
        SetReady(true);
        return;
      }
      save = answer == IDYES;
    }
    // A save that failed (a full disk) has told the user; compiling the old
    // file would present its result as that of the text on the screen.
    if (save && !doc->SaveSource(doc->GetPathName())) {
      SetReady(true);
      return;
    }
  }
  // Tested after the saving step. The compiler works on a file and not on the editor's text, so a
  // source still without a path cannot be compiled.
  if (doc->GetPathName().isEmpty()) return;
  ClearSourceMarkers();
  if (!PrepareBuild(true, true)) return;
  auto job = std::make_shared<CFileCompile>(*build_);
  // Must be set before the job is appended and started, as the list may begin with it at once.
  job->SetShowResults(build_->settings.showGroupView != 0);
  (void)job->AddFile(doc->GetPathName().toStdString());
  (void)build_->Jobs().Append(job);
  (void)build_->Jobs().Start();
}

// There are two ways to find the files. In compiler mode the pattern is added as a single entry
// and the options go with the job; otherwise CollectFiles expands it here. PrepareBuild follows
// the search, so a folder without matching files leaves the old output in place.
bool CMainFrame::BatchCompile(const QString &folder, bool includeSubfolders, bool compilerMode,
                              bool stopOnError, bool showInMibWindow) {
  ClearSourceMarkers();
  auto job = std::make_shared<CBatchCompile>(*build_);
  const QString pattern = FolderPattern(folder, QStringLiteral("*.*"));
  job->SetShowResults(showInMibWindow);
  if (compilerMode) {
    (void)job->AddFile(pattern.toStdString());
    job->SetBatchOptions(true, includeSubfolders, stopOnError, false);
  } else if (!CollectFiles(pattern, includeSubfolders, *job)) {
    // The message is cut to 260 characters, so a very long folder path cannot blow up the box.
    const QString text = (includeSubfolders ? QStringLiteral("No %1 files found (including subfolders)")
                                            : QStringLiteral("No %1 files found"))
                             .arg(pattern)
                             .left(260);
    kx::qt::MessageBox(this, text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    SetReady(true);
    return false;
  }
  if (!PrepareBuild(true, true)) return false;
  (void)build_->Jobs().Append(job);
  (void)build_->Jobs().Start();
  return true;
}

void CMainFrame::OnScanCommand(int mode) {
  CScanSourceDlg dialog(this, mode, build_->Profile(),
                        {sourceFolder_, databaseFolder_, Q(build_->Paths().programFolder)});
  // Nothing has been prepared yet when the dialog is cancelled, so there is no output or job list
  // to restore.
  if (dialog.exec() != QDialog::Accepted) {
    if (mode == kModeBatchCompile) SetReady(true);
    return;
  }
  // A reference into the dialog, so the dialog has to live until the chosen method has been given
  // its values.
  const CScanOptions &options = dialog.Options();
  const QString folder = Q(options.folder);
  switch (mode) {
    case kModeBatchCompile:
      (void)BatchCompile(folder, options.includeSubfolders, options.useCompilerMode,
                         options.stopAfterFirstError, options.displayAll);
      break;
    case kModeScanSources:
      (void)ScanSourceFiles(folder, options.includeSubfolders, options.registerFiles, options.overwrite);
      break;
    // Database scans take the default branch, so a new mode needs its own case above or it would
    // be run as one.
    default:
      ScanDatabaseFiles(folder, options.includeSubfolders, options.registerFiles, options.overwrite);
      break;
  }
}

// Unlike BatchCompile it does not expand the folder here: the job gets the pattern and the
// subfolder option and does the search itself. The registration options too must be on the job
// before it is started.
bool CMainFrame::ScanSourceFiles(const QString &folder, bool includeSubfolders, bool registerFiles,
                                 bool overwrite) {
  if (!PrepareBuild(true, true)) return false;
  ClearSourceMarkers();
  if (folder.isEmpty()) return false;
  auto job = std::make_shared<CScanSourceCompile>(*build_);
  (void)job->AddFile(FolderPattern(folder, QStringLiteral("*.*")).toStdString());
  job->SetIncludeSubfolders(includeSubfolders);
  job->SetRegistration(registerFiles, overwrite);
  (void)build_->Jobs().Append(job);
  (void)build_->Jobs().Start();
  return true;
}

// Works through the files directly, without the compiler and the job list, and returns the number
// of modules registered. A file that does not load is skipped and the scan goes on. With
// registerFiles off the files are still loaded and read, but the result stays 0.
int CMainFrame::ScanDatabaseFiles(const QString &folder, bool includeSubfolders, bool registerFiles,
                                  bool overwrite) {
  // Qt keeps override cursors on a stack, so each call here needs one matching restore on the way
  // out.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A plain job serves as the file list.
  CCompile list(*build_);
  const QString pattern = FolderPattern(folder, QStringLiteral("*.smidb"));
  int registered = 0;
  if (!CollectFiles(pattern, includeSubfolders, list)) {
    const QString text = (includeSubfolders ? QStringLiteral("No %1 files found (including subfolders)")
                                            : QStringLiteral("No %1 files found"))
                             .arg(pattern)
                             .left(260);
    kx::qt::MessageBox(this, text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  } else {
    for (int i = 0; i < list.FileCount(); ++i) {
      // The fallback to an empty string covers an index for which the list has no file.
      const std::string path = list.FileAt(i).value_or(std::string());
      SetStatusText(QStringLiteral("Checking file %1 ...").arg(Q(path)));
      // The same prefixed name is used to load, query and unload the module, so all three calls
      // mean the module of this very file.
      const std::string loadName = "SmiFile:" + path;
      bool loadedHere = true;
      if (!VltLoadModule(loadName.c_str())) {
        // A module that was loaded before is still usable and goes on to the query. Any other
        // error skips the file.
        if (VltGetLastError() != VLT_ERR_ALREADY_LOADED) continue;
        loadedHere = false;
      }
      VltModuleInfo info{};
      info.dwSize = 1300;
      if (VltGetModuleInfo(loadName.c_str(), &info) && registerFiles &&
          PrismRegisterMibModule(info.name, nullptr, path.c_str(), info.rootOid, nullptr, 0,
                                 overwrite ? 1 : 0))
        ++registered;
      // Only what this loop loaded is unloaded. A module that was loaded before may be in use
      // elsewhere, such as in an open tree window.
      if (loadedHere) (void)VltUnloadModule(loadName.c_str());
    }
    // Registrations that do not reach their files are gone at the next
    // start, though the list shows them now.
    const bool written = PrismWriteToRegistry() != 0;
    RefreshModuleList();
    if (registered > 0 && !written) {
      // The wait cursor is taken off while the box waits for the user and put on again afterwards,
      // so the restore at the end still has its partner: two sets and two restores in this case.
      QApplication::restoreOverrideCursor();
      kx::qt::MessageBox(this, QStringLiteral("Cannot save MIB module information to registry"),
                         QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
  }
  SetStatusText(QStringLiteral("Ready"));
  QApplication::restoreOverrideCursor();
  return registered;
}

void CMainFrame::StopBuild() {
  (void)build_->StopCompiler();
  RefreshMibWindows(true);
  // Turns the commands that PrepareBuild disabled back on, since a stopped run leaves nothing to
  // wait for. The windows and the list are then read again to show what was compiled before the
  // stop.
  SetReady(true);
  RefreshModuleList();
  RefreshMibWindows(true);
  SetStatusText(QStringLiteral("Ready"));
}

// Looks at the active view of each child frame, so windows of other kinds are passed over by the
// cast.
void CMainFrame::ClearSourceMarkers() {
  for (ChildFrame *child : ChildFrames())
    if (auto *view = dynamic_cast<CMibSourceView *>(child->GetActiveView())) view->ClearAllMarkers();
}

bool CMainFrame::CollectFiles(const QString &pattern, bool includeSubfolders, CCompile &job) {
  if (pattern.isEmpty()) return false;
  const qsizetype cut =
      std::max(pattern.lastIndexOf(QLatin1Char('/')), pattern.lastIndexOf(QLatin1Char('\\')));
  // A pattern without a slash gives a cut of -1: the folder becomes the current one, and the tail
  // below starts at 0 and so is the whole pattern.
  const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut + 1);
  const QString tail = pattern.mid(cut + 1);
  // "*.*" matches every name, with or without an extension.
  const QStringList filters{tail == QLatin1String("*.*") ? QStringLiteral("*") : tail};
  QDir dir(folder);
  bool added = false;
  const QFileInfoList files = dir.entryInfoList(filters, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo &file : files) {
    // A file the job refuses ends the collecting in this folder with false, even if earlier ones
    // were added. In a subfolder that false only means nothing is counted for it, and the caller
    // goes on with the next one.
    if (!job.AddFile(file.absoluteFilePath().toStdString())) return false;
    added = true;
  }
  if (!includeSubfolders) return added;
  // Subfolders depth first; a symbolic link to a folder is not followed.
  const QFileInfoList folders =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo &sub : folders) {
    // A link back to one of its parent folders would otherwise make the recursion run in a circle.
    if (sub.isSymLink()) continue;
    // The same tail goes down with each subfolder. One file found at any depth is enough to make
    // the result true.
    if (CollectFiles(sub.absoluteFilePath() + QLatin1Char('/') + tail, true, job)) added = true;
  }
  return added;
}

// ---------------------------------------------------------------------------
// Message walk

int CMainFrame::OpenMessageSource(const QString &file, int line) {
  // Both the general markers and the error marker are cleared in the open source windows, so that
  // just the line of the current message stands out afterwards.
  ClearSourceMarkers();
  for (ChildFrame *child : ChildFrames())
    if (auto *view = dynamic_cast<CMibSourceView *>(child->GetActiveView())) view->ClearErrorMarker();
  // The result is 2 when the source cannot be opened and 1 when it is shown. A caller walking the
  // messages must tell the two apart, as neither is zero.
  if (!app_.OpenSourceDocument(file, 0)) return 2;
  ChildFrame *top = MDIGetActive();
  if (auto *view = top ? dynamic_cast<CMibSourceView *>(top->GetActiveView()) : nullptr) {
    // The compiler counts the lines of the file; a long line the document
    // wrapped at opening is several lines here. Once the text was changed
    // the file's lines are no guide any more and the number is taken as is.
    CMibSourceDoc *doc = view->GetMibDoc();
    const int fileLine = line - 1;
    view->MarkErrorLine(doc && doc->IsAtSavedPos() ? doc->DocumentLineOfFileLine(fileLine) : fileLine);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Outside changes

void CMainFrame::CheckOutsideChanges() {
  // The boxes below run their own event loop, in which the application can lose and regain the
  // focus. That would start a second check over the same documents without this flag.
  if (checkingChanges_) return;
  checkingChanges_ = true;
  bool yesToAll = false;
  bool noToAll = false;
  // The documents are gathered first, because closing one changes the template lists being walked.
  // Guarded pointers are used since a document can be destroyed while a question is open; such an
  // entry then reads as null and is skipped.
  std::vector<QPointer<CMibSourceDoc>> docs;
  for (const auto &docTemplate : app_.DocTemplates())
    for (Document *doc : docTemplate->Documents())
      if (auto *source = dynamic_cast<CMibSourceDoc *>(doc)) docs.emplace_back(source);
  for (const QPointer<CMibSourceDoc> &doc : docs) {
    if (!doc) continue;
    const QString path = doc->GetPathName();
    // A time of 0 means that the file cannot be read now. That case goes to the question about
    // deleted files further down.
    const int64_t now = CMibSourceDoc::ReadFileTime(path);
    if (now != 0) {
      // Any other time is another program's change: a file put back from a
      // backup or moved over this one can carry an older time than the one
      // read at opening, and saving over it unasked would lose that file.
      if (doc->FileTime() == now) continue;
      // After Yes to all the box is not shown and reload is true; after No to all it is not shown
      // either and reload stays false. A plain Yes or No holds for this one file.
      bool reload = yesToAll;
      if (!yesToAll && !noToAll) {
        CMessageBoxEx box(
            QStringLiteral("File changed"),
            QStringLiteral("File %1 has been changed by another application. Do you want to reload it?")
                .arg(path),
            this);
        const int answer = box.exec();
        reload = answer == CMessageBoxEx::kYes || answer == CMessageBoxEx::kYesToAll;
        yesToAll = answer == CMessageBoxEx::kYesToAll;
        noToAll = answer == CMessageBoxEx::kNoToAll;
      }
      if (reload) {
        (void)doc->ReloadFile();
      } else {
        // The text kept in the editor now differs from the file, so it counts as modified and will
        // be offered for saving.
        doc->SetModifiedFlag(true);
      }
      // The new time is stored after either answer. Without it the same change would be asked
      // about again the next time Loom becomes active.
      doc->RememberFileTime();
      continue;
    }
    // A stored time of 0 means no file was known to be there, as for a source not yet saved, so
    // there is no loss to report.
    if (doc->FileTime() == 0) continue;
    const int answer = kx::qt::MessageBox(
        this,
        QStringLiteral(
            "File %1 has been deleted or is no longer available.\nDo you want to keep the file open in "
            "the editor?\nSelect \"Yes\" to keep the file, \"No\" to close it.")
            .arg(path),
        QStringLiteral("File changed"), kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION);
    if (answer == IDYES) {
      doc->SetModifiedFlag(true);
      // Stores the state of the missing file in the same way, so that the user who keeps the text
      // is not asked at each return to Loom.
      doc->RememberFileTime();
    } else {
      CloseDeletedSource(doc);
    }
  }
  checkingChanges_ = false;
}

// Brings the module list in line with the missing file before the document goes. The caller must
// have the user's consent, since changes in the text are dropped.
void CMainFrame::CloseDeletedSource(CMibSourceDoc *doc) {
  const std::string path = doc->GetPathName().toStdString();
  // The first registered module whose source this was.
  // The roster's calls answer 1 for success.
  const int32_t count = PrismGetNumberOfModules();
  for (int32_t i = 0; i < count; ++i) {
    // The buffers start as zeros and each call is given one byte less than the size, so the text
    // ends in a zero even if it fills the room it was given.
    char name[256] = {};
    char source[4096] = {};
    char database[4096] = {};
    if (!PrismEnumMibModule(i, ROSTER_ITEM_NAME, name, sizeof name - 1, nullptr) ||
        !PrismEnumMibModule(i, ROSTER_ITEM_SOURCE_PATH, source, sizeof source - 1, nullptr) || path != source)
      continue;
    const bool hasDatabase =
        PrismEnumMibModule(i, ROSTER_ITEM_DATABASE_PATH, database, sizeof database - 1, nullptr) &&
        database[0] != '\0';
    // A module that still has a database stays registered and loses just its source path. One with
    // neither source nor database is removed altogether, and then its record among the compiled
    // databases goes too.
    if (hasDatabase) {
      (void)PrismUnregisterMibModule(name, ROSTER_FORGET_SOURCE, nullptr);
    } else if (PrismUnregisterMibModule(name, ROSTER_REMOVE_MODULE, nullptr)) {
      (void)build_->Jobs().Databases().Remove(name);
    }
    (void)PrismWriteToRegistry();
    RefreshModuleList();
    // Stops at the first match. Going on would also be unsound, as a removal can shift the indexes
    // the loop counts by.
    break;
  }
  // The user chose to drop the text, so it must no longer count as unsaved. The document pointer
  // is not to be used after the close that follows.
  doc->SetModifiedFlag(false);
  doc->OnCloseDocument();
}

bool CMainFrame::event(QEvent *event) {
  return MdiFrame::event(event);
}

// ---------------------------------------------------------------------------
// Closing

bool CMainFrame::ConfirmUnsavedDatabases() {
  // A reference and not a copy, so the second loop sees which databases the save dialog has marked
  // as saved.
  CListOfOutputDatabases &databases = build_->Jobs().Databases();
  bool unsaved = false;
  for (int i = 0; i < databases.GetCount(); ++i)
    if (!databases.GetAt(i)->saved) unsaved = true;
  if (!unsaved) return true;
  const int answer =
      kx::qt::MessageBox(this, QString::fromLatin1(kUnsavedDatabasesText), QStringLiteral("Save"),
                         kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONWARNING);
  // False means that Loom must stay open. Cancel gives it directly, No gives true and lets the
  // unsaved databases go, and Yes depends on what is left after SaveMibs.
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  SaveMibs();
  // The save dialog may close with some left unsaved (its Close, or a Cancel
  // in its folder question): the user asked to keep them, so Loom stays.
  for (int i = 0; i < databases.GetCount(); ++i)
    if (!databases.GetAt(i)->saved) return false;
  return true;
}

// The questions come first and the lasting steps last. The databases are asked about, the base
// class deals with the child windows, and only after both agree are the layout and the aliases
// stored.
void CMainFrame::closeEvent(QCloseEvent *event) {
  if (build_->settings.warnNotSaved == 1 && !ConfirmUnsavedDatabases()) {
    event->ignore();
    return;
  }
  MdiFrame::closeEvent(event);
  // The base class may have refused the close, for example over a modified source. Loom then goes
  // on running and nothing is stored yet.
  if (!event->isAccepted()) return;
  SaveWindowState();
  // The aliases added during the run (the missing-module answers among them)
  // reach the registry now, while a refusal can still be shown.
  const std::string message = AliasApplyMessage(build_->ModuleSources().ApplyChanges());
  if (!message.empty())
    kx::qt::MessageBox(this, Q(message), QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// The runner's host

void CMainFrame::AppendOutput(std::string_view text) {
  OutputView().AppendOutput(text);
}

void CMainFrame::SetReady(bool ready) {
  ready_ = ready;
}

// Only windows that really held the module are refreshed, so the others keep their trees
// undisturbed.
void CMainFrame::RemoveModuleFromMibWindows(const std::string &module, bool deleteRecord) {
  for (CMibFrame *window : MibWindows()) {
    if (window->RemoveModule(module, true, deleteRecord, false)) (void)window->Refresh(false);
  }
}

void CMainFrame::ForgetCompiledDatabaseInMibWindows(const std::string &module,
                                                    const std::string &compiledDatabase) {
  // A compile that left no database has no record of that kind in the windows.
  if (compiledDatabase.empty()) return;
  for (CMibFrame *window : MibWindows()) {
    // A window that also holds the module by name keeps that record alone.
    const bool named = window->FindLoadedModule(module) != nullptr;
    // The third argument is the same deleteRecord as above. With the module also held by name it
    // is true and the compiled record goes for good; otherwise the record is kept and the last
    // argument is true instead.
    if (window->RemoveModule(compiledDatabase, true, named, !named)) (void)window->Refresh(false);
  }
}

void CMainFrame::RefreshMibWindows(bool keepSelection) {
  for (CMibFrame *window : MibWindows()) {
    if (!keepSelection) window->ClearTreeSelections();
    (void)window->Refresh(true);
  }
}

bool CMainFrame::OpenMibTreeWindow() {
  return NewMibWindow() != nullptr;
}

// Uses the tree window that was active last and makes a new one if there is none. The result tells
// whether the module was added, not whether a window was opened.
bool CMainFrame::AddModuleToMibWindow(const std::string &module, const std::string &databasePath) {
  const std::vector<CMibFrame *> windows = MibWindows();
  CMibFrame *window = windows.empty() ? NewMibWindow() : windows.front();
  if (!window) return false;
  const int added = window->AddModule(module, databasePath, true);
  (void)window->Refresh(false);
  return added != 0;
}

std::vector<CMibFrame *> CMainFrame::MibWindows() const {
  std::vector<CMibFrame *> windows;
  // Qt lists the windows with the latest activated one at the end. Walking backwards puts that one
  // first, which is why AddModuleToMibWindow can simply take the front.
  const QList<QMdiSubWindow *> order = MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (auto *window = dynamic_cast<CMibFrame *>(*it)) windows.push_back(window);
  return windows;
}

// Makes the document, the frame and the view through the template, sets the frame up and then
// shows it. The template and the host's callbacks are made at the first call and shared by the
// later windows, so the callbacks must read the current state and not keep copies.
CMibFrame *CMainFrame::NewMibWindow() {
  RegisterMibTreeClasses();
  if (!mibTemplate_) {
    mibTemplate_ = std::make_unique<DocTemplate>(
        QString::fromLatin1(CMibDoc::kDocString), QString::fromLatin1(CMibDoc::kRuntimeClassName),
        QString::fromLatin1(CMibFrame::kRuntimeClassName), QString::fromLatin1(CMyArbor::kRuntimeClassName));
    mibHost_.sourcePathOf = [this](const std::string &module) {
      const CMibModule *record = moduleBar_->ModuleList().Rows().Records().Find(module);
      // A module that is not in the list gives an empty path, which callers have to treat as no
      // source known.
      return record ? record->SourcePath() : std::string();
    };
    mibHost_.openSource = [this](const QString &path, int line) {
      (void)app_.OpenSourceDocument(path, line);
    };
    mibHost_.groupModules = [this](const QString &group) {
      kx::CListOfModuleGroups &groups = moduleBar_->GroupView().Groups();
      const kx::CModuleGroup *found = groups.FindGroup(group.toStdString());
      // A name that is not UTF-8 in the file arrives as the view shows it.
      if (!found) found = kx::ui::FindGroupShownAs(groups, group, Qt::CaseInsensitive);
      return found ? found->Modules() : std::vector<std::string>();
    };
    mibHost_.status = [this](const QString &text) { SetStatusText(text); };
    mibHost_.panes = [this](const QStringList &panes) { SetModulePanes(panes); };
    mibHost_.warn = [this](const QString &text, const QString &caption) {
      (void)kx::qt::MessageBox(this, text, caption, kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    };
    mibHost_.detectSourceChanges = [this] { return build_->settings.detectSmidbChange != 0; };
    mibHost_.sourceInJobs = [this](const std::string &source, uint32_t checksum) {
      return build_->Jobs().IsSourceKnown(source, checksum);
    };
    mibHost_.askSourceChanged = [this](const QString &source) {
      CMessageBoxEx box(QString::fromLatin1(kSourceChangedCaption),
                        QString::fromLatin1(kSourceChangedText).arg(source), this);
      return box.exec();
    };
    mibHost_.ready = [this] { return ready_; };
    // The row is compared as a 64-bit number before it is narrowed to int. Narrowed first, a row
    // of 4294967296 would become 0 and name the wrong module; here it fails the test and gives an
    // empty name.
    mibHost_.registeredModuleAt = [this](uint64_t row) {
      const CMibModule *record = row < static_cast<uint64_t>(moduleBar_->ModuleList().Rows().rowCount())
                                     ? moduleBar_->ModuleList().Rows().Record(static_cast<int>(row))
                                     : nullptr;
      return record ? record->Name() : std::string();
    };
    mibHost_.groupOfDragItem = [this](uint64_t item) {
      return moduleBar_->GroupView().GroupOfDragItem(item);
    };
    mibHost_.storeToGroup = [this](const std::vector<std::string> &modules) {
      return StoreModulesToGroup(modules);
    };
    mibHost_.showModuleProperties = [this](const std::string &module, const std::string &database) {
      const CMibModule *record = moduleBar_->ModuleList().Rows().Records().Find(module);
      if (!record) return false;
      CModulePropertiesDlg dialog(*this, false, false, this);
      dialog.identity = Q(record->Name());
      dialog.rootOid = Q(record->RootOid());
      dialog.sourcePath = Q(record->SourcePath());
      // A database named by the caller goes before the registered one, so the dialog can describe
      // the compiled copy shown in a tree window.
      dialog.databasePath = Q(database.empty() ? record->DatabasePath() : database);
      (void)dialog.exec();
      return true;
    };
    mibHost_.recompile = [this](const std::vector<std::string> &sources) {
      // While a compile runs the job waits its turn, and the run keeps its output.
      if (!build_->Jobs().IsRunning() && !PrepareBuild(true, true)) return false;
      auto job = std::make_shared<CModuleCompile>(*build_);
      for (const std::string &source : sources) (void)job->AddFile(source);
      (void)build_->Jobs().Append(job);
      (void)build_->Jobs().Start();
      return true;
    };
    // Read when the callback is called, so a printout follows the options as they are then. Each
    // switch counts as on only with the value 1.
    mibHost_.printSettings = [this] {
      const CBuildSettings &settings = build_->settings;
      return TreePrintSettings{settings.printGroupSyntax == 1, settings.printGroupSyntaxType,
                               settings.printGroupOid == 1,    settings.printGroupObjectType == 1,
                               settings.printGroupAccess == 1, settings.printGroupStatus == 1};
    };
  }
  kx::docview::Document *document = mibTemplate_->CreateNewDocument();
  if (!document) return nullptr;
  ChildFrame *child = mibTemplate_->CreateNewFrame(document);
  auto *window = dynamic_cast<CMibFrame *>(child);
  // If the frame is not of the expected class, the parts are taken down in order: the frame first,
  // then the document is removed from the template and deleted. Deleting a null frame does
  // nothing, so a failed creation takes the same path.
  if (!window) {
    delete child;
    mibTemplate_->RemoveDocument(document);
    delete document;
    return nullptr;
  }
  // The window keeps a pointer to the frame's one host object. It is set before
  // InitialUpdateFrame, because the views may already need the callbacks during their first
  // update.
  window->SetHost(&mibHost_);
  window->SetCreateNewTab(build_->settings.createNewTab != 0);
  window->SetExpandSelection(build_->settings.mibTreeExpand == 1);
  // Tree style: classic (0) and modern with lines (2) join the items with
  // lines; modern (1) draws none.
  window->SetBranchLines(build_->settings.vistaTreeStyle != 1);
  AddChildFrame(window);
  // The number goes up with each window made and is not given back when one closes, so two windows
  // of one run do not share a title.
  document->SetTitle(QStringLiteral("MIB Group%1").arg(++mibWindowNumber_));
  mibTemplate_->InitialUpdateFrame(window, document, true);
  return window;
}

void CMainFrame::RefreshModuleList() {
  if (!moduleBar_) return;
  (void)moduleBar_->ModuleList().RefreshList();
  // The counts change with the registrations: they are written again while
  // the list has the focus or its panes are the ones shown, but not over a
  // MIB tree window's panes.
  const bool listPanesShown = GetStatusBar()->PaneCount() == 4 &&
                              GetStatusBar()->GetPaneText(2).startsWith(QStringLiteral("Compiled:"));
  // The number of panes alone would not do, as the source windows and the empty frame have four as
  // well. The text "Compiled:" in the third pane tells the module list's panes from those.
  if (moduleBar_->ModuleList().HasFocusFlag() || listPanesShown)
    moduleBar_->ModuleList().UpdateStatusPanes(true);
}

// ---------------------------------------------------------------------------
// The module bar's requests

void CMainFrame::OpenSource(const QString &path) {
  (void)app_.OpenSourceDocument(path, 0);
}

// The titles stand in the order of MibWindows. AddModulesToWindow and AddGroupToWindow read their
// index in the same order, so position 1 here is window 1 there as long as no other window is
// activated in between.
QStringList CMainFrame::MibWindowTitles() const {
  QStringList titles;
  for (CMibFrame *window : MibWindows()) titles << window->windowTitle();
  return titles;
}

bool CMainFrame::OpenModulesInNewWindow(const std::vector<std::string> &modules) {
  CMibFrame *window = NewMibWindow();
  if (!window) return false;
  // Starts at 1 so that an empty list counts as success. The first module that cannot be added
  // ends the loop, but those before it stay, and the refresh below shows them.
  int added = 1;
  for (const std::string &module : modules)
    if (!(added = window->AddModule(module, {}, false))) break;
  (void)window->Refresh(false);
  return added != 0;
}

bool CMainFrame::AddModulesToWindow(int index, const std::vector<std::string> &modules) {
  const std::vector<CMibFrame *> windows = MibWindows();
  // The index comes from a list of titles made earlier, and a window may have been closed since
  // then.
  if (index < 0 || index >= static_cast<int>(windows.size())) return false;
  CMibFrame *window = windows[static_cast<size_t>(index)];
  int added = 1;
  for (const std::string &module : modules)
    if (!(added = window->AddModule(module, {}, false))) break;
  (void)window->Refresh(false);
  // Activating comes last; it moves this window to the front of the order MibWindows returns, so
  // an index taken before is no longer valid.
  MDIActivate(window);
  return added != 0;
}

bool CMainFrame::OpenGroupInNewWindow(const QString &group) {
  CMibFrame *window = NewMibWindow();
  if (!window) return false;
  const int added = window->AddGroup(group);
  (void)window->Refresh(false);
  return added != 0;
}

bool CMainFrame::AddGroupToWindow(int index, const QString &group) {
  const std::vector<CMibFrame *> windows = MibWindows();
  // The same check as in AddModulesToWindow, as the index comes from the same list of titles.
  if (index < 0 || index >= static_cast<int>(windows.size())) return false;
  CMibFrame *window = windows[static_cast<size_t>(index)];
  const int added = window->AddGroup(group);
  (void)window->Refresh(false);
  MDIActivate(window);
  return added != 0;
}

// The first entry of the list is not written: pane 0 keeps the message that was there, and the
// loop starts at 1. An empty list still leaves one pane, so the message always has its place.
void CMainFrame::SetModulePanes(const QStringList &panes) {
  const QString message = GetStatusBar()->GetPaneText(0);
  // The registered-module list has four panes (message, modules, compiled,
  // selected), a MIB tree window's list three: no pane of the other is left.
  (void)SetStatusIndicators(std::vector<int>(static_cast<size_t>(std::max<qsizetype>(panes.size(), 1)), ID_SEPARATOR));
  GetStatusBar()->SetPaneText(0, message);
  // The width holds the text with the panes' padding (12) and frame.
  for (int i = 1; i < panes.size() && i < GetStatusBar()->PaneCount(); ++i) {
    GetStatusBar()->SetPaneWidth(i, GetStatusBar()->fontMetrics().horizontalAdvance(panes[i]) + 16);
    GetStatusBar()->SetPaneText(i, panes[i]);
  }
  colorStatus_->Attach();
}

// The caller's options are written only after the dialog was accepted; a cancel returns false and
// leaves them as they were.
bool CMainFrame::AskDeleteOptions(DeleteOptions *options) {
  CRemoveModuleDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return false;
  options->database = dialog.database;
  options->source = dialog.source;
  options->registration = dialog.registry;
  return true;
}

FailureAnswer CMainFrame::AskFailure(const QString &text) {
  // The second button, Retry, is the default, so pressing Enter without reading does not abort or
  // skip anything. An answer other than Abort or Retry counts as Ignore.
  switch (kx::qt::MessageBox(this, text, QStringLiteral("Error"),
                             kx::qt::MB_ABORTRETRYIGNORE | kx::qt::MB_ICONERROR | kx::qt::MB_DEFBUTTON2)) {
    case kx::qt::IDABORT:
      return FailureAnswer::kAbort;
    case kx::qt::IDRETRY:
      return FailureAnswer::kRetry;
    default:
      return FailureAnswer::kIgnore;
  }
}

// Changes only the record it is given, and only after the dialog was accepted. Writing the change
// to the registry is left to the caller. A path of nothing but blanks counts as emptied.
bool CMainFrame::EditModule(CMibModule &record, bool isNew) {
  // A new module names itself; an existing one keeps its name.
  CModulePropertiesDlg dialog(*this, true, isNew, this);
  dialog.identity = Q(record.Name());
  dialog.rootOid = Q(record.RootOid());
  dialog.sourcePath = Q(record.SourcePath());
  dialog.databasePath = Q(record.DatabasePath());
  if (dialog.exec() != QDialog::Accepted) return false;
  if (isNew) record.SetName(dialog.identity.toStdString());
  // A path emptied in the dialog is cleared (the setters keep a path when
  // given none).
  if (dialog.sourcePath.trimmed().isEmpty())
    record.ClearSourcePath();
  else
    record.SetSourcePath(dialog.sourcePath.toStdString());
  if (dialog.databasePath.trimmed().isEmpty())
    record.ClearDatabasePath();
  else
    record.SetDatabasePath(dialog.databasePath.toStdString());
  return true;
}

// Hooks up the dialogs' callbacks. Those stored in the frame capture it, so they are valid only
// during its life.
void CMainFrame::ConnectModuleDialogs() {
  // Folder prompts of the dialogs go through the suite's folder browser.
  SetFolderChooser([](QWidget *parent, const QString &title, const QString &start) {
    kx::ui::CFolderDialog dialog(
        title, start, parent,
        kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle);
    // An empty string stands for a cancelled choice, so callers must not take it for a folder.
    return dialog.DoModal() == kx::ui::CFolderDialog::kChosen ? dialog.Folder() : QString();
  });
  // "Store modules to group" of the compiled-modules dialog: the name from
  // the groups there are, each change one locked read-change-write.
  storeGroup = [this](const std::vector<std::string> &modules) {
    // A local bundle of three steps for StoreRowsToGroup: ask for the name, test whether it
    // exists, and store. The list is loaded anew in each step, because another program may change
    // the group file while a dialog is open.
    GroupStore groups;
    groups.askName = [](QWidget *parent) {
      kx::CListOfModuleGroups list;
      (void)list.Load();
      QStringList names;
      for (const auto &group : list.Groups()) names << Q(group->Name());
      kx::ui::CGroupNameDlg dialog(QStringLiteral("Group name:"), names, parent);
      return dialog.exec() == QDialog::Accepted ? dialog.Name() : QString();
    };
    groups.exists = [](const QString &name) {
      kx::CListOfModuleGroups list;
      // A file that cannot be loaded counts as not holding the group, so no question about
      // replacing is based on it.
      return list.Load() && list.FindGroup(name.toStdString()) != nullptr;
    };
    groups.store = [this](const QString &name, const std::vector<std::string> &names) {
      kx::CListOfModuleGroups list;
      const kx::GroupChange change = list.ReplaceGroup(name.toStdString(), names);
      if (change == kx::GroupChange::WriteFailed)
        ShowError(QString::fromLatin1(kGroupsWriteFailedText));
      else if (change != kx::GroupChange::Done)
        ShowError(QString::fromLatin1(kGroupsBusyText));
      // The group view shows the file as it is now, the new group among them.
      if (moduleBar_) moduleBar_->GroupView().Refresh();
    };
    return StoreRowsToGroup(this, groups, modules);
  };
}

bool CMainFrame::AskYesNo(const QString &text, const QString &caption) {
  return kx::qt::MessageBox(this, text, caption, kx::qt::MB_YESNO | kx::qt::MB_ICONWARNING) == kx::qt::IDYES;
}

void CMainFrame::ShowError(const QString &text) {
  kx::qt::MessageBox(this, text, QStringLiteral("Loom"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

// Saving is done in the dialog. ConfirmUnsavedDatabases therefore checks the databases afterwards
// instead of relying on a result from here.
void CMainFrame::SaveMibs() {
  CModulesListDlg dialog(*this, this);
  (void)dialog.exec();
}

MissingModuleAnswer CMainFrame::AskMissingModule(const std::string &module) {
  CModuleEditDlg dialog(*this, CModuleEditDlg::kImportMode, this);
  dialog.identity = Q(module);
  const int result = dialog.exec();
  MissingModuleAnswer answer;
  // An ending other than OK or Skip, such as closing the window, counts as Cancel.
  answer.choice = result == QDialog::Accepted ? MissingModuleAnswer::kOk
                  : result == kIdSkip         ? MissingModuleAnswer::kSkip
                                              : MissingModuleAnswer::kCancel;
  // The fields are copied whatever the choice was, so the caller has to look at the choice before
  // it uses the alias or the path.
  answer.aliased = dialog.aliased;
  answer.alias = dialog.aliasTarget.toStdString();
  answer.sourcePath = dialog.sourcePath.toStdString();
  return answer;
}

QStringList CMainFrame::ModuleListNames() {
  // The module list's names in the order it shows them (sorted as the user
  // sorted it), not the registry's own order.
  QStringList names;
  if (!moduleBar_) return names;
  const CModuleRows &rows = moduleBar_->ModuleList().Rows();
  for (int row = 0; row < rows.rowCount(); ++row)
    if (const CMibModule *record = rows.Record(row)) names << QString::fromStdString(record->Name());
  return names;
}

// Goes through the documents of each template and picks out the MIB sources, so open windows take
// on new colours without being reopened.
void CMainFrame::RecolorSourceViews() {
  for (const auto &docTemplate : app_.DocTemplates())
    for (Document *doc : docTemplate->Documents())
      if (auto *source = dynamic_cast<CMibSourceDoc *>(doc)) source->Recolor();
}

int CMainFrame::SaveModuleDatabase(const std::string &module, const std::string &database,
                                   const std::string &target) {
  // Returns 0 when saved, 1 when the user ignores the failure and -1 when the user aborts. Retry
  // runs the loop again from the start, so both the registration and the database file are looked
  // at afresh.
  for (;;) {
    // A module the registry does not hold (its registration failed) cannot
    // be saved either: said in the same box rather than passed over.
    const bool registered = PrismFindMibModule(module.c_str()) >= 0;
    // The copy replaces an existing database only once it is whole, so a
    // full disk leaves the old one as it was; readable by everyone, written
    // only by its owner.
    std::string bytes;
    // The tests run in order, so an unregistered module or an unreadable database ends before the
    // target is touched.
    if (registered && kx::ReadFileBytes(database, bytes) &&
        kx::WriteFileAtomic(target, bytes, kx::kSharedFileMode)) {
      // The registration changes in memory and the list's line with it; the
      // caller writes the registrations once the saving is done (reading
      // them all again after each module made a save of hundreds of
      // modules in a big installation take minutes).
      (void)CModuleList::RegisterDatabasePath(module, target);
      if (moduleBar_) (void)moduleBar_->ModuleList().Rows().SetDatabasePath(module, target);
      return 0;
    }
    // Both names are put in by a single call to arg. With two calls, a "%2" inside a module name
    // would be taken for the second placeholder.
    const int answer = kx::qt::MessageBox(
        this, QStringLiteral("Cannot save module: %1 to %2 !").arg(Q(module), Q(target)).left(512),
        QStringLiteral("Error"), kx::qt::MB_ABORTRETRYIGNORE | kx::qt::MB_ICONERROR | kx::qt::MB_DEFBUTTON2);
    if (answer == kx::qt::IDIGNORE) return 1;
    // Whatever is neither Ignore nor Retry counts as Abort, which tells the caller to stop with
    // the remaining modules too.
    if (answer != kx::qt::IDRETRY) return -1;
  }
}

bool CMainFrame::StoreModulesToGroup(const std::vector<std::string> &modules) {
  // Without the callback that ConnectModuleDialogs sets, the answer is false, as if nothing had
  // been stored.
  return storeGroup ? storeGroup(modules) : false;
}

void CMainFrame::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  const UINT style = icon == MessageIcon::kError     ? kx::qt::MB_ICONERROR
                     : icon == MessageIcon::kWarning ? kx::qt::MB_ICONWARNING
                                                     : kx::qt::MB_ICONINFORMATION;
  kx::qt::MessageBox(this, Q(text), Q(caption), kx::qt::MB_OK | style);
}

// Two conditions must hold: the manual is a file that exists now, and the system has a viewer for
// it. The menu item's update and its command both ask here, so they cannot follow different rules.
bool CMainFrame::IsUserManualViewerAvailable() const {
  if (userManualPath_.isEmpty() || !QFileInfo(userManualPath_).isFile()) return false;
  // The viewer is looked up once and kept, because this runs at each update of the menu item. A
  // viewer installed while Loom is running is therefore not noticed if none was found before.
  if (!pdfViewer_) pdfViewer_ = kx::qt::DefaultPdfViewer();
  return !pdfViewer_->isEmpty();
}

// Tries the configured path, then the first candidate, then the second, for the help file and the
// manual alike. What it settles on is written back to the profile, so the next start begins with
// that path.
void CMainFrame::LocateHelpFiles() {
  CBuildSettings &settings = build_->settings;
  const BuildPaths &paths = build_->Paths();
  helpAvailable_ = false;
  if (settings.helpPath.empty()) settings.helpPath = paths.helpCandidates[0];
  if (settings.userManualFile.empty()) settings.userManualFile = paths.manualCandidates[0];
  // A path the file system refuses (too long, say) counts as missing.
  auto exists = [](const std::string &path) {
    // The overload with an error code reports a failure as false, where the other one would throw
    // an exception in the middle of the frame's constructor.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
  };
  if (exists(settings.helpPath)) {
    helpAvailable_ = true;
  } else {
    settings.helpPath = paths.helpCandidates[0];
    if (!exists(settings.helpPath)) settings.helpPath = paths.helpCandidates[1];
    // If no candidate exists either, the path stays at the second one and this flag is false,
    // which disables the Help Topics command.
    helpAvailable_ = exists(settings.helpPath);
  }
  // The manual has no flag of its own. IsUserManualViewerAvailable checks the file each time, so a
  // manual copied there later becomes available without a restart.
  if (!exists(settings.userManualFile)) {
    settings.userManualFile = paths.manualCandidates[0];
    if (!exists(settings.userManualFile)) settings.userManualFile = paths.manualCandidates[1];
  }
  (void)build_->Profile().WriteString(kSettingsSection, "Help Path", settings.helpPath);
  (void)build_->Profile().WriteString(kSettingsSection, "User manual file", settings.userManualFile);
  userManualPath_ = Q(settings.userManualFile);
}

// Takes over the options that need more than a stored value. The manual's path is kept in a member
// of its own, so changing the setting alone would leave the menu command with the old file.
void CMainFrame::SettingsApplied(const std::string &manualPath, bool printLineNumbers) {
  userManualPath_ = Q(manualPath);
  // The next printout of any source window follows the setting.
  kx::editor::CSourceEditorState::Current().SetOption(kx::editor::PrintLineNumbers, printLineNumbers);
}

}  // namespace loom
