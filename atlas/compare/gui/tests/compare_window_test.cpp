// The compare window offscreen over anvil-compiled revision pairs: the two
// trees kept in step (selection, expansion, scrolling), the line colours,
// difference navigation, module and file drops, the status counters, the
// open dialog's histories, the ignore options, and the session's Save As.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "atlascompare/SessionFile.h"
#include "atlascomparegui/CompareDialogs.h"
#include "atlascomparegui/CompareDoc.h"
#include "atlascomparegui/CompareFrame.h"
#include "atlasmodules/ModuleDrag.h"
#include "dialog_driver.h"
#include "kxdocview/CommandTarget.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/TreeNotify.h"
#include "revision_pairs.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;
using comparetest::RevisionPairs;
using kx::ui::HTREEITEM;

::testing::Environment *const kPairs = ::testing::AddGlobalTestEnvironment(new RevisionPairs);

// Database("left", "KX-COMPARE-MIB") names KX-COMPARE-MIB.smidb in the out-left folder of the
// revision pairs.
std::string Database(const char *side, const std::string &module) {
  return (RevisionPairs::Path(std::string("out-") + side) / (module + ".smidb")).string();
}

// The shell's side: the details texts and the status panes each view sends.
class FakeShell : public ShellServices {
 public:
  std::vector<std::string> GroupNames() const override { return {}; }
  std::vector<std::string> GroupModules(const std::string &) const override { return {}; }
  bool OpenModuleInNewGroup(const std::string &, bool) override { return false; }
  bool OpenDependencies(const std::string &, bool) override { return false; }
  bool OpenCompare(const std::string &, bool, const std::string &, bool) override { return false; }
  bool OpenSource(const std::string &, int) override { return false; }
  // Each call is appended, so the length of details shows how often the views sent texts, and
  // back() is what the details bar would show now.
  void ShowCompareDetails(const std::string &left, const std::string &right) override {
    details.emplace_back(left, right);
  }
  void SetStatusText(const std::string &) override {}
  bool SetStatusIndicators(const std::vector<std::string> &shown) override {
    // Replaced and not appended: the tests look at the latest counters.
    panes = shown;
    return true;
  }
  std::vector<RegisteredModule> RegisteredModules() const override { return {}; }
  int AskOverwrite(const std::string &) override { return 0; }

  std::vector<std::pair<std::string, std::string>> details;
  std::vector<std::string> panes;
};

// A compare window with its document, the shell double in place.
struct Window {
  Window() {
    // The shell is set before the document and frame exist, so calls made during their creation
    // already reach the double. The pointer is shared, so a Window made later takes it over.
    SetShellServices(&shell);
    doc = new CMibCompareDoc;
    // Messages are collected instead of shown; a modal box would hold up the test.
    doc->showMessage = [this](const QString &text, unsigned icon) { messages.emplace_back(text, icon); };
    frame = std::make_unique<CMibCompareChildFrm>();
    kx::docview::CreateContext context;
    context.document = doc;
    EXPECT_TRUE(frame->OnCreateClient(context));
    // The window is kept low so that an expanded tree does not fit and the right tree needs its
    // scroll bar.
    frame->resize(700, 300);
    frame->show();
    (void)QTest::qWaitForWindowExposed(frame.get());
  }
  ~Window() {
    // The frame goes first because its views use the document, then the document, and last the
    // shell pointer that both may still use.
    frame.reset();
    delete doc;
    SetShellServices(nullptr);
  }
  bool Open(const std::string &module) {
    // True marks the names as file paths. SetModules returns 1 when the pair was opened.
    return doc->SetModules(Database("left", module), true, Database("right", module), true) == 1;
  }
  CMibCompareView &Left() const { return *frame->LeftView(); }
  CMibCompareView &Right() const { return *frame->RightView(); }
  kx::ui::CKXTreeCtrl &LeftTree() const { return Left().GetTreeCtrl(); }
  kx::ui::CKXTreeCtrl &RightTree() const { return Right().GetTreeCtrl(); }

