// The property panel: the module choice and the styled text.
#include "loommibview/MibPropView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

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

}  // namespace

CMibPropView::CMibPropView(QWidget *parent) : QWidget(parent), combo_(new QComboBox), text_(new QTextEdit) {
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
  if (text.FormatModule(name)) combo_->addItem(QString::fromStdString(name));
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
  cursor.endEditBlock();
  text_->moveCursor(QTextCursor::Start);
}

bool CMibPropView::PrintToPdf(const QString &path) const {
  QPdfWriter writer(path);
  writer.setTitle(QStringLiteral("Korinex Anvil Mib Module's Properties"));
  std::unique_ptr<QTextDocument> copy(text_->document()->clone());
  copy->print(&writer);
  return QFileInfo::exists(path);
}

}  // namespace loom
