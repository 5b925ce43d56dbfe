// The clause dialogs driven through their controls offscreen: "Syntax
// Details" on documents of both SMI versions, "Default Value" with the
// kinds of each type, the clause text dialog with its spelling check, and
// the form views' buttons opening them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "forgeclauses/ClauseDialogs.h"
#include "forgeclauses/DefvalDlg.h"
#include "forgeclauses/DescriptionDlg.h"
#include "forgeclauses/SyntaxDlg.h"
#include "forgeclauses/SyntaxRules.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/TypeComponents.h"
#include "forgespelling/Ssce.h"
#include "forgespelling/SpellDialogs.h"
#include "forms_test_util.h"
#include "kxui/FlatTabCtrl.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::clauses {
namespace {

using forms::test::Host;

// Drives the clause dialogs through their own widgets against a Host document and checks the
// entries, messages and results they leave. Where a test calls accept directly, no modal loop
// runs; where a form, EditComponentSyntax or a message box opens one, the reaction has to be
// queued beforehand, since the opening call blocks. Plain numbers given as type positions are
// indices into the type list of the document's SMI version, so 3 is OCTET STRING under SMIv2 and
// Gauge under SMIv1. The questions object of the host records messages across calls, so it is
// cleared before a check that counts them.
std::unique_ptr<CSyntax> Syntax(Host &h, int position, int kind) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(position, kind, h.tree().GetTypeList()[static_cast<size_t>(position)].name.c_str());
  return syntax;
}

// Gives -1 for a name the combo box does not hold, which the tests use to show that a type is not
// offered.
int IndexOf(CSyntaxDlg &d, const char *name) { return d.TypeCombo()->findText(QString::fromUtf8(name)); }

void ChooseType(CSyntaxDlg &d, const char *name) {
  const int index = IndexOf(d, name);
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_GE(index, 0) << name;
  d.TypeCombo()->setCurrentIndex(index);
  // Setting the index from code does not emit activated, which Qt keeps for a choice by the user,
  // so the signal is sent by hand.
  emit d.TypeCombo()->activated(index);
}

// Types both fields and clicks Add; answers the message shown ("" none).
std::string AddEntry(Host &h, CSyntaxDlg &d, const std::string &first, const std::string &second) {
  // Cleared first, so that the message returned can only come from this click.
  h.questions.Forget();
  d.FromEdit()->setText(QString::fromStdString(first));
  d.ToEdit()->setText(QString::fromStdString(second));
  d.AddButton()->click();
  return h.questions.Asked().empty() ? std::string() : h.questions.Asked().back().text;
}

std::vector<std::string> Visible(CSyntaxDlg &d) {
  std::vector<std::string> shown;
  for (int k = 0; k < 3; ++k)
    if (d.KindRadio(k)->isVisibleTo(&d)) shown.push_back(d.KindRadio(k)->text().toStdString());
  return shown;
}

// Covers three starting points: no SYNTAX given, one whose type is not in the list, and one with
// an unsigned range.
TEST(SyntaxDialog, OpeningWithoutWithAndWithAGoneType) {
  Host h(kSmiV2);
  ClauseView view{&h.editor, kNoItem};
  {
    CSyntaxDlg d(nullptr, false, &view, nullptr, nullptr);
    EXPECT_EQ(d.windowTitle(), "Syntax Details");
    // SMIv2 has 12 built-in types, and the document has added none of its own yet.
    EXPECT_EQ(d.TypeCombo()->count(), 12);
    EXPECT_EQ(d.TypeCombo()->currentText(), "INTEGER");
    EXPECT_TRUE(d.KindRadio(0)->isChecked());
    EXPECT_EQ(Visible(d), (std::vector<std::string>{"Si&mple", "Value or Range", "&Enumerated list"}));
    EXPECT_FALSE(d.List()->isVisibleTo(&d));
    d.accept();
    EXPECT_EQ(d.ChosenType(), 0);
    ASSERT_NE(d.TakeSyntax(), nullptr);
  }
  {
    // A type the list no longer holds: its name, everything off, OK builds nothing.
    auto gone = Syntax(h, 3, kSyntaxRange);
    // Position 40 lies beyond the list, so the name is the only thing left to show.
    gone->Set(40, kSyntaxRange, "GoneType");
    gone->AddRange(0, 8);
    CSyntaxDlg d(gone.get(), false, &view, nullptr, nullptr);
    EXPECT_EQ(d.TypeCombo()->currentText(), "GoneType");
    EXPECT_FALSE(d.TypeCombo()->isEnabled());
    EXPECT_FALSE(d.AddButton()->isEnabled());
    EXPECT_FALSE(d.KindRadio(1)->isEnabled());
    EXPECT_TRUE(d.OkButton()->isEnabled());
    d.accept();
    EXPECT_EQ(d.ChosenType(), -1);
    EXPECT_EQ(d.TakeSyntax(), nullptr);
  }
  {
    // An unsigned size range shows with "%u"; the given SYNTAX is not touched.
    auto given = Syntax(h, 2, kSyntaxRange);  // Unsigned32
    // The upper bound -1 is the stored form of 4294967295, the same 32 bits.
    given->AddRange(0, -1);
    CSyntaxDlg d(given.get(), false, &view, nullptr, nullptr);
    EXPECT_EQ(d.Entries(), (std::vector<std::string>{"0..4294967295"}));
    d.List()->item(0)->setSelected(true);
    EXPECT_EQ(d.FromEdit()->text(), "0");
    EXPECT_EQ(d.ToEdit()->text(), "4294967295");
    d.RemoveButton()->click();
    // Remove acted on the dialog's own entries; the caller's object still has its range.
    EXPECT_EQ(given->RangeCount(), 1);
  }
}