  // The right-tree item whose line shows TEXT on either side.
  HTREEITEM Find(const QString &text) const {
    // NextItem goes through collapsed lines too, so nothing has to be expanded first. The left
    // text is compared as well, because an orphan of the left side has a blank line on the right.
    for (HTREEITEM item = Right().NextItem(nullptr); item; item = Right().NextItem(item)) {
      CMibCompareNode *record = RecordOf(item);
      if (RightTree().GetItemText(item) == text || (record && LeftTree().GetItemText(record->leftItem) == text))
        return item;
    }
    return nullptr;
  }
  CMibCompareNode *RecordOf(HTREEITEM rightItem) const { return doc->FromItemData(RightTree().GetItemData(rightItem)); }
  int CodeOf(const QString &text) const {
    HTREEITEM item = Find(text);
    // -1 means that no line shows the text; the null item is not looked up.
    return item ? RecordOf(item)->code : -1;
  }
  void ExpandAll() const {
    // The top-level lines are opened one by one; ExpandOrCollapse then works from the selected
    // first line. That selection may send details, so a test that counts them clears the list
    // afterwards.
    for (HTREEITEM item = RightTree().GetRootItem(); item; item = RightTree().GetNextSiblingItem(item))
      (void)RightTree().Expand(item, kx::ui::TVE_EXPAND);
    HTREEITEM top = RightTree().GetRootItem();
    RightTree().SelectItem(top);
    frame->ExpandOrCollapse(true);
  }
  bool Enabled(int id) const {
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(*frame, id, ui);
    // A command without an answer counts as disabled here, while the pop-up menu takes it as
    // enabled. A test for true therefore needs a handler that really enables it.
    return ui.Enabled().value_or(false);
  }
  // The text colour the tree is given for ITEM of VIEW.
  QColor TextColour(CMibCompareView &view, HTREEITEM item) const {
    kx::ui::NMKXTREEITEM colours;
    colours.hItem = item;
    // A marker colour the view does not use itself: if it comes back unchanged, the view left the
    // line uncoloured.
    colours.text = QColor(1, 2, 3);
    (void)kx::docview::SendNotify(&view.GetTreeCtrl(), kx::ui::KXTVN_ITEMCOLORS, colours);
    return colours.text;
  }

  FakeShell shell;
  // Owned by this struct and deleted in the destructor, after the frame.
  CMibCompareDoc *doc;
  std::unique_ptr<CMibCompareChildFrm> frame;
  std::vector<std::pair<QString, unsigned>> messages;
};

// Selects once from each side and counts the texts sent to the shell. A count of two for one
// selection would mean that the mirrored view had also sent its details.
TEST(CompareWindow, SelectionMirrorsAndShowsDetailsOnce) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  w.ExpandAll();
  HTREEITEM right = w.Find(QStringLiteral("kxStatusDescr"));
  ASSERT_NE(right, nullptr);
  CMibCompareNode *line = w.RecordOf(right);

  // In the left tree: the right tree follows, the details come once.
  w.shell.details.clear();
  // The left view selects the right item with mirroring switched off there, so the right view's
  // handler returns before sending details.
  ASSERT_TRUE(w.LeftTree().SelectItem(line->leftItem));
  EXPECT_EQ(w.RightTree().GetSelectedItem(), right);
  ASSERT_EQ(w.shell.details.size(), 1u);
  EXPECT_NE(w.shell.details[0].first.find("kxStatusDescr"), std::string::npos);
  EXPECT_NE(w.shell.details[0].second.find("deprecated"), std::string::npos);

  // A key in the right tree: the left tree follows, once more details.
  HTREEITEM other = w.Find(QStringLiteral("kxReference"));
  ASSERT_NE(other, nullptr);
  // The key press below moves by one visible line, so the two lines must be neighbours for it to
  // land on this one.
  ASSERT_EQ(w.RightTree().GetNextVisibleItem(right), other);
  // The key handling is tested with the focus where a user would have it, in the right tree.
  w.RightTree().setFocus();
  QTest::keyClick(&w.RightTree(), Qt::Key_Down);
  EXPECT_EQ(w.RightTree().GetSelectedItem(), other);
  EXPECT_EQ(w.LeftTree().GetSelectedItem(), w.RecordOf(other)->leftItem);
  // One entry from the left selection and one from the key press.
  ASSERT_EQ(w.shell.details.size(), 2u);
  EXPECT_NE(w.shell.details[1].second.find("RFC 0000"), std::string::npos);

  // Deactivating the window clears the details; activating shows the line.
  w.frame->OnMDIActivate(false);
  EXPECT_EQ(w.shell.details.back(), std::make_pair(std::string(), std::string()));
  w.frame->OnMDIActivate(true);
  EXPECT_NE(w.shell.details.back().first.find("kxReference"), std::string::npos);
}

