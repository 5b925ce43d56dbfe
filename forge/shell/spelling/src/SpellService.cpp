// The process's spelling service: the engine behind the checker calls, its
// settings in the profile and the plain text check.
#include <cstring>
#include <set>
#include <sstream>

#include "forgespelling/Ssce.h"
#include "platform/registry.h"

namespace forge::spelling {
namespace {

// Keeps the process's one spelling engine and joins it to the profile and to the SSCE calls. The
// dictionary is opened on first use through EnsureOpen, while options and added words are read
// when SSCE_SetRegTreeName names a path. SaveSettings merges this process's word changes into the
// stored lexicon and writes the options. A plain check keeps no state between calls: the caller
// holds the cursor.
struct Service {
  SpellEngine engine;
  bool tried = false;        // the dictionary was looked for
  std::string dictionary;    // empty: the system's en_US
  std::string registryPath;  // below HKEY_CURRENT_USER; empty: nothing kept
  std::string helpFile;
  // The lexicon as last read from or written to the profile: what this
  // process added or removed since is told from it at the next save.
  std::set<std::string> storedLexicon;
};

Service &TheService() {
  static Service service;
  return service;
}

void EnsureOpen() {
  Service &s = TheService();
  if (s.tried) return;
  // Set before the attempt, so a missing dictionary is looked for once and not at every call.
  // SetDictionary clears it to force a new attempt.
  s.tried = true;
  if (s.dictionary.empty())
    s.engine.OpenSystem("en_US");
  else
    s.engine.Open(s.dictionary);
}

bool ReadString(HKEY key, const char *name, std::string *text) {
  DWORD type = 0, size = 0;
  // The first query asks only for type and size, the second fills a buffer of that size. On
  // failure *text is left as it was.
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::string buffer(size, '\0');
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size) != ERROR_SUCCESS)
    return false;
  // The stored size normally counts the terminating zero; the text ends at the first zero, or at
  // the buffer's end if there is none.
  buffer.resize(strnlen(buffer.data(), buffer.size()));
  *text = buffer;
  return true;
}

bool ReadFlag(HKEY key, const char *name, bool fallback) {
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return fallback;
  return value != 0;
}

void WriteFlag(HKEY key, const char *name, bool on) {
  const DWORD value = on ? 1 : 0;
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
}

// These names are the keys of saved settings: under a changed name the old values would no longer
// be found.
constexpr const char *kLexiconValue = "User Words";
constexpr const char *kUppercaseValue = "Ignore Capitals";
constexpr const char *kDigitsValue = "Ignore Words With Digits";
constexpr const char *kMixedCaseValue = "Ignore Mixed Case";

std::set<std::string> ReadLexicon(HKEY key) {
  std::string lexicon;
  std::set<std::string> words;
  if (ReadString(key, kLexiconValue, &lexicon)) {
    std::istringstream in(lexicon);
    for (std::string word; std::getline(in, word);)
      if (!word.empty()) words.insert(word);
  }
  return words;
}

void LoadSettings() {
  Service &s = TheService();
  if (s.registryPath.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, s.registryPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    // A path with no key yet means defaults and no added words, so nothing from an earlier path
    // stays in the engine.
    s.engine.SetAddedWords({});
    s.engine.SetOptions({});
    s.storedLexicon.clear();
    return;
  }
  SpellOptions options;
  options.ignoreUppercase = ReadFlag(key, kUppercaseValue, false);
  options.ignoreWithDigits = ReadFlag(key, kDigitsValue, false);
  options.ignoreMixedCase = ReadFlag(key, kMixedCaseValue, false);
  s.engine.SetOptions(options);
  // The engine and storedLexicon start out equal, so the next save sees just the changes made from
  // here on.
  s.storedLexicon = ReadLexicon(key);
  s.engine.SetAddedWords(s.storedLexicon);
  RegCloseKey(key);
}

}  // namespace

SpellEngine &Engine() {
  EnsureOpen();
  return TheService().engine;
}

// An empty path selects the system's en_US. Added words and options survive the change of
// dictionary.
bool SetDictionary(const std::string &basePath) {
  Service &s = TheService();
  s.dictionary = basePath;
  s.tried = false;
  EnsureOpen();
  return s.engine.IsOpen();
}

