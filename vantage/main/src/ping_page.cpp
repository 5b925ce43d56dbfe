// The main window's "Ping" page: controls, the output box with its line
// limits, the buttons' states during a run and the host history.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>

#include "main/PingPage.h"
#include "querygui/ComboHistory.h"

namespace {

constexpr int kMaxLines = 500;
constexpr int kMaxCharacters = 29000;

}  // namespace

TPingPage::TPingPage(Window window, std::unique_ptr<IIcmpEcho> icmp, std::unique_ptr<IIcmpEcho> icmp6,
                     QWidget *parent)
    : QWidget(parent), window_(std::move(window)), sleep_([](int ms) { QThread::msleep(ms); }) {
  setObjectName(QStringLiteral("TabSheetPing"));
  BuildControls();
  hostHistory_ = std::make_unique<TQtComboBoxHistory>(EditPingHost);
  TPingRunner::Page page;
  page.writeLn = [this](const std::string &text) { PingWriteLn(text); };
  page.write = [this](const std::string &text) { PingWrite(text); };
  page.status = [this](const std::string &text) {
    if (window_.status) window_.status(text);
  };
  page.pump = [] { QApplication::processEvents(QEventLoop::AllEvents); };
  page.sleep = [this](int ms) { sleep_(ms); };
  page.running = [this](bool running) {
    ButtonStartPing->setEnabled(!running);
    ButtonTraceRoute->setEnabled(!running);
    ButtonStopPing->setEnabled(running);
  };
  page.addHistory = [this] { AddComboHistoryItem(*hostHistory_, EditPingHost->currentText().toStdString()); };
  page.resetBytes = [this] { EditPingBytes->setText(QStringLiteral("32")); };
  page.resetTimeout = [this] { EditPingTimeout->setText(QStringLiteral("1000")); };
  page.source6 = [this] { return window_.source6 ? window_.source6() : std::string(); };
  runner_ = std::make_unique<TPingRunner>(std::move(page), std::move(icmp), std::move(icmp6));
}

TPingPage::~TPingPage() = default;

void TPingPage::BuildControls() {
  auto *layout = new QVBoxLayout(this);
  ICMPIPAddressBox = new QGroupBox(QStringLiteral(" Ping IP address "), this);
  auto *hostLayout = new QHBoxLayout(ICMPIPAddressBox);
  EditPingHost = new QComboBox(ICMPIPAddressBox);
  EditPingHost->setObjectName(QStringLiteral("EditPingHost"));
  EditPingHost->setEditable(true);
  EditPingHost->setCompleter(nullptr);
  EditPingHost->setInsertPolicy(QComboBox::NoInsert);
  EditPingHost->setEditText(QStringLiteral("0.0.0.0"));
  EditPingHost->setMinimumWidth(180);
  hostLayout->addWidget(EditPingHost, 1);
  ButtonStartPing = new QPushButton(QStringLiteral("Start &Pinging"), ICMPIPAddressBox);
  ButtonStopPing = new QPushButton(QStringLiteral("St&op"), ICMPIPAddressBox);
  ButtonTraceRoute = new QPushButton(QStringLiteral("Trace &Route"), ICMPIPAddressBox);
  ButtonStopPing->setEnabled(false);
  for (QPushButton *b : {ButtonStartPing, ButtonStopPing, ButtonTraceRoute}) hostLayout->addWidget(b);
  layout->addWidget(ICMPIPAddressBox);

  PingResultsBox = new QGroupBox(QStringLiteral(" Ping results "), this);
  auto *resultsLayout = new QVBoxLayout(PingResultsBox);
  MemoPingResults = new QPlainTextEdit(PingResultsBox);
  MemoPingResults->setObjectName(QStringLiteral("MemoPingResults"));
  MemoPingResults->setReadOnly(true);
  MemoPingResults->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoPingResults->setTabStopDistance(8 * MemoPingResults->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  resultsLayout->addWidget(MemoPingResults);
  layout->addWidget(PingResultsBox, 1);

  PingSettingsBox = new QGroupBox(QStringLiteral(" Ping settings "), this);
  auto *grid = new QGridLayout(PingSettingsBox);
  auto edit = [&](int column, const QString &label, const QString &text) {
    auto *e = new QLineEdit(text, PingSettingsBox);
    e->setMaximumWidth(90);
    grid->addWidget(new QLabel(label, PingSettingsBox), 0, column);
    grid->addWidget(e, 1, column);
    return e;
  };
  EditPingBytes = edit(0, QStringLiteral("Number of bytes"), QStringLiteral("32"));
  EditPingRequests = edit(1, QStringLiteral("Number of requests"), QStringLiteral("4"));
  EditPingTimeout = edit(2, QStringLiteral("Timeout [ms]"), QStringLiteral("1000"));
  CheckBoxPingDontFragment = new QCheckBox(QStringLiteral("IP don't fragment flag"), PingSettingsBox);
  CheckBoxPingDontFragment->setChecked(true);
  CheckBoxPingResolveAddress =
      new QCheckBox(QStringLiteral("Resolve addresses to host names"), PingSettingsBox);
  CheckBoxPingResolveAddress->setChecked(true);
  grid->addWidget(CheckBoxPingDontFragment, 0, 3);
  grid->addWidget(CheckBoxPingResolveAddress, 1, 3);
  grid->setColumnStretch(4, 1);
  layout->addWidget(PingSettingsBox);

  connect(ButtonStartPing, &QPushButton::clicked, this, [this] { ButtonStartPingClick(); });
  connect(ButtonStopPing, &QPushButton::clicked, this, [this] { ButtonStopPingClick(); });
  connect(ButtonTraceRoute, &QPushButton::clicked, this, [this] { ButtonTraceRouteClick(); });
  // The editable box takes the keys and the focus itself and hands them to
  // its line edit past any filter there: both are watched.
  EditPingHost->installEventFilter(this);
  EditPingHost->lineEdit()->installEventFilter(this);
  if (window_.popup) {
    MemoPingResults->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoPingResults, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
      if (QMenu *menu = window_.popup()) menu->popup(MemoPingResults->mapToGlobal(p));
    });
  }
}

