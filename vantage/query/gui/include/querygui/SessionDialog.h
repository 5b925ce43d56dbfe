// TFormSessionDlg: the modal "Properties" dialog of one stored agent
// profile. It loads the profile file into a working copy, lets the user edit
// it page by page (a tree of pages beside the page shown) and on OK writes
// the profile back into the same file. Every page is a record of hooks the
// frame calls when the dialog is shown, a page is entered or left, OK or
// Default is pressed and the dialog goes.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"
#include "query/AgentProfile.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class TKxCheckGroupBox;
class TKxTreeView;

// One page of the dialog.
struct TTabSheetRecord {
  std::string TabSheetName;     // the text of its tree node
  std::string TabSheetCaption;  // the caption above the page
  QWidget *TabSheet = nullptr;  // the page; the dialog owns it once set
  std::function<void(int slot)> OnReadRegIni;
  std::function<void(int slot)> OnWriteRegIni;
  std::function<void(int slot)> OnInitialize;
  std::function<void()> OnEnter;              // loads the page from the profile
  std::function<bool()> OnLeave;              // checks the page and stores it; false keeps it current
  std::function<void()> OnApply;              // every page, on OK
  std::function<void()> OnDefault;            // the current page, by Default
  kx::qt::TreeItem Node = kx::qt::kTreeNone;  // the node showing it, if any
};

class TFormSessionsDlg;

// The agent profiles window's Properties command: the dialog for the
// profile file, modal over the window; true for OK with the name it holds
// then.
bool ShowSessionPropertiesDialog(TFormSessionsDlg &owner, const std::string &profileName,
                                 const std::string &fileName, std::string &newProfileName);

class TFormSessionDlg : public QDialog {
 public:
  enum TPageSlot {
    psGeneral = 1,
    psSnmpV1 = 2,
    psSnmpV2c = 3,
    psSnmpV3 = 4,
    psTls = 5,
    psGetBulk = 7,
    psRetransmits = 8,
    psModules = 9,
    kPageSlots = 11
  };
  // The protocol kinds the protocol list carries.
  enum TProtocolKind { pkSnmpV1 = 0, pkSnmpV2c = 1, pkSnmpV3Usm = 2, pkSnmpV3Tsm = 3 };

  // Fills the SNMPv3 and TLS/DTLS slots (psSnmpV3, psTls) with their pages
  // and hooks through SetPage; called while the dialog is shown, before any
  // page hook runs. Without one both slots show an empty page.
  using SecurityPagesInstaller = std::function<void(TFormSessionDlg &dialog)>;
  static void SetSecurityPagesInstaller(SecurityPagesInstaller installer);
  // The engine's level of support as SnmpStartup gives it; replaceable for
  // tests.
  static void SetEngineLevelForTesting(int level);

  explicit TFormSessionDlg(QWidget *owner = nullptr);
  ~TFormSessionDlg() override;

  // Writes a new name into a profile file without loading it as a profile:
  // the name and the three times change, nothing else; false, with the file
  // untouched, for a missing or wrong file.
  [[nodiscard]] static bool RenameAgentProfileXml3(const std::string &sFileName,
                                                   const std::string &sNewAgentProfileName);

  // ---- what the caller sets and reads ----
  void SetsFileName(const std::string &name) { FAgentProfile->sFFileName = name; }
  [[nodiscard]] std::string sFileName() const { return FAgentProfile->sFFileName; }
  void SetsProfileName(const std::string &name) { FAgentProfile->sFAgentProfileName = name; }
  [[nodiscard]] std::string sProfileName() const { return FAgentProfile->sFAgentProfileName; }
  // The working copy the pages edit.
  [[nodiscard]] TAgentProfile &Profile() { return *FAgentProfile; }

  // ---- the page table ----
  // Puts a page into its slot; its sheet joins the page control.
  void SetPage(int slot, TTabSheetRecord record);
  [[nodiscard]] const TTabSheetRecord &Page(int slot) const {
    return FTabSheetPages.at(static_cast<size_t>(slot));
  }
  [[nodiscard]] int ActivePage() const { return activePage_; }
  // Makes the node's page current, as a click on it does; false when the
  // page left refused.
  bool SelectNode(kx::qt::TreeItem node);
  // The tree's texts in order, two blanks per level.
  [[nodiscard]] std::vector<std::string> TreeTexts() const;
  [[nodiscard]] kx::qt::TreeItem NodeNamed(const std::string &text) const;
  [[nodiscard]] QString CaptionText() const;

  // ---- the buttons ----
  void OKBtnClick();
  void DefaultClick();
  void CancelBtnClick();
  void ButtonAddModulesClick();
  void ButtonDeleteModulesClick();