TEST(SyntaxDialog, RangeEntriesTheirErrorsAndOrder) {
  Host h(kSmiV2);
  ClauseView view{&h.editor, kNoItem};
  CSyntaxDlg d(nullptr, false, &view, nullptr, nullptr);
  ChooseType(d, "OCTET STRING");
  EXPECT_EQ(Visible(d), (std::vector<std::string>{"Si&mple", "Size or Size Range"}));
  d.KindRadio(1)->click();
  EXPECT_EQ(d.FromLabel()->text(), "From:");
  EXPECT_EQ(d.ToLabel()->text(), "To:");
  EXPECT_EQ(d.FromEdit()->text(), "0");
  EXPECT_EQ(d.ToEdit()->text(), "1");
  struct Step {
    const char *from, *to;
    const char *message;
  };
  // The steps run in order on one dialog, and each meets what the earlier ones added. After 0..10,
  // both 10 and 10..20 are refused because the bounds are closed and share the 10. The refused
  // steps must leave the list as it was.
  const Step steps[] = {
      {"0", "65536", kSizeBound},
      {"0", "10", ""},
      {"10", "10", kSizeOverlapping},
      {"10", "20", kSizeOverlapping},
      {"20", "15", kToBelowFrom},
      {"300", "400", ""},
      {"12", "12", ""},
      {"abc", "1", kInvalidNumber},
  };
  for (const Step &s : steps) EXPECT_EQ(AddEntry(h, d, s.from, s.to), s.message) << s.from << ".." << s.to;
  // 12 was added after 300..400 but stands before it, since the list is sorted by lower bound.
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"0..10", "12", "300..400"}));
  EXPECT_EQ(d.AddButton()->text(), "&Add");
  // Changing an entry: the one being changed does not overlap itself.
  d.List()->item(1)->setSelected(true);
  // One selected entry turns the button into Change, and the next click replaces that entry
  // instead of adding one.
  EXPECT_EQ(d.AddButton()->text(), "Ch&ange");
  EXPECT_TRUE(d.RemoveButton()->isEnabled());
  // 11..255 contains the old 12 and fits between 10 and 300, so only the entry being changed could
  // have conflicted.
  EXPECT_EQ(AddEntry(h, d, "11", "255"), "");
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"0..10", "11..255", "300..400"}));
  d.accept();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.ChosenTypeName(), "OCTET STRING");
  std::unique_ptr<CSyntax> built = d.TakeSyntax();
  ASSERT_NE(built, nullptr);
  // The built SYNTAX holds the position in the type list, not a kType constant.
  EXPECT_EQ(built->GetBaseType(), 3);
  EXPECT_EQ(built->GetKind(), kSyntaxRange);
  ASSERT_EQ(built->RangeCount(), 3);
  EXPECT_EQ(built->GetRange(1)->GetLower(), 11);
  EXPECT_EQ(built->GetRange(1)->GetUpper(), 255);

  // Unsigned32 sorts its values unsigned: the high range comes last.
  CSyntaxDlg u(nullptr, false, &view, nullptr, nullptr);
  ChooseType(u, "Unsigned32");
  u.KindRadio(1)->click();
  EXPECT_EQ(AddEntry(h, u, "3000000000", "4294967295"), "");
  EXPECT_EQ(AddEntry(h, u, "0", "10"), "");
  // The value equals the closed upper bound of the first range, so it counts as overlapping.
  EXPECT_EQ(AddEntry(h, u, "4294967295", "4294967295"), kSizeOverlapping);
  // Read as signed, 3000000000 would be -1294967296 and would sort before 0.
  EXPECT_EQ(u.Entries(), (std::vector<std::string>{"0..10", "3000000000..4294967295"}));
}

