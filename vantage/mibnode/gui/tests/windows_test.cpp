// The MIB node windows driven as a user would: the value pickers, the
// instance prompt, the OID selection dialog with its find, and the node
// properties window with its module box and printing.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>

#include "common/MibNodeHelpers.h"
#include "common/MibServices.h"
#include "mibnode_gui_support.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "testsupport/run_program.h"
#include "tools_module.h"

namespace {

namespace fs = std::filesystem;

// Fixture of the window tests. The node properties window comes from FormNodeInfo() and is not
// owned by a test, so tests that open it hide it again before they end; one test below relies on
// finding it hidden with no node.
class NodeWindows : public nodetest::WindowsTest {
 protected:
  void SetUp() override {
    nodetest::WindowsTest::SetUp();
    MIBTEST_REQUIRE_CORPUS();
  }
  // Looks the node up afresh by name, which may be qualified as MODULE.name where two modules
  // define the same label. It uses EXPECT because the fatal ASSERT macros need a void function, so
  // after a miss the test runs on with a null node.
  static hVltNode Node(const std::string &name) {
    hVltNode node = VltMapStrToNode(name.c_str());
    EXPECT_NE(node, nullptr) << name;
    return node;
  }
};

// Returns the labels in list order, so comparing two results compares the order of the entries as
// well as their check marks.
std::vector<std::string> CheckedLabels(QListWidget *list) {
  std::vector<std::string> labels;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) labels.push_back(list->item(i)->text().toStdString());
  return labels;
}

// Only sets check marks and never clears one, so calls add up. Callers include the opening
// parenthesis in the prefix: "b1(" cannot match "b16(", while plain "b1" would.
void Check(QListWidget *list, const QString &prefix) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().startsWith(prefix)) list->item(i)->setCheckState(Qt::Checked);
}

// ---- pickers ---------------------------------------------------------------------

TEST_F(NodeWindows, BitsPickerOnNetSnmpModuleModes) {
  mibtest::LoadOnly({"SNMPv2-MIB", "NET-SNMP-AGENT-MIB"});
  TPickUpValueBitsDlg picker;
  picker.SetCurrentValue("");
  picker.SetCaptionOid("1.3.6.1.4.1.8072.1.2.1.1.5.0.10.1.3.6.1.2.1.1.127");
  picker.SetNode(Node("nsModuleModes"));
  picker.show();
  // With a start position of 0, rfind can match only at the very beginning, so this is a
  // starts-with test. The instance that follows the dot is left unchecked.
  EXPECT_EQ(picker.windowTitle().toStdString().rfind("Select Bits Value For nsModuleModes.", 0), 0u);
  ASSERT_EQ(picker.List()->count(), 3);
  EXPECT_EQ(picker.List()->item(0)->text(), "getAndGetNext(0)");
  EXPECT_EQ(picker.Label()->text(), "Values from: nsModuleModes");
  Check(picker.List(), "set(");
  Check(picker.List(), "getBulk(");
  picker.OKBtnClick();
  // Bit n is 0x80 >> n%8 of octet n/8: bit 1 gives 0x40 and bit 2 gives 0x20, together 0x60. The
  // leading "# " marks the text as an octet list, which is what lets the next picker read it back.
  EXPECT_EQ(picker.sValue, "# 0x60");

  // Given its own result, a new picker checks the same bits.
  TPickUpValueBitsDlg again;
  again.SetCurrentValue(picker.sValue);
  again.SetNode(Node("nsModuleModes"));
  again.show();
  EXPECT_EQ(CheckedLabels(again.List()), (std::vector<std::string>{"set(1)", "getBulk(2)"}));
}

