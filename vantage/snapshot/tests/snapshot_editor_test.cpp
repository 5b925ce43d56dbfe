// The snapshot file editor: edits, one rewrite, what stays, the remembered
// selection, the simulator answering the edited values, and the roads that
// write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "mimic_test_support.h"
#include "snapshot_windows_support.h"
#include "snapshotgui/FormAgentSnapshotFileEditor.h"
#include "snapshotgui/FormMimic.h"
#include "vantagecontrols/SearchDlg.h"

using namespace snaptest;

namespace {

ino_t Inode(const fs::path &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

kx::qt::TreeItem FindObject(TSnapshotTree &tree, const std::string &oid) {
  for (kx::qt::TreeItem item : tree.AllItems())
    if (tree.OidText(item) == oid) return item;
  return kx::qt::kTreeNone;
}

}  // namespace

class SnapshotEditorTest : public SnapshotTest {
 protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    file_ = env_.Path("agent.asfx");
    ASSERT_TRUE(mimicgui::WriteSnapshot(file_.string(), mimicgui::SampleObjects()));
    // The prompt: sysName-like text gets a new text, the number becomes a Gauge32.
    SnapshotWindowServices().promptBinding = [this](QWidget *, const smiOID &oid, const smiVALUE &value,
                                                    smiOID &newOid, smiVALUE &newValue) {
      ++prompts_;
      if (!nextOid_.empty()) {
        if (!TextToOid(nextOid_, &newOid)) return false;
      } else if (SnmpOidCopy(const_cast<smiOID *>(&oid), &newOid) != SNMPAPI_SUCCESS) {
        return false;
      }
      newValue = {};
      if (value.syntax == SNMP_SYNTAX_INT) {
        newValue.syntax = SNMP_SYNTAX_GAUGE32;
        newValue.value.uNumber = 4711;
      } else {
        const std::string text = "edited host";
        newValue.syntax = SNMP_SYNTAX_OCTETS;
        newValue.value.string.len = static_cast<smiUINT32>(text.size());
        newValue.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(text.size() + 1));
        memcpy(newValue.value.string.ptr, text.data(), text.size());
      }
      return true;
    };
  }
  void EditAt(TFormAgentSnapshotFileEditorDlg &editor, const std::string &oid) {
    const kx::qt::TreeItem item = FindObject(editor.Tree(), oid);
    ASSERT_NE(item, kx::qt::kTreeNone) << oid;
    editor.TreeView()->Select(item);
    ASSERT_TRUE(editor.SpeedButtonEdit()->isEnabled());
    QTest::mouseClick(editor.SpeedButtonEdit(), Qt::LeftButton);
  }
  fs::path file_;
  int prompts_ = 0;
  std::string nextOid_;  // the OID the prompt gives back; empty: the one it was given
};

