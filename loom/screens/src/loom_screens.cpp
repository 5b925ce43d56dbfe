// Loom's windows: the main frame after a compile with errors (the Output
// window, the source at the first error and the red status pane), a MIB
// source window with the error arrow and a bookmark, and the four-way
// question on a source changed by another program.
#include <QApplication>
#include <QGridLayout>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "editor/SourceEditorState.h"
#include "kxqt/MessagePump.h"
#include "kxui/SplashWnd.h"
#include "loomapp/AnvilApp.h"
#include "loomapp/LoomSplash.h"
#include "loomapp/MainCommands.h"
#include "loomapp/MainFrame.h"
#include "loomapp/MessageBoxEx.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/MibSourceView.h"
#include "screens/Gallery.h"
#include "screens/executable_folder.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr char kModule[] =
    "PLANTED-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS enterprises, OBJECT-TYPE, Integer32 FROM SNMPv2-SMI;\n"
    "\n"
    "plantedMib OBJECT IDENTIFIER ::= { enterprises 99999 }\n"
    "\n"
    "plantedCount OBJECT-TYPE\n"
    "    SYNTAX      Integr32\n"
    "    MAX-ACCESS  read-only\n"
    "    STATUS      current\n"
    "    DESCRIPTION \"The number of planted things.\"\n"
    "    ::= { plantedMib 1 }\n"
    "\n"
    "plantedName OBJECT-TYPE\n"
    "    SYNTAX      DisplayString\n"
    "    MAX-ACCESS  read-only\n"
    "    STATUS      current\n"
    "    DESCRIPTION \"The name of the planted thing.\"\n"
    "    ::= { plantedMib 2 }\n"
    "\n"
    "Planted OBJECT IDENTIFIER ::= { plantedMib 3 }\n"
    "END\n";

// The planted module in a scratch folder, with the corpus registered so
// that its imports resolve.
std::string PlantedModule() {
  static QTemporaryDir scratch;
  static const std::string path = [] {
    const fs::path root = scratch.path().toStdString();
    kxtest::CopyMibCorpus(root / "src");
    (void)kxtest::RunProgram(
        {ExecutableFolder() + "/anvil", (root / "src" / "*").string(), "-Lc", "-Rso", "-Pe"});
    const fs::path module = root / "PLANTED-MIB.mib";
    std::ofstream(module) << kModule;
    return module.string();
  }();
  return path;
}

// The compiler's output reaches the window through the message pump; it
// stays for the rest of the process (the platform's queues go at its exit).
kx::qt::MessagePump &Pump() {
  static kx::qt::MessagePump *pump = nullptr;
  if (!kx::qt::MessagePump::Instance()) pump = new kx::qt::MessagePump;
  (void)pump;
  return *kx::qt::MessagePump::Instance();
}

}  // namespace

KX_SCREEN(CMainFrame_Loom, 1100, 760) {
  (void)Pump();
  const std::string module = PlantedModule();
  auto *app = new loom::CAnvilGUIApp;
  loom::CAnvilGUIApp::Options options;
  options.programFile = ExecutableFolder() + "/loom";
  options.singleInstance = false;
  options.show = false;
  if (!app->InitInstance({"-c", QString::fromStdString(module)}, options)) {
    delete app;
    return nullptr;
  }
  std::unique_ptr<loom::CMainFrame> frame(app->Frame());
  // The frame owns the application from here on.
  app->HandOwnershipToFrame();
  screens::PumpUntil(60000, [&] {
    return frame->IsReady() && !frame->Build().IsCompilerRunning() && !frame->Build().Jobs().IsRunning();
  });
  frame->Build().Jobs().Databases().Clear();
  (void)frame->ExecuteCommand(loom::ID_NEXT_ERROR);
  screens::PumpUntil(200);
  if (auto *view = frame->ActiveSourceView()) {
    if (auto *child = view->GetParentFrame()) child->showMaximized();
    view->Editor().SetCaretBlinking(false);
  }
  return frame;
}

namespace {

// A source window on its own: its frame's splitter with the view.
class SourceWindowScreen : public QWidget {
 public:
  SourceWindowScreen() {
    for (uint32_t option : {kx::editor::MarginShown, kx::editor::FixedMargin, kx::editor::AutoIndent})
      state_.SetOption(option, true);
    loom::RegisterMibSourceClasses();
    doc_ = std::make_unique<loom::CMibSourceDoc>();
    (void)doc_->kx::editor::CSourceDocMfc::OnOpenDocument(PlantedModule().c_str());
    setWindowTitle(doc_->GetTitle());
    frame_ = new loom::CMibSourceFrame(this);
    kx::docview::CreateContext context{QStringLiteral("CMibSourceView"), doc_.get(), nullptr};
    frame_->OnCreateClient(context);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_->widget());
    frame_->hide();
    loom::CMibSourceView *view = frame_->SourceView();
    view->OnInitialUpdate();
    view->Editor().SetCaretBlinking(false);
    doc_->ToggleBookmark(12);
    view->MarkErrorLine(6);
  }
  ~SourceWindowScreen() override {
    delete frame_->widget();
    delete frame_;
  }

 private:
  kx::editor::CSourceEditorState state_;
  std::unique_ptr<loom::CMibSourceDoc> doc_;
  loom::CMibSourceFrame *frame_;
};

}  // namespace

KX_SCREEN(CMibSourceFrame_Loom, 720, 480) {
  return std::make_unique<SourceWindowScreen>();
}

KX_SCREEN(CSplashWnd_Loom, 0, 0) {
  kx::ui::CSplashWnd::SetPicture(loom::kLoomSplashSize, loom::PaintLoomSplash);
  return std::make_unique<kx::ui::CSplashWnd>(nullptr);
}

KX_SCREEN(CMessageBoxEx_Loom, 0, 0) {
  return std::make_unique<loom::CMessageBoxEx>(
      QStringLiteral("File changed"),
      QStringLiteral("File %1 has been changed by another application. Do you want to reload it?")
          .arg(QString::fromStdString(PlantedModule())));
}
