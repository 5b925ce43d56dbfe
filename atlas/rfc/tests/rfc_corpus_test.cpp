// Real module sources paged the way RFCs are (58-line pages with footers,
// form feeds, headers and blank lines, one or two modules per file), cut out
// again: every module comes back line for line but for the blank lines
// around page breaks, anvil compiles it, and smilint finds nothing in it
// that the source does not give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasrfc/Rfc2Smi.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsBlank(const std::string &line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// One source module: its name and its lines from the DEFINITIONS line to the
// closing END line.
struct SourceModule {
  std::string name;
  fs::path file;
  std::vector<std::string> lines;
};

// The module of a source file that has exactly one DEFINITIONS line and ends
// in an END line; nothing for any other file.
bool ReadSourceModule(const fs::path &file, SourceModule &module) {
  std::string text = ReadFile(file);
  if (text.find('\f') != std::string::npos) return false;
  std::vector<std::string> lines = SplitLines(text);
  size_t first = lines.size(), count = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(" DEFINITIONS ::= BEGIN") != std::string::npos) {
      if (first == lines.size()) first = i;
      ++count;
    }
  if (count != 1 || lines[first].find("--") != std::string::npos) return false;
  size_t last = lines.size();
  while (last > first && lines[last - 1].find_first_not_of(" \t") == std::string::npos) --last;
  if (last <= first + 1) return false;
  std::string end = lines[last - 1];
  end.erase(0, end.find_first_not_of(" \t"));
  if (end.rfind("END", 0) != 0 || end.find_first_not_of(" \t", 3) != std::string::npos) return false;
  // A source whose BEGINs outnumber its END lines never closes (one of the
  // corpus's SMIv1 macro modules lacks its own END).
  static const std::regex kBegin(R"(\bBEGIN\b)"), kEnd(R"(^\s*END\s*$)");
  size_t begins = 0, ends = 0;
  for (size_t i = first; i < last; ++i) {
    begins += std::regex_search(lines[i], kBegin) ? 1 : 0;
    ends += std::regex_search(lines[i], kEnd) ? 1 : 0;
  }
  if (begins != ends) return false;
  module.file = file;
  module.lines.assign(lines.begin() + first, lines.begin() + last);
  module.name.clear();
  for (char c : lines[first].substr(0, lines[first].find(" DEFINITIONS ::= BEGIN")))
    if (c != ' ') module.name += c;
  return !module.name.empty();
}

// An RFC text made of prose and modules, paged, and the lines each module
// must come back with.
struct PagedRfc {
  std::string text;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> expected;
};

// Pages DOCUMENT (lines; MODULEOF[i] is the module a line belongs to, or -1):
// 58-line pages, 0 to 2 blank lines padding a page before its footer (so a
// footer also follows a text line directly), the form feed on a line of its
// own or in front of the header, then two blank lines. Blank lines at the end
// and start of a page's text are the ones an extraction drops.
PagedRfc Page(const std::vector<std::string> &document, const std::vector<int> &moduleOf, size_t modules,
              bool crlf, int number) {
  PagedRfc rfc;
  rfc.expected.resize(modules);
  const std::string eol = crlf ? "\r\n" : "\n";
  const std::string header =
      "RFC " + std::to_string(number) + "            SNMP Applications             December 2002";
  size_t at = 0;
  for (int page = 1; at < document.size(); ++page) {
    int pad = page % 3;
    size_t room = 58 - 1 - pad - (page > 1 ? 3 : 0);
    size_t end = std::min(document.size(), at + room);
    if (page > 1) {
      if (page % 4 == 0) {
        rfc.text += "\f" + header + eol;
      } else {
        rfc.text += "\f" + eol + header + eol;
      }
      rfc.text += eol + eol;
    }
    // The blank runs at both ends of this page's text.
    size_t keepFrom = at, keepTo = end;
    if (page > 1)
      while (keepFrom < end && IsBlank(document[keepFrom])) ++keepFrom;
    bool lastPage = end == document.size();
    if (!lastPage)
      while (keepTo > keepFrom && IsBlank(document[keepTo - 1])) --keepTo;
    for (size_t i = at; i < end; ++i) {
      rfc.text += document[i] + eol;
      if (moduleOf[i] >= 0 && i >= keepFrom && i < keepTo) rfc.expected[moduleOf[i]].push_back(document[i]);
    }
    if (lastPage) break;
    for (int i = 0; i < pad; ++i) rfc.text += eol;
    rfc.text += "Case, et al.                Standards Track                    [Page " +
                std::to_string(page) + "]" + eol;
    at = end;
  }
  return rfc;
}

