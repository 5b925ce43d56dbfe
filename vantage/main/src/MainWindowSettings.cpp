// The main window's settings, its first start and its first show, and the
// shut-down.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "appdialogs/AboutBox.h"
#include "appdialogs/SupportMail.h"
#include "appdialogs/UpgradeVantageV12ToV13.h"
#include "common/MibModules.h"
#include "common/MibServices.h"
#include "common/RegistryCopy.h"
#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "common/UnloadedMibResolving.h"
#include "common/VantageServices.h"
#include "kxqt/Commands.h"
#include "kxqt/MessageBox.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/StatusPanels.h"
#include "main/BookmarksData.h"
#include "main/MainMibParts.h"
#include "main/MibPage.h"
#include "main/PingPage.h"
#include "main/ResultsView.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "mibgui/MibResolvingWindows.h"
#include "mibnode/InetAddressTypeData.h"
#include "monitor/MonitorHook.h"
#include "platform/registry.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpProtocolPreferences.h"
#include "query/SnmpQuery.h"
#include "querygui/SecureBar.h"
#include "querygui/SessionsDialog.h"
#include "security/TlsPublicKeysDatabase.h"
#include "security/UsmUser.h"
#include "snapshotgui/FormMimic.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

// The helpers' view of the main window: their lines go to the results pane;
// the module lists, loading and the resolver are the window's own.
class TMibWindowAdapter : public IMibMainWindow {
 public:
  explicit TMibWindowAdapter(TZormVT32 &window) : window_(window) {}
  void MyCWrite2(const std::string &text, TResultsRole role) override {
    window_.MyCWrite2Role(text, Role(role));
  }
  void MyCWriteLn2(const std::string &text, TResultsRole role) override {
    window_.MyCWriteLn2Role(text, Role(role));
  }
  // Copies of the window's lists as they stand (a load changes them).
  TStringList &RegisteredMibModules() override {
    return Copy(window_.MibParts().Lists().Registered(), registered_);
  }
  TStringList &LoadedMibModules() override { return Copy(window_.MibParts().Lists().Loaded(), loaded_); }
  bool HasRegisteredMibModules() override { return !window_.MibParts().Lists().Registered().empty(); }
  bool RegisteredMibModulesPlaceholderShown() override {
    return window_.MibParts().Lists().RegisteredPlaceholderShown();
  }
  bool LoadModule(const std::string &name, bool rebuildTree) override {
    return window_.MibParts().Lists().LoadModule(name, rebuildTree);
  }
  TUnloadedMibResolving *UMibRes() override { return window_.UMibRes(); }
  TInetAddressTypeData *InetAddressTypeData() override { return window_.InetAddressTypes(); }

 protected:
  void RefreshModuleLists() override { window_.MibParts().RefreshLists(); }

 private:
  static TStringList &Copy(const std::vector<std::string> &from, TStringList &to) {
    to.Clear();
    for (const std::string &name : from) to.Add(name);
    return to;
  }
  TStringList registered_, loaded_;

  static TQueryResultsColorsItems Role(TResultsRole role) {
    switch (role) {
      case TResultsRole::Error:
        return qrciError;
      case TResultsRole::ImportantText:
        return qrciImportantText;
      case TResultsRole::Module:
        return qrciModule;
      default:
        return qrciNormalText;
    }
  }
  TZormVT32 &window_;
};

// The settings store as the value formatters and the resolver read it.
class TMibPreferencesAdapter : public IMibPreferences {
 public:
  explicit TMibPreferencesAdapter(TPreferencesDlg &p) : p_(p) {}
  int ResolveSyntaxMode() const override { return static_cast<int>(p_.nResolveSyntaxMode()); }
  bool ResolveValueThroughTextualConvention() const override {
    return p_.bResolveValueThroughTextualConvention();
  }
  bool ResolveBindingValue() const override { return p_.bResolvebindingValue(); }
  bool FormatOpaqueResolveAsn1Contents() const override { return p_.bFormatOpaqueResolveAsn1Contents(); }
  bool LogValuePrintExtendedInfo() const override { return p_.bLogValuePrintExtendedInfo(); }
  bool ArborShowNameWithLastOidNumber() const override { return p_.bArborShowNameWithLastOidNumber(); }
  bool ArborShowNameWithOid() const override { return p_.bArborShowNameWithOid(); }
  bool ArborShowOids() const override { return p_.bArborShowOids(); }
  bool ResolveValueThroughDisplayHint() const override { return p_.bResolveValueThroughDisplayHint(); }
  std::string FormatDisplayHintDecimalPointChar() const override {
    return p_.sFormatDisplayHintDecimalPointChar();
  }
  int ResolveOctetsMode() const override { return static_cast<int>(p_.nResolveOctetsMode()); }
  int ResolveNonPrintableMode() const override { return static_cast<int>(p_.nResolveNonPrintableMode()); }
  std::string ResolveNonPrintableMarker() const override { return p_.sResolveNonPrintableMarker(); }
  TFloatStyle FormatOpaqueSingleStyle() const override { return Style(p_.nFormatOpaqueSingleStyle()); }
  int FormatOpaqueSinglePrecision() const override { return p_.nFormatOpaqueSinglePrecision(); }
  int FormatOpaqueSingleDigits() const override { return p_.nFormatOpaqueSingleDigits(); }
  TFloatStyle FormatOpaqueDoubleStyle() const override { return Style(p_.nFormatOpaqueDoubleStyle()); }
  int FormatOpaqueDoublePrecision() const override { return p_.nFormatOpaqueDoublePrecision(); }
  int FormatOpaqueDoubleDigits() const override { return p_.nFormatOpaqueDoubleDigits(); }
  bool LogAutoMibLookup() const override { return p_.bLogAutoMibLookup(); }
  bool LogAutoMibLookupNotify() const override { return p_.bLogAutoMibLookupNotify(); }
  void SetLogAutoMibLookupNotify(bool on) override { p_.SetbLogAutoMibLookupNotify(on); }
  bool LogAutoMibLookupLoadFirstOnly() const override { return p_.bLogAutoMibLookupLoadFirstOnly(); }
  bool LogAutoMibLookupLoadPartlyResolved() const override {
    return p_.bLogAutoMibLookupLoadPartlyResolved();
  }

