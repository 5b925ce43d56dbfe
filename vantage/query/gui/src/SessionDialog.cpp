// The agent profile properties dialog: the page frame with its tree, the
// pages General, SNMPv1, SNMPv2c, Get-Bulk, Retransmits and MIB Modules,
// the protocol switch that changes the protocol node's page, and the
// renaming of a profile file in place.
#include "querygui/SessionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>

#include "common/ValueRendering.h"
#include "conduit/conduit.h"
#include "kxqt/MessageBox.h"
#include "platform/text.h"
#include "querygui/SelectMibModules.h"
#include "querygui/SessionsDialog.h"
#include "snmpvalues/TimeStamps.h"
#include "snmpvalues/XmlAccess.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

// Edits one agent profile in a dialog whose tree chooses the page shown. Each page is a record of
// hooks: OnEnter fills its fields from the dialog's FAgentProfile, OnLeave checks them and stores
// them back, and a refusal keeps the page. OK leaves the active page, runs the OnApply hooks and
// saves the file. FormShow has a fixed order of loading the profile, filling the page table,
// letting the installer replace pages, building the tree and running the hooks. The protocol box
// reuses a single tree node for four page slots. Renaming a profile file works on its XML
// directly, without the dialog.
constexpr char kSessionCaption[] = "Korinex Vantage";
constexpr int kModuleImage = 16;
// The characters a profile name cannot hold (it names a file).
constexpr char kForbiddenNameChars[] = "\\/:*?\"<>|";
// Tells "no override" apart from a level of 0, which is a valid answer meaning that the engine did
// not start.
constexpr int kUnsetEngineLevel = -1;

int gEngineLevelForTesting = kUnsetEngineLevel;

TFormSessionDlg::SecurityPagesInstaller &Installer() {
  // A static inside the function exists from its first use on, so an installer may be registered
  // at any time during start-up, whatever the order in which other statics are built.
  static TFormSessionDlg::SecurityPagesInstaller installer;
  return installer;
}

// The engine's level of support (4 and up offers SNMPv3).
int EngineLevel() {
  // An override answers without starting the engine at all.
  if (gEngineLevelForTesting != kUnsetEngineLevel) return gEngineLevelForTesting;
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  // The engine is the program's: once started it stays (a cleanup here
  // would close every session of the program).
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) return 0;
  // A failed start has returned 0 above, which is below 4 and therefore leaves SNMPv3 out of the
  // protocol box.
  return static_cast<int>(level);
}

std::string S(const QString &text) {
  return text.toStdString();
}

QComboBox *EditableBox(QWidget *parent) {
  auto *box = new QComboBox(parent);
  // The box has to be editable first, because the completer belongs to its edit field. Without a
  // completer a typed address or community is not extended to a similar entry, and NoInsert keeps
  // Enter from adding the text to the list.
  box->setEditable(true);
  box->setCompleter(nullptr);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

// A page with its texts and sheet and no hooks yet.
TTabSheetRecord Record(const char *name, const char *caption, QWidget *sheet) {
  // The hooks stay empty, and an empty std::function must not be called; each place that runs a
  // hook tests it first.
  TTabSheetRecord record;
  record.TabSheetName = name;
  record.TabSheetCaption = caption;
  record.TabSheet = sheet;
  return record;
}

// Removes the text nodes that only lay the file out (blanks and line
// breaks between elements), which saving lays out anew.
void DropLayoutText(HQUILLDOC doc, HQUILLNODE element) {
  // The nodes are gathered first and removed after the walk, because the walk steps from a child
  // to its next sibling and a removed child could no longer lead on.
  std::vector<HQUILLNODE> layout;
  for (HQUILLNODE child = QuillGetFirstChild(doc, element); child; child = QuillGetNextSibling(doc, child)) {
    const WORD type = QuillGetNodeType(doc, child);
    if (type == QUILL_ELEMENT_NODE) {
      DropLayoutText(doc, child);
    } else if (type == QUILL_TEXT_NODE) {
      char text[256];
      int capacity = sizeof text;
      if (QuillGetNodeTextContentA(doc, child, text, &capacity) == 1 &&
          std::string_view(text).find_first_not_of(" \t\r\n") == std::string_view::npos)
        layout.push_back(child);
    }
  }
  // Nested elements were cleared by the recursion; this removes the layout nodes directly below
  // this element.
  for (HQUILLNODE node : layout) (void)QuillRemoveNode(doc, node);
}

std::u16string U16(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}

}  // namespace

void TFormSessionDlg::SetSecurityPagesInstaller(SecurityPagesInstaller installer) {
  // One installer serves the whole program. A later call replaces it, and dialogs shown from then
  // on use the new one.
  Installer() = std::move(installer);
}

void TFormSessionDlg::SetEngineLevelForTesting(int level) {
  // Passing -1 lifts the override again.
  gEngineLevelForTesting = level;
}

TFormSessionDlg::TFormSessionDlg(QWidget *owner)
    : QDialog(owner), FAgentProfile(std::make_unique<TAgentProfile>()) {
  CreateControls();
  ScaleFormToScreenDpi(this, false);
  // The flags are set here and read by GeneralInitialize on the first show, when the protocol box
  // is filled. A level of 3 offers SNMPv1 and SNMPv2c, a level of 4 adds both SNMPv3 entries.
  if (EngineLevel() >= 4) {
    bFSnmpV3Supported = true;
    bFSnmpV3TsmSupported = true;
  }
}

TFormSessionDlg::~TFormSessionDlg() {
  // The pages get their hooks in FormShow, so a dialog that was never shown has nothing to store.
  // The hooks still find their widgets, because the child widgets are deleted after this body has
  // run.
  if (shown_) RunForEveryPage(&TTabSheetRecord::OnWriteRegIni);
}

// ---- controls -------------------------------------------------------------------

