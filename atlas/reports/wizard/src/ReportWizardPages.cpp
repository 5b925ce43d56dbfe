// The report wizards' pages but the node-property page.
#include "atlasreportwizard/ReportWizardPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"
#include "kxui/FolderDialog.h"
#include "kxui/StaticInfo.h"

namespace atlas {

using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;
using kx::qt::MB_ICONWARNING;
using kx::qt::MB_OK;

namespace {

// Builds the report wizard's pages apart from 171, moves the user between them by dialog number,
// and gathers the choices in the template the pages share. A page writes its choices there in its
// Next or Finish handler, so where Back leads depends on the handlers run before. With all formats
// the route is 169, 188, 172, 175; a chosen HTML report puts 170, and 171 if node properties are
// ticked, before 172. The wizard for HTML reports alone has no way back from 170 and ends at 191.
// Folders, title and ticked contents are also kept as settings.
constexpr char kDefaultTitle[] = "Korinex Atlas - SMI Report";
// Marks a preselected entry as a database file. FillModuleLists cuts it off by its length, 8
// characters, so a change here has to be made there too.
constexpr char kSmiFile[] = "SmiFile:";

QLabel *MakeText(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// The object name is what the pages' Button lookup compares with, so the id must be unique within
// such a page. Auto-default is off to keep Enter for the wizard's own buttons.
QPushButton *MakeButton(const QString &text, int id, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("Button%1").arg(id));
  button->setAutoDefault(false);
  return button;
}

// A format of page 188: its text, item code, flag and description.
struct FormatItem {
  const char *text;
  // Kept in the list item's user role and used to find the table row again. It is not the row's
  // position: "HTML Report" stands third and has code 6.
  int code;
  // Names the template member to write, so one loop can serve the whole table.
  int32_t CDocWizardTemplate::*flag;
  const char *description;
};
// The rows appear in the list in this order. FormatReportTypes keeps its own list for the summary,
// so a new format needs an entry in both.
const FormatItem kFormats[] = {
    {"HTML", 0, &CDocWizardTemplate::m_bHtml, "Exports MIB module definition to HTML format."},
    {"Dynamic HTML", 1, &CDocWizardTemplate::m_bDynamicHtml,
     "Exports MIB module definition to HTML format with a dynamic MIB tree. Your web browser must support "
     "frames, "
     "JavaScript and CSS (Cascading Style Sheets).\n"},
    {"HTML Report", 6, &CDocWizardTemplate::m_bHtmlReport,
     "Produces an HTML report file, containing user-selected information about the MIB module."},
    {"XML", 2, &CDocWizardTemplate::m_bXml, "Exports MIB module definition to XML format."},
    {"XML Schema", 7, &CDocWizardTemplate::m_bXmlSchema,
     "Exports MIB module definition to XML Schema format (xsd)."},
    {"TXT", 3, &CDocWizardTemplate::m_bText, "Exports MIB module definition to plain ASCII text format."},
    {"PDF", 4, &CDocWizardTemplate::m_bPdf, "Exports MIB module definition to PDF format."},
    {"MOSY", 5, &CDocWizardTemplate::m_bMosy, "Exports MIB module definition to MOSY Anvil format."},
    {"YANG", 8, &CDocWizardTemplate::m_bYang, "Exports MIB module definition to YANG format."},
};

// A content of page 170 with its bit of "Report Content".
struct ContentItem {
  const char *text;
  int code;
  int32_t CDocWizardTemplate::*flag;
  // The bit is saved in the user's settings, so giving a content another bit would make older
  // saved values tick the wrong rows.
  int bit;
  const char *description;
};
const ContentItem kContents[] = {
    {"MIB definition file (HTML)", 0, &CDocWizardTemplate::m_bMibDefinition, 0x01,
     "Exports MIB module definition to HTML format."},
    {"Basic information", 1, &CDocWizardTemplate::m_bBasicInfo, 0x02,
     "Includes basic MIB module information into the report. This consists of MIB's root OID, number of "
     "nodes, "
     "traps, textual conventions, type assignments and imported nodes."},
    {"Dependencies", 2, &CDocWizardTemplate::m_bDependencies, 0x04,
     "Includes a list of MIB module's dependencies into the report."},
    {"Node properties", 3, &CDocWizardTemplate::m_bNodeProperties, 0x08,
     "Enables you to select the node properties that you want to include into the report(s). Selecting this "
     "option requires specifying more details in the next step."},
    {"MIB tree", 4, &CDocWizardTemplate::m_bFullTree, 0x10,
     "Includes a fully expanded MIB Tree into the report."},
};

// The constructor appends the item to the list, which then owns it, so the caller has nothing to
// free.
QListWidgetItem *AddCheckItem(QListWidget *list, const char *text, int code, bool checked) {
  auto *item = new QListWidgetItem(QString::fromLatin1(text), list);
  item->setData(Qt::UserRole, code);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// Mark 0 stands for a registered module's name, 1 for the path of a database file. OnRemove and
// the template's module entries rely on it.
QListWidgetItem *AddModuleRow(QListWidget *list, const QString &text, int mark) {
  auto *item = new QListWidgetItem(text, list);
  item->setData(Qt::UserRole, mark);
  return item;
}

QListWidget *MakeModuleList(int id, QWidget *parent) {
  auto *list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("List%1").arg(id));
  // Several rows can be selected at once, which is why OnAdd and OnRemove work in a loop.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// 177

CDocWWelcomeDlg::CDocWWelcomeDlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(177, QStringLiteral("Report Wizard - Welcome"), context, parent) {
  // Keeps showEvent from setting the dialog fonts on this page, whose heading has its own weight
  // and size.
  fontsWanted_ = false;
  auto *layout = new QVBoxLayout(this);
  heading_ = new kx::ui::CStaticInfo(this);
  heading_->setObjectName(QStringLiteral("Static1106"));
  heading_->SetBold(true);
  heading_->SetFontSize(120);
  heading_->setText(QStringLiteral("Welcome to the Atlas Report Wizard!"));
  layout->addWidget(heading_);
  for (const char *text :
       {"This wizard will guide you through the process of creating MIB module reports in different formats, "
        "e.g., HTML, XML, PDF, TXT, MOSY.",
        "You will be prompted to select MIB module(s) for which you want to create reports and decide in "
        "which "
        "format(s) you want the reports to be created.",
        "A result of this Report Wizard is also an HTML index file, which gives you a clear overview over "
        "created "
        "files and enables an easy access to each report file.",
        "Note that you can create reports for compiled MIB modules only."})
    layout->addWidget(MakeText(QString::fromLatin1(text), this));
  layout->addStretch();
}

bool CDocWWelcomeDlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  SetButtons(PSWIZB_NEXT);
  return true;
}

// ---------------------------------------------------------------------------
// 169

CDocWStep0Dlg::CDocWStep0Dlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(169, QStringLiteral("Report Wizard - MIB Module Selection"), context, parent) {
  auto *grid = new QGridLayout(this);
  grid->addWidget(
      MakeText(QStringLiteral("In the \"Registered MIB modules\" list, select the MIB modules for which you "
                              "want to create reports. To add other (not registered) MIB modules, use "
                              "the \"Add File\" button and specify the location of SMIDB files."),
               this),
      0, 0, 1, 3);
  registered_ = MakeModuleList(1082, this);
  selected_ = MakeModuleList(1083, this);
  auto *left = new QLabel(QStringLiteral("&Registered MIB modules:"), this);
  // The buddy gives the label's shortcut key a target: Alt+R moves the focus to the list.
  left->setBuddy(registered_);
  auto *right = new QLabel(QStringLiteral("&Selected MIB modules:"), this);
  right->setBuddy(selected_);
  grid->addWidget(left, 1, 0);
  grid->addWidget(right, 1, 2);
  grid->addWidget(registered_, 2, 0, 4, 1);
  grid->addWidget(selected_, 2, 2, 4, 1);
  add_ = MakeButton(QStringLiteral("&>>"), 1084, this);
  remove_ = MakeButton(QStringLiteral("&<<"), 1085, this);
  addFile_ = MakeButton(QStringLiteral("&Add File"), 1086, this);
  grid->addWidget(add_, 2, 1);
  grid->addWidget(remove_, 3, 1);
  grid->addWidget(addFile_, 4, 1);
  grid->setRowStretch(5, 1);
  connect(add_, &QPushButton::clicked, this, &CDocWStep0Dlg::OnAdd);
  connect(remove_, &QPushButton::clicked, this, &CDocWStep0Dlg::OnRemove);
  connect(addFile_, &QPushButton::clicked, this, &CDocWStep0Dlg::OnAddFile);
  // The handler moves the selected rows and has no use for the item the signal passes, so the
  // lambda drops it.
  connect(registered_, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  connect(selected_, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
}

// Gives null for an id the page does not have.
QPushButton *CDocWStep0Dlg::Button(int id) const {
  for (QPushButton *button : {add_, remove_, addFile_})
    if (button->objectName() == QStringLiteral("Button%1").arg(id)) return button;
  return nullptr;
}

// Runs at the first activation, so m_bAllModules and m_pPreselection have to be set before then;
// later visits keep the lists as the user left them.
void CDocWStep0Dlg::OnInitDialog() {
  FillModuleLists();
}

bool CDocWStep0Dlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

// The match is exact, so an entry with the file prefix does not hide the registered module of that
// name.
int32_t CDocWStep0Dlg::FindPreselected(const std::string &name) const {
  if (!m_pPreselection) return -1;
  for (size_t i = 0; i < m_pPreselection->size(); ++i)
    if ((*m_pPreselection)[i] == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t CDocWStep0Dlg::FillModuleLists() {
  if (!context_.moduleList) return 0;
  selected_->clear();
  for (const ReportWizardModuleRow &row : *context_.moduleList) {
    // Modules without a database path are not taken from the module list.
    if (row.databasePath.empty()) continue;
    const QString name = QString::fromStdString(row.name);
    // With all modules wanted the whole list goes to the right. Otherwise preselected modules are
    // kept out of the left list, since the next block adds them on the right and they would stand
    // on both sides.
    if (m_bAllModules == 1)
      AddModuleRow(selected_, name, 0);
    else if (FindPreselected(row.name) < 0)
      AddModuleRow(registered_, name, 0);
  }
  if (m_bAllModules == 0 && m_pPreselection) {
    for (const std::string &text : *m_pPreselection) {
      // rfind with position 0 tests the start of the text alone. "SmiFile:/data/x.smidb" is added
      // as /data/x.smidb with mark 1; a text without the prefix is taken as a module name with
      // mark 0.
      if (text.rfind(kSmiFile, 0) == 0)
        AddModuleRow(selected_, QString::fromStdString(text.substr(8)), 1);
      else
        AddModuleRow(selected_, QString::fromStdString(text), 0);
    }
  }
  return 1;
}

void CDocWStep0Dlg::OnAdd() {
  // The selection is read anew each round because deleting the row changes it. Taking the topmost
  // selected row keeps the order: with rows 0 and 2 selected, row 0 goes first, then the old row
  // 2, now at index 1.
  while (!registered_->selectedItems().isEmpty()) {
    QListWidgetItem *first = nullptr;
    for (int row = 0; row < registered_->count() && !first; ++row)
      if (registered_->item(row)->isSelected()) first = registered_->item(row);
    AddModuleRow(selected_, first->text(), 0);
    // Deleting an item also takes it out of its list. That shrinks the selection and lets the loop
    // end.
    delete first;
  }
}

void CDocWStep0Dlg::OnRemove() {
  while (!selected_->selectedItems().isEmpty()) {
    QListWidgetItem *first = nullptr;
    for (int row = 0; row < selected_->count() && !first; ++row)
      if (selected_->item(row)->isSelected()) first = selected_->item(row);
    // A registered module returns to the left list; a file was never there and just disappears.
    if (first->data(Qt::UserRole).toInt() == 0) AddModuleRow(registered_, first->text(), 0);
    delete first;
  }
}

void CDocWStep0Dlg::OnAddFile() {
  const QString start = context_.StartFolder(settings::kReportWizardOpenPath);
  QStringList files;
  if (context_.chooseFiles) {
    files = context_.chooseFiles(this, start);
  } else {
    files = QFileDialog::getOpenFileNames(this, QString(), start,
                                          QStringLiteral("SMI Database files (*.smidb);;All Files (*)"));
  }
  if (files.isEmpty()) return;
  // The folder is remembered as soon as files are chosen, even if one of them is refused below.
  context_.Store(settings::kReportWizardOpenPath, QFileInfo(files.first()).absolutePath());
  for (int i = 0; i < files.size(); ++i) {
    const QString &path = files[i];
    if (!QFileInfo::exists(path)) {
      // The longer text asks for a correction and is used while more files follow. Of three files,
      // a missing second gets it and a missing third gets the short one.
      const QString text = i + 1 < files.size()
                               ? QStringLiteral(
                                     "\"%1\" is not a valid file name. Please specify the correct file "
                                     "name and path.")
                               : QStringLiteral("\"%1\" is not a valid file name");
      Message(text.arg(path), MB_OK | MB_ICONWARNING);
      continue;
    }
    AddModuleRow(selected_, path, 1);
  }
}

int CDocWStep0Dlg::OnWizardNext() {
  if (!m_pTemplate) return kStay;
  // Cleared before the list is read, or coming back to this page and pressing Next again would add
  // the modules twice.
  m_pTemplate->ClearModules();
  if (selected_->count() == 0) {
    Message(QStringLiteral("Please specify MIB module(s)."), MB_OK | MB_ICONWARNING);
    return kStay;
  }
  for (int row = 0; row < selected_->count(); ++row) {
    const QListWidgetItem *item = selected_->item(row);
    m_pTemplate->m_arrModules.push_back({item->text().toStdString(), item->data(Qt::UserRole).toInt()});
  }
  return GoTo(188);
}

// ---------------------------------------------------------------------------
// 188

CDocWizardModeDlg::CDocWizardModeDlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(188, QStringLiteral("Report Wizard - Reports"), context, parent) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      MakeText(QStringLiteral("Choose the first option if you want the Report Wizard to generate reports "
                              "of the selected MIB module(s) in all supported formats. By choosing the "
                              "second option you can manually select which reports should be "
                              "generated."),
               this));
  all_ = new QRadioButton(QStringLiteral("Generate reports in all supported file formats"), this);
  all_->setObjectName(QStringLiteral("Radio1098"));
  chosen_ = new QRadioButton(QStringLiteral("Generate reports in the below specified file formats"), this);
  chosen_->setObjectName(QStringLiteral("Radio1099"));
  auto *group = new QButtonGroup(this);
  group->addButton(all_, 0);
  group->addButton(chosen_, 1);
  layout->addWidget(all_);
  layout->addWidget(chosen_);
  formats_ = new QListWidget(this);
  formats_->setObjectName(QStringLiteral("List1093"));
  layout->addWidget(formats_, 1);
  auto *box = new QGroupBox(QStringLiteral("Description"), this);
  auto *boxLayout = new QVBoxLayout(box);
  description_ = MakeText(QString(), box);
  description_->setObjectName(QStringLiteral("Static1100"));
  description_->setMinimumHeight(40);
  boxLayout->addWidget(description_);
  layout->addWidget(box);
  connect(all_, &QRadioButton::clicked, this, &CDocWizardModeDlg::OnAllFormats);
  connect(chosen_, &QRadioButton::clicked, this, &CDocWizardModeDlg::OnChosenFormats);
  connect(formats_, &QListWidget::currentRowChanged, this, [this](int) { OnFormatSelChange(); });
}

void CDocWizardModeDlg::OnInitDialog() {
  for (const FormatItem &format : kFormats) AddCheckItem(formats_, format.text, format.code, false);
  // setChecked does not emit clicked, so OnAllFormats does not run and the list has to be disabled
  // here.
  all_->setChecked(true);
  formats_->setEnabled(false);
}

bool CDocWizardModeDlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

void CDocWizardModeDlg::OnAllFormats() {
  formats_->setEnabled(false);
  description_->clear();
}

void CDocWizardModeDlg::OnChosenFormats() {
  formats_->setEnabled(true);
  // Brings back the description that OnAllFormats cleared, if a row is current.
  OnFormatSelChange();
}

void CDocWizardModeDlg::OnFormatSelChange() {
  const QListWidgetItem *item = formats_->currentItem();
  if (!item) return;
  for (const FormatItem &format : kFormats)
    if (format.code == item->data(Qt::UserRole).toInt())
      description_->setText(QString::fromLatin1(format.description));
}

// Copies each row's tick into its template flag, zeros included, so a format unticked on a later
// visit is switched off again. The result is 1 as soon as one row is ticked.
int32_t CDocWizardModeDlg::ReadFormatChecks() {
  int32_t any = 0;
  for (int row = 0; row < formats_->count(); ++row) {
    const QListWidgetItem *item = formats_->item(row);
    const int checked = item->checkState() == Qt::Checked ? 1 : 0;
    for (const FormatItem &format : kFormats)
      if (format.code == item->data(Qt::UserRole).toInt() && m_pTemplate) m_pTemplate->*format.flag = checked;
    any |= checked;
  }
  return any;
}

int CDocWizardModeDlg::OnWizardNext() {
  if (!m_pTemplate) return kStay;
  if (all_->isChecked()) {
    m_pTemplate->m_nFormatMode = 0;
    // This route skips page 171, where node properties are picked, so they are selected here
    // instead.
    m_pTemplate->SelectAllNodeProperties();
    return GoTo(172);
  }
  m_pTemplate->m_nFormatMode = 1;
  // The flags are written even when none is ticked; the page then stays until one is.
  if (!ReadFormatChecks()) {
    Message(QStringLiteral("Please select report(s)."), MB_OK | MB_ICONWARNING);
    return kStay;
  }
  // The flag has just been written by ReadFormatChecks, so this must come after it.
  return GoTo(m_pTemplate->m_bHtmlReport == 1 ? 170 : 172);
}

int CDocWizardModeDlg::OnWizardBack() {
  return GoTo(169);
}

// ---------------------------------------------------------------------------
// 170

CDocWStep1Dlg::CDocWStep1Dlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(170, QStringLiteral("Report Wizard - HTML Report Contents Selection"), context, parent) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      MakeText(QStringLiteral("Select the information you want to include into your report by checking "
                              "the corresponding checkboxes. Click a topic to view its description in "
                              "the \"Description\" frame below."),
               this));
  contents_ = new QListWidget(this);
  contents_->setObjectName(QStringLiteral("List1064"));
  layout->addWidget(contents_, 1);
  auto *box = new QGroupBox(QStringLiteral("Description"), this);
  auto *boxLayout = new QVBoxLayout(box);
  description_ = MakeText(QString(), box);
  description_->setObjectName(QStringLiteral("Static1065"));
  description_->setMinimumHeight(40);
  boxLayout->addWidget(description_);
  layout->addWidget(box);
  connect(contents_, &QListWidget::currentRowChanged, this, [this](int) { OnContentSelChange(); });
}

void CDocWStep1Dlg::OnInitDialog() {
  const int bits = context_.Read(settings::kReportContent);
  // A stored -1 ticks everything. Other values are read bit by bit: 9 is 0x01 + 0x08 and ticks the
  // definition file and the node properties.
  for (const ContentItem &content : kContents)
    AddCheckItem(contents_, content.text, content.code, bits == -1 || (bits & content.bit));
}

bool CDocWStep1Dlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  // In the wizard for HTML reports alone this is the first page, so there is no Back.
  SetButtons(m_pTemplate && m_pTemplate->m_bHtmlReportOnly == 1 ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

void CDocWStep1Dlg::OnContentSelChange() {
  const QListWidgetItem *item = contents_->currentItem();
  if (!item) return;
  for (const ContentItem &content : kContents)
    if (content.code == item->data(Qt::UserRole).toInt())
      description_->setText(QString::fromLatin1(content.description));
}

int CDocWStep1Dlg::OnWizardNext() {
  if (!m_pTemplate) return kStay;
  int bits = 0;
  bool any = false;
  for (int row = 0; row < contents_->count(); ++row) {
    const QListWidgetItem *item = contents_->item(row);
    const int checked = item->checkState() == Qt::Checked ? 1 : 0;
    // Ticking "Basic information" and "MIB tree" gives 0x02 | 0x10, so 18 is stored for the next
    // run. Flags of unticked rows are set to 0.
    for (const ContentItem &content : kContents) {
      if (content.code != item->data(Qt::UserRole).toInt()) continue;
      m_pTemplate->*content.flag = checked;
      if (checked) bits |= content.bit;
    }
    any = any || checked;
  }
  if (!any) {
    Message(QStringLiteral("Please specify the contents of the report."), MB_OK | MB_ICONWARNING);
    return kStay;
  }
  // Stored after the check above, so the settings do not get an empty choice.
  context_.Store(settings::kReportContent, bits);
  // Node properties need page 171 first; that page makes the same choice between 191 and 172 when
  // it is done.
  if (m_pTemplate->m_bNodeProperties != 0) return GoTo(171);
  return GoTo(m_pTemplate->m_bHtmlReportOnly == 1 ? 191 : 172);
}

int CDocWStep1Dlg::OnWizardBack() {
  return GoTo(188);
}

// ---------------------------------------------------------------------------
// 172

int32_t BrowseReportFolder(ReportWizardContext &context, QWidget *parent, QString &folder,
                           const TextSetting &setting) {
  const QString title = QStringLiteral("Select Location");
  const QString start = context.StartFolder(setting);
  QString chosen;
  if (context.chooseFolder) {
    chosen = context.chooseFolder(parent, title, start);
  } else {
    kx::ui::CFolderDialog browser(
        title, start, parent,
        kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle);
    if (browser.DoModal() == kx::ui::CFolderDialog::kChosen) chosen = browser.Folder();
  }
  // Cancel leaves an empty text. The setting and the caller's folder are then unchanged, and 0
  // tells the caller to leave its edit box alone.
  if (chosen.isEmpty()) return 0;
  context.Store(setting, chosen);
  folder = chosen;
  return 1;
}

// Uses the setting that page 172 reads on activation, so both remember the same folder.
int32_t BrowseReportFolder(ReportWizardContext &context, QWidget *parent, QString &folder) {
  return BrowseReportFolder(context, parent, folder, settings::kReportWizardSavePath);
}

// Page 191 keeps its folder under a setting of its own, apart from the one of page 172.
int32_t BrowseHtmlReportFolder(ReportWizardContext &context, QWidget *parent, QString &folder) {
  return BrowseReportFolder(context, parent, folder, settings::kHtmlReportExportPath);
}

CDocWStep3Dlg::CDocWStep3Dlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(172, QStringLiteral("Report Wizard - File Location"), context, parent) {
  auto *grid = new QGridLayout(this);
  grid->addWidget(
      MakeText(QStringLiteral("Specify the location whereto you want to save the generated report files."),
               this),
      0, 0, 1, 2);
  grid->addWidget(
      MakeText(QStringLiteral("Enter the destination full path or use the \"Browse\" button to navigate to "
                              "the folder you want to save the reports to."),
               this),
      1, 0, 1, 2);
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("Edit1052"));
  browse_ = MakeButton(QStringLiteral("&Browse"), 1075, this);
  grid->addWidget(folder_, 2, 0);
  grid->addWidget(browse_, 2, 1);
  grid->addWidget(
      MakeText(QStringLiteral("Enter a title for the main report navigation file (index.html)."), this), 3, 0,
      1, 2);
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("Edit1101"));
  grid->addWidget(title_, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  connect(browse_, &QPushButton::clicked, this, &CDocWStep3Dlg::OnBrowse);
}

bool CDocWStep3Dlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Both boxes are refilled from the settings at each activation, so text typed but not confirmed
  // with Next is lost when the user leaves and returns.
  folder_->setText(context_.StartFolder(settings::kReportWizardSavePath));
  const QString title = context_.Read(settings::kReportTitle);
  title_->setText(title.isEmpty() ? QString::fromLatin1(kDefaultTitle) : title);
  return true;
}

void CDocWStep3Dlg::OnBrowse() {
  QString folder;
  if (BrowseReportFolder(context_, this, folder)) folder_->setText(folder);
}

int CDocWStep3Dlg::OnWizardNext() {
  if (!m_pTemplate) return kStay;
  const QString folder = folder_->text();
  // This may ask the user and create the folder. Nothing is stored until it succeeds.
  if (!CheckReportFolder(context_, this, folder,
                         QStringLiteral("Selected location is a file.\nPlease specify a valid location.")))
    return kStay;
  m_pTemplate->m_strFolder = folder.toStdString();
  m_pTemplate->m_strIndexTitle = title_->text().toStdString();
  context_.Store(settings::kReportWizardSavePath, folder);
  // An emptied box gets the default title back, so an empty title is not stored in the settings.
  if (title_->text().isEmpty()) title_->setText(QString::fromLatin1(kDefaultTitle));
  context_.Store(settings::kReportTitle, title_->text());
  return GoTo(175);
}

int CDocWStep3Dlg::OnWizardBack() {
  if (!m_pTemplate) return kNextPage;
  // Leads back along the way the user came. The format mode is tested first because m_bHtmlReport
  // may still be 1 from an earlier choice after the user has switched to all formats.
  if (m_pTemplate->m_nFormatMode == 0 || m_pTemplate->m_bHtmlReport == 0) return GoTo(188);
  return GoTo(m_pTemplate->m_bNodeProperties != 0 ? 171 : 170);
}

// ---------------------------------------------------------------------------
// 175

CDocWFinish::CDocWFinish(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(175, QStringLiteral("Report Wizard - Finish"), context, parent) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      MakeText(QStringLiteral("You have made the following selections (use the scrollbar to review the "
                              "entire list):"),
               this));
  summary_ = new QPlainTextEdit(this);
  summary_->setObjectName(QStringLiteral("Edit1052"));
  summary_->setReadOnly(true);
  layout->addWidget(summary_, 1);
  showIndex_ = new QCheckBox(
      QStringLiteral("Display the main navigation file (index.html) in the default browser when finished."),
      this);
  showIndex_->setObjectName(QStringLiteral("Check1078"));
  // A start value; OnSetActive replaces it with the stored setting.
  showIndex_->setChecked(true);
  layout->addWidget(showIndex_);
}