// Label and value must both be unique, and the entries are ordered by value, not by label.
TEST(SyntaxDialog, EnumerationLabelsAndValues) {
  Host h(kSmiV2);
  ClauseView view{&h.editor, kNoItem};
  CSyntaxDlg d(nullptr, false, &view, nullptr, nullptr);
  d.KindRadio(2)->click();
  EXPECT_EQ(d.FromLabel()->text(), "Label:");
  EXPECT_EQ(d.FromEdit()->text(), "newLabel");
  EXPECT_EQ(d.ToLabel()->text(), "Value:");
  // A label has to begin with a letter; here the digit is refused.
  EXPECT_EQ(AddEntry(h, d, "1up", "1"), kBadLabel);
  EXPECT_EQ(h.questions.Asked().back().caption, "Bad label");
  EXPECT_EQ(AddEntry(h, d, "up", "1"), "");
  EXPECT_EQ(AddEntry(h, d, "up", "2"), kLabelUsed);
  // The label is new but the value 1 is taken by up, and the same message covers both cases.
  EXPECT_EQ(AddEntry(h, d, "down", "1"), kLabelUsed);
  // This label begins with a letter, so the refusal comes from a check beyond IsGoodLabel, which
  // looks at the first character only.
  EXPECT_EQ(AddEntry(h, d, "a b", "3"), kBadLabel);
  EXPECT_EQ(AddEntry(h, d, "testing", "-3"), "");
  EXPECT_EQ(AddEntry(h, d, "down", "2"), "");
  // The signed order puts -3 first, although it was entered after up(1).
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"testing(-3)", "up(1)", "down(2)"}));
  d.List()->item(1)->setSelected(true);
  EXPECT_EQ(d.FromEdit()->text(), "up");
  EXPECT_EQ(d.ToEdit()->text(), "1");
  // Keeping the value 1 is no conflict, because the entry being changed is left out of the search.
  EXPECT_EQ(AddEntry(h, d, "first", "1"), "");
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"testing(-3)", "first(1)", "down(2)"}));
  d.List()->item(0)->setSelected(true);
  d.List()->item(2)->setSelected(true);
  // With two entries selected there is no single one to change, so the button is back to Add,
  // while Remove takes both.
  EXPECT_EQ(d.AddButton()->text(), "&Add");
  d.RemoveButton()->click();
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"first(1)"}));
}

TEST(SyntaxDialog, KindAndTypeChangesAskBeforeTheListGoes) {
  Host h(kSmiV2);
  ClauseView view{&h.editor, kNoItem};
  CSyntaxDlg d(nullptr, false, &view, nullptr, nullptr);
  d.KindRadio(1)->click();
  ASSERT_EQ(AddEntry(h, d, "1", "5"), "");
  // With No as the standing answer, both the kind and the type must return to what they were, with
  // the list intact.
  h.questions.SetPolicy(AlwaysAnswer(kAnswerNo));
  h.questions.Forget();
  d.KindRadio(2)->click();
  ASSERT_EQ(h.questions.Asked().size(), 1u);
  EXPECT_EQ(h.questions.Asked()[0].text, kDeleteAll);
  EXPECT_EQ(h.questions.Asked()[0].caption, "Warning");
  EXPECT_EQ(d.Kind(), kSyntaxRange);
  // The click had already moved the radio button, so the dialog has to set it back.
  EXPECT_TRUE(d.KindRadio(1)->isChecked());
  EXPECT_EQ(d.Entries().size(), 1u);
  ChooseType(d, "OCTET STRING");
  // The same holds for the combo box: it shows INTEGER again after the refused change.
  EXPECT_EQ(d.TypeCombo()->currentText(), "INTEGER");
  EXPECT_EQ(d.Kind(), kSyntaxRange);
  EXPECT_EQ(d.Entries().size(), 1u);
  // Yes takes the list away.
  h.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  d.KindRadio(0)->click();
  EXPECT_TRUE(d.Entries().empty());
  EXPECT_FALSE(d.List()->isVisibleTo(&d));

  // BITS in SMIv2 is an enumerated list at once.
  ChooseType(d, "BITS");
  // BITS offers only the enumerated kind, so it is selected without a click.
  EXPECT_EQ(d.Kind(), kSyntaxEnum);
  EXPECT_EQ(Visible(d), (std::vector<std::string>{"&Enumerated list"}));
  // An empty list on a built-in type is refused and the dialog stays.
  h.questions.Forget();
  d.accept();
  ASSERT_EQ(h.questions.Asked().size(), 1u);
  EXPECT_EQ(h.questions.Asked()[0].text, kNoEnum);
  // ChosenType stays -1 as long as no OK has gone through.
  EXPECT_EQ(d.ChosenType(), -1);
  ChooseType(d, "Integer32");
  d.KindRadio(1)->click();
  h.questions.Forget();
  d.accept();
  // The counterpart for ranges: Integer32 with the range kind and no entry is refused with its own
  // message.
  EXPECT_EQ(h.questions.Asked().at(0).text, kNoRange);
}

// A document with a textual convention Status (INTEGER), SubStatus defined
// on it and a type assignment Name (OCTET STRING).
struct OwnTypes {
  explicit OwnTypes(Host &h) {
    // Puts the item into its folder and makes sure the type list has an entry for it. An entry is
    // added only if the name is not found, and its number is then set in either case, so the
    // result is the same whichever way the entry came about.
    auto add = [&](int kind, const char *name, int refines) {
      ItemId folder = kind == kKindTextualConvention ? h.tree().GetTcFolder() : h.tree().GetTaFolder();
      h.Put(folder, kind, name);
      int at = h.tree().FindBaseTypeIndex(name);
      if (at < 0) {
        h.tree().AddTypeEntry(name, refines);
        at = h.tree().FindBaseTypeIndex(name);
      }
      h.tree().SetTypeEntryNumber(at, refines);
      return at;
    };
    // The order matters: SubStatus needs the position of Status as the type it refines. The 0
    // stands for INTEGER and the 3 for OCTET STRING.
    status = add(kKindTextualConvention, "Status", 0);
    sub = add(kKindTextualConvention, "SubStatus", status);
    name = add(kKindTypeAssignment, "Name", 3);
  }
  int status, sub, name;
};

