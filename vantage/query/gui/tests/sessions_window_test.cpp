// The agent profiles window: the tree read from disk with the cache, the
// user's order, new items, renaming, deleting and contacting a profile.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "query/SessionsCache.h"
#include "sessions_support.h"
#include "testsupport/file_text.h"

namespace {

using namespace sessionstest;
using kx::qt::TreeItem;

// Each test lays out files under the temporary root, opens the window and compares the tree, given
// by Texts() as indented lines, or the files on disk with what the action should leave. The cache
// is written when the window is destroyed, so tests of remembered names or order close it before
// opening another. File times are set by hand where a test must tell a cached read from a fresh
// one. Renames go either through the real editor with typed keys or straight to EndEdit, which
// takes a text the editor itself would not let through.
class SessionsWindow : public SessionsTest {};

TEST_F(SessionsWindow, EmptyRootShowsTheRootItemAndGetsAFolderDataFile) {
  Open();
  EXPECT_EQ(Texts(), std::vector<std::string>{"SNMP Agent Profiles"});
  EXPECT_EQ(window_->windowTitle(), "SNMP Agent Profiles");
  // Merely reading a folder creates this file, even when the folder is empty.
  const std::string data = Path("__kxfolderdata__.xml");
  ASSERT_TRUE(fs::exists(data));
  const std::string text = kxtest::ReadFileText(data);
  EXPECT_NE(text.find("<korinex_vantage_agent_profiles_folder_data"), std::string::npos);
  EXPECT_NE(text.find("<expanded>true</expanded>"), std::string::npos);
  // A second read of the folder does not rewrite the file.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  // The modification time is set to 1000000000 seconds, far in the past, and the access time is
  // left alone. Any rewrite would bring it up to the present, so finding the same number
  // afterwards proves that the file was not touched.
  ASSERT_EQ(utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
  window_->ActionUpdateExecute();
  Pump(30);
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(SessionsWindow, ShowsProfilesWhateverTheirExtensionAndFoldersWithoutTheirs) {
  Profile("router.apfx", "Core router");
  // The folder's name has a dot in it: "lab.old" is shown as "lab", while the profile inside is
  // shown by its stored name and not by its file name.
  Profile("lab.old/switch.xml", "Lab switch");
  std::ofstream(Path("notes.txt")) << "not a profile";
  fs::create_directories(Path("elsewhere"));
  // A link to a folder is not followed or listed: "elsewhere" appears once and "link" not at all.
  fs::create_directory_symlink(Path("elsewhere"), Path("link"));
  Open();
  std::vector<std::string> texts = Texts();
  // Sorted on both sides, because this test makes no claim about the order of items that the user
  // has not arranged.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> want = {"SNMP Agent Profiles", "  Core router", "  elsewhere", "  lab",
                                   "    Lab switch"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(texts, want);
}

TEST_F(SessionsWindow, CachedUnchangedProfileIsNotParsedAndAnEditedOneShowsItsStoredName) {
  const std::string kept = Profile("kept.apfx", "Stored kept");
  const std::string edited = Profile("edited.apfx", "Stored edited");
  Open();
  // First read: names from the files.
  std::vector<std::string> texts = Texts();
  std::sort(texts.begin(), texts.end());
  // The indentation sorts before letters, which is why the root comes last in these sorted lists.
  const std::vector<std::string> stored = {"  Stored edited", "  Stored kept", "SNMP Agent Profiles"};
  EXPECT_EQ(texts, stored);
  // Read from the cache the items keep the same texts.
  Reopen();  // the cache file is written when the window goes
  texts = Texts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, stored);
  window_.reset();
  // Damage the cached profile but keep its time: it is not opened.
  struct stat st {};
  // The time has to be taken before the file is overwritten, since the write changes it.
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  // This content could not give a name, so "Stored kept" in the last check can only have come from
  // the cache.
  std::ofstream(kept) << "<broken";
  // Seconds and nanoseconds are both put back, so the time is exactly what it was before the
  // damage.
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, kept.c_str(), times, 0), 0);
  // The other one is edited elsewhere: a new time.
  TAgentProfile ap;
  ASSERT_TRUE(ap.LoadAgentProfileXml3(edited));
  ap.sFAgentProfileName = "Renamed elsewhere";
  ASSERT_TRUE(ap.SaveAgentProfileXml3(edited));
  // Saving twice in quick succession could leave times too close to tell apart; 100 seconds on
  // makes the difference certain.
  struct timespec later[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 100, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, edited.c_str(), later, 0), 0);
  Open();
  texts = Texts();
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"  Renamed elsewhere", "  Stored kept", "SNMP Agent Profiles"}));
}