// A run rebuilds both trees: the details bar must not keep showing a line
// that is gone, least of all one of a module no longer compared.
TEST(CompareWindow, ARunReplacesTheDetailsOfTheLinesItRemoved) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  w.ExpandAll();
  // The lambda returns nothing because the ASSERT macros need a void function; a failure leaves
  // the lambda, not the test.
  auto select = [&](const char *name) {
    HTREEITEM right = w.Find(QString::fromLatin1(name));
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(w.LeftTree().SelectItem(w.RecordOf(right)->leftItem));
    // Makes sure the name really is in the details before the run, otherwise its absence
    // afterwards would prove nothing.
    ASSERT_NE(w.shell.details.back().first.find(name), std::string::npos);
  };
  auto shows = [&](const char *name) {
    const auto &[left, right] = w.shell.details.back();
    return left.find(name) != std::string::npos || right.find(name) != std::string::npos;
  };
  // Three ways to rebuild the trees: the same comparison again, one with an ignore option set, and
  // one with another module on the left.
  const std::vector<std::function<void()>> runs = {
      [&] { w.frame->OnCompareAgain(); },
      [&] {
        // The fourth value is the syntax option.
        w.frame->SetIgnoreOptions({0, 0, 0, 1, 0, 0});
        w.frame->OnCompareAgain();
      },
      [&] {
        ASSERT_EQ(w.doc->LoadLeftModule(Database("left", "KX-COMPARE-V1-MIB"), true), 1);
        (void)w.doc->RunCompare(nullptr);
      },
  };
  // The runs build on each other, so each round expands and selects anew; the items of the round
  // before are gone.
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    w.ExpandAll();
    select("kxStatusDescr");
    runs[i]();
    EXPECT_FALSE(shows("kxStatusDescr"));
  }
}

TEST(CompareWindow, ExpansionAndScrollingFollowTheOtherTree) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  HTREEITEM root = w.RightTree().GetRootItem();
  CMibCompareNode *rootLine = w.RecordOf(root);
  // Expanding either tree expands the other; the copy does not come back
  // (it would recurse without end).
  ASSERT_TRUE(w.LeftTree().Expand(rootLine->leftItem, kx::ui::TVE_EXPAND));
  EXPECT_TRUE(w.RightTree().GetItemState(root) & kx::ui::TVIS_EXPANDED);
  ASSERT_TRUE(w.RightTree().Expand(root, kx::ui::TVE_COLLAPSE));
  EXPECT_FALSE(w.LeftTree().GetItemState(rootLine->leftItem) & kx::ui::TVIS_EXPANDED);

  w.ExpandAll();
  // Scrolling is passed on as a line index, which fits both trees only while they show the same
  // number of lines.
  EXPECT_EQ(w.LeftTree().GetShownCount(), w.RightTree().GetShownCount());
  // The right tree's scroll bar moves both; the left tree has none.
  QApplication::processEvents();
  ASSERT_TRUE(w.RightTree().VBar()->isVisible());
  EXPECT_FALSE(w.LeftTree().VBar()->isVisible());
  // Seven single steps from the top give top index 7 in the right tree, and the notification
  // carries that 7 to the left.
  for (int i = 0; i < 7; ++i) w.RightTree().VBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.RightTree().GetTopIndex(), 7);
  EXPECT_EQ(w.LeftTree().GetTopIndex(), 7);
  // Equal indexes are not enough: the two top lines must also belong to the same record.
  EXPECT_EQ(w.LeftTree().GetFirstVisibleItem(), w.RecordOf(w.RightTree().GetFirstVisibleItem())->leftItem);
  // A line made visible far below moves the left top line with it.
  HTREEITEM last = w.Find(QStringLiteral("KxPlain"));
  ASSERT_NE(last, nullptr);
  // This goes through the ensure-visible notification, which passes an item, and not through the
  // scroll bar's index.
  ASSERT_TRUE(w.RightTree().EnsureVisible(last));
  EXPECT_EQ(w.LeftTree().GetFirstVisibleItem(), w.RecordOf(w.RightTree().GetFirstVisibleItem())->leftItem);
}