TEST(SyntaxDialog, OwnTypesCyclesAndEmptyLists) {
  Host h(kSmiV2);
  OwnTypes own(h);
  ClauseView view{&h.editor, kNoItem};
  auto current = Syntax(h, 0, kSyntaxSimple);
  CSyntaxDlg d(current.get(), false, &view, "Status", nullptr);
  // Status is the name being defined here, so it cannot be chosen for itself.
  EXPECT_LT(IndexOf(d, "Status"), 0);
  EXPECT_GE(IndexOf(d, "SubStatus"), 0);
  // SubStatus points to Status, so choosing it would make Status refer to itself. The dialog
  // reports this and goes back to INTEGER.
  ChooseType(d, "SubStatus");
  ASSERT_EQ(h.questions.Asked().size(), 1u);
  EXPECT_EQ(h.questions.Asked()[0].text, kCyclic);
  EXPECT_EQ(h.questions.Asked()[0].caption, "Error");
  EXPECT_EQ(d.TypeCombo()->currentText(), "INTEGER");
  // A type of the module's own resolves to its base type and may end
  // with an empty list.
  ChooseType(d, "Name");
  EXPECT_EQ(d.BaseType(), kTypeOctetString);
  d.KindRadio(1)->click();
  h.questions.Forget();
  // The range list is empty, yet nothing is asked, unlike with the built-in Integer32 in the test
  // before.
  d.accept();
  EXPECT_TRUE(h.questions.Asked().empty());
  // The chosen type is the module's own entry, not the OCTET STRING it resolves to.
  EXPECT_EQ(d.ChosenType(), own.name);
  std::unique_ptr<CSyntax> built = d.TakeSyntax();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetKind(), kSyntaxRange);
  EXPECT_EQ(built->RangeCount(), 0);
}

TEST(SyntaxDialog, SmiV1TypesAndTheCallersList) {
  Host h(kSmiV1);
  ClauseView view{&h.editor, kNoItem};
  CSyntaxDlg d(nullptr, false, &view, nullptr, nullptr);
  // SMIv1 has nine built-in types, so positions differ from those of SMIv2.
  EXPECT_EQ(d.TypeCombo()->count(), 9);
  ChooseType(d, "Gauge");
  EXPECT_EQ(Visible(d), (std::vector<std::string>{"Si&mple", "Value or Range"}));
  ChooseType(d, "NetworkAddress");
  EXPECT_EQ(Visible(d), (std::vector<std::string>{"Si&mple"}));
  // Without a view the caller's list holds the types at their numbers.
  const TypeList list = BaseTypeList(kSmiV1);
  auto given = std::make_unique<CSyntax>();
  given->Set(3, kSyntaxRange, "Gauge");
  // Equal bounds show as one number, and Gauge is unsigned, so -1 and -1 become a single
  // 4294967295.
  given->AddRange(-1, -1);
  // With a null view, the names and numbers have to come from the list passed last, which must
  // outlive the dialog's use of it.
  CSyntaxDlg free(given.get(), false, nullptr, nullptr, &list);
  EXPECT_EQ(free.BaseType(), kTypeGauge);
  EXPECT_EQ(free.Entries(), (std::vector<std::string>{"4294967295"}));
}

TEST(SyntaxDialog, RevisionLock) {
  Host h(kSmiV2);
  forms::test::V2Module m(h);
  auto *object = h.As<CObjectTypeComponent>(m.first);
  // The object carries revision 1 while the tree stands at 2, which is what locks its SYNTAX.
  object->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  ClauseView view{&h.editor, m.first};
  auto labels = Syntax(h, 0, kSyntaxEnum);
  labels->AddEnum("up", 1);
  labels->AddEnum("down", 2);
  {
    CSyntaxDlg d(labels.get(), false, &view, nullptr, nullptr);
    // The lock is partial for an enumeration: labels may be added, but the type, the kind and the
    // existing labels stay.
    EXPECT_FALSE(d.IsReadOnly());
    EXPECT_FALSE(d.RemovalAllowed());
    EXPECT_FALSE(d.TypeCombo()->isEnabled());
    EXPECT_FALSE(d.KindRadio(0)->isEnabled());
    d.List()->item(0)->setSelected(true);
    EXPECT_FALSE(d.RemoveButton()->isEnabled());
    // The selection is cleared so that the next click adds a label instead of changing the
    // selected one.
    d.List()->clearSelection();
    EXPECT_EQ(AddEntry(h, d, "testing", "3"), "");
    d.accept();
    std::unique_ptr<CSyntax> built = d.TakeSyntax();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->EnumCount(), 3);
    EXPECT_EQ(built->GetBaseType(), 0);
  }
  // A locked range, and any SYNTAX while an older revision shows, is read-only.
  auto range = Syntax(h, 1, kSyntaxRange);
  range->AddRange(0, 7);
  // The range is tried with revision 2 showing, the labels with revision 1. The same labels could
  // be extended above, so it is the older revision showing that makes them read-only here.
  for (auto [syntax, shown] : {std::pair{range.get(), 2}, std::pair{labels.get(), 1}}) {
    h.tree().SetRevisionNumbers(2, static_cast<uint16_t>(shown));
    CSyntaxDlg d(syntax, false, &view, nullptr, nullptr);
    EXPECT_TRUE(d.IsReadOnly());
    EXPECT_FALSE(d.AddButton()->isEnabled());
    d.accept();
    // OK on a read-only dialog closes it without a choice, so the caller has nothing to apply.
    EXPECT_EQ(d.ChosenType(), -1);
  }
}

