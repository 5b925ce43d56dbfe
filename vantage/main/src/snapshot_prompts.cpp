// The snapshot windows' prompts, filled by the main window.
#include <QDialog>

#include "common/StaticFunctions.h"
#include "kxqt/MessageBox.h"
#include "main/SnapshotPrompts.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/OidSelectDialog.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "query/AgentProfile.h"
#include "vantagegui/TaskMessages.h"

namespace {

bool SelectOid(QWidget *parent, const TAgentProfile &ap, std::string &oidText) {
  TOidSelectDlg dialog(parent);
  dialog.ap->Copy(ap);
  dialog.sOid = oidText;
  if (RunMibNodeModal(&dialog, parent) != QDialog::Accepted) return false;
  oidText = dialog.sOid + (dialog.sIndex.empty() ? "" : "." + dialog.sIndex);
  return true;
}

bool PromptBinding(QWidget *parent, const smiOID &oid, const smiVALUE &value, smiOID &newOid,
                   smiVALUE &newValue) {
  TPromptForOidMiniDialog dialog(parent);
  dialog.SetOidValue(&oid, &value);
  if (ShowModalWithParent(&dialog, parent, poOwnerFormCenter) != QDialog::Accepted) return false;
  smiOID *chosenOid = nullptr;
  smiVALUE *chosenValue = nullptr;
  dialog.GetOidValue(&chosenOid, &chosenValue);
  // The dialog frees its own: the caller gets copies.
  newOid = {0, nullptr};
  newValue = {};
  if (SnmpOidCopy(chosenOid, &newOid) != SNMPAPI_SUCCESS) return false;
  if (!SnmpValueCopy(chosenValue, &newValue)) {
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&newOid));
    newOid = {0, nullptr};
    return false;
  }
  return true;
}

bool InputBox(const QString &caption, const QString &instruction, QString &text, QWidget *parent) {
  kx::qt::InputBoxSpec spec;
  spec.title = caption;
  spec.instruction = instruction;
  return kx::qt::InputBox(parent, spec, text);
}

}  // namespace

void FillSnapshotPrompts(TSnapshotWindowServices &services) {
  services.selectOid = SelectOid;
  services.promptBinding = PromptBinding;
  services.inputBox = InputBox;
}
