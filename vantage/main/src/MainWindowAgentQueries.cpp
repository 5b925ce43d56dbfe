// The main window's conversations with the agent: the contact, the browser
// state, the walk with its abort, and the single operations of the menus.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <string>

#include "common/MibNodeHelpers.h"
#include "common/StaticFunctions.h"
#include "common/UnloadedMibResolving.h"
#include "common/ValueRendering.h"
#include "kxqt/Commands.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/StatusPanels.h"
#include "main/Vantage.h"
#include "platform/clock.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "querygui/SecureBar.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/Semaph.h"
#include "vault/vault.h"

namespace {

// What the results pane says when the agent's certificate ended a request:
// one the user did not accept, or one refused outright (with the fingerprint
// of the certificate the agent presented, which the user compares with the
// agent's own); empty otherwise.
std::string CertificateErrorText(const TSnmpQuery &q) {
  if (q.nFSnmpLastError == SNMPAPI_TL_CERT_CONFIRM)
    return "Error: the agent's TLS certificate was not accepted.";
  if (q.nFSnmpLastError != SNMPAPI_TL_CERT_REFUSED) return {};
  std::string text =
      "Error: the agent's TLS certificate was refused: it is not the one accepted for this agent, not "
      "from a trusted authority, or not valid now.";
  TTlsPeerCertificateInfo presented;
  if (GetTlsPeerCertificateInfo(q.sFRemoteAddress, static_cast<int>(q.nFRemotePort), &presented))
    text += " The certificate the agent presented has the " + presented.fingerprintAlgorithm +
            " fingerprint " + presented.fingerprint + ".";
  return text;
}

// What the results pane says when an engine error ended a request: the
// certificate's cause, or the engine's code (a request that could not go out,
// such as one whose SNMPv3 key does not fit its protocol).
std::string EngineErrorText(const TSnmpQuery &q) {
  const std::string certificate = CertificateErrorText(q);
  return !certificate.empty() ? certificate : "Error " + std::to_string(q.nFSnmpLastError) + " occured";
}

// usmStatsUnknownEngineIDs.0 and usmStatsNotInTimeWindows.0.
const smiUINT32 kUnknownEngineIds[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0};
const smiUINT32 kNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};
const smiUINT32 kSysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3};
const smiUINT32 kSysDescr[] = {1, 3, 6, 1, 2, 1, 1, 1};

bool OidEquals(const smiOID &oid, const smiUINT32 *arcs, size_t count) {
  if (oid.len != count || !oid.ptr) return false;
  for (size_t i = 0; i < count; ++i)
    if (oid.ptr[i] != arcs[i]) return false;
  return true;
}

bool ParseOid(const std::string &text, std::vector<smiUINT32> *arcs) {
  arcs->clear();
  smiOID oid{0, nullptr};
  if (text.empty() || SnmpStrToOid(text.c_str(), &oid) == SNMPAPI_FAILURE) return false;
  arcs->assign(oid.ptr, oid.ptr + oid.len);
  FreeOid(&oid);
  return true;
}

smiVALUE Null() {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_NULL;
  return v;
}

// The error status of an SNMPv1 walk that ran past the agent's view.
constexpr int32_t kNoSuchNameStatus = 2;

// The PDU's type; the binding list stays the event's.
smiINT PduType(HSNMP_PDU pdu) {
  smiINT type = 0;
  if (pdu) (void)SnmpGetPduData(pdu, &type, nullptr, nullptr, nullptr, nullptr);
  return type;
}

bool IsLiveQuery(TSnmpQuery *q) {
  return q && q->nSignature == kSnmpQuerySignature;
}

std::string EntityAddress(HSNMP_ENTITY entity) {
  char text[256] = {};
  if (!entity || SnmpEntityToStr(entity, 250, text) == SNMPAPI_FAILURE) return {};
  return text;
}

}  // namespace

// ---- browser state -----------------------------------------------------------

void TZormVT32::SetVantageState(int state) {
  const int previous = VantageState_;
  const std::string agent = ComboBoxRSnmpAgent ? ComboBoxRSnmpAgent->currentText().toStdString() : "";
  const auto view = VantageStateView(state, previous, agent);
  if (!view) return;
  VTSem->SetSemaphoreState(static_cast<TSemaphoreState>(view->light));
  if (!view->keepStatusText) StatusBar1->SetPanelText(0, QString::fromStdString(view->statusText));
  if (!view->banner.empty()) {
    if (view->emptyLineBeforeBanner) MyWriteLn("");
    MyCWriteLn2Role(view->banner, qrciMarker);
  }
  if (state == VTS_NOT_INITIALIZED) BrowseCount_ = 0;
  // The answers given to the resolver's prompt hold for one contact, walk or operation.
  if ((previous == VTS_CONTACTING || previous == VTS_BROWSING || previous == VTS_SINGLE_QUERY) && UMibRes_)
    UMibRes_->ResetWalk();
  if (state == VTS_NOT_CONTACTED && MainFormAgentProfile_->FUsmUser)
    MainFormAgentProfile_->FUsmUser->SetDiffieHellmanKeyIgnitionDone(false);
  // The box is off while the agent is asked, and its focus passes to the
  // button beside it, which the box's group would then give its hot key to:
  // the focus comes back with the box, unless the user went elsewhere.
  QWidget *focused = QApplication::focusWidget();
  const bool boxFocused =
      focused && (focused == ComboBoxRSnmpAgent || ComboBoxRSnmpAgent->isAncestorOf(focused));
  if (!view->agentBox && boxFocused) agentBoxGaveFocus_ = true;
  ComboBoxRSnmpAgent->setEnabled(view->agentBox);
  if (view->agentBox && agentBoxGaveFocus_) {
    agentBoxGaveFocus_ = false;
    QWidget *now = QApplication::focusWidget();
    QWidget *group = ComboBoxRSnmpAgent->parentWidget();
    if (!now || (group && group->isAncestorOf(now))) ComboBoxRSnmpAgent->setFocus(Qt::OtherFocusReason);
  }
  VantageState_ = static_cast<TVantageState>(state);
  if (state == VTS_CONTACTED) kx::qt::startup_probe::Release();
  for (QAction *a : commands_->Actions(cmActionContact))
    if (a->parent() == PopupMenuMibNode) a->setVisible(view->contactItemVisible);
  for (QAction *a : commands_->Actions(cmActionAbort))
    if (a->parent() == PopupMenuMibNode) a->setVisible(view->abortItemVisible);
  commands_->Update();
  // A repaint paints every part of the window waiting for a paint, the
  // results pane too: a walk's start does not wait for it (its answers wait
  // for the window meanwhile), the window paints at the next pass of its
  // loop. The other states show at once.
  if (state == VTS_BROWSING)
    StatusBar1->update();
  else
    StatusBar1->repaint();
}

