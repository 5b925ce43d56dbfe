// A source view on a MIB test document, shown offscreen with the keyboard focus.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <string>

#include "editortest/MibTestDoc.h"
#include "editortest/TestSourceView.h"

namespace editortest {

class ViewFixture : public testing::Test {
 protected:
  void SetUp() override {
    view_.SetCaretBlinking(false);
    view_.SetDocument(&doc_);
    view_.resize(420, 260);
    view_.show();
    QApplication::setActiveWindow(&view_);
    view_.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    QApplication::processEvents();
    ASSERT_TRUE(view_.HasFocus());
  }

  // Replaces the text and refreshes the view as a newly opened document does.
  void SetText(const std::string &text) {
    doc_.SetText(text);
    view_.ApplyHint(nullptr);
  }
  // Makes the text area exactly columns by rows characters.
  void FitClient(int columns, int rows) {
    QSize client = view_.viewport()->size();
    view_.resize(view_.width() + columns * view_.CharWidth() - client.width(),
                 view_.height() + rows * view_.LineHeight() - client.height());
    QApplication::processEvents();
    ASSERT_EQ(view_.viewport()->width(), columns * view_.CharWidth());
    ASSERT_EQ(view_.viewport()->height(), rows * view_.LineHeight());
  }
  SourcePos Scroll() {
    SourcePos pos;
    view_.GetScrollPosition(pos);
    return pos;
  }
  // The middle of a display cell (column, line) in viewport pixels.
  QPoint Cell(int column, int line) {
    return view_.DisplayPosToPixel(SourcePos(column, line)) +
           QPoint(view_.CharWidth() / 2, view_.LineHeight() / 2);
  }
  // The left edge of a display cell, where a click lands on that column.
  QPoint Edge(int column, int line) {
    return view_.DisplayPosToPixel(SourcePos(column, line)) + QPoint(0, view_.LineHeight() / 2);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&view_, key, modifiers);
  }
  void Type(const char *text) { QTest::keyClicks(&view_, text); }
  void Press(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(view_.viewport(), Qt::LeftButton, modifiers, point);
  }
  void MoveTo(QPoint point) { QTest::mouseMove(view_.viewport(), point); }
  void Release(QPoint point) { QTest::mouseRelease(view_.viewport(), Qt::LeftButton, Qt::NoModifier, point); }

  // The options and modes of this test's views, fresh for each test.
  CSourceEditorState editorState_;
  MibTestDoc doc_;
  TestSourceView view_;
};

}  // namespace editortest
