// The settings store: the one settings object of the run. It reads every
// preference group from the registry when it is created, publishes each
// setting as a property, and writes the groups back when it is destroyed.
// The preferences dialog's pages edit it through the dialog operations of
// the windowed program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conduit/conduit.h"
#include "preferences/PreferenceFields.h"
#include "preferences/PreferencesEnvironment.h"
#include "quill/quill.h"

class TIeeeAssignedNumbersHwAddress;
class TIanaAssignedNumbersSmiPen;

// The thirty groups in the order of their reads and writes.
#define KX_PREFERENCE_GROUPS_BEFORE_PORTS(X)                                                                 \
  X(General)                                                                                                 \
  X(DateTime)                                                                                                \
  X(CheckForUpdates)                                                                                         \
  X(VisualThemes)                                                                                            \
  X(Vista) X(Lists) X(Transport) X(AgentProfiles) X(Query) X(QueryResultsColors) X(Set) X(Info) X(Discovery) \
      X(MultipleVariableBindings) X(Format) X(FormatOpaque) X(FormatDisplayHint) X(Table) X(TableEdit)       \
          X(AgentSnapshot) X(Monitor) X(MonitorWindows) X(Dinvale) X(DinvaleUsers)
#define KX_PREFERENCE_GROUPS_AFTER_PORTS(X) \
  X(Tree) X(TreeColors) X(NodeInfo) X(IeeeAssignedNumbers) X(IanaAssignedNumbers)
#define KX_PREFERENCE_GROUPS_BUT_PORTS(X) \
  KX_PREFERENCE_GROUPS_BEFORE_PORTS(X) KX_PREFERENCE_GROUPS_AFTER_PORTS(X)
#define KX_PREFERENCE_GROUPS(X) \
  KX_PREFERENCE_GROUPS_BEFORE_PORTS(X) X(DinvalePorts) KX_PREFERENCE_GROUPS_AFTER_PORTS(X)

// What one list update did: the counts of the merge, whether the table was
// saved, and the message shown.
struct TAssignedNumbersUpdate {
  bool downloaded = false;
  int32_t added = 0;
  int32_t modified = 0;
  int32_t duplicated = 0;
  bool saved = false;
  std::string message;
};

struct TPreferenceDescriptor;

class TPreferencesDlg : private TPreferenceFields {
 public:
  // Reads every group. The environment must outlive the object.
  explicit TPreferencesDlg(IPreferencesEnvironment &environment);
  // Writes every group.
  ~TPreferencesDlg();
  TPreferencesDlg(const TPreferencesDlg &) = delete;
  TPreferencesDlg &operator=(const TPreferencesDlg &) = delete;

  // ---- properties -------------------------------------------------------------
#define X(type, field, property)        \
  [[nodiscard]] type property() const { \
    return field;                       \
  }                                     \
  void Set##property(type value) {      \
    field = std::move(value);           \
  }
  KX_PREFERENCE_FIELDS(X)
