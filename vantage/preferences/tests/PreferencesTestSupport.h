// What the settings-store tests share: an environment the test fills, a
// report window that records its rows, and direct access to the registry.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "preferences/PreferencesEnvironment.h"

namespace preftest {

inline constexpr char kRoot[] = "SOFTWARE\\Korinex\\Vantage\\2.0";
inline constexpr char kNotifications[] = "SOFTWARE\\Korinex\\WinSNMP\\Notifications";

// What a report window was told, kept outside the window so that a test can still read it after
// the window is destroyed.
struct TReportRecord {
  std::string caption;
  std::vector<std::string> columns;
  // name, value, comment, image
  std::vector<std::tuple<std::string, std::string, std::string, int>> rows;
  bool shown = false;
};

class TTestReport : public IReportWindow {
 public:
  explicit TTestReport(TReportRecord &record) : record_(record) {}
  void SetCaption(const std::string &caption) override { record_.caption = caption; }
  void SetNewColumnNames(const std::string &name, const std::string &value,
                         const std::string &comment) override {
    // Replaces the earlier names, while AddItem adds to the rows.
    record_.columns = {name, value, comment};
  }
  void AddItem(const std::string &name, const std::string &value, const std::string &comment,
               int image) override {
    record_.rows.emplace_back(name, value, comment, image);
  }
  void ShowModal() override { record_.shown = true; }

 private:
  // Not owned: the record has to outlive the window. In TTestEnvironment it is the member report.
  TReportRecord &record_;
};

// A user that exists if its profile name is in the given set. The set is a copy, so names added to
// the environment later do not reach a user already created.
class TTestUser : public INotificationUser {
 public:
  explicit TTestUser(std::set<std::string> profiles) : profiles_(std::move(profiles)) {}
  bool ReadUser(const std::string &profileName, bool notification) override {
    // Asking for anything but a notification profile fails, even for a known name. A failed read
    // leaves the name of the last successful one in place.
    if (!notification || !profiles_.count(profileName)) return false;
    name_ = profileName;
    return true;
  }
  [[nodiscard]] std::string GetUserName() const override { return name_; }

 private:
  std::set<std::string> profiles_;
  std::string name_;
};

// The test sets the public fields and the overrides read them at each call, so a change takes
// effect at once, also after the environment was handed over. What the code under test does to its
// environment, such as messages, the help file or the formats, can be read from the same fields.
class TTestEnvironment : public IPreferencesEnvironment {
 public:
  bool splash = true;
  bool upgrade = false;
  std::string programFolder;
  std::string documentationFolder;
  std::string userDataFolder;
  std::string myDocumentsFolder = "/home/someone/Documents/Vantage";
  std::string helpFile;
  TPreferenceFont iconTitleFont{"Icon Title Sans", 9, clWindowText};
  TPreferenceFont consoleFont{"Console Mono", 11, clWindowText};
  std::map<int, TColor> systemColors{{8, 0x000000}};
  std::string decimalSeparator = ".";
  TDateTimeFormats formats{"dd.MM.yyyy", "dddd d MMMM yyyy", "HH:nn", "HH:nn:ss"};
  // A transport that is not listed counts as unavailable, just as one listed with false.
  std::map<int, bool> transports{{1, true}, {2, false}, {3, true}};
  std::map<int, std::vector<std::string>> addresses;
  std::map<std::pair<std::string, std::string>, uint16_t> services;
  std::set<std::string> userProfiles;
  std::vector<std::pair<TMessageKind, std::string>> messages;
  TReportRecord report;
  // Lets a test act while the code under test pumps messages, for example to change a field in the
  // middle of an operation. It may stay empty.
  std::function<void()> onProcessMessages;
  // The values go by position, so they have to follow the field order of TUrlDownloadLimits. The
  // third one is 64 * 1024 * 1024 = 67108864.
  TUrlDownloadLimits limits{5000, 5000, 64ull * 1024 * 1024, 5, ""};

