// Window geometry, splitters and columns in the registry store.
#include "kxqt/LayoutMemory.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIODevice>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <QtEndian>

namespace kx::qt {
namespace {

// Height of the strip at the top of a window that must stay on a screen so
// that the user can reach and drag it.
constexpr int kTitleStrip = 24;
// Width in pixels of the title strip that a screen must show before it counts as holding the
// window.
constexpr int kReachable = 32;

// Writes the count and then the values, each as 4 little-endian bytes: {200, 300} becomes 2, 200,
// 300 in 12 bytes. ReadIntList relies on exactly this length.
QByteArray IntList(const std::vector<qint32> &values) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << static_cast<qint32>(values.size());
  for (qint32 v : values) out << v;
  return bytes;
}

// The numbers of IntList; nothing when the bytes are not such a list.
std::optional<std::vector<qint32>> ReadIntList(const QByteArray &bytes) {
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  qint32 count = -1;
  in >> count;
  // The count must account for every byte, so a count of 2 needs 12. Checking before the vector is
  // made keeps a damaged count from asking for a huge allocation, and the 64-bit product cannot
  // overflow.
  if (in.status() != QDataStream::Ok || count < 0 || static_cast<qint64>(count) * 4 + 4 != bytes.size())
    return std::nullopt;
  std::vector<qint32> values(static_cast<size_t>(count));
  for (auto &v : values) in >> v;
  if (in.status() != QDataStream::Ok) return std::nullopt;
  return values;
}

}  // namespace

LayoutStore::LayoutStore(HKEY root, QString keyPath) : root_(root), keyPath_(std::move(keyPath)) {}

