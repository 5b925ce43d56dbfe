// The support dialog's window.
#include "appdialogs/FormSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "kxqt/FileDialogs.h"
#include "platform/folders.h"
#include "vantagecontrols/KxSizeGripPanel.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kLayoutSection[] = "Layouts\\Support";
constexpr int kSaveImage = 17;
constexpr int kEmailImage = 33;

TMonitorFact FactOf(const QRect &r, bool primary) {
  return TMonitorFact{r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), primary};
}

}  // namespace

TFormSupport::TFormSupport(QWidget *owner, const TAboutTexts &about, TPreferencesDlg *settings,
                           TSupportDialogSeams seams)
    : QDialog(owner), about_(about), settings_(settings), seams_(std::move(seams)) {
  setObjectName("TFormSupport");
  setWindowTitle("Support Information");
  resize(640, 480);
  ScaleFormToScreenDpi(this, false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MemoSupport = new QPlainTextEdit(this);
  MemoSupport->setReadOnly(true);
  MemoSupport->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont console;
  if (CreateConsoleFont(console)) MemoSupport->setFont(console);
  layout->addWidget(MemoSupport);
  PanelPodloga = new TKxSizeGripPanel(this);
  PanelPodloga->setFixedHeight(ScaleForDpi(40));
  PanelPodloga->SetAlign(TKxSizeGripPanel::alBottom);
  layout->addWidget(PanelPodloga);
  BitBtnFileEmail = new QPushButton("E-Mail...", PanelPodloga);
  BitBtnFileSave = new QPushButton("Save...", PanelPodloga);
  ButtonClose = new QPushButton("C&lose", PanelPodloga);
  ButtonClose->setDefault(true);
  for (QPushButton *b : {BitBtnFileEmail, BitBtnFileSave, ButtonClose})
    b->resize(ScaleForDpi(80), ScaleForDpi(25));

  ActionCopy = new QAction("&Copy", this);
  ActionSelectAll = new QAction("&Select All", this);
  ActionSelectAllAndCopy = new QAction("Select &All And Copy", this);
  ActionFileSave = new QAction("Save...", this);
  ActionFileEmail = new QAction("E-Mail", this);
  connect(ActionCopy, &QAction::triggered, MemoSupport, &QPlainTextEdit::copy);
  connect(ActionSelectAll, &QAction::triggered, MemoSupport, &QPlainTextEdit::selectAll);
  connect(ActionSelectAllAndCopy, &QAction::triggered, this, [this] {
    MemoSupport->selectAll();
    MemoSupport->copy();
  });
  connect(ActionFileSave, &QAction::triggered, this, [this] { ActionFileSaveExecute(); });
  connect(ActionFileEmail, &QAction::triggered, this, [this] { (void)ActionFileEmailExecute(); });
  connect(BitBtnFileSave, &QPushButton::clicked, ActionFileSave, &QAction::trigger);
  connect(BitBtnFileEmail, &QPushButton::clicked, ActionFileEmail, &QAction::trigger);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
  PopupMenuSupport = new QMenu(this);
  PopupMenuSupport->addAction(ActionCopy);
  PopupMenuSupport->addSeparator();
  PopupMenuSupport->addAction(ActionSelectAll);
  PopupMenuSupport->addAction(ActionSelectAllAndCopy);
  PopupMenuSupport->addSeparator();
  PopupMenuSupport->addAction(ActionFileSave);
  PopupMenuSupport->addSeparator();
  PopupMenuSupport->addAction("E-Mail...", ActionFileEmail, &QAction::trigger);
  MemoSupport->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MemoSupport, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuSupport->popup(MemoSupport->mapToGlobal(at)); });
  if (!seams_.facts) seams_.facts = [this] { return CollectSupportFacts(settings_, about_); };
  if (!seams_.startupTimeZone) seams_.startupTimeZone = [] { return std::optional(SystemTimeZone()); };
  if (!seams_.mail.findComposer) {
    seams_.mail = SystemMailLauncher();
    seams_.mail.openLink = [](const std::string &url) {
      return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
  }
  if (!seams_.showError)
    seams_.showError = [this](const std::string &text) {
      QMessageBox::critical(this, windowTitle(), QString::fromStdString(text));
    };
  if (seams_.tempFolder.empty()) seams_.tempFolder = kx::TempDir();
}

