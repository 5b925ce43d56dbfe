// The live search bound to a real buttoned edit and panel, with a clock the
// test moves: the typing delay, the runs, the matching rule, the status
// panel, the options popup and the options in the registry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "fake_timer.h"
#include "kxqt/Colors.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormSearchFilter.h"
#include "vantagecontrols/LiveSearch.h"

namespace {

// The colours the status panel gives its text: this one with "No results", the green one with a
// result count, and the blue one both during a run and with the message passed for count -3.
const QColor kNoResultsColor(248, 102, 128);
const QColor kResultsColor(0, 128, 0);
const QColor kSearchingColor(0, 128, 192);

// A window with a search box, a status panel and rows of three columns,
// searched the way the windows do: the ticked columns, match case on bit 3,
// whole word on bit 4.
struct SearchWindow {
  // Puts everything in place before Initialize binds the search to the edit and panel: names,
  // rows, filter items and handlers. The window is shown last, and the constructor returns once it
  // is exposed, so that keys and clicks reach real widgets.
  SearchWindow() {
    window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    edit = new TButtonedEdit(window);
    panel = new QLabel(window);
    layout->addWidget(edit);
    layout->addWidget(panel);
    // The timers come from the fake clock, so the typing delay passes when a test calls
    // clock.Advance and not by waiting. The window is the parent and owns the search.
    search = new TLiveSearch(window, clock.Factory());
    search->sSearchedItemName = "Module";
    search->sSearchedItemNamePlural = "Modules";
    rows = {{"IF-MIB", "interfaces", "my net"},
            {"IP-MIB", "network", "net-1"},
            {"TCP-MIB", "tcp", "Net"},
            {"UDP-MIB", "udp", "other"}};
    // The arguments are caption, registry name, bit and initial tick. Bit -1 makes a heading row
    // without an option behind it. Bits 0 to 2 are also the column numbers the search handler uses
    // to index a row.
    search->AddFilterItem("Search Columns", "", -1, false);
    search->AddFilterItem("Name", "LiveSearch_01_Name", 0, true);
    search->AddFilterItem("Description", "LiveSearch_02_Description", 1, true);
    search->AddFilterItem("Remark", "LiveSearch_03_Remark", 2, true);
    search->AddFilterItem("Search Options", "", -1, false);
    search->AddFilterItem("Match Case", "LiveSearch_04_OPT_CaseSensitive", 3, false);
    search->AddFilterItem("Match Whole Word Only", "LiveSearch_05_OPT_WholeWordOnly", 4, false);
    search->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &,
                                  TSearchList &list) {
      ++runs;
      // The callable is copied before the call, so it stays alive even if it replaces the member
      // or deletes the window while it runs.
      if (const auto during = duringRun) during();
      const bool caseSensitive = sender->GetSearchFilterOption(3);
      const bool wholeWord = sender->GetSearchFilterOption(4);
      for (size_t row = 0; row < rows.size(); ++row)
        for (int column = 0; column < 3; ++column)
          if (sender->GetSearchFilterOption(column) &&
              TLiveSearch::CompareString(pattern, rows[row][column], caseSensitive, wholeWord)) {
            // A row is listed by its index and once at most: the break leaves the column loop at
            // the first ticked column that matches.
            list.push_back(static_cast<intptr_t>(row));
            break;
          }
    };
    search->OnActivateSearch = [this](TLiveSearch *) { ++activations; };
    search->OnResetSearch = [this](TLiveSearch *) { ++resets; };
    search->OnFinishSearch = [this](TLiveSearch *) { ++finishes; };
    EXPECT_TRUE(search->Initialize(edit, panel));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  // Deleting the window also deletes the edit, the panel and the search it owns. The clock is a
  // member, so it is destroyed after this body and outlives the timers the search got from it.
  ~SearchWindow() { delete window; }

  // Sends one key press per character and adds to what the box already holds; a test that wants a
  // new pattern has to clear the box first.
  void Type(const QString &text) { QTest::keyClicks(edit, text); }
  QColor PanelColor() const { return panel->palette().color(QPalette::WindowText); }

