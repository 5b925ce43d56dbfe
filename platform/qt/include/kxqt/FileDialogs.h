// Open and save dialogs driven by the programs' filter strings
// ("Description|*.ext;*.ext2|Description|*.*") and the file-dialog flags
// that matter on Linux (overwrite prompt, path and file must exist,
// multi-select, hidden files), on QFileDialog.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "kxqt/Export.h"
#include "platform/types.h"

class QFileDialog;
class QWidget;

namespace kx::qt {

// File-dialog flags with the system's values.
enum FileDialogFlag : DWORD {
  OFN_READONLY = 0x1,
  OFN_OVERWRITEPROMPT = 0x2,
  OFN_HIDEREADONLY = 0x4,
  OFN_NOCHANGEDIR = 0x8,
  OFN_SHOWHELP = 0x10,
  OFN_NOVALIDATE = 0x100,
  OFN_ALLOWMULTISELECT = 0x200,
  OFN_EXTENSIONDIFFERENT = 0x400,
  OFN_PATHMUSTEXIST = 0x800,
  OFN_FILEMUSTEXIST = 0x1000,
  OFN_CREATEPROMPT = 0x2000,
  OFN_SHAREAWARE = 0x4000,
  OFN_NOREADONLYRETURN = 0x8000,
  OFN_NOTESTFILECREATE = 0x10000,
  OFN_NONETWORKBUTTON = 0x20000,
  OFN_NOLONGNAMES = 0x40000,
  OFN_EXPLORER = 0x80000,
  OFN_NODEREFERENCELINKS = 0x100000,
  OFN_ENABLEINCLUDENOTIFY = 0x400000,
  OFN_ENABLESIZING = 0x800000,
  OFN_DONTADDTORECENT = 0x2000000,
  OFN_FORCESHOWHIDDEN = 0x10000000,
};

struct FileFilter {
  QString description;
  QStringList patterns;
};

// Splits a filter string into its pairs. A last description without
// patterns is dropped; "*.*" stands for every file.
KXQT_API std::vector<FileFilter> ParseFileFilter(const QString &filter);
// The pairs as QFileDialog name filters: "Description (*.a *.b)" (a
// pattern list already written at the end of the description is replaced).
KXQT_API QStringList QtNameFilters(const std::vector<FileFilter> &filters);

struct FileDialogRequest {
  bool save = false;
  QString title;
  QString initialDir;
  QString fileName;
  QString filter;
  int filterIndex = 1;  // counted from 1, as the programs store it
  QString defaultExt;   // without the dot
  DWORD flags = 0;
};

struct FileDialogResult {
  bool ok = false;
  QStringList files;
  int filterIndex = 1;
};

// Sets up a (non-native) QFileDialog for the request.
KXQT_API void ConfigureFileDialog(QFileDialog &dialog, const FileDialogRequest &request);
// The chosen names of an accepted dialog, checked against the flags: a
// default extension added where the name has none, and nothing when a name
// fails OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST.
KXQT_API QStringList CheckedFileNames(const QStringList &names, const FileDialogRequest &request);

// Shows the dialog modally over parent and returns what was chosen.
KXQT_API FileDialogResult RunFileDialog(QWidget *parent, const FileDialogRequest &request);

}  // namespace kx::qt
