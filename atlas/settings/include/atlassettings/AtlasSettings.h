// Atlas's stored settings (the table in atlassettingkeys/SettingKeys.h),
// read and written through the program's profile.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "atlassettingkeys/SettingKeys.h"

namespace kx::docview {
class Profile;
}

namespace atlas {

int ReadSetting(const kx::docview::Profile &profile, const IntSetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const IntSetting &setting, int value);
QString ReadSetting(const kx::docview::Profile &profile, const TextSetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const TextSetting &setting, const QString &value);
std::optional<QByteArray> ReadSetting(const kx::docview::Profile &profile, const BinarySetting &setting);
bool WriteSetting(const kx::docview::Profile &profile, const BinarySetting &setting, const QByteArray &value);

// A profile that may be absent (a window shown without one, as tests show
// them): reads give the setting's default, writes are dropped.
struct OptionalProfile {
  kx::docview::Profile *profile = nullptr;

  QString Read(const TextSetting &setting) const;
  void Store(const TextSetting &setting, const QString &text) const;
  int Read(const IntSetting &setting) const;
  void Store(const IntSetting &setting, int number) const;
};

}  // namespace atlas