 private:
  // The store's float formats and the formatters' styles share their ordinals.
  static TFloatStyle Style(TFloatFormat format) {
    const int ordinal = static_cast<int>(format);
    return ordinal >= fsGeneral && ordinal <= fsCurrency ? static_cast<TFloatStyle>(ordinal) : fsGeneral;
  }
  TPreferencesDlg &p_;
};

// What the shared helpers ask of the window: whether it is arranging its
// child windows, the screen's size, and error boxes (the helpers' errors
// reached only standard error: a binding file's unreadable object was
// dropped unsaid).
class TMainWindowServicesAdapter : public IMainWindowServices {
 public:
  explicit TMainWindowServicesAdapter(TZormVT32 &window) : window_(window) {}
  bool Shuffling() const override { return window_.IsShuffling(); }
  int ScreenWidth() const override {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : IMainWindowServices::ScreenWidth();
  }
  int ScreenHeight() const override {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : IMainWindowServices::ScreenHeight();
  }
  void ShowError(const std::string &text) const override {
    // A box only on the window's own thread.
    if (QThread::currentThread() != window_.thread()) return IMainWindowServices::ShowError(text);
    window_.ShowErrorBox(text);
  }

 private:
  TZormVT32 &window_;
};

// The settings store as the shared helpers read it: the drop-down
// histories' capacity, the password encoding and the notification engine ID.
class TVantagePreferencesAdapter : public IVantagePreferences {
 public:
  explicit TVantagePreferencesAdapter(TPreferencesDlg &p) : p_(p) {}
  int MaxDropDownListSize() const override { return p_.nMaxDropDownListSize(); }
  TVantagePasswordEncoding PasswordEncoding() const override { return p_.nVantagePasswordEncoding(); }
  // The trap service started with this program may have written its engine
  // ID after the settings were read: without one, read it again, as an
  // SNMPv3 trap with an empty engine ID reaches no receiver.
  std::vector<BYTE> SnmpTrapEngineId() const override {
    if (!p_.oidSnmpTrapEngineId().ptr) p_.ReReadDinvaleEngineId();
    const smiOCTETS &id = p_.oidSnmpTrapEngineId();
    return id.ptr ? std::vector<BYTE>(id.ptr, id.ptr + id.len) : std::vector<BYTE>{};
  }

 private:
  TPreferencesDlg &p_;
};

// The settings store as the agent profiles window reads and changes it.
class TSessionsPreferencesAdapter : public ISessionsPreferences {
 public:
  explicit TSessionsPreferencesAdapter(TPreferencesDlg &p) : p_(p) {}
  bool UserArrangedTree() const override { return p_.bUserArrangedTree(); }
  void SetUserArrangedTree(bool on) override { p_.SetbUserArrangedTree(on); }
  bool ShowSessionsOnStartup() const override { return p_.bShowSessionsOnStartup(); }
  void SetShowSessionsOnStartup(bool on) override { p_.SetbShowSessionsOnStartup(on); }
  bool RetrieveAgentStatusAtShow() const override {
    return p_.bGeneralAgentProfilesRetrieveAgentStatusAtShow();
  }
  int VistaTreeViewStyle() const override { return static_cast<int>(p_.nGeneralVistaTreeViewStyle()); }
  bool MonitorTraceAgentProfilesWindows() const override { return p_.bMonitorTraceAgentProfilesWindows(); }

 private:
  TPreferencesDlg &p_;
};

// The resolver's prompt goes through the window's modal runner (the tests
// answer it); its progress window and message pump are Qt's.

constexpr char kLayout[] = "Layouts\\Vantage";
constexpr char kPing[] = "Preferences\\Ping";
constexpr char kModules[] = "HistoryLists\\MIB Modules";
constexpr char kPlacementKey[] = "SOFTWARE\\Korinex\\Vantage\\2.0\\Layouts\\Vantage";
// The values of the module lists' column widths in "Layouts\Vantage": the
// loaded list's five, the registered list's one and the group list's two.
constexpr std::array<const char *, 8> kModuleColumnValues = {"LMCOL_0", "LMCOL_1", "LMCOL_2", "LMCOL_3",
                                                             "LMCOL_4", "RMCOL_0", "RGCOL_0", "RGCOL_1"};

