// Atlas's application object.
#include "atlasshell/AtlasApp.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "atlascommon/ExportHelpers.h"
#include "atlascomparegui/CompareDialogs.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlasdepends/DependDoc.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasmodules/MibSource.h"
#include "atlassettings/AtlasSettings.h"
#include "atlasshell/DependWindowsHost.h"
#include "atlasshell/MainFrame.h"
#include "atlasshell/SmallDialogs.h"
#include "atlasshell/SplashWnd.h"
#include "editor/MibLex.h"
#include "editor/TipDlg.h"
#include "kxdocview/DocTemplate.h"
#include "kxqt/LayoutMemory.h"
#include "kxqt/MessageBox.h"
#include "kxqt/StyleIcons.h"
#include "platform/folders.h"

namespace atlas {

using namespace kx::docview;

namespace {

constexpr char kFileFilter[] =
    "Vault Database Files (*.smidb)|*.smidb|"
    "MIB Source Files (*.mib,*.smi,*.mi2,*.sm2,*.my)|*.mib; *.smi; *.mi2; *.sm2; *.my|"
    "MIB Compare Session Files (*.mibcs)|*.mibcs|"
    "All Files (*.*)|*.*|";

// "Description|patterns|..." as Qt's file dialog takes it: "Description (patterns);;...".
QString QtFilter(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const qsizetype paren = description.indexOf(QLatin1Char('('));
    if (paren > 0) description = description.left(paren).trimmed();
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << QStringLiteral("%1 (%2)").arg(description, patterns.simplified());
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace

CAtlasApp::CAtlasApp() : Application(QStringLiteral("Korinex"), QStringLiteral("Atlas")) {}

CAtlasApp::~CAtlasApp() {
  if (sourceUi_ && kx::editor::GetSourceUi() == sourceUi_.get()) kx::editor::SetSourceUi(nullptr);
  if (!ownedByFrame_) delete frame_.data();
}

void CAtlasApp::EndSession() {
  if (frame_) (void)frame_->SaveLayout();
  QCoreApplication::exit(0);
}

void CAtlasApp::HandOwnershipToFrame() {
  if (!frame_) return;
  ownedByFrame_ = true;
  setParent(frame_.data());
}

const kx::editor::CSourceTokenInfoTableMfc &CAtlasApp::TokenColors() {
  return AtlasTokenColors();
}

CMainFrame *CAtlasApp::Frame() const {
  return frame_.data();
}

namespace {

// The token colour table's view of the application profile.
class AppTokenProfile : public kx::editor::ISourceProfile {
 public:
  explicit AppTokenProfile(const kx::docview::Application &app) : app_(app) {}
  int GetProfileInt(const char *section, const char *entry, int defaultValue) override {
    return app_.GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), defaultValue);
  }
  bool WriteProfileInt(const char *section, const char *entry, int value) override {
    return app_.WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), value);
  }

 private:
  const kx::docview::Application &app_;
};

}  // namespace

