// The property panel: the module choice and the styled text.
#include "loommibview/MibPropView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "kxdocview/CommandIds.h"
#include "kxdocview/CommandTarget.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/CommandMenu.h"
#include "loommibview/MibFrame.h"

namespace loom {

namespace {

QColor StyleColor(PropStyle style, const QPalette &palette) {
  switch (style) {
    case PropStyle::kLabel:
      return QColor(0x80, 0x80, 0x80);
    case PropStyle::kList:
      return QColor(0x00, 0x80, 0x00);
    case PropStyle::kNote:
      return QColor(0x00, 0x00, 0x80);
    case PropStyle::kWarning:
      return QColor(0xFF, 0x00, 0x00);
    default:
      return palette.color(QPalette::WindowText);
  }
}

// The read-only text, whose context menu is the panel's: at the cursor for a
// click, at the text's origin for the context-menu key.
class PropTextEdit : public QTextEdit, public kx::docview::CommandTarget {
 public:
  explicit PropTextEdit(CMibPropView &owner) : owner_(owner) {
    // Edit › Copy and Select All (and their keys) while the text has the focus.
    OnCommand(kx::docview::ID_EDIT_COPY, [this] { copy(); });
    OnUpdateCommand(kx::docview::ID_EDIT_COPY,
                    [this](kx::qt::CommandUi &ui) { ui.Enable(textCursor().hasSelection()); });
    OnCommand(kx::docview::ID_EDIT_SELECT_ALL, [this] { selectAll(); });
    OnUpdateCommand(kx::docview::ID_EDIT_SELECT_ALL,
                    [this](kx::qt::CommandUi &ui) { ui.Enable(!document()->isEmpty()); });
    // Find and Find Next are the tree's: off while the text has the focus.
    for (int id : {kx::docview::ID_EDIT_FIND, loom::kIdFindNext}) {
      OnCommand(id, [] {});
      OnUpdateCommand(id, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
    }
  }

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override {
    std::unique_ptr<QMenu> menu = owner_.MakeContextMenu();
    menu->exec(event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(0, 0))
                                                              : event->globalPos());
  }