  kxtest::FakeClock clock;
  QWidget *window;
  TButtonedEdit *edit;
  QLabel *panel;
  TLiveSearch *search;
  std::vector<std::array<QString, 3>> rows;
  std::function<void()> duringRun;
  int runs = 0, activations = 0, resets = 0, finishes = 0;
};

TEST(LiveSearchTest, InitializeNeedsBothTheEditAndThePanel) {
  QWidget window;
  // The window is declared first and so destroyed last. The search and the widgets on the stack
  // are gone by then and have left its list of children, so it doesn't delete them a second time.
  TLiveSearch search(&window);
  TButtonedEdit edit(&window);
  QLabel panel(&window);
  EXPECT_FALSE(search.Initialize(nullptr, &panel));
  EXPECT_FALSE(search.Initialize(&edit, nullptr));
  EXPECT_TRUE(search.Initialize(&edit, &panel));
  EXPECT_EQ(edit.placeholderText(), "Search");
  EXPECT_EQ(edit.LeftButton()->Hint(), "Set Search Options ...");
  EXPECT_EQ(edit.RightButton()->Hint(), "Cancel Current Search");
  EXPECT_EQ(edit.LeftButton()->ShownImageIndex(), 2);
  EXPECT_EQ(edit.RightButton()->ImageIndex, 5);
  EXPECT_EQ(edit.RightButton()->HotImageIndex, 6);
  // isVisibleTo tells whether the button would show if its parent did. The window of this test
  // isn't shown, so isVisible would be false in either case.
  EXPECT_FALSE(edit.RightButton()->isVisibleTo(&edit));
  EXPECT_EQ(search.Images().Count() > 6, true);
}

TEST(LiveSearchTest, TheFirstTickAfterBindingResetsAnEmptyBox) {
  SearchWindow w;
  // Binding starts the same delay of 1000 ms as typing does: nothing at 999, the tick at 1000.
  // With an empty box the tick raises the reset event and no search.
  w.clock.Advance(999);
  EXPECT_EQ(w.resets, 0);
  w.clock.Advance(1);
  EXPECT_EQ(w.resets, 1);
  EXPECT_EQ(w.runs, 0);
}

TEST(LiveSearchTest, OneRunPerPauseOfOneSecond) {
  SearchWindow w;
  w.Type("ne");
  EXPECT_TRUE(w.search->IsSearchActive());
  EXPECT_TRUE(w.edit->RightButton()->isVisibleTo(w.edit));
  // The "t" arrives at 600 ms and starts the delay again, so the run is due at 1600 ms. At 1599
  // there is still none, although a delay counted from "ne" would have ended at 1000.
  w.clock.Advance(600);
  w.Type("t");
  w.clock.Advance(999);
  EXPECT_EQ(w.runs, 0) << "every keystroke restarts the delay";
  w.clock.Advance(1);
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.search->SearchPattern(), "net");
  // The timer doesn't repeat: ten more seconds without typing bring no second run.
  w.clock.Advance(10000);
  EXPECT_EQ(w.runs, 1);
  // Unchanged pattern and options: a further tick does not search again.
  w.search->SearchTimerTick();
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.finishes, 1);
}

TEST(LiveSearchTest, BlanksActivateButTheTickResetsAndAllRowsReturn) {
  SearchWindow w;
  // Uses up the first reset here, so that the higher count at the end can be put down to the
  // blanks.
  w.clock.Advance(1000);  // the tick of the empty box
  const int resets = w.resets;
  w.Type("   ");
  EXPECT_TRUE(w.search->IsSearchActive());
  // Each key press raises the activation event, blanks included, hence three. It is the tick that
  // finds nothing to search for and turns the search off again.
  EXPECT_EQ(w.activations, 3);
  EXPECT_TRUE(w.edit->RightButton()->isVisibleTo(w.edit));
  w.clock.Advance(1000);
  EXPECT_EQ(w.runs, 0);
  EXPECT_FALSE(w.search->IsSearchActive());
  EXPECT_GT(w.resets, resets);
  EXPECT_EQ(w.panel->text(), "");
}

