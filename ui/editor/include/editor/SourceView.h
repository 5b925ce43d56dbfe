// The editor core of a source view: caret, selection (stream or column
// block), scroll model, character metrics, the conversions between character
// positions, display columns and pixels, painting, and the handlers of keys,
// characters, the mouse and the clipboard. It reaches the window system only
// through its own virtual operations, which the window (CSourceViewWidget)
// supplies.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <map>
#include <string>

#include "editor/Export.h"
#include "editor/SourceDoc.h"
#include "editor/SourceEditorState.h"
#include "editor/SourceTokenInfo.h"

class QPaintDevice;
class QPainter;
class QWidget;

namespace kx::editor {

// The clipboard format of a copied column block.
inline constexpr const char *kSourceColumnFormat = "SourceViewColText";
// The copied text's own bytes, beside the plain text that other programs
// read: a source in another encoding than UTF-8 (Latin-1 descriptions) goes
// back into an editor as it was, not through the plain text's conversion.
inline constexpr const char *kSourceBytesFormat = "SourceViewBytes";

// The drawing state of one paint, passed to every drawing operation.
struct KXUI_API SourceDrawState {
  int x = 0;
  int y = 0;
  int column = 0;
  int line = 0;
  int insideSelection = 0;
  int selStartColumn = -1;
  int selEndColumn = -1;
  QColor selText;
  QColor selBack;
  QPainter *painter = nullptr;
  QRect clip;
  QBrush background;
  QBrush margin;
  QBrush marker;
  int printing = 0;
  int rowWidth = 0;
  int lineOverride = 0;
  QColor overrideText;
  QColor overrideBack;
  int topGap = 0;
  int bottomGap = 0;
  // The font last set on the painter.
  QFont font;
  bool fontSet = false;
};

class KXUI_API CSourceView : public ISourceColumnView {
 public:
  // Virtual-key codes of the keys the view handles.
  enum Key : int {
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyAlt = 18,
    kKeyEscape = 27,
    kKeyPrior = 33,
    kKeyNext = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
  };
  // Operation numbers and view errors of ReportError.
  enum : int { kOpEdit = 0, kOpCut = 4, kOpPaste = 5, kOpCopy = 6, kOpPrint = 7 };
  enum : int { kViewErrNoSelection = 1, kViewErrClipboard = 2, kViewErrMemory = 3 };
  static constexpr unsigned kAutoScrollTimer = 1;

  CSourceView();
  ~CSourceView() override;
  CSourceView(const CSourceView &) = delete;
  CSourceView &operator=(const CSourceView &) = delete;

  // --- Virtual operations ---
  virtual bool IsOptionSet(uint32_t mask) const;
  virtual void SetCaretPosition(SourcePos pos);
  virtual void MoveCaretTo(SourcePos pos, int noExtend);
  virtual CSourceDoc *GetSourceDoc() = 0;
  virtual QWidget *GetViewWindow() { return nullptr; }
  virtual void GetScrollPosition(SourcePos &pos) = 0;
  virtual void ScrollTo(SourcePos pos) = 0;
  virtual int GetTabSize() const;
  virtual void ShiftPositions(bool inserted, SourcePos from, SourcePos to);
  virtual void RecalcMetrics();
  virtual int DoCommand(int kind);
  virtual void Draw(QPainter &painter, const QRect &clip);
  virtual void BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state);
  virtual void DrawLineMark(SourceDrawState &state);
  virtual void FinishRow(SourceDrawState &state);
  virtual void EndDraw(SourceDrawState &state);
  virtual const CSourceTokenInfo *GetTokenInfo(int kind);
  virtual CSourceTokenInfo *GetDefaultTokenInfo();
  virtual COLORREF GetBackgroundBrush();
  virtual bool IsWordChar(char ch);
  virtual void ReportError(int operation, int docError, int viewError) = 0;
  virtual void UpdateScrollBars() = 0;
  virtual void OnWordSelected(int line, const char *text, int column, int length);

  // --- What the window supplies ---
  virtual QSize GetClientSize() = 0;
  // Null invalidates the whole window.
  virtual void InvalidateRect(const QRect *rect) = 0;
  virtual void UpdateWindow() {}
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void SetCaretPos(QPoint pixel) = 0;
  virtual bool IsKeyDown(int key) = 0;
  virtual void SetCapture() {}
  virtual void ReleaseCapture() {}
  virtual void SetTimer(unsigned id, int milliseconds) = 0;
  virtual void KillTimer(unsigned id) = 0;
  // The mouse pointer in client coordinates.
  virtual QPoint GetCursorPos() = 0;
  virtual void SetPointerShape(bool arrow) = 0;
  virtual void HidePointerUntilMoved() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual bool SetClipboardText(const std::string &text, bool columnBlock) = 0;
  // False when the clipboard holds no text.
  virtual bool GetClipboardText(std::string &text, bool &columnBlock) = 0;

  // --- Change notices of the document (null: full refresh) ---
  void ApplyHint(const SourceUpdateHint *hint);

  // --- Input ---
  void HandleKeyDown(int key);
  void HandleChar(unsigned code);
  // A typed character of several UTF-8 bytes.
  void HandleText(const std::string &utf8);
  void HandleLButtonDown(QPoint point);
  void HandleMouseMove(QPoint point);
  void HandleLButtonUp();
  void HandleLButtonDblClk(QPoint point);
  void HandleAutoScrollTimer();
  void HandleSetFocus();
  void HandleKillFocus();
  bool Copy();
  void Cut();
  void Paste();
  void IndentLines();
  void UnindentLines();
  void IndentBlock();
  void UnindentBlock();
  void OnEditSelectAll();
  int CopyBlockText(SourcePos start, SourcePos end, char *buffer, int &size, int check);
  [[nodiscard]] std::string GetBlockText(SourcePos start, SourcePos end);
  [[nodiscard]] std::string GetLeadingBlanks(int line);