// The form host with the real clause dialogs behind its buttons.
class DialogHost : public Host {
 public:
  explicit DialogHost(int version) : Host(version) {}
  forms::FormDialogs *Dialogs() override { return &clauses; }
  // The view is made anew each time the dialogs ask for it, so it follows the item selected at
  // that moment.
  ClauseFormDialogs clauses{[this] { return ClauseView{&editor, selected}; }, nullptr};
};

// Runs f on the modal dialog once it is up.
template <typename D>
void WhenShown(std::function<void(D &)> f) {
  // A zero timer fires only when an event loop runs, here the one of the modal dialog. It must
  // therefore be queued before the call that opens the dialog, and f has to close the dialog or
  // that call does not return.
  QTimer::singleShot(0, [f] {
    auto *dialog = dynamic_cast<D *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    f(*dialog);
  });
}

TEST(DefvalDialog, KindsOfferedPerType) {
  Host h(kSmiV2);
  OwnTypes own(h);
  struct Case {
    // Position and refinement describe the SYNTAX; enabled lists the radio buttons that can be
    // used, and checked is the one selected at the start, with -1 for none.
    int position;
    int refinement;
    std::vector<int> enabled;
    int checked;
    bool emptyEnabled;
    bool valueEnabled;
  };
  // Positions in the SMIv2 type list, valid only for a host of that version.
  const int kInteger32 = 1, kIp = 9, kBits = 11, kCounter32 = 6, kOid = 4, kString = 3;
  const std::vector<Case> cases = {
      {kInteger32, kSyntaxSimple, {0, 1, 4}, 0, true, true},
      {kString, kSyntaxRange, {0, 1, 2}, 0, true, true},
      {kOid, kSyntaxSimple, {3, 5}, 5, false, true},
      {kIp, kSyntaxSimple, {1, 4}, 1, true, true},
      {kBits, kSyntaxEnum, {5}, 5, true, true},
      {kCounter32, kSyntaxSimple, {}, -1, false, false},
      {0, kSyntaxEnum, {5}, 5, false, true},
      {own.name, kSyntaxSimple, {0, 1, 2}, 0, true, true},
  };
  // The starting kind is not simply the first one enabled: OBJECT IDENTIFIER enables 3 and 5 and
  // starts on 5. The last case shows that Name, defined on OCTET STRING, offers the same kinds as
  // its base type.
  for (const Case &c : cases) {
    auto syntax = Syntax(h, c.position, c.refinement);
    CDefvalDlg d(syntax.get(), false, ClauseView{&h.editor, kNoItem});
    // An empty text with kind -1 means that there is no value yet, which leaves the starting kind
    // to the dialog.
    d.SetValue("", -1, 0);
    // Called by hand because the dialog is never shown; it comes after SetValue so that the fields
    // are set up from the value.
    d.OnInitDialog();
    std::vector<int> enabled;
    int checked = -1;
    for (int k = 0; k < 6; ++k) {
      if (d.KindRadio(k)->isEnabled()) enabled.push_back(k);
      if (d.KindRadio(k)->isChecked()) checked = k;
    }
    const std::string name = syntax->TypeName();
    EXPECT_EQ(enabled, c.enabled) << name;
    EXPECT_EQ(checked, c.checked) << name;
    EXPECT_EQ(d.EmptyBox()->isEnabled(), c.emptyEnabled) << name;
    EXPECT_EQ(d.ValueEdit()->isEnabled(), c.valueEnabled) << name;
    EXPECT_EQ(d.SyntaxEdit()->text().toStdString(), name);
  }
  // A counter offers nothing to enter, and OK keeps a value it already has.
  {
    auto counter = Syntax(h, kCounter32, kSyntaxSimple);
    CDefvalDlg kept(counter.get(), false, ClauseView{&h.editor, kNoItem});
    // The kind is disabled for a counter, so this value could not have been entered here, but OK
    // must not drop it.
    kept.SetValue("7", kDefValInteger, 0);
    kept.OnInitDialog();
    kept.accept();
    EXPECT_EQ(kept.Text(), "7");
    EXPECT_EQ(kept.Kind(), kDefValInteger);
  }
  // Without a SYNTAX (a VARIATION keeping its object's) no kind is offered,
  // and the value is taken as typed.
  {
    CDefvalDlg bare(nullptr, false, ClauseView{&h.editor, kNoItem});
    bare.SetValue("", -1, 0);
    bare.OnInitDialog();
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(bare.KindRadio(k)->isEnabled()) << k;
    EXPECT_FALSE(bare.EmptyBox()->isEnabled());
    ASSERT_TRUE(bare.ValueEdit()->isEnabled());
    QTest::keyClicks(bare.ValueEdit(), "up");
    bare.accept();
    EXPECT_EQ(bare.Text(), "up");
    // With no kind to choose, the kind stays at the -1 it was given.
    EXPECT_EQ(bare.Kind(), -1);
  }
  // Integer32 starts on binary digits: the field takes 0 and 1 only.
  auto integer = Syntax(h, kInteger32, kSyntaxSimple);
  CDefvalDlg d(integer.get(), false, ClauseView{&h.editor, kNoItem});
  d.SetValue("", -1, 0);
  d.OnInitDialog();
  // Typed key by key so that the field filters each character: a and 2 are dropped, which leaves
  // 011.
  QTest::keyClicks(d.ValueEdit(), "01a21");
  EXPECT_EQ(d.ValueEdit()->text(), "011");
  // Another kind empties the field.
  d.KindRadio(4)->click();
  EXPECT_TRUE(d.ValueEdit()->text().isEmpty());
  // The integer kind accepts a leading minus and drops the x.
  QTest::keyClicks(d.ValueEdit(), "-4x2");
  EXPECT_EQ(d.ValueEdit()->text(), "-42");
  d.accept();
  EXPECT_EQ(d.Text(), "-42");
  EXPECT_EQ(d.Kind(), kDefValInteger);
}

