// What Loom's dialogs share: controls found by their resource number, the
// dialog font, the window placement kept for the run, the start folder of a
// browse button and the folder chooser the main window may replace.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>

#include "loomcompiling/SettingsProfile.h"

namespace loom {

// The OK and Cancel buttons' resource numbers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The controls of Loom's dialogs carry their resource number as object name.
QWidget *FindControl(const QWidget *dialog, int id);
template <class T>
T *Control(const QWidget *dialog, int id) {
  return qobject_cast<T *>(FindControl(dialog, id));
}
// Gives a widget made by code its resource number.
template <class T>
T *Numbered(T *widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// The start folder of a browse button: the folder of text (a last part
// without an extension counts as a folder) when it holds at least one
// entry; else the profile's "Settings"/key when that names an existing
// path; else the program's folder.
QString GetBrowseStartFolder(const CProfile &profile, const char *key, const QString &text,
                             const QString &programFolder);
// The path without its last part and the separator before it.
QString FolderOf(const QString &path);

// Chooses a folder: parent, title, start folder; an empty result is a
// cancel. The main window sets the suite's folder dialog; without it the
// toolkit's folder dialog is used.
using FolderChooser = std::function<QString(QWidget *, const QString &, const QString &)>;
void SetFolderChooser(FolderChooser chooser);
QString ChooseFolder(QWidget *parent, const QString &title, const QString &start);

// The base of Loom's dialogs: the icon-title font on the dialog and its
// controls, and the placement remembered by name for the rest of the run.
class CLoomDialog : public QDialog {
 public:
  explicit CLoomDialog(QWidget *parent = nullptr);

  // Applies the dialog font once the controls exist.
  void SetDialogFonts();
  // The placement remembered under name, unless it was maximised.
  bool RestoreWindowPlacement(const QString &name);
  void SaveWindowPlacement(const QString &name) const;

 protected:
  QFont dialogFont_;
};

}  // namespace loom
