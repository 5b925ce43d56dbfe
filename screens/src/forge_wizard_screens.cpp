// Forge's enterprise-number windows: the parser dialog part-way through a
// list, and the download dialog during a transfer.
#include <QProgressBar>
#include <memory>

#include "forgewizards/IanaDialogs.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"

namespace {
kx::docview::Profile &ForgeProfile() {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Forge\\1.5"));
  return profile;
}
}  // namespace

KX_SCREEN(CParseIanaVendrosFile, 0, 0) {
  static forge::IanaVendorList list;
  auto dialog = std::make_unique<forge::CParseIanaVendrosFile>(list, QString());
  dialog->Progress()->setRange(0, 100);
  dialog->Progress()->setValue(40);
  return dialog;
}

KX_SCREEN(CDownloadFileIana, 0, 0) {
  auto dialog = std::make_unique<forge::CDownloadFileIana>(ForgeProfile());
  dialog->OnProgress(1552000, 4300000);
  return dialog;
}
