// Atlas's main frame.
#include "atlasshell/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <map>
#include <memory>

#include "atlasdocs/MibGroupHtmlView.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasrfcui/RfcWizard.h"
#include "atlassettings/AtlasSettings.h"
#include "atlasshell/AtlasApp.h"
#include "atlasshell/DependWindowsHost.h"
#include "atlasshell/ListCommandHost.h"
#include "atlasshell/MainCommands.h"
#include "atlasshell/PrefPages.h"
#include "atlasshell/QueryWindows.h"
#include "atlasshell/SmallDialogs.h"
#include "atlasshell/SplashWnd.h"
#include "editor/TipDlg.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/IconSet.h"
#include "kxqt/MessageBox.h"
#include "kxqt/MessagePump.h"
#include "kxqt/PdfViewer.h"
#include "kxqt/QtText.h"
#include "kxqt/RichText.h"
#include "kxui/Accelerators.h"
#include "kxui/SizingBar.h"

namespace atlas {

using namespace kx::docview;

namespace {

using kx::qt::Q;

// The project's own tool-bar images by command.
QString IconName(int id) {
  static const std::map<int, const char *> kIcons = {
      {57600, "new"},       {57601, "open"},      {57603, "save"},       {32823, "compare"},
      {32803, "magnifier"}, {57635, "delete"},    {57634, "copy"},       {57637, "document"},
      {57642, "check-all"}, {57636, "magnifier"}, {32780, "next"},       {32914, "pencil"},
      {32773, "maximize"},  {32774, "restore"},   {32779, "module"},     {32778, "info"},
      {57607, "print"},     {32906, "options"},   {57670, "help"},       {33010, "go-main"},
      {32771, "stack"},     {32772, "compare"},   {32790, "document"},   {32795, "properties"},
      {32905, "pdf"},       {32900, "star"},      {32929, "books-open"}, {32815, "refresh"},
  };
  auto it = kIcons.find(id);
  return it == kIcons.end() ? QString() : QString::fromLatin1(it->second);
}

// The text of a menu item without its key, for tool tips and buttons.
QString PlainText(const char *text) {
  QString plain = QString::fromLatin1(text);
  plain = plain.left(plain.indexOf(QLatin1Char('\t')) < 0 ? plain.size() : plain.indexOf(QLatin1Char('\t')));
  return plain.remove(QLatin1Char('&'));
}

// The most panes a view names by text.
constexpr int kMostNamedPanes = 8;

// The commands of later windows: shown, disabled until those windows land.
constexpr int kLaterCommands[] = {32878, 32881, 32800, 32771, 32772, 32790, 32831, 32896,
                                  32901, 32804, 32931, 32850, 32851, 32837, 32986, 32935,
                                  33002, 32798, 32796, 32797, 32815, 32795};

}  // namespace

CMainFrame::CMainFrame(CAtlasApp &app, const QString &programFile)
    : MdiFrame(app), app_(app), programFile_(programFile) {
  setObjectName(QStringLiteral("CMainFrame"));
  SetBaseTitle(QStringLiteral("Atlas"));
  resize(1000, 720);
  (void)MdiFrame::SetStatusIndicators(MainIndicators());
  GetStatusBar()->setMinimumHeight(21);
  listCommands_ = std::make_unique<CListCommandHost>(app_, *this);
  BuildToolBar();
  InstallQueryResultsPages();
  CreateBars();
  queryWindows_ = std::make_unique<CQueryWindows>(app_, *this);
  // The lists' query commands show the query window over their modules.
  listCommands_->Commands().mibQuery = [this](const IModuleList *list, const std::vector<std::string> &modules) {
    (void)queryWindows_->Show(list ? &modules : nullptr);
  };
  HookModuleWindows();
  MapCommands();
  SetDefaultMenuBuilder([this](QMenuBar *menuBar) { BuildMenu(menuBar); });
  if (!kx::ui::CKXSCBar::GlobalLoadState(this, QString::fromLatin1(kBarsProfile)) &&
      ReadSetting(app_.GetProfile(), settings::kShowDetailsBar) == 0) {
    // Without a usable bar layout the details bar is shown as it was last saved.
    ShowControlBar(detailsBar_, false, false);
  }
  CSplashWnd::EnableSplashScreen(ReadSetting(app_.GetProfile(), settings::kSplashAtStartup) != 0);
  CSplashWnd::SetPicture(kSplashSize, PaintAtlasSplash);
  SetAcceptDropFiles(true);
  userManualPath_ = InitUserManualPath(app_.GetProfile(), programFile_);
  askDroppedFiles = [this](const QStringList &files) {
    CDroppedFilesDlg dialog(this);
    for (const QString &file : files) (void)dialog.AddFile(file);
    return dialog.exec() == QDialog::Accepted ? dialog.Choice() : int(CDroppedFilesDlg::kNone);
  };
  SetShellServices(this);
}

CMainFrame::~CMainFrame() {
  queryWindows_.reset();
  if (Shell() == this) SetShellServices(nullptr);
  UnhookModuleWindows();
}

void CMainFrame::OnActiveChildChanged(kx::docview::ChildFrame *frame) {
  MdiFrame::OnActiveChildChanged(frame);
  if (frame) {
    // The counters of another window (a compare closed or left behind) do
    // not stay under this one; a view of this window that took the focus
    // before the window was made active keeps its panes.
    if (viewPanes_ && paneWindow_ != frame) ShowFramePanes();
    return;
  }
  // A window being closed is still listed while the area tells of it: the
  // panes are put back once it has gone.
  QTimer::singleShot(0, this, [this] {
    if (!MDIGetActive() && ChildFrames().empty()) ShowFramePanes();
  });
}

void CMainFrame::NoteViewPanes() {
  // The window of the view that has the focus; for a bar's view, or when
  // nothing has the focus, the active window's.
  const kx::docview::ChildFrame *window = nullptr;
  for (QWidget *widget = QApplication::focusWidget(); widget && !window; widget = widget->parentWidget())
    window = dynamic_cast<kx::docview::ChildFrame *>(widget);
  paneWindow_ = window ? window : MDIGetActive();
  viewPanes_ = true;
}

void CMainFrame::ShowFramePanes() {
  viewPanes_ = false;
  paneWindow_ = nullptr;
  if (!MdiFrame::SetStatusIndicators(MainIndicators())) return;
  paneTexts_.clear();
  lineColumnText_.clear();
  // The key panes are written again when their state is next read.
  for (int pane = 1; pane < GetStatusBar()->PaneCount(); ++pane) GetStatusBar()->SetPaneText(pane, QString());
}

const std::vector<int> &CMainFrame::MainIndicators() {
  static const std::vector<int> kPanes = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_INDICATOR_SCRL};
  return kPanes;
}