bool TPingPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == EditPingHost || watched == EditPingHost->lineEdit()) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          ButtonStartPingClick();
          return true;
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        ButtonStartPingClick();
        break;
      case QEvent::FocusIn:
        EditPingHostEnter();
        break;
      case QEvent::FocusOut:
        EditPingHostExit();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TPingSettings TPingPage::Settings() const {
  TPingSettings s;
  s.bytes = EditPingBytes->text().trimmed().toStdString();
  s.requests = EditPingRequests->text().trimmed().toStdString();
  s.timeout = EditPingTimeout->text().trimmed().toStdString();
  s.dontFragment = CheckBoxPingDontFragment->isChecked();
  s.resolve = CheckBoxPingResolveAddress->isChecked();
  return s;
}

// A run cannot start while another runs: Enter and double-click in the
// host box reach here even while the buttons are disabled.
void TPingPage::ButtonStartPingClick() {
  if (runner_->Running()) return;
  runner_->Ping(EditPingHost->currentText().toStdString(), Settings());
}

void TPingPage::ButtonTraceRouteClick() {
  if (runner_->Running()) return;
  runner_->TraceRoute(EditPingHost->currentText().toStdString(), Settings());
}

void TPingPage::ButtonStopPingClick() {
  runner_->Stop();
  ButtonStartPing->setEnabled(true);
  ButtonTraceRoute->setEnabled(true);
  ButtonStopPing->setEnabled(false);
}

void TPingPage::EditPingHostEnter() {
  IHistoryComboBox *agent = window_.agentHistory ? window_.agentHistory() : nullptr;
  if (agent) RefreshComboHistory(*hostHistory_, *agent);
}

void TPingPage::EditPingHostExit() {
  AddComboHistoryItem(*hostHistory_, EditPingHost->currentText().toStdString());
  IHistoryComboBox *agent = window_.agentHistory ? window_.agentHistory() : nullptr;
  if (agent) AddComboTextToHistory(*agent, *hostHistory_);
}

void TPingPage::TrimOutput() {
  QTextDocument *doc = MemoPingResults->document();
  auto removeFirst = [this, doc] {
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (!cursor.hasSelection()) {
      // The only line goes: the memo holds no line, and the next one written
      // is its first instead of following an empty one.
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      linesWritten_ = false;
    }
    cursor.removeSelectedText();
  };
  auto characters = [doc] { return doc->characterCount() - 1; };
  const bool empty = doc->isEmpty();
  if (empty) return;
  while (characters() >= kMaxCharacters && characters() > 0) removeFirst();
  while (doc->blockCount() > kMaxLines) removeFirst();
}

void TPingPage::PingWriteLn(const std::string &text) {
  TrimOutput();
  // An empty memo holds one empty line already: the first line goes there,
  // so an empty first line still counts as a line.
  QTextCursor cursor(MemoPingResults->document());
  cursor.movePosition(QTextCursor::End);
  if (linesWritten_ || !MemoPingResults->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(QString::fromStdString(text));
  linesWritten_ = true;
  MemoPingResults->moveCursor(QTextCursor::End);
  MemoPingResults->ensureCursorVisible();
}

void TPingPage::PingWrite(const std::string &text) {
  TrimOutput();
  QTextCursor cursor(MemoPingResults->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromStdString(text));
}

std::string TPingPage::ResultsText() const {
  return MemoPingResults->toPlainText().toStdString();
}

void TPingPage::EditPingResultsCopyExecute() {
  MemoPingResults->copy();
}

void TPingPage::EditPingResultsSelectAllExecute() {
  MemoPingResults->selectAll();
}

void TPingPage::EditPingResultsSelectAllAndCopyExecute() {
  MemoPingResults->selectAll();
  MemoPingResults->copy();
}

void TPingPage::EditPingResultsClearExecute() {
  MemoPingResults->clear();
  linesWritten_ = false;
}