namespace {

void Numbered(std::string &out, int &number, const char *text) {
  char line[96];
  // Raises the number before printing it, so a counter starting at 0 yields "1. HTML" for the
  // first line. Text beyond the 96-byte buffer would be cut.
  std::snprintf(line, sizeof line, "%d. %s\r\n", ++number, text);
  out += line;
}

}  // namespace

void CDocWFinish::FormatReportTypes(const CDocWizardTemplate &t, std::string &out) {
  // Assigned, not appended, so Summary can pass the same string to one formatter after another.
  out = "Report Types:\r\n";
  int n = 0;
  const std::pair<int32_t, const char *> types[] = {
      {t.m_bHtml, "HTML"},
      {t.m_bDynamicHtml, "Dynamic HTML"},
      {t.m_bHtmlReport, "HTML Report"},
      {t.m_bXml, "XML"},
      {t.m_bXmlSchema, "XML Schema"},
      {t.m_bText, "Plain Text"},
      {t.m_bMosy, "MOSY"},
      {t.m_bPdf, "PDF"},
      {t.m_bYang, "YANG"},
  };
  // Numbers count chosen formats, without gaps: HTML and PDF alone give 1 and 2.
  for (const auto &[flag, text] : types)
    if (t.Chosen(flag)) Numbered(out, n, text);
}