TEST(DefvalDialog, EnumeratedConventionOffersNamesOnly) {
  Host h(kSmiV2);
  OwnTypes own(h);
  // Status is an enumerated convention; an object's SYNTAX names it plainly.
  auto defining = Syntax(h, 0, kSyntaxEnum);
  defining->AddEnum("on", 1);
  const ItemId status = h.tree().FindItemByName("Status");
  ASSERT_NE(status, kNoItem);
  // Ownership of the SYNTAX passes to the convention, so defining must not be used after this.
  h.As<CTextualConventionComponent>(status)->SetSyntax(std::move(defining));
  // This SYNTAX says simple and holds no labels; only the convention it names tells that the type
  // is enumerated.
  auto syntax = Syntax(h, own.status, kSyntaxSimple);
  CDefvalDlg d(syntax.get(), false, ClauseView{&h.editor, kNoItem});
  d.SetValue("", -1, 0);
  d.OnInitDialog();
  EXPECT_EQ(d.BaseType(), kTypeInteger);
  // The refinement comes from the definition of Status, not from the kSyntaxSimple given to the
  // dialog.
  EXPECT_EQ(d.Refinement(), kSyntaxEnum);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(d.KindRadio(k)->isEnabled()) << k;
  EXPECT_TRUE(d.KindRadio(5)->isChecked());
}

TEST(DefvalDialog, ValuesAreCheckedAgainstTheirKindOnOk) {
  Host h(kSmiV2);
  // Each case gives a type, a kind and a text, and says whether OK takes it. For Integer32 in
  // binary, three digits are refused and eight are accepted; the three hex digits for OCTET STRING
  // are refused as well.
  struct Case {
    int position, refinement, kind;
    const char *text;
    bool accepted;
  };
  const Case cases[] = {
      {1, kSyntaxSimple, kDefValBinary, "101", false},
      {1, kSyntaxSimple, kDefValBinary, "00000101", true},
      {3, kSyntaxSimple, kDefValHex, "abc", false},
      {3, kSyntaxSimple, kDefValString, "a\"b", false},
      {4, kSyntaxSimple, kDefValOid, "1..2", false},
      {4, kSyntaxSimple, kDefValOid, "zeroDotZero", true},
      {11, kSyntaxEnum, kDefValName, "first, second", true},
  };
  for (const Case &c : cases) {
    auto syntax = Syntax(h, c.position, c.refinement);
    CDefvalDlg d(syntax.get(), false, ClauseView{&h.editor, kNoItem});
    d.SetValue(c.text, c.kind, 0);
    d.OnInitDialog();
    h.questions.Forget();
    d.accept();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.text;
    // A refusal must come with a message, and an accepted value must pass without one.
    EXPECT_EQ(h.questions.Asked().empty(), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(d.Text(), c.text);
    }
  }
}

TEST(DefvalDialog, FormButtonOpensItAndAnOlderRevisionKeepsTheValue) {
  DialogHost h(kSmiV2);
  forms::test::V2Module m(h);
  auto *object = h.As<CObjectTypeComponent>(m.first);
  object->SetDefVal("00000001", kDefValBinary, 0);
  auto form = h.Form(m.first);
  ASSERT_TRUE(form->DefvalButton()->isEnabled());
  ASSERT_TRUE(form->SyntaxButton()->isEnabled());
  // Through the form: a new value is taken.
  WhenShown<CDefvalDlg>([](CDefvalDlg &d) {
    EXPECT_TRUE(d.KindRadio(kDefValBinary)->isChecked());
    d.KindRadio(kDefValHex)->click();
    QTest::keyClicks(d.ValueEdit(), "0aff");
    d.accept();
  });
  // Blocks until the queued callback has closed the dialog; true reports that a new value was
  // taken.
  EXPECT_TRUE(form->Model().OnDefvalButton());
  EXPECT_STREQ(object->GetDefVal(), "0aff");
  EXPECT_EQ(object->GetDefValType(), kDefValHex);
  // While an older revision shows, the dialog is read-only and the old value stays.
  object->SetRevisionNumber(1);
  // Revision 2 is the latest but 1 is showing, so the object can only be looked at.
  h.tree().SetRevisionNumbers(2, 1);
  WhenShown<CDefvalDlg>([](CDefvalDlg &d) {
    EXPECT_TRUE(d.IsReadOnly());
    EXPECT_TRUE(d.ValueEdit()->isReadOnly());
    d.accept();
  });
  // The dialog was closed with OK, yet the form reports no change.
  EXPECT_FALSE(form->Model().OnDefvalButton());
  EXPECT_STREQ(object->GetDefVal(), "0aff");

  // The SYNTAX button: a range through the real dialog lands on the object.
  h.tree().SetRevisionNumbers(2, 2);
  // Together with showing the latest revision again, this lifts the lock, so that the SYNTAX can
  // be edited.
  object->ClearRevisionNumber();
  WhenShown<CSyntaxDlg>([&h](CSyntaxDlg &d) {
    d.KindRadio(1)->click();
    EXPECT_EQ(AddEntry(h, d, "1", "100"), "");
    d.accept();
  });
  EXPECT_TRUE(form->Model().OnSyntaxButton());
  ASSERT_NE(object->GetSyntax(), nullptr);
  EXPECT_EQ(object->GetSyntax()->GetKind(), kSyntaxRange);
  EXPECT_EQ(object->GetSyntax()->RangeCount(), 1);
}

