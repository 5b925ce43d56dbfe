// A document with revision control and a host for the commands, and a
// script of answers for the modal dialogs the commands open in turn.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/ForgeOptions.h"
#include "forgemodel/Questions.h"
#include "forgerevisions/RevisionCommands.h"
#include "forgetree/RevisionControl.h"
#include "forgetree/TreeEditor.h"

namespace forge::revisions::test {

struct RevisionDoc : RevisionHost {
  explicit RevisionDoc(int version) { document.SetSmiVersion(version); }
  ComponentTree &tree() { return *document.GetTreeView(); }
  ItemId Put(ItemId parent, int kind, const char *name, const char *oid = nullptr,
             int creation = kCreationDefined) {
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, kFormViewFromKind);
    c->SetName(name);
    if (oid != nullptr) c->SetOidString(oid);
    ItemId item = tree().InsertComponent(std::move(c), parent, kInsertLast, true, true, true).item;
    EXPECT_NE(item, kNoItem) << name;
    return item;
  }
  CComponentNode *C(const char *name) { return tree().GetTreeItemComponent(tree().FindItemByName(name)); }

  QWidget *DialogParent() override { return nullptr; }
  ForgeOptions &Options() override { return options; }
  void SaveOptions() override { ++saves; }
  ForgeQuestions *Questions() override { return &questions; }
  bool DocumentModified() const override { return modified; }
  void SetDocumentModified(bool m) override { modified = m; }
  void RevisionStateChanged() override { ++changes; }

  PolicyQuestions questions;
  CForgeDoc document{&questions};
  TreeEditor editor{document};
  RevisionControl control{editor};
  RevisionCommands commands{control, tree(), *this};
  ForgeOptions options;
  int saves = 0;
  bool modified = false;
  int changes = 0;
};

// Runs each step on the next modal window that shows. A window shown again
// after a nested one counts as next once the nested one is gone, so that
// the code after the nested window's end has run. Steps press buttons through
// Click so that they return before the window's answer is carried out.
class DialogScript {
 public:
  using Step = std::function<void(QWidget *)>;
  explicit DialogScript(std::deque<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }
  ~DialogScript() { EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialog steps did not run"; }
  template <typename T>
  static T *As(QWidget *w) {
    T *t = dynamic_cast<T *>(w);
    EXPECT_NE(t, nullptr) << (w != nullptr ? w->metaObject()->className() : "no window");
    return t;
  }

 private:
  void Poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (steps_.empty() || modal == nullptr || !modal->isVisible()) return;
    if (modal == last_) return;
    const bool again = std::any_of(handled_.begin(), handled_.end(),
                                   [modal](const QPointer<QWidget> &w) { return w == modal; });
    if (again && last_ != nullptr) return;
    last_ = modal;
    handled_.push_back(modal);
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (std::getenv("KX_SCRIPT_TRACE") != nullptr)
      std::fprintf(stderr, "step on %s %p\n", modal->metaObject()->className(), static_cast<void *>(modal));
    step(modal);
  }
  std::deque<Step> steps_;
  QTimer timer_;
  QPointer<QWidget> last_;
  std::vector<QPointer<QWidget>> handled_;
};

inline void Click(QAbstractButton *button) {
  ASSERT_NE(button, nullptr);
  QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

}  // namespace forge::revisions::test

namespace forge::revisions::test {
// The push button of a window by its text.
inline QAbstractButton *Button(QWidget *window, const QString &text) {
  for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}
}  // namespace forge::revisions::test
