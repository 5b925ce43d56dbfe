// Reading the programs' RTF into a QTextDocument through a QTextCursor.
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "kxqt/RichText.h"
#include "rtf_tokenizer.h"

namespace kx::qt {
namespace {

using rtf::Token;

// Bounds that keep damaged or hostile input cheap. Deeper groups keep the
// formatting of the deepest group kept.
constexpr size_t kMaxGroupDepth = 256;
// Applies to the font table and the colour table separately. Entries past it are dropped while
// reading goes on.
constexpr size_t kMaxTableEntries = 1024;
constexpr qsizetype kMaxTabStops = 32;
constexpr int kDefaultHalfPoints = 24;  // 12 points
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxTabTwips = 31680;      // 22 inches
constexpr double kTwipsPerPixel = 15.0;  // tab positions are in pixels at 96 DPI
constexpr int kMaxUnicodeSkip = 8;
constexpr int kUtf8CodePage = 65001;

// Windows-1252 for 0x80..0x9F; the other bytes equal their Latin-1 code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The result is one UTF-16 unit per byte: 0xE9 stays U+00E9, while 0x80 to 0x9F are looked up at
// byte - 0x80.
QChar FromCp1252(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(kCp1252High[byte - 0x80]);
  return QChar(byte);
}

// What a control word means to this reader. Destinations whose content is dropped share one value,
// so a further one needs just a row in kWords.
enum class Word {
  kUnknown,
  kPar,
  kLine,
  kTab,
  kPlain,
  kPard,
  kTx,
  kFont,
  kFontSize,
  kForeground,
  kBackground,
  kBold,
  kItalic,
  kUnderline,
  kUnderlineNone,
  kUnicode,
  kUnicodeSkip,
  kDefaultFont,
  kCodePage,
  kBinary,
  kFontTable,
  kColorTable,
  kSkippedDestination,
  kRed,
  kGreen,
  kBlue,
  kFamilySwiss,
  kFamilyModern,
  kFamilyRoman,
  kFamilyScript,
  kFamilyDecor,
  kPitch,
};

struct WordName {
  std::string_view name;
  Word word;
};

constexpr WordName kWords[] = {
    {"par", Word::kPar},
    {"line", Word::kLine},
    {"tab", Word::kTab},
    {"plain", Word::kPlain},
    {"pard", Word::kPard},
    {"tx", Word::kTx},
    {"f", Word::kFont},
    {"fs", Word::kFontSize},
    {"cf", Word::kForeground},
    {"cb", Word::kBackground},
    {"b", Word::kBold},
    {"i", Word::kItalic},
    {"ul", Word::kUnderline},
    {"ulnone", Word::kUnderlineNone},
    {"u", Word::kUnicode},
    {"uc", Word::kUnicodeSkip},
    {"deff", Word::kDefaultFont},
    {"ansicpg", Word::kCodePage},
    {"bin", Word::kBinary},
    {"fonttbl", Word::kFontTable},
    {"colortbl", Word::kColorTable},
    {"red", Word::kRed},
    {"green", Word::kGreen},
    {"blue", Word::kBlue},
    {"fswiss", Word::kFamilySwiss},
    {"fmodern", Word::kFamilyModern},
    {"froman", Word::kFamilyRoman},
    {"fscript", Word::kFamilyScript},
    {"fdecor", Word::kFamilyDecor},
    {"fprq", Word::kPitch},
    // Destinations whose text is not part of the document.
    {"info", Word::kSkippedDestination},
    {"stylesheet", Word::kSkippedDestination},
    {"pict", Word::kSkippedDestination},
    {"object", Word::kSkippedDestination},
    {"header", Word::kSkippedDestination},
    {"footer", Word::kSkippedDestination},
    {"fldinst", Word::kSkippedDestination},
    {"listtable", Word::kSkippedDestination},
    {"listoverridetable", Word::kSkippedDestination},
};

// Names must match exactly, so "f" is not found for "fs". A name that is not in the table gives
// kUnknown, which the handlers pass over.
Word Lookup(std::string_view name) {
  for (const WordName &entry : kWords) {
    if (entry.name == name) return entry.word;
  }
  return Word::kUnknown;
}

// A switch word without a parameter or with a non-zero one turns the style on.
bool SwitchValue(const Token &token) {
  return !token.hasParam || token.param != 0;
}

// Where the content of a group goes. It is kept per group, so closing a font table brings back the
// destination of the group around it.
enum class Destination { kText, kFontTable, kColorTable, kSkip };

// The character formatting that \plain resets. It is also the key of the format cache: the
// defaulted comparison takes in a new member by itself, but BuildFormat must be taught to use it.
struct CharacterState {
  int font = -1;  // -1: the default font (\deff)
  int halfPoints = kDefaultHalfPoints;
  int foreground = -1;  // colour-table index; -1 or an automatic entry: the default colour
  int background = -1;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const CharacterState &) const = default;
};

// What a brace saves and restores: a group starts as a copy of the one around it, and its changes
// vanish when it closes. unicodeSkip sits outside CharacterState so that \plain does not reset it.
struct GroupState {
  CharacterState chars;
  Destination destination = Destination::kText;
  int unicodeSkip = 1;
};

// One font being read or stored. The hint and the pitch let Qt choose a similar font when the
// named one is not installed.
struct FontEntry {
  QString name;
  QFont::StyleHint hint = QFont::AnyStyle;
  bool fixedPitch = false;
};

// Characters that must not reach the document: C0 controls other than tab
// (line structure comes only from \par and \line), the object replacement
// character and the non-characters QTextDocument uses as frame marks.
bool Forbidden(char16_t c) {
  return (c < 0x20 && c != u'\t') || c == 0xFFFC || (c >= 0xFDD0 && c <= 0xFDEF);
}

// Replaces forbidden characters and unpaired surrogates by U+FFFD.
class Reader {
 public:
  // The text must start with the opening brace that RtfStart found: the first token then fills the
  // group stack, and the handlers rely on that stack not being empty. The cursor is held by
  // reference and moves on as text is inserted.
  Reader(QTextCursor &cursor, std::string_view rtf) : cursor_(cursor), tokenizer_(rtf) {}
  void Read();