void TZormVT32::CancelPendingQuery() {
  if (IsLiveQuery(PendingQuery_)) {
    PendingQuery_->SnmpCancelQuery();
    delete PendingQuery_;
  }
  PendingQuery_ = nullptr;
}

void TZormVT32::ShowReceived(TSnmpQuery *q) {
  VTSecureBar->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                 StatusBar1);
}

void TZormVT32::ShowRequestSecurity(TSnmpQuery *q) {
  VTSecureBar->SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport, q->dwFSecurityModel,
                                 q->dwFSecurityLevel, StatusBar1);
  StatusBar1->update();
}

void TZormVT32::StartSnapshotLog(TSnmpQuery *q) {
  (void)q->EnableAgentSnapshotLogging(sFLogLastQueryFile_, true, [this](bool on) {
    for (QAction *a : commands_->Actions(cmFileSave)) a->setEnabled(on && CommandAvailable(cmFileSave));
  });
}

// ---- agent contact -----------------------------------------------------------

void TZormVT32::SpeedButtonContactClick() {
  SetVantageState(VTS_CONTACTING);
  CancelPendingQuery();
  const std::string address = ComboBoxRSnmpAgent->currentText().toStdString();
  refusedAgentAddress_.clear();
  AddComboHistoryItem(*agentHistory_, address);
  MainFormAgentProfile_->sFAgentAddress = address;
  CommonQueryContact();
}

void TZormVT32::CommonQueryContact() {
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*MainFormAgentProfile_);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  AttachContactHandlers(q);
  // Traced in the packet monitor as the results pane's other queries are.
  if (preferences_.bMonitorTraceQueryResults() && MonitorHook()) q->MonitorHook = MonitorHook();
  (void)q->SnmpInitConnection();
  std::vector<smiUINT32> arcs(std::begin(kSysUpTime), std::end(kSysUpTime));
  uint32_t operation = SNMP_PDU_GETNEXT;
  if (preferences_.bSpecificContactOid()) {
    // An unparsable text gives an empty OID.
    if (!ParseOid(preferences_.sSpecificContactOid(), &arcs)) arcs.clear();
    operation = preferences_.nSpecificContactOperation();
  }
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.empty() ? nullptr : arcs.data()};
  (void)q->AddBinding(oid, Null());
  q->nFSnmpOperation = operation;
  StartSnapshotLog(q);
  ShowRequestSecurity(q);
  if (!q->DoQuery(false, false) && VantageState_ == VTS_CONTACTING) {
    // Nothing left and nothing will answer (a secure transport without its
    // certificate, an address the engine cannot use): the contact ends here.
    MyCWriteLn2Role(EngineErrorText(*q), qrciError);
    SetVantageState(VTS_ERROR_CONTACT);
    q->SetDestroyPostponed(true);
  }
  if (q->DestroyPostponed() && VantageState_ == VTS_ERROR_CONTACT) {
    q->SnmpCancelQuery();
    delete q;
    q = nullptr;
  }
  PendingQuery_ = q;
}

