// Real modules compiled by anvil and imported into documents, their SYNTAX
// and DEFVAL clauses edited through the dialogs, exported and read back by
// smilint, which must find nothing at level 2.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "forge_files_test_util.h"
#include "forgeclauses/DefvalDlg.h"
#include "forgeclauses/SyntaxDlg.h"
#include "forgefiles/ModuleImport.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgetree/TreeEditor.h"
#include "forgewriter/SmiWriter.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::clauses {
namespace {

namespace fs = std::filesystem;

// Both tests share one set of compiled modules, because compiling happens once per suite. Each
// test then builds its own Doc, imports a module, edits clauses through dialogs that are never
// shown, and exports the result for smilint.
class ClauseExport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    // RFC1213-MIB and SNMP-TARGET-MIB are the modules under test. The others are copied too, so
    // that anvil and later smilint can find definitions in the same directory.
    forgetest::CopyCorpusModules(env_->Path("src"),
                                 {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "SNMP-FRAMEWORK-MIB.mib",
                                  "SNMP-TARGET-MIB.mib", "RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib",
                                  "RFC1213-MIB.mib"});
    // What anvil printed is kept, since a failed compilation shows up only later, when
    // VltLoadModule fails and streams this text.
    compiled_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_->Path("src"), env_->Path("db")));
  }
  static void TearDownTestSuite() {
    // Modules are unloaded while the environment whose db directory they were compiled into still
    // exists.
    VltUnloadAllModules();
    delete env_;
    delete compiled_;
  }

  // A document of the module, imported as the given SMI version.
  struct Doc {
    // The answers stand in for a user. The Yes/No/Cancel question selects the version: No gives
    // SMIv1 and Yes gives SMIv2, which both tests confirm through GetSmiVersion after the import.
    // Questions with only OK get OK, and the remaining ones get Yes.
    explicit Doc(bool smiV1)
        : questions([smiV1](const Question &q) {
            if (q.buttons == QuestionButtons::kYesNoCancel) return smiV1 ? int(kAnswerNo) : int(kAnswerYes);
            return q.buttons == QuestionButtons::kOk ? int(kAnswerOk) : int(kAnswerYes);
          }) {}
    // Declaration order matters: document takes the address of questions and editor is built on
    // document, so each must be constructed after, and destroyed before, what it refers to.
    PolicyQuestions questions;
    CForgeDoc document{&questions};
    TreeEditor editor{document};

    ItemId Item(const char *name) {
      ItemId item = document.GetTreeView()->FindItemByName(name);
      // This does not stop the caller, so an unknown name goes on as kNoItem.
      EXPECT_NE(item, kNoItem) << name;
      return item;
    }
    CObjectTypeComponent *Object(const char *name) {
      // The cast yields null when the item is not an OBJECT-TYPE, which the two edit helpers check
      // before using the result.
      return dynamic_cast<CObjectTypeComponent *>(document.GetTreeView()->GetTreeItemComponent(Item(name)));
    }
    // The object's SYNTAX as the dialog builds it after drive.
    void EditSyntax(const char *name, const std::function<void(CSyntaxDlg &)> &drive) {
      CObjectTypeComponent *object = Object(name);
      ASSERT_NE(object, nullptr) << name;
      // The view is declared before the dialog because the dialog is given its address and must
      // not outlive it.
      ClauseView view{&editor, Item(name)};
      CSyntaxDlg d(object->GetSyntax(), false, &view, nullptr, nullptr);
      drive(d);
      // The dialog is never run modally; accept is called directly, as the OK button would. A
      // negative ChosenType then means that no type was accepted, and the last question asked is
      // printed as the likely reason.
      d.accept();
      ASSERT_GE(d.ChosenType(), 0) << name << " " << (questions.Asked().empty() ? "" : questions.Asked().back().text);
      object->SetSyntax(d.TakeSyntax());
    }
    // The object's DEFVAL as the dialog gives it back after drive.
    void EditDefval(const char *name, const std::function<void(CDefvalDlg &)> &drive) {
      CObjectTypeComponent *object = Object(name);
      ASSERT_NE(object, nullptr) << name;
      // The dialog works from the object's current SYNTAX, so a test that changes both clauses has
      // to call EditSyntax first. Otherwise the default would be judged against the imported type.
      CDefvalDlg d(object->GetSyntax(), false, ClauseView{&editor, Item(name)});
      // A null DEFVAL is turned into an empty text before it reaches the dialog.
      d.SetValue(object->GetDefVal() != nullptr ? object->GetDefVal() : "", object->GetDefValType(),
                 object->GetDefValEmpty());
      // Without a modal run the initialisation is called by hand, after SetValue has supplied the
      // value it starts from.
      d.OnInitDialog();
      drive(d);
      // Earlier questions are dropped so that the failure message below can only quote one asked
      // by accept.
      questions.Forget();
      d.accept();
      ASSERT_EQ(d.result(), QDialog::Accepted) << name << " "
                                               << (questions.Asked().empty() ? "" : questions.Asked().back().text);
      // Text, kind and empty flag are stored together, because the text alone does not tell a name
      // from a string or an empty list from no value.
      object->SetDefVal(d.Text().c_str(), d.Kind(), d.Empty());
    }
    std::string Export(const fs::path &file) {
      ForgeOptions options;
      // BITS is a construct of the language, not a name to import.
      options.includeBits = 0;
      SmiWriter writer(document, options, false);
      writer.SetOutputName(file.filename().string());
      std::string text;
      EXPECT_EQ(writer.GenerateSource(&text), 1);
      // The temporary stream is closed at the end of this statement, so the file is complete when
      // smilint opens it. Binary mode keeps line ends exactly as generated.
      std::ofstream(file, std::ios::binary) << text;
      return text;
    }
  };

  static std::string Smilint(const fs::path &file) {
    // The path is passed as $0 rather than pasted into the script, so the shell does not parse its
    // characters. Standard error joins standard output, so messages from either stream reach the
    // comparison.
    return kxtest::RunProgram({"/bin/sh", "-c", "exec smilint -l 2 \"$0\" 2>&1", file.string()},
                              {"SMIPATH=" + env_->Path("src").string()})
        .text;
  }

  static kxtest::TempEnvironment *env_;
  static std::string *compiled_;
};
kxtest::TempEnvironment *ClauseExport::env_ = nullptr;
std::string *ClauseExport::compiled_ = nullptr;

