// The RTF reader: the fragments the programs write come out with the same
// text, colours, fonts and styles; damaged input gives its text and never
// crashes.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kxqt/RichText.h"
#include "offscreen_app.h"

namespace {

using kx::qt::InsertRtf;
using kx::qt::RtfReadResult;
using kx::qt::SetRtf;

// The document's text with paragraph ends as "\n" and line breaks as "|".
std::string Text(const QTextDocument &document) {
  // The raw text keeps both separators apart; toPlainText() would turn each into "\n", and \par
  // could no longer be told from \line. The last block adds no separator, so "\n" at the end of an
  // expected text stands for an empty last paragraph.
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'|');
  return text.toStdString();
}

// The format of the one fragment that holds the whole of text.
std::optional<QTextCharFormat> FormatOf(const QTextDocument &document, const QString &text) {
  // A fragment is a run of characters with one format, so a text whose formatting changes midway
  // is found in no fragment. The match is by containment and the first hit wins: the text asked
  // for must not occur earlier in the document with another format.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    }
  }
  return std::nullopt;
}

// The formatting expected of one run. An empty family and points of 0 leave that property
// unchecked, while an empty colour and the false flags are real expectations.
struct Style {
  const char *text;
  const char *color;  // "#rrggbb", or "" for the default colour
  bool bold = false;
  bool italic = false;
  bool underline = false;
  const char *family = "";
  double points = 0;
  bool fixedPitch = false;
};

// One case: the writes, the text of the whole document after the last of them, and the runs to
// check in it.
struct Fragment {
  const char *what;
  std::vector<std::string> rtf;  // inserted one after another at the end, as the logs append
  const char *text;
  std::vector<Style> styles;
};

// A failed ASSERT leaves just this function, so the caller still checks the case's remaining
// styles.
void ExpectStyle(const QTextDocument &document, const Style &style) {
  SCOPED_TRACE(style.text);
  std::optional<QTextCharFormat> format = FormatOf(document, QString::fromUtf8(style.text));
  ASSERT_TRUE(format.has_value()) << "no single run holds the text";
  // Default colour means that no brush is set at all. A black stated in the colour table is a
  // different result and is expected as "#000000".
  if (*style.color) {
    ASSERT_TRUE(format->hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(format->foreground().color().name().toStdString(), style.color);
  } else {
    EXPECT_FALSE(format->hasProperty(QTextFormat::ForegroundBrush))
        << format->foreground().color().name().toStdString();
  }
  EXPECT_EQ(format->fontWeight() == QFont::Bold, style.bold);
  EXPECT_EQ(format->fontItalic(), style.italic);
  EXPECT_EQ(format->fontUnderline(), style.underline);
  // The whole family list is compared, so a second, fallback family in the format would fail here.
  if (*style.family) {
    EXPECT_EQ(format->fontFamilies().toStringList(), QStringList{QString::fromUtf8(style.family)});
  }
  // RTF sizes are half points: \fs15 is 7.5 and \fs20 is 10. Halves are exact in a double.
  if (style.points > 0) {
    EXPECT_DOUBLE_EQ(format->fontPointSize(), style.points);
  }
  EXPECT_EQ(format->fontFixedPitch(), style.fixedPitch);
}

// Reserves the full size first, so the megabyte inputs are built without reallocation.
std::string Repeat(std::string_view piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// GoogleTest makes a new fixture for each test, so tests don't see each other's document; the
// cases inside one test share it.
class RtfReader : public ::testing::Test {
 protected:
  void SetUp() override { kx::qt::testing::OffscreenApp(); }

  // A new cursor starts at position 0, so it is moved to the end first; without that, a second
  // write would land before the first one.
  RtfReadResult Append(const std::string &rtf) {
    QTextCursor cursor(&document_);
    cursor.movePosition(QTextCursor::End);
    return InsertRtf(cursor, rtf);
  }

  QTextDocument document_;
};

// The header of the details panes and the "No information." text (fonts 0
// and 1 each with a hidden \fname, a colour table that starts with the
// automatic colour).
const std::string kDetailsHeader =
    R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f1\fmodern\fprq1\fcharset238{\*\fname Courier New;}Courier New CE;})"
    R"({\f0\fswiss\fcharset238{\*\fname Arial;}Arial CE;}}{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;\red128\green128\blue128;})"
    R"(\viewkind4\uc1\pard\f0\fs20 )";

