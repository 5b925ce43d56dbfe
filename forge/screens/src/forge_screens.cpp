// Forge's windows: the main frame with a document and its bars, the
// document frame, the component tree view showing a module read from the
// compiled corpus, the Components bar, File New and the About box.
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "forgefiles/ModuleImport.h"
#include "forgeforms/BalloonDlg.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeforms/MaskedEdit.h"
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
  // Each document's modified flag is cleared before the documents are closed, so none is closed as
  // a modified one. The base handler is not called, and the documents closed are those of the one
  // shared application, not just this frame's.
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
  // Without an editor the document stays empty and the selection untouched; callers are not told.
  if (editor == nullptr) return;
  forge::ComponentTree &tree = editor->Tree();
  editor->DropPaletteKind(forge::kKindModuleIdentity, tree.GetRootItem(), forge::kDropInto);
  editor->DropPaletteKind(forge::kKindTable, tree.GetRootItem(), forge::kDropInto);
  editor->DropPaletteKind(forge::kKindScalar, tree.GetRootItem(), forge::kDropInto);
  // A textual convention goes into its own folder, while the other three components go directly
  // under the root.
  editor->DropPaletteKind(forge::kKindTextualConvention, tree.GetTcFolder(), forge::kDropInto);
  // The drops above are edits, so the flag is cleared after the last of them; clearing it earlier
  // would leave the sample marked as modified.
  view->Doc()->SetModifiedFlag(false);
  view->SelectItem(tree.GetFirstChild(tree.GetRootItem()));
}

// Builds the frame but does not show it. The sample is filled in when the active view is a
// ForgeView; otherwise the frame comes back with its new document unfilled.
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
  // FrameWithDocument has maximized the child window. It is set back to normal first, so that the
  // document frame's own border shows, and tiling then fits it into the MDI area.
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
    // A modal box runs its own event loop inside the import call, and timer events are still
    // delivered there, so this handler can close the box while ImportModule is waiting for it. A
    // tick that finds no modal widget, or one that is not a message box, does nothing. A box
    // without a default button is answered with Ok.
    QObject::connect(&answer, &QTimer::timeout, [] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      std::fprintf(stderr, "CForgeView: answered \"%s\"\n", qPrintable(box->text()));
      box->done(box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::Ok);
    });
    // Fires every 100 ms, so several questions in a row are each answered. It has to start before
    // the import, which may block on the first one; being local to this block, the timer stops
    // when the block is left.
    answer.start(100);
    bool imported = false;
    // The names are in order of preference: SNMPv2-MIB is tried just when SNMP-TARGET-MIB is not
    // in the corpus, cannot be loaded or imports as 0. After a success the remaining names are
    // passed over.
    for (const char *name : {"SNMP-TARGET-MIB", "SNMPv2-MIB"}) {
      if (imported || std::find(modules.begin(), modules.end(), name) == modules.end()) continue;
      // A module loaded before, for instance by an earlier opening of this screen, makes the call
      // fail with VLT_ERR_ALREADY_LOADED; that counts as loaded and the import goes on.
      if (!VltLoadModule(name) && VltGetLastError() != VLT_ERR_ALREADY_LOADED) continue;
      forge::CForgeDoc &model = view->Doc()->Model();
      imported = forge::ModuleImporter(model).ImportModule(name) != 0;
    }
    // With no module imported, the picture falls back to the small sample document, so the tree is
    // not left bare.
    if (!imported) FillSample(view);
    view->Doc()->SetModifiedFlag(false);
    // The importer was given the model and not the view, so the view is told directly. The tree is
    // expanded after that, on the content it then has; depth 1 opens the top items and their
    // children.
    view->OnUpdate(nullptr, forge::shell::kHintSmiVersion, nullptr);
    view->Tree()->expandToDepth(1);
  }
  frame->show();
  return std::unique_ptr<QWidget>(frame.release());
}