// From {"aa", "aaa aa"} on, the rows try the matcher's byte-wise comparison
// of ASCII texts: a later occurrence, overlapping ones, the ends of the
// text, a non-ASCII neighbour, a text folding longer.
TEST(LiveSearchTest, TheMatchingRule) {
  // For whole words the neighbours of an occurrence decide: "-" and "." end a word, while the
  // digit in "net2" and the accented letters in "éneté" continue it. One bad occurrence doesn't
  // end the search: in "aaa aa" the ones at 0 and 1 fail and the one at 4 matches. Without match
  // case, "straße" is compared as "strasse", so it is found in "STRASSE", and "ss" is found in
  // "straße".
  struct Case {
    const char *pattern, *text;
    bool caseSensitive, wholeWord, match;
  } cases[] = {
      {"net", "my net", false, true, true},      {"net", "net-1", false, true, true},
      {"net", "network", false, true, false},    {"net", "network net", false, true, true},
      {"net", "subnet", false, true, false},     {"net", "net2", false, true, false},
      {"net", "NET", false, true, true},         {"net", "NET", true, true, false},
      {"net", "", false, true, false},           {"net", "éneté", false, true, false},
      {"net", "network", false, false, true},    {"NET", "my network", false, false, true},
      {"NET", "my network", true, false, false}, {"straße", "STRASSE", false, false, true},
      {"abc", "", false, false, false},          {"aa", "aaa aa", false, true, true},
      {"aa", "aaa", false, true, false},         {"1", "10 11 1", false, true, true},
      {"1", "1.3.6", false, true, true},         {"GETN", "GetNext", false, false, true},
      {"GetN", "getnext", true, false, false},   {"net", "énet", false, true, false},
      {"ss", "straße", false, false, true},      {"xt)", "(next)", false, false, true},
      {"ab", "a", false, false, false},
  };
  // The matcher, made once for a pattern, finds what CompareString finds.
  for (const auto &c : cases) {
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(TLiveSearch::CompareString(pattern, QString::fromUtf8(c.text), c.caseSensitive, c.wholeWord),
              c.match)
        << c.pattern << " / " << c.text << " case " << c.caseSensitive << " word " << c.wholeWord;
    EXPECT_EQ(TLiveSearchMatcher(pattern, c.caseSensitive, c.wholeWord).Matches(c.text), c.match)
        << c.pattern << " / " << c.text << " case " << c.caseSensitive << " word " << c.wholeWord;
  }
}

TEST(LiveSearchTest, WholeWordOnlyFindsNetInMyNetAndNet1ButNotNetwork) {
  SearchWindow w;
  // Bit 4 is the whole word option of this window; match case stays off, which is why "Net" in row
  // 2 counts as well.
  w.search->SetSearchFilterOption(4, true);
  w.Type("net");
  w.clock.Advance(1000);
  // Row 0 "my net", row 1 "net-1" (not its "network"), row 2 "Net".
  EXPECT_EQ(w.search->SearchList(), (TSearchList{0, 1, 2}));
  EXPECT_EQ(w.panel->text(), "3 Modules");
  EXPECT_EQ(w.PanelColor(), kResultsColor);
}

TEST(LiveSearchTest, ThePanelShowsTheResultCount) {
  SearchWindow w;
  QString duringText;
  QColor duringColor;
  // The text and colour of a running search last only until the run ends, so they are copied from
  // inside the handler and checked afterwards.
  w.duringRun = [&] {
    duringText = w.panel->text();
    duringColor = w.PanelColor();
    EXPECT_TRUE(w.search->IsSearchPending());
  };
  w.Type("zzz");
  w.clock.Advance(1000);
  EXPECT_EQ(duringText, "Searching ... ");
  EXPECT_EQ(duringColor, kSearchingColor);
  EXPECT_FALSE(w.search->IsSearchPending());
  EXPECT_EQ(w.panel->text(), "No results");
  EXPECT_EQ(w.PanelColor(), kNoResultsColor);

  // Without this the box would hold "zzztcp".
  w.edit->clear();
  w.Type("tcp");
  w.clock.Advance(1000);
  EXPECT_EQ(w.panel->text(), "1 Module");
  EXPECT_EQ(w.PanelColor(), kResultsColor);

  // A negative count is a code and not a number of results: -3 shows the given text as it is, and
  // -1 empties the panel and returns it to the normal text colour. From 0 up the count picks the
  // caption: "No results", "1 Module", "2 Modules".
  struct Case {
    int count;
    const char *extra;
    const char *caption;
  } cases[] = {{-3, "No columns enabled", "No columns enabled"}, {2, "", "2 Modules"}, {-1, "", ""}};
  for (const auto &c : cases) {
    w.search->UpdateSearchStatus(c.count, c.extra);
    EXPECT_EQ(w.panel->text(), c.caption);
  }
  EXPECT_EQ(w.PanelColor(), kx::qt::SystemColor(kx::qt::COLOR_WINDOWTEXT));
  // -2 without text, or below -3: the panel stays.
  w.search->UpdateSearchStatus(5, "");
  w.search->UpdateSearchStatus(-2, "");
  w.search->UpdateSearchStatus(-4, "x");
  EXPECT_EQ(w.panel->text(), "5 Modules");
}

