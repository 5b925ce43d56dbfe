// The document/view adapter and the shared window controls: the notes
// sample's main frame (two notes, the docking Notes bar of flat tabs), its
// options sheet and a wizard, the progress dialog, the flat tab control, the
// sizing control bar and the information and link labels.
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/PropertySheet.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/ProgressDlg.h"
#include "kxui/SizingBar.h"
#include "kxui/StaticInfo.h"
#include "kxui/StaticLink.h"
#include "notes.h"
#include "screens/Gallery.h"

namespace {

// Builds the windows and controls that the gallery pictures, filling each one with fixed sample
// content so that no user input is needed. One notes application is created on first use and
// shared by the frames here, so documents opened through one frame belong to the same application
// as those of another. Helper classes hold what a picture needs beyond its constructor: a frame
// that closes without questions, and sheets that keep their pages as members. Each KX_SCREEN body
// creates its window, fills it, sets the state to be seen and hands ownership back through a
// unique_ptr.
notes::NotesApp &GalleryApp() {
  static notes::NotesApp *app = new notes::NotesApp;  // lives as long as the gallery
  return *app;
}

// The main frame as the gallery shows it: closing saves no state.
class GalleryFrame : public notes::NotesMainFrame {
 public:
  // The base class gets the shared application, which is never deleted, so the reference stays
  // valid for as long as the frame exists.
  GalleryFrame() : notes::NotesMainFrame(GalleryApp()) {}

 protected:
  // The base handler is deliberately not called. Every document of the shared application is
  // closed, not just those this frame opened, and the event is then accepted, so the modified
  // sample note cannot hold up closing.
  void closeEvent(QCloseEvent *event) override {
    GalleryApp().CloseAllDocuments();
    event->accept();
  }
};

// Goes through the same File New command as a user, then picks up the new note as the frame's
// active document. Returns null when the active document is missing or is not a NoteDocument.
notes::NoteDocument *NewNote(GalleryFrame &frame, const QString &text, bool modified) {
  frame.ExecuteCommand(kx::docview::ID_FILE_NEW);
  auto *note = dynamic_cast<notes::NoteDocument *>(frame.GetActiveDocument());
  if (!note) return nullptr;
  note->SetText(text, nullptr);
  // Set after the text, so that the caller's choice is the final state whatever SetText does to
  // the flag.
  note->SetModifiedFlag(modified);
  return note;
}

// A sheet that keeps its pages.
class OptionsSheet : public kx::docview::PropertySheet {
 public:
  OptionsSheet() : PropertySheet(QStringLiteral("Options")) {
    // The pages are members, so they exist only once the base sheet has been constructed; they can
    // be added here in the body but not passed to the base constructor. The order of the calls is
    // the order of the pages.
    AddPage(&general_);
    AddPage(&printing_);
    general_.WrapBox()->setChecked(false);
  }

 private:
  notes::GeneralPage general_;
  notes::PrintingPage printing_;
};

// First page of the wizard: a bold heading over an explanation, with the stretch at the end
// keeping both at the top.
class WelcomePage : public kx::docview::PropertyPage {
 public:
  WelcomePage() : PropertyPage(QStringLiteral("Welcome")) {
    auto *layout = new QVBoxLayout(this);
    auto *title = new kx::ui::CStaticInfo(this);
    title->setText(QStringLiteral("Welcome to the note wizard"));
    layout->addWidget(title);
    title->SetFontSize(140);
    title->SetBold(true);
    auto *text = new QLabel(
        QStringLiteral("This wizard makes a new note from a template.\nClick Next to choose the template."),
        this);
    layout->addWidget(text);
    layout->addStretch(1);
  }
  // Runs when the page becomes the active one. Only Next is offered, since there is no page before
  // this one to go back to. Sheet() is tested because a page can exist without being in a sheet.
  // Returning true accepts the activation.
  bool OnSetActive() override {
    if (Sheet()) Sheet()->SetWizardButtons(kx::docview::PSWIZB_NEXT);
    return true;
  }
};

class TemplatePage : public kx::docview::PropertyPage {
 public:
  TemplatePage() : PropertyPage(QStringLiteral("Template")) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&Templates:"), this));
    auto *list = new QListWidget(this);
    list->addItems(
        {QStringLiteral("Empty note"), QStringLiteral("Meeting minutes"), QStringLiteral("Agent checklist")});
    // Rows count from zero, so this selects "Meeting minutes". The items must be in the list
    // first, or there would be no row 1 to select.
    list->setCurrentRow(1);
    layout->addWidget(list);
  }
};

