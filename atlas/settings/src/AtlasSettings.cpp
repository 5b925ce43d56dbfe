// Reading and writing Atlas's settings through the framework profile.
#include "atlassettings/AtlasSettings.h"

#include "kxdocview/Profile.h"

namespace atlas {

namespace {

// The names in the settings table are plain ASCII, so each byte becomes one character and the
// profile sees the key exactly as the table spells it. A UTF-8 name with other letters would turn
// into a different key.
QString SettingText(const char *text) {
  return QString::fromLatin1(text);
}

}  // namespace

// The default travels with the setting, so callers cannot disagree on it: with no "paper_width"
// stored, kPaperWidth reads as 210.
int ReadSetting(const kx::docview::Profile &profile, const IntSetting &setting) {
  return profile.GetInt(SettingText(setting.section), SettingText(setting.key), setting.fallback);
}

bool WriteSetting(const kx::docview::Profile &profile, const IntSetting &setting, int value) {
  return profile.WriteInt(SettingText(setting.section), SettingText(setting.key), value);
}

// No default is passed, so a caller cannot tell a missing entry from a stored empty text.
QString ReadSetting(const kx::docview::Profile &profile, const TextSetting &setting) {
  return profile.GetString(SettingText(setting.section), SettingText(setting.key));
}

bool WriteSetting(const kx::docview::Profile &profile, const TextSetting &setting, const QString &value) {
  return profile.WriteString(SettingText(setting.section), SettingText(setting.key), value);
}

std::optional<QByteArray> ReadSetting(const kx::docview::Profile &profile, const BinarySetting &setting) {
  return profile.GetBinary(SettingText(setting.section), SettingText(setting.key));
}

bool WriteSetting(const kx::docview::Profile &profile, const BinarySetting &setting,
                  const QByteArray &value) {
  return profile.WriteBinary(SettingText(setting.section), SettingText(setting.key), value);
}

QString OptionalProfile::Read(const TextSetting &setting) const {
  return profile ? ReadSetting(*profile, setting) : QString();
}

void OptionalProfile::Store(const TextSetting &setting, const QString &text) const {
  // The write's result is dropped here; a caller that must know whether the value was stored calls
  // WriteSetting itself.
  if (profile) (void)WriteSetting(*profile, setting, text);
}

int OptionalProfile::Read(const IntSetting &setting) const {
  // Gives the same number as a profile that lacks the entry.
  return profile ? ReadSetting(*profile, setting) : setting.fallback;
}

void OptionalProfile::Store(const IntSetting &setting, int number) const {
  if (profile) (void)WriteSetting(*profile, setting, number);
}

}  // namespace atlas