KX_SCREEN(CComponentBar, 240, 420) {
  auto frame = std::make_unique<GalleryForgeFrame>();
  auto *bar = frame->ComponentBar();
  // Floating takes the bar out of the frame's layout into a window of its own. The frame is what
  // is returned, so the bar stays with the frame it came from; the frame itself is not shown here.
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

// --- The component forms -----------------------------------------------------

namespace {

// A document with one component of every kind its version has, the child
// frame maximized on the form of the first component of the kind asked for.
std::unique_ptr<QWidget> FrameOnForm(int version, int kind, bool row = false) {
  // Works in three steps: fill the document with components of the version, find the item to stand
  // on, then show the frame and select that item. With row set, the search is for a kKindRow
  // component whatever kind says.
  auto frame = std::make_unique<GalleryForgeFrame>();
  frame->resize(1000, 700);
  frame->NewDocument(version);
  auto *view = dynamic_cast<forge::shell::ForgeView *>(frame->GetActiveView());
  if (view == nullptr) return std::unique_ptr<QWidget>(frame.release());
  forge::TreeEditor *editor = view->Editor();
  forge::ComponentTree &tree = editor->Tree();
  const forge::ItemId root = tree.GetRootItem();
  std::vector<forge::ItemId> made;
  // The module identity is added for SMIv2 alone. The OID node that follows is made for both
  // versions and becomes the parent of the components in the kinds list.
  if (version == forge::kSmiV2) made.push_back(editor->DropPaletteKind(forge::kKindModuleIdentity, root, forge::kDropInto));
  const forge::ItemId node = editor->DropPaletteKind(forge::kKindOidNode, root, forge::kDropInto);
  made.push_back(node);
  const std::vector<int> kinds =
      version == forge::kSmiV2
          ? std::vector<int>{forge::kKindScalar, forge::kKindTable, forge::kKindObjectIdentity,
                             forge::kKindObjectGroup, forge::kKindAgentCapabilities, forge::kKindModuleCompliance,
                             forge::kKindNotificationType, forge::kKindNotificationGroup}
          : std::vector<int>{forge::kKindScalar, forge::kKindTable};
  for (int k : kinds) made.push_back(editor->DropPaletteKind(k, node, forge::kDropInto));
  // A folder the document does not have comes back as kNoItem, so its component is skipped. The
  // same test guards the two folders below.
  if (tree.GetTcFolder() != forge::kNoItem)
    made.push_back(editor->DropPaletteKind(forge::kKindTextualConvention, tree.GetTcFolder(), forge::kDropInto));
  if (tree.GetTaFolder() != forge::kNoItem)
    made.push_back(editor->DropPaletteKind(forge::kKindTypeAssignment, tree.GetTaFolder(), forge::kDropInto));
  if (tree.GetTrapFolder() != forge::kNoItem)
    made.push_back(editor->DropPaletteKind(forge::kKindTrap, tree.GetTrapFolder(), forge::kDropInto));
  // The root and the folder are picked directly instead of by a component's kind. For
  // kKindTaFolder the trap folder wins if there is one, else the type assignment folder is taken.
  forge::ItemId chosen = kind == forge::kKindRoot ? root : forge::kNoItem;
  if (kind == forge::kKindTaFolder) chosen = tree.GetTrapFolder() != forge::kNoItem ? tree.GetTrapFolder() : tree.GetTaFolder();
  // Walks the tree in preorder from the root and stops at the first match; an item chosen above
  // keeps the loop from starting. Items without a component are passed over. If nothing matches,
  // chosen stays kNoItem and is passed to SelectItem like that.
  for (forge::ItemId at = root; chosen == forge::kNoItem && at != forge::kNoItem;
       at = tree.GetNextTreeItemPreorder(at, false)) {
    const forge::CComponentNode *component = tree.GetTreeItemComponent(at);
    // No call above drops a row by itself, so a row is found here just when dropping a table has
    // created one.
    if (component != nullptr && component->GetKind() == (row ? forge::kKindRow : kind)) chosen = at;
  }
  view->Doc()->SetModifiedFlag(false);
  if (auto *child = frame->MDIGetActive()) child->showMaximized();
  frame->show();
  view->Tree()->expandAll();
  view->SelectItem(chosen);
  // Called directly after the selection, so the view has dealt with it before the frame is handed
  // back, without waiting for the event loop.
  view->OnSelectionSettled();
  return std::unique_ptr<QWidget>(frame.release());
}

}  // namespace

KX_SCREEN(CMibFormEmptyView, 1000, 700) { return FrameOnForm(forge::kSmiV1, forge::kKindTaFolder); }
KX_SCREEN(CMibFormArborView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindRoot); }
KX_SCREEN(CMibFormOIView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindOidNode); }
KX_SCREEN(CMibFormOTLeafView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindScalar); }
KX_SCREEN(CMibFormOTLeafView_Row, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindRow, true); }
KX_SCREEN(CMibFormTrapView, 1000, 700) { return FrameOnForm(forge::kSmiV1, forge::kKindTrap); }
KX_SCREEN(CMibFormTypeAssignmentView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindTypeAssignment); }
KX_SCREEN(CMibFormMIView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindModuleIdentity); }
KX_SCREEN(CMibFormOIdentityView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindObjectIdentity); }
KX_SCREEN(CMibFormOGView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindObjectGroup); }
KX_SCREEN(CMibFormACView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindAgentCapabilities); }
KX_SCREEN(CMibFormMCView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindModuleCompliance); }
KX_SCREEN(CMibFormNTView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindNotificationType); }
KX_SCREEN(CMibFormNGView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindNotificationGroup); }
KX_SCREEN(CMibFormTCView, 1000, 700) { return FrameOnForm(forge::kSmiV2, forge::kKindTextualConvention); }