TEST_F(NodeWindows, BitsPickerOnOddBitNumbers) {
  toolstest::LoadToolsModules();
  // Bit 9 falls in octet 1 as 0x80 >> 1 = 0x40, so a zero octet precedes it; bit 16 is the top bit
  // of octet 2, so two do. The length follows the highest named bit, not the highest checked one,
  // so the last row, with nothing checked, still gives one zero octet instead of an empty text.
  struct Row {
    const char *node, *check, *result;
  } rows[] = {{"kxBits019", "b9(", "# 0x00 0x40"},
              {"kxBits0516", "b16(", "# 0x00 0x00 0x80"},
              {"kxBits", nullptr, "# 0x00"}};
  for (const Row &row : rows) {
    TPickUpValueBitsDlg picker;
    picker.SetNode(Node(row.node));
    picker.show();
    if (row.check) Check(picker.List(), row.check);
    picker.OKBtnClick();
    EXPECT_EQ(picker.sValue, row.result) << row.node;
    TPickUpValueBitsDlg again;
    again.SetCurrentValue(picker.sValue);
    again.SetNode(Node(row.node));
    again.show();
    // Compares with the first picker's own check marks instead of fixed labels, so the round trip
    // is also tested for the row where nothing is checked.
    EXPECT_EQ(CheckedLabels(again.List()), CheckedLabels(picker.List())) << row.node;
  }
  // Names from a convention: the label says so and the info node is the convention.
  TPickUpValueBitsDlg convention;
  convention.SetNode(Node("kxConventionFlags"));
  convention.show();
  EXPECT_EQ(convention.Label()->text(), "Values from: KxToolsFlags (Textual convention)");
  EXPECT_NE(convention.InfoNode(), Node("kxConventionFlags"));
}

TEST_F(NodeWindows, ValuePickerNumbersAndPreselection) {
  toolstest::LoadToolsModules();
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB", "SNMP-COMMUNITY-MIB", "KX-NODE-TOOLS-TEST-MIB"});
  TPickUpValueDlg status;
  status.SetCurrentValue("2");
  status.SetCaptionOid("1.3.6.1.2.1.2.2.1.7.3");
  status.SetNode(Node("ifAdminStatus"));
  status.show();
  // The caption OID is the column 1.3.6.1.2.1.2.2.1.7 followed by instance 3; the known part is
  // shown as the node's name and the rest stays behind the dot.
  EXPECT_EQ(status.windowTitle(), "Select Value For ifAdminStatus.3");
  EXPECT_EQ(status.List()->currentText(), "down(2)");
  status.OKBtnClick();
  EXPECT_EQ(status.sValue, "2");
  EXPECT_EQ(status.nSyntax, 2u);

  TPickUpValueDlg label;
  label.SetCurrentValue("down");
  label.SetNode(Node("ifAdminStatus"));
  label.show();
  // The current value is matched by number only. "down" is the label of an entry but no number, so
  // the first entry stays selected, not down(2).
  EXPECT_EQ(label.List()->currentIndex(), 0);

  TPickUpValueDlg negative;
  negative.SetNode(Node("kxSignedEnum"));
  negative.show();
  negative.List()->setCurrentIndex(negative.List()->findText("minus(-5)"));
  negative.OKBtnClick();
  // The number must be written as signed: the same 32 bits printed as unsigned would give
  // 4294967291, which is not the value the enumeration names.
  EXPECT_EQ(negative.sValue, "-5");

  // Without a number to preselect, the first entry stays selected, even
  // where the enumeration names -1; a negative number selects its entry.
  struct Preselect {
    std::string node, current, selected;
  } preselects[] = {
      {"kxStatusEnum", "", "ok(1)"},         {"kxStatusEnum", "down", "ok(1)"},
      {"kxStatusEnum", "-7", "ok(1)"},       {"kxStatusEnum", "2", "failed(2)"},
      {"kxStatusEnum", "-1", "unknown(-1)"}, {"kxSignedEnum", "2", "two(2)"},
      {"kxSignedEnum", "-5", "minus(-5)"},
  };
  // Numbers are compared as 32 bits: "-1" becomes 0xFFFFFFFF and finds unknown(-1), while "-7"
  // becomes 0xFFFFFFF9, which no entry of kxStatusEnum has. Text that is no number must count as
  // no match at all; if it were turned into -1, both "" and "down" would select unknown(-1).
  for (const auto &p : preselects) {
    TPickUpValueDlg picker;
    picker.SetCurrentValue(p.current);
    picker.SetNode(Node(p.node));
    picker.show();
    EXPECT_EQ(picker.List()->currentText().toStdString(), p.selected) << p.node << " '" << p.current << "'";
  }

  TPickUpValueDlg storage;
  storage.SetNode(Node("SNMP-COMMUNITY-MIB.snmpCommunityStorageType"));
  storage.show();
  EXPECT_EQ(storage.Label()->text(), "Values from: StorageType (Textual convention)");
}

