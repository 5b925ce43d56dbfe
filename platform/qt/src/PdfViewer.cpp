/*
 * Asks xdg-mime which application handles PDF files, blocking for up to five seconds, and returns
 * its trimmed answer, or an empty string on failure.
 */
#include "kxqt/PdfViewer.h"

#include <QProcess>
#include <QStringList>

namespace kx::qt {

QString DefaultPdfViewer() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
    return {};
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace kx::qt
