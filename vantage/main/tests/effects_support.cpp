// The preference effects test's program runs and its observers.
#include "effects_support.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

#include "appdialogs/FormSupport.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "common/SystemInfo.h"
#include "effects_console.h"
#include "graphgui/GraphForm.h"
#include "infoquery/InfoWindowModel.h"
#include "kxqt/FileDialogs.h"
#include "main/MainMibParts.h"
#include "main/PingPage.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "monitor/MonitorHook.h"
#include "monitor/MonitorHookData.h"
#include "multigui/PromptForOid.h"
#include "multigui/SnmpMultiQuery.h"
#include "multigui/SnmpMultiSet.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/FormUrlDownloadWindow.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineThread.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionsDialog.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/TlsCredentialWindows.h"
#include "securitygui/VacmDialog.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/SnapshotTree.h"
#include "snmpvalues/TimeStamps.h"
#include "tablegui/DiscoveryEngine.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "tablegui/FormTableIndex.h"
#include "tablegui/FormTableQuery.h"
#include "tablegui/KxEditListView.h"
#include "testsupport/peers.h"
#include "testsupport/source_tree.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/TaskMessages.h"
#include "vault/vault.h"

namespace effects {

namespace {

namespace fs = std::filesystem;

// The modules the observers load, compiled once into the test program's folders.
const std::vector<std::string> kModules = {"SNMPv2-SMI",
                                           "SNMPv2-TC",
                                           "SNMPv2-CONF",
                                           "SNMPv2-MIB",
                                           "INET-ADDRESS-MIB",
                                           "SNMP-FRAMEWORK-MIB",
                                           "SNMP-USER-BASED-SM-MIB",
                                           "KX-RENDER-TEST-MIB",
                                           "RFC1155-SMI",
                                           "RFC-1212",
                                           "RFC-1215",
                                           "RFC1213-MIB",
                                           "SNMP-VIEW-BASED-ACM-MIB",
                                           "SNMP-TARGET-MIB",
                                           "SNMP-NOTIFICATION-MIB"};

// GoogleTest calls SetUp once before the first test and TearDown after the last one, so the
// modules are compiled a single time and shared by the runs. AddGlobalTestEnvironment takes
// ownership of the object created below, which is why nothing here deletes it.
class TModulesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Made first because the sources, the compiled output and the extra file below are written
    // into its folders through Path, which needs env_ to be set.
    env_ = std::make_unique<kxtest::TempEnvironment>();
    const fs::path src = env_->Path("src");
    fs::create_directories(src);
    // Looks for each module name in the corpus folders with both extensions. With skip_existing
    // the copy from the first folder that has the file stays. A name found nowhere raises no error
    // here; the module is then simply absent from the sources to compile.
    for (const std::string &name : kModules)
      for (const std::string &folder : kxtest::MibCorpusFolders())
        for (const char *ext : {".mib", ".txt"})
          if (fs::exists(fs::path(folder) / (name + ext)))
            fs::copy_file(fs::path(folder) / (name + ext), src / (name + ext),
                          fs::copy_options::skip_existing);
    // The loop above may already have copied a file of this name from a corpus folder. Without
    // overwrite_existing, copy_file would throw on the existing target.
    fs::copy_file(kxtest::SourcePath("vantage/common/tests/mib/KX-RENDER-TEST-MIB.txt"),
                  src / "KX-RENDER-TEST-MIB.txt", fs::copy_options::overwrite_existing);
    // A second module that defines one object of the first: a search finds two.
    std::ofstream(src / "KX-RENDER-TWIN-MIB.txt")
        << "KX-RENDER-TWIN-MIB DEFINITIONS ::= BEGIN\n"
           "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
           "kxRenderTwinMIB MODULE-IDENTITY\n"
           "    LAST-UPDATED \"202601010000Z\"\n"
           "    ORGANIZATION \"Korinex\"\n"
           "    CONTACT-INFO \"Korinex test suite\"\n"
           "    DESCRIPTION \"The twin of an object.\"\n"
           "    ::= { enterprises 32473 99 1 }\n"
           "kxTwinHundredths OBJECT-TYPE\n"
           "    SYNTAX Integer32\n"
           "    MAX-ACCESS read-only\n"
           "    STATUS current\n"
           "    DESCRIPTION \"The same object.\"\n"
           "    ::= { kxRenderTwinMIB 5 }\n"
           "END\n";
    // An SMIv1 module: a trap, a write-only and a not-implemented object.
    std::ofstream(src / "KX-RENDER-V1-MIB.txt")
        << "KX-RENDER-V1-MIB DEFINITIONS ::= BEGIN\n"
           "IMPORTS enterprises FROM RFC1155-SMI\n"
           "        OBJECT-TYPE FROM RFC-1212\n"
           "        TRAP-TYPE FROM RFC-1215;\n"
           "kxRenderV1 OBJECT IDENTIFIER ::= { enterprises 32473 98 }\n"
           "kxV1Secret OBJECT-TYPE\n"
           "    SYNTAX INTEGER\n"
           "    ACCESS write-only\n"
           "    STATUS mandatory\n"
           "    DESCRIPTION \"A value that can only be written.\"\n"
           "    ::= { kxRenderV1 1 }\n"
           "kxV1Missing OBJECT-TYPE\n"
           "    SYNTAX INTEGER\n"
           "    ACCESS not-implemented\n"
           "    STATUS mandatory\n"
           "    DESCRIPTION \"A value the agent does not implement.\"\n"
           "    ::= { kxRenderV1 2 }\n"
           "kxV1Alarm TRAP-TYPE\n"
           "    ENTERPRISE kxRenderV1\n"
           "    VARIABLES { kxV1Secret }\n"
           "    DESCRIPTION \"An alarm.\"\n"
           "    ::= 1\n"
           "END\n";
    // Trap 1 of another enterprise.
    std::ofstream(src / "KX-RENDER-V1-TWIN-MIB.txt")
        << "KX-RENDER-V1-TWIN-MIB DEFINITIONS ::= BEGIN\n"
           "IMPORTS enterprises FROM RFC1155-SMI\n"
           "        TRAP-TYPE FROM RFC-1215;\n"
           "kxRenderV1Twin OBJECT IDENTIFIER ::= { enterprises 32473 97 }\n"
           "kxV1TwinAlarm TRAP-TYPE\n"
           "    ENTERPRISE kxRenderV1Twin\n"
           "    DESCRIPTION \"Another alarm.\"\n"
           "    ::= 1\n"
           "END\n";
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out"));
    // The trap service that the receiving runs' engine starts listens here.
    setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
    // The database takes its registrations folder at its first use: these folders'.
    char name[256];
    (void)VltEnumRegisteredModule(0, name, sizeof name);
    // Backs ExistingFile(), which hands out this path for settings that need the name of a file
    // that is really there. Its content plays no part in this file.
    std::ofstream(env_->Path("existing.txt")) << "a file\n";
  }
  void TearDown() override {
    // From here on Path must not be called: it dereferences env_, which is null after the reset.
    env_.reset();
    unsetenv("KORINEX_TRAP_PORT");
  }
  // Valid between SetUp and TearDown only, since it dereferences env_. Code that runs while the
  // test program's statics are being initialized comes too early for it.
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }

 private:
  // Static, so that free functions such as ExistingFile can reach the folders without holding the
  // environment object.
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
};

::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new TModulesEnvironment);

void Store(const TStoredValue &value) {
  const std::string key = value.subKey;
  // A prefix test: with start position 0, rfind can match at the very beginning or not at all.
  if (key.rfind("SOFTWARE\\", 0) == 0) {
    HKEY handle = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                       nullptr) != ERROR_SUCCESS)
      return;
    // The text has to start with a decimal number, because std::stoul throws when it finds no
    // digits. The value is stored as a four-byte DWORD, whatever width unsigned long has on the
    // platform.
    const DWORD number = static_cast<DWORD>(std::stoul(value.text));
    RegSetValueEx(handle, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
    RegCloseKey(handle);
    return;
  }
  // The extra ports are a numbered series of numbers.
  if (key.ends_with("\\Ports")) {
    (void)TRegistryIniFile::VantageSettings().WriteInteger(value.subKey, std::string(value.name) + "2",
                                                           std::stoi(value.text));
    return;
  }
  (void)TRegistryIniFile::VantageSettings().WriteString(value.subKey, value.name, value.text);
}

// Builds the memo key of Observe from the observer's address and the settings in the order given.
// One setting gives a text such as "94012|Preferences\Vantage\Splash on startup=0". The same
// settings in another order give another key, and so a run of their own. The address makes the key
// meaningful within this process only.
std::string Key(TObserver observer, const std::vector<TStoredValue> &values) {
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(observer));
  for (const TStoredValue &v : values) key += std::string("|") + v.subKey + "\\" + v.name + "=" + v.text;
  return key;
}

// The colour and style of a text run, written when they change.
std::string FormatText(const QTextCharFormat &f) {
  // Yields a text such as "{#000000 b i Courier New 10}". A weight above Normal counts as bold, so
  // Medium is marked b as well. The point size is cut to a whole number, and a format that sets no
  // point size shows 0.
  return "{" + f.foreground().color().name().toStdString() + (f.fontWeight() > QFont::Normal ? " b" : "") +
         (f.fontItalic() ? " i" : "") + (f.fontUnderline() ? " u" : "") + (f.fontStrikeOut() ? " s" : "") +
         " " + f.fontFamilies().toStringList().join(",").toStdString() + " " +
         std::to_string(static_cast<int>(f.fontPointSize())) + "}";
}

// The update server of every run: the test's call, which counts the checks
// and keeps the host each asked.
class TUpdateCalls {
 public:
  // Has to run before a program starts: the object lives as long as the process, so counts and the
  // host of an earlier run would otherwise show up in the next one.
  void Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    calls_ = 0;
    host_.clear();
  }
  // Answers in place of the update server: it reports success through both the code and the return
  // value. The host is read as zero-terminated UTF-16 and copied, so the record may go away after
  // the call. The copy replaces the host of an earlier call, while the count keeps growing.
  int Call(UpdateCheckRecordW *record, int *code) {
    std::lock_guard<std::mutex> guard(lock_);
    ++calls_;
    host_ = kx::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t *>(record->host)));
    *code = 0;
    return 0;
  }
  // Polled by UpdateCheck while the worker may still be inside Call, hence the lock around a plain
  // read.
  int Count() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  // Returns a copy made under the lock, so the caller's text cannot change when another check
  // arrives. It is empty until a check has been made.
  std::string Host() {
    std::lock_guard<std::mutex> guard(lock_);
    return host_;
  }

 private:
  // Guards calls_ and host_, which the update check's worker writes while the test's thread reads
  // them.
  std::mutex lock_;
  int calls_ = 0;
  std::string host_;
};

// One object for the process, created at first use. The call that Observe installs and the
// UpdateCheck observer reach the same counter through it.
TUpdateCalls &UpdateCalls() {
  static TUpdateCalls calls;
  return calls;
}

}  // namespace