// Holds both pages by value, so they live exactly as long as the sheet. Welcome is added first and
// is therefore the page that the wizard starts from.
class WizardSheet : public kx::docview::PropertySheet {
 public:
  WizardSheet() : PropertySheet(QStringLiteral("New Note Wizard")) {
    SetWizardMode();
    AddPage(&welcome_);
    AddPage(&templates_);
  }

 private:
  WelcomePage welcome_;
  TemplatePage templates_;
};

}  // namespace

KX_SCREEN(NotesMainFrame, 960, 620) {
  auto frame = std::make_unique<GalleryFrame>();
  NewNote(*frame,
          QStringLiteral("Agents to check on Monday:\n  router-1 (sysUpTime)\n  switch-4 (ifOperStatus)\n"
                         "  printer-2 (hrPrinterStatus)\n"),
          false);
  // Created second, so this note is the active one, and it is marked modified while the first is
  // not; the frame thus shows one document in each state.
  NewNote(*frame,
          QStringLiteral("Traps seen overnight:\n  linkDown on switch-4, port 12\n  coldStart on router-1\n"
                         "\nFollow up with the network team."),
          true);
  // Tiled once the frame has its size on screen.
  GalleryFrame *shown = frame.get();
  // A zero delay runs the tiling on the next pass of the event loop, after this function has
  // returned. The raw pointer stays good because moving the unique_ptr does not move the frame,
  // and passing the frame as context makes Qt drop the call if the frame is destroyed first.
  QTimer::singleShot(0, shown, [shown] { shown->MDITile(false); });
  // Called after both notes exist, so that the list can hold both.
  frame->FillDocumentList();
  frame->SetMessageText(QStringLiteral("Ready"));
  return frame;
}

KX_SCREEN(NotesOptions, 0, 0) {
  return std::make_unique<OptionsSheet>();
}

KX_SCREEN(NotesWizard, 0, 0) {
  return std::make_unique<WizardSheet>();
}

KX_SCREEN(CProgressDlg, 0, 0) {
  auto dialog = std::make_unique<kx::ui::CProgressDlg>();
  dialog->SetText(QStringLiteral("Loading module IF-MIB..."));
  dialog->ShowCancelButton(1);
  // The range gives the value its meaning: 40 between 0 and 100 draws the bar two fifths full.
  dialog->Progress()->setRange(0, 100);
  dialog->Progress()->setValue(40);
  return dialog;
}

