#include "mibnode/NodeInfoText.h"

#include <cstdio>

#include "common/MibNodeHelpers.h"

namespace {

constexpr int kComponentGroup = 39;
constexpr int kComponentObject = 40;
// The write syntax of a compliance OBJECT clause or a capabilities variation.
constexpr int kWriteSyntax = 41;
constexpr int kBaseWriteSyntax = 57;

// The module information record's flags.
constexpr DWORD kModuleLoaded = 1u << 0;
constexpr DWORD kModuleNoDescriptions = 1u << 1;
// Set when the compiler wrote the module's global SEQUENCE definitions.
constexpr DWORD kModuleGlobalSequences = 1u << 2;
constexpr DWORD kModuleSmiV1 = 1u << 4;
constexpr DWORD kModuleSmiV2 = 1u << 5;

std::string Numbered(const char *format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

std::string_view LeftTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

void NodeInfoColourRgb(int colour, uint32_t windowText, int *red, int *green, int *blue) {
  static constexpr int kTable[17][3] = {
      {0, 0, 0},     {128, 0, 0},     {0, 160, 0},     {128, 128, 0},   {0, 0, 160}, {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
      {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}, {0, 0, 0}};
  if (colour == nicNoInformation) {
    *red = 0, *green = 0, *blue = 128;
    return;
  }
  if (colour < 0 || colour >= 16) {
    // COLORREF 0x00BBGGRR
    *red = static_cast<int>(windowText & 0xFF), *green = static_cast<int>((windowText >> 8) & 0xFF),
    *blue = static_cast<int>((windowText >> 16) & 0xFF);
    return;
  }
  *red = kTable[colour][0], *green = kTable[colour][1], *blue = kTable[colour][2];
}

std::string ConvertMultilineText(std::string_view text) {
  std::string out;
  int indentation = -1;  // unknown until the first non-empty continuation line
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      ++i;
      continue;
    }
    // CR, LF, CR LF or LF CR: one line end.
    ++i;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != c) ++i;
    out += "\n\t";
    int dropped = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t') &&
           (indentation < 0 || dropped < indentation)) {
      ++i;
      ++dropped;
    }
    if (indentation < 0 && i < text.size() && text[i] != '\r' && text[i] != '\n') indentation = dropped;
  }
  return out;
}

std::vector<std::string> NodeDefiningModules(hVltNode node) {
  std::vector<std::string> modules;
  LONG kind = 0;
  std::string name;
  if (!node || !ReadNodeInt(node, VLT_ITEM_TYPE, &kind) || !ReadNodeText(node, VLT_ITEM_NAME, 2048, &name))
    return modules;
  const char *marker = kind == VLT_TYPE_TEXTUAL_CONVENTION ? ".SmiTextualConvention."
                       : kind == VLT_TYPE_TRAP_TYPE        ? ".SmiTrapType."
                       : kind == VLT_TYPE_TYPE_ASSIGNMENT  ? ".SmiTypeAssignment."
                                                           : nullptr;
  char module[256];
  if (!VltEnumLoadedModule(0, module, sizeof module)) return modules;
  for (int i = 1; VltEnumLoadedModule(i, module, sizeof module); ++i) {
    const bool defines = marker ? VltMapStrToNode((std::string(module) + marker + name).c_str()) != nullptr
                                : VltIsNodeInModule(node, module) != FALSE;
    if (defines) modules.emplace_back(module);
  }
  return modules;
}

// ---- items -------------------------------------------------------------------

void TNodeInfoText::Item(const std::string &keyword, const std::string &value, const std::string &description,
                         const TStringList *list, int flags) {
  if (!keyword.empty()) Add({keyword, flags & kKeywordError ? nicError : nicKeyword});
  if (!value.empty())
    Add({"\t" + value, flags & kValueError ? nicError : nicValue, false, false, false,
         !(flags & kValueNoEnd)});
  if (!description.empty()) {
    TNodeInfoRun run{description, nicDescription, false, false, true, true};
    if ((flags & kValueNoEnd) && (flags & kDescriptionKeywordFixed)) {
      run.colour = nicKeyword;
    } else if (flags & kValueNoEnd) {
      run.colour = nicValue;
      run.fixedFont = false;
    } else if (flags & kDescriptionError) {
      run.colour = nicError;
      run.fixedFont = false;
    }
    Add(std::move(run));
  }
  if (list)
    for (int i = 0; i < list->Count(); ++i)
      Add({"\t" + std::string(LeftTrimmed((*list)[i])), flags & kListError ? nicError : nicList, false, false,
           false, true});
}

void TNodeInfoText::EmptyLine() {
  Add({"", nicBlack, false, false, false, true});
}