  [[nodiscard]] bool SplashWindowExists() const override { return splash; }
  [[nodiscard]] bool UpgradeFromOlderVersion() const override { return upgrade; }
  [[nodiscard]] std::string ProgramFolder() const override { return programFolder; }
  [[nodiscard]] std::string DocumentationFolder() const override { return documentationFolder; }
  [[nodiscard]] std::string UserDataFolder() const override { return userDataFolder; }
  [[nodiscard]] std::string MyDocumentsFolder() const override { return myDocumentsFolder; }
  void SetApplicationHelpFile(const std::string &path) override { helpFile = path; }
  [[nodiscard]] TPreferenceFont IconTitleFont() const override { return iconTitleFont; }
  [[nodiscard]] TPreferenceFont ConsoleFont() const override { return consoleFont; }
  [[nodiscard]] TColor SystemColorRgb(int index) const override {
    auto it = systemColors.find(index);
    // An index without an entry gives 0, the same value as black; a test that must tell them apart
    // needs an entry with another colour.
    return it == systemColors.end() ? 0 : it->second;
  }
  [[nodiscard]] std::string LocaleDecimalSeparator() const override { return decimalSeparator; }
  [[nodiscard]] TDateTimeFormats ProgramFormats() const override { return formats; }
  void SetProgramFormats(const TDateTimeFormats &value) override { formats = value; }
  [[nodiscard]] bool IsTransportAvailable(int transport) const override {
    auto it = transports.find(transport);
    return it != transports.end() && it->second;
  }
  [[nodiscard]] std::vector<std::string> LocalAddresses(int transport) const override {
    auto it = addresses.find(transport);
    return it == addresses.end() ? std::vector<std::string>() : it->second;
  }
  [[nodiscard]] std::optional<uint16_t> ServicePort(const std::string &service,
                                                    const std::string &protocol) const override {
    // The protocol is part of the key: a service entered for "udp" is not found for "tcp".
    auto it = services.find({service, protocol});
    if (it == services.end()) return std::nullopt;
    return it->second;
  }
  [[nodiscard]] std::unique_ptr<INotificationUser> CreateNotificationUser() const override {
    return std::make_unique<TTestUser>(userProfiles);
  }
  void ShowMessage(TMessageKind kind, const std::string &text) override { messages.emplace_back(kind, text); }
  [[nodiscard]] std::unique_ptr<IReportWindow> CreateReportWindow() override {
    // Assigning a new record empties the old one in place. Windows created earlier still refer to
    // the same object, so a test has to read one report before the next is created.
    report = TReportRecord();
    return std::make_unique<TTestReport>(report);
  }
  void ProcessMessages() override {
    if (onProcessMessages) onProcessMessages();
  }
  [[nodiscard]] TUrlDownloadLimits DownloadLimits() const override { return limits; }
};

// ---- the registry, directly ------------------------------------------------------

struct TStoredValue {
  DWORD type = REG_NONE;
  // The raw data as stored; for a string that includes the terminator.
  std::string bytes;
  // The text of a string value, without its terminator.
  [[nodiscard]] std::string Text() const { return std::string(bytes.c_str()); }
  [[nodiscard]] DWORD Dword() const {
    DWORD value = 0;
    // Data that is not four bytes long gives 0, which looks like a stored zero; check type or
    // bytes where that matters. The copy avoids reading a DWORD at an address that may not be
    // aligned for it.
    if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
};

// Creates the key if it does not exist, so a test need not prepare it. The bytes are written as
// given: a string type needs its terminator in them, which SetText adds.
inline bool SetValue(HKEY hive, const std::string &path, const std::string &name, DWORD type,
                     const std::string &bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueEx(key, name.c_str(), 0, type, reinterpret_cast<const BYTE *>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  // Closed before the result is looked at, so a failed write does not leave the key open.
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// A string value below the settings root.
inline bool SetText(const std::string &subKey, const std::string &name, const std::string &text) {
  // size() + 1 takes the terminator along: "abc" is stored as four bytes.
  return SetValue(HKEY_CURRENT_USER, std::string(kRoot) + "\\" + subKey, name, REG_SZ,
                  std::string(text.c_str(), text.size() + 1));
}

// Writes the value in the byte order of the machine, which TStoredValue::Dword reads back.
inline bool SetDword(HKEY hive, const std::string &path, const std::string &name, DWORD value) {
  return SetValue(hive, path, name, REG_DWORD,
                  std::string(reinterpret_cast<const char *>(&value), sizeof value));
}

// No value means that the key or the value is missing or could not be read. The type is not
// checked but returned, so a test can compare it as well.
inline std::optional<TStoredValue> GetValue(HKEY hive, const std::string &path, const std::string &name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  TStoredValue value;
  DWORD size = 0;
  std::optional<TStoredValue> result;
  // The first query has no buffer and asks for the size alone; the second fills the buffer made to
  // that size. The result is set only if both succeed.
  if (RegQueryValueEx(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueEx(key, name.c_str(), nullptr, &value.type, reinterpret_cast<BYTE *>(value.bytes.data()),
                        &size) == ERROR_SUCCESS)
      result = value;
  }
  RegCloseKey(key);
  return result;
}

// A value below the settings root.
inline std::optional<TStoredValue> Stored(const std::string &subKey, const std::string &name) {
  return GetValue(HKEY_CURRENT_USER, std::string(kRoot) + "\\" + subKey, name);
}

// Opens the key for reading to find out, so a key that exists but cannot be opened counts as
// missing.
inline bool KeyExists(HKEY hive, const std::string &path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// "subkey\value" of every value below path, in enumeration order.
inline void ListValues(HKEY hive, const std::string &path, const std::string &prefix,
                       std::vector<std::string> &out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(hive, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    // Set again in each turn, because the call takes the size of the buffer in it and returns the
    // length of the name.
    DWORD length = sizeof name;
    if (RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A bar separates the value's name from its path: value "x" in subkey "A\B" gives "A\B|x", and
    // directly in the starting key, with an empty prefix, "|x".
    out.push_back(prefix + "|" + std::string(name, length));
  }
  // The names are collected first so that this key can be closed before the recursion; at any
  // depth no more than one key is open.
  std::vector<std::string> subKeys;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD length = sizeof name;
    if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.emplace_back(name, length);
  }
  RegCloseKey(key);
  for (const std::string &sub : subKeys)
    ListValues(hive, path + "\\" + sub, prefix.empty() ? sub : prefix + "\\" + sub, out);
}

}  // namespace preftest
