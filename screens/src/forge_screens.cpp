// Forge's windows: the main frame with a document and its bars, the
// document frame, the component tree view showing a module read from the
// compiled corpus, the Components bar, File New and the About box.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "forgefiles/ModuleImport.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "screens/Gallery.h"
#include "vault/vault.h"

namespace {

using forge::shell::CForgeApp;
using forge::shell::CMainFrame;

CForgeApp &ForgeApp() {
  // The MIB tree control's start also starts the engine that numbering needs.
  (void)screens::CorpusModules();
  static CForgeApp *app = new CForgeApp;  // lives as long as the gallery
  return *app;
}

// The main frame as the gallery shows it: closing saves no state.
class GalleryForgeFrame : public CMainFrame {
 public:
  GalleryForgeFrame() : CMainFrame(ForgeApp()) {}

 protected:
  void closeEvent(QCloseEvent *event) override {
    for (kx::docview::Document *doc : ForgeApp().AllDocuments()) doc->SetModifiedFlag(false);
    ForgeApp().CloseAllDocuments();
    event->accept();
  }
};

// A document with a table, a scalar and a textual convention, built through
// the palette's road.
void FillSample(forge::shell::ForgeView *view) {
  forge::TreeEditor *editor = view->Editor();
  if (editor == nullptr) return;
  forge::ComponentTree &tree = editor->Tree();
  editor->DropPaletteKind(forge::kKindModuleIdentity, tree.GetRootItem(), forge::kDropInto);
  editor->DropPaletteKind(forge::kKindTable, tree.GetRootItem(), forge::kDropInto);
  editor->DropPaletteKind(forge::kKindScalar, tree.GetRootItem(), forge::kDropInto);
  editor->DropPaletteKind(forge::kKindTextualConvention, tree.GetTcFolder(), forge::kDropInto);
  view->Doc()->SetModifiedFlag(false);
  view->SelectItem(tree.GetFirstChild(tree.GetRootItem()));
}

std::unique_ptr<GalleryForgeFrame> FrameWithDocument() {
  auto frame = std::make_unique<GalleryForgeFrame>();
  frame->NewDocument(forge::kSmiV2);
  if (auto *view = dynamic_cast<forge::shell::ForgeView *>(frame->GetActiveView())) FillSample(view);
  if (auto *child = frame->MDIGetActive()) child->showMaximized();
  return frame;
}

}  // namespace

KX_SCREEN(CMainFrame_Forge, 1000, 700) {
  return FrameWithDocument();
}

KX_SCREEN(CForgeFrame, 700, 450) {
  auto frame = FrameWithDocument();
  auto *child = dynamic_cast<forge::shell::ForgeFrame *>(frame->MDIGetActive());
  if (child == nullptr) return std::unique_ptr<QWidget>(frame.release());
  child->showNormal();
  frame->MdiArea()->tileSubWindows();
  return std::unique_ptr<QWidget>(frame.release());
}

KX_SCREEN(CForgeView, 360, 500) {
  auto frame = std::make_unique<GalleryForgeFrame>();
  frame->NewDocument(forge::kSmiV2);
  auto *view = dynamic_cast<forge::shell::ForgeView *>(frame->GetActiveView());
  if (view != nullptr) {
    // A corpus module compiled by anvil, imported as the import road does.
    const auto &modules = screens::CorpusModules();
    // A question the import asks is told on the gallery's output and
    // answered with its default button: a picture never waits for a person.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      std::fprintf(stderr, "CForgeView: answered \"%s\"\n", qPrintable(box->text()));
      box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
    });
    answer.start(100);
    bool imported = false;
    for (const char *name : {"SNMP-TARGET-MIB", "SNMPv2-MIB"}) {
      if (imported || std::find(modules.begin(), modules.end(), name) == modules.end()) continue;
      if (!VltLoadModule(name) && VltGetLastError() != VLT_ERR_ALREADY_LOADED) continue;
      forge::CForgeDoc &model = view->Doc()->Model();
      imported = forge::ModuleImporter(model).ImportModule(name) != 0;
    }
    if (!imported) FillSample(view);
    view->Doc()->SetModifiedFlag(false);
    view->OnUpdate(nullptr, forge::shell::kHintSmiVersion, nullptr);
    view->Tree()->expandToDepth(1);
  }
  frame->show();
  return std::unique_ptr<QWidget>(frame.release());
}

KX_SCREEN(CComponentBar, 240, 420) {
  auto frame = std::make_unique<GalleryForgeFrame>();
  auto *bar = frame->ComponentBar();
  bar->setFloating(true);
  bar->Palette()->setCurrentRow(2);
  return std::unique_ptr<QWidget>(frame.release());
}

KX_SCREEN(CFileNewDlg_Forge, 0, 0) {
  return std::make_unique<forge::shell::CFileNewDlg>(ForgeApp());
}

KX_SCREEN(CAboutDlg_Forge, 0, 0) {
  return std::make_unique<forge::shell::CAboutDlg>();
}

namespace {

// The Preferences sheet on one of its pages, over the option defaults.
class GalleryPreferences : public kx::docview::PropertySheet {
 public:
  explicit GalleryPreferences(int page)
      : PropertySheet(QStringLiteral("Preferences")), options_(forge::shell::LoadOptionValues(ForgeApp())) {
    forge::shell::PreferencesHost host;
    host.options = [this]() -> forge::ForgeOptions & { return options_; };
    host.save = [](int) { return true; };
    forge_ = std::make_unique<forge::shell::CPreferencesForgePage>(host);
    source_ = std::make_unique<forge::shell::CPreferencesSourcePage>(host);
    convert_ = std::make_unique<forge::shell::CPreferencesConvertPage>(host);
    options_page_ = std::make_unique<forge::shell::CPreferencesOptionsPage>(host);
    AddPage(forge_.get());
    AddPage(source_.get());
    AddPage(convert_.get());
    AddPage(options_page_.get());
    ShowHelpButton(false);
    (void)SetActivePage(page);
  }

 private:
  forge::ForgeOptions options_;
  std::unique_ptr<forge::shell::CPreferencesForgePage> forge_;
  std::unique_ptr<forge::shell::CPreferencesSourcePage> source_;
  std::unique_ptr<forge::shell::CPreferencesConvertPage> convert_;
  std::unique_ptr<forge::shell::CPreferencesOptionsPage> options_page_;
};

}  // namespace

KX_SCREEN(CPreferencesForgePage, 0, 0) {
  return std::make_unique<GalleryPreferences>(0);
}

KX_SCREEN(CPreferencesSourcePage, 0, 0) {
  return std::make_unique<GalleryPreferences>(1);
}

KX_SCREEN(CPreferencesConvertPage, 0, 0) {
  return std::make_unique<GalleryPreferences>(2);
}

KX_SCREEN(CPreferencesOptionsPage, 0, 0) {
  return std::make_unique<GalleryPreferences>(3);
}
