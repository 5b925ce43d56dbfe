// The PDF writer: a reader of the markup that lays out fixed-cell text pages,
// and the back end that numbers and writes the objects, the cross-reference
// table and the trailer.
#include "atlaspdf/PdfWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// BeginObject and PageObject raise overflow_ at this number without stopping the write; Make then
// ends after the current page, so the final pass still closes a complete document around what was
// laid out.
constexpr int kMaxObjects = 100000;
constexpr int kMaxPages = 10000;
constexpr size_t kPageContent = 400000;
// LayoutPage ends a page this far below kPageContent, less the deferred commands, because EndPage
// still has to add the header, those commands and the rule.
constexpr size_t kPageContentReserve = 4096;  // room for the header and rule
constexpr size_t kMaxBookmarks = 100000;
constexpr size_t kMaxAnnotations = 100000;
constexpr size_t kMaxTargets = 10000;
// A tab at column 3 prints five blanks and stops at column 8; one at column 8 prints eight and
// stops at 16.
constexpr int kTabColumns = 8;
constexpr int kMaxSlots = 255;
constexpr size_t kMaxWord = 256;
constexpr size_t kMaxColour = 63;
constexpr size_t kMaxInitText = 1024;
constexpr size_t kMaxDeferred = 1024;
// Definitions and links cut a longer name at the same length, so both still find the same target.
constexpr size_t kMaxTargetName = 255;
// Pages hang under intermediate nodes of this size: page index 299 belongs to node 0, index 300 to
// node 1.
constexpr int kPagesPerNode = 300;

// Tokens other than characters (0..255).
enum Token {
  // Tokens are negative, so "t < 0" means structure and "t >= 0" a byte. An escaped bracket
  // arrives as its character code and therefore has no structural effect.
  kEnd = -1,
  kOpenBracket = -2,
  kCloseBracket = -3,
  kOpenBrace = -4,
  kCloseBrace = -5,
  kOpenTag = -6,
  kCloseTag = -7,
};

struct ThreadSettings {
  bool infoSet = false;
  PdfDocumentInfo info{};
  bool active = false;
};
thread_local ThreadSettings tSettings;

// The order is that of the kFirst table in FinalPass, which is indexed by the enumerator's value;
// a change here needs the same change there.
enum class ActionKind { Uri, Launch, GoTo, First, Prev, Next, Last, Back, Forward, GoToR, Sound };

