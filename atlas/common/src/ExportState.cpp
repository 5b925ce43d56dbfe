/*
 * Keeps what an export remembers between calls: anchors for names, the resolved module and sets of
 * flags. GetAnchorName assigns an anchor at a name's first registration and repeats it afterwards.
 * ClearAnchors empties both maps together so numbering restarts, while ClearExportState resets
 * only the flags.
 */
#include "atlascommon/ExportState.h"

#include <cctype>
#include <cstring>

#include "platform/ascii_case.h"
#include "vault/vault.h"

std::string CExportState::GetAnchorName(const std::string &name, bool registerName) {
  auto found = anchors_.find(name);
  if (found != anchors_.end()) return found->second;
  if (!registerName) return "imports";
  std::string lower = name;
  for (char &c : lower) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  int &count = lowerCounts_[lower];
  // Names that differ only in case need distinct anchors: "ifIndex" gets "ifindex", then "IfIndex"
  // gets "ifindex_DUP_1".
  std::string anchor = count == 0 ? lower : lower + "_DUP_" + std::to_string(count);
  ++count;
  anchors_.emplace(name, anchor);
  return anchor;
}

void CExportState::ClearAnchors() {
  anchors_.clear();
  lowerCounts_.clear();
}

int CExportState::ResolveModuleName(const std::string &reference) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(reference.c_str(), &info)) return 0;
  // Both names change only after a successful lookup; a failure keeps the previous module.
  loadName_ = reference;
  moduleName_.assign(info.name, strnlen(info.name, sizeof info.name));
  return 1;
}

void CExportState::ClearExportState() {
  typeFlags_.reset();
  macroFlags_.reset();
}
