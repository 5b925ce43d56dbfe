// RFC module extraction: a page filter that takes the page breaks out of the
// line stream, and a module scanner behind it that follows BEGIN and END
// outside comments and quoted texts.
#include "atlasrfc/Rfc2Smi.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ExportHelpers.h"
#include "platform/ascii_case.h"
#include "platform/ascii_class.h"

namespace {

constexpr const char *kVersion = "10.0 Build 1010";
constexpr std::string_view kDefinitions = " DEFINITIONS ::= BEGIN";
// The largest RFC text is a few megabytes; anything far beyond is not one,
// and refusing it keeps the held module text bounded.
constexpr std::uintmax_t kMaxRfcSize = 64u << 20;

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

bool IsBlankOrFeed(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\f') return false;
  return true;
}

// ASCII letters and digits, whatever the locale: a single-byte locale takes
// bytes beyond ASCII for letters too.
bool IsAlnum(char c) {
  return kx::AsciiIsAlnum(static_cast<unsigned char>(c));
}

// A run of blank lines held back, kept as one text with each line closed by
// a line feed: a text of millions of blank lines then takes about its own
// size rather than a string object per line.
class BlankLines {
 public:
  void Add(const std::string &line) {
    text_ += line;
    text_ += '\n';
  }
  void Emit(const std::function<void(const std::string &)> &emit) const {
    std::string line;
    for (size_t at = 0; at < text_.size();) {
      size_t end = text_.find('\n', at);
      line.assign(text_, at, end - at);
      emit(line);
      at = end + 1;
    }
  }
  void Clear() { text_.clear(); }
  void Swap(BlankLines &other) { text_.swap(other.text_); }

 private:
  std::string text_;
};

// Takes page breaks out of the lines of an RFC: the footer (the last
// non-blank line before a form feed) with the blank lines around it, the
// form-feed line, the next page's header (the first non-blank line after the
// form feed, or the form-feed line itself when it carries text) and the blank
// lines after the header. A non-blank line is held until the next non-blank
// line shows it is no footer, so the footer is found wherever it stands.
class PageFilter {
 public:
  explicit PageFilter(std::function<void(const std::string &)> emit) : emit_(std::move(emit)) {}

  void Line(std::string line) {
    switch (state_) {
      case State::kBeforeHeader:
        if (!IsBlankOrFeed(line)) state_ = State::kAfterHeader;
        return;
      case State::kAfterHeader:
        if (IsBlank(line)) return;
        state_ = State::kText;
        break;
      case State::kText:
        break;
    }
    size_t feed = line.find('\f');
    if (feed != std::string::npos) {
      // Text before the form feed makes this line the page's footer: the
      // line held before it is the page's text, and the header comes next.
      if (!IsBlankOrFeed(line.substr(0, feed))) {
        Flush();
        after_.Clear();
        state_ = IsBlankOrFeed(line.substr(feed)) ? State::kBeforeHeader : State::kAfterHeader;
        return;
      }
      before_.Clear();
      candidate_.reset();
      after_.Clear();
      state_ = IsBlankOrFeed(line) ? State::kBeforeHeader : State::kAfterHeader;
      return;
    }
    if (IsBlank(line)) {
      (candidate_ ? after_ : before_).Add(line);
      return;
    }
    if (candidate_) {
      Flush();
      before_.Swap(after_);
    }
    candidate_ = std::move(line);
  }

  void End() {
    Flush();
    after_.Emit(emit_);
    after_.Clear();
  }

 private:
  enum class State { kText, kBeforeHeader, kAfterHeader };

  void Flush() {
    before_.Emit(emit_);
    before_.Clear();
    if (candidate_) emit_(*candidate_);
    candidate_.reset();
  }

