// Tips: read from a text file whose byte-order mark (if any) gives its
// encoding, stepped through in both directions, remembered in the registry.
#include "appdialogs/TipOfTheDay.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "platform/text.h"

namespace {

// Cuts spaces and control characters from both ends, including the "\r" that getline leaves on
// Windows line endings. The unsigned casts matter: where char is signed, bytes of multi-byte UTF-8
// characters would compare as negative and be cut too. A blank line gives an empty string.
std::string Trimmed(const std::string &line) {
  size_t first = 0, last = line.size();
  while (first < last && static_cast<unsigned char>(line[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(line[last - 1]) <= ' ') --last;
  return line.substr(first, last - first);
}

// The file's text as UTF-8: UTF-16 with its mark, UTF-8 with or without.
std::string DecodeText(const std::string &bytes) {
  auto utf16 = [&](bool little) {
    std::u16string wide;
    // Starts behind the two-byte mark and takes whole pairs, so an odd last byte is dropped. FF FE
    // 41 00 gives lo 0x41 and hi 0x00, the letter A.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      wide.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return kx::Utf16ToUtf8(wide);
  };
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return utf16(true);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return utf16(false);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  return bytes;
}

bool FileExists(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TTipOfTheDayModel::TTipOfTheDayModel(std::string fileName) : sFileName(std::move(fileName)) {
  ReadTipSettings();
}

std::string TTipOfTheDayModel::DefaultTipFile() {
  const std::string folder = ProgramFolder();
  // Without a program folder the bare file name is used, which resolves against the current
  // directory.
  if (folder.empty()) return kTipFileName;
  return folder + (folder.back() == '/' ? "" : "/") + kTipFileName;
}

void TTipOfTheDayModel::ReadTipSettings() {
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  // The negative defaults mean "no stored position", since the dialog moves itself only for values
  // above zero.
  top_ = store.ReadInteger(kSection, "Top", -43);
  left_ = store.ReadInteger(kSection, "Left", -44);
  // Steps are taken before a tip is read, so -1 makes the first forward step land on tip 0.
  nTipIndex = store.ReadInteger(kSection, "TipIndex", -1);
}

void TTipOfTheDayModel::WriteTipPosition(int32_t top, int32_t left) const {
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  store.WriteInteger(kSection, "Top", top);
  store.WriteInteger(kSection, "Left", left);
}

void TTipOfTheDayModel::WriteTipState() const {
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  store.WriteInteger(kSection, "StartUp", bStartUp ? 1 : 0);
  store.WriteInteger(kSection, "TipIndex", nTipIndex);
}

bool TTipOfTheDayModel::LoadTipsFile(const std::string &path) {
  // Cleared before opening, so a file that can't be read leaves an empty list rather than the tips
  // of an earlier load. Each non-blank line becomes one tip.
  sTips.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(DecodeText(bytes));
  for (std::string line; std::getline(lines, line);) {
    std::string tip = Trimmed(line);
    if (!tip.empty()) sTips.push_back(std::move(tip));
  }
  return !sTips.empty();
}

// Needs a non-empty list and nTipIndex within it; NextTipText and PreviousTipText ensure both
// before calling. A '^' in the file stands for a line break within the tip.
std::string TTipOfTheDayModel::TipText() const {
  std::string text;
  for (char c : sTips[static_cast<size_t>(nTipIndex)]) {
    if (c == '^')
      text += "\r\n";
    else
      text += c;
  }
  return text;
}

// A stored index may be any 32-bit number: a step from either end of that
// range wraps around instead of overflowing, and then reads as out of range.
std::string TTipOfTheDayModel::NextTipText() {
  nTipIndex = static_cast<int32_t>(static_cast<uint32_t>(nTipIndex) + 1u);
  if (sTips.empty()) return {};
  // With 5 tips, index 4 steps to 5 and wraps to 0; a stored 900 left from a longer file becomes
  // 901 and also lands on 0.
  if (nTipIndex < 0 || nTipIndex >= static_cast<int32_t>(sTips.size())) nTipIndex = 0;
  return TipText();
}

std::string TTipOfTheDayModel::PreviousTipText() {
  nTipIndex = static_cast<int32_t>(static_cast<uint32_t>(nTipIndex) - 1u);
  if (sTips.empty()) return {};
  // Both ends lead to the last tip: with 5 tips, index 0 steps to -1 and becomes 4, and a stored
  // 900 becomes 899 and then 4.
  if (nTipIndex < 0 || nTipIndex >= static_cast<int32_t>(sTips.size()))
    nTipIndex = static_cast<int32_t>(sTips.size()) - 1;
  return TipText();
}

TTipOfTheDayModel::TDisplay TTipOfTheDayModel::Show() {
  bFileNotPresent = !FileExists(sFileName);
  (void)LoadTipsFile(sFileName);
  // The forward step means every showing starts one tip beyond the stored index.
  return DisplayTip(true);
}

TTipOfTheDayModel::TDisplay TTipOfTheDayModel::DisplayTip(bool forwards) {
  TDisplay display;
  if (!bFileNotPresent && !sTips.empty()) {
    display.found = true;
    display.text = forwards ? NextTipText() : PreviousTipText();
    // Built after the step, which changes nTipIndex; index 0 of 5 reads "Tip 1/5". The state is
    // then written at once, so the next showing carries on from here even if this one ends
    // abruptly.
    display.caption =
        "Tip of the Day (Tip " + std::to_string(nTipIndex + 1) + "/" + std::to_string(sTips.size()) + ")";
    WriteTipState();
    return display;
  }
  // Reached for a missing file and also for a present one that yields no tips; the index is
  // neither moved nor stored.
  display.text = "Tip of the day file " + sFileName + " not found.";
  display.caption = "Tip of the Day";
  return display;
}

void TTipOfTheDayModel::Hide(bool showAtStartup) {
  bStartUp = showAtStartup;
  WriteTipState();
}