void CDocWFinish::FormatReportContents(const CDocWizardTemplate &t, std::string &out) {
  out = "HTML Report Contents:\r\n";
  int n = 0;
  // Like the format list above, this one has to be kept in step with kContents by hand.
  const std::pair<int32_t, const char *> contents[] = {
      {t.m_bMibDefinition, "MIB definition file"},
      {t.m_bBasicInfo, "Basic information"},
      {t.m_bDependencies, "Dependencies"},
      {t.m_bNodeProperties, "Custom info"},
      {t.m_bFullTree, "MIB tree"},
  };
  for (const auto &[flag, text] : contents)
    if (t.Chosen(flag)) Numbered(out, n, text);
}

void CDocWFinish::FormatNodeProperties(const CDocWizardTemplate &t, std::string &out) {
  out.clear();
  for (const CDocWCustomInfo &entry : t.m_arrNodeProperties) {
    std::string kind;
    // A kind without a known name is left out together with its properties.
    if (!CDocWizardTemplate::GetDefinitionKindName(entry.m_nKind, kind)) continue;
    if (!entry.m_arrProperties.empty()) out += "* " + kind + "\r\n";
    for (int32_t code : entry.m_arrProperties) {
      std::string label;
      if (CDocWizardTemplate::GetNodePropertyLabel(code, label)) out += "\t- " + label + "\r\n";
    }
    // The blank line closes the kind's block and is written even when it has no properties and so
    // no heading.
    out += "\r\n";
  }
}