// Copies made outside the window keep the stored name of their original:
// every opening shows that name, and a rename shows the new one from then on.
TEST_F(SessionsWindow, ProfileTextsAreTheSameOnEveryOpening) {
  // Two files share one stored name, so the tree must show the same text twice and not fall back
  // on file names.
  Profile("x.apfx", "New agent profile");
  Profile("x copy.apfx", "New agent profile");
  Open();
  const std::vector<std::string> copies = {"  New agent profile", "  New agent profile",
                                           "SNMP Agent Profiles"};
  auto sorted = [this] {
    std::vector<std::string> texts = Texts();
    std::sort(texts.begin(), texts.end());
    return texts;
  };
  EXPECT_EQ(sorted(), copies);
  // From here on the names may come from the cache that the first window left, and must equal
  // those read from the files.
  Reopen();
  EXPECT_EQ(sorted(), copies);
  Reopen();
  EXPECT_EQ(sorted(), copies);

  Select("x copy.apfx");
  window_->ActionRenameExecute();
  QLineEdit *editor = window_->Editor();
  ASSERT_NE(editor, nullptr);
  // With everything selected, the typed text replaces the old name instead of adding to it.
  editor->selectAll();
  QTest::keyClicks(editor, "edge");
  QTest::keyClick(editor, Qt::Key_Return);
  // The rename may finish only after the key press has returned, so the test waits for the item
  // under its new path. The extension was not typed; it is kept from the old file.
  ASSERT_TRUE(PumpUntil([this] { return Item("edge.apfx") != kx::qt::kTreeNone; }, 5000));
  const std::vector<std::string> renamed = {"  New agent profile", "  edge", "SNMP Agent Profiles"};
  EXPECT_EQ(sorted(), renamed);
  Reopen();
  EXPECT_EQ(sorted(), renamed);
}

TEST_F(SessionsWindow, UserArrangedOrderSurvivesReopening) {
  // No stored name is given, so each profile is shown by its file name.
  for (const char *name : {"a.apfx", "b.apfx", "c.apfx"}) Profile(name);
  Open();
  // Put the three in a known order, then drag c above a.
  window_->Store().RecordNodePositions(false);
  window_.reset();
  Open();
  // The starting order is read, not assumed to be a, b, c; the check below is built from these
  // lines, with the root at index 0.
  const std::vector<std::string> before = Texts();
  ASSERT_EQ(before.size(), 4u);
  const TreeItem first = window_->Store().Model().FirstChild(window_->Store().Root());
  const TreeItem last = window_->Store().TreeOrder().back();
  QTreeView *tree = window_->Tree();
  const QRect to = tree->visualRect(window_->Store().Model().IndexOf(first));
  // Taken before the press, like the target rectangle, while both rows still stand where the drag
  // begins.
  const QPoint from = LabelPoint(last);
  window_->DragPress(from);
  window_->DragMove(from + QPoint(0, -3));
  EXPECT_FALSE(window_->Dragging());  // within 5 pixels
  // Two pixels below the top edge of the first row, the drop goes ahead of that row and not into
  // or behind it. The last of the three profiles thus becomes the first: root, 3, 1, 2.
  window_->DragMove(QPoint(16, to.top() + 2));
  EXPECT_TRUE(window_->Dragging());
  window_->DragRelease(QPoint(16, to.top() + 2));
  Pump(30);
  const std::vector<std::string> moved = Texts();
  EXPECT_EQ(moved, (std::vector<std::string>{before[0], before[3], before[1], before[2]}));
  // A new window has only what was saved to go by, so the same order here means that the drop was
  // recorded.
  Reopen();
  EXPECT_EQ(Texts(), moved);
}