// The string is static, so the returned pointer stays valid until the program ends and can be kept
// in a settings row. The path is worked out at the first call, which therefore has to come after
// the modules' environment was set up.
const char *ExistingFile() {
  static const std::string path = TModulesEnvironment::Path("existing.txt").string();
  return path.c_str();
}

// Runs the program once with the given settings and returns the observer's text. The steps are:
// fresh folders, settings stored, hooks installed, program started, observer called, program shut
// down. The text is remembered, so a second call with the same observer and the same settings
// starts no program, and a default run can serve several comparisons.
std::string Observe(TObserver observer, const std::vector<TStoredValue> &values) {
  static std::map<std::string, std::string> seen;
  const std::string key = Key(observer, values);
  if (auto it = seen.find(key); it != seen.end()) return it->second;
  // Declared before the program object, so it is destroyed after it: the folders outlast the
  // program that reads and writes them.
  kxtest::TempEnvironment env;
  // A program that ran before on these folders: no first-start upgrade.
  InitGlobalParameters();
  // Creates the current user's root folder together with Usm. It comes after InitGlobalParameters
  // because the root path is read from GlobalParameters.
  fs::create_directories(std::string(GlobalParameters.szApplicationCurrentuserRootPath) + "/Usm");
  // Stored before the program object below is made, so that the program finds the values at its
  // start. An observer that needs a change at run time makes it itself, as WindowFont does.
  for (const TStoredValue &v : values) Store(v);
  // The notification console receives only where it is observed: on the
  // trap service's port, with a user to receive SNMPv3 notifications as.
  const bool receives = observer == &Notifications;
  // Done while no program runs: the writer may start and stop the SNMP engine and the XML library
  // for its own use, which must not happen around a live program.
  if (receives) WriteNotificationUser();
  // Zero for the observers that do not receive notifications. The variable is set by the modules'
  // environment and removed when that ends, so this line relies on running between the two.
  const uint16_t trapPort = receives ? static_cast<uint16_t>(std::stoi(getenv("KORINEX_TRAP_PORT"))) : 0;
  UpdateCalls().Reset();
  // Installed before the program starts, so that a check made during the start already reaches the
  // counter. The lambda captures nothing and goes to the process-wide object, so it stays valid
  // after this function has returned.
  SetUpdateCheckCallForTesting(
      [](UpdateCheckRecordW *record, int *code) { return UpdateCalls().Call(record, code); });
  std::string shown;
  {
    // The splash is the observed thing of one observer: the others start without.
    wintest::Vantage v({}, kx::qt::IDCANCEL, observer != &Splash, trapPort);
    // This text is returned without being stored in seen, so a later call with the same key tries
    // the start again.
    if (!v.Started()) return "(the program did not start)";
    // Holds references to the program, its window and the folders. An observer must not keep them
    // beyond its call, because the program ends with this block.
    TRun run{v, v.Window(), env};
    shown = observer(run);
    (void)v.Program().ShutDown();
  }
  seen[key] = shown;
  return shown;
}

// ---- helpers --------------------------------------------------------------------------

namespace {

// The pane's text with the colour and style of every run.
std::string PaneText(TZormVT32 &w) {
  // The last format is carried across blocks, so a format is written where it changes and not at
  // the start of each line. Two lines in one style give "{#000000 Courier New 10}first", then
  // "second" with no braces.
  std::string out, last;
  const QTextDocument *doc = w.ResultsPane()->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const std::string format = FormatText(fragment.charFormat());
      if (format != last) out += format;
      last = format;
      out += fragment.text().toStdString();
    }
    // Written for empty blocks too, so blank lines in the pane count in a comparison.
    out += "\n";
  }
  return out;
}

// The preferences dialog shown; body runs on it and the dialog is cancelled.
void WithPreferences(TRun &run, const std::function<void(TFormPreferences &)> &body,
                     const std::function<int(QDialog &)> &nested = {}) {
  // Installs the handler that answers windows while the preferences command runs. The preferences
  // form is shown, given to body and then cancelled, unless body has closed it already. Another
  // dialog, such as one opened by a button that body presses, goes to nested, or is rejected when
  // no nested handler was given.
  run.v.answerWindow = [&](QDialog &dialog) {
    if (auto *form = dynamic_cast<TFormPreferences *>(&dialog)) {
      form->show();
      body(*form);
      if (form->isVisible()) form->CancelBtn()->click();
      return form->result();
    }
    return nested ? nested(dialog) : int(QDialog::Rejected);
  };
  run.w.Commands().Update();
  (void)run.w.Commands().Execute(cmPropertiesPreferences);
  // The handler refers to body and nested, which may end with this call. Left installed, it would
  // use them after they are gone when the next window opens.
  run.v.answerWindow = nullptr;
}

// Ends each text with a line break. An empty list gives an empty string, which is how an observer
// shows that no message came up.
std::string Joined(const std::vector<std::string> &texts) {
  std::string out;
  for (const std::string &t : texts) out += t + "\n";
  return out;
}

// An ".asf" file of one binding written on a fixed date.
std::string OneBindingFile(TRun &run) {
  // The record count in the header, 1, has to agree with the one record appended below. The times
  // are constants, so two runs print the same moment and differ by the date settings alone.
  const fs::path path = run.env.Path("one.asf");
  std::vector<BYTE> out = AsfHeader(1, 45000.5, 45000.75, "192.0.2.9");
  // The arcs of sysName followed by instance 0, nine in all. The record is built from pointers to
  // this array and to the text below, so both have to live until AppendAsfRecord has run.
  smiUINT32 ids[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  std::string text = "host";
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_OCTETS;
  // The length is four for "host": an octet string carries its length and has no terminator.
  value.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
  AppendAsfRecord(out, smiOID{9, ids}, value);
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // when its path is returned. Binary mode keeps the bytes from being changed on platforms that
  // translate line ends.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
  return path.string();
}

}  // namespace

// ---- observers ------------------------------------------------------------------------

std::string AgentHistory(TRun &run) {
  // Enters six different addresses and calls the box's exit handler after each, as if the user had
  // left the field. Because the texts differ, none of them can merge with another, and the count
  // shows how many entries the history keeps.
  for (int i = 1; i <= 6; ++i) {
    run.w.AgentBox()->setEditText(QString::fromStdString("192.0.2." + std::to_string(i)));
    run.w.ComboBoxRSnmpAgentExit();
  }
  return std::to_string(run.w.AgentHistory().Count());
}

std::string ClearAllHistories(TRun &run) {
  // Presses the button on the Other page and returns the messages that came up. An empty result
  // means that the program asked nothing.
  WithPreferences(run, [](TFormPreferences &form) {
    form.SelectPage("Other");
    form.Button("ButtonClearAllCombos")->click();
  });
  return Joined(run.v.dialogs);
}

std::string StartUp(TRun &run) {
  run.v.answerWindow = [&run](QDialog &dialog) {
    // Dialogs go into the same list as the other window titles, in parentheses and by object name,
    // so that the order in which things opened is kept. Rejecting them lets the start continue.
    run.v.windowTitles.push_back("(" + dialog.objectName().toStdString() + ")");
    return int(QDialog::Rejected);
  };
  (void)wintest::RunUntil([&] { return run.w.StartupTimerDone(); }, 10000);
  // Gives windows that are opened just after the start-up timer time to appear while the handler
  // is still installed.
  wintest::Settle(300);
  run.v.answerWindow = nullptr;
  return Joined(run.v.windowTitles) + Joined(run.v.dialogs) + wintest::Status(run.w) + " " +
         std::to_string(run.w.VantageState());
}

std::string Menus(TRun &run) {
  // One entry per action: its text, + or - for a visible or hidden icon, and x when checked. A
  // checked action without an icon reads "Toolbar-x ". Submenus are found as menus of their own,
  // and separators are left out.
  std::string out;
  for (QMenu *menu : run.w.findChildren<QMenu *>())
    for (QAction *a : menu->actions())
      if (!a->isSeparator())
        out += a->text().toStdString() + (a->isIconVisibleInMenu() ? "+" : "-") +
               (a->isChecked() ? "x" : "") + " ";
  return out;
}

// Observe starts the program with its splash allowed for this observer alone, so the flag is read
// from the start itself.
std::string Splash(TRun &) {
  return IsSplashShown() ? "splash" : "no splash";
}

std::string Files(TRun &run) {
  // A viewer for every extension: the manual then counts when it exists.
  run.w.SetViewerOpener([](const std::string &, const std::string &, bool) { return true; });
  // The opener was installed after the program had started, so the preferences are applied again
  // for the file checks below to take it into account.
  run.w.UpdatePreferences(false);
  const std::vector<std::string> compiler = run.w.CompilerCommand();
  // Three digits for the compiler, the help file and the manual, then the program the compiler
  // command starts with, such as "110 /path/anvil". The command can be an empty list, which is why
  // its first element is not read unchecked.
  return std::to_string(run.w.CompilerFileValid()) + std::to_string(run.w.HelpFileValid()) +
         std::to_string(run.w.UserManualFileValid()) + " " + (compiler.empty() ? std::string() : compiler[0]);
}

std::string Closing(TRun &run) {
  // A window can turn a close request down or ask about it first. The messages and the window's
  // visibility afterwards tell these cases apart.
  run.w.close();
  QApplication::processEvents();
  return Joined(run.v.dialogs) + (run.w.isVisible() ? "open" : "closed");
}

// Goes through all widgets of the application, hidden ones included, so lists on pages or in
// windows that were not opened count as well. The cast accepts trees and tables too, as they share
// the item view base class.
std::string ListLook(TRun &) {
  std::string out;
  for (QWidget *widget : QApplication::allWidgets()) {
    auto *list = dynamic_cast<QAbstractItemView *>(widget);
    if (!list) continue;
    out += list->objectName().toStdString() + ":" + std::to_string(list->alternatingRowColors()) + ":" +
           list->palette().color(QPalette::AlternateBase).name().toStdString();
    // The program's own lists add three fields to the line: their colouring switch, colour number
    // and watermark switch. Lists of another type end after the palette colour.
    if (auto *kx = dynamic_cast<TKxListView *>(list))
      out += ":" + std::to_string(kx->bUseAlternateLineColoring()) + ":" +
             std::to_string(kx->nAlternateLineColor()) + ":" + std::to_string(kx->bDisplayWatermark());
    out += "\n";
  }
  return out;
}

std::string ContactRequest(TRun &run) {
  // Contacts snmpd and keeps the request's shape. Values the agent reports, such as its running
  // time, change between runs, so the text after "== " is replaced below: "1.3.6.1.2.1.1.3.0 ==
  // 4711" becomes "1.3.6.1.2.1.1.3.0 == ...".
  wintest::UseAgent(run.w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  (void)wintest::Contact(run.w);
  std::string pane = run.w.ResultsText();
  // Only the requests and the answers' names count.
  std::string out;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);)
    if (line.find("1.3.6.1") != std::string::npos || line.find("Request") != std::string::npos ||
        line.find("Get") != std::string::npos)
      out += std::regex_replace(line, std::regex(R"(== .*)"), "== ...") + "\n";
  return out;
}