const std::vector<int> &CMainFrame::EditorIndicators() {
  static const std::vector<int> kPanes = {ID_SEPARATOR, ID_INDICATOR_LINECOL, ID_INDICATOR_OVR,
                                          ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
  return kPanes;
}

void CMainFrame::SetEditorIndicators() {
  if (GetStatusBar()->Indicators() == EditorIndicators()) {
    NoteViewPanes();
    return;
  }
  if (!MdiFrame::SetStatusIndicators(EditorIndicators())) return;
  NoteViewPanes();
  // The line pane has no text of its own to be measured by: it is made as
  // wide as the longest position it shows, with room for its frame.
  GetStatusBar()->SetPaneWidth(
      1, GetStatusBar()->fontMetrics().horizontalAdvance(QStringLiteral("Ln 99999, Col 9999")) + 12);
}

void CMainFrame::SetLineColumnIndicator(qint64 position, bool show) {
  // Both sets have a message pane first; the line pane is the editor set's
  // second, so the set is checked by its panes, not by their number.
  SetEditorIndicators();
  const int line = static_cast<int>(position >> 32), column = static_cast<int>(position & 0xFFFFFFFF);
  lineColumnText_ = show ? QStringLiteral("Ln %1, Col %2").arg(line + 1).arg(column + 1) : QString();
  GetStatusBar()->SetPaneText(1, lineColumnText_);
}

void CMainFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Standard"));
  toolBar_->setObjectName(QStringLiteral("ToolBar101"));
  toolBar_->setIconSize(QSize(20, 20));
  // The buttons' pictures are drawn while the rest of the frame is built.
  QStringList pictures;
  for (int id : MainToolBar())
    if (id != 0 && !IconName(id).isEmpty()) pictures << IconName(id);
  kx::qt::PrefetchIcons(pictures, 20);
  for (int id : MainToolBar()) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    const char *menu = MenuText(id);
    QString text = *menu ? PlainText(menu) : QString();
    if (text.isEmpty()) {
      static const std::map<int, const char *> kTips = {
          {57603, "Save"},       {57635, "Cut"},      {57634, "Copy"},      {57637, "Paste"},
          {57642, "Select All"}, {57636, "Find"},     {32780, "Find Next"}, {32914, "Edit with Anvil"},
          {32773, "Expand"},     {32774, "Collapse"}, {57607, "Print"},     {33010, "Korinex Home Page"}};
      auto it = kTips.find(id);
      if (it != kTips.end()) text = QString::fromLatin1(it->second);
    }
    QAction *action = CreateAction(id, text, toolBar_, {}, text);
    action->setIcon(kx::qt::ProjectIcon(IconName(id)));
    action->setToolTip(text);
    toolBar_->addAction(action);
  }
}

