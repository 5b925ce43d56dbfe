// The forms on modules imported from the compiled corpus: every component
// of an imported module shows its own values (names and OIDs as libsmi reads
// the same sources), clean; then edits through the forms on the imported
// tables, notifications, textual conventions, revisions and traps.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "forge_files_test_util.h"
#include "forgeforms/MaskedEdit.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/TypeComponents.h"
#include "forms_test_util.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::forms::test {
namespace {

namespace fs = std::filesystem;

// Compiles a set of MIB modules once for the suite, imports them into fresh host documents and
// drives the forms on the result. The first test walks each imported tree and compares the forms
// with smidump's reading of the same sources; the others change values through a form, apply them
// and look at the tree and components behind. Import comes first in each case and resets the
// modified flag and the recorded questions, so what a test finds there later comes from its own
// steps.
class FormsOnCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    src_ = new fs::path(env_->Path("src"));
    // erlang's SNMPv2 and SNMPv1 modules, net-snmp's agent module.
    forgetest::CopyCorpusModules(*src_, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMPv2-MIB.mib",
                                         "SNMP-FRAMEWORK-MIB.mib", "RFC1155-SMI.mib", "RFC-1212.mib",
                                         "RFC-1215.mib", "RFC1213-MIB.mib", "STANDARD-MIB.mib",
                                         "NET-SNMP-MIB.txt", "NET-SNMP-AGENT-MIB.txt"});
    // Kept for the failure message in Import, where a module that did not compile shows up as one
    // that will not load.
    output_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), *src_, env_->Path("db")));
  }
  static void TearDownTestSuite() {
    // Done before env_ goes, as env_ holds the directory of the compiled database.
    VltUnloadAllModules();
    delete output_;
    delete src_;
    delete env_;
  }

  // The module imported into the host's document.
  static void Import(Host &h, const char *module) {
    // Loaded modules outlast a test, and two tests import SNMPv2-MIB, so already loaded counts as
    // success. A failed ASSERT ends this helper alone, not the test that called it.
    ASSERT_TRUE(VltLoadModule(module) || VltGetLastError() == VLT_ERR_ALREADY_LOADED) << module << "\n" << *output_;
    ModuleImporter importer(h.document);
    ASSERT_EQ(importer.ImportModule(module), 1) << module;
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(importer.Failures().empty()) << importer.Failures().front();
    h.document.SetModifiedFlag(false);
    h.questions.Forget();
  }

  // smidump's names and OIDs of the module's source.
  static std::map<std::string, std::string> Identifiers(const std::string &file) {
    std::string path = src_->string();
    // SMIPATH points smidump at the copied sources, so that the modules this one imports are
    // looked up there. Error output is merged into the text.
    const std::string text = kxtest::RunProgram({"/bin/sh", "-c", "smidump -f identifiers '" + (*src_ / file).string() + "' 2>&1"},
                                                {"SMIPATH=" + path})
                                 .text;
    std::map<std::string, std::string> oids;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string module, name, kind, oid;
      // A line such as "SNMPv2-MIB sysDescr scalar 1.3.6.1.2.1.1.1" stores that OID under
      // sysDescr. Lines with fewer than four words fail the extraction and are dropped, as are
      // those starting with #.
      if (words >> module >> name >> kind >> oid && module[0] != '#') oids[name] = oid;
    }
    return oids;
  }

  static kxtest::TempEnvironment *env_;
  static fs::path *src_;
  static std::string *output_;
};
kxtest::TempEnvironment *FormsOnCorpus::env_ = nullptr;
fs::path *FormsOnCorpus::src_ = nullptr;
std::string *FormsOnCorpus::output_ = nullptr;

ItemId Named(Host &h, const char *name) {
  // EXPECT rather than ASSERT, which needs a void function: a missing name is recorded as a
  // failure and kNoItem goes back to the caller.
  ItemId item = h.tree().FindItemByName(name);
  EXPECT_NE(item, kNoItem) << name;
  return item;
}

void Choose(QComboBox *combo, const QString &text) {
  // setCurrentIndex does not emit activated, which stands for a user's choice, so the signal is
  // emitted by hand.
  combo->setCurrentIndex(combo->findText(text));
  emit combo->activated(combo->currentIndex());
}

