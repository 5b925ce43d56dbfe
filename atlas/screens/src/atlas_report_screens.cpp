// The report wizard's pages with modules chosen and the formats, contents,
// node properties, location and summary of a run; the custom report
// template dialog with a preset and its preview; the preset-name dialog and
// the custom paper size dialog.
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atlascustomrepui/CustomMIBRepDlg.h"
#include "atlascustomrepui/CustomPaperSizeDlg.h"
#include "atlasreportwizard/NodePropertyTree.h"
#include "atlasreportwizard/ReportWizardPages.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;

// One profile for the wizard pages and the custom report dialog, so a setting written for one
// picture can be read by a later one.
kx::docview::Profile &ReportProfile() {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  return profile;
}

// The wizard sheet with its pages, its template and its services.
class ReportWizardScreen : public kx::docview::PropertySheet {
 public:
  // Builds one of two page sequences, and page indexes depend on which. The full one runs from the
  // welcome page at 0 to the finish page at 6; the HTML-only one has three pages, with the files
  // location at 2.
  explicit ReportWizardScreen(bool htmlOnly) : PropertySheet(QStringLiteral("Report Wizard")) {
    context_.profile = &ReportProfile();
    // On Linux this link leads to the running program, so the default folder is the one the
    // program lies in. read_symlink throws if the link can't be read.
    context_.defaultFolder =
        QString::fromStdString(fs::read_symlink("/proc/self/exe").parent_path().string());
    context_.moduleList =
        std::vector<ReportWizardModuleRow>{{"IF-MIB", "/db/IF-MIB.smidb"},
                                           {"SNMP-FRAMEWORK-MIB", "/db/SNMP-FRAMEWORK-MIB.smidb"},
                                           {"SNMP-TARGET-MIB", "/db/T.smidb"},
                                           {"SNMP-NOTIFICATION-MIB", "/db/N.smidb"},
                                           {"SNMP-USER-BASED-SM-MIB", "/db/U.smidb"},
                                           {"SNMPv2-MIB", "/db/SNMPv2-MIB.smidb"},
                                           {"UCD-SNMP-MIB", "/db/UCD.smidb"}};
    // Answers each message with 1 and shows nothing, so no page stops to wait for a user.
    context_.message = [](QWidget *, const QString &, unsigned) { return 1; };
    // The same two modules are given twice: here the file carries the "SmiFile:" prefix, while the
    // template below holds the bare path and marks it with 1 instead of 0.
    preselection_ = {"SNMPv2-MIB", "SmiFile:/home/user/mibs/KX-EXAMPLE-MIB.smidb"};
    template_.m_arrModules = {{"SNMPv2-MIB", 0}, {"/home/user/mibs/KX-EXAMPLE-MIB.smidb", 1}};
    template_.m_arrSchemes = {{"Objects only", {{3, {2, 3}}}}, {"Full", {}}};
    // Each page gets the shared template before it joins the sheet, and pages_ takes ownership.
    // The result is the base type, so a caller that needs a member of one page has to cast.
    auto add = [this](CDocWizardPage *page) {
      page->m_pTemplate = &template_;
      AddPage(page);
      pages_.emplace_back(page);
      return page;
    };
    if (htmlOnly) {
      template_.m_bHtmlReportOnly = 1;
      template_.m_bHtmlReport = 1;
      add(new CDocWStep1Dlg(context_));
      add(new CDocWStep2Dlg(context_));
      add(new CDocWHTMLRepFilesLocationDlg(context_));
    } else {
      add(new CDocWWelcomeDlg(context_));
      // The page keeps a pointer to preselection_, which as a member lives as long as the sheet.
      static_cast<CDocWStep0Dlg *>(add(new CDocWStep0Dlg(context_)))->m_pPreselection = &preselection_;
      add(new CDocWizardModeDlg(context_));
      add(new CDocWStep1Dlg(context_));
      add(new CDocWStep2Dlg(context_));
      add(new CDocWStep3Dlg(context_));
      add(new CDocWFinish(context_));
    }
    SetWizardMode();
  }
  ~ReportWizardScreen() override {
    // Detaches the pages from the sheet, which leaves pages_ as their only owner when it deletes
    // them.
    for (auto &page : pages_) page->setParent(nullptr);
  }
  CDocWizardTemplate &Template() { return template_; }
  template <typename Page>
  Page *PageOf() {
    // Finds a page by type, so callers need not know its index. Null means that the sequence has
    // no such page, as with CDocWFinish in an HTML-only wizard.
    for (auto &page : pages_)
      if (auto *found = dynamic_cast<Page *>(page.get())) return found;
    return nullptr;
  }

 private:
  ReportWizardContext context_;
  CDocWizardTemplate template_;
  std::vector<std::string> preselection_;
  // Declared last, so the pages are destroyed first, while the context, template and preselection
  // they point to still exist.
  std::vector<std::unique_ptr<CDocWizardPage>> pages_;
};

// The sheet is shown before the page is chosen. Null is returned if the sheet won't switch to that
// index, and callers that go on to use the wizard test for it.
std::unique_ptr<QWidget> WizardAt(int index, bool htmlOnly = false) {
  auto wizard = std::make_unique<ReportWizardScreen>(htmlOnly);
  wizard->show();
  if (!wizard->SetActivePage(index)) return nullptr;
  return wizard;
}

}  // namespace

KX_SCREEN(CDocWWelcomeDlg, 0, 0) {
  return WizardAt(0);
}

KX_SCREEN(CDocWStep0Dlg, 0, 0) {
  auto wizard = WizardAt(1);
  if (wizard) {
    // The cast holds because WizardAt makes nothing but a ReportWizardScreen.
    auto *page = static_cast<ReportWizardScreen *>(wizard.get())->PageOf<CDocWStep0Dlg>();
    page->Registered()->item(1)->setSelected(true);
  }
  return wizard;
}

