// The window-free rules of Atlas's preference pages.
#include "atlasshell/PrefRules.h"

#include <QFileInfo>

#include "atlascommon/ExportFiles.h"

namespace atlas {

// The documents are sought under a Doc folder of the install folder, the loom program beside the
// program file. The path is copied afresh when the grandparent lookup fails, so a failed call
// cannot leave a changed string. The help page takes the program's base name: a file named atlas
// gives atlas.html.
GeneralPaths DefaultGeneralPaths(const QString &programFile) {
  std::string install = programFile.toStdString();
  if (!GetGrandparentFolder(install)) install = programFile.toStdString();
  const QString doc = QString::fromStdString(install) + QStringLiteral("/Doc/");
  GeneralPaths paths;
  paths.help = doc + QFileInfo(programFile).completeBaseName() + QStringLiteral(".html");
  paths.manual = doc + QStringLiteral("Atlas.pdf");
  paths.program = QFileInfo(programFile).absolutePath() + QStringLiteral("/loom");
  return paths;
}

QString ExistingFileOr(const QString &stored, const QString &fallback) {
  return !stored.isEmpty() && QFileInfo(stored).isFile() ? stored : fallback;
}

QString ExistingFolderOr(const QString &stored, const QString &fallback) {
  return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : fallback;
}

void PaperFormatSize(int index, int customWidth, int customHeight, int &width, int &height) {
  static constexpr int kSizes[][2] = {{210, 297}, {297, 210}, {297, 420}, {420, 297}, {216, 279}, {279, 216}};
  // The index picks a row, so index 1 gives 297 by 210. Negative indexes and those from
  // kCustomPaperFormat up take the custom size. The table needs a row for every index below that
  // constant.
  if (index >= 0 && index < kCustomPaperFormat) {
    width = kSizes[index][0];
    height = kSizes[index][1];
    return;
  }
  width = customWidth;
  height = customHeight;
}

int RfcNamingPosition(int stored) {
  for (size_t i = 0; i < kRfcNamings.size(); ++i)
    if (kRfcNamings[i].value == stored) return static_cast<int>(i);
  return -1;
}

}  // namespace atlas
