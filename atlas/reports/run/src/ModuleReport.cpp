// The module report page: head and style sheets, the group index, the
// contents and the five sections (definition file link, basic information,
// dependencies, node properties, MIB tree). Every text read from the
// database is HTML-escaped before it goes on the page.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "atlascommon/Dependence.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "atlashtml/Smidb2Html.h"
#include "atlasreports/DocWizard.h"
#include "platform/ascii_case.h"
#include "report_internal.h"

namespace atlas {

namespace {

constexpr const char *kArial = "<font face=\"Arial, Helvetica, sans-serif\" size=\"2\">";
constexpr const char *kCourier = "<font face=\"Courier New, Courier, mono\" size=\"2\">";
constexpr const char *kBlue = "<font color=\"#000099\">";
constexpr const char *kGreen = "<font color=\"#009900\">";
// Closes the block of each definition. The link needs the "top" anchor that BuildModuleReport
// writes right after the body tag.
constexpr const char *kBackToTop = "<br><a href=\"#top\" class=\"top\">Back to top</a><hr width=\"60%\" align=\"left\">";

// Opens the style element and leaves it open; kStyleSecond closes it. The two must be joined in
// this order, as ReportModuleStyle does.
constexpr const char *kStyleFirst =
    "<style type=\"text/css\">\r\n\r\n"
    "BODY { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 14px; COLOR: #000000; BACKGROUND-COLOR: #FFFFFF; }\r\n"
    "h1 { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 25px; FONT-WEIGHT: bold; COLOR: #000000; }\r\n"
    "h2 { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 20px; FONT-WEIGHT: bold; COLOR: #000000; }\r\n"
    "h3 { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 16px; FONT-WEIGHT: bold; COLOR: #000000; "
    "TEXT-DECORATION: none; }\r\n"
    "h4,h5,h6 { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 15px; FONT-WEIGHT: bold; COLOR: #000000; }\r\n"
    ".comment { FONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 12px; COLOR: #999999; font-style: italic; } \r\n"
    "pre { FONT-FAMILY: Courier New, Courier, mono; FONT-SIZE: 12px; }\r\n"
    "table.depend {\tFONT-FAMILY: verdana, tahoma, helvetica; FONT-SIZE: 14px; COLOR: #000000; "
    "BACKGROUND-COLOR: #FFFFFF; }\r\n"
    "A:link { COLOR: #000080; TEXT-DECORATION: underline; }\r\n"
    "A:active { COLOR: #000080; TEXT-DECORATION: underline; }\r\n"
    "A:visited { COLOR: #000080; TEXT-DECORATION: underline; }\r\n"
    "A:hover { COLOR: #0000FF; TEXT-DECORATION: underline; }\r\n";

constexpr const char *kStyleSecond =
    "A.kx:link { COLOR: #800000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:active { COLOR: #990000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:visited { COLOR: #990000; TEXT-DECORATION: none; font-style: italic; }\r\n"
    "A.kx:hover { COLOR: #990000; TEXT-DECORATION: underline; font-style: italic; }\r\n"
    "A.black:link { COLOR: #000000; TEXT-DECORATION: none; }\r\n"
    "A.black:active { COLOR: #000000; TEXT-DECORATION: none; }\r\n"
    "A.black:visited { COLOR: #000000; TEXT-DECORATION: none; }\r\n"
    "A.black:hover { COLOR: #000000; TEXT-DECORATION: underline; }\r\n"
    "A.green:link { COLOR: #009900; TEXT-DECORATION: underline; }\r\n"
    "A.green:active { COLOR: #009900; TEXT-DECORATION: underline; }\r\n"
    "A.green:visited { COLOR: #009900; TEXT-DECORATION: underline; }\r\n"
    "A.green:hover { COLOR: #009900; TEXT-DECORATION: underline; }\r\n"
    "A.top:link { COLOR: #000000; FONT-SIZE: 10px; TEXT-DECORATION: none; }\r\n"
    "A.top:active { COLOR: #000000; FONT-SIZE: 10px; TEXT-DECORATION: none; }\r\n"
    "A.top:visited { COLOR: #000000; FONT-SIZE: 10px; TEXT-DECORATION: none; }\r\n"
    "A.top:hover { COLOR: #000000; FONT-SIZE: 10px; TEXT-DECORATION: underline; }\r\n"
    "table\t{font: 8pt Tahoma, Verdana, Geneva, Arial, Helvetica, sans-serif; color: #000000; "
    "background-color: #FFFFFF;}</style>\r\n";

// Used for link anchors, so it must give the same spelling as the definition pages. The cast to
// unsigned char keeps bytes of 128 and above from being passed on as negative values.
std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return text;
}

// The format takes exactly one %d. The text is appended afterwards, so a percent sign in it is
// harmless and its length does not count against the 64 bytes. With "%d. ", 2 and "IF-MIB" the
// result is "2. IF-MIB".
std::string Format(const char *format, int number, const std::string &text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, number);
  return buffer + text;
}

// A database text item, escaped; false when it cannot be read.
bool Item(hVltNode node, int item, std::string &text, hVltList element = nullptr) {
  // Callers that read from a list element pass a null node along with it.
  if (!GetNodeAttrString(node, item, text, element)) return false;
  text = HtmlEscape(text);
  return true;
}

