// The MIB page's divider, the refresh of its lists (sort marks, group
// column widths), the double-click on an empty group list, and the Help
// menu's commands and the about box's Help button with the flags that
// enable them.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <fstream>

#include "../src/MainImages.h"
#include "appdialogs/AboutBox.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/MibPageLayout.h"
#include "mib_test_support.h"
#include "preferences/PreferencesDlg.h"
#include "vantagegui/DpiScaling.h"
#include "window_support.h"

namespace {

using namespace wintest;

TMibModuleListView *LayoutList(TZormVT32 &w, const char *name) {
  return w.findChild<TMibModuleListView *>(QString::fromUtf8(name));
}

std::vector<std::string> LayoutRows(const TMibModuleListView *list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->RowCount(); ++i) rows.push_back(list->RowText(i).toStdString());
  return rows;
}

void Mouse(QWidget *target, QEvent::Type type, int y) {
  const QPointF at(10, y);
  QMouseEvent event(type, at, target->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A script that writes a marker file when started.
fs::path MarkerProgram(const std::string &name, const fs::path &marker) {
  const fs::path program = mibtest::TMibEnvironment::Path(name);
  std::ofstream(program) << "#!/bin/sh\n: > '" << marker.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  return program;
}

class MibPageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(v.Started());
    w().SetDialogRunner([this](const kx::qt::TaskDialogSpec &spec) {
      said.push_back((spec.mainInstruction.isEmpty() ? spec.content : spec.mainInstruction).toStdString());
      return int(kx::qt::IDOK);
    });
    std::error_code ec;
    fs::create_directories(fs::path(w().MibParts().GroupsFile().Path()).parent_path(), ec);
    ClearGroups();
  }
  void TearDown() override { ClearGroups(); }
  void ClearGroups() {
    TMibGroupsFile &file = w().MibParts().GroupsFile();
    for (const TMibGroup &g : file.Read()) (void)file.Delete(g.name);
  }
  TZormVT32 &w() { return v.Window(); }

  Vantage v;
  std::vector<std::string> said;
};

TEST_F(MibPageLayoutTest, RefreshClearsTheSortMarksAndFitsTheGroupColumns) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly(kSnmpV2Mib);
  const std::string longName = "A group with a rather long name that is wider than the column";
  (void)w().MibParts().GroupsFile().Save(longName, {"SNMPv2-SMI", "SNMPv2-TC"}, TGroupWrite::New);
  (void)w().MibParts().GroupsFile().Save("B", {"SNMPv2-MIB"}, TGroupWrite::New);
  w().MibParts().RefreshLists();
  TMibModuleListView *loaded = LayoutList(w(), "ListViewLoadedMibModules");
  TMibModuleListView *registered = LayoutList(w(), "ListViewRegisteredMibModules");
  TMibModuleListView *groups = LayoutList(w(), "ListViewRegisteredMibGroups");
  ASSERT_TRUE(loaded && registered && groups);

  // The group columns: caption or widest text, each followed by "AAAA".
  const QFontMetrics metrics = groups->fontMetrics();
  EXPECT_EQ(groups->columnWidth(0), metrics.horizontalAdvance(QString::fromStdString(longName) + "AAAA"));
  EXPECT_EQ(groups->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("SNMPv2-SMI, SNMPv2-TCAAAA")));
  (void)w().MibParts().GroupsFile().Delete(longName);
  w().MibParts().RefreshLists();
  EXPECT_EQ(groups->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("GroupAAAA")));
  // "B" is narrower than the caption, its members text wider.
  EXPECT_EQ(groups->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("SNMPv2-MIBAAAA")));
  (void)w().MibParts().GroupsFile().Delete("B");
  w().MibParts().RefreshLists();
  EXPECT_EQ(groups->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("MembersAAAA")));

  // The first click on the registered list sorts it ascending, the second
  // descending; the loaded list is sorted descending by name.
  const std::vector<std::string> registeredByName = LayoutRows(registered);
  ASSERT_GE(registeredByName.size(), 2u);
  emit registered->header()->sectionClicked(0);
  EXPECT_TRUE(registered->header()->isSortIndicatorShown());
  EXPECT_EQ(registered->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(LayoutRows(registered), registeredByName);
  emit registered->header()->sectionClicked(0);
  EXPECT_EQ(LayoutRows(registered).front(), registeredByName.back());
  emit loaded->header()->sectionClicked(0);
  emit loaded->header()->sectionClicked(0);
  EXPECT_EQ(LayoutRows(loaded).front(), "SNMPv2-TC");
  emit groups->header()->sectionClicked(1);
  EXPECT_TRUE(groups->header()->isSortIndicatorShown());

  // A refresh puts every list back in name order with no column marked.
  w().MibParts().RefreshLists();
  for (TMibModuleListView *list : {loaded, registered, groups}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
  }
  EXPECT_EQ(LayoutRows(loaded), (std::vector<std::string>{"SNMPv2-CONF", "SNMPv2-MIB", "SNMPv2-SMI", "SNMPv2-TC"}));
  EXPECT_EQ(LayoutRows(registered), registeredByName);
  // After the refresh a click sorts ascending again.
  emit registered->header()->sectionClicked(0);
  EXPECT_EQ(LayoutRows(registered), registeredByName);

  // Unloading every module refreshes the lists the same way (the marks of
  // the sorted columns stayed over lists in name order).
  emit loaded->header()->sectionClicked(0);
  emit registered->header()->sectionClicked(0);
  TMibModuleLists &lists = w().MibParts().Lists();
  ASSERT_TRUE(lists.UnLoadModules(lists.Loaded(), true, true));
  for (TMibModuleListView *list : {loaded, registered}) {
    SCOPED_TRACE(list->objectName().toStdString());
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
  }
  EXPECT_TRUE(lists.Loaded().empty());
}

