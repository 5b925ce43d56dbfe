// The value settings in the running program: the formatting settings reach
// the results pane and the shared value formatter of the other windows, the
// search through registered but unloaded modules runs for the pane's
// bindings (prompt, load, cancel), and Ctrl on "Refresh" makes the database
// read the registrations afresh.
#include <sys/stat.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/UnloadedMibResolving.h"
#include "kxqt/Commands.h"
#include "main/MibModuleLists.h"
#include "mib_test_support.h"
#include "monitor/MonitorHook.h"
#include "preferences/PreferencesDlg.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshotgui/FormAgentSnapshotFileEditor.h"
#include "tablegui/FormTableIndex.h"
#include "window_support.h"

namespace {

using namespace wintest;

const std::vector<std::string> kRenderModules = {"SNMPv2-SMI", "SNMPv2-TC",        "SNMPv2-CONF",
                                                 "SNMPv2-MIB", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"};

// The result points into the vector and copies nothing, so the vector must outlive it and must not
// grow meanwhile. The non-const reference keeps a temporary from being passed.
smiVALUE Octets(smiUINT32 syntax, std::vector<BYTE> &bytes) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.string = {static_cast<smiUINT32>(bytes.size()), bytes.data()};
  return v;
}

// An Opaque wrapping of a float or a double, most significant octet first.
std::vector<BYTE> OpaqueOf(double number, bool isDouble) {
  // The second octet tells a float from a double and the third is the length of the number behind
  // it. For the float 1.5 the whole result is 9F 78 04 3F C0 00 00.
  std::vector<BYTE> bytes = {0x9F, static_cast<BYTE>(isDouble ? 0x79 : 0x78),
                             static_cast<BYTE>(isDouble ? 8 : 4)};
  uint64_t bits = 0;
  if (isDouble) {
    std::memcpy(&bits, &number, sizeof number);
  } else {
    // The number is narrowed to a float before its bits are taken, since the upper half of a
    // double's pattern is not a float. The 32 bits end up in the low half of bits, which is why
    // the loop below starts at octet 3 for a float.
    const float single = static_cast<float>(number);
    uint32_t b32 = 0;
    std::memcpy(&b32, &single, sizeof single);
    bits = b32;
  }
  // Shifting from the highest octet down gives the same order on any host, which copying the
  // memory would not.
  for (int i = isDouble ? 7 : 3; i >= 0; --i) bytes.push_back(static_cast<BYTE>(bits >> (8 * i)));
  return bytes;
}

// kxHundredths.0 = 1234 (DISPLAY-HINT "d-2"), a float 1.5 and a double 1/3
// in Opaque values, written as an ".asf" file.
void WriteRenderFile(const fs::path &path) {
  std::vector<BYTE> out = AsfHeader(3, 45000.5, 45000.75, "192.0.2.9");
  // The 11 given with this array below must match its length, as smiOID carries just a count and a
  // pointer. The same goes for the two arrays further down.
  smiUINT32 hundredths[] = {1, 3, 6, 1, 4, 1, 32473, 99, 1, 5, 0};
  smiVALUE number{};
  number.syntax = SNMP_SYNTAX_INT;
  number.value.sNumber = 1234;
  AppendAsfRecord(out, smiOID{11, hundredths}, number);
  // Named variables, because the values made by Octets point into them until their records are
  // appended.
  std::vector<BYTE> single = OpaqueOf(1.5, false), dual = OpaqueOf(1.0 / 3.0, true);
  smiUINT32 first[] = {1, 3, 6, 1, 4, 1, 32473, 99, 1, 10, 1};
  smiUINT32 second[] = {1, 3, 6, 1, 4, 1, 32473, 99, 1, 10, 2};
  AppendAsfRecord(out, smiOID{11, first}, Octets(SNMP_SYNTAX_OPAQUE, single));
  AppendAsfRecord(out, smiOID{11, second}, Octets(SNMP_SYNTAX_OPAQUE, dual));
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  // Truncating replaces the file of an earlier test, and the temporary stream closes it here, so
  // it is complete when a test loads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
}

// The pane line of a binding (the first line that holds the name).
std::string LineOf(const std::string &text, const std::string &name) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (Contains(line, name)) return line;
  // Holds none of the values the cases look for, so the caller's check fails and its message names
  // the missing object.
  return "(no line for " + name + ")";
}

class ValueSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MIBTEST_REQUIRE_CORPUS();
    file_ = mibtest::TMibEnvironment::Path("render-values.asf");
    WriteRenderFile(file_);
  }
  fs::path file_;
};

TEST_F(ValueSettingsTest, FormattingSettingsReachThePaneAndTheSharedFormatter) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly(kRenderModules);
  TZormVT32 &w = v.Window();
  // LoadOnly changes the modules without going through the window, so the window's lists are
  // brought up to date afterwards.
  w.MibParts().RefreshLists();
  TPreferencesDlg &p = w.Preferences();
  // Every OID of the file is named by the loaded modules or deliberately not:
  // no search through the registered ones.
  p.SetbLogAutoMibLookup(false);
  p.SetbFormatDisplayHintSetDecimalPointChar(true);
  p.SetsFormatDisplayHintDecimalPointChar_Local(",");
  struct Case {
    const char *name;
    std::function<void(TPreferencesDlg &)> set;
    const char *object;
    std::string shown;
  };
  const std::string locale = p.GetLocaleDecimalPointChar();
  // The integer is 1234 with the hint "d-2", so two digits stand behind the decimal point, and the
  // first three cases differ just in the character used there. With the hint off the plain 1234
  // must appear.
  const Case cases[] = {
      {"the user's decimal point", [](TPreferencesDlg &) {}, "kxHundredths.0", "12,34"},
      {"another decimal point",
       [](TPreferencesDlg &q) { q.SetsFormatDisplayHintDecimalPointChar_Local("#"); }, "kxHundredths.0",
       "12#34"},
      {"the locale's decimal point",
       [](TPreferencesDlg &q) { q.SetbFormatDisplayHintSetDecimalPointChar(false); }, "kxHundredths.0",
       "12" + locale + "34"},
      {"no DISPLAY-HINT", [](TPreferencesDlg &q) { q.SetbResolveValueThroughDisplayHint(false); },
       "kxHundredths.0", " 1234 "},
      {"base syntax", [](TPreferencesDlg &q) { q.SetnResolveSyntaxMode(1); }, "kxHundredths.0",
       "(integer) 12,34"},
      {"general float", [](TPreferencesDlg &) {}, "kxText.1", " 1.5 "},
      {"fixed float with three digits",
       [](TPreferencesDlg &q) {
         q.SetnFormatOpaqueSingleStyle(static_cast<TFloatFormat>(2));
         // The digits count behind the decimal point in this style, so 1.5 is padded to 1.500.
         q.SetnFormatOpaqueSingleDigits(3);
       },
       "kxText.1", " 1.500 "},
      {"double of fifteen digits", [](TPreferencesDlg &) {}, "kxText.2", " 0.333333333333333 "},
      {"double of four digits", [](TPreferencesDlg &q) { q.SetnFormatOpaqueDoublePrecision(4); }, "kxText.2",
       " 0.3333 "},
  };
  // Taken after the settings above, so restoring it also brings back the comma and keeps the
  // module search off.
  const TPreferenceFields defaults = p.Fields();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the case before, so no setting leaks into the next one. The case's own change has to
    // come after this and after the DISPLAY-HINT line, or it would be overwritten.
    p.EditFields() = defaults;
    p.SetbResolveValueThroughDisplayHint(true);
    c.set(p);
    // The file is loaded again for each case because the text is written with the settings in
    // force at that time. LineOf takes the first match, so the pane must not still hold the line
    // of an earlier case.
    w.LoadAgentSnapshotBinary(file_.string());
    const std::string line = LineOf(w.ResultsText(), c.object);
    // The shown text is a whole value: "12,34" is not part of "12,345".
    EXPECT_TRUE(Contains(line + " ", c.shown)) << line;
  }
  p.EditFields() = defaults;

  // The other windows render values through the shared formatter: the
  // snapshot file editor's syntax and value columns follow the same settings.
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(file_.string(), side).ok);
  const fs::path xml = mibtest::TMibEnvironment::Path("render-values.asfx");
  ASSERT_TRUE(SaveAgentSnapshotXml(xml.string(), side));
  // The side's nodes are released by hand, and not before the XML file has been written from them.
  DeleteAllDataSideNodes(side.list);
  {
    // Each object is named as the results name it, beside its dotted OID.
    std::ifstream in(xml);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(Contains(saved, "name=\"kxText.1\"")) << saved.substr(0, 3000);
    // A name that begins with 1.3.6. would be an object that was saved without being resolved.
    EXPECT_FALSE(Contains(saved, "name=\"1.3.6.")) << saved.substr(0, 3000);
  }
  // Opens a new editor for each call, so its rows are made with the settings of that moment. The
  // file name is set before the window is shown. If several rows matched, the last would be
  // returned.
  auto editorRow = [&](const char *object) {
    TFormAgentSnapshotFileEditorDlg editor(&w);
    editor.sFFileName = xml.string();
    editor.show();
    QApplication::processEvents();
    std::string row = "(no row for " + std::string(object) + ")";
    for (kx::qt::TreeItem item : editor.Tree().AllItems()) {
      TSnapshotRowTexts texts;
      if (editor.Tree().RowTexts(item, texts) && Contains(texts.oid, object))
        row = texts.oid + " | " + texts.syntax + " | " + texts.value;
    }
    editor.hide();
    return row;
  };
  p.SetnResolveSyntaxMode(1);
  // A character the pane's cases did not use, so a match here cannot stem from a text formatted
  // earlier.
  p.SetsFormatDisplayHintDecimalPointChar_Local(";");
  std::string row = editorRow("kxHundredths");
  EXPECT_TRUE(Contains(row, "| integer |")) << row;
  EXPECT_TRUE(Contains(row, "12;34")) << row;
  // Mode 2 gives the type's own name, KxHundredths, where mode 1 gave the base syntax. The hint
  // goes off in the same step, so the decimal point must vanish from the value.
  p.SetnResolveSyntaxMode(2);
  p.SetbResolveValueThroughDisplayHint(false);
  row = editorRow("kxHundredths");
  EXPECT_TRUE(Contains(row, "| KxHundredths |")) << row;
  EXPECT_FALSE(Contains(row, "12;34")) << row;
  p.EditFields() = defaults;
  (void)v.Program().ShutDown();
}