// A table's and a row's SYNTAX name no type of the list: through the form's
// button the dialog shows that name, offers nothing, and OK keeps the SYNTAX.
TEST(SyntaxDialog, FormButtonOnATableOrRowKeepsItsSequenceSyntax) {
  DialogHost h(kSmiV2);
  forms::test::V2Module m(h);
  for (auto [item, name] : {std::pair{m.table, "SEQUENCE OF FooEntry"}, std::pair{m.row, "FooEntry"}}) {
    auto *object = h.As<CObjectTypeComponent>(item);
    auto syntax = std::make_unique<CSyntax>();
    // Position -1 matches no entry of the type list, so the name is all that identifies this
    // SYNTAX.
    syntax->Set(-1, kSyntaxSimple, name);
    object->SetSyntax(std::move(syntax));
    auto form = h.Form(item);
    ASSERT_TRUE(form->SyntaxButton()->isEnabled()) << name;
    // The setup may already have marked the document as modified, so the state is noted here and
    // compared later instead of being expected to be false.
    const bool modified = h.document.IsModified();
    WhenShown<CSyntaxDlg>([name](CSyntaxDlg &d) {
      EXPECT_EQ(d.TypeCombo()->currentText().toStdString(), name);
      for (int k = 0; k < 3; ++k) EXPECT_FALSE(d.KindRadio(k)->isEnabled()) << name << " kind " << k;
      d.accept();
      EXPECT_EQ(d.ChosenType(), -1) << name;
    });
    // False tells that nothing was applied; the checks after it make sure that name, position and
    // modified state are as before.
    EXPECT_FALSE(form->Model().OnSyntaxButton()) << name;
    ASSERT_NE(object->GetSyntax(), nullptr) << name;
    EXPECT_EQ(object->GetSyntax()->TypeName(), name);
    EXPECT_EQ(object->GetSyntax()->GetBaseType(), -1) << name;
    EXPECT_EQ(form->SyntaxEdit()->text().toStdString(), name);
    EXPECT_EQ(h.document.IsModified(), modified) << name;
  }
}

TEST(SyntaxDialog, ComponentCopyTakesTheNewSyntaxAndTheOriginalStays) {
  Host h(kSmiV2);
  OwnTypes own(h);
  const ItemId item = h.tree().FindItemByName("SubStatus");
  auto *original = h.As<CTextualConventionComponent>(item);
  ASSERT_NE(original, nullptr);
  original->SetSyntax(Syntax(h, own.status, kSyntaxSimple));
  // The copy is what gets edited from here on, while the original stays in the tree.
  std::unique_ptr<CComponentNode> copy = original->CopyToNew();
  ASSERT_NE(copy, nullptr);
  // The convention itself is no choice; Cancel changes nothing.
  WhenShown<CSyntaxDlg>([](CSyntaxDlg &d) {
    EXPECT_LT(d.TypeCombo()->findText(QStringLiteral("SubStatus")), 0);
    d.reject();
  });
  std::string text;
  // Cancel is reported as false, so the caller can tell it from an accepted choice.
  EXPECT_FALSE(EditComponentSyntax(*copy, false, ClauseView{&h.editor, item}, &text));
  WhenShown<CSyntaxDlg>([](CSyntaxDlg &d) {
    ChooseType(d, "Unsigned32");
    d.accept();
  });
  EXPECT_TRUE(EditComponentSyntax(*copy, false, ClauseView{&h.editor, item}, &text));
  EXPECT_EQ(text, "Unsigned32");
  // Position 2 is Unsigned32 in the SMIv2 list.
  EXPECT_EQ(dynamic_cast<CTextualConventionComponent &>(*copy).GetSyntax()->GetBaseType(), 2);
  // The original still refers to Status, so the copy does not share its SYNTAX object.
  EXPECT_EQ(original->GetSyntax()->GetBaseType(), own.status);
  // Read-only: nothing changes.
  WhenShown<CSyntaxDlg>([](CSyntaxDlg &d) { d.accept(); });
  // The second argument makes the dialog read-only, and even OK then counts as no change.
  EXPECT_FALSE(EditComponentSyntax(*copy, true, ClauseView{&h.editor, item}, &text));
}

