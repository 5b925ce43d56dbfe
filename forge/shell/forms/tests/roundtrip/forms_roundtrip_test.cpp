// Documents built from the palette, edited through their forms and the
// Additional Properties bar, exported as SMI and checked by anvil and the
// reference tools, then saved, reloaded and shown by the forms again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "forge_files_test_util.h"
#include "forgeforms/MaskedEdit.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgewriter/SmiWriter.h"
#include "forms_test_util.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::forms::test {
namespace {

namespace fs = std::filesystem;

// The dialogs' answers for the SUPPORTS and MODULES lists.
class RoundTripDialogs : public StandInDialogs {
 public:
  // Answers as if the user had added one MODULE entry with a single included group. A read-only
  // call returns false and leaves the component untouched. Both names are read at the moment of
  // the call, so they must be set before the form's list button is pressed.
  bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) override {
    if (readOnly) return false;
    auto module = std::make_unique<CACModuleItem>();
    module->SetModuleName(moduleName.c_str());
    module->AddInclude(groupName.c_str());
    component.AddModule(std::move(module));
    return true;
  }
  // Adds one entry with two mandatory groups and no module name. In SMIv2 a MODULE clause without
  // a name stands for the module that holds the compliance statement, which is where both groups
  // are defined.
  bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) override {
    if (readOnly) return false;
    auto module = std::make_unique<CMCModuleItem>();
    module->AddMandatoryGroup(groupName.c_str());
    module->AddMandatoryGroup(notificationGroupName.c_str());
    component.AddModule(std::move(module));
    return true;
  }
  // Empty until the test fills them, just before the capabilities and compliance components are
  // edited; by then both groups carry their final names.
  std::string moduleName, groupName, notificationGroupName;
};

// A host whose forms get their dialog answers from roundTrip. A test puts the answer there first
// and presses the form's button afterwards. The host owns the object, so the pointer from
// Dialogs() is valid only as long as the host lives.
class RoundTripHost : public Host {
 public:
  explicit RoundTripHost(int version) : Host(version) {}
  FormDialogs *Dialogs() override { return &roundTrip; }
  RoundTripDialogs roundTrip;
};

// Replaces the editable arc of the masked OID field through key events, as a user would. The caret
// goes to the first input position, and ten Delete keys are enough for the ten digits of the
// largest arc, 4294967295.
void TypeArc(CMibFormBaseView &form, const QString &arc) {
  COXMaskedEdit *oid = form.OidEdit();
  oid->setFocus();
  oid->MoveCaret(oid->Engine().FirstInput());
  for (int i = 0; i < 10; ++i) QTest::keyClick(oid, Qt::Key_Delete);
  QTest::keyClicks(oid, arc);
}

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so the
// signal is emitted by hand for slots that listen to it. A text not in the list gives index -1 and
// clears the selection.
void Choose(QComboBox *combo, const QString &text) {
  combo->setCurrentIndex(combo->findText(text));
  emit combo->activated(combo->currentIndex());
}