void TFormSessionDlg::CreateControls() {
  RegisterVantageImages();
  (void)LoadImageListFromResource(mibImages_, "MIB_IMAGE_LIST_MODERN", clOlive);
  auto *top = new QVBoxLayout(this);
  auto *body = new QHBoxLayout;
  PageControl1 = new QTabWidget(this);
  TreeViewPreferences = new TKxTreeView(PageControl1);
  treeModel_ = std::make_unique<kx::qt::TreeModel>();
  // The model has to be set before the selection signal is connected below, since the connection
  // is made to the selection model that belongs to it.
  TreeViewPreferences->SetTreeModel(treeModel_.get());
  TreeViewPreferences->setHeaderHidden(true);
  TreeViewPreferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeViewPreferences->setSelectionBehavior(QAbstractItemView::SelectRows);
  PageControl1->addTab(TreeViewPreferences, "Properties");
  PageControl1->setFixedWidth(180);
  body->addWidget(PageControl1);

  auto *right = new QVBoxLayout;
  PanelTabSheetCaption = new QLabel(this);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  PanelTabSheetCaption->setFont(bold);
  PanelTabSheetCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PanelTabSheetCaption->setFrameShape(QFrame::StyledPanel);
  PanelTabSheetCaption->setMinimumHeight(28);
  right->addWidget(PanelTabSheetCaption);
  SessionControl = new QStackedWidget(this);
  SessionControl->setMinimumSize(400, 300);
  right->addWidget(SessionControl, 1);
  body->addLayout(right, 1);
  top->addLayout(body, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKBtn = new QPushButton("&OK", this);
  OKBtn->setDefault(true);
  ButtonDefault = new QPushButton("&Default", this);
  CancelBtn = new QPushButton("&Cancel", this);
  for (QPushButton *b : {OKBtn, ButtonDefault, CancelBtn}) buttons->addWidget(b);
  top->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { DefaultClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(TreeViewPreferences->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) {
            // While the code itself moves the selection, reverting_ is set, and the change must
            // not be taken for a choice of the user.
            if (!reverting_) (void)SelectNode(treeModel_->ItemOf(current));
          });
}

QWidget *TFormSessionDlg::CreateGeneralSheet() {
  // The sheet has no parent yet; SetPage adds it to SessionControl, which takes it over.
  auto *sheet = new QWidget;
  auto *form = new QFormLayout(sheet);
  EditSessionName = new QLineEdit(sheet);
  ComboBoxSessionNameAgentAddress = EditableBox(sheet);
  ComboBoxSessionNamePort = EditableBox(sheet);
  ComboBoxSessionNameTransport = new QComboBox(sheet);
  ComboBoxSessionNameProtocol = new QComboBox(sheet);
  form->addRow("Name", EditSessionName);
  form->addRow("Agent address", ComboBoxSessionNameAgentAddress);
  form->addRow("Port", ComboBoxSessionNamePort);
  form->addRow("Transport", ComboBoxSessionNameTransport);
  form->addRow("Protocol", ComboBoxSessionNameProtocol);
  connect(ComboBoxSessionNameProtocol, &QComboBox::currentIndexChanged, this,
          [this] { ComboBoxSessionNameProtocolChange(); });
  // The transport box shares the handler of the protocol box, so the handler must block this
  // signal while it rewrites the transport entries.
  connect(ComboBoxSessionNameTransport, &QComboBox::currentIndexChanged, this,
          [this] { ComboBoxSessionNameProtocolChange(); });
  return sheet;
}

QWidget *TFormSessionDlg::CreateCommunitySheet(int slot) {
  auto *sheet = new QWidget;
  auto *form = new QFormLayout(sheet);
  QComboBox *read = EditableBox(sheet);
  QComboBox *set = EditableBox(sheet);
  form->addRow("Read community", read);
  form->addRow("Set community", set);
  // The slot decides which pair of members is set, so the method has to run once for each of the
  // two slots before ReadCommunityBox and SetCommunityBox are used.
  if (slot == psSnmpV1) {
    ComboBoxSessionSnmpV1ReadCommunity = read;
    ComboBoxSessionSnmpV1SetCommunity = set;
  } else {
    ComboBoxSessionSnmpV2cReadCommunity = read;
    ComboBoxSessionSnmpV2cSetCommunity = set;
  }
  return sheet;
}

QWidget *TFormSessionDlg::CreateGetBulkSheet() {
  auto *sheet = new QWidget;
  auto *layout = new QVBoxLayout(sheet);
  KxCheckGroupBoxSessionGetBulkUseGetBulk = new TKxCheckGroupBox("Use Get-Bulk ", sheet);
  auto *form = new QFormLayout(KxCheckGroupBoxSessionGetBulkUseGetBulk);
  form->setContentsMargins(12, 24, 12, 12);
  EditSessionGetBulkNonRepeaters = new QLineEdit(KxCheckGroupBoxSessionGetBulkUseGetBulk);
  EditSessionGetBulkMaxRepetitions = new QLineEdit(KxCheckGroupBoxSessionGetBulkUseGetBulk);
  form->addRow("Non-repeaters", EditSessionGetBulkNonRepeaters);
  form->addRow("Max-repetitions", EditSessionGetBulkMaxRepetitions);
  KxCheckGroupBoxSessionGetBulkUseGetBulk->Loaded();
  layout->addWidget(KxCheckGroupBoxSessionGetBulkUseGetBulk);
  layout->addStretch(1);
  return sheet;
}

QWidget *TFormSessionDlg::CreateRetransmitsSheet() {
  auto *sheet = new QWidget;
  auto *grid = new QGridLayout(sheet);
  EditSessionRetransmitsTimeout = new QLineEdit(sheet);
  EditSessionRetransmitsRetransmits = new QLineEdit(sheet);
  LabelRetransmits = new QLabel("Retransmits", sheet);
  grid->addWidget(new QLabel("Timeout [s]", sheet), 0, 0);
  grid->addWidget(EditSessionRetransmitsTimeout, 0, 1);
  grid->addWidget(LabelRetransmits, 1, 0);
  grid->addWidget(EditSessionRetransmitsRetransmits, 1, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  return sheet;
}

QWidget *TFormSessionDlg::CreateModulesSheet() {
  auto *sheet = new QWidget;
  auto *layout = new QVBoxLayout(sheet);
  KxCheckGroupBoxSessionModules = new TKxCheckGroupBox("Load MIB Modules ", sheet);
  auto *inner = new QVBoxLayout(KxCheckGroupBoxSessionModules);
  inner->setContentsMargins(12, 24, 12, 12);
  CheckBoxSessionModulesKeepLoadedModules =
      new QCheckBox("Keep loaded modules", KxCheckGroupBoxSessionModules);
  inner->addWidget(CheckBoxSessionModulesKeepLoadedModules);
  KxCheckGroupBoxSessionModules->Loaded();
  layout->addWidget(KxCheckGroupBoxSessionModules);
  KxListViewSessionModules = new QTreeWidget(sheet);
  KxListViewSessionModules->setHeaderLabels({"Modules"});
  // The modules form a plain list shown in a tree widget, hence no room for branch signs.
  KxListViewSessionModules->setRootIsDecorated(false);
  KxListViewSessionModules->setSelectionMode(QAbstractItemView::ExtendedSelection);
  KxListViewSessionModules->setSelectionBehavior(QAbstractItemView::SelectRows);
  KxListViewSessionModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KxListViewSessionModules->setAlternatingRowColors(true);
  layout->addWidget(KxListViewSessionModules, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *add = new QPushButton("Add", sheet);
  auto *remove = new QPushButton("Delete", sheet);
  buttons->addWidget(add);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { ButtonAddModulesClick(); });
  connect(remove, &QPushButton::clicked, this, [this] { ButtonDeleteModulesClick(); });
  return sheet;
}

QComboBox *TFormSessionDlg::ReadCommunityBox(int slot) const {
  // Any slot other than psSnmpV1 gets the SNMPv2c box.
  return slot == psSnmpV1 ? ComboBoxSessionSnmpV1ReadCommunity : ComboBoxSessionSnmpV2cReadCommunity;
}

QComboBox *TFormSessionDlg::SetCommunityBox(int slot) const {
  return slot == psSnmpV1 ? ComboBoxSessionSnmpV1SetCommunity : ComboBoxSessionSnmpV2cSetCommunity;
}

// ---- the page table and the tree -----------------------------------------------------

void TFormSessionDlg::SetPage(int slot, TTabSheetRecord record) {
  // An invalid slot throws here instead of writing beyond the table.
  TTabSheetRecord &page = FTabSheetPages.at(static_cast<size_t>(slot));
  // A page that is replaced gives up its old sheet. The deletion waits for the event loop, so it
  // is harmless to events still under way for that sheet.
  if (page.TabSheet && page.TabSheet != record.TabSheet) {
    SessionControl->removeWidget(page.TabSheet);
    page.TabSheet->deleteLater();
  }
  // A record without a sheet gets an empty widget, so each slot that was set has something to
  // show.
  if (!record.TabSheet) record.TabSheet = new QWidget;
  if (SessionControl->indexOf(record.TabSheet) < 0) SessionControl->addWidget(record.TabSheet);
  // The tree node belongs to the slot and not to the record, so replacing a page keeps its place
  // in the tree.
  record.Node = page.Node;
  page = std::move(record);
}

// Sets the seven page slots used by the dialog, with their hooks. It has to run before the
// installer, which may replace pages set here, and before BuildTree, which stores the nodes in the
// records.
void TFormSessionDlg::FillPageTable() {
  TTabSheetRecord general = Record("General", "General Properties", CreateGeneralSheet());
  general.OnInitialize = [this](int) { GeneralInitialize(); };
  general.OnEnter = [this] { GeneralEnter(); };
  general.OnLeave = [this] { return GeneralLeave(); };
  SetPage(psGeneral, std::move(general));

  for (int slot : {psSnmpV1, psSnmpV2c}) {
    // Both community pages come from one loop, and the boxes are captured by value because the
    // loop variables are gone when the hooks run.
    const bool v1 = slot == psSnmpV1;
    TTabSheetRecord page = Record(v1 ? "SNMPv1" : "SNMPv2c", v1 ? "SNMPv1 Properties" : "SNMPv2c Properties",
                                  CreateCommunitySheet(slot));
    QComboBox *read = ReadCommunityBox(slot);
    QComboBox *set = SetCommunityBox(slot);
    page.OnInitialize = [read, set](int) {
      read->clear();
      set->clear();
    };
    page.OnEnter = [this, read, set] {
      read->setEditText(Q(FAgentProfile->sFCommunity));
      set->setEditText(Q(FAgentProfile->sFSetCommunity));
    };
    page.OnLeave = [this, read, set] {
      // The two pages share the profile's communities, so a text typed for SNMPv1 shows up on the
      // SNMPv2c page after a switch of protocol.
      FAgentProfile->sFCommunity = S(read->currentText());
      FAgentProfile->sFSetCommunity = S(set->currentText());
      return true;
    };
    page.OnDefault = [read, set] {
      read->setEditText("public");
      set->setEditText("private");
    };
    SetPage(slot, std::move(page));
  }

  // The two SNMPv3 slots start as empty sheets without hooks. Their names are needed all the same,
  // as the protocol node takes its text from them.
  SetPage(psSnmpV3, Record("SNMPv3", "SNMPv3 Properties", nullptr));
  SetPage(psTls, Record("TLS/DTLS", "SNMPv3 TSM (TLS/DTLS) Properties", nullptr));

  TTabSheetRecord bulk = Record("Get-Bulk", "Get-Bulk Properties", CreateGetBulkSheet());
  bulk.OnInitialize = [this](int) {
    EditSessionGetBulkNonRepeaters->setText("0");
    EditSessionGetBulkMaxRepetitions->setText("10");
    KxCheckGroupBoxSessionGetBulkUseGetBulk->SetChecked(false);
  };
  bulk.OnEnter = [this] {
    EditSessionGetBulkNonRepeaters->setText(QString::number(FAgentProfile->dwFNonRepeaters));
    EditSessionGetBulkMaxRepetitions->setText(QString::number(FAgentProfile->dwFMaxRepetitions));
    KxCheckGroupBoxSessionGetBulkUseGetBulk->SetChecked(FAgentProfile->bFUseGetBulk);
  };
  bulk.OnLeave = [this] {
    // The numbers are checked even when the group box is not ticked, and the tick is stored after
    // both have passed.
    if (!ParseNumber(EditSessionGetBulkNonRepeaters, &FAgentProfile->dwFNonRepeaters,
                     "Invalid non-repeaters value"))
      return false;
    if (!ParseNumber(EditSessionGetBulkMaxRepetitions, &FAgentProfile->dwFMaxRepetitions,
                     "Invalid max-repetitions value"))
      return false;
    FAgentProfile->bFUseGetBulk = KxCheckGroupBoxSessionGetBulkUseGetBulk->Checked();
    return true;
  };
  // The button ticks Get-Bulk, unlike the first filling in OnInitialize, which leaves it off; the
  // two numbers are the same in both.
  bulk.OnDefault = [this] {
    EditSessionGetBulkNonRepeaters->setText("0");
    EditSessionGetBulkMaxRepetitions->setText("10");
    KxCheckGroupBoxSessionGetBulkUseGetBulk->SetChecked(true);
  };
  SetPage(psGetBulk, std::move(bulk));

  TTabSheetRecord retransmits =
      Record("Retransmits", "Timeout And Retransmit Properties", CreateRetransmitsSheet());
  retransmits.OnInitialize = [this](int) {
    EditSessionRetransmitsTimeout->setText("5");
    EditSessionRetransmitsRetransmits->setText("4");
  };
  retransmits.OnDefault = [this] {
    EditSessionRetransmitsTimeout->setText("5");
    EditSessionRetransmitsRetransmits->setText("4");
  };
  // This runs at each visit, so a transport changed on the General page since the last one is
  // taken into account.
  retransmits.OnEnter = [this] {
    EditSessionRetransmitsTimeout->setText(QString::number(FAgentProfile->dwFTimeout));
    EditSessionRetransmitsRetransmits->setText(QString::number(FAgentProfile->dwFRetransmits));
    // TCP retransmits nothing; the count stays for a change back.
    const bool udp = FAgentProfile->dwFSnmpProtocolTransport != tpTcp;
    EditSessionRetransmitsRetransmits->setEnabled(udp);
    LabelRetransmits->setEnabled(udp);
  };
  retransmits.OnLeave = [this] {
    // The retransmit count is read even while its field is disabled for TCP, so it has to be a
    // valid number there too.
    if (!ParseNumber(EditSessionRetransmitsTimeout, &FAgentProfile->dwFTimeout, "Invalid timeout value"))
      return false;
    return ParseNumber(EditSessionRetransmitsRetransmits, &FAgentProfile->dwFRetransmits,
                       "Invalid retransmits value");
  };
  SetPage(psRetransmits, std::move(retransmits));

  TTabSheetRecord modules = Record("MIB Modules", "Load MIB Modules Properties", CreateModulesSheet());
  // The fields are filled once from the loaded profile, and there is no OnEnter: a refill at each
  // visit would throw away additions and ticks that are not yet in the profile.
  modules.OnInitialize = [this](int) {
    KxCheckGroupBoxSessionModules->SetChecked(FAgentProfile->bFSessionModulesLoadMibModules);
    CheckBoxSessionModulesKeepLoadedModules->setChecked(FAgentProfile->bFSessionModulesKeepMibModules);
    KxListViewSessionModules->clear();
    const TStringList &list = *FAgentProfile->FMibModules;
    // The object beside a name serves as a flag: anything but null means that the module is
    // ticked.
    for (int i = 0; i < list.Count(); ++i) AddModuleItem(list.Strings(i), list.Objects(i) != nullptr);
  };
  // Leaving has nothing to check, since the fields keep their contents until OnApply copies them.
  modules.OnLeave = [] { return true; };
  modules.OnApply = [this] {
    TStringList &list = *FAgentProfile->FMibModules;
    // The list is rebuilt from the rows, so modules deleted in the dialog disappear from the
    // profile. This runs at OK even if the page was never opened, which works because OnInitialize
    // has filled the rows.
    list.Clear();
    for (int i = 0; i < KxListViewSessionModules->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *item = KxListViewSessionModules->topLevelItem(i);
      list.Add(S(item->text(0)), TAgentProfile::LoadFlag(item->checkState(0) == Qt::Checked));
    }
    FAgentProfile->bFSessionModulesLoadMibModules = KxCheckGroupBoxSessionModules->Checked();
    FAgentProfile->bFSessionModulesKeepMibModules = CheckBoxSessionModulesKeepLoadedModules->isChecked();
  };
  modules.OnDefault = [this] {
    KxCheckGroupBoxSessionModules->SetChecked(false);
    // The module rows stay as they are; the two options are all that goes back to unticked.
    CheckBoxSessionModulesKeepLoadedModules->setChecked(false);
  };
  SetPage(psModules, std::move(modules));
}

void TFormSessionDlg::BuildTree() {
  kx::qt::TreeModel &m = *treeModel_;
  auto node = [&m](TreeItem parent, TreeItem after, int slot, const std::string &text) {
    kx::qt::TreeItemData data;
    data.text = Q(text);
    // The slot number travels in the node's data word, and SelectNode finds the page through it.
    // Slot 0 and numbers from kPageSlots up count as no page.
    data.data = static_cast<quint32>(slot);
    return m.InsertItem(parent, after, data);
  };
  FTabSheetName = node(kx::qt::kTreeRoot, kx::qt::kTreeLast, psGeneral, "General");
  FTabSheetPages[psGeneral].Node = FTabSheetName;
  // The node starts as SNMPv1 and is turned into the page of the real protocol by
  // ComboBoxSessionNameProtocolChange.
  FTabSheetProtocol = node(FTabSheetName, kx::qt::kTreeLast, psSnmpV1, "SNMPv1");
  FTabSheetPages[psSnmpV1].Node = FTabSheetProtocol;
  FTabSheetGetBulk = node(FTabSheetName, kx::qt::kTreeLast, psGetBulk, "Get-Bulk");
  FTabSheetPages[psGetBulk].Node = FTabSheetGetBulk;
  FTabSheetRetransmits = node(FTabSheetName, kx::qt::kTreeLast, psRetransmits, "Retransmits");
  FTabSheetPages[psRetransmits].Node = FTabSheetRetransmits;
  FTabSheetModules = node(kx::qt::kTreeRoot, kx::qt::kTreeLast, psModules, "MIB Modules");
  FTabSheetPages[psModules].Node = FTabSheetModules;
  // The node is expanded after its children have been added.
  TreeViewPreferences->Expand(FTabSheetName);
}

// Runs one hook, chosen by a pointer to the record's member, for each slot that has it. It fits
// the hooks that take a slot number; OnApply takes none, so OKBtnClick has a loop of its own.
void TFormSessionDlg::RunForEveryPage(std::function<void(int slot)> TTabSheetRecord::*hook) {
  for (int slot = 0; slot < kPageSlots; ++slot) {
    const auto &call = FTabSheetPages[static_cast<size_t>(slot)].*hook;
    if (call) call(slot);
  }
}

void TFormSessionDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!shown_) {
    // The flag limits FormShow to the first show, as a second run would load the profile again
    // over the user's changes, and it tells the destructor that the pages exist.
    shown_ = true;
    FormShow();
  }
}

