// Module and global-definition reports.
#include "module_reports.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>

#include "node_formatters.h"

namespace sluice {

namespace {

constexpr char kModuleIndent[] = "    ";
constexpr DWORD kEntryLength = 1024;

using EnumFunction = BOOL (*)(int, char *, DWORD);

// A fixed text field of a library record, which may fill its array.
std::string Field(const char *text, size_t size) {
  return std::string(text, strnlen(text, size));
}

// Entries of one of the library's enumerations, from index 1 while it answers.
void ForEachEntry(EnumFunction enumerate, const std::function<bool(int, const char *)> &visit) {
  char entry[kEntryLength];
  for (int index = 1;; ++index) {
    memset(entry, 0, sizeof entry);
    if (!enumerate(index, entry, kEntryLength - 1)) break;
    if (!visit(index, entry)) break;
  }
}

// Starts a global-definition enumeration over MODULE (null: every loaded module).
bool StartEnumeration(EnumFunction enumerate, const char *module) {
  if (!module) return enumerate(0, nullptr, 0);
  std::vector<char> text(module, module + strlen(module) + 1);
  return enumerate(0, text.data(), static_cast<DWORD>(text.size()));
}

class EngineOid {
 public:
  ~EngineOid() { (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid_); }
  smiOID *Get() { return &oid_; }