// ---- instance prompt ----------------------------------------------------------------------

TEST_F(NodeWindows, InstancePromptChecksAndRemembers) {
  mibtest::LoadOnly({"SNMPv2-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-COMMUNITY-MIB"});
  // The three ways to be malformed: an empty part between two dots, a leading dot, and parts that
  // are not decimal numbers.
  for (const char *text : {"1..2", ".1", "a.b"}) {
    TFormPromptInstanceDlg prompt;
    prompt.show();
    prompt.TextBox()->setEditText(text);
    // Cleared so that the comparison below proves that this click raised exactly one message, with
    // nothing left over from an earlier one.
    messages_.clear();
    EXPECT_FALSE(prompt.OKBtnClick()) << text;
    EXPECT_EQ(messages_, std::vector<std::string>{kInvalidInstanceMessage});
    EXPECT_NE(prompt.result(), QDialog::Accepted);
  }
  // An empty text is a valid instance and is accepted like the numeric ones. The text comes back
  // in sText just as it was typed.
  for (const char *text : {"0", "1.3.6", "255.255", ""}) {
    TFormPromptInstanceDlg prompt;
    prompt.show();
    prompt.TextBox()->setEditText(text);
    EXPECT_TRUE(prompt.OKBtnClick()) << text;
    EXPECT_EQ(prompt.sText, text);
  }
  {
    TFormPromptInstanceDlg prompt;
    prompt.show();
    prompt.TextBox()->setEditText("2.5");
    // Leaving by reject() still records the typed text. The block destroys this prompt before the
    // next one is created, so the "2.5" found below must have been kept outside the dialog object.
    prompt.reject();
  }
  TFormPromptInstanceDlg next;
  next.show();
  EXPECT_EQ(next.TextBox()->currentText(), "2.5");
  EXPECT_FALSE(next.IndexesGroup()->isVisible());

  TFormPromptInstanceDlg rows;
  // The index group needs both the flag and the table entry node, set before show(). isVisible()
  // is true only when the parent window is shown too, which is why the prompt is opened before the
  // group is checked here and above.
  rows.bShowIndexes = true;
  rows.hVltTableEntryNode = Node("snmpCommunityEntry");
  rows.show();
  EXPECT_TRUE(rows.IndexesGroup()->isVisible());
  EXPECT_EQ(rows.IndexesGroup()->title(), " Index of snmpCommunityEntry ");
  ASSERT_EQ(rows.Indexes()->topLevelItemCount(), 1);
  EXPECT_EQ(rows.Indexes()->topLevelItem(0)->text(0), "snmpCommunityIndex (Implied)");
  EXPECT_EQ(rows.Indexes()->topLevelItem(0)->text(1), "SnmpAdminString");
}

// ---- OID selection --------------------------------------------------------------------------

// The dialog's tree labels its nodes as the main window's tree does, by the
// first label preference that applies; what it returns is unchanged.
TEST_F(NodeWindows, OidSelectionLabelsFollowTheTreePreferences) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-MIB"});
  struct Labels : IMibPreferences {
    bool withOid = false, withNumber = false, oidsOnly = false;
    bool ArborShowNameWithOid() const override { return withOid; }
    bool ArborShowNameWithLastOidNumber() const override { return withNumber; }
    bool ArborShowOids() const override { return oidsOnly; }
  } labels;
  SetMibPreferences(&labels);
  // The third case sets two flags to fix their precedence: the full OID in parentheses wins over
  // the last number alone. With oidsOnly the name is dropped altogether.
  struct Case {
    bool withOid, withNumber, oidsOnly;
    const char *label;
  } cases[] = {{false, false, false, "sysDescr"},
               {false, true, false, "sysDescr (1)"},
               {true, true, false, "sysDescr (1.3.6.1.2.1.1.1)"},
               {false, false, true, "1.3.6.1.2.1.1.1"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    // The flags are changed before the dialog is created, so its tree takes its labels from this
    // case; a new dialog per case keeps labels of the previous one out of the result.
    labels.withOid = c.withOid, labels.withNumber = c.withNumber, labels.oidsOnly = c.oidsOnly;
    TOidSelectDlg dialog;
    dialog.sOid = "1.3.6.1.2.1.1.1.0";
    dialog.show();
    ASSERT_NE(dialog.Tree()->currentItem(), nullptr);
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0).toStdString(), c.label);
    ASSERT_TRUE(dialog.OKBtnClick());
    // The wanted OID ended in instance 0, but sOid returns the node's own OID. The instance part
    // is handed back separately in sIndex.
    EXPECT_EQ(dialog.sOid, "1.3.6.1.2.1.1.1");
  }
  SetMibPreferences(nullptr);
}

