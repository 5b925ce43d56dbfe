// Old file-format notices.
#include "vantagegui/OldFileFormats.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/registry.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Decides what to tell the user when a file with an old extension is loaded or saved, and whether
// the operation may go on. The table drives it all: a lookup by old extension gives the row,
// LoadNotice and SaveNotice turn its flags into a notice, and WarnOldFileFormat and
// ConfirmSaveOldFileFormat show that notice and return the verdict. A dialog runner passed by the
// caller replaces the real dialogs. A registry preference can switch off the save check, but
// loading does not consult it.
constexpr TOldFileFormat kFormats[] = {
    {"asfx", "asf", "Agent Snapshot File XML (*.asfx)", "Agent Snapshot File (*.asf)", false, false},
    {"vtgx", "vtg", "Vantage Graph File XML (*.vtgx)", "Vantage Graph File (*.vtg)", true, true},
    {"vtmx", "vtm", "Vantage Monitor File XML (*.vtmx)", "Vantage Monitor File (*.vtm)", false, false},
    {"mvbx", "mvb", "Multiple Variable Bindings File XML (*.mvbx)", "Multiple Variable Bindings File (*.mvb)",
     false, false},
    {"apfx", "apf", "Agent Profiles File XML (*.apfx)", "Agent Profiles File (*.apf)", true, true},
    {"mqsx", "mqs", "Vantage Query Set File XML (*.mqsx)", "Vantage Query Set File (*.mqs)", true, false},
    {"qcsx", "qcs", "Color Scheme File XML (*.qcsx)", "Color Scheme File (*.qcs)", true, true},
};

// Passed as %1 in the texts below, so that %1%2%1 puts a value in quotes.
const QString Q = QStringLiteral("\"");

QString Bare(const QString &extension) {
  return extension.startsWith('.') ? extension.mid(1) : extension;
}

// The error both checks show for a format the program no longer handles;
// the advice names the current format as %1.
TOldFormatNotice NotSupported(const TOldFileFormat &f, const QString &advice) {
  TOldFormatNotice notice;
  notice.kind = TOldFormatNotice::Error;
  notice.caption = "Error";
  notice.instruction = QStringLiteral("File format (%1) is not supported on 64-bit Korinex Vantage.")
                           .arg(QLatin1String(f.oldExtension));
  // Each part fills its own %1 before they are joined; filling the joined text at once would put
  // the old description into the advice too.
  notice.text = QStringLiteral("File format %1 is not supported on 64-bit Korinex Vantage. ")
                    .arg(QLatin1String(f.oldDescription)) +
                advice.arg(QLatin1String(f.currentDescription));
  return notice;
}

}  // namespace