void TNodeInfoText::TextItem(const std::string &keyword, const std::string &text, bool emptyLineBefore) {
  if (emptyLineBefore) EmptyLine();
  Item(keyword, {}, "\t" + ConvertMultilineText(text), nullptr, 0);
}

void TNodeInfoText::PrintNoInformation() {
  Add({"No information.", nicNoInformation});
}

std::string TNodeInfoText::PlainText() const {
  std::string text;
  for (const TNodeInfoRun &run : runs_) {
    text += run.text;
    if (run.paragraphEnd) text += "\n";
  }
  return text;
}

void TNodeInfoText::Value(const std::string &keyword, bool ok, const std::string &value) {
  if (ok) Item(keyword, value.empty() ? " " : value, {}, nullptr, 0);
}

void TNodeInfoText::List(const std::string &keyword, bool ok, const TStringList &list) {
  if (ok && list.Count() > 0) Item(keyword, {}, {}, &list, 0);
}

void TNodeInfoText::Text(const std::string &keyword, bool ok, const std::string &text, bool emptyLineBefore) {
  if (ok) TextItem(keyword, text, emptyLineBefore);
}

void TNodeInfoText::Access(const std::string &keyword, bool ok, const std::string &value, bool markOk,
                           const std::string &mark) {
  if (!ok) return;
  if (markOk)
    Item(keyword, value, " " + mark, nullptr, kValueNoEnd | kDescriptionKeywordFixed);
  else
    Item(keyword, value, {}, nullptr, 0);
}

// ---- the node text -------------------------------------------------------------

bool TNodeInfoText::PrintNode(hVltNode node, std::string *module) {
  LONG kind = 0;
  if (!node || !ReadNodeInt(node, VLT_ITEM_TYPE, &kind)) return false;
  if (kind == VLT_TYPE_TRAP_TYPE)
    PrintTrapType(node, module);
  else if (kind >= VLT_TYPE_MODULE_IDENTITY && kind <= VLT_TYPE_TYPE_ASSIGNMENT)
    PrintCommon(node, static_cast<int>(kind), module);
  return true;
}

void TNodeInfoText::PrintNeighbours(hVltNode node) {
  const std::pair<const char *, hVltNode> neighbours[] = {{"Parent:", VltFindNodeParent(node)},
                                                          {"First child:", VltFindNodeChild(node)},
                                                          {"Prev sibling:", VltFindNodePrevSibling(node)},
                                                          {"Next sibling:", VltFindNodeNextSibling(node)}};
  bool any = false;
  for (const auto &[keyword, neighbour] : neighbours) {
    std::string name;
    if (neighbour && mib_.PrintNodeName(neighbour, name)) {
      Value(keyword, true, name);
      any = true;
    }
  }
  if (any) EmptyLine();
}

void TNodeInfoText::PrintCommon(hVltNode node, int kind, std::string *module) {
  std::string text, mark;
  TStringList list;
  Value("Name:", mib_.PrintNodeName(node, text), text);
  Value("Type:", mib_.PrintNodeType(node, text), text);
  Value("OID:", mib_.PrintNodeOid(node, text), text);
  Value("Full path:", mib_.PrintNodeFullPath(node, text), text);
  if (mib_.PrintNodeModule(node, text)) {
    Value("Module:", true, text);
    *module = text;
  }
  EmptyLine();
  PrintNeighbours(node);
  Value("Numerical syntax:", mib_.PrintNodeNumericalSyntax(node, text), text);
  Value("Base syntax:", mib_.PrintNodeBaseSyntax(node, text), text);
  Value("Composed syntax:", mib_.PrintNodeComposedSyntax(node, text), text);
  bool warning = false;
  if (mib_.PrintNodeStatus(node, text, warning))
    Item("Status:", text, {}, nullptr, warning ? kValueError : 0);
  {
    const bool ok = mib_.PrintNodeMaxAccess(node, text);
    const bool markOk = ok && mib_.PrintNodeMaxAccessUnixFormat(node, mark);
    Access("Max access:", ok, text, markOk, mark);
  }
  bool good = true;
  if (mib_.PrintNodeLastUpdated(node, text, good)) {
    if (good)
      Item("Last updated:", text, {}, nullptr, 0);
    else
      Item("Last updated:", text, " (Bad UTC time format)", nullptr, kValueError | kValueNoEnd);
  }
  List("Size list:", mib_.PrintNodeSyntaxSizes(node, list), list);
  List("Value list:", mib_.PrintNodeSyntaxValues(node, list), list);
  List("Sequences:", mib_.PrintNodeSequences(node, list), list);
  List("Indexes:", mib_.PrintNodeIndexes(node, list), list);
  List("Augments:", mib_.PrintNodeAugments(node, list), list);
  List("Default values:", mib_.PrintNodeDefVals(node, list), list);
  List("Objects:", mib_.PrintNodeObjects(node, list), list);
  List("Notifications:", mib_.PrintNodeNotifications(node, list), list);
  Text("Display hint:", mib_.PrintNodeDisplayHint(node, text), text);
  Text("Organization:", mib_.PrintNodeOrganization(node, text), text);
  Text("Contact:", mib_.PrintNodeContactInfo(node, text), text);
  Text("Product release:", mib_.PrintNodeProductRelease(node, text), text);
  Text("Units:", mib_.PrintNodeUnits(node, text), text);
  Text("Reference:", mib_.PrintNodeReference(node, text), text);
  PrintRevisions(node);
  if (kind == VLT_TYPE_MODULE_COMPLIANCE) PrintComplianceModules(node);
  if (kind == VLT_TYPE_AGENT_CAPABILITIES) PrintCapabilitiesModules(node);
  Text("Description:", mib_.PrintNodeDescription(node, text), text);
  Text("Comment:", mib_.PrintNodeComment(node, text), text);
}

