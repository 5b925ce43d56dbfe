// The report template's settings on the program's profile.
#include "atlasreports/ProfileReportSettings.h"

#include <QByteArray>
#include <QString>

#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"

namespace atlas {

// Hands the report template's settings to the profile, turning UTF-8 std::string names into
// QString and raw bytes into QByteArray and back. A read that finds no value answers nullopt,
// which stays distinct from a stored empty value.
std::optional<std::string> ProfileReportSettings::ReadBinary(const std::string &section, const std::string &entry) {
  const std::optional<QByteArray> bytes =
      profile_.GetBinary(QString::fromStdString(section), QString::fromStdString(entry));
  if (!bytes) return std::nullopt;
  return bytes->toStdString();
}

bool ProfileReportSettings::WriteBinary(const std::string &section, const std::string &entry,
                                        std::string_view bytes) {
  // The length goes along with the pointer, so zero bytes inside the value are kept.
  return profile_.WriteBinary(QString::fromStdString(section), QString::fromStdString(entry),
                              QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void ProfileReportSettings::ShowError(const std::string &text) {
  kx::qt::MessageBox(owner_, QString::fromStdString(text), QStringLiteral("Report Wizard"),
                     kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

}  // namespace atlas