// A given element takes precedence and the node is then ignored. With neither, the result is
// false, so a null node needs no test by the caller.
bool Number(hVltNode node, int item, LONG &value, hVltList element = nullptr) {
  return element ? VltGetListElementInt(element, item, &value) != 0 : (node && VltGetNodeInt(node, item, &value) != 0);
}

// A clause text re-indented and escaped for a <pre> cell.
bool ClauseText(hVltNode node, int item, std::string &text, hVltList element = nullptr) {
  if (!GetNodeAttrString(node, item, text, element)) return false;
  // Indentation is adjusted on the text as stored, before escaping turns single characters into
  // longer entities.
  NormalizeIndentedText(text);
  text = HtmlEscape(text);
  return true;
}

// This helper and the three below differ in font, colour and the last flag. Values go in as HTML,
// so database text must be escaped beforehand; labels may carry &nbsp; for the same reason.
void PlainRow(std::string &out, const char *label, const std::string &value) {
  WriteRowLevel0(out, label, value, false);
}
// For the texts ClauseText prepares, whose line breaks and indentation have to survive on the
// page.
void TextRow(std::string &out, const char *label, const std::string &value) {
  WriteStyledRowLevel0(out, label, value, kCourier, kBlue, true);
}
void MonoRow(std::string &out, const char *label, const std::string &value) {
  WriteStyledRowLevel0(out, label, value, kCourier, kBlue, false);
}
void ListRow(std::string &out, const char *label, const std::string &value) {
  WriteStyledRowLevel0(out, label, value, kArial, kGreen, false);
}

// A time item made readable through a 10240-byte buffer.
bool TimeText(hVltNode node, hVltList element, int item, std::string &text) {
  // The length passed in is the full buffer size, so it must be set before either read.
  std::vector<char> buffer(10240);
  DWORD length = static_cast<DWORD>(buffer.size());
  const BOOL read = element ? VltGetListElementString(element, item, &length, buffer.data())
                            : VltGetNodeString(node, item, &length, buffer.data());
  if (!read) return false;
  // strnlen stops at the end of the buffer, so text that fills it without a terminator is not read
  // beyond it. Escaping comes last, on the formatted time.
  text = HtmlEscape(FormatUtcTimeReport(std::string(buffer.data(), strnlen(buffer.data(), buffer.size()))));
  return true;
}

// Reads the item as a number and turns that into a short name; ItemRow3 reads the same items, 11
// and 41, as text. If either step fails, no row is written.
void SyntaxShortRow(std::string &out, hVltNode node, hVltList element, int item, const char *label) {
  LONG tag = 0;
  std::string text;
  if (Number(node, item, tag, element) && GetSyntaxShortName(tag, text)) WriteRowLevel3(out, label, text, false);
}

void ItemRow3(std::string &out, hVltList element, int item, const char *label) {
  std::string text;
  if (Item(nullptr, item, text, element)) WriteRowLevel3(out, label, text, false);
}

// Callers fill the text inside the argument list, in the call that yields found. That works
// because the text is passed by reference and read only after all arguments are evaluated; passing
// it by value could copy it before it is filled.
void ListRow3(std::string &out, bool found, const std::string &text, const char *label) {
  if (found) WriteStyledRowLevel3(out, label, text, kArial, kGreen, false);
}

void DescriptionRow3(std::string &out, hVltList element) {
  std::string text;
  if (ClauseText(nullptr, 7, text, element)) WriteStyledRowLevel3(out, "Description:", text, kCourier, kBlue, true);
}

// List 8 holds one element for each revision, with its date in item 31 and its description in item
// 7. Every element gets a numbered heading, even when neither of those can be read.
void RevisionRows(hVltNode node, std::string &out) {
  hVltList element = nullptr;
  if (!VltGetNodeList(node, 8, &element)) return;
  int n = 0;
  for (; element; element = VltFindNextListElement(element)) {
    WriteRowLevel0(out, Format("Revision&nbsp;%d:", ++n, ""), "&nbsp; ", false);
    std::string text;
    if (TimeText(nullptr, element, 31, text)) WriteRowLevel1(out, "Date:", text, false);
    if (ClauseText(nullptr, 7, text, element))
      WriteStyledRowLevel1(out, "Description:", text, kCourier, kBlue, true);
    WriteRowLevel0(out, "&nbsp; ", "&nbsp; ", false);
  }
}