std::string SupportReport(TRun &run) {
  std::string report;
  // The text is copied out while the dialog exists. When another dialog or none comes up, report
  // stays empty, and the result is "no report" instead of a guess about the memory section.
  run.v.answerWindow = [&report](QDialog &dialog) {
    if (auto *support = dynamic_cast<TFormSupport *>(&dialog)) {
      dialog.show();
      QApplication::processEvents();
      report = support->MemoSupport->toPlainText().toStdString();
      dialog.hide();
    }
    return int(QDialog::Rejected);
  };
  run.w.HelpSupportExecute();
  run.v.answerWindow = nullptr;
  // The report tells of this moment; what counts is whether the memory
  // section lists the heap's size classes.
  return report.empty()                                            ? "no report"
         : report.find("    Size      Count") != std::string::npos ? "size classes"
                                                                   : "totals";
}

std::string UserKeys(TRun &run) {
  // The password dialog of an SNMPv3 user offers the key itself only when
  // key editing is allowed.
  TFormPasswordDlg dialog(&run.w);
  // Shown before the button is asked: in Qt a child widget is not visible until its parents are.
  // show is used rather than exec, so no event loop has to be left again.
  dialog.show();
  const bool offered = dialog.ButtonKey()->isVisible();
  dialog.hide();
  return offered ? "key" : "password only";
}

std::string OldFileFormat(TRun &run) {
  const std::string scheme = (run.env.Path("scheme.qcs")).string();
  // Takes the place of the system's file dialog. Returning true means that a file was chosen, so
  // the save goes ahead with this path. The runner refers to the local scheme text and is removed
  // before the function ends.
  SetFileDialogRunner([&scheme](TFileDialogComponent &dialog, QWidget *, bool) {
    dialog.FileName = QString::fromStdString(scheme);
    return true;
  });
  WithPreferences(run, [](TFormPreferences &form) {
    form.SelectPage("QRColors");
    form.findChild<QPushButton *>("ButtonQueryResultsColorSaveScheme")->click();
  });
  SetFileDialogRunner(nullptr);
  return Joined(run.v.dialogs);
}

std::string Dates(TRun &run) {
  // Shows a file with fixed times instead of asking an agent. The lines that mention "time" are
  // then the same in two runs unless a date or time setting changes them.
  run.w.LoadAgentSnapshotBinary(OneBindingFile(run));
  std::string out;
  std::istringstream in(run.w.ResultsText());
  for (std::string line; std::getline(in, line);)
    if (line.find("time") != std::string::npos) out += line + "\n";
  return out;
}

// Reads the two preview labels without changing a field. A control that is missing or not a label
// adds no line, so a renamed control shows up as a shorter result.
std::string DatePreview(TRun &run) {
  std::string out;
  WithPreferences(run, [&out](TFormPreferences &form) {
    form.SelectPage("DateTime");
    for (const char *name : {"PreviewLongDate", "PreviewShortTime"})
      if (auto *label = dynamic_cast<QLabel *>(form.Control(name))) out += label->text().toStdString() + "\n";
  });
  return out;
}

// ---- batch: the start, the looks and the results pane -------------------------------

std::string StoredDaysAgo(double days) {
  // Turns Unix seconds into a day number: 86400 seconds make a day, and 25569 days lie between 30
  // December 1899 and 1 January 1970. With the clock at 172800 and days at 1, the sum is 2 + 25569
  // - 1 = 25570. A negative argument gives a moment in the future.
  return DateTimeToStoredText(static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0 - days);
}

std::string UpdateCheck(TRun &run) {
  (void)wintest::RunUntil([&] { return run.w.StartupTimerDone(); }, 10000);
  // The silent check's worker, when the timer started one, calls after it.
  (void)wintest::RunUntil([&] { return !run.w.SilentUpdateCheckStarted() || UpdateCalls().Count() > 0; },
                          3000);
  // The number of checks, then the host asked last. Without a check the result is "0 ", and the
  // wait above ends at once instead of taking its three seconds.
  return std::to_string(UpdateCalls().Count()) + " " + UpdateCalls().Host();
}

// One letter per tool button: f for one that stays flat until the mouse is over it, r for a raised
// one. The length of the text is therefore the number of buttons, and a mixed bar shows as "ffr".
std::string ToolButtons(TRun &run) {
  std::string out;
  for (QToolButton *b : run.w.findChildren<QToolButton *>()) out += b->autoRaise() ? "f" : "r";
  return out;
}

// Five digits, each 0 or 1, followed directly by the style sheet. Keep their order when adding a
// property, as the digits carry no labels.
std::string TreeLook(TRun &run) {
  const TKxTreeView *tree = run.w.TreeView();
  return std::to_string(tree->bEnableVistaTheme()) + std::to_string(tree->bEnableVistaThemeFadeEfect()) +
         std::to_string(tree->rootIsDecorated()) + std::to_string(tree->isAnimated()) +
         std::to_string(tree->viewport()->testAttribute(Qt::WA_Hover)) + tree->styleSheet().toStdString();
}

std::string HoverSelect(TRun &run) {
  // The registered modules list: the mouse rests on its second row.
  QAbstractItemView *list = run.w.findChild<QAbstractItemView *>("ListViewRegisteredMibModules");
  // Two rows are needed because the mouse is placed on row 1, counted from 0.
  if (!list || list->model()->rowCount() < 2) return "(no list)";
  // Brings the page with the list to the front before the row's rectangle is taken, so that the
  // list is laid out and the position belongs to a row on show.
  for (int i = 0; i < run.w.Pages()->count(); ++i)
    if (run.w.Pages()->tabText(i).contains(QStringLiteral("MIB"))) run.w.Pages()->setCurrentIndex(i);
  // Without this, a selection left from the start would end the wait below at once and pass for
  // the hover's work.
  list->clearSelection();
  const QRect row = list->visualRect(list->model()->index(1, 0));
  QTest::mouseMove(list->viewport(), row.center());
  // Sent straight to the viewport in addition to the simulated move, so that the list gets a move
  // event without depending on how the platform handles its cursor. No button is down, as for a
  // mouse that merely passes over.
  QMouseEvent move(QEvent::MouseMove, row.center(), list->viewport()->mapToGlobal(row.center()), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  // The row is selected once the mouse has rested for the hover time.
  (void)wintest::RunUntil([&] { return list->selectionModel()->hasSelection(); }, 5000);
  // The hover time is read from a helper object found by name below the list. Where there is none
  // the field shows "-". A list that selected its second row after 400 ms gives "1:1:400:1", and
  // one that selected nothing ends in the colon.
  const QObject *hover = list->findChild<QObject *>(QStringLiteral("HoverSelect"));
  std::string out = std::to_string(list->hasMouseTracking()) + ":" +
                    std::to_string(list->viewport()->testAttribute(Qt::WA_Hover)) + ":" +
                    (hover ? std::to_string(hover->property("hoverTimeMs").toInt()) : "-") + ":";
  for (const QModelIndex &index : list->selectionModel()->selectedRows()) out += std::to_string(index.row());
  return out;
}

std::string WindowFont(TRun &run) {
  // The system's interface font changes while the program runs; the window
  // takes it, or keeps the font it was made with, when it applies its look.
  const QFont before = QApplication::font();
  // A family and size unlike the usual ones, so the family read afterwards tells whether the
  // window followed the change. UpdatePreferences has to come after it, as that is when the look
  // is applied.
  QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
  run.w.UpdatePreferences(false);
  const std::string shown = run.w.font().family().toStdString();
  // The application font belongs to the whole process. Left changed, it would reach the programs
  // that later observers start.
  QApplication::setFont(before);
  return shown;
}

std::string RequestSources(TRun &run) {
  // snmpd answers requests from 127.0.0.1 only: a request that leaves from
  // another address of the host goes unanswered.
  wintest::UseAgent(run.w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  // The call returns before the answer is in. The state leaves VTS_SINGLE_QUERY on an answer as
  // well as on a failure, so the state and status returned below tell which it was.
  run.w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 5, 0}});
  (void)wintest::RunUntil([&] { return run.w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
  return std::to_string(run.w.VantageState()) + " " + wintest::Status(run.w);
}

// Picks an address of this host for transport 1, IPv4, or otherwise IPv6. The first address that
// is not loopback is taken. If the interfaces cannot be listed or loopback is all there is, the
// loopback address of that family is returned, so the result is never empty.
std::string LocalAddress(int transport) {
  // The interfaces as the system lists them (the program's own query needs
  // its helper library, which a running program loads).
  ifaddrs *interfaces = nullptr;
  std::vector<std::string> texts;
  if (getifaddrs(&interfaces) == 0) {
    texts = LocalAddressTexts(interfaces, transport == 1 ? AF_INET : AF_INET6);
    // The system's list can be freed here because the addresses were copied into strings on the
    // line before.
    freeifaddrs(interfaces);
  }
  for (const std::string &text : texts)
    if (text.rfind("127.", 0) != 0 && text != "::1") return text;
  return transport == 1 ? "127.0.0.1" : "::1";
}

std::string PingV6(TRun &run) {
  TPingPage &page = *run.w.PingPage();
  // Host names depend on the machine's resolver, so the look-up is switched off. One request and a
  // sleep that does nothing keep the run short; all of this must be set before the start button's
  // handler is called below.
  page.CheckBoxPingResolveAddress->setChecked(false);
  page.EditPingRequests->setText("1");
  page.SetSleepForTesting([](int) {});
  page.EditPingHost->setEditText("::1");
  page.ButtonStartPingClick();
  std::string out;
  std::istringstream in(page.ResultsText());
  for (std::string line; std::getline(in, line);)
    if (line.find("From") == 0) out += line + "\n";
  return out;
}

std::string SchemeDialog(TRun &run) {
  std::string shown;
  // Notes what the dialog was given to start with and returns false, as if the user had cancelled,
  // so no scheme file is written. The result is the folder and the file name with a bar between
  // them.
  SetFileDialogRunner([&shown](TFileDialogComponent &dialog, QWidget *, bool) {
    shown = dialog.InitialDir.toStdString() + "|" + dialog.FileName.toStdString();
    return false;
  });
  WithPreferences(run, [](TFormPreferences &form) {
    form.SelectPage("QRColors");
    form.findChild<QPushButton *>("ButtonQueryResultsColorSaveScheme")->click();
  });
  SetFileDialogRunner(nullptr);
  return shown;
}

namespace {

// LoadModules loads the names in this order. SNMPv2-SMI stands first because the other SNMPv2
// modules import from it.
const std::vector<std::string> kPaneModules = {"SNMPv2-SMI", "SNMPv2-TC",        "SNMPv2-CONF",
                                               "SNMPv2-MIB", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"};

// The tree's modules: the results pane's and an SMIv1 module.
const std::vector<std::string> kTreeModules = {"SNMPv2-SMI",  "SNMPv2-TC",        "SNMPv2-CONF",
                                               "SNMPv2-MIB",  "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB",
                                               "RFC1155-SMI", "KX-RENDER-V1-MIB"};

// Unloads what is loaded before it loads the given list, so the result does not depend on the
// modules the program started with. Load failures are ignored: a module that did not load is
// missing from what the observer shows.
void LoadModules(TRun &run, const std::vector<std::string> &modules) {
  (void)VltUnloadAllModules();
  for (const std::string &m : modules) (void)VltLoadModule(m.c_str());
  // The database was changed behind the main window's back, so its module lists are brought up to
  // date here.
  run.w.MibParts().RefreshLists();
}

// Wraps the bytes without copying them. The caller's vector has to outlive the value and must not
// grow in the meantime, since that could move its storage.
smiVALUE Octets(smiUINT32 syntax, std::vector<BYTE> &bytes) {
  smiVALUE v{};
  v.syntax = syntax;
  v.value.string = {static_cast<smiUINT32>(bytes.size()), bytes.data()};
  return v;
}

// Bindings of every kind the value settings reach, in an ".asf" file.
std::string RenderFile(TRun &run) {
  const fs::path path = run.env.Path("render.asf");
  // The 9 is the number of records appended below and has to change together with them.
  std::vector<BYTE> out = AsfHeader(9, 45000.5, 45000.75, "192.0.2.9");
  auto oid = [](std::vector<smiUINT32> arcs) { return arcs; };
  std::vector<std::pair<std::vector<smiUINT32>, smiVALUE>> records;
  smiVALUE number{};
  number.syntax = SNMP_SYNTAX_INT;
  number.value.sNumber = 1234;
  std::vector<BYTE> single = {0x9F, 0x78, 0x04, 0x3F, 0xC0, 0x00, 0x00};
  std::vector<BYTE> dual = {0x9F, 0x79, 0x08, 0x3F, 0xD5, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  std::vector<BYTE> text = {'a', 0x01, 'b', 'c'};
  std::vector<BYTE> mac = {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56};
  smiUINT32 target[] = {1, 3, 6, 1, 2, 1, 1, 3};
  smiVALUE objectId{};
  objectId.syntax = SNMP_SYNTAX_OID;
  objectId.value.oid = {8, target};
  smiVALUE ticks{};
  // TimeTicks count hundredths of a second, so the 100 below is exactly one second.
  ticks.syntax = SNMP_SYNTAX_TIMETICKS;
  ticks.value.uNumber = 100;
  smiVALUE wrong{};  // an INTEGER where the MIB has a DisplayString
  wrong.syntax = SNMP_SYNTAX_INT;
  wrong.value.sNumber = 5;
  smiVALUE label{};
  label.syntax = SNMP_SYNTAX_INT;
  label.value.sNumber = 1;
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 5, 0}), number});
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 10, 1}), Octets(SNMP_SYNTAX_OPAQUE, single)});
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 10, 2}), Octets(SNMP_SYNTAX_OPAQUE, dual)});
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 10, 0}), Octets(SNMP_SYNTAX_OCTETS, text)});
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 2, 0}), Octets(SNMP_SYNTAX_OCTETS, mac)});
  records.push_back({oid({1, 3, 6, 1, 2, 1, 1, 2, 0}), objectId});
  records.push_back({oid({1, 3, 6, 1, 2, 1, 1, 3, 0}), ticks});
  records.push_back({oid({1, 3, 6, 1, 2, 1, 1, 5, 0}), wrong});
  records.push_back({oid({1, 3, 6, 1, 4, 1, 32473, 99, 1, 9, 0}), label});
  for (auto &[arcs, value] : records)
    AppendAsfRecord(out, smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()}, value);
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
  return path.string();
}