void CMainFrame::BuildMenu(QMenuBar *menuBar) {
  FillMenuBar(menuBar, MainMenu());
}

void CMainFrame::BuildGroupMenu(QMenuBar *menuBar) {
  FillMenuBar(menuBar, GroupMenu());
}

void CMainFrame::FillMenuBar(QMenuBar *menuBar, const std::vector<MenuItem> &popups) {
  std::function<void(QMenu *, const std::vector<MenuItem> &)> fill = [&](QMenu *menu,
                                                                         const std::vector<MenuItem> &items) {
    for (const MenuItem &item : items) {
      if (!item.text) {
        menu->addSeparator();
      } else if (!item.items.empty()) {
        fill(menu->addMenu(QString::fromLatin1(item.text)), item.items);
      } else {
        QAction *action =
            CreateAction(item.id, QString::fromLatin1(item.text), menu, kx::ui::FirstAccelerator(MainAccelerators(), item.id));
        if (!IconName(item.id).isEmpty()) action->setIcon(kx::qt::ProjectIcon(IconName(item.id)));
        menu->addAction(action);
      }
    }
  };
  for (const MenuItem &popup : popups) {
    QMenu *menu = menuBar->addMenu(QString::fromLatin1(popup.text));
    fill(menu, popup.items);
    // The open windows follow the window popup's own items.
    if (QString::fromLatin1(popup.text) == QLatin1String("&Window")) SetWindowMenu(menu);
  }
}

void CMainFrame::CreateBars() {
  const QSize client = size();
  const QSize quarter(client.width() / 4, client.height() / 4);
  moduleBar_ = new CModuleBar(*this, nullptr, this);
  (void)moduleBar_->Create(QStringLiteral("MIB Modules"), this, quarter, TRUE, kModuleBarId,
                           Qt::LeftDockWidgetArea);
  moduleBar_->setObjectName(QStringLiteral("ModulesBar"));

  detailsBar_ = new CDetailsBar(this);
  detailsBar_->setObjectName(QStringLiteral("DetailsBar"));
  (void)detailsBar_->Create(QStringLiteral("Details"), this, quarter, TRUE, kDetailsBarId,
                            Qt::BottomDockWidgetArea);
}

void CMainFrame::ToggleBar(kx::ui::CKXSCBar *bar) {
  ShowControlBar(bar, bar->isHidden(), false);
}