void TZormVT32::ContactBeforeSend(TSnmpQuery *q) {
  MyWriteLn("");
  const bool logInfo = preferences_.bLogProtocolInfo();
  const HSNMP_ENTITY agent = q->hAgentEntity;
  smiUINT16 family = 0;
  smiUINT32 kind = 0, protocol = 0, port = 0;
  if (agent) {
    (void)SnmpGetTransport(agent, &family);
    (void)SnmpGetTransportEx(agent, &kind, &protocol);
    (void)SnmpGetPort(agent, &port);
  }
  const std::string suffix = TransportSuffix(static_cast<int>(protocol));
  auto line = [this](const char *label, const std::string &address, smiUINT32 p,
                     const std::string &transport) {
    MyCWrite2Role(label, qrciNormalText);
    MyCWrite2Role(address, qrciTransportInfo);
    MyCWrite2Role("  port: ", qrciNormalText);
    MyCWrite2Role(std::to_string(p), qrciTransportInfo);
    MyCWrite2Role(" transport: ", qrciNormalText);
    MyCWriteLn2Role(transport, qrciTransportInfo);
  };
  const char *name = nullptr;
  const char *local = nullptr;
  if (family == kTransportUdpIpv4) name = "IP", local = "0.0.0.0";
  if (family == kTransportIpx) name = "IPX", local = "00000000:000000000000";
  if (family == kTransportUdpIpv6) name = "IPv6", local = "::";
  if (!name) {
    // No transport: the contact ends here, whatever the logging, and
    // nothing is sent.
    MyCWrite2Role("Remote address: ", qrciNormalText);
    MyCWrite2Role(q->sFRemoteAddress, qrciTransportInfo);
    MyCWrite2Role("  port: ", qrciNormalText);
    MyCWrite2Role(std::to_string(q->nFRemotePort), qrciTransportInfo);
    MyCWrite2Role(" transport: ", qrciNormalText);
    MyCWriteLn2Role("Unknown", qrciError);
    // No transport, so no local entity either: its address is left empty.
    MyCWriteLn2Role("Local address: ", qrciNormalText);
    MyCWriteLn2Role("Error: Invalid agent address or unknown host name! Could not determine the transport!",
                    qrciError);
    ForgetRefusedAgentAddress(q->sFRemoteAddress);
    SetVantageState(VTS_ERROR_CONTACT);
    q->SetDestroyPostponed(true);
    PendingQuery_ = nullptr;
    return;
  }
  if (logInfo) {
    line("Remote address: ", EntityAddress(agent), port, std::string(name) + suffix);
    HSNMP_ENTITY entity =
        CreateAgentEntity(q->hSnmpSession, local, static_cast<int>(q->nFSnmpProtocolVersion));
    smiUINT32 localPort = 0;
    if (entity) (void)SnmpGetPort(entity, &localPort);
    line("Local address: ", EntityAddress(entity), localPort, std::string(name) + suffix);
    if (entity) SnmpFreeEntity(entity);
    q->DumpSnmpProtocolVersion();
  }
  if (preferences_.bLogProtocolInfoEx() && q->nFSnmpProtocolVersion == SPV_SNMPv3) {
    MyCWriteLn2Role("Request:", qrciOperation);
    q->DumpSnmpSecurity();
    q->DumpSnmpOperation();
    q->DumpSnmpBindings(q->hVbl, 0, 0, 0, preferences_.bLogNumbering(), false, 0, true);
  }
}

void TZormVT32::ContactProcessResponse(TSnmpQuery *q, HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status,
                                       int32_t index, bool report, bool *succeeded) {
  q->SetDestroyPostponed(true);
  if (PendingQuery_ == q) PendingQuery_ = nullptr;
  *succeeded = true;
  ShowReceived(q);
  if (VantageState_ != VTS_CONTACTING) return;
  const bool ex = preferences_.bLogProtocolInfoEx() && q->nFSnmpProtocolVersion == SPV_SNMPv3;
  if (ex) {
    MyWriteLn("");
    MyCWriteLn2Role("Response:", qrciOperation);
  }
  const smiINT type = PduType(pdu);
  if (type == SNMP_PDU_REPORT || report) {
    WriteSnmpV3ReportNotice();
    *succeeded = false;
  }
  if (preferences_.bLogProtocolInfoEx()) q->DumpSnmpSecurity();
  if (status != 0) {
    *succeeded = false;
    std::string text;
    WriteErrorStatusToResults(status, index, &text);
  }
  q->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
}

