// The security windows in the agent selector's dialogs.
#include "securitygui/SecurityWindowsInstall.h"

#include "query/AgentProfile.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SessionDialog.h"
#include "securitygui/SessionSecurityPages.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/TlsCredentialWindows.h"
#include "securitygui/UsmUsersDialog.h"
#include "vantagegui/TaskMessages.h"

// Hands the security pages and dialogs to the session dialog and the protocol preferences dialog
// as callbacks. InstallSecurityWindows registers a function that puts two pages into a session
// dialog, and a record of three callbacks that open modal dialogs. The pages read and write the
// profile that the session dialog returns on entering and leaving, while the modal callbacks edit
// a dialog's own data and write back to the caller's objects only after OK.
void InstallSessionSecurityPages(TFormSessionDlg &dialog) {
  auto *v3 = new TSessionSnmpV3Page;
  TTabSheetRecord usm;
  usm.TabSheetName = "SNMPv3";
  usm.TabSheetCaption = "SNMPv3 Properties";
  usm.TabSheet = v3;
  usm.OnInitialize = [v3](int) { v3->OnInitialize(); };
  // The dialog is held by reference and asked for its profile at each call, so these callbacks
  // must not run once the dialog is gone.
  usm.OnEnter = [v3, &dialog] { v3->OnEnter(dialog.Profile()); };
  usm.OnLeave = [v3, &dialog] { return v3->OnLeave(dialog.Profile()); };
  dialog.SetPage(TFormSessionDlg::psSnmpV3, std::move(usm));

  auto *tls = new TSessionTlsPage;
  TTabSheetRecord tsm;
  tsm.TabSheetName = "TLS/DTLS";
  tsm.TabSheetCaption = "SNMPv3 TSM (TLS/DTLS) Properties";
  tsm.TabSheet = tls;
  tsm.OnInitialize = [tls](int) { tls->OnInitialize(); };
  tsm.OnEnter = [tls, &dialog] { tls->OnEnter(dialog.Profile()); };
  tsm.OnLeave = [tls, &dialog] { return tls->OnLeave(dialog.Profile()); };
  dialog.SetPage(TFormSessionDlg::psTls, std::move(tsm));
}

TProtocolSecurityDialogs ProtocolSecurityDialogs() {
  TProtocolSecurityDialogs dialogs;
  dialogs.LoadUserProfile = [](QWidget *owner, TUsmUser &user) {
    TFormUsmUsersDlg dialog(owner);
    if (ShowModalWithParent(&dialog, owner, poOwnerFormCenter) != QDialog::Accepted) return false;
    user.Copy(*dialog.FUsmUser);
    return true;
  };
  dialogs.EditUser = [](QWidget *owner, TUsmUser &user) {
    TFormSnmpSecurityPreferencesDlg dialog(owner);
    dialog.FUsmUser->Copy(user);
    // Must be set before the dialog is shown: the first showing hides the profile name row by it,
    // and OK then leaves the name out of its check.
    dialog.bUserProfileNameDisabled = true;
    if (ShowModalWithParent(&dialog, owner, poOwnerFormCenter) != QDialog::Accepted) return false;
    user.Copy(*dialog.FUsmUser);
    return true;
  };
  dialogs.EditTsm = [](QWidget *owner, const std::string &agentAddress, uint32_t agentPort,
                       TTlsLocalCredentials &tls, std::string &fingerprint, std::string &algorithm) {
    TFormSnmpSecurityPreferencesTsmDlg dialog(owner);
    // Refers to the dialog's own settings, so the values filled in here are shown by its panel and
    // the user's edits are read back below.
    TTlsSettings &s = dialog.Settings;
    s.sFAgentAddress = agentAddress;
    s.dwFAgentSnmpPort = agentPort;
    TlsSettingsFromCredentials(tls, s);
    s.sFTlsAgentFingerprint = fingerprint;
    s.sFTlsAgentFingerprintAlgorithm = algorithm;
    if (ShowModalWithParent(&dialog, owner, poOwnerFormCenter) != QDialog::Accepted) return false;
    TlsSettingsToCredentials(s, tls);
    fingerprint = s.sFTlsAgentFingerprint;
    algorithm = s.sFTlsAgentFingerprintAlgorithm;
    return true;
  };
  return dialogs;
}

void InstallSecurityWindows() {
  TFormSessionDlg::SetSecurityPagesInstaller(&InstallSessionSecurityPages);
  TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs(ProtocolSecurityDialogs());
}
