// The Qt window of a source view: scroll bars, painting, the painted caret,
// timers, the clipboard, and key and mouse events turned into the handlers
// of the view core.
#include "editor/SourceViewWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>

#include "kxqt/MessageBox.h"

namespace kx::editor {

namespace {

// The virtual-key code of a Qt navigation or editing key; 0 for others.
int VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Escape:
      return CSourceView::kKeyEscape;
    case Qt::Key_PageUp:
      return CSourceView::kKeyPrior;
    case Qt::Key_PageDown:
      return CSourceView::kKeyNext;
    case Qt::Key_End:
      return CSourceView::kKeyEnd;
    case Qt::Key_Home:
      return CSourceView::kKeyHome;
    case Qt::Key_Left:
      return CSourceView::kKeyLeft;
    case Qt::Key_Up:
      return CSourceView::kKeyUp;
    case Qt::Key_Right:
      return CSourceView::kKeyRight;
    case Qt::Key_Down:
      return CSourceView::kKeyDown;
    case Qt::Key_Insert:
      return CSourceView::kKeyInsert;
    case Qt::Key_Delete:
      return CSourceView::kKeyDelete;
    default:
      return 0;
  }
}

}  // namespace

CSourceViewWidget::CSourceViewWidget(QWidget *parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
}

CSourceViewWidget::~CSourceViewWidget() {
  if (doc_) doc_->RemoveView(this);
  while (waitDepth_ > 0) EndWaitCursor();
}

void CSourceViewWidget::SetDocument(CSourceDocMfc *doc) {
  if (doc_) doc_->RemoveView(this);
  doc_ = doc;
  if (doc_) doc_->AddView(this);
  RecalcMetrics();
  viewport()->update();
}

void CSourceViewWidget::OnUpdate(ISourceDocView *, intptr_t hintValue, const SourceUpdateHint *hint) {
  ApplyHint(hintValue ? hint : nullptr);
}

// ---------------------------------------------------------------------------
// Scrolling

