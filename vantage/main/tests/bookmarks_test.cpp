// Bookmarks on the main window's MIB tree: toggling, next and previous in
// OID order, the column sort, the file and the old line-based file.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "main/BookmarksData.h"
#include "main/FormBookmarks.h"
#include "main/MibArbor.h"
#include "mib_test_support.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

namespace fs = std::filesystem;
using kx::qt::kTreeNone;
using kx::qt::TreeItem;

class BookmarksTest : public mibtest::MibTest {
 protected:
  BookmarksTest()
      : arbor(model, &view), data((mibtest::TMibEnvironment::Path("bookmarks") / "Vantage.bkmx").string()) {
    view.SetTreeModel(&model);
    fs::create_directories(mibtest::TMibEnvironment::Path("bookmarks"));
    fs::remove(data.FileName());
    fs::remove(data.FileName() + ".bad");
    data.SetTree(&arbor);
    arbor.markBookmarks = [this](TreeItem root) { data.VisualMarkAllBookmarks(root, 3); };
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
    arbor.InitializeArborView();
  }
  std::string FileText() const {
    std::ifstream in(data.FileName(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TreeItem Item(const char *name) const { return arbor.FindArborViewItem(name); }
  std::string NameAt(int index) const { return index < 0 ? "<none>" : data.Items()[index].name; }

  kx::qt::TreeModel model;
  TKxTreeView view;
  TMibArbor arbor;
  TBookmarksData data;
};

TEST_F(BookmarksTest, TogglingTwiceLeavesNoBookmarkOverlayOrElement) {
  const TreeItem sysDescr = Item("sysDescr");
  data.ToggleBookmark(sysDescr, 3);
  ASSERT_EQ(data.Count(), 1);
  EXPECT_EQ(data.Items()[0].name, "system.sysDescr");
  EXPECT_EQ(data.Items()[0].module, "SNMPv2-MIB");
  EXPECT_EQ(data.Items()[0].oid, "1.3.6.1.2.1.1.1");
  EXPECT_EQ(model.Item(sysDescr)->overlay, 3);
  EXPECT_NE(FileText().find("<bookmark>"), std::string::npos);
  // A rebuild marks it again.
  arbor.InitializeArborView();
  EXPECT_EQ(model.Item(Item("sysDescr"))->overlay, 3);
  data.ToggleBookmark(Item("sysDescr"), 3);
  EXPECT_EQ(data.Count(), 0);
  EXPECT_EQ(model.Item(Item("sysDescr"))->overlay, 0);
  EXPECT_EQ(FileText().find("<bookmark>"), std::string::npos) << FileText();
  // Items that stand for no node are ignored.
  data.ToggleBookmark(arbor.Root(), 3);
  EXPECT_EQ(data.Count(), 0);
}

// Two copies of the program share the file: a change made in one keeps
// what the other added or removed meanwhile, and brings back nothing the
// other removed.
TEST_F(BookmarksTest, ChangesOfAnotherCopyAreKept) {
  data.ToggleBookmark(Item("sysContact"), 3);
  TBookmarksData other(data.FileName());
  ASSERT_TRUE(other.LoadFromFileXml());
  other.SetTree(&arbor);
  const auto names = [](const TBookmarksData &d) {
    std::vector<std::string> out;
    for (const TBookmark &b : d.Items()) out.push_back(b.name);
    return out;
  };

  data.ToggleBookmark(Item("sysDescr"), 3);
  other.ToggleBookmark(Item("sysName"), 3);
  TBookmarksData file(data.FileName());
  ASSERT_TRUE(file.LoadFromFileXml());
  EXPECT_EQ(names(file),
            (std::vector<std::string>{"system.sysContact", "system.sysName", "system.sysDescr"}));

  // One copy removes a bookmark; the other's next change does not restore it.
  other.ToggleBookmark(Item("sysContact"), 3);
  data.RenameBookmark(1, "descr");
  ASSERT_TRUE(file.LoadFromFileXml());
  EXPECT_EQ(names(file), (std::vector<std::string>{"descr", "system.sysName"}));
  EXPECT_EQ(names(data), names(file));
}

// A bookmark that another copy added and that a change here takes over
// from the file is marked in this copy's tree too, so a toggle of its node
// removes it instead of adding a second one.
TEST_F(BookmarksTest, BookmarkTakenFromAnotherCopyIsMarked) {
  kx::qt::TreeModel otherModel;
  TKxTreeView otherView;
  otherView.SetTreeModel(&otherModel);
  TMibArbor otherArbor(otherModel, &otherView);
  TBookmarksData other(data.FileName());
  (void)other.LoadFromFileXml();
  other.SetTree(&otherArbor);
  otherArbor.markBookmarks = [&other](TreeItem root) { other.VisualMarkAllBookmarks(root, 3); };
  otherArbor.InitializeArborView();

  other.ToggleBookmark(otherArbor.FindArborViewItem("sysName"), 3);
  data.ToggleBookmark(Item("sysContact"), 3);
  ASSERT_EQ(data.Count(), 2);
  EXPECT_EQ(model.Item(Item("sysName"))->overlay, 3);
  EXPECT_EQ(model.Item(Item("sysContact"))->overlay, 3);

  data.ToggleBookmark(Item("sysName"), 3);
  ASSERT_EQ(data.Count(), 1);
  EXPECT_EQ(data.Items()[0].name, "system.sysContact");
  EXPECT_EQ(model.Item(Item("sysName"))->overlay, 0);
}

// A name the file cannot hold is refused like an empty one: it would make
// the rename and every later change fail to be written.
TEST_F(BookmarksTest, RenameKeepsTheFileWritable) {
  data.ToggleBookmark(Item("sysDescr"), 3);
  const struct {
    std::string name;
    bool taken;
  } cases[] = {{std::string("a\x01"
                            "b"),
                false},
               {std::string("\x1f"), false},
               {std::string(1, '\0'), false},
               {"tab\there", true},
               {"caf\xc3\xa9 <&>", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = data.Items()[0].name;
    EXPECT_EQ(data.RenameBookmark(0, c.name), c.taken);
    EXPECT_EQ(data.Items()[0].name, c.taken ? c.name : before);
    data.ToggleBookmark(Item("sysName"), 3);
    TBookmarksData file(data.FileName());
    (void)file.LoadFromFileXml();
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Items()[0].name, data.Items()[0].name);
    data.ToggleBookmark(Item("sysName"), 3);
  }
}

// Equal copies of a bookmark (an old file read twice, say) are merged by
// their number: a copy that the other program added is kept, one it removed
// stays removed, and one added on both sides is written once.
TEST_F(BookmarksTest, EqualCopiesAreMergedByNumber) {
  const TBookmark dup{"old", "SNMPv2-MIB", "1.3.6.1.2.1.1.5", "", "", ""};
  const struct {
    int base, theirs, mine, written;
  } cases[] = {{1, 2, 1, 2}, {2, 1, 2, 1}, {1, 2, 2, 2}, {2, 0, 2, 0}, {0, 1, 1, 1}, {2, 1, 1, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.theirs << " " << c.mine);
    const auto fill = [&](TBookmarksData &d, int copies) {
      d.DeleteListView();
      d.AddBookmarkItem({"system.sysDescr", "SNMPv2-MIB", "1.3.6.1.2.1.1.1", "", "", ""});
      for (int i = 0; i < copies; ++i) d.AddBookmarkItem(dup);
    };
    fill(data, c.base);
    ASSERT_TRUE(data.SaveToFileXml());
    TBookmarksData other(data.FileName());
    fill(other, c.theirs);
    ASSERT_TRUE(other.SaveToFileXml());
    fill(data, c.mine);
    data.ToggleBookmark(Item("sysContact"), 3);
    TBookmarksData file(data.FileName());
    (void)file.LoadFromFileXml();
    EXPECT_EQ(std::count(file.Items().begin(), file.Items().end(), dup), c.written);
    EXPECT_EQ(file.Count(), c.written + 2);
    EXPECT_EQ(file.Items(), data.Items());
  }
}

TEST_F(BookmarksTest, NextAndPreviousFollowOidOrderWithoutWrap) {
  // Added out of order; IF-MIB is not loaded and a text does not parse.
  for (const char *oid :
       {"1.3.6.1.2.1.1.5", "1.3.6.1.2.1.2.2.1.1", "1.3.6.1.2.1.1.1", "not.an.oid", "1.3.6.1.2.1.1.4"})
    data.AddBookmarkItem({std::string("b") + oid, "M", oid, "", "", ""});
  TreeItem at = kTreeNone;
  int index = -1;
  struct Step {
    const char *from;  // null: no current node
    bool next;
    const char *expected;  // null: none
  } steps[] = {
      {nullptr, true, "b1.3.6.1.2.1.1.1"},      {"sysDescr", true, "b1.3.6.1.2.1.1.4"},
      {"sysContact", true, "b1.3.6.1.2.1.1.5"}, {"sysName", true, nullptr},
      {"sysName", false, "b1.3.6.1.2.1.1.4"},   {"sysDescr", false, nullptr},
      {"system", true, "b1.3.6.1.2.1.1.1"},     {"sysServices", false, "b1.3.6.1.2.1.1.5"},
  };
  for (const Step &s : steps) {
    const TreeItem from = s.from ? Item(s.from) : kTreeNone;
    const bool found = s.next ? data.GotoNextBookmark(arbor.Root(), from, &at, &index)
                              : data.GotoPrevBookmark(arbor.Root(), from, &at, &index);
    const std::string where = std::string(s.from ? s.from : "none") + (s.next ? " next" : " prev");
    ASSERT_EQ(found, s.expected != nullptr) << where;
    if (!found) continue;
    EXPECT_EQ(NameAt(index), s.expected) << where;
    EXPECT_EQ(arbor.OidText(at), data.Items()[index].oid) << where;
  }
  // Neither the bookmark of the unloaded module nor the bad text is located.
  EXPECT_FALSE(data.VisualLocateBookmark(arbor.Root(), 1, &at));
  EXPECT_FALSE(data.VisualLocateBookmark(arbor.Root(), 3, &at));
  EXPECT_TRUE(data.VisualLocateBookmark(arbor.Root(), 0, &at));
  EXPECT_EQ(arbor.Label(at), "sysName");
  // Sorting by OID with a bad text in the list keeps every bookmark.
  ASSERT_TRUE(data.SortBookmarkColumn(bcOid, true));
  EXPECT_EQ(data.Count(), 5);
  EXPECT_EQ(data.Items()[0].oid, "not.an.oid");
  EXPECT_EQ(data.Items()[1].oid, "1.3.6.1.2.1.1.1");
  EXPECT_EQ(data.Items()[4].oid, "1.3.6.1.2.1.2.2.1.1");
}

TEST_F(BookmarksTest, ColumnSortUsesItsTieBreaks) {
  data.AddBookmarkItem({"b", "M2", "1.3.1", "", "", ""});
  data.AddBookmarkItem({"a", "M2", "1.3.2", "", "", ""});
  data.AddBookmarkItem({"a", "M1", "1.3.10", "", "", ""});
  data.AddBookmarkItem({"c", "M1", "1.3.2", "", "", ""});
  auto order = [&] {
    std::string s;
    for (const TBookmark &b : data.Items()) s += b.name + "/" + b.module + " ";
    return s;
  };
  struct Case {
    TBookmarkColumn column;
    bool ascending;
    const char *expected;
  } cases[] = {
      {bcName, true, "a/M1 a/M2 b/M2 c/M1 "},   {bcName, false, "c/M1 b/M2 a/M1 a/M2 "},
      {bcModule, true, "a/M1 c/M1 a/M2 b/M2 "}, {bcModule, false, "a/M2 b/M2 a/M1 c/M1 "},
      {bcOid, true, "b/M2 a/M2 c/M1 a/M1 "},    {bcOid, false, "a/M1 a/M2 c/M1 b/M2 "},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(data.SortBookmarkColumn(c.column, c.ascending));
    EXPECT_EQ(order(), c.expected) << c.column << " " << c.ascending;
  }
  // The sorted order is the file's order.
  TBookmarksData again(data.FileName());
  (void)again.LoadFromFileXml();
  EXPECT_EQ(again.Items(), data.Items());
}

TEST_F(BookmarksTest, FileIsValidXmlAndLoadsBackEqual) {
  data.AddBookmarkItem({"x & <y> --z-", "M\"1", "1.3.6.1.2.1.1.1", "red", "1700000000", "1700000001"});
  data.AddBookmarkItem({"plain", "", "1.3.6.1.2.1.1.4", "", "", ""});
  ASSERT_TRUE(data.SaveToFileXml());
  if (kxtest::RequireTool("xmllint")) {
    std::string err;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", data.FileName()}, 15000, nullptr, &err), 0) << err;
  }
  const std::string text = FileText();
  EXPECT_NE(text.find("<korinex_vantage_bookmarks"), std::string::npos);
  EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
  EXPECT_NE(text.find("<!-- Bookmark: 1 - x &"), std::string::npos) << text;
  TBookmarksData again(data.FileName());
  EXPECT_TRUE(again.LoadFromFileXml());
  EXPECT_EQ(again.Items(), data.Items());

  // Another version loads nothing; an entry without oid or name is dropped.
  std::string changed = text;
  changed.replace(changed.find("version=\"1.0\"", changed.find("<korinex_vantage_bookmarks")), 13,
                  "version=\"1.1\"");
  std::ofstream(data.FileName(), std::ios::binary | std::ios::trunc) << changed;
  (void)again.LoadFromFileXml();
  EXPECT_EQ(again.Count(), 0);
  changed = text;
  changed.replace(changed.find("<oid>1.3.6.1.2.1.1.4</oid>"), 26, "");
  std::ofstream(data.FileName(), std::ios::binary | std::ios::trunc) << changed;
  (void)again.LoadFromFileXml();
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Items()[0].name, "x & <y> --z-");
  // A missing file gives an empty list.
  fs::remove(data.FileName());
  EXPECT_FALSE(again.LoadFromFileXml());
  EXPECT_EQ(again.Count(), 0);
}

// A bookmarks file that is there but cannot be read is moved aside and
// said so, and the next change does not write over what it holds.
TEST_F(BookmarksTest, UnreadableFileIsKeptAndReported) {
  data.AddBookmarkItem({"system.sysDescr", "SNMPv2-MIB", "1.3.6.1.2.1.1.1", "", "", ""});
  ASSERT_TRUE(data.SaveToFileXml());
  const std::string good = FileText();
  const std::string version = "version=\"1.0\"";
  std::string newer = good;
  newer.replace(newer.find(version, newer.find("<korinex_vantage_bookmarks")), version.size(),
                "version=\"1.1\"");
  const struct {
    const char *what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"another program's file", "<?xml version=\"1.0\"?><other version=\"1.0\"/>"},
      {"another version", newer},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(data.FileName() + ".bad");
    std::ofstream(data.FileName(), std::ios::binary | std::ios::trunc) << c.text;
    TBookmarksData loaded(data.FileName());
    loaded.SetTree(&arbor);
    (void)loaded.LoadFromFileXml();
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_NE(loaded.DamagedFileMessage().find(data.FileName() + ".bad"), std::string::npos)
        << loaded.DamagedFileMessage();
    loaded.ToggleBookmark(Item("sysName"), 3);
    std::ifstream in(data.FileName() + ".bad", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
    TBookmarksData again(data.FileName());
    ASSERT_TRUE(again.LoadFromFileXml());
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Items()[0].name, "system.sysName");
    EXPECT_EQ(again.DamagedFileMessage(), "");
  }
  // A missing file is no fault.
  fs::remove(data.FileName());
  fs::remove(data.FileName() + ".bad");
  TBookmarksData fresh(data.FileName());
  EXPECT_FALSE(fresh.LoadFromFileXml());
  EXPECT_EQ(fresh.DamagedFileMessage(), "");
  EXPECT_FALSE(fs::exists(data.FileName() + ".bad"));
}

// A change that cannot be written (here the file's folder is a regular
// file) is reported with the file's name; the change holds for the run.
TEST_F(BookmarksTest, ChangeThatCannotBeWrittenIsReported) {
  const fs::path notAFolder = mibtest::TMibEnvironment::Path("bookmarks") / "not-a-folder";
  std::ofstream(notAFolder) << "x";
  const std::string file = (notAFolder / "Vantage.bkmx").string();
  TBookmarksData unwritable(file);
  unwritable.SetTree(&arbor);
  std::vector<std::string> told;
  unwritable.saveFailed = [&told](const std::string &message) { told.push_back(message); };
  const struct {
    const char *what;
    std::function<void()> change;
    int count;
  } cases[] = {
      {"toggle", [&] { unwritable.ToggleBookmark(Item("sysDescr"), 3); }, 1},
      {"rename", [&] { (void)unwritable.RenameBookmark(0, "description"); }, 1},
      {"sort", [&] { (void)unwritable.SortBookmarkColumn(bcOid, true); }, 1},
      {"delete all", [&] { (void)unwritable.DeleteAllBookmarks(); }, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    c.change();
    EXPECT_EQ(told, std::vector<std::string>{"Error saving file " + file + "."});
    EXPECT_EQ(unwritable.Count(), c.count);
  }
  std::ifstream in(notAFolder, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
  // A change that is written tells nothing.
  told.clear();
  data.saveFailed = [&told](const std::string &message) { told.push_back(message); };
  data.ToggleBookmark(Item("sysDescr"), 3);
  EXPECT_TRUE(told.empty());
}

TEST_F(BookmarksTest, OldFileIsRead) {
  const std::string old = (mibtest::TMibEnvironment::Path("bookmarks") / "Vantage.bkm").string();
  std::ofstream(old, std::ios::binary)
      << "BK_NAME = \"system.sysDescr\" BK_MODULE=\"SNMPv2-MIB\" BK_OID=\"1.3.6.1.2.1.1.1\"\r\n"
      << "BK_NAME=\"empty module\" BK_MODULE=\"\" BK_OID=\"1.3.6.1.2.1.1.4\"\n"
      << "BK_NAME=\"no oid\" BK_MODULE=\"M\"\n";
  EXPECT_TRUE(data.LoadFromFile_OldV12(old));
  ASSERT_EQ(data.Count(), 2);
  EXPECT_EQ(data.Items()[0], (TBookmark{"system.sysDescr", "SNMPv2-MIB", "1.3.6.1.2.1.1.1", "", "", ""}));
  EXPECT_EQ(data.Items()[1].module, "");
  EXPECT_FALSE(data.LoadFromFile_OldV12(old + ".missing"));
  // Reading the old file saves nothing.
  EXPECT_FALSE(fs::exists(data.FileName()));
}

TEST_F(BookmarksTest, OldFileInWindowsCodePageKeepsItsLetters) {
  // A file from the older version on Windows: names in Windows-1252, next to
  // a line that already is UTF-8.
  const std::string old = (mibtest::TMibEnvironment::Path("bookmarks") / "Vantage.bkm").string();
  std::ofstream(old, std::ios::binary)
      << "BK_NAME=\"Syst\xE8me caf\xE9 \x80\" BK_MODULE=\"SNMPv2-MIB\" BK_OID=\"1.3.6.1.2.1.1.1\"\r\n"
      << "BK_NAME=\"d\xC3\xA9j\xC3\xA0\" BK_MODULE=\"M\" BK_OID=\"1.3.6.1.2.1.1.5\"\r\n";
  ASSERT_TRUE(data.LoadFromFile_OldV12(old));
  ASSERT_EQ(data.Count(), 2);
  EXPECT_EQ(data.Items()[0].name, "Syst\u00e8me caf\u00e9 \u20ac");
  EXPECT_EQ(data.Items()[1].name, "d\u00e9j\u00e0");
  // The names survive the new file.
  ASSERT_TRUE(data.SaveToFileXml());
  TBookmarksData again(data.FileName());
  (void)again.LoadFromFileXml();
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Items()[0].name, "Syst\u00e8me caf\u00e9 \u20ac");
}

TEST_F(BookmarksTest, DeletingRemovesTheMark) {
  data.ToggleBookmark(Item("sysDescr"), 3);
  data.ToggleBookmark(Item("sysName"), 3);
  EXPECT_FALSE(data.DeleteBookmark(2));
  EXPECT_TRUE(data.DeleteBookmark(0));
  EXPECT_EQ(model.Item(Item("sysDescr"))->overlay, 0);
  EXPECT_EQ(model.Item(Item("sysName"))->overlay, 3);
  EXPECT_TRUE(data.DeleteAllBookmarks());
  EXPECT_EQ(model.Item(Item("sysName"))->overlay, 0);
  EXPECT_EQ(data.Count(), 0);
}

}  // namespace

namespace {

// ---- the dialog ----------------------------------------------------------------

class BookmarksDialogTest : public BookmarksTest {
 protected:
  BookmarksDialogTest() {
    for (const char *name : {"sysName", "sysDescr", "sysContact"}) data.ToggleBookmark(Item(name), 3);
    // A bookmark of a module that is not loaded.
    data.AddBookmarkItem({"ifIndex", "RFC1213-MIB", "1.3.6.1.2.1.2.2.1.1", "", "", ""});
    data.ToggleBookmark(Item("sysLocation"), 3);
  }
  std::unique_ptr<TFormBookmarks> Open() {
    auto form =
        std::make_unique<TFormBookmarks>(data, arbor, [this](TreeItem item) { went.push_back(item); });
    form->messageRunner = [this](const QString &t) { said.push_back(t.toStdString()); };
    return form;
  }
  std::string Row(TFormBookmarks &f, int row) const {
    return f.List()->topLevelItem(row)->text(0).toStdString();
  }

