// The MIB source window that the compiler front end and the module viewer
// share: a document of MIB source lines with its colouring switch, a child
// frame that holds the source view in the editor's splitter, and a view
// that goes to lines, moves Home to the first non-blank column, searches
// on with Find Next and shows a pop-up menu. Each program derives them for
// its own rules, commands and menus.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <span>

#include "editor/Export.h"
#include "editor/MibLex.h"
#include "editor/SourceFrameworkDoc.h"
#include "editor/SourceFrameworkView.h"
#include "editor/SourceSplitterWnd.h"
#include "kxdocview/ChildFrame.h"

class QMenu;

namespace kx::editor {

class KXUI_API CMibSourceDocBase : public CSourceDocTemplMfc<CMibLine> {
 public:
  CMibSourceDocBase();

  // The lexer while colouring is on, else none (all text as default text).
  CSourceLex *GetLexer() override;
  uint16_t GetLineFlags(int line) override;
  void SetLineFlags(int line, uint16_t flags) override;

  [[nodiscard]] bool Coloring() const { return coloring_; }
  // Switches colouring; a change re-lexes every line and repaints the views.
  virtual void SetColoring(bool on);
  // Re-lexes every line and repaints the views (the rules or colours changed).
  void Recolor();

 protected:
  // The program's MIB lexer.
  virtual CSourceLex &Lexer();

 private:
  bool coloring_ = true;
};

class KXUI_API CMibSourceFrameBase : public kx::docview::ChildFrame {
 public:
  // VIEW_CLASS: the registered class name of the program's source view.
  explicit CMibSourceFrameBase(QString viewClass, QWidget *parent = nullptr);
  bool OnCreateClient(kx::docview::CreateContext &context) override;
  // The view of the first pane.
  [[nodiscard]] CSourceViewMfc *FirstView() const;

 private:
  QString viewClass_;
  CSourceSplitterWnd *splitter_ = nullptr;
};

class KXUI_API CMibSourceViewBase : public CSourceViewMfc {
 public:
  // MARGIN_CHARS: the margin's width in characters; FIND_NEXT: the program's
  // Find Next command (the find dialog opens when nothing was searched yet).
  CMibSourceViewBase(QWidget *parent, int marginChars, int findNext);

  [[nodiscard]] CMibSourceDocBase *GetMibSourceDoc() const;

  void OnInitialUpdate() override;
  // Ignored until the first initial update.
  void OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) override;
  // Home: the first non-blank column, or column 0 when the caret is there.
  int DoCommand(int kind) override;
  // The margin in the system scroll-bar colour.
  void BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) override;

  // Focus to the view, caret to column 0 of the line (clamped to the last).
  void GoToLine(int line);
  // A line number from 1 (0 or less counts as 1).
  void GoToLineNumber(int number);
  // Caret to a line of the file as the compiler and the databases count it
  // (from 0): a long line wrapped at opening is several lines here. Once
  // the text was changed the number is taken as a line of the text.
  void GoToFileLine(int fileLine);
  [[nodiscard]] bool HasSourceFocus() const { return hasFocus_; }

  // The pop-up menu; the caller owns it.
  virtual QMenu *CreateContextMenu() = 0;

  // One item of a pop-up menu of the main frame's commands.
  struct FrameMenuItem {
    int id;
    const char *text;
    bool separatorAfter;
    bool checkable = false;
  };

 protected:
  // A pop-up menu of ITEMS as the main frame's actions, so that their
  // enabled and checked states follow the frame's command routing; empty
  // while the view has no main frame. The caller owns it.
  QMenu *CreateFrameCommandMenu(std::span<const FrameMenuItem> items);
  // The editor gained (true) or lost the keyboard focus.
  virtual void OnSourceFocus(bool gained);
  bool eventFilter(QObject *watched, QEvent *event) override;
  void ShowContextMenu(const QPoint &global);
  [[nodiscard]] bool UpdatesEnabled() const { return updatesEnabled_; }

 private:
  bool updatesEnabled_ = false;
  bool hasFocus_ = false;
};

}  // namespace kx::editor