// Both ways must leave the same state: empty box, no active search, empty result list, empty panel
// and hidden cancel button. The second pass types "net" into the box the first one cleared, so it
// also shows that a new search works after a cancel.
TEST(LiveSearchTest, EscapeAndTheCancelButtonClearTheSearch) {
  SearchWindow w;
  for (int way = 0; way < 2; ++way) {
    w.Type("net");
    w.clock.Advance(1000);
    EXPECT_EQ(w.panel->text(), "3 Modules");
    if (way == 0)
      QTest::keyClick(w.edit, Qt::Key_Escape);
    else
      QTest::mouseClick(w.edit->RightButton(), Qt::LeftButton);
    EXPECT_EQ(w.edit->text(), "") << way;
    EXPECT_FALSE(w.search->IsSearchActive()) << way;
    EXPECT_TRUE(w.search->SearchList().empty()) << way;
    EXPECT_EQ(w.panel->text(), "") << way;
    EXPECT_FALSE(w.edit->RightButton()->isVisibleTo(w.edit)) << way;
  }
}

TEST(LiveSearchTest, FilterOptionsAndTheirBits) {
  SearchWindow w;
  EXPECT_TRUE(w.search->GetSearchFilterOption(0));
  EXPECT_FALSE(w.search->GetSearchFilterOption(3));
  // A bit without an option reads as false, as do one far beyond the set and a negative one; the
  // caller needn't check the range.
  EXPECT_FALSE(w.search->GetSearchFilterOption(5));
  EXPECT_FALSE(w.search->GetSearchFilterOption(1000));
  EXPECT_FALSE(w.search->GetSearchFilterOption(-1));
  // The three columns start ticked and the two options don't: bits 0, 1 and 2 give 7.
  EXPECT_EQ(TLiveSearch::DumpBits(w.search->SearchFilter()), 0b00111u);
  // Bit 70 belongs to no filter item. The set grows to hold it, but the 64 bit dump has no place
  // for it and stays at 7.
  w.search->SetSearchFilterOption(70, true);
  EXPECT_TRUE(w.search->GetSearchFilterOption(70));
  EXPECT_EQ(TLiveSearch::DumpBits(w.search->SearchFilter()), 0b00111u) << "only the first 64 bits";
  EXPECT_EQ(TLiveSearch::DumpBits({}), 0u);
}

// Rows of the popup by caption.
QListWidgetItem *Row(TFormSearchFilterDlg *popup, const QString &caption) {
  // Matches the full caption and gives nullptr when there is no such row. The tests use the result
  // without looking, so a caption passed here must exist in the popup.
  auto found = popup->CheckListBoxItems->findItems(caption, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

// The popup's OK counts as a change only if a tick differs from before. A change acts like a
// keystroke: the search is active at once and runs after the full delay, with the pattern still in
// the box.
TEST(LiveSearchTest, ThePopupReRunsTheSearchOnlyWhenAnOptionChanged) {
  SearchWindow w;
  w.Type("net");
  w.clock.Advance(1000);
  ASSERT_EQ(w.runs, 1);

  // OK without a change: nothing runs again.
  kxtest::WhenPopupShown(
      [](QWidget *popup) { static_cast<TFormSearchFilterDlg *>(popup)->ButtonOk->click(); });
  // Returns after the popup has closed. What should happen in the popup therefore has to be
  // registered with WhenPopupShown beforehand, again for each showing.
  w.search->ShowOptionsPopup();
  w.clock.Advance(5000);
  EXPECT_EQ(w.runs, 1);

  // A column option changed: the search runs again after the delay.
  QStringList captions;
  kxtest::WhenPopupShown([&captions](QWidget *widget) {
    auto *popup = static_cast<TFormSearchFilterDlg *>(widget);
    for (int i = 0; i < popup->CheckListBoxItems->count(); ++i)
      captions << popup->CheckListBoxItems->item(i)->text();
    Row(popup, "Remark")->setCheckState(Qt::Unchecked);
    popup->ButtonOk->click();
  });
  w.search->ShowOptionsPopup();
  // The headings are rows of the list too, in the order in which the items were added.
  EXPECT_EQ(captions, (QStringList{"Search Columns", "Name", "Description", "Remark", "Search Options",
                                   "Match Case", "Match Whole Word Only"}));
  EXPECT_FALSE(w.search->GetSearchFilterOption(2));
  EXPECT_TRUE(w.search->IsSearchActive());
  // The changed option waits as long as typed text does: no run after 999 ms, the second one at
  // 1000.
  w.clock.Advance(999);
  EXPECT_EQ(w.runs, 1);
  w.clock.Advance(1);
  EXPECT_EQ(w.runs, 2);
  // Only "Description" of row 1 holds "net" now.
  EXPECT_EQ(w.search->SearchList(), (TSearchList{1}));
  EXPECT_TRUE(w.edit->LeftButton()->isEnabled());
}

TEST(LiveSearchTest, EscapeOrAClickOutsideCancelThePopup) {
  SearchWindow w;
  for (int way = 0; way < 3; ++way) {
    kxtest::WhenPopupShown([way](QWidget *widget) {
      auto *popup = static_cast<TFormSearchFilterDlg *>(widget);
      // Unticks the rows before each way of leaving, so that ticks taken over despite the cancel
      // would show in the checks below.
      popup->CheckUncheckAllItems(false);
      if (way == 0)
        QTest::keyClick(popup, Qt::Key_Escape);
      else if (way == 1)
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, popup->height() + 20));
      else
        popup->ButtonCancel->click();
    });
    w.search->ShowOptionsPopup();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << way;
    EXPECT_TRUE(w.search->GetSearchFilterOption(0)) << way;
    // The ticks are kept twice, as a bit and in the item, and both have to stay. Index 1 is
    // "Name", since the heading takes index 0.
    EXPECT_TRUE(w.search->FilterItems()[1].checked) << way;
  }
}

