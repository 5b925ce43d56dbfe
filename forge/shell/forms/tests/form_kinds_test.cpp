// The forms of the component kinds: what each shows, what its apply writes
// and what its "..." buttons change (through stand-ins of the dialogs).
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include "forgeforms/MaskedEdit.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forms_test_util.h"

namespace forge::forms::test {
namespace {

// The texts come back in the combo's own order, so a comparison checks the order of the entries as
// well as which ones are there. An empty combo gives an empty list.
QStringList KindComboTexts(const QComboBox *combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Picks an entry as a user would. QComboBox emits activated only for a user's choice, not for
// setCurrentIndex, so it is emitted by hand. The text has to be in the list: findText gives -1 for
// a missing one, and that would deselect the combo.
void Choose(QComboBox *combo, const QString &text) {
  combo->setCurrentIndex(combo->findText(text));
  emit combo->activated(combo->currentIndex());
}

std::unique_ptr<CSyntax> SyntaxOfType(Host &h, const char *type, int kind = kSyntaxSimple) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(h.tree().FindBaseTypeIndex(type), kind, type);
  if (kind == kSyntaxRange) syntax->AddRange(0, 100);
  return syntax;
}

TEST(GroupForms, StatusUnderRevisionListsAndBarTexts) {
  Host h(kSmiV2);
  V2Module m(h);
  ItemId group = h.Put(m.acme, kKindObjectGroup, "fooGroup", "1.3.6.1.4.1.9999.20");
  auto *g = h.As<CObjectGroupComponent>(group);
  g->SetStatus(kStatusCurrent);
  g->AddObject("firstValue");
  // The group stands at revision 1 while the tree goes on to 2. That gap is what locks the group
  // in the checks below, leaving the STATUS free to change.
  g->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 2);
  auto form = h.Form(group);
  EXPECT_EQ(form->ListEdit()->text(), QStringLiteral("firstValue"));
  EXPECT_EQ(KindComboTexts(form->StatusCombo()),
            (QStringList{QStringLiteral("current"), QStringLiteral("deprecated"), QStringLiteral("obsolete")}));
  // The objects dialog opens read-only for a locked group; OK changes nothing.
  h.dialogs.names = {"secondValue"};
  EXPECT_FALSE(form->Model().OnListButton());
  EXPECT_TRUE(h.dialogs.lastReadOnly);
  EXPECT_EQ(h.dialogs.lastMode, kSelectObjects);
  // The dialog offered secondValue, so a count still at 1 shows that the refused button added
  // nothing to firstValue.
  EXPECT_EQ(g->GetObjectCount(), 1);
  // Deprecated: the copy for the older revision keeps "current".
  Choose(form->StatusCombo(), QStringLiteral("deprecated"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  // The live component takes the new STATUS at once. The older state has to be found in the copy
  // that Apply kept, which the form for revision 1 shows next.
  EXPECT_EQ(g->GetStatus(), kStatusDeprecated);
  h.tree().SetRevisionNumbers(2, 1);
  auto older = h.Form(group);
  EXPECT_EQ(older->StatusCombo()->currentText(), QStringLiteral("current"));

  // NOTIFICATION-GROUP: the dialog's order, joined by ", "; the typed but
  // unapplied name stays in the form.
  h.tree().SetRevisionNumbers(0, 0);
  // With both revision numbers back at 0 there is no lock, so this group's name and list can be
  // edited.
  ItemId ng = h.Put(m.acme, kKindNotificationGroup, "fooNotifications", "1.3.6.1.4.1.9999.21");
  auto ngForm = h.Form(ng);
  ngForm->NameEdit()->setText(QStringLiteral("typedName"));
  // The names are deliberately not in alphabetical order, so a form that sorted them would fail
  // the comparison of the joined text.
  h.dialogs.names = {"zNotification", "aNotification", "mNotification"};
  ASSERT_TRUE(ngForm->Model().OnListButton());
  EXPECT_EQ(h.dialogs.lastMode, kSelectNotifications);
  EXPECT_EQ(ngForm->ListEdit()->text(), QStringLiteral("zNotification, aNotification, mNotification"));
  // The button refreshes the list while a name is being typed. A refresh of the whole form from
  // the component would put fooNotifications back here.
  EXPECT_EQ(ngForm->NameEdit()->text(), QStringLiteral("typedName"));
  EXPECT_TRUE(ngForm->IsDirty());
  EXPECT_TRUE(h.document.IsModified());

  // OBJECT-IDENTITY: only the Reference tab edited writes REFERENCE only.
  ItemId identity = h.Put(m.acme, kKindObjectIdentity, "fooIdentity", "1.3.6.1.4.1.9999.22");
  auto *oi = h.As<CObjectIdentityComponent>(identity);
  // This text is set on the component before the form is opened, so any change to it later can
  // only come from the Apply.
  oi->SetDescription("Old description.");
  auto oiForm = h.Form(identity);
  EXPECT_EQ(h.bar.ShownTabLabels(), (QStringList{QStringLiteral("Comment Above"), QStringLiteral("Comment Below"),
                                                 QStringLiteral("Description"), QStringLiteral("Reference")}));
  EXPECT_FALSE(oiForm->IsDirty());
  // The text is typed into the bar, not into the form, so this also checks that an edit in the bar
  // makes the form dirty and enables its Apply button.
  h.bar.Edit(kTabReference)->setFocus();
  QTest::keyClicks(h.bar.Edit(kTabReference), QStringLiteral("RFC 1234"));
  EXPECT_TRUE(oiForm->IsDirty());
  EXPECT_TRUE(oiForm->ApplyButton()->isEnabled());
  ASSERT_TRUE(oiForm->OnFormKey(kFormKeyApply));
  EXPECT_STREQ(oi->GetReference(), "RFC 1234");
  // Apply writes the tabs that were edited, not all the tabs shown. The untouched Description
  // keeps its text.
  EXPECT_STREQ(oi->GetDescription(), "Old description.");
}

TEST(ObjectTypeForm, KindsVersionsAndTheRow) {
  Host h(kSmiV2);
  V2Module m(h);
  auto row = h.Form(m.row);
  // A row has no DEFVAL, so its form uses that edit for the names of the INDEX clause, with the
  // combo standing in for the hidden DEFVAL label.
  EXPECT_EQ(row->DefvalEdit()->text(), QStringLiteral("fooIndex"));
  // The form is never shown here, so isVisible would be false for every control. isVisibleTo asks
  // whether the control would be visible once the form is.
  EXPECT_TRUE(row->DefvalEdit()->isVisibleTo(row.get()));
  EXPECT_FALSE(row->DefvalLabel()->isVisibleTo(row.get()));
  EXPECT_TRUE(row->IndexCombo()->isVisibleTo(row.get()));
  // A row takes its name from its table, as the renaming tests below show, so the name can be read
  // here but not typed.
  EXPECT_TRUE(row->NameEdit()->isReadOnly());
  EXPECT_EQ(KindComboTexts(row->AccessCombo()), QStringList{QStringLiteral("not-accessible")});
  EXPECT_FALSE(row->AccessCombo()->isEnabled());
  EXPECT_FALSE(row->OidEdit()->isEnabled());

  auto scalar = h.Form(m.first);
  EXPECT_EQ(scalar->AccessLabel()->text(), QStringLiteral("Max &Access"));
  EXPECT_EQ(KindComboTexts(scalar->AccessCombo()),
            (QStringList{QStringLiteral("not-accessible"), QStringLiteral("accessible-for-notify"),
                         QStringLiteral("read-only"), QStringLiteral("read-write"), QStringLiteral("read-create")}));
  EXPECT_TRUE(scalar->UnitsEdit()->isVisibleTo(scalar.get()));
  auto table = h.Form(m.table);
  EXPECT_FALSE(table->UnitsEdit()->isVisibleTo(table.get()));
  EXPECT_FALSE(table->DefvalEdit()->isVisibleTo(table.get()));

  // The SMI version is given when the host is built, so the SMIv1 checks need a host of their own.
  // SMIv1 differs in the access label, the access and STATUS lists and the missing UNITS field.
  Host v1(kSmiV1);
  ItemId node = v1.Put(v1.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId value = v1.Put(node, kKindScalar, "value", "1.3.6.1.4.1.9999.1");
  v1.As<CObjectTypeComponent>(value)->SetStatus(kStatusMandatory);
  auto v1Form = v1.Form(value);
  EXPECT_EQ(v1Form->AccessLabel()->text(), QStringLiteral("&Access"));
  EXPECT_EQ(KindComboTexts(v1Form->AccessCombo()).last(), QStringLiteral("write-only"));
  EXPECT_EQ(KindComboTexts(v1Form->StatusCombo()),
            (QStringList{QStringLiteral("mandatory"), QStringLiteral("deprecated"), QStringLiteral("obsolete"),
                         QStringLiteral("optional")}));
  EXPECT_FALSE(v1Form->UnitsEdit()->isVisibleTo(v1Form.get()));

  // Access and units are applied.
  Choose(scalar->AccessCombo(), QStringLiteral("read-write"));
  scalar->UnitsEdit()->setText(QStringLiteral("seconds"));
  ASSERT_TRUE(scalar->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.first)->GetAccess(), kAccessReadWrite);
  EXPECT_STREQ(h.As<CObjectTypeComponent>(m.first)->GetUnits(), "seconds");

  // Index and Augment: the list empties on Apply only; Cancel brings it back.
  auto *entry = h.As<CObjectTypeComponent>(m.row);
  // Entry 1 is the one for AUGMENTS. As in Choose, the signal is emitted by hand because
  // setCurrentIndex does not send it.
  row->IndexCombo()->setCurrentIndex(1);
  emit row->IndexCombo()->activated(1);
  EXPECT_TRUE(row->DefvalEdit()->text().isEmpty());
  // The edit is already empty while the component still holds fooIndex. This is what lets the
  // discard below bring the name back.
  EXPECT_EQ(entry->GetIndexCount(), 1);
  ASSERT_TRUE(row->OnFormKey(kFormKeyDiscard));
  EXPECT_EQ(row->DefvalEdit()->text(), QStringLiteral("fooIndex"));
  row->IndexCombo()->setCurrentIndex(1);
  emit row->IndexCombo()->activated(1);
  ASSERT_TRUE(row->OnFormKey(kFormKeyApply));
  EXPECT_EQ(entry->GetIndexCount(), 0);
  EXPECT_EQ(entry->GetAugments(), 1);
  h.dialogs.names = {"otherEntry"};
  // Once AUGMENTS is applied, the same button asks for a row to augment instead of index objects,
  // and the chosen name goes into the same edit.
  ASSERT_TRUE(row->Model().OnDefvalButton());
  EXPECT_EQ(h.dialogs.lastMode, kSelectAugments);
  EXPECT_EQ(row->DefvalEdit()->text(), QStringLiteral("otherEntry"));
}

// Renaming a column or a table in its form renames what the INDEX and
// AUGMENTS clauses of the module's rows call it, keeping their order.
TEST(ObjectTypeForm, RenamesFollowIntoIndexAndAugments) {
  Host h(kSmiV2);
  V2Module m(h);
  const ItemId key = h.Put(m.row, kKindColumn, "fooKey", "1.3.6.1.4.1.9999.7.1.2");
  // An insert position of -1 appends, so this row's INDEX is now fooIndex, fooKey.
  h.As<CObjectTypeComponent>(m.row)->InsertIndex("fooKey", -1);
  const ItemId barTable = h.Put(m.acme, kKindTable, "barTable", "1.3.6.1.4.1.9999.8");
  const ItemId barEntry = h.Put(barTable, kKindRow, "barEntry", "1.3.6.1.4.1.9999.8.1");
  auto *bar = h.As<CObjectTypeComponent>(barEntry);
  // The same two columns in the opposite order. Renaming fooIndex has to replace it in second
  // place here and in first place in the other row, so removing it and appending the new name
  // would fail for one of them.
  for (const char *name : {"fooKey", "fooIndex"}) bar->InsertIndex(name, -1);
  // IMPLIED is a flag beside the list of names. It is set to show that a rename leaves it alone.
  bar->SetImplied(1);
  const ItemId bazTable = h.Put(m.acme, kKindTable, "bazTable", "1.3.6.1.4.1.9999.9");
  auto *baz = h.As<CObjectTypeComponent>(h.Put(bazTable, kKindRow, "bazEntry", "1.3.6.1.4.1.9999.9.1"));
  // An AUGMENTS clause keeps the row it names in the index list, with the augments flag telling
  // the two clauses apart. The rename must therefore look in this list too, and keep the flag.
  baz->InsertIndex("fooEntry", -1);
  baz->SetAugments(1);
  const auto names = [](const CObjectTypeComponent &row) {
    std::vector<std::string> list;
    for (int i = 0; i < row.GetIndexCount(); ++i) list.emplace_back(row.GetIndex(i));
    return list;
  };

  auto column = h.Form(m.column);
  column->NameEdit()->setText(QStringLiteral("fooNumber"));
  ASSERT_TRUE(column->OnFormKey(kFormKeyApply));
  EXPECT_EQ(names(*h.As<CObjectTypeComponent>(m.row)), (std::vector<std::string>{"fooNumber", "fooKey"}));
  EXPECT_EQ(names(*bar), (std::vector<std::string>{"fooKey", "fooNumber"}));
  EXPECT_EQ(bar->GetImplied(), 1);
  // Only the clauses that name the renamed column change. The other column keeps its own name in
  // the tree.
  EXPECT_EQ(h.tree().GetText(key), "fooKey");

  auto table = h.Form(m.table);
  table->NameEdit()->setText(QStringLiteral("quxTable"));
  // One Apply sets off a chain: fooTable becomes quxTable, its row fooEntry becomes quxEntry, and
  // the clause in bazEntry that named fooEntry follows.
  ASSERT_TRUE(table->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.tree().GetText(m.row), "quxEntry");
  EXPECT_EQ(names(*baz), (std::vector<std::string>{"quxEntry"}));
  EXPECT_EQ(baz->GetAugments(), 1);
}

TEST(ObjectTypeForm, TableNameStatusAndSyntax) {
  Host h(kSmiV2);
  V2Module m(h);
  auto table = h.Form(m.table);
  table->NameEdit()->setText(QStringLiteral("fooList"));
  EXPECT_FALSE(table->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Table name 'fooList' should end with 'Table'."});
  EXPECT_EQ(h.tree().GetText(m.table), "fooTable");
  // The name is held by the tree item, the component and the lookup by name. All three are
  // checked, because a rename that stopped halfway would leave them in disagreement.
  EXPECT_EQ(h.C(m.table)->GetName(), "fooTable");
  EXPECT_EQ(h.tree().FindItemByName("fooTable"), m.table);
  EXPECT_EQ(h.tree().FindItemByName("fooList"), kNoItem);
  // The edit goes back to the applied name, so the next steps start from fooTable and not from the
  // refused fooList.
  EXPECT_EQ(table->NameEdit()->text(), QStringLiteral("fooTable"));

  // A new name renames the row; a new STATUS with No stays on the table.
  h.questions.Forget();
  // The answer has to be set before the Apply, which asks its question while it runs.
  h.questions.SetPolicy(AlwaysAnswer(kAnswerNo));
  table->NameEdit()->setText(QStringLiteral("barTable"));
  Choose(table->StatusCombo(), QStringLiteral("deprecated"));
  ASSERT_TRUE(table->OnFormKey(kFormKeyApply));
  // The row's name is the table's with its ending exchanged: barTable gives barEntry. The SYNTAX
  // names the row's type, which is the same word with a capital, BarEntry.
  EXPECT_EQ(h.tree().GetText(m.row), "barEntry");
  EXPECT_EQ(table->SyntaxEdit()->text(), QStringLiteral("SEQUENCE OF BarEntry")) << "the shown SYNTAX follows";
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"You have changed the STATUS of the Table object. Would you like to "
                                                "change the STATUS of the Row object and all the Columnar objects too?"});
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.table)->GetStatus(), kStatusDeprecated);
  EXPECT_EQ(h.As<CObjectTypeComponent>(m.row)->GetStatus(), kStatusCurrent);
  // Yes hands it down.
  h.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  // The question belongs to a change of STATUS, so the table moves on from deprecated to obsolete
  // rather than repeating the earlier value.
  Choose(table->StatusCombo(), QStringLiteral("obsolete"));
  ASSERT_TRUE(table->OnFormKey(kFormKeyApply));
  for (ItemId item : {m.table, m.row, m.column})
    EXPECT_EQ(h.As<CObjectTypeComponent>(item)->GetStatus(), kStatusObsolete) << h.tree().GetText(item);

