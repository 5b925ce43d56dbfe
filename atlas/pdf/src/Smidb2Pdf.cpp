// The PDF exporter. The SMI text exporter writes the module's clauses; this
// exporter turns that text into the writer's markup, escaping every database
// text so none can act as a command, and adds the targets, links, colours and
// bookmarks of the document.
#include "atlaspdf/Smidb2Pdf.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "atlaspdf/PdfWriter.h"
#include "atlassmi/Smidb2Txt.h"
#include "mibhelpers/VaultHlp.h"
#include "vault/vault.h"

namespace {

constexpr const char *kVersion = "10.0 Build 1010";
constexpr const char *kBlack = "[0 0 0 rg]";

const std::set<std::string> &ReservedWords() {
  static const std::set<std::string> words = {
      "ACCESS", "AGENT-CAPABILITIES", "AUGMENTS", "BEGIN", "BITS", "CONTACT-INFO", "CREATION-REQUIRES",
      "DEFINITIONS", "DEFVAL", "DESCRIPTION", "DISPLAY-HINT", "END", "ENTERPRISE", "FROM", "GROUP",
      "IDENTIFIER", "IMPLIED", "IMPORTS", "INCLUDES", "INDEX", "INTEGER", "LAST-UPDATED", "MANDATORY-GROUPS",
      "MAX-ACCESS", "MIN-ACCESS", "MODULE", "MODULE-COMPLIANCE", "MODULE-IDENTITY", "NOTIFICATION-GROUP",
      "NOTIFICATION-TYPE", "NOTIFICATIONS", "OBJECT", "OBJECT-GROUP", "OBJECT-IDENTITY", "OBJECT-TYPE",
      "OBJECTS", "OCTET", "OF", "ORGANIZATION", "PRODUCT-RELEASE", "REFERENCE", "REVISION", "SEQUENCE",
      "SIZE", "STATUS", "STRING", "SUPPORTS", "SYNTAX", "TEXTUAL-CONVENTION", "TRAP-TYPE", "UNITS",
      "VARIABLES", "VARIATION", "WRITE-SYNTAX", "MACRO", "TYPE", "NOTATION", "VALUE"};
  return words;
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void CopyField(char *field, size_t size, const std::string &text) {
  std::memset(field, 0, size);
  std::snprintf(field, size, "%s", text.c_str());
}

}  // namespace

int CSmidb2Pdf::SetModules(const std::vector<std::string> &names) {
  modules_ = names;
  return 1;
}

void CSmidb2Pdf::ClearExportState() {
  anchors_.clear();
  anchorNames_.clear();
  imported_.clear();
}

std::string CSmidb2Pdf::FormatColor(long value) {
  char text[64];
  const float r = static_cast<float>(value & 0xFF) / 256.0f, g = static_cast<float>((value >> 8) & 0xFF) / 256.0f,
              b = static_cast<float>((value >> 16) & 0xFF) / 256.0f;
  std::snprintf(text, sizeof text, "[%.2f %.2f %.2f rg]", r, g, b);
  return text;
}

std::string CSmidb2Pdf::Colorize(const std::string &text, const std::string &colour) {
  return colour + text + kBlack;
}

std::string CSmidb2Pdf::Escape(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (std::strchr("()<>[]{}\\*", c) && c != '\0') out += '\\';
    out += c;
  }
  return out;
}

void CSmidb2Pdf::PaperSize(int mode, int customWidth, int customHeight, int &width, int &height) {
  switch (mode) {
    case 1: width = 297, height = 210; break;
    case 2: width = 297, height = 420; break;
    case 3: width = 420, height = 297; break;
    case 4: width = 216, height = 279; break;
    case 5: width = 279, height = 216; break;
    case 6:
      width = customWidth > 0 ? customWidth : 210;
      height = customHeight > 0 ? customHeight : 297;
      break;
    default: width = 210, height = 297; break;
  }
}

void CSmidb2Pdf::LoadColors() {
  auto colour = [](const char *key, long fallback) {
    long value = atlas::ExportProfileInt("Settings", key, -1);
    return FormatColor(value == -1 ? fallback : value);
  };
  reserved_ = colour("PDFColorReserved", 0xCC0000);
  string_ = colour("PDFColorString", 0x99);
  comment_ = colour("PDFColorComment", 0x6600);
  number_ = colour("PDFColorNumber", 0xCC9900);
}