void ComplianceComponentRows(hVltList module, std::string &out) {
  hVltList component = nullptr;
  // An empty list returns here too, so the "Components:" heading does not appear with nothing
  // below it.
  if (!VltGetListElementList(module, 38, &component) || !component) return;
  WriteRowLevel1(out, "Components:", "&nbsp; ", false);
  int n = 0;
  for (; component; component = VltFindNextListElement(component)) {
    LONG type = 0;
    // The number and the "Type:" row depend on item 56. A component without it is not counted: if
    // the second of three lacks a type, the third is numbered 2.
    const bool typed = Number(nullptr, 56, type, component);
    if (typed) {
      WriteRowLevel2(out, Format("%d.", ++n, ""), "&nbsp;", false);
      WriteRowLevel3(out, "Type:", type == 40 ? "Object" : type == 39 ? "Group" : "", false);
    }
    // Anything that is not a readable type 39 is treated as an object from here on, including a
    // component with no type.
    const bool group = typed && type == 39;
    std::string name;
    if (Item(nullptr, 2, name, component)) WriteRowLevel3(out, group ? "Group:" : "Object:", name, false);
    // Groups have just a name and a description. The syntax, write syntax and access rows belong
    // to objects.
    if (!group) {
      std::string text;
      ItemRow3(out, component, 51, "Base&nbsp;syntax:");
      SyntaxShortRow(out, nullptr, component, 11, "Numerical&nbsp;syntax:");
      ItemRow3(out, component, 11, "Composed&nbsp;syntax:");
      // ListRanges runs as an argument and fills the text that the same call then writes. The
      // shared string is refilled for the next row, so each result must be used in its own call.
      ListRow3(out, ListRanges(nullptr, 12, text, component), text, "Size&nbsp;list: ");
      ListRow3(out, ListEnumerations(nullptr, 13, text, component), text, "Value&nbsp;list: ");
      ItemRow3(out, component, 57, "Base&nbsp;write&nbsp;syntax:");
      SyntaxShortRow(out, nullptr, component, 41, "Write&nbsp;numerical&nbsp;syntax:");
      ItemRow3(out, component, 41, "Composed&nbsp;write&nbsp;syntax:");
      ListRow3(out, ListRanges(nullptr, 42, text, component), text, "Write&nbsp;size&nbsp;list: ");
      ListRow3(out, ListEnumerations(nullptr, 43, text, component), text, "Write&nbsp;value&nbsp;list: ");
      LONG access = 0;
      if (Number(nullptr, 44, access, component) && GetAccessHtml(access, text))
        WriteRowLevel3(out, "Min&nbsp;access:", text, false);
    }
    DescriptionRow3(out, component);
  }
}

// Works like ComplianceComponentRows, on list 58 and with no split into groups and objects.
// Creation requirements and default values are written here in addition.
void VariationRows(hVltList module, std::string &out) {
  hVltList variation = nullptr;
  if (!VltGetListElementList(module, 58, &variation) || !variation) return;
  WriteRowLevel1(out, "Variations:", "&nbsp; ", false);
  int n = 0;
  for (; variation; variation = VltFindNextListElement(variation)) {
    std::string text;
    // The number goes up only when the name in item 59 can be read. The rows below are written
    // either way.
    if (Item(nullptr, 59, text, variation)) WriteRowLevel2(out, Format("%d.&nbsp;Variation", ++n, ""), text, false);
    SyntaxShortRow(out, nullptr, variation, 11, "Numerical&nbsp;syntax:");
    ItemRow3(out, variation, 51, "Base&nbsp;syntax:");
    ItemRow3(out, variation, 11, "Composed&nbsp;syntax:");
    ListRow3(out, ListRanges(nullptr, 12, text, variation), text, "Size&nbsp;list: ");
    ListRow3(out, ListEnumerations(nullptr, 13, text, variation), text, "Value&nbsp;list: ");
    SyntaxShortRow(out, nullptr, variation, 41, "Numerical&nbsp;write&nbsp;syntax:");
    ItemRow3(out, variation, 57, "Base&nbsp;write&nbsp;syntax:");
    ItemRow3(out, variation, 41, "Composed&nbsp;write&nbsp;syntax:");
    ListRow3(out, ListRanges(nullptr, 42, text, variation), text, "Write&nbsp;size&nbsp;list: ");
    ListRow3(out, ListEnumerations(nullptr, 43, text, variation), text, "Write&nbsp;value&nbsp;list: ");
    LONG access = 0;
    // A variation keeps its access in item 48, a compliance component in item 44, though both rows
    // carry the same label.
    if (Number(nullptr, 48, access, variation) && GetAccessHtml(access, text))
      WriteRowLevel3(out, "Min&nbsp;access:", text, false);
    ListRow3(out, ListCreationRequires(variation, text), text, "Creations&nbsp;list: ");
    ListRow3(out, ListVariationDefaults(variation, text), text, "Default&nbsp;values: ");
    DescriptionRow3(out, variation);
    WriteRowLevel0(out, "&nbsp; ", "&nbsp; ", false);
  }
}

// The rows of the MODULE-COMPLIANCE modules (list 28) or the AGENT-CAPABILITIES
// supported modules (list 30).
void ModuleClauseRows(hVltNode node, std::string &out, bool capabilities) {
  hVltList module = nullptr;
  // Leaves before any row is written when the list is missing or empty, so the "Modules:" heading
  // needs at least one module.
  if (!VltGetNodeList(node, capabilities ? 30 : 28, &module) || !module) return;
  WriteRowLevel0(out, "&nbsp;", "&nbsp;", false);
  WriteRowLevel0(out, "Modules:", "&nbsp;", false);
  int n = 0;
  for (; module; module = VltFindNextListElement(module)) {
    std::string name, list;
    // Modules without a readable name get neither a number nor a name row, but their lists and
    // components still follow.
    if (Item(nullptr, 50, name, module)) {
      WriteRowLevel1(out, Format("%d.", ++n, ""), "&nbsp;", false);
      WriteRowLevel1(out, capabilities ? "Supports:" : "Module&nbsp;name:", name, false);
    }
    // The same flag must pick both the list function and its label, as it does for the module list
    // above and the detail rows below.
    if (capabilities ? ListIncludes(module, list) : ListMandatoryGroups(module, list))
      WriteStyledRowLevel1(out, capabilities ? "Includes:" : "Mand.&nbsp;groups:", list, kArial, kGreen, false);
    WriteRowLevel0(out, "&nbsp; ", "&nbsp; ", false);
    if (capabilities)
      VariationRows(module, out);
    else
      ComplianceComponentRows(module, out);
  }
}