  // SYNTAX: another INTEGER refinement keeps DEFVAL, OCTET STRING clears it.
  auto *first = h.As<CObjectTypeComponent>(m.first);
  // The default is set straight on the component, so that the two SYNTAX changes below decide
  // whether it stays. The value 5 still fits Integer32 but is no value of an OCTET STRING.
  first->SetDefVal("5", kDefValInteger, 0);
  auto scalar = h.Form(m.first);
  scalar->NameEdit()->setText(QStringLiteral("typedName"));
  h.dialogs.syntax = SyntaxOfType(h, "Integer32");
  ASSERT_TRUE(scalar->Model().OnSyntaxButton());
  // The syntax button writes to the component without waiting for Apply, so its effect on DEFVAL
  // can be read straight away.
  EXPECT_STREQ(first->GetDefVal(), "5");
  EXPECT_EQ(scalar->NameEdit()->text(), QStringLiteral("typedName"));  // kept until applied or discarded
  h.dialogs.syntax = SyntaxOfType(h, "OCTET STRING");
  ASSERT_TRUE(scalar->Model().OnSyntaxButton());
  EXPECT_EQ(first->GetDefVal(), nullptr);
  // The text and its type are cleared together. A type left at kDefValInteger would describe a
  // default that is no longer there.
  EXPECT_EQ(first->GetDefValType(), kDefValNone);
  EXPECT_EQ(scalar->SyntaxEdit()->text(), QStringLiteral("OCTET STRING"));
  EXPECT_TRUE(h.document.IsModified());
  // DEFVAL through its dialog.
  h.dialogs.defval = "'00'H";
  h.dialogs.defvalType = kDefValHex;
  ASSERT_TRUE(scalar->Model().OnDefvalButton());
  // Like the syntax, the value chosen in the dialog is in the component before any Apply.
  EXPECT_STREQ(first->GetDefVal(), "'00'H");
  EXPECT_EQ(scalar->DefvalEdit()->text(), QStringLiteral("'00'H"));
}

