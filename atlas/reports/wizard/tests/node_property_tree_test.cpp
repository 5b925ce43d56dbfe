// The node-property page driven offscreen: every property checked at first,
// clicks on labels, the root, buttons and indentation, partly checked
// kinds, the message for an empty choice, and schemes applied, saved under
// an existing name and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlasreportwizard/NodePropertyTree.h"
#include "atlasreportwizard/ReportWizardPages.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "testsupport/temp_env.h"

namespace {

using namespace atlas;
using kx::qt::kTreeNone;
using kx::qt::TreeItem;

class NodePropertyTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.profile = &profile_;
    context_.message = [this](QWidget *, const QString &text, unsigned) {
      messages_.push_back(text.toStdString());
      return kx::qt::IDOK;
    };
    context_.askSchemeName = [this](QWidget *, const QString &proposed) -> std::optional<QString> {
      proposals_.push_back(proposed.toStdString());
      return name_;
    };
    sheet_ = std::make_unique<kx::docview::PropertySheet>(QStringLiteral("Report Wizard"));
    contents_ = new CDocWStep1Dlg(context_);
    page_ = new CDocWStep2Dlg(context_);
    location_ = new CDocWStep3Dlg(context_);
    for (CDocWizardPage *page : std::initializer_list<CDocWizardPage *>{contents_, page_, location_}) {
      page->m_pTemplate = &template_;
      sheet_->AddPage(page);
    }
    sheet_->SetWizardMode();
    sheet_->resize(600, 900);
    sheet_->show();
    sheet_->SetActivePage(1);
    tree_ = page_->Tree();
  }
  void TearDown() override { sheet_.reset(); }

  TreeItem Kind(int code) const { return tree_->FindKind(code); }
  int Check(TreeItem item) const { return tree_->GetItemCheck(item); }
  int Image(TreeItem item) const { return tree_->Tree().Item(item)->image; }
  // A point of ITEM's row whose hit test gives exactly FLAGS.
  QPoint PointOf(TreeItem item, unsigned flags) {
    tree_->EnsureVisible(item);
    QApplication::processEvents();
    const QRect row = tree_->visualRect(tree_->Tree().IndexOf(item));
    for (int x = 0; x < tree_->viewport()->width(); ++x) {
      const QPoint point(x, row.center().y());
      const kx::qt::TreeHit hit = tree_->HitTest(point);
      if (hit.item == item && hit.flags == flags) return point;
    }
    ADD_FAILURE() << "no point with flags " << flags;
    return {};
  }
  void Click(TreeItem item, unsigned flags) {
    QTest::mouseClick(tree_->viewport(), Qt::LeftButton, {}, PointOf(item, flags));
  }
  std::vector<int> Entry(int kind) const {
    for (const CDocWCustomInfo &info : template_.m_arrNodeProperties)
      if (info.m_nKind == kind) return info.m_arrProperties;
    return {};
  }

  kxtest::TempEnvironment temp_;
  kx::docview::Profile profile_{HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas")};
  ReportWizardContext context_;
  CDocWizardTemplate template_;
  std::unique_ptr<kx::docview::PropertySheet> sheet_;
  CDocWStep1Dlg *contents_ = nullptr;
  CDocWStep2Dlg *page_ = nullptr;
  CDocWStep3Dlg *location_ = nullptr;
  CDocWCustomTreeCtrl *tree_ = nullptr;
  std::vector<std::string> messages_, proposals_;
  std::optional<QString> name_;
};

TEST_F(NodePropertyTreeTest, AllCheckedAtFirst) {
  ASSERT_EQ(sheet_->GetActivePage(), page_);
  EXPECT_EQ(tree_->Tree().Item(tree_->Root())->text, "Types");
  EXPECT_EQ(Check(tree_->Root()), -1);
  EXPECT_EQ(Image(Kind(3)), kImageChecked);
  EXPECT_EQ(page_->OnWizardNext(), 2);
  CDocWizardTemplate all;
  all.SelectAllNodeProperties();
  EXPECT_EQ(template_.m_arrNodeProperties, all.m_arrNodeProperties);
  EXPECT_EQ(template_.m_arrNodeProperties.size(), 11u);
}

