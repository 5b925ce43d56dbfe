// The user manual's viewer: the desktop's default application for a file
// extension, found through the freedesktop MIME associations (mimeapps.list
// and the applications' desktop entries), and the command line that opens
// the manual at a named destination.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace forge::shell {

struct DesktopViewer {
  QString program;    // the executable, an existing absolute path
  QStringList exec;   // the entry's Exec line split into words, field codes kept
};

// The default application for files with the extension (".pdf"): the first
// desktop entry the association lists name for the extension's MIME type
// whose program exists. Nothing when no such application is registered.
std::optional<DesktopViewer> FindFileAssociation(const QString &extension);

// The arguments that open file at the named destination with the viewer:
// a URL field code (%u, %U) gets the file's URL with "#nameddest=" and the
// topic, a file field code (%f, %F) the path alone; other field codes are
// dropped, and an Exec line without a file code gets the path at its end.
QStringList ViewerArguments(const DesktopViewer &viewer, const QString &file, const QString &topic);

}  // namespace forge::shell
