// What every form shares: the clean and dirty states, Apply and Escape,
// the renaming rules, the creation type, the last arc and the revision lock.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "forgeforms/MaskedEdit.h"
#include "forms_test_util.h"

namespace forge::forms::test {
namespace {

// Types a new last arc into the form's OID edit as the user would.
void TypeArc(CMibFormBaseView &form, const QString &arc) {
  COXMaskedEdit *oid = form.OidEdit();
  oid->setFocus();
  oid->MoveCaret(oid->Engine().FirstInput());
  for (int i = 0; i < 10; ++i) QTest::keyClick(oid, Qt::Key_Delete);
  QTest::keyClicks(oid, arc);
}

QStringList ComboTexts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

TEST(FormFramework, FoldersCleanFormsEscapeAndARefusedApply) {
  Host h(kSmiV2);
  V2Module m(h);
  // A folder gets the empty form: "No properties" and no buttons.
  auto folder = h.Form(h.tree().GetTcFolder());
  EXPECT_EQ(folder->Model().GetFormView(), kFormEmpty);
  EXPECT_EQ(folder->ApplyButton(), nullptr);
  EXPECT_EQ(folder->findChild<QLabel *>()->text(), QStringLiteral("No properties"));
  EXPECT_FALSE(folder->OnFormKey(kFormKeyApply));

  auto form = h.Form(m.first);
  form->show();
  EXPECT_EQ(form->Model().GetFormView(), kFormOtLeaf);
  EXPECT_FALSE(form->ApplyButton()->isEnabled());
  EXPECT_FALSE(form->CancelButton()->isEnabled());
  EXPECT_EQ(form->OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.1"));
  // Escape in a clean form does nothing.
  QTest::keyClick(form->NameEdit(), Qt::Key_Escape);
  EXPECT_FALSE(form->IsDirty());

  // A dirty form: Escape restores every control and leaves the dirty state.
  form->NameEdit()->setText(QStringLiteral("typedName"));
  TypeArc(*form, QStringLiteral("3"));
  form->StatusCombo()->setCurrentIndex(form->StatusCombo()->findText(QStringLiteral("obsolete")));
  EXPECT_TRUE(form->IsDirty());
  EXPECT_TRUE(form->ApplyButton()->isEnabled());
  QTest::keyClick(form->StatusCombo(), Qt::Key_Escape);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_FALSE(form->CancelButton()->isEnabled());
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("firstValue"));
  EXPECT_EQ(form->OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.1"));
  EXPECT_EQ(form->StatusCombo()->currentText(), QStringLiteral("current"));

  // A refused apply stays dirty with the name selected.
  form->NameEdit()->setText(QStringLiteral("secondValue"));
  QTest::mouseClick(form->ApplyButton(), Qt::LeftButton);
  EXPECT_TRUE(form->IsDirty());
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Node secondValue already in the tree."});
  EXPECT_EQ(h.tree().GetText(m.first), "firstValue");
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("secondValue"));
  EXPECT_EQ(form->NameEdit()->selectedText(), QStringLiteral("secondValue"));
}

TEST(FormFramework, RenamingRules) {
  Host h(kSmiV2);
  V2Module m(h);
  std::string hyphenMessage, longMessage;
  int severity = 0;
  ASSERT_EQ(h.document.CheckItemName("bad-name", &hyphenMessage, 1, &severity), 0);
  const std::string tooLong(70, 'a');
  ASSERT_EQ(h.document.CheckItemName(tooLong.c_str(), &longMessage, 1, &severity), 0);
  struct Case {
    std::string name;
    std::string message;  // empty: applied
  };
  const Case cases[] = {
      {"secondValue", "Node secondValue already in the tree."},
      {"FirstValue", "Node should start with lowercase letter."},
      {"bad-name", hyphenMessage},
      {tooLong, longMessage},
      {"firstValue", ""},  // its own name passes
      {"renamedValue", ""},
  };
  for (const Case &c : cases) {
    h.questions.Forget();
    auto form = h.Form(m.first);
    const std::string before = h.tree().GetText(m.first);
    form->NameEdit()->clear();
    form->NameEdit()->setText(QString::fromStdString(c.name));
    const bool applied = form->OnFormKey(kFormKeyApply);
    EXPECT_EQ(applied, c.message.empty()) << c.name;
    if (c.message.empty()) {
      EXPECT_TRUE(h.Asked().empty()) << c.name;
      EXPECT_EQ(h.tree().GetText(m.first), c.name);
      EXPECT_EQ(h.tree().FindItemByName(c.name.c_str()), m.first);
    } else {
      EXPECT_EQ(h.Asked(), std::vector<std::string>{c.message}) << c.name;
      EXPECT_EQ(h.tree().GetText(m.first), before) << c.name;
    }
  }
  EXPECT_EQ(h.tree().FindItemByName("firstValue"), kNoItem);
  EXPECT_TRUE(h.document.IsModified());

  // A type name: an upper-case letter, and no base type's name.
  ItemId tc = h.Put(h.tree().GetTcFolder(), kKindTextualConvention, "DisplayName");
  auto form = h.Form(tc);
  h.questions.Forget();
  form->NameEdit()->setText(QStringLiteral("Integer32"));
  EXPECT_FALSE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Redefinition of basic syntax."});
}

TEST(FormFramework, CreationTypeOfASubtree) {
  Host h(kSmiV2);
  ItemId other = h.Put(h.root(), kKindOidNode, "other", "1.3.6.1.4.1.8888", kCreationImported);
  h.Put(other, kKindModuleIdentity, "otherModule", "1.3.6.1.4.1.8888.1", kCreationImported);
  h.Put(other, kKindModuleIdentity, "thirdModule", "1.3.6.1.4.1.8888.2", kCreationImported);
  auto form = h.Form(other);
  form->show();
  ASSERT_TRUE(form->ImportedRadio()->isChecked());
  EXPECT_TRUE(form->ModuleEdit()->isEnabled());
  QTest::mouseClick(form->DefinedRadio(), Qt::LeftButton);
  EXPECT_EQ(h.Asked(), std::vector<std::string>{
                           "You can not change the type of the node(s) to DEFINED because this will result in more "
                           "than one definition of MODULE-IDENTIY macro."});
  EXPECT_TRUE(form->ImportedRadio()->isChecked());
  EXPECT_FALSE(form->DefinedRadio()->isChecked());

  // One imported OBJECT IDENTIFIER with imported children: Defined, applied,
  // and "Yes" changes the whole subtree.
  h.questions.Forget();
  ItemId lone = h.Put(h.root(), kKindOidNode, "lone", "1.3.6.1.4.1.7777", kCreationImported);
  ItemId child = h.Put(lone, kKindOidNode, "loneChild", "1.3.6.1.4.1.7777.1", kCreationImported);
  ItemId grandchild = h.Put(child, kKindScalar, "loneValue", "1.3.6.1.4.1.7777.1.1", kCreationImported);
  auto loneForm = h.Form(lone);
  loneForm->show();
  QTest::mouseClick(loneForm->DefinedRadio(), Qt::LeftButton);
  EXPECT_TRUE(loneForm->IsDirty());
  EXPECT_TRUE(loneForm->NameEdit()->isEnabled());
  EXPECT_TRUE(h.C(lone)->IsImported());  // nothing changes before Apply
  ASSERT_TRUE(loneForm->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{
                           "Item has child items. Would you like to change the creation type of all the child items?"});
  for (ItemId item : {lone, child, grandchild}) EXPECT_FALSE(h.C(item)->IsImported()) << h.tree().GetText(item);

  // Imported without a module name is refused.
  h.questions.Forget();
  auto back = h.Form(child);
  back->show();
  QTest::mouseClick(back->ImportedRadio(), Qt::LeftButton);
  back->ModuleEdit()->clear();
  EXPECT_FALSE(back->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Enter the MIB module name this node is imported from."});
}

// The refused arc is told as the tree tells it: caption "Error", warning icon.
TEST(FormFramework, AHeldLastArcIsAWarning) {
  Host h(kSmiV2);
  V2Module m(h);
  auto form = h.Form(m.first);
  form->show();
  TypeArc(*form, QStringLiteral("5"));
  EXPECT_TRUE(form->OnFormKey(kFormKeyApply));
  ASSERT_EQ(h.questions.Asked().size(), 1u);
  const Question &asked = h.questions.Asked().front();
  EXPECT_EQ(asked.text, "Node with OID 1.3.6.1.4.1.9999.5 is already in the tree.");
  EXPECT_EQ(asked.caption, "Error");
  EXPECT_EQ(asked.icon, QuestionIcon::kWarning);
  EXPECT_EQ(asked.buttons, QuestionButtons::kOk);
  EXPECT_STREQ(h.C(m.first)->GetOidString(), "1.3.6.1.4.1.9999.1");
}

TEST(FormFramework, TheLastArcCollidesOrMovesTheItem) {
  Host h(kSmiV2);
  V2Module m(h);
  auto form = h.Form(m.first);
  form->show();
  TypeArc(*form, QStringLiteral("2"));
  EXPECT_TRUE(form->IsDirty());
  EXPECT_TRUE(form->OnFormKey(kFormKeyApply));  // the other changes stay applied
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Node with OID 1.3.6.1.4.1.9999.2 is already in the tree."});
  EXPECT_STREQ(h.C(m.first)->GetOidString(), "1.3.6.1.4.1.9999.1");
  EXPECT_EQ(form->OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.1"));

  // A free arc: the table moves among its siblings, its row and column follow.
  h.questions.Forget();
  auto table = h.Form(m.table);
  table->show();
  TypeArc(*table, QStringLiteral("3"));
  ASSERT_TRUE(table->OnFormKey(kFormKeyApply));
  EXPECT_TRUE(h.Asked().empty());
  EXPECT_EQ(h.Children(m.acme),
            (std::vector<std::string>{"firstValue", "secondValue", "fooTable", "fifthValue"}));
  const ItemId moved = table->Item();
  EXPECT_EQ(h.selected, moved);
  EXPECT_STREQ(h.C(moved)->GetOidString(), "1.3.6.1.4.1.9999.3");
  const ItemId row = h.tree().GetFirstChild(moved);
  EXPECT_STREQ(h.C(h.tree().GetFirstChild(row))->GetOidString(), "1.3.6.1.4.1.9999.3.1.1");
  EXPECT_EQ(table->OidEdit()->text(), QStringLiteral("1.3.6.1.4.1.9999.3"));

  // Arcs are unsigned 32-bit numbers: the largest is taken, more is refused.
  auto last = h.Form(m.fifth);
  last->show();
  TypeArc(*last, QStringLiteral("4294967295"));
  ASSERT_TRUE(last->OnFormKey(kFormKeyApply));
  EXPECT_STREQ(h.C(last->Item())->GetOidString(), "1.3.6.1.4.1.9999.4294967295");
  h.questions.Forget();
  TypeArc(*last, QStringLiteral("4294967296"));
  EXPECT_FALSE(last->OnFormKey(kFormKeyApply));
  EXPECT_FALSE(h.Asked().empty());
  EXPECT_STREQ(h.C(last->Item())->GetOidString(), "1.3.6.1.4.1.9999.4294967295");
}

TEST(FormFramework, RevisionLock) {
  Host h(kSmiV2);
  V2Module m(h);
  auto *first = h.As<CObjectTypeComponent>(m.first);
  first->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  auto form = h.Form(m.first);
  EXPECT_FALSE(form->NameEdit()->isEnabled());
  EXPECT_FALSE(form->OidEdit()->isEnabled());
  EXPECT_FALSE(form->DefinedRadio()->isEnabled());
  EXPECT_FALSE(form->ImportedRadio()->isEnabled());
  EXPECT_FALSE(form->AccessCombo()->isEnabled());
  EXPECT_EQ(ComboTexts(form->StatusCombo()),
            (QStringList{QStringLiteral("current"), QStringLiteral("deprecated"), QStringLiteral("obsolete")}));
  EXPECT_TRUE(form->StatusCombo()->isEnabled());

  // Obsolete: the list is disabled.
  first->SetStatus(kStatusObsolete);
  auto obsolete = h.Form(m.first);
  EXPECT_FALSE(obsolete->StatusCombo()->isEnabled());

  // Deprecated offers only itself and obsolete.
  first->SetStatus(kStatusDeprecated);
  auto deprecated = h.Form(m.first);
  EXPECT_EQ(ComboTexts(deprecated->StatusCombo()),
            (QStringList{QStringLiteral("deprecated"), QStringLiteral("obsolete")}));

  // An older revision shows its copy, read-only.
  first->SetStatus(kStatusCurrent);
  ASSERT_TRUE(first->SaveRevision(1));
  first->SetStatus(kStatusDeprecated);
  h.tree().SetRevisionNumbers(2, 1);
  auto older = h.Form(m.first);
  EXPECT_NE(older->Component(), first);
  EXPECT_TRUE(older->Model().IsReadOnly());
  EXPECT_EQ(older->StatusCombo()->currentText(), QStringLiteral("current"));
  EXPECT_FALSE(older->StatusCombo()->isEnabled());
  EXPECT_FALSE(older->UnitsEdit()->isEnabled());
  EXPECT_TRUE(h.bar.IsReadOnly());
}

// The comments of the MIB tree root are written above and below the module:
// under revision control, the root's form keeps their state at the last
// revision before it changes them, as every other form does.
TEST(FormFramework, TheRootKeepsItsCommentsAtTheLastRevision) {
  struct ChangedComment : BarTexts {
    int ModifiedTabs() const override { return TabBit(kTabCommentAbove); }
    std::string TabText(int tab) const override { return tab == kTabCommentAbove ? "changed later" : ""; }
  };
  struct RootHost : Host {
    using Host::Host;
    const BarTexts *Bar() const override { return &texts; }
    ChangedComment texts;
  };
  RootHost h(kSmiV2);
  CComponentNode *root = h.C(h.root());
  ASSERT_EQ(root->SetCommentAbove("at revision 1"), 1);
  root->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  FormModel model(h, h.root(), kFormArbor);
  model.PickComponent();
  model.Refresh();
  model.SetDirty(true);
  ASSERT_TRUE(model.OnFormKey(kFormKeyApply));
  EXPECT_STREQ(root->GetCommentAbove(), "changed later");
  ASSERT_NE(root->GetRevision(1), nullptr);
  EXPECT_STREQ(root->GetRevision(1)->GetCommentAbove(), "at revision 1");
}

// The REVISION clauses edited with the "..." button of a MODULE-IDENTITY
// under revision control: its state at the last revision is kept first, so
// that the older revision still shows the clauses it had.
TEST(FormFramework, TheModuleIdentityKeepsItsRevisionClausesAtTheLastRevision) {
  Host h(kSmiV2);
  ItemId item = h.Put(h.root(), kKindModuleIdentity, "acmeMib", "1.3.6.1.4.1.9999");
  auto *identity = h.As<CModuleIdentityComponent>(item);
  ASSERT_NE(identity, nullptr);
  identity->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  h.dialogs.revisions = {COleDateTime(2026, 12, 17, 10, 0, 0)};
  FormModel model(h, item, kFormMi);
  model.PickComponent();
  model.Refresh();
  ASSERT_TRUE(model.OnRevisionButton());
  EXPECT_EQ(identity->GetRevisionItemCount(), 1);
  auto *atRevision = dynamic_cast<CModuleIdentityComponent *>(identity->GetRevision(1));
  ASSERT_NE(atRevision, nullptr);
  EXPECT_EQ(atRevision->GetRevisionItemCount(), 0);
}

// Applying a table's form names its row after it; under revision control
// the row and the table keep their states at the last revision first, so
// that the older revision still shows the row's name and the table's SYNTAX.
TEST(FormFramework, ARowRenamedAfterItsTableKeepsItsNameAtTheLastRevision) {
  Host h(kSmiV2);
  V2Module m(h);
  ASSERT_TRUE(h.tree().RenameItem(m.row, "barEntry"));
  for (ItemId item : {m.table, m.row}) h.C(item)->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  FormModel model(h, m.table, kFormOtLeaf);
  model.PickComponent();
  model.Refresh();
  model.SetDirty(true);
  ASSERT_TRUE(model.OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.C(m.row)->GetName(), "fooEntry");
  ASSERT_NE(h.C(m.row)->GetRevision(1), nullptr);
  EXPECT_EQ(h.C(m.row)->GetRevision(1)->GetName(), "barEntry");
  ASSERT_NE(h.C(m.table)->GetRevision(1), nullptr);
}

}  // namespace
}  // namespace forge::forms::test