// A profile edited since the cache last saw it (its Properties saved, an
// editor outside) and a folder new to the cache keep their places in the
// user's order when the tree is read again in the same window, here after
// another profile was deleted.
TEST_F(SessionsWindow, AnEditedProfileAndANewFolderKeepTheirPlacesWhenTheTreeIsReadAgain) {
  for (const char *name : {"a.apfx", "b.apfx", "c.apfx"}) Profile(name);
  Open();
  window_->Store().RecordNodePositions(false);
  Reopen();
  std::vector<std::string> order = Texts();
  ASSERT_EQ(order.size(), 4u);
  // Turns a line of the tree back into a file name: "  b" loses its two spaces of indentation and
  // becomes "b.apfx". This works only because the profiles are named after their files.
  auto file = [](const std::string &text) { return text.substr(2) + ".apfx"; };
  window_.reset();
  // The last profile changes on disk: the cache's time no longer holds.
  const std::string edited = Path(file(order[3]));
  // An old time serves as well as a new one: what counts is that it differs from the cached time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, edited.c_str(), times, 0), 0);
  fs::create_directory(Path("Lab"));
  Open();
  // The cache has no position for Lab, so it goes behind the items that have one.
  order.push_back("  Lab");
  EXPECT_EQ(Texts(), order);
  Select(file(order[1]));
  Answer(kx::qt::IDYES);
  window_->ActionDeleteExecute();
  Pump(50);
  // Only the deleted line is gone. The edited profile must still stand ahead of Lab, although
  // neither was up to date in the cache when the window opened.
  EXPECT_EQ(Texts(), (std::vector<std::string>{order[0], order[2], order[3], order[4]}));
}

TEST_F(SessionsWindow, NewItemsAreNumberedAndStartInRename) {
  Open();
  // The root is selected again before each creation, because the new item goes where the selection
  // is and creating one moves the selection.
  window_->SelectItem(window_->Store().Root());
  ASSERT_TRUE(window_->CreateNewItem(sntFolder));
  EXPECT_TRUE(window_->Editing());
  // Escape ends only the rename; the folder already exists on disk and keeps its default name,
  // which is what forces the "(1)" on the next one.
  QTest::keyClick(window_->Editor(), Qt::Key_Escape);
  window_->SelectItem(window_->Store().Root());
  ASSERT_TRUE(window_->CreateNewItem(sntFolder));
  QTest::keyClick(window_->Editor(), Qt::Key_Escape);
  window_->SelectItem(window_->Store().Root());
  ASSERT_TRUE(window_->CreateNewItem(sntProfile));
  EXPECT_TRUE(window_->Editing());
  QTest::keyClick(window_->Editor(), Qt::Key_Escape);
  EXPECT_TRUE(fs::is_directory(Path("New folder")));
  EXPECT_TRUE(fs::is_directory(Path("New folder (1)")));
  std::string name;
  TAgentProfile reader;
  ASSERT_TRUE(reader.ReadAgentProfileNameXml3(Path("New agent profile.apfx"), name));
  EXPECT_EQ(name, "New agent profile");
}

// A new profile or folder that cannot be made (here its folder went away
// behind the window) is said, and no item stands for it (the item was
// added and then lost at the rename, unsaid).
TEST_F(SessionsWindow, ANewItemThatCannotBeMadeIsSaid) {
  fs::create_directories(Path("Lab"));
  Open();
  Select("Lab");
  // Removed after the selection, so the tree still has an item for a folder that is no longer
  // there.
  fs::remove_all(Path("Lab"));
  const size_t items = Texts().size();
  for (TSessionNodeType type : {sntProfile, sntFolder}) {
    QString said;
    // Has to be set up before CreateNewItem, which shows the box. It collects the label texts
    // itself and presses the real OK button; the ampersand is stripped because a button's text may
    // carry its shortcut mark, as in "&OK".
    kxtest::WhenModalShown([&said](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>()) said += label->text();
      for (QPushButton *button : box->findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) button->click();
    });
    EXPECT_FALSE(window_->CreateNewItem(type)) << type;
    EXPECT_TRUE(said.contains(QStringLiteral("Failed to create"))) << said.toStdString();
    EXPECT_FALSE(window_->Editing());
    // The same count as before means that no item was left behind for the thing that could not be
    // made.
    EXPECT_EQ(Texts().size(), items);
    // A failed attempt may leave the selection elsewhere; the second type must start from the same
    // place as the first.
    Select("Lab");
  }
}