std::string CDocWFinish::Summary(const CDocWizardTemplate &t) {
  std::string text = "MIB module(s):\r\n";
  for (const CDocWModuleEntry &module : t.m_arrModules) text += "- " + module.m_strName + "\r\n";
  text += "\r\n\r\n";
  std::string part;
  FormatReportTypes(t, part);
  text += part + "\r\n\r\n";
  FormatReportContents(t, part);
  text += part + "\r\n\r\n";
  // Tested so that codes kept from an earlier choice do not show up once node properties are no
  // longer chosen.
  if (t.Chosen(t.m_bNodeProperties)) {
    FormatNodeProperties(t, part);
    text += "HTML Report Node properties:\r\n" + part;
  }
  text += "Report(s) folder: " + t.m_strFolder + "\r\n";
  return text;
}

void CDocWFinish::BuildSummary() {
  // Built anew at each activation, as the user may have gone back and changed something.
  if (m_pTemplate) summary_->setPlainText(QString::fromStdString(Summary(*m_pTemplate)));
}

void CDocWFinish::OnScrollSummaryTop() {
  // Moving the text cursor is what scrolls the box: it goes to the start and the view is made to
  // follow.
  QTextCursor cursor = summary_->textCursor();
  cursor.movePosition(QTextCursor::Start);
  summary_->setTextCursor(cursor);
  summary_->ensureCursorVisible();
}