// Which property codes each kind knows.
bool KindKnows(int kind, int code) {
  // ReadSchemeData accepts any kind and code, so this test keeps a stored scheme from putting a
  // row under a kind it does not belong to. It has to agree with the lists in KindTable: a code
  // added there but not here is dropped from the report without notice.
  switch (code) {
    case 4: case 5: case 6: case 8: return kind == 1;
    // Tests by exclusion, so it would also accept kinds outside the table. Callers pass 1 to 12.
    case 7: case 10: return kind != 8 && kind != 12;
    case 9: return kind != 1 && kind != 8 && kind != 9 && kind != 12;
    case 11: case 12: case 13: case 51: return kind == 3 || kind == 11 || kind == 12;
    case 15: return kind == 11;
    case 19: case 20: case 21: case 22: case 23: case 52: return kind == 3;
    case 24: return kind == 4 || kind == 5;
    case 25: case 26: case 47: return kind == 9;
    case 28: return kind == 6;
    case 29: case 30: return kind == 7;
    case 55: return kind == 10;
    default: return false;
  }
}

// Appends the rows for one property, or nothing when the value cannot be read, so a table may end
// up with fewer rows than codes were chosen. Simple codes equal the item number they read: 19
// reads item 19. A new code needs a case here, one in KindKnows and a label in PropertyLabels.
void PropertyRows(int kind, hVltNode node, int code, std::string &out) {
  std::string text;
  LONG value = 0;
  switch (code) {
    case 4:
      if (TimeText(node, nullptr, 4, text)) PlainRow(out, "Last&nbsp;updated:", text);
      break;
    case 5:
      if (Item(node, 5, text)) MonoRow(out, "Organization:", text);
      break;
    case 6:
      if (ClauseText(node, 6, text)) TextRow(out, "Contact:", text);
      break;
    case 7:
      if (ClauseText(node, 7, text)) TextRow(out, "Description:", text);
      break;
    case 8:
      RevisionRows(node, out);
      break;
    case 9:
      // Both steps must succeed: the number has to be read and then has to map to a status text.
      // Code 20 works the same way with the access text.
      if (Number(node, 9, value) && GetStatusHtml(value, text)) PlainRow(out, "Status:", text);
      break;
    case 10:
      if (ClauseText(node, 10, text)) TextRow(out, "Reference:", text);
      break;
    case 11:
      if (Item(node, 11, text)) PlainRow(out, "Composed&nbsp;syntax:", text);
      break;
    case 12:
      if (ListRanges(node, 12, text)) ListRow(out, "Size&nbsp;list: ", text);
      break;
    case 13:
      if (ListEnumerations(node, 13, text)) ListRow(out, "Value&nbsp;list: ", text);
      break;
    case 15:
      if (Item(node, 15, text)) MonoRow(out, "Display&nbsp;hint:", text);
      break;
    case 19:
      if (Item(node, 19, text)) MonoRow(out, "Units:", text);
      break;
    case 20:
      if (Number(node, 20, value) && GetAccessHtml(value, text)) PlainRow(out, "Max&nbsp;access:", text);
      break;
    case 21:
      if (ListIndexes(node, text)) ListRow(out, "Indexes:", text);
      break;
    case 22:
      if (ListAugments(node, text)) ListRow(out, "Augments:", text);
      break;
    case 23:
      if (ListDefaultValues(node, text)) ListRow(out, "Default&nbsp;values:", text);
      break;
    case 24:
      if (ListObjects(node, text)) ListRow(out, "Objects:", text);
      break;
    case 25:
      if (Item(node, 25, text)) MonoRow(out, "Enterprise:", text);
      break;
    case 26:
      if (Number(node, 26, value)) PlainRow(out, "Number:", atlas::TrapNumberText(value));
      break;
    case 28:
      // The flag selects list 28 here and list 30 under code 30, together with the matching
      // labels.
      ModuleClauseRows(node, out, false);
      break;
    case 29:
      if (Item(node, 29, text)) PlainRow(out, "Product&nbsp;release:", text);
      break;
    case 30:
      ModuleClauseRows(node, out, true);
      break;
    case 47:
      if (ListTrapVariables(node, text)) ListRow(out, "Variables:", text);
      break;
    case 51:
      if (Item(node, 51, text)) PlainRow(out, "Base&nbsp;syntax:", text);
      break;
    case 52:
      if (ListSequenceItems(node, text)) ListRow(out, "Sequences:", text);
      break;
    case 55:
      if (ListNotifications(node, text)) ListRow(out, "Notifications:", text);
      break;
    default:
      break;
  }
  (void)kind;
}

// Null means the kind was not selected, and callers then leave it out of the report. The pointer
// leads into m_arrNodeProperties and holds only while that list is unchanged; the first entry wins
// if a kind occurs twice.
const CDocWCustomInfo *SelectionOf(const CDocWizardTemplate &report, int kind) {
  for (const CDocWCustomInfo &entry : report.m_arrNodeProperties)
    if (entry.m_nKind == kind) return &entry;
  return nullptr;
}

