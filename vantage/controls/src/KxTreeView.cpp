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

TKxRichEdit::TKxRichEdit(QWidget *parent) : QTextEdit(parent) {
  opener_ = [](const QString &text) { QDesktopServices::openUrl(QUrl(text, QUrl::StrictMode)); };
  viewport()->setMouseTracking(true);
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
  if (anchorAt(viewportPoint).isEmpty()) return {};
  const QPoint documentPoint =
      viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
  if (position < 0) return {};
  std::vector<QTextFragment> fragments;
  const QTextBlock block = document()->findBlock(position);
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

void TKxRichEdit::DeferRepaint(int interval) {
  if (repaintDeferred_) return;
  if (!lastRepaint_.isValid() || lastRepaint_.elapsed() >= interval || !updatesEnabled()) {
    lastRepaint_.start();
    return;
  }
  repaintDeferred_ = true;
  setUpdatesEnabled(false);
  QTimer::singleShot(static_cast<int>(interval - lastRepaint_.elapsed()), this, [this] {
    repaintDeferred_ = false;
    setUpdatesEnabled(true);  // repaints what changed meanwhile
    lastRepaint_.start();
  });
}

void TKxRichEdit::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    const QString link = LinkTextAt(event->position().toPoint());
    if (!link.isEmpty() && IsOpenableLink(link) && opener_) opener_(link.trimmed());
  }
  QTextEdit::mousePressEvent(event);
}

void TKxRichEdit::changeEvent(QEvent *event) {
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) viewport()->update();
}
