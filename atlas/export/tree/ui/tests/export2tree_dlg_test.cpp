// The Export MIB Tree dialog offscreen: the preview of the default and
// changed templates, the check boxes and the format they keep, the property
// list's position between lists and the macro inserted at the caret.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "atlastreeui/Export2TreeDlg.h"

namespace {

using atlas::CExport2TreeDlg;

std::string Blanks(int depth) {
  return std::string(static_cast<size_t>(depth) * 4, ' ');
}

std::string Node(const char *name, const char *number, int depth) {
  return Blanks(depth) + "+-- " + name + " [" + number + "]";
}

TEST(Export2TreeDlgTest, PreviewOfTheDefaultTemplates) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("PreviewButton")), Qt::LeftButton);
  const std::vector<std::string> expected = {
      Node("ccitt", "0", 0),
      Node("zeroDotZero", "0", 1),
      "",
      "...",
      "",
      Node("system", "1", 0),
      Node("sysDescr", "1", 1),
      Node("sysObjectID", "2", 1),
      Node("sysUpTime", "3", 1),
      Node("sysUpTimeInstance", "0", 2),
      Node("sysContact", "4", 1),
      "",
      "...",
      "",
      Node("rmonMibModule", "8", 0),
      Node("rmonCompliances", "9", 0),
      Node("rmonCompliance", "1", 1),
      Node("rmonGroups", "10", 0),
      Node("rmonEtherStatsGroup", "1", 1),
      Node("rmonHostTopNGroup", "6", 1),
      Node("rmonNotificationGroup", "11", 1),
  };
  EXPECT_EQ(dialog.PreviewLines(), expected);
  EXPECT_EQ(dialog.PreviewField()->toPlainText().count(QLatin1Char('\n')), 21);
  EXPECT_EQ(dialog.PreviewText().substr(0, 17), "+-- ccitt [0]\r\n  ");
}

// Unchecking OBJECT-TYPE drops its four rows and keeps the template for a
// later check; the format follows every change at once.
TEST(Export2TreeDlgTest, ConstructBoxesKeepTheirTemplates) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  QLineEdit *field = dialog.TemplateField(atlas::kTreeObjectType);
  QCheckBox *box = dialog.ConstructBox(atlas::kTreeObjectType);
  field->setText(QStringLiteral("$NAME $SYNTAX"));
  EXPECT_EQ(format.GetFormat(atlas::kTreeObjectType), std::make_pair(std::string("$NAME $SYNTAX"), true));

  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(field->isEnabled());
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(format.GetFormat(atlas::kTreeObjectType), std::make_pair(std::string("$NAME $SYNTAX"), false));
  dialog.OnPreview();
  EXPECT_EQ(dialog.PreviewLines().size(), 17u);
  EXPECT_NE(std::find(dialog.PreviewLines().begin(), dialog.PreviewLines().end(), Node("sysUpTimeInstance", "0", 2)),
            dialog.PreviewLines().end());
  EXPECT_EQ(dialog.fieldTexts[atlas::kTreeObjectType], "");

  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(field->text(), QStringLiteral("$NAME $SYNTAX"));
  EXPECT_TRUE(field->isEnabled());
  dialog.OnPreview();
  EXPECT_EQ(dialog.PreviewLines()[6], "    +-- sysDescr DisplayString");

  // A cleared field keeps the stored template but lists nothing.
  field->clear();
  EXPECT_EQ(format.GetTemplate(atlas::kTreeObjectType), "$NAME $SYNTAX");
  EXPECT_EQ(dialog.fieldTexts[atlas::kTreeObjectType], "");

  // A new dialog over the same format shows what was last set.
  QTest::mouseClick(box, Qt::LeftButton);
  CExport2TreeDlg again(format);
  EXPECT_FALSE(again.ConstructBox(atlas::kTreeObjectType)->isChecked());
  EXPECT_TRUE(again.TemplateField(atlas::kTreeObjectType)->text().isEmpty());
}