// After "All" the bits 0 to 4 are set, including the two options that start unticked. "None" then
// begins with them set, so each button has something to change.
TEST(LiveSearchTest, AllAndNoneTickEveryRowAndOkHandsTheTicksBack) {
  SearchWindow w;
  kxtest::WhenPopupShown([](QWidget *widget) {
    auto *popup = static_cast<TFormSearchFilterDlg *>(widget);
    QTest::mouseClick(popup->BitBtnAll, Qt::LeftButton);
    popup->ButtonOk->click();
  });
  w.search->ShowOptionsPopup();
  for (int bit = 0; bit < 5; ++bit) EXPECT_TRUE(w.search->GetSearchFilterOption(bit)) << bit;
  kxtest::WhenPopupShown([](QWidget *widget) {
    auto *popup = static_cast<TFormSearchFilterDlg *>(widget);
    QTest::mouseClick(popup->BitBtnNone, Qt::LeftButton);
    popup->ButtonOk->click();
  });
  w.search->ShowOptionsPopup();
  for (int bit = 0; bit < 5; ++bit) EXPECT_FALSE(w.search->GetSearchFilterOption(bit)) << bit;
}

TEST(LiveSearchTest, OptionsPersistAsZeroAndOneAndRowsWithoutANameNeverAre) {
  kxtest::TempEnvironment env;
  // The first window lives in the inner block and is gone before the second is made. What the
  // second one reads can come from the stored settings alone.
  const std::string section = "Preferences\\UsmUsers";
  {
    SearchWindow w;
    // A row without a registry name keeps its bit whatever the popup says.
    w.search->AddFilterItem("Unnamed", "", 5, true);
    kxtest::WhenPopupShown([](QWidget *widget) {
      auto *popup = static_cast<TFormSearchFilterDlg *>(widget);
      Row(popup, "Unnamed")->setCheckState(Qt::Unchecked);
      Row(popup, "Name")->setCheckState(Qt::Unchecked);
      Row(popup, "Match Case")->setCheckState(Qt::Checked);
      popup->ButtonOk->click();
    });
    w.search->ShowOptionsPopup();
    // The row was unticked in the popup, yet bit 5 stays set; "Name", unticked in the same popup,
    // loses its bit.
    EXPECT_TRUE(w.search->GetSearchFilterOption(5));
    EXPECT_FALSE(w.search->GetSearchFilterOption(0));
    EXPECT_TRUE(w.search->WriteRegIni(section));
  }
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(settings.ReadString(section, "LiveSearch_01_Name", "?"), "0");
  EXPECT_EQ(settings.ReadString(section, "LiveSearch_02_Description", "?"), "1");
  EXPECT_EQ(settings.ReadString(section, "LiveSearch_04_OPT_CaseSensitive", "?"), "1");
  // Eight items were added. Without the two headings and "Unnamed" five remain: three columns and
  // two options, each stored whether ticked or not.
  EXPECT_EQ(settings.ReadSectionValues(section).size(), 5u) << "headings and unnamed rows are not stored";

  (void)settings.WriteString(section, "LiveSearch_05_OPT_WholeWordOnly", "257");
  (void)settings.DeleteKey(section, "LiveSearch_03_Remark");
  (void)settings.WriteString(section, "LiveSearch_02_Description", "x");
  SearchWindow w;
  // The stored values must win over this window's initial ticks: "0" clears the bit of "Name",
  // which starts set, and "1" sets "Match Case", which starts clear.
  EXPECT_TRUE(w.search->ReadRegIni(section));
  EXPECT_FALSE(w.search->GetSearchFilterOption(0));
  EXPECT_TRUE(w.search->GetSearchFilterOption(1)) << "not a number: the default";
  EXPECT_TRUE(w.search->GetSearchFilterOption(2)) << "missing: the default";
  EXPECT_TRUE(w.search->GetSearchFilterOption(3));
  // 257 is 0x101; its low 8 bits are 1, so the option is on.
  EXPECT_TRUE(w.search->GetSearchFilterOption(4)) << "the low 8 bits of 257";
  // Reading updates the item's tick along with the bit. With headings at 0 and 4, "Match Whole
  // Word Only" is item 6.
  EXPECT_TRUE(w.search->FilterItems()[6].checked);
}