  // --- Caret, selection and conversions ---
  void SetAnchor(int column, int line);
  void ExtendSelection(int column, int line);
  void ClearSelection();
  void MoveCaret(int dColumn, int dLine, bool keepDisplayColumn);
  void ScrollToCaret();
  [[nodiscard]] QPoint CaretPixel();
  [[nodiscard]] SourcePos PixelToDisplayPos(QPoint point);
  [[nodiscard]] QPoint DisplayPosToPixel(SourcePos pos);
  SourcePos CharToDisplayPos(SourcePos pos) override;
  SourcePos DisplayToCharPos(SourcePos pos) override;
  [[nodiscard]] bool IsInSelection(SourcePos pos, SourcePos start, SourcePos end, bool block,
                                   bool *before = nullptr);
  [[nodiscard]] int TextAreaLeft();
  [[nodiscard]] int MarginRight();
  void ComputeFontMetrics(bool printing);
  // The device the printing metrics are measured on (none: the screen).
  void SetPrintDevice(QPaintDevice *device) { printDevice_ = device; }
  [[nodiscard]] bool HasSelection() const { return selEnd_.col >= 0; }

  // --- State read by the window and by tests ---
  [[nodiscard]] SourcePos Caret() const { return caret_; }
  [[nodiscard]] SourcePos Anchor() const { return anchor_; }
  [[nodiscard]] SourcePos SelectionStart() const { return selStart_; }
  [[nodiscard]] SourcePos SelectionEnd() const { return selEnd_; }
  [[nodiscard]] bool ColumnMode() const { return columnMode_ != 0; }
  [[nodiscard]] bool HasFocus() const { return hasFocus_ != 0; }
  [[nodiscard]] int CharWidth() const { return charWidth_; }
  [[nodiscard]] int PrintCharWidth() const { return printCharWidth_; }
  [[nodiscard]] int PrintLineHeight() const { return printLineHeight_; }
  [[nodiscard]] int PrintAscent() const { return printAscent_; }
  [[nodiscard]] int LineHeight() const { return lineHeight_; }
  [[nodiscard]] int VisibleColumns() const { return visibleColumns_; }
  [[nodiscard]] int VisibleLines() const { return visibleLines_; }
  [[nodiscard]] int MarginWidth() const { return marginWidth_; }
  [[nodiscard]] bool CaretHiddenInMargin() const { return caretHiddenInMargin_ != 0; }
  [[nodiscard]] bool SelectingWithMouse() const { return selectingWithMouse_ != 0; }
  [[nodiscard]] bool LineSelectMode() const { return lineSelectMode_ != 0; }
  void SetMarginWidth(int width) { marginWidth_ = width; }

 protected:
  // Draws one token (kind < 0: the default record only).
  int DrawToken(const char *text, int length, int kind, SourceDrawState &state);
  void DrawRun(const char *text, int bytes, int cells, SourceDrawState &state);
  // Hides or shows the caret while it lies under the fixed margin.
  void CheckCaretInMargin();
  // Repaints the rows first..last; the fixed margin only when withMargin.
  void InvalidateLines(int first, int last, bool withMargin = false);
  void WordLeft();
  void WordRight();
  void SelectWord();
  void DeleteSelection(int operation);
  void TypeText(const std::string &text, bool singleChar);
  void AfterCharacter(bool failed);
  [[nodiscard]] std::string IndentUnit();
  void SelectAfterIndent(SourcePos start, SourcePos end, bool block);
  // Executes an operation; reports a failure as operation `operation`.
  bool Run(std::unique_ptr<CSourceOp> op, int operation);
  [[nodiscard]] int LineLength(int line);
  [[nodiscard]] SourcePos EndOfDocument();

  int charWidth_ = 0;
  int lineHeight_ = 0;
  int topGap_[4] = {};
  int bottomGap_[4] = {};
  int printCharWidth_ = 0;
  int printLineHeight_ = 0;
  int visibleColumns_ = 0;
  int visibleLines_ = 0;
  int hasFocus_ = 0;
  int columnMode_ = 0;
  int marginWidth_ = 4;
  SourcePos caret_;
  SourcePos anchor_;
  SourcePos selStart_;
  SourcePos selEnd_{-1, -1};
  int caretWidth_ = 0;
  int caretHeight_ = 0;
  int selectingWithMouse_ = 0;
  unsigned autoScrollTimer_ = 0;
  int caretHiddenInMargin_ = 0;
  int lineSelectMode_ = 0;
  int scrollBarGuard_ = 0;

 private:
  // Screen font ascent shared by every style (the gaps align the styles on it).
  int maxAscent_ = 0;
  // The same for the printing fonts.
  int printAscent_ = 0;
  QPaintDevice *printDevice_ = nullptr;
  // The line a margin click selected; a drag above it keeps that line selected.
  int lineSelectOrigin_ = 0;
  // Fonts with their advance fitted to the character cell, by font key.
  std::map<QString, QFont> gridFonts_;
  QFont GridFont(const QFont &font);
};

// The message ReportError shows for an operation, document and view error.
[[nodiscard]] KXUI_API std::string FormatSourceViewError(int operation, int docError, int viewError,
                                                         int systemError);

}  // namespace kx::editor
