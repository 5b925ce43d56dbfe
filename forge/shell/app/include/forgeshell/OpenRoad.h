// How a file reaches Forge: its class by extension and first bytes, and the
// window class on which the running Forge listens for later starts.
#pragma once

#include <QString>

class QWidget;

namespace forge::shell {

// The copy-data endpoint of the running Forge.
inline constexpr const char *kForgeInstanceClass = "Korinex Forge Class";

enum FileClass : int {
  kFileUnreadable = 0,
  kFileSource = 1,
  kFileCompiledModule = 2,
  kFileLegacyDocument = 3,
  kFileXmlDocument = 4,
};

// A ".frgx" name (any case) is an XML document whatever it holds; else a
// file starting with the binary document's header is one of those, one
// starting with " kX " a compiled database, and anything else (a file
// shorter than the header too) SMI source. A file that cannot be read is
// reported ("Unable to open %s.", caption "Error.") over owner.
int ClassifyFile(const QString &path, QWidget *owner);

}  // namespace forge::shell
