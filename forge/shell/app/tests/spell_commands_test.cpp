// Spelling in the main window: All Tabs walks the active document and
// stops on each text to correct with its tab of the Additional Properties
// bar shown; F7 corrects the focused clause edit in place. Also the report
// list's navigation marking the related item, and the busy animation over
// its status-bar pane.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forgechecks/MessageLog.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeforms/FormModel.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgespelling/SpellDialogs.h"
#include "forgeviews/LogListCtrl.h"
#include "forgeviews/StatusbarAnimate.h"
#include "kxdocview/Document.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TreeModel.h"
#include "kxui/FlatTabCtrl.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

// A Forge with one new SMIv2 document shown.
class ForgeWindow : public testing::Test {
 protected:
  // A fatal failure here skips the test's body, yet TearDown still runs; frame_ starts as null, so
  // deleting it after an early failure does nothing.
  void SetUp() override {
    app_ = std::make_unique<CForgeApp>();
    // No splash: the first keys and clicks of the tests are for the windows.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Splash On Startup"), 0));
    // Nor the modal new-module wizard, which a fresh profile runs at start.
    ASSERT_TRUE(app_->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    frame_ = app_->InitInstance();
    app_->SetSkipNextNew(false);
    QApplication::processEvents();
    ASSERT_TRUE(frame_->ExecuteCommand(ID_NEW_SMIV2));
    QApplication::processEvents();
    view_ = dynamic_cast<ForgeView *>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
    // Without an active window the later setFocus calls would not give a widget the keyboard focus
    // that some tests check.
    QApplication::setActiveWindow(frame_);
  }
  // The frame is a raw pointer and is deleted here, while the application still exists; app_
  // itself goes later, with the fixture. Modified flags are cleared first, so that no document is
  // still marked as changed when the window goes.
  void TearDown() override {
    for (kx::docview::Document *doc : app_->AllDocuments()) doc->SetModifiedFlag(false);
    delete frame_;
    // Deferred deletions need this explicit dispatch, since processEvents alone leaves them
    // queued. Several rounds pick up deletions requested while earlier ones ran.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
    app_->ExitInstance();
  }

  ComponentTree &Tree() { return view_->Editor()->Tree(); }
  // Goes through the editor's palette drop, so the items come about by the editor's own route and
  // not by building components directly. A refused drop shows as kNoItem, which several tests
  // assert on.
  ItemId Add(int kind, ItemId parent) { return view_->Editor()->DropPaletteKind(kind, parent, kDropInto); }
  // Every free text of every component emptied, so that a test sets its own.
  void ClearTexts() {
    // Walks the tree in preorder from the root until kNoItem. Items without a component are
    // stepped over, not taken as the end.
    for (ItemId item = Tree().GetRootItem(); item != kNoItem; item = Tree().GetNextTreeItemPreorder(item, false)) {
      CComponentNode *c = Tree().GetTreeItemComponent(item);
      if (c == nullptr) continue;
      c->SetCommentAbove("");
      c->SetCommentBelow("");
      // The first matching cast decides which clauses are emptied: a module identity has contact
      // info where the others have a reference. A component that matches no branch loses just its
      // two comments.
      if (auto *ot = ComponentAs<CObjectTypeComponent>(c)) {
        ot->SetDescription("");
        ot->SetReference("");
      } else if (auto *mi = ComponentAs<CModuleIdentityComponent>(c)) {
        mi->SetDescription("");
        mi->SetContactInfo("");
      } else if (auto *d = ComponentAs<CDescribedComponent>(c)) {
        d->SetDescription("");
        d->SetReference("");
      }
    }
  }
  // Selecting an item leaves work to a timer, so this waits up to 5 seconds for it to run out
  // before a test looks at the form or starts a command. The ASSERT macros return from this helper
  // alone; the calling test goes on, though it is marked as failed.
  void Settle(ItemId item) {
    view_->SelectItem(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view_->SelectionTimer()->isActive(); }, 5000));
    ASSERT_EQ(view_->SelectedItem(), item);
  }
  // Reads the tab at the moment of the call, so a caller must ask while the dialog of interest is
  // still open.
  QString ActiveTabLabel() const {
    kx::ui::CKXFlatTabCtrl *tabs = frame_->AdditionalBar()->Tabs();
    QString label;
    tabs->GetTabLabel(tabs->GetActiveTab(), label);
    return label;
  }

  std::unique_ptr<CForgeApp> app_;
  CMainFrame *frame_ = nullptr;
  ForgeView *view_ = nullptr;
};