// Takes the extension with or without its leading dot, in either case: ".VTG" and "vtg" find the
// same row, while "vtgx" finds none. The pointer refers to the static table, so it stays valid and
// must not be freed.
const TOldFileFormat *FindOldFileFormat(const QString &extension) {
  QString bare = Bare(extension);
  if (bare.isEmpty()) return nullptr;
  for (const auto &f : kFormats)
    if (bare.compare(QLatin1String(f.oldExtension), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// An extension that is not in the table gives an empty notice and may load. A readable old format
// may load too, with an information notice; the others get the error and mayLoad becomes false.
TOldFormatNotice LoadNotice(const QString &extension, bool *mayLoad) {
  TOldFormatNotice notice;
  *mayLoad = true;
  const TOldFileFormat *f = FindOldFileFormat(extension);
  if (!f) return notice;
  if (f->oldReadable) {
    notice.kind = TOldFormatNotice::Information;
    notice.caption = "Information";
    notice.instruction =
        QStringLiteral("File format (%1) will not be supported in future versions of Korinex Vantage.")
            .arg(QLatin1String(f->oldExtension));
    notice.text = QStringLiteral(
                      "File format %1 is old and will not be supported in future versions of Korinex "
                      "Vantage. To convert to a new file format %2 use Save and select a new file format.")
                      .arg(QLatin1String(f->oldDescription), QLatin1String(f->currentDescription));
    return notice;
  }
  *mayLoad = false;
  return NotSupported(
      *f,
      "For file conversion to new file format %1 use either current 32-bit version of Korinex "
      "Vantage or Korinex Vantage 2010 (version 12).");
}

// Gives an empty notice when the check is off, when the name already has the current extension, or
// when its extension is not an old one. Otherwise a writable old format gives a question, whose
// texts come from SaveQuestionSpec, and the rest give an error.
TOldFormatNotice SaveNotice(const QString &fileName, const QString &currentExtension, bool checkEnabled) {
  TOldFormatNotice notice;
  if (!checkEnabled) return notice;
  // The suffix is what follows the last dot, without the dot, so the current extension is stripped
  // of its own dot before comparing.
  QString extension = QFileInfo(fileName).suffix();
  if (extension.compare(Bare(currentExtension), Qt::CaseInsensitive) == 0) return notice;
  const TOldFileFormat *f = FindOldFileFormat(extension);
  if (!f) return notice;
  if (f->oldWritable) {
    notice.kind = TOldFormatNotice::SaveQuestion;
    return notice;
  }
  return NotSupported(*f, "Use new file format %1 instead.");
}

kx::qt::TaskDialogSpec SaveQuestionSpec(const TOldFileFormat &f) {
  kx::qt::TaskDialogSpec spec;
  spec.title = "Save Using Old File Format?";
  spec.icon = kx::qt::TaskIcon::Warning;
  spec.mainInstruction = "You are about to save a file in old file format.";
  spec.content = QStringLiteral(
                     "You are about to save a file in old file format %1%2%1, which will not be supported "
                     "in future versions of Korinex Vantage. Would you like to use current file format "
                     "%1%3%1 instead?")
                     .arg(Q, QLatin1String(f.oldDescription), QLatin1String(f.currentDescription));
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.commandLinks = true;
  // The caption, then the note; the note's own line breaks stay.
  QString current = QStringLiteral(
                        "Current file format\nSave file in current file format: %1%2%1? \n\nFile extesion "
                        "will be changed from %1%3%1 to %1%4%1.")
                        .arg(Q, QLatin1String(f.currentDescription), QLatin1String(f.oldExtension),
                             QLatin1String(f.currentExtension));
  QString old = QStringLiteral("Old file format\nSave file in old file format: %1%2%1?")
                    .arg(Q, QLatin1String(f.oldDescription));
  // ConfirmSaveOldFileFormat tests for these two ids, so they must change together with it. The
  // default, 100, is the current format.
  spec.buttons = kx::qt::CommandLinks({current, old}, {100, 101});
  spec.defaultButton = 100;
  return spec;
}

// The check counts as enabled unless the preference can be read and is zero: a missing key or
// value, another type, or text that does not start with a number leaves it on.
bool OldFileFormatCheckEnabled() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences\\AuthPriv", 0, KEY_READ,
                   &key) != ERROR_SUCCESS)
    return true;
  // The settings store keeps numbers as decimal text; a 32-bit value counts too.
  char text[32] = {};
  // One byte is held back for the terminator written below.
  DWORD type = 0, size = sizeof text - 1;
  const LONG rc = RegQueryValueEx(key, "EnableOldFileFormatNotification", nullptr, &type,
                                  reinterpret_cast<BYTE *>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return true;
  // Tested before the text path, because these four bytes are a binary number and not digits.
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD value = 0;
    std::memcpy(&value, text, sizeof value);
    return value != 0;
  }
  if (type != REG_SZ) return true;
  // Stored text may lack its terminator, and strtol needs one.
  text[std::min<DWORD>(size, sizeof text - 1)] = '\0';
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // When strtol reads no digits, end stays at the start of the text. So "0" turns the check off,
  // while "1" and "abc" leave it on.
  return end == text || value != 0;
}

// Returns whether the load may go on. The dialog has only an OK button and its result is ignored,
// since LoadNotice has already decided.
bool WarnOldFileFormat(QWidget *, const QString &, const QString &extension,
                       const TOldFormatDialogRunner &run) {
  bool mayLoad = true;
  TOldFormatNotice notice = LoadNotice(extension, &mayLoad);
  if (notice.kind == TOldFormatNotice::None) return true;
  int type = notice.kind == TOldFormatNotice::Information ? mtInformation : mtError;
  if (run)
    (void)run(TaskMessageSpec(notice.instruction, type, MsgButton(mbOK), notice.caption, notice.text));
  else
    ShowTaskMessage(notice.instruction, type, MsgButton(mbOK), 0, notice.caption, notice.text);
  return mayLoad;
}

// Returns whether to save, and may change fileName to the current format's extension. Callers must
// therefore use the name as it stands after the call.
bool ConfirmSaveOldFileFormat(QWidget *form, QString &fileName, const QString &currentExtension,
                              const TOldFormatDialogRunner &run) {
  TOldFormatNotice notice = SaveNotice(fileName, currentExtension, OldFileFormatCheckEnabled());
  switch (notice.kind) {
    case TOldFormatNotice::None:
    case TOldFormatNotice::Information:
      return true;
    case TOldFormatNotice::Error:
      if (run)
        (void)run(TaskMessageSpec(notice.instruction, mtError, MsgButton(mbOK), notice.caption, notice.text));
      else
        ShowTaskMessage(notice.instruction, mtError, MsgButton(mbOK), 0, notice.caption, notice.text);
      return false;
    case TOldFormatNotice::SaveQuestion:
      break;
  }
  // Not null here: SaveNotice asks its question only after finding this same suffix in the table.
  const TOldFileFormat *f = FindOldFileFormat(QFileInfo(fileName).suffix());
  const int choice =
      run ? run(SaveQuestionSpec(*f)) : kx::qt::ShowTaskDialog(SaveQuestionSpec(*f), form).button;
  if (choice == 100) {
    // Each current extension in the table is the old one plus an x, so "net.vtg" becomes
    // "net.vtgx". A new row that breaks this pattern would get a wrong name here.
    fileName += 'x';
    return true;
  }
  // 101 keeps the old format and the name; Cancel or any other result stops the save.
  return choice == 101;
}
