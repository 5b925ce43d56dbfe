// What the MIB helpers (value rendering, node tools, the resolver of
// unloaded modules, the InetAddress table) ask of the rest of the program:
// the preferences they read, with the values a fresh installation has until
// the settings store provides them, and the main window's services: its
// results log, its two module lists, loading a module, refreshing the lists,
// and the objects it owns for the whole run. The program installs its own
// objects at start-up; tests install theirs. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "common/StringList.h"

class TUnloadedMibResolving;
class TInetAddressTypeData;

// The number styles of floating-point texts (the Opaque float preferences).
enum TFloatStyle { fsGeneral, fsExponent, fsFixed, fsNumber, fsCurrency };

// The user's regional number format (LC_NUMERIC and LC_MONETARY), read once.
struct TNumberFormat {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator;
  std::string CurrencySymbol;
  bool CurrencyPrecedes = true;
};
const TNumberFormat &UserNumberFormat();

class IMibPreferences {
 public:
  virtual ~IMibPreferences() = default;

  // "Preferences\Query" "ResolveSyntaxMode": how the syntax column is built
  // (1 base, 2 composed, 3 composed or base, 4 always both, 5 both if
  // different (base), 6 both if different (composed)).
  virtual int ResolveSyntaxMode() const { return 3; }
  // "ResolveValueThroughTextualConvention": octet strings through their
  // convention's DISPLAY-HINT.
  virtual bool ResolveValueThroughTextualConvention() const { return true; }
  // "ResolveValue": the set BITS labels appended to octet strings.
  virtual bool ResolveBindingValue() const { return true; }
  // "ResolveOpaqueAsn1": Opaque values decoded as wrapped floats.
  virtual bool FormatOpaqueResolveAsn1Contents() const { return true; }
  // "ResolveValuePrintExtendedInfo": the raw number or hex after a formatted value.
  virtual bool LogValuePrintExtendedInfo() const { return true; }
  // "Preferences\Arbor" "ShowArborOidNumbers": "(n)" after a resolved name.
  virtual bool ArborShowNameWithLastOidNumber() const { return false; }
  // The other MIB-tree label preferences: the name with its dotted OID, the
  // dotted OID alone.
  virtual bool ArborShowNameWithOid() const { return false; }
  virtual bool ArborShowOids() const { return false; }

  // "Use DISPLAY-HINT formatting".
  virtual bool ResolveValueThroughDisplayHint() const { return true; }
  // The decimal point of DISPLAY-HINT d-N values; the locale's by default.
  virtual std::string FormatDisplayHintDecimalPointChar() const;
  // 1 ASCII or hex, 2 force hex, 3 force ASCII.
  virtual int ResolveOctetsMode() const { return 1; }
  // 1 hex in angle brackets, 2 the marker.
  virtual int ResolveNonPrintableMode() const { return 2; }
  virtual std::string ResolveNonPrintableMarker() const { return "."; }

  // Opaque floats: style, significant digits (precision) and decimals (digits).
  virtual TFloatStyle FormatOpaqueSingleStyle() const { return fsGeneral; }
  virtual int FormatOpaqueSinglePrecision() const { return 7; }
  virtual int FormatOpaqueSingleDigits() const { return 2; }
  virtual TFloatStyle FormatOpaqueDoubleStyle() const { return fsGeneral; }
  virtual int FormatOpaqueDoublePrecision() const { return 15; }
  virtual int FormatOpaqueDoubleDigits() const { return 2; }

  // "Preferences\MIB Tree": the search through registered but unloaded
  // modules ("LogAutoRegisteredMibLookup"), the prompt before it
  // ("...Notify", which the prompt writes back), loading only the first
  // module found ("...LoadFirstOnly") and loading the modules of the
  // longest known part when none resolves ("...LoadPartlyResolved").
  virtual bool LogAutoMibLookup() const { return true; }
  virtual bool LogAutoMibLookupNotify() const { return notify_; }
  virtual void SetLogAutoMibLookupNotify(bool on) { notify_ = on; }
  virtual bool LogAutoMibLookupLoadFirstOnly() const { return true; }
  virtual bool LogAutoMibLookupLoadPartlyResolved() const { return true; }

 private:
  bool notify_ = true;
};

// The kinds of text of the query-results log, each shown in the colour and
// font style the preferences give it.
enum class TResultsRole { NormalText, WindowText, Error, ImportantText, Module };

class IMibMainWindow {
 public:
  virtual ~IMibMainWindow() = default;

  // Appends text to the query-results log without ending the line.
  virtual void MyCWrite2(const std::string &text, TResultsRole role);
  // Writes a line to the query-results log.
  virtual void MyCWriteLn2(const std::string &text, TResultsRole role);

  // The registered modules that are not loaded, and the loaded ones.
  virtual TStringList &RegisteredMibModules() { return registered_; }
  virtual TStringList &LoadedMibModules() { return loaded_; }
  // Whether any registered module is not loaded: asked for every binding a
  // walk writes, so it should not copy the list.
  virtual bool HasRegisteredMibModules() { return !RegisteredMibModules().Empty(); }
  // True while the list view of the registered modules shows its one row
  // "No compiled MIB modules available. Please run Anvil.".
  virtual bool RegisteredMibModulesPlaceholderShown() { return RegisteredMibModules().Empty(); }
  // Loads the module; on success moves its name from the registered to the
  // loaded list (and, when asked, rebuilds the MIB tree).
  virtual bool LoadModule(const std::string &name, bool rebuildTree);
  // Refreshes both lists (RefreshModuleLists), counts the refresh and has
  // the main resolver forget its exclusions and cached module ranges.
  void SpeedButtonRefreshLoadedModulesClick();
  // How many refreshes there were, so that helpers can retry a failed step
  // once per refresh.
  [[nodiscard]] uint64_t ModuleListsGeneration() const { return generation_; }

  // The main window's resolver (whose exclusions every resolver shares) and
  // the program-wide InetAddress table; null while there is none.
  virtual TUnloadedMibResolving *UMibRes() { return nullptr; }
  virtual TInetAddressTypeData *InetAddressTypeData() { return nullptr; }

 protected:
  // Fills both lists afresh from the MIB database (and the main window's
  // list views and module groups).
  virtual void RefreshModuleLists();

 private:
  uint64_t generation_ = 0;
  TStringList registered_;
  TStringList loaded_;
};

// The objects in force; null restores the defaults. The caller keeps the
// object alive while it is installed.
void SetMibPreferences(IMibPreferences *preferences);
IMibPreferences &MibPreferences();
void SetMibMainWindow(IMibMainWindow *mainWindow);
IMibMainWindow &MibMainWindow();