// Types a clause text into a tab of the bar.
void TypeTab(Host &h, int tab, const QString &text) {
  CDescriptionEditCtrl *edit = h.bar.Edit(tab);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// Searches the whole tree in preorder and returns the first match, or kNoItem. Items without a
// component are skipped. With several components of one kind only the first is reachable this way,
// so the test relies on the order of the tree.
ItemId FirstOfKind(Host &h, int kind) {
  for (ItemId at = h.tree().GetFirstChild(kNoItem); at != kNoItem; at = h.tree().GetNextTreeItemPreorder(at, false))
    if (const CComponentNode *c = h.C(at); c != nullptr && c->GetKind() == kind) return at;
  return kNoItem;
}

// Edits one component: its name, what more changes wants, its description
// (and reference where the kind has one), applied by Enter.
void Edit(Host &h, ItemId item, const std::string &name, const std::function<void(CMibFormBaseView &)> &more = {}) {
  // Opening the form also sets up the host's shared bar for this item; the tab mask and the tab
  // edits used below belong to it.
  auto form = h.Form(item);
  form->show();
  // Some forms have no name field or a read-only one. The name passed in then serves only for the
  // typed texts and the failure messages.
  if (form->NameEdit() != nullptr && !form->NameEdit()->isReadOnly())
    form->NameEdit()->setText(QString::fromStdString(name));
  // Runs before the bar's texts are typed and before Apply, so its changes are applied together
  // with them. An ASSERT inside the callback leaves only the callback.
  if (more) more(*form);
  // Each optional tab is typed into only if its bit is set for this component; the comment tab is
  // filled for every one.
  const int mask = h.bar.GetTabMask();
  if ((mask & TabBit(kTabDescription)) != 0)
    TypeTab(h, kTabDescription, QString::fromStdString("The " + name + " of the round trip."));
  if ((mask & TabBit(kTabReference)) != 0) TypeTab(h, kTabReference, QStringLiteral("The forms test."));
  if ((mask & TabBit(kTabContactInfo)) != 0) TypeTab(h, kTabContactInfo, QStringLiteral("Forge team"));
  if ((mask & TabBit(kTabProductRelease)) != 0) TypeTab(h, kTabProductRelease, QStringLiteral("Release 1"));
  TypeTab(h, kTabCommentAbove, QString::fromStdString("About " + name + "."));
  // The form must be dirty before Apply and clean after it; a form still dirty means the values
  // were not taken, and the last question asked is then printed as the likely reason. A failed
  // ASSERT returns from Edit only, and the test goes on.
  ASSERT_TRUE(form->IsDirty()) << name;
  QTest::keyClick(form->ApplyButton(), Qt::Key_Return);
  EXPECT_FALSE(form->IsDirty()) << name << ": " << (h.Asked().empty() ? "" : h.Asked().back());
}

// Runs a command through the shell with error output merged into the result, so an empty string
// means that the tool printed nothing at all. SMIPATH makes libsmi look for imported modules in
// dir. The exit status is not passed on.
std::string Libsmi(const std::string &command, const fs::path &dir) {
  return kxtest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, {"SMIPATH=" + dir.string()}).text;
}

// Writes the document as SMI text and returns the same text for failure messages. Binary mode
// keeps the line ends as generated, and the temporary stream is closed at the end of its
// statement, so the tools can read the complete file on return.
std::string Export(Host &h, const fs::path &file) {
  ForgeOptions options;
  SmiWriter writer(h.document, options, false);
  writer.SetOutputName(file.filename().string());
  std::string text;
  EXPECT_EQ(writer.GenerateSource(&text), 1);
  std::ofstream(file, std::ios::binary) << text;
  return text;
}

