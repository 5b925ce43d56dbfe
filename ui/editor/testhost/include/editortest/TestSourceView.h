// A source view for tests and pictures: it records the errors it reports,
// can colour by a token table (as the programs' module views do), and lets a
// test run the auto-scroll timer itself.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <map>
#include <string>
#include <vector>

#include "editor/SourceViewWidget.h"

namespace editortest {

using namespace kx::editor;

class TestSourceView : public CSourceViewWidget, public ISourceViewHost {
 public:
  explicit TestSourceView(QWidget *parent = nullptr) : CSourceViewWidget(parent) { SetHost(this); }

  // Colours from a table instead of the base tables (none: the base tables).
  CSourceTokenInfoTableMfc *table = nullptr;
  const CSourceTokenInfo *GetTokenInfo(int kind) override {
    return table ? table->Find(kind) : CSourceView::GetTokenInfo(kind);
  }
  CSourceTokenInfo *GetDefaultTokenInfo() override {
    return table ? &table->entries[0] : CSourceView::GetDefaultTokenInfo();
  }

  void ShowViewError(const std::string &message, int, int, int) override { errors.push_back(message); }
  std::vector<std::string> errors;

  // With manual timers the test ticks them: the view only records their periods.
  bool manualTimers = false;
  std::map<unsigned, int> timers;
  void SetTimer(unsigned id, int milliseconds) override {
    if (manualTimers)
      timers[id] = milliseconds;
    else
      CSourceViewWidget::SetTimer(id, milliseconds);
  }
  void KillTimer(unsigned id) override {
    if (manualTimers)
      timers.erase(id);
    else
      CSourceViewWidget::KillTimer(id);
  }
  void Tick() { HandleAutoScrollTimer(); }
  // The pointer position the timer reads, as a mouse move left it.
  void SetPointer(QPoint point) { pointer = point; }
  QPoint GetCursorPos() override {
    return pointer.x() == kNoPointer ? CSourceViewWidget::GetCursorPos() : pointer;
  }
  static constexpr int kNoPointer = -1000000;
  QPoint pointer{kNoPointer, 0};

  // A left-button drag from one display position to another, with the given keys held.
  void DragDisplay(SourcePos from, SourcePos to, Qt::KeyboardModifiers keys) {
    auto send = [&](QEvent::Type type, SourcePos pos, Qt::MouseButtons buttons) {
      QPointF point = DisplayPosToPixel(pos) + QPoint(0, LineHeight() / 2);
      QMouseEvent event(type, point, viewport()->mapToGlobal(point), Qt::LeftButton, buttons, keys);
      QCoreApplication::sendEvent(viewport(), &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }

  // The areas the view asked to repaint (a null area as the whole window).
  std::vector<QRect> invalidated;
  void InvalidateRect(const QRect *rect) override {
    invalidated.push_back(rect ? *rect : QRect(QPoint(0, 0), viewport()->size()));
    CSourceViewWidget::InvalidateRect(rect);
  }

  using CSourceView::CheckCaretInMargin;
  using CSourceView::DrawToken;
};

}  // namespace editortest
