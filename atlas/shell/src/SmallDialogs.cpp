// Atlas's small dialogs.
#include "atlasshell/SmallDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "kxqt/IconSet.h"
#include "kxqt/QtText.h"

namespace atlas {

namespace {

// Builds a flat, one-column list out of a tree widget: no expand marks at the root, and the single
// column stretches over the full width. The column name is set even when the header is hidden.
QTreeWidget *MakeList(QWidget *parent, const QString &column, bool header) {
  auto *list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setColumnCount(1);
  list->setHeaderLabels({column});
  list->setHeaderHidden(!header);
  list->header()->setStretchLastSection(true);
  list->setAllColumnsShowFocus(true);
  list->setUniformRowHeights(true);
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------

CYesNoYesToAllDlg::CYesNoYesToAllDlg(const QString &message, QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CYesNoYesToAllDlg"));
  setWindowTitle(QStringLiteral("Confirm Overwrite"));
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto *text = new QLabel(message, this);
  text->setObjectName(QStringLiteral("Message"));
  text->setWordWrap(true);
  // A word-wrapped label can shrink to a narrow column; the minimum keeps the message readable.
  text->setMinimumWidth(320);
  row->addWidget(text, 1);
  layout->addLayout(row);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  yes_ = new QPushButton(QStringLiteral("&Yes"), this);
  no_ = new QPushButton(QStringLiteral("&No"), this);
  yesToAll_ = new QPushButton(QStringLiteral("Yes to &All"), this);
  yes_->setDefault(true);
  for (QPushButton *button : {yes_, no_, yesToAll_}) buttons->addWidget(button);
  layout->addLayout(buttons);
  // All three buttons accept the dialog, No included, and the answer is carried by choice_: 1 for
  // Yes, 0 for No, 2 for Yes to All. It is set before accept, so it is in place when exec returns.
  connect(yes_, &QPushButton::clicked, this, [this] {
    choice_ = 1;
    CDialogBase::accept();
  });
  connect(no_, &QPushButton::clicked, this, [this] {
    choice_ = 0;
    CDialogBase::accept();
  });
  connect(yesToAll_, &QPushButton::clicked, this, [this] {
    choice_ = 2;
    CDialogBase::accept();
  });
}

// Uses the same numbers as choice_; a number other than 1 or 2 gives the No button.
QPushButton *CYesNoYesToAllDlg::Button(int choice) const {
  return choice == 1 ? yes_ : choice == 2 ? yesToAll_ : no_;
}

// Returns 0, 1 or 2 for a pressed button and -1 when the dialog was dismissed, for example with
// Escape. Callers must keep No (0) apart from -1.
int AskYesNoYesToAll(QWidget *parent, const QString &message) {
  CYesNoYesToAllDlg dialog(message, parent);
  return dialog.exec() == QDialog::Accepted ? dialog.GetChoice() : -1;
}

// ---------------------------------------------------------------------------

CDroppedFilesDlg::CDroppedFilesDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CDroppedFilesDlg"));
  setWindowTitle(QStringLiteral("Dropped Files"));
  auto *layout = new QGridLayout(this);
  auto *heading = new QLabel(QStringLiteral("&The following files have been dropped into the Atlas:"), this);
  list_ = MakeList(this, QStringLiteral("Files"), true);
  list_->setObjectName(QStringLiteral("Files"));
  heading->setBuddy(list_);
  auto *question = new QLabel(QStringLiteral("&What would you like to do?"), this);
  compare_ = new QPushButton(QStringLiteral("&Compare"), this);
  dependency_ = new QPushButton(QStringLiteral("&Dependency"), this);
  view_ = new QPushButton(QStringLiteral("&View"), this);
  auto *cancel = new QPushButton(QStringLiteral("Cance&l"), this);
  compare_->setDefault(true);
  // The question's shortcut, Alt+W, moves the focus to the first of the action buttons.
  question->setBuddy(compare_);
  layout->addWidget(heading, 0, 0, 1, 2);
  layout->addWidget(list_, 1, 0, 1, 2);
  layout->addWidget(question, 2, 0);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *button : {compare_, dependency_, view_, cancel}) buttons->addWidget(button);
  layout->addLayout(buttons, 3, 0, 1, 2);
  resize(460, 260);
  // The three actions go through Choose, which accepts; Cancel rejects and leaves choice_ as it
  // was.
  connect(compare_, &QPushButton::clicked, this, [this] { Choose(kCompare); });
  connect(dependency_, &QPushButton::clicked, this, [this] { Choose(kDependency); });
  connect(view_, &QPushButton::clicked, this, [this] { Choose(kView); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps files_ and the visible list in step, in the order of the calls, and updates Compare each
// time: two files enable it, a third turns it off, a fourth brings it back. Duplicates are not
// filtered out.
bool CDroppedFilesDlg::AddFile(const QString &path) {
  files_.append(path);
  auto *item = new QTreeWidgetItem(list_, {path});
  item->setToolTip(0, kx::qt::PlainToolTip(path));
  // Files are compared in pairs.
  compare_->setEnabled(files_.size() % 2 == 0);
  return true;
}

void CDroppedFilesDlg::showEvent(QShowEvent *event) {
  // Worked out again on showing, as the button's state is otherwise set just when a file is added.
  compare_->setEnabled(files_.size() % 2 == 0);
  CDialogBase::showEvent(event);
}

void CDroppedFilesDlg::Choose(int choice) {
  // Stored before accept, so the choice can be read as soon as the dialog has ended.
  choice_ = choice;
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------

CFileNewDlg::CFileNewDlg(std::function<void(int row)> open, QWidget *parent)
    : kx::docview::CDialogBase(parent), open_(std::move(open)) {
  setObjectName(QStringLiteral("CFileNewDlg"));
  setWindowTitle(QStringLiteral("New"));
  auto *layout = new QVBoxLayout(this);
  list_ = MakeList(this, QStringLiteral("Documents"), false);
  list_->setObjectName(QStringLiteral("Documents"));
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  list_->setIconSize(QSize(24, 24));
  // The order is part of the contract with the open callback, which receives the row number: 0 for
  // MIB Group up to 3 for MIB Source. Moving a row changes what the callback is told.
  const struct {
    const char *text;
    const char *icon;
  } kRows[] = {{"MIB Group", "group"},
               {"MIB Dependency", "stack"},
               {"MIB Compare", "compare"},
               {"MIB Source", "document"}};
  for (const auto &row : kRows) {
    auto *item = new QTreeWidgetItem(list_, {QString::fromLatin1(row.text)});
    item->setIcon(0, kx::qt::ProjectIcon(QString::fromLatin1(row.icon)));
  }
  // The first row is chosen as it opens: the list shows its current row
  // marked, and OK should open what it shows.
  list_->setCurrentItem(list_->topLevelItem(0));
  // accept reads the selection, not the current item, so the row is selected explicitly as well.
  list_->topLevelItem(0)->setSelected(true);
  layout->addWidget(list_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  // accept is virtual, so this connection reaches the override below, as the double click does;
  // both ways open the chosen row.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  resize(300, 220);
}

void CFileNewDlg::accept() {
  // The row is read before the dialog closes and the callback is called after, so the new document
  // opens once this dialog has accepted. With nothing selected the row is -1: the dialog still
  // closes, and nothing is opened.
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  const int row = selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.first());
  CDialogBase::accept();
  if (row >= 0 && open_) open_(row);
}

// ---------------------------------------------------------------------------

CAtlasFileDlg::CAtlasFileDlg(const QString &folder, const QString &filter, QWidget *parent)
    : kx::docview::CDialogBase(parent), filter_(filter) {
  setObjectName(QStringLiteral("CAtlasFileDlg"));
  setWindowTitle(QStringLiteral("Open"));
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("Open in"), this);
  openInBox_ = new QComboBox(this);
  openInBox_->setObjectName(QStringLiteral("OpenIn"));
  // The position in this list is what openIn_ reports, from 0 for Auto to 4 for MIB Compare
  // Session, so the order must match what callers expect.
  openInBox_->addItems({QStringLiteral("Auto"), QStringLiteral("MIB Group"), QStringLiteral("MIB Dependancy"),
                        QStringLiteral("MIB Source"), QStringLiteral("MIB Compare Session")});
  openInBox_->setCurrentIndex(0);
  label->setBuddy(openInBox_);
  row->addWidget(label);
  row->addWidget(openInBox_, 1);
  layout->addLayout(row);
  // Comes after the layout is set, since the file part is inserted into it, at the top above the
  // "Open in" row.
  MakeFilePart(folder);
  resize(640, 440);
}

// Embeds a whole file dialog as a child widget. It is also called again from its own accepted
// handler to replace a used file part, so it must not rely on running just once.
void CAtlasFileDlg::MakeFilePart(const QString &folder) {
  files_ = new QFileDialog(this, QStringLiteral("Open"), folder, filter_);
  // A native dialog is a window of the system and could not be placed in this layout, so Qt's own
  // is used.
  files_->setOption(QFileDialog::DontUseNativeDialog, true);
  // Takes away the dialog's window type; without this it would open as a separate window instead
  // of lying inside this one.
  files_->setWindowFlags(Qt::Widget);
  files_->setFileMode(QFileDialog::ExistingFile);
  files_->setAcceptMode(QFileDialog::AcceptOpen);
  static_cast<QVBoxLayout *>(layout())->insertWidget(0, files_);
  // Needed most for a replacement: a child added to a parent that is already visible stays hidden
  // until it is shown.
  files_->show();
  // The file part hides itself once accepted. It opens one file: several
  // names typed at once bring a fresh one back for another choice in the
  // same folder, with a word why.
  connect(files_, &QFileDialog::accepted, this, [this] {
    const QStringList files = files_->selectedFiles();
    if (files.size() == 1) {
      file_ = files.first();
      openIn_ = openInBox_->currentIndex();
      CDialogBase::accept();
      return;
    }
    // MakeFilePart overwrites files_, so the old part is kept here to read its folder and to
    // delete it afterwards.
    QFileDialog *used = files_;
    MakeFilePart(used->directory().absolutePath());
    // Deletion is left to the event loop, because this code runs inside a signal of that very
    // object. The message comes last, as it blocks until closed, and by then the fresh file part
    // is in place.
    used->deleteLater();
    QMessageBox::information(this, QStringLiteral("Open"), QStringLiteral("Choose one file to open."));
  });
  // Cancel in the embedded part ends the whole dialog.
  connect(files_, &QFileDialog::rejected, this, &QDialog::reject);
}

// ---------------------------------------------------------------------------

CGotoLineDlg::CGotoLineDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CGotoLineDlg"));
  setWindowTitle(QStringLiteral("Go To"));
  auto *layout = new QGridLayout(this);
  auto *label = new QLabel(QStringLiteral("&Line number:"), this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Line"));
  label->setBuddy(edit_);
  layout->addWidget(label, 0, 0);
  layout->addWidget(edit_, 0, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  layout->addWidget(buttons, 0, 2, 2, 1);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGotoLineDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Closes with OK just when the text is a whole number. Spaces around it are ignored, so " 42 "
// gives 42, while an empty text, "12a" or a number too large for an int beeps and keeps the dialog
// open with the text selected for retyping. No range is checked here; the caller knows how many
// lines there are.
void CGotoLineDlg::accept() {
  bool ok = false;
  const int value = edit_->text().trimmed().toInt(&ok);
  if (!ok) {
    QApplication::beep();
    edit_->selectAll();
    edit_->setFocus();
    return;
  }
  // Written on success alone, so after Cancel the field keeps its earlier value.
  line = value;
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(QStringLiteral("About Atlas"));
  auto *layout = new QHBoxLayout(this);
  auto *icon = new QLabel(this);
  icon->setPixmap(kx::qt::ProjectIcon(QStringLiteral("books-open")).pixmap(48, 48));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("<b>Korinex Atlas 2016 (64-bit)</b>"), this));
  texts->addWidget(new QLabel(QStringLiteral("Version 10.0 Build 1010"), this));
  texts->addWidget(new QLabel(QStringLiteral("Copyright \u00a9 Korinex"), this));
  auto *link =
      new QLabel(QStringLiteral("<a href=\"https://www.korinex.example/\">www.korinex.example</a>"), this);
  // Lets the link be followed by mouse or keyboard. The label does not open links by itself; it
  // emits linkActivated, and the handler below passes the address to the desktop's browser.
  link->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(link, &QLabel::linkActivated, this,
          [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
  texts->addWidget(link);
  texts->addStretch();
  layout->addLayout(texts, 1);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignTop);
}

}  // namespace atlas