// snmpd's USM statistics are named by a module that is registered but not
// loaded: the pane's answer asks before searching, loads the module, or
// shows the binding as it came when the user declines; a search the user
// stops hides the binding.
TEST_F(ValueSettingsTest, PaneBindingsResolveThroughUnloadedModules) {
  REQUIRE_SNMPD();
  const std::vector<smiUINT32> usmStat = {1, 3, 6, 1, 6, 3, 15, 1, 1, 1, 0};
  struct Case {
    const char *name;
    bool lookup, prompt;
    int answer;    // the prompt's button
    bool abortAt;  // Abort is pressed while the prompt is up
    // What each case expects: the prompt came up, the module is in the loaded list, the binding
    // appears in some form, and it appears under its name.
    bool asked, loaded, shown, named;
  };
  // The third case has no use for an answer, since no prompt may come up. The last one answers 6
  // like the first but presses Abort before that, and the abort must win: nothing is loaded and
  // the binding is missing.
  const Case cases[] = {
      {"yes loads the module", true, true, 6, false, true, true, true, true},
      {"no shows the numbers", true, true, 7, false, true, false, true, false},
      {"no prompt searches at once", true, false, 0, false, false, true, true, true},
      {"look-up off", false, true, 6, false, false, false, true, false},
      {"a stopped search hides the binding", true, true, 6, true, true, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Vantage v;
    ASSERT_TRUE(v.Started());
    mibtest::LoadOnly(kSnmpV2Mib);
    TZormVT32 &w = v.Window();
    w.MibParts().RefreshLists();
    const auto &registered = w.MibParts().Lists().Registered();
    // The search can find the module just when it is registered. Without this check a missing
    // registration would look like a failed search.
    ASSERT_NE(std::find(registered.begin(), registered.end(), "SNMP-USER-BASED-SM-MIB"), registered.end());
    TPreferencesDlg &p = w.Preferences();
    p.SetbLogAutoMibLookup(c.lookup);
    p.SetbLogAutoMibLookupNotify(c.prompt);
    UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
    ASSERT_TRUE(Contact(w));
    int prompts = 0;
    // Windows other than the look-up prompt are rejected and not counted, so prompts stands for
    // this question alone.
    v.answerWindow = [&](QDialog &dialog) {
      if (dialog.windowTitle().toStdString() != kLookupPromptTitle) return int(QDialog::Rejected);
      ++prompts;
      if (c.abortAt) {
        // The commands' states are brought up to date while the prompt is open, so that Abort is
        // judged by the running operation when it is executed.
        w.Commands().Update();
        EXPECT_TRUE(w.Commands().Execute(cmActionAbort));
      }
      return c.answer;
    };
    // Clears what making contact wrote, so the text read below belongs to the single Get.
    w.ClearQueryResults();
    w.SendSingleOperation(SNMP_PDU_GET, {usmStat});
    ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000));
    EXPECT_EQ(prompts > 0, c.asked) << prompts;
    const bool loaded = std::find(w.MibParts().Lists().Loaded().begin(), w.MibParts().Lists().Loaded().end(),
                                  "SNMP-USER-BASED-SM-MIB") != w.MibParts().Lists().Loaded().end();
    EXPECT_EQ(loaded, c.loaded);
    const std::string text = w.ResultsText();
    const bool named = Contains(text, "usmStatsUnsupportedSecLevels.0");
    // Without the module the name can still start at a loaded node: snmpModules is 1.3.6.1.6.3,
    // and 15.1.1.1.0 follows it. Either this or the fully dotted form counts as the binding shown
    // by numbers.
    const bool numbered =
        Contains(text, "snmpModules.15.1.1.1.0") || Contains(text, "1.3.6.1.6.3.15.1.1.1.0");
    EXPECT_EQ(named, c.named) << text;
    // A hidden binding must be missing in both forms, which a check for the name alone would not
    // prove.
    EXPECT_EQ(named || numbered, c.shown) << text;
    if (c.loaded) {
      EXPECT_TRUE(Contains(text, "[Loaded: SNMP-USER-BASED-SM-MIB]")) << text;
    }
    (void)v.Program().ShutDown();
  }
}