KX_SCREEN(CDocWizardModeDlg, 0, 0) {
  auto wizard = std::make_unique<ReportWizardScreen>(false);
  wizard->show();
  if (!wizard->SetActivePage(2)) return nullptr;
  auto *page = wizard->PageOf<CDocWizardModeDlg>();
  // A click, unlike setting the state, also sends the clicked signal, so the page reacts as it
  // would to a user before the formats are checked.
  page->ChosenFormats()->click();
  for (int row : {0, 2, 5, 6}) page->Formats()->item(row)->setCheckState(Qt::Checked);
  page->Formats()->setCurrentRow(2);
  return wizard;
}

KX_SCREEN(CDocWStep1Dlg, 0, 0) {
  auto wizard = std::make_unique<ReportWizardScreen>(false);
  wizard->show();
  if (!wizard->SetActivePage(3)) return nullptr;
  wizard->PageOf<CDocWStep1Dlg>()->Contents()->setCurrentRow(1);
  return wizard;
}

KX_SCREEN(CDocWStep2Dlg, 0, 0) {
  auto wizard = std::make_unique<ReportWizardScreen>(false);
  wizard->show();
  if (!wizard->SetActivePage(4)) return nullptr;
  auto *page = wizard->PageOf<CDocWStep2Dlg>();
  CDocWCustomTreeCtrl *tree = page->Tree();
  const kx::qt::TreeItem identity = tree->FindKind(1);
  tree->Expand(identity);
  // This reverses the property's state rather than setting it, so the picture depends on what the
  // tree starts with.
  tree->ToggleCheck(tree->FindProperty(identity, 6));
  tree->Expand(tree->FindKind(3));
  return wizard;
}

// The saved path is emptied before the wizard is built, so a folder left by an earlier run doesn't
// show up on the page.
KX_SCREEN(CDocWStep3Dlg, 0, 0) {
  (void)ReportProfile().WriteString(QStringLiteral("Settings"), QStringLiteral("Report Wizard Save Path"),
                                    QString());
  return WizardAt(5);
}

KX_SCREEN(CDocWFinish, 0, 0) {
  auto wizard = std::make_unique<ReportWizardScreen>(false);
  CDocWizardTemplate &t = wizard->Template();
  // The template is filled before the finish page is opened, since its summary is drawn from these
  // choices.
  t.m_nFormatMode = 1;
  t.m_bHtml = t.m_bHtmlReport = t.m_bText = t.m_bPdf = 1;
  t.m_bMibDefinition = t.m_bBasicInfo = t.m_bNodeProperties = 1;
  t.SelectAllNodeProperties();
  t.m_strFolder = "/home/user/Documents/Reports";
  wizard->show();
  if (!wizard->SetActivePage(6)) return nullptr;
  return wizard;
}

KX_SCREEN(CDocWHTMLRepFilesLocationDlg, 0, 0) {
  // Index 2 is the files location only in the HTML-only sequence; in the full one it is the mode
  // page.
  return WizardAt(2, true);
}

KX_SCREEN(CCustomMIBRepDlg, 0, 0) {
  // Static, because the returned dialog was built on this context and outlives the function.
  static CustomReportContext context;
  context.profile = &ReportProfile();
  context.message = [](QWidget *, const QString &, unsigned) { return 1; };
  // A preset of two types, chosen, with OBJECT-TYPE in the editor.
  {
    // A first dialog is used only to store the preset and is gone before the second one is made.
    // The old presets are deleted first, so the new one is the only one and index 0 below finds
    // it.
    CCustomMIBRepDlg maker(context);
    maker.DeleteAllSchemes();
    // The array is indexed by slot and not by node type, so a type number must go through
    // GetSlotOfNodeType.
    maker.m_aNodeData[GetSlotOfNodeType(3)].m_bEnabled = 1;
    maker.m_aNodeData[GetSlotOfNodeType(3)].m_strFormat =
        "$NAME ($OID): $MAXACCESS, $STATUS$CRLF$TAB$SYNTAX_ALL[(,)]$CRLF$TAB$DESCRIPTION[$NOCRLF]";
    maker.m_aNodeData[GetSlotOfNodeType(1)].m_bEnabled = 1;
    maker.m_aNodeData[GetSlotOfNodeType(1)].m_strFormat = "$NAME $LAST_UPDATED $ORGANIZATION";
    // Added last, after both formats are filled in, so that the preset includes them.
    maker.AddScheme("Objects with syntax");
  }
  auto dialog = std::make_unique<CCustomMIBRepDlg>(context);
  dialog->show();
  dialog->Presets()->setCurrentIndex(0);
  // Called directly because the box sends no change signal when index 0 is already current.
  dialog->OnPresetChanged();
  // value(0) gives null when nothing matches, and setting a null item merely clears the current
  // one.
  QListWidgetItem *objectType = dialog->NodeTypes()->findItems("OBJECT-TYPE", Qt::MatchExactly).value(0);
  dialog->NodeTypes()->setCurrentItem(objectType);
  dialog->Properties()->setCurrentIndex(4);
  return dialog;
}

KX_SCREEN(CSaveSchemeDlg, 0, 0) {
  auto dialog = std::make_unique<CSaveSchemeDlg>();
  // The name is set before show, so that the dialog opens with it.
  dialog->m_strSchemeName = QStringLiteral("Objects with syntax");
  dialog->show();
  return dialog;
}

KX_SCREEN(CCustomPaperSizeDlg, 0, 0) {
  auto dialog = std::make_unique<CCustomPaperSizeDlg>();
  (void)dialog->SetPaperSize(216, 279);
  return dialog;
}