void TZormVT32::AttachContactHandlers(TSnmpQuery *q) {
  q->FOnSnmpBeforeSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL) { ContactBeforeSend(s); };
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU pdu, HSNMP_VBL vbl) {
    bool ok = false;
    ContactProcessResponse(s, pdu, vbl, 0, 0, false, &ok);
    SetVantageState(ok ? VTS_CONTACTED : VTS_ERROR_CONTACT);
  };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status, int32_t index) {
    bool ok = false;
    ContactProcessResponse(s, pdu, vbl, status, index, false, &ok);
    SetVantageState(VTS_NOT_CONTACTED);
  };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status, int32_t index) {
    bool ok = false;
    ContactProcessResponse(s, pdu, vbl, status, index, true, &ok);
    SetVantageState(VTS_ERROR_REPORT);
  };
  auto failed = [this](TSnmpQuery *s) {
    s->SetDestroyPostponed(true);
    if (PendingQuery_ == s) PendingQuery_ = nullptr;
    SetVantageState(VTS_ERROR_CONTACT);
  };
  q->FOnSnmpTimeout = [this, failed](TSnmpQuery *s) {
    if (VantageState_ != VTS_CONTACTING) return;
    MyCWriteLn2Role("TIMEOUT", qrciError);
    failed(s);
  };
  q->FOnSnmpUndeliverable = [this, failed](TSnmpQuery *s) {
    if (VantageState_ != VTS_CONTACTING) return;
    MyCWrite2Role("UNDELIVERABLE", qrciError);
    MyCWriteLn2Role(" (Remote port is probably down)", qrciNormalText);
    failed(s);
  };
  q->FOnSnmpError = [this, failed](TSnmpQuery *s) {
    if (VantageState_ != VTS_CONTACTING) return;
    // The cause is said (a refused certificate, a request the engine could
    // not send), not only "not responding!".
    MyCWriteLn2Role(EngineErrorText(*s), qrciError);
    failed(s);
  };
  q->FOnSnmpSynchronize = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU pdu, HSNMP_VBL vbl, int32_t status, int32_t index) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyWriteLn("");
    MyCWriteLn2Role("Synchronize:", qrciOperation);
    const smiINT type = PduType(pdu);
    bool engineId = false, time = false;
    if (type == SNMP_PDU_REPORT) {
      WriteSnmpV3ReportNotice();
      const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
      for (smiUINT32 i = 1; i <= count; ++i) {
        smiOID oid{0, nullptr};
        smiVALUE value{};
        if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) continue;
        const bool unknownIds = OidEquals(oid, kUnknownEngineIds, std::size(kUnknownEngineIds));
        if (unknownIds) engineId = true;
        if (OidEquals(oid, kNotInTimeWindows, std::size(kNotInTimeWindows))) time = true;
        FreeOidAndValue(&oid, &value);
        if (unknownIds) break;
      }
    }
    if (status != 0) {
      std::string text;
      WriteErrorStatusToResults(status, index, &text);
    }
    if (preferences_.bLogProtocolInfo()) {
      if (engineId) MyCWriteLn2Role("Security engine ID updated.", qrciInformationalText);
      if (time) MyCWriteLn2Role("Time updated.", qrciInformationalText);
      s->DumpSnmpSecurity();
      s->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
    }
  };
  q->FOnDhKeyIgnitionStart = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyWriteLn("");
    MyCWriteLn2Role("Starting Diffie-Hellman key ignition:", qrciOperation);
    if (preferences_.bLogProtocolInfo()) {
      s->DumpDiffieHellmanSecurity();
      s->DumpDiffieHellmanSnmpOperation();
      s->DumpSnmpBindings(vbl, 0, 0, 0, preferences_.bLogNumbering(), false, 0, true);
    }
  };
  q->FOnDhKeyIgnitionResponse = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                       HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                       int32_t index) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyWriteLn("");
    MyCWriteLn2Role("Diffie-Hellman key ignition response:", qrciOperation);
    if (preferences_.bLogProtocolInfo()) {
      s->DumpDiffieHellmanSecurity();
      s->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
    }
  };
  // The numbers of the key calculation are shown by their names only: the
  // random value, the shared secret and the keys never reach the pane.
  q->FOnDhKeyIgnitionKeyCalculationStart = [this](TSnmpQuery *s, const smiOCTETS &pub, const smiOCTETS &,
                                                  const smiOCTETS &prime, int32_t base, const smiOCTETS &,
                                                  const smiOCTETS &, const smiOCTETS &, bool defaults) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyWriteLn("");
    MyCWriteLn2Role("Diffie-Hellman starting key calculation:", qrciOperation);
    if (preferences_.bLogProtocolInfo()) {
      s->DumpDiffieHellmanNumbers(&pub, nullptr, &prime, &base, nullptr, nullptr, nullptr);
      MyCWrite2Role("Random value: ", qrciNormalText);
      MyCWriteLn2Role("(not shown)", qrciProtocolInfo);
      if (defaults)
        MyCWriteLn2Role(
            "Could not retrieve prime and base from usmDHParameters.0. Default prime and base taken instead.",
            qrciInformationalText);
    }
  };
  q->FOnDhKeyIgnitionKeyCalculationIntermediate = [this](TSnmpQuery *, const smiOCTETS &, const smiOCTETS &,
                                                         const smiOCTETS &, int32_t, const smiOCTETS &,
                                                         const smiOCTETS &, const smiOCTETS &, bool) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    if (preferences_.bLogProtocolInfo()) {
      MyCWrite2Role("Shared secret: ", qrciNormalText);
      MyCWriteLn2Role("(not shown)", qrciProtocolInfo);
    }
    MyCWrite2Role("Calculating Diffie-Hellman keys ...", qrciNormalText);
  };
  q->FOnDhKeyIgnitionKeyCalculationSuccess = [this](TSnmpQuery *, const smiOCTETS &, const smiOCTETS &,
                                                    const smiOCTETS &, int32_t, const smiOCTETS &,
                                                    const smiOCTETS &, const smiOCTETS &, bool) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyCWriteLn2Role(" OK", qrciNormalText);
    if (preferences_.bLogProtocolInfo()) {
      MyCWrite2Role("Authentication key: ", qrciNormalText);
      MyCWriteLn2Role("(not shown)", qrciProtocolInfo);
      MyCWrite2Role("Privacy key: ", qrciNormalText);
      MyCWriteLn2Role("(not shown)", qrciProtocolInfo);
    }
  };
  q->FOnDhKeyIgnitionKeyCalculationError = [this](TSnmpQuery *s, const std::string &m1,
                                                  const std::string &m2) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    MyCWriteLn2Role(" Failed", qrciError);
    MyCWrite2Role("Diffie-Hellman error occured while calculating keys:", qrciError);
    if (!m1.empty()) MyCWrite2Role(" " + m1, qrciError);
    if (!m2.empty()) MyCWrite2Role(" " + m2, qrciError);
    MyWriteLn("");
    s->SetDestroyPostponed(true);
    if (PendingQuery_ == s) PendingQuery_ = nullptr;
    SetVantageState(VTS_ERROR_CONTACT);
  };
  q->FOnDhKeyIgnitionSuccess = [this](TSnmpQuery *s) {
    if (VantageState_ != VTS_CONTACTING || !preferences_.bLogProtocolInfoEx()) return;
    TUsmUser *user = MainFormAgentProfile_->FUsmUser.get();
    std::string name = s->FUsmUser ? s->FUsmUser->GetUserSecurityName() : "";
    if (user && s->FUsmUser && user->GetUserSecurityName() == name) (void)user->ReadUser(name, false);
    MyCWriteLn2Role("Diffie-Hellman keys were succesfully updated for user profile: " + name,
                    qrciInformationalText);
  };
  AttachCertificateQuestion(q);
}

void TZormVT32::AttachCertificateQuestion(TSnmpQuery *q) {
  q->FOnTlsPeerCertFingerprintError =
      [this](TSnmpQuery *, const std::string &issuer, const std::string &fingerprint,
             const std::string &algorithm, const std::string &, const std::string &,
             const std::string &validFrom, const std::string &validTo, bool &accept, bool &save) {
        const TCertificateAnswer answer = AskCertificate(issuer, fingerprint, algorithm, validFrom, validTo);
        accept = answer.accept;
        save = answer.save;
      };
}