TEST_F(MibPageLayoutTest, DoubleClickOnAnEmptyGroupListStartsTheCompiler) {
  MIBTEST_REQUIRE_CORPUS();
  const fs::path marker = mibtest::TMibEnvironment::Path("compiler-started");
  fs::remove(marker);
  w().Preferences().SetsCompilerFile("\"" + MarkerProgram("fake-compiler", marker).string() + "\" -x");
  w().MibParts().RefreshLists();
  TMibModuleListView *groups = LayoutList(w(), "ListViewRegisteredMibGroups");
  ASSERT_EQ(groups->RowCount(), 0);
  auto doubleClick = [&] {
    QWidget *viewport = groups->viewport();
    const QPointF at(10, 10);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  doubleClick();
  ASSERT_TRUE(RunUntil([&] { return fs::exists(marker); }, 20000));
  EXPECT_TRUE(said.empty());

  // With a group listed, a double-click beside it starts nothing.
  fs::remove(marker);
  (void)w().MibParts().GroupsFile().Save("Core", {"SNMPv2-SMI"}, TGroupWrite::New);
  w().MibParts().RefreshLists();
  ASSERT_EQ(groups->RowCount(), 1);
  groups->resize(400, 300);
  doubleClick();
  Settle(300);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(MibPageLayoutTest, TheDividerKeepsBothListsAtLeastTheMarginHigh) {
  TMibListsPanel *panel = w().MibPage().listsPanel;
  ASSERT_NE(panel, nullptr);
  w().resize(900, 800);
  w().show();
  auto *pages = w().findChild<QTabWidget *>();
  ASSERT_NE(pages, nullptr);
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(panel)) pages->setCurrentIndex(i);
  ASSERT_TRUE(RunUntil([&] { return panel->isVisible() && panel->height() > 300; }, 5000));
  const int margin = ScaleForDpi(60);
  const int dividerHeight = panel->Divider()->height();
  auto consistent = [&] {
    EXPECT_EQ(panel->LoadedBox()->height(), panel->height() - panel->SplitterTop());
    EXPECT_EQ(panel->Divider()->y(), panel->LoadedBox()->height());
  };
  const int before = panel->SplitterTop();
  consistent();

  // Dragging up by 40 pixels gives the lower lists 40 more.
  Mouse(panel->Divider(), QEvent::MouseButtonPress, 5);
  Mouse(panel->Divider(), QEvent::MouseMove, -35);
  EXPECT_EQ(panel->SplitterTop(), before + 40);
  consistent();
  // The divider followed the mouse: the release where it is adds nothing.
  Mouse(panel->Divider(), QEvent::MouseButtonRelease, 5);
  EXPECT_EQ(panel->SplitterTop(), before + 40);

  // Far up or far down, each side keeps the margin.
  struct Case {
    int moveTo;
    int expected;
  };
  for (const Case &c : {Case{-5000, panel->height() - margin}, Case{5000, margin + dividerHeight}}) {
    SCOPED_TRACE(c.moveTo);
    Mouse(panel->Divider(), QEvent::MouseButtonPress, 5);
    Mouse(panel->Divider(), QEvent::MouseMove, c.moveTo);
    Mouse(panel->Divider(), QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(panel->SplitterTop(), c.expected);
    consistent();
  }
  // A move without a press drags nothing.
  const int now = panel->SplitterTop();
  Mouse(panel->Divider(), QEvent::MouseMove, -100);
  EXPECT_EQ(panel->SplitterTop(), now);
  // A smaller window keeps the limits too.
  const int tall = panel->height();
  w().resize(900, 500);
  ASSERT_TRUE(RunUntil([&] { return panel->height() < tall - 200; }, 5000));
  EXPECT_LE(panel->SplitterTop(), panel->height() - margin);
  EXPECT_GE(panel->SplitterTop(), margin + dividerHeight);
  consistent();

  // The setting is written with the window's layout.
  w().WriteRegIni();
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadInteger("Layouts\\Vantage", "MIB splitter", -1),
            panel->SplitterTop());
  w().hide();
}

// The tree options the nine display switches leave out, full expand and the
// access colours, reach the tree at a preferences change without a rebuild:
// the colours on the nodes shown.
TEST_F(MibPageLayoutTest, AccessColoursAndFullExpandReachTheTreeAtOnce) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly(kSnmpV2Mib);
  TPreferencesDlg &p = w().Preferences();
  p.SetbArborColorsGroupBoxEnabled(true);
  p.SetbArborColorsReadOnly(true);
  p.SetnArborColorsReadOnly(0x000000FF);  // red
  w().UpdatePreferences(true);
  TMibArbor &arbor = w().MibParts().Arbor();
  const kx::qt::TreeItem sysDescr = arbor.FindArborViewItem("sysDescr");
  ASSERT_NE(sysDescr, kx::qt::kTreeNone);
  EXPECT_EQ(arbor.Model().Item(sysDescr)->textColor, QColor(Qt::red));
  for (bool expand : {!p.bMibFullExpandOnChange(), p.bMibFullExpandOnChange()}) {
    p.SetnArborColorsReadOnly(expand ? 0x00FF0000 : 0x0000FF00);  // blue, green
    p.SetbMibFullExpandOnChange(expand);
    w().UpdatePreferences(false);
    EXPECT_EQ(arbor.Model().Item(sysDescr)->textColor, expand ? QColor(Qt::blue) : QColor(Qt::green));
    EXPECT_EQ(arbor.options.fullExpand, expand);
  }
  p.SetbArborColorsReadOnly(false);
  w().UpdatePreferences(false);
  EXPECT_FALSE(arbor.Model().Item(sysDescr)->textColor.isValid());
}