// Checks colours on both sides, blank lines for orphans, lookup of records after a new run, and
// the texts in the status panes and the title.
TEST(CompareWindow, OrphansBlueMismatchesRedAndCounters) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  struct Case {
    const char *name;
    QColor colour;
  };
  // plain is the marker colour that TextColour starts with, so it stands for a line the view did
  // not colour.
  const QColor plain(1, 2, 3), blue(0, 0, 255), red(255, 0, 0);
  const Case cases[] = {{"kxLeftOnly", blue}, {"kxRightOnly", blue}, {"kxStatusDescr", red},
                        {"kxEnum", red},      {"kxSame", plain},     {"MIB Tree", plain}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HTREEITEM item = w.Find(QString::fromLatin1(c.name));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(w.TextColour(w.Right(), item), c.colour);
    // Both items share one record and so one code; the left colour must equal the right one.
    EXPECT_EQ(w.TextColour(w.Left(), w.RecordOf(item)->leftItem), c.colour);
  }
  // The missing side of an orphan is a blank line.
  CMibCompareNode *leftOnly = w.RecordOf(w.Find(QStringLiteral("kxLeftOnly")));
  // Bit 0 of the item mark is set on the blank line. For an orphan of the left side that is the
  // right item, while the left item has its text and no such bit.
  EXPECT_EQ(w.RightTree().GetItemMark(leftOnly->rightItem) & 1u, 1u);
  EXPECT_EQ(w.LeftTree().GetItemMark(leftOnly->leftItem) & 1u, 0u);

  // A record of an earlier run is no longer found from an item's data.
  const auto stale = reinterpret_cast<DWORD_PTR>(leftOnly);
  // Item data is the address of the record, so the old pointer can be used later as the data of an
  // item that no longer exists.
  ASSERT_EQ(w.doc->FromItemData(stale), leftOnly);
  const size_t records = w.doc->RecordCount();
  w.frame->OnCompareAgain();
  // The same pair gives the same number of records, so none of the earlier run are left over.
  EXPECT_EQ(w.doc->RecordCount(), records);
  CMibCompareNode *fresh = w.RecordOf(w.Find(QStringLiteral("kxLeftOnly")));
  ASSERT_NE(fresh, nullptr);
  if (fresh != leftOnly) {
    // The old address names no record now, unless the allocator gave its
    // memory to a record of this run, which is then the one found.
    const CMibCompareNode *found = w.doc->FromItemData(stale);
    if (found != nullptr) EXPECT_EQ(found->signature, CMibCompareNode::kSignature);
  }
  // A number that is no record's address gives null.
  EXPECT_EQ(w.doc->FromItemData(0x1234), nullptr);

  const std::vector<std::string> panes = {"Mismatches: " + std::to_string(w.doc->GetMismatchCount()),
                                          "Matches: " + std::to_string(w.doc->GetMatchCount()),
                                          "Orphans: " + std::to_string(w.doc->GetOrphanCount())};
  EXPECT_EQ(w.shell.panes, panes);
  // kxLeftOnly and kxRightOnly, the two blue lines above.
  EXPECT_EQ(w.doc->GetOrphanCount(), 2);
  EXPECT_EQ(w.frame->windowTitle().toStdString(),
            "Compare SmiFile:" + Database("left", "KX-COMPARE-MIB") + " and SmiFile:" +
                Database("right", "KX-COMPARE-MIB"));
}

// Walks from difference to difference by command alone and compares the stops with the document's
// own count.
TEST(CompareWindow, NextAndPreviousDifferenceStopOnMismatchesOnly) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  // Everything collapsed: the steps go over collapsed lines too.
  ASSERT_EQ(w.RightTree().GetShownCount(), 4);
  std::vector<HTREEITEM> stops;
  // The command's enabled state ends the loop, so the state and the step must agree on whether a
  // further mismatch exists.
  while (w.Enabled(ID_COMPARE_NEXT_DIFFERENCE)) {
    w.frame->RunCommand(ID_COMPARE_NEXT_DIFFERENCE);
    HTREEITEM at = w.RightTree().GetSelectedItem();
    ASSERT_NE(at, nullptr);
    // Codes from 3 up are mismatches; a stop on an orphan would fail here.
    EXPECT_GE(w.RecordOf(at)->code, 3);
    EXPECT_EQ(w.LeftTree().GetSelectedItem(), w.RecordOf(at)->leftItem);
    stops.push_back(at);
    // Ends the test if the command stayed enabled without end.
    ASSERT_LE(stops.size(), 1000u);
  }
  // Every mismatch once, orphans passed over; past the last it is disabled.
  EXPECT_EQ(static_cast<int>(stops.size()), w.doc->GetMismatchCount());
  HTREEITEM last = stops.back();
  // Running the command past the last mismatch must leave the selection where it is.
  w.frame->RunCommand(ID_COMPARE_NEXT_DIFFERENCE);
  EXPECT_EQ(w.RightTree().GetSelectedItem(), last);
  EXPECT_FALSE(w.frame->ToolBar()->actions().front()->isEnabled());
  ASSERT_TRUE(w.Enabled(ID_COMPARE_PREVIOUS_DIFFERENCE));
  w.frame->RunCommand(ID_COMPARE_PREVIOUS_DIFFERENCE);
  // Going back from the last stop leads to the one before it: with five stops, from stops[4] to
  // stops[3].
  EXPECT_EQ(w.RightTree().GetSelectedItem(), stops[stops.size() - 2]);
  // The line found is made visible.
  QRect rect;
  // GetItemRect fails for an item that is not shown, so success means that its branch was opened.
  EXPECT_TRUE(w.RightTree().GetItemRect(stops[stops.size() - 2], &rect, TRUE));
}

