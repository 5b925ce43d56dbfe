// Puts the security windows where the agent selector's dialogs leave room
// for them: the SNMPv3 and TLS/DTLS pages into the agent profile properties
// dialog, and the users dialog, the USM settings dialog and the TSM
// settings dialog behind the SNMP protocol preferences' buttons.
#pragma once

class TFormSessionDlg;
struct TProtocolSecurityDialogs;

// The program calls this once at start-up.
void InstallSecurityWindows();
// The two pages into one dialog (what the installer does for each).
void InstallSessionSecurityPages(TFormSessionDlg &dialog);
// The three dialogs the protocol preferences open.
[[nodiscard]] TProtocolSecurityDialogs ProtocolSecurityDialogs();
