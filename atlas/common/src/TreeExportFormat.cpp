// The MIB tree export's line templates.
#include "atlascommon/TreeExportFormat.h"

namespace {

// Guards the index before it is cast to size_t, where a negative construct would turn into a huge
// one.
bool InRange(int construct) {
  return construct >= 0 && construct < atlas::kTreeConstructCount;
}

}  // namespace

CTreeExportFormat::CTreeExportFormat() {
  templates_.fill("$NAME [$LASTOIDN]");
  enabled_.fill(true);
}

// Empty text keeps the current template but still applies the flag, so Set(0, "", false) only
// switches construct 0 off.
void CTreeExportFormat::Set(int construct, const std::string &text, bool enabled) {
  if (!InRange(construct)) return;
  if (!text.empty()) templates_[static_cast<size_t>(construct)] = text;
  enabled_[static_cast<size_t>(construct)] = enabled;
}

std::pair<std::string, bool> CTreeExportFormat::GetFormat(int construct) const {
  // An out-of-range construct reads as empty and disabled.
  if (!InRange(construct)) return {std::string(), false};
  return {templates_[static_cast<size_t>(construct)], enabled_[static_cast<size_t>(construct)]};
}

std::string CTreeExportFormat::GetTemplate(int construct) const {
  return InRange(construct) ? templates_[static_cast<size_t>(construct)] : std::string();
}