// The pane as text with colours and styles; the values that differ between
// two runs of the same program (times, the manager's port) are masked.
std::string StablePane(TZormVT32 &w) {
  // Replaces the varying part after "Start time : ", "End time : " and "Duration : " with T. A
  // format in braces that stands in between is captured and put back, so "Duration : {#000000
  // Arial 10}0.12 s" becomes "Duration : {#000000 Arial 10}T" and colours still count in the
  // comparison.
  std::string text = PaneText(w);
  text = std::regex_replace(text, std::regex(R"(((?:Start|End) time : |Duration : )(\{[^}]*\})?[^\n{]*)"),
                            "$1$2T");
  // Masks a colon followed by four or five digits, so ":50123" becomes ":PORT". The word
  // boundaries leave shorter numbers alone: ":161" stays, and so do the two-digit parts of a time
  // of day.
  text = std::regex_replace(text, std::regex(R"(:\d{4,5}\b)"), ":PORT");
  return text;
}

}  // namespace

// Fills the pane from two sources: live answers of snmpd, then a file whose bindings cover the
// value kinds that the settings format. Contact comes before the walk and the clearing after it,
// so the contact's own output stays out of the result.
std::string Pane(TRun &run) {
  LoadModules(run, kPaneModules);
  TZormVT32 &w = run.w;
  wintest::UseAgent(w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  (void)wintest::Contact(w);
  w.ClearQueryResults();
  // A Get, then the walk of a stable table (the ORs registered at snmpd's start).
  w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}, {1, 3, 6, 1, 2, 1, 1, 2, 0}});
  (void)wintest::RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
  (void)w.InsertTreePath({{"iso", 1},
                          {"org", 3},
                          {"dod", 6},
                          {"internet", 1},
                          {"mgmt", 2},
                          {"mib-2", 1},
                          {"system", 1},
                          {"sysORTable", 9}});
  (void)wintest::Walk(w);
  // Taken before the file is loaded, so the first part holds the live answers whatever the loading
  // does to the pane.
  std::string out = StablePane(w) + "state " + std::to_string(w.MainFormSizeState()) + "\n";
  w.LoadAgentSnapshotBinary(RenderFile(run));
  return out + StablePane(w);
}

std::string PaneLineLimit(TRun &run) {
  TZormVT32 &w = run.w;
  w.ClearQueryResults();
  for (int i = 1; i <= 1500; ++i) w.MyWriteLn("line " + std::to_string(i));
  const QTextDocument *doc = w.ResultsPane()->document();
  // Empty blocks at either end are stepped over, as the pane may hold blank lines around the
  // written text. An invalid block, from a pane with no text at all, gives an empty name.
  QTextBlock first = doc->firstBlock();
  while (first.isValid() && first.text().isEmpty()) first = first.next();
  QTextBlock last = doc->lastBlock();
  while (last.isValid() && last.text().isEmpty()) last = last.previous();
  return "first " + (first.isValid() ? first.text().toStdString() : std::string()) + ", last " +
         (last.isValid() ? last.text().toStdString() : std::string()) + "\n";
}

// Asks as an SNMPv3 user so that the pane's dump includes the security parameters. The user is set
// after the agent and its version, and the contact's output is cleared before the one request that
// counts.
std::string PaneV3(TRun &run) {
  LoadModules(run, kPaneModules);
  TZormVT32 &w = run.w;
  wintest::UseAgent(w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv3);
  wintest::UseV3User(w, kxtest::kMd5User);
  (void)wintest::Contact(w);
  w.ClearQueryResults();
  w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}});
  (void)wintest::RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
  // The security parameters' lines only: which kinds of line the dump has.
  std::string out;
  std::istringstream in(w.ResultsText());
  for (std::string line; std::getline(in, line);) {
    // Keeps the part before a colon found within the first 40 characters. "Engine boots: 12" is
    // reduced to "Engine boots", which drops values that change between runs. A colon further
    // right is taken to belong to a value, and that line is left out.
    const size_t colon = line.find(':');
    if (colon != std::string::npos && colon < 40) out += line.substr(0, colon) + "\n";
  }
  return out;
}

std::string TreeDoubleClick(TRun &run) {
  LoadModules(run, kPaneModules);
  TZormVT32 &w = run.w;
  wintest::UseAgent(w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  (void)wintest::Contact(w);
  w.ClearQueryResults();
  (void)w.InsertTreePath({{"iso", 1},
                          {"org", 3},
                          {"dod", 6},
                          {"internet", 1},
                          {"mgmt", 2},
                          {"mib-2", 1},
                          {"system", 1},
                          {"sysORTable", 9}});
  // The tree's page has to be in front before the node's rectangle is taken and clicked.
  for (int i = 0; i < w.Pages()->count(); ++i)
    if (w.Pages()->tabText(i).contains(QStringLiteral("MIB"))) w.Pages()->setCurrentIndex(i);
  // Relies on InsertTreePath leaving the last node of its path, sysORTable, as the current one.
  const QModelIndex index = w.TreeView()->currentIndex();
  // Scrolls and lets the view settle first, because visualRect below depends on the scroll
  // position.
  w.TreeView()->scrollTo(index);
  QApplication::processEvents();
  // A double click as the system delivers it: a click, then the second press.
  const QPoint at = w.TreeView()->visualRect(index).center();
  QTest::mouseClick(w.TreeView()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.TreeView()->viewport(), Qt::LeftButton, {}, at);
  (void)wintest::RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 20000);
  // The simulated double click can leave the button down in the
  // application's state, where a real one is always released: it is
  // released here, or a table editor that a later row opens holds its list
  // back for a release that never comes.
  if (QApplication::mouseButtons() != Qt::NoButton)
    QTest::mouseRelease(w.TreeView()->viewport(), Qt::LeftButton, {}, at);
  // The end state and the number of object identifiers in the pane. The pane was cleared before
  // the click, so 0 means that the double click retrieved nothing.
  return std::to_string(w.VantageState()) + " " + std::to_string(wintest::PaneOids(w.ResultsText()).size());
}