// A read-only field too narrow for its text shows the text's start: the
// start of a SYNTAX or of a list of names is what tells the item.
TEST(Forms, ReadOnlyFieldsShowTheStartOfTheirText) {
  Host h(kSmiV2);
  V2Module m(h);
  h.As<CObjectTypeComponent>(m.row)->InsertIndex("fooName", -1);
  ItemId group = h.Put(m.acme, kKindObjectGroup, "fooGroup", "1.3.6.1.4.1.9999.20");
  for (const char *name : {"firstValue", "secondValue", "fifthValue"})
    h.As<CObjectGroupComponent>(group)->AddObject(name);
  struct Case {
    ItemId item;
    // A pointer to the getter lets each case name the field it looks at, since the three forms
    // show their long text in different edits.
    QLineEdit *(CMibFormBaseView::*field)() const;
    const char *text;
  };
  const Case cases[] = {
      {m.first, &CMibFormBaseView::SyntaxEdit, "Integer32"},
      {m.row, &CMibFormBaseView::DefvalEdit, "fooIndex, fooName"},
      {group, &CMibFormBaseView::ListEdit, "firstValue, secondValue, fifthValue"},
  };
  for (const Case &c : cases) {
    auto form = h.Form(c.item);
    QLineEdit *edit = (form.get()->*c.field)();
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.text));
    // QLineEdit scrolls to keep its cursor in view, and setText leaves the cursor at the end. The
    // form has to move it to 0, or a narrow field would show the tail of the text.
    EXPECT_EQ(edit->cursorPosition(), 0) << c.text;
  }
  // A list the dialog chose is shown from its start as well.
  auto form = h.Form(group);
  h.dialogs.names = {"secondValue", "firstValue"};
  ASSERT_TRUE(form->Model().OnListButton());
  EXPECT_EQ(form->ListEdit()->text(), QStringLiteral("secondValue, firstValue"));
  EXPECT_EQ(form->ListEdit()->cursorPosition(), 0);
}

