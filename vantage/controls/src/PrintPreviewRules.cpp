// The print preview's rules.
#include "vantagecontrols/PrintPreviewRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

// Turns what the print preview offers and accepts into plain values: zoom choices, typed page
// numbers, progress text and a temporary PDF file. Zoom tags share one number space, percentages
// from 50 up and 1 and 2 for the two fit entries, so a stored zoom maps back to its list row.
// Apart from that constant table no state is kept.
const std::vector<TZoomEntry> &PreviewZoomEntries() {
  static const std::vector<TZoomEntry> entries = {
      {"50%", 50},   {"75%", 75},   {"100%", 100},     {"125%", 125},     {"150%", 150},
      {"200%", 200}, {"250%", 250}, {"Page Width", 1}, {"Whole Page", 2},
  };
  return entries;
}

std::optional<int> PreviewZoomEntryIndex(int storedZoom) {
  const auto &entries = PreviewZoomEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].tag == storedZoom) return static_cast<int>(i);
  return std::nullopt;
}

bool PageEditAccepts(QChar typed) {
  return (typed >= QLatin1Char('0') && typed <= QLatin1Char('9')) || typed == QChar(8);
}

// Empty text and 0 both mean page 1; text that is no number, or a page past totalPages, gives no
// value. With 10 pages "7" gives 7 and "12" gives nothing.
std::optional<int> PageFromEditText(const QString &text, int totalPages) {
  if (text.isEmpty()) return 1;
  bool ok = false;
  const int page = text.toInt(&ok);
  if (!ok) return std::nullopt;
  if (page == 0) return 1;
  if (page >= 1 && page <= totalPages) return page;
  return std::nullopt;
}

int PrintProgressPercent(int done, int total) {
  return total == 0 ? 0 : done * 100 / total;
}

QString PrintProgressText(int done, int total) {
  return QStringLiteral("Printing page %1 of %2 (%3%)")
      .arg(done)
      .arg(total)
      .arg(PrintProgressPercent(done, total));
}

QString TempPdfBaseName(const QDateTime &now) {
  return QStringLiteral("VantagePdf__") + now.toString(QStringLiteral("yyyy_MM_dd__HH_mm_ss_zzz"));
}

std::optional<QString> CreateTempPdfFile(const QString &folder, const QDateTime &now) {
  const QString base = QDir(folder).filePath(TempPdfBaseName(now));
  for (int n = 0; n <= 1000; ++n) {
    const QString path =
        n == 0 ? base + QStringLiteral(".pdf") : QStringLiteral("%1__%2.pdf").arg(base).arg(n);
    // The name is taken by creating the file: no other program can slip a
    // file or a link in between the choice and the write.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another try; a missing folder would fail for every suffix.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}