// Opens the set window on sysContact without its instance and waits until the value box is filled.
// The text returned is the value, then whether the packet monitor recorded something between the
// opening and the end of the wait. A value that never comes leaves its place empty.
std::string SetWindow(TRun &run) {
  LoadModules(run, kPaneModules);
  TAgentProfile profile;
  wintest::UseAgent(run.w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  (void)profile.Copy(run.w.AgentProfile());
  // UseAgent works on the main window; the address is written into this copied profile as well, so
  // that the window opened below is sure to ask snmpd.
  profile.sFAgentAddress = "127.0.0.1";
  TMonitorHook *hook = run.w.MonitorHook();
  const int before = hook ? hook->DataCount() : 0;
  run.w.Seams().openSet("1.3.6.1.2.1.1.4", profile, "");
  TFormMibSet *set = FormMibSet();
  if (!set) return "(no set window)";
  (void)wintest::RunUntil([&] { return !set->ValueBox()->currentText().isEmpty(); }, 3000);
  wintest::Settle(300);
  const std::string out = set->ValueBox()->currentText().toStdString() +
                          (hook && hook->DataCount() > before ? " traced" : " not traced");
  set->hide();
  return out;
}

namespace {

// The tree's items: label, picture, colour and whether expanded; the
// pictures shown and the selected node.
std::string TreeItems(TZormVT32 &w) {
  // One line per item, for example "sysUpTime|5|#000000|0" for a collapsed one. The last line
  // tells whether the tree has pictures at all and which node is selected.
  std::string out;
  w.MibParts().Arbor().ForEachItem([&](kx::qt::TreeItem item) {
    out += w.MibParts().Arbor().Label(item) + "|" + std::to_string(w.MibParts().Arbor().Image(item)) + "|" +
           w.MibParts().Arbor().ItemColor(item).name().toStdString() + "|" +
           std::to_string(w.TreeView()->IsExpanded(item)) + "\n";
    // Returning true keeps the visit going to the next item.
    return true;
  });
  return out + "pictures " + std::to_string(w.TreeView()->Images() != nullptr) + " selected " +
         w.SelectedNodeOid() + "\n";
}

}  // namespace

// The tree is built anew after the modules are loaded, so its items reflect the settings and this
// module list together. TreeAtStart skips both steps and reads the tree as the start left it.
std::string Tree(TRun &run) {
  LoadModules(run, kTreeModules);
  run.w.MibParts().Arbor().InitializeArborView();
  return TreeItems(run.w);
}

std::string TreeAtStart(TRun &run) {
  return TreeItems(run.w);
}

namespace {

// Loads one binding through the pane with only the SNMPv2 modules loaded;
// the resolver's prompt is answered Yes. The prompts, the modules loaded and
// the binding's name.
std::string ResolveBinding(TRun &run, std::vector<smiUINT32> arcs) {
  // The enterprise modules are left out on purpose: the binding's name cannot be resolved from
  // what is loaded, and this is the case in which the resolver has something to ask.
  LoadModules(run, {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  TZormVT32 &w = run.w;
  const fs::path path = run.env.Path("resolve.asf");
  std::vector<BYTE> out = AsfHeader(1, 45000.5, 45000.75, "192.0.2.9");
  smiVALUE number{};
  number.syntax = SNMP_SYNTAX_INT;
  number.value.sNumber = 7;
  AppendAsfRecord(out, smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()}, number);
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
  // Notes the title of each window that comes up and gives the same answer to all of them, so
  // several prompts in a row show as several lines.
  run.v.answerWindow = [&run](QDialog &dialog) {
    run.v.windowTitles.push_back(dialog.windowTitle().toStdString());
    return 6;  // Yes
  };
  w.LoadAgentSnapshotBinary(path.string());
  run.v.answerWindow = nullptr;
  std::string shown = Joined(run.v.windowTitles);
  // The modules now loaded, compared with the four from the start, show which ones the prompt
  // brought in.
  for (const std::string &m : w.MibParts().Lists().Loaded()) shown += m + " ";
  std::istringstream in(w.ResultsText());
  for (std::string line; std::getline(in, line);)
    if (line.find("32473") != std::string::npos || line.find("kx") != std::string::npos)
      shown += "\n" + line.substr(0, line.find(' '));
  return shown;
}

}  // namespace

// Object 5 is defined by the render test module and by its twin as well, so the search for a
// module to load has two candidates.
std::string Resolve(TRun &run) {
  return ResolveBinding(run, {1, 3, 6, 1, 4, 1, 32473, 99, 1, 5, 0});
}

std::string ResolvePartly(TRun &run) {
  // No module defines object 17 of the render objects: the one that defines
  // its parent may be loaded.
  return ResolveBinding(run, {1, 3, 6, 1, 4, 1, 32473, 99, 1, 17, 0});
}

// Checks whether expanding a branch near the top moves the view to the selected item far below.
// The preparation makes the two outcomes differ: the last item is selected, but the view stands at
// the top.
std::string TreeScroll(TRun &run) {
  LoadModules(run, kPaneModules);
  TZormVT32 &w = run.w;
  w.MibParts().Arbor().InitializeArborView();
  w.MibParts().ExpandAll(true);
  TKxTreeView *tree = w.TreeView();
  // A small, fixed size, so that the opened tree is taller than the view and the last item is out
  // of sight at the top.
  tree->resize(300, 200);
  // The last item selected, the view at the top; then an item of another
  // branch near the top expands.
  QModelIndex last = tree->model()->index(0, 0);
  // Follows the last child of each level down to an item without children, which is the lowest
  // item of the opened tree.
  while (tree->model()->rowCount(last) > 0)
    last = tree->model()->index(tree->model()->rowCount(last) - 1, 0, last);
  // The first branch in the tree's order that does not hold the last item.
  auto holdsLast = [&last](QModelIndex index) {
    // Walks from the last item up to the root. The item itself counts as holding itself, so it
    // cannot be picked as the branch.
    for (QModelIndex up = last; up.isValid(); up = up.parent())
      if (up == index) return true;
    return false;
  };
  QModelIndex branch;
  // A depth-first search with a stack. Children are pushed from last to first, so the first child
  // is taken next: for A, B, C the order of pushing is C, B, A. This visits the items in the order
  // the tree shows them.
  std::vector<QModelIndex> pending = {tree->model()->index(0, 0)};
  while (!branch.isValid() && !pending.empty()) {
    const QModelIndex index = pending.back();
    pending.pop_back();
    const int rows = tree->model()->rowCount(index);
    if (rows > 0 && !holdsLast(index)) branch = index;
    for (int r = rows - 1; r >= 0; --r) pending.push_back(tree->model()->index(r, 0, index));
  }
  if (!branch.isValid()) return "(no branch)";
  // Collapsed beforehand, so that the expand below is a real change and not a call without effect.
  tree->collapse(branch);
  // Making an item current scrolls it into view, so the scroll to the top has to come after this
  // line.
  tree->setCurrentIndex(last);
  tree->scrollToTop();
  QApplication::processEvents();
  tree->expand(branch);
  QApplication::processEvents();
  // "1" when the selected item came into view after the branch was expanded, "0" when the view
  // stayed where it was.
  return std::to_string(tree->viewport()->rect().intersects(tree->visualRect(last)));
}
std::string NodeProperties(TRun &run) {
  // The node properties of sysContact: the text's fonts and the tab stops.
  LoadModules(run, kPaneModules);
  ShowMibNodeProperties("sysContact");
  TFormNodeInfo *form = FormNodeInfo();
  if (!form || !form->isVisible()) return "(no node properties)";
  QApplication::processEvents();
  std::string out, last;
  const QTextDocument *doc = form->Text()->document();
  // Tab stops are stored per paragraph; those of the first paragraph stand for the page. The
  // positions are cut to whole numbers.
  for (const QTextOption::Tab &tab : doc->begin().blockFormat().tabPositions())
    out += std::to_string(static_cast<int>(tab.position)) + " ";
  out += "\n";
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      // The family and size are written where they differ from the run before, so a page in one
      // font gives one line however many runs it has.
      const QFont font = it.fragment().charFormat().font();
      const std::string shown = font.family().toStdString() + " " + std::to_string(font.pointSize());
      if (shown != last) out += shown + "\n";
      last = shown;
    }
  form->hide();
  return out;
}

// ---- table windows -------------------------------------------------------------------

namespace {

// Covers the three tables named below with the modules that define them and those they import
// from.
const std::vector<std::string> kTableModules = {"SNMPv2-SMI",
                                                "SNMPv2-TC",
                                                "SNMPv2-CONF",
                                                "SNMPv2-MIB",
                                                "RFC1155-SMI",
                                                "RFC1213-MIB",
                                                "SNMP-FRAMEWORK-MIB",
                                                "SNMP-TARGET-MIB",
                                                "SNMP-NOTIFICATION-MIB",
                                                "SNMP-VIEW-BASED-ACM-MIB"};
constexpr char kIfTable[] = "1.3.6.1.2.1.2.2";
constexpr char kSecurityToGroupTable[] = "1.3.6.1.6.3.16.1.2";
constexpr char kNotifyTable[] = "1.3.6.1.6.3.13.1.1";

// snmpd serving the tables the table windows show: the interfaces, the
// notification tables and the access control tables. It stops when the
// program ends.
kxtest::Snmpd *TableAgent() {
  // Started once, at the first table observer, and shared by the later ones. If the start fails
  // the pointer stays null for the rest of the process and OpenTable reports that no window could
  // be opened. Since the agent is shared, an observer must leave its tables as it found them.
  static std::unique_ptr<kxtest::Snmpd> agent = []() -> std::unique_ptr<kxtest::Snmpd> {
    kxtest::SnmpdOptions options;
    // What snmpd may show. A table opened through OpenTable has to lie under one of these
    // subtrees; the table 1.3.6.1.2.1.2.2, for instance, falls under .1.3.6.1.2.1.2.
    options.viewSubtrees = {".1.3.6.1.2.1.1", ".1.3.6.1.2.1.2", ".1.3.6.1.6.3.13", ".1.3.6.1.6.3.15",
                            ".1.3.6.1.6.3.16"};
    auto a = std::make_unique<kxtest::Snmpd>(options);
    if (!a->Start()) return nullptr;
    return a;
  }();
  return agent.get();
}

// The table window of the root on the table agent, its first retrieval done.
TFormTableQuery *OpenTable(TRun &run, const std::string &root) {
  if (!TableAgent()) return nullptr;
  LoadModules(run, kTableModules);
  TAgentProfile profile;
  wintest::UseAgent(run.w, "127.0.0.1", TableAgent()->Port(), SPV_SNMPv2c);
  (void)profile.Copy(run.w.AgentProfile());
  profile.sFAgentAddress = "127.0.0.1";
  // Changes the copied profile only; the main window's own profile keeps its setting. The table is
  // then fetched without GETBULK requests.
  profile.bFUseGetBulk = false;
  run.w.Seams().openTable(root, profile);
  TFormTableQuery *window = nullptr;
  // The command returns no window, so it is looked up by type among the visible ones. Callers
  // close their table window, which keeps an old one from being found here.
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *table = dynamic_cast<TFormTableQuery *>(top); table && table->isVisible()) window = table;
  if (!window) return nullptr;
  (void)wintest::RunUntil([&] { return window->State() == TQS_READY || window->State() == TQS_ERROR; },
                          30000);
  // Returned also after an error or when the wait ran out, so a caller cannot count on rows and
  // has to check for them before using row 0.
  return window;
}

// The grid as the window shows it: the headers, every cell's text, the
// lines between cells and the switches of the tool bar.
std::string TableShown(TFormTableQuery &window) {
  // Reads the model behind the view, so cells scrolled out of sight are included. Columns are
  // closed by a bar and rows by a line break, with the headers on the first line.
  const QAbstractItemModel *model = window.ListViewTable()->model();
  std::string out;
  for (int c = 0; c < model->columnCount(); ++c)
    out += model->headerData(c, Qt::Horizontal).toString().toStdString() + "|";
  out += "\n";
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int c = 0; c < model->columnCount(); ++c)
      out += model->index(r, c).data().toString().toStdString() + "|";
    out += "\n";
  }
  return out + "lines " + window.ListViewTable()->styleSheet().toStdString() + " poll " +
         std::to_string(window.PollBox()->isChecked()) + " mirror " +
         std::to_string(window.MirrorBox()->isChecked()) + "\n";
}

