// The PDF writer's documents judged by qpdf, pdfinfo and pdftotext: page
// layout, page tree, bookmarks, links, escapes, limits and diagnostics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "atlaspdf/PdfWriter.h"

namespace {

namespace fs = std::filesystem;
// A shell command's standard output and error.
std::string Capture(const std::string &command) {
  std::string output;
  if (FILE *pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

class PdfWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pdfwriterXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes MARKUP as a document titled TITLE; gives the file's path.
  std::string Make(const std::string &markup, int widthMm = 210, int heightMm = 297,
                   const std::string &title = "T1") {
    PdfDocumentInfo info{};
    std::snprintf(info.creator, sizeof info.creator, "tests");
    std::snprintf(info.title, sizeof info.title, "%s", title.c_str());
    std::snprintf(info.headerComment, sizeof info.headerComment, "%% test document");
    PdfSetDocumentInfo(&info);
    char *document = nullptr;
    unsigned length = 0;
    EXPECT_EQ(PdfMakeDocument(markup.data(), static_cast<int>(markup.size()), &document, &length, nullptr, widthMm,
                              heightMm),
              0);
    std::string path = dir_ + "/doc" + std::to_string(++count_) + ".pdf";
    std::ofstream(path, std::ios::binary).write(document, length);
    PdfFreeBuffer(&document);
    return path;
  }
  static std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void ExpectClean(const std::string &path) {
    std::string check = Capture("qpdf --check " + path);
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
  }
  // pdfinfo's fields with their padding collapsed to one blank.
  static std::string Info(const std::string &path) {
    return std::regex_replace(Capture("pdfinfo " + path), std::regex(":  +"), ": ");
  }
  static std::string Text(const std::string &path) { return Capture("pdftotext -layout " + path + " -"); }
  // The document with its streams uncompressed.
  std::string Qdf(const std::string &path) {
    std::string out = path + ".qdf";
    Capture("qpdf --qdf --object-streams=disable " + path + " " + out);
    return Read(out);
  }

  std::string dir_;
  int count_ = 0;
};

int CountOf(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line" + std::to_string(i) + "\n";
  return text;
}

TEST_F(PdfWriter, PagesHeadersAndPaper) {
  struct Case {
    const char *name;
    std::string markup;
    int width, height, pages;
    const char *size;
  } cases[] = {
      {"empty", "", 210, 297, 1, "595 x 841"},
      {"76 line feeds", std::string(76, '\n'), 210, 297, 2, "595 x 841"},
      {"form feed after text", "first\fsecond", 210, 297, 2, "595 x 841"},
      {"escaped form feed", "first\\fsecond", 210, 297, 2, "595 x 841"},
      {"A3", "a3 text", 297, 420, 1, "841 x 1190"},
      {"letter-like", "x", 216, 279, 1, "612 x 790"},
      {"301 pages", std::string(300, '\f'), 210, 297, 301, "595 x 841"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Make(c.markup, c.width, c.height);
    ExpectClean(path);
    std::string info = Info(path);
    EXPECT_NE(info.find("PDF version: 1.2"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages: " + std::to_string(c.pages) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size: ") + c.size), std::string::npos) << info;
    EXPECT_NE(info.find("Producer: ZaveVUV V0.07 alpha 08.03.99"), std::string::npos) << info;
    std::string text = Text(path);
    EXPECT_EQ(CountOf(text, "Document: T1"), c.pages);
    for (int p = 1; p <= std::min(c.pages, 3); ++p)
      EXPECT_NE(text.find("Page: " + std::to_string(p)), std::string::npos);
    EXPECT_EQ(CountOf(text, "\f"), c.pages);
  }
  // 301 pages hang from two page-tree nodes of 300 and 1.
  std::string qdf = Qdf(Make(std::string(300, '\f')));
  EXPECT_NE(qdf.find("/Count 300"), std::string::npos);
  EXPECT_NE(qdf.find("/Count 1\n"), std::string::npos);
  EXPECT_NE(qdf.find("/Count 301"), std::string::npos);
}

TEST_F(PdfWriter, SeventySixLinesOnAnA4Page) {
  std::string text = Text(Make(Lines(77)));
  size_t feed = text.find('\f');
  ASSERT_NE(feed, std::string::npos);
  std::string first = text.substr(0, feed), second = text.substr(feed);
  EXPECT_NE(first.find("line75"), std::string::npos);
  EXPECT_EQ(first.find("line76"), std::string::npos);
  EXPECT_NE(second.find("line76"), std::string::npos);
  EXPECT_NE(first.find("line0\n"), std::string::npos);
}

TEST_F(PdfWriter, EscapesCommentsAndTagLineEnds) {
  struct Case {
    std::string markup, shows;
  } cases[] = {
      {"a\\>b \\\\ c\\(d\\)", "a>b \\ c(d)"},
      {"x\\101y\\[z\\]", "xAy[z]"},
      {"one<lines 76>\r\ntwo", "onetwo"},
      {"one<lines *a comment* 76> \r\ntwo", "one\n"},
      {"p(q)r\\*", "p(q)r*"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.markup);
    std::string path = Make(c.markup);
    ExpectClean(path);
    EXPECT_NE(Text(path).find(c.shows), std::string::npos) << Text(path);
  }
  // A bookmark title keeps no comment; an escaped asterisk stays.
  std::string json = Capture("qpdf --json --json-key=outlines " + Make("<outline 1 [ti*gone*tle \\*]>x"));
  EXPECT_NE(json.find("\"title\": \"title *\""), std::string::npos) << json;
}

// UTF-8 text shows as written through the fonts' Windows-1252 encoding, in
// the body and in the page header; a lone byte above 127 is taken as
// Windows-1252 already; a character the encoding lacks becomes "?".
TEST_F(PdfWriter, TextBeyondAsciiShowsAsWritten) {
  const std::string path =
      Make("Pr\xC3\xBC" "fstelle Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE2\x82\xAC 5\nalt \xE4 \xC5\x9D end", 210, 297,
           "M\xC3\xB6" "dul");
  ExpectClean(path);
  const std::string text = Text(path);
  for (const char *shown : {"Pr\xC3\xBC" "fstelle Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE2\x82\xAC 5", "alt \xC3\xA4 ? end",
                            "Document: M\xC3\xB6" "dul"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

TEST_F(PdfWriter, ColourCarriesOverToTheNextPage) {
  std::string qdf = Qdf(Make("[0 0 1 rg]blue\fstill blue"));
  // Every page's text object opens with the remembered colour.
  EXPECT_EQ(CountOf(qdf, "BT\n0 0 1 rg\n"), 1);
  EXPECT_EQ(CountOf(qdf, "0 0 1 rg\n"), 2);
}

TEST_F(PdfWriter, LongLinesWrapAndNothingIsLost) {
  std::string line;
  for (int i = 0; i < 200; ++i) line += static_cast<char>('a' + i % 26);
  std::string path = Make(line + "\nend");
  ExpectClean(path);
  std::string text = Text(path), joined;
  for (char c : text)
    if (c >= 'a' && c <= 'z') joined += c;
  EXPECT_NE(joined.find(line), std::string::npos);
}

// A tab prints as blanks up to the next stop of eight columns (the font has
// no picture for it, so words ran together); a tab near the right edge ends
// at the wrap and nothing is lost.
TEST_F(PdfWriter, TabsMoveToTheNextStopOfEightColumns) {
  std::string nearEdge(90, 'x');
  std::string qdf = Qdf(Make("col1\tcol2\tc3\n\tin\nab\t\tcd\n" + nearEdge + "\tafter"));
  for (const char *shown : {"(col1    col2    c3)", "(        in)", "(ab              cd)"})
    EXPECT_NE(qdf.find(shown), std::string::npos) << shown << "\n" << qdf;
  EXPECT_EQ(qdf.find('\t'), std::string::npos);
  EXPECT_NE(Text(Make(nearEdge + "\tafter")).find("after"), std::string::npos);
}

TEST_F(PdfWriter, BookmarksFillersAndCounts) {
  std::string path = Make("<outline 1 [One]>a\n<outline 3 [Deep]>b\n<outline 3 [Deep2]>c\n<outline 1 [Two]>\fd");
  ExpectClean(path);
  std::string json = Capture("qpdf --json --json-key=outlines " + path);
  std::regex titles("\"title\": \"([^\"]*)\"");
  std::string seen;
  for (std::sregex_iterator it(json.begin(), json.end(), titles), end; it != end; ++it) seen += (*it)[1].str() + ";";
  // qpdf names each bookmark after its kids: One holds the level-2 filler
  // (titled "Deep" like the bookmark after it), which holds Deep and Deep2.
  EXPECT_EQ(seen, "Deep;Deep2;Deep;One;Two;") << json;
  std::string raw = Read(path);
  EXPECT_NE(raw.find("/PageMode /UseOutlines"), std::string::npos);
  EXPECT_NE(raw.find("/Type /Outlines\r\n/Count 2\r\n"), std::string::npos);
  EXPECT_NE(raw.find("/Count 2\r\n>>"), std::string::npos);  // the filler's two children
  // Without bookmarks: no page mode, an empty outline root.
  std::string plain = Read(Make("text"));
  EXPECT_EQ(plain.find("/PageMode"), std::string::npos);
  EXPECT_NE(plain.find("/Type /Outlines\r\n/Count 0\r\n>>"), std::string::npos);
}

TEST_F(PdfWriter, LinksTargetsAndActions) {
  std::string path = Make(
      "<kxlinkto 4 [there]>here <kxgoto 5 [X.pdf]>other <kxurl 3 <url http://example.com/a>>web\n"
      "<kxlinkto 4 [nowhere]>dead\f<kxlink [there]>first\n<kxlink [there]>second");
  ExpectClean(path);
  std::string raw = Read(path);
  // Line 0 of A4 spans y 799 to 789 from x 24.
  EXPECT_NE(raw.find("/Rect [24 799 48 789]"), std::string::npos);
  // Another file's page goes by its number, never by an object of this one.
  EXPECT_NE(raw.find("/S /GoToR\r\n/F (X.pdf)\r\n/D [ 0 /XYZ null null null ]"), std::string::npos);
  EXPECT_NE(raw.find("/URI (http://example.com/a)"), std::string::npos);
  // The target was defined twice: the link goes to its second place (page 2, line 1).
  std::smatch m;
  ASSERT_TRUE(std::regex_search(raw, m, std::regex("/Rect \\[24 799 48 789\\][^>]*/Dest \\[(\\d+) 0 R /XYZ null (\\d+) null\\]")));
  EXPECT_EQ(m[2].str(), "789");
  std::string json = Capture("qpdf --json --json-key=pages " + path);
  std::regex pageObjects("\"object\": \"(\\d+) 0 R\"");
  std::vector<std::string> objs;
  for (std::sregex_iterator it(json.begin(), json.end(), pageObjects), end; it != end; ++it)
    objs.push_back((*it)[1].str());
  ASSERT_GE(objs.size(), 2u);
  EXPECT_NE(std::find(objs.begin(), objs.end(), m[1].str()), objs.end());
  // The never-defined target makes no annotation.
  EXPECT_EQ(CountOf(raw, "/Subtype /Link"), 3);
}

TEST_F(PdfWriter, ActiveContentOnlyWhenAllowed) {
  const std::string markup = "<action 0 0 9 9 0 <exec x []>>text<jpg 1 10 10>";
  std::string path = Make(markup);
  ExpectClean(path);
  std::string json = Capture("qpdf --json " + path);
  EXPECT_EQ(json.find("/Launch"), std::string::npos);
  EXPECT_EQ(json.find("\"/Image\""), std::string::npos);
  EXPECT_EQ(json.find("/XObject"), std::string::npos);
  // A caller that allows it gets its launch action.
  PdfAllowActiveContent(1);
  std::string allowed = Read(Make(markup));
  PdfAllowActiveContent(0);
  EXPECT_NE(allowed.find("/S /Launch\r\n/Win <</F (x)>>"), std::string::npos);
}

TEST_F(PdfWriter, DiagnosticsNameLineAndCode) {
  testing::internal::CaptureStdout();
  std::string path = Make("a\nb\n<bogus>c<outline 40 [x]>");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("error in line 3 (44)  unknown ctrl command"), std::string::npos) << out;
  EXPECT_NE(out.find("error in line 3 (26)  to many outline levels (increas max_outline_level)"), std::string::npos)
      << out;
  ExpectClean(path);
  EXPECT_NE(Text(path).find("c"), std::string::npos);
}

TEST_F(PdfWriter, DatesCarryTheLocalOffset) {
  std::string raw = Read(Make("x"));
  EXPECT_TRUE(std::regex_search(raw, std::regex("/CreationDate \\(D:\\d{14}[+-]\\d\\d'\\d\\d'\\)")));
  EXPECT_EQ(raw.find("-00'00'"), std::string::npos);
}

TEST_F(PdfWriter, TwoThreadsConvertAtOnce) {
  std::string results[2];
  auto run = [&](int i) {
    PdfDocumentInfo info{};
    std::snprintf(info.creator, sizeof info.creator, "thread");
    std::snprintf(info.title, sizeof info.title, "Doc%d", i);
    PdfSetDocumentInfo(&info);
    std::string markup = Lines(500) + "<outline 1 [B]>";
    char *document = nullptr;
    unsigned length = 0;
    if (PdfMakeDocument(markup.data(), static_cast<int>(markup.size()), &document, &length, nullptr, 210, 297) == 0)
      results[i].assign(document, length);
    PdfFreeBuffer(&document);
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  for (int i = 0; i < 2; ++i) {
    std::string path = dir_ + "/t" + std::to_string(i) + ".pdf";
    std::ofstream(path, std::ios::binary) << results[i];
    ExpectClean(path);
    EXPECT_EQ(CountOf(Text(path), "Document: Doc" + std::to_string(i)), 7);
  }
}

}  // namespace

namespace {

// Random markup made of the language's special characters and words: every
// document still comes out whole (the sanitizers watch the tables).
TEST_F(PdfWriter, RandomMarkupStaysInBounds) {
  static const char *const pieces[] = {"<", ">", "[", "]", "{", "}", "\\", "*", "\n", "\f", "\r", " ", "a", "7",
                                       "outline ", "kxoutline ", "kxlink ", "kxlinkto ", "kxgoto ", "kxurl ",
                                       "link ", "action ", "url ", "exec ", "goto ", "lines ", "inittext ", "pict ",
                                       "jpg ", "next ", "sound ", "999999 ", "30 ", "0 ", "\\377", "\x90"};
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 150; ++round) {
    std::string markup;
    const int count = 1 + static_cast<int>(next() % 600);
    for (int i = 0; i < count; ++i) markup += pieces[next() % std::size(pieces)];
    testing::internal::CaptureStdout();
    std::string path = Make(markup);
    testing::internal::GetCapturedStdout();
    if (round % 30 == 0) ExpectClean(path);
  }
}

}  // namespace
