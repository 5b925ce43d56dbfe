// The editable list view offscreen: the editor lies over its cell and
// follows column drags and scrolling, the picker button's width follows the
// DPI, Escape reaches the owner once, and releases are safe from inside the
// editor's own handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "tablegui/KxEditListView.h"

namespace {

class EditListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<kx::qt::ListColumn> columns;
    for (int i = 0; i < 8; ++i) columns.push_back({QString("C%1").arg(i), 120});
    view.Model().SetColumns(columns);
    view.SetListModel(&view.Model());
    view.Model().SetTextCallback([](int row, int column) { return QString("%1/%2").arg(row).arg(column); });
    view.Model().SetRowCount(100);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
  }
  // The cell's rectangle in the viewport.
  QRect Cell(int row, int column) {
    const QRect r = view.visualRect(view.model()->index(row, 0));
    return QRect(view.header()->sectionViewportPosition(column), r.top(), view.header()->sectionSize(column),
                 r.height());
  }
  TKxEditListView view;
};

TEST_F(EditListViewTest, EditorFollowsColumnDragsAndScrolling) {
  TKxEditComboBox *editor = nullptr;
  QToolButton *button = nullptr;
  ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 3, 2, &button, false));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(button, nullptr);
  EXPECT_EQ(editor->geometry(), Cell(3, 2));
  view.header()->resizeSection(1, 200);  // the column before moves it
  EXPECT_EQ(editor->geometry(), Cell(3, 2));
  view.header()->resizeSection(2, 60);  // its own column resizes it
  EXPECT_EQ(editor->width(), 60);
  view.horizontalScrollBar()->setValue(150);
  QApplication::processEvents();
  EXPECT_EQ(editor->geometry(), Cell(3, 2));
  EXPECT_LT(editor->x(), 300);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_EQ(editor->geometry(), Cell(3, 2));
  EXPECT_LT(editor->geometry().bottom(), 0);  // scrolled out of view: outside the client area
}

// A cell's long octet list is edited whole: the field is not cut at a line
// edit's usual 32767 characters.
TEST_F(EditListViewTest, TheEditorHoldsALongValueWhole) {
  TKxEditComboBox *editor = nullptr;
  QToolButton *button = nullptr;
  ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 1, 1, &button, false));
  QString text = "#";
  for (int i = 0; i < 8000; ++i) text += QString(" 0x%1").arg(i % 256, 2, 16, QChar('0'));
  editor->setEditText(text);
  EXPECT_EQ(editor->currentText().size(), text.size());
}

TEST_F(EditListViewTest, PickerButtonTakesTheCellsRightEnd) {
  for (const auto &[dpi, width] : {std::pair{96, 24}, std::pair{120, 30}, std::pair{144, 36}}) {
    view.SetDpiScalingFactor(dpi);
    TKxEditComboBox *editor = nullptr;
    QToolButton *button = nullptr;
    ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 1, 1, &button, true));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width(), width) << dpi;
    EXPECT_EQ(editor->width() + button->width(), Cell(1, 1).width());
    EXPECT_EQ(button->x(), editor->geometry().right() + 1);
  }
}

TEST_F(EditListViewTest, RefusesCellsOutsideAndOtherClasses) {
  TKxEditComboBox *editor = nullptr;
  QToolButton *button = nullptr;
  EXPECT_FALSE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 100, 1, &button, false));
  EXPECT_FALSE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 1, 8, &button, false));
  EXPECT_FALSE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, -1, 1, &button, false));
  EXPECT_FALSE(view.CreateEditControl(&editor, TEditControlClass::Other, 1, 1, &button, false));
  EXPECT_EQ(view.EditControl(), nullptr);
  EXPECT_EQ(view.EditControlRow(), -1);
  EXPECT_EQ(view.EditControlColumn(), -1);
}

// The owner releases the editor from its Escape handler: the key reaches it
// once (through the view), and the editor goes after the handler returned.
TEST_F(EditListViewTest, EscapeReachesTheOwnerOnce) {
  for (TEditControlClass kind : {TEditControlClass::ComboBox, TEditControlClass::ComboBoxEx}) {
    TKxEditComboBox *editor = nullptr;
    QToolButton *button = nullptr;
    ASSERT_TRUE(view.CreateEditControl(&editor, kind, 2, 1, &button, false));
    int escapes = 0;
    bool aliveInHandler = false;
    editor->OnKeyDown = [&](TKxEditComboBox *sender, int &key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Escape) return;
      ++escapes;
      view.ReleaseEditControl();
      aliveInHandler = view.EditControl() == sender;
    };
    QPointer<TKxEditComboBox> watch = editor;
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(aliveInHandler);
    EXPECT_EQ(view.EditControlRow(), -1);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(view.EditControl(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
  }
}

// With its list dropped down, as named numbers open, the editor still takes
// what is typed, and Enter hands the typed text on; only an item the user
// moved to (or clicked) is selected.
TEST_F(EditListViewTest, TypingIntoAnOpenListKeepsTheTypedText) {
  for (bool navigate : {false, true}) {
    SCOPED_TRACE(navigate ? "moved to an item" : "typed");
    TKxEditComboBox *editor = nullptr;
    QToolButton *button = nullptr;
    ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 2, 1, &button, false));
    for (const char *name : {"noAuthNoPriv(1)", "authNoPriv(2)", "authPriv(3)"}) editor->addItem(name);
    editor->setCurrentIndex(-1);
    editor->setEditText("3");
    editor->lineEdit()->selectAll();  // as the table window opens it, the list dropping after a click
    std::string entered;
    int selected = -1;
    editor->OnKeyDown = [&](TKxEditComboBox *sender, int &key, Qt::KeyboardModifiers) {
      if (key == Qt::Key_Return || key == Qt::Key_Enter) entered = sender->currentText().toStdString();
    };
    editor->OnSelect = [&](TKxEditComboBox *sender) { selected = sender->currentIndex(); };
    editor->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->view()->isVisible(); }, 5000));
    QWidget *list = editor->view();
    if (navigate) {
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Down);
    } else {
      QTest::keyClick(list, Qt::Key_2);
    }
    QTest::keyClick(list, Qt::Key_Return);
    if (navigate) {
      EXPECT_EQ(entered, "");
      EXPECT_GE(selected, 0);
    } else {
      EXPECT_EQ(entered, "2");
      EXPECT_EQ(selected, -1);
    }
    EXPECT_FALSE(list->isVisible());
    view.ReleaseEditControl();
    QApplication::processEvents();
  }
}

TEST_F(EditListViewTest, ReleasingTwiceAndFreeingRestoreThePopupMenu) {
  QMenu menu;
  view.FSavePopupMenu = &menu;
  TKxEditComboBox *editor = nullptr;
  QToolButton *button = nullptr;
  ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 0, 1, &button, true));
  view.SetPopupMenu(nullptr);
  view.ReleaseEditControl();
  view.ReleaseEditControl();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(view.EditControl(), nullptr);
  EXPECT_EQ(view.EditSpeedButton(), nullptr);
  EXPECT_EQ(view.PopupMenu(), &menu);
  // A message without an editor, or with another parameter, does nothing.
  ASSERT_TRUE(view.CreateEditControl(&editor, TEditControlClass::ComboBox, 0, 1, &button, false));
  view.OnReleaseEditControl(kReleaseEditControlMessage, 0);
  EXPECT_NE(view.EditControl(), nullptr);
  view.FreeEditControl();
  EXPECT_EQ(view.EditControl(), nullptr);
}

}  // namespace