TEST_F(NodePropertyTreeTest, ClicksOnLabelsIconsAndElsewhere) {
  const TreeItem objectType = Kind(3);
  EXPECT_EQ(tree_->Tree().Item(objectType)->text, "OBJECT TYPE");
  EXPECT_EQ(tree_->Tree().ChildCount(objectType), 13);
  Click(objectType, kx::qt::TVHT_ONITEMLABEL);
  EXPECT_EQ(Check(objectType), 1);
  EXPECT_EQ(Image(objectType), kImageUnchecked);
  for (TreeItem p = tree_->Tree().FirstChild(objectType); p != kTreeNone; p = tree_->Tree().NextSibling(p))
    EXPECT_EQ(Check(p), 1);
  Click(objectType, kx::qt::TVHT_ONITEMICON);
  for (TreeItem p = tree_->Tree().FirstChild(objectType); p != kTreeNone; p = tree_->Tree().NextSibling(p))
    EXPECT_EQ(Check(p), 0);

  // Unchecking "Contact" leaves its kind partly checked.
  const TreeItem identity = Kind(1);
  tree_->Expand(identity);
  const TreeItem contact = tree_->FindProperty(identity, 6);
  ASSERT_NE(contact, kTreeNone);
  EXPECT_EQ(tree_->Tree().Item(contact)->text, "Contact");
  Click(contact, kx::qt::TVHT_ONITEMLABEL);
  EXPECT_EQ(Check(contact), 1);
  EXPECT_EQ(Check(identity), 2);
  EXPECT_EQ(Image(identity), kImagePartlyChecked);
  page_->OnWizardNext();
  EXPECT_EQ(Entry(1), (std::vector<int>{4, 5, 8, 10, 7}));

  // The root, an expand button and the indentation change nothing.
  Click(tree_->Root(), kx::qt::TVHT_ONITEMLABEL);
  Click(identity, kx::qt::TVHT_ONITEMBUTTON);
  Click(contact, kx::qt::TVHT_ONITEMINDENT);
  EXPECT_EQ(Check(identity), 2);
  EXPECT_EQ(Check(contact), 1);
  tree_->SelectItem(tree_->Root());
  EXPECT_TRUE(tree_->OnCmdMsg(CDocWCustomTreeCtrl::kCmdUnselect));
  EXPECT_EQ(Check(identity), 2);
  // A click on a partly checked kind checks it all.
  Click(identity, kx::qt::TVHT_ONITEMLABEL);
  EXPECT_EQ(Check(identity), 0);
  EXPECT_EQ(Check(contact), 0);
  // The menu's commands on a kind.
  tree_->SelectItem(identity);
  tree_->OnCmdMsg(CDocWCustomTreeCtrl::kCmdUnselect);
  EXPECT_EQ(Check(identity), 1);
  EXPECT_EQ(Check(contact), 1);
  EXPECT_FALSE(tree_->OnCmdMsg(1234));
}

// One menu per request: a right click on an item's row (the press opens it
// and selects the item), a right click beside the items and a request from
// the keyboard each open the menu once; its "&Unselect" acts on the item.
TEST_F(NodePropertyTreeTest, OneContextMenuPerRightClick) {
  QApplication::setActiveWindow(sheet_.get());
  tree_->setFocus();
  int menus = 0;
  QString choose;  // the entry to trigger; empty: close the menu
  QTimer answerer;
  answerer.setInterval(1);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || menu->objectName() != "Menu176" || menu->property("seen").toBool()) return;
    menu->setProperty("seen", true);
    ++menus;
    for (QAction *action : menu->actions())
      if (!choose.isEmpty() && action->text() == choose) menu->setActiveAction(action);
    if (menu->activeAction() && !choose.isEmpty())
      QTest::keyClick(menu, Qt::Key_Return);
    else
      menu->close();
  });
  answerer.start();
  // The clicks go through the window, as the window system's do, so that
  // the context-menu request that follows a right press comes too. Each
  // request is followed by a bounded wait for a menu, and then by the events
  // a second menu would come with.
  QWindow *window = sheet_->windowHandle();
  ASSERT_NE(window, nullptr);
  auto rightClick = [&](const QPoint &inViewport) {
    QTest::mouseClick(window, Qt::RightButton, {}, tree_->viewport()->mapTo(sheet_.get(), inViewport));
  };
  auto expectOneMenu = [&](const std::function<void()> &request) {
    menus = 0;
    request();
    for (int i = 0; i < 200 && menus == 0; ++i) QTest::qWait(5);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(menus, 1);
  };

  const TreeItem trapType = Kind(9);
  ASSERT_EQ(Check(trapType), 0);
  choose = QStringLiteral("&Unselect");
  {
    SCOPED_TRACE("right click on an item");
    const QPoint point = PointOf(trapType, kx::qt::TVHT_ONITEMLABEL);
    expectOneMenu([&] { rightClick(point); });
    EXPECT_EQ(tree_->CurrentItem(), trapType);
    EXPECT_EQ(Check(trapType), 1);
  }
  choose.clear();
  {
    SCOPED_TRACE("right click beside the items");
    const QPoint below(5, tree_->viewport()->height() - 5);
    ASSERT_EQ(tree_->HitTest(below).item, kTreeNone);
    expectOneMenu([&] { rightClick(below); });
    EXPECT_EQ(Check(trapType), 1);
  }
  {
    SCOPED_TRACE("keyboard");
    // What the menu key and Shift+F10 give the focused tree.
    expectOneMenu([&] {
      QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), tree_->mapToGlobal(QPoint(0, 0)));
      QApplication::sendEvent(tree_, &request);
    });
  }
}

