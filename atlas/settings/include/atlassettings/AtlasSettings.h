// Atlas's stored settings: each one's section, key and default in one place,
// read and written through the program's profile. Stored profiles rely on
// the keys and defaults as they stand.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kx::docview {
class Profile;
}

namespace atlas {

// A number with the value a missing entry gives.
struct IntSetting {
  const char *section;
  const char *key;
  int fallback;
};
// A text; a missing entry reads as empty.
struct TextSetting {
  const char *section;
  const char *key;
};
// A block of bytes (column widths, window placement); missing: nothing.
struct BinarySetting {
  const char *section;
  const char *key;
};

int ReadSetting(const kx::docview::Profile &profile, const IntSetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const IntSetting &setting, int value);
QString ReadSetting(const kx::docview::Profile &profile, const TextSetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const TextSetting &setting, const QString &value);
std::optional<QByteArray> ReadSetting(const kx::docview::Profile &profile, const BinarySetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const BinarySetting &setting, const QByteArray &value);

namespace settings {

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kLayoutSection[] = "Layout";

// Preferences: General page.
inline constexpr TextSetting kHelpPath{kSettingsSection, "Help Path"};
inline constexpr TextSetting kUserManualPath{kSettingsSection, "User Manual Path"};
inline constexpr TextSetting kAnvilPath{kSettingsSection, "Anvil Path"};
inline constexpr IntSetting kReadOnlySource{kSettingsSection, "ReadOnly Source", 1};
inline constexpr IntSetting kSplashAtStartup{kSettingsSection, "Splash At Startup", 1};
inline constexpr IntSetting kModernTheme{kSettingsSection, "EnableModernTheme", 1};

// Whether the control bars were shown when the layout was saved ("ShowModulesBar"
// is only written).
inline constexpr IntSetting kShowDetailsBar{kSettingsSection, "ShowDetailsBar", 1};
inline constexpr IntSetting kShowModulesBar{kSettingsSection, "ShowModulesBar", 1};

// Folders the file dialogs start in.
inline constexpr TextSetting kOpenPath{kSettingsSection, "Atlas Open Path"};
inline constexpr TextSetting kCompareOpenPath{kSettingsSection, "Compare Open Path"};
inline constexpr TextSetting kCompareSaveAsPath{kSettingsSection, "SaveAs Path"};
inline constexpr TextSetting kQueryFilterPath{kSettingsSection, "Filter Path"};
inline constexpr TextSetting kQueryCsvPath{kSettingsSection, "CSV_Path"};

// Layout.
inline constexpr BinarySetting kMainWindowPlacement{kLayoutSection, "Main Window"};
inline constexpr BinarySetting kModuleListColumns{kLayoutSection, "Columns"};

}  // namespace settings

}  // namespace atlas
