// The IANA enterprise-number table: the table file, the merge of IANA's
// four-line list and the short names of organisations.
#include "preferences/IanaAssignedNumbersSmiPen.h"

#include <algorithm>
#include <array>
#include <memory>

#include "AssignedNumbersFile.h"
#include "AssignedNumbersText.h"
#include "common/StaticTypes.h"
#include "platform/text.h"
#include "preferences/PreferencesEnvironment.h"
#include "snmpvalues/XmlAccess.h"

namespace an = assigned_numbers;

namespace {

constexpr char kTableFolder[] = "/Iana/";
constexpr char kTableFile[] = "IanaAssignedNumbersSmiPen.xml";
constexpr char16_t kOrigin[] =
    u" IANA SMI Private Enterprise Numbers (From: "
    u"https://www.iana.org/assignments/enterprise-numbers/enterprise-numbers) ";
constexpr char16_t kPrefix[] = u" Prefix: iso.org.dod.internet.private.enterprise (1.3.6.1.4.1) ";

// Phrases joined into one word before the short name is made; "U of" only
// as whole words, so that it never matches inside "Bureau of".
struct TPhraseJoinRule {
  const char *phrase;
  const char *replacement;
  bool wholeWords;
};
const TPhraseJoinRule kPhraseJoinRules[] = {
    {"College of", "CollegeOf", false},
    {"College", "College", false},
    {"University of", "Uni", false},
    {"Univ. of", "Uni", false},
    {"University", "University", false},
    {"U of", "Uni", true},
    {"Linux", "Linux", false},
    {"City of", "CityOf", false},
    {"New York", "NewYork", false},
    {"Bank of", "BankOf", false},
    {"Bureau of", "BureauOf", false},
    {"Department of", "DepartmentOf", false},
    {"Institute of", "InstituteOf", false},
    {"Institute for", "InstituteFor", false},
    {"Ministry of", "MinistryOf", false},
    {"Dep. of", "DepOf", false},
};

const an::TPhraseRule kPhraseRules[] = {
    {"ABIT Co", "ABIT"},
    {"Research In Motion", "RIM"},
    {"Hewlett", "Hewlett-Packard"},
    {"3 Com", nullptr},
    {"Cisco Systems", "Cisco"},
    {"Texas Instruments", nullptr},
    {"Hon Hai Precision", "Foxconn"},
    {"Juniper Networks", "Juniper"},
    {"Extreme Networks", nullptr},
    {"Silicon Graphics", "SGI"},
    {"ciscoSystems", "CiscoSystems"},
    {"Sun Microsystems", "Sun"},
    {"Digital Equipment", "DEC"},
    {"Network Appliance", "NetApp"},
    {"International Business Machines", "IBM"},
};

int CompareNumbers(const TKxString *left, const TKxString *right) {
  if (!left || !right) return -1;
  return left->TagInt < right->TagInt ? -1 : left->TagInt > right->TagInt ? 1 : 0;
}

// A whole decimal number from 0 to 2147483647, or nullopt.
std::optional<int32_t> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Where the phrase occurs as whole words (bounded by the text's ends or blanks).
size_t FindWholeWords(std::string_view text, std::string_view phrase, size_t from) {
  const std::string lowerText = an::LowerAscii(text), lowerPhrase = an::LowerAscii(phrase);
  for (size_t at = lowerText.find(lowerPhrase, from); at != std::string::npos;
       at = lowerText.find(lowerPhrase, at + 1)) {
    const size_t end = at + phrase.size();
    if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) return at;
  }
  return std::string::npos;
}

std::optional<std::string> ApplyPhraseJoinRules(const std::string &organisation) {
  for (const TPhraseJoinRule &rule : kPhraseJoinRules) {
    std::string joined;
    if (rule.wholeWords) {
      if (FindWholeWords(organisation, rule.phrase, 0) == std::string::npos) continue;
      joined = organisation;
      const size_t length = std::string_view(rule.phrase).size();
      for (size_t at = FindWholeWords(joined, rule.phrase, 0); at != std::string::npos;
           at = FindWholeWords(joined, rule.phrase, at + std::string_view(rule.replacement).size()))
        joined.replace(at, length, rule.replacement);
    } else {
      if (!an::ContainsNoCase(organisation, rule.phrase)) continue;
      joined = an::ReplaceAllNoCase(organisation, rule.phrase, rule.replacement);
    }
    std::string shortName;
    for (std::string_view word : an::SplitAtBlanks(joined)) shortName += an::Capitalize(word);
    return shortName;
  }
  return std::nullopt;
}

// An entry from the four lines number, organisation, contact and e-mail.
std::unique_ptr<TKxString> MakeEntry(const std::array<std::string_view, 4> &window) {
  if (window[0].substr(0, 2) == "  ") return nullptr;
  std::optional<int32_t> number = ParseNumber(an::Trim(window[0]));
  if (!number) return nullptr;
  auto entry = std::make_unique<TKxString>();
  entry->SetStr(TIanaAssignedNumbersSmiPen::ShortName(std::string(window[1])));
  entry->SetString(2, std::string(an::Trim(window[1])));
  entry->SetString(3, std::string(an::Trim(window[2])));
  std::string email(an::Trim(window[3]));
  std::replace(email.begin(), email.end(), '&', '@');
  entry->SetString(4, std::move(email));
  entry->TagInt = *number;
  return entry;
}

}  // namespace