struct Action {
  ActionKind kind;
  std::string text;    // address, file or other document
  std::string params;  // launch parameters
  // For a goto action x2 and y2 hold the far corner, already computed from the width and height in
  // the markup.
  int page = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A clickable area of a page. For a destination link, page and line say where it leads, and page
// stays 0 until its target is defined. The object number is fixed by AddAnnotation, long before
// FinalPass writes the object.
struct Annotation {
  bool isLink = true;  // destination link, else action link
  int object = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, border = 0;
  int page = 0, line = 0;
  std::vector<Action> actions;
};

// Bookmarks stay a flat list in reading order; FinalPass derives parents, siblings and children
// from the levels alone, with 1 as the top.
struct Bookmark {
  int level, page, line;
  std::string title;
};

// A target may be created by a link that comes before its definition. Page 0 marks it as
// undefined, and the listed annotations get the real place once the definition is read.
struct Target {
  int page = 0, line = 0;
  std::vector<size_t> links;  // annotation indexes
};

// A PDF string body: backslash before "(", ")" and backslash; line ends blank.
std::string Escape(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

// The text as the fonts' WinAnsi encoding shows it: UTF-8 sequences become
// their Windows-1252 byte ("?" for a character it lacks); bytes that are
// not UTF-8 are taken as Windows-1252 already and kept.
std::string WinAnsiText(const char *text, size_t length) {
  // Entry k is the character of byte 0x80 + k; 0 marks a byte without one.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t size = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    uint32_t code = c;
    // A sequence cut off by the end of the text is not decoded, so the loop below reads no byte
    // past it.
    bool sequence = size > 1 && i + size <= length;
    if (sequence) {
      code = c & (size == 2 ? 0x1Fu : size == 3 ? 0x0Fu : 0x07u);
      for (size_t k = 1; k < size && sequence; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        sequence = (next & 0xC0) == 0x80;
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is entry 0 of the table and comes out
        // as byte 0x80.
        code = (code << 6) | (next & 0x3Fu);
      }
      // A code that would have fitted a shorter sequence is refused here, and its first byte is
      // then kept as it stands.
      sequence = sequence && code >= (size == 2 ? 0x80u : size == 3 ? 0x800u : 0x10000u) && code <= 0x10FFFF;
    }
    if (!sequence) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    i += size;
    char mapped = '?';
    if (code >= 0xA0 && code <= 0xFF) {
      mapped = static_cast<char>(code);
    } else {
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] != 0 && kHigh[k] == code) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

// One conversion from markup to document. Pages are laid out and written one after another, while
// bookmarks, annotations and targets are collected, as their destinations may lie on later pages,
// and written by FinalPass. The document information is held by reference and must stay unchanged
// until Make returns.
class Document {
 public:
  Document(const PdfDocumentInfo &info, const PdfImageTable *images, bool active, int widthMm, int heightMm)
      : info_(info), images_(images), active_(active) {
    // Millimetres become points, rounded down: 210 by 297 gives 595 by 841.
    W_ = static_cast<int>(static_cast<float>(widthMm) * 2.835f);
    H_ = static_cast<int>(static_cast<float>(heightMm) * 2.835f);
    // A cell of the 10 point fixed-width font is 6 points wide, so a 595 point page holds (595 -
    // 40) / 6 = 92 columns.
    maxColumns_ = (W_ - 40) / 6;
    if (maxColumns_ < 1) maxColumns_ = 1;
  }

  bool Make(const char *text, int length, std::string &out);

 private:
  // ---- output
  void Put(char c) {
    // Page text is gathered in page_ for later compression; the other two modes write to the
    // document itself, Raw byte for byte and Direct with line ends translated.
    if (mode_ == Mode::Page) {
      page_ += c;
    } else if (mode_ == Mode::Raw) {
      out_ += c;
    } else {
      if (c == '\n') {
        // In direct mode a line feed becomes CR LF and a repeated one is dropped, so callers may
        // begin a piece with a line feed without leaving an empty line.
        if (last_ != '\n') out_ += "\r\n";
      } else {
        out_ += c;
      }
    }
    last_ = c;
  }
  void Put(const std::string &s) {
    for (char c : s) Put(c);
  }
  void PutNum(long n) { Put(std::to_string(n)); }
  void BeginObject(const std::string &text) {
    if (nextObj_ >= kMaxObjects) {
      Diagnostic(48, "too many objects (increase max_obj)");
      overflow_ = true;
    }
    // The offset has to be taken before the object number is written, since the cross-reference
    // entry points at that number.
    SetPosition(nextObj_);
    PutNum(nextObj_++);
    Put(" 0 obj\n");
    Put(text);
  }
  // Writes an object whose number was reserved earlier, leaving nextObj_ alone. Objects may thus
  // stand out of numeric order in the file; positions_ finds them by number.
  void BeginObjectAt(int number, const std::string &text) {
    SetPosition(number);
    PutNum(number);
    Put(" 0 obj\n");
    Put(text);
  }
  void SetPosition(int number) {
    if (number >= static_cast<int>(positions_.size())) positions_.resize(static_cast<size_t>(number) + 1, 0);
    positions_[static_cast<size_t>(number)] = out_.size();
  }
  // Reports on standard output with the reader's current input line; the conversion goes on, and
  // each caller decides what to drop.
  void Diagnostic(int code, const char *message) {
    std::printf("\nerror in line %d (%d)  %s\n", inputLine_, code, message);
  }

  // ---- reader
  int Raw() {  // next byte, carriage returns dropped; -1 at the end
    while (pos_ < len_) {
      unsigned char c = static_cast<unsigned char>(in_[pos_++]);
      if (c == '\r') continue;
      if (c == '\n') ++inputLine_;
      return c;
    }
    return -1;
  }
  // Skips carriage returns just as Raw does, so the byte seen here is the one Raw gives next.
  int PeekRaw() const {
    for (size_t p = pos_; p < len_; ++p)
      if (in_[p] != '\r') return static_cast<unsigned char>(in_[p]);
    return -1;
  }
  // One blank or line feed after a closing ">" or "}" belongs to the command, so a tag on a line
  // of its own prints no empty line.
  void ConsumeOneBlankOrLineFeed() {
    int c = PeekRaw();
    if (c == ' ' || c == '\n') Raw();
  }
  int Next() {
    int t = NextInner();
    lastReturned_ = t;
    return t;
  }
  int NextInner() {
    for (;;) {
      if (PeekRaw() == '>' && lastReturned_ != ' ') return ' ';
      int c = Raw();
      if (c < 0) return kEnd;
      // Inside a tag, "*" opens a comment that runs to the next "*". Its bytes are read raw, so
      // escapes and brackets in it have no effect.
      if (inTag_ && c == '*') {
        int d;
        while ((d = Raw()) >= 0 && d != '*') {
        }
        if (d < 0) {
          Diagnostic(57, "unexpected end of input file");
          return kEnd;
        }
        continue;
      }
      switch (c) {
        case '[': return kOpenBracket;
        case ']': return kCloseBracket;
        case '{': return kOpenBrace;
        case '}': ConsumeOneBlankOrLineFeed(); return kCloseBrace;
        case '<': inTag_ = true; return kOpenTag;
        case '>': inTag_ = false; ConsumeOneBlankOrLineFeed(); return kCloseTag;
        case '\\': {
          int e = Raw();
          if (e < 0) return kEnd;
          if (e == 'f') return 12;
          if (e == 'n') return 10;
          if (e == 'r') return 13;
          // Up to three octal digits name a byte: "\101" gives 1 * 64 + 0 * 8 + 1 = 65. The mask
          // keeps larger values in a byte, so "\777" gives 255.
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            for (int i = 0; i < 2; ++i) {
              int d = PeekRaw();
              if (d < '0' || d > '7') break;
              Raw();
              value = value * 8 + (d - '0');
            }
            return value & 0xFF;
          }
          // A protected character never counts as a blank for the ">" rule.
          return e == ' ' ? ' ' : e;
        }
        default: return c;
      }
    }
  }
  // Control characters, the blank and bytes from 0x80 up separate words; tokens are negative and
  // do not.
  static bool Separator(int c) { return c >= 0 && (c <= 32 || c >= 0x80); }

  // A word; ENDER gets the token that ended it (0 for a separator).
  std::string Word(int &ender) {
    std::string word;
    ender = 0;
    int t;
    do t = Next();
    while (Separator(t));
    for (;; t = Next()) {
      if (t < 0) {
        ender = t;
        break;
      }
      if (Separator(t)) break;
      if (word.size() >= kMaxWord) {
        // The rest of an overlong word is read and dropped, so that it is not taken for the next
        // argument.
        Diagnostic(58, "string to long (increase max_sting)");
        continue;
      }
      word += static_cast<char>(t);
    }
    return word;
  }
  bool Number(int &value) {
    // Reads unsigned decimal digits, so a sign counts as an error. A token right behind the
    // digits, as in "1[", also fails and is used up, which means a separator must stand before a
    // bracketed text. After such a token the value is 0; after a stray character it holds the
    // remaining digits, with false returned.
    value = 0;
    int t;
    do t = Next();
    while (Separator(t));
    if (t < 0) {
      Diagnostic(59, "error reading number");
      if (t == kEnd) ended_ = true;
      // The ">" has been read here, so Tag must be told that its tag is over; otherwise it would
      // take the body text that follows for commands.
      if (t == kCloseTag) pendingClose_ = true;
      return false;
    }
    bool ok = true;
    long v = 0;
    for (; !Separator(t); t = Next()) {
      if (t < 0) {
        Diagnostic(60, "error reading number");
        if (t == kEnd) ended_ = true;
        if (t == kCloseTag) pendingClose_ = true;
        return false;
      }
      if (t < '0' || t > '9') {
        if (ok) Diagnostic(61, "error reading number");
        ok = false;
        continue;
      }
      // At most nine significant digits are taken, which keeps the value inside an int:
      // 12345678901 reads as 123456789.
      if (v < 100000000) v = v * 10 + (t - '0');
    }
    value = static_cast<int>(v);
    return ok;
  }
  // The text between "[" and "]" (raw, unescaped); false when none could be read.
  bool Bracketed(std::string &text, int code) {
    // Characters before the "[" are skipped. Within the brackets other tokens are dropped and
    // reading goes on to "]", so a bracket that belongs to the text must be escaped.
    text.clear();
    int t;
    for (;;) {
      t = Next();
      if (t == kOpenBracket) break;
      if (t < 0) {
        Diagnostic(code, "error in string");
        if (t == kEnd) ended_ = true;
        if (t == kCloseTag) pendingClose_ = true;
        return false;
      }
    }
    for (;;) {
      t = Next();
      if (t == kCloseBracket) return true;
      if (t == kEnd) {
        ended_ = true;
        return false;
      }
      if (t >= 0) text += static_cast<char>(t);
    }
  }

  // ---- layout
  void StartContent() {
    // Opens the content stream of the current page once. Its number C fixes the numbers that
    // follow: C + 1 is the stream's length, C + 2 the page, C + 3 its resources, and annotations
    // with their actions start at C + 4. No other object may take a number until FinishContent has
    // written C + 1.
    if (contentStarted_) return;
    contentStarted_ = true;
    pageContentObj_ = nextObj_;
    // The length is a reference to the next object, because the compressed size is not known until
    // the page is complete.
    BeginObject("<<\n/Length " + std::to_string(pageContentObj_ + 1) + " 0 R\n/Filter /FlateDecode\n>>\nstream\n");
    pageFirstAnnot_ = annotations_.size();
    pageAnnots_ = 0;
    pageActions_ = 0;
    page_.clear();
    startTextWritten_ = false;
    // From here Put collects into page_, until FinishContent compresses it.
    mode_ = Mode::Page;
  }
  void CloseString() {
    if (stringOpen_) {
      Put(") Tj ");
      stringOpen_ = false;
    }
  }
  // Without a "lines" command the height decides: (841 - 80) / 10 = 76 lines.
  int LinesPerPage() const { return lines_ > 0 ? lines_ : (H_ - 80) / 10; }
  void BeginText() {
    StartContent();
    if (!textOpen_) {
      Put("BT\n");
      // A page has a content stream of its own and starts in the default colour, so the colour
      // last set is repeated.
      Put(colour_);
      Put("\n");
      textOpen_ = true;
    }
    // Font, start position and line spacing go out once per page; the spacing is what the T*
    // operator in LineFeed moves by.
    if (!startTextWritten_) {
      if (!startTextDefined_) {
        startText_ = "/F1 10 Tf 25 " + std::to_string(H_ - 50) + " Td 10 TL\n";
        startTextDefined_ = true;
      }
      if (lines_ == 0) lines_ = (H_ - 80) / 10;
      Put(startText_);
      startTextWritten_ = true;
    }
  }
  void LineFeed() {
    CloseString();
    column_ = 0;
    BeginText();
    Put("T*\n");
    ++line_;
    // The page is just marked as full; LayoutPage sees the mark and closes the page after the
    // current step.
    if (line_ >= LinesPerPage()) pageEnded_ = true;
  }
  void PrintChar(int c) {
    if (column_ >= maxColumns_) {
      // A line as wide as the page goes on on the next line.
      LineFeed();
      if (pageEnded_) {
        // The wrap may have filled the page. The character is then kept for LayoutPage to print
        // first on the next page, as printing it now would put it below the last line.
        pendingChar_ = c;
        return;
      }
    }
    BeginText();
    if (!stringOpen_) {
      Put("(");
      stringOpen_ = true;
    }
    if (c == '(' || c == ')' || c == '\\') Put('\\');
    Put(static_cast<char>(c));
    ++column_;
  }
  void Colour() {
    // Copies the operators between "[" and "]" into the page, so "[1 0 0 rg]" turns the following
    // text red. The open string has to be closed first, since an operator inside it would be
    // printed as text.
    CloseString();
    BeginText();
    std::string command;
    for (;;) {
      int t = Next();
      if (t == kCloseBracket) break;
      if (t == kEnd) {
        Diagnostic(10, "unexpected end of input file");
        ended_ = true;
        break;
      }
      if (t >= 0 && command.size() < kMaxColour) command += static_cast<char>(t);
    }
    // A colour command holds no string or text operators of its own.
    for (char &c : command)
      if (c == '(' || c == ')' || c == '\\' || c == '<' || c == '>' || c == '[' || c == ']') c = ' ';
    Put(command);
    Put("\n");
    // Kept for BeginText, which repeats it at the start of the following pages.
    colour_ = command;
  }
  void RawCommand() {
    StartContent();
    std::string command;
    for (;;) {
      int t = Next();
      if (t == kCloseBrace) break;
      if (t == kEnd) {
        if (textOpen_)
          Diagnostic(11, "unexpected end of input file");
        else
          Diagnostic(13, "unexpected end of input file");
        ended_ = true;
        break;
      }
      if (t >= 0) command += static_cast<char>(t);
    }
    // Path and drawing operators may not stand inside a text object. Once text has begun they wait
    // in deferred_ until EndPage has closed it; before that they go straight into the page.
    if (textOpen_) {
      if (deferred_.size() + command.size() + 1 > kMaxDeferred) {
        Diagnostic(12, "too many pdf commands (increase max_pdfcmd)");
      } else {
        deferred_ += command;
        deferred_ += '\n';
      }
    } else {
      Put(command);
      Put("\n");
    }
  }
  void EndPage() {
    // Even a page without any text gets its content stream here, since PageObject refers to it.
    StartContent();
    CloseString();
    BeginText();
    // The header is placed with absolute text matrices, so it does not depend on where the page's
    // text stopped. The page number is pages_ + 1 because pages_ counts finished pages.
    Put("0.2 0.2 0.2 rg\n");
    Put("\n/F1 10 Tf\n1 0 0 1 20 " + std::to_string(H_ - 30) + " Tm\n(Document: " + Escape(WinAnsiText(info_.title, strnlen(info_.title, sizeof info_.title))) +
        ") Tj\n");
    Put("\n/F1 10 Tf\n1 0 0 1 " + std::to_string(W_ - 76) + " " + std::to_string(H_ - 30) + " Tm\n(Page: " +
        std::to_string(pages_ + 1) + ") Tj\n");
    Put("\nET\n");
    textOpen_ = false;
    // The deferred commands may follow now that ET has closed the text object; they are cleared so
    // that they do not show up on the next page.
    Put(deferred_);
    deferred_.clear();
    Put("15 " + std::to_string(H_ - 35) + " m\n" + std::to_string(W_ - 15) + " " + std::to_string(H_ - 35) +
        " l\nS\n");
    FinishContent();
  }
  void FinishContent() {
    uLongf size = compressBound(static_cast<uLong>(page_.size()));
    std::vector<Bytef> packed(size);
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef *>(page_.data()),
                  static_cast<uLong>(page_.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
      // The failure is remembered while the object is still completed; Make returns false at the
      // end and no document is handed out.
      status_ = -1;
      size = 0;
    }
    mode_ = Mode::Raw;
    // The packed bytes bypass Put, which in direct mode would change line feeds among them and so
    // damage the stream.
    out_.append(reinterpret_cast<const char *>(packed.data()), size);
    Put('\n');
    mode_ = Mode::Direct;
    Put("endstream\nendobj\n");
    // This takes number C + 1, the one the stream's /Length names. The value is one more than the
    // packed size because of the line feed added after the data.
    BeginObject("");
    PutNum(static_cast<long>(size) + 1);
    Put("\nendobj\n");
  }
  void PageObject() {
    const int p = pages_ + 1;
    // The page takes the numbers C + 2 and C + 3 that StartContent left free. Its /Annots list
    // names annotation objects that FinalPass writes later under those same numbers.
    const int C = pageContentObj_;
    pageObjects_.push_back(C + 2);
    BeginObjectAt(C + 2, "<<\n/Type /Page\n/Parent " + std::to_string(nodes_[static_cast<size_t>(pages_ / kPagesPerNode)]) +
                             " 0 R\n/Resources " + std::to_string(C + 3) + " 0 R\n/MediaBox [0 0 " +
                             std::to_string(W_) + " " + std::to_string(H_) + "]\n/Contents " + std::to_string(C) +
                             " 0 R\n");
    if (pageAnnots_ > 0) {
      Put("/Annots [");
      for (size_t i = pageFirstAnnot_; i < annotations_.size(); ++i)
        Put(std::to_string(annotations_[i].object) + " 0 R ");
      Put("]\n");
    }
    Put(">>\nendobj\n");
    BeginObjectAt(C + 3, "<<\n/Font 8 0 R\n/ProcSet 6 0 R\n");
    bool any = false;
    for (int n = 1; n <= kMaxSlots; ++n)
      if (marks_[n]) any = true;
    if (any) {
      Put("/XObject << ");
      for (int n = 1; n <= kMaxSlots; ++n)
        if (marks_[n]) Put("/Im" + std::to_string(n) + " " + std::to_string(slots_[n]) + " 0 R ");
      Put(">>\n");
    }
    // The marks hold for one page, so the next page lists just the images it names itself.
    std::memset(marks_, 0, sizeof marks_);
    Put(">>\nendobj\n");
    // Skips the numbers given to this page's annotations and actions. With C = 24, two annotations
    // and one action they take 28 to 30, and the next object is 31.
    nextObj_ = C + 4 + pageAnnots_ + pageActions_;
    if (nextObj_ >= kMaxObjects) {
      Diagnostic(9, "too many objects (increase max_obj)");
      overflow_ = true;
    }
    pages_ = p;
  }

  // ---- links and bookmarks
  int LinkTop(int line) const { return H_ - (line * (H_ - 80)) / LinesPerPage() - 42; }
  bool ReserveAnnotation(int notInPage, int full, size_t actions) {
    // A link at the very start of a page starts the page's content, so its
    // reserved number falls into the page's own range.
    (void)notInPage;
    StartContent();
    if (annotations_.size() >= kMaxAnnotations) {
      Diagnostic(full, "too many annotations (increase max_annot)");
      return false;
    }
    (void)actions;
    return true;
  }
  void AddAnnotation(Annotation a) {
    ++pageAnnots_;
    // An annotation's actions take the numbers right behind it. With C = 24 a first annotation
    // with one action is 24 + 3 + 1 + 0 = 28 and its action 29; the second annotation is 24 + 3 +
    // 2 + 1 = 30.
    a.object = pageContentObj_ + 3 + pageAnnots_ + pageActions_;
    pageActions_ += static_cast<int>(a.actions.size());
    annotations_.push_back(std::move(a));
  }
  void RectAt(int width, Annotation &a) const {
    const int lines = LinesPerPage();
    // The area starts at the current print position, so a link command must come before the text
    // it covers. At column 3 a width of 5 spans 24 + 18 = 42 to 42 + 30 = 72.
    a.x1 = 24 + 6 * column_;
    a.y1 = H_ - ((H_ - 80) * line_) / lines - 42;
    a.x2 = a.x1 + 6 * width;
    a.y2 = a.y1 - 10;
  }
  // The pointer leads into a vector and holds until another target is created, so callers use it
  // at once and links keep indexes instead. Null means an unknown name that was not to be created,
  // or a full table.
  Target *FindTarget(const std::string &name, bool create) {
    auto it = targetIndex_.find(name);
    if (it != targetIndex_.end()) return &targets_[it->second];
    if (!create || targets_.size() >= kMaxTargets) return nullptr;
    targetIndex_.emplace(name, targets_.size());
    targets_.emplace_back();
    return &targets_.back();
  }
  void AddBookmark(int level, int page, int line, const std::string &title) {
    if (bookmarks_.size() >= kMaxBookmarks) {
      Diagnostic(25, "to many outlines (increase max_outline)");
      return;
    }
    bookmarks_.push_back({level, page, line, title});
  }
  // The fillers before a bookmark of LEVEL; false when the level is refused.
  bool Fillers(int level, const std::string &title) {
    if (bookmarks_.size() >= kMaxBookmarks) {
      Diagnostic(25, "to many outlines (increase max_outline)");
      return false;
    }
    if (level < 1 || level > 29) {
      Diagnostic(26, "to many outline levels (increas max_outline_level)");
      return false;
    }
    // An outline entry needs a parent exactly one level up. After a bookmark of level 1, one of
    // level 4 first gets fillers of levels 2 and 3 with its own title and the current place; a
    // step back to a lower level needs none. The first bookmark of a document therefore has level
    // 1.
    int last = bookmarks_.empty() ? 0 : bookmarks_.back().level;
    while (level > last + 1) {
      if (bookmarks_.size() >= kMaxBookmarks) {
        Diagnostic(27, "to many outlines (increase max_outline)");
        return false;
      }
      ++last;
      bookmarks_.push_back({last, pages_ + 1, line_, title});
    }
    return true;
  }
  bool ActionList(std::vector<Action> &actions, bool urlOnly) {
    // Reads the inner "<...>" of an action command, one action per word and its arguments. False
    // means that no annotation is to be made; pendingClose_ or ended_ then tells Tag what was
    // already consumed.
    int t;
    for (;;) {
      t = Next();
      if (t == kOpenTag) break;
      if (t == kEnd) {
        ended_ = true;
        return false;
      }
      if (t < 0) {
        Diagnostic(37, "error in string");
        if (t == kCloseTag) pendingClose_ = true;
        return false;
      }
    }
    for (;;) {
      int ender;
      std::string word = Word(ender);
      if (word.empty() && ender == kCloseTag) break;
      if (ender == kEnd) {
        ended_ = true;
        return false;
      }
      if (ender != 0 && ender != kCloseTag) Diagnostic(38, "error in string");
      bool closed = ender == kCloseTag;
      Action a{};
      if (word == "url") {
        a.kind = ActionKind::Uri;
        int e;
        a.text = Word(e);
        if (e != 0 && e != kCloseTag) Diagnostic(39, "error in string");
        if (e == kCloseTag) closed = true;
        actions.push_back(a);
      } else if (urlOnly) {
        Diagnostic(41, "unknown action command");
      } else if (word == "exec") {
        a.kind = ActionKind::Launch;
        int e;
        a.text = Word(e);
        if (e != 0) Diagnostic(40, "error in string");
        // The parameters are read whether or not launching is allowed, so the reader stands behind
        // them in both cases.
        Bracketed(a.params, 40);
        if (active_)
          actions.push_back(a);
        else
          std::printf("\nlaunch action left out: %s\n", a.text.c_str());
      } else if (word == "sound") {
        int n;
        Number(n);  // parsed; no object text exists for it
      } else if (word == "goto") {
        a.kind = ActionKind::GoTo;
        // The rectangle is given as corner, width and height, and is stored as two corners.
        int w = 0, h = 0;
        Number(a.page), Number(a.x1), Number(a.y1), Number(w), Number(h);
        a.x2 = a.x1 + w;
        a.y2 = a.y1 + h;
        actions.push_back(a);
      } else if (word == "first" || word == "prev" || word == "next" || word == "last" || word == "back" ||
                 word == "forward") {
        a.kind = word == "first"  ? ActionKind::First
                 : word == "prev" ? ActionKind::Prev
                 : word == "next" ? ActionKind::Next
                 : word == "last" ? ActionKind::Last
                 : word == "back" ? ActionKind::Back
                                  : ActionKind::Forward;
        actions.push_back(a);
      } else {
        Diagnostic(41, "unknown action command");
      }
      if (closed || pendingClose_) {
        // This close belonged to the inner brackets. It is cleared so that Tag goes on to read the
        // outer ">".
        pendingClose_ = false;
        break;
      }
      if (ended_) return false;
    }
    if (actions.empty()) {
      Diagnostic(43, "no action in annotation");
      return false;
    }
    return true;
  }
  void Tag();
  void ReadImage(int slot, int width, int height);

  void LayoutPage() {
    // Print position and content flags start anew for the page, while the colour, the start text
    // and the line count carry over. The content is not opened yet, so that images can still be
    // read in ahead of it.
    line_ = 0;
    column_ = 0;
    pageEnded_ = false;
    contentStarted_ = false;
    textOpen_ = false;
    stringOpen_ = false;
    if (pendingChar_ >= 0) {
      int c = pendingChar_;
      pendingChar_ = -1;
      PrintChar(c);
    }
    while (!pageEnded_ && !ended_) {
      // Until StartContent runs, page_ still holds the previous page; without the first test a
      // long page would end the next one at once.
      if (contentStarted_ && page_.size() > kPageContent - kPageContentReserve - deferred_.size()) {
        // The page's content buffer is full: the text goes on on the next page.
        break;
      }
      int t = Next();
      if (t == kEnd) {
        ended_ = true;
        break;
      }
      if (t == '\n') {
        LineFeed();
      } else if (t == 12) {
        break;
      } else if (t == kOpenBracket) {
        Colour();
      } else if (t == kOpenBrace) {
        RawCommand();
      } else if (t == kOpenTag) {
        Tag();
      } else if (t == kCloseBracket || t == kCloseBrace || t == kCloseTag) {
        // Stray closers in body text print nothing.
      } else if (t == '\t') {
        // The font has no picture for a tab: it moves on to the next stop
        // of eight columns, as a text file's reader shows it.
        do PrintChar(' ');
        while (column_ % kTabColumns != 0 && column_ < maxColumns_ && !pageEnded_);
      } else {
        // Other control characters take a cell like a letter; line feed, form feed and tab were
        // dealt with above.
        PrintChar(t);
      }
    }
    // Reached however the page ended, the end of the input included, so an empty text still yields
    // one page.
    EndPage();
  }

  void FinalPass();
  void Fonts();

  enum class Mode { Direct, Page, Raw };
  const PdfDocumentInfo &info_;
  const PdfImageTable *images_;
  bool active_;
  int W_ = 0, H_ = 0, maxColumns_ = 1;
  std::string out_, page_;
  Mode mode_ = Mode::Direct;
  // The byte last put, in whichever mode; direct mode needs it to drop repeated line feeds.
  char last_ = 0;
  // Byte offset in out_ by object number; 0 for a number not written.
  std::vector<size_t> positions_;
  int nextObj_ = 1;
  bool overflow_ = false;
  int status_ = 0;

  std::string text_;  // the input in the fonts' encoding
  const char *in_ = nullptr;
  size_t len_ = 0, pos_ = 0;
  int inputLine_ = 1;
  // Read by the ">" rule in NextInner, which is why tokens have to be fetched through Next.
  int lastReturned_ = 0;
  bool inTag_ = false;
  bool ended_ = false;
  // Set when a helper has consumed the ">" of the tag in work; Tag or ActionList clears it and
  // leaves.
  bool pendingClose_ = false;
  int pendingChar_ = -1;

  // pages_ counts finished pages, so the page in work is pages_ + 1; line_ and column_ count from
  // 0, and lines_ is 0 until chosen.
  int pages_ = 0, line_ = 0, column_ = 0, lines_ = 0;
  bool contentStarted_ = false, textOpen_ = false, stringOpen_ = false, startTextWritten_ = false,
       startTextDefined_ = false, pageEnded_ = false;
  std::string startText_, colour_, deferred_;
  int pageContentObj_ = 0, pageAnnots_ = 0, pageActions_ = 0;
  size_t pageFirstAnnot_ = 0;
  // pageObjects_ holds the object number of page p at p - 1, nodes_ that of the page tree node of
  // each group of kPagesPerNode pages.
  std::vector<int> pageObjects_, nodes_;
  // Object number of an image by its markup number; 0 means it was not read in.
  int slots_[kMaxSlots + 1] = {};
  bool marks_[kMaxSlots + 1] = {};
  std::vector<Bookmark> bookmarks_;
  // Targets refer to entries by index, so annotations are only appended.
  std::vector<Annotation> annotations_;
  std::vector<Target> targets_;
  std::unordered_map<std::string, size_t> targetIndex_;
};

void Document::ReadImage(int slot, int width, int height) {
  if (!images_ || !active_ || !images_->offsets || !images_->lengths || !images_->data || slot > images_->count) {
    std::printf("\nimage %d left out: no image table\n", slot);
    return;
  }
  // Image numbers in the markup start at 1, the tables at 0. Tag has already checked that the slot
  // lies within 1 to kMaxSlots.
  const int32_t offset = images_->offsets[slot - 1], length = images_->lengths[slot - 1];
  if (offset < 0 || length < 0) return;
  // The image takes two numbers, its stream and the length behind it, so no object may be begun
  // between the two BeginObject calls.
  const int I = nextObj_;
  slots_[slot] = I;
  BeginObject("<<\n /Type\n /XObject\n /Subtype\n /Image\n /Name\n /Im" + std::to_string(slot) + "\n /Width " +
              std::to_string(width) + "\n /Height " + std::to_string(height) +
              "\n /BitsPerComponent 8\n /ColorSpace\n /DeviceRGB\n /Length " + std::to_string(I + 1) +
              " 0 R\n /Filter\n /DCTDecode\n>>\nstream\n");
  out_.append(reinterpret_cast<const char *>(images_->data) + offset, static_cast<size_t>(length));
  // The image bytes went past Put, so last_ still holds the line feed after "stream". Without the
  // reset the line end before "endstream" would be dropped as a repeat.
  last_ = 0;
  Put("\nendstream\nendobj\n");
  BeginObject("");
  PutNum(length);
  Put("\nendobj\n");
}

void Document::Tag() {
  for (;;) {
    if (pendingClose_) {
      pendingClose_ = false;
      return;
    }
    if (ended_) return;
    int ender;
    std::string word = Word(ender);
    if (ender == kEnd) {
      ended_ = true;
      return;
    }
    if (word.empty()) {
      if (ender == kCloseTag) return;
      continue;
    }
    if (ender == kCloseTag) pendingClose_ = true;
    std::string text;
    if (word == "jpg") {
      int slot = 0, width = 0, height = 0;
      Number(slot), Number(width), Number(height);
      // An image takes the next object numbers, but once the content has begun those belong to the
      // page. The arguments are read before the test so that they are not taken for commands.
      if (contentStarted_)
        Diagnostic(14, "jpg or sound command not allowed if in page");
      else if (slot > kMaxSlots)
        Diagnostic(15, "too many pictures (increase max_pict)");
      else if (slot >= 1)
        ReadImage(slot, width, height);
    } else if (word == "inittext") {
      if (Bracketed(text, 21)) {
        if (text.size() > kMaxInitText) {
          Diagnostic(22, "inittext to long (increase max_inittext)");
          text.resize(kMaxInitText);
        }
        // Replaces the default font, position and line spacing, so the text must set all three
        // itself. On a page whose text has already begun it takes effect from the next page.
        startText_ = text + "\n";
        startTextDefined_ = true;
      }
    } else if (word == "lines") {
      int n;
      // Zero or a malformed number leaves the setting alone. FinalPass places all bookmarks and
      // links with the last value, so it should be set once, ahead of the text.
      if (Number(n) && n > 0) lines_ = n;
    } else if (word == "pict") {
      int slot = 0;
      Number(slot);
      if (slot > kMaxSlots)
        Diagnostic(23, "too many pictures (increase max_pict)");
      else if (slot < 1 || !slots_[slot])
        Diagnostic(24, "picture must be read in before output");
      else
        marks_[slot] = true;
    } else if (word == "outline" || word == "kxoutline") {
      int level = 0;
      Number(level);
      // The title comes last; the fillers take it, so read ahead of them.
      std::string name;
      if (word == "kxoutline") {
        int e;
        name = Word(e);
        if (e == kCloseTag) pendingClose_ = true;
      }
      if (!Bracketed(text, 45)) continue;
      if (!Fillers(level, text)) continue;
      int page = pages_ + 1, line = line_;
      // A named bookmark points at its target if that is already defined, otherwise at the place
      // of the command. The lookup creates nothing, so a definition that comes later does not move
      // the bookmark.
      if (!name.empty())
        if (Target *target = FindTarget(name, false); target && target->page) page = target->page, line = target->line;
      AddBookmark(level, page, line, text);
    } else if (word == "kxlink") {
      if (!Bracketed(text, 45)) continue;
      if (text.size() > kMaxTargetName) text.resize(kMaxTargetName);
      Target *target = FindTarget(text, true);
      if (!target) continue;
      target->page = pages_ + 1;
      target->line = line_;
      // Links read before the definition are filled in now. When a name is defined twice, the
      // later place wins for all its links, as the list is kept.
      for (size_t i : target->links) annotations_[i].page = target->page, annotations_[i].line = target->line;
    } else if (word == "kxlinkto" || word == "kxgoto") {
      const bool linkTo = word == "kxlinkto";
      int width = 0;
      Number(width);
      if (!Bracketed(text, 45)) continue;
      if (!ReserveAnnotation(linkTo ? 31 : 35, linkTo ? 32 : 36, linkTo ? 0 : 1)) continue;
      Annotation a;
      RectAt(width, a);
      if (linkTo) {
        if (text.size() > kMaxTargetName) text.resize(kMaxTargetName);
        Target *target = FindTarget(text, true);
        if (!target) continue;
        a.page = target->page;
        a.line = target->line;
        // The index is that of the annotation about to be appended, so nothing may add another
        // before AddAnnotation below.
        target->links.push_back(annotations_.size());
      } else {
        a.isLink = false;
        Action act{};
        act.kind = ActionKind::GoToR;
        act.text = text;
        a.actions.push_back(act);
      }
      AddAnnotation(std::move(a));
    } else if (word == "kxurl" || word == "action") {
      const bool url = word == "kxurl";
      Annotation a;
      a.isLink = false;
      int x = 0, y = 0, w = 0, h = 0;
      if (url) {
        Number(w);
        RectAt(w, a);
      } else {
        Number(x), Number(y), Number(w), Number(h), Number(a.border);
        a.x1 = x, a.y1 = y, a.x2 = x + w, a.y2 = y + h;
      }
      // The tag closed before any action list, so ActionList would search the body text for one.
      if (pendingClose_) continue;
      if (!ActionList(a.actions, url)) continue;
      if (!ReserveAnnotation(35, 36, a.actions.size())) continue;
      AddAnnotation(std::move(a));
    } else if (word == "link") {
      Annotation a;
      int x = 0, y = 0, w = 0, h = 0, page = 0;
      Number(x), Number(y), Number(w), Number(h), Number(a.border), Number(page);
      if (page > kMaxPages) {
        Diagnostic(33, "too many pages (increase max_page)");
        continue;
      }
      if (!ReserveAnnotation(31, 32, 0)) continue;
      a.x1 = x, a.y1 = y, a.x2 = x + w, a.y2 = y + h;
      a.page = page;
      a.line = 0;
      AddAnnotation(std::move(a));
    } else {
      // The arguments of an unknown command are not skipped: in "<foo 12>" the 12 is then read as
      // a command too and reported.
      std::printf("%s", word.c_str());
      Diagnostic(44, "unknown ctrl command");
    }
  }
}

void Document::Fonts() {
  static const char *const kFonts[] = {"Courier",
                                       "Courier-Bold",
                                       "Courier-Oblique",
                                       "Courier-BoldOblique",
                                       "Helvetica",
                                       "Helvetica-Bold",
                                       "Helvetica-Oblique",
                                       "Helvetica-BoldOblique",
                                       "Symbol",
                                       "Times-Roman",
                                       "Times-Bold",
                                       "Times-Italic",
                                       "Times-BoldItalic",
                                       "ZapfDingbats"};
  // The dictionary must become object 8, which PageObject names directly, with the fonts as 9 to
  // 22; Make therefore calls this first, with nextObj_ at 8.
  std::string dict = "<<\n";
  for (int i = 1; i <= 14; ++i) dict += "/F" + std::to_string(i) + " " + std::to_string(8 + i) + " 0 R\n";
  dict += ">>";
  BeginObject(dict);
  Put("\nendobj\n");
  for (int i = 1; i <= 14; ++i) {
    const std::string base = kFonts[i - 1];
    std::string font = "<<\n/Type /Font\n/Subtype /Type1\n/Name /F" + std::to_string(i) + "\n/BaseFont /" + base + "\n";
    // The two symbol fonts have character sets of their own, which a text encoding would not fit.
    if (base != "Symbol" && base != "ZapfDingbats") font += "/Encoding /WinAnsiEncoding\n";
    font += ">>";
    BeginObject(font);
    Put("\nendobj\n");
  }
}

void Document::FinalPass() {
  // Bookmark i becomes object N0 + i, so entries can refer to later ones before those are written.
  // Runs after the last page, when page numbers and targets are settled.
  const int N0 = nextObj_;
  auto pageValid = [&](int p) { return p >= 1 && p <= pages_; };
  auto pageObject = [&](int p) { return pageObjects_[static_cast<size_t>(p - 1)]; };
  // A bookmark whose page does not exist points at page 1 rather than nowhere.
  const size_t count = bookmarks_.size();
  // Object 2 is the outline root, the parent of level 1. With N0 = 40 and levels 1, 2, 2, 1 the
  // parents are 2, 40, 40, 2, and entry 40 gets /Next 43, /First 41, /Last 42 and /Count 2.
  std::vector<int> parent(count, 2);
  for (size_t i = 0; i < count; ++i) {
    const Bookmark &b = bookmarks_[i];
    int page = b.page;
    if (!pageValid(page)) {
      Diagnostic(5, "bad page number");
      page = 1;
    }
    for (size_t j = i; j-- > 0;)
      if (bookmarks_[j].level == b.level - 1) {
        parent[i] = N0 + static_cast<int>(j);
        break;
      } else if (bookmarks_[j].level < b.level - 1) {
        break;
      }
    BeginObjectAt(N0 + static_cast<int>(i), "<<\n/Parent " + std::to_string(parent[i]) + " 0 R\n/Dest [" +
                                               std::to_string(pageObject(page)) + " 0 R /XYZ null " +
                                               std::to_string(LinkTop(b.line)) + " null]\n/Title (" +
                                               Escape(b.title) + ")\n");
    for (size_t j = i; j-- > 0;) {
      if (bookmarks_[j].level < b.level) break;
      if (bookmarks_[j].level == b.level) {
        Put("/Prev " + std::to_string(N0 + static_cast<int>(j)) + " 0 R\n");
        break;
      }
    }
    int children = 0, lastChild = 0;
    for (size_t j = i + 1; j < count; ++j) {
      if (bookmarks_[j].level <= b.level) {
        if (bookmarks_[j].level == b.level) Put("/Next " + std::to_string(N0 + static_cast<int>(j)) + " 0 R\n");
        break;
      }
      if (bookmarks_[j].level == b.level + 1) ++children, lastChild = N0 + static_cast<int>(j);
    }
    // The first child is the very next entry, because Fillers lets no level be skipped.
    if (children)
      Put("/First " + std::to_string(N0 + static_cast<int>(i) + 1) + " 0 R\n/Last " + std::to_string(lastChild) +
          " 0 R\n/Count " + std::to_string(children) + "\n");
    Put(">>\nendobj\n");
  }

  for (const Annotation &a : annotations_) {
    const bool dead = a.isLink && !pageValid(a.page);
    if (dead) {
      // A link whose target never got a page is left out of the document.
      Diagnostic(6, "bad page number");
      // The page's /Annots list already names this number, so a null object has to stand there.
      BeginObjectAt(a.object, "null\nendobj\n");
      continue;
    }
    BeginObjectAt(a.object, "<<\n/Type /Annot\n/Subtype /Link\n/Rect [" + std::to_string(a.x1) + " " +
                                std::to_string(a.y1) + " " + std::to_string(a.x2) + " " + std::to_string(a.y2) +
                                "]\n/Border [0 0 " + std::to_string(a.border) + "]\n/C [1 0 0.5]\n");
    if (a.isLink) {
      Put("/Dest [" + std::to_string(pageObject(a.page)) + " 0 R /XYZ null " + std::to_string(LinkTop(a.line)) +
          " null]\n>>\nendobj\n");
      continue;
    }
    // The actions of an annotation form a chain: /A names the first, and each but the last names
    // the following number as /Next.
    Put("/A " + std::to_string(a.object + 1) + " 0 R \n>>\nendobj\n");
    for (size_t k = 0; k < a.actions.size(); ++k) {
      const Action &act = a.actions[k];
      const int number = a.object + 1 + static_cast<int>(k);
      static const char *const kFirst[] = {
          "<<\n/Type /Action /S /URI\n",
          "<<\n/Type /Action /S /Launch\n",
          "<<\n/Type /Action /S /GoTo\n",
          "<<\n/Type /Action /S /Named /N /FirstPage \n",
          "<<\n/Type /Action /S /Named /N /PrevPage \n",
          "<<\n/Type /Action /S /Named /N /NextPage \n",
          "<<\n/Type /Action /S /Named /N /LastPage \n",
          "<<\n/Type /Action /S /Named /N /GoBack\n",
          "<<\n/Type /Action /S /Named /N /GoForward \n",
          "<<\n/Type /Action /S /GoToR\n",
          "<<\n",
      };
      BeginObjectAt(number, kFirst[static_cast<int>(act.kind)]);
      if (k + 1 < a.actions.size()) Put("/Next " + std::to_string(number + 1) + " 0 R\n");
      switch (act.kind) {
        case ActionKind::Uri: Put("/URI (" + Escape(act.text) + ")\n>>\nendobj\n"); break;
        case ActionKind::Launch:
          Put("/Win <</F (" + Escape(act.text) + ")");
          if (!act.params.empty()) Put(" /P (" + Escape(act.params) + ")");
          Put(">>\n>>\nendobj\n");
          break;
        case ActionKind::GoTo: {
          int page = act.page;
          if (!pageValid(page)) {
            Diagnostic(7, "bad page number");
            page = 1;
          }
          Put("/D [" + std::to_string(pageObject(page)) + " 0 R /FitR " + std::to_string(act.x1) + " " +
              std::to_string(act.y1) + " " + std::to_string(act.x2) + " " + std::to_string(act.y2) +
              " ]\n>>\nendobj\n");
          break;
        }
        case ActionKind::GoToR:
          // A page of another file is named by its number (0 the first):
          // this file's object numbers mean nothing there.
          Put("/F (" + Escape(act.text) + ")\n/D [ 0 /XYZ null null null ]\n>>\nendobj\n");
          break;
        default: Put("\n>>\nendobj\n"); break;
      }
    }
  }

  // Objects 1 to 7 were kept free from the start, as the catalog and the page tree need numbers
  // known only now.
  BeginObjectAt(1, "<<\n/Type /Catalog\n/Outlines 2 0 R\n/Pages 3 0 R\n");
  if (count) Put("/PageMode /UseOutlines\n");
  Put("/OpenAction 4 0 R\n/ViewerPreferences 5 0 R\n>>\nendobj\n");
  int top = 0, lastTop = 0;
  for (size_t i = 0; i < count; ++i)
    if (bookmarks_[i].level == 1) ++top, lastTop = N0 + static_cast<int>(i);
  BeginObjectAt(2, "<<\n/Type /Outlines\n/Count " + std::to_string(top));
  if (count) Put("\n/First " + std::to_string(N0) + " 0 R\n/Last " + std::to_string(lastTop) + " 0 R");
  Put("\n>>\nendobj\n");
  BeginObjectAt(3, "<<\n/Type /Pages\n/Count " + std::to_string(pages_) + "\n/Kids [");
  for (int node : nodes_) Put(std::to_string(node) + " 0 R ");
  Put("]\n>>\nendobj\n");
  for (size_t g = 0; g < nodes_.size(); ++g) {
    const int first = static_cast<int>(g) * kPagesPerNode;
    // The last node takes the remainder: 650 pages give groups of 300, 300 and 50.
    const int inGroup = std::min(kPagesPerNode, pages_ - first);
    BeginObjectAt(nodes_[g], "<<\n/Type /Pages\n/Parent 3 0 R\n/Count " + std::to_string(inGroup) + "\n/Kids [");
    for (int p = 0; p < inGroup; ++p) Put(std::to_string(pageObjects_[static_cast<size_t>(first + p)]) + " 0 R ");
    Put("]\n>>\nendobj\n");
  }
  // Page 1 exists because Make lays out a page before it tests for the end of the input.
  BeginObjectAt(4, "<<\n/Type /Action\n/S /GoTo\n/D [" + std::to_string(pageObject(1)) + " 0 R /Fit]\n>>\nendobj\n");
  BeginObjectAt(5, "<<\n/PageLayout /OneColumn\n>>\nendobj\n");
  BeginObjectAt(6, "[/PDF /Text /ImageC]\nendobj\n");

  // The dates carry the local time's real offset from UTC.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  long offset = local.tm_gmtoff;
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char date[64];
  // An offset of -12600 seconds prints as -03'30': the sign is split off first, so the divisions
  // work on a positive number.
  std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d%c%02ld'%02ld'", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 3600, (offset / 60) % 60);
  const bool noCreator = info_.creator[0] == '\0';
  // Without a creator the other document texts are left empty as well.
  auto field = [&](const char *text) { return noCreator ? std::string() : Escape(text); };
  BeginObjectAt(7, "<<\n/Producer (" + std::string(atlas::kPdfProducer) + ")\n/Creator (" + Escape(info_.creator) +
                       ")\n/Author (" + field(info_.author) + ")\n/Title (" + field(info_.title) + ")\n/Subject (" +
                       field(info_.subject) + ")\n/Keywords (" + field(info_.keywords) + ")\n/CreationDate (D:" +
                       date + ")\n/ModDate (D:" + date + ")\n>>\nendobj\n");
  // The bookmark numbers were handed out by arithmetic, not by BeginObject; Make takes nextObj_ as
  // the size of the cross-reference table.
  nextObj_ = N0 + static_cast<int>(count);
}

bool Document::Make(const char *text, int length, std::string &out) {
  // A null text or a length of zero or less counts as empty input and gives a document of one page
  // with just its header.
  text_ = text && length > 0 ? WinAnsiText(text, static_cast<size_t>(length)) : std::string();
  in_ = text_.data();
  len_ = text_.size();
  out_.reserve(100000);
  page_.reserve(kPageContent);

  std::string header = "%PDF-1.2\n%\x88\x89\x8A\n";
  header.append(info_.headerComment, strnlen(info_.headerComment, 986));
  header += "\n";
  Put(header);
  nextObj_ = 8;  // 1 to 7 are written by the final pass
  Fonts();
  do {
    // The node's number is taken before the page is laid out, as PageObject writes it as the
    // page's parent.
    if (pages_ % kPagesPerNode == 0) nodes_.push_back(nextObj_++);
    LayoutPage();
    PageObject();
    // The input beyond the last allowed page is left out, but the document is finished and counts
    // as a success.
    if (pages_ >= kMaxPages && !ended_) {
      Diagnostic(8, "too many pages (increase max_page)");
      break;
    }
    if (overflow_) break;
  } while (!ended_);
  FinalPass();

  // Taken before the table is written, since startxref must give the offset of its first byte.
  const size_t xref = out_.size();
  const int size = nextObj_;
  Put("xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\n");
  positions_.resize(static_cast<size_t>(size), 0);
  for (int n = 1; n < size; ++n) {
    char entry[32];
    // An entry must be exactly 20 bytes long: 18 characters here, plus the CR LF that Put makes of
    // the line feed.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n\n", positions_[static_cast<size_t>(n)]);
    Put(entry);
  }
  Put("trailer\n<<\n/Size " + std::to_string(size) + "\n/Root 1 0 R\n/Info 7 0 R\n>>\nstartxref\n" +
      std::to_string(xref) + "\n%%EOF\n");
  out.swap(out_);
  return status_ == 0;
}

}  // namespace