// Each heading carries a named anchor, so it should appear once on a page. Callers ensure that
// with their headed flags.
const char *KindHeading(int kind) {
  switch (kind) {
    case 1: return "<a name=\"module_identity\"></a><h3>Module identity</h3>";
    case 2: return "<a name=\"obj_identity\"></a><h3>Object identities</h3>";
    case 3: return "<a name=\"obj_type\"></a><h3>Object types</h3>";
    case 4: return "<a name=\"notif_type\"></a><h3>Notification types</h3>";
    case 5: return "<a name=\"obj_group\"></a><h3>Object groups</h3>";
    case 6: return "<a name=\"module_comp\"></a><h3>Module compliances</h3>";
    case 7: return "<a name=\"agent_cap\"></a><h3>Agent capabilities</h3>";
    case 8: return "<a name=\"obj_identifier\"></a><h3>Object identifiers</h3>";
    case 9: return "<a name=\"traps\"></a><h3>Traps</h3>";
    case 10: return "<a name=\"notif_group\"></a><h3>Notification groups</h3>";
    case 11: return "<a name=\"text_conv\"></a><h3>Textual conventions</h3>";
    case 12: return "<a name=\"type_assign\"></a><h3>Type assignments</h3>";
    default: return "";
  }
}

}  // namespace

// Leaves the html and head elements open. The caller adds the styles and title and then closes the
// head.
std::string ReportPrologue() {
  return std::string(
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
             "<meta name=\"Author\" content=\"Korinex Atlas Report Wizard\">\r\n"
             "<meta name=\"Generator\" content=\"") +
         kReportProduct + " Version " + CDocWizard::VersionText() + "\">\r\n";
}

// Contains the time of the run, so this paragraph can differ between two reports on the same
// module.
std::string ReportGeneratedBy() {
  return std::string("<p><span class=\"comment\">HTML generated by <a href=\"") + kReportMakerSite +
         "\" class=\"kx\" target=\"_blank\">Korinex</a> <a href=\"" + kReportProductPage +
         "\" class=\"kx\" target=\"_blank\">Atlas</a> Version " + CDocWizard::VersionText() + " on " +
         FormatLocalTime(ExportNow(), "%A, %B %d, %Y at %H:%M:%S.") + "</span></p><br>\r\n";
}

std::string ReportModuleStyle() { return std::string(kStyleFirst) + kStyleSecond; }

// Sets the module name and root OID that headings, links and the ownership tests rely on, so it
// must succeed before BuildModuleReport runs for that module. On failure it returns 0 and both
// keep their former values.
int CDocWizard::ReadModuleInfo(CDocWizardTemplate &report) {
  const std::string ref = ModuleReference(report);
  VltModuleInfo record;
  if (!ReadModuleRecord(ref, record)) return 0;
  // The record fields are arrays of fixed size, so their size goes along with them.
  m_strModuleName = RecordText(record.name, sizeof record.name);
  m_strRootOid = RecordText(record.rootOid, sizeof record.rootOid);
  return 1;
}

// Assembles the page in order: head, title, group index, contents, then the sections. The builders
// share state: BuildContents sets the section numbers, and Dependencies keeps its result in
// dependencies_ until the end. A null template returns 0 before anything is touched.
int CDocWizard::BuildModuleReport(CDocWizardTemplate *report, std::string &text) {
  if (!report) return 0;
  text.clear();
  // Format mode 0 means the full report. The flags are set in the caller's template and stay set
  // after the call.
  if (report->m_nFormatMode == 0)
    report->m_bMibDefinition = report->m_bBasicInfo = report->m_bDependencies = report->m_bNodeProperties =
        report->m_bFullTree = 1;
  // Names the module's definition page. Headings in the node sections link to it, so it must be
  // set before they are built.
  report->m_strCurrentPage = m_strModuleName + ".html";
  const std::string name = HtmlEscape(m_strModuleName);

  text += ReportPrologue();
  text += ReportModuleStyle();
  text += "<title>" + name + " MIB Module Documentation</title>\r\n</head>\r\n<body>\r\n<a name=\"top\"></a>";
  text += "<h1>" + name + " (" + HtmlEscape(m_strRootOid) + ")</h1>";
  text += ReportGeneratedBy();

  // Shared by all builders, each of which writes its own text into it. It must be appended before
  // the next builder runs.
  std::string part;
  if (BuildGroupIndex(*report, part)) text += "HTML group index:<br>" + part;
  // Must come before the sections, since it assigns the numbers used in their headings and tells
  // NodeEntryName whether a dependencies section exists.
  BuildContents(*report, part);
  text += part;

  if (report->m_bMibDefinition == 1) {
    if (report->m_bDynamicHtml != 1 && report->m_nFormatMode != 0) ExportDhtml(*report);
    text += "<h2><a name=\"mibsource\"></a>" + Format("%d. ", m_nDefinitionSection, name) +
            " definition file</h2>Click <a href=\"" + UrlEncode(m_strModuleName) +
            "_d.html\" target=\"_blank\">here</a>  to view MIB definition file.";
  }
  // The heading is written only if the builder returns 1, so unreadable module data leaves no
  // empty section in the body.
  if (report->m_bBasicInfo == 1 && BuildBasicInformation(*report, part))
    text += "<h2><a name=\"statistics\"></a>" + Format("%d. ", m_nBasicInfoSection, name) +
            " basic information</h2>" + part;
  if (report->m_bDependencies == 1) {
    text += "<h2><a name=\"dependencies\"></a>" + Format("%d. ", m_nDependenciesSection, name) +
            " dependencies</h2>";
    // Unlike the other sections, this one keeps its heading when there is nothing to list and says
    // so instead.
    text += BuildDependencies(*report, part) ? part : std::string("No dependencies.");
  }
  if (report->m_bNodeProperties == 1 && BuildNodeProperties(*report, part))
    text += "<h2><a name=\"custom\"></a>" + Format("%d. ", m_nNodePropertiesSection, name) +
            " node properties</h2>" + part;
  if (report->m_bFullTree == 1 && BuildTreeSection(*report, part))
    text += "<h2><a name=\"arbor\"></a>" + Format("%d. ", m_nTreeSection, name) + " MIB tree</h2>" + part;
  text += "</body>\r\n</html>\r\n";
  // The dependencies belong to this module. Without the reset, the next report from this wizard
  // would show them as its own.
  delete dependencies_;
  dependencies_ = nullptr;
  return 1;
}

