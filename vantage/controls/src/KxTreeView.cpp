// The tree view and the rich edit.
#include "vantagecontrols/KxTreeView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "vantagecontrols/TreeLookStyle.h"

TKxTreeView::TKxTreeView(QWidget *parent) : kx::qt::TreeView(parent) {}

void TKxTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
  setExpandsOnDoubleClick(bEnableExpandOnDblClick);
  kx::qt::TreeView::mouseDoubleClickEvent(event);
}

namespace {

constexpr char kTreeLinesProperty[] = "kxTreeLines";

// The branch indicators of the application's style, with dotted lines
// joining the items below trees that ask for them.
class TTreeLinesStyle : public QProxyStyle {
 public:
  // Over a copy of the application's own style (the proxy owns it).
  TTreeLinesStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    if (element == PE_IndicatorBranch && widget && widget->property(kTreeLinesProperty).toBool())
      DrawLines(*option, *painter);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  static void DrawLines(const QStyleOption &option, QPainter &painter) {
    const QRect r = option.rect;
    const int x = r.center().x(), y = r.center().y();
    // The expand button covers the middle of an item with children.
    const int gap = option.state.testFlag(State_Children) ? 5 : 0;
    painter.save();
    painter.setPen(QPen(option.palette.color(QPalette::Mid), 1, Qt::DotLine));
    if (option.state.testFlag(State_Item)) {
      painter.drawLine(x + gap, y, r.right(), y);
      painter.drawLine(x, r.top(), x, y - gap);
      if (option.state.testFlag(State_Sibling)) painter.drawLine(x, y + gap, x, r.bottom());
    } else if (option.state.testFlag(State_Sibling)) {
      painter.drawLine(x, r.top(), x, r.bottom());
    }
    painter.restore();
  }
};

QStyle *TreeLinesStyle() {
  static QPointer<TTreeLinesStyle> style;
  if (!style) {
    style = new TTreeLinesStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

void ApplyTreeLookStyle(QTreeView &tree, TVantageVistaTreeViewStyle style) {
  const bool modern = style == vttvsModernVista;
  const bool lines = !modern;
  if (tree.style() != TreeLinesStyle()) tree.setStyle(TreeLinesStyle());
  tree.setProperty(kTreeLinesProperty, lines);
  // Hot tracking (modern only): the item under the pointer shows.
  tree.setMouseTracking(modern);
  tree.viewport()->setAttribute(Qt::WA_Hover, modern);
  tree.viewport()->update();
}

bool TreeLinesShown(const QTreeView &tree) {
  return tree.style() == TreeLinesStyle() && tree.property(kTreeLinesProperty).toBool();
}

bool TreeHotTracking(const QTreeView &tree) {
  return tree.viewport()->testAttribute(Qt::WA_Hover);
}

void ApplyTreeViewStyle(TKxTreeView &tree, TVantageVistaTreeViewStyle style) {
  const bool modern = style == vttvsModernVista;
  const bool themed = modern || style == vttvsModernVistaWithLines;
  tree.SetEnableVistaTheme(themed);
  tree.SetEnableVistaThemeFadeEfect(modern);
  ApplyTreeLookStyle(tree, style);
}

TKxRichEdit::TKxRichEdit(QWidget *parent) : QPlainTextEdit(parent) {
  opener_ = [](const QString &text) { QDesktopServices::openUrl(QUrl(text, QUrl::StrictMode)); };
  viewport()->setMouseTracking(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TKxRichEdit::SetTransparent(bool transparent) {
  FTransparent = transparent;
  viewport()->setAutoFillBackground(!transparent);
  setFrameStyle(transparent ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
  QPalette p = palette();
  p.setColor(QPalette::Base,
             transparent ? QColor(Qt::transparent) : QApplication::palette().color(QPalette::Base));
  setPalette(p);
  viewport()->update();
}

QString TKxRichEdit::LinkTextAt(const QPoint &viewportPoint) const {
  // The character under the point: of the two beside the nearest cursor
  // position, the one whose box holds the point.
  const QTextCursor nearest = cursorForPosition(viewportPoint);
  const QTextBlock block = nearest.block();
  auto caret = [this, &block](int position) {
    QTextCursor c(block);
    c.setPosition(position);
    return cursorRect(c);
  };
  int position = -1;
  for (const int candidate : {nearest.position() - 1, nearest.position()}) {
    if (candidate < block.position() || candidate >= block.position() + block.length() - 1) continue;
    const QRect from = caret(candidate), to = caret(candidate + 1);
    if (viewportPoint.y() >= from.top() && viewportPoint.y() <= from.bottom() &&
        viewportPoint.x() >= from.left() && viewportPoint.x() < to.left())
      position = candidate;
  }
  if (position < 0) return {};
  std::vector<QTextFragment> fragments;
  for (auto it = block.begin(); !it.atEnd(); ++it) fragments.push_back(it.fragment());
  auto hit = std::find_if(fragments.begin(), fragments.end(), [position](const QTextFragment &f) {
    return position >= f.position() && position < f.position() + f.length();
  });
  if (hit == fragments.end() || !hit->charFormat().isAnchor()) return {};
  // The link is the run of neighbouring fragments with the same address.
  const QString href = hit->charFormat().anchorHref();
  auto sameLink = [&href](const QTextFragment &f) {
    return f.charFormat().isAnchor() && f.charFormat().anchorHref() == href;
  };
  auto first = hit;
  while (first != fragments.begin() && sameLink(*(first - 1))) --first;
  auto last = hit + 1;
  while (last != fragments.end() && sameLink(*last)) ++last;
  QString text;
  for (auto it = first; it != last; ++it) text += it->text();
  return text;
}

bool TKxRichEdit::IsOpenableLink(const QString &linkText) {
  const QUrl url(linkText.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "mailto") return !url.path().isEmpty();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

// The pane learns the document's size and changed areas from its layout.
// While those notices are held, appended lines are not laid out (the layout
// lays a line out when it is first asked for it); letting them go again
// tells the pane the new size and repaints it.
void TKxRichEdit::FollowDocumentSize(bool follow) {
  QAbstractTextDocumentLayout *layout = document()->documentLayout();
  layout->blockSignals(!follow);
  if (!follow) return;
  emit layout->documentSizeChanged(layout->documentSize());
  if (auto *plain = qobject_cast<QPlainTextDocumentLayout *>(layout)) plain->requestUpdate();
}

void TKxRichEdit::DeferRepaint(int interval) {
  if (repaintDeferred_) return;
  if (!lastRepaint_.isValid() || lastRepaint_.elapsed() >= interval || !updatesEnabled()) {
    lastRepaint_.start();
    return;
  }
  repaintDeferred_ = true;
  setUpdatesEnabled(false);
  FollowDocumentSize(false);
  QTimer::singleShot(static_cast<int>(interval - lastRepaint_.elapsed()), this, [this] {
    repaintDeferred_ = false;
    FollowDocumentSize(true);
    setUpdatesEnabled(true);  // repaints what changed meanwhile
    lastRepaint_.start();
  });
}

void TKxRichEdit::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    const QString link = LinkTextAt(event->position().toPoint());
    if (!link.isEmpty() && IsOpenableLink(link) && opener_) opener_(link.trimmed());
  }
  QPlainTextEdit::mousePressEvent(event);
}

void TKxRichEdit::changeEvent(QEvent *event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) viewport()->update();
}