// The node properties window's 17 colours.
const std::string kNodeColorTable =
    R"(\red0\green0\blue0;\red128\green0\blue0;\red0\green160\blue0;\red128\green128\blue0;\red0\green0\blue160;)"
    R"(\red128\green0\blue128;\red0\green128\blue128;\red192\green192\blue192;\red128\green128\blue128;)"
    R"(\red255\green0\blue0;\red0\green255\blue0;\red255\green255\blue0;\red0\green0\blue255;\red255\green0\blue255;)"
    R"(\red0\green255\blue255;\red255\green255\blue255;\red0\green0\blue0;)";

// Builds a complete RTF document around one run. The colour is a zero-based index into
// kNodeColorTable, which has no empty first entry: 8 is \red128\green128\blue128, expected as
// "#808080", and 16 is the black at the end. Font 1 gets \fs18 (9 points), font 0 gets \fs20 (10
// points).
std::string NodeSnippet(const std::string &codes, int font, int color, const std::string &text,
                        const std::string &closing) {
  // The codes stand before the inner group, which inherits them; the closing stands after it. A
  // space right after a control word is its delimiter, so in " \b  \i " the first space ends
  // \fs18, the second ends \b, the third is text and the last ends \i. That one text space is the
  // blank before "DisplayString" in the expected text.
  return R"({\rtf1\ansi{\fonttbl{\f0\fswiss\fcharset0\fprq2{\*\panose 00000000000000000000}Arial;)"
         R"(\f1\fcourier\fcharset0\fprq1{\*\panose 00000000000000000000}Courier New;}}{\colortbl)" +
         kNodeColorTable + R"(}\plain\pard\tx2240\tx2800\f0\fs20\f1\fs18)" + codes + "{\\f" +
         std::to_string(font) + "\\fs" + (font == 1 ? "18" : "20") + "\\cf" + std::to_string(color) + " " +
         text + "}" + closing + "\\plain}";
}