// Returns 0 for fewer than two modules, as there is nothing to move between.
int CDocWizard::BuildGroupIndex(CDocWizardTemplate &, std::string &text) {
  text.clear();
  if (m_arrReportModules.size() < 2) return 0;
  for (size_t i = 0; i < m_arrReportModules.size(); ++i) {
    const std::string &name = m_arrReportModules[i];
    text += '[';
    text += MakeHtmlLink(UrlEncode(name) + "_rep.html", HtmlEscape(name));
    text += "] ";
    // The break follows indexes 5, 10 and so on, so the first line holds six links and the later
    // ones five. Twelve modules give lines of six, five and one.
    if (i != 0 && i % 5 == 0) text += "<br>";
  }
  return 1;
}

void CDocWizard::BuildContents(CDocWizardTemplate &report, std::string &text) {
  text = "<h2>Contents:</h2>";
  // The numbers of the previous module are cleared first, because 0 means that the section is not
  // in this report.
  m_nDefinitionSection = m_nBasicInfoSection = m_nDependenciesSection = m_nNodePropertiesSection = m_nTreeSection = 0;
  const std::string name = HtmlEscape(m_strModuleName);
  int number = 0;
  // Numbers run over the chosen sections only: with the definition and dependencies on and basic
  // information off, they become 1, 2 and 0.
  auto entry = [&](int32_t flag, int32_t &section, const char *anchor, const char *what) {
    if (flag != 1) return;
    section = ++number;
    text += MakeHtmlLink(anchor, Format("%d. ", section, name) + what) + "<br>\r\n";
  };
  // The calls must keep the order in which BuildModuleReport writes the sections, and the anchors
  // must match the names in its headings.
  entry(report.m_bMibDefinition, m_nDefinitionSection, "#mibsource", " definition file");
  entry(report.m_bBasicInfo, m_nBasicInfoSection, "#statistics", " basic information");
  entry(report.m_bDependencies, m_nDependenciesSection, "#dependencies", " dependencies");
  entry(report.m_bNodeProperties, m_nNodePropertiesSection, "#custom", " node properties");
  entry(report.m_bFullTree, m_nTreeSection, "#arbor", " MIB tree");
}

// Loads once for each module, on first use, and serves both the basic information and the
// dependencies section. The wizard owns the object, and BuildModuleReport deletes it, so the
// reference must not be kept beyond that. The result of the load is not used, and a failed load is
// not repeated within the same report.
const CDependence &CDocWizard::Dependencies(CDocWizardTemplate &report) {
  if (!dependencies_) {
    dependencies_ = new CDependence();
    DependenceWalk walk;
    walk.unloadAfter = true;
    (void)dependencies_->LoadDependencies(report.m_strCurrentModule, report.m_bCurrentIsFile == 1, walk);
  }
  return *dependencies_;
}

int CDocWizard::BuildBasicInformation(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  const std::string ref = ModuleReference(report);
  VltModuleInfo record;
  // Nothing has been written yet, so the caller omits the whole section.
  if (!ReadModuleRecord(ref, record)) return 0;
  const unsigned nodes = record.linkedNodes;
  // The module's own definitions of each enumeration, as the node-properties
  // section lists them.
  auto own = [&](VltEnumFunction enumerate) {
    int count = 0;
    (void)WalkEnumeration(enumerate, [&](const std::string &entry) {
      // An entry has to pass two tests: its module part equals the reference, and the node it maps
      // to names this module as its definer. EnumerationSection applies the same pair, so the
      // counts match the entries listed there.
      if (EnumEntryModule(entry) != ref) return;
      hVltNode node = VltMapStrToNode(entry.c_str());
      if (node && GetNodeModuleName(node) == m_strModuleName) ++count;
    }, ref);
    return count;
  };
  // Adds up the nodes on the direct edges: two modules supplying 3 and 2 nodes give 5. The
  // dependencies of those modules are not followed.
  size_t imported = 0;
  for (const auto &edge : Dependencies(report).edges) imported += edge->nodes.size();
  text = "<table class=\"depend\" width=\"40%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n";
  WriteInfoRow(text, "Root&nbsp;OID:", HtmlEscape(m_strRootOid));
  WriteInfoRow(text, "Nodes:", std::to_string(nodes));
  WriteInfoRow(text, "Traps:", std::to_string(own(VltEnumTrap)));
  WriteInfoRow(text, "Textual&nbsp;conventions:", std::to_string(own(VltEnumTextualConvention)));
  WriteInfoRow(text, "Type&nbsp;assignments:", std::to_string(own(VltEnumTypeAssignments)));
  WriteInfoRow(text, "Imported&nbsp;nodes:", std::to_string(imported));
  text += "</table>";
  return 1;
}

