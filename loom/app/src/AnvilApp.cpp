// Loom's application object.
#include "loomapp/AnvilApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <utility>

#include "editor/MibLex.h"
#include "editor/SourceQtUi.h"
#include "editor/TipDlg.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/SingleInstance.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/LayoutMemory.h"
#include "kxqt/MenuBars.h"
#include "kxqt/MessageBox.h"
#include "kxqt/StyleIcons.h"
#include "kxui/SplashWnd.h"
#include "loomapp/AnvilCmdLine.h"
#include "loomapp/LoomSplash.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MainFrame.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loommibview/MibFrame.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/MibSourceView.h"
#include "platform/font_warmup.h"

namespace loom {

using namespace kx::docview;

CAnvilGUIApp::CAnvilGUIApp() : Application(QStringLiteral("Korinex"), QStringLiteral("Anvil\\7.0")) {
  // The profile name carries the compiler's version; messages show the
  // program's own name.
  SetAppTitle(QStringLiteral("Loom"));
  RegisterMibSourceClasses();
}

CAnvilGUIApp::~CAnvilGUIApp() {
  if (sourceUi_ && kx::editor::GetSourceUi() == sourceUi_.get()) kx::editor::SetSourceUi(nullptr);
  if (!ownedByFrame_) delete frame_.data();
}

void CAnvilGUIApp::EndSession() {
  if (frame_) frame_->SaveWindowState();
  QCoreApplication::exit(0);
}

void CAnvilGUIApp::HandOwnershipToFrame() {
  if (!frame_) return;
  ownedByFrame_ = true;
  setParent(frame_.data());
}

CMainFrame *CAnvilGUIApp::Frame() const {
  return frame_.data();
}

QStringList CAnvilGUIApp::HandOverMessage(int mode, const QString &file, int line,
                                          const QString &workingFolder) {
  QString text = file.isEmpty() ? QString() : QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file));
  // The running instance splits the text at its last comma, so a file whose
  // name holds a comma takes a line along even when there is none, or it
  // would arrive cut at that comma.
  if (line > 0)
    text += QStringLiteral(",%1").arg(line);
  else if (text.contains(QLatin1Char(',')))
    text += QStringLiteral(",0");
  return {QString::number(mode), text};
}