TEST_F(NodeWindows, OidSelectionPreselectsAndReturns) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-MIB", "RFC1213-MIB"});
  {
    TOidSelectDlg dialog;
    // This is the ifDescr column 1.3.6.1.2.1.2.2.1.2 with instance 3 behind it. No node exists
    // that deep, so the deepest node on the path is selected, and its overlay shows that the
    // wanted OID reaches below it.
    dialog.sOid = "1.3.6.1.2.1.2.2.1.2.3";
    dialog.show();
    QTreeWidgetItem *item = dialog.Tree()->currentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), "ifDescr");
    EXPECT_EQ(item->data(0, kTreeOverlayRole).toInt(), 3);
    EXPECT_EQ(dialog.windowTitle(), "Select Object Identifier - ifDescr - 1.3.6.1.2.1.2.2.1.2");
    // Properties names the node it shows, also the next one with "Smart
    // update" off (the caption stayed on the first).
    dialog.PropertiesClick();
    ASSERT_NE(FormNodeInfo(), nullptr);
    EXPECT_TRUE(FormNodeInfo()->windowTitle().endsWith("ifDescr"))
        << FormNodeInfo()->windowTitle().toStdString();
    // The mnemonic "&" may stand anywhere in a button text, so it is removed before the
    // comparison; text() returns a copy, and the box keeps its caption. The assertion after the
    // loop proves that the box was found and switched off.
    for (auto *box : FormNodeInfo()->findChildren<QCheckBox *>())
      if (box->text().remove('&').startsWith("Smart")) box->setChecked(false);
    ASSERT_FALSE(FormNodeInfo()->SmartUpdate());
    dialog.Tree()->setCurrentItem(item->parent());
    dialog.PropertiesClick();
    EXPECT_TRUE(FormNodeInfo()->windowTitle().endsWith("ifEntry"))
        << FormNodeInfo()->windowTitle().toStdString();
    FormNodeInfo()->hide();
    // Goes back to the column, because OK returns whatever item is current at that moment, not the
    // one preselected when the dialog opened.
    dialog.Tree()->setCurrentItem(item);
    // Index discovery stays off until the table index window is installed.
    EXPECT_FALSE(dialog.RunIndexDiscovery()->isEnabled());
    ASSERT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(dialog.sOid, "1.3.6.1.2.1.2.2.1.2");
    // A column returns an empty index even though the wanted OID carried instance 3: the index
    // comes from the kind of node, and the instance asked for is not passed on.
    EXPECT_EQ(dialog.sIndex, "");
    // The mark leaves with the selection.
    dialog.Tree()->setCurrentItem(item->parent());
    EXPECT_NE(item->data(0, kTreeOverlayRole).toInt(), 3);
  }
  {
    TOidSelectDlg dialog;
    dialog.sOid = "1.3.6.1.2.1.1.4";
    dialog.show();
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "sysContact");
    // Here the wanted OID is the node's own, with nothing below it, so the item must be selected
    // without the overlay. As a scalar it returns the index "0", although no instance was given.
    EXPECT_NE(dialog.Tree()->currentItem()->data(0, kTreeOverlayRole).toInt(), 3);
    ASSERT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(dialog.sOid, "1.3.6.1.2.1.1.4");
    EXPECT_EQ(dialog.sIndex, "0");
    dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
    ASSERT_TRUE(dialog.OKBtnClick());
    EXPECT_EQ(dialog.sOid, "0");
  }
  {
    TOidSelectDlg dialog;
    // sOid takes precedence over sOidSelectChoice when both are set; the block after this one
    // shows the choice deciding where sOid is left empty.
    dialog.sOidSelectChoice = "1.3.6.1.4.1";
    dialog.sOid = "1.3.6.1.2.1.2.2";
    dialog.show();
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "ifTable");
  }
  {
    TOidSelectDlg dialog;
    dialog.sOidSelectChoice = "1.3.6.1.4.1";
    dialog.show();
    EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "enterprises");
  }
}

