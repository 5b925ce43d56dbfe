// The agent selector's dialogs: the agent profile properties on each of its
// pages, the protocol preferences for SNMPv1, SNMPv3 USM and SNMPv3 TSM, and
// the module selection with a search and ticks.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <filesystem>

#include "common/QueryMainWindow.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "query/AgentProfile.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SelectMibModules.h"
#include "querygui/SessionDialog.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "security/UsmUser.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/LiveSearch.h"

namespace {

// Every folder of the run inside a temporary folder, so that the pictures
// never touch the user's profiles or settings.
struct ScreenFolders {
  QTemporaryDir folder;
  ScreenFolders() {
    const std::string base = folder.path().toStdString();
    // The redirect comes before the startup calls, so that nothing they do with folders can
    // precede it.
    screens::UsePrivateFolders(base + "/");
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
  }
};

// The main window's module lists as the module selection shows them.
struct ModulesMainWindow : IQueryMainWindow {
  // The two fixed lists overlap in IF-MIB only, so the dialog is given one module that is both
  // loaded and registered.
  std::vector<std::string> LoadedMibModules() const override {
    return {"IF-MIB", "IP-MIB", "SNMPv2-MIB", "UDP-MIB"};
  }
  std::vector<std::string> RegisteredMibModules() const override {
    return {"DISMAN-EVENT-MIB",
            "ENTITY-MIB",
            "HOST-RESOURCES-MIB",
            "IF-INVERTED-STACK-MIB",
            "IF-MIB",
            "IP-FORWARD-MIB",
            "NOTIFICATION-LOG-MIB",
            "SNMP-FRAMEWORK-MIB",
            "SNMP-USER-BASED-SM-MIB",
            "TCP-MIB"};
  }
};

// Owns everything a dialog needs for as long as its picture lives. Members are built in order, so
// the folders and startup calls are done before the main window is registered, and the dialog
// stays null until the screen function creates it.
template <typename Dialog>
struct Holder : QWidget {
  ScreenFolders folders;
  ModulesMainWindow main;
  std::unique_ptr<Dialog> dialog;
  Holder() { SetQueryMainWindow(&main); }
  ~Holder() override {
    // The dialog goes first, while the main window is still registered and alive. Embed has also
    // made it a Qt child of this widget; deleting it here takes it off the child list, so
    // QWidget's destructor does not delete it a second time.
    dialog.reset();
    SetQueryMainWindow(nullptr);
  }
};

// The dialog shown as the whole picture.
template <typename Dialog>
void Embed(Holder<Dialog> &holder) {
  Dialog &d = *holder.dialog;
  // Precondition: the holder's dialog has been created and has its final size. The size is taken
  // before reparenting and then given to both dialog and holder, so a 640 by 420 dialog fills a
  // 640 by 420 picture.
  const QSize size = d.size();
  d.setParent(&holder);
  // Qt::Widget turns the former top-level window into a plain child without a frame. Reparenting
  // hides a widget, hence the new show() below even for a dialog that was already visible.
  d.setWindowFlags(Qt::Widget);
  d.setGeometry(0, 0, size.width(), size.height());
  d.show();
  holder.resize(size);
  holder.show();
  QApplication::processEvents();
}

// The properties dialog of a lab router's profile with one page shown.
std::unique_ptr<QWidget> PropertiesScreen(const std::string &page, const std::string &protocol) {
  // The holder must exist before the next line, because its construction runs InitGlobalParameters
  // and the profile path is read from the global parameters.
  auto holder = std::make_unique<Holder<TFormSessionDlg>>();
  const std::string file = GlobalParameters.szVantageAgentProfilesPath + "/lab-router.apfx";
  TAgentProfile ap;
  ap.sFAgentProfileName = "lab-router";
  ap.sFAgentAddress = "192.0.2.10";
  ap.sFCommunity = "lab-ro";
  ap.sFSetCommunity = "lab-rw";
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.bFSessionModulesLoadMibModules = true;
  // Three modules get a true load flag and ENTITY-MIB a false one, so the profile contains both
  // states.
  for (const char *m : {"IF-MIB", "IP-MIB", "HOST-RESOURCES-MIB", "ENTITY-MIB"})
    ap.FMibModules->Add(m, TAgentProfile::LoadFlag(std::string(m) != "ENTITY-MIB"));
  (void)ap.SaveAgentProfileXml3(file);
  // The dialog receives just a name and a file name, so the profile has to be saved before this
  // point.
  holder->dialog = std::make_unique<TFormSessionDlg>();
  TFormSessionDlg &d = *holder->dialog;
  d.SetsProfileName("lab-router");
  d.SetsFileName(file);
  d.resize(640, 420);
  d.show();
  QApplication::processEvents();
  // The text must match an entry exactly: findText returns -1 otherwise, and index -1 clears the
  // box. The saved profile says SNMPv2c, so for "SNMPv1" this line is what changes the protocol,
  // and it does so before the page is selected.
  d.ProtocolBox()->setCurrentIndex(d.ProtocolBox()->findText(QString::fromStdString(protocol)));
  (void)d.SelectNode(d.NodeNamed(page));
  Embed(*holder);
  return holder;
}

// Unlike the properties dialog, this one is filled straight from a profile in memory and no
// profile file is written. With smNone neither branch below runs, leaving the version and the
// community.
std::unique_ptr<QWidget> PreferencesScreen(TSnmpProtocolVersion version, TSecurityModel model) {
  auto holder = std::make_unique<Holder<TFormSnmpProtocolPreferencesDlg>>();
  holder->dialog = std::make_unique<TFormSnmpProtocolPreferencesDlg>();
  TAgentProfile ap;
  ap.dwFSnmpProtocolVersion = version;
  ap.dwFSecurityModel = model;
  ap.sFCommunity = "public";
  if (model == smUsm) {
    ap.FUsmUser->SetUserSecurityName("operator");
    ap.FUsmUser->SetAuthProtocol(apHmacSha);
    ap.FUsmUser->SetPrivProtocol(ppCfbAes128);
    ap.dwFSecurityLevel = slAuthPriv;
  }
  if (model == smTsm) {
    ap.dwFSnmpProtocolTransport = tpTcp;
    ap.dwFAgentSnmpPort = 10161;
    // The paths are sample text for the file name fields; no such files are created here.
    ap.sFTlsLocalCertificateFileName = "/home/operator/tls/manager.crt";
    ap.dwFTlsLocalCertificateFormat = tcfPemBuffer;
    ap.sFTlsLocalPrivateKeyFileName = "/home/operator/tls/manager.key";
    ap.dwFTlsLocalPrivateKeyFormat = tkfPemBuffer;
    ap.sFTlsCaCertificateFileName = "/home/operator/tls/ca.crt";
    ap.dwFTlsCaCertificateFormat = tcafPemFile;
  }
  holder->dialog->ReadFromAgentProfile(ap);
  holder->dialog->SetbSetCommunityEnabled(true);
  holder->dialog->show();
  QApplication::processEvents();
  Embed(*holder);
  return holder;
}

}  // namespace