TEST(LiveSearchTest, FocusAsksTheWindowToVerifyAndLeavingAnEmptyBoxClearsThePanel) {
  SearchWindow w;
  int verified = 0;
  w.search->OnVerifySearchOptions = [&verified, &w](TLiveSearch *sender) {
    ++verified;
    sender->UpdateSearchStatus(-3, "No columns enabled");
    Q_UNUSED(w);
  };
  // A second widget that can take the focus, needed to move it away from the search box and back.
  auto *other = new QLineEdit(w.window);
  w.window->layout()->addWidget(other);
  other->show();
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window));
  other->setFocus();
  // Activating the window may already have put the focus in the box and raised the event, so
  // counting starts here, with the focus elsewhere.
  verified = 0;
  w.edit->setFocus();
  EXPECT_EQ(verified, 1);
  EXPECT_EQ(w.panel->text(), "No columns enabled");
  EXPECT_EQ(w.PanelColor(), kSearchingColor);
  // The box is empty, so losing the focus also takes away the message the verify handler had put
  // into the panel.
  other->setFocus();
  EXPECT_EQ(w.panel->text(), "");
}

TEST(LiveSearchTest, TheStatusEventGivesTheBalloonAndMayKeepThePanel) {
  SearchWindow w;
  w.search->OnUpdateSearchStatus = [](TLiveSearch *, int results, const QString &, QString &balloon,
                                      const TSearchList &, const TSearchList &, const TSearchList &,
                                      const TSearchList &, bool &useDefaultHandler) {
    if (results >= 0) balloon = QString("Search Results|Modules: %1\n|0").arg(results);
    // Clearing the flag for the count 7 tells the search to leave the panel alone. The balloon is
    // filled in for 7 as for other counts from 0 up.
    useDefaultHandler = results != 7;
  };
  w.Type("net");
  w.clock.Advance(1000);
  EXPECT_EQ(w.search->BalloonHint(), "Search Results|Modules: 3\n|0");
  EXPECT_TRUE(w.panel->toolTip().contains("Search Results"));
  EXPECT_TRUE(w.panel->toolTip().contains("Modules: 3"));
  w.search->UpdateSearchStatus(7, "");
  // The panel still shows the count of the run before, not "7 Modules".
  EXPECT_EQ(w.panel->text(), "3 Modules") << "the window kept the panel";
  // For a negative count the handler fills in no balloon, so the hint and the tool tip of the last
  // result must go and not linger.
  w.search->UpdateSearchStatus(-1, "");
  EXPECT_EQ(w.panel->toolTip(), "");
  EXPECT_EQ(w.search->BalloonHint(), "");
}