void TNodeInfoText::PrintRevisions(hVltNode node) {
  TStringList dates, descriptions;
  if (!mib_.PrintNodeRevisions(node, dates, descriptions) || dates.Count() == 0) return;
  EmptyLine();
  for (int n = 0; n < dates.Count() && n < descriptions.Count(); ++n) {
    EmptyLine();
    Item(Numbered("Revision %d:", n + 1), {}, {}, nullptr, 0);
    runs_.back().paragraphEnd = true;
    EmptyLine();
    if (dates.Objects(n) != nullptr)
      Item("     Date:", dates[n], {}, nullptr, 0);
    else
      Item("     Date:", dates[n], " (Bad UTC time format)", nullptr, kValueError | kValueNoEnd);
    TextItem("     Description:", descriptions[n], false);
  }
}

void TNodeInfoText::PrintElementSyntaxes(hVltList element) {
  std::string text;
  TStringList list;
  Value("          Numerical syntax:", mib_.PrintNodeNumericalSyntax(nullptr, text, element), text);
  Value("          Base syntax:", mib_.PrintNodeBaseSyntax(nullptr, text, element), text);
  Value("          Composed syntax:", mib_.PrintNodeComposedSyntax(nullptr, text, element), text);
  List("          Size list:", mib_.PrintNodeSyntaxSizes(nullptr, list, element), list);
  List("          Value list:", mib_.PrintNodeSyntaxValues(nullptr, list, element), list);
  Value("          Numerical write syntax:",
        mib_.PrintNodeNumericalSyntax(nullptr, text, element, kWriteSyntax), text);
  Value("          Base write syntax:", mib_.PrintNodeBaseSyntax(nullptr, text, element, kBaseWriteSyntax),
        text);
  Value("          Composed write syntax:",
        mib_.PrintNodeComposedSyntax(nullptr, text, element, kWriteSyntax), text);
  List("          WSize list:", mib_.PrintNodeWriteSyntaxSizes(nullptr, list, element), list);
  List("          WVal. list:", mib_.PrintNodeWriteSyntaxVals(nullptr, list, element), list);
}

void TNodeInfoText::PrintComplianceModules(hVltNode node) {
  TStringList modules;
  if (!mib_.PrintNodeMcModules(node, modules) || modules.Count() == 0) return;
  EmptyLine();
  Item("Modules:", {}, {}, nullptr, 0);
  runs_.back().paragraphEnd = true;
  for (int n = 0; n < modules.Count(); ++n) {
    auto *clause = static_cast<hVltList>(modules.Objects(n));
    EmptyLine();
    Value(Numbered("  %d. Module name:", n + 1), true, std::string(LeftTrimmed(modules[n])));
    TStringList groups, components, kinds;
    List("      Mand. groups:", mib_.PrintNodeMcMandatoryGroups(clause, groups), groups);
    if (!mib_.PrintNodeMcComponents(clause, components, kinds) || components.Count() == 0) continue;
    EmptyLine();
    Item("      Components:", {}, {}, nullptr, 0);
    runs_.back().paragraphEnd = true;
    EmptyLine();
    for (int m = 0; m < components.Count() && m < kinds.Count(); ++m) {
      if (m > 0) EmptyLine();
      auto *component = static_cast<hVltList>(components.Objects(m));
      const auto kind = static_cast<int>(reinterpret_cast<intptr_t>(kinds.Objects(m)));
      Value(Numbered("      %d. Type:", m + 1), true, components[m]);
      std::string text, mark;
      if (kind == kComponentGroup) Value("          Group:", mib_.PrintNodeMcGroup(component, text), text);
      if (kind == kComponentObject) {
        Value("          Object:", mib_.PrintNodeMcGroup(component, text), text);
        PrintElementSyntaxes(component);
        const bool ok = mib_.PrintNodeMinAccess(nullptr, text, component);
        const bool markOk = ok && mib_.PrintNodeMinAccessUnixFormat(nullptr, mark, component);
        Access("          Min access:", ok, text, markOk, mark);
      }
      Text("          Descript.:", mib_.PrintNodeDescription(nullptr, text, component), text, false);
    }
  }
}