// One stop of the walk as the window shows it.
struct Stop {
  // The component's name, not its id, which keeps a failed comparison readable.
  std::string item;
  QString tab;
  QString word;
  bool operator==(const Stop &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Stop;
// otherwise a mismatch would not print in this form.
void PrintTo(const Stop &s, std::ostream *out) {
  *out << "{" << s.item << ", " << s.tab.toStdString() << ", " << s.word.toStdString() << "}";
}

// Answers every correction dialog with the next button of the plan
// ("Ignore" once the plan is used up) and records where it stood.
class DialogAnswerer {
 public:
  // Polling starts at once, so create the answerer before running the command. The timer's
  // callback holds this, so the object must stay where it was built.
  DialogAnswerer(ForgeView &view, std::function<QString()> tab, std::vector<QString> plan = {})
      : view_(view), tab_(std::move(tab)), plan_(std::move(plan)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  std::vector<Stop> stops;

 private:
  // Handles at most one dialog per tick; a tick without a visible correction dialog records
  // nothing and uses up no step of the plan.
  void Poll() {
    auto *dialog = dynamic_cast<spelling::CSpellDlg *>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    const ComponentTree &tree = view_.Editor()->Tree();
    // Recorded before the click, because the answer lets the walk move on and change the selected
    // item and tab.
    stops.push_back({tree.GetTreeItemComponent(view_.SelectedItem())->GetName(), tab_(),
                     dialog->WordField()->text()});
    // With the plan {Ignore, Cancel} the first dialog gets Ignore, the second Cancel, and the
    // third and later ones Ignore again.
    const QString button = next_ < plan_.size() ? plan_[next_++] : QStringLiteral("Ignore");
    dialog->Button(button)->click();
  }

  ForgeView &view_;
  std::function<QString()> tab_;
  std::vector<QString> plan_;
  size_t next_ = 0;
  // Declared last and so destroyed first: no tick can come after the plan and the tab callback are
  // gone.
  QTimer timer_;
};

// Three texts hold one misspelling each, next to correct texts that must cause no stop. The same
// document is walked three times: to the end, cancelled midway, and once more from the start.
TEST_F(ForgeWindow, AllTabsStopsOnEachTextToCorrectWithItsTabShown) {
  const ItemId root = Tree().GetRootItem();
  const ItemId identity = Add(kKindModuleIdentity, root);
  const ItemId node = Add(kKindOidNode, root);
  const ItemId scalar = Add(kKindScalar, node);
  const ItemId convention = Add(kKindTextualConvention, Tree().GetTcFolder());
  ASSERT_NE(scalar, kNoItem);
  ASSERT_NE(convention, kNoItem);
  ClearTexts();
  auto *mi = ComponentAs<CModuleIdentityComponent>(Tree().GetTreeItemComponent(identity));
  mi->SetDescription("The module of the test.");
  mi->SetContactInfo("Write to teh author.");
  Tree().GetTreeItemComponent(node)->SetCommentAbove("Nothing wrong here.");
  auto *object = ComponentAs<CObjectTypeComponent>(Tree().GetTreeItemComponent(scalar));
  object->SetDescription("The nmber of packets.");
  object->SetReference("The first reference.");
  object->SetCommentBelow("Another mistkae.");
  // A display hint is no text to check, however it reads.
  auto *tc = ComponentAs<CTextualConventionComponent>(Tree().GetTreeItemComponent(convention));
  tc->SetDescription("A display string.");
  tc->SetDisplayHint("qqzx");
  // Hidden on purpose, so that the check after the walk proves that the walk itself brought the
  // bar up.
  frame_->ShowControlBar(frame_->AdditionalBar(), false, false);
  // The selected node comes after the module identity, yet the first expected stop is the
  // identity: the walk does not begin at the selection.
  Settle(node);

  const std::string identityName = mi->GetName(), scalarName = object->GetName();
  // Order counts in this comparison. The scalar's Comment Below comes before its Description,
  // although the test set them the other way round.
  const std::vector<Stop> expected = {{identityName, "Contact Info", "teh"},
                                      {scalarName, "Comment Below", "mistkae"},
                                      {scalarName, "Description", "nmber"}};
  {
    // The inner block ends this answerer before the next one exists; two polling at once would
    // both answer the same dialogs.
    DialogAnswerer answerer(*view_, [this] { return ActiveTabLabel(); });
    ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_ALL));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.stops.size() >= expected.size(); }, 20000));
    // The wait above ends as soon as three stops are there. This pause gives a surplus fourth one
    // time to appear and break the comparison.
    QTest::qWait(100);
    EXPECT_EQ(answerer.stops, expected);
    // The bar was shown for the first stop.
    EXPECT_FALSE(frame_->AdditionalBar()->isHidden());
    EXPECT_FALSE(view_->SpellCheck()->Pending());
    EXPECT_EQ(view_->SpellCheck()->CurrentItem(), kNoItem);
  }
  {
    // Cancel at the second stop ends the walk; All Tabs starts again at
    // the MIB tree root.
    DialogAnswerer answerer(*view_, [this] { return ActiveTabLabel(); },
                            {QStringLiteral("Ignore"), QStringLiteral("Cancel")});
    ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_ALL));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.stops.size() >= 2; }, 20000));
    QTest::qWait(200);
    EXPECT_EQ(answerer.stops, std::vector<Stop>(expected.begin(), expected.begin() + 2));
    EXPECT_FALSE(view_->SpellCheck()->Pending());
    ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_ALL));
    // Two stops from the cancelled walk plus three from the new one make five, so index 2 is where
    // the restarted walk first stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.stops.size() >= 2 + expected.size(); }, 20000));
    EXPECT_EQ(answerer.stops[2], expected[0]);
  }
}