void TFormSessionDlg::FormShow() {
  (void)MakeFormFullyVisible(this, false);
  // The file is read before any page is made, since the OnInitialize and OnEnter hooks copy from
  // the profile.
  if (!FAgentProfile->sFFileName.empty()) (void)FAgentProfile->LoadAgentProfileXml3();
  if (FAgentProfile->sFAgentProfileName.empty()) FAgentProfile->sFAgentProfileName = "New session";
  setWindowTitle(Q(FAgentProfile->sFAgentProfileName) + " Properties");
  treeModel_->DeleteAllItems();
  FillPageTable();
  // The installer runs after the page table is filled, so that its pages replace the ones set
  // there, and before the hooks are run, so that its pages are initialised with the others.
  if (Installer()) Installer()(*this);
  BuildTree();
  // Stored settings are read before the first values are set, so an OnInitialize hook can make use
  // of them.
  RunForEveryPage(&TTabSheetRecord::OnReadRegIni);
  RunForEveryPage(&TTabSheetRecord::OnInitialize);
  TreeViewPreferences->SelectItem(FTabSheetName);
  // Selecting the node normally shows the page through the selection signal. If it was current
  // already, no signal comes and the page is shown directly.
  if (activeNode_ != FTabSheetName) TreeViewPreferencesChange(FTabSheetName);
  // Until this point SelectNode runs no OnLeave hook, so the half-built pages are not checked.
  bDialogInitialized = true;

  // Turns the stored version and security model into an entry of the protocol box: SNMPv3 with
  // smTsm becomes pkSnmpV3Tsm, SNMPv3 with any other model pkSnmpV3Usm.
  int kind = pkSnmpV1;
  if (FAgentProfile->dwFSnmpProtocolVersion == SPV_SNMPv2c) kind = pkSnmpV2c;
  if (FAgentProfile->dwFSnmpProtocolVersion == SPV_SNMPv3)
    kind = FAgentProfile->dwFSecurityModel == smTsm ? pkSnmpV3Tsm : pkSnmpV3Usm;
  // The search goes by data, not by position. It gives -1 when the box lacks the entry, as for an
  // SNMPv3 profile while the engine offers none, and nothing is switched then.
  const int index = ComboBoxSessionNameProtocol->findData(kind);
  if (index >= 0) {
    // The signal is blocked and the handler called by hand, so it runs exactly once. For an SNMPv1
    // profile the index is 0 already and no signal would come, yet the handler is needed to take
    // away the Get-Bulk node.
    const QSignalBlocker hold(ComboBoxSessionNameProtocol);
    ComboBoxSessionNameProtocol->setCurrentIndex(index);
    ComboBoxSessionNameProtocolChange();
  }
}

