// Command numbers of Forge's own commands (the framework's standard ones
// come from kxdocview/CommandIds.h).
#pragma once

namespace forge::shell {

// The numbers follow no order, so a new command has to be compared with the whole list, including
// the run that starts at ID_REVISION_FIRST.
inline constexpr int ID_NEW_SMIV1 = 32879;
inline constexpr int ID_NEW_SMIV2 = 32878;
inline constexpr int ID_NEW_WIZARD = 32872;
inline constexpr int ID_FILE_IMPORT = 32840;
inline constexpr int ID_EXPORT = 32780;
inline constexpr int ID_EXPORT_PREVIEW = 32821;
inline constexpr int ID_EXPORT_HTML = 32851;
inline constexpr int ID_REMOVE = 32779;
inline constexpr int ID_FIND_NEXT = 32852;
inline constexpr int ID_EXPAND = 32811;
inline constexpr int ID_COLLAPSE = 32815;
inline constexpr int ID_VIEW_COMPONENTS = 32781;
inline constexpr int ID_VIEW_NODE_PREVIEW = 32823;
inline constexpr int ID_VIEW_ADDITIONAL = 32837;
inline constexpr int ID_PREFERENCES = 32806;
inline constexpr int ID_CHECK = 32842;
inline constexpr int ID_SMI_CONVERSION = 32849;
// Six commands count up from here, 32854 to 32859; Compare, the fourth, is 32857. No other
// constant in this list falls into that run, and a new one must stay out of it.
inline constexpr int ID_REVISION_FIRST = 32854;  // Add, List, Switch, Compare, Exit compare, Remove
inline constexpr int ID_SPELL_TAB = 32861;
inline constexpr int ID_SPELL_ALL = 32863;
inline constexpr int ID_RENUMBER_CHILD = 32848;
inline constexpr int ID_CONSISTENCY_WIZARD = 32866;
inline constexpr int ID_CONSISTENCY_WIZARD_POPUP = 32865;
inline constexpr int ID_EDIT_TABLE = 32873;
inline constexpr int ID_CLOSE_ALL = 32810;
inline constexpr int ID_USER_MANUAL = 32868;
inline constexpr int ID_TIP_OF_DAY = 32871;
inline constexpr int ID_RUN_ANVIL = 32819;

// Bar numbers form a series of their own, well below the command numbers.
inline constexpr int kNodePreviewBarId = 1207;
inline constexpr int kComponentsBarId = 1208;
inline constexpr int kAdditionalBarId = 1209;

// The drag format and the clipboard format, as MIME types.
inline constexpr const char *kDragMimeType = "application/x-forge-dragdrop-1.0";
// Differs from the drag type, so data stored under one is not found under the other.
inline constexpr const char *kClipboardMimeType = "application/x-korinex-forge-clipboard-format";

}  // namespace forge::shell