// For a range the two fields are the lower and upper bound; for an enumeration they are the label
// and its number. Equal bounds make a single value, so 16 and 16 are exported as 16.
void Entry(CSyntaxDlg &d, const char *first, const char *second) {
  d.FromEdit()->setText(QString::fromUtf8(first));
  d.ToEdit()->setText(QString::fromUtf8(second));
  d.AddButton()->click();
}

void ClearList(CSyntaxDlg &d) {
  d.List()->selectAll();
  // The button is tested first, so a list with nothing to remove is left alone.
  if (d.RemoveButton()->isEnabled()) d.RemoveButton()->click();
}

void ChooseExportType(CSyntaxDlg &d, const char *name) {
  const int index = d.TypeCombo()->findText(QString::fromUtf8(name));
  ASSERT_GE(index, 0) << name;
  d.TypeCombo()->setCurrentIndex(index);
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // sent by hand to let the dialog react to the new type.
  emit d.TypeCombo()->activated(index);
}

void Kind(CDefvalDlg &d, int kind, const char *text) {
  // A fatal assertion here leaves only this helper; the calling lambda and the test carry on.
  ASSERT_TRUE(d.KindRadio(kind)->isEnabled()) << kind;
  d.KindRadio(kind)->click();
  if (d.EmptyBox()->isChecked()) d.EmptyBox()->click();
  // Key events pass through the field's own input handling one character at a time, as real typing
  // does.
  QTest::keyClicks(d.ValueEdit(), QString::fromUtf8(text));
}

