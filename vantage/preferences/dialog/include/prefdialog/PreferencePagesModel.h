// The preferences dialog's pages without their widgets: the thirty pages of
// the page tree, the controls of every page with the setting each edits,
// and the five operations of each settings group on those controls (fill
// from the settings, apply with the number checks, the Default values) with
// the rules that enable controls. The dialog's widgets bind to it; tests
// drive it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "preferences/PreferenceFields.h"
#include "preferences/PreferenceTypes.h"

class TPreferencesDlg;
class IPreferencesEnvironment;

// One page of the tree: node text, parent node text, tab caption, caption
// bar text and the settings group its "&Default" resets (empty: none).
struct TTabSheetRecord {
  const char *TabSheetName;
  const char *Under;
  const char *TabSheetCaption;
  const char *CaptionBar;
  const char *Group;
};
// The pages in the order of the tree.
[[nodiscard]] std::span<const TTabSheetRecord> PreferencePages();
[[nodiscard]] const TTabSheetRecord *PreferencePageByTab(const std::string &tab);

enum class TPageControlKind : uint8_t {
  Check,   // a check box, radio-less: checked
  Text,    // an edit: text
  Number,  // an edit holding an unsigned 32-bit number, checked on apply: text
  Spin,    // an edit with an up-down in [minimum, maximum]: number
  Radio,   // a set of radio buttons: number is the chosen code
  Combo,   // a drop-down list: number is the chosen code, -1 none
  Color,   // a colour button: number is the colour
  Label    // text shown only
};

struct TChoice {
  const char *caption;
  int32_t code;
};

// A control is enabled while every condition holds: the control named has
// the value (a check box 1 when checked).
struct TCondition {
  const char *id = nullptr;
  int32_t value = 1;
};

struct TPageControlSpec {
  const char *id;     // unique; the field's name for a control bound to one field
  const char *page;   // tab caption of the page it sits on
  const char *group;  // settings group that fills, applies and resets it
  TPageControlKind kind;
  const char *caption;  // the control's caption
  double defaultNumber = 0;
  const char *defaultText = "";
  std::span<const TChoice> choices = {};
  TCondition enabledIf[2] = {};
  int32_t minimum = 0, maximum = 0;        // Spin range
  const char *invalidMessage = nullptr;    // Number: the message of a bad number
  int32_t fallback = 0;                    // Combo: stored with no selection, shown for an unknown code
  bool keepOnDefault = false;              // "&Default" leaves it as it is
  const char *alsoGroup = nullptr;         // a second group that fills, applies and resets it
  const char *alsoDefaultGroup = nullptr;  // a group whose "&Default" also resets it
  const char *suffix = nullptr;            // Spin: the text after the number box
  const char *frame = nullptr;             // caption of the group box it sits in on its page
  bool onChoiceLine = false;               // Spin: sits on the line of the radio choice enabledIf[0] names
};
[[nodiscard]] std::span<const TPageControlSpec> PreferenceControls();
[[nodiscard]] const TPageControlSpec *PreferenceControl(const std::string &id);

// What a control shows.
struct TControlState {
  bool checked = false;
  int32_t number = 0;
  std::string text;
  // Combo boxes whose entries are made when filled (binding interfaces).
  std::vector<TChoice> items;
  std::vector<std::string> itemTexts;
  bool blue = false;  // a status text drawn in blue
  int image = -1;     // a status light (0 red, 1 yellow, 2 green, 3 grey)
};

// The dialog's questions and the work other windows do for it.
struct TPreferencesDialogHost {
  // A Yes/No warning box; true for Yes.
  std::function<bool(const std::string &text)> askYesNo;
  // Empties the six drop-down histories (keeping their current texts).
  std::function<void()> clearHistories;
  // The OID picker: the initial OID and whether index discovery and the
  // instance suffix are off; the chosen OID and index, nullopt when closed
  // without OK.
  struct TOidPick {
    std::string sFOid;
    std::string sFIndex;
  };
  std::function<std::optional<TOidPick>(const std::string &initialOid, bool noIndexDiscovery)> pickOid;
  // A MIB name (or dotted OID) as a dotted OID; empty when unknown.
  std::function<std::string(const std::string &name)> nameToOid;
  // The query-results font dialog (minimum size 6); false when cancelled.
  std::function<bool(TPreferenceFont &font)> chooseFont;
  // The port list's preview of the alternate row colour.
  std::function<void(bool enabled, TColor color)> previewAlternateRows;
  // The screen's colour count (the theme page).
  int64_t screenColors = 1ll << 24;
};

class TPreferencePagesModel {
 public:
  TPreferencePagesModel(TPreferencesDlg &store, TPreferencesDialogHost host);

  [[nodiscard]] const TControlState &State(const std::string &id) const;
  [[nodiscard]] bool Enabled(const std::string &id) const;
  // Changing a control runs its handler (enable rules follow by themselves).
  void SetChecked(const std::string &id, bool checked);
  void SetText(const std::string &id, const std::string &text);
  void SetNumber(const std::string &id, int32_t number);

  // The group operations on the controls.
  void SettingsToDialog(const std::string &group);
  // Returns the messages shown (one per field that did not parse).
  void DialogToSettings(const std::string &group);
  void DefaultsToDialog(const std::string &group);
  // Every group, in the dialog's orders.
  void FillAll();
  void ApplyAll();
  // The "&Default" button on a page (tab caption).
  void DefaultPage(const std::string &tab);

  // Page handlers.
  void RefreshDateTimePreview();
  // The entry counts of the two assigned-number tables.
  void RefreshCounts();
  void ClearAllCombos();
  void SelectOid(int tag);
  void SelectQueryResultsFont();
  void SelectNodeInfoFont(bool fixed);
  // Something changed that other controls show (labels, counts).
  std::function<void(const std::string &id)> onChanged;
  // The caption of a page's controls changed (repaint everything).
  std::function<void()> onRefreshAll;

  [[nodiscard]] TPreferencesDlg &Store() const { return store_; }
  [[nodiscard]] TPreferencesDialogHost &Host() { return host_; }
  // The font label texts ("name, size").
  [[nodiscard]] static std::string FontLabel(const TPreferenceFont &font);

 private:
  void FillControl(const TPageControlSpec &spec);
  void ApplyControl(const TPageControlSpec &spec);
  void DefaultControl(const TPageControlSpec &spec);
  void FillCustom(const std::string &group);
  void ApplyCustom(const std::string &group);
  void DefaultCustom(const std::string &group);
  void FillTransport();
  void Changed(const std::string &id);
  [[nodiscard]] bool InGroup(const TPageControlSpec &spec, const std::string &group) const;
  TControlState &Mutable(const std::string &id);

  TPreferencesDlg &store_;
  TPreferencesDialogHost host_;
  std::map<std::string, TControlState> states_;
};
