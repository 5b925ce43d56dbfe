// The text of the node property panel: what the MIB database knows about a
// node (or a module) as styled runs, label and value apart. The runs carry
// the database's texts as they stand; they never become markup, so braces
// and backslashes in a DESCRIPTION show verbatim.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "vault/vault.h"

namespace loom {

enum class PropStyle { kLabel, kValue, kList, kNote, kWarning };

struct PropRun {
  QString text;
  PropStyle style = PropStyle::kValue;
  bool fixedPitch = false;
  bool paragraphEnd = false;
};

inline constexpr char kNoInformationText[] = "No information.";
inline constexpr char kBadUtcTimeText[] = " (Bad UTC time format)";
inline constexpr char kCommentTruncatedText[] = "Comment truncated.";

// Flags of AppendProperty.
enum PropFlag : unsigned {
  kWarnLabel = 1,
  kWarnValue = 2,
  kWarnNote = 4,
  kWarnList = 8,
  kValueContinues = 0x10,  // the value ends no paragraph; the note follows in the value style
};

class CMibPropText {
 public:
  // Appends the parts that are given (null QString: not given).
  void AppendProperty(const QString &label, const QString &value, const QString &note, const QString &list,
                      unsigned flags);
  void AppendBlankLine();

  // A node: its construct's layout, nothing for a construct that is not one.
  void FormatNode(hVltNode node);
  void FormatNodeProperties(hVltNode node);
  void FormatTrapProperties(hVltNode node);
  // The database record of a loaded or registered module; false when it
  // cannot be read (nothing is written then).
  bool FormatModule(const std::string &name);
  // The name the module record of the last FormatModule holds (a module
  // read from a file is asked for by its file).
  [[nodiscard]] const std::string &ModuleName() const { return moduleName_; }
  // "No information." when the text holds at most one line.
  void FinishText();

  [[nodiscard]] const std::vector<PropRun> &Runs() const { return runs_; }
  // The runs as plain text: paragraph ends become line feeds.
  [[nodiscard]] QString PlainText() const;
  [[nodiscard]] int LineCount() const;

  // "\r\n     %2d: a\r\n     %2d: b" as "\t1: a", "\n\t2: b".
  [[nodiscard]] static QString ConvertListText(const QString &list);
  // Line breaks become a paragraph end and a tab; the indentation that the
  // continuation lines share is removed.
  [[nodiscard]] static QString ConvertMultiLineText(const QString &text);

 private:
  void Run(const QString &text, PropStyle style, bool fixedPitch, bool paragraphEnd);
  void Line(const char *label, const std::string &value, unsigned flags = 0);
  void ListLine(const char *label, const std::string &list);
  void TextBlock(const char *label, const std::string &text);
  void DateLine(const char *label, hVltNode node);
  void SyntaxLines(const char *indent, hVltNode node, hVltList element);
  void ComplianceModules(hVltNode node);
  void CapabilityModules(hVltNode node);
  void Revisions(hVltNode node);
  void CommentBlock(hVltNode node);

  std::vector<PropRun> runs_;
  std::string moduleName_;
};

}  // namespace loom
