// The framework source document: the document core joined to the views that
// show it, the modified flag, the open and save commands, the Undo and Redo
// commands, and a template that stores the lines in an array of a line type.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/Export.h"
#include "editor/SourceDoc.h"
#include "editor/SourceUi.h"
#include "kxdocview/Document.h"

namespace kx::editor {

KXUI_API extern const char *const kWrapLongLinesText;

// A framework document (path, title, modified flag shown as " *", frames and
// views) that is also the source document core. The core's own views (the
// editors inside the framework views) are a list of their own.
class KXUI_API CSourceDocMfc : public kx::docview::Document, public CSourceDoc {
 public:
  CSourceDocMfc();
  ~CSourceDocMfc() override;

  static constexpr const char *kRuntimeClassName = "CSourceDocMfc";

  // Framework operations.
  void DeleteContents() override { ResetContents(); }
  virtual bool OnOpenDocument(const char *path);
  virtual bool OnSaveDocument(const char *path);
  bool OnOpenDocument(const QString &path) override { return OnOpenDocument(path.toUtf8().constData()); }
  bool OnSaveDocument(const QString &path) override { return OnSaveDocument(path.toUtf8().constData()); }

  // Core operations the framework supplies.
  int ConfirmWrapLongLines() override;
  void UpdateAllViews(ISourceDocView *sender, intptr_t hintValue, const SourceUpdateHint *hint) override;
  using kx::docview::Document::UpdateAllViews;
  int IsModified() override { return kx::docview::Document::IsModified() ? 1 : 0; }
  void SetModifiedFlag(int modified) override { kx::docview::Document::SetModifiedFlag(modified != 0); }
  void SetModifiedFlag(bool modified) override { kx::docview::Document::SetModifiedFlag(modified); }

  // Views.
  using kx::docview::Document::AddView;
  using kx::docview::Document::RemoveView;
  void AddView(ISourceDocView *view);
  void RemoveView(ISourceDocView *view);
  [[nodiscard]] const std::vector<ISourceDocView *> &SourceViews() const { return views_; }

  // Commands: true when the document handles the command id.
  bool OnCmdMsg(uint32_t id);
  using kx::docview::Document::OnCmdMsg;
  // Sets enabled for the commands the document handles; false for others.
  bool OnUpdateCmdUI(uint32_t id, bool &enabled);
  void OnEditUndo() { Undo(); }
  void OnEditRedo() { Redo(); }
  [[nodiscard]] bool OnUpdateEditUndo() const { return CanUndo(); }
  [[nodiscard]] bool OnUpdateEditRedo() const { return CanRedo(); }

  // Every framework source document of the process.
  static const std::vector<CSourceDocMfc *> &AllDocuments();

 private:
  std::vector<ISourceDocView *> views_;
};

// Asks every view of every source document to update without a hint, so that
// it recomputes its metrics and repaints (after colours or fonts changed).
KXUI_API void RefreshAllSourceViews();

// Lines stored in an array of TLine, a class with a std::string member text.
// A negative line number is an invalid argument (std::invalid_argument).
template <class TLine>
class KXUI_API CSourceDocTemplMfc : public CSourceDocMfc {
 public:
  int GetLineCount() override { return static_cast<int>(lines_.size()); }
  const char *GetLine(int line) override { return At(line).text.c_str(); }
  int GetLineLength(int line) override { return static_cast<int>(At(line).text.size()); }
  char *GetLineBuffer(int line, int length) override {
    std::string &text = At(line).text;
    if (length > static_cast<int>(text.size())) text.resize(static_cast<size_t>(length));
    return text.data();
  }
  const char *ReleaseLineBuffer(int line, int length) override {
    std::string &text = At(line).text;
    text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    return text.c_str();
  }
  void InsertLine(int line) override {
    Check(line);
    if (line < GetLineCount())
      lines_.insert(lines_.begin() + line, TLine());
    else
      lines_.resize(static_cast<size_t>(line) + 1);
  }
  void InsertLines(int line, int count) override {
    Check(line);
    if (count <= 0) return;
    if (line > GetLineCount()) lines_.resize(static_cast<size_t>(line));
    lines_.insert(lines_.begin() + line, static_cast<size_t>(count), TLine());
  }
  void DeleteLines(int line, int count) override {
    Check(line);
    int end = line + count < GetLineCount() ? line + count : GetLineCount();
    if (count <= 0 || line >= end) return;
    for (int i = line; i < end; ++i)
      if (IsLineFlagged(i)) --bookmarkCount;
    lines_.erase(lines_.begin() + line, lines_.begin() + end);
  }

 protected:
  static void Check(int line) {
    if (line < 0) throw std::invalid_argument("negative line number");
  }
  // The line's record; a line at or beyond the count first grows the array.
  TLine &At(int line) {
    Check(line);
    if (line >= GetLineCount()) lines_.resize(static_cast<size_t>(line) + 1);
    return lines_[static_cast<size_t>(line)];
  }
  // The record of an existing line, or null.
  TLine *Existing(int line) {
    return line >= 0 && line < GetLineCount() ? &lines_[static_cast<size_t>(line)] : nullptr;
  }

  std::vector<TLine> lines_;
};

}  // namespace kx::editor
