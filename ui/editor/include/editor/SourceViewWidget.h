// The window of a source view: a scroll area painted with QPainter over the
// view core, with the scroll bars, the painted blinking caret, the clipboard,
// timers and the translation of Qt's key and mouse events.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <string>

#include "editor/Export.h"
#include "editor/SourceFrameworkDoc.h"
#include "editor/SourceView.h"

namespace kx::editor {

// Where a view's failed commands are reported; by default a message box.
class KXUI_API ISourceViewHost {
 public:
  virtual ~ISourceViewHost() = default;
  virtual void ShowViewError(const std::string &message, int operation, int docError, int viewError) = 0;
};

class KXUI_API CSourceViewWidget : public QAbstractScrollArea, public CSourceView, public ISourceDocView {
 public:
  explicit CSourceViewWidget(QWidget *parent = nullptr);
  ~CSourceViewWidget() override;

  // Shows a document (none: nothing); the view joins the document's views.
  void SetDocument(CSourceDocMfc *doc);
  void SetHost(ISourceViewHost *host) { host_ = host; }

  // The view core's framework operations.
  CSourceDoc *GetSourceDoc() override { return doc_; }
  QWidget *GetViewWindow() override { return this; }
  void GetScrollPosition(SourcePos &pos) override;
  void ScrollTo(SourcePos pos) override;
  void UpdateScrollBars() override;
  void ReportError(int operation, int docError, int viewError) override;

  // The document's change notices.
  void OnUpdate(ISourceDocView *sender, intptr_t hintValue, const SourceUpdateHint *hint) override;

  // The painted caret, as a test or a picture sees it.
  [[nodiscard]] bool CaretVisible() const { return caretCreated_ && caretHide_ == 0; }
  [[nodiscard]] QRect CaretRect() const { return QRect(caretPos_, caretSize_); }
  // Keeps the caret drawn (no blinking), for stable pictures.
  void SetCaretBlinking(bool on);
  // The scroll bar maxima (the last top line, the last first column).
  [[nodiscard]] int VerticalLimit() const;
  [[nodiscard]] int HorizontalLimit() const;

 protected:
  QSize GetClientSize() override;
  void InvalidateRect(const QRect *rect) override;
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(QPoint pixel) override;
  bool IsKeyDown(int key) override;
  void SetTimer(unsigned id, int milliseconds) override;
  void KillTimer(unsigned id) override;
  QPoint GetCursorPos() override { return pointer_; }
  void SetPointerShape(bool arrow) override;
  void HidePointerUntilMoved() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  bool SetClipboardText(const std::string &text, bool columnBlock) override;
  bool GetClipboardText(std::string &text, bool &columnBlock) override;

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void timerEvent(QTimerEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

  // The auto-scroll timer (100 ms while the left button is held).
  QBasicTimer autoScroll_;

 private:
  void UpdateCaretArea();
  void TakeModifiers(Qt::KeyboardModifiers modifiers) { modifiers_ = modifiers; }

  CSourceDocMfc *doc_ = nullptr;
  ISourceViewHost *host_ = nullptr;
  Qt::KeyboardModifiers modifiers_;
  QPoint pointer_;
  bool caretCreated_ = false;
  int caretHide_ = 0;
  QPoint caretPos_;
  QSize caretSize_;
  bool blinkOn_ = true;
  bool blinking_ = true;
  QBasicTimer blink_;
  int wheelRemainder_ = 0;
  bool pointerHidden_ = false;
  bool arrowPointer_ = false;
  int waitDepth_ = 0;
};

}  // namespace kx::editor