TEST_F(SnapshotEditorTest, TwoEditsRewriteTheFileOnceAndMimicAnswersThem) {
  KXTEST_REQUIRE_TOOL("xmllint");
  KXTEST_REQUIRE_TOOL("snmpget");
  TAgentSnapshotSide before;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), before));
  const ino_t inode = Inode(file_);
  {
    TFormAgentSnapshotFileEditorDlg editor;
    editor.sFFileName = file_.string();
    editor.show();
    ASSERT_EQ(editor.Tree().LeftCount(), 4);
    // A group row cannot be edited.
    editor.TreeView()->Select(editor.Tree().Model().FirstChild(kx::qt::kTreeRoot));
    EXPECT_FALSE(editor.SpeedButtonEdit()->isEnabled());
    EditAt(editor, "1.3.6.1.4.1.32473.7.1.0");
    EXPECT_TRUE(editor.windowTitle().endsWith(" *"));
    EditAt(editor, "1.3.6.1.4.1.32473.7.2.0");
    EXPECT_EQ(prompts_, 2);
    TSnapshotRowTexts texts;
    ASSERT_TRUE(editor.Tree().RowTexts(editor.TreeView()->Selected(), texts));
    EXPECT_EQ(texts.value, "4711");
    EXPECT_EQ(Inode(file_), inode) << "nothing is written before Save";
    QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.bFFileModified);
  }
  EXPECT_NE(Inode(file_), inode) << "the file is replaced, not written in place";
  for (const auto &entry : fs::directory_iterator(env_.Path("")))
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", file_.string()}, 10000), 0);
  EXPECT_NE(ReadText(file_).find("<number_of_objects>4</number_of_objects>"), std::string::npos);
  TAgentSnapshotSide after;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), after));
  EXPECT_EQ(after.agentAddress, before.agentAddress);
  EXPECT_EQ(after.startTime, before.startTime);
  EXPECT_EQ(after.endTime, before.endTime);
  ASSERT_EQ(after.list.size(), before.list.size());
  for (size_t i = 0; i < after.list.size(); ++i)
    EXPECT_EQ(OidToText(after.list[i]->m_Oid), OidToText(before.list[i]->m_Oid));
  EXPECT_EQ(after.list[1]->m_Value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_GAUGE32));
  // Reopened: the edits show and the last selection is selected again.
  {
    TFormAgentSnapshotFileEditorDlg editor;
    editor.sFFileName = file_.string();
    editor.show();
    EXPECT_EQ(editor.Tree().OidText(editor.TreeView()->Selected()), "1.3.6.1.4.1.32473.7.2.0");
    TSnapshotRowTexts texts;
    ASSERT_TRUE(editor.Tree().RowTexts(FindObject(editor.Tree(), "1.3.6.1.4.1.32473.7.1.0"), texts));
    EXPECT_EQ(texts.value, "edited host");
    editor.reject();
  }
  Mimic mimic(env_.Path(""), file_.string());
  ASSERT_TRUE(mimic.WaitReady());
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-On", mimic.Target(),
                                "1.3.6.1.4.1.32473.7.1.0", "1.3.6.1.4.1.32473.7.2.0"},
                               20000, &out),
            0);
  EXPECT_NE(out.find("STRING: \"edited host\""), std::string::npos) << out;
  EXPECT_NE(out.find("Gauge32: 4711"), std::string::npos) << out;
}

// A new OID shows in the edited row (its name, Copy OID), which keeps its
// place; an OID another object already has is refused, as mimic would serve
// only the first of the two.
TEST_F(SnapshotEditorTest, AnEditedOidShowsInItsRowAndATakenOneIsRefused) {
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  nextOid_ = "1.3.6.1.4.1.32473.7.3.9";
  EditAt(editor, "1.3.6.1.4.1.32473.7.3.2");
  const kx::qt::TreeItem moved = editor.TreeView()->Selected();
  EXPECT_EQ(editor.Tree().OidText(moved), nextOid_);
  EXPECT_EQ(FindObject(editor.Tree(), "1.3.6.1.4.1.32473.7.3.2"), kx::qt::kTreeNone);
  TSnapshotRowTexts texts;
  ASSERT_TRUE(editor.Tree().RowTexts(moved, texts));
  EXPECT_NE(texts.oid.find(".9"), std::string::npos) << texts.oid;
  EXPECT_EQ(texts.value, "edited host");
  EXPECT_TRUE(dialogs.empty());

  nextOid_ = "1.3.6.1.4.1.32473.7.1.0";
  EditAt(editor, "1.3.6.1.4.1.32473.7.3.1");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Object 1.3.6.1.4.1.32473.7.1.0 is already in the agent snapshot file.");
  const kx::qt::TreeItem kept = FindObject(editor.Tree(), "1.3.6.1.4.1.32473.7.3.1");
  ASSERT_NE(kept, kx::qt::kTreeNone);
  ASSERT_TRUE(editor.Tree().RowTexts(kept, texts));
  EXPECT_EQ(texts.value, "row one");
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  TAgentSnapshotSide after;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), after));
  std::vector<std::string> oids;
  for (const auto &record : after.list) oids.push_back(OidToText(record->m_Oid));
  EXPECT_EQ(oids, (std::vector<std::string>{"1.3.6.1.4.1.32473.7.1.0", "1.3.6.1.4.1.32473.7.2.0",
                                            "1.3.6.1.4.1.32473.7.3.1", "1.3.6.1.4.1.32473.7.3.9"}));
}