 private:
  GroupState &State() { return stack_.back(); }

  void OnGroupStart();
  bool OnGroupEnd();  // false when the document's outermost group ends
  void OnControlWord(const Token &token);
  void OnTextWord(Word word, const Token &token);
  void OnFontTableWord(Word word, const Token &token);
  void OnColorTableWord(Word word, const Token &token);
  void OnControlSymbol(char symbol);
  void OnText(std::string_view bytes);
  void OnHexByte(uint8_t byte);
  bool ConsumeSkipped();

  void AppendChar(QChar c);
  void AppendUnicode(int32_t value);
  void DecodePending();
  void Flush();
  void ApplyParagraph();
  void EndParagraph();
  QTextCharFormat CurrentFormat();
  QTextCharFormat BuildFormat(const CharacterState &chars) const;

  void CommitFont();
  void CommitColor();

  QTextCursor &cursor_;
  rtf::Tokenizer tokenizer_;
  std::vector<GroupState> stack_;
  // While this is above 0, closing braces are counted off here and leave stack_ alone, so braces
  // stay matched beyond the depth limit.
  size_t overflow_ = 0;  // groups opened beyond kMaxGroupDepth
  int defaultFont_ = 0;
  // Set for code page 65001: \'hh is then a UTF-8 byte instead of a Windows-1252 character. Plain
  // text bytes are read as UTF-8 either way.
  bool utf8Escapes_ = false;
  int skipRemaining_ = 0;  // fallback characters still to skip after \u

  // Text of the current run: decoded characters and UTF-8 bytes not yet decoded.
  QString run_;
  std::string pendingBytes_;

  // Paragraph formatting: touched once \pard or \tx appears.
  QList<QTextOption::Tab> tabs_;
  // Once set it stays set. Until then the block formats already in the document are left as they
  // are, which matters when inserting into existing text.
  bool paragraphTouched_ = false;
  // False while tabs_ holds changes that the current block has not been given yet.
  bool blockFormatted_ = false;

  std::map<int, FontEntry> fonts_;
  // -1 means that no font entry is open, and CommitFont then stores nothing.
  int fontNumber_ = -1;
  FontEntry font_;
  std::string fontNameBytes_;

  std::vector<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSeen_ = false;

