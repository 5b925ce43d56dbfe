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

}  // namespace atlas