TRegistryIniFile Ini() {
  return TRegistryIniFile::VantageSettings();
}

bool KeyExists(HKEY root, const std::string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string DefaultValue(HKEY root, const std::string &path, const std::string &fallback) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
  std::string value;
  const bool ok = ReadRegistryString(key, "", &value);
  RegCloseKey(key);
  return ok ? value : fallback;
}

// A stored window size no larger than the available area of the screen at
// `corner` (the primary one when none is there): a size stored on a larger
// screen, or edited by hand, must not leave the window's edges unreachable.
QSize BoundedToScreen(int width, int height, const QPoint &corner) {
  QScreen *screen = QGuiApplication::screenAt(corner);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {width, height};
  const QRect area = screen->availableGeometry();
  return {std::clamp(width, 1, std::max(1, area.width())), std::clamp(height, 1, std::max(1, area.height()))};
}

}  // namespace

void TZormVT32::ReadRegIniFormCreate() {
  const TRegistryIniFile ini = Ini();
  const int top = ini.ReadInteger(kLayout, "Top", -43), left = ini.ReadInteger(kLayout, "Left", -44);
  const int width = ini.ReadInteger(kLayout, "Width", Scale(800));
  const int height = ini.ReadInteger(kLayout, "Height", Scale(600));
  resize(BoundedToScreen(width, height, QPoint(left, top)));
  // A width never stored (or not positive) keeps the list's own width.
  for (size_t i = 0; i < kModuleColumnValues.size(); ++i)
    storedModuleColumnWidths_[i] = std::max(0, ini.ReadInteger(kLayout, kModuleColumnValues[i], 0));
  if (top > 0 && left > 0) {
    move(left, top);
  } else if (!ini.ValueExists(kLayout, "Top") && QGuiApplication::primaryScreen()) {
    // A first start: the middle of the screen (no window manager may place it).
    QRect frame(QPoint(), size());
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TZormVT32::RestoreStoredPosition(const TRegistryIniFile &ini) {
  // The placement record restores the maximised state and the screen; its
  // check that a title bar stays on the screen moves a window at the top
  // edge lower on every start where no window manager draws a frame. The
  // corner and size written at the end of the run are taken as they are,
  // while the corner lies on a screen.
  if (isMaximized() || isFullScreen()) return;
  const int top = ini.ReadInteger(kLayout, "Top", -1), left = ini.ReadInteger(kLayout, "Left", -1);
  const int width = ini.ReadInteger(kLayout, "Width", 0), height = ini.ReadInteger(kLayout, "Height", 0);
  if (width <= 0 || height <= 0 || !QGuiApplication::screenAt(QPoint(left, top))) return;
  move(left, top);
  resize(BoundedToScreen(width, height, QPoint(left, top)));
}

bool TZormVT32::OnlyOlderSettingsExist() {
  const std::string base = "SOFTWARE\\Korinex\\Vantage\\";
  bool any20 = false;
  for (const char *key : {"Preferences", "AgentProfiles", "Layouts", "History", "HistoryLists"})
    any20 = any20 || KeyExists(HKEY_CURRENT_USER, base + "2.0\\" + key);
  return KeyExists(HKEY_CURRENT_USER, base + "1.0") && !any20;
}

namespace {

// Copies the folder's files (not its sub-folders) into the destination,
// which is made when missing; a file already there is kept.
void CopyFilesOnly(const std::string &from, const std::string &to) {
  if (to.empty()) return;
  std::error_code ec;
  fs::create_directories(to, ec);
  for (const fs::directory_entry &entry : fs::directory_iterator(from, ec)) {
    std::error_code one;
    if (!entry.is_regular_file(one)) continue;
    (void)fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::skip_existing,
                        one);
  }
}

}  // namespace

void TZormVT32::UpgradeDataOfVersion12() {
  const TGlobalParameters &g = GlobalParameters;
  const std::string &old = g.szApplicationCurrentuserRootPath_OldV12;
  if (old.empty() || g.szApplicationCurrentuserRootPath.empty()) return;
  std::error_code ec;
  const auto isFile = [&ec](const std::string &path) { return fs::is_regular_file(path, ec); };
  // Bookmarks and InetAddress types are rewritten from the old files only
  // where there are old files: a start without them keeps this version's.
  if (const std::string file = old + "/Bookmarks/Vantage.bkm"; isFile(file)) {
    TBookmarksData &bookmarks = MibParts().Bookmarks();
    (void)bookmarks.DeleteListView();
    (void)bookmarks.LoadFromFile_OldV12(file);
    (void)bookmarks.SaveToFileXml();
  }
  if (FInetAddressTypeData && isFile(old + "/InetAddress/InetAddress.ini"))
    (void)FInetAddressTypeData->UpgradeFromOldV12(old);
  // Old forms this version no longer reads.
  const TRegistryIniFile ini = Ini();
  (void)ini.DeleteKey("Preferences\\Info", "Logfile directory");
  (void)ini.DeleteKey("Preferences\\Info", "Logfile directory ex");
  (void)ini.EraseSection("HistoryLists\\RecentSessions");
  if (fs::is_directory(old + "/Log", ec))
    for (const std::string &to : {g.szVantageLogPath, g.szVantageMyDocumentsPath})
      CopyFilesOnly(old + "/Log", to);
  if (const std::string file = old + "/Usm/UsmUsers.ini"; isFile(file))
    (void)TSnmpUsm::UpgradeUsm_v12_To_v13(g.szVantageUsmDatabaseFilePathXml, file, false);
  if (const std::string file = old + "/Usm/TrapUsmUsers.ini"; isFile(file))
    (void)TSnmpUsm::UpgradeUsm_v12_To_v13(g.szVantageDinvaleUsmDatabaseFilePathXml, file, true);
  (void)TUpgradeVantage_v12_To_v13::UpgradeAgentProfiles_v12_to_v13(g.szVantageAgentProfilesPath);
}

void TZormVT32::ReadRegIniRegisterOcx(bool copyOlderSettings) {
  // Settings of the oldest version, only while this version had none when
  // the program started (reading the preferences may store a path at once).
  const std::string base = "SOFTWARE\\Korinex\\Vantage\\";
  if (copyOlderSettings) {
    SplashSetStatusAndPause("Upgrading preferences from previous version ...");
    (void)CopyRegistryKey(HKEY_CURRENT_USER, base + "2.0", KEY_ALL_ACCESS, HKEY_CURRENT_USER, base + "1.0",
                          KEY_READ);
  }
  // The data of the previous major version, at the first start of this one.
  if (GlobalParameters.bUpgrade_v12_to_v13) UpgradeDataOfVersion12();
  // The installation template, once per template version.
  const std::string userVersion = DefaultValue(HKEY_CURRENT_USER, base + "Current Version", "NotAvailable");
  const std::string machineVersion = DefaultValue(
      HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\InstallTemplate\\Vantage\\Current Version", "NotAvailableHKLM");
  if (!Ini().ValueExists("Preferences\\Vantage", "About on startup") &&
      machineVersion != "NotAvailableHKLM" && machineVersion != userVersion) {
    SplashSetStatusAndPause("Copying installation template...");
    const std::string source = "SOFTWARE\\Korinex\\InstallTemplate\\Vantage\\2.0";
    if (!CopyRegistryKey(HKEY_CURRENT_USER, base + "2.0", KEY_ALL_ACCESS, HKEY_LOCAL_MACHINE, source,
                         KEY_READ)) {
      // The store's own answer for the template explains the failure.
      HKEY key = nullptr;
      LONG code = RegOpenKeyEx(HKEY_LOCAL_MACHINE, source.c_str(), 0, KEY_READ, &key);
      if (code == ERROR_SUCCESS) {
        RegCloseKey(key);
        code = RegCreateKeyEx(HKEY_CURRENT_USER, (base + "2.0").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr);
        if (code == ERROR_SUCCESS) RegCloseKey(key);
      }
      char text[16];
      std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(code));
      kx::qt::TaskDialogSpec spec;
      spec.title = QStringLiteral("Error");
      spec.icon = kx::qt::TaskIcon::Error;
      spec.mainInstruction = QStringLiteral("Errors while copying registry template. Error code: ") + text;
      spec.commonButtons = kx::qt::TaskButtonOk;
      (void)dialogRunner_(spec);
    }
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, (base + "Current Version").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE *>(machineVersion.c_str()),
                    static_cast<DWORD>(machineVersion.size() + 1));
      RegCloseKey(key);
    }
  }
  // The assigned-number lists, only while the user has none.
  const std::string root = GlobalParameters.szApplicationCurrentuserRootPath;
  const std::string templates = TemplateFolderPath();
  for (const auto &[file, folder] : {std::pair{"IeeeAssignedNumbersHwAddresses.xml", "/Ieee"},
                                     std::pair{"IanaAssignedNumbersSmiPen.xml", "/Iana"}}) {
    if (root.empty() || templates.empty()) break;
    const fs::path destination = fs::path(root + folder) / file, source = fs::path(templates) / file;
    std::error_code ec;
    if (fs::exists(destination) || !fs::exists(source) || !fs::is_directory(destination.parent_path()))
      continue;
    if (!fs::copy_file(source, destination, fs::copy_options::none, ec)) {
      kx::qt::TaskDialogSpec spec;
      spec.title = QStringLiteral("Error");
      spec.icon = kx::qt::TaskIcon::Error;
      spec.mainInstruction = QString::fromStdString(std::string("Failed to copy file ") + file +
                                                    ". Error code: " + std::to_string(ec.value()));
      spec.commonButtons = kx::qt::TaskButtonOk;
      (void)dialogRunner_(spec);
    }
  }
  (void)FIeeeAssignedNumbersHwAddress->LoadFromFileXml("", false);
  (void)FIanaAssignedNumbersSmiPen->LoadFromFileXml("", false);
}

