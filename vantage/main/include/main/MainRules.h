// The main window's rules that need no window: the browser states and what
// each shows, the walk's duration text, the command line, the dividers of
// the query page, the status-bar alarm picture, the order in which stored
// modules load, the DPI classes and the first-use update answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/StaticEnums.h"
#include "traps/AlarmState.h"

// The main window's single state (stored in one byte).
enum TVantageState : uint8_t {
  VTS_NOT_INITIALIZED,
  VTS_NOT_CONTACTED,
  VTS_CONTACTING,
  VTS_CONTACTED,
  VTS_ERROR_CONTACT,
  VTS_ERROR_REPORT,
  VTS_BROWSING,
  VTS_FINISH_BROWSING,
  VTS_ABORT_BROWSING,
  VTS_SINGLE_QUERY,
  VTS_LOADING_FILE,
};

// The banners the walk writes into the results pane.
inline constexpr char kQueryStartedBanner[] = "***** SNMP QUERY STARTED *****";
inline constexpr char kQueryFinishedBanner[] = "***** SNMP QUERY FINISHED *****";
inline constexpr char kQueryAbortedBanner[] = "***** SNMP QUERY ABORTED *****";

// What one state shows: the status light (a TSemaphoreState), the first
// status panel's text (unless kept), the banner written into the pane and
// which query commands are available.
struct TVantageStateView {
  int light = 0;
  bool keepStatusText = false;
  std::string statusText;
  // An empty line precedes the started banner.
  bool emptyLineBeforeBanner = false;
  std::string banner;
  bool contact = false;
  bool contactItemVisible = true;
  bool walk = false;
  bool abort = false;
  bool abortItemVisible = false;
  bool operations = false;
  bool clear = false;
  bool agentBox = false;
};

// The view of a state given the previous state and the agent box's text;
// nothing for a value above VTS_LOADING_FILE.
[[nodiscard]] std::optional<TVantageStateView> VantageStateView(int state, int previous,
                                                                const std::string &agent);

// "999ms", "1m:01s.500ms [61s.500ms]", "2 days 0h:00m:00s.000ms [172800s.000ms]".
[[nodiscard]] std::string DurationText(uint64_t milliseconds);

// What the command line asks for.
struct TCommandLine {
  std::optional<std::string> address;
  std::optional<std::string> community;
  std::optional<uint32_t> port;
  std::optional<TSnmpProtocolVersion> version;
  bool autoContact = false;
};
// Walks the arguments (without the program's name): switches after "-"
// with or without their value; the first argument that is no switch ends
// the walk.
[[nodiscard]] TCommandLine ParseCommandLineParameters(const std::vector<std::string> &args);

// The dividers of the query page. Kind 1: the tree's extra height over half
// the panel; kind 3: its extra width. The offset moves by coordinate minus
// the drag's start and leaves each pane at least the margin.
[[nodiscard]] int32_t DragSplitterOffset(int32_t coordinate, int32_t offset, int32_t startDrag,
                                         int32_t panelSize, int32_t margin);
// Kind 2, the MIB page: the height below the loaded-modules box.
[[nodiscard]] int32_t DragMibSplitter(int32_t mibSplitterTop, int32_t dividerHeight, int32_t panelHeight,
                                      int32_t margin);

// The status bar's alarm picture.
using TAlarmStates = TAlarmState;
[[nodiscard]] int AlarmImageIndex(TAlarmStates state, bool flushState);

// Which pane fills the query page.
enum TMainFormSizeStates { QSS_NORMAL, QSS_ARBOR_FULL, QSS_RESULTS_FULL };

// True for a text that can name a loaded module: "SmiFile:" and a path, or a
// module identifier (a letter, then letters, digits, "-" and "_"); the path
// is UTF-8 without control characters.
[[nodiscard]] bool IsModuleName(std::string_view name);

// The stored module names in load order: names containing "SMI" first (the
// later of two first of all), the others in their stored order. Empty names
// are left out; so are texts that name no module, counted in skipped.
[[nodiscard]] std::vector<std::string> ModuleLoadOrder(const std::vector<std::string> &stored,
                                                       size_t *skipped = nullptr);
// The console line that reports stored texts skipped as no module names.
[[nodiscard]] std::string SkippedModuleNamesLine(size_t skipped);

// The update-check settings after the first-use question.
enum class TUpdateAnswer { Yes, No, Other };
struct TUpdateCheckSettings {
  bool noCheck = false;
  bool oncePerDay = false;
  bool everyNDays = false;
  int32_t everyN = 7;
  bool firstUse = true;
};
void ApplyFirstUseUpdateAnswer(TUpdateAnswer answer, TUpdateCheckSettings &settings);
// Whether the silent update check is due (times in days): once a day, or
// every N days, counted from the last check.
[[nodiscard]] bool SilentUpdateCheckDue(const TUpdateCheckSettings &settings, double lastCheckAt, double now);

// "Request binding:" / "Request bindings:" and their kin.
[[nodiscard]] std::string BindingsHeading(const std::string &word, uint32_t count, const char *tail = ":");