TEST_F(FormsOnCorpus, EveryImportedComponentShowsItsOwnValuesClean) {
  ASSERT_TRUE(fs::exists("/usr/bin/smidump"));
  const struct {
    const char *module, *file;
    int version;
    bool peer;  // libsmi refuses erlang's STANDARD-MIB
  } modules[] = {{"SNMPv2-MIB", "SNMPv2-MIB.mib", kSmiV2, true},
                 {"SNMP-FRAMEWORK-MIB", "SNMP-FRAMEWORK-MIB.mib", kSmiV2, true},
                 {"NET-SNMP-AGENT-MIB", "NET-SNMP-AGENT-MIB.txt", kSmiV2, true},
                 {"STANDARD-MIB", "STANDARD-MIB.mib", kSmiV1, false}};
  // Filled across the modules and checked after the loop: a view has to turn up in one of them,
  // not in each.
  std::set<int> views;
  for (const auto &m : modules) {
    SCOPED_TRACE(m.module);
    Host h(m.version);
    Import(h, m.module);
    ASSERT_EQ(h.document.GetSmiVersion(), m.version);
    // Without a peer the map stays empty and no OID is compared.
    const std::map<std::string, std::string> oids = m.peer ? Identifiers(m.file) : std::map<std::string, std::string>{};
    if (m.peer) {
      ASSERT_FALSE(oids.empty());
    }
    int compared = 0;
    // Visits the nodes in preorder from the first root; those without a component are passed over.
    for (ItemId at = h.tree().GetFirstChild(kNoItem); at != kNoItem; at = h.tree().GetNextTreeItemPreorder(at, false)) {
      CComponentNode *c = h.C(at);
      if (c == nullptr) continue;
      auto form = h.Form(at);
      const std::string name = c->GetName();
      EXPECT_EQ(form->Model().GetFormView(), FormViewOfComponent(c)) << name;
      views.insert(form->Model().GetFormView());
      // Depends on the order of the kinds: those up to kKindTaFolder are not held to their
      // component's name.
      if (form->NameEdit() != nullptr && c->GetKind() > kKindTaFolder) {
        EXPECT_EQ(form->NameEdit()->text().toStdString(), name);
        // What another module defines is shown, not edited.
        if (c->IsImported()) {
          EXPECT_FALSE(form->NameEdit()->isEnabled()) << name;
        }
      }
      // smidump was asked for this module's own identifiers, so components from other modules are
      // left out.
      if (form->OidEdit() != nullptr && !c->IsImported()) {
        auto oid = oids.find(name);
        if (oid != oids.end()) {
          EXPECT_EQ(form->OidEdit()->text().toStdString(), oid->second) << name;
          ++compared;
        }
      }
      EXPECT_FALSE(form->IsDirty()) << name;
      if (form->ApplyButton() != nullptr) {
        EXPECT_FALSE(form->ApplyButton()->isEnabled()) << name;
      }
      EXPECT_FALSE(form->OnFormKey(kFormKeyDiscard)) << name << ": a clean form discards nothing";
    }
    if (m.peer) {
      // Guards against a pass with next to nothing compared, since names missing from smidump's
      // list are skipped silently above.
      EXPECT_GE(compared, 10) << "names found by both";
    }
    EXPECT_FALSE(h.document.IsModified());
    EXPECT_TRUE(h.Asked().empty()) << h.Asked().front();
  }
  for (int view : {kFormArbor, kFormOi, kFormOtLeaf, kFormTrap, kFormMi, kFormOIdentity, kFormOg, kFormMc,
                   kFormNt, kFormNg, kFormTc})
    EXPECT_EQ(views.count(view), 1u) << "form view " << view << " shown";
}

TEST_F(FormsOnCorpus, TableAndStatusEditsOnAnImportedModule) {
  Host h(kSmiV2);
  Import(h, "SNMPv2-MIB");
  // The items are looked up before the rename and stay valid after it, though sysOREntry can then
  // no longer be found by name.
  const ItemId table = Named(h, "sysORTable"), row = Named(h, "sysOREntry"), column = Named(h, "sysORDescr");
  auto form = h.Form(table);
  form->NameEdit()->setText(QStringLiteral("sysORList"));
  // The name lacks the ending Table, so the apply is refused with one message, the tree keeps its
  // name and the edit goes back to sysORTable.
  EXPECT_FALSE(form->OnFormKey(kFormKeyApply));
  EXPECT_EQ(h.Asked(), std::vector<std::string>{"Table name 'sysORList' should end with 'Table'."});
  EXPECT_EQ(h.tree().GetText(table), "sysORTable");
  EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("sysORTable"));

  // A new table name renames the row; a new STATUS with Yes reaches the
  // row and every column.
  h.questions.Forget();
  h.questions.SetPolicy(AlwaysAnswer(kAnswerYes));
  form->NameEdit()->setText(QStringLiteral("sysCapTable"));
  Choose(form->StatusCombo(), QStringLiteral("deprecated"));
  ASSERT_TRUE(form->OnFormKey(kFormKeyApply));
  // The row's name follows the table's: sysCapTable gives sysCapEntry.
  EXPECT_EQ(h.tree().GetText(row), "sysCapEntry");
  EXPECT_EQ(h.tree().FindItemByName("sysOREntry"), kNoItem);
  // Preorder runs on past the end of the table, so the walk stops at the first item outside it. It
  // starts at the row; the table's own status is not looked at.
  for (ItemId item = row; item != kNoItem; item = h.tree().GetNextTreeItemPreorder(item, false)) {
    if (!h.tree().IsInSubtree(item, table)) break;
    EXPECT_EQ(h.As<CObjectTypeComponent>(item)->GetStatus(), kStatusDeprecated) << h.tree().GetText(item);
  }
  EXPECT_TRUE(h.document.IsModified());

  // A column of the imported row: the row's INDEX in the DEFVAL place, its
  // ACCESS among the SMIv2 choices.
  auto rowForm = h.Form(row);
  EXPECT_EQ(rowForm->DefvalEdit()->text(), QStringLiteral("sysORIndex"));
  EXPECT_TRUE(rowForm->NameEdit()->isReadOnly());
  auto columnForm = h.Form(column);
  EXPECT_EQ(columnForm->AccessCombo()->currentText(), QStringLiteral("read-only"));
  EXPECT_NE(columnForm->AccessCombo()->findText(QStringLiteral("read-create")), -1);
  EXPECT_EQ(columnForm->AccessLabel()->text(), QStringLiteral("Max &Access"));

  // A notification and its group as imported.
  auto group = h.Form(Named(h, "snmpBasicNotificationsGroup"));
  EXPECT_EQ(group->ListEdit()->text(), QStringLiteral("coldStart, authenticationFailure"));
  auto notification = h.Form(Named(h, "coldStart"));
  EXPECT_EQ(notification->OidEdit()->text(), QStringLiteral("1.3.6.1.6.3.1.1.5.1"));
  EXPECT_EQ(notification->StatusCombo()->currentText(), QStringLiteral("current"));
}