TCertificateAnswer TZormVT32::AskCertificate(const std::string &issuer, const std::string &fingerprint,
                                             const std::string &algorithm, const std::string &validFrom,
                                             const std::string &validTo) {
  const int button = dialogRunner_(CertificateQuestion(MainFormAgentProfile_->sFAgentAddress,
                                                       MainFormAgentProfile_->dwFAgentSnmpPort, issuer,
                                                       fingerprint, algorithm, validFrom, validTo));
  const TCertificateAnswer answer = CertificateAnswerFor(button);
  if (answer.accept) {
    MainFormAgentProfile_->sFTlsAgentFingerprint = fingerprint;
    MainFormAgentProfile_->sFTlsAgentFingerprintAlgorithm = algorithm;
    // Accepted for this run only: the start-up profile does not keep it.
    temporaryFingerprint_ = answer.save ? std::string() : fingerprint;
  }
  return answer;
}

void TZormVT32::ComboBoxRSnmpAgentEnter() {
  RSnmpAgentInitialText_ = ComboBoxRSnmpAgent->currentText().toStdString();
}

void TZormVT32::ComboBoxRSnmpAgentChange() {
  if (ComboBoxRSnmpAgent->currentText().toStdString() == RSnmpAgentInitialText_) return;
  if (VantageState_ == VTS_NOT_INITIALIZED) return;
  MainFormAgentProfile_->sFAgentProfileName.clear();
  MainFormAgentProfile_->sFFileName.clear();
  SetCaption();
  if (VantageState_ != VTS_CONTACTING && VantageState_ != VTS_NOT_CONTACTED)
    SetVantageState(VTS_NOT_CONTACTED);
}

void TZormVT32::ComboBoxRSnmpAgentExit() {
  const std::string address = ComboBoxRSnmpAgent->currentText().toStdString();
  MainFormAgentProfile_->sFAgentAddress = address;
  if (address != refusedAgentAddress_) AddComboHistoryItem(*agentHistory_, address);
}

void TZormVT32::ForgetRefusedAgentAddress(const std::string &address) {
  // An address that names no agent stays out of the history, also when the
  // box is left with it afterwards.
  refusedAgentAddress_ = address;
  for (int i = agentHistory_->Count() - 1; i >= 0; --i)
    if (agentHistory_->Item(i) == address) agentHistory_->DeleteItem(i);
}

// ---- walk --------------------------------------------------------------------

void TZormVT32::SpeedButtonQueryClick() {
  if (preferences_.bClearOldQueryResults()) ClearQueryResults();
  // The walk's lines count from its banner on.
  walkStartLines_ = writer_.LinesWritten();
  if (preferences_.bResultsAutoToggle() && MainFormSizeState_ == QSS_ARBOR_FULL)
    SpeedButtonSizeMibViewClick();
  SetVantageState(VTS_BROWSING);
  CancelPendingQuery();
  CommonQueryWalk();
}

void TZormVT32::CommonQueryWalk() {
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*MainFormAgentProfile_);
  walkBulk_ =
      MainFormAgentProfile_->dwFSnmpProtocolVersion != SPV_SNMPv1 && MainFormAgentProfile_->bFUseGetBulk;
  q->nFSnmpOperation = walkBulk_ ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT;
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  q->bFLogAnswerInHandler = true;
  // The engine's thread sends each next request as its answer arrives; the
  // pane takes the answers at its own pace meanwhile.
  q->EnableWalkAhead();
  AttachWalkHandlers(q);
  if (preferences_.bMonitorTraceQueryResults() && MonitorHook()) q->MonitorHook = MonitorHook();
  (void)q->SnmpInitConnection();
  std::vector<smiUINT32> start(std::begin(kSysDescr), std::end(kSysDescr));
  std::vector<smiUINT32> stop;
  const std::string node = SelectedNodeOid();
  hVltNode found = node.empty() ? nullptr : FindMibNodeForOidText(node);
  if (!found && !node.empty() && !preferences_.bWalkAll()) {
    // A tree item whose module is not loaded still names its subtree.
    (void)ParseOid(node, &start);
    stop = start;
    stop.back() += 1;
  } else if (found) {
    std::vector<smiUINT32> arcs;
    if (ParseOid(MibNodeOidText(found), &arcs) && !arcs.empty()) start = arcs;
    if (!preferences_.bWalkAll()) {
      stop = start;
      stop.back() += 1;
    }
  }
  smiOID startOid{static_cast<smiUINT32>(start.size()), start.data()};
  (void)q->AddBinding(startOid, Null());
  if (!stop.empty()) {
    smiOID stopOid{static_cast<smiUINT32>(stop.size()), stop.data()};
    (void)q->SetStopCondition(stopOid);
  }
  if (!walkBulk_) LockRichControlUpdates();
  ShowRequestSecurity(q);
  walkStartTick_ = static_cast<uint64_t>(GetTimeStamp());
  walkStartTime_ = NowDateTime();
  PendingQuery_ = q;
  const bool sent = q->DoQuery(false, false);
  // The walk's log (a new file) is started once the first request is out:
  // its answers are logged only when the loop hands them to the window.
  StartSnapshotLog(q);
  if (!sent && PendingQuery_ == q) WalkEndedByError(q, EngineErrorText(*q).c_str());
}

void TZormVT32::ShowWalkRequest() {
  lastStatusPaint_ = GetTickCount();
  std::string text = "Query ...";
  if (!walkRequestOid_.empty()) {
    const smiOID oid{static_cast<smiUINT32>(walkRequestOid_.size()), walkRequestOid_.data()};
    text = "Query " + OidToText(oid).substr(0, 100) + " ...";
  }
  StatusBar1->StorePanelText(0, QString::fromStdString(text));
  StatusBar1->update(StatusBar1->PanelRect(0).united(StatusBar1->PanelRect(1)));
}