// The column whose header names the object, -1 when none.
int TableColumn(TFormTableQuery &window, const char *object) {
  // The name may be just a part of the header, since headers can carry more than the object's name
  // depending on the settings. The first matching column is taken.
  const std::vector<std::string> &headers = window.Grid().Headers();
  for (size_t c = 0; c < headers.size(); ++c)
    if (headers[c].find(object) != std::string::npos) return static_cast<int>(c);
  return -1;
}

// Text colour, slash, background colour. An invalid colour means that the cell sets none of its
// own and shows as "-", so a cell with coloured text alone reads "#0000ff/-".
std::string Colors(TFormTableQuery &window, int row, int column) {
  const auto [text, background] = window.CellColors(row, column);
  return (text.isValid() ? text.name().toStdString() : "-") + "/" +
         (background.isValid() ? background.name().toStdString() : "-");
}

// Whether the cell editor opened on the cell drops its list down at once.
std::string EditorDropsDown(TFormTableQuery &window, int row, int column) {
  // Opens the cell's editor and looks for a combo box whose list is already visible. The list is
  // folded again, but the editor is left open: TableEdit types its value into it afterwards.
  if (!window.OpenCellEditor(row, column)) return "(no editor)";
  for (QComboBox *box : window.findChildren<QComboBox *>())
    if (box->view() && box->view()->isVisible()) {
      box->hidePopup();
      return "dropped";
    }
  return "closed";
}

}  // namespace

std::string TableView(TRun &run) {
  TMonitorHook *hook = run.w.MonitorHook();
  const int before = hook ? hook->DataCount() : 0;
  TFormTableQuery *window = OpenTable(run, kSecurityToGroupTable);
  if (!window) return "(no table window)";
  // The number of monitor entries made while the table was fetched; -1 when there is no monitor,
  // which keeps that case apart from 0 for an untraced window.
  const std::string out =
      TableShown(*window) + "traced " + std::to_string(hook ? hook->DataCount() - before : -1);
  window->close();
  return out;
}

std::string TableHeaders(TRun &run) {
  TFormTableQuery *window = OpenTable(run, kNotifyTable);
  if (!window) return "(no table window)";
  std::string out;
  for (const std::string &header : window->Grid().Headers()) out += header + "|";
  window->close();
  return out;
}

std::string TableEdit(TRun &run) {
  // ifTable: a writable enumeration, edited to a value snmpd refuses.
  TFormTableQuery *window = OpenTable(run, kIfTable);
  if (!window) return "(no table window)";
  const int status = TableColumn(*window, "ifAdminStatus");
  if (status < 0 || window->Grid().Rows().empty()) return "(no ifAdminStatus)";
  // From here the colours of one cell are read in three states: editable, changed and refused by
  // the agent. The value 9 lies outside the states that ifAdminStatus defines (1 to 3), so the
  // commit fails and the interface is left as it was.
  window->SpeedButtonEditClick();
  std::string out = "writable " + Colors(*window, 0, status) + "\n";
  out += "list " + EditorDropsDown(*window, 0, status) + "\n";
  (void)window->EditorEnter("9");
  out += "edited " + Colors(*window, 0, status) + "\n";
  // The commit goes to the agent and finishes later. The wait below ends once the window is
  // neither committing nor working, and before that the cell would not yet have its refused
  // colour.
  window->SpeedButtonEditCommitClick();
  (void)wintest::RunUntil(
      [&] { return window->State() != TQS_EDIT_COMMIT && window->State() != TQS_WORKING; }, 30000);
  out += "refused " + Colors(*window, 0, status) + "\n";
  window->SpeedButtonEditCancelClick();
  out += "poll " + std::to_string(window->PollBox()->isChecked()) + "\n";
  window->close();
  return out;
}

std::string TableAddRow(TRun &run) {
  // vacmSecurityToGroupTable: creatable columns, a text column with a
  // history, and a new row (cancelled, never committed).
  TFormTableQuery *window = OpenTable(run, kSecurityToGroupTable);
  if (!window) return "(no table window)";
  const int group = TableColumn(*window, "vacmGroupName");
  if (group < 0 || window->Grid().Rows().empty()) return "(no vacmGroupName)";
  window->SpeedButtonEditClick();
  std::string out = "creatable " + Colors(*window, 0, group) + "\n";
  out += "history " + EditorDropsDown(*window, 0, group) + "\n";
  // Leaving and entering the edit mode again drops the cell editor that the history check opened,
  // so the new row starts from a clean grid.
  window->SpeedButtonEditCancelClick();
  window->SpeedButtonEditClick();
  run.v.answerWindow = [](QDialog &dialog) {
    auto *prompt = dynamic_cast<TFormPromptInstanceDlg *>(&dialog);
    if (!prompt) return int(QDialog::Rejected);
    // The index of the new row: 3 is the security model, 5 the length of the name, and the
    // remaining five numbers are the character codes of k, x, n, e and w.
    prompt->sText = "3.5.107.120.110.101.119";  // SNMPv3, "kxnew"
    return int(QDialog::Accepted);
  };
  window->PopupMenuAddRowClick();
  run.v.answerWindow = nullptr;
  // Searching by the index typed into the prompt proves that the row arrived under exactly that
  // instance. A negative result means that it was not added.
  const int row = window->Grid().FindInstance("3.5.107.120.110.101.119");
  out += "added " + std::to_string(row >= 0) + "\n";
  if (row >= 0)
    for (int c = 1; c <= static_cast<int>(window->Grid().Headers().size()) - 1; ++c)
      out += window->Grid().TextAt(row, c) + " " + Colors(*window, row, c) + "\n";
  // Drops the row before anything is sent. The agent is shared, so a committed row would appear in
  // the other observers' tables.
  window->SpeedButtonEditCancelClick();
  window->close();
  return out;
}

// ---- batch: profiles, info windows, discovery, bindings windows ---------------------