// A registration rewritten in place keeps its file time: only a refresh
// with Ctrl held makes the database read it again.
TEST_F(ValueSettingsTest, CtrlOnRefreshRereadsTheRegistrations) {
  const char *shared = getenv("KORINEX_SHARED_DIR");
  ASSERT_NE(shared, nullptr);
  const fs::path folder = fs::path(shared) / "SMI Modules" / "Module Registrations";
  const fs::path source = folder / "KX-RENDER-TEST-MIB.ini";
  ASSERT_TRUE(fs::exists(source)) << source;
  std::ifstream in(source);
  const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t at = original.find("KX-RENDER-TEST-MIB");
  ASSERT_NE(at, std::string::npos) << original;
  // Works on a copy of the original text, so the position found above stays valid for each
  // identity put in.
  auto registration = [&](const std::string &identity) {
    std::string text = original;
    text.replace(at, std::strlen("KX-RENDER-TEST-MIB"), identity);
    return text;
  };
  const fs::path copy = folder / "kx-ctrl-refresh.ini";
  // Written before the program starts, into the folder that holds the real registration.
  std::ofstream(copy, std::ios::trunc) << registration("KX-CTRL-FIRST");
  struct stat written {};
  // The times are kept now because the rewrite below changes them, and they have to be put back
  // exactly.
  ASSERT_EQ(stat(copy.c_str(), &written), 0);

  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  for (int i = 0; i < w.Pages()->count(); ++i)
    if (w.Pages()->tabText(i).contains(QStringLiteral("MIB"))) w.Pages()->setCurrentIndex(i);
  QToolButton *refresh = nullptr;
  // The button is found by its tool tip, so a change to that text has to be made here too.
  for (QToolButton *b : w.findChildren<QToolButton *>())
    if (b->toolTip() == QStringLiteral("Refresh Contents of the MIB Module Lists")) refresh = b;
  ASSERT_NE(refresh, nullptr);
  // Reads the registered list anew on each call, so the result reflects the click just made.
  auto listed = [&](const char *name) {
    const auto &r = w.MibParts().Lists().Registered();
    return std::find(r.begin(), r.end(), name) != r.end();
  };
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(listed("KX-CTRL-FIRST"));
  // The same file with another identity and its old time.
  std::ofstream(copy, std::ios::trunc) << registration("KX-CTRL-SECOND");
  const timespec times[2] = {written.st_atim, written.st_mtim};
  // Sets access and modification time in that order, at the full resolution stat gave. The new
  // text is one character longer than the old, so the plain refresh below must keep the first
  // identity although the file's size has changed.
  ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_TRUE(listed("KX-CTRL-FIRST"));
  EXPECT_FALSE(listed("KX-CTRL-SECOND"));
  // The same click with Ctrl, on a file untouched since the plain one, so the key alone accounts
  // for the change.
  QTest::mouseClick(refresh, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(listed("KX-CTRL-FIRST"));
  EXPECT_TRUE(listed("KX-CTRL-SECOND"));
  fs::remove(copy);
  // The copy is gone, and this last refresh makes the database drop its entry as well, so neither
  // the folder nor the list keeps it.
  QTest::mouseClick(refresh, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(listed("KX-CTRL-SECOND"));
  (void)v.Program().ShutDown();
}

// The table-index window's discovery reaches the packet monitor exactly when
// the preferences trace index discovery windows.
TEST_F(ValueSettingsTest, IndexDiscoveryIsTracedWhenThePreferenceSaysSo) {
  REQUIRE_SNMPD();
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced);
    Vantage v;
    ASSERT_TRUE(v.Started());
    mibtest::LoadOnly(kSnmpV2Mib);
    TZormVT32 &w = v.Window();
    w.MibParts().RefreshLists();
    // The module search is switched off so that it can't step in while the index window works.
    w.Preferences().SetbLogAutoMibLookup(false);
    w.Preferences().SetbMonitorTraceIndexTableDiscoveryWindows(traced);
    UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
    ASSERT_TRUE(Contact(w));
    TMonitorHook *hook = w.MonitorHook();
    ASSERT_NE(hook, nullptr);
    // If the hook were not recording, the untraced run would pass without proving anything.
    ASSERT_TRUE(hook->IsRecording());
    // Stays -1 if the index window does not open. That would satisfy the untraced run, which is
    // why found is asserted before the comparison.
    int recorded = -1;
    size_t found = 0;
    v.answerWindow = [&](QDialog &dialog) {
      auto *index = dynamic_cast<TFormTableIndex *>(&dialog);
      if (!index) return int(QDialog::Rejected);
      // Counted before the window is shown, so packets from making contact are left out and the
      // difference below covers the discovery alone.
      const int before = hook->DataCount();
      dialog.show();
      EXPECT_TRUE(RunUntil([&] { return !index->Running(); }, 30000));
      found = index->Rows().size();
      // Leaves time for records that reach the monitor after the discovery has ended, which
      // matters in both runs: a late one must be counted, or be seen where none may come.
      Settle(300);
      recorded = hook->DataCount() - before;
      dialog.hide();
      return int(QDialog::Rejected);
    };
    (void)w.InsertTreePath({{"iso", 1},
                            {"org", 3},
                            {"dod", 6},
                            {"internet", 1},
                            {"mgmt", 2},
                            {"mib-2", 1},
                            {"system", 1},
                            {"sysORTable", 9},
                            {"sysOREntry", 1},
                            {"sysORDescr", 3}});
    // The path inserted above leads to the sysORDescr column, and the commands are updated after
    // it so that the instance selection is judged by that column.
    w.Commands().Update();
    ASSERT_TRUE(w.Commands().Execute(cmSnmpGetSelectInstance));
    // Rows were found, so the agent was really asked, and a count of zero means that the traffic
    // was not traced.
    ASSERT_GT(found, 0u);
    EXPECT_EQ(recorded > 0, traced) << recorded;
    (void)v.Program().ShutDown();
  }
}

}  // namespace