TEST_F(NodeWindows, TrapTreeReturnsTheTrapNumber) {
  mibtest::LoadOnly({"RFC1155-SMI", "RFC1213-MIB", "STANDARD-MIB"});
  char name[1024];
  std::vector<std::string> traps;
  // The index runs from 0 until the call returns false. The same buffer is refilled on each round,
  // so the name is copied into a string before the next call.
  for (int i = 0; VltEnumTrap(i, name, sizeof name); ++i) traps.push_back(std::string(name));
  ASSERT_FALSE(traps.empty());
  TOidSelectDlg dialog;
  dialog.bSelectTraps = true;
  dialog.bDisableIndexDiscovery = true;
  dialog.sOidSelectChoice = "1.3.6.1.4.1";
  dialog.show();
  QTreeWidgetItem *root = dialog.Tree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "SNMPv1 Traps");
  QTreeWidgetItem *found = nullptr;
  std::string tree;
  // Walks the tree from the root until NextTreeItem returns null. The labels are gathered only so
  // that a failed search can print what the tree held beside what the database listed.
  for (QTreeWidgetItem *i = root; i; i = NextTreeItem(dialog.Tree(), i, true)) {
    tree += i->text(0).toStdString() + " ";
    if (i->text(0) == "warmStart") found = i;
  }
  std::string names;
  for (const std::string &t : traps) names += t + " ";
  ASSERT_NE(found, nullptr) << tree << " / " << names;
  EXPECT_EQ(found->parent()->data(0, kTreeImageRole).toInt(), 16);
  dialog.Tree()->setCurrentItem(found);
  ASSERT_TRUE(dialog.OKBtnClick());
  // In trap mode sOid carries the trap's number instead of an object identifier; warmStart is
  // generic trap 1 of SNMPv1.
  EXPECT_EQ(dialog.sOid, "1");
  // Only traps whose global name carries the marker are listed.
  int listed = 0;
  for (QTreeWidgetItem *i = root; i; i = NextTreeItem(dialog.Tree(), i, true))
    if (i->data(0, kTreeImageRole).toInt() == 26) ++listed;
  int marked = 0;
  for (const std::string &t : traps) marked += !TrapModuleOfName(t).empty();
  EXPECT_EQ(listed, marked) << names;
}

TEST_F(NodeWindows, FindDownUpWithoutWrap) {
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  TOidSelectDlg dialog;
  dialog.sOid = "1.3.6.1.2.1.1";
  dialog.show();
  ASSERT_EQ(dialog.Tree()->currentItem()->text(0), "system");
  // The options are down, matchCase and wholeWord in that order. This search runs downward,
  // ignores case and accepts a part of a label, so the upper-case text finds sysDescr.
  dialog.FindDialogArborViewFind("SYSDESCR", {true, false, false});
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "sysDescr");
  // A search starts beyond the current item. Otherwise this repeat would find sysDescr itself
  // again and report success instead of the message.
  dialog.FindDialogArborViewFind("SYSDESCR", {true, false, false});
  // No wrap: the last match stays selected and the message tells.
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "sysDescr");
  EXPECT_EQ(messages_.back(), "Search string 'SYSDESCR' not found.");
  dialog.FindDialogArborViewFind("system", {false, true, true});
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "system");
  // OID mode, downward: the OID itself or one continuing with a dot.
  dialog.FindDialogArborViewFind("1.3.6.1.2.1.2.2", {true, true, false});
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "ifTable");
  dialog.FindDialogArborViewFind("1.3.6.1.2.1.2.2", {true, true, false});
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "ifEntry");
  // Upward, with blanks around the text: the item above, not the entry's columns below.
  dialog.FindDialogArborViewFind(" ifNumber ", {false, true, true});
  EXPECT_EQ(dialog.Tree()->currentItem()->text(0), "ifNumber");
}