 private:
  CMibPropView &owner_;
};

const QString kDocumentName = QStringLiteral("Korinex Anvil Mib Module's Properties");

// The text on pages of a device whose printable area is the page less 5 % of
// its width and height on each side.
void PrintDocument(const QTextDocument &text, QPagedPaintDevice &device) {
  const QRectF page = device.pageLayout().fullRect(QPageLayout::Millimeter);
  (void)device.setPageMargins(
      QMarginsF(page.width() * 0.05, page.height() * 0.05, page.width() * 0.05, page.height() * 0.05),
      QPageLayout::Millimeter);
  std::unique_ptr<QTextDocument> copy(text.clone());
  copy->print(&device);
}

}  // namespace

CMibPropView::CMibPropView(QWidget *parent)
    : QWidget(parent), combo_(new QComboBox), text_(new PropTextEdit(*this)) {
  setObjectName(QStringLiteral("CMibPropView"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 0);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(4, 0, 10, 0);
  row->addWidget(new QLabel(QStringLiteral("Module:")));
  row->addWidget(combo_, 1);
  layout->addLayout(row);
  auto *line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  layout->addWidget(text_, 1);
  combo_->setEnabled(false);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  // Values start right of the longest label.
  const qreal tab = 1.05 * text_->fontMetrics().horizontalAdvance(QStringLiteral("Composed syntax:"));
  text_->setTabStopDistance(tab);
  connect(combo_, &QComboBox::activated, this, [this](int index) { ShowNode(index); });
}

void CMibPropView::UpdateComboState() {
  combo_->setEnabled(combo_->count() >= 2);
  if (combo_->count() == 1) combo_->setCurrentIndex(0);
}

void CMibPropView::Clear() {
  definitions_.clear();
  combo_->clear();
  UpdateComboState();
  Render(CMibPropText());
}

void CMibPropView::ShowNodeDefinitions(std::vector<NodeDefinition> definitions) {
  std::stable_sort(definitions.begin(), definitions.end(),
                   [](const NodeDefinition &a, const NodeDefinition &b) { return a.entry < b.entry; });
  definitions_ = std::move(definitions);
  combo_->clear();
  for (const NodeDefinition &definition : definitions_) combo_->addItem(definition.entry);
  UpdateComboState();
  ShowNode(0);
}

void CMibPropView::ShowNode(int index) {
  CMibPropText text;
  if (index >= 0 && index < static_cast<int>(definitions_.size())) text.FormatNode(definitions_[index].node);
  Render(std::move(text));
  if (index >= 0 && index < combo_->count()) combo_->setCurrentIndex(index);
}

void CMibPropView::ShowModule(const std::string &name) {
  definitions_.clear();
  combo_->clear();
  CMibPropText text;
  // The entry names the module, also for one that was opened from its file.
  if (text.FormatModule(name)) combo_->addItem(QString::fromStdString(text.ModuleName()));
  UpdateComboState();
  Render(std::move(text));
}

void CMibPropView::Render(CMibPropText text) {
  text.FinishText();
  shown_ = std::move(text);
  QTextDocument *document = text_->document();
  document->clear();
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  const QFont proportional = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  bool firstBlock = true;
  bool atParagraphStart = true;
  for (const PropRun &run : shown_.Runs()) {
    QTextCharFormat format;
    format.setFont(run.fixedPitch ? fixed : proportional);
    format.setForeground(StyleColor(run.style, palette()));
    if (atParagraphStart && !firstBlock) cursor.insertBlock();
    firstBlock = false;
    // The text goes in as plain characters: line feeds start paragraphs,
    // nothing else is interpreted.
    const QStringList lines = run.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) cursor.insertBlock();
      cursor.insertText(lines[i], format);
    }
    atParagraphStart = run.paragraphEnd;
  }
  // Every paragraph has stops at the tab width and at 1.25 and 1.5 times it:
  // a label longer than "Composed syntax:" (the module record's "Module
  // conforms to:") has its value just past it, not a whole tab width on
  // where a narrow panel wraps it away from its label.
  const qreal tab = text_->tabStopDistance();
  QTextBlockFormat stops;
  stops.setTabPositions({QTextOption::Tab(tab, QTextOption::LeftTab),
                         QTextOption::Tab(1.25 * tab, QTextOption::LeftTab),
                         QTextOption::Tab(1.5 * tab, QTextOption::LeftTab)});
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(stops);
  cursor.endEditBlock();
  text_->moveCursor(QTextCursor::Start);
}

bool CMibPropView::PrintToPdf(const QString &path) const {
  QPdfWriter writer(path);
  writer.setTitle(kDocumentName);
  PrintDocument(*text_->document(), writer);
  return QFileInfo::exists(path);
}

void CMibPropView::Print(QPrinter &printer) const {
  printer.setDocName(kDocumentName);
  PrintDocument(*text_->document(), printer);
}

void CMibPropView::OnPrint() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  if (dialog.exec() == QDialog::Accepted) Print(printer);
}

kx::docview::CommandTarget *CMibPropView::FocusedTarget() const {
  return kx::docview::HasCommandFocus(text_) ? static_cast<PropTextEdit *>(text_) : nullptr;
}

std::unique_ptr<QMenu> CMibPropView::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  QAction *copy = menu->addAction(QStringLiteral("&Copy"), text_, &QTextEdit::copy);
  copy->setEnabled(text_->textCursor().hasSelection());
  kx::ui::SetCommandPrompt(copy, 57634);
  kx::ui::SetCommandPrompt(menu->addAction(QStringLiteral("Select &All"), text_, &QTextEdit::selectAll),
                           57642);
  kx::ui::SetCommandPrompt(menu->addAction(QStringLiteral("&Print"), this, [this] { OnPrint(); }), 57607);
  QAction *properties = menu->addAction(QStringLiteral("&Mib Node Properties"), this, [this] {
    if (onNodeProperties) onNodeProperties();
  });
  properties->setEnabled(static_cast<bool>(onNodeProperties));
  kx::ui::SetCommandPrompt(properties, 32776);
  return menu;
}

}  // namespace loom