  // The formats built so far, by character state: a document's runs use a
  // handful of states over and over, and a format used again is not built
  // (nor hashed by the document) again. Emptied when a table changes.
  std::vector<std::pair<CharacterState, QTextCharFormat>> formats_;
  // The default font the cached formats were built with. States with font -1 depend on it, though
  // it is not part of the key.
  int defaultFontOfFormats_ = 0;
};

void Reader::Read() {
  // The edit block joins the removal of the selection and all insertions into one undo step.
  cursor_.beginEditBlock();
  cursor_.removeSelectedText();
  for (Token token = tokenizer_.Next(); token.kind != Token::Kind::kEnd; token = tokenizer_.Next()) {
    bool more = true;
    switch (token.kind) {
      case Token::Kind::kGroupStart:
        OnGroupStart();
        break;
      case Token::Kind::kGroupEnd:
        more = OnGroupEnd();
        break;
      case Token::Kind::kControlWord:
        OnControlWord(token);
        break;
      case Token::Kind::kControlSymbol:
        OnControlSymbol(token.symbol);
        break;
      case Token::Kind::kHexByte:
        OnHexByte(token.byte);
        break;
      case Token::Kind::kText:
        OnText(token.text);
        break;
      case Token::Kind::kEnd:
        break;
    }
    // The document ends with its outermost group; anything behind that brace is not read.
    if (!more) break;
  }
  // Groups still open end here, as the rich-edit control ends them.
  if (!stack_.empty() && State().destination == Destination::kFontTable) CommitFont();
  // After a regular end the stack is empty, but OnGroupEnd has already written the run, so this
  // returns before CurrentFormat asks for the top group. With groups left open it writes the
  // remaining text.
  Flush();
  // Covers tab stops that no text or paragraph end has followed.
  if (paragraphTouched_ && !blockFormatted_) ApplyParagraph();
  cursor_.endEditBlock();
}

void Reader::OnGroupStart() {
  skipRemaining_ = 0;
  // The text so far belongs to the outer group and has to be written before the inner one can
  // change its format.
  Flush();
  if (stack_.empty()) {
    stack_.emplace_back();
  } else if (stack_.size() >= kMaxGroupDepth) {
    ++overflow_;
  } else {
    // The argument refers to an element of the same vector; push_back copies it correctly even
    // when the storage moves.
    stack_.push_back(State());
  }
}

bool Reader::OnGroupEnd() {
  skipRemaining_ = 0;
  // Must come before pop_back: the text takes its format from the group that is closing.
  Flush();
  if (overflow_ > 0) {
    --overflow_;
    return true;
  }
  // Stores a last entry that lacks its ';'. After a regular ';' no number is open and nothing is
  // stored.
  if (State().destination == Destination::kFontTable) CommitFont();
  stack_.pop_back();
  return !stack_.empty();
}

void Reader::OnControlWord(const Token &token) {
  Word word = Lookup(token.word);
  Destination destination = State().destination;
  // Comes before the check for skipped groups on purpose. Binary data may contain braces and
  // backslashes, and reading them as tokens would upset the group depth even inside a skipped
  // picture.
  if (word == Word::kBinary) {
    if (token.hasParam && token.param > 0) tokenizer_.SkipBytes(static_cast<size_t>(token.param));
    return;
  }
  if (destination == Destination::kSkip) return;
  if (word == Word::kSkippedDestination) {
    // Everything up to the end of this group is dropped, groups inside it included, as they start
    // with a copy of this state.
    State().destination = Destination::kSkip;
    return;
  }
  switch (destination) {
    case Destination::kText:
      OnTextWord(word, token);
      break;
    case Destination::kFontTable:
      OnFontTableWord(word, token);
      break;
    case Destination::kColorTable:
      OnColorTableWord(word, token);
      break;
    case Destination::kSkip:
      break;
  }
}

void Reader::OnTextWord(Word word, const Token &token) {
  CharacterState &chars = State().chars;
  switch (word) {
    case Word::kPar:
      // The words up to \tx return early because they add characters or change settings that do
      // not alter the format of text already collected.
      EndParagraph();
      return;
    case Word::kLine:
      AppendChar(QChar::LineSeparator);
      return;
    case Word::kTab:
      AppendChar(u'\t');
      return;
    case Word::kUnicode:
      if (token.hasParam) AppendUnicode(token.param);
      return;
    case Word::kUnicodeSkip:
      if (token.hasParam) State().unicodeSkip = std::clamp(token.param, 0, kMaxUnicodeSkip);
      return;
    case Word::kDefaultFont:
      if (token.hasParam) defaultFont_ = token.param;
      return;
    case Word::kCodePage:
      utf8Escapes_ = token.hasParam && token.param == kUtf8CodePage;
      return;
    case Word::kFontTable:
      State().destination = Destination::kFontTable;
      fontNumber_ = -1;
      return;
    case Word::kColorTable:
      State().destination = Destination::kColorTable;
      colorSeen_ = false;
      return;
    case Word::kPard:
      // Paragraph settings hold for the whole paragraph, so the text collected so far need not be
      // written first. Clearing blockFormatted_ has them merged into the block at the next write
      // or paragraph end.
      tabs_.clear();
      paragraphTouched_ = true;
      blockFormatted_ = false;
      return;
    case Word::kTx:
      // \tx720 gives a tab at 720 / 15 = 48 pixels. Negative positions and those beyond
      // kMaxTabStops are dropped.
      if (token.hasParam && token.param >= 0 && tabs_.size() < kMaxTabStops) {
        tabs_.append(
            QTextOption::Tab(std::min(token.param, kMaxTabTwips) / kTwipsPerPixel, QTextOption::LeftTab));
      }
      paragraphTouched_ = true;
      blockFormatted_ = false;
      return;
    default:
      break;
  }
  // The rest change the character format: the text so far keeps the old one.
  Flush();
  switch (word) {
    case Word::kPlain:
      chars = CharacterState{};
      break;
    case Word::kFont:
      if (token.hasParam) chars.font = token.param;
      break;
    case Word::kFontSize:
      // Sizes are in half points. A missing, zero or negative size falls back to 24, that is 12
      // points.
      chars.halfPoints =
          token.hasParam && token.param > 0 ? std::min(token.param, kMaxHalfPoints) : kDefaultHalfPoints;
      break;
    case Word::kForeground:
      chars.foreground = token.hasParam ? token.param : 0;
      break;
    case Word::kBackground:
      chars.background = token.hasParam ? token.param : 0;
      break;
    case Word::kBold:
      chars.bold = SwitchValue(token);
      break;
    case Word::kItalic:
      chars.italic = SwitchValue(token);
      break;
    case Word::kUnderline:
      chars.underline = SwitchValue(token);
      break;
    case Word::kUnderlineNone:
      chars.underline = false;
      break;
    default:
      break;  // unknown words are skipped; their text stays
  }
}

void Reader::OnFontTableWord(Word word, const Token &token) {
  switch (word) {
    case Word::kFont:
      // The previous entry may have ended without ';', so it is stored before the number changes.
      CommitFont();
      fontNumber_ = token.hasParam ? token.param : -1;
      break;
    case Word::kFamilySwiss:
      font_.hint = QFont::SansSerif;
      break;
    case Word::kFamilyModern:
      font_.hint = QFont::Monospace;
      break;
    case Word::kFamilyRoman:
      font_.hint = QFont::Serif;
      break;
    case Word::kFamilyScript:
      font_.hint = QFont::Cursive;
      break;
    case Word::kFamilyDecor:
      font_.hint = QFont::Decorative;
      break;
    case Word::kPitch:
      font_.fixedPitch = token.hasParam && token.param == 1;
      break;
    default:
      break;
  }
}

void Reader::OnColorTableWord(Word word, const Token &token) {
  // Clamped to what QColor takes for a component; \red300 counts as 255.
  int value = token.hasParam ? std::clamp(token.param, 0, 255) : 0;
  switch (word) {
    case Word::kRed:
      red_ = value;
      colorSeen_ = true;
      break;
    case Word::kGreen:
      green_ = value;
      colorSeen_ = true;
      break;
    case Word::kBlue:
      blue_ = value;
      colorSeen_ = true;
      break;
    default:
      break;
  }
}

void Reader::OnControlSymbol(char symbol) {
  if (symbol == '*') {
    // {\* ...}: a destination this reader does not know.
    State().destination = Destination::kSkip;
    return;
  }
  if (ConsumeSkipped()) return;
  switch (symbol) {
    case '\\':
    case '{':
    case '}':
      // Escaped braces and backslashes are ordinary characters here, in the text as well as in a
      // font name.
      if (State().destination == Destination::kText) AppendChar(QLatin1Char(symbol));
      if (State().destination == Destination::kFontTable) fontNameBytes_ += symbol;
      break;
    case '~':
      if (State().destination == Destination::kText) AppendChar(QChar::Nbsp);
      break;
    case '_':
      if (State().destination == Destination::kText) AppendChar(QChar(0x2011));
      break;
    case '-':
      if (State().destination == Destination::kText) AppendChar(QChar::SoftHyphen);
      break;
    default:
      break;  // \| \: and the like carry nothing here
  }
}

void Reader::OnText(std::string_view bytes) {
  if (skipRemaining_ > 0) {
    // The fallback may be shorter or longer than this piece: with 3 to skip and "ab" at hand both
    // bytes go and 1 stays open for the next token.
    size_t skipped = std::min(bytes.size(), static_cast<size_t>(skipRemaining_));
    skipRemaining_ -= static_cast<int>(skipped);
    bytes.remove_prefix(skipped);
  }
  switch (State().destination) {
    case Destination::kText:
      // Kept as bytes, since a UTF-8 character may be spread over several tokens.
      pendingBytes_.append(bytes);
      break;
    case Destination::kFontTable:
      for (char c : bytes) {
        if (c == ';') {
          CommitFont();
        } else {
          fontNameBytes_ += c;
        }
      }
      break;
    case Destination::kColorTable:
      for (char c : bytes) {
        if (c == ';') CommitColor();
      }
      break;
    case Destination::kSkip:
      break;
  }
}

void Reader::OnHexByte(uint8_t byte) {
  if (ConsumeSkipped()) return;
  if (State().destination == Destination::kFontTable) {
    fontNameBytes_ += static_cast<char>(byte);
  } else if (State().destination == Destination::kText) {
    if (utf8Escapes_) {
      // With UTF-8 escapes \'c3\'a9 is collected as two bytes and decoded together to U+00E9.
      pendingBytes_ += static_cast<char>(byte);
    } else {
      AppendChar(FromCp1252(byte));
    }
  }
}

// After \uN, the next characters are the fallback for readers without Unicode.
bool Reader::ConsumeSkipped() {
  if (skipRemaining_ <= 0) return false;
  --skipRemaining_;
  return true;
}

void Reader::AppendChar(QChar c) {
  // Bytes still waiting come before this character, so they are decoded first to keep the order.
  DecodePending();
  run_.append(c);
}

void Reader::AppendUnicode(int32_t value) {
  // Values above 32767 are written negative (a signed 16-bit parameter).
  if (value < 0) value += 65536;
  if (value >= 0 && value <= 0xFFFF) AppendChar(QChar(static_cast<char16_t>(value)));
  // Set even when the value was out of range, because the fallback follows the word all the same.
  skipRemaining_ = State().unicodeSkip;
}

void Reader::DecodePending() {
  if (pendingBytes_.empty()) return;
  run_.append(QString::fromUtf8(pendingBytes_.data(), static_cast<qsizetype>(pendingBytes_.size())));
  pendingBytes_.clear();
}

// Writes the current run with the format of the top group. It must be called before that format or
// the group changes; with nothing collected it does nothing.
void Reader::Flush() {
  DecodePending();
  if (run_.isEmpty()) return;
  if (paragraphTouched_ && !blockFormatted_) ApplyParagraph();
  // The whole run is cleaned at once, so that both halves of a surrogate pair are in view.
  SanitizeDocumentText(run_);
  cursor_.insertText(run_, CurrentFormat());
  run_.clear();
}

void Reader::ApplyParagraph() {
  // Merging sets the tab positions and leaves the other properties of the block as they were. An
  // empty list after \pard removes inherited tabs.
  QTextBlockFormat format;
  format.setTabPositions(tabs_);
  cursor_.mergeBlockFormat(format);
  blockFormatted_ = true;
}

void Reader::EndParagraph() {
  Flush();
  // An empty paragraph has no run to bring this about, yet its tabs must be set before the next
  // block copies them. blockFormatted_ can stay true afterwards, since the new block has the same
  // format.
  if (paragraphTouched_ && !blockFormatted_) ApplyParagraph();
  // The new paragraph keeps the paragraph format, as RTF paragraphs do until \pard.
  cursor_.insertBlock(cursor_.blockFormat(), CurrentFormat());
}

// Finds the format for the top group's state or builds and keeps it. It returns a copy, so
// clearing the cache later does not affect the caller.
QTextCharFormat Reader::CurrentFormat() {
  const CharacterState &chars = stack_.back().chars;
  if (defaultFontOfFormats_ != defaultFont_) {
    formats_.clear();
    defaultFontOfFormats_ = defaultFont_;
  }
  for (const auto &[state, format] : formats_)
    if (state == chars) return format;
  formats_.emplace_back(chars, BuildFormat(chars));
  return formats_.back().second;
}

QTextCharFormat Reader::BuildFormat(const CharacterState &chars) const {
  QTextCharFormat format;
  // A number missing from the table leaves family, hint and pitch unset, and the document's own
  // font shows through.
  auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
  if (font != fonts_.end()) {
    if (!font->second.name.isEmpty()) format.setFontFamilies(QStringList{font->second.name});
    format.setFontStyleHint(font->second.hint);
    format.setFontFixedPitch(font->second.fixedPitch);
  }
  // \fs19 gives 9.5 points, hence the division by a floating-point number.
  format.setFontPointSize(chars.halfPoints / 2.0);
  format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(chars.italic);
  format.setFontUnderline(chars.underline);
  // An index outside the table gives an invalid colour, as an automatic entry does. The property
  // then stays unset and the default colour applies.
  auto color = [this](int index) {
    return index >= 0 && static_cast<size_t>(index) < colors_.size() ? colors_[static_cast<size_t>(index)]
                                                                     : QColor();
  };
  if (QColor foreground = color(chars.foreground); foreground.isValid()) format.setForeground(foreground);
  if (QColor background = color(chars.background); background.isValid()) format.setBackground(background);
  return format;
}

// Closes the open font entry. In {\f1\fswiss Name;} the word \f1 opens number 1, the text collects
// in fontNameBytes_ and ';' stores it; the closing brace calls this again with number -1 and
// changes nothing.
void Reader::CommitFont() {
  formats_.clear();
  // A full table still accepts a new definition for a number it already holds.
  if (fontNumber_ >= 0 && (fonts_.size() < kMaxTableEntries || fonts_.count(fontNumber_) > 0)) {
    font_.name =
        QString::fromUtf8(fontNameBytes_.data(), static_cast<qsizetype>(fontNameBytes_.size())).trimmed();
    fonts_[fontNumber_] = font_;
  }
  fontNumber_ = -1;
  // Without this reset the next font would inherit the family hint and pitch of this one.
  font_ = FontEntry{};
  fontNameBytes_.clear();
}

// An entry without components is the automatic colour (the control's default).
void Reader::CommitColor() {
  formats_.clear();
  if (colors_.size() < kMaxTableEntries)
    colors_.push_back(colorSeen_ ? QColor(red_, green_, blue_) : QColor());
  // The next entry may name just some components; those it leaves out count as 0.
  red_ = green_ = blue_ = 0;
  colorSeen_ = false;
}

// Where the RTF starts, or npos when the text is not RTF: "{\rtf" after
// blanks, line breaks and a UTF-8 byte-order mark.
size_t RtfStart(std::string_view text) {
  // A byte-order mark followed by "\r\n{\rtf1" gives 5, and text starting with "{\rtf1" gives 0.
  // pos never passes the end, so substr also works on empty text.
  size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (pos < text.size() &&
         (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
    ++pos;
  }
  return text.substr(pos, 5) == "{\\rtf" ? pos : std::string_view::npos;
}

void InsertPlainText(QTextCursor &cursor, std::string_view text) {
  QString plain = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Replaced before the single '\r', or each Windows line end would count as two breaks:
  // "a\r\nb\rc" becomes three lines.
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  plain.replace(u'\r', u'\n');
  // Line breaks become paragraphs; every other control character is replaced.
  QStringList lines = plain.split(u'\n');
  // Cleaned line by line, because the line break itself is among the forbidden characters and
  // would be replaced.
  for (QString &line : lines) SanitizeDocumentText(line);
  cursor.insertText(lines.join(u'\n'));
}

}  // namespace

// Works in place and swaps one unit for one unit, so the length does not change. A high surrogate
// directly followed by a low one is stepped over as a pair; either half alone is replaced.
void SanitizeDocumentText(QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (QChar::isSurrogate(c) || Forbidden(c)) {
      text[i] = QChar::ReplacementCharacter;
    }
  }
}

// Replaces the cursor's selection by the text, read as RTF or, failing the "{\rtf" start, as plain
// UTF-8. Empty input counts as plain text and just removes the selection.
RtfReadResult InsertRtf(QTextCursor &cursor, std::string_view rtf) {
  size_t start = RtfStart(rtf);
  if (start == std::string_view::npos) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertPlainText(cursor, rtf);
    cursor.endEditBlock();
    return RtfReadResult::kPlainText;
  }
  Reader(cursor, rtf.substr(start)).Read();
  return RtfReadResult::kRichText;
}

RtfReadResult SetRtf(QTextDocument &document, std::string_view rtf) {
  // Emptied first, so the new cursor stands at the start with nothing selected and the input
  // becomes the whole content.
  document.clear();
  QTextCursor cursor(&document);
  return InsertRtf(cursor, rtf);
}

}  // namespace kx::qt