// Leaves the active page and shows the page of the node, returning false when the active page
// refuses. It serves clicks in the tree as well as calls from code; choosing the active node again
// does nothing and counts as success.
bool TFormSessionDlg::SelectNode(TreeItem node) {
  if (node == kTreeNone || node == activeNode_) return true;
  const int slot = static_cast<int>(treeModel_->Item(node)->data);
  const bool hasRecord = slot > 0 && slot < kPageSlots;
  if (bDialogInitialized && hasRecord && activePage_ > 0) {
    const auto &leave = FTabSheetPages[static_cast<size_t>(activePage_)].OnLeave;
    // The hook stores the page's values when it succeeds and has already told the user about most
    // failures, so no message is added here.
    if (leave && !leave()) {
      // The page stays: the selection goes back to its node. A mouse click
      // selects the clicked row after this returns, so the tree is put back
      // once more when the click is over.
      HighlightActiveNode();
      QTimer::singleShot(0, this, [this] { HighlightActiveNode(); });
      return false;
    }
  }
  // A call from code finds the tree still on the old node. The flag keeps the selection signal
  // from coming back into this method for the same change.
  if (TreeViewPreferences->CurrentItem() != node) {
    reverting_ = true;
    TreeViewPreferences->SelectItem(node);
    reverting_ = false;
  }
  TreeViewPreferencesChange(node);
  return true;
}