TEST_F(MibPageLayoutTest, HelpCommandsFollowTheirFiles) {
  TPreferencesDlg &p = w().Preferences();
  const fs::path help = mibtest::TMibEnvironment::Path("help.html");
  std::ofstream(help)
      << "<html><body><h1>Vantage help</h1><a href=\"https://example.invalid/\">out</a></body></html>";
  const fs::path manual = mibtest::TMibEnvironment::Path("manual.pdf");
  std::ofstream(manual) << "%PDF-1.4\n";
  bool pdfViewer = true;
  std::vector<std::string> opened;
  w().SetViewerOpener([&](const std::string &ext, const std::string &path, bool findOnly) {
    if (ext != ".pdf") return false;
    if (!findOnly) opened.push_back(path);
    return pdfViewer;
  });
  auto enabled = [&](int command) {
    bool on = true;
    for (QAction *a : w().Commands().Actions(command)) on = on && a->isEnabled();
    return on;
  };
  struct Case {
    std::string helpFile, manualFile;
    bool viewer;
    bool helpOn, manualOn;
  };
  const std::string missing = mibtest::TMibEnvironment::Path("missing.html").string();
  const Case cases[] = {
      {help.string(), manual.string(), true, true, true},
      {missing, manual.string(), false, false, false},  // no PDF viewer
      {"", mibtest::TMibEnvironment::Path("missing.pdf").string(), true, false, false},
      {mibtest::TMibEnvironment::Path("").string(), manual.string(), true, false, true},  // a folder
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.helpFile + " | " + c.manualFile);
    p.SetsHelpFile(c.helpFile);
    p.SetsUsersGuideFile(c.manualFile);
    pdfViewer = c.viewer;
    w().UpdatePreferences(false);
    EXPECT_EQ(w().HelpFileValid(), c.helpOn);
    EXPECT_EQ(w().UserManualFileValid(), c.manualOn);
    EXPECT_EQ(enabled(cmHelpTopics), c.helpOn);
    EXPECT_EQ(w().AboutBox()->HelpButton()->isEnabled(), c.helpOn);
    EXPECT_EQ(enabled(cmHelpUserManual), c.manualOn);
  }

  p.SetsHelpFile(help.string());
  p.SetsUsersGuideFile(manual.string());
  pdfViewer = true;
  w().UpdatePreferences(false);
  ASSERT_TRUE(w().Commands().Execute(cmHelpUserManual));
  EXPECT_EQ(opened, std::vector<std::string>{manual.string()});
  ASSERT_TRUE(w().Commands().Execute(cmHelpTopics));
  auto *browser = qobject_cast<QTextBrowser *>(w().HelpTopicsWindow());
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_NE(browser->toPlainText().indexOf(QStringLiteral("Vantage help")), -1);
  EXPECT_TRUE(browser->openExternalLinks());
  // A second F1 brings the same window forward.
  ASSERT_TRUE(w().Commands().Execute(cmHelpTopics));
  EXPECT_EQ(w().HelpTopicsWindow(), browser);
  browser->close();

  // The compiler's flag: an absolute program with its arguments.
  const fs::path program = MarkerProgram("fake-anvil", mibtest::TMibEnvironment::Path("unused"));
  for (const auto &[text, valid] : std::vector<std::pair<std::string, bool>>{
           {"\"" + program.string() + "\" --gui", true}, {"loom", false}, {"/nonexistent/loom", false}, {"", false}}) {
    SCOPED_TRACE(text);
    p.SetsCompilerFile(text);
    w().UpdatePreferences(false);
    EXPECT_EQ(w().CompilerFileValid(), valid);
    EXPECT_EQ(enabled(cmToolsCompiler), valid);
  }
}

// The window's picture sets by resolution: the "_120" set as drawn, the
// "_144" set enlarged from 168 dots per inch up.
TEST(MainWindowDpi, PictureSetsFollowTheResolutionClass) {
  struct Case {
    int dpi, side;
  };
  for (const Case &c : {Case{96, 16}, Case{120, 20}, Case{144, 24}, Case{192, 32}}) {
    SCOPED_TRACE(c.dpi);
    SetProgramDpi(c.dpi);
    for (const char *set : {"MIB_IMAGE_LIST_MODERN", "ACTIONS_IMAGE_LIST_MODERN", "BUTTONS_IMAGE_LIST_MODERN",
                            "STATUS_ALARM_IMAGE_LIST_MODERN", "SIZE_WINDOW_IMAGE_LIST_MODERN"}) {
      const kx::qt::ImageList list = MainImageList(QString::fromUtf8(set));
      EXPECT_GT(list.Count(), 0) << set;
      EXPECT_EQ(list.Height(), c.side) << set;
    }
  }
  SetProgramDpi(96);
}

}  // namespace
