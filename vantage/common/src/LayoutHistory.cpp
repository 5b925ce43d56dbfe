// Window layouts and drop-down histories in the registry.
#include "common/LayoutHistory.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "RegistryKey.h"
#include "common/VantageServices.h"
#include "platform/text.h"

namespace {

const TRegistryIniFile &Settings() {
  static const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  return settings;
}

int MaxListSize() {
  return VantagePreferences().MaxDropDownListSize();
}

bool Arranging() {
  return MainWindowServices().Shuffling();
}

// Texts a history never records.
bool Recordable(const std::string &text) {
  return !text.empty() && text != "0.0.0.0" && kx::Utf8ToUtf16(text).size() <= kMaxHistoryItemLength;
}

int IndexOf(const IHistoryComboBox &box, const std::string &text) {
  for (int i = 0; i < box.Count(); ++i)
    if (box.Item(i) == text) return i;
  return -1;
}

void Centre(int32_t *top, int32_t *left, int32_t height, int32_t width) {
  const IMainWindowServices &screen = MainWindowServices();
  *top = screen.ScreenHeight() / 2 - height / 2;
  *left = screen.ScreenWidth() / 2 - width / 2;
}

}  // namespace

void TComboBoxHistory::InsertItem(int index, const std::string &text) {
  if (index < 0 || index > Count()) return;
  items_.insert(items_.begin() + index, text);
}

void TComboBoxHistory::DeleteItem(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

std::string LayoutKeyPath(const std::string &layoutName) {
  return "Layouts\\" + layoutName;
}

void ReadFormPosition(const std::string &layoutName, int32_t *top, int32_t *left, int32_t height,
                      int32_t width) {
  const std::string section = LayoutKeyPath(layoutName);
  *top = Settings().ReadInteger(section, "Top", kLayoutTopNeverSaved);
  *left = Settings().ReadInteger(section, "Left", kLayoutLeftNeverSaved);
  if (*top == kLayoutTopNeverSaved && *left == kLayoutLeftNeverSaved) Centre(top, left, height, width);
}

void WriteFormPosition(const std::string &layoutName, int32_t top, int32_t left) {
  const std::string section = LayoutKeyPath(layoutName);
  Settings().WriteInteger(section, "Top", top);
  Settings().WriteInteger(section, "Left", left);
}

void ReadFormLayout(const std::string &layoutName, int32_t *top, int32_t *left, int32_t *height,
                    int32_t *width) {
  const std::string section = LayoutKeyPath(layoutName);
  *top = Settings().ReadInteger(section, "Top", kLayoutTopNeverSaved);
  *left = Settings().ReadInteger(section, "Left", kLayoutLeftNeverSaved);
  const int32_t savedWidth = Settings().ReadInteger(section, "Width", kLayoutWidthNeverSaved);
  const int32_t savedHeight = Settings().ReadInteger(section, "Height", kLayoutHeightNeverSaved);
  if (*top == kLayoutTopNeverSaved && *left == kLayoutLeftNeverSaved) Centre(top, left, *height, *width);
  if (savedWidth != kLayoutWidthNeverSaved) *width = savedWidth;
  if (savedHeight != kLayoutHeightNeverSaved) *height = savedHeight;
}

bool FormPositionSaved(const std::string &layoutName) {
  const std::string section = LayoutKeyPath(layoutName);
  return Settings().ReadInteger(section, "Top", kLayoutTopNeverSaved) != kLayoutTopNeverSaved ||
         Settings().ReadInteger(section, "Left", kLayoutLeftNeverSaved) != kLayoutLeftNeverSaved;
}

void WriteFormLayout(const std::string &layoutName, int32_t top, int32_t left, int32_t height,
                     int32_t width) {
  const std::string section = LayoutKeyPath(layoutName);
  Settings().WriteInteger(section, "Top", top);
  Settings().WriteInteger(section, "Left", left);
  Settings().WriteInteger(section, "Width", width);
  Settings().WriteInteger(section, "Height", height);
}

void AddComboHistoryItem(IHistoryComboBox &box, const std::string &text) {
  if (!Recordable(text) || Arranging() || IndexOf(box, text) >= 0) return;
  box.InsertItem(0, text);
  const int limit = MaxListSize();
  if (box.Count() > limit && limit >= 0) box.DeleteItem(limit);
}

void AddComboTextToHistory(IHistoryComboBox &target, const IHistoryComboBox &source) {
  if (Arranging()) return;
  const int n = source.Count();
  for (int i = 0; i < n; ++i) AddComboHistoryItem(target, source.Item(i));
}

void RefreshComboHistory(IHistoryComboBox &target, const IHistoryComboBox &source) {
  if (Arranging()) return;
  const std::string text = target.Text();
  target.ClearItems();
  for (int i = source.Count() - 1; i >= 0; --i) AddComboHistoryItem(target, source.Item(i));
  target.SetText(text);
  if (text.empty() && target.Count() > 0) target.SetText(target.Item(0));
}

void ClearComboHistory(IHistoryComboBox &box) {
  const std::string text = box.Text();
  box.ClearItems();
  box.SetText(text);
}

void ReadComboHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                      IHistoryComboBox &box, const std::string &defaultText) {
  box.ClearItems();
  const std::string current = ini.ReadString(section, prefix + "0", defaultText);
  box.SetText(current);
  AddComboHistoryItem(box, current);
  const int n = std::min(MaxListSize(), 100);
  // Stored most recent first: each item read goes behind those read before.
  for (int i = 1; i <= n + 1 && box.Count() < n; ++i) {
    const std::string item = ini.ReadString(section, prefix + std::to_string(i), "");
    if (Recordable(item) && IndexOf(box, item) < 0) box.InsertItem(box.Count(), item);
  }
  if (box.Text().empty() && box.Count() > 0) box.SetText(box.Item(0));
}

void WriteComboHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                       const IHistoryComboBox &box, bool eraseFirst) {
  const int n = std::min(box.Count(), MaxListSize());
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(static_cast<size_t>(n) + 1);
  values.emplace_back(prefix + "0", box.Text());
  for (int i = 0; i < n; ++i) values.emplace_back(prefix + std::to_string(i + 1), box.Item(i));
  // An erased section is written whole in one go: a program reading it
  // meanwhile, or writing its own list at the same time, never sees or
  // leaves a part of this list, or one list's head on the other's tail.
  if (eraseFirst) {
    (void)ini.ReplaceSection(section, values);
    return;
  }
  for (const auto &[name, text] : values) ini.WriteString(section, name, text);
}

void ReadStringsHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                        TStringList &list, const std::string &defaultText) {
  list.Clear();
  for (int i = 1; i <= kMaxStringsHistory + 1; ++i) {
    std::string text = ini.ReadString(section, prefix + std::to_string(i), defaultText);
    if (!text.empty()) list.Add(std::move(text));
  }
}

void WriteStringsHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                         const TStringList &list) {
  const int k = std::min(list.Count(), kMaxStringsHistory);
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(static_cast<size_t>(std::max(k, 0)));
  for (int i = 0; i < k; ++i) values.emplace_back(prefix + std::to_string(i + 1), list[i]);
  (void)ini.ReplaceSection(section, values);
}

void ReadIntegerSeries(HKEY root, const std::string &parentPath, const std::string &subKey,
                       const std::string &prefix, std::vector<int32_t> &out) {
  if (prefix.empty()) return;
  out.clear();
  TRegistryKey key;
  if (!key.Open(root, parentPath + "\\" + subKey)) return;
  for (DWORD index = 0;; ++index) {
    char name[KX_REG_MAX_VALUE_NAME + 1];
    DWORD length = sizeof name;
    if (RegEnumValue(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    const std::string_view valueName(name, length);
    if (valueName.size() < prefix.size() + 2 || valueName.compare(0, prefix.size(), prefix) != 0 ||
        valueName[prefix.size()] != '_')
      continue;
    int32_t value = 0;
    if (ReadRegistryInteger(key.Get(), name, &value) && value != 0) out.push_back(value);
  }
}

void ReadCheckedNames(const TRegistryIniFile &ini, const std::string &section,
                      std::vector<std::pair<std::string, bool>> &target) {
  const std::vector<std::string> lines = ini.ReadSectionValues(section);
  target.clear();
  for (const std::string &line : lines) {
    const size_t equals = line.find('=');
    if (line.size() < 2 || line[line.size() - 2] != ':' || equals == std::string::npos ||
        equals >= line.size() - 2)
      continue;
    const size_t colon = line.size() - 2;
    target.emplace_back(line.substr(equals + 1, colon - equals - 1), line.back() == '1');
  }
}

void DeletePreferenceValue(const std::string &section, const std::string &valueName) {
  Settings().DeleteKey(section, valueName);
}

void ErasePreferenceSection(const std::string &section) {
  Settings().EraseSection(section);
}