void TNodeInfoText::PrintCapabilitiesModules(hVltNode node) {
  TStringList modules;
  if (!mib_.PrintNodeAcModules(node, modules) || modules.Count() == 0) return;
  EmptyLine();
  Item("Modules:", {}, {}, nullptr, 0);
  runs_.back().paragraphEnd = true;
  for (int n = 0; n < modules.Count(); ++n) {
    auto *clause = static_cast<hVltList>(modules.Objects(n));
    EmptyLine();
    Value(Numbered("  %d. Supports:", n + 1), true, ConvertMultilineText(LeftTrimmed(modules[n])));
    TStringList includes, variations;
    List("      Includes:", mib_.PrintNodeAcIncludes(clause, includes), includes);
    if (!mib_.PrintNodeAcVariations(clause, variations) || variations.Count() == 0) continue;
    EmptyLine();
    Item("      Variations:", {}, {}, nullptr, 0);
    runs_.back().paragraphEnd = true;
    for (int m = 0; m < variations.Count(); ++m) {
      if (m > 0) EmptyLine();
      auto *variation = static_cast<hVltList>(variations.Objects(m));
      Value(Numbered("      %d. Variation:", m + 1), true, ConvertMultilineText(LeftTrimmed(variations[m])));
      PrintElementSyntaxes(variation);
      std::string text, mark;
      TStringList list;
      const bool ok = mib_.PrintNodeAccess(nullptr, text, variation);
      const bool markOk = ok && mib_.PrintNodeAccessUnixFormat(nullptr, mark, variation);
      Access("          Access:", ok, text, markOk, mark);
      List("          Creations:", mib_.PrintNodeCreations(nullptr, list, variation), list);
      List("          Def. value:", mib_.PrintNodeDefVals(nullptr, list, variation), list);
      Text("          Descript.:", mib_.PrintNodeDescription(nullptr, text, variation), text, false);
    }
  }
}

void TNodeInfoText::PrintTrapType(hVltNode node, std::string *module) {
  std::string text;
  TStringList list;
  Value("Name:", mib_.PrintNodeName(node, text), text);
  Value("Type:", mib_.PrintNodeType(node, text), text);
  Value("Number:", mib_.PrintNodeTrapNumber(node, text), text);
  if (mib_.PrintNodeModule(node, text)) {
    Value("Module:", true, text);
    *module = text;
  }
  Value("Enterprise:", mib_.PrintNodeTrapEnterprise(node, text), text);
  List("Variables:", mib_.PrintNodeVariables(node, list), list);
  Text("Reference:", mib_.PrintNodeReference(node, text), text);
  Text("Description:", mib_.PrintNodeDescription(node, text), text);
  Text("Comment:", mib_.PrintNodeComment(node, text), text);
}

bool TNodeInfoText::PrintModule(const std::string &module, bool loadedForTheMoment) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (module.empty() || !VltGetModuleInfo(module.c_str(), &info)) return false;
  const DWORD flags = info.flags;
  Value("Name:", true, info.name);
  Value("Root OID:", true, info.rootOid);
  Value("Module conforms to:", true,
        flags & kModuleSmiV1   ? "SMI specification version 1"
        : flags & kModuleSmiV2 ? "SMI specification version 2"
                               : "SMI specification information not available");
  Value("Loaded:", true, (flags & kModuleLoaded) && !loadedForTheMoment ? "Yes" : "No");
  Value("Description info.:", true,
        flags & kModuleNoDescriptions ? "Suppressed from database" : "In database");
  Value("Global sequences:", true,
        flags & kModuleGlobalSequences ? "In database" : "Suppressed from database");
  Value("Nodes:", true, std::to_string(info.linkedNodes));
  Value("Database version:", true, std::to_string(info.version));
  Value("Path:", true, info.path);
  const unsigned size = info.fileSizeLow;
  char sizeText[96];
  std::snprintf(sizeText, sizeof sizeText, "%u k %u bytes (%u bytes)", size / 1024, size % 1024, size);
  Value("Size:", true, sizeText);
  return true;
}
