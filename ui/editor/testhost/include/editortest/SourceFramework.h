// A program of the framework source view for tests and pictures: a document
// template of MIB source documents ("CSourceDocMfc") whose frames hold
// "CSourceViewMfc" views in source splitters: an upper row of two panes side
// by side and a lower pane.
#pragma once

#include <QString>

#include "editor/SourceEditorState.h"
#include "editor/SourceFrameworkView.h"
#include "editor/SourceSplitterWnd.h"
#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/MdiFrame.h"

namespace editortest {

using namespace kx::editor;

class SourceTestFrame : public kx::docview::ChildFrame {
 public:
  explicit SourceTestFrame(QWidget *parent = nullptr) : kx::docview::ChildFrame(parent) {}
  bool OnCreateClient(kx::docview::CreateContext &context) override;

  // Panes 0 and 1: the upper row, left and right; pane 2: the lower row.
  [[nodiscard]] CSourceViewMfc *View(int pane) const;
  CSourceSplitterWnd *outer = nullptr;
  CSourceSplitterWnd *row = nullptr;
};

class SourceTestApp : public kx::docview::Application {
 public:
  SourceTestApp();
  // A shown main frame (owned by the caller).
  kx::docview::MdiFrame *CreateMainFrame();
  // Opens a module source in a new frame; null when it fails.
  SourceTestFrame *Open(const QString &path);

  // The options, search and drag state of this application's source views.
  CSourceEditorState editorState;
};

// Registers the document and frame classes by name (once).
void RegisterSourceTestClasses();

}  // namespace editortest