// Runs the full cycle for SMIv2, then a shorter one for SMIv1 on a host of its own. Components are
// named in order of dependency, because later ones refer to earlier ones by name.
TEST(FormsRoundTrip, EveryKindEditedExportedSavedAndShownAgain) {
  const std::vector<std::string> corpus = kxtest::MibCorpusFolders();
  ASSERT_FALSE(corpus.empty()) << "the MIB corpus is needed";
  // A missing tool fails the test here instead of showing up later as odd output from the shell.
  for (const char *tool : {"/usr/bin/smilint", "/usr/bin/smidump", "/usr/bin/snmptranslate"})
    ASSERT_TRUE(fs::exists(tool)) << tool;
  kxtest::TempEnvironment env;
  const fs::path src = env.Path("src"), src1 = env.Path("src1");
  // Each folder holds the base modules of one SMI version and later receives the exported module,
  // so that anvil and the tools resolve its imports from the same place.
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-SMI.txt",
                                     "SNMPv2-TC.txt", "SNMPv2-CONF.txt"});
  forgetest::CopyCorpusModules(src1, {"RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib", "RFC1155-SMI.txt",
                                      "RFC-1212.txt", "RFC-1215.txt"});

  // --- SMIv2: one component of every palette kind -------------------------
  RoundTripHost h(kSmiV2);
  // Every question the editor asks is answered with yes.
  h.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  TreeEditor &editor = h.editor;
  const ItemId root = h.root();
  // The module's own branch under the imported enterprises, its arc typed
  // into its form; what is dropped into it is numbered below it.
  const ItemId enterprises = h.Put(root, kKindOidNode, "enterprises", "1.3.6.1.4.1", kCreationImported);
  // An imported node has to name the module that defines it; for enterprises that is SNMPv2-SMI
  // here and RFC1155-SMI in the SMIv1 part.
  h.C(enterprises)->SetModuleName("SNMPv2-SMI");
  const ItemId node = editor.DropPaletteKind(kKindOidNode, enterprises, kDropInto);
  ASSERT_NE(node, kNoItem);
  Edit(h, node, "formsTest", [](CMibFormBaseView &f) { TypeArc(f, QStringLiteral("99991")); });
  // Checked before anything is dropped below, since the other OIDs build on this one.
  ASSERT_STREQ(h.C(node)->GetOidString(), "1.3.6.1.4.1.99991");
  // Rows and columns are not in the list: they come with the table and are found by kind later.
  for (int kind : {kKindModuleIdentity, kKindScalar, kKindTable, kKindObjectIdentity, kKindObjectGroup, kKindAgentCapabilities,
                   kKindModuleCompliance, kKindNotificationType, kKindNotificationGroup})
    ASSERT_NE(editor.DropPaletteKind(kind, node, kDropInto), kNoItem) << kind;
  // Types have no OID, so they go into their own folders and are left out of the OID comparison
  // below.
  ASSERT_NE(editor.DropPaletteKind(kKindTextualConvention, h.tree().GetTcFolder(), kDropInto), kNoItem);
  ASSERT_NE(editor.DropPaletteKind(kKindTypeAssignment, h.tree().GetTaFolder(), kDropInto), kNoItem);

  Edit(h, root, "module", [](CMibFormBaseView &f) { f.ModuleEdit()->setText(QStringLiteral("FORMS-TEST-MIB")); });
  Edit(h, FirstOfKind(h, kKindModuleIdentity), "formsTestModule",
       [](CMibFormBaseView &f) { f.OrganizationEdit()->setText(QStringLiteral("Forge forms")); });
  Edit(h, FirstOfKind(h, kKindTextualConvention), "ShortName");
  Edit(h, FirstOfKind(h, kKindTypeAssignment), "FormsType");
  // Arc 40 is typed over the number given by the drop; it is looked for again in the export and
  // after the reload.
  Edit(h, FirstOfKind(h, kKindScalar), "formsValue", [](CMibFormBaseView &f) {
    TypeArc(f, QStringLiteral("40"));
    Choose(f.AccessCombo(), QStringLiteral("read-write"));
    f.UnitsEdit()->setText(QStringLiteral("seconds"));
  });
  Edit(h, FirstOfKind(h, kKindTable), "formsTable");
  Edit(h, FirstOfKind(h, kKindRow), "formsEntry");  // its name follows the table's
  Edit(h, FirstOfKind(h, kKindColumn), "formsColumn", [&h](CMibFormBaseView &f) {
    // An index column needs a range: Integer32 (1..100) from the SYNTAX dialog.
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(h.tree().FindBaseTypeIndex("Integer32"), kSyntaxRange, "Integer32");
    syntax->AddRange(1, 100);
    // The answer must be in place before the button is pressed, because the dialog call happens
    // inside OnSyntaxButton.
    h.roundTrip.syntax = std::move(syntax);
    ASSERT_TRUE(f.Model().OnSyntaxButton());
    Choose(f.AccessCombo(), QStringLiteral("not-accessible"));
  });
  {
    // The row is opened a second time because its index refers to formsColumn, a name that exists
    // only after the column's edit.
    auto row = h.Form(FirstOfKind(h, kKindRow));
    h.roundTrip.names = {"formsColumn"};
    ASSERT_TRUE(row->Model().OnDefvalButton());
    EXPECT_EQ(row->DefvalEdit()->text(), QStringLiteral("formsColumn"));
  }
  Edit(h, FirstOfKind(h, kKindObjectIdentity), "formsIdentity",
       [](CMibFormBaseView &f) { Choose(f.StatusCombo(), QStringLiteral("deprecated")); });
  // The list button takes its answer from names, so each callback sets that first.
  Edit(h, FirstOfKind(h, kKindNotificationType), "formsEvent", [&h](CMibFormBaseView &f) {
    h.roundTrip.names = {"formsValue"};
    f.Model().OnListButton();
  });
  Edit(h, FirstOfKind(h, kKindObjectGroup), "formsGroup", [&h](CMibFormBaseView &f) {
    h.roundTrip.names = {"formsValue", "formsColumn"};
    f.Model().OnListButton();
  });
  Edit(h, FirstOfKind(h, kKindNotificationGroup), "formsEvents", [&h](CMibFormBaseView &f) {
    h.roundTrip.names = {"formsEvent"};
    f.Model().OnListButton();
  });
  h.roundTrip.moduleName = "FORMS-TEST-MIB";
  h.roundTrip.groupName = "formsGroup";
  h.roundTrip.notificationGroupName = "formsEvents";
  Edit(h, FirstOfKind(h, kKindAgentCapabilities), "formsCapabilities",
       [](CMibFormBaseView &f) { f.Model().OnListButton(); });
  Edit(h, FirstOfKind(h, kKindModuleCompliance), "formsCompliance",
       [](CMibFormBaseView &f) { f.Model().OnListButton(); });

  // Exported: anvil compiles it, smilint finds nothing at level 2.
  const fs::path v2File = src / "FORMS-TEST-MIB.mib";
  const std::string text = Export(h, v2File);
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  const std::string compiled = kxtest::CompileWithAnvil(anvil, src, env.Path("db"));
  bool database = false;
  // rfind with position 0 is a starts-with test, so any file extension counts.
  for (const auto &entry : fs::directory_iterator(env.Path("db")))
    database = database || entry.path().filename().string().rfind("FORMS-TEST-MIB", 0) == 0;
  EXPECT_TRUE(database) << compiled << text;
  EXPECT_EQ(Libsmi("smilint -l 2 '" + v2File.string() + "'", src), "") << text;

  // Every applied name at its applied OID.
  const std::string identifiers = Libsmi("smidump -f identifiers '" + v2File.string() + "'", src);
  std::map<std::string, std::string> oids;
  // Starts at the root's first child and stops on leaving its subtree; components without an OID
  // are skipped.
  for (ItemId at = h.tree().GetFirstChild(root); at != kNoItem && h.tree().IsInSubtree(at, root);
       at = h.tree().GetNextTreeItemPreorder(at, false))
    if (const CComponentNode *c = h.C(at); c != nullptr && c->GetOidString() != nullptr)
      oids[c->GetName()] = c->GetOidString();
  for (const char *name : {"formsTestModule", "formsTest", "formsValue", "formsTable", "formsEntry", "formsColumn",
                           "formsIdentity", "formsEvent", "formsGroup", "formsEvents", "formsCapabilities",
                           "formsCompliance"}) {
    // Checked first, because oids[name] would insert an empty entry for an unknown name.
    ASSERT_TRUE(oids.count(name)) << name;
    // A line "MODULE name kind oid", the OID written from its first arc below
    // the well-known prefix.
    std::string listed;
    std::istringstream lines(identifiers);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string module, label, kind, oid;
      fields >> module >> label >> kind >> oid;
      if (label == name) listed = oid;
    }
    ASSERT_FALSE(listed.empty()) << name << "\n" << identifiers;
    // Compares the end of the model's OID with the listed one: a listed 99991.40 would match
    // 1.3.6.1.4.1.99991.40 from offset 12 (20 - 8). The size test comes first, as the unsigned
    // subtraction would wrap for a longer listed OID.
    EXPECT_TRUE(oids[name].size() >= listed.size() &&
                oids[name].compare(oids[name].size() - listed.size(), listed.size(), listed) == 0)
        << name << " " << oids[name] << " listed as " << listed;
  }
  // Cutting at the last dot compares the whole arc, so .140 would not pass.
  EXPECT_EQ(oids["formsValue"].substr(oids["formsValue"].rfind('.')), ".40");
  const std::string described = Libsmi("snmptranslate -M '" + src.string() +
                                           "' -m FORMS-TEST-MIB -Td FORMS-TEST-MIB::formsValue",
                                       src);
  EXPECT_NE(described.find("read-write"), std::string::npos) << described;
  EXPECT_NE(described.find("seconds"), std::string::npos) << described;
  EXPECT_NE(described.find("The formsValue of the round trip."), std::string::npos) << described;

  // Saved and reloaded, the forms show the same values.
  const fs::path saved = env.Path("forms.frgx");
  ASSERT_EQ(SaveDocumentXml(h.document, saved.string()), 1);
  Host again(kSmiV2);
  ASSERT_EQ(LoadDocumentXml(again.document, saved.string()), 1);
  const ItemId value = again.tree().FindItemByName("formsValue");
  ASSERT_NE(value, kNoItem);
  // The description is read from the bar below while this is the form opened last; opening the
  // group's form first would change what the bar shows.
  auto form = again.Form(value);
  EXPECT_EQ(form->AccessCombo()->currentText(), QStringLiteral("read-write"));
  EXPECT_EQ(form->UnitsEdit()->text(), QStringLiteral("seconds"));
  EXPECT_TRUE(form->OidEdit()->text().endsWith(QStringLiteral(".40")));
  EXPECT_EQ(again.bar.Edit(kTabDescription)->toPlainText(), QStringLiteral("The formsValue of the round trip."));
  auto group = again.Form(again.tree().FindItemByName("formsGroup"));
  EXPECT_EQ(group->ListEdit()->text(), QStringLiteral("formsValue, formsColumn"));
  auto identity = again.Form(again.tree().FindItemByName("formsIdentity"));
  EXPECT_EQ(identity->StatusCombo()->currentText(), QStringLiteral("deprecated"));

  // --- SMIv1: a trap and a type assignment --------------------------------
  RoundTripHost v1(kSmiV1);
  v1.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  const ItemId v1Enterprises = v1.Put(v1.root(), kKindOidNode, "enterprises", "1.3.6.1.4.1", kCreationImported);
  v1.C(v1Enterprises)->SetModuleName("RFC1155-SMI");
  const ItemId v1Node = v1.editor.DropPaletteKind(kKindOidNode, v1Enterprises, kDropInto);
  Edit(v1, v1Node, "formsOld", [](CMibFormBaseView &f) { TypeArc(f, QStringLiteral("99992")); });
  ASSERT_NE(v1.editor.DropPaletteKind(kKindScalar, v1Node, kDropInto), kNoItem);
  ASSERT_NE(v1.editor.DropPaletteKind(kKindTrap, v1.tree().GetTrapFolder(), kDropInto), kNoItem);
  ASSERT_NE(v1.editor.DropPaletteKind(kKindTypeAssignment, v1.tree().GetTaFolder(), kDropInto), kNoItem);
  Edit(v1, v1.root(), "module", [](CMibFormBaseView &f) { f.ModuleEdit()->setText(QStringLiteral("FORMS-V1-MIB")); });
  Edit(v1, FirstOfKind(v1, kKindScalar), "formsOldValue",
       [](CMibFormBaseView &f) { Choose(f.StatusCombo(), QStringLiteral("mandatory")); });
  Edit(v1, FirstOfKind(v1, kKindTypeAssignment), "FormsOldType");
  // Both buttons read the same names list, so it is refilled between them: first the enterprise,
  // then the variable. Both must already carry their applied names.
  Edit(v1, FirstOfKind(v1, kKindTrap), "formsOldTrap", [&v1](CMibFormBaseView &f) {
    f.TrapNumberEdit()->setText(QStringLiteral("3"));
    v1.roundTrip.names = {"formsOld"};
    f.Model().OnEnterpriseButton();
    v1.roundTrip.names = {"formsOldValue"};
    f.Model().OnVariablesButton();
  });
  const fs::path v1File = src1 / "FORMS-V1-MIB.mib";
  const std::string v1Text = Export(v1, v1File);
  EXPECT_EQ(Libsmi("smilint -l 2 '" + v1File.string() + "'", src1), "") << v1Text;
  const std::string v1Identifiers = Libsmi("smidump -f identifiers '" + v1File.string() + "'", src1);
  for (const char *name : {"formsOld", "formsOldValue", "formsOldTrap", "FormsOldType"})
    EXPECT_NE(v1Identifiers.find(name), std::string::npos) << name << "\n" << v1Identifiers;
  // A separate output folder keeps this check from seeing files of the SMIv2 run.
  const std::string v1Compiled = kxtest::CompileWithAnvil(anvil, src1, env.Path("db1"));
  bool v1Database = false;
  for (const auto &entry : fs::directory_iterator(env.Path("db1")))
    v1Database = v1Database || entry.path().filename().string().rfind("FORMS-V1-MIB", 0) == 0;
  EXPECT_TRUE(v1Database) << v1Compiled << v1Text;
}

}  // namespace
}  // namespace forge::forms::test