TEST_F(RtfReader, FragmentsTheProgramsWrite) {
  const std::vector<Fragment> fragments = {
      {"query results, one write with every style and escaped characters",
       {R"({\rtf1\ansi{\fonttbl{\f0\fserif\fcharset0\fprq2{\*\panose 00000000000000000000}Tahoma;}}{\colortbl \red255\green0\blue0;;}\plain\f0\fs15 {\b\i\ul\cf0 C:\\dir\{1\}\b0\i0\ul0}\par })"},
       "C:\\dir{1}\n",
       {{"C:\\dir{1}", "#ff0000", true, true, true, "Tahoma", 7.5}}},
      {"query results, a write without a new line, then one with it",
       {R"({\rtf1\ansi{\fonttbl{\f0\fserif\fcharset0\fprq2{\*\panose 00000000000000000000}Tahoma;}}{\colortbl \red0\green0\blue255;;}\plain\f0\fs17 {\cf0 first }})",
        R"({\rtf1\ansi{\fonttbl{\f0\fserif\fcharset0\fprq2{\*\panose 00000000000000000000}Tahoma;}}{\colortbl \red0\green128\blue0;;}\plain\f0\fs17 {\cf0 second}\par })"},
       "first second\n",
       {{"first ", "#0000ff", false, false, false, "Tahoma", 8.5},
        {"second", "#008000", false, false, false, "Tahoma", 8.5}}},
      {"query results, one batch with the colours it used",
       {R"({\rtf1\ansi{\fonttbl{\f0\fserif\fcharset0\fprq2{\*\panose 00000000000000000000}Tahoma;}}{\colortbl \red0\green0\blue0;\red0\green128\blue0;\red255\green0\blue0;;}\plain\f0\fs15 )"
        R"(\cf1 sysDescr.0\par \b\cf2 timeout\b0\par \cf0 done\par \par })"},
       "sysDescr.0\ntimeout\ndone\n\n",
       {{"sysDescr.0", "#008000", false, false, false, "Tahoma", 7.5},
        {"timeout", "#ff0000", true, false, false, "Tahoma", 7.5},
        {"done", "#000000", false, false, false, "Tahoma", 7.5}}},
      {"node properties: keyword, then value after a tab, fixed font and bold italic",
       {NodeSnippet("", 0, 8, "Name:", ""), NodeSnippet("", 0, 16, "\tsysDescr", "\\par "),
        NodeSnippet(" \\b  \\i ", 1, 16, "DisplayString", "\\i0\\b0\\par ")},
       "Name:\tsysDescr\n DisplayString\n",
       {{"Name:", "#808080", false, false, false, "Arial", 10},
        {"sysDescr", "#000000", false, false, false, "Arial", 10},
        {"DisplayString", "#000000", true, true, false, "Courier New", 9, true}}},
      {"one-colour snippet with italic, and an empty line",
       {R"({\rtf1\ansi{\fonttbl{\f0\fserif\fprq2 Verdana;}}{\colortbl\red0\green0\blue160;}\plain\pard\tx2240\f0\fs20\deff0 \i {\f0\cf0 A description}\i0\par \plain})",
        R"({\rtf1\ansi{\fonttbl{\f0\fserif\fprq2 Verdana;}}{\colortbl\red0\green0\blue0;}\plain\pard\tx2240\f0\fs20\deff0{\f0\cf0 }\par \plain})"},
       "A description\n\n",
       {{"A description", "#0000a0", false, true, false, "Verdana", 10}}},
      {"build output: the group left open, line breaks as \\par\\ ",
       {R"({\rtf1\ansi{\fonttbl{\f0\fswiss\fcharset0\fprq2{\*\panose 00000000000000000000}MS Sans Serif;\f1\fcourier\fcharset0\fprq1{\*\panose 00000000000000000000}Courier New;}})"
        R"({\colortbl\red0\green0\blue0;\red128\green0\blue0;\red0\green160\blue0;}\plain\pard\f0\fs20\f1\fs20 {\f1\fs20\cf2 IF-MIB: 0 errors\par\ )"
        "\t"
        R"(next line}\par )"},
       "IF-MIB: 0 errors\n\tnext line\n",
       {{"IF-MIB: 0 errors", "#00a000", false, false, false, "Courier New", 10, true}}},
      {"compare details: labels, differences and the fixed font",
       {kDetailsHeader +
        R"(\cf3 Name:\tab\cf0 \f1 ifIndex\f0 \par \cf3 Status:\tab\cf1 current\cf0 \par  \par})"},
       "Name:\tifIndex\nStatus:\tcurrent\n \n",
       {{"Name:", "#808080", false, false, false, "Arial CE", 10},
        {"ifIndex", "", false, false, false, "Courier New CE", 10, true},
        {"current", "#ff0000", false, false, false, "Arial CE", 10}}},
      {"compare details: a side without a node",
       {R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fmodern\fprq1\fcharset238{\*\fname Courier New;}Courier New CE;}{\f1\fswiss\fcharset238{\*\fname Arial;}Arial CE;}})"
        R"({\colortbl ;\red255\green0\blue0;\red0\green128\blue0;}\viewkind4\uc1\pard\cf0\f1\fs20\cf2 No information.\cf0\f1\par})"},
       "No information.\n",
       {{"No information.", "#008000", false, false, false, "Arial CE", 10}}},
      {"escapes: code page bytes, Unicode with its fallback, UTF-8 text, line and tab",
       {"{\\rtf1\\ansi Caf\\'e9 \\'80 \\u8364? \\u-10179?\\u-8704? Gr\xC3\xBC\xC3\x9F"
        "e\\line x\\tab y\\~z}"},
       "Café € € \xF0\x9F\x98\x80 Grüße|x\ty\xC2\xA0z",
       {}},
      {"escapes: \\uc0 and \\uc2 fallbacks, UTF-8 \\'hh bytes",
       {R"({\rtf1\ansi\ansicpg65001\uc0 a\u946 b{\uc2\u947\'3f\'3fc}\'c3\'a9})"},
       "a\xCE\xB2"
       "b\xCE\xB3"
       "c\xC3\xA9",
       {}},
  };
  // The document is emptied once per case and not between its writes, so the later writes must
  // join the text already there. The checks are EXPECTs: a wrong result code still lets the text
  // and styles be compared.
  for (const Fragment &fragment : fragments) {
    SCOPED_TRACE(fragment.what);
    document_.clear();
    for (const std::string &rtf : fragment.rtf) EXPECT_EQ(Append(rtf), RtfReadResult::kRichText);
    EXPECT_EQ(Text(document_), fragment.text);
    for (const Style &style : fragment.styles) ExpectStyle(document_, style);
  }
}