void TFormSessionDlg::HighlightActiveNode() {
  // There is nothing to go back to before the first page has been shown.
  if (activeNode_ == kTreeNone || !TreeViewPreferences->Model()) return;
  const QModelIndex index = TreeViewPreferences->Model()->IndexOf(activeNode_);
  // Without the flag the move back would count as a new choice, and the refusing page would be
  // asked again.
  reverting_ = true;
  TreeViewPreferences->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  reverting_ = false;
}

void TFormSessionDlg::TreeViewPreferencesChange(TreeItem node) {
  const int slot = static_cast<int>(treeModel_->Item(node)->data);
  // A node without a page leaves the page shown and the active node as they are.
  if (slot <= 0 || slot >= kPageSlots) return;
  ShowNodePage(node, slot);
}

void TFormSessionDlg::ShowNodePage(TreeItem node, int slot) {
  const TTabSheetRecord &page = FTabSheetPages[static_cast<size_t>(slot)];
  // The active node and page are noted before OnEnter runs, so a hook that asks for the active
  // page sees the new one.
  activeNode_ = node;
  activePage_ = slot;
  if (page.TabSheet) {
    SessionControl->setCurrentWidget(page.TabSheet);
    // The page area is never smaller than the page shown needs, so no page
    // squeezes its labels; the dialog grows with it.
    SessionControl->setMinimumSize(page.TabSheet->minimumSizeHint().expandedTo(QSize(400, 300)));
  }
  PanelTabSheetCaption->setText("   " + Q(page.TabSheetCaption));
  // Filling the fields at each visit shows what other pages have stored in the meantime.
  if (page.OnEnter) page.OnEnter();
}

