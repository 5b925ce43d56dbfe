// Moving and copying in the agent profiles window: paste with numbered
// names, the refused pastes and drops, the drag threshold and drops on the
// root.
#include <QAction>

#include "sessions_support.h"

namespace {

using namespace sessionstest;
using kx::qt::TreeItem;

// Tests here write profile files first, since the window reads its tree when it opens, then select
// items and run Cut, Copy and Paste or feed the drag handlers points directly. Results are read
// from three places: the files on disk, the box texts kept in shown_, and the moves the fake main
// window recorded. Where a box is expected, Answer has to be armed before the action that raises
// it, because the action may not return until the box is closed.
class SessionsMoves : public SessionsTest {
 protected:
  // A point on the item's label, where a press starts a drag.
  QPoint Center(const std::string &relative) const { return LabelPoint(Item(relative)); }
  // The first move goes 6 pixels down, just enough to turn the press into a drag; the second
  // carries it to the target. The caller works out the target point before the press, so it
  // belongs to the layout as it was before anything moved.
  void Drag(const std::string &from, const QPoint &to) {
    const QPoint start = Center(from);
    window_->DragPress(start);
    window_->DragMove(start + QPoint(0, 6));
    window_->DragMove(to);
    window_->DragRelease(to);
    Pump(40);
  }
};

TEST_F(SessionsMoves, CopyPastedInItsOwnFolderGetsANumberedNameAndMatchingStoredName) {
  Profile("Lab/router.apfx", "router");
  Open();
  // With a profile selected, Paste goes into the folder that holds it, here Lab.
  Select("Lab/router.apfx");
  window_->ActionCopyExecute();
  EXPECT_TRUE(window_->Action(TFormSessionsDlg::aPaste)->isEnabled());
  window_->ActionPasteExecute();
  Pump(40);
  // The file name alone is not enough: the name stored inside the copy must carry the number too,
  // or the tree would show two items called "router".
  std::string name;
  TAgentProfile reader;
  ASSERT_TRUE(reader.ReadAgentProfileNameXml3(Path("Lab/router (1).apfx"), name));
  EXPECT_EQ(name, "router (1)");
  EXPECT_TRUE(fs::exists(Path("Lab/router.apfx")));
  // A copy stays pending: the same source pastes again.
  EXPECT_TRUE(window_->Action(TFormSessionsDlg::aPaste)->isEnabled());
  // With the folder itself selected the target is the same, but "router (1)" is now taken, so the
  // next free number is 2.
  Select("Lab");
  window_->ActionPasteExecute();
  Pump(40);
  EXPECT_TRUE(fs::exists(Path("Lab/router (2).apfx")));
}

TEST_F(SessionsMoves, CutFolderPastedIntoItselfIsRefusedButASiblingWithALongerNameIsNot) {
  Profile("Lab/Inner/router.apfx", "router");
  Profile("Lab2/switch.apfx", "switch");
  Open();
  Select("Lab");
  window_->ActionCutExecute();
  Select("Lab/Inner");
  Answer(kx::qt::IDOK);
  window_->ActionPasteExecute();
  EXPECT_TRUE(Shown("Paste operation is not allowed into cutted directory!"));
  EXPECT_TRUE(fs::exists(Path("Lab/Inner/router.apfx")));
  // "Lab" does not block "Lab2".
  shown_.clear();
  Select("Lab");
  window_->ActionCutExecute();
  // The path of Lab2 begins with the text of Lab's path, so a plain prefix comparison would refuse
  // this paste; only a match ending at a path separator means "inside".
  Select("Lab2");
  window_->ActionPasteExecute();
  Pump(40);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(fs::exists(Path("Lab2/Lab/Inner/router.apfx")));
  // After a completed move Paste is disabled.
  EXPECT_FALSE(window_->Action(TFormSessionsDlg::aPaste)->isEnabled());
}

// The recent profiles follow a profile or a folder renamed, cut and pasted or
// dragged (they were dropped as missing files), and the main window is told.
TEST_F(SessionsMoves, TheRecentProfilesFollowARenameAndAMove) {
  Profile("Lab/router.apfx", "router");
  Profile("switch.apfx", "switch");
  Profile("other.apfx", "other");
  TAgentProfile history;
  // Each call puts its path at the front, so adding in this order leaves Lab/router.apfx first and
  // other.apfx last.
  for (const char *p : {"other.apfx", "switch.apfx", "Lab/router.apfx"})
    (void)history.AddAgentProfileToRecentAgentProfiles(Path(p));
  // Reads the stored list afresh on each call, so the checks see what was saved.
  const auto recent = [] {
    TStringList list;
    ReadStringsHistory(TRegistryIniFile::VantageSettings(), "HistoryLists\\RecentSessions", "Session_", list,
                       "");
    std::vector<std::string> paths;
    for (int i = 0; i < list.Count(); ++i) paths.push_back(list[i]);
    return paths;
  };
  Open();
  window_->EndEdit(Item("switch.apfx"), "core");
  Pump(40);
  window_->EndEdit(Item("Lab"), "Site");
  Pump(40);
  // Entries are rewritten in place: the first follows its folder, the second its own new name, and
  // the order is kept.
  EXPECT_EQ(recent(),
            (std::vector<std::string>{Path("Site/router.apfx"), Path("core.apfx"), Path("other.apfx")}));
  Select("core.apfx");
  window_->ActionCutExecute();
  Select("Site");
  window_->ActionPasteExecute();
  Pump(40);
  EXPECT_EQ(recent(),
            (std::vector<std::string>{Path("Site/router.apfx"), Path("Site/core.apfx"), Path("other.apfx")}));
  // A renamed folder is told once, as the folder's own pair, and not once for each profile in it.
  EXPECT_EQ(main_.moves,
            (std::vector<std::pair<std::string, std::string>>{{Path("switch.apfx"), Path("core.apfx")},
                                                              {Path("Lab"), Path("Site")},
                                                              {Path("core.apfx"), Path("Site/core.apfx")}}));
  // An entry of another profile whose name only begins alike stays.
  EXPECT_EQ(TAgentProfile::MovedPath(Path("Site2/x.apfx"), Path("Site"), Path("Lab")), "");
}

TEST_F(SessionsMoves, CopyingAFolderBelowItselfIsRefused) {
  Profile("Lab/Inner/router.apfx", "router");
  Open();
  Select("Lab");
  window_->ActionCopyExecute();
  // The selection is a profile two levels down, so the paste target is its folder, Lab/Inner,
  // which lies inside the copied Lab.
  Select("Lab/Inner/router.apfx");
  Answer(kx::qt::IDOK);
  window_->ActionPasteExecute();
  EXPECT_TRUE(Shown("Paste operation is not allowed into copied directory!"));
  // The refusal must come before anything is written; a copy into its own subtree would otherwise
  // meet its own output.
  EXPECT_FALSE(fs::exists(Path("Lab/Inner/Lab")));
}

TEST_F(SessionsMoves, FolderDraggedOntoItsSubFolderIsRefused) {
  Profile("Lab/Inner/router.apfx", "router");
  Open();
  Answer(kx::qt::IDOK);
  Drag("Lab", Center("Lab/Inner"));
  EXPECT_TRUE(Shown("Folder can not be dragged onto itself!"));
  EXPECT_TRUE(fs::exists(Path("Lab/Inner/router.apfx")));
}

TEST_F(SessionsMoves, SmallMovesStartNoDragAndTheRootIsNotDragged) {
  Profile("a.apfx", "a");
  Open();
  const QPoint start = Center("a.apfx");
  window_->DragPress(start);
  // The threshold counts each axis by itself: 5 and 5 is about 7 pixels on the diagonal and still
  // no drag, while 6 on one axis is.
  window_->DragMove(start + QPoint(5, 5));
  EXPECT_FALSE(window_->Dragging());
  window_->DragMove(start + QPoint(0, 6));
  EXPECT_TRUE(window_->Dragging());
  // Ends the first drag, so that the root's press below starts from a clean state.
  window_->DragRelease(start + QPoint(0, 6));
  const QPoint root = LabelPoint(window_->Store().Root());
  window_->DragPress(root);
  window_->DragMove(root + QPoint(0, 40));
  EXPECT_FALSE(window_->Dragging());
}

TEST_F(SessionsMoves, DropOnTheRootMovesIntoTheRootFolderAsItsFirstChild) {
  Profile("a.apfx", "a");
  Profile("Lab/router.apfx", "router");
  Open();
  const QPoint root = LabelPoint(window_->Store().Root());
  Drag("Lab/router.apfx", root);
  EXPECT_TRUE(fs::exists(Path("router.apfx")));
  EXPECT_FALSE(fs::exists(Path("Lab/router.apfx")));
  // a.apfx was already under the root, so being first shows that the drop inserts at the front.
  // The descriptor must carry the new path, since items are looked up by it.
  const TreeItem first = window_->Store().Model().FirstChild(window_->Store().Root());
  EXPECT_EQ(window_->Store().Descriptor(first)->sFileOrDirPath, Path("router.apfx"));
}

}  // namespace
