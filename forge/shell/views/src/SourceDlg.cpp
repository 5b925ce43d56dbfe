// The source preview dialog.
#include "forgeviews/SourceDlg.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/SourceViewWidget.h"
#include "forgeviews/SourceEditCtrl.h"
#include "kxdocview/View.h"
#include "kxqt/IconSet.h"
#include "kxqt/PrintJob.h"

namespace forge::views {
namespace {

// The command prompts: the status text before "\n", the tooltip after it.
struct Prompt {
  int id;
  const char *text;
  const char *icon;  // the project's picture of the command
  QKeySequence key;
};

const Prompt kPrompts[] = {
    {ID_SOURCE_SELECT_ALL, "Select the entire document\nSelect All", "check-all",
     QKeySequence(Qt::CTRL | Qt::Key_A)},
    {ID_SOURCE_COPY, "Copy the selection and put it on the Clipboard\nCopy", "copy",
     QKeySequence(Qt::CTRL | Qt::Key_C)},
    {ID_SOURCE_PRINT, "Print the active document\nPrint", "print", QKeySequence()},
};

}  // namespace

CSourceDlg::CSourceDlg(const std::string &text, const QString &title, QWidget *parent)
    : kx::docview::CDialogBase(parent), text_(text), title_(title) {
  setObjectName(QStringLiteral("CSourceDlg"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Source") : title);
  // 363 x 250 dialog units at the usual 8-point font.
  resize(545, 406);
  toolbar_ = new QToolBar(this);
  toolbar_->setIconSize(QSize(16, 16));
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(false);
  status_->showMessage(QStringLiteral("Ready"));
  view_ = CreateForgeSrcView(this);
  for (const Prompt &p : kPrompts) {
    const QString prompt = QString::fromLatin1(p.text);
    const qsizetype cut = prompt.indexOf(QLatin1Char('\n'));
    const QIcon icon = kx::qt::ProjectIcon(QString::fromLatin1(p.icon));
    auto *action = new QAction(icon, cut < 0 ? prompt : prompt.mid(cut + 1).left(80), this);
    action->setData(p.id);
    action->setStatusTip(cut < 0 ? prompt : prompt.left(cut));
    if (!p.key.isEmpty()) {
      action->setShortcut(p.key);
      action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    if (p.id == ID_SOURCE_PRINT) toolbar_->addSeparator();
    toolbar_->addAction(action);
  }
  connect(Action(ID_SOURCE_SELECT_ALL), &QAction::triggered, this, [this] { view_->Editor().OnEditSelectAll(); });
  connect(Action(ID_SOURCE_COPY), &QAction::triggered, this, [this] {
    if (view_->HasSelection()) (void)view_->Editor().Copy();
  });
  connect(Action(ID_SOURCE_PRINT), &QAction::triggered, this, &CSourceDlg::OnPrint);
  // Esc closes the preview also while the source view, which takes every
  // key it is given, has the focus.
  auto *cancel = new QAction(this);
  cancel->setShortcut(QKeySequence::Cancel);
  cancel->setShortcutContext(Qt::WindowShortcut);
  connect(cancel, &QAction::triggered, this, &QDialog::reject);
  addAction(cancel);
  // The prompt shows while a button is hovered, "Ready" again after.
  connect(toolbar_, &QToolBar::actionTriggered, this, [this] { status_->showMessage(QStringLiteral("Ready")); });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar_);
  layout->addWidget(view_, 1);
  layout->addWidget(status_);

  CSourceEditCtrlDoc *doc = view_->GetEditDoc();
  doc->SetColouring(1);
  doc->SetTitle(title_);
  view_->OnInitialUpdate();
  doc->SetReadOnlyText(text_);
  view_->Editor().MoveCaretTo(kx::editor::SourcePos(0, 0), 1);
  view_->Editor().setFocus();

  idle_ = new QTimer(this);
  idle_->setInterval(100);
  connect(idle_, &QTimer::timeout, this, &CSourceDlg::UpdateCommands);
  idle_->start();
  UpdateCommands();
}

CSourceDlg::~CSourceDlg() = default;

QAction *CSourceDlg::Action(int id) const {
  for (QAction *a : actions())
    if (a->data().toInt() == id) return a;
  return nullptr;
}

void CSourceDlg::UpdateCommands() { Action(ID_SOURCE_COPY)->setEnabled(view_->HasSelection()); }

bool CSourceDlg::event(QEvent *event) {
  if (event->type() == QEvent::StatusTip) {
    // An empty tip (the mouse left the button) brings the idle text back.
    const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
    status_->showMessage(tip.isEmpty() ? QStringLiteral("Ready") : tip);
    event->accept();
    return true;
  }
  return CDialogBase::event(event);
}

void CSourceDlg::resizeEvent(QResizeEvent *event) { CDialogBase::resizeEvent(event); }

bool CSourceDlg::PrintTo(QPrinter &printer) {
  // The job is named after the document, whose title is the module's name.
  printer.setCreator(QStringLiteral("Forge"));
  kx::docview::ViewPrintClient client(*view_);
  kx::qt::PrintJob job(client, printer, kx::qt::PrintJob::Target::kPdf);
  // The print dialog has been answered already: the job prints what was
  // chosen there, the whole text unless the selection was asked for.
  job.Info().direct = true;
  job.Info().printSelection = printer.printRange() == QPrinter::Selection;
  if (printer.printRange() == QPrinter::PageRange) {
    job.Info().fromPage = printer.fromPage();
    job.Info().toPage = printer.toPage();
  }
  return job.Run();
}

void CSourceDlg::OnPrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Print to File"), title_ + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF Files (*.pdf);;All Files (*)"));
    if (file.isEmpty()) return;
    printer.setOutputFileName(file);
  }
  (void)PrintTo(printer);
}

}  // namespace forge::views