void TZormVT32::ReadRegIni() {
  const TRegistryIniFile ini = Ini();
  ArborHigherFor_ = ini.ReadInteger(kLayout, "Query horizontal splitter", 0);
  ArborWidherFor_ = ini.ReadInteger(kLayout, "Query vertical splitter", 0);
  VerticalSplitBox->setChecked(ini.ReadInteger(kLayout, "Vertical split", 0) != 0);
  const int state = ini.ReadInteger(kLayout, "Query state", 0);
  MIBSplitterTop_ = ini.ReadInteger(kLayout, "MIB splitter", Scale(220));
  ToolBarItem->setChecked(ini.ReadInteger(kLayout, "ToolBar", 1) != 0);
  StatusLineItem->setChecked(ini.ReadInteger(kLayout, "StatusBar", 1) != 0);
  // The bars follow at once: the command table's next update sets the
  // items' checks from the bars.
  ToolBar1EnabledMenuItemClick(false);
  StatusBar1EnabledMenuItemClick(false);
  // The agent profile of the last run, else the protocol preferences. A
  // file that is there but cannot be read (a write cut short) is kept beside
  // itself before the exit saves this run's profile in its place, and the
  // results pane says so.
  const std::string startup = GlobalParameters.szStartupAgentProfileFile;
  bool loaded = false;
  if (!startup.empty() && std::filesystem::exists(startup)) {
    loaded = MainFormAgentProfile_->LoadAgentProfileXml3(startup);
    if (!loaded) {
      const std::string kept = startup + ".bad";
      std::error_code ec;
      std::filesystem::rename(startup, kept, ec);
      startupProfileError_ = "The agent settings of the last run could not be read" +
                             (ec ? std::string(".") : "; the file is kept as " + kept + ".");
    }
  }
  if (!loaded) {
    (void)MainFormAgentProfile_->Copy(TAgentProfile());  // nothing of a half-read file stays
    MainFormAgentProfile_->sFFileName.clear();
    const TSnmpProtocolPreferences preferences;
    (void)preferences.SaveToAgentProfile(*MainFormAgentProfile_);
  }
  EditPingBytes->setText(QString::fromStdString(ini.ReadString(kPing, "Bytes to send", "32")));
  EditPingCount->setText(QString::fromStdString(ini.ReadString(kPing, "Number of requests", "4")));
  EditPingTimeout->setText(QString::fromStdString(ini.ReadString(kPing, "Timeout in miliseconds", "1000")));
  CheckBoxFragment->setChecked(ini.ReadInteger(kPing, "Fragment IP", 1) != 0);
  CheckBoxResolve->setChecked(ini.ReadInteger(kPing, "ResolveIpToHostName", 1) != 0);
  EditPingHost->setEditText(QString::fromStdString(ini.ReadString(kPing, "Ping host", sEditManager_)));
  ReadComboHistory(ini, "HistoryLists\\Agent IPs", "AgentIP_", *agentHistory_, sEditManager_);
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kPlacementKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = 0, type = 0;
    if (RegQueryValueEx(key, "WindowPlacement", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        size > 0 && size < 65536) {
      QByteArray bytes(static_cast<int>(size), 0);
      if (RegQueryValueEx(key, "WindowPlacement", nullptr, &type, reinterpret_cast<BYTE *>(bytes.data()),
                          &size) == ERROR_SUCCESS)
        (void)restoreGeometry(bytes);
    }
    RegCloseKey(key);
  }
  RestoreStoredPosition(ini);
  MainFormSizeState_ = QSS_NORMAL;
  VerticalSplitBoxClick();
  if (state == QSS_ARBOR_FULL) SpeedButtonSizeMibViewClick();
  if (state == QSS_RESULTS_FULL) SpeedButtonSizeQueryWindowClick();
}