TEST_F(SessionsWindow, RenameChangesTheFileAndTheStoredName) {
  Profile("router.apfx", "router");
  Open();
  Select("router.apfx");
  window_->ActionRenameExecute();
  QLineEdit *editor = window_->Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "core 1");
  QTest::keyClick(editor, Qt::Key_Return);
  Pump(50);
  EXPECT_FALSE(fs::exists(Path("router.apfx")));
  std::string name;
  TAgentProfile reader;
  // Reading the name through the new path checks both halves at once: the file was moved with its
  // extension kept, and its stored name was rewritten.
  ASSERT_TRUE(reader.ReadAgentProfileNameXml3(Path("core 1.apfx"), name));
  EXPECT_EQ(name, "core 1");
  // The renamed item stays selected.
  EXPECT_EQ(window_->Selected(), Item("core 1.apfx"));
}

TEST_F(SessionsWindow, ForbiddenCharactersBringTheBalloonAndAreDiscarded) {
  Profile("router.apfx", "router");
  Open();
  Select("router.apfx");
  window_->ActionRenameExecute();
  QLineEdit *editor = window_->Editor();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  // One allowed character goes in first, so that the check after the loop can tell a discarded key
  // from a cleared editor.
  QTest::keyClicks(editor, "a");
  for (const char *c : {"/", ":", "*", "?", "|"}) {
    QTest::keyClicks(editor, c);
    EXPECT_EQ(window_->BalloonText(),
              "A SNMP Agent Profile name can't contain any of the \r\nfollowing characters:   "
              "\\ / : * ? \" < > |   ")
        << c;
  }
  EXPECT_EQ(editor->text(), "a");
  // The next allowed character both enters the text and takes the balloon away.
  QTest::keyClicks(editor, "b");
  EXPECT_TRUE(window_->BalloonText().isEmpty());
  // Closes the editor before EndEdit is called directly, so no edit is still open on the item.
  QTest::keyClick(editor, Qt::Key_Escape);
  // A pasted forbidden character is refused when the edit ends.
  Answer(kx::qt::IDOK);
  // Passing the text straight in stands for a paste: it skips the check made on each key, so the
  // name must be checked again when the edit ends. The slash would otherwise be taken as part of a
  // path.
  window_->EndEdit(Item("router.apfx"), "a/b");
  EXPECT_TRUE(
      Shown("Failed to rename the \"a/b\". A SNMP Agent Profile name can't contain any of the following "
            "characters: \\ / : * ? \" < > |"));
  EXPECT_TRUE(fs::exists(Path("router.apfx")));
}

TEST_F(SessionsWindow, ConfirmingTheSameNameChangesNothingAndATakenNameIsRefused) {
  Profile("router.apfx", "router");
  Profile("switch.apfx", "switch");
  Open();
  // The whole content is kept for comparison, so even a rewrite of the file with other contents
  // would show.
  const std::string before = kxtest::ReadFileText(Path("router.apfx"));
  window_->EndEdit(Item("router.apfx"), "router");
  Pump(30);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(kxtest::ReadFileText(Path("router.apfx")), before);
  Answer(kx::qt::IDOK);
  // Blanks at both ends are trimmed before the name is compared, so " switch " collides with
  // switch.apfx, and the message quotes the trimmed form.
  window_->EndEdit(Item("router.apfx"), " switch ");
  EXPECT_TRUE(Shown("Agent profile or folder \"switch\" already exist."));
  // Gives the window time to open the editor again once the box has gone.
  Pump(50);
  // Editing starts again on the item.
  EXPECT_TRUE(window_->Editing());
}

TEST_F(SessionsWindow, DeleteAsksAndMovesAFolderToTheTrash) {
  Profile("Lab/router.apfx", "router");
  Profile("Lab2/switch.apfx", "switch");
  Open();
  Select("Lab");
  // No comes first, so the same selected folder can be used to show that declining keeps it.
  Answer(kx::qt::IDNO);
  window_->ActionDeleteExecute();
  ASSERT_EQ(shown_.size(), 1u);
  // The text before the bar is the box's main instruction, the text after it its content, joined
  // that way by Answer.
  EXPECT_EQ(
      shown_[0],
      "Are you sure you want to delete folder and all of its contents?|Delete folder \"Lab\"?\r\n\r\nPress "
      "Yes to delete folder.\r\nPress No to keep folder.");
  EXPECT_TRUE(fs::exists(Path("Lab")));
  // A watch answers one box only, so each delete needs its own.
  Answer(kx::qt::IDYES);
  window_->ActionDeleteExecute();
  Pump(50);
  EXPECT_FALSE(fs::exists(Path("Lab")));
  const char *dataHome = getenv("XDG_DATA_HOME");
  ASSERT_NE(dataHome, nullptr);
  // The folder is in the trash with its contents under its own name, so it was moved there and not
  // erased.
  EXPECT_TRUE(fs::exists(fs::path(dataHome) / "Trash" / "files" / "Lab" / "router.apfx"));
  Select("Lab2/switch.apfx");
  Answer(kx::qt::IDYES);
  window_->ActionDeleteExecute();
  EXPECT_TRUE(
      Shown("Are you sure you want to delete SNMP Agent Profile?|Delete profile \"switch\"?\r\n\r\nPress "
            "Yes to delete profile.\r\nPress No to keep profile."));
  Pump(50);
  EXPECT_FALSE(fs::exists(Path("Lab2/switch.apfx")));
}

