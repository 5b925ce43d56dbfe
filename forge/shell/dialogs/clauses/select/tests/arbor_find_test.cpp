// Find in the component tree: the text match, the walk across fields and
// items without wrapping, the OID search and the history in the profile.
#include <QComboBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QUuid>

#include "dialog_driver.h"
#include "forgeselect/ArborFindDlg.h"
#include "forms_test_util.h"
#include "kxdocview/Profile.h"

namespace forge::select {
namespace {

using forms::test::Host;
using forms::test::V2Module;

TEST(FindInField, MatchRules) {
  const size_t npos = std::string::npos;
  struct Case {
    const char *field, *text;
    bool matchCase, wholeWord;
    size_t expected;
  };
  const Case cases[] = {
      {"sysDescr", "sys", false, false, 0},
      {"sysDescr", "SYS", false, false, 0},
      {"sysDescr", "SYS", true, false, npos},
      {"aSys", "Sys", true, false, 1},
      {"sys-Descr", "sys", false, true, 0},   // a hyphen is no letter or digit
      {"sysDescr", "sys", false, true, npos},
      {"x sys", "sys", false, true, 2},
      {"sys2", "sys", false, true, npos},
      // The first occurrence stands inside a word, a later one alone.
      {"the sysDescr and sys object", "sys", false, true, 17},
      {"", "sys", false, false, npos},
      {"sys", "", false, false, npos},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.field) + " / " + c.text);
    EXPECT_EQ(FindInField(c.field, c.text, c.matchCase, c.wholeWord), c.expected);
  }
}

// A tree view stand-in: the selection and the matches it was shown.
class FindView : public FindHost {
 public:
  explicit FindView(Host &h) : h_(h) {}
  const ComponentTree &FindTree() const override { return h_.tree(); }
  ItemId FindSelectedItem() const override { return selected; }
  void ShowFound(ItemId item, int page, int position, bool sameItem) override {
    selected = item;
    lastPage = page;
    lastPosition = position;
    lastSame = sameItem;
    ++found;
  }
  ForgeQuestions *FindQuestions() override { return &h_.questions; }

  ItemId selected = kNoItem;
  int lastPage = -9, lastPosition = -9, found = 0;
  bool lastSame = false;

 private:
  Host &h_;
};

class FindTest : public ::testing::Test {
 protected:
  FindTest() : h(kSmiV2), m(h), view(h), dialog(view, nullptr) {
    sysDescr = h.Put(m.acme, kKindScalar, "sysDescr", "1.3.6.1.4.1.9999.30");
    sysHyphen = h.Put(m.acme, kKindScalar, "sys-Descr", "1.3.6.1.4.1.9999.31");
    h.As<CObjectTypeComponent>(m.first)->SetDescription("The speed value.");
    h.As<CObjectTypeComponent>(m.second)->SetReference("RFC speed");
    h.As<CObjectTypeComponent>(m.second)->SetDescription("no match here");
    h.C(m.fifth)->SetCommentAbove("-- speed above");
    h.C(m.fifth)->SetCommentBelow("-- speed below");
    // A component whose name and DESCRIPTION both hold "foo".
    h.As<CObjectTypeComponent>(m.table)->SetDescription("A table of foo rows.");
  }
  int Failures() {
    int n = 0;
    for (const std::string &text : h.Asked()) n += text.rfind("Cannot find", 0) == 0 ? 1 : 0;
    return n;
  }
  void Text(const char *text, bool name, bool description, bool reference, bool comment, bool whole = false) {
    dialog.searchText = text;
    dialog.searchKind = 1;
    dialog.fieldName = name;
    dialog.fieldDescription = description;
    dialog.fieldReference = reference;
    dialog.fieldComment = comment;
    dialog.wholeWord = whole;
  }
  // The Find command's search (from the root).
  void Find() {
    dialog.continueSearch = false;
    dialog.startItem = view.selected;
    (void)dialog.FindNext();
  }

  Host h;
  V2Module m;
  FindView view;
  CArborFindDlg dialog;
  ItemId sysDescr, sysHyphen;
};

TEST_F(FindTest, WholeWordFindsHyphenatedNameOnly) {
  Text("sys", true, false, false, false, true);
  Find();
  EXPECT_EQ(view.selected, sysHyphen);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, sysHyphen);
  EXPECT_EQ(Failures(), 1);
}

TEST_F(FindTest, FieldsInOrderThenNextItemsAndNoWrap) {
  Text("speed", false, true, true, true);
  Find();
  EXPECT_EQ(view.selected, m.first);
  EXPECT_EQ(view.lastPage, 2);
  EXPECT_EQ(view.lastPosition, 4);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.second);
  EXPECT_EQ(view.lastPage, 3);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_EQ(view.lastPage, 0);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_EQ(view.lastPage, 1);
  EXPECT_TRUE(view.lastSame);
  // The end: the message, no wrap, the selection stays.
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.fifth);
  ASSERT_EQ(Failures(), 1);
  EXPECT_EQ(h.questions.Asked().back().text, "Cannot find 'speed'");
  EXPECT_EQ(h.questions.Asked().back().caption, "Error");
  EXPECT_EQ(h.questions.Asked().back().icon, QuestionIcon::kWarning);
  // And again from the same place.
  dialog.RunFindNext();
  EXPECT_EQ(Failures(), 2);
}