TEST_F(ClauseExport, SmiV2ModuleEditedThroughTheDialogsExportsClean) {
  ASSERT_TRUE(fs::exists("/usr/bin/smilint"));
  ASSERT_TRUE(VltLoadModule("SNMP-TARGET-MIB")) << *compiled_;
  Doc doc(false);
  ModuleImporter importer(doc.document);
  ASSERT_EQ(importer.ImportModule("SNMP-TARGET-MIB"), 1);
  ASSERT_EQ(doc.document.GetSmiVersion(), kSmiV2);

  // Integer32 value ranges given out of order; an integer default inside them.
  doc.EditSyntax("snmpTargetAddrRetryCount", [](CSyntaxDlg &d) {
    // The imported range has to go first, or the new entries could conflict with it.
    ClearList(d);
    Entry(d, "10", "20");
    Entry(d, "0", "5");
  });
  doc.EditDefval("snmpTargetAddrRetryCount", [](CDefvalDlg &d) { Kind(d, kDefValInteger, "3"); });
  // Unsigned32 ranges above 2147483647.
  doc.EditSyntax("snmpTargetAddrTimeout", [](CSyntaxDlg &d) {
    // The bounds exceed a signed 32-bit integer, so an unsigned base type must be chosen before
    // they are entered.
    ChooseExportType(d, "Unsigned32");
    d.KindRadio(1)->click();
    Entry(d, "3000000000", "4294967295");
    Entry(d, "0", "100");
  });
  doc.EditDefval("snmpTargetAddrTimeout", [](CDefvalDlg &d) { Kind(d, kDefValInteger, "50"); });
  // OCTET STRING sizes with a hexadecimal default.
  doc.EditSyntax("snmpTargetParamsSecurityName", [](CSyntaxDlg &d) {
    ChooseExportType(d, "OCTET STRING");
    d.KindRadio(1)->click();
    // The default 0a0b used below is two octets long, which fits the size range 0..8.
    Entry(d, "16", "16");
    Entry(d, "0", "8");
  });
  doc.EditDefval("snmpTargetParamsSecurityName", [](CDefvalDlg &d) { Kind(d, kDefValHex, "0a0b"); });
  // An INTEGER enumeration with a named default.
  doc.EditSyntax("snmpTargetParamsMPModel", [](CSyntaxDlg &d) {
    ChooseExportType(d, "INTEGER");
    d.KindRadio(2)->click();
    Entry(d, "v3", "3");
    Entry(d, "v1", "0");
  });
  doc.EditDefval("snmpTargetParamsMPModel", [](CDefvalDlg &d) {
    // Once the enumeration is stored, a name is the only kind offered, so it must be selected
    // already.
    EXPECT_TRUE(d.KindRadio(kDefValName)->isChecked());
    Kind(d, kDefValName, "v3");
  });
  // BITS: an enumerated list at once; the empty default.
  doc.EditSyntax("snmpTargetParamsSecurityLevel", [](CSyntaxDlg &d) {
    ChooseExportType(d, "BITS");
    // No kind is clicked here, since BITS offers nothing but an enumeration.
    EXPECT_TRUE(d.KindRadio(2)->isChecked());
    Entry(d, "second", "1");
    Entry(d, "first", "0");
  });
  doc.EditDefval("snmpTargetParamsSecurityLevel", [](CDefvalDlg &d) {
    d.KindRadio(kDefValName)->click();
    d.EmptyBox()->click();
  });
  // BITS names typed with a blank between them: the source takes commas only.
  doc.EditSyntax("snmpTargetParamsSecurityModel", [](CSyntaxDlg &d) {
    ChooseExportType(d, "BITS");
    Entry(d, "first", "0");
    Entry(d, "second", "1");
  });
  doc.EditDefval("snmpTargetParamsSecurityModel",
                 [](CDefvalDlg &d) { Kind(d, kDefValName, "first second"); });
  // Binary and character strings.
  doc.EditDefval("snmpTargetAddrParams", [](CDefvalDlg &d) { Kind(d, kDefValBinary, "01100001"); });
  doc.EditDefval("snmpTargetAddrTagList", [](CDefvalDlg &d) { Kind(d, kDefValString, "tag"); });
  // An object identifier by name (libsmi takes no braced value in SMIv2).
  doc.EditDefval("snmpTargetAddrTDomain", [](CDefvalDlg &d) {
    EXPECT_TRUE(d.KindRadio(kDefValName)->isChecked());
    Kind(d, kDefValName, "snmpTargetMIB");
  });
  doc.EditDefval("snmpTargetSpinLock", [](CDefvalDlg &d) { Kind(d, kDefValInteger, "0"); });
  // A counter takes no default.
  doc.EditDefval("snmpUnknownContexts", [](CDefvalDlg &d) { EXPECT_FALSE(d.ValueEdit()->isEnabled()); });

  const fs::path file = env_->Path("out") / "SNMP-TARGET-MIB";
  // An ofstream does not create directories, so the parent has to exist before Export.
  fs::create_directories(file.parent_path());
  const std::string text = doc.Export(file);
  // The expected texts are in sorted order although the ranges were entered highest first, so this
  // also checks that the dialog sorts them.
  for (const char *expected :
       {"Integer32 (0..5 | 10..20)", "Unsigned32 (0..100 | 3000000000..4294967295)",
        "OCTET STRING (SIZE (0..8 | 16))", "v1(0)", "v3(3)", "DEFVAL { {  } }", "DEFVAL { '0a0b'h }",
        "DEFVAL { '01100001'b }", "DEFVAL { \"tag\" }", "DEFVAL { v3 }", "DEFVAL { 3 }",
        "DEFVAL { snmpTargetMIB }", "DEFVAL { { first, second } }"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(Smilint(file), "") << text;
}

TEST_F(ClauseExport, SmiV1ModuleEditedThroughTheDialogsExportsClean) {
  ASSERT_TRUE(VltLoadModule("RFC1213-MIB")) << *compiled_;
  Doc doc(true);
  ModuleImporter importer(doc.document);
  ASSERT_EQ(importer.ImportModule("RFC1213-MIB"), 1);
  ASSERT_EQ(doc.document.GetSmiVersion(), kSmiV1);
  // Gauge ranges above 2147483647, an OCTET STRING size, an enumeration.
  doc.EditSyntax("ifSpeed", [](CSyntaxDlg &d) {
    // The object keeps its imported type here; only the kind is switched to ranges.
    d.KindRadio(1)->click();
    Entry(d, "3000000000", "4294967295");
    Entry(d, "0", "10");
  });
  doc.EditSyntax("ifMtu", [](CSyntaxDlg &d) {
    d.KindRadio(1)->click();
    Entry(d, "68", "65535");
  });
  doc.EditDefval("ifMtu", [](CDefvalDlg &d) { Kind(d, kDefValInteger, "1500"); });
  doc.EditSyntax("atPhysAddress", [](CSyntaxDlg &d) {
    ChooseExportType(d, "OCTET STRING");
    d.KindRadio(1)->click();
    // Two single sizes, entered as 6 and then 0, come out as SIZE (0 | 6).
    Entry(d, "6", "6");
    Entry(d, "0", "0");
  });
  // The index objects take the range SMI asks of them.
  for (const char *index : {"ifIndex", "atIfIndex", "ipNetToMediaIfIndex"})
    doc.EditSyntax(index, [](CSyntaxDlg &d) {
      d.KindRadio(1)->click();
      Entry(d, "1", "2147483647");
    });
  // The entry is added to the imported enumeration without clearing it, so the imported label up
  // is still there to serve as the default.
  doc.EditSyntax("ifAdminStatus", [](CSyntaxDlg &d) { Entry(d, "dormant", "4"); });
  doc.EditDefval("ifAdminStatus", [](CDefvalDlg &d) { Kind(d, kDefValName, "up"); });

  const fs::path file = env_->Path("out1") / "RFC1213-MIB";
  fs::create_directories(file.parent_path());
  const std::string text = doc.Export(file);
  for (const char *expected : {"Gauge (0..10 | 3000000000..4294967295)", "OCTET STRING (SIZE (0 | 6))",
                               "dormant(4)", "DEFVAL { up }", "DEFVAL { 1500 }"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(Smilint(file), "") << text;
}

}  // namespace
}  // namespace forge::clauses