#undef X

  // The time of the last update check; its setter stores it at once.
  [[nodiscard]] double nGeneralCheckForUpdatesLastCheckAt() const {
    return nFGeneralCheckForUpdatesLastCheckAt;
  }
  void SetnGeneralCheckForUpdatesLastCheckAt(double value);
  // The DISPLAY-HINT decimal point: the user's own when asked for, else the locale's.
  [[nodiscard]] std::string sFormatDisplayHintDecimalPointChar() const;
  [[nodiscard]] const TPreferenceFont &LogFont() const {
    return FLogFont;
  }
  void SetLogFont(const TPreferenceFont &font) {
    FLogFont = font;
  }
  [[nodiscard]] const TPreferenceFont &MibNodeInfoVariableFont() const {
    return FMibNodeInfoVariableFont;
  }
  void SetMibNodeInfoVariableFont(const TPreferenceFont &font) {
    FMibNodeInfoVariableFont = font;
  }
  [[nodiscard]] const TPreferenceFont &MibNodeInfoFixedFont() const {
    return FMibNodeInfoFixedFont;
  }
  void SetMibNodeInfoFixedFont(const TPreferenceFont &font) {
    FMibNodeInfoFixedFont = font;
  }
  // The dialog's copy of the query-results font, which colour schemes load and save.
  [[nodiscard]] const TPreferenceFont &TmpLogFont() const {
    return FTmpLogFont;
  }
  void SetTmpLogFont(const TPreferenceFont &font) {
    FTmpLogFont = font;
  }

  // The notification console's ports (the two defaults first), its user and
  // the engine ID of the local notification engine (engine memory).
  [[nodiscard]] std::vector<TPortWord> &DinvalePorts() {
    return FDinvalePorts;
  }
  [[nodiscard]] const std::vector<TPortWord> &DinvalePorts() const {
    return FDinvalePorts;
  }
  [[nodiscard]] INotificationUser *DinvaleUsmUser() const {
    return FDinvaleUsmUser.get();
  }
  [[nodiscard]] const smiOCTETS &oidSnmpTrapEngineId() const {
    return oidFSnmpTrapEngineId;
  }

  // Every field at once, for the dialog pages and the tests.
  [[nodiscard]] const TPreferenceFields &Fields() const {
    return *this;
  }
  // The fields the preferences dialog's OK applies its pages to.
  [[nodiscard]] TPreferenceFields &EditFields() {
    return *this;
  }
  // Writes at once every stored value whose text differs from its text in
  // before (the notification ports excepted); returns how many were written.
  // allWritten (when given) becomes false when a value could not be written
  // (the settings file could not be replaced: a full disk, no permission).
  int WriteChangedSettings(const TPreferenceFields &before, bool *allWritten = nullptr);
  [[nodiscard]] IPreferencesEnvironment &Environment() const {
    return environment_;
  }

  // ---- group operations ------------------------------------------------------
#define X(group)            \
  void ReadRegIni##group(); \
  void WriteRegIni##group();
  KX_PREFERENCE_GROUPS(X)