void TZormVT32::AttachWalkHandlers(TSnmpQuery *q) {
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    if (VantageState_ != VTS_BROWSING) return;
    // A walk sends a request every fraction of a millisecond: the texts are
    // painted at the pane's pace, not each on its own, and only their panels,
    // in the same paint as the pane's new lines. The request's OID is kept
    // with every request and made into text only for those paints (the
    // walk's end replaces it); a request sent between them is shown when the
    // interval is over, so that a walk waiting for an answer names the
    // request it waits for.
    ++BrowseCount_;
    StatusBar1->StorePanelText(1, QString::number(BrowseCount_));
    walkRequestOid_.clear();
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (vbl && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      if (oid.ptr != nullptr) walkRequestOid_.assign(oid.ptr, oid.ptr + oid.len);
      FreeOidAndValue(&oid, &value);
    }
    const uint64_t now = GetTickCount();
    if (now >= lastStatusPaint_ && now - lastStatusPaint_ < kWalkPaintIntervalMs) {
      if (walkRequestTimer_ == nullptr) {
        walkRequestTimer_ = new QTimer(this);
        walkRequestTimer_->setSingleShot(true);
        connect(walkRequestTimer_, &QTimer::timeout, this, [this] {
          if (VantageState_ == VTS_BROWSING) ShowWalkRequest();
        });
      }
      if (!walkRequestTimer_->isActive())
        walkRequestTimer_->start(static_cast<int>(kWalkPaintIntervalMs - (now - lastStatusPaint_)));
      return;
    }
    ShowWalkRequest();
  };
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { WalkQueryProcessResponse(s, vbl, 0, 0, false); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { WalkQueryProcessResponse(s, vbl, status, index, true); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t status, int32_t index) {
    if (VantageState_ != VTS_BROWSING) {
      s->SetDestroyPostponed(true);
      return;
    }
    WriteSnmpV3ReportNotice();
    WalkQueryProcessResponse(s, vbl, status, index, true);
    SetVantageState(VTS_ERROR_REPORT);
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { WalkEndedByError(s, "TIMEOUT"); };
  q->FOnSnmpError = [this](TSnmpQuery *s) {
    ShowReceived(s);
    const std::string text = EngineErrorText(*s);
    WalkEndedByError(s, text.c_str());
  };
  AttachCertificateQuestion(q);
}

void TZormVT32::WalkEndedByError(TSnmpQuery *q, const char *text) {
  q->SetDestroyPostponed(true);
  if (PendingQuery_ == q) PendingQuery_ = nullptr;
  if (VantageState_ != VTS_BROWSING) return;
  if (text) MyCWriteLn2Role(text, qrciError);
  UnlockRichControlUpdates();
  SetVantageState(VTS_ERROR_CONTACT);
}

void TZormVT32::WalkQueryProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index,
                                         bool cancel) {
  ShowReceived(q);
  if (VantageState_ != VTS_BROWSING || PendingQuery_ != q) {
    q->SetDestroyPostponed(true);
    return;
  }
  if (status != 0 && status != kNoSuchNameStatus) {
    q->LogAnswer();
    std::string text;
    WriteErrorStatusToResults(status, index, &text);
    WalkFinish(q);
    return;
  }
  if (status == kNoSuchNameStatus) {
    q->LogAnswer();
    WalkFinish(q);
    return;
  }
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  const int32_t start = q->nFCounterProcessedBindings - static_cast<int32_t>(count);
  if (q->bFStopCondition) {
    q->LogAnswer();
    q->DumpSnmpBindings(vbl, 0, 0, start, preferences_.bLogNumbering(), true,
                        static_cast<int32_t>(q->nFStopConditionIndex), walkBulk_);
    WalkFinish(q);
    return;
  }
  // How the walk goes on: the next request from the answer's last binding,
  // or the end (no binding, a cancelled answer, an unreadable last OID, or
  // a binding whose OID does not follow the one before it).
  enum class Next { kRequest, kFinish, kNotIncreasing } next = Next::kFinish;
  smiOID last{0, nullptr};
  smiVALUE value{};
  smiUINT32 backward = 0;
  if (count != 0 && !cancel && SnmpGetVb(vbl, count, &last, &value) == SNMPAPI_SUCCESS) {
    // An agent whose answer does not move forward would keep the walk going
    // for ever: the walk ends with an error line instead, and the bindings
    // from the first one that goes back are not shown as results.
    backward = q->FirstNotIncreasing(vbl);
    next = backward != 0 ? Next::kNotIncreasing : Next::kRequest;
  }
  // The next request goes out before this answer is logged and written into
  // the pane, so that the agent works on it meanwhile (when the engine's
  // thread has not sent it already); its answer is handled only after this
  // call has returned, so the pane's lines keep their order.
  bool sent = true;
  if (next == Next::kRequest) {
    (void)q->ClearBindings();
    (void)q->AddBinding(last, Null());
    if (q->AnswerFollowed())
      q->AnnounceFollowUp();
    else
      sent = q->DoQuery(false, false);
  }
  FreeOidAndValue(&last, &value);
  q->LogAnswer();
  // The walk's lines, from its banner to its closing lines, stay within the
  // pane's limit, so that the pane drops none of them: an answer with more
  // bindings than there is room for is cut there, and the walk stops.
  int32_t shownBefore = static_cast<int32_t>(backward);
  if (next == Next::kRequest) {
    const uint64_t room = WalkLinesLeft();
    if (count > room) shownBefore = static_cast<int32_t>(room + 1);
  }
  q->DumpSnmpBindings(vbl, 0, 0, start, preferences_.bLogNumbering(), true, shownBefore, walkBulk_);
  if (!walkBulk_) {
    const uint64_t now = GetTickCount();
    if (now < dwLastLogViewUpdateTime_ || now - dwLastLogViewUpdateTime_ > 500) {
      UnlockRichControlUpdates();
      LockRichControlUpdates();
      dwLastLogViewUpdateTime_ = now;
    }
  }
  switch (next) {
    case Next::kRequest:
      if (!sent)
        WalkEndedByError(q, EngineErrorText(*q).c_str());
      else
        (void)WalkStoppedAtLineLimit(q);
      return;
    case Next::kNotIncreasing:
      MyCWriteLn2Role("Error: the agent returned an OID that does not increase; the walk ends here.",
                      qrciError);
      [[fallthrough]];
    case Next::kFinish:
      WalkFinish(q);
      return;
  }
}