std::string CSmidb2Pdf::AnchorOf(const std::string &name, bool registerName) {
  auto it = anchors_.find(name);
  if (it != anchors_.end()) return it->second;
  if (!registerName) return "imports";
  std::string anchor = Lower(name);
  for (int n = 1; anchorNames_.count(anchor); ++n) anchor = Lower(name) + "_DUP_" + std::to_string(n);
  anchorNames_.insert(anchor);
  anchors_.emplace(name, anchor);
  return anchor;
}

// The SMI text made markup: comments, strings, reserved words and numbers in
// their colours; a target where a definition's name starts a line; a link on
// every other use of a defined name, on imported names to IMPORTS and on
// exported modules after FROM.
std::string CSmidb2Pdf::Markup(const std::string &smi) {
  std::string out;
  out.reserve(smi.size() * 2);
  const size_t n = smi.size();
  size_t i = 0;
  bool lineStart = true, afterFrom = false, inImports = false;
  std::set<std::string> defined;
  while (i < n) {
    const char c = smi[i];
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\n') {
      out += "\r\n";
      ++i;
      lineStart = true;
      continue;
    }
    if (c == '-' && i + 1 < n && smi[i + 1] == '-') {
      size_t end = i + 2;
      while (end < n && smi[end] != '\r' && smi[end] != '\n') {
        if (smi[end] == '-' && end + 1 < n && smi[end + 1] == '-') {
          end += 2;
          break;
        }
        ++end;
      }
      out += Colorize(Escape(smi.substr(i, end - i)), comment_);
      i = end;
      lineStart = false;
      continue;
    }
    if (c == '"') {
      size_t end = smi.find('"', i + 1);
      end = end == std::string::npos ? n : end + 1;
      // Each line of a quoted text in the string colour.
      std::string piece = smi.substr(i, end - i), line;
      for (size_t k = 0; k <= piece.size(); ++k) {
        if (k == piece.size() || piece[k] == '\n') {
          if (!line.empty()) out += Colorize(Escape(line), string_);
          if (k < piece.size()) out += "\r\n";
          line.clear();
        } else if (piece[k] != '\r') {
          line += piece[k];
        }
      }
      i = end;
      lineStart = false;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !IsIdentChar(smi[i - 1]))) {
      size_t end = i;
      while (end < n && (std::isdigit(static_cast<unsigned char>(smi[end])) || smi[end] == '-')) ++end;
      if (end < n && (smi[end] == '\'' )) {
        // A binary or hexadecimal value ('..'H) stays black with its quotes.
      }
      out += Colorize(smi.substr(i, end - i), number_);
      i = end;
      lineStart = false;
      continue;
    }
    if (c == '\'') {
      size_t end = smi.find('\'', i + 1);
      end = end == std::string::npos ? n : end + 1;
      while (end < n && IsIdentChar(smi[end])) ++end;
      out += Colorize(Escape(smi.substr(i, end - i)), number_);
      i = end;
      lineStart = false;
      continue;
    }
    if (IsIdentStart(c)) {
      size_t end = i;
      while (end < n && IsIdentChar(smi[end])) ++end;
      // A hyphen pair starts a comment, never part of a name.
      for (size_t k = i; k + 1 < end; ++k)
        if (smi[k] == '-' && smi[k + 1] == '-') {
          end = k;
          break;
        }
      while (end > i + 1 && smi[end - 1] == '-') --end;
      const std::string word = smi.substr(i, end - i);
      const bool definitionStart = lineStart && anchors_.count(word) && !defined.count(word);
      if (word == "IMPORTS") {
        out += Colorize("<kxlink [imports]>IMPORTS", reserved_);
        inImports = true;
      } else if (ReservedWords().count(word)) {
        out += Colorize(word, reserved_);
        if (word == "FROM") afterFrom = true;
      } else if (afterFrom) {
        afterFrom = false;
        bool exported = false;
        for (const std::string &m : modules_) exported |= m == word;
        if (exported && word != moduleName_)
          out += "<kxgoto " + std::to_string(word.size()) + " [" + word + ".pdf]>[0 0 1 rg]" + word + kBlack;
        else
          out += word;
      } else if (definitionStart) {
        defined.insert(word);
        out += "<kxlink [" + Escape(anchors_[word]) + "]>" + word;
      } else if (!inImports && (anchors_.count(word) || imported_.count(word))) {
        const std::string anchor = anchors_.count(word) ? anchors_[word] : "imports";
        out += "<kxlinkto " + std::to_string(word.size()) + " [" + Escape(anchor) + "]>[0 0 1 rg]" + word + kBlack;
      } else {
        out += word;
      }
      if (inImports && word != "IMPORTS" && !ReservedWords().count(word) && smi.find(';', end) != std::string::npos &&
          smi.substr(end, 1) == ";")
        inImports = false;
      i = end;
      lineStart = false;
      continue;
    }
    if (c == ';') inImports = false;
    if (c != ' ' && c != '\t') lineStart = false;
    out += std::strchr("()<>[]{}\\*", c) ? std::string("\\") + c : std::string(1, c);
    ++i;
  }
  return out;
}

