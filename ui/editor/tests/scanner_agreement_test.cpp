// The MIB lexer against the compiler's scanner: on every corpus module, in
// both comment modes, the words, numbers, strings and quoted literals the
// lexer colours are, in order, the tokens the compiler reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/MibLex.h"
#include "editortest/MibTestDoc.h"
#include "scanner.h"
#include "source_buffer.h"
#include "testsupport/run_program.h"

using namespace kx::editor;

namespace fs = std::filesystem;
using editortest::MibTestDoc;

namespace {

// One compared token: a category and its text.
struct Tok {
  char kind;  // 'w' word, 'n' number, 's' string, 'q' quoted literal
  std::string text;
  bool operator==(const Tok &) const = default;
};

std::string Show(const std::vector<Tok> &tokens, size_t at) {
  std::string out;
  for (size_t i = at > 3 ? at - 3 : 0; i < tokens.size() && i < at + 4; ++i)
    out += std::string(i == at ? " >>" : " ") + tokens[i].kind + ":" + tokens[i].text;
  return out;
}

bool AllDigits(const std::string &s, size_t from) {
  if (s.size() <= from) return false;
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The mapping table of the lexer's side: kinds 5, 32 and 33 are words (a "-"
// followed by digits is a negative number), 3 numbers, 6 the pieces of a
// string joined across lines, 9 with an adjacent H or B a quoted literal;
// white space, comments and other characters are not compared.
std::vector<Tok> LexerTokens(const std::string &bytes, bool strict) {
  CMIBLex lexer;
  AddWordList(kMibReservedWordList, &lexer.reservedWords);
  AddWordList(kMibKeywordList, &lexer.keywords);
  lexer.strictComments = strict;
  MibTestDoc doc;
  doc.SetLexer(&lexer);
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  doc.SetText(text);
  std::vector<Tok> out;
  std::string string;
  bool inString = false;
  for (int line = 0; line < doc.GetLineCount(); ++line) {
    if (inString) string += '\n';
    lexer.BeginLine(&doc, line);
    const char *p = doc.GetLine(line);
    int start = 0, length = 0, kind;
    while ((kind = lexer.NextToken(start, length)) != TOKEN_END) {
      std::string t(p + start, static_cast<size_t>(length));
      if (kind == TOKEN_STRING) {
        if (!inString) t.erase(0, 1);
        inString = true;
        if (!(lexer.state & STATE_STRING)) {
          t.pop_back();
          out.push_back({'s', string + t});
          string.clear();
          inString = false;
        } else {
          string += t;
        }
      } else if (kind == TOKEN_IDENTIFIER || kind == TOKEN_MIB_RESERVED || kind == TOKEN_MIB_KEYWORD) {
        if (!out.empty() && out.back().kind == 'q' && start > 0 && p[start - 1] == '\'' &&
            (t == "H" || t == "B" || t == "h" || t == "b"))
          out.back().text += t;
        else if (t[0] == '-' && AllDigits(t, 1))
          out.push_back({'n', t});
        else
          out.push_back({'w', t});
      } else if (kind == TOKEN_INTEGER) {
        out.push_back({'n', t});
      } else if (kind == TOKEN_CHAR) {
        std::string packed;
        for (char c : t)
          if (!IsLexSpace(c)) packed += c;
        out.push_back({'q', packed});
      }
    }
    lexer.EndLine();
  }
  return out;
}

// The same categories from the compiler's scanner: a minus sign followed by a
// number is a negative number, and an apostrophe, the tokens up to the next
// apostrophe and an H or B that follows form a quoted literal.
std::vector<Tok> ScannerTokens(const fs::path &path, bool strict) {
  static anvil::CKeywordTable keywords;
  anvil::FillCharClasses();
  anvil::CSourceFileBuffer buffer;
  EXPECT_TRUE(buffer.Open(path.string()));
  anvil::CTextScanner scanner;
  scanner.SetSource(&buffer);
  scanner.SetKeywordTable(&keywords);
  scanner.SetStrictComments(strict);
  std::vector<Tok> out;
  bool minus = false;
  bool quoted = false;
  bool afterQuote = false;
  for (;;) {
    anvil::CToken *t = scanner.NextToken();
    if (t->code == anvil::kTokEof) break;
    std::string text = t->Text();
    bool word = t->code == anvil::kTokIdentifier || t->code >= anvil::kKwOF;
    bool suffix = afterQuote && word && (text == "H" || text == "B" || text == "h" || text == "b");
    afterQuote = false;
    if (t->code == anvil::kTokApostrophe) {
      if (quoted) {
        out.back().text += "'";
        afterQuote = true;
      } else {
        out.push_back({'q', "'"});
      }
      quoted = !quoted;
      minus = false;
      continue;
    }
    if (quoted) {
      out.back().text += text;
      continue;
    }
    if (suffix) {
      out.back().text += text;
    } else if (t->code == anvil::kTokNumber) {
      out.push_back({'n', (minus ? "-" : "") + text});
    } else if (t->code == anvil::kTokString) {
      out.push_back({'s', text});
    } else if (word) {
      out.push_back({'w', text});
    }
    minus = t->code == anvil::kTokMinus;
  }
  return out;
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(ScannerAgreement, EveryCorpusModuleInBothCommentModes) {
  int modules = 0;
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
      std::string bytes = ReadFile(entry.path());
      for (bool strict : {false, true}) {
        std::vector<Tok> lexed = LexerTokens(bytes, strict);
        std::vector<Tok> scanned = ScannerTokens(entry.path(), strict);
        size_t i = 0;
        while (i < lexed.size() && i < scanned.size() && lexed[i] == scanned[i]) ++i;
        EXPECT_TRUE(i == lexed.size() && i == scanned.size())
            << entry.path() << (strict ? " strict" : " loose") << " token " << i
            << "\n  lexer:  " << Show(lexed, i) << "\n  scanner:" << Show(scanned, i);
        EXPECT_GT(lexed.size(), 20u) << entry.path();
      }
      ++modules;
    }
  }
  EXPECT_GE(modules, 30) << "the corpus (erlang-snmp, net-snmp) is not installed";
}

}  // namespace