TEST_F(FormsOnCorpus, TypeRevisionAndTrapEditsOnImportedModules) {
  {
    // A textual convention renamed: the SYNTAX of the object using it follows.
    Host h(kSmiV2);
    Import(h, "SNMP-FRAMEWORK-MIB");
    auto *engine = h.As<CObjectTypeComponent>(Named(h, "snmpEngineID"));
    ASSERT_NE(engine, nullptr);
    // The syntax refers to its type by an index into the tree's types. The rename has to change
    // that entry in place: the index stays the same and the new name is found under it.
    const int position = engine->GetSyntax()->GetBaseType();
    ASSERT_EQ(engine->GetSyntax()->TypeName(), "SnmpEngineID");
    auto tc = h.Form(Named(h, "SnmpEngineID"));
    tc->NameEdit()->setText(QStringLiteral("SnmpEngineIdent"));
    // An apply can fail without a question, so the message tests for an empty list before it calls
    // back().
    ASSERT_TRUE(tc->OnFormKey(kFormKeyApply)) << (h.Asked().empty() ? "" : h.Asked().back());
    EXPECT_EQ(engine->GetSyntax()->TypeName(), "SnmpEngineIdent");
    EXPECT_EQ(engine->GetSyntax()->GetBaseType(), position);
    EXPECT_EQ(h.tree().FindBaseTypeIndex("SnmpEngineIdent"), position);
    // Its revisions, oldest first.
    auto identity = h.Form(Named(h, "snmpFrameworkMIB"));
    EXPECT_EQ(identity->RevisionEdit()->text(), QStringLiteral("20.Nov 1997 at 00:00, 19.Jan 1999 at 00:00"));
  }
  {
    // net-snmp's agent module: three revisions, and LAST-UPDATED in the pickers.
    Host h(kSmiV2);
    Import(h, "NET-SNMP-AGENT-MIB");
    auto identity = h.Form(Named(h, "netSnmpAgentMIB"));
    EXPECT_EQ(identity->RevisionEdit()->text(),
              QStringLiteral("09.Feb 2002 at 00:00, 07.Feb 2005 at 00:00, 17.Mar 2010 at 00:00"));
    EXPECT_EQ(identity->DatePicker()->date(), QDate(2010, 3, 17));
  }
  {
    // SMIv1 traps in number order; 1 → 5 moves warmStart after the last.
    Host h(kSmiV1);
    Import(h, "STANDARD-MIB");
    const ItemId folder = h.tree().GetTrapFolder();
    const std::vector<std::string> before = h.Children(folder);
    // With just two traps warmStart would be last already, and the move would prove nothing.
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(before[0], "coldStart");
    ASSERT_EQ(before[1], "warmStart");
    auto trap = h.Form(Named(h, "warmStart"));
    EXPECT_EQ(trap->TrapNumberEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(trap->EnterpriseEdit()->text(), QStringLiteral("snmp"));
    EXPECT_FALSE(trap->ImportedRadio()->isEnabled());
    trap->TrapNumberEdit()->setText(QStringLiteral("5"));
    ASSERT_TRUE(trap->OnFormKey(kFormKeyApply));
    std::vector<std::string> after = h.Children(folder);
    // The folder is sorted by trap number, so 5 goes to the end; the unchanged count shows that
    // the trap was moved and not added a second time.
    EXPECT_EQ(after.back(), "warmStart");
    EXPECT_EQ(after.size(), before.size());
    // The trap number is kept as the component's sub-id.
    EXPECT_EQ(h.C(trap->Item())->GetSubId(), 5);
  }
}

}  // namespace
}  // namespace forge::forms::test