// Lists the tree from top to bottom, parents before children, with two spaces for each level, for
// example "General" followed by "  SNMPv1".
std::vector<std::string> TFormSessionDlg::TreeTexts() const {
  std::vector<std::string> out;
  std::function<void(TreeItem, int)> walk = [&](TreeItem first, int depth) {
    for (TreeItem i = first; i != kTreeNone; i = treeModel_->NextSibling(i)) {
      out.push_back(std::string(static_cast<size_t>(2 * depth), ' ') + S(treeModel_->Item(i)->text));
      walk(treeModel_->FirstChild(i), depth + 1);
    }
  };
  walk(treeModel_->FirstChild(kx::qt::kTreeRoot), 0);
  return out;
}

TreeItem TFormSessionDlg::NodeNamed(const std::string &text) const {
  for (TreeItem node :
       {FTabSheetName, FTabSheetProtocol, FTabSheetGetBulk, FTabSheetRetransmits, FTabSheetModules})
    if (treeModel_->IsValid(node) && S(treeModel_->Item(node)->text) == text) return node;
  return kTreeNone;
}

QString TFormSessionDlg::CaptionText() const {
  return PanelTabSheetCaption->text();
}

// ---- protocol and transport ------------------------------------------------------

void TFormSessionDlg::ComboBoxSessionNameProtocolChange() {
  // Makes the tree, the profile and the transport texts follow the protocol box. Before BuildTree
  // there is no protocol node to change, and signals that arrive that early are ignored.
  if (FTabSheetProtocol == kTreeNone) return;
  // A box that has entries but no current one falls back to the first, with its signal blocked so
  // that this method does not call itself.
  if (ComboBoxSessionNameProtocol->currentIndex() < 0 && ComboBoxSessionNameProtocol->count() > 0) {
    const QSignalBlocker hold(ComboBoxSessionNameProtocol);
    ComboBoxSessionNameProtocol->setCurrentIndex(0);
  }
  const int kind = ComboBoxSessionNameProtocol->currentData().toInt();
  // The table is indexed by the entry's data, so its rows have to stay in the order of the pk
  // values. A number outside 0 to 3 uses row 0, which is SNMPv1.
  static constexpr struct {
    int slot;
    TSnmpProtocolVersion version;
    TSecurityModel model;
  } kKinds[] = {{psSnmpV1, SPV_SNMPv1, smNone},
                {psSnmpV2c, SPV_SNMPv2c, smNone},
                {psSnmpV3, SPV_SNMPv3, smUsm},
                {psTls, SPV_SNMPv3, smTsm}};
  const auto &k = kKinds[kind >= 0 && kind <= 3 ? kind : 0];
  // The four protocol slots share one tree node, so all are cleared before one gets it.
  for (int slot : {psSnmpV1, psSnmpV2c, psSnmpV3, psTls})
    FTabSheetPages[static_cast<size_t>(slot)].Node = kTreeNone;
  FTabSheetPages[static_cast<size_t>(k.slot)].Node = FTabSheetProtocol;
  treeModel_->SetText(FTabSheetProtocol, Q(FTabSheetPages[static_cast<size_t>(k.slot)].TabSheetName));
  // The node is changed, not replaced, so its place in the tree and FTabSheetProtocol stay valid.
  // For USM it reads "SNMPv3" and carries psSnmpV3, and the next click on it opens that page.
  treeModel_->SetDataWord(FTabSheetProtocol, static_cast<quint32>(k.slot));
  // Version and model go into the profile at once, not in GeneralLeave; they reach the file when
  // OK saves it.
  FAgentProfile->dwFSnmpProtocolVersion = k.version;
  FAgentProfile->dwFSecurityModel = k.model;
  if (kind == pkSnmpV1) {
    if (FTabSheetGetBulk != kTreeNone) {
      // SNMPv1 has no Get-Bulk request, so the page leaves the tree. The numbers stay in the
      // profile and show again after a change back.
      treeModel_->DeleteItem(FTabSheetGetBulk);
      FTabSheetGetBulk = kTreeNone;
      FTabSheetPages[psGetBulk].Node = kTreeNone;
    }
  } else if (FTabSheetGetBulk == kTreeNone) {
    kx::qt::TreeItemData data;
    data.text = Q(FTabSheetPages[psGetBulk].TabSheetName);
    data.data = psGetBulk;
    // Inserting after the protocol node restores the old order, with Get-Bulk before Retransmits.
    FTabSheetGetBulk = treeModel_->InsertItem(FTabSheetName, FTabSheetProtocol, data);
    FTabSheetPages[psGetBulk].Node = FTabSheetGetBulk;
    TreeViewPreferences->Expand(FTabSheetName);
  }
  const int transport = ComboBoxSessionNameTransport->currentIndex();
  const bool tsm = kind == pkSnmpV3Tsm;
  // A change of index would signal this same method again through the transport box, hence the
  // block.
  const QSignalBlocker hold(ComboBoxSessionNameTransport);
  // Only the texts change with the security model. Position 0 is UDP or DTLS and position 1 is TCP
  // or TLS, so the choice survives the switch and GeneralLeave can go by the position.
  ComboBoxSessionNameTransport->setItemText(0, tsm ? "DTLS  (UDP)" : "UDP");
  ComboBoxSessionNameTransport->setItemText(1, tsm ? "TLS  (TCP)" : "TCP");
  ComboBoxSessionNameTransport->setCurrentIndex(transport);
}