// The bookmarks: the MIB tree (imported parents included) and the three
// sections, each to the target of its definition.
std::string CSmidb2Pdf::Bookmarks() {
  std::string out = " <outline 2 [MIB Tree]>\r\n";
  bool any = false;
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, loadName_.c_str()) != 1) continue;
    std::string name;
    if (!atlas::GetNodeAttrString(node, 2, name)) continue;
    const int level = 2 + atlas::GetNodeDepth(node);
    if (level > 29) continue;
    out += "<kxoutline " + std::to_string(level) + " " + AnchorOf(name, false) + " [" + Escape(name) + "]>\r\n";
    any = true;
  }
  if (!any) out += " <kxoutline 3 top [No nodes]>\r\n";
  struct Section {
    const char *title, *none;
    atlas::VltEnumFunction enumerate;
  } sections[] = {{"SNMPv1 Traps", "No traps", VltEnumTrap},
                  {"Textual Conventions", "No textual conventions", VltEnumTextualConvention},
                  {"Type Assignments", "No type assignments", VltEnumTypeAssignments}};
  for (const Section &s : sections) {
    out += std::string(" <outline 2 [") + s.title + "]>\r\n";
    std::vector<std::string> names;
    atlas::WalkEnumeration(s.enumerate, [&](const std::string &entry) {
      if (atlas::EnumEntryModule(entry) != loadName_) return;
      hVltNode node = VltMapStrToNode(entry.c_str());
      std::string name;
      if (node && atlas::GetNodeModuleName(node) == moduleName_ && atlas::GetNodeAttrString(node, 2, name))
        names.push_back(name);
    });
    if (names.empty()) out += std::string(" <kxoutline 3 top [") + s.none + "]>\r\n";
    for (const std::string &name : names)
      out += "<kxoutline 3 " + AnchorOf(name, false) + " [" + Escape(name) + "]>\r\n";
  }
  return out;
}

