// Query-result colour schemes (".qcsx"): the fourteen colours and styles
// and the query-results font of the dialog copies, as an XML document.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/text.h"
#include "preferences/PreferencesDlg.h"
#include "snmpvalues/XmlAccess.h"

namespace {

struct TSchemeItem {
  const char *name;
  TColor TPreferenceFields::*localColor;
  TFontStyles TPreferenceFields::*localStyle;
};

#define KX_SCHEME_ITEM(name, suffix)                            \
  {                                                             \
    name, &TPreferenceFields::nFQueryResultsLocalColor##suffix, \
        &TPreferenceFields::nFQueryResultsLocalStyle##suffix    \
  }
// In item order: the file writes them so, and the first comment counts 1.
const TSchemeItem kSchemeItems[] = {
    KX_SCHEME_ITEM("marker", Marker),
    KX_SCHEME_ITEM("number", Number),
    KX_SCHEME_ITEM("oid", Oid),
    KX_SCHEME_ITEM("syntax", Syntax),
    KX_SCHEME_ITEM("value", Value),
    KX_SCHEME_ITEM("extended", Extended),
    KX_SCHEME_ITEM("error", Error),
    KX_SCHEME_ITEM("normal_text", NormalText),
    KX_SCHEME_ITEM("transport_info", TransportInfo),
    KX_SCHEME_ITEM("operation", Operation),
    KX_SCHEME_ITEM("protocol_info", ProtocolInfo),
    KX_SCHEME_ITEM("important_text", ImportantText),
    KX_SCHEME_ITEM("informational_text", InformationalText),
    KX_SCHEME_ITEM("module", Module),
};
#undef KX_SCHEME_ITEM

struct TStyleFlag {
  const char16_t *element;
  TFontStyles flag;
};
const TStyleFlag kStyleFlags[] = {
    {u"bold", fsBold}, {u"italic", fsItalic}, {u"underline", fsUnderline}, {u"strikeout", fsStrikeOut}};

// Font sizes a scheme may set (points, or negative pixel heights).
constexpr int64_t kMaxSchemeFontSize = 1000;
constexpr int32_t kSchemeFontSizeDefault = 14;
constexpr char kSchemeFontNameDefault[] = "Times New Roman";

std::u16string DollarHex(int value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  return {u'$', kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

bool IsTrueText(const std::u16string &text) {
  size_t first = text.find_first_not_of(u" \t\r\n");
  size_t last = text.find_last_not_of(u" \t\r\n");
  if (first == std::u16string::npos) return false;
  std::u16string word = text.substr(first, last - first + 1);
  for (char16_t &c : word)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return word == u"true" || word == u"1";
}

// Comments and blanks alone make no list.
bool HasChildElement(HQUILLDOC doc, HQUILLNODE parent) {
  bool found = false;
  XmlForEachElement(doc, parent, [&](HQUILLNODE) { found = true; });
  return found;
}

}  // namespace

TColor TPreferencesDlg::ColorToRgb(TColor color) const {
  const auto bits = static_cast<uint32_t>(color);
  if ((bits & 0xFF000000u) == 0xFF000000u) return environment_.SystemColorRgb(static_cast<int>(bits & 0xFF));
  return static_cast<TColor>(bits & 0x00FFFFFFu);
}

bool TPreferencesDlg::WriteSchemeColorEntry(HQUILLDOC doc, HQUILLNODE colors, const std::string &name,
                                            TColor rgb, TFontStyles style, int &counter) {
  const std::u16string wideName = kx::Utf8ToUtf16(name);
  if (!XmlAddComment(doc, colors,
                     u" Color: " + kx::Utf8ToUtf16(std::to_string(counter)) + u" - " + wideName + u" "))
    return false;
  ++counter;
  HQUILLNODE color = XmlAddNode(doc, colors, u"color", u"");
  HQUILLNODE value = color ? XmlAddNode(doc, color, u"name", wideName) : nullptr;
  value = value ? XmlAddNodeInteger(doc, color, u"color_rgb", rgb) : nullptr;
  if (!value || !XmlAddAttributeString(doc, value, u"r", DollarHex(rgb)) ||
      !XmlAddAttributeString(doc, value, u"g", DollarHex(rgb >> 8)) ||
      !XmlAddAttributeString(doc, value, u"b", DollarHex(rgb >> 16)))
    return false;
  for (const TStyleFlag &flag : kStyleFlags)
    if ((style & flag.flag) && !XmlAddNode(doc, color, flag.element, u"true")) return false;
  return true;
}

bool TPreferencesDlg::SaveQueryResultsColorScheme(const std::string &path) const {
  if (path.empty()) return false;
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::QueryResultsColorScheme);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE font = XmlAddSection(doc, document.Root(), u"Font", u"font");
  if (!font || !XmlAddNode(doc, font, u"name", kx::Utf8ToUtf16(FTmpLogFont.Name)) ||
      !XmlAddNodeInteger(doc, font, u"size", FTmpLogFont.Size))
    return false;
  HQUILLNODE colors = XmlAddSection(doc, document.Root(), u"Colors", u"colors");
  if (!colors) return false;
  const TPreferenceFields &fields = *this;
  int counter = 1;
  for (const TSchemeItem &item : kSchemeItems)
    if (!WriteSchemeColorEntry(doc, colors, item.name, ColorToRgb(fields.*item.localColor),
                               fields.*item.localStyle, counter))
      return false;
  // Written beside the target and renamed over it: a failed write leaves
  // the earlier file whole, and a temporary that a writer killed meanwhile
  // left is removed by the next save.
  return XmlSaveDocument(document, path);
}

bool TPreferencesDlg::ReadSchemeColorEntry(HQUILLDOC doc, HQUILLNODE element, std::string &name,
                                           TColor &color, TFontStyles &style) {
  name = kx::Utf16ToUtf8(XmlFindChild(doc, element, u"name", u""));
  // A colour of a scheme is a plain colour; any other number counts as none.
  const int64_t rgb = XmlFindChildInt64(doc, element, u"color_rgb", 0);
  color = rgb >= 0 && rgb <= 0xFFFFFF ? static_cast<TColor>(rgb) : 0;
  style = 0;
  for (const TStyleFlag &flag : kStyleFlags)
    if (HQUILLNODE child = QuillFindChildW(doc, element, flag.element);
        child && IsTrueText(XmlGetNodeText(doc, child, std::u16string())))
      style |= flag.flag;
  return !name.empty();
}

bool TPreferencesDlg::LoadQueryResultsColorScheme(const std::string &path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return false;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::QueryResultsColorScheme, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE font = QuillFindChildW(doc, document.Root(), u"font");
  if (!font) return false;
  if (HQUILLNODE name = QuillFindChildW(doc, font, u"name")) {
    FTmpLogFont.Name = kx::Utf16ToUtf8(XmlGetNodeText(doc, name, std::u16string()));
    if (FTmpLogFont.Name.empty()) FTmpLogFont.Name = kSchemeFontNameDefault;
  }
  if (QuillFindChildW(doc, font, u"size")) {
    const int64_t size = XmlFindChildInt64(doc, font, u"size", kSchemeFontSizeDefault);
    // A size no font can take (none, negative, huge) is the default.
    FTmpLogFont.Size =
        size >= 1 && size <= kMaxSchemeFontSize ? static_cast<int32_t>(size) : kSchemeFontSizeDefault;
  }
  HQUILLNODE colors = QuillFindChildW(doc, document.Root(), u"colors");
  if (!HasChildElement(doc, colors)) return false;
  TPreferenceFields &fields = *this;
  XmlForEachElement(doc, colors, [&](HQUILLNODE element) {
    std::string name;
    TColor color = 0;
    TFontStyles style = 0;
    if (!ReadSchemeColorEntry(doc, element, name, color, style)) return;
    for (const TSchemeItem &item : kSchemeItems) {
      if (kx::EqualsNoCase(name, item.name)) {
        fields.*item.localColor = color;
        fields.*item.localStyle = style;
      }
    }
  });
  return true;
}
