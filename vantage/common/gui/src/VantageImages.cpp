// The bitmap resources of Vantage's image lists, drawn from the project's
// icon set at 16, 20 and 24 pixels (the "", "_120" and "_144" families).
#include "vantagegui/VantageImages.h"

#include <QHash>
#include <array>
#include <mutex>

#include "kxqt/IconSet.h"
#include "kxqt/ImageList.h"

namespace {

struct ListSpec {
  const char *base;
  QStringList glyphs;
  bool disabledTwin = false;
  // Some strips have more frames at the larger sizes.
  QStringList extraAtLargeSizes = {};
  // Image sizes by DPI class, when not the usual 16, 20 and 24.
  std::array<int, 3> sizes = {16, 20, 24};
};

// The MIB tree pictures: the indexes the tree, the lists and the
// notification console name (folders 0/1, tables 2/3, scalars 4/5, rows 6/7,
// columns 20/21, notifications 25/26/29, roots 18/19, a remote agent or an
// agent profile 14, overlays 12, 15, 22 and 47, ...).
const QStringList kMibGlyphs = {
    "folder",
    "folder-open",
    "table",
    "table-open",
    "leaf",
    "leaf-open",
    "table-row",
    "table-row-open",
    "computer",
    "agent",
    "agent+star",
    "server",
    "overlay-warning",
    "agent+lock",
    "agent",
    "overlay-error",
    "module+bell",
    "module-open+bell",
    "books",
    "books-open",
    "column",
    "column-open",
    "overlay-pending",
    "envelope",
    "envelope+arrow-right",
    "bell-open",
    "bell",
    "folder+bell",
    "folder-open+bell",
    "bell+arrow-right",
    "tag",
    "group",
    "bell-group",
    "tag+star",
    "type",
    "check-sheet",
    "agent-sheet",
    "module",
    "module-open",
    "key",
    "lock",
    "certificate",
    "users",
    "profiles",
    "log",
    "document",
    "star",
    "overlay-bookmark",
    "equals",
};

// The main window's action pictures, in the order of TActionImage.
const QStringList kActionGlyphs = {
    "table-row+success",
    "plug",
    "stop",
    "walk",
    "stack",
    "gears",
    "radar",
    "info",
    "agent+info",
    "properties",
    "gear",
    "refresh",
    "table",
    "chart",
    "camera",
    "compare",
    "open",
    "save",
    "print",
    "wave",
    "console",
    "hammer",
    "help",
    "copy",
    "magnifier",
    "magnifier+arrow-right",
    "magnifier+arrow-left",
    "bookmark",
    "bookmark+star",
    "bookmark-next",
    "bookmark-previous",
    "clear",
    "check-all",
    "key",
    "envelope+gear",
    "delete",
    "arrow-down",
    "arrow-up",
    "books+magnifier",
    "envelope+arrow-down",
    "envelope+arrow-right",
    "envelope+stack",
    "envelope+pencil",
    "bell",
    "bell+arrow-right",
    "bell+success",
    "envelope+success",
    "envelope+info",
    "server",
    "users",
    "lock",
    "new",
    "pencil",
    "folder+star",
    "log",
    "check-all",
    "uncheck-all",
    "play",
    "pause",
    "record",
    "windows",
    "window",
    "go-main",
    "profiles",
    "picture",
    "server+play",
    "server+stop",
    "clock",
    "server+refresh",
    "pdf",
};

// Tool-button pictures: module loading 1 to 5, clear 6, go to the main
// window 7, graph log 10, select OID 13, pick a value 15, trace navigation
// 17 to 20, record 21, pause 22, paper and orientation 23 to 25, page
// navigation 26 to 29, PDF 34.
const QStringList kButtonGlyphs = {
    "options",       "refresh",
    "module+delete", "module+success",
    "books+delete",  "books+success",
    "clear",         "go-main",
    "maximize",      "picture",
    "log",           "restore",
    "magnifier",     "folder-open+magnifier",
    "star",          "properties+magnifier",
    "window",        "first",
    "previous",      "next",
    "last",          "record",
    "pause",         "page",
    "landscape",     "portrait",
    "first",         "previous",
    "next",          "last",
    "arrow-up",      "arrow-down",
    "arrow-left",    "arrow-right",
    "pdf",           "print",
};

const std::vector<ListSpec> &Lists() {
  static const std::vector<ListSpec> lists = {
      {"MIB_IMAGE_LIST", kMibGlyphs},
      {"MIB_IMAGE_LIST_MODERN", kMibGlyphs},
      {"ACTIONS_IMAGE_LIST", kActionGlyphs, true},
      {"ACTIONS_IMAGE_LIST_MODERN", kActionGlyphs, true},
      {"BUTTONS_IMAGE_LIST_MODERN", kButtonGlyphs, true},
      // The status bar's alarm: 0 quiet, 3 and 5 the two phases of a ringing
      // alarm, 6 acknowledged (1, 2 and 4 are not drawn).
      {"STATUS_ALARM_IMAGE_LIST_MODERN",
       {"alarm-off", "alarm-off", "alarm-off", "alarm", "alarm", "alarm-flash", "alarm-ack"}},
      {"SIZE_WINDOW_IMAGE_LIST_MODERN", {"maximize", "restore"}},
      // Status lights: red, yellow, green, grey; lamps of 13, 17 and 21 pixels.
      {"STATUS_LIGHTS_IMAGE_LIST_MODERN",
       {"light-red", "light-yellow", "light-green", "light-off"},
       false,
       {},
       {13, 17, 21}},
      {"SECURITY_IMAGE_LIST_MODERN", {"lock-open", "lock-half", "lock", "certificate", "key", "warning"}},
      {"DECODER_LOCK_MODERN", {"lock-open", "lock-half", "lock", "key"}},
      {"TABLE_IMAGE_LIST",
       {"refresh", "stop", "table", "arrow-up", "arrow-down", "new", "delete", "pencil", "save", "print",
        "chart", "copy"}},
      {"TABLE_IMAGE_LIST_MODERN",
       {"refresh", "stop", "table", "arrow-up", "arrow-down", "new", "delete", "pencil", "save", "print",
        "chart", "copy"}},
      // The SNMPv3 users windows: 0 a user (the rows), 1 properties, 2 delete,
      // 3 new.
      {"USERS_IMAGE_LIST_MODERN",
       {"users", "properties", "delete", "new", "key", "lock", "lock-open", "refresh"}},
      {"PROTOCOL_IMAGE_LIST",
       {"computer", "agent", "envelope", "lock", "certificate", "wave", "bell", "server"}},
      // Status marks: incompatible, error, no bindings, success; the
      // discovery log's rows also use 6 run started, 7 run canceled and
      // 8 run finished (4 and 5 are not asked for).
      {"STATUS_CENTER_IMAGE_LIST_MODERN",
       {"incompatible", "error", "empty", "success", "info", "warning", "play", "cancel", "stop"}},
      // Frames of the "pending" animation: six, or nine at the larger sizes.
      {"PENDING_IMAGE_LIST",
       {"hourglass", "overlay-pending", "hourglass", "overlay-pending", "hourglass", "overlay-pending"},
       false,
       {"hourglass", "overlay-pending", "hourglass"}},
      // 6 to 9 are the comparison report's own rows: agent, file, snapshot
      // time and object count.
      {"MIB_COMPARE_TYPE_IMAGE_LIST_MODERN",
       {"empty", "equal", "not-equal", "left-only", "right-only", "syntax-differs", "computer",
        "computer-file", "clock", "leaf"},
       true},
      {"MIB_COMPARE_IMAGE_LIST_MODERN",
       {"folder", "folder-open", "leaf", "equal", "not-equal", "left-only", "right-only", "syntax-differs"}},
      {"MIB_COMPARE_FILE_COMPUTER_MODERN", {"computer", "computer-file"}},
      // The kinds of the Windows dialog: 0 main, 1 table, 2 agent compare, 3 info,
      // 4 discovery, 5 trace, 6 graph, 7 node info, 8 multi query, 9 prompt for
      // OID, 10 notification console, 11 bookmarks, 12 agent scan, 13 set,
      // 14 agent snapshot, 15 statistics, 16 multiple operations, 17 simulator,
      // 18 agent USM users.
      {"WINDOWS_IMAGE_LIST_MODERN",
       {"window", "table", "compare", "agent+info", "radar", "wave", "chart", "properties", "stack", "tag",
        "console", "bookmark", "books+magnifier", "envelope+pencil", "camera", "chart+stack", "gears",
        "server", "users"}},
      // The bookmarks dialog: 0 locate, 2 rename, 3 delete, 6 next,
      // 7 previous, 8 delete all.
      {"BOOKMARKS_IMAGE_LIST_MODERN",
       {"bookmark", "bookmark+star", "pencil", "delete", "arrow-up", "arrow-down", "bookmark-next",
        "bookmark-previous", "clear"}},
      // Search box: 2 options, 5 cancel, 6 cancel highlighted.
      {"SEARCH_EDIT_IMAGE_LIST",
       {"magnifier", "magnifier+arrow-down", "options", "magnifier+star", "hourglass", "cancel",
        "cancel-hot"}},
      // The agent profiles window's commands: 2 delete, 3 contact, 4 properties,
      // 5 new folder, 6 new profile, 7 cut, 8 copy, 9 paste, 10 refresh status,
      // 11 import, 12 export.
      {"SESSIONS_IMAGE_LIST_MODERN",
       {"profiles", "folder", "delete", "plug", "properties", "folder+star", "agent+star", "page+delete",
        "copy", "page+arrow-down", "refresh", "open", "save"},
       true},
      // State images of the agent profiles tree (0 is no state): 1 no answer,
      // 2 a report, 3 an answer, 4 being contacted.
      {"STATUS_IMAGE_LIST_MODERN", {"empty", "light-red", "light-yellow", "light-green", "light-off"}},
      // State images of check boxes (0 is no state).
      {"CHECK_STATE_IMAGES_MODERN", {"empty", "checkbox", "checkbox-checked", "checkbox-partial"}},
  };
  return lists;
}

// Window icons by resource name (without "_MODERN").
const QHash<QString, QString> &WindowIcons() {
  static const QHash<QString, QString> icons = {
      {"MICON_INFO", "info"},
      {"MICON_GRAPH", "chart"},
      {"MICON_AGENT_SNAPSHOT", "camera"},
      {"MICON_USERS", "users"},
      {"MICON_WINDOWS", "windows"},
      {"MICON_TABLE", "table"},
      {"MICON_SNMP_STATISTICS", "chart+stack"},
      {"MICON_SELECT_TABLE_INSTANCE", "table-row"},
      {"MICON_SELECT_OID", "folder-open+magnifier"},
      {"MICON_SCAN_MIB_MODULES", "books+magnifier"},
      {"MICON_PROMPT_FOR_OID", "tag+pencil"},
      {"MICON_NOTIFY", "bell"},
      {"MICON_NODE_PROPERTIES", "properties"},
      {"MICON_MVB", "stack"},
      {"MICON_MULTIPLE_OPERATIONS", "gears"},
      {"MICON_MIMIC", "server"},
      {"MICON_DISCOVER", "radar"},
      {"MICON_DECODER", "wave"},
      {"MICON_BOOKMARKS", "bookmark"},
      {"MICON_AGENT_COMPARE", "compare"},
  };
  return icons;
}

QImage Strip(const ListSpec &spec, int dpiClass, bool disabled) {
  QStringList glyphs = spec.glyphs;
  if (dpiClass > 0) glyphs += spec.extraAtLargeSizes;
  QImage strip = kx::qt::RenderIconStrip(glyphs, spec.sizes[static_cast<size_t>(dpiClass)]);
  return disabled ? kx::qt::DisabledTwin(strip) : strip;
}

}  // namespace

void RegisterVantageImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto &spec : Lists()) {
      for (int dpiClass = 0; dpiClass < 3; ++dpiClass) {
        const ListSpec *s = &spec;
        kx::qt::RegisterBitmapResource(kx::qt::FamilyResourceName(spec.base, dpiClass),
                                       [s, dpiClass] { return Strip(*s, dpiClass, false); });
        if (spec.disabledTwin)
          kx::qt::RegisterBitmapResource(
              kx::qt::FamilyResourceName(QString(spec.base) + "_DISABLED", dpiClass),
              [s, dpiClass] { return Strip(*s, dpiClass, true); });
      }
    }
  });
}

QStringList VantageImageListGlyphs(const QString &baseName) {
  for (const auto &spec : Lists())
    if (baseName.compare(QLatin1String(spec.base), Qt::CaseInsensitive) == 0) return spec.glyphs;
  return {};
}

QStringList VantageImageListNames() {
  QStringList names;
  for (const auto &spec : Lists()) names << spec.base;
  return names;
}

QIcon VantageWindowIcon(const QString &resourceName) {
  QString key = resourceName.toUpper();
  if (key.endsWith("_MODERN")) key.chop(7);
  auto it = WindowIcons().find(key);
  return it == WindowIcons().end() ? QIcon() : kx::qt::ProjectIcon(it.value());
}