TEST(TypeForms, RenameRetypeAndDuplicates) {
  Host h(kSmiV2);
  V2Module m(h);
  ItemId tc = h.Put(h.tree().GetTcFolder(), kKindTextualConvention, "DisplayName");
  auto *display = h.As<CTextualConventionComponent>(tc);
  display->SetSyntax(SyntaxOfType(h, "OCTET STRING", kSyntaxRange));
  display->SetStatus(kStatusCurrent);
  // The entry is added only when the lookup finds none, so that the name has a single place in the
  // type table.
  if (h.tree().FindBaseTypeIndex("DisplayName") < 0)
    h.tree().AddTypeEntry("DisplayName", h.tree().FindBaseTypeIndex("OCTET STRING"));
  // Syntaxes refer to the type by this index. A rename must change the name stored at the index
  // and leave the index itself as it is.
  const int position = h.tree().FindBaseTypeIndex("DisplayName");
  ASSERT_GE(position, 0);
  // Makes a new syntax of type DisplayName for each user, since each owner takes its own. The
  // argument is not used and only labels the call.
  auto user = [&](const char *) {
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(position, kSyntaxSimple, "DisplayName");
    return syntax;
  };
  h.As<CObjectTypeComponent>(m.first)->SetSyntax(user("scalar"));
  h.As<CObjectTypeComponent>(m.column)->SetSyntax(user("column"));
  ItemId refining = h.Put(h.tree().GetTcFolder(), kKindTextualConvention, "ShortText");
  h.As<CTextualConventionComponent>(refining)->SetSyntax(user("tc"));
  ItemId ac = h.Put(m.acme, kKindAgentCapabilities, "fooCapabilities", "1.3.6.1.4.1.9999.30");
  auto module = std::make_unique<CACModuleItem>();
  module->SetModuleName("FOO-MIB");
  auto variation = std::make_unique<CACVariationItem>();
  variation->SetName("firstValue");
  // A variation carries two syntaxes, one for SYNTAX and one for WRITE-SYNTAX, and both have to
  // follow the rename.
  variation->SetSyntax(user("variation"));
  variation->SetWriteSyntax(user("write"));
  module->AddVariation(std::move(variation));
  h.As<CAgentCapabilitiesComponent>(ac)->AddModule(std::move(module));
  ItemId mc = h.Put(m.acme, kKindModuleCompliance, "fooCompliance", "1.3.6.1.4.1.9999.31");
  auto mcModule = std::make_unique<CMCModuleItem>();
  auto refinement = std::make_unique<CMCGroupItem>();
  refinement->SetItemType(CMCGroupItem::kObject);
  refinement->SetName("firstValue");
  refinement->SetSyntax(user("refinement"));
  mcModule->AddGroupItem(std::move(refinement));
  h.As<CModuleComplianceComponent>(mc)->AddModule(std::move(mcModule));

  auto form = h.Form(tc);
  // A type has no OID, so its form has no OID edit and the getter gives null.
  EXPECT_EQ(form->OidEdit(), nullptr);
  form->NameEdit()->setText(QStringLiteral("ShortName"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.tree().FindBaseTypeIndex("ShortName"), position);
  EXPECT_EQ(h.tree().FindBaseTypeIndex("DisplayName"), -1);
  // Counting guards against a walk that finds nothing and so passes. The six are the scalar, the
  // column, ShortText, the variation's two syntaxes and the compliance refinement. The renamed
  // type itself is not among them, as it is based on OCTET STRING.
  int renamed = 0;
  for (ItemId at = h.tree().GetFirstChild(kNoItem); at != kNoItem; at = h.tree().GetNextTreeItemPreorder(at, false))
    for (CSyntax *syntax : SyntaxesOf(h.C(at)))
      if (syntax != nullptr && syntax->GetBaseType() == position) {
        EXPECT_EQ(syntax->TypeName(), "ShortName") << h.tree().GetText(at);
        ++renamed;
      }
  EXPECT_EQ(renamed, 6);
  EXPECT_EQ(h.tree().FindItemByName("ShortName"), tc);

  // A new SYNTAX of OCTET STRING makes the entry refine OCTET STRING.
  display->SetSyntax(SyntaxOfType(h, "Integer32"));
  // The entry is first pointed at Integer32 to match the new syntax, so that the change to OCTET
  // STRING below can be seen in it.
  h.tree().SetTypeEntryNumber(position, h.tree().FindBaseTypeIndex("Integer32"));
  h.dialogs.syntax = SyntaxOfType(h, "OCTET STRING");
  ASSERT_TRUE(form->Model().OnSyntaxButton());
  EXPECT_EQ(h.tree().GetBaseType(position)->number, h.tree().FindBaseTypeIndex("OCTET STRING"));
  // Also while a new name is typed and not applied yet: the entry is the
  // type's own, by the name it has until the Apply.
  form->NameEdit()->setText(QStringLiteral("LongerName"));
  h.dialogs.syntax = SyntaxOfType(h, "Integer32");
  // The entry is still called ShortName at this point. A lookup by the typed LongerName would give
  // -1 and leave the entry refining the wrong type.
  ASSERT_TRUE(form->Model().OnSyntaxButton());
  EXPECT_EQ(h.tree().GetBaseType(position)->number, h.tree().FindBaseTypeIndex("Integer32"));
  h.dialogs.syntax = SyntaxOfType(h, "OCTET STRING");
  ASSERT_TRUE(form->Model().OnSyntaxButton());
  EXPECT_EQ(h.tree().GetBaseType(position)->number, h.tree().FindBaseTypeIndex("OCTET STRING"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.tree().FindBaseTypeIndex("LongerName"), position);
  EXPECT_EQ(h.tree().GetBaseType(position)->number, h.tree().FindBaseTypeIndex("OCTET STRING"));

  // A type named like an OBJECT-TYPE: no duplicate in SMIv2 ...
  ItemId ta = h.Put(h.tree().GetTaFolder(), kKindTypeAssignment, "FooType");
  h.As<CTypeAssignmentComponent>(ta)->SetSyntax(SyntaxOfType(h, "Integer32"));
  h.tree().AddTypeEntry("FooType", h.tree().FindBaseTypeIndex("Integer32"));
  // The node has an upper-case name on purpose: a type's name must start with a capital, so only
  // the search for duplicates could refuse Clash.
  h.Put(m.acme, kKindOidNode, "Clash", "1.3.6.1.4.1.9999.40");
  auto taForm = h.Form(ta);
  taForm->NameEdit()->setText(QStringLiteral("Clash"));
  h.questions.Forget();
  EXPECT_TRUE(taForm->OnFormKey(kFormKeyApply));
  EXPECT_TRUE(h.Asked().empty());
  // ... one in SMIv1, where types are searched from the MIB tree root.
  Host v1(kSmiV1);
  ItemId node = v1.Put(v1.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  v1.Put(node, kKindScalar, "value", "1.3.6.1.4.1.9999.1");
  ItemId v1Type = v1.Put(v1.tree().GetTaFolder(), kKindTypeAssignment, "FooType");
  v1.tree().AddTypeEntry("FooType", 0);
  v1.Put(node, kKindOidNode, "Clash", "1.3.6.1.4.1.9999.40");
  auto v1Form = v1.Form(v1Type);
  v1Form->NameEdit()->setText(QStringLiteral("Clash"));
  EXPECT_FALSE(v1Form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(v1.Asked(), std::vector<std::string>{"Node Clash already in the tree."});
}

TEST(TrapForm, NumbersPlacesAndImportedTraps) {
  Host h(kSmiV1);
  ItemId folder = h.tree().GetTrapFolder();
  ASSERT_NE(folder, kNoItem);
  // A trap has no OID of its own, so it is put in without one and its number is set afterwards as
  // the sub-identifier.
  auto trap = [&](const char *name, int number, int creation = kCreationDefined) {
    ItemId item = h.Put(folder, kKindTrap, name, nullptr, creation);
    h.C(item)->SetSubId(number);
    h.As<CTrapComponent>(item)->SetEnterprise("acme");
    return item;
  };
  trap("trapOne", 1);
  ItemId five = trap("trapFive", 5);
  trap("trapSix", 6);
  auto form = h.Form(five);
  EXPECT_FALSE(form->ImportedRadio()->isEnabled());
  form->TrapNumberEdit()->setText(QStringLiteral("7"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  // The traps stand in the order of their numbers: going from 5 to 7 takes trapFive past trapSix.
  EXPECT_EQ(h.Children(folder), (std::vector<std::string>{"trapOne", "trapSix", "trapFive"}));
  // After a move the item is taken from the form, not from the id saved before it, and the tree's
  // selection must agree with the form.
  EXPECT_EQ(h.C(form->Item())->GetSubId(), 7);
  EXPECT_EQ(h.selected, form->Item());

  form->TrapNumberEdit()->setText(QStringLiteral("6"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Trap with number 6 is already in the tree."});
  // A number already in use is reported but still taken, so two traps now have number 6. This
  // differs from a node's OID, where a last arc in use is not applied.
  EXPECT_EQ(h.C(form->Item())->GetSubId(), 6);

  // A trap number is an INTEGER: the largest one is taken, one more is
  // refused and the number stays (it used to come back as -1).
  h.questions.Forget();
  // This is one more than the largest signed 32-bit number. The result of the Apply is left open
  // here; the message and the unchanged number are what count.
  form->TrapNumberEdit()->setText(QStringLiteral("2147483648"));
  (void)form->OnFormKey(kFormKeyApply);
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Enter a number from 0 to 2147483647."});
  EXPECT_EQ(h.C(form->Item())->GetSubId(), 6);
  h.questions.Forget();
  form->TrapNumberEdit()->setText(QStringLiteral("2147483647"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  EXPECT_TRUE(h.Asked().empty());
  EXPECT_EQ(h.C(form->Item())->GetSubId(), 2147483647);
  form->TrapNumberEdit()->setText(QStringLiteral("6"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));

  // An upper-case name is refused and the old one returns.
  h.questions.Forget();
  form->NameEdit()->setText(QStringLiteral("TrapFive"));
  EXPECT_FALSE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Node should start with lowercase letter."});
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("trapFive"));

  // An imported trap is read-only and cannot be applied.
  ItemId imported = trap("importedTrap", 9, kCreationImported);
  auto importedForm = h.Form(imported);
  EXPECT_FALSE(importedForm->NameEdit()->isEnabled());
  // The dirty state is set by hand, so the refusal below cannot be put down to a form with nothing
  // to apply.
  importedForm->SetDirty(true);
  EXPECT_FALSE(importedForm->OnFormKey(kFormKeyApply));

  // ENTERPRISE and VARIABLES through the node selection.
  h.dialogs.names = {"other"};
  ASSERT_TRUE(form->Model().OnEnterpriseButton());
  EXPECT_EQ(form->EnterpriseEdit()->text(), QStringLiteral("other"));
  h.dialogs.names = {"b", "a"};
  ASSERT_TRUE(form->Model().OnVariablesButton());
  // The variables keep the order of the selection, as the list of a NOTIFICATION-GROUP does.
  EXPECT_EQ(form->ListEdit()->text(), QStringLiteral("b, a"));
}

// Older modules hold their texts as 8-bit bytes: the form and the bar show
// them as Windows-1252, and an edit keeps the module's own form (the text
// went back as UTF-8 with every such byte turned into U+FFFD).
TEST(ModuleForms, EightBitTextsKeepTheirBytesThroughAnEdit) {
  Host h(kSmiV2);
  V2Module m(h);
  ItemId identity = h.Put(m.acme, kKindModuleIdentity, "fooModule", "1.3.6.1.4.1.9999.50");
  auto *mi = h.As<CModuleIdentityComponent>(identity);
  mi->SetOrganization("R\xE9seau caf\xE9");
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and the next letter, e, is one. The bytes 93 and 94 are curly quotes in Windows-1252 but
  // control codes in Latin-1, so they tell which code page is used.
  mi->SetDescription(
      "Gr\xFC\xDF"
      "e \x93quoted\x94");
  mi->SetContactInfo("M\xFCller");
  auto form = h.Form(identity);
  EXPECT_EQ(form->OrganizationEdit()->text(), QStringLiteral(u"R\u00E9seau caf\u00E9"));
  CDescriptionEditCtrl *description = h.bar.Edit(kTabDescription);
  EXPECT_EQ(description->toPlainText(), QStringLiteral(u"Gr\u00FC\u00DF"
                                                       "e \u201Cquoted\u201D"));
  form->OrganizationEdit()->setText(form->OrganizationEdit()->text() + QStringLiteral(u" \u00F1"));
  // The cursor goes to the end first, because insertPlainText writes at the cursor and the text
  // has to be appended.
  description->moveCursor(QTextCursor::End);
  description->insertPlainText(QStringLiteral(u" \u00E0"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  // The added letter is stored as the single byte F1, like the bytes already there. In UTF-8 it
  // would take two.
  EXPECT_STREQ(mi->GetOrganization(), "R\xE9seau caf\xE9 \xF1");
  EXPECT_STREQ(mi->GetDescription(),
               "Gr\xFC\xDF"
               "e \x93quoted\x94 \xE0");
  // The contact text was not edited, so it must come through the Apply byte for byte.
  EXPECT_STREQ(mi->GetContactInfo(), "M\xFCller");
  // A character the code page lacks makes the edited text UTF-8.
  form->OrganizationEdit()->setText(QStringLiteral(u"caf\u00E9 \u65E5"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  // The whole text changes its form, not just the new character: the é that was the byte E9 is now
  // C3 A9. One text never mixes the two encodings.
  EXPECT_STREQ(mi->GetOrganization(), "caf\xC3\xA9 \xE6\x97\xA5");
}

TEST(ModuleForms, ModuleIdentityRootAndRevisions) {
  Host h(kSmiV2);
  V2Module m(h);
  ItemId identity = h.Put(m.acme, kKindModuleIdentity, "fooModule", "1.3.6.1.4.1.9999.50");
  auto *mi = h.As<CModuleIdentityComponent>(identity);
  mi->SetLastUpdated(COleDateTime(2024, 3, 9, 14, 30, 0));
  mi->SetOrganization("Acme");
  auto form = h.Form(identity);
  EXPECT_EQ(h.bar.ShownTabLabels(), (QStringList{QStringLiteral("Comment Above"), QStringLiteral("Comment Below"),
                                                 QStringLiteral("Description"), QStringLiteral("Contact Info")}));
  EXPECT_EQ(form->DatePicker()->date(), QDate(2024, 3, 9));
  EXPECT_EQ(form->TimePicker()->time(), QTime(14, 30, 0));
  h.dialogs.revisions = {COleDateTime(2023, 11, 2, 9, 5, 0), COleDateTime(2021, 1, 15, 18, 45, 0)};
  ASSERT_TRUE(form->Model().OnRevisionButton());
  // The dialog gives the 2023 revision first and the form shows the 2021 one first, so the list is
  // shown from the oldest to the newest.
  EXPECT_EQ(form->RevisionEdit()->text(), QStringLiteral("15.Jan 2021 at 18:45, 02.Nov 2023 at 09:05"));

  // LAST-UPDATED is built from both pickers.
  form->DatePicker()->setDate(QDate(2025, 6, 1));
  form->TimePicker()->setTime(QTime(8, 15, 0));
  form->OrganizationEdit()->setText(QStringLiteral("Acme Labs"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  const COleDateTime &updated = mi->GetLastUpdated();
  EXPECT_EQ(updated.GetYear(), 2025);
  EXPECT_EQ(updated.GetMonth(), 6);
  EXPECT_EQ(updated.GetDay(), 1);
  EXPECT_EQ(updated.GetHour(), 8);
  EXPECT_EQ(updated.GetMinute(), 15);
  EXPECT_STREQ(mi->GetOrganization(), "Acme Labs");

  // Shown in an older revision: organization and pickers are disabled.
  mi->SetRevisionNumber(1);
  h.tree().SetRevisionNumbers(2, 1);
  auto older = h.Form(identity);
  EXPECT_FALSE(older->OrganizationEdit()->isEnabled());
  EXPECT_FALSE(older->DatePicker()->isEnabled());
  EXPECT_FALSE(older->TimePicker()->isEnabled());
  // Revision control is switched off again. Otherwise the root's form below would be opened in the
  // older revision as well.
  h.tree().SetRevisionNumbers(0, 0);

  // The MIB tree root: a lower-case first letter is refused, and so is a
  // name the module header could not carry; the old name returns to the
  // edit. A module reference of letters, digits and single hyphens is taken
  // as it stands and becomes the title.
  auto root = h.Form(h.root());
  EXPECT_EQ(root->VersionLabel()->text(), QStringLiteral("v2"));
  const QString before = root->ModuleEdit()->text();
  // Each pair holds a name and a part of the message expected for it. The second message is
  // matched by a fragment, so the rest of its wording may change.
  const char *const refused[][2] = {
      {"foo-MIB", "Node should start with uppercase letter."},
      {"MY MIB", "may hold only letters"},
      {"FOO--MIB", "may hold only letters"},
      {"FOO-MIB-", "may hold only letters"},
      {"FOO_MIB", "may hold only letters"},
      {"FOO-M\xc3\x89B", "may hold only letters"},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c[0]);
    root->ModuleEdit()->setText(QString::fromUtf8(c[0]));
    EXPECT_FALSE(root->OnFormKey(kFormKeyApply));
    // The messages pile up over the loop, as nothing forgets them in between, so the last one
    // belongs to this case.
    EXPECT_NE(h.Asked().back().find(c[1]), std::string::npos) << h.Asked().back();
    // The edit and the component are both compared with the name read before the loop, so each
    // case also starts from an unchanged root.
    EXPECT_EQ(root->ModuleEdit()->text(), before);
    EXPECT_EQ(h.C(h.root())->GetModuleName(), before.toStdString());
  }
  root->ModuleEdit()->setText(QStringLiteral("SNMPv2-FOO-MIB2"));
  ASSERT_TRUE(root->OnFormKey(kFormKeyApply));
  EXPECT_STREQ(h.C(h.root())->GetModuleName(), "SNMPv2-FOO-MIB2");
  EXPECT_EQ(h.document.GetTitle(), "SNMPv2-FOO-MIB2");
}

}  // namespace
}  // namespace forge::forms::test
