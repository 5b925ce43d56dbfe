// Cutting MIB modules out of page-formatted RFC texts: every module from its
// DEFINITIONS line to the END that closes it, without the page footers,
// form feeds, page headers and the blank lines around them, opened by a
// comment header and written with "\r\n" line ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One module cut out of an RFC.
class CRfcExModule {
 public:
  CRfcExModule(std::string moduleName, std::string fileName, std::string rfcName, std::string text)
      : m_strModuleName(std::move(moduleName)),
        m_strFileName(std::move(fileName)),
        m_strRfcName(std::move(rfcName)),
        m_strText(std::move(text)) {}
  virtual ~CRfcExModule() = default;

  std::string m_strModuleName;  // from the DEFINITIONS line, spaces removed
  std::string m_strFileName;    // the name it is saved under
  std::string m_strRfcName;     // the RFC file's name, no folder or extension, upper case
  std::string m_strText;        // comment header and the module's lines, "\r\n" ends
};

// Naming schemes of the extracted files.
enum RfcFileNameScheme {
  kRfcNameModuleRfc = 1,  // <module>_<RFC>.my
  kRfcNameRfcModule = 2,  // <RFC>_<module>.my
  kRfcNameModule = 3,     // <module>.my
  kRfcNameRfc = 4,        // <RFC>.my
};

class CRfc2Smi {
 public:
  CRfc2Smi() = default;
  virtual ~CRfc2Smi() = default;
  CRfc2Smi(const CRfc2Smi &) = delete;
  CRfc2Smi &operator=(const CRfc2Smi &) = delete;

  // Extracts the modules of the RFC file PATH into the list (emptied first).
  // 1 when the file was read to its end; 0 for an empty path, a file that
  // cannot be opened or one too large to be an RFC.
  int Extract(const std::string &path);
  void SetFileNameMode(int scheme) { m_nFileNameMode = scheme; }
  int FileNameMode() const { return m_nFileNameMode; }
  // The file name of MODULENAME by the scheme. The module name is made safe
  // for a file name first ("/" and NUL become "_"); false, with FILENAME empty, when
  // it cannot name a file at all ("." or "..").
  bool MakeFileName(const std::string &moduleName, const std::string &rfcName, std::string &fileName) const;

  const std::vector<std::unique_ptr<CRfcExModule>> &Modules() const { return m_modules; }
  const std::string &Path() const { return m_strPath; }
  // What the last extraction refused, one line per problem (no line ends).
  const std::vector<std::string> &Problems() const { return m_problems; }

  // The RFC name of a path: the file name after the last "/", up to its
  // last dot, in upper case.
  static std::string RfcNameOf(const std::string &path);

 private:
  std::vector<std::unique_ptr<CRfcExModule>> m_modules;
  std::vector<std::string> m_problems;
  std::string m_strPath;
  int m_nFileNameMode = kRfcNameModuleRfc;
};

// 1 when WORD occurs in TEXT. Without CASESENSITIVE both are lowered first.
// Only the first occurrence counts; with WHOLEWORD it must not touch a letter
// or digit on either side (other characters, "_" and "-" included, are
// boundaries).
int TextContainsWord(std::string_view text, std::string_view word, int caseSensitive, int wholeWord);

// Appends LINE to TEXT ending in "\r\n" in place of its "\n" (or "\r\n"),
// or after its last character when it has no line end.
void AppendRfcLine(std::string &text, std::string_view line);

// Appends the five-line comment header of an extracted module and an empty
// line.
void WriteExtractHeader(std::string &text, const std::string &rfcName, const std::string &fileName);