void TZormVT32::WriteRegIniFormHide() {
  if (MainFormAgentProfile_) {
    MainFormAgentProfile_->sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    if (MainFormAgentProfile_->sFAgentProfileName.empty())
      MainFormAgentProfile_->sFAgentProfileName = "KorinexVantageStartupAgentProfile";
    const std::string file = GlobalParameters.szStartupAgentProfileFile;
    if (!file.empty()) {
      // A certificate accepted for this run only is not kept.
      const std::string fingerprint = MainFormAgentProfile_->sFTlsAgentFingerprint;
      const std::string algorithm = MainFormAgentProfile_->sFTlsAgentFingerprintAlgorithm;
      if (!temporaryFingerprint_.empty() && fingerprint == temporaryFingerprint_) {
        MainFormAgentProfile_->sFTlsAgentFingerprint.clear();
        MainFormAgentProfile_->sFTlsAgentFingerprintAlgorithm.clear();
      }
      (void)MainFormAgentProfile_->SaveAgentProfileXml3(file);
      MainFormAgentProfile_->sFTlsAgentFingerprint = fingerprint;
      MainFormAgentProfile_->sFTlsAgentFingerprintAlgorithm = algorithm;
    }
  }
  const QByteArray geometry = saveGeometry();
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kPlacementKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) == ERROR_SUCCESS) {
    RegSetValueEx(key, "WindowPlacement", 0, REG_BINARY, reinterpret_cast<const BYTE *>(geometry.constData()),
                  static_cast<DWORD>(geometry.size()));
    RegCloseKey(key);
  }
}

