// Layout memory: window geometry, splitter positions and column widths and
// order kept as binary values in the platform's registry store, under a key
// and value names the caller gives. A window's placement is checked before
// it is used: at least its minimum size, at most the screen, and on a screen
// that exists (a window last seen on a screen that is gone comes back onto a
// visible one).
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "kxqt/Export.h"
#include "platform/registry.h"

class QHeaderView;
class QSplitter;
class QWidget;

namespace kx::qt {

class KXQT_API LayoutStore {
 public:
  // Values live under root\keyPath; the key is made on the first write.
  LayoutStore(HKEY root, QString keyPath);

  // Window geometry as the QWidget::saveGeometry bytes.
  bool SaveGeometry(const QWidget *window, const QString &valueName) const;
  // False (the window untouched) when the value was never saved or is
  // damaged; otherwise restores and then checks the placement.
  bool RestoreGeometry(QWidget *window, const QString &valueName) const;

  bool SaveSplitter(const QSplitter *splitter, const QString &valueName) const;
  // False when never saved or saved for another number of panes.
  bool RestoreSplitter(QSplitter *splitter, const QString &valueName) const;

  // Column widths and visual order.
  bool SaveColumns(const QHeaderView *header, const QString &valueName) const;
  // False when never saved or saved for another number of columns.
  bool RestoreColumns(QHeaderView *header, const QString &valueName) const;

  std::optional<QByteArray> ReadBinary(const QString &valueName) const;
  bool WriteBinary(const QString &valueName, const QByteArray &bytes) const;
  std::optional<qint32> ReadInt(const QString &valueName) const;
  bool WriteInt(const QString &valueName, qint32 value) const;

  const QString &KeyPath() const { return keyPath_; }

 private:
  HKEY root_;
  QString keyPath_;
};

// Where a window of this frame rectangle may stand, given the available
// areas of the screens (the first is the primary): at least the minimum size
// and at most the size of its screen, and fully on the screen that holds its
// title strip (or, when none does, the screen nearest to it).
KXQT_API QRect CheckedPlacement(const QRect &frame, const QList<QRect> &screens, const QSize &minimum = {});
// The available areas of the screens, the primary first.
KXQT_API QList<QRect> AvailableScreenAreas();
// Applies CheckedPlacement to a window with the current screens.
KXQT_API void MoveOntoVisibleScreen(QWidget *window);

}  // namespace kx::qt