bool CAnvilGUIApp::InitInstance(const QStringList &arguments, const Options &options) {
  CAnvilCmdLineInfo info;
  ParseCommandLine(arguments, info);
  pendingMode = info.mode;
  pendingFile = info.fileName;
  pendingLine = info.line;

  if (options.singleInstance) {
    instance_ = std::make_unique<SingleInstance>(QString::fromLatin1(kInstanceName));
    const QStringList message = HandOverMessage(pendingMode, pendingFile, pendingLine, QDir::currentPath());
    if (instance_->Start(message) == SingleInstance::StartResult::kForwarded) return false;
    instance_->SetHandler([this](const QStringList &later) { OnSecondInstance(later); });
  }
  // The font configuration the program started reading and the list of the
  // installed fonts made from it (at once when it did not), before the
  // frame's first text; a start handed over to the running instance did not
  // wait for them.
  kx::WaitFontConfigWarmUp();
  kx::qt::UseWindowMenuBarsWithoutDesktopMenu();

  LoadStdProfileSettings(4);
  if (!kx::editor::LoadMibWordTables())
    kx::qt::MessageBox(nullptr, QStringLiteral("Error loading reserved word files."),
                       QStringLiteral("VADURUR File Error"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  AddDocTemplate(std::make_unique<DocTemplate>(QString::fromLatin1(CMibSourceDoc::kDocString),
                                               QString::fromLatin1(CMibSourceDoc::kRuntimeClassName),
                                               QString::fromLatin1(CMibSourceFrame::kRuntimeClassName),
                                               QString::fromLatin1(CMibSourceView::kRuntimeClassName)));

  {
    // The style's icons of the menu bar and the tool bars read in the sizes painted.
    const kx::qt::StandardIconsReadWhenPainted reading;
    frame_ = new CMainFrame(*this, options.programFile);
  }
  // Asked when a source has lines longer than the editor takes, among others.
  sourceUi_ = std::make_unique<kx::editor::CSourceQtUi>(frame_);
  kx::editor::SetSourceUi(sourceUi_.get());
  // The source views' options: printed wrap marks, auto indent, the margin
  // that stays when the text scrolls sideways, line numbers on printouts as set.
  for (uint32_t option :
       {kx::editor::PrintWrapMark, kx::editor::AutoIndent, kx::editor::MarginShown, kx::editor::FixedMargin})
    editorState_.SetOption(option, true);
  editorState_.SetOption(kx::editor::PrintLineNumbers, frame_->Build().settings.printLineNumbers != 0);

  // A compile from the command line starts before the frame is placed and
  // shown, so that anvil already runs while the window comes up.
  const bool compileFirst = info.mode == kModeCompile;
  if (compileFirst && !ProcessShellCommand(info)) return false;

  // The stored placement; anything unreadable centres the frame.
  const std::optional<QByteArray> placement =
      GetProfileBinary(QString::fromLatin1(kLayoutSection), QString::fromLatin1(kMainWindowValue));
  if (!placement || !frame_->restoreGeometry(*placement)) {
    frame_->resize(1000, 720);
    if (QScreen *screen = QGuiApplication::primaryScreen())
      frame_->move(screen->availableGeometry().center() - frame_->rect().center());
  }
  // Kept or not, the frame stands fully on a screen, at most its size.
  kx::qt::MoveOntoVisibleScreen(frame_);
  // The splash comes over the frame once the frame has painted, and the
  // tip of the day when the splash goes; with the splash off, the tip at once.
  const bool splash =
      frame_->Build().settings.splashOnStartup == 1 && info.showSplash && options.show && options.splash;
  kx::ui::CSplashWnd::EnableSplashScreen(splash);
  if (splash) {
    kx::ui::CSplashWnd::SetPicture(kLoomSplashSize, PaintLoomSplash);
    kx::ui::CSplashWnd::SetOnHidden([frame = QPointer<CMainFrame>(frame_)] {
      if (!frame) return;
      kx::editor::CTipDlg tip(frame);
      if (tip.showAtStartup) (void)tip.ShowIfAvailable();
    });
  }
  if (options.show) frame_->show();
  if (splash) kx::ui::CSplashWnd::ShowSplashScreenAfterFirstPaint(frame_);

  if (!compileFirst && !ProcessShellCommand(info)) return false;
  if (frame_->Build().settings.splashOnStartup == 0 && info.showSplash && options.show) {
    kx::editor::CTipDlg tip(frame_);
    if (tip.showAtStartup) (void)tip.ShowIfAvailable();
  }
  for (const auto &[mode, text] : std::exchange(earlyHandOvers_, {})) OnHandOver(mode, text);
  // So that the Modules menu's commands reach the list from the start.
  if (focusModules) frame_->FocusModuleList();
  return true;
}

void CAnvilGUIApp::OnFileNew() {
  // Without the frame (it has gone as the program ends) there is nothing to
  // open the request in.
  if (!frame_) return;
  switch (pendingMode) {
    case kModeCompile: {
      CBuild &build = frame_->Build();
      if (!build.Jobs().IsRunning() && !frame_->PrepareBuild(true, true)) break;
      auto job = std::make_shared<CFileCompile>(build);
      (void)job->AddFile(pendingFile.toStdString());
      (void)build.Jobs().Append(job);
      (void)build.Jobs().Start();
      break;
    }
    case kModeView:
      (void)OpenDatabaseDocument(pendingFile);
      break;
    case kModeEdit:
      // A file that is not there opens nothing, and says so.
      if (!OpenSourceDocument(pendingFile, pendingLine) && !QFileInfo::exists(pendingFile))
        kx::qt::MessageBox(frame_, QStringLiteral("Unable to open the file %1.").arg(pendingFile), AppTitle(),
                           kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      focusModules = pendingLine <= 0;
      break;
    case kModeNone:
      if (!requestFlag) Application::OnFileNew();
      break;
    default:
      break;
  }
  pendingMode = 0;
  pendingLine = 0;
  requestFlag = false;
}

void CAnvilGUIApp::OnSecondInstance(const QStringList &arguments) {
  OnHandOver(arguments.value(0).toInt(), arguments.value(1));
}

void CAnvilGUIApp::OnHandOver(int mode, const QString &text) {
  // One that comes while the start still runs (a start-up message shown,
  // say) waits for the frame.
  if (!frame_) {
    earlyHandOvers_.emplace_back(mode, text);
    return;
  }
  pendingMode = mode;
  SplitFileAndLine(text, &pendingFile, &pendingLine);
  requestFlag = true;
  OnFileNew();
  if (frame_) frame_->BringToFront();
}

bool CAnvilGUIApp::IsSameFile(const QString &a, const QString &b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

Document *CAnvilGUIApp::OpenDocumentFile(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? path : path.mid(dot + 1);
  if (extension.compare(QLatin1String("smidb"), Qt::CaseInsensitive) == 0) {
    (void)OpenDatabaseDocument(path);
    return nullptr;
  }
  if (!OpenSourceDocument(path, 0)) return nullptr;
  return frame_ ? frame_->GetActiveDocument() : nullptr;
}

bool CAnvilGUIApp::OpenDatabaseDocument(const QString &path) {
  if (!frame_ || path.isEmpty()) return false;
  CMibFrame *window = frame_->NewMibWindow();
  if (!window) return false;
  // The file's module is loaded under its path; the window's tree is built
  // once it is in.
  const QFileInfo file(path);
  const QString full = file.exists() ? file.absoluteFilePath() : path;
  if (!window->AddModule({}, full.toStdString(), true)) {
    // A file that does not load leaves no empty window behind, and says so.
    window->close();
    kx::qt::MessageBox(frame_, QStringLiteral("Unable to open the file %1.").arg(path), AppTitle(),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return false;
  }
  return window->Refresh(true) != 0;
}

bool CAnvilGUIApp::OpenSourceDocument(const QString &path, int line) {
  if (DocTemplates().empty() || !frame_) return false;
  DocTemplate &sources = *DocTemplates().back();
  Document *open = nullptr;
  for (Document *doc : sources.Documents())
    if (IsSameFile(doc->GetPathName(), path)) {
      open = doc;
      break;
    }
  if (open) {
    if (!open->Views().empty())
      if (ChildFrame *child = open->Views().front()->GetParentFrame()) frame_->MDIActivate(child);
    frame_->activateWindow();
  } else {
    const QFileInfo file(path);
    const QString full = file.exists() ? file.absoluteFilePath() : path;
    if (!sources.OpenDocumentFile(full, true)) {
      // Something there that is no file (a named pipe, a device, a folder)
      // is not read: the request is not dropped without a word.
      if (file.exists() && !file.isFile())
        kx::qt::MessageBox(frame_, QStringLiteral("Unable to open the file %1.").arg(path), AppTitle(),
                           kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      return false;
    }
  }
  if (line > 0) {
    ChildFrame *child = frame_->MDIGetActive();
    if (auto *view = child ? dynamic_cast<CMibSourceView *>(child->GetActiveView()) : nullptr)
      view->GoToFileLine(line - 1);
  }
  return true;
}

void CAnvilGUIApp::OnFileOpen() {
  kx::qt::FileDialogRequest request;
  request.filter = QStringLiteral(
      "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|"
      "Vault Database Files (*.smidb)|*.smidb|All Files (*.*)|*.*|");
  request.initialDir =
      GetProfileString(QString::fromLatin1(kSettingsSectionName), QStringLiteral("Open Path"));
  if (request.initialDir.isEmpty() && frame_) request.initialDir = frame_->SourceFolder();
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_PATHMUSTEXIST;
  const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(frame_, request);
  if (!result.ok || result.files.isEmpty()) return;
  const QString chosen = QFileInfo(result.files.first()).absoluteFilePath();
  (void)WriteProfileString(QString::fromLatin1(kSettingsSectionName), QStringLiteral("Open Path"),
                           QFileInfo(chosen).absolutePath());
  (void)OpenDocumentFile(chosen);
}

}  // namespace loom