// ---- General page --------------------------------------------------------------

void TFormSessionDlg::GeneralInitialize() {
  // These are first values; GeneralEnter replaces name, address, port and transport from the
  // profile when the page is shown.
  EditSessionName->setText("New session");
  ComboBoxSessionNameAgentAddress->setEditText("127.0.0.1");
  ComboBoxSessionNamePort->setEditText("0");
  {
    // Clearing and refilling change the current index several times, and the handler must not run
    // on a half-filled box.
    const QSignalBlocker hold(ComboBoxSessionNameTransport);
    ComboBoxSessionNameTransport->clear();
    ComboBoxSessionNameTransport->addItem("UDP", 0);
    ComboBoxSessionNameTransport->addItem("TCP", 1);
    ComboBoxSessionNameTransport->setCurrentIndex(0);
  }
  const QSignalBlocker hold(ComboBoxSessionNameProtocol);
  ComboBoxSessionNameProtocol->clear();
  ComboBoxSessionNameProtocol->addItem("SNMPv1", pkSnmpV1);
  ComboBoxSessionNameProtocol->addItem("SNMPv2c", pkSnmpV2c);
  // Without engine support the SNMPv3 entries are missing, so an entry has to be looked up by its
  // data and not by a fixed position.
  if (bFSnmpV3Supported) {
    ComboBoxSessionNameProtocol->addItem("SNMPv3 USM (User-based Security Model)", pkSnmpV3Usm);
    if (bFSnmpV3TsmSupported)
      ComboBoxSessionNameProtocol->addItem("SNMPv3 TSM (Transport Security Model)", pkSnmpV3Tsm);
  }
  ComboBoxSessionNameProtocol->setCurrentIndex(0);
}

void TFormSessionDlg::GeneralEnter() {
  EditSessionName->setText(Q(FAgentProfile->sFAgentProfileName));
  ComboBoxSessionNameAgentAddress->setEditText(Q(FAgentProfile->sFAgentAddress));
  ComboBoxSessionNamePort->setEditText(QString::number(FAgentProfile->dwFAgentSnmpPort));
  // The transport is set without a signal, since showing the page is not a change by the user.
  const QSignalBlocker hold(ComboBoxSessionNameTransport);
  ComboBoxSessionNameTransport->setCurrentIndex(FAgentProfile->dwFSnmpProtocolTransport == tpTcp ? 1 : 0);
}

// Checks the General page and stores it in the profile. The name and address are stored before the
// port is checked, so a refused port still leaves the new name in FAgentProfile, though not in the
// file.
bool TFormSessionDlg::GeneralLeave() {
  const std::string name = S(EditSessionName->text());
  if (name.find_first_of(kForbiddenNameChars) != std::string::npos) {
    QString listed;
    // Builds the list for the message with a blank before each character but the first.
    for (const char *c = kForbiddenNameChars; *c; ++c)
      listed += QString(c != kForbiddenNameChars ? " " : "") + *c;
    ShowError("Failed to set the  name \"" + Q(name) +
              "\". A SNMP Agent Profile name can't contain any of the following characters: " + listed);
    return false;
  }
  FAgentProfile->sFAgentProfileName = name;
  FAgentProfile->sFAgentAddress = S(ComboBoxSessionNameAgentAddress->currentText());
  // The number is read into a local variable, so the profile keeps its old port until the range
  // has been checked as well.
  uint32_t port = 0;
  if (!ParseNumber(ComboBoxSessionNamePort->lineEdit(), &port, "Invalid SNMP port value")) return false;
  // A port names 16 bits; a larger number would be cut short on the wire,
  // and port 0 names no agent.
  if (port == 0 || port > 65535) {
    ShowError("Invalid SNMP port value");
    return false;
  }
  FAgentProfile->dwFAgentSnmpPort = port;
  // The position decides, not the text, which reads "TLS  (TCP)" or "TCP" depending on the
  // security model.
  FAgentProfile->dwFSnmpProtocolTransport = ComboBoxSessionNameTransport->currentIndex() == 1 ? tpTcp : tpUdp;
  return true;
}

// Reads a number from a field and returns whether the page may be left. The message shown on
// failure is the caller's.
bool TFormSessionDlg::ParseNumber(const QLineEdit *edit, uint32_t *value, const char *message) {
  // Outer blanks do not count: " 161 " reads as 161, and a field of blanks alone is taken as
  // empty.
  const std::string text = S(edit->text().trimmed());
  // An empty field fails without a word.
  if (text.empty()) return false;
  if (TextToUInt32(value, text, message, true)) return true;
  ShowError(message);
  return false;
}