TEST(LiveSearchTest, ThePopupGrowsToShowLongRowsAndNeverShrinks) {
  SearchWindow w;
  w.search->AddFilterItem("A caption far wider than the popup is at first, so that it has to grow", "", 9,
                          false);
  // Filled in from inside the popup, as the size is wanted while it is shown and ShowOptionsPopup
  // returns after it has closed.
  QSize shown;
  kxtest::WhenPopupShown([&shown](QWidget *popup) {
    shown = popup->size();
    static_cast<TFormSearchFilterDlg *>(popup)->ButtonCancel->click();
  });
  w.search->ShowOptionsPopup();
  // The long caption makes the popup wider while its height stays at 188.
  EXPECT_GT(shown.width(), 308);
  EXPECT_EQ(shown.height(), 188);
}

TEST(LiveSearchTest, AResetInsideARunThatLetsMessagesRunEndsWithThePanelCleared) {
  SearchWindow w;
  w.duringRun = [&] {
    // The user clears the box while the search lets window messages run.
    QTimer::singleShot(0, w.edit, [&] { w.edit->clear(); });
    // The clearing is queued with a timer of 0 ms; these rounds of event handling let it happen in
    // the middle of the run, before the handler goes on to collect rows.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(w.search->IsSearchCanceled());
  };
  w.Type("net");
  w.clock.Advance(1000);
  EXPECT_EQ(w.runs, 1);
  EXPECT_EQ(w.panel->text(), "");
  // After the reset the handler still compares and lists the rows matching "net". They must be
  // dropped: a cancelled run leaves neither results nor a caption.
  EXPECT_TRUE(w.search->SearchList().empty());
  EXPECT_FALSE(w.search->IsSearchPending());
  // The next pause searches again.
  w.duringRun = nullptr;
  // The box is empty after the reset, so the new pattern is "tcp" alone.
  w.Type("tcp");
  w.clock.Advance(1000);
  EXPECT_EQ(w.runs, 2);
  EXPECT_EQ(w.panel->text(), "1 Module");
}

TEST(LiveSearchTest, AWindowThatGoesAwayDuringThePopupEndsItAndNothingTouchesIt) {
  auto *w = new SearchWindow;
  // Kept apart because w is deleted while the popup is up. The pointer serves for the one call
  // below and must not be used after it.
  TLiveSearch *search = w->search;
  kxtest::WhenPopupShown([w](QWidget *) { delete w; });
  // Should the popup outlive its window, the test ends it after a while.
  QTimer fallback;
  // A real Qt timer, independent of the fake clock that dies with the window. If the popup hangs,
  // it is hidden after 5 seconds; a timer still running afterwards proves that the popup ended by
  // itself.
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] {
    if (QWidget *popup = QApplication::activePopupWidget()) popup->hide();
  });
  fallback.start(5000);
  search->ShowOptionsPopup();
  EXPECT_TRUE(fallback.isActive()) << "the popup ended with its window";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(LiveSearchTest, AWindowThatGoesAwayDuringARunEndsIt) {
  auto *window = new QWidget;
  auto *edit = new TButtonedEdit(window);
  auto *panel = new QLabel(window);
  // Becomes null when the window deletes the search, which lets the test ask about it afterwards
  // without touching the dead object.
  QPointer<TLiveSearch> search = new TLiveSearch(window);
  ASSERT_TRUE(search->Initialize(edit, panel));
  search->AddFilterItem("Name", "LiveSearch_01_Name", 0, true);
  int finished = 0;
  search->OnFinishSearch = [&finished](TLiveSearch *) { ++finished; };
  search->OnLiveSearch = [window](TLiveSearch *sender, const QString &, const TBits &, TSearchList &list) {
    // The handler deletes the search it was called by, so it watches the search through a pointer
    // of its own: the loop stops when that is null and sender isn't used again.
    QPointer<TLiveSearch> alive(sender);
    list.push_back(0);
    // The window closes while the search lets messages run; the search
    // stops at once, touching nothing of the window.
    QTimer::singleShot(0, [window] { delete window; });
    // At most 20 rounds, so a window that isn't deleted makes the test fail and not hang.
    for (int i = 0; i < 20 && alive; ++i) QApplication::processEvents();
  };
  edit->setText("net");
  // Starts the run inside this call without waiting for the delay, so window, edit, panel and
  // search are already gone when it returns.
  search->RestartSearchNoDelay();
  EXPECT_TRUE(search.isNull());
  // The handler had put a row into the list, but with the search gone the run must end there,
  // without raising the finish event.
  EXPECT_EQ(finished, 0);
}

}  // namespace
