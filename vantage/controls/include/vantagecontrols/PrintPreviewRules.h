// The rules of the print preview window that hold without a window: the
// zoom list, the page edit, the progress text and the temporary PDF file.
#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct TZoomEntry {
  const char *caption;
  int tag;  // a percentage, or 1 for page width, 2 for whole page
};
// "50%" … "250%", "Page Width", "Whole Page".
[[nodiscard]] const std::vector<TZoomEntry> &PreviewZoomEntries();
// The entry of a stored zoom; none when no entry has that tag.
[[nodiscard]] std::optional<int> PreviewZoomEntryIndex(int storedZoom);

// Whether the page edit takes a typed character: the digits and Backspace.
[[nodiscard]] bool PageEditAccepts(QChar typed);
// The page the edit's text goes to: an empty text or 0 goes to page 1, a
// number from 1 to the total to that page; anything else changes nothing.
[[nodiscard]] std::optional<int> PageFromEditText(const QString &text, int totalPages);

// "Printing page 1 of 2 (50%)" and the bar's percentage.
[[nodiscard]] int PrintProgressPercent(int done, int total);
[[nodiscard]] QString PrintProgressText(int done, int total);

// "VantagePdf__yyyy_mm_dd__hh_nn_ss_zzz" for one reading of the clock.
[[nodiscard]] QString TempPdfBaseName(const QDateTime &now);
// Creates the temporary PDF file in folder at once, exclusively and readable
// by its owner only: the base name + ".pdf", else + "__1" … "__1000". The
// file's path, or none when every name is taken or the folder refuses.
[[nodiscard]] std::optional<QString> CreateTempPdfFile(const QString &folder, const QDateTime &now);