#undef X

  // ---- direct operations -----------------------------------------------------
  // Puts the custom date and time formats back after the system changed its
  // regional settings.
  void SystemSettingsChangeUpdateDateTime();
  // Reads the notification engine's boot counter again (default view only):
  // the stored value minus 1, 0 when none or 0 is stored.
  void ReReadDinvaleEngineBoots();
  // The trap service's engine ID alone, read again; a missing one leaves it as it was.
  void ReReadDinvaleEngineId();
  // True when the transport is available and the text is one of its
  // current local addresses.
  [[nodiscard]] bool IsBindingInterfacePresent(int transport, const std::string &address) const;
  // The decimal separator of the user's locale ("," when unknown).
  [[nodiscard]] std::string GetLocaleDecimalPointChar() const;

  // Colour schemes (".qcsx"): written from and read into the dialog copies of
  // the fourteen colours and styles and of the query-results font.
  [[nodiscard]] bool SaveQueryResultsColorScheme(const std::string &path) const;
  [[nodiscard]] bool LoadQueryResultsColorScheme(const std::string &path);
  // One "color" element of a scheme: its name, plain colour and style flags;
  // false for an entry without a name.
  static bool ReadSchemeColorEntry(HQUILLDOC doc, HQUILLNODE element, std::string &name, TColor &color,
                                   TFontStyles &style);
  // Appends the numbered comment and the "color" element of one item to
  // "colors" (rgb: the plain colour) and advances the counter.
  static bool WriteSchemeColorEntry(HQUILLDOC doc, HQUILLNODE colors, const std::string &name, TColor rgb,
                                    TFontStyles style, int &counter);
  // A colour as a plain colour, system colours resolved to their current value.
  [[nodiscard]] TColor ColorToRgb(TColor color) const;

  // The assigned-number tables held by the main window (either may be null).
  void SetAssignedNumberTables(TIeeeAssignedNumbersHwAddress *ieee, TIanaAssignedNumbersSmiPen *iana);
  // Downloads a list from the address (the page's edit text) into the
  // program's data folder, merges it, saves the table when something changed
  // and shows the outcome.
  TAssignedNumbersUpdate UpdateIeeeOui24List(const std::string &url);
  TAssignedNumbersUpdate UpdateIeeeOui36List(const std::string &url);
  TAssignedNumbersUpdate UpdateIeeeIab36List(const std::string &url);
  TAssignedNumbersUpdate UpdateIanaSmiPenList(const std::string &url);
  // The same in two steps, for a window that runs the transfer itself: the
  // file a list is downloaded to, and the merge of a list downloaded from
  // url (named when the file is missing).
  enum class TAssignedNumbersList { IeeeOui24, IeeeOui36, IeeeIab36, IanaSmiPen };
  [[nodiscard]] std::string AssignedNumbersListFile(TAssignedNumbersList list) const;
  TAssignedNumbersUpdate MergeDownloadedList(TAssignedNumbersList list, const std::string &url);
  // The entry counts of the two tables (0 without a table).
  [[nodiscard]] uint32_t IeeeEntryCount() const;
  [[nodiscard]] uint32_t IanaEntryCount() const;
  void ViewIeeeHwAddresses();
  void ViewIanaSmiPens();
  // Fetches an address into a file through the download window; false when
  // the transfer failed (reported by the window) or left no file.
  [[nodiscard]] bool DownloadUrlToFile(const std::string &url, const std::string &fileName);

 private:
  void ReadGroup(const char *name);
  void WriteGroup(const char *name);
  // What a setting was read as, or last written as, by this process.
  void RememberStored(const TPreferenceDescriptor &setting, std::optional<std::string> text);
  // True when this process did not change the setting and another one
  // stored a different text since: that text stays.
  [[nodiscard]] bool ChangedOnlyElsewhere(const TPreferenceDescriptor &setting, const std::string &now,
                                          const std::optional<std::string> &stored) const;
  void ReadGeneralPaths();
  void ReadDinvaleMachineValues(bool bothViews);
  void SetEngineId(const BYTE *bytes, DWORD length);
  void ReplaceFormerAddress(std::string &address, const char *former, const char *current);
  TAssignedNumbersUpdate UpdateIeeeList(const std::string &url, const char *fileName, bool twoLineFormat);
  using TListMergeStep =
      std::function<void(const std::string &path, std::string &error, TAssignedNumbersUpdate &)>;
  TAssignedNumbersUpdate MergeList(const std::string &path, const TListMergeStep &merge,
                                   const std::function<bool()> &save,
                                   const std::function<std::string(const TAssignedNumbersUpdate &)> &show);
  TAssignedNumbersUpdate MergeIeeeList(const std::string &path, bool twoLineFormat);
  TAssignedNumbersUpdate MergeIanaList(const std::string &path);
  [[nodiscard]] std::string ShowIeeeUpdateResult(bool saved, int32_t added, int32_t modified,
                                                 int32_t duplicated);
  [[nodiscard]] std::string ShowIanaUpdateResult(bool saved, int32_t added, int32_t modified,
                                                 int32_t duplicated);

  IPreferencesEnvironment &environment_;
  // The values as this process read or wrote them, and their stored texts
  // (none when the file held none), by subkey and value name.
  std::unique_ptr<TPreferenceFields> read_;
  std::map<std::string, std::optional<std::string>> readTexts_;
  std::unique_ptr<INotificationUser> FDinvaleUsmUser;
  smiOCTETS oidFSnmpTrapEngineId{0, nullptr};
  TIeeeAssignedNumbersHwAddress *ieee_ = nullptr;
  TIanaAssignedNumbersSmiPen *iana_ = nullptr;
};