// ---- node properties ---------------------------------------------------------------------------

TEST_F(NodeWindows, NodePropertiesTextColoursAndModuleBox) {
  toolstest::LoadToolsModules();
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  // A hidden window ignores the handle.
  info->SetNodeInfoHandle(Node("kxTexts"));
  EXPECT_EQ(info->CurrentNode(), nullptr);
  info->show();
  info->SetNodeInfoHandle(Node("kxTexts"));
  const QString text = info->Text()->toPlainText();
  EXPECT_TRUE(text.startsWith("Name:\tkxTexts\nType:\tOBJECT-TYPE\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Braces { and } and a \\ stay."));
  // The deprecated status in red.
  QTextDocument *document = info->Text()->document();
  bool red = false;
  // Colour belongs to a text fragment, not to the block, so the fragments of the "Status:" line
  // are searched for the one holding the value. Finding the word alone would not prove how it is
  // drawn.
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (!block.text().startsWith("Status:")) continue;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().text().contains("deprecated"))
        red = it.fragment().charFormat().foreground().color() == QColor(255, 0, 0);
  }
  EXPECT_TRUE(red);
  EXPECT_FALSE(info->Modules()->isEnabled());

  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
  info->SetNodeInfoHandle(Node("SNMPv2-MIB.sysContact"));
  // Both loaded modules define sysContact, so the box has a choice to offer. Selecting the other
  // entry must change the text without adding entries, which the count of exactly 2 afterwards
  // checks.
  ASSERT_GE(info->Modules()->count(), 2);
  EXPECT_TRUE(info->Modules()->isEnabled());
  EXPECT_EQ(info->Modules()->currentText(), "SNMPv2-MIB");
  info->Modules()->setCurrentIndex(info->Modules()->findText("RFC1213-MIB"));
  EXPECT_TRUE(info->Text()->toPlainText().contains("Module:\tRFC1213-MIB"));
  EXPECT_EQ(info->Modules()->count(), 2);
  // The modules unloaded and loaded again under the open window: its node is
  // found anew, and the box still shows the definition it names.
  ASSERT_TRUE(UnloadAllMibModules());
  // The modules come back in the opposite order, so a plain look-up of the name could settle on
  // the other definition. The window must return to the RFC1213-MIB one chosen before; node
  // handles from before the unload cannot be used for that.
  mibtest::LoadOnly({"RFC1213-MIB", "SNMPv2-MIB"});
  ASSERT_NE(info->CurrentNode(), nullptr);
  EXPECT_EQ(info->CurrentNode(), Node("RFC1213-MIB.sysContact"));
  info->Modules()->setCurrentIndex(info->Modules()->findText("SNMPv2-MIB"));
  EXPECT_TRUE(info->Text()->toPlainText().contains("Module:\tSNMPv2-MIB"))
      << info->Text()->toPlainText().toStdString();
  ASSERT_TRUE(UnloadAllMibModules());
  EXPECT_EQ(info->CurrentNode(), nullptr);
  // With no modules loaded the selection has nothing to look up, so the window keeps the text it
  // showed last instead of clearing it.
  info->Modules()->setCurrentIndex(info->Modules()->findText("RFC1213-MIB"));
  EXPECT_TRUE(info->Text()->toPlainText().contains("Module:\tSNMPv2-MIB"));
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});

  // An unknown name is no error: the window replaces its text with a fixed line and disables the
  // module box, so no choice from the previous node remains usable.
  info->SetNodeInfo("no-such-node");
  EXPECT_EQ(info->Text()->toPlainText(), "No information.");
  EXPECT_FALSE(info->Modules()->isEnabled());
  info->hide();
}

