// Old file-format notices: the document kinds that exist in an older binary
// and a current XML format, and the checks the open and save paths call.
#pragma once

#include <QString>
#include <functional>

#include "kxqt/TaskDialog.h"

class QWidget;

struct TOldFileFormat {
  const char *currentExtension;
  const char *oldExtension;
  const char *currentDescription;
  const char *oldDescription;
  bool oldReadable;
  bool oldWritable;
};

// The row whose old extension matches (without case, with or without the
// dot); null for none or an empty extension.
const TOldFileFormat *FindOldFileFormat(const QString &extension);

// A message the checks show.
struct TOldFormatNotice {
  enum Kind { None, Information, Error, SaveQuestion } kind = None;
  QString caption;
  QString instruction;
  QString text;
};
// What loading a file of this extension shows, and whether it may go on.
TOldFormatNotice LoadNotice(const QString &extension, bool *mayLoad);
// What saving under this file name shows (None: saving goes on unasked).
TOldFormatNotice SaveNotice(const QString &fileName, const QString &currentExtension, bool checkEnabled);
// The question dialog of a save in a writable old format.
kx::qt::TaskDialogSpec SaveQuestionSpec(const TOldFileFormat &format);

// The preference "EnableOldFileFormatNotification" (default on).
bool OldFileFormatCheckEnabled();

// The boxes go through run when given (a window that answers its own dialogs).
using TOldFormatDialogRunner = std::function<int(const kx::qt::TaskDialogSpec &spec)>;
bool WarnOldFileFormat(QWidget *form, const QString &data, const QString &extension,
                       const TOldFormatDialogRunner &run = {});
bool ConfirmSaveOldFileFormat(QWidget *form, QString &fileName, const QString &currentExtension,
                              const TOldFormatDialogRunner &run = {});
