// A header that measures its sections in the font it paints them in.
#pragma once

#include <QHeaderView>

#include "kxqt/Export.h"

class QTreeView;

namespace kx::qt {

// The toolkit's header measures every section in a bold copy of its font,
// since a selected section of a header that highlights them is painted bold.
// A header that highlights none paints every section in its own font: this
// one measures them in that font too, which spares the first window that
// shows one the loading of a bold font nothing paints. With highlighted
// sections it measures as the toolkit's does.
class KXQT_API HeaderView : public QHeaderView {
 public:
  explicit HeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

  // Gives view a horizontal header of this kind, set up as a tree view sets
  // up its own (movable sections, the last one stretched, texts at the left).
  static HeaderView *InstallOn(QTreeView &view);

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const override;
};

}  // namespace kx::qt
