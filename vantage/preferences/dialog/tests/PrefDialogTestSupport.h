// What the preferences dialog tests share: a settings store over a
// temporary registry and a host that records the questions it is asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PreferencesTestSupport.h"
#include "prefdialog/PreferencePagesModel.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/temp_env.h"

namespace pdtest {

// The descriptor of a field, by name.
inline const TPreferenceDescriptor *Descriptor(const std::string &field) {
  for (const TPreferenceGroup &group : PreferenceGroups())
    for (const TPreferenceDescriptor &setting : group.settings)
      if (field == setting.field.name) return &setting;
  return nullptr;
}

// A choice of a radio group or list other than its Default.
inline int32_t OtherChoice(const TPageControlSpec &spec) {
  for (const TChoice &choice : spec.choices)
    if (choice.code != static_cast<int32_t>(spec.defaultNumber)) return choice.code;
  return 0;
}

// The value a control must show for the fixture store: never its Default.
struct TFixtureValue {
  bool checked = false;
  int32_t number = 0;
  std::string text;
};
inline TFixtureValue FixtureValue(const TPageControlSpec &spec) {
  TFixtureValue v;
  switch (spec.kind) {
    case TPageControlKind::Check:
      v.checked = spec.defaultNumber == 0;
      break;
    case TPageControlKind::Text:
      v.text = std::string("v-") + spec.id;
      break;
    case TPageControlKind::Number:
      v.text = "37";
      break;
    case TPageControlKind::Spin:
      v.number = spec.defaultNumber == spec.minimum + 1 ? spec.minimum + 2 : spec.minimum + 1;
      break;
    case TPageControlKind::Radio:
    case TPageControlKind::Combo:
      v.number = OtherChoice(spec);
      break;
    case TPageControlKind::Color:
      v.number = 0x123456;
      break;
    case TPageControlKind::Label:
      break;
  }
  return v;
}

// Controls bound to one stored field each.
inline bool IsBound(const TPageControlSpec &spec) {
  const TPreferenceDescriptor *d = Descriptor(spec.id);
  return d && d->storage == TPreferenceStorage::Stored && spec.kind != TPageControlKind::Label &&
         std::string(spec.id).rfind("sFTransportBindingInterface", 0) != 0;
}

// Writes the fixture value of every bound control into the registry.
inline void SeedFixtureStore() {
  for (const TPageControlSpec &spec : PreferenceControls()) {
    if (!IsBound(spec)) continue;
    const TPreferenceDescriptor &d = *Descriptor(spec.id);
    TPreferenceFields fields;
    const TFixtureValue v = FixtureValue(spec);
    switch (spec.kind) {
      case TPageControlKind::Check:
        d.field.setNumber(fields, v.checked);
        break;
      case TPageControlKind::Text:
        d.field.setText(fields, v.text);
        break;
      case TPageControlKind::Number:
        d.field.setNumber(fields, std::stoi(v.text));
        break;
      default:
        d.field.setNumber(fields, v.number);
        break;
    }
    preftest::SetText(d.subKey, d.valueName, EncodePreferenceValue(d, fields));
  }
}

// Every stored value below the settings root, "subkey|name" → text.
inline std::map<std::string, std::string> StoredValues() {
  std::vector<std::string> names;
  preftest::ListValues(HKEY_CURRENT_USER, preftest::kRoot, "", names);
  std::map<std::string, std::string> values;
  for (const std::string &entry : names) {
    const size_t bar = entry.find('|');
    const std::string sub = entry.substr(0, bar), name = entry.substr(bar + 1);
    auto value = preftest::GetValue(HKEY_CURRENT_USER, std::string(preftest::kRoot) + "\\" + sub, name);
    values[entry] = value ? value->bytes : std::string();
  }
  return values;
}

// Every stored setting's text, "field" → text.
inline std::map<std::string, std::string> SettingTexts(const TPreferenceFields &fields) {
  std::map<std::string, std::string> texts;
  for (const TPreferenceGroup &group : PreferenceGroups())
    for (const TPreferenceDescriptor &setting : group.settings)
      if (setting.storage == TPreferenceStorage::Stored && setting.kind != TPreferenceKind::PortList)
        texts[setting.field.name] = EncodePreferenceValue(setting, fields);
  return texts;
}

struct THostRecord {
  std::vector<std::string> questions;
  bool answer = true;
  int historiesCleared = 0;
  std::vector<std::pair<std::string, bool>> picks;
  std::optional<TPreferencesDialogHost::TOidPick> pickResult;
};

inline TPreferencesDialogHost RecordingHost(THostRecord &record) {
  TPreferencesDialogHost host;
  host.askYesNo = [&record](const std::string &text) {
    record.questions.push_back(text);
    return record.answer;
  };
  host.clearHistories = [&record] { ++record.historiesCleared; };
  host.pickOid = [&record](const std::string &initial, bool noIndex) {
    record.picks.emplace_back(initial, noIndex);
    return record.pickResult;
  };
  host.nameToOid = [](const std::string &name) {
    return name == "system" ? std::string("1.3.6.1.2.1.1") : "";
  };
  return host;
}

}  // namespace pdtest
