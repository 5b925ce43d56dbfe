// The test program of the framework source view.
#include "editortest/SourceFramework.h"

#include <QApplication>

#include "editortest/MibTestDoc.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/DocTemplate.h"

using namespace kx::editor;

namespace editortest {

// Registers a MIB document class and a frame class by name, ties them together in a document
// template, and opens files into frames of nested splitters. The application's constructor
// registers first and then adds the template, which refers to those classes by the same strings.
// Opening a path ends in this method, which fills the frame and stores the splitters that View()
// later reads.
bool SourceTestFrame::OnCreateClient(kx::docview::CreateContext &context) {
  outer = new CSourceSplitterWnd(this);
  if (!outer->CreateStatic(2, 1)) return false;
  // The inner splitter starts without a parent, because AttachPane puts it into the upper cell of
  // the outer one once its own two views exist.
  row = new CSourceSplitterWnd;
  if (!row->CreateStatic(1, 2)) return false;
  if (!row->CreateView(0, 0, CSourceViewMfc::kRuntimeClassName, QSize(300, 200), &context) ||
      !row->CreateView(0, 1, CSourceViewMfc::kRuntimeClassName, QSize(300, 200), &context) ||
      !outer->AttachPane(0, 0, row) ||
      !outer->CreateView(1, 0, CSourceViewMfc::kRuntimeClassName, QSize(600, 200), &context))
    return false;
  setWidget(outer);
  SetActiveView(View(0));
  return true;
}

CSourceViewMfc *SourceTestFrame::View(int pane) const {
  // Both pointers are null until OnCreateClient has created the splitters.
  if (!outer || !row) return nullptr;
  QWidget *window = pane < 2 ? row->GetPane(0, pane) : outer->GetPane(1, 0);
  return dynamic_cast<CSourceViewMfc *>(window);
}

void RegisterSourceTestClasses() {
  // The fixture builds an application for each test, so the flag keeps later constructions from
  // registering the names again.
  static bool done = false;
  if (done) return;
  done = true;
  kx::docview::RegisterDocumentClass(QStringLiteral("CSourceDocMfc"),
                                     [] { return std::unique_ptr<kx::docview::Document>(new MibTestDoc); });
  kx::docview::RegisterWindowClass(QStringLiteral("SourceTestFrame"),
                                   [](QWidget *parent) -> QWidget * { return new SourceTestFrame(parent); });
}

SourceTestApp::SourceTestApp() : Application(QStringLiteral("Korinex"), QStringLiteral("SourceTest")) {
  RegisterSourceTestClasses();
  AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
      QStringLiteral("\nModule\nModule\nMIB sources (*.mib;*.txt)\n.mib;.txt\nSource.Document\nModule"),
      QStringLiteral("CSourceDocMfc"), QStringLiteral("SourceTestFrame"), QStringLiteral("CSourceViewMfc")));
}

kx::docview::MdiFrame *SourceTestApp::CreateMainFrame() {
  auto *frame = new kx::docview::MdiFrame(*this);
  frame->resize(900, 700);
  frame->show();
  frame->activateWindow();
  QApplication::processEvents();
  return frame;
}

SourceTestFrame *SourceTestApp::Open(const QString &path) {
  kx::docview::Document *document = OpenDocumentFile(path);
  if (!document) return nullptr;
  QApplication::processEvents();
  // Looks through the document's views for one whose parent frame is a SourceTestFrame; the first
  // match wins.
  for (kx::docview::View *view : document->Views())
    if (auto *frame = dynamic_cast<SourceTestFrame *>(view->GetParentFrame())) return frame;
  return nullptr;
}

}  // namespace editortest
