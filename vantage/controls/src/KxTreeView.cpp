// The tree view and the rich edit.
#include "vantagecontrols/KxTreeView.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <algorithm>

TKxTreeView::TKxTreeView(QWidget *parent) : kx::qt::TreeView(parent) {}

void TKxTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
  setExpandsOnDoubleClick(bEnableExpandOnDblClick);
  kx::qt::TreeView::mouseDoubleClickEvent(event);
}

void ApplyTreeViewStyle(TKxTreeView &tree, TVantageVistaTreeViewStyle style) {
  const bool modern = style == vttvsModernVista;
  const bool themed = modern || style == vttvsModernVistaWithLines;
  tree.SetEnableVistaTheme(themed);
  tree.SetEnableVistaThemeFadeEfect(modern);
  // Hot tracking (modern only): the item under the pointer shows. Tree
  // lines are the style's own branch drawing.
  tree.setMouseTracking(modern);
  tree.viewport()->setAttribute(Qt::WA_Hover, modern);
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