// Corrections made in the walk are edits of the item's form: moving on to
// the next item asks "Apply data changes?" and Yes writes them into the
// clause; the last item's corrections wait in its form for Apply.
TEST_F(ForgeWindow, AllTabsCorrectionsReachTheClausesThroughTheForm) {
  const ItemId root = Tree().GetRootItem();
  const ItemId first = Add(kKindScalar, root);
  const ItemId second = Add(kKindScalar, root);
  ASSERT_NE(second, kNoItem);
  ClearTexts();
  auto *a = ComponentAs<CObjectTypeComponent>(Tree().GetTreeItemComponent(first));
  auto *b = ComponentAs<CObjectTypeComponent>(Tree().GetTreeItemComponent(second));
  a->SetDescription("Count of teh packets.");
  b->SetDescription("The nmber of octets.");
  // Starts away from both scalars, so that the walk itself has to open each one's form.
  Settle(root);
  std::vector<std::string> corrected, questions;
  QTimer answer;
  answer.setInterval(10);
  // One timer serves two kinds of modal window: the correction dialog, and any other, which is
  // taken as a question, noted by its text and answered with Yes.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto *dialog = dynamic_cast<spelling::CSpellDlg *>(modal)) {
      const QString word = dialog->WordField()->text();
      corrected.push_back(word.toStdString());
      // Two misspellings exist in this document, so whatever is not "teh" must be "nmber"; another
      // word would show up in the list of corrected words.
      dialog->ChangeToField()->setText(word == "teh" ? QStringLiteral("the") : QStringLiteral("number"));
      dialog->Button(QStringLiteral("Change"))->click();
      return;
    }
    QString text;
    // All label texts are joined, since the test does not know which label holds the question; a
    // label without text adds nothing.
    for (QLabel *label : modal->findChildren<QLabel *>()) text += label->text();
    questions.push_back(text.toStdString());
    // The ampersand marks a keyboard mnemonic in Qt button texts, so "&Yes" has to match as "Yes".
    for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
      if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Yes")) button->click();
  });
  answer.start();
  ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_ALL));
  // Both conditions are needed: the second word is noted before its Change button is clicked, when
  // the walk is still under way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return corrected.size() >= 2 && !view_->SpellCheck()->Pending(); }, 20000));
  QTest::qWait(100);
  answer.stop();
  EXPECT_EQ(corrected, (std::vector<std::string>{"teh", "nmber"}));
  // Two corrected items but one question: leaving the first item asks, while nothing follows the
  // second.
  EXPECT_EQ(questions, std::vector<std::string>{"Apply data changes?"});
  EXPECT_STREQ(a->GetDescription(), "Count of the packets.");
  // The walk ended on the second item: its correction is in the form, dirty.
  auto *child = dynamic_cast<ForgeFrame *>(frame_->MDIGetActive());
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->Form(), nullptr);
  EXPECT_EQ(view_->SelectedItem(), second);
  EXPECT_TRUE(child->Form()->IsDirty());
  // The clause keeps its old text while the form is dirty; the click on Apply below writes it and
  // clears the dirty state.
  EXPECT_STREQ(b->GetDescription(), "The nmber of octets.");
  child->Form()->ApplyButton()->click();
  EXPECT_STREQ(b->GetDescription(), "The number of octets.");
  EXPECT_FALSE(child->Form()->IsDirty());
}

