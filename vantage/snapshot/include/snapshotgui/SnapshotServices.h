// What the snapshot windows (one-agent window, compare window, their
// preferences and report, the file editor) need of the rest of the program,
// and the preferences they follow. The main window fills both once at start;
// an unset service leaves its command disabled or, for the dialogs, uses the
// plain platform dialog.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "common/StaticEnums.h"
#include "conduit/conduit.h"
#include "kxqt/Colors.h"
#include "kxqt/TaskDialog.h"
#include "platform/types.h"

class QWidget;
class TAgentProfile;

struct TSnapshotWindowServices {
  // Every task dialog and message box; returns the button id.
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  // A one-line text prompt (the session name); false on Cancel.
  std::function<bool(const QString &caption, const QString &instruction, QString &text, QWidget *parent)>
      inputBox;
  // The OID and value prompt of one binding: shows oid and value; on OK
  // fills newOid and newValue with engine memory that the caller then owns.
  // False on Cancel.
  std::function<bool(QWidget *parent, const smiOID &oid, const smiVALUE &value, smiOID &newOid,
                     smiVALUE &newValue)>
      promptBinding;
  // The OID picker of the MIB tree for the walk range: preselects oidText,
  // on OK replaces it (the node's OID, "." and its index when there is one).
  std::function<bool(QWidget *parent, const TAgentProfile &ap, std::string &oidText)> selectOid;
  // Shows the node properties window on an OID.
  std::function<void(const std::string &oidText)> showNodeProperties;
  // The node properties window is shown with its smart update on: it
  // follows the selection.
  std::function<bool()> nodePropertiesFollowSelection;
  // Brings the main window to the front.
  std::function<void()> gotoMainWindow;
  // Called when a snapshot window opens or closes and when its caption changes
  // (the main window's menu of snapshot windows follows it).
  std::function<void(QWidget *window, const QString &caption, bool open)> windowListChanged;
  // The packet monitor's trace switch as it stands now, of the one-agent
  // windows (oneAgent) or of the compare windows: each walk asks when it
  // starts, so a changed preference holds from the next walk on. Unset: the
  // switches of the preferences below.
  std::function<bool(bool oneAgent)> monitorTrace;
};

struct TSnapshotPreferences {
  bool bUseAlternateLineColorInLists = true;
  COLORREF nAlternateLineColorInLists = 0x00F7F0EE;
  COLORREF nQueryResultsColorOid = 0x00800000;
  COLORREF nQueryResultsColorSyntax = 0x00008000;
  COLORREF nQueryResultsColorValue = 0x00000000;
  // The node's number in parentheses after its name.
  bool bArborShowNumbers = true;
  bool bAgentSnapshotOrphanIsDifference = true;
  bool bAgentSnapshotAutoBrowseLeft = false;
  bool bAgentSnapshotAutoBrowseLastSession = false;
  bool bLogValuePrintExtendedInfo = false;
  bool bMenuImages = true;
  // The walks' traffic shown in the main window's packet monitor: of the
  // compare windows, and of the one-agent windows.
  bool bMonitorTraceAgentSnapshotWindows = false;
  bool bMonitorTraceAgentSnapshotExWindows = false;
};

// The services and preferences every snapshot window reads when it opens.
TSnapshotWindowServices &SnapshotWindowServices();
TSnapshotPreferences &SnapshotPreferences();

// The main window's packet-monitor hook when the preference asks for it.
class TMonitorHook;
TMonitorHook *SnapshotMonitorHook(bool traced);
// The hook of a walk starting now in a one-agent window (oneAgent) or in a
// compare window: the trace switch is read at this moment.
TMonitorHook *SnapshotWalkMonitorHook(bool oneAgent);

// Shows a task dialog through the services (or the platform); the button.
int SnapshotTask(const kx::qt::TaskDialogSpec &spec, QWidget *parent);
// The plain boxes the windows show: one OK button.
void SnapshotError(QWidget *parent, const QString &text);
void SnapshotInformation(QWidget *parent, const QString &text);
// A Yes, No, Cancel question; the button id (kx::qt::IDYES ...).
int SnapshotQuestion(QWidget *parent, const QString &text);

// The states of both snapshot windows.
enum TAgentSnapshotState { ASS_IDLE, ASS_WORKING, ASS_READY, ASS_ERROR };

// The walk range of a snapshot window.
struct TWalkRange {
  bool bFUseStartOid = false;
  std::string sFStartOid = "1";
  bool bFUseStopOid = false;
  TStopOidType nFStopOidType = sotEndOfMibView;
  std::string sFStopOid = "2";
};

// The stored defaults ("StopOid" "1.3.6.1.4") and the registry values of a
// window's "Preferences\<window>" key.
TWalkRange ReadWalkRange(const std::string &section);
void WriteWalkRange(const std::string &section, const TWalkRange &range);

// "[start - stop]" of a caption: empty unless the start OID is in use.
std::string WalkRangeCaption(const TWalkRange &range);