  std::vector<TreeItem> went;
  std::vector<std::string> said;
};

TEST_F(BookmarksDialogTest, GhostsUnlocatableItemsAndSkipsThem) {
  auto f = Open();
  ASSERT_EQ(f->List()->topLevelItemCount(), 5);
  EXPECT_EQ(f->SelectedRow(), 0);
  EXPECT_FALSE(f->Ghosted(2));
  EXPECT_TRUE(f->Ghosted(3));
  // A ghosted item is not gone to, even by Select, and the dialog stays open.
  f->SelectRow(3);
  f->ButtonSelectClick();
  EXPECT_TRUE(went.empty());
  EXPECT_EQ(f->result(), 0);
  // Next skips it.
  f->SelectRow(2);
  f->ActionNextBookmarkExecute();
  EXPECT_EQ(f->SelectedRow(), 4);
  ASSERT_EQ(went.size(), 1u);
  EXPECT_EQ(arbor.Label(went[0]), "sysLocation");
  f->ActionNextBookmarkExecute();
  EXPECT_EQ(f->SelectedRow(), 4);
  f->ActionPrevBookmarkExecute();
  EXPECT_EQ(f->SelectedRow(), 2);
  // Select on a located item goes there and closes.
  f->ButtonSelectClick();
  EXPECT_EQ(arbor.Label(went.back()), "sysContact");
  EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(BookmarksDialogTest, NothingSelectedSaysSo) {
  auto f = Open();
  f->List()->clearSelection();
  f->List()->setCurrentItem(nullptr);
  f->ButtonSelectClick();
  EXPECT_EQ(said, std::vector<std::string>{"Bookmark is not selected."});
}

TEST_F(BookmarksDialogTest, SortKeepsTheSelectionAndDeleteSelectsTheNewLast) {
  auto f = Open();
  f->SelectRow(2);  // system.sysContact
  f->ListViewBookmarksColumnClick(0);
  EXPECT_EQ(Row(*f, 0), "ifIndex");
  EXPECT_EQ(Row(*f, f->SelectedRow()), "system.sysContact");
  f->ListViewBookmarksColumnClick(0);  // the same column again: descending
  EXPECT_EQ(Row(*f, 0), "system.sysName");
  EXPECT_EQ(Row(*f, f->SelectedRow()), "system.sysContact");
  f->ListViewBookmarksColumnClick(2);  // another column: ascending
  EXPECT_EQ(Row(*f, 0), "system.sysDescr");
  EXPECT_EQ(Row(*f, f->SelectedRow()), "system.sysContact");
  f->SelectRow(4);
  const std::string before = Row(*f, 3);
  f->ActionDeleteBookmarkExecute();
  ASSERT_EQ(f->List()->topLevelItemCount(), 4);
  EXPECT_EQ(f->SelectedRow(), 3);
  EXPECT_EQ(Row(*f, 3), before);
  f->ActionDeleteAllBookmarksExecute();
  EXPECT_EQ(f->List()->topLevelItemCount(), 0);
  EXPECT_EQ(data.Count(), 0);
}

// A rename whose save takes in another copy's changes refills the list, so
// that each row again stands for the bookmark it shows: a delete then
// removes the bookmark of the selected row, not the one now at its index.
TEST_F(BookmarksDialogTest, RenameAfterAnotherCopysChangeKeepsRowsTrue) {
  auto f = Open();
  TBookmarksData other(data.FileName());
  ASSERT_TRUE(other.LoadFromFileXml());
  ASSERT_EQ(other.Count(), 5);
  ASSERT_EQ(other.Items()[0].name, "system.sysName");
  other.DeleteBookmark(0);

  f->List()->topLevelItem(2)->setText(0, "contact");
  const auto rows = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < f->List()->topLevelItemCount(); ++i) out.push_back(Row(*f, i));
    return out;
  };
  const std::vector<std::string> expected{"system.sysDescr", "contact", "ifIndex", "system.sysLocation"};
  for (int i = 0; i < 200 && rows() != expected; ++i) QTest::qWait(10);
  ASSERT_EQ(rows(), expected);
  EXPECT_EQ(f->SelectedRow(), 1);

