// The framework source view: a document/view view whose content is the
// source editor, with its commands, bookmarks, scrolling and error messages,
// printing, drag and drop of text, and find and replace.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/Export.h"
#include "editor/SourceEditorState.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/View.h"

class QMimeData;

namespace kx::editor {

class CSourceViewMfc;

// Where a printed page starts: a line and the characters of it printed on
// earlier pages. A line of -1 means there is no such page.
struct CPrintPageInfo {
  int32_t line = 0;
  int32_t offset = 0;
};

// Drop effects and the key-state bits of the drop callbacks.
enum : int { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };
inline constexpr uint32_t MK_LBUTTON = 0x1;
inline constexpr uint32_t MK_SHIFT = 0x4;
inline constexpr uint32_t MK_CONTROL = 0x8;

// Commands of the view.
enum : int {
  ID_SOURCE_TOGGLE_BOOKMARK = 32996,
  ID_SOURCE_NEXT_BOOKMARK = 32997,
  ID_SOURCE_PREV_BOOKMARK = 32998,
  ID_SOURCE_CLEAR_BOOKMARKS = 32999,
};

class KXUI_API CSourceViewMfc : public kx::docview::View, public ISourceViewHost {
 public:
  static constexpr const char *kRuntimeClassName = "CSourceViewMfc";

  explicit CSourceViewMfc(QWidget *parent = nullptr);
  ~CSourceViewMfc() override;

  // The editor core (caret, selection, drawing, input) inside the view.
  [[nodiscard]] CSourceViewWidget &Editor() const;
  [[nodiscard]] CSourceDocMfc *GetSourceDoc() const;

  // --- Framework view ---
  void OnInitialUpdate() override;
  void OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) override;
  // Colours of the token kinds; by default the library's base tables.
  virtual const CSourceTokenInfo *GetTokenInfo(int kind);
  virtual CSourceTokenInfo *GetDefaultTokenInfo();
  // What a derived view may change of the editor inside it; each runs the
  // editor's own operation by default. BeginDraw prepares the painting of
  // the visible lines (a derived view may set the margin brush first),
  // DrawLineMark paints a line's marker, SetCaretPosition moves the caret,
  // DoCommand runs a caret command (0: start of line, 1: start of text,
  // 2: end of line, 3: end of text).
  virtual void BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state);
  virtual void DrawLineMark(SourceDrawState &state);
  virtual void SetCaretPosition(SourcePos pos);
  virtual int DoCommand(int kind);
  // One message box with the error icon for a failed command.
  virtual void ReportError(int operation, int docError, int viewError);
  void ShowViewError(const std::string &message, int operation, int docError, int viewError) override;

  // --- Scrolling ---
  // The wheel handler: 3 lines per whole 120 units, the rest kept.
  void OnMouseWheel(int delta);
  [[nodiscard]] int WheelRemainder() const { return wheelRemainder_; }

  // --- Commands ---
  // Maps the bookmark handlers to command ids (a derived view's menu).
  void MapBookmarkCommands(int toggle = ID_SOURCE_TOGGLE_BOOKMARK, int next = ID_SOURCE_NEXT_BOOKMARK,
                           int previous = ID_SOURCE_PREV_BOOKMARK, int clear = ID_SOURCE_CLEAR_BOOKMARKS);
  void OnToggleBookmark();
  void OnNextBookmark();
  void OnPrevBookmark();
  void OnClearBookmarks();
  [[nodiscard]] bool OnUpdateBookmarkCommand() const;

  // --- Printing ---
  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  // Lays out one page, drawing it when asked; true when a further page follows.
  bool PrintPage(int page, bool draw, QPainter *painter, const QRect &area, bool selectionOnly);
  CPrintPageInfo &GetPageStart(int page);
  // The margins in inches.
  virtual void GetPrintMargins(double &left, double &right, double &top, double &bottom);
  virtual void DrawPageDecoration(int page, QPainter &painter, const QRect &paper, const QRect &area);
  virtual void DrawLineNumber(int line, SourceDrawState &state);
  [[nodiscard]] virtual int GetLineNumberWidth();
  virtual void DrawWrapMark(QPainter &painter, int x, int y);
  // The next print job prints only the selected lines (the print dialog's choice).
  void SetPrintSelection(bool on) { printSelection_ = on; }
  [[nodiscard]] const QRect &PrintArea() const { return printArea_; }

  // --- Drag and drop ---
  // From a button press: starts a drag when the press lies inside the selection.
  bool StartDrag(QPoint point);
  void OnDragEnter(const QMimeData *data, uint32_t keyState, QPoint point);
  int OnDragOver(const QMimeData *data, uint32_t keyState, QPoint point);
  void OnDragLeave();
  bool OnDrop(const QMimeData *data, int effect, QPoint point);
  void DrawDropCaret(SourcePos position);
  [[nodiscard]] SourcePos DropCaret() const { return dropCaret_; }
  [[nodiscard]] int DropEffect() const { return dropEffect_; }
  // The mime data a drag of the current selection carries (null when it fails).
  [[nodiscard]] QMimeData *MakeDragData();
  // The pointer left the drag-start rectangle: the drag loop runs.
  void RunDragLoop();
  // After the drag loop: the effect it ended with, the press point for a click.
  void FinishDrag(int effect, QPoint point);

  // --- Find and replace ---
  void OpenFindDialog(bool findOnly);
  // The dialog's notices.
  enum FindAction { kFindClosing, kFindNext, kFindReplace, kFindReplaceAll };
  void OnFindReplaceMessage(FindAction action);
  bool FindNext(SourceFindSpec &spec, const char *text, SourcePos &found);
  void OnEditFindNext();
  void PlaceFindDialog(const char *text, SourcePos position, QWidget *dialog);
  virtual bool AskWrapSearch(const char *text);
  [[nodiscard]] std::string GetInitialFindText();

  // The start of the message shown when a search fails.
  std::string notFoundText = "Cannot find the string '";

 protected:
  // A message with only an OK button (through the program's source
  // interface when one is installed).
  void ShowMessageText(const std::string &text, bool error);

 private:
  class Pane;
  friend class Pane;

  void MapEditCommands();
  void ShowNotFound(const char *text);
  [[nodiscard]] bool IsDragSource() const;
  void MoveDropCaret(SourcePos position);

  Pane *pane_;
  std::vector<CPrintPageInfo> pageStarts_;
  QRect printArea_;
  QPoint printOffset_;
  QSize paperSize_;
  bool printSelection_ = false;
  bool printSelectionOnly_ = false;
  bool dropDoneHere_ = false;
  bool dragPending_ = false;
  QRect dragRect_;
  QPoint dragPress_;
  QMimeData *dragData_ = nullptr;
  int dropEffect_ = DROPEFFECT_NONE;
  SourcePos dropCaret_{-1, -1};
  bool dropCaretShown_ = false;
  int wheelRemainder_ = 0;
};

}  // namespace kx::editor