TEST_F(RtfReader, TabStopsBecomeBlockTabPositions) {
  ASSERT_EQ(SetRtf(document_, NodeSnippet("", 0, 8, "Name:\tvalue", "\\par ")), RtfReadResult::kRichText);
  QList<QTextOption::Tab> tabs = document_.begin().blockFormat().tabPositions();
  // An ASSERT, since the two stops are indexed below.
  ASSERT_EQ(tabs.size(), 2);
  // Twips at 96 pixels per inch.
  EXPECT_NEAR(tabs[0].position, 2240 / 15.0, 0.01);
  // An inch has 1440 twips, so a pixel is 15 of them and 2800 twips come to about 186.67 pixels.
  EXPECT_NEAR(tabs[1].position, 2800 / 15.0, 0.01);
  // Laid out, the text after the tab starts at the stop.
  (void)document_.size();
  QTextBlock block = document_.begin();
  ASSERT_NE(block.layout(), nullptr);
  // In "Name:\tvalue" the tab is at position 5 and "value" starts at 6. The block has lines once
  // the document is laid out, which asking for its size brought about.
  QTextLine line = block.layout()->lineForTextPosition(6);
  ASSERT_TRUE(line.isValid());
  EXPECT_NEAR(line.cursorToX(6), 2240 / 15.0, 1.0);
  // \pard ends them.
  ASSERT_EQ(SetRtf(document_, R"({\rtf1\pard\tx720 a\par\pard b})"), RtfReadResult::kRichText);
  // \par ends the first paragraph before \pard resets the formatting, so the stop stays with "a"
  // and the paragraph of "b" has none.
  EXPECT_EQ(document_.begin().blockFormat().tabPositions().size(), 1);
  EXPECT_TRUE(document_.begin().next().blockFormat().tabPositions().isEmpty());
}

TEST_F(RtfReader, InsertReplacesTheSelection) {
  ASSERT_EQ(SetRtf(document_, R"({\rtf1 old text})"), RtfReadResult::kRichText);
  QTextCursor cursor(&document_);
  cursor.select(QTextCursor::Document);
  EXPECT_EQ(InsertRtf(cursor, R"({\rtf1 new})"), RtfReadResult::kRichText);
  EXPECT_EQ(Text(document_), "new");
  // The cursor ends behind the three inserted characters, so a caller can go on inserting with it.
  EXPECT_EQ(cursor.position(), 3);
}