void SaveSettings() {
  Service &s = TheService();
  if (s.registryPath.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, s.registryPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // Another Forge may have saved its own words since this one read the
  // lexicon: keep them, and apply only what this process added or removed.
  std::set<std::string> words = ReadLexicon(key);
  const std::set<std::string> &current = s.engine.AddedWords();
  for (const std::string &word : s.storedLexicon)
    if (current.count(word) == 0) words.erase(word);
  for (const std::string &word : current)
    if (s.storedLexicon.count(word) == 0) words.insert(word);
  // Must follow both loops, since it replaces the engine's words that they compare with.
  s.engine.SetAddedWords(words);
  s.storedLexicon = words;
  std::string lexicon;
  for (const std::string &word : words) lexicon += word + "\n";
  // The length includes the terminating zero, as REG_SZ expects.
  RegSetValueEx(key, kLexiconValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(lexicon.c_str()),
                static_cast<DWORD>(lexicon.size() + 1));
  // Options are not merged: the last process to save sets all three.
  const SpellOptions &options = s.engine.Options();
  WriteFlag(key, kUppercaseValue, options.ignoreUppercase);
  WriteFlag(key, kDigitsValue, options.ignoreWithDigits);
  WriteFlag(key, kMixedCaseValue, options.ignoreMixedCase);
  RegCloseKey(key);
}

const std::string &HelpFile() { return TheService().helpFile; }

}  // namespace forge::spelling

using forge::spelling::TheService;

// Loads from the new path at once, replacing the engine's options and added words. With null or an
// empty path nothing is loaded or saved, and the engine keeps what it has.
void SSCE_SetRegTreeName(const char *path) {
  TheService().registryPath = path != nullptr ? path : "";
  forge::spelling::LoadSettings();
}

void SSCE_SetHelpFile(const char *path) { TheService().helpFile = path != nullptr ? path : ""; }

// Zero is both the success result and the one session id that SSCE_CheckString accepts.
SSCE_S16 SSCE_GetSid() {
  forge::spelling::EnsureOpen();
  return TheService().engine.IsOpen() ? 0 : SSCE_BAD_SESSION_ID_ERR;
}

SSCE_S16 SSCE_CheckString(SSCE_S16 sid, const SSCE_CHAR *text, SSCE_S32 *cursor, SSCE_CHAR *word, SSCE_S16 wordSize,
                          SSCE_CHAR *replacement, SSCE_S16 replacementSize) {
  if (sid != 0 || SSCE_GetSid() != 0) return SSCE_BAD_SESSION_ID_ERR;
  // The cursor is a byte offset, set on return to the start of the misspelled word or to the end
  // of the text. To go on, the caller must move it past the word, or the same word is found again.
  if (text == nullptr || cursor == nullptr || *cursor < 0) return SSCE_INVALID_ARG_ERR;
  const std::string_view view(text);
  if (static_cast<size_t>(*cursor) > view.size()) return SSCE_INVALID_ARG_ERR;
  const forge::spelling::SpellEngine &engine = TheService().engine;
  const std::optional<forge::spelling::WordSpan> found = engine.NextMisspelled(view, static_cast<size_t>(*cursor));
  if (!found) {
    *cursor = static_cast<SSCE_S32>(view.size());
    if (word != nullptr && wordSize > 0) word[0] = '\0';
    if (replacement != nullptr && replacementSize > 0) replacement[0] = '\0';
    return SSCE_END_OF_BLOCK_RSLT;
  }
  *cursor = static_cast<SSCE_S32>(found->begin);
  const std::string_view misspelt = view.substr(found->begin, found->end - found->begin);
  if (word != nullptr && wordSize > 0) {
    // FitWord leaves room for the zero, so the copy of size() + 1 bytes stays within wordSize.
    const std::string fitted = forge::spelling::FitWord(misspelt, static_cast<size_t>(wordSize));
    std::memcpy(word, fitted.c_str(), fitted.size() + 1);
  }
  // Suggestions cost far more than the check itself and the callers of a
  // plain check do not use them: the replacement stays empty.
  if (replacement != nullptr && replacementSize > 0) replacement[0] = '\0';
  return SSCE_MISSPELLED_WORD_RSLT;
}