// A file may hold an OID twice (a walk of an agent that repeats itself);
// a new value for one of the two, its OID kept, is an edit like any other.
TEST_F(SnapshotEditorTest, AValueOfAnOidTheFileHoldsTwiceCanBeEdited) {
  auto objects = mimicgui::SampleObjects();
  objects.push_back(objects[0]);
  objects.back().text = "second copy";
  ASSERT_TRUE(mimicgui::WriteSnapshot(file_.string(), objects));
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  EditAt(editor, "1.3.6.1.4.1.32473.7.1.0");
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(editor.bFFileModified);
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  TAgentSnapshotSide after;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), after));
  ASSERT_EQ(after.list.size(), 5u);
  std::vector<std::string> texts;
  for (size_t i : {size_t{0}, size_t{4}}) {
    EXPECT_EQ(OidToText(after.list[i]->m_Oid), "1.3.6.1.4.1.32473.7.1.0");
    const smiOCTETS &octets = after.list[i]->m_Value.value.string;
    texts.emplace_back(reinterpret_cast<const char *>(octets.ptr), octets.len);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"edited host", "second copy"}));
}

// An OID written with a leading dot, as the simulator serves it, is read;
// an object without a readable binding is not shown, and a save that would
// drop it asks first: No keeps the file as it is and the editor open.
TEST_F(SnapshotEditorTest, ASaveThatWouldDropUnreadObjectsAsksFirst) {
  const std::string text =
      "<korinex_vantage_agent_snapshot version=\"1.0\"><general/><objects>\n"
      "<object><vb oid=\"1.3.6.1.4.1.32473.7.1.0\" syntax=\"octets\">simulated host</vb></object>\n"
      "<object><vb oid=\".1.3.6.1.4.1.32473.7.2.0\" syntax=\"int32\">42</vb></object>\n"
      "<object><vb oid=\"1.3.6.1.4.1.32473.7.3.0\">no syntax</vb></object>\n"
      "</objects></korinex_vantage_agent_snapshot>\n";
  std::ofstream(file_) << text;
  TAgentSnapshotSide loaded;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), loaded));
  ASSERT_EQ(loaded.list.size(), 2u);
  EXPECT_EQ(OidToText(loaded.list[1]->m_Oid), "1.3.6.1.4.1.32473.7.2.0");
  EXPECT_EQ(loaded.unreadObjects, 1);

  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  EditAt(editor, "1.3.6.1.4.1.32473.7.1.0");
  answers = {kx::qt::IDNO};
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(
      dialogs[0],
      "1 object(s) of the file could not be read and are not shown; saving writes the file without them. "
      "Save anyway?");
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(ReadText(file_), text);
  answers = {kx::qt::IDYES};
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  TAgentSnapshotSide after;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), after));
  ASSERT_EQ(after.list.size(), 2u);
  EXPECT_EQ(OidToText(after.list[1]->m_Oid), "1.3.6.1.4.1.32473.7.2.0");
  EXPECT_EQ(after.list[1]->m_Value.value.sNumber, 42);
  EXPECT_EQ(after.unreadObjects, 0);
}

TEST_F(SnapshotEditorTest, SaveWithoutAnEditWritesNothing) {
  const ino_t inode = Inode(file_);
  const std::string text = ReadText(file_);
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_FALSE(editor.bFFileModified);
  EXPECT_EQ(Inode(file_), inode);
  EXPECT_EQ(ReadText(file_), text);
}

// The editor comes back where it was left, at the size it had.
TEST_F(SnapshotEditorTest, TheEditorKeepsItsPlaceAndSize) {
  {
    TFormAgentSnapshotFileEditorDlg editor;
    editor.sFFileName = file_.string();
    editor.show();
    editor.move(57, 63);
    editor.resize(610, 420);
    editor.hide();
  }
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(ini.ReadInteger("Layouts\\AgentSnapshotFileEditor", "Left", 0), 57);
  EXPECT_EQ(ini.ReadInteger("Layouts\\AgentSnapshotFileEditor", "Top", 0), 63);
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  EXPECT_EQ(editor.pos(), QPoint(57, 63));
  EXPECT_EQ(editor.size(), QSize(610, 420));
  editor.hide();
}