TEST_F(NodePropertyTreeTest, NothingCheckedStays) {
  page_->Button(1080)->click();
  EXPECT_EQ(page_->OnWizardNext(), kx::docview::PropertyPage::kStay);
  EXPECT_EQ(messages_, std::vector<std::string>{"Please specify the Custom node information."});
  EXPECT_TRUE(template_.m_arrNodeProperties.empty());
  EXPECT_EQ(Check(Kind(3)), 1);
  page_->Button(1079)->click();
  EXPECT_EQ(Check(Kind(3)), 0);
}

TEST_F(NodePropertyTreeTest, Schemes) {
  // A scheme without TRAP TYPE unchecks it; a kind 8 entry is ignored.
  CDocWScheme scheme;
  scheme.m_strName = "objects";
  for (int32_t kind : OfferedDefinitionKinds())
    if (kind != 9) scheme.m_arrEntries.push_back({kind, {OfferedNodeProperties(kind)[0]}});
  scheme.m_arrEntries.push_back({8, {2, 3}});
  template_.m_arrSchemes.push_back(scheme);
  template_.m_arrSchemes.push_back({"Beta", {}});
  sheet_->SetActivePage(0);
  sheet_->SetActivePage(1);
  ASSERT_EQ(page_->Schemes()->count(), 2);
  EXPECT_EQ(page_->Schemes()->itemText(0), "Beta");
  page_->Schemes()->setCurrentIndex(1);
  emit page_->Schemes()->activated(1);
  EXPECT_EQ(page_->m_nSchemeIndex, 1);
  const TreeItem trap = Kind(9);
  EXPECT_EQ(tree_->Tree().ChildCount(trap), 5);
  EXPECT_EQ(Check(trap), 1);
  EXPECT_EQ(Check(Kind(3)), 2);
  EXPECT_EQ(Check(tree_->FindProperty(Kind(3), OfferedNodeProperties(3)[0])), 0);
  EXPECT_EQ(Check(tree_->FindProperty(Kind(3), OfferedNodeProperties(3)[1])), 1);
  EXPECT_EQ(template_.m_arrNodeProperties.size(), 0u);  // the selection waits for Next

  // Saving under the exact name of a scheme replaces it and selects it.
  name_ = QStringLiteral("objects");
  page_->Button(1060)->click();
  EXPECT_EQ(proposals_, std::vector<std::string>{"objects"});
  ASSERT_EQ(template_.m_arrSchemes.size(), 2u);
  EXPECT_EQ(template_.m_arrSchemes.back().m_strName, "objects");
  EXPECT_EQ(page_->Schemes()->currentText(), "objects");
  // Deleting leaves no selection and the marks as they were.
  page_->Button(1061)->click();
  EXPECT_EQ(template_.m_arrSchemes.size(), 1u);
  EXPECT_EQ(page_->Schemes()->currentIndex(), -1);
  EXPECT_EQ(page_->m_nSchemeIndex, -1);
  EXPECT_EQ(Check(trap), 1);
  EXPECT_EQ(Check(Kind(3)), 2);
  page_->Button(1061)->click();  // nothing chosen
  EXPECT_EQ(template_.m_arrSchemes.size(), 1u);
  // The template keeps its schemes for the store, whatever ends the wizard.
  sheet_->reject();
  EXPECT_EQ(template_.m_arrSchemes[0].m_strName, "Beta");
}

}  // namespace
