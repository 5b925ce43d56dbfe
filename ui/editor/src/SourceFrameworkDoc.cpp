// The framework source document: views, modified flag, open and save with
// their messages, the Undo and Redo commands, and the refresh of every view.
#include "editor/SourceFrameworkDoc.h"

#include <algorithm>
#include <cstdio>

#include "editor/SourceException.h"
#include "editor/SourceFrameworkView.h"

namespace kx::editor {

const char *const kWrapLongLinesText =
    "The file contains a line which exceeds the maximum allowable length. This line (and all other long "
    "lines) will be wrapped onto following lines.";

namespace {

ISourceUi *g_ui = nullptr;

std::vector<CSourceDocMfc *> &Documents() {
  static std::vector<CSourceDocMfc *> documents;
  return documents;
}

// Shows the wait cursor for its lifetime.
class WaitCursor {
 public:
  WaitCursor() {
    if (g_ui) g_ui->BeginWaitCursor();
  }
  ~WaitCursor() { End(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
  void End() {
    if (active_ && g_ui) g_ui->EndWaitCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

void ShowMessage(const char *text) {
  if (g_ui)
    g_ui->ShowMessage(text);
  else
    fprintf(stderr, "%s\n", text);
}

}  // namespace

void SetSourceUi(ISourceUi *ui) {
  g_ui = ui;
}
ISourceUi *GetSourceUi() {
  return g_ui;
}

CSourceDocMfc::CSourceDocMfc() {
  Documents().push_back(this);
  // Undo and Redo through the framework's command routing as well.
  OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
  OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
  OnUpdateCommand(ID_EDIT_UNDO, [this](kx::qt::CommandUi &ui) { ui.Enable(OnUpdateEditUndo()); });
  OnUpdateCommand(ID_EDIT_REDO, [this](kx::qt::CommandUi &ui) { ui.Enable(OnUpdateEditRedo()); });
}

CSourceDocMfc::~CSourceDocMfc() {
  // The editors of the framework views leave the document with it.
  for (kx::docview::View *view : kx::docview::Document::Views())
    if (auto *source = dynamic_cast<CSourceViewMfc *>(view)) source->Editor().SetDocument(nullptr);
  auto &all = Documents();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<CSourceDocMfc *> &CSourceDocMfc::AllDocuments() {
  return Documents();
}

int CSourceDocMfc::ConfirmWrapLongLines() {
  return g_ui && g_ui->AskOkCancel(kWrapLongLinesText) ? 1 : 0;
}

void CSourceDocMfc::UpdateAllViews(ISourceDocView *sender, intptr_t hintValue, const SourceUpdateHint *hint) {
  // A copy: a view may remove itself while it updates.
  std::vector<ISourceDocView *> views = views_;
  for (ISourceDocView *view : views)
    if (view != sender) view->OnUpdate(sender, hintValue, hint);
}

void CSourceDocMfc::AddView(ISourceDocView *view) {
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CSourceDocMfc::RemoveView(ISourceDocView *view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

bool CSourceDocMfc::OnOpenDocument(const char *path) {
  WaitCursor wait;
  try {
    int loaded = Load(path);
    if (!loaded && lastError != SRCERR_WRAPPED) return false;
  } catch (const CSourceException &e) {
    wait.End();
    ShowMessage(e.Message());
    return false;
  }
  SetPathName(QString::fromUtf8(path), false);
  if (g_ui) g_ui->AddToRecentFiles(path);
  return true;
}

bool CSourceDocMfc::OnSaveDocument(const char *path) {
  WaitCursor wait;
  try {
    if (Save(path) != 0) return true;
    // A file that cannot be made or replaced: the text stays changed, and
    // the user is told that nothing was written.
    wait.End();
    ShowMessage(("Unable to save the file " + std::string(path) + ".").c_str());
    return false;
  } catch (const CSourceException &e) {
    wait.End();
    ShowMessage(e.Message());
    return false;
  }
}

bool CSourceDocMfc::OnCmdMsg(uint32_t id) {
  switch (id) {
    case ID_EDIT_UNDO:
      OnEditUndo();
      return true;
    case ID_EDIT_REDO:
      OnEditRedo();
      return true;
    default:
      return false;
  }
}

bool CSourceDocMfc::OnUpdateCmdUI(uint32_t id, bool &enabled) {
  switch (id) {
    case ID_EDIT_UNDO:
      enabled = OnUpdateEditUndo();
      return true;
    case ID_EDIT_REDO:
      enabled = OnUpdateEditRedo();
      return true;
    default:
      return false;
  }
}

void RefreshAllSourceViews() {
  std::vector<CSourceDocMfc *> documents = CSourceDocMfc::AllDocuments();
  for (CSourceDocMfc *doc : documents)
    doc->UpdateAllViews(static_cast<ISourceDocView *>(nullptr), 0, nullptr);
}

}  // namespace kx::editor