int CDocWizard::BuildDependencies(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  const CDependence &root = Dependencies(report);
  // On 0 the caller writes its "No dependencies." text.
  if (root.edges.empty()) return 0;
  for (const auto &edge : root.edges) {
    const std::string &module = edge->moduleName;
    // Pages exist for the modules of this run, so any other module is shown in bold without a link
    // that would lead nowhere.
    const bool inRun = IsReportModule(module) != 0;
    const std::string shown = HtmlEscape(module);
    text += inRun ? "<b><a href=\"" + UrlEncode(module) + "_rep.html\">" + shown + "</a></b><br>\r\n"
                  : "<b>" + shown + "</b><br>\r\n";
    for (hVltNode node : edge->nodes) {
      std::string name, oid;
      // A node without a name is left out. A missing OID merely drops the bracketed suffix.
      if (!GetNodeAttrString(node, 2, name)) continue;
      const bool hasOid = GetNodeAttrString(node, 3, oid);
      const std::string suffix = hasOid ? " (" + HtmlEscape(oid) + ")" : std::string();
      // A root that the SMI predefines (iso, ccitt, joint-iso-ccitt) has no
      // definition, so the module's definition page has no anchor for it.
      if (report.m_bMibDefinition == 1 && inRun && !IsPredefinedRootNode(node))
        text += "<li><a href=\"" + UrlEncode(module) + ".html#" + UrlEncode(Lower(name)) + "\">" + HtmlEscape(name) +
                "</a>" + suffix + "<br>\r\n";
      else
        text += "<li>" + HtmlEscape(name) + suffix + "<br>\r\n";
    }
    text += "<br>";
  }
  return 1;
}

// Returns 1 when the module's node is defined elsewhere. It also returns 0 when the node is null
// or the module has no such node, and definer is then left untouched, so read it only after a
// result of 1.
int CDocWizard::IsNodeFromOtherModule(hVltNode node, const std::string &module, std::string &definer, int isFile) {
  if (!node) return 0;
  // A module loaded from a file is addressed with the file prefix, any other by its plain name.
  const std::string ref = isFile == 1 ? kSmiFilePrefixText + module : module;
  hVltNode own = VltGetModuleNode(ref.c_str(), node, 0);
  if (!own) return 0;
  definer = GetNodeModuleName(own);
  // The comparison uses the module name from ReadModuleInfo, and falls back to the reference while
  // that name is empty.
  return definer != (m_strModuleName.empty() ? ref : m_strModuleName) ? 1 : 0;
}

// The match is exact, including case.
int CDocWizard::IsReportModule(const std::string &name) const {
  return std::find(m_arrReportModules.begin(), m_arrReportModules.end(), name) != m_arrReportModules.end() ? 1 : 0;
}

// Picks the best link target for a heading. With definition pages, the module's own node links to
// the current page and a foreign one to its module's page if that is in the run. Failing that, a
// foreign node links to the dependencies section if there is one. Otherwise the name is plain
// text.
std::string CDocWizard::NodeEntryName(CDocWizardTemplate &report, hVltNode node, const std::string &name) {
  std::string definer;
  const bool other = IsNodeFromOtherModule(node, report.m_strCurrentModule, definer, report.m_bCurrentIsFile) == 1;
  const std::string shown = HtmlEscape(name);
  if (report.m_bMibDefinition == 1) {
    if (!other)
      return MakeHtmlLink(UrlEncode(report.m_strCurrentPage) + "#" + UrlEncode(PageAnchor(name)), shown);
    // Definition pages anchor a definition under its name in lower case.
    if (IsReportModule(definer))
      return MakeHtmlLink(UrlEncode(definer) + ".html#" + UrlEncode(Lower(name)), shown);
    // A section number of 0 means the report has no such anchor to link to.
    if (m_nDependenciesSection != 0) return MakeHtmlLink("#dependencies", shown);
    return shown;
  }
  // Without definition pages the module's own nodes have no target, so they stay plain.
  if (other && m_nDependenciesSection != 0) return MakeHtmlLink("#dependencies", shown);
  return shown;
}

// The map is filled just while BuildNodeProperties runs. A name missing from it falls back to
// lower case, the usual form of an anchor on the definition pages.
std::string CDocWizard::PageAnchor(const std::string &name) const {
  auto found = pageAnchors_.find(name);
  return found != pageAnchors_.end() ? found->second : Lower(name);
}

