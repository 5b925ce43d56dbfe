// The RFC extract wizard: its Welcome page, the file page with RFCs chosen,
// the destination page, the extraction page after a run over three RFCs,
// and the folder-pattern dialog with its history.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "atlascommon/ExportHelpers.h"
#include "atlasrfcui/RfcWizard.h"
#include "atlasshell/PrefPages.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"
#include "screens/executable_folder.h"

namespace {

namespace fs = std::filesystem;

// One profile for all the RFC pictures: the naming page, the wizard and the extraction run must
// read and write the same settings.
kx::docview::Profile &RfcProfile() {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  return profile;
}

// A folder of RFC texts (one module across a page break, two modules in the
// first), made afresh for each picture.
fs::path MakeRfcFolder() {
  const fs::path folder = fs::path(QDir::tempPath().toStdString()) / "rfc-wizard";
  std::error_code error;
  // The error code keeps this from throwing. The folder name is fixed, so whatever an earlier
  // picture extracted there is cleared before the texts are written again.
  fs::remove_all(folder, error);
  fs::create_directories(folder / "rfcs");
  fs::create_directories(folder / "mibs");
  struct Rfc {
    const char *file, *number, *title;
    std::vector<const char *> modules;
  } rfcs[] = {
      {"rfc3413.txt", "3413", "SNMP Applications", {"SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB"}},
      {"rfc3414.txt", "3414", "USM for SNMPv3", {"SNMP-USER-BASED-SM-MIB"}},
      {"rfc3415.txt", "3415", "VACM for SNMP", {"SNMP-VIEW-BASED-ACM-MIB"}},
  };
  for (const Rfc &rfc : rfcs) {
    // The stream closes at the end of each pass, so each file is complete before a wizard reads
    // it.
    std::ofstream out(folder / "rfcs" / rfc.file, std::ios::binary);
    out << "Network Working Group\n\n";
    // The number starts again in each file and keeps the names of two modules apart. In
    // rfc3413.txt the first module gets root1, leaf1 and page 7, the second root2, leaf2 and page
    // 8.
    int arc = 1;
    for (const char *module : rfc.modules) {
      // The page footer, form feed and running header fall between the root and the leaf, so the
      // extraction has to join each module across a page break.
      out << "   " << module << " DEFINITIONS ::= BEGIN\n\n"
          << "   IMPORTS snmpModules FROM SNMPv2-SMI;\n\n"
          << "   root" << arc << " OBJECT IDENTIFIER ::= { snmpModules " << arc << " }\n"
          << "Author                     Standards Track                   [Page " << arc + 6 << "]\n"
          << "\f\nRFC " << rfc.number << "                   " << rfc.title << "              December 2002\n\n\n"
          << "   leaf" << arc << " OBJECT IDENTIFIER ::= { root" << arc << " 1 }\n\n   END\n\n";
      ++arc;
    }
  }
  return folder;
}

// The wizard with its pages, its naming page and the template, owned together
// (the naming page goes first and simply drops out of the sheet).
class RfcWizard : public atlas::CRfcWizardSheet {
 public:
  // The base class is constructed before the members, and it needs the context, template and
  // naming page. They therefore come in as plain pointers, and the members take ownership
  // afterwards. The caller must not delete them.
  RfcWizard(atlas::RfcWizardContext *context, atlas::PreferencesContext *naming, CRFCWizardTemplate *data,
            atlas::CPrefTab6Dlg *namingPage)
      : CRfcWizardSheet(*context, data, namingPage),
        context_(context),
        naming_(naming),
        template_(data),
        namingPage_(namingPage) {}
 private:
  // Members are destroyed in reverse order, so the naming page goes before the preferences context
  // it was built on.
  std::unique_ptr<atlas::RfcWizardContext> context_;
  std::unique_ptr<atlas::PreferencesContext> naming_;
  std::unique_ptr<CRFCWizardTemplate> template_;
  std::unique_ptr<atlas::CPrefTab6Dlg> namingPage_;
};

std::unique_ptr<RfcWizard> MakeWizard(const fs::path &folder) {
  auto context = std::make_unique<atlas::RfcWizardContext>();
  context->profile = &RfcProfile();
  context->defaultFolder = QString::fromStdString(ExecutableFolder());
  // The gallery opens no file manager.
  context->openFolder = [](const QString &) {};
  // Answers the file question with the three made texts instead of opening a dialog. The folder is
  // captured by value because the wizard calls this after MakeWizard has returned.
  context->chooseFiles = [folder](QWidget *, const QString &) {
    QStringList files;
    for (const char *name : {"rfc3413.txt", "rfc3414.txt", "rfc3415.txt"})
      files << QString::fromStdString((folder / "rfcs" / name).string());
    return files;
  };
  (void)RfcProfile().WriteString(QStringLiteral("Settings"), QStringLiteral("RFC Extract Path"),
                                 QString::fromStdString((folder / "mibs").string()));
  (void)RfcProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("RFCExtractFileNames"), 1);
  auto naming = std::make_unique<atlas::PreferencesContext>();
  // The naming page gets the same profile as the wizard, so the scheme it writes is the one the
  // extraction can read.
  naming->profile = &RfcProfile();
  auto *namingPage = new atlas::CPrefTab6Dlg(*naming);
  auto *data = new CRFCWizardTemplate;
  auto *rawContext = context.release();
  // Ownership of all four objects passes to the wizard here.
  return std::make_unique<RfcWizard>(rawContext, naming.release(), data, namingPage);
}

}  // namespace

