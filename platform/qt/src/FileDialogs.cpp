// Open and save dialogs.
#include "kxqt/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"

namespace kx::qt {
namespace {

QString QtPattern(QString pattern) {
  pattern = pattern.trimmed();
  // Every file: on Linux many names have no dot at all.
  return pattern == "*.*" ? QStringLiteral("*") : pattern;
}

// Qt's dialog reads a double quote in the name field as the start of a list
// of names ("a" "b"), so a name holding one (an ordinary character in a Linux
// file name) came back cut at the quote: a save wrote another file than the
// one named. This dialog takes such a field as one name, except for a list
// in a dialog that chooses several files.
class WholeNameFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // The name taken whole at the last accept, or empty when Qt's own reading was used.
  QString wholeName;

  void accept() override {
    wholeName.clear();
    auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString text = edit ? edit->text() : QString();
    const bool list = fileMode() == ExistingFiles && text.startsWith('"');
    QString path = QDir::isAbsolutePath(text) ? text : directory().absoluteFilePath(text);
    QFileInfo info(path);
    // A folder typed is entered (Qt's own reading looked for a name of the
    // shown folder in the program's current folder and, not finding it
    // there, saved a file of that name with the extension).
    if (!text.isEmpty() && !list && info.isDir()) {
      setDirectory(path);
      edit->clear();
      return;
    }
    if (!text.contains('"') || list) {
      QFileDialog::accept();
      return;
    }
    if (!defaultSuffix().isEmpty() && info.suffix().isEmpty() && !info.fileName().endsWith('.'))
      path += '.' + defaultSuffix();
    info.setFile(path);
    if (acceptMode() == AcceptSave) {
      if (info.exists() && !testOption(DontConfirmOverwrite) &&
          MessageBox(this,
                     QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                     windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    } else if ((fileMode() == ExistingFile || fileMode() == ExistingFiles) && !info.isFile()) {
      MessageBox(
          this,
          QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.").arg(path),
          windowTitle(), MB_OK | MB_ICONWARNING);
      return;
    }
    wholeName = path;
    QDialog::accept();
  }
};

}  // namespace

std::vector<FileFilter> ParseFileFilter(const QString &filter) {
  std::vector<FileFilter> out;
  const QStringList parts = filter.split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter entry;
    entry.description = parts[i].trimmed();
    for (const QString &p : parts[i + 1].split(';', Qt::SkipEmptyParts))
      if (!p.trimmed().isEmpty()) entry.patterns << QtPattern(p);
    if (entry.description.isEmpty() && entry.patterns.isEmpty()) continue;
    if (entry.patterns.isEmpty()) entry.patterns << "*";
    out.push_back(std::move(entry));
  }
  return out;
}

QStringList QtNameFilters(const std::vector<FileFilter> &filters) {
  static const QRegularExpression trailingPatterns(R"(\s*\([^()]*\)\s*$)");
  QStringList out;
  for (const auto &f : filters) {
    QString description = f.description;
    description.remove(trailingPatterns);
    if (description.isEmpty()) description = f.patterns.join(' ');
    out << QStringLiteral("%1 (%2)").arg(description, f.patterns.join(' '));
  }
  return out;
}

void ConfigureFileDialog(QFileDialog &dialog, const FileDialogRequest &request) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(request.title.isEmpty()
                            ? (request.save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                            : request.title);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (request.save) {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
  } else if (request.flags & OFN_ALLOWMULTISELECT) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
  }
  if (request.flags & OFN_FORCESHOWHIDDEN) dialog.setFilter(dialog.filter() | QDir::Hidden);
  dialog.setDefaultSuffix(request.defaultExt.startsWith('.') ? request.defaultExt.mid(1)
                                                             : request.defaultExt);
  QStringList names = QtNameFilters(ParseFileFilter(request.filter));
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    qsizetype index = std::clamp<qsizetype>(request.filterIndex, 1, names.size()) - 1;
    dialog.selectNameFilter(names[index]);
  }
  QString folder = request.initialDir;
  QFileInfo file(request.fileName);
  if (folder.isEmpty() && file.isAbsolute()) folder = file.absolutePath();
  if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
  if (!request.fileName.isEmpty()) dialog.selectFile(file.fileName());
}

QStringList CheckedFileNames(const QStringList &names, const FileDialogRequest &request) {
  QString suffix = request.defaultExt.startsWith('.') ? request.defaultExt.mid(1) : request.defaultExt;
  QStringList out;
  for (QString name : names) {
    QFileInfo info(name);
    if (!suffix.isEmpty() && info.suffix().isEmpty() && !info.fileName().endsWith('.')) name += '.' + suffix;
    info.setFile(name);
    if ((request.flags & OFN_FILEMUSTEXIST) && !info.isFile()) return {};
    if ((request.flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) return {};
    out << name;
  }
  return out;
}

FileDialogResult RunFileDialog(QWidget *parent, const FileDialogRequest &request) {
  WholeNameFileDialog dialog(parent ? parent : DialogOwner());
  ConfigureFileDialog(dialog, request);
  FileDialogResult result;
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return result;
    QStringList files = CheckedFileNames(
        dialog.wholeName.isEmpty() ? dialog.selectedFiles() : QStringList{dialog.wholeName}, request);
    if (files.isEmpty()) continue;
    // A name that does not exist yet, opened with the create prompt.
    if (!request.save && (request.flags & OFN_CREATEPROMPT) && !QFileInfo::exists(files.first())) {
      QString text =
          QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(files.first());
      if (MessageBox(&dialog, text, dialog.windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
    }
    result.ok = true;
    result.files = files;
    qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    result.filterIndex = index < 0 ? 1 : static_cast<int>(index) + 1;
    return result;
  }
}

}  // namespace kx::qt