void TFormSupport::AddDisplayFacts(TSupportFacts &facts) const {
  const QList<QScreen *> screens = QGuiApplication::screens();
  QRect desktop;
  for (QScreen *screen : screens) desktop = desktop.united(screen->geometry());
  facts.desktop = FactOf(desktop, false);
  facts.monitors.clear();
  for (QScreen *screen : screens)
    facts.monitors.push_back(FactOf(screen->geometry(), screen == QGuiApplication::primaryScreen()));
  facts.pixelsPerInch = ScreenDpi;
  if (QScreen *primary = QGuiApplication::primaryScreen()) {
    facts.pixelsPerInchX = qRound(primary->logicalDotsPerInchX());
    facts.pixelsPerInchY = qRound(primary->logicalDotsPerInchY());
  }
  facts.imageTargetDpi = ImageTargetDpi;
  facts.imageDesignDpi = ImageSetDpi;
}

void TFormSupport::BuildReport() {
  TSupportFacts facts = seams_.facts();
  AddDisplayFacts(facts);
  facts.timeZone = seams_.startupTimeZone();
  report_.Build(facts);
  MemoSupport->clear();
  MemoSupport->setReadOnly(true);
  QString text;
  for (const std::string &line : report_.Lines()) text += QString::fromStdString(line) + '\n';
  text.chop(1);
  MemoSupport->setPlainText(text);
}

void TFormSupport::showEvent(QShowEvent *event) {
  if (seams_.images) {
    BitBtnFileSave->setIcon(seams_.images->Icon(kSaveImage));
    BitBtnFileEmail->setIcon(seams_.images->Icon(kEmailImage));
  }
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  const int margin = ScaleForDpi(20);
  const int top = store.ReadInteger(kLayoutSection, "Top", margin);
  const int left = store.ReadInteger(kLayoutSection, "Left", margin);
  const int width = store.ReadInteger(kLayoutSection, "Width", this->width());
  const int height = store.ReadInteger(kLayoutSection, "Height", this->height());
  setGeometry(left, top, width, height);
  (void)MakeFormFullyVisible(this, false);
  BuildReport();
  QDialog::showEvent(event);
}

void TFormSupport::hideEvent(QHideEvent *event) {
  const TRegistryIniFile store = TRegistryIniFile::VantageSettings();
  store.WriteInteger(kLayoutSection, "Top", geometry().top());
  store.WriteInteger(kLayoutSection, "Left", geometry().left());
  store.WriteInteger(kLayoutSection, "Width", width());
  store.WriteInteger(kLayoutSection, "Height", height());
  QDialog::hideEvent(event);
}

void TFormSupport::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int closeWidth = ButtonClose->width();
  const int y = (PanelPodloga->height() - ButtonClose->height()) / 2;
  BitBtnFileEmail->move(w - 3 * closeWidth - ScaleForDpi(50), y);
  BitBtnFileSave->move(w - 2 * closeWidth - ScaleForDpi(40), y);
  ButtonClose->move(w - closeWidth - ScaleForDpi(30), y);
}

void TFormSupport::ActionFileSaveExecute() {
  TFileDialogComponent dialog;
  dialog.FileName = kSupportReportFileName;
  dialog.DefaultExt = "txt";
  dialog.Filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*";
  dialog.Options = kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_HIDEREADONLY;
  if (!ExecuteSaveDialog(dialog, this)) return;
  if (!report_.SaveToFile(dialog.FileName.toStdString()))
    seams_.showError("Can not write file " + dialog.FileName.toStdString() + ".");
}

int TFormSupport::ActionFileEmailExecute() {
  lastMailFile_.clear();
  const std::optional<std::string> folder = PrivateReportFolder(seams_.tempFolder);
  const std::optional<std::string> file = folder ? CreateReportFile(*folder) : std::nullopt;
  int result = 12;
  if (file) {
    lastMailFile_ = *file;
    // The composer reads the file after xdg-email returned: it goes when the program ends.
    DeleteFileAtExit(*file);
    if (report_.SaveToFile(*file))
      result = SendSupportMail(seams_.mail, kSupportMailSubject, SupportMailBody(ProgramFolder()), *file,
                               MakerTexts().supportAddress);
  }
  if (result != 0) {
    // No mail program took the file: nothing will read it.
    if (file) (void)std::remove(file->c_str());
    seams_.showError(SupportMailError(result));
  }
  return result;
}

void ShowSupportDialog(QWidget *mainWindow, const TAboutTexts &about, TPreferencesDlg *settings,
                       TSupportDialogSeams seams) {
  TFormSupport dialog(mainWindow, about, settings, std::move(seams));
  (void)ShowModalWithParent(&dialog, mainWindow, poMainFormCenter);
}