TEST_F(RtfReader, DamagedInputGivesItsText) {
  // The result defaults to kRichText, as damage after the {\rtf1 opening still counts as RTF.
  struct Case {
    const char *what;
    std::string rtf;
    std::string text;
    RtfReadResult result = RtfReadResult::kRichText;
  };
  const std::vector<Case> cases = {
      {"not RTF at all", "Hello {world}\\par\r\nnext\rlast", "Hello {world}\\par\nnext\nlast",
       RtfReadResult::kPlainText},
      {"empty", "", "", RtfReadResult::kPlainText},
      {"plain text with control characters",
       std::string("a\x01"
                   "b\0c",
                   5),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c",
       RtfReadResult::kPlainText},
      {"groups left open", R"({\rtf1 {\b abc {\i def)", "abc def"},
      {"more closing braces than opening ones: the document ends", R"({\rtf1 abc}} def)", "abc"},
      {"unknown control words, with and without parameters", R"({\rtf1 a\foo123 b\bar-5 c\xyz d\zz})",
       "abcd"},
      {"unknown destination text is kept, ignorable ones are skipped",
       R"({\rtf1 a{\mystery b}{\*\mystery c}d})", "abd"},
      {"truncated hex escape at the end", R"({\rtf1 abc\'4)", "abc"},
      {"hex escape with a bad digit", R"({\rtf1 abc\'zz})", "abczz"},
      {"backslash at the very end", "{\\rtf1 abc\\", "abc"},
      {"\\u without a number, \\u out of range", R"({\rtf1 a\u b\u99999?c})", "abc"},
      {"parameter far beyond the int range", R"({\rtf1 \b99999999999999999999 x\fs-99999999999999 y})", "xy"},
      {"\\bin longer than the input", R"({\rtf1 a\bin999999 zzz})", "a"},
      {"colour and font indexes beyond the tables",
       R"({\rtf1{\colortbl;\red999\green-5\blue300;}\cf1 x\cf99 y\f42 z})", "xyz"},
      {"line breaks in the text carry nothing", "{\\rtf1 a\r\nb\nc\rd}", "abcd"},
      {"frame marks and object characters never reach the document", R"({\rtf1 a\u64976?b\u65532?c})",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c"},
      {"an unpaired surrogate", R"({\rtf1 a\u-10179?b})",
       "a\xEF\xBF\xBD"
       "b"},
  };
  // Nothing is cleared between cases: SetRtf itself has to replace what the case before left,
  // which the empty input checks too.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SetRtf(document_, c.rtf), c.result);
    EXPECT_EQ(Text(document_), c.text);
  }
  // The colours of the damaged table: clamped components, the missing index ignored.
  SetRtf(document_, R"({\rtf1{\colortbl;\red999\green-5\blue300;}\cf1 x\cf99 y})");
  // 999 is held to 255, -5 to 0 and 300 to 255, which gives "#ff00ff". Without any \fs the size is
  // 12 points.
  ExpectStyle(document_, {"x", "#ff00ff", false, false, false, "", 12});
  // An index beyond the table goes back to the default colour; it doesn't keep the one \cf1 set.
  ExpectStyle(document_, {"y", "", false, false, false, "", 12});
}

// Inputs that would exhaust the stack if each group or each dropped escape cost a level of
// recursion.
TEST_F(RtfReader, OneMegabyteOfNestingOrEscapes) {
  constexpr size_t kMegabyte = 1 << 20;
  const std::string open = Repeat("{", kMegabyte);
  const std::string close = Repeat("}", kMegabyte);
  struct Case {
    const char *what;
    std::string rtf;
    std::string text;
  };
  // In "closed too often" the first brace already ends the document, so "gone" is not read. Each
  // \' in the truncated escapes is followed by a backslash or the closing brace, which is no hex
  // digit and stays for the next token. In the hex fragments the 4 is consumed with its escape, so
  // 349525 of them add no text.
  const std::vector<Case> cases = {
      {"balanced", "{\\rtf1 " + open + "\\b deep" + close + " after}", "deep after"},
      {"never closed", "{\\rtf1 " + open + "deep", "deep"},
      {"closed too often", "{\\rtf1 deep" + close + "gone", "deep"},
      {"truncated escapes", "{\\rtf1 a" + Repeat("\\'", kMegabyte / 2) + "}", "a"},
      {"hex fragments", "{\\rtf1 a" + Repeat("\\'4", kMegabyte / 3) + "}", "a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SetRtf(document_, c.rtf), RtfReadResult::kRichText);
    EXPECT_EQ(Text(document_), c.text);
  }
  // Text deeper than the groups kept still shows, in the formatting of the deepest group kept.
  SetRtf(document_, "{\\rtf1 " + open + "\\b deep" + close + " after}");
  // The bold is set far below the deepest group kept and must still reach the text there.
  ExpectStyle(document_, {"deep", "", true, false, false, "", 12});
  // The closing braces of groups too deep to keep must be counted as well, or the document would
  // end before this text. Back in the outermost group the bold is gone.
  ExpectStyle(document_, {" after", "", false, false, false, "", 12});
}

}  // namespace
