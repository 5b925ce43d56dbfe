// The spelling engine over Hunspell.
#include "forgespelling/SpellEngine.h"

#include <hunspell.hxx>

#include <QChar>
#include <QString>
#include <algorithm>
#include <filesystem>

namespace forge::spelling {
namespace {

// Splits UTF-8 text into words and decides which are misspelled, from Hunspell and the engine's
// own lists of ignored and added words. Scanner first marks the bytes of addresses, then collects
// word spans as byte offsets, and NextMisspelled passes these to IsCorrect in text order. Without
// an open dictionary every word counts as correct and nothing is suggested. Open replaces the
// dictionary and its word characters but leaves the lists and options alone.
constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char32_t kTypographicApostrophe = 0x2019;

// The code point at pos and the number of bytes it takes; an invalid
// sequence counts as one byte of kInvalid.
char32_t Decode(std::string_view text, size_t pos, size_t *length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // pos must lie inside the text: WordCharAt tests this itself, and the loops that call Next stop
  // at the end.
  const unsigned char lead = byte(pos);
  *length = 1;
  if (lead < 0x80) return lead;
  size_t count = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    count = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 3;
    cp = lead & 0x07;
  } else {
    return kInvalid;
  }
  // Each continuation byte adds six bits: E2 80 99 starts with 0x2, becomes 0x80 and ends as
  // 0x2019. A sequence cut short leaves the length at 1, so the scan resumes at the very next
  // byte.
  for (size_t i = 1; i <= count; ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  *length = count + 1;
  return cp;
}

bool IsLetter(char32_t cp) { return cp != kInvalid && cp <= 0x10FFFF && QChar::isLetter(cp); }

// Keeps a view and a reference, not copies, so the text and wordChars must outlive it. WordsOf
// uses it as a temporary within one call.
class Scanner {
 public:
  Scanner(std::string_view text, const std::u32string &wordChars) : text_(text), wordChars_(wordChars) {}

  bool WordCharAt(size_t pos) const {
    // A position past the end is no word character, which lets Words look ahead without a test of
    // its own.
    if (pos >= text_.size()) return false;
    size_t length = 0;
    char32_t cp = Decode(text_, pos, &length);
    return IsWordChar(cp);
  }
  // Digits are not letters, so they belong to a word only when the dictionary lists them among its
  // word characters.
  bool IsWordChar(char32_t cp) const {
    return IsLetter(cp) || (cp != kInvalid && wordChars_.find(cp) != std::u32string::npos);
  }
  size_t Next(size_t pos) const {
    size_t length = 0;
    Decode(text_, pos, &length);
    return pos + length;
  }

  // Marks the bytes of addresses: runs of word characters and address
  // punctuation that hold "@", "://" or ":\", and runs that start with "/".
  std::vector<bool> Addresses() const {
    std::vector<bool> marked(text_.size(), false);
    bool inRun = false, address = false;
    size_t start = 0;
    // The loop makes one more pass at the end of the text, so that a run reaching the end is
    // closed and marked too.
    for (size_t pos = 0;; pos = Next(pos)) {
      const bool end = pos >= text_.size();
      if (!inRun) {
        if (end) break;
        if (WordCharAt(pos)) {
          inRun = true;
          start = pos;
        } else if (text_[pos] == '/') {
          inRun = true;
          start = pos;
          // A leading slash settles it at once: in "see /usr/lib now" bytes 4 to 11 are marked.
          address = true;
        }
        continue;
      }
      const char ch = end ? '\0' : text_[pos];
      // Tested before the end of the run, because "@" is not in the punctuation list below and
      // would otherwise close it. In "C:\tmp" the colon makes the whole run an address, back to
      // its start.
      if (ch == '@' || text_.substr(pos, 2) == ":\\" || text_.substr(pos, 3) == "://") {
        address = true;
      } else if (end || !(WordCharAt(pos) || std::string_view("-_\\.:/~%*$[]?!").find(ch) != std::string_view::npos ||
                          (ch >= '0' && ch <= '9'))) {
        if (address) std::fill(marked.begin() + static_cast<long>(start), marked.begin() + static_cast<long>(pos), true);
        inRun = false;
        address = false;
      }
      if (end) break;
    }
    return marked;
  }

  std::vector<WordSpan> Words() const {
    std::vector<WordSpan> words;
    const std::vector<bool> addresses = Addresses();
    // Either apostrophe in the dictionary's list lets both forms join letters. If just the
    // typographic one is listed, "dogs' don't" gives the spans 0-4 and 6-11: the first apostrophe
    // has no letter after it.
    const bool apostropheInside = wordChars_.find(U'\'') != std::u32string::npos ||
                                  wordChars_.find(kTypographicApostrophe) != std::u32string::npos;
    const auto close = [&](size_t begin, size_t end) {
      // A word is dropped as a whole when its first byte lies in an address.
      if (!addresses[begin]) words.push_back({begin, end});
    };
    bool inWord = false;
    size_t begin = 0;
    for (size_t pos = 0; pos < text_.size();) {
      if (!inWord) {
        if (WordCharAt(pos)) {
          inWord = true;
          begin = pos;
        }
        pos = Next(pos);
        continue;
      }
      if (apostropheInside && text_[pos] == '\'' && WordCharAt(pos + 1)) {
        pos += 1;
        continue;
      }
      if (apostropheInside && text_.substr(pos, 3) == "\xE2\x80\x99" && WordCharAt(pos + 3)) {
        pos += 3;
        continue;
      }
      if (!WordCharAt(pos)) {
        close(begin, pos);
        inWord = false;
      }
      pos = Next(pos);
    }
    if (inWord) close(begin, text_.size());
    return words;
  }