void CMainFrame::MapCommands() {
  kx::ui::MapAccelerators(*this, MainAccelerators());

  // The panes keep their texts through the idle updates of the status bar.
  OnUpdateCommand(ID_INDICATOR_LINECOL, [this](kx::qt::CommandUi &ui) { ui.SetText(lineColumnText_); });
  for (int pane = 0; pane < kMostNamedPanes; ++pane)
    OnUpdateCommand(ID_INDICATOR_LINECOL + 1 + pane, [this, pane](kx::qt::CommandUi &ui) {
      ui.SetText(pane < static_cast<int>(paneTexts_.size()) ? paneTexts_[static_cast<size_t>(pane)] : QString());
    });

  auto disabled = [](kx::qt::CommandUi &ui) { ui.Enable(false); };
  for (int id : kLaterCommands) OnUpdateCommand(id, disabled);

  OnCommand(ID_VIEW_MODULES, [this] { ToggleBar(moduleBar_); });
  OnUpdateCommand(ID_VIEW_MODULES, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!moduleBar_->isHidden()); });
  OnCommand(ID_VIEW_DETAILS, [this] { ToggleBar(detailsBar_); });
  OnUpdateCommand(ID_VIEW_DETAILS, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!detailsBar_->isHidden()); });
  OnCommand(ID_VIEW_TOOLBAR, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
  OnUpdateCommand(ID_VIEW_TOOLBAR, [this](kx::qt::CommandUi &ui) { ui.SetCheck(!toolBar_->isHidden()); });
  OnCommand(ID_VIEW_STATUS_BAR, [this] { GetStatusBar()->setVisible(GetStatusBar()->isHidden()); });
  OnUpdateCommand(ID_VIEW_STATUS_BAR,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(!GetStatusBar()->isHidden()); });

  OnCommand(ID_CLOSE_ALL, [this] { (void)CloseAllChildren(true); });
  OnUpdateCommand(ID_CLOSE_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(!ChildFrames().empty()); });

  OnCommand(ID_USER_MANUAL, [this] {
    userManualPath_ = ReadSetting(app_.GetProfile(), settings::kUserManualPath);
    QDesktopServices::openUrl(QUrl::fromLocalFile(userManualPath_));
  });
  OnUpdateCommand(ID_USER_MANUAL,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(IsUserManualViewerAvailable()); });
  for (int id : {ID_WEB_HOME, ID_WEB_SUPPORT, ID_WEB_DOWNLOADS})
    OnCommand(id, [id] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(WebPageAddress(id)))); });

  OnCommand(ID_HELP_TOPICS, [this] {
    auto *browser = findChild<QTextBrowser *>(QStringLiteral("HelpTopics"), Qt::FindDirectChildrenOnly);
    if (!browser) {
      browser = new QTextBrowser(this);
      browser->setWindowFlag(Qt::Window);
      browser->setAttribute(Qt::WA_DeleteOnClose);
      browser->setObjectName(QStringLiteral("HelpTopics"));
      browser->setWindowTitle(QStringLiteral("Atlas Help"));
      browser->setOpenExternalLinks(true);
      browser->resize(640, 480);
    }
    browser->setSource(QUrl::fromLocalFile(app_.HelpPath()));
    browser->show();
    browser->raise();
  });
  OnUpdateCommand(ID_HELP_TOPICS,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(QFileInfo(app_.HelpPath()).isFile()); });
  OnCommand(ID_TIP_OF_THE_DAY, [this] {
    kx::editor::CTipDlg tip(this);
    (void)tip.ShowIfAvailable();
  });
  OnCommand(ID_APP_ABOUT, [this] {
    CAboutDlg about(this);
    about.exec();
  });
  OnCommand(ID_APP_EXIT, [this] { close(); });
  OnCommand(ID_PREFERENCES, [this] { OnPreferences(); });
  // Report Wizard, All works on every module, with or without a list.
  OnCommand(ID_REPORT_WIZARD_ALL, [this] { listCommands_->Commands().OnReportWizardAll(); });
  OnUpdateCommand(ID_REPORT_WIZARD_ALL, [this](kx::qt::CommandUi &ui) {
    ui.Enable(listCommands_->Commands().IsCommandAvailable(ID_REPORT_WIZARD_ALL));
  });
  OnCommand(ID_RFC_EXTRACT_WIZARD, [this] { RunRfcExtractWizard(); });
  // MIB Query and its All: the query window over every module, whatever
  // has the focus.
  OnCommand(ID_MIB_QUERY, [this] { (void)queryWindows_->Show(nullptr); });
  OnCommand(ID_MIB_QUERY_ALL, [this] { (void)queryWindows_->Show(nullptr); });
  OnCommand(ID_FILE_COMPARE, [this] { app_.OnFileCompare(); });
}

