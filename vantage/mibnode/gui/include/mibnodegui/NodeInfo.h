// The node properties window ("MIB Node Properties"): what the loaded MIB
// modules say about one node, or about one loaded module, as coloured
// read-only text; a module box when several loaded modules define the node;
// copy and print. One long-lived window that the whole program feeds.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "vault/vault.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QTextEdit;
class QToolButton;
class TNodeInfoText;

// The private message that brings the window to the front.
inline constexpr int kNodeInfoBringToFrontMessage = 2365;

// The window's fonts and tab stops as the settings give them: the text and
// fixed fonts (face and point size) when custom fonts are on, and the first
// tab stop in twips when its override is on.
struct TNodeInfoPreferences {
  bool customFonts = false;
  std::string variableFontName;
  int variableFontSize = 12;
  std::string fixedFontName;
  int fixedFontSize = 12;
  bool firstTabOverride = false;
  int firstTabTwips = 2240;
};
[[nodiscard]] const TNodeInfoPreferences &NodeInfoPreferences();
void SetNodeInfoPreferences(const TNodeInfoPreferences &preferences);

class TFormNodeInfo : public QWidget {
 public:
  explicit TFormNodeInfo(QWidget *parent = nullptr);
  ~TFormNodeInfo() override;

  // Shows the node when the window is visible.
  void SetNodeInfoHandle(hVltNode hNode);
  void SetNodeInfoOid(const smiOID &oid);
  // A name, dotted OID, "MODULE.name" or a global convention/trap name.
  void SetNodeInfo(const std::string &sNode);
  void SetNodeInfoModule(const std::string &sModule, bool loadedForTheMoment = false);
  void SetCaption(const std::string &caption);
  void SetFullCaption(const std::string &caption);
  void Clear();

  // Shows the node (the module to select overrides the node's own); false
  // without a node or when its kind cannot be read.
  bool PrintMibNodeInfo(hVltNode node, const std::string &module = {});
  // Prints the text on the printer (numbered pages with a header and footer).
  void Print(QPrinter &printer);
  // Posts the bring-to-front message to the window.
  void PostBringToFront();

  [[nodiscard]] bool SmartUpdate() const;
  [[nodiscard]] bool BringToFront() const;
  [[nodiscard]] QTextEdit *Text() const { return MibProp1; }
  [[nodiscard]] QComboBox *Modules() const { return ComboBoxModules; }
  // The node shown, found again by its module and name when a module was
  // unloaded since (null when it is no longer loaded).
  hVltNode CurrentNode();
  void ComboBoxModulesChange();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void Render(const TNodeInfoText &text);
  void FillModules(const std::vector<std::string> &modules, const std::string &select);
  void SpeedButtonPrintClick();
  void ReadRegIni();
  void WriteRegIni();

  hVltNode m_hCurrentNode = nullptr;
  // How the node shown is found again ("MODULE.name", or with the marker of
  // its kind), and the module unloads counted when it was found.
  std::string m_sCurrentNodeText;
  uint64_t m_currentNodeUnloads = 0;
  std::string m_sShownModule;
  bool bDisableComboBoxModulesChangeEvent = false;
  QToolButton *SpeedButtonPrint = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QCheckBox *SmartUpdateBox = nullptr;
  QCheckBox *BringToFrontBox = nullptr;
  QLabel *LabelModule = nullptr;
  QComboBox *ComboBoxModules = nullptr;
  QTextEdit *MibProp1 = nullptr;
  QMenu *CopyPasteNodeInfoPopupMenu = nullptr;
};

// The program's node properties window, from CreateFormNodeInfo (at
// start-up) to DestroyFormNodeInfo; null outside that time. It is built the
// first time it is asked for.
TFormNodeInfo *FormNodeInfo();
// The window when it has been built, else null (builds nothing).
TFormNodeInfo *BuiltFormNodeInfo();
void CreateFormNodeInfo();
void DestroyFormNodeInfo();