bool CDocWFinish::OnSetActive() {
  CDocWizardPage::OnSetActive();
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  BuildSummary();
  // Posted for the next turn of the event loop, after the page change has been handled. With this
  // as the context object, the call is dropped if the page is destroyed first.
  QTimer::singleShot(0, this, &CDocWFinish::OnScrollSummaryTop);
  showIndex_->setChecked(context_.Read(settings::kReportPreview) != 0);
  return true;
}

bool CDocWFinish::OnWizardFinish() {
  // The template gets the choice for this run, the setting keeps it for the next; the setting is
  // stored even without a template.
  if (m_pTemplate) m_pTemplate->m_bShowIndex = showIndex_->isChecked() ? 1 : 0;
  context_.Store(settings::kReportPreview, showIndex_->isChecked() ? 1 : 0);
  return true;
}

int CDocWFinish::OnWizardBack() {
  return GoTo(172);
}

// ---------------------------------------------------------------------------
// 191

CDocWHTMLRepFilesLocationDlg::CDocWHTMLRepFilesLocationDlg(ReportWizardContext &context, QWidget *parent)
    : CDocWizardPage(191, QStringLiteral("Report Wizard - File Location"), context, parent) {
  // Turns off the common font pass; OnInitDialog sets the font for the folder box instead.
  fontsWanted_ = false;
  auto *grid = new QGridLayout(this);
  grid->addWidget(MakeText(QStringLiteral("Specify the location whereto you want to save the files."), this),
                  0, 0, 1, 2);
  grid->addWidget(
      MakeText(QStringLiteral("Enter the destination full path or use the \"Browse\" button to navigate to "
                              "the folder you want to save the HTML report(s) to."),
               this),
      1, 0, 1, 2);
  folder_ = new QLineEdit(this);
  folder_->setObjectName(QStringLiteral("Edit1107"));
  browse_ = MakeButton(QStringLiteral("&Browse"), 1108, this);
  grid->addWidget(folder_, 2, 0);
  grid->addWidget(browse_, 2, 1);
  grid->setRowStretch(3, 1);
  connect(browse_, &QPushButton::clicked, this, &CDocWHTMLRepFilesLocationDlg::OnBrowse);
}

