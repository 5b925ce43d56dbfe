// What the preference effects test shares: the program's modules compiled
// once per test program, a fresh program on a store that holds the given
// values, and the observers: each runs one piece of the program and returns
// what the program showed as text (pane texts with their colours and
// styles, tree labels, window states, requests sent, files written).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preferences/PreferenceDescriptors.h"
#include "window_support.h"

namespace effects {

// One stored value: a registry value under the settings' root (or, for an
// absolute key of the machine, under that key) and its text.
struct TStoredValue {
  const char *subKey;
  const char *name;
  std::string text;
};

// The program of one observation and the folders it runs on.
struct TRun {
  wintest::Vantage &v;
  TZormVT32 &w;
  kxtest::TempEnvironment &env;
};
using TObserver = std::string (*)(TRun &run);

// Starts the program on fresh folders whose store holds the values, runs
// the observer and shuts the program down; the same observer on the same
// values is run once per test program.
std::string Observe(TObserver observer, const std::vector<TStoredValue> &values);

// A file that exists for the whole test program.
const char *ExistingFile();

// ---- observers ------------------------------------------------------------------------
std::string AgentHistory(TRun &run);
std::string ClearAllHistories(TRun &run);
std::string StartUp(TRun &run);
std::string Menus(TRun &run);
std::string Splash(TRun &run);
std::string Files(TRun &run);
std::string Closing(TRun &run);
std::string ListLook(TRun &run);
std::string ContactRequest(TRun &run);
std::string SupportReport(TRun &run);
std::string UserKeys(TRun &run);
std::string OldFileFormat(TRun &run);
std::string Dates(TRun &run);
std::string DatePreview(TRun &run);
std::string UpdateCheck(TRun &run);
std::string ToolButtons(TRun &run);
std::string TreeLook(TRun &run);
std::string HoverSelect(TRun &run);
std::string WindowFont(TRun &run);
std::string RequestSources(TRun &run);
std::string PingV6(TRun &run);
std::string SchemeDialog(TRun &run);
std::string Pane(TRun &run);
std::string PaneV3(TRun &run);
// 1,500 numbered lines written to the pane: the first and last line it keeps.
std::string PaneLineLimit(TRun &run);
std::string TreeDoubleClick(TRun &run);
std::string SetWindow(TRun &run);
std::string Tree(TRun &run);
std::string TreeAtStart(TRun &run);
std::string Resolve(TRun &run);
std::string ResolvePartly(TRun &run);
std::string TreeScroll(TRun &run);
std::string NodeProperties(TRun &run);
std::string TableView(TRun &run);
std::string TableHeaders(TRun &run);
std::string TableEdit(TRun &run);
std::string TableAddRow(TRun &run);
std::string ProfileFile(TRun &run);
std::string TlsPasswords(TRun &run);
std::string ProfilesWindow(TRun &run);
std::string EnginePriority(TRun &run);
std::string InfoLog(TRun &run);
std::string Discovery(TRun &run);
std::string DiscoveryTwice(TRun &run);
std::string DiscoveryUnknownUser(TRun &run);
std::string BindingsLoad(TRun &run);
std::string AssignedNumbersDownloads(TRun &run);
std::string SnapshotCompare(TRun &run);
// The packet monitor: what the main window's monitor window shows of a Get
// answered by snmpd and one that times out.
std::string MonitorWindow(TRun &run);
// Whether the main window's packet monitor saw the traffic of a window of
// one kind on snmpd.
std::string InfoTraced(TRun &run);
std::string SnapshotExTraced(TRun &run);
std::string UsmUsersTraced(TRun &run);
std::string VacmTraced(TRun &run);
std::string MultiQueryTraced(TRun &run);
std::string MultiSetTraced(TRun &run);
std::string PromptTraced(TRun &run);
std::string GraphTraced(TRun &run);
std::string ScanTraced(TRun &run);
std::string IndexTraced(TRun &run);
// The notification console receiving (the program runs with reception on
// the trap service's port).
std::string Notifications(TRun &run);
// The extra port the notification rows store.
int ExtraTrapPort();

// An address of the host other than loopback (loopback when there is none);
// transport 1 IPv4, 3 IPv6.
std::string LocalAddress(int transport);
// "Now", as the store keeps date-times, days ago.
std::string StoredDaysAgo(double days);

}  // namespace effects