TEST(Export2TreeDlgTest, PropertyPositionIsKeptBetweenLists) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  EXPECT_EQ(dialog.CurrentTemplateKind(), 3);  // the OBJECT-TYPE list first
  EXPECT_EQ(dialog.PropertyList()->count(), 9);
  dialog.OnTemplateFocus(1);
  ASSERT_EQ(dialog.PropertyList()->count(), 5);
  dialog.PropertyList()->setCurrentIndex(4);
  EXPECT_EQ(dialog.GetSelectedMacro(), "$TYPE");
  dialog.OnTemplateFocus(3);
  EXPECT_EQ(dialog.PropertyList()->currentText(), QStringLiteral("Base Syntax"));
  EXPECT_EQ(dialog.GetSelectedMacro(), "$BASESYNTAX");
  dialog.OnTemplateFocus(8);
  EXPECT_EQ(dialog.PropertyList()->currentText(), QStringLiteral("Type"));
  // Beyond the end of the shorter list nothing is selected.
  dialog.OnTemplateFocus(3);
  dialog.PropertyList()->setCurrentIndex(8);
  dialog.OnTemplateFocus(2);
  EXPECT_EQ(dialog.PropertyList()->currentIndex(), -1);
  EXPECT_EQ(dialog.RememberedPosition(), -1);
  EXPECT_EQ(dialog.GetSelectedMacro(), "");
}

TEST(Export2TreeDlgTest, AddInsertsTheMacroAtTheCaret) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  QLineEdit *field = dialog.TemplateField(atlas::kTreeObjectIdentity);
  field->setText(QStringLiteral("ab"));
  dialog.OnTemplateFocus(2);
  dialog.PropertyList()->setCurrentIndex(0);  // Name
  field->setCursorPosition(1);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Add")), Qt::LeftButton);
  EXPECT_EQ(field->text(), QStringLiteral("a$NAMEb"));
  EXPECT_EQ(field->cursorPosition(), 6);
  EXPECT_EQ(format.GetTemplate(atlas::kTreeObjectIdentity), "a$NAMEb");
  // A selected range is not replaced: the macro goes in front of it.
  field->setSelection(1, 5);
  dialog.PropertyList()->setCurrentIndex(4);  // Status
  dialog.OnAddMacro();
  EXPECT_EQ(field->text(), QStringLiteral("a$STATUS$NAMEb"));
}

// The field that last had the focus may since have been unchecked: "Add"
// leaves it empty, so the construct is not listed and keeps its template.
TEST(Export2TreeDlgTest, AddLeavesAnUncheckedFieldEmpty) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  QLineEdit *field = dialog.TemplateField(atlas::kTreeModuleIdentity);
  QCheckBox *box = dialog.ConstructBox(atlas::kTreeModuleIdentity);
  dialog.OnTemplateFocus(1);
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_FALSE(box->isChecked());
  dialog.PropertyList()->setCurrentIndex(0);  // Name
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Add")), Qt::LeftButton);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(dialog.fieldTexts[atlas::kTreeModuleIdentity], "");
  dialog.OnPreview();
  for (const std::string &line : dialog.PreviewLines())
    EXPECT_EQ(line.find("rmonMibModule"), std::string::npos);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_EQ(field->text(), QStringLiteral("$NAME [$LASTOIDN]"));
}

// Clicking "Add" takes the focus from the field, which drops its selection
// then: the macro still goes in front of what was selected.
TEST(Export2TreeDlgTest, AddWithTheMouseKeepsTheSelectionsPlace) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QLineEdit *field = dialog.TemplateField(atlas::kTreeObjectType);
  field->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 5000));
  field->setText(QStringLiteral("$NAME [$LASTOIDN]"));
  field->selectAll();
  dialog.PropertyList()->setCurrentIndex(0);  // Name
  auto *add = dialog.findChild<QPushButton *>(QStringLiteral("Add"));
  add->setFocus(Qt::MouseFocusReason);  // as the press gives it
  ASSERT_FALSE(field->hasSelectedText());
  QTest::mouseClick(add, Qt::LeftButton);
  EXPECT_EQ(field->text(), QStringLiteral("$NAME$NAME [$LASTOIDN]"));
}

}  // namespace
// A 1366x768 screen at 125% leaves about 570 pixels below a title bar,
// some 40 lines of the dialog's font: the dialog must fit in them so that
// its buttons stay on the screen. The preview scrolls, it need not be tall.
TEST(Export2TreeDlgTest, FitsASmallScaledScreen) {
  CTreeExportFormat format;
  CExport2TreeDlg dialog(format);
  const int line = dialog.fontMetrics().lineSpacing();
  EXPECT_LE(dialog.minimumSizeHint().height(), 40 * line);
  EXPECT_GE(dialog.PreviewField()->minimumHeight(), 3 * line);
}