KX_SCREEN(TFormSessionDlg_General, 0, 0) {
  return PropertiesScreen("General", "SNMPv2c");
}
KX_SCREEN(TFormSessionDlg_SNMPv1, 0, 0) {
  return PropertiesScreen("SNMPv1", "SNMPv1");
}
KX_SCREEN(TFormSessionDlg_SNMPv2c, 0, 0) {
  return PropertiesScreen("SNMPv2c", "SNMPv2c");
}
// Get-Bulk does not exist in SNMPv1, so its page is shown with SNMPv2c.
KX_SCREEN(TFormSessionDlg_GetBulk, 0, 0) {
  return PropertiesScreen("Get-Bulk", "SNMPv2c");
}
KX_SCREEN(TFormSessionDlg_Retransmits, 0, 0) {
  return PropertiesScreen("Retransmits", "SNMPv2c");
}
KX_SCREEN(TFormSessionDlg_MIBModules, 0, 0) {
  return PropertiesScreen("MIB Modules", "SNMPv2c");
}

KX_SCREEN(TFormSnmpProtocolPreferencesDlg_SNMPv1, 0, 0) {
  return PreferencesScreen(SPV_SNMPv1, smNone);
}
KX_SCREEN(TFormSnmpProtocolPreferencesDlg_USM, 0, 0) {
  return PreferencesScreen(SPV_SNMPv3, smUsm);
}
KX_SCREEN(TFormSnmpProtocolPreferencesDlg_TSM, 0, 0) {
  return PreferencesScreen(SPV_SNMPv3, smTsm);
}

KX_SCREEN(TFormSelectMibModules, 0, 0) {
  auto holder = std::make_unique<Holder<TFormSelectMibModules>>();
  holder->dialog = std::make_unique<TFormSelectMibModules>();
  TFormSelectMibModules &d = *holder->dialog;
  d.resize(420, 400);
  d.show();
  QApplication::processEvents();
  d.SearchEdit()->setText("IF");
  // Calling the timer's handler directly applies the search at once instead of waiting for the
  // timer, so it has run before the rows are toggled.
  d.LiveSearch()->SearchTimerTick();
  // Rows are addressed by position, so a change to the lists in ModulesMainWindow can move the
  // ticks to other modules.
  d.ToggleRow(0);
  d.ToggleRow(2);
  Embed(*holder);
  return holder;
}
