// The MIB tree report of the main window, over the tree of the SNMPv2
// modules that the main window's MIB page shows.
#include <QWidget>
#include <memory>

#include "main/ArborReport.h"
#include "main/MainMibParts.h"
#include "main/Vantage.h"
#include "screens/Gallery.h"
#include "screens/MainWindowPicture.h"

KX_SCREEN(TFormArborReport, 0, 0) {
  const std::unique_ptr<QWidget> main = MainWindowPicture(1);
  TZormVT32 *window = nullptr;
  for (QWidget *child : main->findChildren<QWidget *>())
    if (!window) window = dynamic_cast<TZormVT32 *>(child);
  if (!window) return std::make_unique<TFormArborReport>(std::vector<TArborReportRow>{});
  TMainMibParts &parts = window->MibParts();
  return std::make_unique<TFormArborReport>(
      ArborReportRows(parts.Arbor().Counters(), parts.Model().Count(), parts.Lists().Loaded()));
}