std::vector<TZormVT32::ModuleListColumn> TZormVT32::ModuleListColumns() const {
  std::vector<ModuleListColumn> columns;
  const std::array<TMibModuleListView *, 8> lists = {
      ListViewLoadedMibModules,    ListViewLoadedMibModules,   ListViewLoadedMibModules,
      ListViewLoadedMibModules,    ListViewLoadedMibModules,   ListViewRegisteredMibModules,
      ListViewRegisteredMibGroups, ListViewRegisteredMibGroups};
  const std::array<int, 8> indexes = {0, 1, 2, 3, 4, 0, 0, 1};
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i]) columns.push_back({lists[i], indexes[i], kModuleColumnValues[i]});
  return columns;
}

void TZormVT32::WriteRegIni() {
  WriteRegIniFormHide();
  const TRegistryIniFile ini = Ini();
  (void)ini.WriteInteger(kLayout, "Top", y());
  (void)ini.WriteInteger(kLayout, "Left", x());
  (void)ini.WriteInteger(kLayout, "Width", width());
  (void)ini.WriteInteger(kLayout, "Height", height());
  for (const auto &[list, column, value] : ModuleListColumns())
    (void)ini.WriteInteger(kLayout, value, list->columnWidth(column));
  (void)ini.WriteInteger(kLayout, "Query horizontal splitter", ArborHigherFor_);
  (void)ini.WriteInteger(kLayout, "Query vertical splitter", ArborWidherFor_);
  (void)ini.WriteInteger(kLayout, "Vertical split", VerticalSplitBox->isChecked() ? 1 : 0);
  (void)ini.WriteInteger(kLayout, "Query state", MainFormSizeState_);
  (void)ini.WriteInteger(kLayout, "MIB splitter", MIBSplitterTop_);
  (void)ini.WriteInteger(kLayout, "ToolBar", ToolBarItem->isChecked() ? 1 : 0);
  (void)ini.WriteInteger(kLayout, "StatusBar", StatusLineItem->isChecked() ? 1 : 0);
  (void)ini.WriteString(kPing, "Bytes to send", EditPingBytes->text().toStdString());
  (void)ini.WriteString(kPing, "Number of requests", EditPingCount->text().toStdString());
  (void)ini.WriteString(kPing, "Timeout in miliseconds", EditPingTimeout->text().toStdString());
  (void)ini.WriteInteger(kPing, "Fragment IP", CheckBoxFragment->isChecked() ? 1 : 0);
  (void)ini.WriteInteger(kPing, "ResolveIpToHostName", CheckBoxResolve->isChecked() ? 1 : 0);
  (void)ini.WriteString(kPing, "Ping host", EditPingHost->currentText().toStdString());
  WriteComboHistory(ini, "HistoryLists\\Agent IPs", "AgentIP_", *agentHistory_, true);
  if (mibPage_.MibModulesLiveSearch) (void)mibPage_.MibModulesLiveSearch->WriteRegIni(kMibSearchSection);
  TStringList enumerated;
  TMib().EnumerateLoadedModules(enumerated);
  std::vector<std::string> loaded;
  for (int i = 0; i < enumerated.Count(); ++i)
    if (IsModuleName(enumerated[i])) loaded.push_back(enumerated[i]);
  // The section is replaced whole in one write: another copy starting now
  // reads the old list or this one, and one ending at the same time leaves
  // its list or this one, never a mix of the two.
  std::vector<std::pair<std::string, std::string>> modules;
  modules.reserve(loaded.size() + 1);
  modules.emplace_back("MIB Module count", std::to_string(loaded.size()));
  for (size_t i = 0; i < loaded.size(); ++i) modules.emplace_back("MIB_" + std::to_string(i + 1), loaded[i]);
  (void)ini.ReplaceSection(kModules, modules);
}

std::vector<std::string> TZormVT32::ReadRegIniModules() {
  const TRegistryIniFile ini = Ini();
  std::vector<std::string> stored;
  const auto values = ini.ReadSectionValues(kModules);
  int count = 0;
  for (const std::string &v : values)
    if (v.rfind("MIB Module count=", 0) != 0) ++count;
  for (int i = 1; i <= count; ++i) stored.push_back(ini.ReadString(kModules, "MIB_" + std::to_string(i), ""));
  size_t skipped = 0;
  std::vector<std::string> order = ModuleLoadOrder(stored, &skipped);
  if (skipped > 0) MyCWriteLn1(SkippedModuleNamesLine(skipped), 0xD00000);
  return order;
}

void TZormVT32::ApplyCommandLine(const TCommandLine &line) {
  if (line.address) ComboBoxRSnmpAgent->setEditText(QString::fromStdString(*line.address));
  if (line.community) MainFormAgentProfile_->sFCommunity = *line.community;
  if (line.port) MainFormAgentProfile_->dwFAgentSnmpPort = *line.port;
  if (line.version) {
    MainFormAgentProfile_->dwFSnmpProtocolVersion = *line.version;
    // SNMPv3 without a model of its own is the user-based one, as the query
    // sends it and as a stored profile reads (the preferences showed the
    // transport model, and their OK switched the profile to it).
    if (*line.version == SPV_SNMPv3 && MainFormAgentProfile_->dwFSecurityModel == smNone)
      MainFormAgentProfile_->dwFSecurityModel = smUsm;
  }
  if (line.autoContact) GlobalParameters.bSwitchAutoContact = true;
}