TIanaAssignedNumbersSmiPen::TIanaAssignedNumbersSmiPen()
    : sFXmlFileName(GlobalParameters.szApplicationCurrentuserRootPath + kTableFolder + kTableFile),
      FSmiPenMap(CompareNumbers, true) {}

bool TIanaAssignedNumbersSmiPen::Clear() {
  FSmiPenMap.Clear();
  bFLongNamesAreLoaded = false;
  return true;
}

uint32_t TIanaAssignedNumbersSmiPen::GetHwAddrCount() const {
  return static_cast<uint32_t>(FSmiPenMap.Count());
}

std::string TIanaAssignedNumbersSmiPen::ShortName(const std::string &organisationLine) {
  std::string organisation(an::Trim(organisationLine));
  // A trailing remark in parentheses is dropped.
  const size_t open = organisation.find('(');
  if (open != std::string::npos && open >= 1 && organisation.find(')') == organisation.size() - 1)
    organisation = std::string(an::Trim(std::string_view(organisation).substr(0, open)));
  for (char &c : organisation)
    if (c == ',' || c == '\'' || c == '(' || c == ')' || c == '"') c = ' ';
  std::string shortName;
  const std::string_view words = an::Trim(organisation);
  if (!words.empty()) {
    std::vector<std::string_view> parts = an::SplitAtBlanks(words);
    shortName = an::Capitalize(parts[0]);
    if (parts.size() > 1) {
      shortName += an::Capitalize(parts[1]);
      const std::string_view second = an::Trim(parts[1]);
      if ((second == "&" || second == "-") && parts.size() > 2) shortName += an::Capitalize(parts[2]);
    }
    shortName.erase(std::remove(shortName.begin(), shortName.end(), '.'), shortName.end());
  }
  if (auto joined = ApplyPhraseJoinRules(organisation))
    shortName = *joined;
  else if (auto phrase = an::ApplyPhraseRules(kPhraseRules, organisation))
    shortName = *phrase;
  shortName.erase(std::remove(shortName.begin(), shortName.end(), '.'), shortName.end());
  return std::string(an::Trim(shortName));
}