void CDocWHTMLRepFilesLocationDlg::OnInitDialog() {
  // This page gives the system's dialog font to its folder box alone.
  kx::ui::SetDialogFonts(font_, folder_);
}

bool CDocWHTMLRepFilesLocationDlg::OnSetActive() {
  CDocWizardPage::OnSetActive();
  // Finish takes the place of Next because this route has no summary page.
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  folder_->setText(context_.StartFolder(settings::kHtmlReportExportPath));
  return true;
}

void CDocWHTMLRepFilesLocationDlg::OnBrowse() {
  QString folder;
  if (BrowseHtmlReportFolder(context_, this, folder)) folder_->setText(folder);
}

bool CDocWHTMLRepFilesLocationDlg::OnWizardFinish() {
  const QString folder = folder_->text();
  // False keeps the wizard open, and neither the template nor the setting has changed by then.
  if (!CheckReportFolder(
          context_, this, folder,
          QStringLiteral("Selected location is not a directory.\nPlease specify a valid location.")))
    return false;
  if (m_pTemplate) m_pTemplate->m_strFolder = folder.toStdString();
  context_.Store(settings::kHtmlReportExportPath, folder);
  return true;
}

int CDocWHTMLRepFilesLocationDlg::OnWizardBack() {
  // The reverse of the choice made on page 170: with node properties off the user came from there,
  // otherwise from page 171.
  if (m_pTemplate && m_pTemplate->m_bHtmlReportOnly == 1 && m_pTemplate->m_bNodeProperties == 0)
    return GoTo(170);
  return GoTo(171);
}

}  // namespace atlas