TEST_F(SessionsWindow, ContactFillsTheHandoffLoadsModulesAndUpdatesTheRecentList) {
  // Each value set here differs from what the handoff is later checked for by chance alone: the
  // port is 1161 and not the standard 161, for example.
  const std::string path = Profile("core.apfx", "Core", [](TAgentProfile &ap) {
    ap.sFAgentAddress = "192.0.2.10";
    ap.dwFAgentSnmpPort = 1161;
    ap.sFCommunity = "ro";
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.dwFMaxRepetitions = 25;
    ap.bFSessionModulesLoadMibModules = true;
    // Both modules are listed in the profile, but only the first is flagged to be loaded.
    ap.FMibModules->Add("IP-MIB", TAgentProfile::LoadFlag(true));
    ap.FMibModules->Add("TCP-MIB", TAgentProfile::LoadFlag(false));
  });
  Open();
  // Set by the caller beforehand; filling the handoff from the profile must leave it as it is.
  window_->Handoff.sFManagerAddress = "10.1.1.1";
  Select("core.apfx");
  EXPECT_TRUE(window_->ConnectButton()->isEnabled());
  window_->ActionConnectExecute();
  EXPECT_EQ(window_->result(), QDialog::Accepted);
  const TAgentProfile &h = window_->Handoff;
  EXPECT_EQ(h.sFAgentProfileName, "Core");
  EXPECT_EQ(h.sFFileName, path);
  EXPECT_EQ(h.sFAgentAddress, "192.0.2.10");
  EXPECT_EQ(h.dwFAgentSnmpPort, 1161u);
  EXPECT_EQ(h.sFCommunity, "ro");
  EXPECT_EQ(h.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(h.dwFMaxRepetitions, 25u);
  EXPECT_EQ(h.sFManagerAddress, "10.1.1.1");
  // The user name is made from a fixed prefix and the profile's name.
  EXPECT_EQ(h.FUsmUser->GetUserName(), "KorinexVantageAgentProfile:Core");
  // The handoff lists both modules, whatever their flags; the flags decide only what is loaded.
  ASSERT_EQ(h.FMibModules->Count(), 2);
  // What was loaded is unloaded first, then the flagged modules are loaded. TCP-MIB, flagged
  // false, is missing from the calls.
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"unload SNMPv2-MIB", "unload IF-MIB", "load IP-MIB"}));
  EXPECT_GE(main_.recentMenuUpdates, 1);
  TStringList recent;
  ReadStringsHistory(TRegistryIniFile::VantageSettings(), "HistoryLists\\RecentSessions", "Session_", recent,
                     "");
  // The newest entry comes first, so the contacted profile is at index 0.
  ASSERT_GE(recent.Count(), 1);
  EXPECT_EQ(recent[0], path);
}

TEST_F(SessionsWindow, ContactOnAProfileThatDoesNotLoadKeepsTheWindowOpen) {
  Profile("core.apfx", "Core");
  Open();
  Select("core.apfx");
  // Damaged only after the window has read it, so the item exists and can be selected, but the
  // root element is never closed and loading fails.
  std::ofstream(Path("core.apfx")) << "<korinex_vantage_agent_profiles version=\"2.0\"><general/>";
  Answer(kx::qt::IDOK);
  window_->ActionConnectExecute();
  EXPECT_TRUE(Shown("Failed to load agent profile"));
  EXPECT_TRUE(window_->isVisible());
  // Zero is the result of a dialog that has not been accepted, so the caller cannot take the
  // handoff as filled.
  EXPECT_EQ(window_->result(), 0);
}