// Sends drag events to the right view as a real drag would, first with two modules, then with one.
TEST(CompareWindow, ModuleDragReloadsASideTwoAreRefused) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  const int unfiltered = w.doc->GetMismatchCount();
  // Options checked apply to Compare Again only, never to a drop.
  w.frame->SetIgnoreOptions({0, 0, 0, 1, 0, 0});
  w.frame->OnCompareAgain();
  // The option must hide at least one mismatch here, or the later checks could not tell a filtered
  // run from an unfiltered one.
  ASSERT_LT(w.doc->GetMismatchCount(), unfiltered);

  // Keeps the order the view relies on: entering creates the sprite, moving decides on acceptance,
  // and a drop or a leave releases it.
  auto drag = [&](const std::vector<std::string> &names, bool drop) {
    std::unique_ptr<QMimeData> data = MakeModuleDragData(names);
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&w.Right(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&w.Right(), &move);
    const bool accepted = move.isAccepted();
    // As in a real drag, a refused move leads to no drop; the leave event then clears the view's
    // sprite.
    if (drop && accepted) {
      QDropEvent dropped(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
      QApplication::sendEvent(&w.Right(), &dropped);
    } else {
      QDragLeaveEvent leave;
      QApplication::sendEvent(&w.Right(), &leave);
    }
    // The view has just borrowed the handle, so it is freed here, after the last event and while
    // the mime data can still give it.
    FreeModuleDragData(kx::ui::CDragObject::HandleFromMimeData(data.get()));
    return accepted;
  };
  const std::string leftLoad = "SmiFile:" + Database("left", "KX-COMPARE-MIB");
  const std::string v1 = "SmiFile:" + Database("left", "KX-COMPARE-V1-MIB");
  EXPECT_FALSE(drag({leftLoad, v1}, true));
  EXPECT_EQ(w.doc->RightName(), "SmiFile:" + Database("right", "KX-COMPARE-MIB"));
  // The refused drag ended with a leave event, so no sprite remains.
  EXPECT_EQ(w.frame->RightView()->DragSprite(), nullptr);

  // The left revision dropped on the right side: the same module twice, all
  // matching, compared without the syntax option.
  EXPECT_TRUE(drag({leftLoad}, true));
  // Names from a drag are kept as they came, prefix included.
  EXPECT_EQ(w.doc->RightName(), leftLoad);
  EXPECT_EQ(w.doc->GetMismatchCount(), 0);
  EXPECT_EQ(w.doc->GetOrphanCount(), 0);
  // The drop ran without the options but did not reset them in the frame.
  EXPECT_EQ(w.frame->IgnoreOptions().syntax, 1);
  ASSERT_TRUE(drag({"SmiFile:" + Database("right", "KX-COMPARE-MIB")}, true));
  // With the right revision back, the full count returns although the syntax option is still set,
  // which shows that the drop did not filter.
  EXPECT_EQ(w.doc->GetMismatchCount(), unfiltered);
  EXPECT_EQ(w.shell.panes.front(), "Mismatches: " + std::to_string(unfiltered));
}

TEST(CompareWindow, DroppedFilesLoadLeftThenRight) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  // Sends enter, move and drop in turn. The mime data lives on the stack, which is enough because
  // sendEvent returns after the event has been handled.
  auto dropFiles = [&](CMibCompareView &view, const std::vector<std::string> &paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string &path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &enter);
    QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &move);
    // Holds for every call below, that with three files too: their number is not judged before the
    // drop.
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &drop);
  };
  const std::string first = Database("left", "KX-COMPARE-V1-MIB"), second = Database("right", "KX-COMPARE-V1-MIB");
  // Dropped on the right view, yet the first file goes to the left side: with two files the order
  // counts, not the view.
  dropFiles(w.Right(), {first, second});
  EXPECT_EQ(w.doc->LeftName(), "SmiFile:" + first);
  EXPECT_EQ(w.doc->RightName(), "SmiFile:" + second);
  EXPECT_EQ(w.CodeOf(QStringLiteral("kxV1Trap")), CMP_TRAP_NUMBER);
  // One file loads the view's own side; three are ignored.
  dropFiles(w.Left(), {second});
  EXPECT_EQ(w.doc->LeftName(), "SmiFile:" + second);
  // Three files end the drop before any side is loaded, so the right name stays.
  dropFiles(w.Right(), {first, first, first});
  EXPECT_EQ(w.doc->RightName(), "SmiFile:" + second);
  // Both sides hold the same file since the single drop on the left.
  EXPECT_EQ(w.doc->GetMismatchCount(), 0);
  // A file that does not load is reported; the comparison runs with what is held.
  dropFiles(w.Left(), {RevisionPairs::Path("missing.smidb").string()});
  ASSERT_FALSE(w.messages.empty());
  EXPECT_TRUE(w.messages.back().first.startsWith(QStringLiteral("Error loading MIB module \"")));
  EXPECT_EQ(w.messages.back().second, static_cast<unsigned>(kx::qt::MB_ICONERROR));
  // The failed load leaves the left side without a module, so lines of the right module have no
  // partner and count as orphans.
  EXPECT_TRUE(w.doc->LeftName().empty());
  EXPECT_GT(w.doc->GetOrphanCount(), 0);
}