  std::function<void(const std::string &)> emit_;
  State state_ = State::kText;
  BlankLines before_;
  std::optional<std::string> candidate_;
  BlankLines after_;
};

// Calls VISIT with every word of LINE that stands outside comments ("--" to
// the next "--" or the line's end) and quoted texts (which may span lines;
// INSTRING carries that state from line to line). A word is a run of letters,
// digits and single hyphens.
void ForEachCodeWord(std::string_view line, bool &inString,
                     const std::function<void(std::string_view)> &visit) {
  size_t i = 0;
  bool inComment = false;
  while (i < line.size()) {
    char c = line[i];
    if (inString) {
      if (c == '"') inString = false;
      ++i;
    } else if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
      inComment = !inComment;
      i += 2;
    } else if (inComment) {
      ++i;
    } else if (c == '"') {
      inString = true;
      ++i;
    } else if (IsAlnum(c)) {
      size_t start = i;
      while (i < line.size() &&
             (IsAlnum(line[i]) || (line[i] == '-' && !(i + 1 < line.size() && line[i + 1] == '-'))))
        ++i;
      visit(line.substr(start, i - start));
    } else {
      ++i;
    }
  }
}

// Follows the modules in the filtered lines of one RFC.
class ModuleScanner {
 public:
  ModuleScanner(const CRfc2Smi &owner, std::string path, std::string rfcName,
                std::vector<std::unique_ptr<CRfcExModule>> &modules, std::vector<std::string> &problems)
      : owner_(owner),
        path_(std::move(path)),
        rfcName_(std::move(rfcName)),
        modules_(modules),
        problems_(problems) {}

  void Line(const std::string &line) {
    // Inside a quoted text only a line that opens with a module's name
    // starts a module: a quote left open (a broken description, or prose
    // after a module that lost its END) would otherwise take every later
    // module of the RFC into the open one.
    if (!inModule_ || !inString_ || OpensWithModuleName(line)) StartWhenDefinitions(line);
    if (!inModule_) return;
    AppendRfcLine(text_, line);
    bool closed = false;
    ForEachCodeWord(line, inString_, [&](std::string_view word) {
      if (word == "BEGIN") {
        ++depth_;
      } else if (word == "END" && depth_ > 0 && --depth_ == 0) {
        closed = true;
      }
    });
    if (closed) Close();
  }

  // The text ended inside a module: it has no END, so it is not saved.
  void End() {
    if (inModule_) ReportUnterminated();
  }

 private:
  void ReportUnterminated() {
    if (!refused_)
      problems_.push_back("The module \"" + name_ + "\" in " + path_ +
                          " has no END; the module is not saved.");
    inModule_ = false;
    text_.clear();
  }

  // LINE is blanks, a name (a letter, then letters, digits and hyphens) and
  // the DEFINITIONS text.
  static bool OpensWithModuleName(std::string_view line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || !kx::AsciiIsAlpha(static_cast<unsigned char>(line[i]))) return false;
    while (i < line.size() && (IsAlnum(line[i]) || line[i] == '-')) ++i;
    return line.substr(i).starts_with(kDefinitions);
  }

  void StartWhenDefinitions(const std::string &line) {
    size_t at = line.find(kDefinitions);
    if (at == std::string::npos) return;
    std::string_view before(line.data(), at);
    // A DEFINITIONS line inside a comment or a quoted text opens nothing.
    if (before.find("--") != std::string_view::npos ||
        (inModule_ && before.find('"') != std::string_view::npos))
      return;
    std::string name;
    for (char c : before)
      if (c != ' ' && c != '\t') name += c;
    if (name.empty()) return;
    // A module that opens before the one in hand has ended leaves that one without its END.
    if (inModule_) ReportUnterminated();
    inModule_ = true;
    inString_ = false;
    depth_ = 0;
    text_.clear();
    name_ = name;
    refused_ = !owner_.MakeFileName(name_, rfcName_, fileName_);
    if (refused_)
      problems_.push_back("The module name \"" + name_ + "\" in " + path_ +
                          " cannot name a file; the module is not saved.");
    WriteExtractHeader(text_, rfcName_, fileName_);
  }

  void Close() {
    inModule_ = false;
    if (!refused_)
      modules_.push_back(std::make_unique<CRfcExModule>(name_, fileName_, rfcName_, std::move(text_)));
    text_.clear();
  }

  const CRfc2Smi &owner_;
  // The RFC file, named in the problems: the run logs those of many files
  // one after the other.
  std::string path_;
  std::string rfcName_;
  std::vector<std::unique_ptr<CRfcExModule>> &modules_;
  std::vector<std::string> &problems_;
  bool inModule_ = false;
  bool inString_ = false;
  bool refused_ = false;
  int depth_ = 0;
  std::string name_, fileName_, text_;
};

}  // namespace