TEST(DescriptionDialog, TabsCaptionAndTexts) {
  // The second argument is a set of bits, one for each tab: 0x01 gives a single tab and 0x3f gives
  // six. The same bits select the edit field in Edit.
  CDescriptionDlg d(false, 0x01, nullptr);
  d.SetText("The first text.");
  d.OnInitDialog();
  EXPECT_EQ(d.windowTitle(), "Description");
  EXPECT_EQ(d.Tabs()->GetTabCount(), 1);
  ASSERT_NE(d.Edit(0x01), nullptr);
  EXPECT_EQ(d.Edit(0x01)->toPlainText(), "The first text.");
  d.Edit(0x01)->setPlainText("Changed.");
  d.accept();
  EXPECT_EQ(d.GetText(), "Changed.");

  CDescriptionDlg all(true, 0x3f, nullptr);
  all.OnInitDialog();
  EXPECT_EQ(all.windowTitle(), "Contact info, Product Release, Display Hint, Description, Reference and Comment");
  EXPECT_EQ(all.Tabs()->GetTabCount(), 6);
  QString first;
  all.Tabs()->GetTabLabel(0, first);
  EXPECT_EQ(first, "Contact info");
  // The first argument made this dialog read-only, which also disables the spelling check.
  EXPECT_TRUE(all.Edit(0x02)->isReadOnly());
  EXPECT_FALSE(all.SpellingButton()->isEnabled());

  // A quoted clause text cannot hold a double quote; Cancel keeps the text.
  CDescriptionDlg quoted(false, 0x01, nullptr);
  quoted.SetText("Kept.");
  quoted.OnInitDialog();
  quoted.Edit(0x01)->setPlainText("Say \"x\".");
  // Accepting a text with a double quote brings up a message box, which has to be closed from the
  // queue or accept would not return.
  WhenShown<QDialog>([](QDialog &box) { box.accept(); });
  quoted.accept();
  EXPECT_NE(quoted.result(), QDialog::Accepted);
  // The field still holds the refused text, but GetText gives the last one taken.
  EXPECT_EQ(quoted.GetText(), "Kept.");
}

TEST(DescriptionDialog, SpellingFlagsWhatHunspellLists) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/hunspell")) << "hunspell and hunspell-en-us are needed";
  ASSERT_TRUE(spelling::SetDictionary({})) << "hunspell-en-us is needed";
  const std::string text = "The nuber of recieved packets on this interfase, counted since the agent started.";
  kxtest::TempEnvironment env;
  const std::filesystem::path file = env.Path("text.txt");
  std::ofstream(file) << text << "\n";
  // The -l option makes hunspell print the misspelled words, one to a line. The file path is
  // handed over as $0, so the shell does not interpret characters in it.
  const std::string listed =
      kxtest::RunProgram({"/bin/sh", "-c", "exec hunspell -l -d en_US -i UTF-8 < \"$0\"", file.string()}).text;
  std::vector<std::string> expected;
  std::istringstream lines(listed);
  for (std::string word; std::getline(lines, word);)
    if (!word.empty()) expected.push_back(word);
  // An empty list would make the later comparison pass without showing anything.
  ASSERT_FALSE(expected.empty());

  CDescriptionDlg d(false, 0x01, nullptr);
  d.SetText(text);
  d.OnInitDialog();
  // Walk the correction dialog, noting each word it stops at.
  std::vector<std::string> flagged;
  std::function<void()> step = [&] {
    auto *dlg = dynamic_cast<spelling::CSpellDlg *>(QApplication::activeModalWidget());
    // Ends the chain once no correction dialog is up, for then no new timer is queued.
    if (dlg == nullptr) return;
    flagged.push_back(dlg->WordField()->text().toStdString());
    // Queued before the click, so the next look happens after Ignore has moved the dialog on to
    // another word or ended it.
    QTimer::singleShot(0, step);
    dlg->Button(QStringLiteral("Ignore"))->click();
  };
  QTimer::singleShot(0, step);
  // Runs the whole walk: the click returns only after the queued steps have gone through the
  // words.
  d.SpellingButton()->click();
  EXPECT_EQ(flagged, expected);
  // Ignore must leave the text as it was.
  EXPECT_EQ(d.Edit(0x01)->toPlainText().toStdString(), text);
}

// Without an editor to ask, a clause dialog's message is a box of its own;
// a typed value in it that looks like markup is shown as written.
TEST(ClauseMessages, AMessageWithoutAnEditorShowsATextLikeMarkupAsWritten) {
  const std::string text = "The value 'R&D <b>x' is no valid name.";
  // Set up before the message is raised, because Say blocks until the box is answered with Ok.
  const auto shown = kxtest::WhenMessageBoxShown(QMessageBox::Ok);
  EXPECT_EQ(Say(nullptr, nullptr, text, "Error", QuestionIcon::kError, QuestionButtons::kOk), kAnswerOk);
  EXPECT_EQ(shown->text, QString::fromStdString(text));
  // With Qt's automatic format, the b tag could make the box render the text as rich text and hide
  // the tag.
  EXPECT_EQ(shown->format, Qt::PlainText);
}

}  // namespace
}  // namespace forge::clauses