TEST_F(FindTest, NameThenDescriptionOfTheSameComponent) {
  Text("foo", true, true, false, false);
  Find();
  EXPECT_EQ(view.selected, m.table);
  EXPECT_EQ(view.lastPage, -1);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.table);
  EXPECT_EQ(view.lastPage, 2);
  EXPECT_EQ(view.lastPosition, 11);
  EXPECT_TRUE(view.lastSame);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.row);  // fooEntry
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.column);  // fooIndex
}

TEST_F(FindTest, FindNextAfterClickStartsAtTheClickedItem) {
  Text("Value", true, false, false, false);
  Find();
  EXPECT_EQ(view.selected, m.first);
  view.selected = m.fifth;  // the user clicks another item
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_FALSE(view.lastSame && view.found == 1);
}

TEST_F(FindTest, OidSearchIsExactAndFindsTheSelectedAgain) {
  dialog.searchText = "1.3.6.1.4.1.9999.5";
  dialog.searchKind = 0;
  Find();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_EQ(view.lastPage, -1);
  dialog.RunFindNext();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_TRUE(view.lastSame);
  dialog.searchText = "1.3.6.1.4.1.9999";
  Find();
  EXPECT_EQ(view.selected, m.acme);
  dialog.searchText = "1.3.6.1.4.1.99";
  Find();
  EXPECT_EQ(Failures(), 1);
}

TEST_F(FindTest, NothingRunsWithoutTextOrFields) {
  Text("", true, false, false, false);
  EXPECT_FALSE(dialog.FindNext());
  Text("foo", false, false, false, false);
  EXPECT_FALSE(dialog.FindNext());
  EXPECT_EQ(view.found, 0);
  EXPECT_EQ(Failures(), 0);
}

TEST_F(FindTest, FindNextWithoutTextOpensTheDialog) {
  bool shown = false;
  kxtest::WhenModalShown([&](QWidget *window) {
    shown = window == &dialog;
    dialog.Combo()->setEditText(QStringLiteral("fifth"));
    dialog.accept();
  });
  dialog.RunFindNext();
  EXPECT_TRUE(shown);
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_EQ(dialog.searchText, "fifth");
}

TEST(FindHistory, NewestFirstTenKeptEqualTextMoves) {
  kx::docview::Profile profile(HKEY_CURRENT_USER,
                               QStringLiteral("Software\\KorinexTest\\Find") + QUuid::createUuid().toString(QUuid::Id128));
  QStringList entries;
  for (int i = 0; i < 11; ++i) entries = AddToHistory(entries, QStringLiteral("text%1").arg(i));
  ASSERT_EQ(entries.size(), 10);
  EXPECT_EQ(entries.front(), QStringLiteral("text10"));
  EXPECT_EQ(entries.back(), QStringLiteral("text1"));
  // A text that only begins an entry is still added; an equal one moves up.
  entries = AddToHistory(entries, QStringLiteral("text"));
  EXPECT_EQ(entries.front(), QStringLiteral("text"));
  entries = AddToHistory(entries, QStringLiteral("TEXT5"));
  EXPECT_EQ(entries.front(), QStringLiteral("TEXT5"));
  EXPECT_EQ(entries.count(QStringLiteral("text5")), 0);
  WriteFindHistory(profile, entries);
  EXPECT_EQ(profile.GetString(QStringLiteral("Arbor Find"), QStringLiteral("0")), QStringLiteral("TEXT5"));
  EXPECT_EQ(ReadFindHistory(profile), entries);
  // Reading stops at the first empty value.
  (void)profile.WriteString(QStringLiteral("Arbor Find"), QStringLiteral("3"), QString());
  EXPECT_EQ(ReadFindHistory(profile).size(), 3);
  (void)profile.DeleteSection(QStringLiteral("Arbor Find"));
}

TEST(FindDialog, FindButtonSearchesAndStoresTheText) {
  Host h(kSmiV2);
  V2Module m(h);
  FindView view(h);
  kx::docview::Profile profile(HKEY_CURRENT_USER,
                               QStringLiteral("Software\\KorinexTest\\Find") + QUuid::createUuid().toString(QUuid::Id128));
  (void)profile.WriteString(QStringLiteral("Arbor Find"), QStringLiteral("0"), QStringLiteral("older"));
  // A long text in the history leaves the dialog at its width.
  const int plain = [&] {
    CArborFindDlg empty(view, &profile);
    return empty.sizeHint().width();
  }();
  (void)profile.WriteString(QStringLiteral("Arbor Find"), QStringLiteral("1"), QString(3000, 'w'));
  {
    CArborFindDlg wide(view, &profile);
    wide.Load();
    EXPECT_LE(wide.sizeHint().width(), plain + 10);
  }
  (void)profile.WriteString(QStringLiteral("Arbor Find"), QStringLiteral("1"), QString());
  CArborFindDlg dialog(view, &profile);
  dialog.Load();
  EXPECT_EQ(dialog.Combo()->count(), 1);
  EXPECT_TRUE(dialog.NameBox()->isEnabled());
  dialog.OidRadio()->setChecked(true);
  EXPECT_FALSE(dialog.NameBox()->isEnabled());
  EXPECT_FALSE(dialog.WholeWordBox()->isEnabled());
  dialog.TextRadio()->setChecked(true);
  dialog.Combo()->setEditText(QStringLiteral("fifth"));
  dialog.accept();
  EXPECT_EQ(view.selected, m.fifth);
  EXPECT_EQ(ReadFindHistory(profile), (QStringList{QStringLiteral("fifth"), QStringLiteral("older")}));
  (void)profile.DeleteSection(QStringLiteral("Arbor Find"));
}

}  // namespace
}  // namespace forge::select