std::string CRfc2Smi::RfcNameOf(const std::string &path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  for (char &c : name) c = static_cast<char>(kx::AsciiToUpper(static_cast<unsigned char>(c)));
  return name;
}

bool CRfc2Smi::MakeFileName(const std::string &moduleName, const std::string &rfcName,
                            std::string &fileName) const {
  fileName.clear();
  bool usesModule = m_nFileNameMode >= kRfcNameModuleRfc && m_nFileNameMode <= kRfcNameModule;
  std::string module;
  if (usesModule) {
    std::optional<std::string> safe = atlas::ExportFileBaseName(moduleName);
    if (!safe) return false;
    module = *safe;
    // A NUL (from a damaged text) would end the file's name early on the
    // system's side and name another file.
    for (char &c : module)
      if (c == '\0') c = '_';
  }
  switch (m_nFileNameMode) {
    case kRfcNameModuleRfc:
      fileName = module + "_" + rfcName + ".my";
      break;
    case kRfcNameRfcModule:
      fileName = rfcName + "_" + module + ".my";
      break;
    case kRfcNameModule:
      fileName = module + ".my";
      break;
    case kRfcNameRfc:
      fileName = rfcName + ".my";
      break;
    default:
      fileName = ".my";
      break;
  }
  return true;
}

int CRfc2Smi::Extract(const std::string &path) {
  if (path.empty()) return 0;
  m_strPath = path;
  m_modules.clear();
  m_problems.clear();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxRfcSize) {
    if (!error) m_problems.push_back("The file \"" + path + "\" is too large to be an RFC text.");
    return 0;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  ModuleScanner scanner(*this, path, RfcNameOf(path), m_modules, m_problems);
  PageFilter pages([&scanner](const std::string &line) { scanner.Line(line); });
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    // A text saved with a UTF-8 byte order mark would carry it into the
    // name of a module on the first line and into its file name.
    if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pages.Line(std::move(line));
  }
  pages.End();
  scanner.End();
  return 1;
}

int TextContainsWord(std::string_view text, std::string_view word, int caseSensitive, int wholeWord) {
  std::string haystack(text), needle(word);
  if (caseSensitive != 1) {
    for (char &c : haystack) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
    for (char &c : needle) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  }
  size_t at = haystack.find(needle);
  if (at == std::string::npos) return 0;
  if (wholeWord == 1) {
    size_t end = at + needle.size();
    if (at > 0 && IsAlnum(haystack[at - 1])) return 0;
    if (end < haystack.size() && IsAlnum(haystack[end])) return 0;
  }
  return 1;
}

void AppendRfcLine(std::string &text, std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  text.append(line);
  text.append("\r\n");
}

void WriteExtractHeader(std::string &text, const std::string &rfcName, const std::string &fileName) {
  atlas::AppendLine("--", text);
  atlas::AppendLine("-- " + fileName, text);
  atlas::AppendLine("-- Extracted from " + rfcName + " by Korinex Atlas Version " + kVersion, text);
  atlas::AppendLine(atlas::FormatLocalTime(atlas::ExportNow(), "-- %A, %B %d, %Y at %H:%M:%S"), text);
  atlas::AppendLine("--", text);
  text.append("\r\n");
}