// The settings take any 32-bit first tab stop: the five stops stay at one,
// one and a quarter ... two times it, however large it is.
TEST_F(NodeWindows, NodePropertiesTabStopsFollowTheFirstTabSetting) {
  toolstest::LoadToolsModules();
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  const TNodeInfoPreferences before = NodeInfoPreferences();
  for (const int twips : {2240, 1440, 1000000000, 2147483647}) {
    // Starts from the saved settings on each round, so only the two first-tab fields differ. The
    // settings are applied before the node is set, and the window is shown first because it
    // ignores a handle while hidden.
    TNodeInfoPreferences preferences = before;
    preferences.firstTabOverride = true;
    preferences.firstTabTwips = twips;
    SetNodeInfoPreferences(preferences);
    info->show();
    info->SetNodeInfoHandle(Node("kxTexts"));
    const QList<QTextOption::Tab> tabs = info->Text()->document()->begin().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 5) << twips;
    const int dpi = info->Text()->logicalDpiX() > 0 ? info->Text()->logicalDpiX() : 96;
    for (int i = 0; i < 5; ++i) {
      // A twip is 1/1440 inch, so at 96 dpi a first stop of 1440 gives 96, 120, 144, 168 and 192
      // pixels. The product needs 64 bits, since 2147483647 * 8 does not fit in 32. The division
      // by 4 is a whole-number one and drops the remainder before the scaling: 2147483647 * 5 / 4
      // counts as 2684354558.
      const double expected = static_cast<double>(static_cast<int64_t>(twips) * (4 + i) / 4) * dpi / 1440.0;
      EXPECT_DOUBLE_EQ(tabs[i].position, expected) << twips << " stop " << i;
    }
    info->hide();
  }
  SetNodeInfoPreferences(before);
}

TEST_F(NodeWindows, NodePropertiesPrintToPdf) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  mibtest::LoadOnly({"SNMPv2-MIB", "SNMP-VIEW-BASED-ACM-MIB"});
  TFormNodeInfo *info = FormNodeInfo();
  info->show();
  info->SetNodeInfo("SNMP-VIEW-BASED-ACM-MIB.vacmViewTreeFamilyTable");  // a description of several pages
  const fs::path pdf = mibtest::TMibEnvironment::Path("node.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  info->Print(printer);
  ASSERT_TRUE(fs::exists(pdf));
  // The final "-" sends the extracted text to standard output, where RunProgram picks it up. The
  // node needs a description longer than one page, because the page range test below prints page 2
  // alone.
  const std::string text = kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"}).text;
  EXPECT_NE(text.find("vacmViewTreeFamilyTable"), std::string::npos);
  EXPECT_NE(text.find("MIB Database: SNMP-VIEW-BASED-ACM-MIB"), std::string::npos) << text;
  EXPECT_NE(text.find("Korinex Vantage"), std::string::npos);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);
  // A range chosen in the print dialog prints those pages only, under their own numbers.
  const fs::path second = mibtest::TMibEnvironment::Path("node-page2.pdf");
  printer.setOutputFileName(QString::fromStdString(second.string()));
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 2);
  info->Print(printer);
  const std::string page = kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", second.string(), "-"}).text;
  EXPECT_EQ(page.find("Page 1"), std::string::npos) << page;
  EXPECT_NE(page.find("Page 2"), std::string::npos) << page;
  // The line end belongs to the search text: without it, a count such as 10 or 12 would match as
  // well.
  EXPECT_NE(kxtest::RunProgram({"/usr/bin/pdfinfo", second.string()}).text.find("Pages:           1\n"),
            std::string::npos);
  // A range past the last page gives no file rather than a blank page.
  const fs::path past = mibtest::TMibEnvironment::Path("node-page50.pdf");
  printer.setOutputFileName(QString::fromStdString(past.string()));
  // The printer is reused and still in page range mode from the step above, so only the limits and
  // the file name change.
  printer.setFromTo(50, 52);
  info->Print(printer);
  EXPECT_FALSE(fs::exists(past));
  info->hide();
}

}  // namespace