void TFormSessionDlg::ShowError(const QString &text) {
  kx::qt::MessageBox(this, text, kSessionCaption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

// ---- buttons ---------------------------------------------------------------------

void TFormSessionDlg::OKBtnClick() {
  if (activePage_ > 0) {
    // The active page is the only one asked, because SelectNode has asked each other page when the
    // user left it.
    const auto &leave = FTabSheetPages[static_cast<size_t>(activePage_)].OnLeave;
    if (leave && !leave()) return;
  }
  // The apply hooks run for all slots, visited or not, and have to finish before the save, since
  // the module list enters the profile here.
  for (int slot = 0; slot < kPageSlots; ++slot)
    if (const auto &apply = FTabSheetPages[static_cast<size_t>(slot)].OnApply) apply();
  // A profile that could not be written is no success: the dialog stays.
  if (!FAgentProfile->SaveAgentProfileXml3()) {
    ShowError("Failed to save the SNMP Agent Profile \"" + Q(FAgentProfile->sFFileName) + "\".");
    return;
  }
  done(QDialog::Accepted);
}

void TFormSessionDlg::DefaultClick() {
  // Before a page has been shown there is nothing to reset.
  if (activePage_ <= 0) return;
  // The hook changes the fields of the visible page and no others. The profile takes the values
  // when the page is left, so Cancel still drops them.
  if (const auto &def = FTabSheetPages[static_cast<size_t>(activePage_)].OnDefault) def();
}

void TFormSessionDlg::CancelBtnClick() {
  // Changes made so far live in the dialog's own FAgentProfile and are not written to the file.
  done(QDialog::Rejected);
}

void TFormSessionDlg::AddModuleItem(const std::string &name, bool checked) {
  auto *item = new QTreeWidgetItem(KxListViewSessionModules, {Q(name)});
  // The check flag and the state are both set here, since OnApply later reads the state of each
  // row.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  // The index 16 needs at least 17 images; a list that failed to load gives rows without an icon.
  if (mibImages_.Count() > kModuleImage) item->setIcon(0, mibImages_.Icon(kModuleImage));
}

void TFormSessionDlg::ButtonAddModulesClick() {
  auto *dialog = new TFormSelectMibModules(this);
  if (ShowModalWithParent(dialog, this, poOwnerFormCenter) == mrOk) {
    // Repainting waits until all rows are in, and has to be switched on again after the loop.
    KxListViewSessionModules->setUpdatesEnabled(false);
    for (const std::string &name : dialog->FMibModulesToAdd) {
      const QString q = Q(name);
      bool listed = false;
      // A name already listed, in whatever case, is not added and keeps its tick. Rows added in
      // this loop are compared too, so a name that comes twice from the selection gets one row.
      for (int i = 0; i < KxListViewSessionModules->topLevelItemCount() && !listed; ++i)
        listed = KxListViewSessionModules->topLevelItem(i)->text(0).compare(q, Qt::CaseInsensitive) == 0;
      if (!listed) AddModuleItem(name, true);
    }
    KxListViewSessionModules->setUpdatesEnabled(true);
  }
  // The dialog is released after its names have been read, and on Cancel as well.
  dialog->deleteLater();
}

void TFormSessionDlg::ButtonDeleteModulesClick() {
  KxListViewSessionModules->setUpdatesEnabled(false);
  // The rows are taken from the end, because taking one moves the later ones up. With rows 1 and 2
  // selected, going upwards would take row 1 and then skip the old row 2.
  for (int i = KxListViewSessionModules->topLevelItemCount() - 1; i >= 0; --i)
    if (KxListViewSessionModules->topLevelItem(i)->isSelected())
      delete KxListViewSessionModules->takeTopLevelItem(i);
  KxListViewSessionModules->setUpdatesEnabled(true);
}

// ---- renaming a file in place ------------------------------------------------------

bool TFormSessionDlg::RenameAgentProfileXml3(const std::string &sFileName,
                                             const std::string &sNewAgentProfileName) {
  // Changes the profile name stored inside the file, while the file keeps its own name. Each
  // failed step returns false before the save at the end, so the file on disk is unchanged by
  // then.
  if (!TAgentProfile::AgentProfileExists(sFileName)) return false;
  TXmlDocument document = XmlLoadVantageDocument(sFileName, vantage_xml::AgentProfiles, u"2.0");
  HQUILLNODE general = document.General();
  if (!general) return false;
  HQUILLDOC doc = document.Doc();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t unixUtc = now.tv_sec;
  // The local time is the UTC time plus the zone's offset: at one hour east of Greenwich, 1000000
  // becomes 1003600. Both are stored, and the readable time is made from the local one.
  const int64_t unixLocal = unixUtc + local.tm_gmtoff;
  // The fields are set in turn, and the first failure ends the attempt without a save.
  if (!XmlFindChildSetText(doc, general, u"time", U16(DateTimeToText(UnixToDateTime(unixLocal)))) ||
      !XmlFindChildSetInt64(doc, general, u"time_unix", unixLocal) ||
      !XmlFindChildSetInt64(doc, general, u"time_unix_utc", unixUtc))
    return false;
  HQUILLNODE profile = QuillFindChildW(doc, document.Root(), u"profile");
  if (!profile || !XmlFindChildSetText(doc, profile, u"name", U16(sNewAgentProfileName))) return false;
  // The old blanks and line breaks have to go before the save, or they would stand beside the new
  // layout.
  DropLayoutText(doc, document.Root());
  // Written beside the old file and renamed over it; owner-only as every profile.
  return XmlSaveDocument(document, sFileName, true);
}

bool ShowSessionPropertiesDialog(TFormSessionsDlg &owner, const std::string &profileName,
                                 const std::string &fileName, std::string &newProfileName) {
  auto *dialog = new TFormSessionDlg(&owner);
  // The names are set before the dialog is shown, because FormShow loads the profile by its file
  // name and sets the window title.
  dialog->SetsProfileName(profileName);
  dialog->SetsFileName(fileName);
  const bool ok = ShowModalWithParent(dialog, &owner, poOwnerFormCenter) == mrOk;
  // The new name is read while the dialog still exists. After Cancel the caller's string is left
  // untouched.
  if (ok) newProfileName = dialog->sProfileName();
  dialog->deleteLater();
  return ok;
}