KX_SCREEN(CDescriptionBar, 700, 220) {
  // The bar on its own, showing a textual convention's tabs.
  auto bar = std::make_unique<forge::forms::CDescriptionBar>();
  bar->setWindowTitle(QStringLiteral("Additional properties"));
  // No frame is there to set the bar up, so its contents are created here, before texts are put
  // into its tabs.
  bar->CreateContents();
  bar->SetTabText(forge::forms::kTabDescription,
                  "A short name for a thing, as a person would type it.\nAt most 32 characters.");
  // In a DISPLAY-HINT, 32a means up to 32 octets shown as ASCII, which agrees with the limit in
  // the description above.
  bar->SetTabText(forge::forms::kTabDisplayHint, "32a");
  bar->SetTabs(forge::forms::TabMaskOfKind(forge::kKindTextualConvention));
  bar->ActivateTab(forge::forms::kTabDescription);
  return bar;
}

KX_SCREEN(CBalloonDlg, 0, 0) {
  auto below = std::make_unique<QWidget>();
  below->resize(420, 260);
  below->setStyleSheet(QStringLiteral("background: white"));
  auto *balloon = new forge::forms::CBalloonDlg(below.get());
  // Giving Qt::Widget as the flags turns the balloon from a window of its own into a part of the
  // white widget, so it is in the picture and move counts from that widget's corner. setParent
  // also hides a widget, so show has to come after it.
  balloon->setParent(below.get(), Qt::Widget);
  balloon->move(50, 30);
  balloon->show();
  return below;
}

KX_SCREEN(CInfoWnd, 360, 120) {
  auto window = std::make_unique<QWidget>();
  auto *edit = new forge::forms::COXMaskedEdit("1.3.6.1.4.1.##########", window.get());
  edit->setGeometry(20, 20, 300, 24);
  edit->SetWindowText(QStringLiteral("1.3.6.1.4.1.9999"));
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  auto *hint = edit->HintWindow();
  // As with the balloon, the hint becomes a child of the window, and its position is then counted
  // from the window's corner instead of the screen's.
  hint->setParent(window.get(), Qt::Widget);
  hint->placement = forge::forms::CInfoWnd::kBelow;
  // Show is called before the move below, so the position set there is the one that lasts. With
  // the edit at 20, 20 and 24 high, the hint lands at 17, 43, overlapping the edit's bottom edge
  // by one pixel.
  hint->Show(edit, QStringLiteral(" ") + forge::forms::COXMaskedEdit::HintText() + QStringLiteral(" "));
  // As a child of the picture: placed by the owner's position in the window.
  hint->move(edit->x() - 3, edit->y() + edit->height() - 1);
  hint->show();
  return window;
}

namespace {

// The Preferences sheet on one of its pages, over the option defaults.
class GalleryPreferences : public kx::docview::PropertySheet {
 public:
  // The pages get their options through the host's callback, which returns a reference to
  // options_. They therefore share this one copy, loaded from the application's values, and a
  // change made on one page is seen by the others.
  explicit GalleryPreferences(int page)
      : PropertySheet(QStringLiteral("Preferences")), options_(forge::shell::LoadOptionValues(ForgeApp())) {
    forge::shell::PreferencesHost host;
    host.options = [this]() -> forge::ForgeOptions & { return options_; };
    // Reports success without storing anything, so accepting the sheet leaves the saved
    // preferences as they were.
    host.save = [](int) { return true; };
    forge_ = std::make_unique<forge::shell::CPreferencesForgePage>(host);
    source_ = std::make_unique<forge::shell::CPreferencesSourcePage>(host);
    convert_ = std::make_unique<forge::shell::CPreferencesConvertPage>(host);
    options_page_ = std::make_unique<forge::shell::CPreferencesOptionsPage>(host);
    // The order of these calls fixes the page numbers 0 to 3 that the four screens below pass in;
    // moving a page here means changing its screen too.
    AddPage(forge_.get());
    AddPage(source_.get());
    AddPage(convert_.get());
    AddPage(options_page_.get());
    ShowHelpButton(false);
    (void)SetActivePage(page);
  }

 private:
  // Declared before the pages, so it is destroyed after them: their host callback refers to this
  // member. The sheet gets plain pointers from AddPage's callers, while the unique_ptrs below keep
  // ownership.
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