void TZormVT32::SetCaption() {
  QString caption = QStringLiteral("Korinex Vantage");
  if (!MainFormAgentProfile_->sFAgentProfileName.empty())
    caption += QStringLiteral(" [") + QString::fromStdString(MainFormAgentProfile_->sFAgentProfileName) + "]";
  setWindowTitle(caption);
}

void TZormVT32::FirstShow(const std::vector<std::string> &args) {
  SetQueryMainWindow(this);
  mibWindow_ = std::make_shared<TMibWindowAdapter>(*this);
  SetMibMainWindow(mibWindow_.get());
  mibPreferences_ = std::make_shared<TMibPreferencesAdapter>(preferences_);
  SetMibPreferences(mibPreferences_.get());
  SetMibResolvingUi(mibResolvingUi_.get());
  vantagePreferences_ = std::make_shared<TVantagePreferencesAdapter>(preferences_);
  SetVantagePreferences(vantagePreferences_.get());
  mainWindowServices_ = std::make_shared<TMainWindowServicesAdapter>(*this);
  SetMainWindowServices(mainWindowServices_.get());
  sessionsPreferences_ = std::make_shared<TSessionsPreferencesAdapter>(preferences_);
  SetSessionsPreferences(sessionsPreferences_.get());
  SplashSetStatusAndPause("Loading preferences...");
  ReadRegIni();
  // The profile of the last run comes back with its name: the title names it
  // from the start, as it did when the profile was chosen.
  SetCaption();
  // A place stored on another screen arrangement is brought inside the
  // primary screen.
  (void)MakeFormFullyVisible(this, true);
  ApplyCommandLine(ParseCommandLineParameters(args));
  UpdatePreferences(false);
  // The status bar names the protocol of the profile the window starts
  // with, before any contact; a security level counts for SNMPv3 only.
  const TAgentProfile &profile = *MainFormAgentProfile_;
  VTSecureBar->SetAllAndUpdateEx(
      profile.dwFSnmpProtocolVersion, profile.dwFSnmpProtocolTransport, profile.dwFSecurityModel,
      profile.dwFSnmpProtocolVersion == SPV_SNMPv3 ? profile.dwFSecurityLevel : slNone, StatusBar1);
  RichEdit1->clear();
  MainFormAgentProfile_->sFManagerAddress = sEditManager_;
  if (MainFormAgentProfile_->FUsmUser)
    MainFormAgentProfile_->FUsmUser->SetDiffieHellmanKeyIgnitionDone(false);
  SplashSetStatusAndPause("Refresing MIB modules...");
  if (seams_.refreshModuleLists) seams_.refreshModuleLists();
  SplashSetStatusAndPause("Loading MIB modules...");
  mibParts_->StartUpLoad(ReadRegIniModules(), IsSplashShown());
  // The module lists' stored column widths, over the widths the start-up
  // refresh fitted to the lists' texts.
  {
    size_t i = 0;
    for (const auto &[list, column, value] : ModuleListColumns())
      if (const int width = storedModuleColumnWidths_[i++]; width > 0) list->setColumnWidth(column, width);
  }
  SplashSetStatusAndPause("");
  if (preferences_.bArborOpenAtOid() && seams_.openTreeAtOid) {
    ArborView->clearSelection();
    (void)seams_.openTreeAtOid(preferences_.sArborOpenAtOid(), preferences_.bArborOpenAtOidExpand());
  }
  SplashSetStatusAndPause("Initializing...");
  UpdateRecentSessionsMenu();
  ComboBoxRSnmpAgentEnter();
  if (!ToolBarItem->isChecked()) ToolBar1EnabledMenuItemClick(false);
  if (!StatusLineItem->isChecked()) StatusBar1EnabledMenuItemClick(false);
  LayoutQueryPanel();
  if (preferences_.bResultsAutoToggle() && MainFormSizeState_ == QSS_ARBOR_FULL)
    SpeedButtonSizeMibViewClick();
  MyCWriteLn1("Welcome to Korinex Vantage", 0xD00000);
  if (!startupProfileError_.empty()) MyCWriteLn1(startupProfileError_, 255);
  if (!tlsDatabaseError_.empty()) MyCWriteLn1(tlsDatabaseError_, 255);
  if (const std::string &bad = MibParts().Bookmarks().DamagedFileMessage(); !bad.empty())
    MyCWriteLn1(bad, 255);
  if (GlobalParameters.bSwitchAutoContact || preferences_.bAutoContactOnStartup()) {
    // A start timed from outside ends once this contact has succeeded.
    kx::qt::startup_probe::Hold();
    SpeedButtonContactClick();
  }
  StatusBar1Resize();
  WriteConsoleStartupStatus();
  monitor_ = std::make_unique<TMonitorHookSetup>(
      CreateOwnedMonitorHook(preferences_.bMonitorStartRecordingAtStartup()));
  if (preferences_.bMonitorTraceNotifyWindows()) AddConsoleToMonitorHook();
  SplashAllowHide();
  QTimer::singleShot(200, this, [this] { TimerStartTipOfTheDayTimer(); });
}