TEST_F(ForgeWindow, AllTabsOverCorrectTextsShowsNoDialog) {
  const ItemId identity = Add(kKindModuleIdentity, Tree().GetRootItem());
  ClearTexts();
  ComponentAs<CModuleIdentityComponent>(Tree().GetTreeItemComponent(identity))->SetContactInfo("Write to the author.");
  Settle(identity);
  DialogAnswerer answerer(*view_, [this] { return ActiveTabLabel(); });
  ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_ALL));
  // A dialog that must not come gives nothing to wait for, so a fixed time is allowed for one to
  // appear.
  QTest::qWait(300);
  EXPECT_TRUE(answerer.stops.empty());
  EXPECT_FALSE(view_->SpellCheck()->Pending());
  EXPECT_EQ(view_->SelectedItem(), identity);
}

TEST_F(ForgeWindow, F7CorrectsTheFocusedClauseInPlaceAndTheFormBecomesDirty) {
  const ItemId identity = Add(kKindModuleIdentity, Tree().GetRootItem());
  ClearTexts();
  ComponentAs<CModuleIdentityComponent>(Tree().GetTreeItemComponent(identity))
      ->SetContactInfo("Write to teh author.");
  Settle(identity);
  auto *child = dynamic_cast<ForgeFrame *>(frame_->MDIGetActive());
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->Form(), nullptr);
  // Baseline for the end of the test: the dirty state seen there then comes from the correction
  // and not from loading the form.
  EXPECT_FALSE(child->Form()->IsDirty());

  // Outside the bar's edits Active Tab has nothing to check.
  view_->Tree()->setFocus();
  EXPECT_FALSE(frame_->ExecuteCommand(ID_SPELL_TAB));

  forms::CDescriptionBar *bar = frame_->AdditionalBar();
  forms::CDescriptionEditCtrl *edit = bar->ActivateTab(forms::kTabContactInfo);
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // The command acts on the edit that has the focus, so the focus must have arrived before it
  // runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
  QString word;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto *dialog = dynamic_cast<spelling::CSpellDlg *>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    word = dialog->WordField()->text();
    dialog->ChangeToField()->setText(QStringLiteral("the"));
    dialog->Button(QStringLiteral("Change"))->click();
  });
  answer.start();
  // Unlike All Tabs, this command is over when it returns: the dialog is answered from the timer
  // during the call, and the results are checked without waiting.
  ASSERT_TRUE(frame_->ExecuteCommand(ID_SPELL_TAB));
  answer.stop();
  EXPECT_EQ(word, "teh");
  EXPECT_EQ(edit->toPlainText(), "Write to the author.");
  EXPECT_TRUE(child->Form()->IsDirty());
  EXPECT_TRUE(bar->IsEdited());
}

