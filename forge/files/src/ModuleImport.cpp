// Compiled modules into documents: the conversion of database nodes into
// components, SYNTAX resolution against the document's type list, and the
// placement of the converted components by OID or trap number.
#include "forgefiles/ModuleImport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/SmiUtcTime.h"
#include "forgemodel/TypeComponents.h"
#include "forgemodel/VaultLookups.h"
#include "platform/ascii_case.h"
#include "smidb/smidb_format.h"

namespace forge {

namespace {

// The first read of a database text and, for texts that cannot tell their
// size, the larger one after it.
constexpr DWORD kSmallTry = 256;
constexpr DWORD kFirstTry = 5120;
// The numerical syntax of a SEQUENCE type (ASN.1 tag 0x30).
constexpr int kSyntaxSequence = 48;

// Replaces up to three "%s" marks, in order; any other percent sign is copied as it stands. The
// inserted texts are not scanned again, so a "%s" inside a name stays as written.
std::string Format(const char *pattern, const std::string &a, const std::string &b = {},
                   const std::string &c = {}) {
  std::string out;
  const std::string *args[] = {&a, &b, &c};
  int next = 0;
  for (const char *p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 3) {
      out += *args[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A text the database said needs LENGTH bytes, read into a buffer one byte
// larger than that.
bool ReadWholeText(const std::function<BOOL(DWORD *length, char *buffer)> &get, DWORD length,
                   std::string *text) {
  // For a length of 700 the buffer has 701 zeroed bytes. The strnlen calls below stop at the
  // buffer's end, so a missing terminator does not lead past it.
  std::vector<char> buffer(length + 1, '\0');
  DWORD second = length + 1;
  if (!get(&second, buffer.data())) {
    if (VltGetLastError() != VLT_ERR_TRUNCATED) return false;
    // The text grew between the reads: what the buffer holds, marked.
    *text = std::string(buffer.data(), strnlen(buffer.data(), buffer.size())) + "\r\nTRUNCATED!";
    return true;
  }
  text->assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  return true;
}

// On failure the text keeps its former value. Callers that reuse one string for several clauses
// must therefore look at the result before using it.
bool NodeText(hVltNode node, int item, std::string *text) {
  return ReadDatabaseText([&](DWORD *l, char *b) { return VltGetNodeString(node, item, l, b); }, text);
}
bool ElementText(hVltList element, int item, std::string *text) {
  return ReadDatabaseText([&](DWORD *l, char *b) { return VltGetListElementString(element, item, l, b); },
                          text);
}
// A long text of a node, normalised; absent texts give false.
bool NodeLongText(hVltNode node, int item, std::string *text) {
  if (!NodeText(node, item, text)) return false;
  *text = NormalizeImportedText(*text);
  return true;
}
// The value is left alone on failure, so the caller's initial value serves as the default for an
// optional item.
bool NodeInt(hVltNode node, int item, int *value) {
  LONG v = 0;
  if (!VltGetNodeInt(node, item, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}
bool ElementInt(hVltList element, int item, int *value) {
  LONG v = 0;
  if (!VltGetListElementInt(element, item, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

// The elements of a node's (or element's) list; absent lists give none.
// false when the first element's list kind is not the one expected.
bool ListElements(hVltList list, int kind, std::vector<hVltList> *out) {
  // Emptied before any test, so a vector reused from an earlier list holds nothing after a
  // failure, and a loop over it has no rounds.
  out->clear();
  if (list == nullptr) return true;
  int first = 0;
  // Only the first element is asked for its kind; the ones after it are taken to share it.
  if (!ElementInt(list, VLT_ELEM_KIND, &first) || first != kind) return false;
  for (hVltList e = list; e != nullptr; e = VltFindNextListElement(e)) out->push_back(e);
  return true;
}
// A failed call and an absent list both come out as null, which ListElements takes as a list
// without elements. A node lacking an optional clause thus still imports.
hVltList NodeList(hVltNode node, int code) {
  hVltList list = nullptr;
  return VltGetNodeList(node, code, &list) ? list : nullptr;
}
hVltList ElementList(hVltList element, int code) {
  hVltList list = nullptr;
  return VltGetListElementList(element, code, &list) ? list : nullptr;
}
// The names (string 2, or another item) of a list's elements.
bool ListNames(hVltList list, int kind, int item, const std::function<void(const char *)> &add) {
  // Names go to the callback as they are read, so when one cannot be read the earlier ones have
  // already been added. The callers that fail on this drop the whole component.
  std::vector<hVltList> elements;
  if (!ListElements(list, kind, &elements)) return false;
  for (hVltList e : elements) {
    std::string name;
    if (!ElementText(e, item, &name)) return false;
    add(name.c_str());
  }
  return true;
}

// DEFVAL: the value texts joined with ", ", the last element's value kind.
bool ReadDefVal(hVltList list, std::string *text, int *kind) {
  // Unlike ListNames, an absent or empty list gives false here, so that a component without a
  // DEFVAL is not given one. Values "a" and "b" give "a, b". The text may be half built when a
  // later element fails, so it counts only when the result is true.
  std::vector<hVltList> elements;
  if (list == nullptr || !ListElements(list, 33, &elements) || elements.empty()) return false;
  text->clear();
  for (hVltList e : elements) {
    std::string value;
    int form = 0;
    if (!ElementText(e, VLT_ELEM_NAME, &value) || !ElementInt(e, VLT_ELEM_DEFVAL_FORM, &form)) return false;
    if (!text->empty()) *text += ", ";
    *text += value;
    *kind = DefvalKindFromDatabase(form);
  }
  return true;
}

bool KindAllowedIn(int kind, int version) {
  // This relies on the numeric order of the kinds: those from kKindModuleIdentity through
  // kKindTextualConvention are refused in SMIv1. A new kind's number therefore decides whether
  // SMIv1 documents accept it.
  if (version == kSmiV1) return kind < kKindModuleIdentity || kind > kKindTextualConvention;
  if (version == kSmiV2) return kind != kKindTrap;
  return true;
}

// Constructs without an infix have no look-up of this sort, and ImportByName returns 0 for them.
const char *ByNameInfix(int construct) {
  switch (construct) {
    case kDbTrapType:
      return ".SmiTrapType.";
    case kDbTextualConvention:
      return ".SmiTextualConvention.";
    case kDbTypeAssignment:
      return ".SmiTypeAssignment.";
    default:
      return nullptr;
  }
}

// The name part of an enumerated "MODULE.SmiKind.NAME".
std::string LastPart(const std::string &qualified) {
  // The last dot counts, since the module part may have dots of its own when it is the load name
  // of a database file. "A.SmiTrapType.linkDown" gives "linkDown", and a text without a dot comes
  // back whole.
  size_t dot = qualified.rfind('.');
  return dot == std::string::npos ? qualified : qualified.substr(dot + 1);
}

// The entries of one of the database's enumerations that belong to the
// module: index 0 builds the list for the module named in the buffer, the
// entries follow from index 1.
// A load name that names a compiled database file rather than a registered module.
bool IsDatabaseFileName(const std::string &module) {
  // The comparison ignores case, and the size test makes sure that eight characters are there to
  // compare.
  return module.size() >= 8 && kx::AsciiCaseCompareN(module.c_str(), "SmiFile:", 8) == 0;
}

// The top of the database's OID tree, reached from the node of OID 1 (iso):
// by its number, since the first look-up by name indexes every name loaded.
// The order of two OIDs, arc by arc and then by length, as the engine
// compares them (without a call into it for each sibling of a placement);
// false when either is empty.
bool CompareOids(const smiOID &x, const smiOID &y, int *result) {
  if (x.len == 0 || y.len == 0 || x.ptr == nullptr || y.ptr == nullptr) return false;
  for (smiUINT32 i = 0, n = std::min(x.len, y.len); i < n; ++i) {
    if (x.ptr[i] != y.ptr[i]) {
      *result = x.ptr[i] > y.ptr[i] ? 1 : -1;
      return true;
    }
  }
  *result = x.len < y.len ? -1 : x.len == y.len ? 0 : 1;
  return true;
}

// The first of the tree's top-level nodes. Any root the tree holds leads to
// them: iso for most modules, but a module whose every node has an unknown
// parent holds only the compiler's root 8 of unlinked nodes.
hVltNode TopOfTree() {
  // Whichever arc is found, climbing to a node without a parent and then back to the first sibling
  // gives the same kind of start, from which a walk by child and next sibling reaches all the
  // roots that follow.
  for (smiUINT32 arc : {1u, 0u, 2u, 8u}) {
    smiOID oid{1, &arc};
    hVltNode node = VltMapOidToNode(&oid);
    if (node == nullptr) continue;
    while (VltFindNodeParent(node) != nullptr) node = VltFindNodeParent(node);
    while (VltFindNodePrevSibling(node) != nullptr) node = VltFindNodePrevSibling(node);
    return node;
  }
  return nullptr;
}

// The buffer serves both ways: the module name goes in with the call for index 0, and each later
// call overwrites it with an entry. The names come back with their module and kind parts still on
// them.
std::vector<std::string> ModuleEntries(BOOL (*enumerate)(int, char *, DWORD), const std::string &module) {
  std::vector<std::string> names;
  std::vector<char> buffer(1024, '\0');
  // One byte is left for the terminator, which the zeroed buffer already holds.
  module.copy(buffer.data(), std::min(module.size(), buffer.size() - 1));
  if (!enumerate(0, buffer.data(), static_cast<DWORD>(buffer.size()))) return names;
  // The dot belongs to the prefix so that entries of a module named "ABC-MIB2" are not taken for
  // those of "ABC-MIB".
  std::string prefix = module + ".";
  for (int i = 1; enumerate(i, buffer.data(), static_cast<DWORD>(buffer.size())); ++i)
    if (std::strncmp(buffer.data(), prefix.c_str(), prefix.size()) == 0) names.emplace_back(buffer.data());
  return names;
}

}  // namespace

// Reads a text of unknown length in up to three calls. The length variable goes in as the buffer's
// size and may come back as the size needed. False means that the text is absent or cannot be
// read, and the caller's string is then unchanged.
bool ReadDatabaseText(const std::function<BOOL(DWORD *length, char *buffer)> &get, std::string *text) {
  // Most texts are short: a small first try on the stack, since the database
  // clears the whole rest of the buffer it is given. A longer text reports
  // its size and is read again into a buffer of exactly that size.
  char small[kSmallTry];
  small[0] = '\0';
  DWORD length = kSmallTry;
  if (get(&length, small)) {
    text->assign(small, strnlen(small, kSmallTry));
    return true;
  }
  // Kept in a variable because several tests below need it, and a further database call may set
  // another error.
  const DWORD error = VltGetLastError();
  if (error == VLT_ERR_NO_INFORMATION || error == VLT_ERR_ELEMENT_NO_INFO || error == VLT_ERR_BAD_NODE ||
      error == VLT_ERR_BAD_ELEMENT)
    return false;  // absent whatever the buffer's size
  // A length above the size offered is taken as the size needed. If it did not grow, the database
  // has not told the size, and the fixed larger try follows.
  if (error == VLT_ERR_TRUNCATED && length > kSmallTry) return ReadWholeText(get, length, text);
  // Texts that do not tell their size (an OID's numbers) get the large try.
  char first[kFirstTry];
  first[0] = '\0';
  length = kFirstTry;
  if (get(&length, first)) {
    text->assign(first, strnlen(first, kFirstTry));
    return true;
  }
  // The same rule as after the small try: a third read makes sense only when the text was cut and
  // the length now exceeds what was offered.
  if (VltGetLastError() != VLT_ERR_TRUNCATED || length <= kFirstTry) return false;
  return ReadWholeText(get, length, text);
}

// Takes the shared indentation off the lines after the first and ends lines with CR LF. The first
// later line that is not blank sets the indentation: "Top", "    a", "      b", "  c" become
// "Top", "a", "  b", "c". Line "b" keeps its two extra blanks, and "c" loses only the two it has.
std::string NormalizeImportedText(const std::string &text) {
  // One pass over the lines; a line ends at CR LF, LF CR, CR or LF.
  std::string out;
  // Room for some lone CR or LF ends growing into two characters. It is an estimate; the string
  // still grows when it falls short.
  out.reserve(text.size() + text.size() / 32 + 2);
  size_t indent = 0;
  bool counted = false;
  for (size_t start = 0, line = 0;; ++line) {
    // The text holds no NUL (it was read up to the first), so the C string
    // scan finds the line's end or the text's.
    const size_t end = start + std::strcspn(text.c_str() + start, "\r\n");
    const size_t size = end - start;
    // The first line stays as it is, blanks included, and does not set the indentation for the
    // others.
    if (line == 0) {
      out.append(text, start, size);
    } else {
      size_t blanks = 0;
      while (blanks < size && (text[start + blanks] == ' ' || text[start + blanks] == '\t')) ++blanks;
      size_t take;
      if (counted) {
        // A line with fewer blanks than the indentation loses just those, so no character of its
        // text is cut. A tab counts as one blank, the same as a space.
        take = std::min(indent, blanks);
      } else if (blanks == size) {
        take = size;  // blank-only lines before the first indented one lose their blanks
      } else {
        indent = take = blanks;
        counted = true;
      }
      out += "\r\n";
      out.append(text, start + take, size - take);
    }
    // Tested after the line has been added, so a text that ends in a line end gets a last empty
    // line and keeps its final CR LF.
    if (end == text.size()) break;
    start = end + 1;
    // The second character is skipped only when it is the other one of the pair: CR LF is one line
    // end, while LF LF is two and keeps the empty line between them.
    if (start < text.size() && text[start] == (text[end] == '\r' ? '\n' : '\r')) ++start;
  }
  return out;
}

// Without anyone to ask, a plain notice counts as acknowledged and a question as answered with
// yes. For the syntax warnings that means no further ones, and for an undetermined module it means
// SMIv2.
int ModuleImporter::Ask(const std::string &text, const char *caption, int icon, int buttons) {
  ForgeQuestions *questions = document_.Questions();
  if (questions == nullptr) return buttons == static_cast<int>(QuestionButtons::kOk) ? kAnswerOk : kAnswerYes;
  return questions->Ask(
      Question{text, caption, static_cast<QuestionIcon>(icon), static_cast<QuestionButtons>(buttons)});
}

void ModuleImporter::Report(const std::string &text, const char *caption, int icon) {
  Ask(text, caption, icon, static_cast<int>(QuestionButtons::kOk));
}

// Builds a SYNTAX from the node itself or, when an element is given, from that compliance item or
// variation. Gives 0 without touching *out when the name, a list or one of its entries cannot be
// read. It may also insert types into the document, through ResolveTypeName.
int ModuleImporter::ImportSyntax(hVltNode node, std::unique_ptr<CSyntax> *out, const std::string &module,
                                 hVltList element, bool write) {
  // SYNTAX and WRITE-SYNTAX are kept under separate item codes for the name, the ranges and the
  // enumeration; the rest of the work is the same for both.
  int nameCode = write ? 41 : 11, rangeCode = write ? 42 : 12, enumCode = write ? 43 : 13;
  std::string name;
  int numeric = 0;
  auto text = [&](int item, std::string *t) {
    return element != nullptr ? ElementText(element, item, t) : NodeText(node, item, t);
  };
  auto number = [&](int item, int *v) {
    return element != nullptr ? ElementInt(element, item, v) : NodeInt(node, item, v);
  };
  // One code is read twice, as a text for the type's name and as a number for the numerical
  // syntax. Where the clause is optional, callers take this failure to mean that it is absent.
  if (!text(nameCode, &name) || !number(nameCode, &numeric)) return 0;
  auto syntax = std::make_unique<CSyntax>();
  // These two are not looked up among the document's types. They keep their name with the position
  // -1.
  if (numeric == kSyntaxSequence || numeric == SNMP_SYNTAX_NULL) {
    syntax->Set(-1, kSyntaxSimple, name.c_str());
    *out = std::move(syntax);
    return 1;
  }
  int position = -1;
  std::string found;
  if (!ResolveTypeName(node, module, name, write, element, &position, &found)) return 0;
  // The kind starts as simple and changes below only when an enumeration or a range list is
  // present.
  syntax->Set(position, kSyntaxSimple, found.c_str());
  hVltList enums = element != nullptr ? ElementList(element, enumCode) : NodeList(node, enumCode);
  hVltList ranges = element != nullptr ? ElementList(element, rangeCode) : NodeList(node, rangeCode);
  std::vector<hVltList> items;
  // An enumeration takes precedence: when both lists are present, the ranges are not read.
  if (enums != nullptr) {
    if (!ListElements(enums, 23, &items)) return 0;
    for (hVltList e : items) {
      int n = 0;
      std::string label;
      if (!ElementInt(e, VLT_ELEM_NUMBER, &n) || !ElementText(e, VLT_ELEM_LABEL, &label)) return 0;
      syntax->AddEnum(label.c_str(), n);
    }
    syntax->SetKind(kSyntaxEnum);
  } else if (ranges != nullptr) {
    if (!ListElements(ranges, 22, &items)) return 0;
    for (hVltList e : items) {
      int low = 0, high = 0;
      if (!ElementInt(e, VLT_ELEM_LOWER, &low) || !ElementInt(e, VLT_ELEM_UPPER, &high)) return 0;
      syntax->AddRange(low, high);
    }
    syntax->SetKind(kSyntaxRange);
  }
  *out = std::move(syntax);
  return 1;
}

// Tries the type list, then the module's own type assignment or textual convention, then the base
// syntax named by the database, and at last INTEGER. Each path returns true; what was found is
// told by the position and by the name, which may differ from the one asked for.
bool ModuleImporter::ResolveTypeName(hVltNode node, const std::string &module, const std::string &name,
                                     bool write, hVltList element, int *position, std::string *found) {
  ComponentTree &tree = *document_.GetTreeView();
  *found = name;
  *position = tree.FindBaseTypeIndex(name);
  if (*position >= 0) return true;
  bool tcInV1 = false;
  // Importing the type resolves its own syntax through this same method, so definitions arrive
  // before their users. If A is based on B and neither is in the document, B is inserted during
  // the import of A, and A after it. The name is then looked up a second time.
  if (VltMapStrToNode((module + ".SmiTypeAssignment." + name).c_str()) != nullptr) {
    std::unique_ptr<CComponentNode> type;
    if (ImportByName(name, kDbTypeAssignment, &type, module, true)) {
      const CBrokenMibInfo *broken = document_.GetBrokenInfo();
      bool invalid = broken != nullptr && broken->IsBrokenType(name.c_str());
      // A type that the document's broken-item record lists goes to the folder for invalid types
      // if there is one, otherwise to the ordinary folder.
      ItemId folder = invalid && tree.GetInvalidTypeFolder() != kNoItem ? tree.GetInvalidTypeFolder()
                                                                        : tree.GetTaFolder();
      InsertAt(std::move(type), folder, kInsertLast);
    }
    *position = tree.FindBaseTypeIndex(name);
  } else if (VltMapStrToNode((module + ".SmiTextualConvention." + name).c_str()) != nullptr) {
    // Only an SMIv2 document takes the convention in. Otherwise its presence is just remembered,
    // to word the warning below, and the base syntax is used.
    if (document_.GetSmiVersion() == kSmiV2) {
      std::unique_ptr<CComponentNode> tc;
      if (ImportByName(name, kDbTextualConvention, &tc, module, true))
        InsertAt(std::move(tc), tree.GetTcFolder(), kInsertLast);
      *position = tree.FindBaseTypeIndex(name);
    } else {
      tcInV1 = true;
    }
  }
  if (*position >= 0) return true;
  std::string nodeName, oid;
  NodeText(node, VLT_ITEM_NAME, &nodeName);
  NodeText(node, VLT_ITEM_OID, &oid);
  if (warnMissing_) {
    const char *text =
        tcInV1
            ? "This is an SMIv1 MIB module. Its syntax '%s' for node '%s (%s)' is a TEXTUAL CONVENTION "
              "construct, "
              "which is available only in SMIv2. Syntax will be resolved to base syntax. Skip this warning "
              "message for all further syntaxes ?"
            : "Syntax '%s' for node '%s (%s)' was not found. Syntax will be resolved to base syntax. Skip "
              "this "
              "warning message for all further syntaxes that could not be located?";
    // Yes means that the warning is not to be shown again; on any other answer the next unresolved
    // type asks anew. Either way the resolution goes on.
    if (Ask(Format(text, name, nodeName, oid), "Syntax not found", static_cast<int>(QuestionIcon::kWarning),
            static_cast<int>(QuestionButtons::kYesNo)) == kAnswerYes)
      warnMissing_ = false;
  }
  std::string base;
  int baseCode = write ? 57 : 51;
  if (element != nullptr ? ElementText(element, baseCode, &base) : NodeText(node, baseCode, &base)) {
    *found = base;
    *position = tree.FindBaseTypeIndex(base);
  }
  // Reached when the base syntax is missing too or is not in the type list. The message suggests
  // the other SMI version, since the list of built-in types depends on the version chosen.
  if (*position < 0) {
    int version = document_.GetSmiVersion() == kSmiV1 ? 1 : 2;
    if (warnBase_) {
      char text[1024];
      std::snprintf(
          text, sizeof text,
          "Cannot find base syntax '%s' in syntax table. This is probably because Forge could not "
          "determine the SMI version of selected Vault database and you chose an incorrect SMI version. "
          "You are currently using SMI version %d. Try to use SMI version %d. Syntax will be set to "
          "default syntax (INTEGER). Skip this warning message for all further syntaxes that could not "
          "be resolved?",
          base.c_str(), version, version == 1 ? 2 : 1);
      if (Ask(text, "Incorrect SMI version", static_cast<int>(QuestionIcon::kWarning),
              static_cast<int>(QuestionButtons::kYesNo)) == kAnswerYes)
        warnBase_ = false;
    }
    *found = "INTEGER";
    *position = tree.FindBaseTypeIndex("INTEGER");
  }
  return true;
}

// Syntax, access and status are required, and so are readable index names. Description, reference,
// units and default value are optional and simply stay unset when absent.
bool ModuleImporter::ReadObjectType(hVltNode node, CComponentNode &component, const std::string &module) {
  auto &c = *ComponentAs<CObjectTypeComponent>(&component);
  std::unique_ptr<CSyntax> syntax;
  int access = 0, status = 0;
  if (!ImportSyntax(node, &syntax, module, nullptr, false) || !NodeInt(node, VLT_ITEM_ACCESS, &access) ||
      !NodeInt(node, VLT_ITEM_STATUS, &status))
    return false;
  // Set only after all three required items have been read, so a failure above leaves the
  // component without a partial set.
  c.SetSyntax(std::move(syntax));
  c.SetAccess(AccessFromDatabase(access));
  c.SetStatus(StatusFromDatabase(status));
  std::string text;
  if (NodeLongText(node, VLT_ITEM_DESCRIPTION, &text)) c.SetDescription(text.c_str());
  if (NodeLongText(node, VLT_ITEM_REFERENCE, &text)) c.SetReference(text.c_str());
  if (NodeText(node, VLT_ITEM_UNITS, &text)) c.SetUnits(text.c_str());
  int defvalKind = kDefValNone;
  // An empty default value is still a DEFVAL: it is stored with the empty mark set to 1. A missing
  // clause skips the call, so the two cases stay apart.
  if (ReadDefVal(NodeList(node, VLT_LIST_DEFVAL), &text, &defvalKind))
    c.SetDefVal(text.c_str(), defvalKind, text.empty() ? 1 : 0);
  std::vector<hVltList> items;
  if (!ListElements(NodeList(node, VLT_LIST_INDEX), 21, &items)) return false;
  for (hVltList e : items) {
    std::string name;
    int implied = 0;
    if (!ElementText(e, VLT_ELEM_NAME, &name)) return false;
    c.InsertIndex(name.c_str(), -1);
    // The component has a single IMPLIED mark for the whole index; one element with the value 1
    // sets it.
    if (ElementInt(e, VLT_ELEM_IMPLIED, &implied) && implied == 1) c.SetImplied(1);
  }
  if (!ListElements(NodeList(node, VLT_LIST_AUGMENTS), 32, &items)) return false;
  // The augmented row's name goes into the same list as index names. The augments mark, set only
  // here, tells how the list is to be read.
  for (hVltList e : items) {
    std::string name;
    if (!ElementText(e, VLT_ELEM_NAME, &name)) return false;
    c.InsertIndex(name.c_str(), -1);
    c.SetAugments(1);
  }
  return true;
}

namespace {

// Only the status is required. It is set before the texts are read, and an absent text leaves its
// field as it was.
bool ReadDescribed(hVltNode node, CDescribedComponent &c) {
  int status = 0;
  if (!NodeInt(node, VLT_ITEM_STATUS, &status)) return false;
  c.SetStatus(StatusFromDatabase(status));
  std::string text;
  if (NodeLongText(node, VLT_ITEM_DESCRIPTION, &text)) c.SetDescription(text.c_str());
  if (NodeLongText(node, VLT_ITEM_REFERENCE, &text)) c.SetReference(text.c_str());
  return true;
}

}  // namespace

// Turns one database node into a component. With create set, a new component is built and handed
// over through *out only on success; without it, the one already in *out is filled in place.
// Setting asPlace tells that the node matters only for its position above others. After a failure,
// reason_ holds the text for the final report.
int ModuleImporter::ImportDatabaseNode(hVltNode node, int construct, std::unique_ptr<CComponentNode> *out,
                                       const std::string &module, bool create, bool asPlace) {
  std::string name;
  // The reason is written ahead of the step it describes, so each early return below leaves a
  // fitting one behind.
  reason_ = "its name cannot be read";
  if (!NodeText(node, VLT_ITEM_NAME, &name)) return 0;
  reason_ = "it makes no component";
  int kind = KindFromDatabaseNode(construct, node, document_.GetBrokenInfo());
  if (kind == 0) {
    Report(Format("Could not import '%s' node.", name), "Error", static_cast<int>(QuestionIcon::kWarning));
    return 0;
  }
  // In an SMIv1 document an imported MODULE-IDENTITY or OBJECT-IDENTITY cannot be kept as such,
  // but the module's own nodes may hang below it. As a plain OID node it still provides the parent
  // they need.
  if (!KindAllowedIn(kind, document_.GetSmiVersion()) && asPlace &&
      (kind == kKindModuleIdentity || kind == kKindObjectIdentity))
    kind = kKindOidNode;
  if (!KindAllowedIn(kind, document_.GetSmiVersion())) {
    reason_ = "its kind does not exist in this SMI version";
    Report(Format("Could not import '%s' node, because of different SMI versions.", name), "Error",
           static_cast<int>(QuestionIcon::kWarning));
    return 0;
  }
  std::unique_ptr<CComponentNode> made;
  CComponentNode *component = nullptr;
  // A new component's OID is read once, for the unlinked mark and the OID.
  std::string oid;
  bool oidRead = false;
  if (create) {
    made = CreateComponent(kind, kCreationImported, kFormViewFromKind);
    if (!made) return 0;
    oidRead = NodeText(node, VLT_ITEM_OID, &oid);
    // The first arc of a registered OID is 0, 1 or 2, so a leading 8 can only be the compiler's
    // root for unlinked nodes.
    if (oidRead && !oid.empty() && oid[0] == '8') made->SetUnlinked(true);
    component = made.get();
  } else {
    // Filling in place needs a valid component to start with; nothing has been changed when there
    // is none.
    if (out == nullptr || !IsValidComponent(out->get())) return 0;
    component = out->get();
  }
  component->SetName(name.c_str());
  std::string moduleName, text;
  reason_ = "its module name cannot be read";
  if (!NodeText(node, VLT_ITEM_MODULE, &moduleName)) return 0;
  reason_ = "a clause cannot be read";
  component->SetModuleName(moduleName.c_str());
  if (document_.Options().importComments && NodeLongText(node, VLT_ITEM_COMMENT, &text))
    component->SetCommentAbove(text.c_str());
  // Stays true for components placed by their OID. Traps, type assignments and textual conventions
  // clear it, as they are placed in folders and need no OID to be read.
  bool ok = true, wantOid = true;
  std::vector<hVltList> items;
  switch (kind) {
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
      ok = ReadObjectType(node, *component, module);
      break;
    case kKindOidNode:
      break;
    case kKindTrap: {
      auto &c = *ComponentAs<CTrapComponent>(component);
      int number = 0;
      if (NodeText(node, VLT_ITEM_ENTERPRISE, &text)) c.SetEnterprise(text.c_str());
      // A trap's number is kept as its sub-identifier, the value that FindTrapPosition later sorts
      // and compares by.
      if (NodeInt(node, VLT_ITEM_TRAP_NUMBER, &number)) c.SetSubId(number);
      ok = ListNames(NodeList(node, VLT_LIST_VARIABLES), 30, VLT_ELEM_NAME,
                     [&](const char *n) { c.AddObject(n); });
      if (NodeLongText(node, VLT_ITEM_DESCRIPTION, &text)) c.SetDescription(text.c_str());
      if (NodeLongText(node, VLT_ITEM_REFERENCE, &text)) c.SetReference(text.c_str());
      wantOid = false;
      break;
    }
    case kKindTypeAssignment:
    case kKindInvalidType: {
      std::unique_ptr<CSyntax> syntax;
      ok = ImportSyntax(node, &syntax, module, nullptr, false) != 0;
      if (ok) ComponentAs<CTypeAssignmentComponent>(component)->SetSyntax(std::move(syntax));
      wantOid = false;
      break;
    }
    case kKindModuleIdentity: {
      auto &c = *ComponentAs<CModuleIdentityComponent>(component);
      if (NodeLongText(node, VLT_ITEM_DESCRIPTION, &text)) c.SetDescription(text.c_str());
      if (NodeLongText(node, VLT_ITEM_CONTACT_INFO, &text)) c.SetContactInfo(text.c_str());
      if (NodeText(node, VLT_ITEM_LAST_UPDATED, &text)) c.SetLastUpdatedText(text.c_str());
      if (NodeLongText(node, VLT_ITEM_ORGANIZATION, &text)) c.SetOrganization(text.c_str());
      ok = ListElements(NodeList(node, VLT_LIST_REVISIONS), 20, &items);
      // When the list could not be read, items is empty and the loop has no rounds, so the failure
      // held in ok passes through to the end.
      for (hVltList e : items) {
        std::string date, description;
        if (!ElementText(e, VLT_ELEM_REVISION, &date)) {
          ok = false;
          break;
        }
        auto revision = std::make_unique<CRevisionItem>();
        COleDateTime when;
        ParseSmiUtcTime(date.c_str(), &when);
        revision->SetDate(when);
        if (ElementText(e, VLT_ELEM_DESCRIPTION, &description))
          revision->SetDescription(NormalizeImportedText(description).c_str());
        c.AddRevisionItem(std::move(revision));
      }
      break;
    }
    case kKindObjectIdentity:
      ok = ReadDescribed(node, *ComponentAs<CDescribedComponent>(component));
      break;
    case kKindObjectGroup:
    case kKindNotificationGroup: {
      auto &c = *ComponentAs<CGroupComponent>(component);
      bool objects = kind == kKindObjectGroup;
      // The status comes first, and the list of names is not read without it. Both kinds of group
      // share one class and differ only in the list they come from.
      ok = ReadDescribed(node, c) &&
           ListNames(NodeList(node, objects ? VLT_LIST_OBJECTS : VLT_LIST_NOTIFICATIONS), objects ? 24 : 31,
                     VLT_ELEM_NAME, [&](const char *n) { c.AddObject(n); });
      break;
    }
    case kKindNotificationType: {
      auto &c = *ComponentAs<CNotificationTypeComponent>(component);
      ok = ReadDescribed(node, c) && ListNames(NodeList(node, VLT_LIST_OBJECTS), 24, VLT_ELEM_NAME,
                                               [&](const char *n) { c.AddObject(n); });
      break;
    }
    case kKindModuleCompliance: {
      auto &c = *ComponentAs<CModuleComplianceComponent>(component);
      ok = ReadDescribed(node, c) && ListElements(NodeList(node, VLT_LIST_COMPLIANCE_MODULES), 25, &items);
      for (hVltList m : ok ? items : std::vector<hVltList>{}) {
        auto moduleItem = std::make_unique<CMCModuleItem>();
        if (ElementText(m, VLT_ELEM_MODULE, &text)) moduleItem->SetModuleName(text.c_str());
        std::vector<hVltList> groups;
        if (!ListNames(ElementList(m, VLT_LIST_MANDATORY_GROUPS), 34, VLT_ELEM_NAME,
                       [&](const char *n) { moduleItem->AddMandatoryGroup(n); }) ||
            !ListElements(ElementList(m, VLT_LIST_COMPLIANCE_ITEMS), 26, &groups)) {
          ok = false;
          break;
        }
        for (hVltList g : groups) {
          auto item = std::make_unique<CMCGroupItem>();
          int clause = 0, minAccess = 0;
          if (!ElementText(g, VLT_ELEM_NAME, &text)) {
            // The break leaves the loop over this module's items only, and the outer loop goes on.
            // Nothing sets ok back to true, so the component is still given up after the switch.
            ok = false;
            break;
          }
          item->SetName(text.c_str());
          ElementInt(g, VLT_ELEM_CLAUSE, &clause);
          // A clause of 40 makes an object item. Any other value makes a group, and so does one
          // that cannot be read, because clause starts at 0.
          item->SetItemType(clause == 40 ? CMCGroupItem::kObject : CMCGroupItem::kGroup);
          if (ElementText(g, VLT_ELEM_DESCRIPTION, &text))
            item->SetDescription(NormalizeImportedText(text).c_str());
          if (clause == 40) {
            if (ElementInt(g, VLT_ELEM_MIN_ACCESS, &minAccess))
              item->SetMinAccess(AccessFromDatabase(minAccess));
            std::unique_ptr<CSyntax> syntax;
            // Both syntaxes are optional here, so a 0 just leaves the field unset. The node is
            // passed along with the element because the warnings name the node and its OID.
            if (ImportSyntax(node, &syntax, module, g, false)) item->SetSyntax(std::move(syntax));
            if (ImportSyntax(node, &syntax, module, g, true)) item->SetWriteSyntax(std::move(syntax));
          }
          moduleItem->AddGroupItem(std::move(item));
        }
        c.AddModule(std::move(moduleItem));
      }
      break;
    }
    case kKindAgentCapabilities: {
      auto &c = *ComponentAs<CAgentCapabilitiesComponent>(component);
      ok = ReadDescribed(node, c);
      if (NodeText(node, VLT_ITEM_PRODUCT_RELEASE, &text)) c.SetProductRelease(text.c_str());
      // The list is skipped when the status could not be read. The product release above is
      // optional and does not affect the outcome.
      ok = ok && ListElements(NodeList(node, VLT_LIST_SUPPORTS), 27, &items);
      for (hVltList m : ok ? items : std::vector<hVltList>{}) {
        auto moduleItem = std::make_unique<CACModuleItem>();
        if (ElementText(m, VLT_ELEM_MODULE, &text)) moduleItem->SetModuleName(text.c_str());
        std::vector<hVltList> variations;
        if (!ListNames(ElementList(m, VLT_LIST_INCLUDES), 35, VLT_ELEM_NAME,
                       [&](const char *n) { moduleItem->AddInclude(n); }) ||
            !ListElements(ElementList(m, VLT_LIST_VARIATIONS), 28, &variations)) {
          ok = false;
          break;
        }
        for (hVltList v : variations) {
          auto item = std::make_unique<CACVariationItem>();
          int access = 0, defvalKind = kDefValNone;
          if (!ElementText(v, VLT_ELEM_VARIATION_NAME, &text)) {
            ok = false;
            break;
          }
          item->SetName(text.c_str());
          if (ElementText(v, VLT_ELEM_DESCRIPTION, &text))
            item->SetDescription(NormalizeImportedText(text).c_str());
          if (ElementInt(v, VLT_ELEM_ACCESS, &access)) item->SetAccess(AccessFromDatabase(access));
          std::unique_ptr<CSyntax> syntax;
          if (ImportSyntax(node, &syntax, module, v, false)) item->SetSyntax(std::move(syntax));
          if (ImportSyntax(node, &syntax, module, v, true)) item->SetWriteSyntax(std::move(syntax));
          CACVariationItem *ip = item.get();
          // A variation without a CREATION-REQUIRES list passes, but one whose names cannot be
          // read fails the whole node, unlike the optional clauses above it.
          if (!ListNames(ElementList(v, VLT_LIST_CREATION_REQUIRES), 36, VLT_ELEM_NAME,
                         [&](const char *n) { ip->AddCreationRequirement(n); })) {
            ok = false;
            break;
          }
          if (ReadDefVal(ElementList(v, VLT_LIST_DEFVAL), &text, &defvalKind))
            item->SetDefVal(text.c_str(), defvalKind, text.empty() ? 1 : 0);
          moduleItem->AddVariation(std::move(item));
        }
        c.AddModule(std::move(moduleItem));
      }
      break;
    }
    case kKindTextualConvention: {
      auto &c = *ComponentAs<CTextualConventionComponent>(component);
      std::unique_ptr<CSyntax> syntax;
      // Status and syntax are both needed, and the syntax is handed over only when both were read.
      // The display hint is optional.
      ok = ReadDescribed(node, c) && ImportSyntax(node, &syntax, module, nullptr, false);
      if (ok) c.SetSyntax(std::move(syntax));
      if (NodeText(node, VLT_ITEM_DISPLAY_HINT, &text)) c.SetDisplayHint(text.c_str());
      wantOid = false;
      break;
    }
    default:
      break;
  }
  // For a new component the OID was read above and is used again; when filling in place it is read
  // here for the first time. The comma expression sets the OID and yields true, so only a failed
  // read clears ok.
  if (ok && wantOid)
    ok = (oidRead || NodeText(node, VLT_ITEM_OID, &oid)) && (component->SetOidString(oid.c_str()), true);
  if (!ok) return 0;  // a component made here goes with made
  reason_.clear();
  // Done after the clauses and the OID are in place, so the adjustment to the document's version
  // works on the complete component.
  document_.NormalizeToVersion(component);
  if (create) *out = std::move(made);
  return 1;
}

// Looks up "MODULE.SmiKind.NAME", for example "ABC-MIB.SmiTrapType.linkDown", and passes the node
// on. Gives 0 when the construct has no such name, when there is no such node or when the import
// fails.
int ModuleImporter::ImportByName(const std::string &name, int construct,
                                 std::unique_ptr<CComponentNode> *component, const std::string &module,
                                 bool create) {
  const char *infix = ByNameInfix(construct);
  if (infix == nullptr) return 0;
  hVltNode node = VltMapStrToNode((module + infix + name).c_str());
  // The database's error number goes into the reason at once, before a further call can change it.
  if (node == nullptr) reason_ = "it is not in the database (" + std::to_string(VltGetLastError()) + ")";
  return node != nullptr && ImportDatabaseNode(node, construct, component, module, create) ? 1 : 0;
}

int ModuleImporter::ImportNodeByName(const std::string &module, const std::string &name) {
  // The module is loaded for the look-up when the document's modules did
  // not load it (a module loaded with only the definitions it imports),
  // and unloaded again after.
  VltModuleInfo info{};
  info.dwSize = 1300;
  // True only when the module was not loaded before and this call loaded it. A module that was
  // already loaded is thereby left loaded at the end.
  const bool loadedHere = !VltGetModuleInfo(module.c_str(), &info) && VltLoadModule(module.c_str());
  int placed = 0;
  if (hVltNode entry = VltMapStrToNode((module + "." + name).c_str())) {
    // The module's own version of the node is preferred; the entry found by name stands in when
    // there is none.
    hVltNode node = VltGetModuleNode(module.c_str(), entry, 0);
    if (node == nullptr) node = entry;
    int construct = 0;
    std::unique_ptr<CComponentNode> component;
    ItemId parent = kNoItem, after = kInsertLast;
    // Each step needs the one before it: the construct selects the component's kind, and the
    // component's OID selects the parent. Any parent result but 0 leaves the document without this
    // node.
    if (NodeInt(node, VLT_ITEM_TYPE, &construct) &&
        ImportDatabaseNode(node, construct, &component, module, true, true) &&
        FindParentByOid(*component, &parent, &after) == 0) {
      InsertAt(std::move(component), parent, after);
      placed = 1;
    }
  }
  if (loadedHere) (void)VltUnloadModule(module.c_str());
  return placed;
}

// The returned function keeps one importer between calls, so an answer to skip further warnings
// and the memory of the last placement carry over. The shared pointer is needed because
// std::function requires a copyable target; copies of the function use the same importer.
std::function<bool(CForgeDoc &, const std::string &, const std::string &)> ModuleImporter::NodeImporter() {
  auto importer = std::make_shared<std::unique_ptr<ModuleImporter>>();
  return [importer](CForgeDoc &target, const std::string &module, const std::string &name) {
    // An importer works on one document for its whole life, so another document gets a fresh one.
    // The documents are told apart by address.
    if (!*importer || &(*importer)->document_ != &target)
      *importer = std::make_unique<ModuleImporter>(target);
    return (*importer)->ImportNodeByName(module, name) == 1;
  };
}

// Tries the cheapest evidence first: a trap means SMIv1 and a textual convention SMIv2. Then the
// constructs of the module's nodes are looked at, and last the language noted in the database
// header. A result of -1 means that nothing decided, and BeginModule then asks the user.
int ModuleImporter::DetectSmiVersion(const std::string &module) {
  if (!ModuleEntries(&VltEnumTrap, module).empty()) return kSmiV1;
  if (!ModuleEntries(&VltEnumTextualConvention, module).empty()) return kSmiV2;
  // A module loaded from its database file holds its nodes under the file's
  // load name while they name the module itself as their definer: the
  // definer test only fits a module loaded by name.
  // There the module's own nodes are those naming it: an imported parent
  // (an SMIv2 MODULE-IDENTITY above an SMIv1 module's nodes) tells nothing
  // of the module's language.
  const DWORD ownOnly = IsDatabaseFileName(module) ? 0 : 1;
  std::string ownName;
  if (ownOnly == 0) {
    VltModuleInfo own{};
    own.dwSize = 1300;
    // Filled only for a database file. For a registered module the name stays empty, which
    // switches off the comparison of definers below.
    if (VltGetModuleInfo(module.c_str(), &own)) ownName = own.name;
  }
  for (hVltNode node = TopOfTree(); node != nullptr;) {
    hVltNode own = VltGetModuleNode(module.c_str(), node, ownOnly);
    std::string definer;
    if (own != nullptr && !ownName.empty() && NodeText(own, VLT_ITEM_MODULE, &definer) && definer != ownName)
      own = nullptr;
    if (own != nullptr) {
      int construct = 0;
      if (NodeInt(own, VLT_ITEM_TYPE, &construct)) {
        // The first node with a telling construct settles the version. Constructs that occur in
        // both languages fall to the default, and the walk goes on.
        switch (construct) {
          case 1:
          case 2:
          case 4:
          case 5:
          case 6:
          case 7:
          case 10:
          case 11:
            return kSmiV2;
          case 9:
            return kSmiV1;
          default:
            break;
        }
      }
    }
    // Preorder without a stack: first the child, else the next sibling, else the sibling of the
    // nearest ancestor that has one. Climbing past a root leaves both pointers null and ends the
    // walk.
    hVltNode next = VltFindNodeChild(node);
    while (next == nullptr && node != nullptr) {
      next = VltFindNodeNextSibling(node);
      if (next == nullptr) node = VltFindNodeParent(node);
    }
    node = next;
  }
  // Neither traps nor SMIv2 constructs (RFC1213-MIB, a module of OBJECT-TYPEs
  // and OBJECT IDENTIFIERs): the language the compiler read from the
  // module's imports of the SMI's own modules (RFC1155-SMI and RFC-1212, or
  // SNMPv2-SMI and its companions) and kept in the database header decides.
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (VltGetModuleInfo(module.c_str(), &info)) {
    const bool v1 = (info.flags & smidb::module_header::kFlagSmiV1) != 0;
    const bool v2 = (info.flags & smidb::module_header::kFlagSmiV2) != 0;
    // The header counts only when exactly one of the flags is set; both or neither say nothing
    // about the language.
    if (v1 != v2) return v1 ? kSmiV1 : kSmiV2;
  }
  return -1;
}

// Finds where a component belongs. Gives 0 with a parent and an insertion point, 1 when the
// component has no OID, 2 when no parent is in the tree, and 3 when the OID is already there. The
// insertion point is first, last or the sibling to follow.
int ModuleImporter::FindParentByOid(const CComponentNode &component, ItemId *parent, ItemId *after) {
  const ComponentTree &tree = *document_.GetTreeView();
  const smiOID &oid = component.GetOid().Get();
  if (oid.len == 0) return 1;
  *after = kInsertLast;
  if (oid.len == 1) {
    *parent = tree.GetRootItem();
  } else if (oid.len == 2 && oid.ptr[0] == 8 && tree.GetUnlinkedFolder() != kNoItem) {
    // The compiler hangs each unlinked node straight under its root 8,
    // which is the "Unlinked nodes" folder here.
    *parent = tree.GetUnlinkedFolder();
  } else {
    // OIDs below root 8 are searched from the folder of unlinked nodes, if there is one, and the
    // others from the start of the tree. The search stops at the trap folder.
    ItemId start = oid.ptr[0] == 8 && tree.GetUnlinkedFolder() != kNoItem ? tree.GetUnlinkedFolder()
                                                                          : tree.GetFirstChild(kNoItem);
    // The MIB tree, searched first, holds each OID once: a parent found on
    // the chain of the last placed item is the one the search would find.
    *parent = start == tree.GetRootItem() ? FindAmongLastAncestors(oid) : kNoItem;
    for (ItemId item = *parent != kNoItem ? kNoItem : start; item != kNoItem && item != tree.GetTrapFolder();
         item = tree.GetNextTreeItemPreorder(item, false)) {
      const CComponentNode *c = tree.GetTreeItemComponent(item);
      if (c == nullptr || IsFolderKind(c->GetKind())) continue;
      const smiOID &o = c->GetOid().Get();
      if (o.len + 1 == oid.len && std::memcmp(o.ptr, oid.ptr, o.len * sizeof(smiUINT32)) == 0) {
        *parent = item;
        break;
      }
    }
    if (*parent == kNoItem) return 2;
  }
  // The insertion point still says last here, which is right for an OID that is larger than those
  // of an ordered set of children.
  if (FollowsOrderedChildren(*parent, oid)) return 0;
  ItemId previous = kNoItem, child = tree.GetFirstChild(*parent);
  const smiOID *previousOid = nullptr;
  // Becomes false as soon as a child has no comparable OID or does not sort after the one before
  // it. Only a parent whose children passed in full is remembered for the short check.
  bool ordered = true;
  for (; child != kNoItem && child != tree.GetTrapFolder(); child = tree.GetNextSibling(child)) {
    const CComponentNode *c = tree.GetTreeItemComponent(child);
    int cmp = 0;
    if (c == nullptr || !CompareOids(c->GetOid().Get(), oid, &cmp)) {
      ordered = false;
      continue;
    }
    int step = 0;
    if (previousOid != nullptr && (!CompareOids(*previousOid, c->GetOid().Get(), &step) || step >= 0))
      ordered = false;
    previousOid = &c->GetOid().Get();
    // The first larger child fixes the place: with children ending in 1 and 3, a new 2 stops at 3
    // and goes after 1. Without a smaller sibling it goes first.
    if (cmp > 0) {
      *after = previous == kNoItem ? kInsertFirst : previous;
      return 0;
    }
    // The message is shown here, and the result 3 lets the caller know that this failure has
    // already been reported.
    if (cmp == 0) {
      Report(Format("Node with OID %s is already in the tree.", c->GetOidString() ? c->GetOidString() : ""),
             "Error", static_cast<int>(QuestionIcon::kWarning));
      return 3;
    }
    previous = child;
  }
  // Every child had a smaller OID, in rising order: the next placements
  // under this parent check only what was appended since.
  if (ordered && child == kNoItem && previous != kNoItem) orderedThrough_[*parent] = previous;
  return 0;
}

bool ModuleImporter::FollowsOrderedChildren(ItemId parent, const smiOID &oid) {
  auto known = orderedThrough_.find(parent);
  if (known == orderedThrough_.end()) return false;
  const ComponentTree &tree = *document_.GetTreeView();
  const ItemId last = tree.GetLastChild(parent);
  ItemId &through = known->second;
  auto oidOf = [&tree](ItemId item) -> const smiOID * {
    const CComponentNode *c = tree.GetTreeItemComponent(item);
    return c != nullptr ? &c->GetOid().Get() : nullptr;
  };
  const smiOID *lastOid = oidOf(last);
  int cmp = 0;
  if (last != through) {
    // One child appended after the known ordered ones keeps the order when it is larger.
    const smiOID *throughOid = oidOf(through);
    if (!tree.Exists(through) || tree.GetPrevSibling(last) != through || throughOid == nullptr ||
        lastOid == nullptr || !CompareOids(*throughOid, *lastOid, &cmp) || cmp >= 0) {
      // The children changed in a way that this check cannot follow, so the entry is dropped. The
      // full scan then runs and may set it up again.
      orderedThrough_.erase(known);
      return false;
    }
    through = last;
  }
  // An equal or smaller OID needs the full scan, which finds either its place or the duplicate.
  // The entry stays, as the known order is not in doubt.
  if (lastOid == nullptr || !CompareOids(*lastOid, oid, &cmp) || cmp >= 0) return false;
  return true;
}

// Traps go straight under the trap folder, sorted by number. The insertion point ends up as the
// last trap in the list with a smaller number: among 1, 2 and 5, a new 3 follows 2. The result is
// 0 in all cases.
int ModuleImporter::FindTrapPosition(int number, const char *enterprise, ItemId *parent, ItemId *after) {
  const ComponentTree &tree = *document_.GetTreeView();
  *parent = tree.GetTrapFolder();
  *after = kInsertFirst;
  std::string ours = enterprise != nullptr ? enterprise : "";
  for (ItemId child = tree.GetFirstChild(*parent); child != kNoItem; child = tree.GetNextSibling(child)) {
    const auto *trap = ComponentAs<CTrapComponent>(tree.GetTreeItemComponent(child));
    if (trap == nullptr) continue;
    // Trap numbers are the unsigned 32 bits they are written as: one past
    // 2147483647 sorts after it, not first.
    if (static_cast<uint32_t>(trap->GetSubId()) < static_cast<uint32_t>(number)) *after = child;
    // Number and enterprise must both match, since two enterprises may use the same trap number. A
    // match is only reported; the position stays valid and the caller can still insert the trap.
    if (trap->GetSubId() == number && ours == (trap->GetEnterprise() ? trap->GetEnterprise() : "")) {
      char text[128];
      std::snprintf(text, sizeof text, "Trap with number %u is already in the tree.",
                    static_cast<uint32_t>(number));
      Report(text, "Warning", static_cast<int>(QuestionIcon::kWarning));
    }
  }
  return 0;
}

// Looks for the parent among the last placed item and its ancestors. The nodes come from the
// database in preorder, so the next one usually belongs under one of these, which saves a search
// through the tree.
ItemId ModuleImporter::FindAmongLastAncestors(const smiOID &oid) const {
  const ComponentTree &tree = *document_.GetTreeView();
  // The item may have been removed since, or may lie in a folder outside the MIB tree. In both
  // cases its ancestors tell nothing, and the caller searches in full.
  if (!tree.Exists(lastPlaced_) || !tree.IsInSubtree(lastPlaced_, tree.GetRootItem())) return kNoItem;
  for (ItemId item = lastPlaced_; item != kNoItem; item = tree.GetParent(item)) {
    const CComponentNode *c = tree.GetTreeItemComponent(item);
    if (c == nullptr || IsFolderKind(c->GetKind())) continue;
    const smiOID &o = c->GetOid().Get();
    if (o.len + 1 == oid.len && std::memcmp(o.ptr, oid.ptr, o.len * sizeof(smiUINT32)) == 0) return item;
  }
  return kNoItem;
}

// The one way into the tree for imported components. A success becomes the starting point for the
// next search for a parent; a refusal is added to the failures that FinishModule lists.
ItemId ModuleImporter::InsertAt(std::unique_ptr<CComponentNode> component, ItemId parent, ItemId after) {
  // Taken before the move, because the component belongs to the tree or is gone by the time a
  // failure has to be named.
  std::string name = component->GetName();
  InsertResult r =
      document_.GetTreeView()->InsertComponent(std::move(component), parent, after, true, true, false);
  if (r.item != kNoItem) lastPlaced_ = r.item;
  if (r.item == kNoItem) failures_.push_back(name + (r.reason.empty() ? std::string() : ": " + r.reason));
  return r.item;
}

// Runs the whole import in one go. The three steps can also be called one by one, in this order,
// when the work has to be cut into slices.
int ModuleImporter::ImportModule(const std::string &module) {
  if (!BeginModule(module)) return 0;
  // With a predicate that is never true, ContinueModule returns only when everything has been
  // handled, so the empty body does no work.
  while (!ContinueModule([] { return false; })) {
  }
  return FinishModule();
}

// Prepares a run: it resets the state, names the root, settles the SMI version, takes the lists of
// entries and sets the walk to its start. Gives 0 when the module's information cannot be had or
// the user cancels the version question.
int ModuleImporter::BeginModule(const std::string &module) {
  ComponentTree &tree = *document_.GetTreeView();
  run_ = ModuleRun();
  stepsDone_ = stepsExpected_ = 0;
  tree.CreateInvalidFolders(false);
  document_.SetUnlinkedCount(0);
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(module.c_str(), &info)) return 0;
  // The name the module was loaded under serves the look-ups by name; the
  // name the loaded module holds tells its nodes and definitions: its own
  // name for a registered module, the whole load name for a database file.
  run_.module = module;
  run_.own = info.name;
  run_.held = IsDatabaseFileName(module) ? module : run_.own;
  CArborComponent *root = tree.GetRootComponent();
  root->SetModuleName(info.name);
  std::string text;
  if (document_.Options().importComments) {
    auto moduleText = [&](int code, std::string *t) {
      return ReadDatabaseText(
          [&](DWORD *l, char *b) { return VltGetModuleString(module.c_str(), code, l, b); }, t);
    };
    if (moduleText(VLT_MODULE_FIRST_COMMENT, &text))
      root->SetCommentAbove(NormalizeImportedText(text).c_str());
    if (moduleText(VLT_MODULE_LAST_COMMENT, &text))
      root->SetCommentBelow(NormalizeImportedText(text).c_str());
  }
  // Needs run_.held, set above, because the database keeps a file's entries under its whole load
  // name.
  int version = DetectSmiVersion(run_.held);
  if (version < 0) {
    int answer = Ask(Format(kVersionQuestion, run_.own), "SMI Version", static_cast<int>(QuestionIcon::kQuestion),
                     static_cast<int>(QuestionButtons::kYesNoCancel));
    if (answer == kAnswerCancel) return 0;
    version = answer == kAnswerYes ? kSmiV2 : kSmiV1;
  }
  // Has to be set before the first node is converted, since the allowed kinds and the resolution
  // of types both depend on the document's version.
  document_.SetSmiVersion(version);
  run_.version = version;
  // The database does not change while the import reads it: its lists of
  // the module's types and traps or conventions are taken once.
  run_.types = ModuleEntries(&VltEnumTypeAssignments, run_.held);
  // An SMIv1 module contributes its traps here and an SMIv2 module its textual conventions, so one
  // phase can serve both.
  run_.versionEntries =
      ModuleEntries(version == kSmiV1 ? &VltEnumTrap : &VltEnumTextualConvention, run_.held);
  // The figure for progress: 100 linked nodes, 5 types and 3 traps make 108 steps. The sum is
  // formed in size_t and capped, so that it fits the int.
  stepsExpected_ = static_cast<int>(std::min<size_t>(
      static_cast<size_t>(info.linkedNodes) + run_.types.size() + run_.versionEntries.size(), INT32_MAX));

  // Every node of the module in pre-order, the OID skeleton above it included.
  run_.node = TopOfTree();
  return 1;
}

// Does one item per round, moving from the nodes to the types and then to the traps or
// conventions. True means that all is done and FinishModule may follow; false means that the slice
// is over and the next call resumes from run_.
bool ModuleImporter::ContinueModule(const std::function<bool()> &sliceOver) {
  for (;;) {
    bool more = false;
    switch (run_.phase) {
      case Phase::kNodes:
        more = ImportNextNode();
        if (!more) {
          run_.phase = Phase::kTypes;
          // The two list phases share one index, so it has to start again at 0 for each.
          run_.next = 0;
        }
        break;
      case Phase::kTypes:
        more = ImportNextType();
        if (!more) {
          run_.phase = Phase::kVersionEntries;
          run_.next = 0;
        }
        break;
      case Phase::kVersionEntries:
        more = ImportNextVersionEntry();
        if (!more) run_.phase = Phase::kPlaced;
        break;
      case Phase::kPlaced:
        return true;
    }
    // Tested before the slice, so that an import which finishes just as its time runs out is
    // reported as finished.
    if (run_.phase == Phase::kPlaced) return true;
    // Asked only after an item has been handled, so even a slice that is over at once makes
    // progress.
    if (sliceOver()) return false;
  }
}

// Handles the node at which the walk stands and moves on. The return value tells whether a node is
// left, not whether the import succeeded; failures go to run_ and failures_.
bool ModuleImporter::ImportNextNode() {
  hVltNode node = run_.node;
  if (node == nullptr) return false;
  // With the last argument 0, nodes that the module merely takes over from others count too. They
  // are wanted as parents of its own nodes.
  if (hVltNode ownNode = VltGetModuleNode(run_.held.c_str(), node, 0)) {
    ++stepsDone_;
    std::string name;
    int construct = 0;
    // A node whose name or construct cannot be read ends the walk.
    if (!NodeText(ownNode, VLT_ITEM_NAME, &name) || !NodeInt(ownNode, VLT_ITEM_TYPE, &construct)) {
      run_.node = nullptr;
      return false;
    }
    // Traps, conventions and types have phases of their own, and the unlinked root is represented
    // by a folder in the document, so none of them is imported here.
    if (name != "*unlinked*" && construct != kDbTrapType && construct != kDbTextualConvention &&
        construct != kDbTypeAssignment) {
      // A node of another module is here only as the place of the module's
      // own nodes below it.
      std::string from;
      const bool imported = NodeText(ownNode, VLT_ITEM_MODULE, &from) && from != run_.own;
      std::unique_ptr<CComponentNode> component;
      if (!ImportDatabaseNode(ownNode, construct, &component, run_.module, true, imported)) {
        // A node that cannot be converted does not stop the walk; its descendants are still
        // visited and look for their parent themselves.
        run_.error = true;
        failures_.push_back(name + ": " + reason_);
      } else {
        ItemId parent = kNoItem, after = kInsertLast;
        int found = FindParentByOid(*component, &parent, &after);
        if (found == 0)
          InsertAt(std::move(component), parent, after);
        else if (found != 3)
          failures_.push_back(name + ": no parent");
      }
    }
  }
  // The same stackless preorder step as in DetectSmiVersion. The result is kept in run_, so the
  // walk can resume there in a later slice.
  hVltNode next = VltFindNodeChild(node);
  while (next == nullptr && node != nullptr) {
    next = VltFindNodeNextSibling(node);
    if (next == nullptr) node = VltFindNodeParent(node);
  }
  run_.node = next;
  return next != nullptr;
}

bool ModuleImporter::ImportNextType() {
  if (run_.next >= run_.types.size()) return false;
  ComponentTree &tree = *document_.GetTreeView();
  // The index moves on before anything can fail, so an entry that cannot be imported is reported
  // once and not tried again.
  const std::string name = LastPart(run_.types[run_.next++]);
  ++stepsDone_;
  // The type may already be in the tree because ResolveTypeName brought it in for a node or
  // another type that uses it.
  if (tree.FindItemByName(name.c_str()) != kNoItem) return true;
  std::unique_ptr<CComponentNode> type;
  if (!ImportByName(name, kDbTypeAssignment, &type, run_.module, true)) {
    run_.error = true;
    failures_.push_back(name + ": " + reason_);
    return true;
  }
  const CBrokenMibInfo *broken = document_.GetBrokenInfo();
  bool invalid = broken != nullptr && broken->IsBrokenType(name.c_str());
  InsertAt(std::move(type),
           invalid && tree.GetInvalidTypeFolder() != kNoItem ? tree.GetInvalidTypeFolder() : tree.GetTaFolder(),
           kInsertLast);
  return true;
}

// Handles one trap or one textual convention, depending on the version settled in BeginModule. As
// with the types, true means only that the entry was dealt with, and a failure is noted for the
// final message.
bool ModuleImporter::ImportNextVersionEntry() {
  if (run_.next >= run_.versionEntries.size()) return false;
  ComponentTree &tree = *document_.GetTreeView();
  const std::string name = LastPart(run_.versionEntries[run_.next++]);
  ++stepsDone_;
  if (run_.version == kSmiV1) {
    std::unique_ptr<CComponentNode> trap;
    if (!ImportByName(name, kDbTrapType, &trap, run_.module, true)) {
      run_.error = true;
      failures_.push_back(name + ": " + reason_);
      return true;
    }
    ItemId parent = kNoItem, after = kInsertLast;
    const auto *t = ComponentAs<CTrapComponent>(trap.get());
    // Sets the trap folder as parent and the place by number. No parent search by OID takes place,
    // since a trap has none.
    FindTrapPosition(trap->GetSubId(), t->GetEnterprise(), &parent, &after);
    InsertAt(std::move(trap), parent, after);
    return true;
  }
  // Conventions may have been inserted earlier to resolve a syntax, so those already there are
  // skipped.
  if (tree.FindItemByName(name.c_str()) != kNoItem) return true;
  std::unique_ptr<CComponentNode> tc;
  if (!ImportByName(name, kDbTextualConvention, &tc, run_.module, true)) {
    run_.error = true;
    failures_.push_back(name + ": " + reason_);
    return true;
  }
  InsertAt(std::move(tc), tree.GetTcFolder(), kInsertLast);
  return true;
}

// Closes the run once all items are placed: it marks what the module defines, shows the collected
// failures in a single message and leaves the document titled and unmodified. The result is 1 even
// when there were failures.
int ModuleImporter::FinishModule() {
  ComponentTree &tree = *document_.GetTreeView();
  // What the module defines itself is no longer imported.
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false)) {
    CComponentNode *c = tree.GetTreeItemComponent(item);
    // The own name is compared, not the name the module was loaded under, because the components
    // carry the name of the module that defines them. Those of other modules keep the imported
    // mark.
    if (c == nullptr || c->GetModuleName() == nullptr || run_.own != c->GetModuleName()) continue;
    c->SetCreationType(kCreationDefined);
    if (c->GetKind() == kKindModuleIdentity) tree.SetHasOwnModuleIdentity(true);
  }
  if (run_.error || !failures_.empty()) {
    std::string text = Format("There were some errors while importing %s database!", run_.module);
    for (const std::string &f : failures_) text += "\n" + f;
    Report(text, "Error", static_cast<int>(QuestionIcon::kError));
  }
  document_.SetTitle(tree.GetRootComponent()->GetModuleName());
  // The insertions and settings above are part of opening the module, so the mark is cleared after
  // them.
  document_.SetModifiedFlag(false);
  run_ = ModuleRun();
  return 1;
}

}  // namespace forge
