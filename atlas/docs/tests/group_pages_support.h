// What the page and pane tests share: the corpus and the fixtures compiled
// once by anvil, a group of modules loaded as a group window loads them,
// and a reader of a page's rows as a user sees them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "vault/vault.h"

namespace pagestest {

// The modules of one group, loaded for the life of the object.
class Group {
 public:
  explicit Group(const std::vector<std::string> &modules) {
    for (const std::string &module : modules) {
      CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, false);
      EXPECT_NE(loaded, nullptr) << module << " does not load";
      if (loaded) loadNames_.push_back(loaded->loadName);
    }
  }
  ~Group() {
    for (const std::string &name : loadNames_) CVaultHlp::Instance().UnloadModule(name);
  }
  Group(const Group &) = delete;
  Group &operator=(const Group &) = delete;
  const std::vector<std::string> &LoadNames() const { return loadNames_; }

 private:
  std::vector<std::string> loadNames_;
};

// The node that MODULE defines under NAME (a name or an OID text; traps,
// textual conventions and type assignments by their qualified names).
inline hVltNode NodeOf(const std::string &module, const std::string &name) {
  for (const char *category : {".SmiTrapType.", ".SmiTextualConvention.", ".SmiTypeAssignment."})
    if (hVltNode node = VltMapStrToNode((module + category + name).c_str())) return node;
  hVltNode node = VltMapStrToNode(name.c_str());
  if (!node) return nullptr;
  hVltNode own = VltGetModuleNode(module.c_str(), node, 0);
  return own ? own : node;
}

// TEXT without tags, entities read, "<br>" as a line break.
inline std::string PlainText(const std::string &html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    if (html.compare(i, 4, "<br>") == 0) {
      out += '\n';
      i += 4;
    } else if (html[i] == '<') {
      const size_t end = html.find('>', i);
      i = end == std::string::npos ? html.size() : end + 1;
    } else if (html[i] == '&') {
      static const std::pair<const char *, const char *> entities[] = {
          {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}};
      bool replaced = false;
      for (const auto &[entity, text] : entities) {
        const std::string e(entity);
        if (html.compare(i, e.size(), e) == 0) {
          out += text;
          i += e.size();
          replaced = true;
          break;
        }
      }
      if (!replaced) out += html[i++];
    } else {
      out += html[i++];
    }
  }
  return out;
}

inline std::string Trim(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Whitespace runs made one blank.
inline std::string Squeezed(const std::string &text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// One row of a page: its label (without the colon) and the raw HTML of its
// value cell.
struct PageRow {
  std::string label;
  std::string valueHtml;
  std::string Value() const { return Trim(PlainText(valueHtml)); }
};

inline std::vector<PageRow> Rows(const std::string &page) {
  std::vector<PageRow> rows;
  size_t at = 0;
  while ((at = page.find("<tr>", at)) != std::string::npos) {
    const size_t end = page.find("</tr>", at);
    const std::string row = page.substr(at + 4, end - at - 4);
    at = end;
    std::vector<std::string> cells;
    for (size_t cell = 0; (cell = row.find("<td", cell)) != std::string::npos;) {
      const size_t open = row.find('>', cell) + 1;
      const size_t close = row.find("</td>", open);
      cells.push_back(row.substr(open, close - open));
      cell = close;
    }
    if (cells.size() < 2) continue;
    PageRow entry;
    entry.label = Trim(PlainText(cells[cells.size() - 2]));
    if (!entry.label.empty() && entry.label.back() == ':') entry.label.pop_back();
    entry.valueHtml = cells.back();
    rows.push_back(entry);
  }
  return rows;
}

// The first row of LABEL, or an empty row.
inline PageRow Row(const std::string &page, const std::string &label) {
  for (const PageRow &row : Rows(page))
    if (row.label == label) return row;
  return {};
}

// The last row of LABEL (a node's own description follows its clauses').
inline PageRow LastRow(const std::string &page, const std::string &label) {
  PageRow last;
  for (const PageRow &row : Rows(page))
    if (row.label == label) last = row;
  return last;
}

}  // namespace pagestest