void TZormVT32::ShowErrorBox(const std::string &text) {
  (void)dialogRunner_(kx::qt::MessageBoxSpec(QString::fromStdString(text), QStringLiteral("Error"),
                                             kx::qt::MB_OK | kx::qt::MB_ICONERROR));
}

bool TZormVT32::AskFirstUseUpdateCheck() {
  if (!preferences_.bGeneralCheckForUpdatesFirstUse() || !preferences_.bGeneralCheckForUpdatesPermitted())
    return false;
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Korinex Vantage - Check for Updates");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = QStringLiteral("Korinex Vantage can automatically check for available updates.");
  spec.content = QStringLiteral(
      "Korinex Vantage can check the Korinex web site for available updates. Would you like to enable this "
      "option?\n\nYes enables and No disables the automatic check. You can change this option later in the "
      "preferences.");
  spec.commonButtons = kx::qt::TaskButtonYes | kx::qt::TaskButtonNo;
  spec.defaultButton = kx::qt::IDYES;
  const int button = dialogRunner_(spec);
  TUpdateCheckSettings s{preferences_.bGeneralCheckForUpdatesNoCheck(),
                         preferences_.bGeneralCheckForUpdatesCheckOncePerDay(),
                         preferences_.bGeneralCheckForUpdatesCheckEveryNDays(),
                         preferences_.nGeneralCheckForUpdatesCheckEveryNDays(), true};
  ApplyFirstUseUpdateAnswer(button == kx::qt::IDYES  ? TUpdateAnswer::Yes
                            : button == kx::qt::IDNO ? TUpdateAnswer::No
                                                     : TUpdateAnswer::Other,
                            s);
  preferences_.SetbGeneralCheckForUpdatesNoCheck(s.noCheck);
  preferences_.SetbGeneralCheckForUpdatesCheckOncePerDay(s.oncePerDay);
  preferences_.SetbGeneralCheckForUpdatesCheckEveryNDays(s.everyNDays);
  preferences_.SetnGeneralCheckForUpdatesCheckEveryNDays(s.everyN);
  preferences_.SetbGeneralCheckForUpdatesFirstUse(false);
  return true;
}

void TZormVT32::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (PingPage_ && PingPage_->Running()) PingPage_->ButtonStopPingClick();
  CancelPendingQuery();
  FAboutBox.reset();
  if (!sFLogLastQueryFile_.empty()) {
    std::error_code ec;
    fs::remove(sFLogLastQueryFile_, ec);
    sFLogLastQueryFile_.clear();
  }
  for (const std::string &file : sFTmpFilesForDeletionUponExit_) {
    std::error_code ec;
    fs::remove(file, ec);
  }
  sFTmpFilesForDeletionUponExit_.clear();
  SetExitFileSink(nullptr);
  SetPrintPreviewHost(nullptr);
  // The child windows go before the hook they show and the engine they use;
  // those still shown keep their settings as when they are closed.
  CloseWindowForGood(FTraceWindow);
  CloseWindowForGood(FConsoleTraceWindow);
  CloseWindowForGood(FMimicForm);
  CloseWindowForGood(FNotificationConsole);
  FNotificationConsole = nullptr;
  RemoveToolWindows();
  RemoveNodeTools();
  RemovePreferencesDialog();
  monitor_.reset();
  demonstrationHook_.reset();
  if (FInetAddressTypeData) (void)FInetAddressTypeData->SaveToFileXml();
  // The fingerprints accepted to be kept are written only now: one that
  // cannot be is said, unless the session ends without anybody to see it.
  if (FTlsPublicKeysDatabase && !FTlsPublicKeysDatabase->SaveToFileXml("") && !closeWithoutQuestion_)
    (void)dialogRunner_(kx::qt::MessageBoxSpec(
        QString::fromStdString("Error saving file " + FTlsPublicKeysDatabase->sXmlFileName() + "."),
        QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
  WriteRegIni();
  if (&QueryMainWindow() == this) SetQueryMainWindow(nullptr);
  if (mibWindow_ && &MibMainWindow() == mibWindow_.get()) SetMibMainWindow(nullptr);
  if (mibPreferences_ && &MibPreferences() == mibPreferences_.get()) SetMibPreferences(nullptr);
  if (&MibResolvingUi() == mibResolvingUi_.get()) SetMibResolvingUi(nullptr);
  if (vantagePreferences_ && &VantagePreferences() == vantagePreferences_.get())
    SetVantagePreferences(nullptr);
  if (mainWindowServices_ && &MainWindowServices() == mainWindowServices_.get())
    SetMainWindowServices(nullptr);
  if (sessionsPreferences_ && &SessionsPreferences() == sessionsPreferences_.get())
    SetSessionsPreferences(nullptr);
}
