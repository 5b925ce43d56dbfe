// The read-only rich-text pane of the details bar.
#include "atlasdetails/DetailsView.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "kxqt/IconSet.h"
#include "kxqt/RichText.h"

namespace atlas {

namespace {

constexpr int kCopy = 57634;
constexpr int kPaste = 57637;
constexpr int kSelectAll = 57642;

}  // namespace

CDetailsView::CDetailsView(QWidget *parent) : QTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The selection stays visible while another window has the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colours);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  SetTabStops(this);

  OnCommand(kCopy, [this] { copy(); });
  OnUpdateCommand(kCopy, [this](kx::qt::CommandUi &ui) { ui.Enable(textCursor().hasSelection()); });
  OnCommand(kSelectAll, [this] { selectAll(); });
  OnUpdateCommand(kSelectAll, [this](kx::qt::CommandUi &ui) { ui.Enable(!document()->isEmpty()); });
  // A read-only pane takes nothing in.
  OnUpdateCommand(kPaste, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
}

CDetailsView::~CDetailsView() = default;

void CDetailsView::SetRtfText(QTextEdit *view, std::string_view text) {
  if (!view) return;
  QTextCursor none = view->textCursor();
  none.clearSelection();
  view->setTextCursor(none);
  // The tab stops belong to the document's default option, which a new
  // content keeps.
  (void)kx::qt::SetRtf(*view->document(), text);
  view->moveCursor(QTextCursor::Start);
}

void CDetailsView::TabStopTwips(int w, int &t1, int &t2, int &t3) {
  t1 = static_cast<int>(20.0 * w * 1.05);
  t2 = static_cast<int>(t1 * 1.25);
  t3 = static_cast<int>(t1 * 1.5);
}

void CDetailsView::SetTabStops(QTextEdit *view) {
  if (!view) return;
  const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const int w = QFontMetrics(general).horizontalAdvance(QStringLiteral("Composed syntax:"));
  int t1 = 0, t2 = 0, t3 = 0;
  TabStopTwips(w, t1, t2, t3);
  // Twips are 1/1440 inch: pixels at the screen's resolution. The compare
  // texts end each label with one to three tabs by its length ("Name:" three,
  // "Composed syntax:" one), so the stops fall every third of t1: every
  // value then starts at t1, as long as the longest label.
  const double dpi = view->logicalDpiX() > 0 ? view->logicalDpiX() : 96;
  QTextOption option = view->document()->defaultTextOption();
  option.setTabs({});
  option.setTabStopDistance(t1 * dpi / 1440.0 / 3.0);
  view->document()->setDefaultTextOption(option);
}

QMenu *CDetailsView::CreateContextMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("Menu%1").arg(kContextMenuId));
  struct Item {
    int id;
    const char *text, *icon;
  };
  for (const Item &item : {Item{kCopy, "&Copy\tCtrl+C", "copy"}, Item{kSelectAll, "&Select All\tCtrl+A", "check-all"}}) {
    QAction *action = menu->addAction(kx::qt::ProjectIcon(QString::fromLatin1(item.icon)),
                                      QString::fromLatin1(item.text));
    kx::qt::CommandUi ui(item.id);
    kx::docview::UpdateRouted(*this, item.id, ui);
    action->setEnabled(ui.Enabled().value_or(true));
    const int id = item.id;
    QObject::connect(action, &QAction::triggered, this, [this, id] { (void)kx::docview::ExecuteRouted(*this, id); });
  }
  return menu;
}

void CDetailsView::contextMenuEvent(QContextMenuEvent *event) {
  // From the keyboard the menu opens at the view's top-left corner, from the
  // mouse where the click was.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos();
  QMenu *menu = CreateContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
  event->accept();
}

}  // namespace atlas