KX_SCREEN(CKXFlatTabCtrl, 300, 200) {
  auto holder = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(holder.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto *tabs = new kx::ui::CKXFlatTabCtrl(holder.get(), kx::ui::FTS_ARROWS | kx::ui::FTS_SUNKEN);
  layout->addWidget(tabs);
  const char *pages[][2] = {{"Registered", "IF-MIB\nSNMPv2-MIB\nHOST-RESOURCES-MIB"},
                            {"Groups", "Core\nPrinters"},
                            {"Loaded modules", "IF-MIB"},
                            {"Aliases", "RFC1213-MIB"}};
  // The first string of a pair is the tab's label and the second its rows, separated by newlines:
  // "Core\nPrinters" becomes a list of two rows.
  for (const auto &page : pages) {
    auto *list = new QListWidget;
    list->addItems(QString::fromLatin1(page[1]).split(QLatin1Char('\n')));
    tabs->AddTab(QString::fromLatin1(page[0]), list, FALSE);
  }
  // Tabs count from zero, so "Groups" is shown. This waits until the loop has added the tabs.
  tabs->SetActiveTab(1);
  return holder;
}

// Loom's build: its scroll bars, shown by the owner, scroll the active page.
KX_SCREEN(CKXFlatTabCtrl_Loom, 320, 200) {
  auto holder = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(holder.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto *tabs =
      new kx::ui::CKXFlatTabCtrl(holder.get(), kx::ui::FTS_ARROWS | kx::ui::FTS_VSCROLL | kx::ui::FTS_HSCROLL,
                                 kx::ui::FlatTabBuild::kLoom);
  layout->addWidget(tabs);
  const char *pages[][2] = {
      {"Source", "IF-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n  MODULE-IDENTITY, OBJECT-TYPE"},
      {"Listing", "ifTable 1.3.6.1.2.1.2.2"},
      {"Errors", "no errors"},
      {"Output", "IF-MIB compiled"}};
  for (const auto &page : pages) {
    auto *text = new QPlainTextEdit(QString::fromLatin1(page[1]));
    text->setFrameShape(QFrame::NoFrame);
    // The editor's own scroll bars are turned off in both directions, so that the only bars in the
    // picture are those of the tab control.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabs->AddTab(QString::fromLatin1(page[0]), text, FALSE);
  }
  tabs->ShowScrollBar(Qt::Vertical, true);
  tabs->ShowScrollBar(Qt::Horizontal, true);
  tabs->SetActiveTab(0);
  return holder;
}

// The sizing control bar docked at the left of a frame, holding the flat tabs
// of a module bar.
KX_SCREEN(CKXSCBar, 560, 380) {
  // A plain MdiFrame is enough here, as no note is opened and closing has nothing to discard.
  auto frame = std::make_unique<kx::docview::MdiFrame>(GalleryApp());
  auto *bar = new kx::ui::CKXSCBar;
  bar->Create(QStringLiteral("MIB Modules"), frame.get(), QSize(250, 300), TRUE, 1859,
              Qt::LeftDockWidgetArea);
  auto *tabs = new kx::ui::CKXFlatTabCtrl(bar, kx::ui::FTS_ARROWS);
  auto *modules = new QListWidget;
  modules->addItems({QStringLiteral("HOST-RESOURCES-MIB"), QStringLiteral("IF-MIB"), QStringLiteral("IP-MIB"),
                     QStringLiteral("SNMP-FRAMEWORK-MIB"), QStringLiteral("SNMPv2-MIB"),
                     QStringLiteral("TCP-MIB"), QStringLiteral("UDP-MIB")});
  modules->setCurrentRow(1);
  tabs->AddTab(QStringLiteral("MIB Modules"), modules, FALSE);
  auto *groups = new QListWidget;
  groups->addItems({QStringLiteral("Core"), QStringLiteral("Printers")});
  tabs->AddTab(QStringLiteral("MIB Groups"), groups, FALSE);
  // The tab control was created with the bar as its Qt parent; this call also makes it the bar's
  // content.
  bar->SetChild(tabs);
  frame->SetMessageText(QStringLiteral("Ready"));
  return frame;
}

KX_SCREEN(StaticInfoAndLink, 360, 150) {
  auto box = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(box.get());
  auto *title = new kx::ui::CStaticInfo(box.get());
  title->setText(QStringLiteral("Korinex Notes 2.0"));
  layout->addWidget(title);
  title->SetFontSize(160);
  title->SetBold(true);
  title->SetTextColor(kx::qt::MakeColorRef(0, 0, 128));
  auto *longTitle = new kx::ui::CStaticInfo(box.get());
  longTitle->setText(
      QStringLiteral("A title far too long for the room this label has been given in the box"));
  // The text needs far more than 200 pixels, so the label has to show how it copes with a title
  // that does not fit.
  longTitle->setMinimumWidth(200);
  layout->addWidget(longTitle);
  auto *link = new kx::ui::CStaticLink(box.get());
  link->setText(QStringLiteral("https://example.com/korinex"));
  layout->addWidget(link);
  layout->addStretch(1);
  return box;
}