TEST_F(SnapshotEditorTest, ABinaryFileFailsToLoadAndIsNeverWritten) {
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadAgentSnapshotXml(file_.string(), side));
  const fs::path binary = env_.Path("agent.asf");
  ASSERT_TRUE(SaveFileBinary(binary.string(), side).ok);
  const std::string bytes = ReadText(binary);
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = binary.string();
  editor.show();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Error loading file " + binary.string() + ".");
  EXPECT_EQ(editor.Tree().Model().Count(), 0);
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  EXPECT_FALSE(editor.bFFileModified);
  EXPECT_EQ(ReadText(binary), bytes);
}

TEST_F(SnapshotEditorTest, AFailedWriteKeepsTheEditorOpenWithItsEdits) {
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  EditAt(editor, "1.3.6.1.4.1.32473.7.2.0");
  // The file's place is taken by a folder: the rename over it fails.
  fs::remove(file_);
  fs::create_directories(file_ / "inside");
  QTest::mouseClick(editor.ButtonSave(), Qt::LeftButton);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Agent snapshot file \"" + file_.string() + "\" save error!");
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(editor.bFFileModified);
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

TEST_F(SnapshotEditorTest, EscCancelsAndCopyOidKeepsItsItemWithoutTheKey) {
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = file_.string();
  editor.show();
  QMenu *menu = editor.TreeView()->PopupMenu();
  EXPECT_EQ(menu->actions().value(0)->text(), "Edit");
  ASSERT_TRUE(menu->actions().contains(editor.TreeView()->ActionCopyOid));
  EXPECT_TRUE(editor.TreeView()->ActionCopyOid->shortcut().isEmpty());
  editor.TreeView()->TreeView()->setFocus();
  QTest::keyClick(editor.TreeView()->TreeView(), Qt::Key_Escape);
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(SnapshotEditorTest, TheSimulatorWindowOpensTheEditor) {
  TMimicWindowServices services;
  services.showTaskDialog = [](const kx::qt::TaskDialogSpec &, QWidget *) { return int(kx::qt::IDCANCEL); };
  TFormMimic mimic(nullptr, services);
  mimic.show();
  mimic.EditAgentSnapshot()->setText(QString::fromStdString(file_.string()));
  ASSERT_TRUE(mimic.SpeedButtonEdit()->isEnabled());
  QString caption;
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *editor = dynamic_cast<TFormAgentSnapshotFileEditorDlg *>(window);
    if (editor) {
      caption = editor->windowTitle();
      editor->ButtonCancel()->click();
    } else {
      window->close();
    }
  });
  mimic.SpeedButtonEditClick();
  EXPECT_EQ(caption, QString::fromStdString("Agent Snapshot File Editor - " + file_.string()));
}

TEST_F(SnapshotEditorTest, LoadingAThousandObjectsMovesTheProgressEverySixteenthAndFlushesEvery256th) {
  const fs::path big = env_.Path("big.asfx");
  ASSERT_TRUE(mimicgui::WriteSnapshot(big.string(), mimicgui::NumberedObjects(1000)));
  // The main window's batched output: each flush is an unlock followed by
  // a lock, so the batching depth ends where it started.
  struct BatchingMain : IQueryMainWindow {
    std::vector<char> calls;
    void LockRichControlUpdates() override { calls.push_back('L'); }
    void UnlockRichControlUpdates() override { calls.push_back('U'); }
  } main;
  SetQueryMainWindow(&main);
  TFormAgentSnapshotFileEditorDlg editor;
  editor.sFFileName = big.string();
  editor.show();
  SetQueryMainWindow(&window_);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(editor.Side().list.size(), 1000u);
  EXPECT_EQ(editor.ProgressSteps(), 62);
  EXPECT_EQ(main.calls, (std::vector<char>{'U', 'L', 'U', 'L', 'U', 'L'}));
  // The progress window went with the load.
  for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TSearchDlg *>(w), nullptr);
}