// Runs the ignore options dialog three times, cancelled, accepted and reopened, then checks that
// another window is not affected.
TEST(CompareWindow, IgnoreOptionsDialogAndWindowsOfTheirOwn) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  const int mismatches = w.doc->GetMismatchCount();
  ASSERT_EQ(w.CodeOf(QStringLiteral("kxEnum")), CMP_NAMED_NUMBERS);

  // Select All, then Cancel: nothing changes, nothing runs.
  kxtest::WhenModalShown([](QWidget *dialog) {
    // The callback is set before the command because the command does not return until the modal
    // dialog is closed. The controls are found by their object names.
    ASSERT_NE(dialog->findChild<QPushButton *>(QStringLiteral("1121")), nullptr);
    dialog->findChild<QPushButton *>(QStringLiteral("1121"))->click();
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("1120"))->isChecked());
    dialog->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
  });
  w.frame->RunCommand(ID_COMPARE_IGNORE_OPTIONS);
  // The three values are added, so one check covers them: the sum is 0 only if none of these
  // options was set.
  EXPECT_EQ(w.frame->IgnoreOptions().name + w.frame->IgnoreOptions().syntax + w.frame->IgnoreOptions().description,
            0);
  EXPECT_EQ(w.doc->GetMismatchCount(), mismatches);

  // "Syntax" alone: the syntax-only mismatch becomes an uncoloured match.
  kxtest::WhenModalShown([](QWidget *dialog) {
    dialog->findChild<QCheckBox *>(QStringLiteral("1118"))->setChecked(true);
    dialog->findChild<QPushButton *>(QStringLiteral("OK"))->click();
  });
  w.frame->RunCommand(ID_COMPARE_IGNORE_OPTIONS);
  EXPECT_EQ(w.frame->IgnoreOptions().syntax, 1);
  EXPECT_EQ(w.frame->IgnoreOptions().status, 0);
  EXPECT_EQ(w.frame->IgnoreFilter().Codes(), (IgnoreList{15, 16, 17, 32, 31, 35}));
  // Accepting the dialog has already run the comparison again, without a separate Compare Again.
  EXPECT_EQ(w.CodeOf(QStringLiteral("kxEnum")), CMP_MATCH);
  EXPECT_EQ(w.TextColour(w.Right(), w.Find(QStringLiteral("kxEnum"))), QColor(1, 2, 3));
  // This line differs in its description too, so ignoring the syntax leaves it a mismatch with the
  // description's code.
  EXPECT_EQ(w.CodeOf(QStringLiteral("kxSyntaxDescr")), CMP_DESCRIPTION);
  EXPECT_LT(w.doc->GetMismatchCount(), mismatches);

  // The dialog opens with the window's options shown.
  kxtest::WhenModalShown([](QWidget *dialog) {
    // The option set before comes back checked and an untouched one does not, so the dialog is
    // filled from the frame and not from defaults.
    EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("1118"))->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox *>(QStringLiteral("1190"))->isChecked());
    dialog->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
  });
  w.frame->RunCommand(ID_COMPARE_IGNORE_OPTIONS);

  // A second window starts with nothing ignored and keeps its own options.
  CMibCompareDoc *second = new CMibCompareDoc;
  // The second frame lives beside the first one, so options kept in a shared place would show up
  // in it.
  auto frame2 = std::make_unique<CMibCompareChildFrm>();
  kx::docview::CreateContext context;
  context.document = second;
  ASSERT_TRUE(frame2->OnCreateClient(context));
  ASSERT_EQ(second->SetModules(Database("left", "KX-COMPARE-MIB"), true, Database("right", "KX-COMPARE-MIB"), true),
            1);
  EXPECT_EQ(frame2->IgnoreOptions().syntax, 0);
  frame2->OnCompareAgain();
  // Compare Again uses the options of its own frame: nothing is ignored here, so the full count
  // returns although the first window still ignores syntax.
  EXPECT_EQ(second->GetMismatchCount(), mismatches);
  EXPECT_EQ(w.frame->IgnoreOptions().syntax, 1);
  // The same order as in Window: the frame with its views goes before the document.
  frame2.reset();
  delete second;
}