std::string ProfileFile(TRun &run) {
  // The transport-security password is the one the encoding setting covers;
  // a profile keeps it when it speaks SNMPv3 over TLS.
  const fs::path path = run.env.Path("written.apfx");
  // Version and security model are both needed: the password checked below is kept for a profile
  // that uses SNMPv3 with the transport security model.
  run.w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv3;
  run.w.AgentProfile().dwFSecurityModel = smTsm;
  run.w.AgentProfile().sFTlsLocalCertificatePassword = "hidden-password";
  (void)run.w.AgentProfile().SaveAgentProfileXml3(path.string());
  std::ifstream in(path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The file may be written as UTF-16: the password's text in either form.
  std::string wide;
  // Builds the little-endian UTF-16 form, in which a zero byte follows each ASCII character: "hi"
  // becomes h, 0, i, 0. The search then finds a readable password in either encoding.
  for (const char c : std::string("hidden-password")) wide += std::string{c, '\0'};
  const bool plain =
      text.find("hidden-password") != std::string::npos || text.find(wide) != std::string::npos;
  return plain ? "plain" : "encoded";
}

std::string TlsPasswords(TRun &run) {
  // The agent's preferences of an SNMPv3 TLS profile with a certificate
  // password: its TLS credentials window, opened by the TSM "Edit..." button.
  run.w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv3;
  run.w.AgentProfile().dwFSecurityModel = smTsm;
  run.w.AgentProfile().sFTlsLocalCertificatePassword = "hidden-password";
  std::string out;
  run.v.answerWindow = [&out](QDialog &dialog) {
    dialog.show();
    QApplication::processEvents();
    auto *preferences = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(&dialog);
    // The button is enabled for a profile that uses the transport security model. Without this
    // check a click would do nothing and the reader would have no window to find.
    if (preferences && preferences->EditTsmButton()->isEnabled()) {
      // The credentials window runs modal on the preferences: read and
      // cancelled from its own event loop.
      QTimer reader;
      // The click below does not return while the credentials window is open. The timer goes on
      // firing inside that window's event loop, which is the one place where its contents can be
      // read.
      QObject::connect(&reader, &QTimer::timeout, &dialog, [&] {
        for (QDialog *tsm : dialog.findChildren<QDialog *>()) {
          if (!tsm->isVisible()) continue;
          // The panel has no meta-object of its own: found among the widgets by its type.
          for (QWidget *child : tsm->findChildren<QWidget *>())
            if (auto *panel = dynamic_cast<TTlsCredentialsPanel *>(child))
              out += "[" + panel->EditPassword()->text().toStdString() + "]\n";
          // Ends the nested loop, so the click returns. The window is then hidden, and a further
          // tick skips it.
          tsm->reject();
        }
      });
      // Must run before the click: started afterwards, the timer would not exist while the modal
      // window waits, and nothing would close it.
      reader.start(50);
      preferences->EditTsmButton()->click();
    }
    dialog.hide();
    return int(QDialog::Rejected);
  };
  run.w.SNMPPreferences1Click();
  run.v.answerWindow = nullptr;
  return out.empty() ? "(no TLS window)" : out;
}

std::string ProfilesWindow(TRun &run) {
  // One profile on snmpd in the profiles folder.
  const fs::path folder = fs::path(GlobalParameters.szApplicationCurrentuserRootPath) / "AgentProfiles";
  // The profile is saved before the window is opened, so that the window finds it in the folder
  // when it builds its list.
  fs::create_directories(folder);
  TAgentProfile profile;
  profile.sFAgentAddress = "127.0.0.1";
  profile.dwFAgentSnmpPort = static_cast<uint32_t>(wintest::Agent::Get()->Port());
  profile.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  profile.sFAgentProfileName = "snmpd";
  (void)profile.SaveAgentProfileXml3((folder / "snmpd.apfx").string());
  TMonitorHook *hook = run.w.MonitorHook();
  const int before = hook ? hook->DataCount() : 0;
  std::string out;
  run.v.answerWindow = [&](QDialog &dialog) {
    if (auto *sessions = dynamic_cast<TFormSessionsDlg *>(&dialog)) {
      dialog.show();
      // Time for the window to ask the listed agent. The monitor's count is compared after the
      // window has been answered, so traffic up to then is included.
      wintest::Settle(1500);
      out += std::string("arranged ") +
             std::to_string(sessions->Action(TFormSessionsDlg::aUserArrangedTree)->isChecked()) + "\n";
      dialog.hide();
    }
    return int(QDialog::Rejected);
  };
  run.w.SpeedButtonSessionsClick();
  run.v.answerWindow = nullptr;
  return out + "traced " + std::to_string(hook ? hook->DataCount() - before : -1);
}

std::string EnginePriority(TRun &) {
  TSnmpEngineThread *engine = EngineThread.load();
  if (!engine) return "(no engine)";
  errno = 0;
  // Linux keeps the nice value per thread, so PRIO_PROCESS with the engine thread's id reads that
  // thread's priority and not the whole program's.
  return std::to_string(getpriority(PRIO_PROCESS, static_cast<id_t>(engine->ThreadId())));
}

std::string InfoLog(TRun &run) {
  run.w.ToolsInfoStandardExecute();
  TInfoForm *form = run.w.InfoForm(0);
  if (!form) return "(no info window)";
  // Copied before the form is closed. The folder alone is returned, so a file name that differs
  // between runs does not matter.
  const std::string name = form->Model().LogFileName();
  form->close();
  return fs::path(name).parent_path().string();
}

namespace {

// Discovers 127.0.0.1 once per community (the list keeps what earlier runs
// found); v3 asks as an SNMPv3 user snmpd does not know. How many devices,
// the log's messages and the messages the packet monitor traced (direction,
// operation and size).
std::string RunDiscovery(TRun &run, const std::vector<std::string> &communities, bool v3) {
  TFormDiscover *window = run.w.DiscoverForm();
  if (!window) return "(no discovery window)";
  TMonitorHook *hook = run.w.MonitorHook();
  const int before = hook ? hook->DataCount() : 0;
  window->show();
  // Start and stop are the same address, so the range to discover holds a single host.
  window->ComboBoxStartDiscover()->setEditText("127.0.0.1");
  window->ComboBoxStopDiscover()->setEditText("127.0.0.1");
  TDiscoveryEngine &engine = window->Engine();
  std::string out;
  // The profile fields are set again for each pass, so a pass does not depend on what the one
  // before left in the engine.
  for (const std::string &community : communities) {
    engine.ap.dwFAgentSnmpPort = static_cast<uint32_t>(wintest::Agent::Get()->Port());
    engine.ap.dwFSnmpProtocolVersion = v3 ? SPV_SNMPv3 : SPV_SNMPv2c;
    if (v3) {
      engine.ap.dwFSecurityModel = smUsm;
      engine.ap.dwFSecurityLevel = slNone;
      engine.ap.FUsmUser->SetUserSecurityName("kxnobody");
    }
    engine.ap.sFCommunity = community;
    engine.ap.dwFTimeout = 1;
    // One second without a repeat: an agent that does not answer costs little time, and the
    // monitor shows one request for it instead of several.
    engine.ap.dwFRetransmits = 0;
    window->SpeedButtonStartDiscoverClick();
    (void)wintest::RunUntil([&] { return !engine.Pending(); }, 20000);
    wintest::Settle(300);
    // The list is not emptied between passes, so the count after the second pass includes what the
    // first one found.
    out += "found " + std::to_string(engine.DiscoverList().size()) + " log " +
           std::to_string(engine.Log().size()) + "\n";
    // The part of a message after its first colon is cut off, because it can hold details that
    // vary. A message without a colon is kept whole.
    for (const auto &[message, extended] : engine.LogReportRows())
      out += message.substr(0, message.find(':')) + "\n";
  }
  // Starts at the count taken before the window was shown, so earlier traffic is left out. An
  // entry reads "direction type:size"; the sizes let a comparison notice a packet that was built
  // differently.
  for (int i = before; hook && i < hook->DataCount(); ++i)
    if (const TMonitorHookData *data = hook->GetDataDescriptor(i))
      out += std::to_string(data->nFDirection) + " " + std::to_string(data->nFSnmpPacketType) + ":" +
             std::to_string(data->pFPacket.len) + "\n";
  out += "traced " + std::to_string(hook ? hook->DataCount() - before : -1) + "\n";
  window->hide();
  return out;
}

}  // namespace

std::string Discovery(TRun &run) {
  return RunDiscovery(run, {kxtest::kReadCommunity}, false);
}

// Two passes in one program, with the read and then the write community, show how the list treats
// a device that it already holds.
std::string DiscoveryTwice(TRun &run) {
  return RunDiscovery(run, {kxtest::kReadCommunity, kxtest::kWriteCommunity}, false);
}

std::string DiscoveryUnknownUser(TRun &run) {
  return RunDiscovery(run, {""}, true);
}

std::string AssignedNumbersDownloads(TRun &run) {
  // Each list's "Update" button: the address its download starts with. The
  // download is stopped at once (the lists' hosts are not asked).
  std::string out;
  // The preference pages with their update buttons. A page has to be selected before its buttons
  // are looked up, which is why they are grouped by page.
  const std::pair<const char *, std::vector<const char *>> pages[] = {
      {"IEEE",
       {"ButtonIeeeAssignedNumbersOui24Update", "ButtonIeeeAssignedNumbersOui36Update",
        "ButtonIeeeAssignedNumbersIab36Update"}},
      {"IANA", {"ButtonIanaAssignedNumbersSnmpEnterpriseUpdate"}}};
  WithPreferences(run, [&](TFormPreferences &form) {
    for (const auto &[page, buttons] : pages) {
      form.SelectPage(page);
      for (const char *button : buttons) {
        form.Button(button)->click();
        for (TFormUrlDownloadWindow *window : form.findChildren<TFormUrlDownloadWindow *>()) {
          // The first progress text holds the address that the download starts with. It is noted
          // before the abort, and the wait below lets the download end before the next button is
          // pressed.
          if (!window->ProgressTexts().isEmpty()) out += window->ProgressTexts().first().toStdString() + "\n";
          if (window->Running()) window->ButtonAbortClick();
          (void)wintest::RunUntil([window] { return !window->Running(); }, 20000);
        }
      }
    }
  });
  return out.empty() ? "(no download)" : out;
}

namespace {

// The compare window the main window opens, shown and settled.
TFormAgentSnapshot *OpenCompare(TRun &run) {
  run.w.ToolButtonAgentSnapshotClick();
  TFormAgentSnapshot *window = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *w = dynamic_cast<TFormAgentSnapshot *>(top); w && w->isVisible()) window = w;
  if (!window) return nullptr;
  // Lets the walk begin before the state is looked at. Polled at once, the state could still be
  // the idle one, and the wait below would end before any work was done.
  wintest::Settle(300);
  (void)wintest::RunUntil([window] { return window->State() != ASS_WORKING; }, 30000);
  return window;
}

}  // namespace

std::string SnapshotCompare(TRun &run) {
  // The main window's agent is snmpd. The first window: what it walked on
  // opening and whether the next difference is found when the right side is
  // empty; it stores a session of its agents and closes. The second window:
  // the session it opens with.
  LoadModules(run, kPaneModules);
  wintest::UseAgent(run.w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  TMonitorHook *hook = run.w.MonitorHook();
  // Taken before the first window opens, so the packets of the walk that its opening starts are
  // counted.
  const int before = hook ? hook->DataCount() : 0;
  TFormAgentSnapshot *first = OpenCompare(run);
  if (!first) return "(no compare window)";
  std::string out = "left " + std::to_string(first->Tree().LeftCount()) + " right " +
                    std::to_string(first->Tree().RightCount()) +
                    (hook && hook->DataCount() > before ? " traced" : " not traced") + "\n";
  // Asks for the next difference, not the previous one. If the program answers with a message
  // instead of a selection, it appears in the dialogs joined below.
  first->SelectPrevNextDifference(true);
  out += Joined(run.v.dialogs) + "selected " +
         std::to_string(first->TreeView()->Selected() != kx::qt::kTreeNone) + "\n";
  // The name is set in the window and then stored under the same text, so the second window has a
  // last session to open with.
  first->sFSessionName = "kx-session";
  first->WriteRegIniSession("kx-session");
  first->close();
  // Lets the first window disappear. OpenCompare looks for a visible window of this type and could
  // otherwise return the first one again.
  wintest::Settle(100);
  TFormAgentSnapshot *second = OpenCompare(run);
  if (!second) return out + "(no second compare window)";
  out += "session " + second->ComboBoxSessions()->currentText().toStdString() + "\n";
  second->close();
  wintest::Settle(100);
  return out;
}

std::string BindingsLoad(TRun &run) {
  run.w.MultiQuery1Click(false, false);
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *window = dynamic_cast<TFormSnmpMultiQuery *>(top); window && window->AskLoadBindingsOnly) {
      // Calls the window's question directly with a file name that is just shown or checked as
      // text; no file of that name is made here. The result pairs the answer with the messages
      // that came up, so an answer given without asking can be told from a real question.
      const int answer = window->AskLoadBindingsOnly("bindings.mvbx");
      window->close();
      return std::to_string(answer) + " " + Joined(run.v.dialogs);
    }
  return "(no bindings window)";
}

// ---- the packet monitor ---------------------------------------------------------------

std::string MonitorWindow(TRun &run) {
  TZormVT32 &w = run.w;
  TMonitorHook *hook = w.MonitorHook();
  if (!hook) return "(no monitor)";
  std::string out = "recording " + std::to_string(hook->IsRecording()) + "\n";
  // A Get that snmpd answers, then one to a port where nobody listens: sent,
  // sent again and timed out.
  wintest::UseAgent(w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}});
  (void)wintest::RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
  // The port was free a moment ago and nothing is started on it, so the request gets no answer.
  // The timeout is shortened to 1 on the next line to keep the wait for the final failure brief.
  wintest::UseAgent(w, "127.0.0.1", kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  w.AgentProfile().dwFTimeout = 1;
  w.SendSingleOperation(SNMP_PDU_GET, {{1, 3, 6, 1, 2, 1, 1, 1, 0}});
  (void)wintest::RunUntil([&] { return w.VantageState() != VTS_SINGLE_QUERY; }, 20000);
  // The last monitor entries may arrive after the state has changed; they should be in the list
  // when the window is opened.
  wintest::Settle(300);
  w.ActionMonitorExecute();
  return out + MonitorShown();
}

namespace {

// Whether the main window's packet monitor records anything while body runs
// a window (body: whether the window got through its work), or shortly after.
std::string Traced(TRun &run, const std::function<bool()> &body, int waitMs = 3000) {
  // Compares the monitor's entry count before and after body. Entries may arrive late, so it waits
  // up to waitMs for the first one. A run that records nothing therefore takes the full wait. The
  // answer has two halves, such as "done not traced", so a window that failed at its work is not
  // mistaken for one that is merely not traced.
  TMonitorHook *hook = run.w.MonitorHook();
  if (!hook) return "(no monitor)";
  const int before = hook->DataCount();
  const bool done = body();
  (void)wintest::RunUntil([&] { return hook->DataCount() > before; }, waitMs);
  return std::string(done ? "done" : "not done") + (hook->DataCount() > before ? " traced" : " not traced");
}

// Returns the first visible window of the type, or null. Hidden windows are passed over because a
// program may create its forms ahead of showing them.
template <class T>
T *ShownWindow() {
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *w = dynamic_cast<T *>(top); w && w->isVisible()) return w;
  return nullptr;
}

// The main window's agent: snmpd, typed into the box and in the profile.
void UseSnmpd(TRun &run) {
  wintest::UseAgent(run.w, "127.0.0.1", wintest::Agent::Get()->Port(), SPV_SNMPv2c);
  run.w.AgentProfile().sFAgentAddress = "127.0.0.1";
}