 private:
  std::string_view text_;
  const std::u32string &wordChars_;
};

bool HasDigit(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<WordSpan> WordsOf(std::string_view text, const std::u32string &wordChars) {
  return Scanner(text, wordChars).Words();
}

// size includes the terminating zero. With size 3, "abc" gives "ab", and "né", three bytes long,
// gives "n" because the cut would fall inside the "é".
std::string FitWord(std::string_view word, size_t size) {
  if (size == 0) return {};
  if (word.size() < size) return std::string(word);
  size_t cut = size - 1;
  // Back to the start of a UTF-8 sequence so that no character is halved.
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return std::string(word.substr(0, cut));
}

SpellEngine::SpellEngine() = default;
SpellEngine::~SpellEngine() = default;

bool SpellEngine::Open(const std::string &basePath) {
  namespace fs = std::filesystem;
  // Cleared first, so a failed Open leaves the engine closed and not on the previous dictionary.
  hunspell_.reset();
  path_.clear();
  wordChars_.clear();
  const std::string aff = basePath + ".aff", dic = basePath + ".dic";
  std::error_code ec;
  // The Hunspell constructor has no result to report a missing file, so both files are looked for
  // beforehand.
  if (!fs::is_regular_file(aff, ec) || !fs::is_regular_file(dic, ec)) return false;
  hunspell_ = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  if (hunspell_->get_dict_encoding() != "UTF-8") {
    // Texts are UTF-8; a dictionary in another encoding would see bytes.
    hunspell_.reset();
    return false;
  }
  path_ = basePath;
  // Each unit comes as two bytes: h 0x20 and l 0x19 make 0x2019.
  for (const w_char &c : hunspell_->get_wordchars_utf16())
    wordChars_.push_back(static_cast<char32_t>((static_cast<unsigned>(c.h) << 8) | c.l));
  return true;
}

// Takes the first folder whose dictionary opens; one in another encoding than UTF-8 is passed over
// like a missing one.
bool SpellEngine::OpenSystem(const std::string &language) {
  for (const char *folder : {"/usr/share/hunspell/", "/usr/share/myspell/dicts/", "/usr/share/myspell/"})
    if (Open(folder + language)) return true;
  return false;
}

bool SpellEngine::IsCorrect(std::string_view word) const {
  if (hunspell_ == nullptr) return true;
  const std::string w(word);
  if (ignored_.count(w) != 0 || added_.count(w) != 0) return true;
  // An added word in small letters is also right at the start of a sentence.
  const QString q = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  if (!q.isEmpty() && q[0].isUpper()) {
    // Only the first letter is lowered: an added "foo" covers "Foo", but "FOO" becomes "fOO" and
    // is not found.
    const QString lowered = q.left(1).toLower() + q.mid(1);
    if (added_.count(lowered.toStdString()) != 0) return true;
  }
  if (options_.ignoreWithDigits && HasDigit(word)) return true;
  if (options_.ignoreUppercase) {
    // The second test demands a letter that has case: "123" equals both its forms and is left to
    // the other rules.
    if (q == q.toUpper() && q != q.toLower()) return true;
  }
  // "McDonald" is mixed; "Hello" has no later capital and "USA" has no small letter, so neither
  // is.
  if (options_.ignoreMixedCase) {
    // Mixed: a capital after the first letter beside small letters; a word
    // in capitals only is the capitals option's.
    if (q.size() > 1 && q.mid(1) != q.mid(1).toLower() && q != q.toUpper()) return true;
  }
  return hunspell_->spell(w);
}

std::optional<WordSpan> SpellEngine::NextMisspelled(std::string_view text, size_t from) const {
  if (hunspell_ == nullptr) return std::nullopt;
  // The whole text is split again on each call, so an address or word that begins before from is
  // still recognised as such.
  for (const WordSpan &span : WordsOf(text, wordChars_)) {
    if (span.begin < from) continue;
    if (!IsCorrect(text.substr(span.begin, span.end - span.begin))) return span;
  }
  return std::nullopt;
}

std::vector<std::string> SpellEngine::Suggest(std::string_view word) const {
  if (hunspell_ == nullptr) return {};
  return hunspell_->suggest(std::string(word));
}

void SpellEngine::Ignore(std::string_view word) { ignored_.insert(std::string(word)); }

// A later replacement for the same word takes the place of the earlier one.
void SpellEngine::ChangeAlways(std::string_view word, std::string replacement) {
  changed_.insert_or_assign(std::string(word), std::move(replacement));
}

// Null if the word has no replacement. The pointer leads into the map, so copy the string before
// changing the list.
const std::string *SpellEngine::ReplacementOf(std::string_view word) const {
  auto it = changed_.find(word);
  return it == changed_.end() ? nullptr : &it->second;
}

bool SpellEngine::AddWord(std::string_view word) {
  if (word.empty()) return false;
  const std::string w(word);
  return added_.insert(w).second;
}

bool SpellEngine::RemoveWord(std::string_view word) {
  const std::string w(word);
  return added_.erase(w) != 0;
}

void SpellEngine::SetAddedWords(const std::set<std::string> &words) {
  // words must not be the engine's own set, which is emptied here before the copy.
  added_.clear();
  for (const std::string &w : words)
    if (!w.empty()) added_.insert(w);
}

}  // namespace forge::spelling