extern "C" {

int PdfSetDocumentInfo(const PdfDocumentInfo *info) {
  // Starts from an empty record, so a null INFO clears all texts.
  tSettings.info = PdfDocumentInfo{};
  if (info) {
    tSettings.info = *info;
    // Every text ends inside its field whatever the caller left there.
    tSettings.info.creator[99] = tSettings.info.author[99] = tSettings.info.title[99] = '\0';
    tSettings.info.subject[99] = tSettings.info.keywords[99] = tSettings.info.headerComment[986] = '\0';
  }
  tSettings.infoSet = true;
  return 0;
}

int PdfAllowActiveContent(int allow) {
  // Stays in force on this thread until the next call, unlike the document texts.
  tSettings.active = allow != 0;
  return 0;
}

int PdfMakeDocument(const char *text, int length, char **document, unsigned *documentLength,
                    const PdfImageTable *images, int pageWidthMm, int pageHeightMm) {
  // Refused arguments return before anything is touched, so the document texts stay set for the
  // next call.
  if (!document || !documentLength || pageWidthMm <= 0 || pageHeightMm <= 0) return -1;
  std::string out;
  bool ok;
  try {
    // The document reads the thread's record by reference, so the texts may be cleared only after
    // Make is done.
    Document doc(tSettings.info, images, tSettings.active, pageWidthMm, pageHeightMm);
    ok = doc.Make(text, length, out);
  } catch (const std::bad_alloc &) {
    ok = false;
  }
  // The document texts hold for one document only.
  tSettings.info.creator[0] = tSettings.info.author[0] = tSettings.info.title[0] = '\0';
  tSettings.info.subject[0] = tSettings.info.keywords[0] = '\0';
  if (!ok) return -1;
  // Allocated with malloc to match the free in PdfFreeBuffer. If it fails, the caller's pointer
  // and length are left as they were.
  char *buffer = static_cast<char *>(std::malloc(out.size() ? out.size() : 1));
  if (!buffer) return -1;
  std::memcpy(buffer, out.data(), out.size());
  *document = buffer;
  *documentLength = static_cast<unsigned>(out.size());
  return 0;
}

int PdfFreeBuffer(char **document) {
  // A null buffer is accepted. The caller's pointer keeps its old value and must not be used or
  // freed again.
  if (document) std::free(*document);
  return 0;
}
}