// Follows the path histories through reading, adding and browsing, and the question asked when
// both paths are the same.
TEST(CompareWindow, OpenDialogHistoriesAndSamePath) {
  // The histories are kept in the user's profile, so entries of an earlier run would change the
  // counts; both sections are deleted first.
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  (void)profile.DeleteSection(QStringLiteral("ComboBox Left Scan"));
  (void)profile.DeleteSection(QStringLiteral("ComboBox Right Scan"));
  // Fills the history to its full length, keys 0 to 9, so that adding a path later has to push one
  // out.
  for (int i = 0; i < 10; ++i)
    (void)profile.WriteString(QStringLiteral("ComboBox Left Scan"), QString::number(i),
                              QStringLiteral("/data/left%1.smidb").arg(i));
  (void)profile.WriteString(QStringLiteral("ComboBox Right Scan"), QStringLiteral("0"),
                            QStringLiteral("/data/right.smidb"));
  // A gap ends the history.
  (void)profile.WriteString(QStringLiteral("ComboBox Right Scan"), QStringLiteral("2"),
                            QStringLiteral("/data/after-gap.smidb"));

  CMibCompareOpenSMIDB dialog(profile);
  ASSERT_EQ(dialog.LeftBox()->count(), 10);
  EXPECT_EQ(dialog.LeftBox()->itemText(9), QStringLiteral("/data/left9.smidb"));
  // Reading stops at the missing key 1, so the entry under key 2 is not listed.
  ASSERT_EQ(dialog.RightBox()->count(), 1);
  dialog.show();
  // OK needs both texts.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  QTest::keyClicks(dialog.LeftBox()->lineEdit(), QStringLiteral("/data/New.smidb"));
  // With just the left text typed, the button stays disabled.
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  QTest::keyClicks(dialog.RightBox()->lineEdit(), QStringLiteral("/DATA/new.SMIDB"));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());

  // The same path in other case asks; Cancel keeps the dialog open.
  std::vector<QString> questions;
  // The answer is captured by reference, so setting it to true later changes what the second click
  // gets.
  bool goOn = false;
  dialog.confirmSamePath = [&](const QString &question) {
    questions.push_back(question);
    return goOn;
  };
  dialog.OkButton()->click();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], QStringLiteral("Files selected have the same path and file name! Continue with compare?"));
  EXPECT_TRUE(dialog.isVisible());
  // The cancelled attempt must not have written the new path to the history.
  EXPECT_FALSE(profile.GetString(QStringLiteral("ComboBox Left Scan"), QStringLiteral("0")).contains("New"));
  goOn = true;
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.LeftPath(), QStringLiteral("/data/New.smidb"));
  EXPECT_EQ(dialog.RightPath(), QStringLiteral("/DATA/new.SMIDB"));
  // The new path heads the history; the eleventh is not written.
  EXPECT_EQ(profile.GetString(QStringLiteral("ComboBox Left Scan"), QStringLiteral("0")),
            QStringLiteral("/data/New.smidb"));
  // Every entry moves down by one: left0 goes from key 0 to 1 and left8 from 8 to 9, while left9
  // falls out.
  EXPECT_EQ(profile.GetString(QStringLiteral("ComboBox Left Scan"), QStringLiteral("9")),
            QStringLiteral("/data/left8.smidb"));
  EXPECT_TRUE(profile.GetString(QStringLiteral("ComboBox Left Scan"), QStringLiteral("10")).isEmpty());
  EXPECT_EQ(profile.GetString(QStringLiteral("ComboBox Right Scan"), QStringLiteral("1")),
            QStringLiteral("/data/right.smidb"));

  // A path some entry begins with is not added again.
  CMibCompareOpenSMIDB again(profile);
  // This text is the beginning of /data/left3.smidb, so it counts as known and the head of the
  // list stays as it was.
  again.LeftBox()->setEditText(QStringLiteral("/data/left3"));
  again.RightBox()->setEditText(QStringLiteral("/data/other.smidb"));
  again.OkButton()->click();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_EQ(profile.GetString(QStringLiteral("ComboBox Left Scan"), QStringLiteral("0")),
            QStringLiteral("/data/New.smidb"));
  // The right path is new and does become the head, so the dialog did write its histories.
  EXPECT_EQ(profile.GetString(QStringLiteral("ComboBox Right Scan"), QStringLiteral("0")),
            QStringLiteral("/data/other.smidb"));

  // Browsing puts the chosen file's full path into the box and the history folder.
  CMibCompareOpenSMIDB browse(profile);
  const QString chosen = QString::fromStdString(Database("left", "KX-COMPARE-MIB"));
  // Stands in for the file dialog, so no modal window opens; the request is checked on the way.
  browse.chooseFile = [&](const kx::qt::FileDialogRequest &request) {
    EXPECT_EQ(request.defaultExt, QStringLiteral("smidb"));
    return chosen;
  };
  browse.LeftBrowseButton()->click();
  EXPECT_EQ(browse.LeftBox()->currentText(), chosen);
  EXPECT_EQ(browse.LeftBox()->itemText(0), chosen);
  // The remembered value is the folder of the chosen file, without the file name.
  EXPECT_EQ(profile.GetString(QStringLiteral("Settings"), QStringLiteral("Compare Open Path")),
            QString::fromStdString(RevisionPairs::Path("out-left").string()));
}

