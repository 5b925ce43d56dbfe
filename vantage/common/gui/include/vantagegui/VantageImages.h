// Vantage's image lists and window icons, drawn from the project's own icon
// set: every bitmap resource the windows load ("MIB_IMAGE_LIST_MODERN",
// "ACTIONS_IMAGE_LIST_MODERN_DISABLED_120", ...) is registered as a strip of
// the matching size, so that LoadImageListFromResource finds it.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Registers every image-list resource (once; later calls do nothing).
void RegisterVantageImages();

// The glyph names of one image list, by index (empty for an unknown base).
QStringList VantageImageListGlyphs(const QString &baseName);
// The image-list resources (base names, without DPI or "_DISABLED" suffix).
QStringList VantageImageListNames();

// A window icon by its resource name ("MICON_INFO", "MICON_INFO_MODERN");
// a null icon for an unknown name.
QIcon VantageWindowIcon(const QString &resourceName);

// Pictures of the main window's action list that the windows name.
enum TActionImage : int {
  aiUseSelectedInstances = 0,
  aiContact = 1,
  aiAbort = 2,
  aiWalk = 3,
  aiMultipleVariableBindings = 4,
  aiMultipleOperations = 5,
  aiDiscoverAgents = 6,
  aiStatus = 7,
  aiAgentInfo = 8,
  aiNodeProperties = 9,
  aiPreferences = 10,
  aiRefresh = 11,
  aiTableView = 12,
  aiGraph = 13,
  aiAgentSnapshot = 14,
  aiAgentCompare = 15,
  aiLoad = 16,
  aiSave = 17,
  aiPrint = 18,
  aiTrace = 19,
  aiNotificationConsole = 20,
  aiCompiler = 21,
  aiHelp = 22,
  aiCopy = 23,
  aiFind = 24,
  aiFindNext = 25,
  aiFindPrevious = 26,
  aiBookmarks = 27,
  aiToggleBookmark = 28,
  aiNextBookmark = 29,
  aiPreviousBookmark = 30,
  aiClear = 31,
  aiSelectAll = 32,
  aiKeyGenerator = 33,
  aiProtocolPreferences = 34,
  aiDelete = 35,
  aiMoveDown = 36,
  aiMoveUp = 37,
  aiScanAgentForMibs = 38,
  aiPduGet = 39,
  aiPduGetNext = 40,
  aiPduGetBulk = 41,
  aiPduSet = 42,
  aiPduTrapV1 = 43,
  aiPduTrapV2 = 44,
  aiPduInform = 45,
  aiPduResponse = 46,
  aiPduReport = 47,
  aiSimulator = 48,
  aiUsmUsers = 49,
  aiViewAccess = 50,
  aiNew = 51,
  aiEdit = 52,
  aiNewFolder = 53,
  aiLog = 54,
  aiTickAll = 55,
  aiClearAll = 56,
  aiStartScan = 57,
  aiPause = 58,
  aiRecord = 59,
  aiWindows = 60,
  aiToggleWindow = 61,
  aiGoToMain = 62,
  aiAgentProfiles = 63,
  aiPicture = 64,
  aiSimulatorStart = 65,
  aiSimulatorStop = 66,
  aiTime = 67,  // timer operations and the time rows of the reports
  aiSimulatorRefresh = 68,
  aiPdf = 69,
};