// Walks the tree for kinds 1 to 8 and 10, then appends traps, textual conventions and type
// assignments from the enumerations. It returns 1 even when no entry was written.
int CDocWizard::BuildNodeProperties(CDocWizardTemplate &report, std::string &text) {
  text.clear();
  const std::string ref = ModuleReference(report);
  pageAnchors_.clear();
  // Needed only for links into the definition page, so the work is skipped when the report has
  // none.
  if (report.m_bMibDefinition == 1) pageAnchors_ = CSmidb2Html().DefinitionAnchors(ref);
  // Indexed directly by kind, hence 13 places for 1 to 12. The range test below must stay ahead of
  // any access.
  bool headed[13] = {};
  // Mapping a null name yields the node at which the preorder walk starts.
  for (hVltNode at = VltMapStrToNode(nullptr); at; at = NextNodePreorder(at)) {
    if (VltIsNodeInModule(at, ref.c_str()) != 1) continue;
    // The module's own definition: another loaded module may define the
    // same OID, and the tree's node shows whichever came first.
    hVltNode own = VltGetModuleNode(ref.c_str(), at, 0);
    // Falls back to the tree's node when the module has no separate one of its own.
    hVltNode node = own ? own : at;
    const int kind = GetNodeKind(node);
    // Traps, textual conventions and type assignments (9, 11 and 12) are left to
    // EnumerationSection; accepting them here could list them twice.
    if (kind < 1 || kind > 10 || kind == 9) continue;
    const CDocWCustomInfo *entry = SelectionOf(report, kind);
    if (!entry) continue;
    std::string table;
    // Object identifiers have no properties, so they get a heading with name and OID but no table.
    if (kind != 8) {
      table = "<table width=\"60%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n";
      for (int32_t code : entry->m_arrProperties)
        if (KindKnows(kind, code)) PropertyRows(kind, node, code, table);
      table += "</table>\r\n";
    }
    std::string name, oid;
    GetNodeAttrString(node, 2, name);
    GetNodeAttrString(node, 3, oid);
    // The heading waits for the first node of its kind, so a selected kind with no nodes leaves no
    // trace.
    if (!headed[kind]) {
      headed[kind] = true;
      text += KindHeading(kind);
    }
    text += "<h4>" + NodeEntryName(report, node, name) + " (" + HtmlEscape(oid) + ")</h4>" + table + kBackToTop;
  }
  // These three append to the same text and look up anchors through PageAnchor, so they must run
  // before the map is cleared.
  BuildTrapsSection(report, text);
  BuildTextualConventionsSection(report, text);
  BuildTypeAssignmentsSection(report, text);
  // Emptied so that anchors of this module cannot be used for the next one.
  pageAnchors_.clear();
  return 1;
}

// Serves kinds 9, 11 and 12. Any other kind would fall through to the type assignments, so do not
// call it with one. Text is appended, not cleared, because the tree nodes are already in it.
void CDocWizard::EnumerationSection(CDocWizardTemplate &report, std::string &text, int kind) {
  const VltEnumFunction enumerate =
      kind == 9 ? VltEnumTrap : kind == 11 ? VltEnumTextualConvention : VltEnumTypeAssignments;
  const CDocWCustomInfo *entry = SelectionOf(report, kind);
  if (!entry) return;
  const std::string ref = ModuleReference(report);
  // The names are gathered first, so the node lookups and property reads run after the enumeration
  // has finished.
  std::vector<std::string> names;
  (void)WalkEnumeration(enumerate, [&](const std::string &name) {
    if (EnumEntryModule(name) == ref) names.push_back(name);
  }, ref);
  bool headed = false;
  for (const std::string &global : names) {
    hVltNode node = VltMapStrToNode(global.c_str());
    // Skips names that no longer map to a node and entries that another module defines.
    if (!node || GetNodeModuleName(node) != m_strModuleName) continue;
    std::string table = "<table width=\"60%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n";
    for (int32_t code : entry->m_arrProperties)
      if (KindKnows(kind, code)) PropertyRows(kind, node, code, table);
    table += "</table>\r\n";
    // Set at the first entry that passes the tests, so a module without any gets no heading.
    if (!headed) {
      headed = true;
      text += KindHeading(kind);
    }
    const std::string name = GetNodeName(node);
    const std::string shown = HtmlEscape(name);
    // Entries here are the module's own, so the choice is just between a link to the current page
    // and plain text; NodeEntryName's other cases cannot arise. The heading shows no OID.
    text += "<h4>" +
            (report.m_bMibDefinition == 1
                 ? MakeHtmlLink(UrlEncode(report.m_strCurrentPage) + "#" + UrlEncode(PageAnchor(name)), shown)
                 : shown) +
            "</h4>" + table + kBackToTop;
  }
}

void CDocWizard::BuildTrapsSection(CDocWizardTemplate &report, std::string &text) {
  EnumerationSection(report, text, 9);
}
void CDocWizard::BuildTextualConventionsSection(CDocWizardTemplate &report, std::string &text) {
  EnumerationSection(report, text, 11);
}
void CDocWizard::BuildTypeAssignmentsSection(CDocWizardTemplate &report, std::string &text) {
  EnumerationSection(report, text, 12);
}

// Needs m_strCurrentPage, which BuildModuleReport sets, for the links of the tree items. It
// returns 1 whatever the exporter does, so the section's heading depends on the flag alone.
int CDocWizard::BuildTreeSection(CDocWizardTemplate &report, std::string &text) {
  CSmidb2Html exporter;
  // Its items link into the definition page only where the report writes it.
  exporter.WriteTreePage(ModuleReference(report), text, report.m_strCurrentPage, 1,
                         report.m_bMibDefinition == 1);
  return 1;
}

}  // namespace atlas