void CMainFrame::BuildCompareMenu(QMenuBar *menuBar) {
  BuildChildMenu(menuBar);
  // The File menu saves the session; a menu of its own runs the compare commands.
  const QList<QAction *> popups = menuBar->actions();
  if (!popups.isEmpty() && popups.front()->menu()) {
    QMenu *file = popups.front()->menu();
    QAction *before = file->actions().size() > 3 ? file->actions().at(3) : nullptr;
    file->insertAction(before, CreateAction(57603, QStringLiteral("&Save\tCtrl+S"), file));
    file->insertAction(before, CreateAction(57604, QStringLiteral("Save &As..."), file));
  }
  QMenu *compare = new QMenu(QStringLiteral("Co&mpare"), menuBar);
  const std::pair<int, const char *> items[] = {
      {32773, "&Expand"},          {32774, "&Collapse"},       {0, nullptr},
      {32939, "Next Difference"},  {32940, "Previous Difference"}, {0, nullptr},
      {32941, "Ignore Options..."}, {32970, "Compare Again"}};
  for (const auto &[id, text] : items) {
    if (!id) {
      compare->addSeparator();
      continue;
    }
    compare->addAction(CreateAction(id, QString::fromLatin1(text), compare, kx::ui::FirstAccelerator(MainAccelerators(), id)));
  }
  QMenu *details = compare->addMenu(QStringLiteral("&Show Details"));
  details->addAction(CreateAction(32775, QStringLiteral("&Differences"), details));
  details->addAction(CreateAction(32776, QStringLiteral("&Matching"), details));
  details->addAction(CreateAction(32777, QStringLiteral("&All"), details));
  // Before the Window popup, which comes before Help.
  QAction *window = popups.size() >= 2 ? popups.at(popups.size() - 2) : nullptr;
  menuBar->insertMenu(window, compare);
}

void CMainFrame::BuildChildMenu(QMenuBar *menuBar) {
  FillMenuBar(menuBar, ChildMenu());
}

void CMainFrame::BuildSourceMenu(QMenuBar *menuBar) {
  FillMenuBar(menuBar, SourceMenu());
}

void CMainFrame::BuildDependencyMenu(QMenuBar *menuBar) {
  FillMenuBar(menuBar, DependencyMenu());
}

void CMainFrame::RunRfcExtractWizard() {
  auto wizardTemplate = std::make_unique<CRFCWizardTemplate>();
  RfcWizardContext context;
  context.profile = &app_.GetProfile();
  context.askOverwrite = [](QWidget *parent, const QString &question) {
    const int choice = AskYesNoYesToAll(parent, question);
    return choice < 0 ? static_cast<int>(kOverwriteClosed) : choice;
  };
  if (rfcWizardChoosers) rfcWizardChoosers(context);
  PreferencesContext naming;
  naming.profile = &app_.GetProfile();
  naming.programFile = programFile_;
  naming.exportsFolder = app_.ExportsFolder();
  CPrefTab6Dlg namingPage(naming);
  {
    CRfcWizardSheet sheet(context, wizardTemplate.get(), &namingPage, this);
    (void)sheet.DoModal();
  }
}

