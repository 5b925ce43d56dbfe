// The main window's "Multiple Variable Bindings" commands: the window of
// multiple bindings opened and pre-filled from the chosen MIB tree node.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <QComboBox>
#include <QTreeWidget>
#include <chrono>

#include "common/MibNodeHelpers.h"
#include "kxqt/TreeModel.h"
#include "main/MibArbor.h"
#include "main/MultiQueryPrefill.h"
#include "main/Vantage.h"
#include "multi/SnmpMultiSetClasses.h"
#include "multigui/SnmpMultiQuery.h"
#include "preferences/PreferencesDlg.h"
#include "query/AgentProfile.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

TMultiQueryOpener &Opener() {
  static TMultiQueryOpener opener;
  return opener;
}

constexpr char kSysUpTime[] = "1.3.6.1.2.1.1.3";
constexpr char kSnmpTrapOid[] = "1.3.6.1.6.3.1.1.4.1";

TInitialObject Plain(const std::string &oid, const std::string &instance) {
  TInitialObject o;
  o.sOid = oid;
  o.sInstance = instance;
  return o;
}

TInitialObject Valued(const std::string &oid, int syntax, const std::string &text, int64_t number = 0) {
  TInitialObject o = Plain(oid, "0");
  o.nSyntax = syntax;
  o.sValue = text;
  o.nValue = number;
  return o;
}

uint32_t UpTicks() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count() / 10);
}

std::string LocalIpv4() {
  ifaddrs *list = nullptr;
  std::string found = "127.0.0.1";
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs *a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto *in = reinterpret_cast<const sockaddr_in *>(a->ifa_addr);
    if (ntohl(in->sin_addr.s_addr) >> 24 == 127) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
      found = text;
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

// A name of an OBJECTS or VARIABLES list: its OID and instance ("1" for a
// column, else "0"); false when the database does not know it.
bool ListObject(const std::string &module, const std::string &name, TInitialObject *object) {
  hVltNode node = name.find('.') == std::string::npos && !module.empty()
                      ? VltMapStrToNode((module + "." + name).c_str())
                      : nullptr;
  if (!node) node = VltMapStrToNode(name.c_str());
  if (!node) return false;
  const std::string oid = MibNodeOidText(node);
  if (oid.empty()) return false;
  *object = Plain(oid, IsTableColumnNode(node) ? "1" : "0");
  return true;
}

void AddListObjects(const TStringList &names, const std::string &module, TMultiQueryPrefill *fill) {
  for (int i = 0; i < names.Count(); ++i)
    if (TInitialObject o; ListObject(module, names[i], &o)) fill->objects.push_back(o);
}

}  // namespace

void SetMultiQueryOpener(TMultiQueryOpener opener) {
  Opener() = std::move(opener);
}

std::string ConvertedTrapOid(int32_t generic, int32_t specific, const std::string &enterprise) {
  if (generic >= 0 && generic <= 5) return "1.3.6.1.6.3.1.1.5." + std::to_string(generic + 1);
  return enterprise + ".0." + std::to_string(specific);
}

void ApplyMultiQueryPrefill(TFormSnmpMultiQuery &window, const TAgentProfile &profile,
                            const TMultiQueryPrefill &fill) {
  TMultiQueryModel &m = window.Model();
  m.ap.Copy(profile);
  m.ap.sFAgentAddress = profile.sFAgentAddress;
  m.sRootOid = fill.rootOid;
  for (const TInitialObject &o : fill.objects) {
    if (o.nSyntax == 0)
      m.AddInitialObject(o.sOid, o.sInstance);
    else if (o.nSyntax == SNMP_SYNTAX_TIMETICKS)
      m.AddInitialObject(o.sOid, o.sInstance, o.nSyntax, o.nValue);
    else
      m.AddInitialObject(o.sOid, o.sInstance, o.nSyntax, o.sValue);
  }
  if (fill.initialOperation) m.nInitialOperation = fill.initialOperation;
  if (fill.version == TMultiQueryPrefill::raiseV1ToV2c && m.ap.dwFSnmpProtocolVersion == SPV_SNMPv1)
    m.ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  if (fill.version == TMultiQueryPrefill::forceV1) m.ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  if (fill.trapNumbers) {
    m.trap.nGenericTrap = fill.genericTrap;
    m.trap.nSpecificTrap = fill.specificTrap;
  }
  if (!fill.trapEnterprise.empty()) m.trap.sEnterpriseOid = fill.trapEnterprise;
}