TEST_F(SessionsWindow, FolderSelectionDisablesContactAndShowsNewCommands) {
  Profile("Lab/router.apfx", "router");
  Open();
  Select("Lab");
  EXPECT_FALSE(window_->ConnectButton()->isEnabled());
  EXPECT_TRUE(window_->Action(TFormSessionsDlg::aNewFolder)->isEnabled());
  EXPECT_FALSE(window_->Action(TFormSessionsDlg::aProperties)->isEnabled());
  // The root is a folder too, but Delete is closed to it, as it holds the whole tree.
  window_->SelectItem(window_->Store().Root());
  EXPECT_FALSE(window_->Action(TFormSessionsDlg::aDelete)->isEnabled());
}

// The pop-up menu shows only the entries that fit its item, while it is open
// and after, the tool bar keeps every button, whose actions it shares.
TEST_F(SessionsWindow, ThePopUpMenuLeavesTheToolBarWhole) {
  Profile("Lab/router.apfx", "router");
  Open();
  auto *toolBar = window_->findChild<QToolBar *>();
  ASSERT_NE(toolBar, nullptr);
  QMenu *menu = nullptr;
  // The window may have several menus; the pop-up is recognised by holding the Contact action.
  for (QMenu *candidate : window_->findChildren<QMenu *>())
    if (candidate->actions().contains(window_->Action(TFormSessionsDlg::aConnect))) menu = candidate;
  ASSERT_NE(menu, nullptr);
  // An action hidden to shorten the menu would hide its tool bar button as well, since both show
  // the same object. The three actions checked are those that come and go with the kind of item,
  // so they are the ones at risk.
  const auto toolBarWhole = [&](const char *when) {
    for (int id :
         {TFormSessionsDlg::aNewComputer, TFormSessionsDlg::aNewFolder, TFormSessionsDlg::aProperties}) {
      QAction *action = window_->Action(static_cast<TFormSessionsDlg::TActionId>(id));
      QWidget *button = toolBar->widgetForAction(action);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(action->isVisible() && button->isVisible()) << when << " action " << id;
    }
  };
  const QStringList common = {
      "Contact", "Cut", "Copy", "Paste", "Rename", "Delete", "Refresh Agent Status", "User Arranged Tree"};
  QStringList forContainer = common;
  // The order of the two inserts matters: index 1 puts the new profile entry right behind Contact,
  // then index 2 puts New Folder behind that, ahead of Cut.
  forContainer.insert(1, "New SNMP Agent Profile");
  forContainer.insert(2, "New Folder");
  QStringList forProfile = common;
  forProfile << "&Properties";
  struct Case {
    const char *item;  // nullptr: the root
    QStringList entries;
    bool rootOnly;
  };
  const Case cases[] = {
      {nullptr, forContainer, true}, {"Lab", forContainer, false}, {"Lab/router.apfx", forProfile, false}};
  QAbstractItemView *tree = window_->Tree();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item ? c.item : "root");
    if (c.item)
      Select(c.item);
    else
      window_->SelectItem(window_->Store().Root());
    // The signal is sent by hand with the same point for all three cases, while the expected
    // entries differ, so the menu goes by the selected item and not by the point.
    emit tree->customContextMenuRequested(QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    QApplication::processEvents();
    toolBarWhole("menu open");
    QStringList shown;
    for (QAction *entry : menu->actions()) {
      // Entries that do not fit are hidden and stay in the menu's action list, so they have to be
      // skipped here.
      if (entry->isSeparator() || !entry->isVisible()) continue;
      shown << entry->text();
      // On the root, Rename is shown but disabled; for the folder and the profile it is enabled,
      // and so is Properties where it appears.
      if (entry->text() == "Rename" || entry->text() == "&Properties")
        EXPECT_EQ(entry->isEnabled(), !c.rootOnly) << entry->text().toStdString();
    }
    // Joined into one string, so a wrong order fails as well as a wrong entry, and the failure
    // prints the whole menu.
    EXPECT_EQ(shown.join('|').toStdString(), c.entries.join('|').toStdString());
    menu->hide();
    // Lets whatever follows the closing run before the tool bar is checked again.
    QApplication::processEvents();
    toolBarWhole("menu closed");
  }
}

}  // namespace