TEST_F(ForgeWindow, ReportNavigationMarksTheRelatedItemUntilTheNextClick) {
  const ItemId first = Add(kKindOidNode, Tree().GetRootItem());
  const ItemId second = Add(kKindOidNode, Tree().GetRootItem());
  const ItemId third = Add(kKindOidNode, Tree().GetRootItem());
  ASSERT_NE(third, kNoItem);
  Settle(first);

  MessageLog log;
  log.Append(0, nullptr, reinterpret_cast<uintptr_t>(&Tree()), kNoItem);
  log.Append(0, nullptr, 11, kNoItem);
  log.Append(3, "Two nodes with the same name", second, first);
  log.Append(2, "A message about the selected item", first, kNoItem);
  CPreviewBar *bar = frame_->NodePreviewBar();
  bar->SetLogData(&log);
  bar->SelectPage(1);
  views::CLogListCtrl *list = bar->ReportList();
  // Four entries give two rows, as the two of level 0 are not listed. Row 0 is the message with a
  // related item, row 1 the one without.
  ASSERT_EQ(list->topLevelItemCount(), 2);

  // Takes its argument by value and sorts the copy: the tests care which items are marked, not in
  // what order they are reported.
  const auto sorted = [](std::vector<ItemId> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  list->setFocus();
  list->topLevelItem(0)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(view_->SelectedItem(), second);
  EXPECT_EQ(sorted(view_->HighlightedItems()), sorted({first, second}));
  EXPECT_TRUE(view_->HighlightFlag());
  EXPECT_TRUE(view_->Tree()->hasFocus());

  // A message on the current item marks it again and drops the earlier marks.
  Settle(first);
  list->setFocus();
  // Drops the row chosen earlier, so that Enter acts on the newly selected message alone.
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(view_->SelectedItem(), first);
  EXPECT_EQ(view_->HighlightedItems(), std::vector<ItemId>{first});

  // Navigates to the related pair again, so that the click below has two marks to clear.
  list->setFocus();
  list->clearSelection();
  list->topLevelItem(0)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(view_->HighlightedItems().size(), 2u);
  // The next left click in the tree clears the marks; the clicked item is
  // the only one selected.
  const QRect row = view_->Tree()->visualRect(view_->Model()->IndexOf(view_->HandleOf(third)));
  // visualRect gives viewport coordinates, so the click has to be sent to the viewport and not to
  // the tree widget.
  QTest::mouseClick(view_->Tree()->viewport(), Qt::LeftButton, {}, row.center());
  QApplication::processEvents();
  EXPECT_FALSE(view_->HighlightFlag());
  EXPECT_EQ(view_->HighlightedItems(), std::vector<ItemId>{third});
  // The log lives on this test's stack, so the bar lets go of it before the test ends.
  bar->SetLogData(nullptr);
}

TEST_F(ForgeWindow, BusyAnimationPlaysOverPaneFiveAndFollowsTheBar) {
  frame_->StartBusyAnimation();
  kx::docview::StatusBar *status = frame_->GetStatusBar();
  // Six panes while it plays against four after the stop: indexes 4 and 5, the text and the
  // animation, exist just for that time.
  ASSERT_EQ(status->PaneCount(), 6);
  EXPECT_EQ(status->GetPaneText(4), QStringLiteral("Compiling... "));
  views::CStatusbarAnimate *animate = frame_->BusyAnimation();
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(animate->parentWidget(), status->Panels());
  EXPECT_EQ(animate->Pane(), 5);
  EXPECT_EQ(animate->Movie()->state(), QMovie::Running);
  // Reads the pane's rectangle anew on each call, so it also serves after a resize. The animation
  // is held to the pane's right edge, one pixel in: a pane at x 100, 40 wide, has right() 139, so
  // the animation's right() is 138.
  const auto inPane = [&] {
    const QRect pane = status->Panels()->PanelRect(5);
    return animate->isVisible() && animate->geometry().width() >= 20 &&
           animate->geometry().right() == pane.right() - 1 && animate->geometry().top() == pane.top() + 1;
  };
  ASSERT_TRUE(QTest::qWaitFor(inPane, 2000)) << animate->geometry().x();
  // Widening the window moves the pane; the animation must follow, which may take some turns of
  // the event loop.
  frame_->resize(frame_->width() + 150, frame_->height());
  ASSERT_TRUE(QTest::qWaitFor(inPane, 2000));
  // A narrower pane: the animation keeps 20 pixels, widened to the left.
  status->SetPaneWidth(5, 8);
  ASSERT_TRUE(QTest::qWaitFor(inPane, 2000));
  // With a pane at x 132, 8 wide, the right edge stays at 138 and the 20 pixels begin at 119, 13
  // to the left of the pane.
  EXPECT_EQ(animate->width(), 20);

  // Starting again replaces it; stopping removes it with its panes.
  QPointer<views::CStatusbarAnimate> old = animate;
  // The QPointer turns null when its object is destroyed. It is checked with no event processing
  // in between, so the old animation must be deleted during the call and not by deleteLater.
  frame_->StartBusyAnimation();
  EXPECT_TRUE(old.isNull());
  QPointer<views::CStatusbarAnimate> current = frame_->BusyAnimation();
  ASSERT_FALSE(current.isNull());
  frame_->StopBusyAnimation();
  EXPECT_TRUE(current.isNull());
  EXPECT_FALSE(frame_->IsBusyAnimating());
  EXPECT_EQ(status->PaneCount(), 4);
}

}  // namespace
}  // namespace forge::shell