// For windows that hold a profile of their own. Timeout and retransmits are set as well, so these
// windows do not depend on the preferences for them.
void Snmpd(TAgentProfile &profile) {
  profile.sFAgentAddress = "127.0.0.1";
  profile.dwFAgentSnmpPort = static_cast<uint32_t>(wintest::Agent::Get()->Port());
  profile.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  profile.dwFTimeout = 2;
  profile.dwFRetransmits = 1;
}

}  // namespace

std::string InfoTraced(TRun &run) {
  UseSnmpd(run);
  return Traced(run, [&] {
    run.w.ToolsInfoStandardExecute();
    TInfoForm *form = run.w.InfoForm(0);
    if (!form) return false;
    // Any state other than working ends the wait, a failure included: what matters is that
    // requests were made, not what came back.
    const bool done = wintest::RunUntil([&] { return form->Model().State() != IS_WORKING; }, 30000);
    form->close();
    return done;
  });
}

namespace {

// A window of the main window's command on snmpd, traced while it does
// the work it starts when shown (busy: still working).
template <class T>
std::string ShownWindowTraced(TRun &run, void (TZormVT32::*command)(), bool (*busy)(const T &)) {
  // The command is a member function of the main window, and busy is a plain function pointer, so
  // the lambdas given for it must not capture anything. T has to be named at the call to choose
  // the window to look for.
  UseSnmpd(run);
  return Traced(run, [&] {
    (run.w.*command)();
    // A QPointer turns null when the window is deleted. The wait and the closing below check it,
    // since the window may go away while events are being processed.
    QPointer<T> window = ShownWindow<T>();
    if (!window) return false;
    // True when the window has finished its work or is gone, false after 60 seconds of being busy.
    // Closing comes after the wait, so a running walk is not cut short.
    const bool done = wintest::RunUntil([&] { return !window || !busy(*window); }, 60000);
    if (window) window->close();
    return done;
  });
}

}  // namespace

std::string SnapshotExTraced(TRun &run) {
  return ShownWindowTraced<TFormAgentSnapshotEx>(
      run, &TZormVT32::ToolsAgentSnapshotExMenuExecute,
      [](const TFormAgentSnapshotEx &w) { return w.State() == ASS_WORKING; });
}

std::string UsmUsersTraced(TRun &run) {
  return ShownWindowTraced<TFormRemoteUsmUsers>(
      run, &TZormVT32::ToolsAgentUsmUsersExecute,
      [](const TFormRemoteUsmUsers &w) { return w.State() == AUUS_WORKING; });
}

std::string VacmTraced(TRun &run) {
  return ShownWindowTraced<TFormRemoteVacm>(
      run, &TZormVT32::ToolsAgentVacmExecute,
      [](const TFormRemoteVacm &w) { return w.State() == RVS_WORKING; });
}

std::string MultiQueryTraced(TRun &run) {
  // The command takes the selected node of the tree: sysUpTime.
  LoadModules(run, kPaneModules);
  (void)run.w.InsertTreePath({{"iso", 1},
                              {"org", 3},
                              {"dod", 6},
                              {"internet", 1},
                              {"mgmt", 2},
                              {"mib-2", 1},
                              {"system", 1},
                              {"sysUpTime", 3}});
  UseSnmpd(run);
  return Traced(run, [&] {
    run.w.MultiQuery1Click(false, false);
    QPointer<TFormSnmpMultiQuery> window = ShownWindow<TFormSnmpMultiQuery>();
    if (!window) return false;
    // The window works with its own profile, so the agent is set here in addition to the main
    // window.
    Snmpd(window->Model().ap);
    // The object and its instance are passed apart: sysUpTime with instance 0 gives the binding
    // 1.3.6.1.2.1.1.3.0.
    window->Model().AddInitialObject("1.3.6.1.2.1.1.3", "0");
    if (!window->Model().CommonQuery(SNMP_PDU_GET)) return false;
    const bool done =
        wintest::RunUntil([&] { return !window || window->Model().State() != MQS_WORKING; }, 20000);
    if (window) {
      // Clears the mark that the added object left, so that closing the window does not lead to a
      // question about unsaved changes.
      window->Model().MarkModified(false);
      window->close();
    }
    return done;
  });
}

std::string MultiSetTraced(TRun &run) {
  UseSnmpd(run);
  return Traced(run, [&] {
    run.w.ActionMultipleOperationsExecute();
    QPointer<TFormSnmpMultiSet> window = ShownWindow<TFormSnmpMultiSet>();
    if (!window) return false;
    Snmpd(window->ap);
    // The menu's action is found by its caption and triggered, as a user would do it. If the
    // caption changes, the list stays empty and the observer reports "not done".
    for (QAction *a : window->PopupMenuSets->actions())
      if (a->text() == "New Operation") a->trigger();
    if (window->SetsList.empty()) return false;
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    // The object identifier points to the local array, which has to exist during the call. The
    // operations list is refreshed afterwards because the binding was added past the window's own
    // controls.
    window->SetsList[0]->AddBinding(smiOID{9, arcs}, null, true);
    window->RefreshOperationsList();
    if (!window->Run().StartRun()) return false;
    const bool done =
        wintest::RunUntil([&] { return !window || window->Run().State() != MSS_WORKING; }, 20000);
    if (window) {
      window->SetModified(false);
      window->close();
    }
    return done;
  });
}

std::string PromptTraced(TRun &run) {
  UseSnmpd(run);
  return Traced(run, [&] {
    TAgentProfile profile;
    (void)profile.Copy(run.w.AgentProfile());
    run.w.Seams().openPromptForOid("1.3.6.1.2.1.1.3.0", profile);
    QPointer<TFormPromptForOid> window = ShownWindow<TFormPromptForOid>();
    if (!window) return false;
    window->BitBtnGet->click();
    // The Get button serves as the sign of progress: it is enabled again when the request is over.
    // The recording itself is awaited by Traced.
    const bool done = wintest::RunUntil([&] { return !window || window->BitBtnGet->isEnabled(); }, 20000);
    if (window) window->close();
    return done;
  });
}

std::string GraphTraced(TRun &run) {
  LoadModules(run, kPaneModules);
  UseSnmpd(run);
  // The question of how to graph the counter: its value as it is.
  run.w.SetDialogRunner([](const kx::qt::TaskDialogSpec &) { return 100; });
  return Traced(
      run,
      [&] {
        run.w.Seams().startGraph({}, run.w.AgentProfile());
        // Exactly one graph window is expected in this fresh program. A different number means
        // that the command did not do its part, and the first window is not used.
        if (run.w.KindWindows(wlGraph).size() != 1) return false;
        QPointer<TGraphForm> graph = dynamic_cast<TGraphForm *>(run.w.KindWindows(wlGraph).front().data());
        if (!graph) return false;
        // Calls the drop handler with the object's identifier in place of a real drag from the
        // tree. The legend gets an entry if the object was accepted; the graph's requests come
        // later, which is why this observer waits up to eight seconds for the trace.
        graph->ListViewLegendDragDrop("1.3.6.1.2.1.1.3");
        return !graph->LegendList().empty();
      },
      8000);
}

std::string ScanTraced(TRun &run) {
  UseSnmpd(run);
  return Traced(
      run,
      [&] {
        run.w.ToolsDiscoverMibModulesExecute();
        QPointer<TFormDiscoverMibModules> window = ShownWindow<TFormDiscoverMibModules>();
        if (!window) return false;
        window->SpeedButtonStartClick();
        // The first requests show the tracing: the scan stops then.
        TMonitorHook *hook = run.w.MonitorHook();
        // A count of its own, taken after the scan was started, decides when enough has been seen.
        // Without a monitor, the wait runs until the scan ends or the time is up.
        const int before = hook ? hook->DataCount() : 0;
        (void)wintest::RunUntil(
            [&] { return !window || window->State() != DMM_WORKING || (hook && hook->DataCount() > before); },
            20000);
        // Stops a scan that is still running, as a full one would take longer than needed. The
        // state is checked because the scan may have ended by itself. The wait that follows lets
        // the abort take effect before the window is closed.
        if (window && window->State() == DMM_WORKING) window->SpeedButtonAbortClick();
        const bool done = wintest::RunUntil([&] { return !window || window->State() != DMM_WORKING; }, 20000);
        if (window) window->close();
        return done;
      },
      1000);
}

std::string IndexTraced(TRun &run) {
  LoadModules(run, kPaneModules);
  UseSnmpd(run);
  (void)wintest::Contact(run.w);
  TMonitorHook *hook = run.w.MonitorHook();
  if (!hook) return "(no monitor)";
  // Stays as the result when the command opens no index window, for example because it is not
  // available for the selected node.
  std::string out = "(no index window)";
  run.v.answerWindow = [&](QDialog &dialog) {
    auto *index = dynamic_cast<TFormTableIndex *>(&dialog);
    if (!index) return int(QDialog::Rejected);
    // Taken inside the handler, so the packets of the contact made earlier do not count as the
    // index window's.
    const int before = hook->DataCount();
    dialog.show();
    const bool done = wintest::RunUntil([&] { return !index->Running(); }, 30000);
    wintest::Settle(300);
    out = std::string(done ? "done" : "not done") + " found " + std::to_string(index->Rows().size() > 0) +
          (hook->DataCount() > before ? " traced" : " not traced");
    dialog.hide();
    return int(QDialog::Rejected);
  };
  (void)run.w.InsertTreePath({{"iso", 1},
                              {"org", 3},
                              {"dod", 6},
                              {"internet", 1},
                              {"mgmt", 2},
                              {"mib-2", 1},
                              {"system", 1},
                              {"sysORTable", 9},
                              {"sysOREntry", 1},
                              {"sysORDescr", 3}});
  run.w.Commands().Update();
  (void)run.w.Commands().Execute(cmSnmpGetSelectInstance);
  run.v.answerWindow = nullptr;
  return out;
}

// ---- the notification console ---------------------------------------------------------

int ExtraTrapPort() {
  // Chosen once and kept for the process, so the port written to the settings before the start and
  // the port the notifications are sent to later are the same.
  static const int port = kxtest::FreeLoopbackPort();
  return port;
}

std::string Notifications(TRun &run) {
  // Modules that name the traps: the SNMPv2 notifications and an SNMPv1
  // enterprise's trap 1 (another enterprise has a trap 1 as well).
  LoadModules(run, {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC-1212",
                    "RFC-1215", "KX-RENDER-V1-MIB", "KX-RENDER-V1-TWIN-MIB"});
  // Uses the port that Observe gave the program at its start; both read it from the same
  // environment variable. The extra port is tried as well, whether or not the settings of this run
  // made the console listen there.
  return NotificationsShown(run.w, run.w.MonitorHook(), std::stoi(getenv("KORINEX_TRAP_PORT")),
                            ExtraTrapPort());
}

}  // namespace effects
