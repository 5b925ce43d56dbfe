// The window-free rules of Atlas's start.
#include "atlasshell/StartupRules.h"

#include <QFileInfo>
#include <optional>
#include <string>

#include "atlascommon/ExportFiles.h"
#include "atlassettings/AtlasSettings.h"
#include "editor/SourceTokenInfo.h"
#include "kxdocview/Profile.h"
#include "platform/registry.h"
#include "prism/prism.h"

namespace atlas {

namespace {

// Settles the profile's values and the opening route at start without showing a window; problems
// go to the caller's warn callback or into the result. CopyInstallTemplate compares the template's
// version under the machine key with the profile's and copies the template when needed. It has to
// run before InitUserManualPath, because a stored manual path makes it write the version alone and
// skip the copy.
constexpr DWORD kTemplateVersionBytes = 128;

// The template's version: the default value of its "Current Version" key;
// nothing when the key or the value cannot be read.
std::optional<QString> TemplateVersion() {
  HKEY key = nullptr;
  const std::string path = std::string(kTemplateKey) + "\\" + kCurrentVersionSection;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  char buffer[kTemplateVersionBytes] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the text even when the
  // stored value has no terminator. A value over 127 bytes fails the read and counts as no
  // version.
  DWORD type = 0, size = sizeof buffer - 1;
  const LONG read = RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  return QString::fromUtf8(buffer);
}

bool IsFile(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

// <folder above the program's folder>/Doc/NAME, or nothing when the program's
// path cannot be cut twice.
QString DocFile(const QString &programFile, const QString &name) {
  std::string folder = programFile.toStdString();
  if (!GetGrandparentFolder(folder)) return {};
  return QString::fromStdString(folder) + QStringLiteral("/Doc/") + name;
}

}  // namespace

// The lambda captures nothing, so it may outlive this call.
RegistryCopier PrismRegistryCopier() {
  return [](int *code) {
    return CopyRegistryFolder(reinterpret_cast<PRISM_HKEY>(HKEY_CURRENT_USER), kProfileKey,
                              reinterpret_cast<PRISM_HKEY>(HKEY_LOCAL_MACHINE), kTemplateKey,
                              PRISM_REQUEST_COPY | PRISM_REQUEST_CLEAR, code);
  };
}

TemplateCopy CopyInstallTemplate(const kx::docview::Profile &profile, const RegistryCopier &copy,
                                 const std::function<void(const QString &)> &warn) {
  const QString section = QString::fromLatin1(kCurrentVersionSection);
  if (!profile.GetString(section, QString()).isEmpty()) return TemplateCopy::kNothing;
  const std::optional<QString> version = TemplateVersion();
  if (!ReadSetting(profile, settings::kUserManualPath).isEmpty()) {
    if (!version) return TemplateCopy::kNothing;
    (void)profile.WriteString(section, QString(), *version);
    return TemplateCopy::kVersionOnly;
  }
  if (!version) return TemplateCopy::kNothing;
  // The profile's version is missing or empty here. Missing reads as "Not available", so a
  // template whose version is that very text is not copied.
  if (profile.GetString(section, QString(), QStringLiteral("Not available")) == *version)
    return TemplateCopy::kNothing;
  int code = 0;
  // Success needs both a true result and a clear error bit; the version is written only after
  // that.
  if (!copy(&code) || (code & PRISM_COPY_ERROR)) {
    warn(QStringLiteral("Errors while copying registry template. Error code: %1.").arg(code));
    return TemplateCopy::kFailed;
  }
  (void)profile.WriteString(section, QString(), *version);
  return TemplateCopy::kCopied;
}

// A stored path wins only while it names a file. Otherwise /opt/atlas/bin/atlas gives
// /opt/atlas/Doc/atlas.html, which is stored without checking that it exists.
QString InitHelpPath(const kx::docview::Profile &profile, const QString &programFile) {
  QString path = ReadSetting(profile, settings::kHelpPath);
  if (IsFile(path)) return path;
  path = DocFile(programFile, QFileInfo(programFile).completeBaseName() + QStringLiteral(".html"));
  (void)WriteSetting(profile, settings::kHelpPath, path);
  return path;
}

QString InitUserManualPath(const kx::docview::Profile &profile, const QString &programFile) {
  QString path = ReadSetting(profile, settings::kUserManualPath);
  if (IsFile(path)) return path;
  const QString manual = DocFile(programFile, QStringLiteral("Atlas.pdf"));
  // With no folder to derive from, the stored value stays untouched and is returned, even though
  // it names no file.
  if (manual.isEmpty()) return path;
  (void)WriteSetting(profile, settings::kUserManualPath, manual);
  return manual;
}

// A positive openIn overrides the extension. Otherwise only the last suffix counts, in any case:
// IF-MIB.SMIDB gives 1, and a name without a suffix gives 3.
int OpenRouteFor(const QString &path, int openIn) {
  if (openIn > 0) return openIn;
  const QString extension = QFileInfo(path).suffix();
  if (extension.compare(QLatin1String("smidb"), Qt::CaseInsensitive) == 0) return 1;
  if (extension.compare(QLatin1String("mibcs"), Qt::CaseInsensitive) == 0) return 4;
  return 3;
}

}  // namespace atlas