void CMainFrame::OnPreferences() {
  PreferencesContext context;
  context.profile = &app_.GetProfile();
  context.programFile = programFile_;
  context.exportsFolder = app_.ExportsFolder();
  context.setHelpPath = [this](const QString &path) { app_.SetHelpPath(path); };
  context.setModernTheme = [this](int on) { app_.SetModernTheme(on); };
  CAtlasPreferencesSheet sheet(context, this);
  (void)sheet.DoModal();
  if (context.writeFailed)
    (void)kx::qt::MessageBox(this, QStringLiteral("The preferences could not be saved."),
                             QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

bool CMainFrame::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  // The module bar takes the commands its shown page knows while the focus
  // is in it, before the active document's view.
  // The command focus is the widget that had the focus before a menu bar
  // worked with the keys took it; a menu of its own holding the keyboard
  // leaves the bar the target when its list or group view had the focus.
  QWidget *focus = kx::docview::CommandFocusWidget();
  const bool menuHasKeys = focus == nullptr || qobject_cast<QMenu *>(focus);
  const bool barTarget =
      moduleBar_ &&
      ((focus && moduleBar_->isAncestorOf(focus)) ||
       (menuHasKeys && (moduleBar_->ModuleList().HasFocusFlag() || moduleBar_->GroupView().HasFocusFlag())));
  if (barTarget && moduleBar_->OnCmdMsg(id, code, ui)) return true;
  // Copy and Select All of a focused documentation pane are its own: the
  // window-wide keys Ctrl+C and Ctrl+A had taken them from it.
  if (auto *page = dynamic_cast<CMibGroupHtmlView *>(kx::docview::CommandFocusWidget());
      page && (id == kx::docview::ID_EDIT_COPY || id == kx::docview::ID_EDIT_SELECT_ALL)) {
    if (code == CommandCode::kExecute) page->RunCommand(id);
    if (code == CommandCode::kUpdate && ui) ui->Enable(page->IsCommandEnabled(id));
    return true;
  }
  // Select All on a query results page selects every row.
  if (auto *results = dynamic_cast<CMibQueryResultsView *>(kx::docview::CommandFocusWidget());
      results && id == ID_EDIT_SELECT_ALL) {
    if (code == CommandCode::kExecute) (void)results->RunCommand(CMibQueryResultsView::ID_SELECT_ALL);
    if (code == CommandCode::kUpdate && ui) ui->Enable(!results->Rows().empty());
    return true;
  }
  return MdiFrame::OnCmdMsg(id, code, ui);
}

bool CMainFrame::RestoreWindowPlacement() {
  const std::optional<QByteArray> placement =
      ReadSetting(app_.GetProfile(), settings::kMainWindowPlacement);
  return placement && !placement->isEmpty() && restoreGeometry(*placement);
}

bool CMainFrame::SaveLayout() {
  if (moduleBar_) moduleBar_->SaveState(QString::fromLatin1(kModuleBarProfile));
  if (detailsBar_) detailsBar_->SaveState(QString::fromLatin1(kDetailsBarProfile));
  (void)WriteSetting(app_.GetProfile(), settings::kMainWindowPlacement, saveGeometry());
  kx::ui::CKXSCBar::GlobalSaveState(this, QString::fromLatin1(kBarsProfile));
  layoutSaved_ = true;
  return true;
}

void CMainFrame::closeEvent(QCloseEvent *event) {
  // A running query holds modules under live nodes: the close waits for it
  // and is done when it ends.
  if (queryWindows_ && queryWindows_->IsRunning()) {
    queryWindows_->CloseFrameAfterRun();
    event->ignore();
    return;
  }
  MdiFrame::closeEvent(event);
  if (event->isAccepted() && !layoutSaved_) (void)SaveLayout();
}

bool CMainFrame::IsUserManualViewerAvailable() const {
  if (userManualPath_.isEmpty() || !QFileInfo(userManualPath_).isFile()) return false;
  // Asked once per frame: the update runs on every idle tick.
  if (!pdfViewer_) pdfViewer_ = kx::qt::DefaultPdfViewer();
  return !pdfViewer_->isEmpty();
}

void CMainFrame::OnDropFiles(const QStringList &paths) {
  activateWindow();
  if (paths.isEmpty()) return;
  switch (askDroppedFiles(paths)) {
    case CDroppedFilesDlg::kCompare:
      for (qsizetype i = 0; i + 1 < paths.size(); i += 2)
        (void)app_.OpenCompare(paths[i], true, paths[i + 1], true);
      break;
    case CDroppedFilesDlg::kDependency:
      for (const QString &path : paths) (void)app_.OpenDependencies(path, true);
      break;
    case CDroppedFilesDlg::kView:
      (void)app_.OpenNewGroup(paths, true);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// The shell's services

std::vector<std::string> CMainFrame::GroupNames() const {
  std::vector<std::string> names;
  for (const auto &group : moduleBar_->GroupView().Groups().Groups()) names.push_back(group->Name());
  return names;
}

std::vector<std::string> CMainFrame::GroupModules(const std::string &group) const {
  const kx::CModuleGroup *found = moduleBar_->GroupView().Groups().FindGroup(group, nullptr, true);
  return found ? found->Modules() : std::vector<std::string>{};
}

bool CMainFrame::OpenModuleInNewGroup(const std::string &module, bool isFile) {
  return app_.OpenNewGroup(module.empty() ? QStringList() : QStringList{Q(module)}, isFile);
}

bool CMainFrame::OpenDependencies(const std::string &module, bool isFile) {
  return app_.OpenDependencies(Q(module), isFile);
}

bool CMainFrame::OpenCompare(const std::string &left, bool leftIsFile, const std::string &right,
                             bool rightIsFile) {
  return app_.OpenCompare(Q(left), leftIsFile, Q(right), rightIsFile);
}

bool CMainFrame::OpenSource(const std::string &path, int line) {
  return app_.OpenSource(Q(path), line);
}

void CMainFrame::ShowCompareDetails(const std::string &leftRtf, const std::string &rightRtf) {
  detailsBar_->SetCompareTexts(leftRtf, rightRtf);
}

void CMainFrame::SetStatusText(const std::string &text) {
  SetMessageText(Q(text));
  GetStatusBar()->repaint();
}

bool CMainFrame::SetStatusIndicators(const std::vector<std::string> &panes) {
  // Views name their panes by text; each becomes a pane of its own after the message pane.
  std::vector<int> ids = {ID_SEPARATOR};
  for (size_t i = 0; i < panes.size(); ++i) ids.push_back(ID_INDICATOR_LINECOL + 1 + static_cast<int>(i));
  if (!MdiFrame::SetStatusIndicators(ids)) return false;
  NoteViewPanes();
  paneTexts_.clear();
  // Each pane is as wide as its text in the status bar's font, with room for its frame.
  const QFontMetrics metrics(GetStatusBar()->font());
  for (size_t i = 0; i < panes.size(); ++i) {
    const int pane = static_cast<int>(i) + 1;
    paneTexts_.push_back(Q(panes[i]));
    GetStatusBar()->SetPaneText(pane, paneTexts_.back());
    GetStatusBar()->SetPaneWidth(pane, metrics.horizontalAdvance(paneTexts_.back()) + 12);
  }
  return true;
}

std::vector<RegisteredModule> CMainFrame::RegisteredModules() const {
  std::vector<RegisteredModule> modules;
  const CRegisteredModules &rows = moduleBar_->ModuleList().Rows();
  for (int row = 0; row < rows.rowCount(); ++row)
    if (const CMibModule *record = rows.Record(row)) modules.push_back({record->name, record->databasePath});
  return modules;
}

int CMainFrame::AskOverwrite(const std::string &question) {
  // An export worker asks from its own thread; the question runs on the GUI thread.
  int answer = -1;
  kx::qt::CallOnGuiThread([&] { answer = AskYesNoYesToAll(this, Q(question)); });
  return answer;
}

}  // namespace atlas