KX_SCREEN(CRFCWizWelcomeDlg, 0, 0) {
  return MakeWizard(MakeRfcFolder());
}

KX_SCREEN(CRFCWizStep0Dlg, 0, 0) {
  auto wizard = MakeWizard(MakeRfcFolder());
  if (!wizard->SetActivePage(1)) return nullptr;
  // The files come from the chooser set in MakeWizard, so this adds the three texts without a
  // user.
  wizard->FilesPage()->OnAddFiles();
  return wizard;
}

KX_SCREEN(CRFCWizStep1Dlg, 0, 0) {
  auto wizard = MakeWizard(MakeRfcFolder());
  wizard->show();
  if (!wizard->SetActivePage(3)) return nullptr;
  return wizard;
}

KX_SCREEN(CRFCWizStep2Dlg, 0, 0) {
  const fs::path folder = MakeRfcFolder();
  auto wizard = MakeWizard(folder);
  wizard->show();
  // The files are added before the pages are walked through, as the run needs something to
  // extract.
  wizard->FilesPage()->OnAddFiles();
  if (!wizard->SetActivePage(1) || !wizard->SetActivePage(3)) return nullptr;
  // The naming page writes its scheme when left; the run reads it through the exporters' profile.
  atlas::SetExportProfileReader([](const std::string &section, const std::string &key, int fallback) {
    return RfcProfile().GetInt(QString::fromStdString(section), QString::fromStdString(key), fallback);
  });
  // Both pages must agree to go on before the extraction page is opened; the first refusal ends
  // the attempt.
  if (wizard->FilesPage()->OnWizardNext() != kx::docview::PropertyPage::kNextPage ||
      wizard->DestinationPage()->OnWizardNext() != kx::docview::PropertyPage::kNextPage ||
      !wizard->SetActivePage(4))
    return nullptr;
  // The run reports through the event loop, so events are handled until it has finished. After 20
  // seconds the wait ends anyway and the page is shown as far as it got.
  QElapsedTimer clock;
  clock.start();
  while (!wizard->ExtractionPage()->Finished() && clock.elapsed() < 20000) QApplication::processEvents();
  // The reader is taken away after the run, so later exports don't read this profile through it.
  atlas::SetExportProfileReader(nullptr);
  return wizard;
}

KX_SCREEN(CRfcWizardAddFolderDlg, 0, 0) {
  // Static, so the context outlives the dialog that is returned.
  static atlas::RfcWizardContext context;
  context.profile = &RfcProfile();
  context.defaultFolder = QString::fromStdString(ExecutableFolder());
  const QString history[] = {QStringLiteral("/srv/standards/rfc/*.txt"), QStringLiteral("/home/user/Documents/RFC/*.*"),
                             QStringLiteral("/usr/share/doc/rfc/*.txt")};
  // The history is stored under the keys "0", "1" and "2", with the first pattern under "0". It is
  // written before the dialog is made, so that the dialog can load it.
  for (int i = 0; i < 3; ++i)
    (void)RfcProfile().WriteString(QStringLiteral("RFC Wizard Folder Scan"), QString::number(i), history[i]);
  (void)RfcProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("RFC Extract Subfolders"), 1);
  return std::make_unique<atlas::CRfcWizardAddFolderDlg>(context);
}
