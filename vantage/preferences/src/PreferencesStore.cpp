// The settings object's life: its initial values, the reads of every group
// at creation and the writes at exit, driven by the descriptor tables, and
// the plain groups that need nothing beyond their table.
#include "PreferenceRegistry.h"
#include "common/RegistryIniFile.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"

namespace {
using K = TPreferenceKind;
using S = TPreferenceStorage;
}  // namespace

TPreferencesDlg::TPreferencesDlg(IPreferencesEnvironment &environment) : environment_(environment) {
  FLogFont.Color = clNavy;
  FTmpLogFont.Color = clNavy;
  // What holds until the groups are read.
  nFMaxDropDownListSize = 25;
  nFResolveOidMode = nFResolveSyntaxMode = nFResolveOctetsMode = nFResolveNonPrintableMode = 1;
  nFGeneralVisualThemesVantageVisualStyle = vtvsClassic;
  nFGeneralVisualThemesVantageVisualStyleMaxColors = 16;
#define X(group) ReadRegIni##group();
  KX_PREFERENCE_GROUPS(X)
#undef X
  FTmpLogFont = FLogFont;
  FTmpMibNodeInfoVariableFont = FMibNodeInfoVariableFont;
  FTmpMibNodeInfoFixedFont = FMibNodeInfoFixedFont;
}

TPreferencesDlg::~TPreferencesDlg() {
#define X(group) WriteRegIni##group();
  KX_PREFERENCE_GROUPS(X)
#undef X
  if (oidFSnmpTrapEngineId.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &oidFSnmpTrapEngineId);
}

namespace {

std::string StoredKey(const TPreferenceDescriptor &setting) {
  return std::string(setting.subKey) + '\\' + (setting.valueName ? setting.valueName : "");
}

}  // namespace

void TPreferencesDlg::RememberStored(const TPreferenceDescriptor &setting, std::optional<std::string> text) {
  const TPreferenceFields &fields = *this;
  if (!read_) read_ = std::make_unique<TPreferenceFields>(fields);
  if (IsTextKind(setting.kind))
    setting.field.setText(*read_, setting.field.getText(fields));
  else
    setting.field.setNumber(*read_, setting.field.getNumber(fields));
  readTexts_[StoredKey(setting)] = std::move(text);
}

bool TPreferencesDlg::ChangedOnlyElsewhere(const TPreferenceDescriptor &setting, const std::string &now,
                                           const std::optional<std::string> &stored) const {
  const auto it = readTexts_.find(StoredKey(setting));
  if (!read_ || it == readTexts_.end() || !stored) return false;
  return now == EncodePreferenceValue(setting, *read_) && stored != it->second;
}

void TPreferencesDlg::ReadGroup(const char *name) {
  TPreferenceFields &fields = *this;
  TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, false);
  const std::string separator = environment_.LocaleDecimalSeparator();
  for (const TPreferenceDescriptor &setting : PreferenceGroup(name).settings) {
    if (setting.kind == K::PortList || setting.kind == K::MachineValue) continue;
    std::string text;
    const bool stored =
        setting.storage != S::NotStored && registry.ReadText(setting.subKey, setting.valueName, text);
    if (IsTextKind(setting.kind)) {
      setting.field.setText(fields, stored ? text : DefaultText(setting, environment_));
    } else {
      std::optional<double> value;
      if (stored) value = DecodePreferenceNumber(setting, text, separator);
      setting.field.setNumber(fields, value.value_or(DefaultNumber(setting)));
    }
    if (setting.storage == S::Stored) RememberStored(setting, stored ? std::optional(text) : std::nullopt);
  }
}

