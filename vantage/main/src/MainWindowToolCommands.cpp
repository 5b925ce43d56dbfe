// The handlers of the main window's file, window-list and tool commands.
#include "main/Vantage.h"

// Turns a command id into a closure that runs the matching handler of the main window. Nothing
// runs while the closure is made: the selected node, the preferences and the open windows are read
// only when it is called. Each closure holds the plain window pointer, so it must not be called
// after the window is gone. Several ids may share one handler where the same action has more than
// one command.
std::function<void()> TZormVT32::ToolCommandHandler(int id) {
  switch (id) {
    case cmFileSave:
      return [this] { FileSaveExecute(); };
    case cmFileLoad:
      return [this] { FileLoadExecute(); };
    case cmFilePrint:
      return [this] { Print1Click(); };
    case cmActionMultiQuery1:
    case cmActionMultiQueryToolbar:
      return [this] { MultiQuery1Click(false, false); };
    case cmActionMultiQueryNoInstance:
      // The selected node replaces MibNodeRClick_ when the command runs and stays there
      // afterwards, so a later Copy OID copies this node.
      return [this] {
        MibNodeRClick_ = SelectedNodeOid();
        MultiQuery1Click(false, false);
      };
    case cmActionMultiQuerySelectInstance:
      return [this] {
        MibNodeRClick_ = SelectedNodeOid();
        MultiQuery1Click(true, false);
      };
    case cmActionMultiQueryPromptInstance:
      return [this] {
        MibNodeRClick_ = SelectedNodeOid();
        MultiQuery1Click(false, true);
      };
    case cmActionWindowNext:
      return [this] { ActionWindowNextExecute(); };
    case cmActionWindowPrev:
      return [this] { ActionWindowPrevExecute(); };
    case cmActionWindowToggle:
      return [this] { ActionWindowToggleExecute(); };
    case cmActionWindows:
      return [this] { ActionWindowsExecute(); };
    case cmMinimizeAll1:
      // The flags are minimise and close. With both false the windows return through showNormal;
      // with close true the minimise flag is not looked at.
      return [this] { MinimizeMaximizeAllWindows(true, false); };
    case cmMaximizaAll1:
      return [this] { MinimizeMaximizeAllWindows(false, false); };
    case cmCloseall1:
      return [this] { MinimizeMaximizeAllWindows(false, true); };
    case cmEditCopyOid:
      return [this] { EditCopyOidExecute(); };
    case cmPolling1:
      return [this] { Polling1Click(); };
    case cmLogInfoForms1:
      return [this] { LogInfoForms1Click(); };
    case cmPollingTables1:
      return [this] { PollingTables1Click(); };
    case cmToolsCompiler:
      return [this] { ButtonRunMibCompilerClick(); };
    case cmToolsInfoStandard:
      return [this] { ToolsInfoStandardExecute(); };
    case cmToolsInfo1:
    case cmToolsInfo1Menu:
    case cmToolsInfoNoInstance:
      return [this] { SpeedButtonInfoClick(); };
    case cmToolsInfoTable:
    case cmToolsInfoTableMenu:
    case cmToolsInfoSelectInstance:
      return [this] { InfoTable1Click(); };
    case cmToolsInfoPromptInstance:
      return [this] { ToolsInfoPromptInstanceExecute(); };
    case cmCascade1:
      // The flag picks the order in which the info slots are walked, and so which window is raised
      // last.
      return [this] { CascadeWindows(true); };
    case cmCascade2:
      return [this] { CascadeWindows(false); };
    case cmToolsDiscover:
      return [this] { ToolsDiscoverExecute(); };
    case cmToolsDiscoverMibModules:
      return [this] { ToolsDiscoverMibModulesExecute(); };
    case cmToolsAgentSnapshot:
    case cmToolsAgentSnapshotMenu:
      return [this] { ToolButtonAgentSnapshotClick(); };
    case cmToolsAgentSnapshotEx:
    case cmToolsAgentSnapshotExMenu:
      return [this] { ToolsAgentSnapshotExMenuExecute(); };
    case cmToolsAgentUsmUsers:
      return [this] { ToolsAgentUsmUsersExecute(); };
    case cmToolsAgentVacm:
      return [this] { ToolsAgentVacmExecute(); };
    case cmActionMultipleOperations:
      return [this] { ActionMultipleOperationsExecute(); };
    default:
      // An empty function tests false; calling it would throw std::bad_function_call, so test it
      // first.
      return {};
  }
}
