// What every Vantage window shares: the placement kept in the settings comes
// back with its defaults and minimum, and a window closed while its work
// runs in a nested loop stays alive until the outermost work ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "common/RegistryIniFile.h"
#include "vantagecontrols/VantageForm.h"

namespace {

constexpr char kSection[] = "Layouts\\FormBaseTest";

// Each call makes a new object on the same key, a key of the test's own, so real window placements
// are not touched.
TRegistryIniFile Settings() {
  return TRegistryIniFile(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\FormBaseTest");
}

TEST(FormPlacementTest, ReadsBackWhatWasSavedWithDefaultsAndMinimum) {
  struct Case {
    const char *name;
    bool saved;
    QRect stored;
    QSize minimum;
    QRect expected;
  };
  const QRect defaults(20, 30, 400, 300);
  const Case cases[] = {
      {"never saved: the defaults", false, {}, QSize(0, 0), defaults},
      {"saved: as it was", true, QRect(50, 60, 500, 350), QSize(150, 150), QRect(50, 60, 500, 350)},
      {"saved smaller than the minimum", true, QRect(5, 6, 90, 40), QSize(200, 150), QRect(5, 6, 200, 150)},
  };
  for (const Case &c : cases) {
    // Cleared for every case, or the first would find values left by an earlier run.
    const TRegistryIniFile ini = Settings();
    (void)ini.EraseSection(kSection);
    if (c.saved) {
      QWidget source;
      source.setGeometry(c.stored);
      WriteFormPlacement(source, ini, kSection);
      // -1 stands for a missing entry, which none of the stored values equals.
      EXPECT_EQ(ini.ReadInteger(kSection, "Left", -1), source.x()) << c.name;
      EXPECT_EQ(ini.ReadInteger(kSection, "Height", -1), c.stored.height()) << c.name;
    }
    QWidget form;
    // The minimum applies to the size alone: 90 x 40 grows to 200 x 150 while the position 5, 6
    // stays.
    ReadFormPlacement(form, ini, kSection, defaults, c.minimum);
    EXPECT_EQ(form.pos(), c.expected.topLeft()) << c.name;
    EXPECT_EQ(form.size(), c.expected.size()) << c.name;
  }
  (void)Settings().EraseSection(kSection);
}

// A window that deletes itself on close and routes its close through the
// lifetime, as the windows with nested loops do.
class TWorkingForm : public QWidget {
 public:
  TWorkingForm() { setAttribute(Qt::WA_DeleteOnClose); }
  TFormWorkLifetime lifetime{*this};

 protected:
  void closeEvent(QCloseEvent *event) override {
    // Told before the base handler runs; Qt acts on WA_DeleteOnClose only after closeEvent
    // returns, so the lifetime can still hold the deletion back.
    lifetime.Closing();
    QWidget::closeEvent(event);
  }
};

// Deferred deletes are sent explicitly because ordinary event processing may leave them queued.
// The wait between lets other events run, and the second call catches deletes they posted.
void RunPostedEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormWorkLifetimeTest, CloseDuringNestedWorkWaitsForTheOutermostWork) {
  // QPointer turns null when the form is destroyed, so the test can ask safely whether it is still
  // alive.
  QPointer<TWorkingForm> form = new TWorkingForm;
  form->show();
  {
    TFormWorkLifetime::TScope outer(form->lifetime);
    {
      TFormWorkLifetime::TScope inner(form->lifetime);
      EXPECT_FALSE(form->lifetime.Closed());
      // Closing hides the window at once; only its deletion waits for the work.
      form->close();
      EXPECT_TRUE(form->lifetime.Closed());
      EXPECT_FALSE(form->isVisible());
    }
    // The inner work is over but the outer is not, so running the queue here must not free the
    // form.
    RunPostedEvents();
    ASSERT_FALSE(form.isNull()) << "the outer work still runs";
    EXPECT_TRUE(form->lifetime.Working());
  }
  ASSERT_FALSE(form.isNull()) << "freed from the event loop, not inside the handler";
  RunPostedEvents();
  EXPECT_TRUE(form.isNull());
}

TEST(FormWorkLifetimeTest, CloseWithoutWorkAndWorkWithoutCloseKeepTheirUsualCourse) {
  QPointer<TWorkingForm> idle = new TWorkingForm;
  idle->show();
  idle->close();
  RunPostedEvents();
  EXPECT_TRUE(idle.isNull());

  QPointer<TWorkingForm> busy = new TWorkingForm;
  { TFormWorkLifetime::TScope scope(busy->lifetime); }
  // The end of work alone, without a close, must not delete the form.
  RunPostedEvents();
  ASSERT_FALSE(busy.isNull());
  EXPECT_FALSE(busy->lifetime.Closed());
  // Never closed, so nothing else frees it.
  delete busy.data();
}

}  // namespace