// Every stored value of the group, but one that this process left as it
// read it while another copy of the program stored a new text meanwhile:
// the program's exit must not put back what the other one changed. A value
// missing, or damaged when it was read, is written (valid) as before.
void TPreferencesDlg::WriteGroup(const char *name) {
  const TPreferenceFields &fields = *this;
  TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, true);
  for (const TPreferenceDescriptor &setting : PreferenceGroup(name).settings) {
    if (setting.storage != S::Stored || setting.kind == K::PortList) continue;
    const std::string now = EncodePreferenceValue(setting, fields);
    std::string text;
    const std::optional<std::string> stored =
        registry.ReadText(setting.subKey, setting.valueName, text) ? std::optional(text) : std::nullopt;
    if (ChangedOnlyElsewhere(setting, now, stored)) continue;
    if (registry.WriteText(setting.subKey, setting.valueName, now)) RememberStored(setting, now);
  }
}

int TPreferencesDlg::WriteChangedSettings(const TPreferenceFields &before, bool *allWritten) {
  const TPreferenceFields &fields = *this;
  int written = 0;
  if (allWritten) *allWritten = true;
  TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, true);
  for (const TPreferenceGroup &group : PreferenceGroups())
    for (const TPreferenceDescriptor &setting : group.settings) {
      if (setting.storage != S::Stored || setting.kind == K::PortList) continue;
      const std::string now = EncodePreferenceValue(setting, fields);
      if (now == EncodePreferenceValue(setting, before)) continue;
      // The twelve shared trace flags stand in two groups: write them once.
      std::string stored;
      if (registry.ReadText(setting.subKey, setting.valueName, stored) && stored == now) {
        RememberStored(setting, now);
        continue;
      }
      if (!registry.WriteText(setting.subKey, setting.valueName, now)) {
        if (allWritten) *allWritten = false;
        continue;
      }
      RememberStored(setting, now);
      ++written;
    }
  return written;
}

// ---- groups that their table describes completely ------------------------------

#define KX_PLAIN_READ(group)                  \
  void TPreferencesDlg::ReadRegIni##group() { \
    ReadGroup(#group);                        \
  }
#define KX_PLAIN_WRITE(group)                  \
  void TPreferencesDlg::WriteRegIni##group() { \
    WriteGroup(#group);                        \
  }

KX_PLAIN_READ(CheckForUpdates)
KX_PLAIN_READ(Vista)
KX_PLAIN_READ(Lists)
KX_PLAIN_READ(AgentProfiles)
KX_PLAIN_READ(Query)
KX_PLAIN_READ(QueryResultsColors)
KX_PLAIN_READ(Set)
KX_PLAIN_READ(Info)
KX_PLAIN_READ(Discovery)
KX_PLAIN_READ(MultipleVariableBindings)
KX_PLAIN_READ(Format)
KX_PLAIN_READ(FormatOpaque)
KX_PLAIN_READ(Table)
KX_PLAIN_READ(TableEdit)
KX_PLAIN_READ(AgentSnapshot)
KX_PLAIN_READ(Monitor)
KX_PLAIN_READ(MonitorWindows)
KX_PLAIN_READ(Dinvale)
KX_PLAIN_READ(Tree)
KX_PLAIN_READ(TreeColors)

// Every write but the ports' (which rewrite their key) is its table's.
#define X(group) KX_PLAIN_WRITE(group)
KX_PREFERENCE_GROUPS_BUT_PORTS(X)
#undef X

// ---- properties with rules of their own -----------------------------------------

void TPreferencesDlg::SetnGeneralCheckForUpdatesLastCheckAt(double value) {
  TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, true);
  registry.WriteText("Preferences\\CheckForUpdates", "CheckTime", DateTimeToStoredText(value));
  nFGeneralCheckForUpdatesLastCheckAt = value;
}

std::string TPreferencesDlg::sFormatDisplayHintDecimalPointChar() const {
  return bFFormatDisplayHintSetDecimalPointChar ? sFFormatDisplayHintDecimalPointChar_Local
                                                : sFFormatDisplayHintDecimalPointChar;
}

std::string TPreferencesDlg::GetLocaleDecimalPointChar() const {
  std::string separator = environment_.LocaleDecimalSeparator();
  return separator.empty() ? "," : separator;
}

void TPreferencesDlg::ReadRegIniFormatDisplayHint() {
  ReadGroup("FormatDisplayHint");
  sFFormatDisplayHintDecimalPointChar = GetLocaleDecimalPointChar();
}