bool CAtlasApp::InitInstance(const QStringList &arguments, const Options &options) {
  const QString programFolder = QFileInfo(options.programFile).absolutePath();
  loomPath_ = programFolder + QStringLiteral("/loom");
  (void)CopyInstallTemplate(GetProfile(), options.copyTemplate, [](const QString &text) {
    kx::qt::MessageBox(nullptr, text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  });
  LoadStdProfileSettings(4);
  modernTheme_ = ReadSetting(GetProfile(), settings::kModernTheme);
  helpPath_ = InitHelpPath(GetProfile(), options.programFile);
  // The exporters and the RFC extraction read their settings from this profile.
  SetExportProfileReader([profile = GetProfile()](const std::string &section, const std::string &key, int fallback) {
    return profile.GetInt(QString::fromStdString(section), QString::fromStdString(key), fallback);
  });
  for (uint32_t option :
       {kx::editor::PrintWrapMark, kx::editor::AutoIndent, kx::editor::MarginShown, kx::editor::FixedMargin})
    editorState_.SetOption(option, true);
  if (!kx::editor::LoadMibWordTables())
    kx::qt::MessageBox(nullptr, QStringLiteral("Error loading reserved word files."),
                       QStringLiteral("VADURUR File Error"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  {
    // The source views read their colours from this table.
    AppTokenProfile store(*this);
    LoadAtlasTokenColors(store);
  }

  {
    // The style's icons of the menu bar and the tool bars read in the sizes painted.
    const kx::qt::StandardIconsReadWhenPainted reading;
    frame_ = new CMainFrame(*this, options.programFile);
  }
  SetMainFrame(frame_);
  // The source windows' questions and messages (long lines to wrap, a file
  // that cannot be read or written) as message boxes over the frame.
  sourceUi_ = std::make_unique<kx::editor::CSourceQtUi>(frame_);
  kx::editor::SetSourceUi(sourceUi_.get());
  if (DocTemplate *dependency = RegisterDependencyTemplate(*this))
    dependency->SetMenuBuilder([frame = frame_](QMenuBar *menuBar) {
      if (frame) frame->BuildDependencyMenu(menuBar);
    });
  if (DocTemplate *source = RegisterSourceTemplate(*this))
    source->SetMenuBuilder([frame = frame_](QMenuBar *menuBar) {
      if (frame) frame->BuildSourceMenu(menuBar);
    });
  DocTemplate *groups = RegisterMibGroupTemplate(*this);
  groups->SetMenuBuilder([frame = frame_](QMenuBar *menuBar) {
    if (frame) frame->BuildGroupMenu(menuBar);
  });
  if (DocTemplate *compare = RegisterCompareTemplate(*this))
    compare->SetMenuBuilder([frame = frame_](QMenuBar *menuBar) {
      if (frame) frame->BuildCompareMenu(menuBar);
    });
  // No window is open yet: the frame's own menu stands until one is.

  std::vector<std::string> args;
  for (const QString &argument : arguments) args.push_back(argument.toStdString());
  commandLine_ = ParseAtlasCommandLine(args);

  // The kept placement puts the window back where it was (maximised when it
  // was); without one it comes up in the middle of the screen. Either way a
  // shown start shows it: restoring a placement does not.
  if (!frame_->RestoreWindowPlacement()) {
    if (QScreen *screen = QGuiApplication::primaryScreen())
      frame_->move(screen->availableGeometry().center() - frame_->rect().center());
  }
  // Kept or not, the frame stands fully on a screen, at most its size.
  kx::qt::MoveOntoVisibleScreen(frame_);
  if (options.show)
    frame_->show();
  else
    frame_->hide();

  // A compiled database named on the command line opens in a group of its
  // own; a file of any other kind is not opened.
  const QString file = QString::fromStdString(commandLine_.fileName);
  if (!file.isEmpty() && QFileInfo(file).suffix().compare(QLatin1String("smidb"), Qt::CaseInsensitive) == 0) {
    if (!OpenNewGroup({file}, true)) {
      bool groupsAvailable = false;
      for (const auto &docTemplate : DocTemplates())
        groupsAvailable |= docTemplate->GetDocString(DocTemplate::docName) == QLatin1String("MIB Group");
      if (groupsAvailable) return false;
    }
  }

  if (options.show) frame_->repaint();
  // The details bar's first layout, once the frame has its size.
  frame_->DetailsBar()->InitPaneWidths();
  if (ReadSetting(GetProfile(), settings::kSplashAtStartup) == 0) {
    ShowTipAtStartup();
  } else if (options.show && commandLine_.showSplash) {
    CSplashWnd::SetOnHidden([this] { ShowTipAtStartup(); });
    CSplashWnd::ShowSplashScreenAfterFirstPaint(frame_);
  }

  // The shared folder of exports, writable by the group of its users.
  const std::string exports = kx::SharedDataDir() + "/Vantage/Exports";
  if (kx::CreateFolderTree(exports, true)) exportsFolder_ = QString::fromStdString(exports);
  return true;
}

void CAtlasApp::ShowTipAtStartup() {
  if (!commandLine_.showSplash || !frame_) return;
  kx::editor::CTipDlg tip(frame_);
  if (tip.showAtStartup) (void)tip.ShowIfAvailable();
}

bool CAtlasApp::OpenNewGroup(const QStringList &modules, bool isFile) {
  CMibGroupDoc *document = OpenNewGroupDocument(*this);
  if (!document) return false;
  // One module shows at once; several are refreshed once after the last.
  int loaded = 0;
  for (qsizetype i = 0; i < modules.size(); ++i)
    loaded += document->AddModule(modules[i].toStdString(), isFile, modules.size() == 1) != 0 ? 1 : 0;
  if (modules.size() > 1) (void)document->RefreshModules();
  // Not one of them loads (a module another program removed, a damaged
  // file): said, rather than an empty window left open.
  if (!modules.isEmpty() && loaded == 0) {
    document->OnCloseDocument();
    kx::qt::MessageBox(frame_, QStringLiteral("Error loading MIB module \"%1\".").arg(modules.front()),
                       QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  }
  return true;
}
bool CAtlasApp::OpenDependencies(const QString &text, bool isFile) {
  DocTemplate *docTemplate = RegisterDependencyTemplate(*this);
  // A window already showing the text is brought to the front.
  for (Document *open : docTemplate->Documents()) {
    auto *shown = dynamic_cast<CDependDoc *>(open);
    if (!shown || shown->Input() != text.toStdString()) continue;
    if (!open->Views().empty() && open->Views().front()->GetParentFrame())
      open->Views().front()->GetParentFrame()->ActivateFrame();
    return true;
  }
  auto *doc = dynamic_cast<CDependDoc *>(docTemplate->OpenDocumentFile(QString()));
  if (!doc) return false;
  (void)doc->LoadDependencies(text.toStdString(), isFile);
  return true;
}
bool CAtlasApp::OpenCompare(const QString &left, bool leftIsFile, const QString &right, bool rightIsFile) {
  // A pair shown already is brought to the front.
  if (CMibCompareDoc *open = FindCompareDocument(*this, left.toStdString(), right.toStdString())) {
    if (CMibCompareChildFrm *frame = open->GetFrame()) frame->ActivateFrame();
    return true;
  }
  return OpenNewCompare(left, leftIsFile, right, rightIsFile);
}

bool CAtlasApp::OpenNewCompare(const QString &left, bool leftIsFile, const QString &right, bool rightIsFile) {
  auto *document = dynamic_cast<CMibCompareDoc *>(RegisterCompareTemplate(*this)->OpenDocumentFile(QString()));
  if (!document) return false;
  (void)document->SetModules(left.toStdString(), leftIsFile, right.toStdString(), rightIsFile);
  return true;
}

void CAtlasApp::OnFileCompare() {
  CMibCompareOpenSMIDB dialog(GetProfile(), frame_);
  if (dialog.exec() != QDialog::Accepted) return;
  (void)OpenNewCompare(dialog.LeftPath(), true, dialog.RightPath(), true);
}
bool CAtlasApp::OpenSource(const QString &path, int line) {
  DocTemplate *docTemplate = RegisterSourceTemplate(*this);
  // An open window of the path is brought to the front; its caret stays
  // unless a line is asked for (Go To Source of another definition).
  for (Document *open : docTemplate->Documents()) {
    if (open->GetPathName() != path) continue;
    if (!open->Views().empty() && open->Views().front()->GetParentFrame())
      open->Views().front()->GetParentFrame()->ActivateFrame();
    if (line > 0 && !open->Views().empty())
      if (auto *view = dynamic_cast<CMibSourceView *>(open->Views().front())) view->GoToFileLine(line - 1);
    return true;
  }
  Document *doc = docTemplate->OpenDocumentFile(path);
  if (!doc) return false;
  if (line > 0 && !doc->Views().empty())
    if (auto *view = dynamic_cast<CMibSourceView *>(doc->Views().front())) view->GoToFileLine(line - 1);
  // Asked for from a context menu, the window whose menu it was takes the
  // focus back as the menu closes, and with it the activation: over a
  // maximized window the source would stay out of sight. Once that is done
  // the new window is made active again if another window took it.
  if (!doc->Views().empty())
    if (QPointer<ChildFrame> frame = doc->Views().front()->GetParentFrame())
      QTimer::singleShot(0, frame.data(), [frame] {
        if (frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() != frame) frame->ActivateFrame();
      });
  return true;
}
bool CAtlasApp::OpenCompareSession(const QString &path) {
  return RegisterCompareTemplate(*this)->OpenDocumentFile(path) != nullptr;
}

void CAtlasApp::OpenChosenFile(const QString &path, int openIn) {
  switch (OpenRouteFor(path, openIn)) {
    case 1:
      (void)OpenNewGroup({path}, true);
      break;
    case 2:
      (void)OpenDependencies(path, true);
      break;
    case 3:
      (void)OpenSource(path, 0);
      break;
    case 4:
      (void)OpenCompareSession(path);
      break;
    default:
      break;
  }
  (void)WriteSetting(GetProfile(), settings::kOpenPath, QFileInfo(path).absolutePath());
}

void CAtlasApp::OnFileNew() {
  CFileNewDlg dialog(
      [this](int row) {
        // Each kind opens a new empty document of its template.
        switch (row) {
          case 0:
            (void)OpenNewGroup({}, false);
            break;
          case 1:
            (void)RegisterDependencyTemplate(*this)->OpenDocumentFile(QString());
            break;
          case 2:
            (void)RegisterCompareTemplate(*this)->OpenDocumentFile(QString());
            break;
          case 3:
            (void)RegisterSourceTemplate(*this)->OpenDocumentFile(QString());
            break;
          default:
            break;
        }
      },
      frame_);
  dialog.exec();
}

void CAtlasApp::OnFileOpen() {
  QString folder = ReadSetting(GetProfile(), settings::kOpenPath);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QFileInfo(loomPath_).absolutePath();
  CAtlasFileDlg dialog(folder, QtFilter(QString::fromLatin1(kFileFilter)), frame_);
  if (dialog.exec() != QDialog::Accepted || dialog.SelectedFile().isEmpty()) return;
  OpenChosenFile(QFileInfo(dialog.SelectedFile()).absoluteFilePath(), dialog.OpenIn());
}

}  // namespace atlas