std::string Libsmi(const std::vector<std::string> &args) {
  std::string path;
  for (const std::string &folder : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + folder;
  std::string command;
  for (const std::string &a : args) command += "'" + a + "' ";
  return kxtest::RunProgram({"/bin/sh", "-c", command + "2>&1"}, {"SMIPATH=" + path}).text;
}

// smilint's messages without file names and line numbers.
std::set<std::string> Faults(const std::string &text) {
  static const std::regex kPrefix(R"(^[^:]*:[0-9]+: )");
  std::set<std::string> faults;
  for (const std::string &line : SplitLines(text))
    if (!line.empty()) faults.insert(std::regex_replace(line, kPrefix, ""));
  return faults;
}

TEST(RfcCorpus, PagedCorpusModulesComeBackAndCompile) {
  ASSERT_FALSE(kxtest::MibCorpusFolders().empty()) << "the MIB corpus (erlang-snmp, snmp-mibs) is needed";
  ASSERT_TRUE(fs::exists("/usr/bin/smilint")) << "libsmi's smilint is needed";
  setenv("TZ", "UTC", 1);
  tzset();
  atlas::SetExportClock([] { return std::time_t{1452859200}; });
  kxtest::TempEnvironment env;
  fs::path src = env.Path("src");
  kxtest::CopyMibCorpus(src);

  std::vector<SourceModule> sources;
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(src)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::set<std::string> seen;
  for (const fs::path &file : files) {
    SourceModule module;
    if (ReadSourceModule(file, module) && seen.insert(module.name).second) sources.push_back(module);
  }
  ASSERT_GT(sources.size(), 25u);

  // One or two modules per RFC; every third module's first line indented.
  fs::path rfcs = env.Path("rfcs"), extracted = env.Path("extracted");
  fs::create_directories(rfcs);
  fs::create_directories(extracted);
  std::map<std::string, const SourceModule *> byName;
  size_t index = 0;
  int number = 3000;
  for (size_t s = 0; s < sources.size(); ++number) {
    size_t count = (number % 2 == 0 && s + 1 < sources.size()) ? 2 : 1;
    std::vector<std::string> document = {"Network Working Group",
                                         "Request for Comments: " + std::to_string(number), "",
                                         "   Prose before the module, with a quoted \"text", ""};
    std::vector<int> moduleOf(document.size(), -1);
    for (size_t m = 0; m < count; ++m, ++s) {
      const SourceModule &module = sources[s];
      byName[module.name] = &module;
      for (size_t i = 0; i < module.lines.size(); ++i) {
        document.push_back(i == 0 && index % 3 == 0 ? "   " + module.lines[i] : module.lines[i]);
        moduleOf.push_back(static_cast<int>(m));
      }
      ++index;
      document.insert(document.end(), {"", "   Prose after the module.", ""});
      moduleOf.insert(moduleOf.end(), {-1, -1, -1});
    }
    PagedRfc rfc = Page(document, moduleOf, count, number % 5 == 0, number);
    fs::path path = rfcs / ("rfc" + std::to_string(number) + ".txt");
    std::ofstream(path, std::ios::binary) << rfc.text;

    CRfc2Smi extractor;
    extractor.SetFileNameMode(3);
    ASSERT_EQ(extractor.Extract(path.string()), 1) << path;
    std::string names;
    for (size_t m = 0; m < count; ++m) names += " " + sources[s - count + m].name;
    ASSERT_EQ(extractor.Modules().size(), count) << path << names;
    for (size_t m = 0; m < count; ++m) {
      const CRfcExModule &module = *extractor.Modules()[m];
      const SourceModule &source = sources[s - count + m];
      EXPECT_EQ(module.m_strModuleName, source.name);
      EXPECT_EQ(module.m_strRfcName, "RFC" + std::to_string(number));
      std::string head =
          "--\r\n-- " + source.name + ".my\r\n-- Extracted from RFC" + std::to_string(number) +
          " by Korinex Atlas Version 10.0 Build 1010\r\n-- Friday, January 15, 2016 at 12:00:00\r\n"
          "--\r\n\r\n";
      ASSERT_EQ(module.m_strText.compare(0, head.size(), head), 0) << source.name;
      std::string body;
      for (const std::string &line : rfc.expected[m]) body += line + "\r\n";
      EXPECT_EQ(module.m_strText.substr(head.size()), body) << source.name << " from " << path;
      std::ofstream(extracted / module.m_strFileName, std::ios::binary) << module.m_strText;
    }
  }
  atlas::SetExportClock(nullptr);

  // anvil: the extracted modules in place of their sources compile as the
  // sources do.
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  kxtest::CompileWithAnvil(anvil, src, env.Path("db"));
  fs::path mixed = env.Path("mixed");
  fs::create_directories(mixed);
  for (const fs::path &file : files) {
    SourceModule module;
    if (!(ReadSourceModule(file, module) && byName.count(module.name)))
      fs::copy_file(file, mixed / file.filename());
  }
  for (const auto &entry : fs::directory_iterator(extracted))
    fs::copy_file(entry.path(), mixed / entry.path().filename());
  kxtest::CompileWithAnvil(anvil, mixed, env.Path("db2"));
  size_t compiled = 0;
  for (const auto &[name, source] : byName) {
    bool before = fs::exists(env.Path("db") / (name + ".smidb"));
    EXPECT_EQ(fs::exists(env.Path("db2") / (name + ".smidb")), before) << name;
    compiled += before ? 1 : 0;
  }
  EXPECT_GT(compiled, 20u);

  // smilint -l 3: nothing new in the extracted file.
  for (const auto &[name, source] : byName) {
    std::set<std::string> original = Faults(Libsmi({"smilint", "-l", "3", source->file.string()}));
    std::set<std::string> cut = Faults(Libsmi({"smilint", "-l", "3", (extracted / (name + ".my")).string()}));
    std::vector<std::string> added;
    std::set_difference(cut.begin(), cut.end(), original.begin(), original.end(), std::back_inserter(added));
    EXPECT_TRUE(added.empty()) << name << ": " << added.front();
  }
}

}  // namespace