  // ---- controls, for the tests and pictures ----
  [[nodiscard]] QLineEdit *NameEdit() const { return EditSessionName; }
  [[nodiscard]] QComboBox *AddressBox() const { return ComboBoxSessionNameAgentAddress; }
  [[nodiscard]] QComboBox *PortBox() const { return ComboBoxSessionNamePort; }
  [[nodiscard]] QComboBox *TransportBox() const { return ComboBoxSessionNameTransport; }
  [[nodiscard]] QComboBox *ProtocolBox() const { return ComboBoxSessionNameProtocol; }
  [[nodiscard]] QComboBox *ReadCommunityBox(int slot) const;
  [[nodiscard]] QComboBox *SetCommunityBox(int slot) const;
  [[nodiscard]] TKxCheckGroupBox *UseGetBulkGroup() const { return KxCheckGroupBoxSessionGetBulkUseGetBulk; }
  [[nodiscard]] QLineEdit *NonRepeatersEdit() const { return EditSessionGetBulkNonRepeaters; }
  [[nodiscard]] QLineEdit *MaxRepetitionsEdit() const { return EditSessionGetBulkMaxRepetitions; }
  [[nodiscard]] QLineEdit *TimeoutEdit() const { return EditSessionRetransmitsTimeout; }
  [[nodiscard]] QLineEdit *RetransmitsEdit() const { return EditSessionRetransmitsRetransmits; }
  [[nodiscard]] QLabel *RetransmitsLabel() const { return LabelRetransmits; }
  [[nodiscard]] TKxCheckGroupBox *LoadModulesGroup() const { return KxCheckGroupBoxSessionModules; }
  [[nodiscard]] QCheckBox *KeepModulesBox() const { return CheckBoxSessionModulesKeepLoadedModules; }
  [[nodiscard]] QTreeWidget *ModulesList() const { return KxListViewSessionModules; }
  [[nodiscard]] TKxTreeView *Tree() const { return TreeViewPreferences; }
  [[nodiscard]] QPushButton *OkButton() const { return OKBtn; }
  [[nodiscard]] QPushButton *DefaultButton() const { return ButtonDefault; }
  [[nodiscard]] QPushButton *CancelButton() const { return CancelBtn; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void CreateControls();
  QWidget *CreateGeneralSheet();
  QWidget *CreateCommunitySheet(int slot);
  QWidget *CreateGetBulkSheet();
  QWidget *CreateRetransmitsSheet();
  QWidget *CreateModulesSheet();
  void FillPageTable();
  void BuildTree();
  void FormShow();
  void RunForEveryPage(std::function<void(int slot)> TTabSheetRecord::*hook);
  void ComboBoxSessionNameProtocolChange();
  void TreeViewPreferencesChange(kx::qt::TreeItem node);
  // Puts the tree's current row and selection on the node of the page shown.
  void HighlightActiveNode();
  void ShowNodePage(kx::qt::TreeItem node, int slot);
  // Parses a number field as the pages do: false (with the message, unless
  // the field is empty) when it is no number.
  bool ParseNumber(const QLineEdit *edit, uint32_t *value, const char *message);
  void ShowError(const QString &text);
  void AddModuleItem(const std::string &name, bool checked);

  // General page.
  void GeneralInitialize();
  void GeneralEnter();
  bool GeneralLeave();

  std::unique_ptr<TAgentProfile> FAgentProfile;
  std::array<TTabSheetRecord, kPageSlots> FTabSheetPages;
  kx::qt::TreeItem FTabSheetName = kx::qt::kTreeNone, FTabSheetProtocol = kx::qt::kTreeNone,
                   FTabSheetGetBulk = kx::qt::kTreeNone, FTabSheetRetransmits = kx::qt::kTreeNone,
                   FTabSheetModules = kx::qt::kTreeNone;
  bool bFSnmpV3Supported = false;
  bool bFSnmpV3TsmSupported = false;
  bool bDialogInitialized = false;
  bool shown_ = false;
  bool reverting_ = false;
  int activePage_ = 0;
  kx::qt::TreeItem activeNode_ = kx::qt::kTreeNone;

  QTabWidget *PageControl1 = nullptr;
  TKxTreeView *TreeViewPreferences = nullptr;
  std::unique_ptr<kx::qt::TreeModel> treeModel_;
  QLabel *PanelTabSheetCaption = nullptr;
  QStackedWidget *SessionControl = nullptr;
  QPushButton *OKBtn = nullptr, *ButtonDefault = nullptr, *CancelBtn = nullptr;
  QLineEdit *EditSessionName = nullptr;
  QComboBox *ComboBoxSessionNameAgentAddress = nullptr, *ComboBoxSessionNamePort = nullptr,
            *ComboBoxSessionNameTransport = nullptr, *ComboBoxSessionNameProtocol = nullptr;
  QComboBox *ComboBoxSessionSnmpV1ReadCommunity = nullptr, *ComboBoxSessionSnmpV1SetCommunity = nullptr,
            *ComboBoxSessionSnmpV2cReadCommunity = nullptr, *ComboBoxSessionSnmpV2cSetCommunity = nullptr;
  TKxCheckGroupBox *KxCheckGroupBoxSessionGetBulkUseGetBulk = nullptr;
  QLineEdit *EditSessionGetBulkNonRepeaters = nullptr, *EditSessionGetBulkMaxRepetitions = nullptr;
  QLineEdit *EditSessionRetransmitsTimeout = nullptr, *EditSessionRetransmitsRetransmits = nullptr;
  QLabel *LabelRetransmits = nullptr;
  TKxCheckGroupBox *KxCheckGroupBoxSessionModules = nullptr;
  QCheckBox *CheckBoxSessionModulesKeepLoadedModules = nullptr;
  QTreeWidget *KxListViewSessionModules = nullptr;
  kx::qt::ImageList mibImages_;
};
