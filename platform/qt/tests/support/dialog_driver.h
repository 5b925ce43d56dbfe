// Driving modal dialogs and popups in widget tests: the action runs once the
// window is shown, from inside its own event loop.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kxtest {

// Calls act(window) as soon as find() names a visible window (polling the
// event loop every 10 ms, for at most timeoutMs).
inline void WhenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act, int timeoutMs) {
  auto *timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, find, act, clock, timeoutMs] {
    QWidget *window = find();
    if (window && window->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(window);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

// A modal widget other than `except`.
inline void WhenModalShown(std::function<void(QWidget *)> act, int timeoutMs = 10000,
                           QWidget *except = nullptr) {
  WhenShown(
      [except]() -> QWidget * {
        QWidget *modal = QApplication::activeModalWidget();
        return modal != except ? modal : nullptr;
      },
      std::move(act), timeoutMs);
}

// What the next message box showed: its text and the format it was given.
struct ShownMessage {
  QString text;
  Qt::TextFormat format = Qt::AutoText;
};

// Keeps the text and format of the next message box and presses BUTTON on
// it; another modal window that comes first is closed.
inline std::shared_ptr<ShownMessage> WhenMessageBoxShown(QMessageBox::StandardButton button) {
  auto shown = std::make_shared<ShownMessage>();
  WhenModalShown([shown, button](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box) return w->close(), void();
    shown->text = box->text();
    shown->format = box->textFormat();
    box->button(button)->click();
  });
  return shown;
}

// A popup window.
inline void WhenPopupShown(std::function<void(QWidget *)> act, int timeoutMs = 10000) {
  WhenShown([] { return QApplication::activePopupWidget(); }, std::move(act), timeoutMs);
}

// Chooses PATH in a file dialog as a user who types it: the dialog moves to
// its folder and its name field holds PATH. QFileDialog::selectFile alone
// leaves the name field as it is while the field has the focus (it does not
// overwrite what a user is typing), and whether the field has it yet when a
// test acts depends on when the window system activated the dialog: the
// name was then dropped and accepting opened the folder instead.
inline void TypeFileName(QFileDialog *dialog, const QString &path) {
  dialog->selectFile(path);
  if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) name->setText(path);
}

}  // namespace kxtest
