// The tree-style property sheet: nodes from captions split at "::", the
// hint for a node without a page, pages built when first shown, pages that
// were never shown left out of Apply, pages added and removed while open.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <memory>

#include "kxdocview/CommandIds.h"
#include "kxdocview/PropertySheet.h"
#include "kxqt/TaskDialog.h"

namespace kx::docview {
namespace {

class CountingPage : public PropertyPage {
 public:
  using PropertyPage::PropertyPage;
  void OnInitDialog() override { ++inits; }
  bool OnApply() override {
    ++applies;
    return acceptApply;
  }
  int inits = 0;
  int applies = 0;
  bool acceptApply = true;
};

QStringList NodeTexts(QTreeWidget *tree) {
  QStringList texts;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    texts << ((*it)->parent() != nullptr ? (*it)->parent()->text(0) + QStringLiteral("/") : QString()) + (*it)->text(0);
  return texts;
}

TEST(TreePropSheet, NodesHintsAndLazyPages) {
  CountingPage edit(QStringLiteral("Table Edit")), table(QStringLiteral("Table Edit::Table")),
      column(QStringLiteral("Columnar objects::ifIndex"));
  CTreePropSheet sheet(QStringLiteral("SNMP Table Edit"));
  for (CountingPage *page : {&edit, &table, &column}) sheet.AddPage(page);
  sheet.show();
  EXPECT_EQ(NodeTexts(sheet.PageTree()),
            (QStringList{QStringLiteral("Table Edit"), QStringLiteral("Table Edit/Table"),
                         QStringLiteral("Columnar objects"), QStringLiteral("Columnar objects/ifIndex")}));
  EXPECT_EQ(sheet.PageTree()->width(), 150 * sheet.logicalDpiX() / 96);
  // Only the first page has been built.
  EXPECT_EQ(edit.inits, 1);
  EXPECT_EQ(table.inits, 0);
  // A node without a page shows the hint.
  QTreeWidgetItem *group = sheet.PageTree()->topLevelItem(1);
  sheet.PageTree()->setCurrentItem(group);
  EXPECT_EQ(sheet.EmptyPageText(), QStringLiteral("Please select a child item of 'Columnar objects'."));
  EXPECT_EQ(sheet.GetActivePage(), nullptr);
  sheet.PageTree()->setCurrentItem(sheet.PageNode(&column));
  EXPECT_EQ(sheet.GetActivePage(), &column);
  EXPECT_EQ(column.inits, 1);
  EXPECT_TRUE(sheet.EmptyPageText().isEmpty());
  // Apply reaches the pages that were shown, not the Table page.
  edit.SetModified();
  EXPECT_TRUE(sheet.ApplyAll());
  EXPECT_EQ(edit.applies, 1);
  EXPECT_EQ(column.applies, 1);
  EXPECT_EQ(table.applies, 0);
  // Renaming and removing a page while the sheet is open.
  sheet.SetPageNodeText(&column, QStringLiteral("ifDescr"));
  EXPECT_EQ(sheet.PageNode(&column)->text(0), QStringLiteral("ifDescr"));
  sheet.RemovePage(&column);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.PageNode(&column), nullptr);
  EXPECT_NE(sheet.GetActivePage(), nullptr);
  CountingPage added(QStringLiteral("Columnar objects::ifType"));
  sheet.AddPage(&added);
  EXPECT_TRUE(sheet.SetActivePage(sheet.GetPageIndex(&added)));
  EXPECT_EQ(added.inits, 1);
  EXPECT_EQ(sheet.PageNode(&added)->parent()->text(0), QStringLiteral("Columnar objects"));
  sheet.hide();
}

TEST(TreePropSheet, RefusedApplyKeepsTheSheetOpen) {
  CountingPage first(QStringLiteral("First")), second(QStringLiteral("Second"));
  second.acceptApply = false;
  CTreePropSheet sheet(QStringLiteral("Sheet"));
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.show();
  ASSERT_TRUE(sheet.SetActivePage(1));
  sheet.Button(kx::qt::IDOK)->click();
  EXPECT_TRUE(sheet.isVisible());
  second.acceptApply = true;
  sheet.Button(kx::qt::IDOK)->click();
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(sheet.result(), kx::qt::IDOK);
}

// A page taller than the screen (large fonts, a small screen) leaves the
// sheet no larger than the screen, with OK on it; the page scrolls.
TEST(TreePropSheet, PagesTallerThanTheScreenKeepOkOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (bool tree : {false, true}) {
    PropertyPage page(tree ? QStringLiteral("Large::Page") : QStringLiteral("Large"));
    page.setMinimumSize(screen.width() / 2, screen.height() + 400);
    std::unique_ptr<PropertySheet> sheet;
    if (tree)
      sheet = std::make_unique<CTreePropSheet>(QStringLiteral("Preferences"));
    else
      sheet = std::make_unique<PropertySheet>(QStringLiteral("Preferences"));
    sheet->AddPage(&page);
    sheet->show();
    EXPECT_LE(sheet->height(), screen.height()) << "tree " << tree;
    QPushButton *ok = nullptr;
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
      if (button->text() == QStringLiteral("OK")) ok = button;
    ASSERT_NE(ok, nullptr);
    const QRect okOnScreen(ok->mapToGlobal(QPoint()), ok->size());
    EXPECT_TRUE(screen.contains(okOnScreen)) << "tree " << tree;
    sheet->hide();
  }
}

}  // namespace
}  // namespace kx::docview
