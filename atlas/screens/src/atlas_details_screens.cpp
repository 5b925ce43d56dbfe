// Atlas's details bar with the details of a changed object on both sides,
// and the preference pages: General, Exports and Export Paths in the
// "Preferences" sheet, and the RFC extract wizard's file-naming step.
#include <QCheckBox>
#include <QDir>
#include <filesystem>
#include <memory>
#include <string>

#include "atlasdetails/DetailsBar.h"
#include "atlasshell/PrefPages.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/Profile.h"
#include "platform/folders.h"
#include "screens/Gallery.h"
#include "screens/executable_folder.h"

namespace {

namespace fs = std::filesystem;

kx::docview::Profile &AtlasProfile() {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  return profile;
}

atlas::PreferencesContext &Context() {
  static atlas::PreferencesContext context = [] {
    atlas::PreferencesContext c;
    c.profile = &AtlasProfile();
    c.programFile = QString::fromStdString(ExecutableFolder() + "/atlas");
    c.exportsFolder = QString::fromStdString(kx::SharedDataDir() + "/Vantage/Exports");
    return c;
  }();
  return context;
}

std::string Label(const char *label) {
  return std::string("\\cf3 ") + label + "\\cf0 ";
}

// One side of the details of ifAdminStatus as the comparison writes them.
std::string Side(const char *status, const char *description) {
  std::string text = atlas::CDetailsBar::kRtfHeader;
  text += Label("Name:\\tab\\tab\\tab") + "ifAdminStatus\\par ";
  text += Label("O.I.D:\\tab\\tab\\tab") + "1.3.6.1.2.1.2.2.1.7\\par ";
  text += Label("Type:\\tab\\tab\\tab") + "OBJECT-TYPE\\par ";
  text += Label("Base syntax:\\tab\\tab") + "INTEGER\\par ";
  text += Label("Composed syntax:\\tab") + "INTEGER \\{ up(1), down(2), testing(3) \\}\\par ";
  text += Label("Max access:\\tab\\tab") + "read-write\\par ";
  text += Label("Status:\\tab\\tab\\tab") + "\\cf1 " + status + "\\par \\cf0 ";
  text += Label("Description:\\tab\\tab") + "\\f1 " + description + "\\par \\f0 ";
  text += atlas::CDetailsBar::kRtfTrailer;
  return text;
}

}  // namespace

// The bar docked at the bottom of a frame, on its "MIB Compare" page.
KX_SCREEN(CDetailsBar, 900, 300) {
  auto *app = new kx::docview::Application(QStringLiteral("Korinex"), QStringLiteral("Atlas"));
  auto frame = std::make_unique<kx::docview::MdiFrame>(*app);
  app->setParent(frame.get());
  auto *bar = new atlas::CDetailsBar(frame.get());
  if (!bar->Create(QStringLiteral("Details"), frame.get(), QSize(900, 260), TRUE, 1860, Qt::BottomDockWidgetArea))
    return nullptr;
  bar->SetCompareTexts(Side("current", "The desired state of the interface."),
                       Side("deprecated", "The desired state of the interface; testing(3) passes no packets."));
  bar->SetDockedSplitterWidth(430);
  bar->ApplyPaneWidth(2);
  frame->SetMessageText(QStringLiteral("Ready"));
  return frame;
}

KX_SCREEN(CPrefTab4Dlg, 0, 0) {
  return std::make_unique<atlas::CAtlasPreferencesSheet>(Context(), nullptr, 0);
}

KX_SCREEN(CPrefTab1Dlg, 0, 0) {
  return std::make_unique<atlas::CAtlasPreferencesSheet>(Context(), nullptr, 1);
}

KX_SCREEN(CPrefTab2Dlg, 0, 0) {
  return std::make_unique<atlas::CAtlasPreferencesSheet>(Context(), nullptr, 2);
}

namespace {

// The naming step of the RFC extract wizard, with the step after it.
class NamingWizard : public kx::docview::PropertySheet {
 public:
  NamingWizard() : PropertySheet(QStringLiteral("RFC Extract Wizard")), last_(QStringLiteral("Extract")) {
    (void)AtlasProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("RFCExtractFileNames"), 1);
    naming_ = std::make_unique<atlas::CPrefTab6Dlg>(Context());
    SetWizardMode();
    AddPage(naming_.get());
    AddPage(&last_);
  }

 private:
  std::unique_ptr<atlas::CPrefTab6Dlg> naming_;
  kx::docview::PropertyPage last_;
};

}  // namespace

KX_SCREEN(CPrefTab6Dlg, 0, 0) {
  return std::make_unique<NamingWizard>();
}
