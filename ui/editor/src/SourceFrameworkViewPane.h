// The editor inside a framework source view: the source view widget with the
// view's colours, errors, drag start, wheel routing and drop callbacks.
#pragma once

#include "editor/SourceFrameworkView.h"

namespace kx::editor {

class CSourceViewMfc::Pane : public CSourceViewWidget {
 public:
  explicit Pane(CSourceViewMfc &owner);

  const CSourceTokenInfo *GetTokenInfo(int kind) override;
  CSourceTokenInfo *GetDefaultTokenInfo() override;
  void BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) override;
  void DrawLineMark(SourceDrawState &state) override;
  void SetCaretPosition(SourcePos pos) override;
  int DoCommand(int kind) override;
  static uint32_t KeyState(Qt::KeyboardModifiers modifiers);

  // What the view's drag and drop reach of the core.
  using CSourceViewWidget::HideCaret;
  using CSourceViewWidget::ShowCaret;
  void SetColumnMode(bool on) { columnMode_ = on ? 1 : 0; }
  [[nodiscard]] int FocusFlag() const { return hasFocus_; }
  void SetFocusFlag(int focus) { hasFocus_ = focus; }
  void CheckFixedMarginCaret() { CheckCaretInMargin(); }
  int DrawPrintToken(const char *text, int length, int kind, SourceDrawState &state) {
    return DrawToken(text, length, kind, state);
  }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  CSourceViewMfc &owner_;
};

}  // namespace kx::editor