  f->ActionDeleteBookmarkExecute();
  TBookmarksData file(data.FileName());
  (void)file.LoadFromFileXml();
  std::vector<std::string> names;
  for (const TBookmark &b : file.Items()) names.push_back(b.name);
  EXPECT_EQ(names, (std::vector<std::string>{"system.sysDescr", "ifIndex", "system.sysLocation"}));
}

TEST_F(BookmarksDialogTest, FunctionKeysActInTheDialog) {
  auto f = Open();
  f->show();
  f->activateWindow();
  QApplication::processEvents();
  f->SelectRow(0);
  QTest::keyClick(f.get(), Qt::Key_F10);
  EXPECT_EQ(f->SelectedRow(), 1);
  QTest::keyClick(f.get(), Qt::Key_F8);
  EXPECT_EQ(f->SelectedRow(), 0);
  went.clear();
  QTest::keyClick(f.get(), Qt::Key_F9);
  ASSERT_EQ(went.size(), 1u);
  EXPECT_EQ(arbor.Label(went[0]), "sysName");
  EXPECT_TRUE(f->isVisible());
  // Renaming stores the new name at once.
  f->Rename(0, "renamed");
  TBookmarksData again(data.FileName());
  (void)again.LoadFromFileXml();
  EXPECT_EQ(again.Items()[0].name, "renamed");
}

// A name edited to nothing is not taken: the file's reader drops a bookmark
// without a name, so the next start would have lost it.
TEST_F(BookmarksDialogTest, EmptyNameKeepsTheOldOne) {
  auto f = Open();
  const std::string before = data.Items()[1].name;
  f->List()->topLevelItem(1)->setText(0, "");
  EXPECT_EQ(data.Items()[1].name, before);
  EXPECT_EQ(Row(*f, 1), before);
  TBookmarksData again(data.FileName());
  (void)again.LoadFromFileXml();
  ASSERT_EQ(again.Count(), 5);
  EXPECT_EQ(again.Items()[1].name, before);
  // Any other name is taken, blanks included.
  f->List()->topLevelItem(1)->setText(0, " ");
  EXPECT_EQ(data.Items()[1].name, " ");
  (void)again.LoadFromFileXml();
  ASSERT_EQ(again.Count(), 5);
  EXPECT_EQ(again.Items()[1].name, " ");
}

}  // namespace