void TIanaAssignedNumbersSmiPen::ParseIanaSmiPenFileAndMerge(const std::string &sTxtFileName,
                                                             std::string &sErrorMessage,
                                                             int32_t &nAddedEntries,
                                                             int32_t &nModifiedEntries,
                                                             int32_t &nDuplicatedEntries, bool) {
  an::TListMerge merge;
  // Each line ends a window of the last four; names that say "Unassigned" are no entries.
  merge.makeEntry = [](const an::TListLines &lines, size_t &index) -> std::unique_ptr<TKxString> {
    std::array<std::string_view, 4> window;
    for (size_t k = 0; k < 4; ++k)
      if (index + k >= 3) window[k] = lines[index + k - 3];
    std::unique_ptr<TKxString> entry = MakeEntry(window);
    if (!entry || entry->Str().empty() || entry->Str().find("Unassigned") != std::string::npos)
      return nullptr;
    return entry;
  };
  merge.key = [](const TKxString &entry) { return entry.TagInt; };
  merge.replaces = [](const TKxString &held, const TKxString &fresh) { return held.Str() != fresh.Str(); };
  an::TMergeCounts counts;
  an::MergeListFile(sTxtFileName, merge, FSmiPenMap, sErrorMessage, counts);
  nAddedEntries = counts.added;
  nModifiedEntries = counts.modified;
  nDuplicatedEntries = counts.duplicated;
}

bool TIanaAssignedNumbersSmiPen::LoadFromFileXml(const std::string &sFileName, bool) {
  FSmiPenMap.Clear();
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  static const char16_t *const kAttributes[] = {u"id", u"n"};
  const an::TTableFileShape shape{vantage_xml::IanaPrivateEnterpriseNumbers, "1.0", "pens", kAttributes};
  const bool read = an::ReadTableFile(path, shape, [&](const an::TTableFileItem &item) {
    if (item.name != "pen") return;
    std::optional<int32_t> number = ParseNumber(item.values[0]);
    const std::string &shortName = item.values[1];
    if (!number || shortName.empty()) return;
    auto entry = std::make_unique<TKxString>();
    entry->TagInt = *number;
    entry->SetStr(shortName);
    bool existed = false;
    FSmiPenMap.Add(entry.get(), existed);
    if (!existed) entry.release();
  });
  // A file refused part-way leaves no fragment of it.
  if (!read) FSmiPenMap.Clear();
  return read;
}

bool TIanaAssignedNumbersSmiPen::SaveToFileXml(const std::string &sFileName) const {
  const std::string path = sFileName.empty() ? sFXmlFileName : sFileName;
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::IanaPrivateEnterpriseNumbers);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  if (!XmlAddComment(doc, document.Root(), kOrigin) || !XmlAddComment(doc, document.Root(), kPrefix))
    return false;
  HQUILLNODE pens = XmlAddNode(doc, document.Root(), u"pens", u"");
  if (!pens) return false;
  for (auto *node = FSmiPenMap.First(); node; node = FSmiPenMap.Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    HQUILLNODE pen = XmlAddNode(doc, pens, u"pen", u"");
    if (!pen || !XmlAddAttributeInteger(doc, pen, u"id", entry->TagInt) ||
        !XmlAddAttributeString(doc, pen, u"n", kx::Utf8ToUtf16(entry->Str())))
      break;
  }
  return XmlSaveDocument(document, path);
}

void TIanaAssignedNumbersSmiPen::IanaAssignedNumbersSmiPenView(IReportWindow &report) const {
  report.SetCaption("IANA SMI Network Management Private Enterprise Numbers (PEN)");
  report.SetNewColumnNames("PEN", "Private Enterprise Name", "");
  if (FSmiPenMap.Count() == 0) report.AddItem("", "No entries", "", kNoEntriesImageIndex);
  for (auto *node = FSmiPenMap.First(); node; node = FSmiPenMap.Next(node)) {
    const TKxString *entry = TObjectRBTree<TKxString>::ValueOf(node);
    report.AddItem(std::to_string(entry->TagInt), entry->Str(), "", -1);
  }
  report.ShowModal();
}
