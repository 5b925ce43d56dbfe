// Helpers shared by Loom's dialogs.
#include "loomdialogs/DialogSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include "kxui/Dpi.h"
#include "loomcompiling/BuildSettings.h"

namespace loom {

namespace {

// Gives the dialogs shared ways to find controls by number, choose folders and keep window
// placements. GetBrowseStartFolder works out where a browse begins, and ChooseFolder runs one,
// through a replacement chooser if SetFolderChooser has set one. The chooser and the placements
// live in function-local statics, so one copy serves the whole program.
FolderChooser &Chooser() {
  static FolderChooser chooser;
  return chooser;
}

// Placements by dialog name, kept while the program runs.
QHash<QString, QByteArray> &Placements() {
  static QHash<QString, QByteArray> placements;
  return placements;
}

}  // namespace

// The number in decimal is the object name searched for, at any depth below the dialog; a null
// dialog or an unknown number gives null.
QWidget *FindControl(const QWidget *dialog, int id) {
  return dialog ? dialog->findChild<QWidget *>(QString::number(id)) : nullptr;
}

// Whichever slash comes last counts: "a/b.smi" gives "a", "/b" keeps the root "/", and a bare name
// gives an empty text.
QString FolderOf(const QString &path) {
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  if (cut < 0) return {};
  return cut == 0 ? path.left(1) : path.left(cut);
}

QString GetBrowseStartFolder(const CProfile &profile, const char *key, const QString &text,
                             const QString &programFolder) {
  if (!text.isEmpty()) {
    // A last part without an extension is a folder itself.
    const QFileInfo info(text);
    const QString folder = info.suffix().isEmpty() ? text : FolderOf(text);
    // A missing or empty folder lists no entries, so the stored folder is tried next.
    if (!folder.isEmpty() && !QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
      return folder;
  }
  const std::string stored = profile.GetString(kSettingsSection, key, "");
  if (!stored.empty() && QFileInfo::exists(QString::fromStdString(stored)))
    return QString::fromStdString(stored);
  return programFolder;
}

void SetFolderChooser(FolderChooser chooser) {
  Chooser() = std::move(chooser);
}

QString ChooseFolder(QWidget *parent, const QString &title, const QString &start) {
  if (Chooser()) return Chooser()(parent, title, start);
  return QFileDialog::getExistingDirectory(parent, title, start,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

CLoomDialog::CLoomDialog(QWidget *parent) : QDialog(parent) {}

void CLoomDialog::SetDialogFonts() {
  (void)kx::ui::SetDialogFonts(dialogFont_, this);
}

bool CLoomDialog::RestoreWindowPlacement(const QString &name) {
  const auto found = Placements().constFind(name);
  if (found == Placements().constEnd()) return false;
  return restoreGeometry(*found);
}

void CLoomDialog::SaveWindowPlacement(const QString &name) const {
  // A maximized window is not stored; an earlier placement under that name stays.
  if (!isMaximized()) Placements().insert(name, saveGeometry());
}

}  // namespace loom