int CSmidb2Pdf::WriteModule(const std::string &module, std::string &text, const std::string &title, int isFile) {
  if (module.empty()) return 0;
  CVaultHlp &loader = CVaultHlp::Instance();
  if (!loader.LoadModule(module, isFile != 0)) return 0;
  const std::string reference = isFile ? "SmiFile:" + module : module;
  CSmidb2Txt smi;
  std::string source;
  const bool written = smi.ExportModule(module, source, "", isFile != 0) == 1;
  if (!written) {
    loader.UnloadModule(reference);
    return 0;
  }
  loadName_ = smi.LoadName();
  moduleName_ = smi.ModuleName();
  LoadColors();

  // Targets of every definition of the module, before any link is written.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    if (VltIsNodeInModule(node, loadName_.c_str()) != 1) continue;
    hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0);
    std::string name;
    if (own && atlas::GetNodeModuleName(own) == moduleName_ && atlas::GetNodeAttrString(own, 2, name))
      AnchorOf(name, true);
  }
  for (atlas::VltEnumFunction enumerate : {VltEnumTrap, VltEnumTextualConvention, VltEnumTypeAssignments}) {
    std::vector<std::string> names;
    atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
      if (atlas::EnumEntryModule(entry) != loadName_) return;
      hVltNode node = VltMapStrToNode(entry.c_str());
      std::string name;
      if (node && atlas::GetNodeModuleName(node) == moduleName_ && atlas::GetNodeAttrString(node, 2, name))
        names.push_back(name);
    });
    for (const std::string &name : names) AnchorOf(name, true);
  }
  smi.ReadModuleInfo(loadName_);
  for (const auto &[from, symbol] : smi.ImportList(loadName_)) imported_.insert(symbol);
  smi.ClearExportState();

  // The text exporter's own header gives way to this document's.
  size_t body = 0;
  while (body < source.size() && source.compare(body, 2, "--") == 0) {
    size_t end = source.find('\n', body);
    body = end == std::string::npos ? source.size() : end + 1;
  }
  std::string out;
  auto commentLine = [&](const std::string &line) { out += comment_ + line + kBlack + "\r\n"; };
  commentLine("--");
  if (title.empty())
    commentLine("-- <kxlink [top]>" + Escape(moduleName_) + ".pdf");
  else
    commentLine("-- <kxlink [top]>" + Escape(title));
  commentLine(std::string("-- PDF generated by [0 0 1 rg]Korinex Atlas") + comment_ + " Version " + kVersion);
  commentLine(atlas::FormatLocalTime(atlas::ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S"));
  if (modules_.size() > 1) {
    std::string index = "\n-- PDF group index:\n--   ";
    for (size_t k = 0; k < modules_.size(); ++k) {
      if (k) index += ", ";
      index += "<kxgoto " + std::to_string(modules_[k].size()) + " [" + Escape(modules_[k]) + ".pdf]>[0 0 1 rg]" +
               Escape(modules_[k]) + "[0 0.5 0 rg]";
    }
    commentLine(index + ".");
  }
  commentLine("--\n");
  out += " <outline 1 [" + Escape(moduleName_) + "]>\r\n";
  out += Markup(source.substr(body));
  out += Bookmarks();

  loader.UnloadModule(reference);
  text.swap(out);
  return 1;
}

int CSmidb2Pdf::Export(const std::string &module, char **document, unsigned *documentLength,
                       const std::string &title, int isFile) {
  std::string text;
  if (!WriteModule(module, text, title, isFile)) {
    ClearExportState();
    return 0;
  }
  PdfDocumentInfo info{};
  CopyField(info.creator, sizeof info.creator, std::string("Korinex Atlas Version ") + kVersion);
  CopyField(info.author, sizeof info.author, "Korinex Sales <sales@korinex.invalid>");
  CopyField(info.title, sizeof info.title, moduleName_ + " SMI definition");
  CopyField(info.subject, sizeof info.subject, "SMI file converted to PDF format");
  CopyField(info.keywords, sizeof info.keywords,
            "Korinex Atlas, PDF, MIB, SMI, SMIv1, SMIv2, SMIv3, SMIng, SNMP, SNMPv1, SNMPv2c, SNMPv3");
  std::snprintf(info.headerComment, 987, "%%created by Korinex Atlas Version %s\n%%https://korinex.invalid/atlas",
                kVersion);
  PdfSetDocumentInfo(&info);
  int width, height;
  PaperSize(atlas::ExportProfileInt("Settings", "paper_mode", -1),
            atlas::ExportProfileInt("Settings", "paper_width", 210),
            atlas::ExportProfileInt("Settings", "paper_height", 297), width, height);
  const int status = PdfMakeDocument(text.data(), static_cast<int>(text.size()), document, documentLength, nullptr,
                                     width, height);
  ClearExportState();
  return status == 0 ? 1 : 0;
}

namespace atlas {

namespace {

class PdfExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile, const std::string &) override {
    char *document = nullptr;
    unsigned length = 0;
    if (!exporter_.Export(input, &document, &length, "", isFile ? 1 : 0)) return std::nullopt;
    std::string bytes(document, length);
    PdfFreeBuffer(&document);
    return bytes;
  }
  void ClearExportState() override { exporter_.ClearExportState(); }

 private:
  CSmidb2Pdf exporter_;
};

}  // namespace

void InstallPdfExporter() {
  InstallExporter(kFormatPdf, [] { return std::unique_ptr<ModuleExporter>(new PdfExporter()); });
}

}  // namespace atlas