// Saves over an existing file, first refused and then allowed, into a folder that does not exist,
// and reopens the result both intact and damaged.
TEST(CompareWindow, SaveAsAsksBeforeReplacingAndReportsFailedWrites) {
  Window w;
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  const fs::path target = RevisionPairs::Path("saved.mibcs");
  // Known contents, so that any write by a refused save would show.
  std::ofstream(target, std::ios::binary | std::ios::trunc) << "keep";
  QString answer = QString::fromStdString(target.string());
  std::vector<QString> asked;
  bool replace = false;
  // Both callbacks read local variables by reference; the test steers later saves by changing
  // answer and replace.
  w.doc->askSaveFile = [&](const kx::qt::FileDialogRequest &request) {
    EXPECT_EQ(request.defaultExt, QStringLiteral("mibcs"));
    return answer;
  };
  w.doc->askReplace = [&](const QString &path) {
    asked.push_back(path);
    return replace;
  };
  auto contents = [&] {
    std::ifstream in(target, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Save without a path runs Save As; No keeps the file.
  ExecuteRouted(*w.frame, ID_COMPARE_FILE_SAVE);
  // One question for an existing file, and the refusal leaves its contents as they were.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(contents(), "keep");
  replace = true;
  ExecuteRouted(*w.frame, ID_COMPARE_FILE_SAVE_AS);
  // Compared byte for byte with a session written directly from the two names.
  EXPECT_EQ(contents(), WriteCompareSession(w.doc->LeftName(), w.doc->RightName()));
  // A successful save makes the chosen file the document's path.
  EXPECT_EQ(w.doc->GetPathName(), answer);
  // The title stays the comparison's.
  EXPECT_TRUE(w.doc->GetTitle().startsWith(QStringLiteral("Compare SmiFile:")));

  // Into a folder that does not exist: reported, nothing written.
  answer = QString::fromStdString((RevisionPairs::Path("no-such-folder") / "x.mibcs").string());
  // Cleared so that the count below covers this failed save alone.
  w.messages.clear();
  ExecuteRouted(*w.frame, ID_COMPARE_FILE_SAVE_AS);
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_TRUE(w.messages[0].first.startsWith(QStringLiteral("Unable to save the file")));

  // The saved session opens the same pair again; a damaged one leaves the
  // window empty with the session error.
  Window reopened;
  // The session holds the names of the modules, not the result; equal counts show that the
  // comparison was run again on opening.
  ASSERT_TRUE(reopened.doc->OnOpenDocument(QString::fromStdString(target.string())));
  EXPECT_EQ(reopened.doc->LeftName(), w.doc->LeftName());
  EXPECT_EQ(reopened.doc->GetMismatchCount(), w.doc->GetMismatchCount());
  std::string bytes = contents();
  // Makes sure there is a byte at index 26 to change.
  ASSERT_GT(bytes.size(), 128u);
  bytes[26] = 2;
  std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
  Window damaged;
  // Opening returns true even for the damaged session; the failure shows in the message and in the
  // empty module name.
  EXPECT_TRUE(damaged.doc->OnOpenDocument(QString::fromStdString(target.string())));
  ASSERT_EQ(damaged.messages.size(), 1u);
  EXPECT_EQ(damaged.messages[0].first, QStringLiteral("Incorrect Mib Compare file."));
  EXPECT_EQ(damaged.messages[0].second, static_cast<unsigned>(kx::qt::MB_ICONWARNING));
  EXPECT_TRUE(damaged.doc->LeftName().empty());
}

// Checks that the two commands are enabled in turn and that they act on both trees.
TEST(CompareWindow, ExpandAndCollapseCommandsFollowTheSubtree) {
  Window w;
  // Without a selection there is nothing to expand.
  EXPECT_FALSE(w.Enabled(ID_COMPARE_EXPAND));
  // Before a pair is opened there is no difference to go to either.
  EXPECT_FALSE(w.Enabled(ID_COMPARE_NEXT_DIFFERENCE));
  ASSERT_TRUE(w.Open("KX-COMPARE-MIB"));
  HTREEITEM root = w.RightTree().GetRootItem();
  ASSERT_TRUE(w.RightTree().SelectItem(root));
  EXPECT_TRUE(w.Enabled(ID_COMPARE_EXPAND));
  // A collapsed line offers Expand but not Collapse; after the command the two states change
  // places.
  EXPECT_FALSE(w.Enabled(ID_COMPARE_COLLAPSE));
  w.frame->RunCommand(ID_COMPARE_EXPAND);
  EXPECT_FALSE(w.Enabled(ID_COMPARE_EXPAND));
  EXPECT_TRUE(w.Enabled(ID_COMPARE_COLLAPSE));
  // The frame's command reaches the left tree as well, so both show the same number of lines.
  EXPECT_EQ(w.LeftTree().GetShownCount(), w.RightTree().GetShownCount());
  EXPECT_GT(w.RightTree().GetShownCount(), 20);
  w.frame->RunCommand(ID_COMPARE_COLLAPSE);
  // Back to the four top-level lines, the number shown right after opening.
  EXPECT_EQ(w.RightTree().GetShownCount(), 4);
  EXPECT_EQ(w.LeftTree().GetShownCount(), 4);
}

}  // namespace
