// Forge's source editor classes: the SMI lexer with Forge's reserved words,
// the document with its colouring switch and its docked variant, the view
// used as a dialog control ("ForgeSrcView") and the docked view of the
// preview bar with its own focus, menu and commands.
#pragma once

#include <functional>

#include "editor/MibLex.h"
#include "editor/MibSourceWindow.h"
#include "editor/SourceLex.h"

class QMenu;
class QWidget;

namespace forge::views {

// The line record: text and flag word (the editor's MIB line record).
using CSourceEditCtrlLine = kx::editor::CMibLine;

// Commands of the source editors.
enum : int {
  ID_FORGE_FIND_NEXT = 32852,
  ID_FORGE_EXPAND_TREE = 32811,
  ID_FORGE_COLLAPSE_TREE = 32815,
};

// The blank-separated reserved words of SMI (63 words).
extern const char *const kForgeReservedWordList;

class CSourceEditCtrlLex : public kx::editor::CSourceLex {
 public:
  CSourceEditCtrlLex();

  int NextToken(int &start, int &length) override;
  int EndLine() override;
  // Exact, case-sensitive.
  int IsReservedWord(const char *word, int length) override;

  kx::editor::CSourceRWTable reservedWords;
};

// The one lexer of the program's editors.
CSourceEditCtrlLex &GetForgeLexer();
// Loads the reserved words into the shared lexer once; a second call does
// nothing. False when a word cannot be added (start-up then reports
// "Error loading reserved word files.").
bool LoadForgeReservedWords(const char *list = kForgeReservedWordList);

class CSourceEditCtrlDoc : public kx::editor::CMibSourceDocBase {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceEditCtrlDoc";
  // The switch of the Part's interface: 1 on, 0 off.
  void SetColouring(int on) { SetColoring(on != 0); }
  // Replaces the whole text of a read-only document, leaving it read-only.
  void SetReadOnlyText(const std::string &text);

 protected:
  kx::editor::CSourceLex &Lexer() override { return GetForgeLexer(); }
};

// The preview bar's document: its "save" saves the program's active document.
class CSourceEditCtrlDocDocked : public CSourceEditCtrlDoc {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceEditCtrlDocDocked";
  // Runs the save of the active module document (set by the program).
  static void SetSaveActiveDocument(std::function<void()> save);
  int DoSave();
  bool OnSaveDocument(const char *path) override;
  using CSourceEditCtrlDoc::OnSaveDocument;
};

class CSourceEditCtrlView : public kx::editor::CMibSourceViewBase {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceEditCtrlView";
  explicit CSourceEditCtrlView(QWidget *parent = nullptr);

  [[nodiscard]] CSourceEditCtrlDoc *GetEditDoc() const;
  [[nodiscard]] bool IsInitialized() const { return initialized_; }
  void OnInitialUpdate() override;
  // The read-only refusal is dropped silently; every other error shows.
  void ReportError(int operation, int docError, int viewError) override;
  QMenu *CreateContextMenu() override;
  [[nodiscard]] bool HasSelection() const;

 private:
  bool initialized_ = false;
};

class CSourceEditCtrlViewDocked : public CSourceEditCtrlView {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceEditCtrlViewDocked";
  explicit CSourceEditCtrlViewDocked(QWidget *parent = nullptr);

  void OnInitialUpdate() override;
  QMenu *CreateContextMenu() override;
  [[nodiscard]] bool ContextMenuShown() const { return menuShown_; }

 private:
  bool initializedOnce_ = false;
  bool menuShown_ = false;
};

// The "ForgeSrcView" control: a view with a new document of its own, which
// goes with the view.
CSourceEditCtrlView *CreateForgeSrcView(QWidget *parent);

}  // namespace forge::views