// The bytes of a value of the given kind; nothing when missing or of another kind.
std::optional<QByteArray> LayoutStore::ReadValue(const QString &valueName, DWORD kind) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root_, keyPath_.toUtf8().constData(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  QByteArray name = valueName.toUtf8();
  DWORD type = 0, size = 0;
  std::optional<QByteArray> out;
  // The first query has no buffer and yields only type and size; the second one fetches the bytes.
  if (RegQueryValueEx(key, name.constData(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == kind) {
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (RegQueryValueEx(key, name.constData(), nullptr, &type, reinterpret_cast<BYTE *>(bytes.data()),
                        &size) == ERROR_SUCCESS) {
      // The second query reports the size it really delivered, which can be smaller if the value
      // changed in between.
      bytes.resize(static_cast<qsizetype>(size));
      out = bytes;
    }
  }
  RegCloseKey(key);
  return out;
}

bool LayoutStore::WriteValue(const QString &valueName, DWORD kind, const QByteArray &bytes) const {
  // A new key and its first value are written to the store at once.
  return RegSetKeyValue(root_, keyPath_.toUtf8().constData(), valueName.toUtf8().constData(), kind,
                        bytes.constData(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

std::optional<QByteArray> LayoutStore::ReadBinary(const QString &valueName) const {
  return ReadValue(valueName, REG_BINARY);
}

bool LayoutStore::WriteBinary(const QString &valueName, const QByteArray &bytes) const {
  return WriteValue(valueName, REG_BINARY, bytes);
}

std::optional<qint32> LayoutStore::ReadInt(const QString &valueName) const {
  std::optional<QByteArray> bytes = ReadValue(valueName, REG_DWORD);
  // Any length other than four bytes counts as no value, so the conversion below never reads past
  // the end.
  if (!bytes || bytes->size() != sizeof(DWORD)) return std::nullopt;
  return qFromLittleEndian<qint32>(bytes->constData());
}

bool LayoutStore::WriteInt(const QString &valueName, qint32 value) const {
  QByteArray bytes(sizeof(DWORD), '\0');
  qToLittleEndian<qint32>(value, bytes.data());
  return WriteValue(valueName, REG_DWORD, bytes);
}

std::optional<QString> LayoutStore::ReadString(const QString &valueName) const {
  std::optional<QByteArray> bytes = ReadValue(valueName, REG_SZ);
  if (!bytes) return std::nullopt;
  // The stored string carries its terminating NUL.
  while (!bytes->isEmpty() && bytes->back() == '\0') bytes->chop(1);
  return QString::fromUtf8(*bytes);
}

bool LayoutStore::WriteString(const QString &valueName, const QString &value) const {
  QByteArray bytes = value.toUtf8();
  // The terminator is part of the stored bytes, so an empty string is saved as one byte.
  // ReadString strips it again.
  bytes.append('\0');
  return WriteValue(valueName, REG_SZ, bytes);
}

bool LayoutStore::DeleteValue(const QString &valueName) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root_, keyPath_.toUtf8().constData(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return true;
  LONG rc = RegDeleteValue(key, valueName.toUtf8().constData());
  RegCloseKey(key);
  // A value that was not there counts as deleted, so the call can be repeated.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool LayoutStore::SaveGeometry(const QWidget *window, const QString &valueName) const {
  return WriteBinary(valueName, window->saveGeometry());
}

bool LayoutStore::RestoreGeometry(QWidget *window, const QString &valueName) const {
  // The value that holds the system's 44-byte window placement record holds
  // the QWidget::saveGeometry bytes here, under the same key and name.
  auto bytes = ReadBinary(valueName);
  if (!bytes || bytes->isEmpty()) return false;
  // Kept so that bytes refused by restoreGeometry leave the window where it was.
  QRect before = window->geometry();
  if (!window->restoreGeometry(*bytes)) {
    window->setGeometry(before);
    return false;
  }
  // The screens may have changed since the geometry was saved, so the restored place is checked
  // against those present now.
  MoveOntoVisibleScreen(window);
  return true;
}

bool LayoutStore::SaveSplitter(const QSplitter *splitter, const QString &valueName) const {
  std::vector<qint32> sizes;
  for (int s : splitter->sizes()) sizes.push_back(s);
  return WriteBinary(valueName, IntList(sizes));
}

bool LayoutStore::RestoreSplitter(QSplitter *splitter, const QString &valueName) const {
  auto bytes = ReadBinary(valueName);
  auto sizes = bytes ? ReadIntList(*bytes) : std::nullopt;
  // Sizes saved for another number of panes cannot be matched to these, so the splitter keeps its
  // current layout.
  if (!sizes || static_cast<int>(sizes->size()) != splitter->count()) return false;
  QList<int> list;
  bool any = false;
  for (qint32 s : *sizes) {
    if (s < 0) return false;
    any = any || s > 0;
    list << s;
  }
  // All zeros would leave no pane visible. Like a negative size, this is refused before the
  // splitter is touched.
  if (!any) return false;
  splitter->setSizes(list);
  return true;
}

bool LayoutStore::SaveColumns(const QHeaderView *header, const QString &valueName) const {
  // Per logical column: its visual position and its width.
  std::vector<qint32> values;
  // Two columns shown in swapped order, 80 and 120 wide, are stored as 1, 80, 0, 120.
  // RestoreColumns reads the position at 2 * i and the width at 2 * i + 1.
  for (int i = 0; i < header->count(); ++i) {
    values.push_back(header->visualIndex(i));
    values.push_back(header->sectionSize(i));
  }
  return WriteBinary(valueName, IntList(values));
}

bool LayoutStore::RestoreColumns(QHeaderView *header, const QString &valueName) const {
  auto bytes = ReadBinary(valueName);
  auto values = bytes ? ReadIntList(*bytes) : std::nullopt;
  const int count = header->count();
  if (!values || static_cast<int>(values->size()) != 2 * count) return false;
  // The visual positions must be a permutation of the columns.
  std::vector<int> logicalAt(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    qint32 visual = (*values)[static_cast<size_t>(2 * i)];
    // An entry that is no longer -1 means two columns claim the same place. The whole list is
    // checked before the first move, so a bad one changes nothing.
    if (visual < 0 || visual >= count || logicalAt[static_cast<size_t>(visual)] >= 0) return false;
    logicalAt[static_cast<size_t>(visual)] = i;
  }
  // Filled from the left: places before `visual` are final, and the section to move still lies at
  // or after it, so a move never disturbs them. From A B C to C A B, moving C to 0 settles
  // everything and the other moves change nothing.
  for (int visual = 0; visual < count; ++visual) {
    int logical = logicalAt[static_cast<size_t>(visual)];
    header->moveSection(header->visualIndex(logical), visual);
  }
  for (int i = 0; i < count; ++i) {
    qint32 width = (*values)[static_cast<size_t>(2 * i + 1)];
    if (width >= 0) header->resizeSection(i, width);
  }
  return true;
}

// Works on plain rectangles of the whole frame, without asking any window or screen. With no
// screens the frame comes back unchanged; otherwise the result lies fully on one of them.
QRect CheckedPlacement(const QRect &frame, const QList<QRect> &screens, const QSize &minimum) {
  if (screens.isEmpty()) return frame;
  QRect out = frame;
  out.setSize(out.size().expandedTo(minimum));
  // The screen the window belongs on: the one holding most of its title
  // strip, else the one nearest to its centre.
  QRect strip(out.left(), out.top(), out.width(), kTitleStrip);
  const QRect *home = nullptr;
  int best = 0;
  for (const auto &s : screens) {
    QRect common = s.intersected(strip);
    // Less than 32 pixels of common width counts as nothing, so a window with just a sliver on a
    // screen is treated as off it.
    int area = common.width() >= kReachable ? common.width() * common.height() : 0;
    // Strictly greater, so on a tie the earlier screen wins; AvailableScreenAreas puts the primary
    // one first.
    if (area > best) {
      best = area;
      home = &s;
    }
  }
  if (!home) {
    // -1 stands for "none measured yet". Squared distances are enough for comparing, and they are
    // computed in 64 bits because far-off coordinates would overflow an int.
    qint64 nearest = -1;
    for (const auto &s : screens) {
      QPoint d = s.center() - out.center();
      qint64 distance = static_cast<qint64>(d.x()) * d.x() + static_cast<qint64>(d.y()) * d.y();
      if (nearest < 0 || distance < nearest) {
        nearest = distance;
        home = &s;
      }
    }
  }
  // Shrinking must come before the clamping below: a window larger than its screen would give
  // std::clamp an upper bound under the lower one, which is undefined. The screen's size therefore
  // wins over the minimum size.
  out.setWidth(std::min(out.width(), home->width()));
  out.setHeight(std::min(out.height(), home->height()));
  if (!home->contains(out)) {
    // Fully onto its screen.
    int x = std::clamp(out.left(), home->left(), home->right() + 1 - out.width());
    int y = std::clamp(out.top(), home->top(), home->bottom() + 1 - out.height());
    out.moveTo(x, y);
  }
  return out;
}

QList<QRect> AvailableScreenAreas() {
  QList<QRect> areas;
  if (auto *primary = QGuiApplication::primaryScreen()) areas << primary->availableGeometry();
  for (auto *screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
  return areas;
}

void MoveOntoVisibleScreen(QWidget *window) {
  if (!window || window->isMaximized() || window->isFullScreen()) return;
  QRect frame = window->frameGeometry();
  QRect placed = CheckedPlacement(frame, AvailableScreenAreas(), window->minimumSize());
  // A window that is already well placed is left alone, without a needless geometry change.
  if (placed == frame) return;
  // Frame and client area differ by the decorations.
  QMargins decorations(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
                       frame.right() - window->geometry().right(),
                       frame.bottom() - window->geometry().bottom());
  // The placement was worked out for the frame, while setGeometry takes the client area. With a
  // 30-pixel title bar, a frame placed at top 0 needs its client area at 30.
  window->setGeometry(placed.marginsRemoved(decorations));
}

}  // namespace kx::qt