void TZormVT32::MultiQuery1Click(bool selectInstance, bool promptInstance) {
  TMibArbor &arbor = mibParts_->Arbor();
  kx::qt::TreeItem item = ArborView->CurrentItem();
  if (!MibNodeRClick_.empty() && (item == kx::qt::kTreeNone || arbor.OidText(item) != MibNodeRClick_))
    item = arbor.FindArborViewItemOid(MibNodeRClick_);
  if (item == kx::qt::kTreeNone) return;
  const kx::qt::TreeModel &model = arbor.Model();
  const hVltNode node = arbor.MibNode(item);
  const int kind = node ? MibNodeKind(node) : -1;
  const int image = arbor.Image(item);

  TAgentProfile profile;
  profile.Copy(*MainFormAgentProfile_);
  profile.sFAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  TMultiQueryPrefill fill;
  fill.rootOid = arbor.OidText(item);

  std::string instance;
  if (selectInstance) {
    std::vector<std::string> instances;
    if (!seams_.selectTableInstances || !seams_.selectTableInstances(this, fill.rootOid, profile, &instances))
      return;
    if (!instances.empty()) instance = instances.front();
  } else if (promptInstance) {
    if (!seams_.promptInstance || !seams_.promptInstance(this, arbor.Label(item), &instance)) return;
  }

  const kx::qt::TreeItem firstChild = model.FirstChild(item);
  // Only SMIv1 trap definitions show the trap picture.
  if (image == aiTrap) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Select!");
    spec.mainInstruction = QStringLiteral("Would you like to send SMIv1 Trap or SMIv2 Trap / Notification?");
    spec.content = QStringLiteral(
        "You have selected SMIv1 Trap. If you wish to send SMIv1 Trap then select v1. If you wish to convert "
        "SMIv1 trap into the SMIv2 trap / notification then select v2.");
    spec.buttons = {{100, QStringLiteral("v1\nSMIv1 Trap.")},
                    {101, QStringLiteral("v2\nConverted SMIv2 Trap / Notification.")}};
    spec.commandLinks = true;
    spec.defaultButton = 100;
    spec.commonButtons = kx::qt::TaskButtonCancel;
    const int answer = dialogRunner_(spec);
    if (answer != 100 && answer != 101) return;
    const bool v2 = answer == 101;
    const TKxArborDataDescriptor *d = arbor.Descriptor(item);
    const std::string name = d ? d->sFName : arbor.Label(item);
    const kx::qt::TreeItem parent = model.Parent(item);
    const std::string module = parent != kx::qt::kTreeNone ? arbor.Label(parent) : std::string();
    hVltNode definition = VltMapStrToNode(("SmiTrapType." + name).c_str());
    if (!definition && !module.empty())
      definition = VltMapStrToNode((module + ".SmiTrapType." + name).c_str());
    if (definition) {
      std::string enterprise = "0";
      const std::string enterpriseName = MibNodeStringValue(definition, VLT_ITEM_ENTERPRISE);
      hVltNode e = module.empty() ? nullptr : VltMapStrToNode((module + "." + enterpriseName).c_str());
      if (!e) e = VltMapStrToNode(enterpriseName.c_str());
      if (e && !MibNodeOidText(e).empty()) enterprise = MibNodeOidText(e);
      int32_t generic = 0, specific = 0;
      (void)MibTrapNumbers(definition, &generic, &specific);
      if (v2) {
        fill.objects.push_back(Valued(kSysUpTime, SNMP_SYNTAX_TIMETICKS, "", UpTicks()));
        fill.objects.push_back(
            Valued(kSnmpTrapOid, SNMP_SYNTAX_OID, ConvertedTrapOid(generic, specific, enterprise)));
      }
      TStringList variables;
      if (MibTrapVariableList(definition, variables)) AddListObjects(variables, module, &fill);
      fill.trapNumbers = true;
      fill.genericTrap = generic;
      fill.specificTrap = specific;
      fill.initialOperation = kPduTrap;
      if (v2) {
        fill.objects.push_back(Valued("1.3.6.1.6.3.18.1.3", SNMP_SYNTAX_IPADDR, LocalIpv4()));
        fill.objects.push_back(Valued("1.3.6.1.6.3.18.1.4", SNMP_SYNTAX_OCTETS, "public"));
        fill.objects.push_back(Valued("1.3.6.1.6.3.1.1.4.3", SNMP_SYNTAX_OID, enterprise));
        fill.version = TMultiQueryPrefill::raiseV1ToV2c;
      } else {
        fill.version = TMultiQueryPrefill::forceV1;
        // The trap is the ENTERPRISE's specific trap: sent under any other
        // enterprise it would be another trap.
        if (enterprise != "0") fill.trapEnterprise = enterprise;
      }
    }
  } else if (kind == VLT_TYPE_OBJECT_TYPE && image == aiTableEntry) {
    for (kx::qt::TreeItem c = firstChild; c != kx::qt::kTreeNone; c = model.NextSibling(c))
      fill.objects.push_back(Plain(arbor.OidText(c), instance));
  } else if ((kind == VLT_TYPE_OID_VALUE || kind == VLT_TYPE_OBJECT_IDENTITY) &&
             firstChild != kx::qt::kTreeNone &&
             MibNodeKind(arbor.MibNode(firstChild)) == VLT_TYPE_OBJECT_TYPE) {
    for (kx::qt::TreeItem c = firstChild; c != kx::qt::kTreeNone; c = model.NextSibling(c))
      if (MibNodeKind(arbor.MibNode(c)) == VLT_TYPE_OBJECT_TYPE)
        fill.objects.push_back(Plain(arbor.OidText(c), ""));
  } else if (kind == VLT_TYPE_NOTIFICATION_TYPE) {
    fill.objects.push_back(Valued(kSysUpTime, SNMP_SYNTAX_TIMETICKS, "", UpTicks()));
    fill.objects.push_back(Valued(kSnmpTrapOid, SNMP_SYNTAX_OID, MibNodeOidText(node)));
    TStringList names;
    if (MibNotificationObjectList(node, names)) AddListObjects(names, MibNodeModuleName(node), &fill);
    fill.initialOperation = kPduInform;
    fill.version = TMultiQueryPrefill::raiseV1ToV2c;
  } else {
    fill.objects.push_back(Plain(fill.rootOid, instance));
  }

  QWidget *window = nullptr;
  if (Opener()) {
    window = Opener()(this, profile, fill);
  } else {
    auto *form = new TFormSnmpMultiQuery(this);
    form->setWindowFlag(Qt::Window);
    form->AskLoadBindingsOnly = [this](const QString &) { return AskLoadBindingsOnly(); };
    ApplyMultiQueryPrefill(*form, profile, fill);
    window = form;
  }
  if (!window) return;
  OpenKindWindow(wlMultiQuery, window, window->windowTitle());
  for (QTreeWidget *list : window->findChildren<QTreeWidget *>()) StripeList(list);
}

int TZormVT32::AskLoadBindingsOnly() {
  if (!preferences_.bMultipleVariableBindingsLoadAskBindingsOnly()) return 0;
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Multiple Variable Bindings");
  spec.icon = kx::qt::TaskIcon::Warning;
  spec.mainInstruction = QStringLiteral("Would you like to load only variable bindings?");
  spec.content = QStringLiteral(
      "This file format includes protocol information and variable bindings. Would you like to load protocol "
      "information and variable bindings or would you like to load only variable bindings?");
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.buttons = kx::qt::CommandLinks({QStringLiteral("All\nProtocol information and variable bindings."),
                                       QStringLiteral("Variable bindings\nVariable bindings only.")},
                                      {100, 101});
  spec.defaultButton = 100;
  spec.verificationText = QStringLiteral("Do not show this dialog again");
  const kx::qt::TaskDialogResult answer = dialogResultRunner_(spec);
  if (answer.verificationChecked) preferences_.SetbMultipleVariableBindingsLoadAskBindingsOnly(false);
  const int button = answer.button;
  if (button == 101) return 1;
  return button == 100 ? 0 : -1;
}