void CSourceViewWidget::GetScrollPosition(SourcePos &pos) {
  pos = SourcePos(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int CSourceViewWidget::VerticalLimit() const {
  return verticalScrollBar()->maximum();
}
int CSourceViewWidget::HorizontalLimit() const {
  return horizontalScrollBar()->maximum();
}

void CSourceViewWidget::ScrollTo(SourcePos pos) {
  int column = std::clamp(pos.col, 0, std::max(HorizontalLimit(), 0));
  int line = std::clamp(pos.line, 0, std::max(VerticalLimit(), 0));
  if (column == horizontalScrollBar()->value() && line == verticalScrollBar()->value()) {
    CheckCaretInMargin();
    return;
  }
  horizontalScrollBar()->setValue(column);
  verticalScrollBar()->setValue(line);
}

void CSourceViewWidget::UpdateScrollBars() {
  if (scrollBarGuard_ || charWidth_ <= 0 || lineHeight_ <= 0) return;
  ++scrollBarGuard_;
  QSize client = viewport()->size();
  visibleColumns_ = client.width() / charWidth_ - 1;
  visibleLines_ = client.height() / lineHeight_ - 1;
  int maxLength = doc_ ? doc_->maxLineLength : 1024;
  int count = doc_ ? doc_->GetLineCount() : 1;
  // The ranges reach as far as a line of the maximum length made only of
  // tabs, and down until the last line is the top line.
  int horizontal = std::max(0, maxLength * GetTabSize() + visibleColumns_ - 2);
  int vertical = std::max(0, count + visibleLines_ - 2);
  auto set = [](QScrollBar *bar, int maximum, int page) {
    bar->setPageStep(std::max(page, 1));
    bar->setRange(0, std::max(0, maximum - std::max(page - 1, 0)));
  };
  set(horizontalScrollBar(), horizontal, visibleColumns_);
  set(verticalScrollBar(), vertical, visibleLines_);
  --scrollBarGuard_;
}

void CSourceViewWidget::scrollContentsBy(int, int) {
  viewport()->update();
  if (caretCreated_) SetCaretPos(CaretPixel());
  CheckCaretInMargin();
}

void CSourceViewWidget::wheelEvent(QWheelEvent *event) {
  wheelRemainder_ += event->angleDelta().y();
  int steps = wheelRemainder_ / 120;
  wheelRemainder_ -= steps * 120;
  if (steps) {
    SourcePos scroll;
    GetScrollPosition(scroll);
    ScrollTo(SourcePos(scroll.col, scroll.line - 3 * steps));
  }
  event->accept();
}

// ---------------------------------------------------------------------------
// Window operations

QSize CSourceViewWidget::GetClientSize() {
  return viewport()->size();
}

void CSourceViewWidget::InvalidateRect(const QRect *rect) {
  if (rect)
    viewport()->update(*rect);
  else
    viewport()->update();
}

void CSourceViewWidget::UpdateCaretArea() {
  viewport()->update(QRect(caretPos_, caretSize_));
  blinkOn_ = true;
  if (blinking_ && CaretVisible())
    blink_.start(std::max(QGuiApplication::styleHints()->cursorFlashTime() / 2, 100), this);
  else
    blink_.stop();
}

void CSourceViewWidget::SetCaretBlinking(bool on) {
  blinking_ = on;
  UpdateCaretArea();
}

void CSourceViewWidget::CreateCaret(int width, int height) {
  UpdateCaretArea();
  caretCreated_ = true;
  caretHide_ = 1;  // a new caret starts hidden
  caretSize_ = QSize(width, height);
}

void CSourceViewWidget::DestroyCaret() {
  if (!caretCreated_) return;
  UpdateCaretArea();
  caretCreated_ = false;
  caretHide_ = 0;
  blink_.stop();
}

void CSourceViewWidget::ShowCaret() {
  if (!caretCreated_ || caretHide_ == 0) return;
  --caretHide_;
  UpdateCaretArea();
}

void CSourceViewWidget::HideCaret() {
  if (!caretCreated_) return;
  ++caretHide_;
  UpdateCaretArea();
}

void CSourceViewWidget::SetCaretPos(QPoint pixel) {
  if (pixel == caretPos_) return;
  UpdateCaretArea();
  caretPos_ = pixel;
  UpdateCaretArea();
}

bool CSourceViewWidget::IsKeyDown(int key) {
  switch (key) {
    case kKeyShift:
      return modifiers_ & Qt::ShiftModifier;
    case kKeyControl:
      return modifiers_ & Qt::ControlModifier;
    case kKeyAlt:
      return modifiers_ & Qt::AltModifier;
    default:
      return false;
  }
}

void CSourceViewWidget::SetTimer(unsigned id, int milliseconds) {
  if (id == kAutoScrollTimer) autoScroll_.start(milliseconds, this);
}

void CSourceViewWidget::KillTimer(unsigned id) {
  if (id == kAutoScrollTimer) autoScroll_.stop();
}

void CSourceViewWidget::timerEvent(QTimerEvent *event) {
  if (event->timerId() == autoScroll_.timerId()) {
    HandleAutoScrollTimer();
  } else if (event->timerId() == blink_.timerId()) {
    blinkOn_ = !blinkOn_;
    viewport()->update(QRect(caretPos_, caretSize_));
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void CSourceViewWidget::SetPointerShape(bool arrow) {
  arrowPointer_ = arrow;
  if (!pointerHidden_) viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void CSourceViewWidget::HidePointerUntilMoved() {
  pointerHidden_ = true;
  viewport()->setCursor(Qt::BlankCursor);
}

void CSourceViewWidget::BeginWaitCursor() {
  ++waitDepth_;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CSourceViewWidget::EndWaitCursor() {
  if (waitDepth_ <= 0) return;
  --waitDepth_;
  QGuiApplication::restoreOverrideCursor();
}

bool CSourceViewWidget::SetClipboardText(const std::string &text, bool columnBlock) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  auto *mime = new QMimeData;
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  // Other programs here take plain text with line feeds alone; the column
  // block keeps the editor's own line ends.
  QByteArray plain = bytes;
  plain.replace("\r\n", "\n");
  mime->setText(QString::fromUtf8(plain));
  mime->setData(kSourceBytesFormat, plain);
  if (columnBlock) mime->setData(kSourceColumnFormat, bytes);
  clipboard->setMimeData(mime);
  return true;
}

bool CSourceViewWidget::GetClipboardText(std::string &text, bool &columnBlock) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
  if (!mime || !mime->hasText()) return false;
  columnBlock = mime->hasFormat(kSourceColumnFormat);
  QByteArray bytes = columnBlock                           ? mime->data(kSourceColumnFormat)
                     : mime->hasFormat(kSourceBytesFormat) ? mime->data(kSourceBytesFormat)
                                                           : mime->text().toUtf8();
  text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

void CSourceViewWidget::ReportError(int operation, int docError, int viewError) {
  std::string message = FormatSourceViewError(operation, docError, viewError, errno);
  if (host_)
    host_->ShowViewError(message, operation, docError, viewError);
  else
    kx::qt::MessageBox(this, QString::fromStdString(message), QGuiApplication::applicationDisplayName(),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// Events

void CSourceViewWidget::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  Draw(painter, event->rect());
  if (CaretVisible() && blinkOn_ && !caretSize_.isEmpty()) {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(CaretRect(), Qt::black);
  }
}

void CSourceViewWidget::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  if (charWidth_ > 0 && lineHeight_ > 0) UpdateScrollBars();
}

void CSourceViewWidget::keyPressEvent(QKeyEvent *event) {
  TakeModifiers(event->modifiers());
  const int key = event->key();
  if (int vk = VirtualKey(key)) {
    HandleKeyDown(vk);
    if (vk == kKeyEscape) HandleChar(27);
    event->accept();
    return;
  }
  switch (key) {
    case Qt::Key_Backspace:
      HandleChar(8);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      HandleChar(9);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      HandleChar(13);
      break;
    default: {
      const QString text = event->text();
      if (text.isEmpty() || (event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
      }
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
          HandleChar(c.unicode());
        } else if (!c.isSurrogate() || c.isHighSurrogate()) {
          // A character beyond the basic plane is this half and the next.
          const QString one = text.mid(i, c.isHighSurrogate() ? 2 : 1);
          HandleText(one.toUtf8().toStdString());
        }
      }
      break;
    }
  }
  event->accept();
}

// The keys held are what the last event said. A modifier let go counts as
// up from its own release on (some systems still report it held in that
// event): otherwise a command that moves the caret after Shift+arrow, such
// as going to the next bookmark, would still extend the selection.
void CSourceViewWidget::keyReleaseEvent(QKeyEvent *event) {
  Qt::KeyboardModifiers modifiers = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Shift:
      modifiers &= ~Qt::ShiftModifier;
      break;
    case Qt::Key_Control:
      modifiers &= ~Qt::ControlModifier;
      break;
    case Qt::Key_Alt:
      modifiers &= ~Qt::AltModifier;
      break;
    default:
      break;
  }
  TakeModifiers(modifiers);
  QAbstractScrollArea::keyReleaseEvent(event);
}

void CSourceViewWidget::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  TakeModifiers(event->modifiers());
  pointer_ = event->position().toPoint();
  HandleLButtonDown(pointer_);
}

void CSourceViewWidget::mouseMoveEvent(QMouseEvent *event) {
  TakeModifiers(event->modifiers());
  pointer_ = event->position().toPoint();
  if (pointerHidden_) {
    pointerHidden_ = false;
    viewport()->setCursor(arrowPointer_ ? Qt::ArrowCursor : Qt::IBeamCursor);
  }
  HandleMouseMove(pointer_);
}

void CSourceViewWidget::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  TakeModifiers(event->modifiers());
  pointer_ = event->position().toPoint();
  HandleLButtonUp();
}

void CSourceViewWidget::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  TakeModifiers(event->modifiers());
  pointer_ = event->position().toPoint();
  HandleLButtonDblClk(pointer_);
}

void CSourceViewWidget::focusInEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusInEvent(event);
  HandleSetFocus();
}

void CSourceViewWidget::focusOutEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Keys let go in another window send this view no release.
  TakeModifiers(Qt::NoModifier);
  HandleKillFocus();
}

// Tab is a character in a text that can be edited; in a read-only text it
// moves the focus on, so that a keyboard user can leave the view.
bool CSourceViewWidget::focusNextPrevChild(bool next) {
  if (doc_ != nullptr && doc_->readOnly) return QAbstractScrollArea::focusNextPrevChild(next);
  return false;
}

}  // namespace kx::editor