uint64_t TZormVT32::WalkLinesLeft() const {
  const auto limit = static_cast<uint64_t>(std::max(preferences_.nQueryResultsMaxLines(), 1));
  // Kept for the lines a stopped walk still writes: the stop line, its
  // times when they are logged, the closing banner.
  const uint64_t closing = 3 + (preferences_.bLogTimes() ? 3 : 0);
  const uint64_t used = writer_.LinesWritten() - walkStartLines_;
  return limit > used + closing ? limit - used - closing : 0;
}

bool TZormVT32::WalkStoppedAtLineLimit(TSnmpQuery *q) {
  const auto limit = static_cast<uint64_t>(std::max(preferences_.nQueryResultsMaxLines(), 1));
  if (WalkLinesLeft() > 0) return false;
  // The request for the next answer is out already: it is taken back.
  (void)q->SnmpCancelQuery();
  MyCWriteLn2Role("***** WALK STOPPED: the Query results reached their limit of " + std::to_string(limit) +
                      " lines (Preferences, Query Results) *****",
                  qrciError);
  WalkFinish(q);
  return true;
}

void TZormVT32::WalkFinish(TSnmpQuery *q) {
  if (preferences_.bLogTimes()) {
    MyCWrite2Role("Start time : ", qrciNormalText);
    MyCWriteLn2Role(DateTimeToText(walkStartTime_), qrciInformationalText);
    MyCWrite2Role("End time : ", qrciNormalText);
    MyCWriteLn2Role(DateTimeToText(NowDateTime()), qrciInformationalText);
    MyCWrite2Role("Duration : ", qrciNormalText);
    const double ms = ElapsedMilliseconds(GetTimeStamp(), static_cast<int64_t>(walkStartTick_));
    MyCWriteLn2Role(DurationText(ms > 0 ? static_cast<uint64_t>(ms) : 0), qrciInformationalText);
  }
  UnlockRichControlUpdates();
  SetVantageState(VTS_FINISH_BROWSING);
  if (PendingQuery_ == q) PendingQuery_ = nullptr;
  q->SetDestroyPostponed(true);
}

void TZormVT32::SpeedButtonAbortClick() {
  if (UMibRes_) UMibRes_->CancelResolving();
  if (IsLiveQuery(PendingQuery_)) {
    PendingQuery_->CancelDump();
    if (PendingQuery_->bInCallback) {
      PendingQuery_->SetDestroyPostponed(true);
    } else {
      PendingQuery_->SnmpCancelQuery();
      delete PendingQuery_;
    }
  }
  PendingQuery_ = nullptr;
  if (VantageState_ == VTS_CONTACTING) SetVantageState(VTS_NOT_CONTACTED);
  if (VantageState_ == VTS_BROWSING || VantageState_ == VTS_SINGLE_QUERY) SetVantageState(VTS_ABORT_BROWSING);
  UnlockRichControlUpdates();
}

// ---- single operations -------------------------------------------------------

bool TZormVT32::StartOids(const std::string &node, uint32_t operation, bool selectInstance,
                          bool promptInstance, std::vector<std::vector<smiUINT32>> *oids,
                          std::string *instance) {
  oids->clear();
  if (instance != nullptr) instance->clear();
  hVltNode found = FindMibNodeForOidText(node);
  const std::string oidText = found ? MibNodeOidText(found) : std::string();
  std::vector<smiUINT32> base;
  if (!found || !ParseOid(oidText, &base)) return false;
  const bool table = IsTableNode(found);
  const bool tabular = IsTableColumnNode(found) || IsTableEntryNode(found) || table;
  const bool scalar = IsLeafObjectNode(found) && !tabular;
  // A table's instances name its entry: "1." in front.
  auto withInstance = [&](const std::string &text) {
    const std::string appended = (table ? "1." : "") + text;
    std::vector<smiUINT32> oid;
    if (!ParseOid(oidText + "." + appended, &oid)) return false;
    if (instance != nullptr && oids->empty()) *instance = appended;
    oids->push_back(std::move(oid));
    return true;
  };
  const bool getNextOrBulk = operation == SNMP_PDU_GETNEXT || operation == SNMP_PDU_GETBULK;
  if ((operation == SNMP_PDU_GET && !promptInstance) || operation == SNMP_PDU_SET ||
      (getNextOrBulk && selectInstance)) {
    if (!tabular) {
      oids->push_back(base);
      if (scalar) oids->back().push_back(0);
      return true;
    }
    if (!seams_.selectTableInstances) return false;
    TAgentProfile profile;
    profile.Copy(*MainFormAgentProfile_);
    profile.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
    std::vector<std::string> instances;
    if (!seams_.selectTableInstances(this, MibNodeRClick_, profile, &instances)) return false;
    if (instances.empty()) oids->push_back(base);
    // Each chosen instance becomes a binding of its own.
    for (const std::string &chosen : instances)
      if (!withInstance(chosen)) {
        oids->clear();
        if (instance != nullptr) instance->clear();
        return false;
      }
    return !oids->empty();
  }
  if (promptInstance) {
    if (!seams_.promptInstance) return false;
    std::string prompted;
    if (!seams_.promptInstance(this, MibNodeRClick_, &prompted) || !withInstance(prompted)) {
      oids->clear();
      if (instance != nullptr) instance->clear();
      return false;
    }
    return true;
  }
  oids->push_back(base);
  if (getNextOrBulk && scalar) oids->back().push_back(0);
  return true;
}

