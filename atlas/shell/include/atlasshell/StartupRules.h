// The rules of Atlas's start that need no window: the first-run copy of the
// machine's installation template into the profile, the help and manual
// paths, and where File Open sends a chosen file.
#pragma once

#include <QString>
#include <functional>

namespace kx::docview {
class Profile;
}
namespace kx::editor {
class ISourceProfile;
class CSourceTokenInfoTableMfc;
}  // namespace kx::editor

namespace atlas {

inline constexpr char kProfileKey[] = "Software\\Korinex\\Atlas";
inline constexpr char kTemplateKey[] = "Software\\Korinex\\InstallTemplate\\Atlas";
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kCurrentVersionSection[] = "Current Version";

enum class TemplateCopy { kNothing, kVersionOnly, kCopied, kFailed };

// Prism's registry copy, replaceable for a test that needs it to fail.
using RegistryCopier = std::function<int(int *code)>;
RegistryCopier PrismRegistryCopier();

// On a profile that has no "Current Version": a profile from an older
// version (with a "User Manual Path") only takes the template's version; a
// new one gets the whole template copied and then its version. A failed copy
// calls WARN with the message and writes no version, so the next start
// decides again.
TemplateCopy CopyInstallTemplate(const kx::docview::Profile &profile, const RegistryCopier &copy,
                                 const std::function<void(const QString &)> &warn);

// "Settings"/"Help Path" when it names a file; otherwise the program's help
// page <folder above the program's folder>/Doc/atlas.html, written back.
QString InitHelpPath(const kx::docview::Profile &profile, const QString &programFile);
// "Settings"/"User Manual Path" when it names a file; otherwise
// <folder above the program's folder>/Doc/Atlas.pdf, written back.
QString InitUserManualPath(const kx::docview::Profile &profile, const QString &programFile);

// File Open's routing: the "Open in" index, and for "Auto" (0) the file's
// extension: ".smidb" a group (1), ".mibcs" a compare session (4), any
// other a source (3). 2 is a dependency window.
int OpenRouteFor(const QString &path, int openIn);

}  // namespace atlas