 private:
  smiOID oid_{0, nullptr};
};

}  // namespace

void ListRegisteredModules() {
  printf("\n\nRegistered modules:\n");
  char first[kEntryLength] = "";
  (void)VltEnumRegisteredModule(0, first, kEntryLength - 1);
  ForEachEntry(VltEnumRegisteredModule, [](int index, const char *name) {
    printf("\n%d: %s", index, name);
    return true;
  });
  (void)VltEnumRegisteredModule(-1, first, kEntryLength - 1);
}

// The engine is started by the library's first call, so the enumeration is
// started before the test OID is converted; should the conversion still
// fail, the modules are compared with an empty OID.
void ListModulesContainingTestOid() {
  char first[kEntryLength] = "";
  (void)VltEnumRegisteredModule(0, first, kEntryLength - 1);
  EngineOid oid;
  (void)SnmpStrToOid("1.3.6.1.2.1.1.3", oid.Get());
  printf("\n\nModules containing '1.3.6.1.2.1.1.3.0':\n");
  ForEachEntry(VltEnumRegisteredModule, [&oid](int index, const char *name) {
    DWORD found = 0, match = 0;
    if (!VltFeetchModuleOid(name, 3, oid.Get(), &found, &match)) return false;
    printf("\n%d: %s %d %d", index, name, static_cast<int>(found), static_cast<int>(match & 0xFFFF));
    return true;
  });
  (void)VltEnumRegisteredModule(-1, first, kEntryLength - 1);
}

namespace {

void PrintTestLine(const char *module) {
  EngineOid root, last;
  DWORD flags = 0;
  if (VltFeetchModuleRootOid(module, root.Get(), last.Get(), &flags)) {
    printf("Test!!! mi = %s, l1=%d, l2=%d", module, static_cast<int>(root.Get()->len),
           static_cast<int>(last.Get()->len));
  } else {
    printf("Test failed!!!");
  }
}

void PrintModuleSources(const char *module) {
  const char *in = kModuleIndent;
  std::string text;
  if (ReadModuleString(module, VLT_MODULE_SOURCE_NAME, &text))
    printf("\r\n%sSource file name: %s", in, text.c_str());
  if (ReadModuleString(module, VLT_MODULE_SOURCE_PATH, &text))
    printf("\r\n%sSource file path: %s", in, text.c_str());
  LONG checksum = 0;
  if (VltGetModuleInt(module, VLT_MODULE_CHECKSUM, &checksum)) {
    printf("\r\n%sSource file checksum: 0x%08x", in, static_cast<unsigned>(checksum));
  }
  if (ReadModuleString(module, VLT_MODULE_FIRST_COMMENT, &text))
    printf("\r\n%sHead comment: %s", in, text.c_str());
  if (ReadModuleString(module, VLT_MODULE_LAST_COMMENT, &text))
    printf("\r\n%sTail comment: %s", in, text.c_str());
}

}  // namespace

bool PrintModuleInfo(const char *module) {
  PrintTestLine(module);
  VltModuleInfo info{};
  info.dwSize = 1380;
  bool full = VltGetModuleInfo(module, &info);
  if (!full) {
    info = VltModuleInfo{};
    info.dwSize = 1300;
    if (!VltGetModuleInfo(module, &info)) return false;
  }
  const char *in = kModuleIndent;
  printf("\r\n%sIdentity: %s", in, Field(info.name, sizeof info.name).c_str());
  printf("\r\n%sRoot OID: %s", in, Field(info.rootOid, sizeof info.rootOid).c_str());
  if (full) printf("\r\n%sLast OID: %s", in, Field(info.lastOid, sizeof info.lastOid).c_str());
  if (info.flags & 0x10)
    printf("\r\n%sModule conforms to: SMI specification version 1", in);
  else if (info.flags & 0x20)
    printf("\r\n%sModule conforms to: SMI specification version 2", in);
  else
    printf("\r\n%sModule conforms to: SMI specification information not available", in);
  printf("\r\n%sLoaded: %s", in, (info.flags & 0x01) ? "Yes" : "No");
  printf("\r\n%sDescription info in database: %s", in, (info.flags & 0x02) ? "No" : "Yes");
  printf("\r\n%sGlobal sequences: %s", in, (info.flags & 0x04) ? "Yes" : "No");
  printf("\r\n%sNodes: %d", in, static_cast<int>(info.linkedNodes));
  printf("\r\n%sVersion: %d", in, static_cast<int>(info.version));
  printf("\r\n%sPath: %s", in, Field(info.path, sizeof info.path).c_str());
  if (info.created != 0) {
    printf("\r\n%sCreation date: %s (%d)", in, Field(info.createdText, sizeof info.createdText).c_str(),
           static_cast<int>(info.created));
  }
  uint64_t size = (static_cast<uint64_t>(info.fileSizeHigh) << 32) | info.fileSizeLow;
  printf("\r\n%sSize: %" PRIu64 " k %" PRIu64 " bytes (%" PRIu64 " bytes)", in, size / 1024, size % 1024,
         size);
  PrintModuleSources(module);
  return true;
}

void PrintModuleInformation(const std::vector<const char *> &names) {
  printf("\n\n  Loaded module%s information:", names.size() == 1 ? "" : "s");
  int number = 0;
  for (const char *name : names) {
    printf("\n\n   %d: %s\n", ++number, name);
    if (!PrintModuleInfo(name)) printf("\n    Module info not available.\n");
  }
}

namespace {

using EntrySuffix = std::string (*)(const char *fullName);

void ListDefinitions(const char *heading, EnumFunction enumerate, const char *module, EntrySuffix suffix) {
  printf("%s", heading);
  if (module) printf(" in module %s", module);
  printf(":\n");
  if (!StartEnumeration(enumerate, module)) {
    printf("\n    None.");
    return;
  }
  int printed = 0;
  ForEachEntry(enumerate, [&](int index, const char *entry) {
    TextBuffer text(kEntryLength);
    text.Set(entry);
    if (suffix) text.Append(suffix(entry));
    printf("\n  %2d: %s", index, text.c_str());
    ++printed;
    return true;
  });
  if (printed == 0) printf("\n    None.");
}

// " (enterprise, number)" of a trap (128 bytes at most).
std::string TrapSuffix(const char *fullName) {
  hVltNode node = VltMapStrToNode(fullName);
  if (!node) return std::string();
  TextBuffer suffix(128);
  suffix.Append(" (");
  TextBuffer value(kFieldSize);
  if (FormatEnterprise(node, value)) suffix.Append(value.Text());
  suffix.Append(", ");
  if (FormatTrapNumber(node, value)) suffix.Append(value.Text());
  suffix.Append(")");
  return suffix.Text();
}

// " (base syntax, composed syntax)" of a type assignment (128 bytes at most).
std::string TypeAssignmentSuffix(const char *fullName) {
  hVltNode node = VltMapStrToNode(fullName);
  if (!node) return std::string();
  TextBuffer suffix(128);
  suffix.Append(" (");
  std::string base;
  if (ReadNodeString(node, VLT_ITEM_BASE_SYNTAX, kFieldSize, &base)) suffix.Append(base);
  suffix.Append(", ");
  suffix.Append(ReadStringAsLeft(Target{node, nullptr}, VLT_ITEM_SYNTAX, kFieldSize));
  suffix.Append(")");
  return suffix.Text();
}

}  // namespace

void ListSequences(const char *module) {
  ListDefinitions("\n\n  Sequences", VltEnumSequence, module, nullptr);
}
void ListTraps(const char *module) {
  ListDefinitions("\n\n  Traps", VltEnumTrap, module, TrapSuffix);
}
void ListTextualConventions(const char *module) {
  ListDefinitions("\n\n  Textual conventions", VltEnumTextualConvention, module, nullptr);
}
void ListTypeAssignments(const char *module) {
  ListDefinitions("\n\n  Type assignments", VltEnumTypeAssignments, module, TypeAssignmentSuffix);
}

namespace {

// The name under which the library finds a global definition: "M.N" becomes
// "M" INFIX ".N", a bare "N" becomes PREFIX "N". A full name as the lists
// give it ("M" INFIX "." "N") is already that name and is taken unchanged.
std::string LookupName(const char *name, const char *infix, const char *prefix) {
  TextBuffer lookup(kFieldSize);
  if (strstr(name, (std::string(infix) + ".").c_str())) {
    lookup.Append(name);
    return lookup.Text();
  }
  const char *dot = strchr(name, '.');
  if (dot) {
    lookup.Append(std::string_view(name, static_cast<size_t>(dot - name)));
    lookup.Append(infix);
    lookup.Append(dot);
  } else {
    lookup.Append(prefix);
    lookup.Append(name);
  }
  return lookup.Text();
}

struct DefinitionLine {
  const char *label;
  std::function<void(hVltNode, TextBuffer &)> render;
};

void TextOrNotAvailable(hVltNode node, int item, TextBuffer &out) {
  std::string text;
  out.Set(ReadNodeString(node, item, kFieldSize, &text) ? text : std::string(kNotAvailable));
}

const DefinitionLine kName{"Name",
                           [](hVltNode n, TextBuffer &o) { TextOrNotAvailable(n, VLT_ITEM_NAME, o); }};
const DefinitionLine kNumber{"Number", [](hVltNode n, TextBuffer &o) { (void)FormatTrapNumber(n, o); }};
const DefinitionLine kModule{"Module",
                             [](hVltNode n, TextBuffer &o) { TextOrNotAvailable(n, VLT_ITEM_MODULE, o); }};
const DefinitionLine kType{"Type", [](hVltNode n, TextBuffer &o) { (void)FormatNodeKind(n, o); }};
const DefinitionLine kSyntaxCode{"Numerical syntax", [](hVltNode n, TextBuffer &o) {
                                   (void)FormatSyntaxCode(Target{n, nullptr}, o);
                                 }};
const DefinitionLine kBase{"Base syntax",
                           [](hVltNode n, TextBuffer &o) { TextOrNotAvailable(n, VLT_ITEM_BASE_SYNTAX, o); }};
const DefinitionLine kComposed{"Composed syntax", [](hVltNode n, TextBuffer &o) {
                                 o.Set(ReadStringAsLeft(Target{n, nullptr}, VLT_ITEM_SYNTAX, kFieldSize));
                               }};
const DefinitionLine kStatus{"Status", [](hVltNode n, TextBuffer &o) { (void)FormatStatus(n, o); }};
const DefinitionLine kEnterprise{"Enterprise",
                                 [](hVltNode n, TextBuffer &o) { (void)FormatEnterprise(n, o); }};
const DefinitionLine kVariables{"Variables",
                                [](hVltNode n, TextBuffer &o) { (void)FormatTrapVariables(n, o); }};
const DefinitionLine kSizes{"Size list", [](hVltNode n, TextBuffer &o) {
                              (void)FormatSizeList(Target{n, nullptr}, o);
                            }};
const DefinitionLine kValues{"Value list", [](hVltNode n, TextBuffer &o) {
                               (void)FormatValueList(Target{n, nullptr}, o);
                             }};
const DefinitionLine kHint{"Display hint", [](hVltNode n, TextBuffer &o) { (void)FormatDisplayHint(n, o); }};
const DefinitionLine kReference{"Reference", [](hVltNode n, TextBuffer &o) { (void)FormatReference(n, o); }};
const DefinitionLine kLine{"MIB source line", [](hVltNode n, TextBuffer &o) {
                             o.Set(SourceLineText(Target{n, nullptr}));
                           }};
const DefinitionLine kDescription{"Description",
                                  [](hVltNode n, TextBuffer &o) { (void)FormatDescription(n, o); }};
const DefinitionLine kComment{"Comment", [](hVltNode n, TextBuffer &o) { (void)FormatComment(n, o); }};

void PrintDefinition(const char *name, const std::string &lookup,
                     const std::vector<const DefinitionLine *> &lines) {
  printf("\n\n  Node info for %s", name);
  hVltNode node = VltMapStrToNode(lookup.c_str());
  if (!node) {
    printf(" ... FAILED");
    return;
  }
  printf("\n");
  for (const DefinitionLine *line : lines) {
    TextBuffer text(kFieldSize);
    line->render(node, text);
    printf("\n%s%s: %s", kModuleIndent, line->label, text.c_str());
  }
}

}  // namespace

void PrintSequences(const std::vector<const char *> &names) {
  for (const char *name : names) {
    printf("\n\n  Sequence %s", name);
    hVltNode node = VltMapStrToNode(LookupName(name, ".SmiSequence", "SmiSequence.").c_str());
    if (!node) {
      printf(" ... FAILED");
      continue;
    }
    TextBuffer members(kFieldSize);
    (void)FormatSequenceMembers(node, members);
    printf("%s", members.c_str());
  }
}

void PrintTraps(const std::vector<const char *> &names) {
  const std::vector<const DefinitionLine *> lines = {&kName,        &kNumber,    &kModule,    &kType,
                                                     &kEnterprise,  &kVariables, &kReference, &kLine,
                                                     &kDescription, &kComment};
  for (const char *name : names)
    PrintDefinition(name, LookupName(name, ".SmiTrapType", "SmiTrapType."), lines);
}

void PrintTextualConventions(const std::vector<const char *> &names) {
  const std::vector<const DefinitionLine *> lines = {
      &kName,  &kModule, &kType, &kSyntaxCode, &kBase, &kComposed,    &kStatus,
      &kSizes, &kValues, &kHint, &kReference,  &kLine, &kDescription, &kComment};
  // "*" entries stand for every textual convention of the loaded modules,
  // printed after the names given explicitly.
  std::vector<std::string> all;
  for (const char *name : names) {
    if (strcmp(name, "*") != 0) continue;
    char empty[1] = "";
    if (!VltEnumTextualConvention(0, empty, 1)) continue;
    ForEachEntry(VltEnumTextualConvention, [&all](int, const char *entry) {
      all.emplace_back(entry);
      return true;
    });
  }
  auto print = [&lines](const char *name) {
    PrintDefinition(name, LookupName(name, ".SmiTextualConvention", "SmiTextualConvention."), lines);
  };
  for (const char *name : names) {
    if (strcmp(name, "*") != 0) print(name);
  }
  for (const std::string &name : all) print(name.c_str());
}

void PrintTypeAssignments(const std::vector<const char *> &names) {
  const std::vector<const DefinitionLine *> lines = {&kName,     &kModule, &kType,   &kSyntaxCode, &kBase,
                                                     &kComposed, &kSizes,  &kValues, &kLine};
  for (const char *name : names) {
    PrintDefinition(name, LookupName(name, ".SmiTypeAssignment", "SmiTypeAssignment."), lines);
  }
}

}  // namespace sluice