void TZormVT32::CommonQueryGet1(uint32_t operation, bool selectInstance, bool promptInstance) {
  std::vector<std::vector<smiUINT32>> oids;
  if (!StartOids(MibNodeRClick_, operation, selectInstance, promptInstance, &oids)) return;
  SendSingleOperation(operation, oids);
}

void TZormVT32::SendSingleOperation(uint32_t operation, const std::vector<std::vector<smiUINT32>> &oids) {
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*MainFormAgentProfile_);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  q->nFSnmpOperation = operation;
  AttachOperationHandlers(q);
  if (preferences_.bMonitorTraceQueryResults() && MonitorHook()) q->MonitorHook = MonitorHook();
  (void)q->SnmpInitConnection();
  for (const std::vector<smiUINT32> &arcs : oids) {
    smiOID oid{static_cast<smiUINT32>(arcs.size()), const_cast<smiUINT32 *>(arcs.data())};
    (void)q->AddBinding(oid, Null());
  }
  if (preferences_.bClearOldQueryResults()) ClearQueryResults();
  SetVantageState(VTS_SINGLE_QUERY);
  if (preferences_.bLogProtocolInfo()) q->DumpSnmpTransport();
  if (preferences_.bLogProtocolInfoEx()) q->DumpSnmpSecurity();
  if (preferences_.bLogProtocolInfo()) q->DumpSnmpProtocolVersion();
  if (preferences_.bLogProtocolOperation()) q->DumpSnmpOperation();
  StartSnapshotLog(q);
  ShowRequestSecurity(q);
  const bool sent = q->DoQuery(false, false);
  // Abort while the request was written (the resolver's prompt is modal)
  // ends the query before its answer.
  if (sent && VantageState_ != VTS_SINGLE_QUERY) {
    q->SnmpCancelQuery();
    delete q;
    return;
  }
  if (!sent) {
    MyCWriteLn2Role("Error " + std::to_string(q->nFSnmpLastError) + " occured", qrciError);
    SetVantageState(VTS_ERROR_CONTACT);
    q->SnmpCancelQuery();
    delete q;
  }
}

void TZormVT32::AttachOperationHandlers(TSnmpQuery *q) {
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
    MyCWriteLn2Role(BindingsHeading("Request binding", count), qrciOperation);
    s->DumpSnmpBindings(vbl, 0, 0, 0, preferences_.bLogNumbering(), false, 0, true);
  };
  q->FOnSnmpBeforeSendMsg = nullptr;
  auto heading = [this](HSNMP_VBL vbl) {
    MyWriteLn("");
    MyCWriteLn2Role(BindingsHeading("Response binding", vbl ? SnmpCountVbl(vbl) : 0), qrciOperation);
  };
  q->FOnSnmpSuccess = [this, heading](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                      HSNMP_PDU, HSNMP_VBL vbl) {
    s->SetDestroyPostponed(true);
    ShowReceived(s);
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    heading(vbl);
    if (preferences_.bLogProtocolInfoEx()) s->DumpSnmpSecurity();
    s->DumpSnmpBindings(vbl, 0, 0, 0, preferences_.bLogNumbering(), true, 0, true);
    SetVantageState(VTS_FINISH_BROWSING);
  };
  q->FOnSnmpProtocolError = [this, heading](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                            HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                            int32_t index) {
    s->SetDestroyPostponed(true);
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    heading(vbl);
    std::string text;
    WriteErrorStatusToResults(status, index, &text);
    s->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
    SetVantageState(VTS_FINISH_BROWSING);
  };
  q->FOnSnmpProtocolReport = [this, heading](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                             HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                             int32_t index) {
    s->SetDestroyPostponed(true);
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    heading(vbl);
    WriteSnmpV3ReportNotice();
    if (preferences_.bLogProtocolInfoEx()) s->DumpSnmpSecurity();
    s->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
    SetVantageState(VTS_NOT_CONTACTED);
  };
  // An SNMPv3 report the engine answers by sending again (discovery or time
  // synchronisation): shown with extended information; the state stays.
  q->FOnSnmpSynchronize = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU, HSNMP_VBL vbl, int32_t status, int32_t index) {
    if (VantageState_ != VTS_SINGLE_QUERY || !preferences_.bLogProtocolInfoEx()) return;
    MyWriteLn("");
    MyCWriteLn2Role(BindingsHeading("Synchronize binding", vbl ? SnmpCountVbl(vbl) : 0, " (report):"),
                    qrciOperation);
    WriteSnmpV3ReportNotice();
    if (status != 0) WriteErrorStatusToResults(status, index, nullptr);
    if (preferences_.bLogProtocolInfo()) s->DumpSnmpSecurity();
    s->DumpSnmpBindings(vbl, index, status, 0, preferences_.bLogNumbering(), true, 0, true);
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) {
    s->SetDestroyPostponed(true);
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    MyCWriteLn2Role("TIMEOUT", qrciError);
    SetVantageState(VTS_ERROR_CONTACT);
  };
  q->FOnSnmpError = [this](TSnmpQuery *s) {
    s->SetDestroyPostponed(true);
    if (VantageState_ != VTS_SINGLE_QUERY) return;
    MyCWriteLn2Role(EngineErrorText(*s), qrciError);
    SetVantageState(VTS_ERROR_CONTACT);
  };
  AttachCertificateQuestion(q);
}
