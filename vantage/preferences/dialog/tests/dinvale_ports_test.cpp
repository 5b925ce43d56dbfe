// Page "Ports": the registered port list through a console stand-in that
// binds real UDP sockets on loopback, the range, duplicate and occupied
// messages, Edit and Delete refusals, status colours and sorting.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "PrefDialogTestSupport.h"
#include "prefdialog/FormPreferences.h"
#include "testsupport/peers.h"

namespace {

// A bound UDP socket on 127.0.0.1 (the console's registration, or another
// program holding the port).
class TUdpHolder {
 public:
  // A failed bind is not an error here: the object still exists and Bound() tells the result.
  explicit TUdpHolder(int port) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // No address reuse is requested, so a second socket on the same address and port fails to
    // bind. The tests use this both to occupy a port and to probe one.
    bound_ = bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  }
  ~TUdpHolder() {
    if (fd_ >= 0) close(fd_);
  }
  [[nodiscard]] bool Bound() const { return bound_; }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// The console's port operations over real sockets.
struct TFakeConsole {
  // Sockets by port number alone, without the transport. An entry keeps its port taken, and
  // erasing it closes the socket.
  std::map<uint32_t, std::unique_ptr<TUdpHolder>> bound;
  // The lambdas capture this object's address, so it must outlive the host and must not be moved.
  TNotificationPortsHost Host() {
    TNotificationPortsHost host;
    // The word is filled in on failure too, which lets the caller keep a row for a refused port.
    // Port 5000 with transport 1 gives 0x01001388 plus the status bits.
    host.addPort = [this](uint32_t port, int transport, uint32_t *word) {
      auto holder = std::make_unique<TUdpHolder>(static_cast<int>(port));
      const bool ok = holder->Bound();
      *word = port | (static_cast<uint32_t>(transport) << 24) | (ok ? kPortVerified : kPortFailed);
      // Only a bound socket is kept; a failed holder is destroyed on return.
      if (ok) bound[port] = std::move(holder);
      return ok ? 1 : 0;
    };
    // Takes a copy of addPort, which must therefore be assigned already. The third argument is
    // ignored.
    host.editPort = [add = host.addPort](uint32_t port, int transport, uint32_t, uint32_t *word) {
      return add(port, transport, word);
    };
    host.deletePort = [this](uint32_t word) {
      // The mask strips transport and status bits from the word, leaving the number that is the
      // map's key. A port that is not in the map is no error.
      bound.erase(word & kPortNumberMask);
      return 1;
    };
    // Clears the status bits in every case and answers from the map, so a port counts as listening
    // exactly while its socket is held here.
    host.isPortListening = [this](uint32_t port, int, uint32_t *status) {
      *status &= kPortClearStatus;
      return bound.count(port) ? 1 : 0;
    };
    // Default ports are reported as listening without a socket, so the tests need not bind port
    // 162.
    host.isDefaultPortListening = [](uint32_t, int, uint32_t *status) {
      *status = (*status & kPortClearStatus) | kPortVerified;
      return 1;
    };
    host.isTransportAvailable = [](int) { return true; };
    host.pickPort = [this](int64_t, int) { return pick; };
    return host;
  }
  // What the next Add or Edit gets as the user's choice, a port number and a transport. It stays
  // set until a test changes it.
  std::optional<std::pair<int64_t, int>> pick;
};

class DinvalePorts : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
    store_ = std::make_unique<TPreferencesDlg>(environment_);
    TPreferencesDialogServices services;
    services.ports = console_.Host();
    form_ = std::make_unique<TFormPreferences>(*store_, services);
    form_->show();
    form_->SelectPage("Ports");
  }
  // The form refers to the store, so it is destroyed first.
  void TearDown() override {
    form_.reset();
    store_.reset();
    SnmpCleanup();
  }
  QTreeWidget *List() { return form_->PortList(); }
  QString Cell(int row, int column) { return List()->topLevelItem(row)->text(column); }
  void Press(const char *name) { QTest::mouseClick(form_->Button(name), Qt::LeftButton); }
  // The row must exist, since the item is not checked for null.
  void Select(int row) { List()->setCurrentItem(List()->topLevelItem(row)); }
  // Empty when nothing has been reported yet, so a missing message fails the comparison instead of
  // reading an empty list.
  std::string LastMessage() {
    return environment_.messages.empty() ? "" : environment_.messages.back().second;
  }

  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  // Declared before the store and the form, so it outlives the callbacks the form holds.
  TFakeConsole console_;
  std::unique_ptr<TPreferencesDlg> store_;
  std::unique_ptr<TFormPreferences> form_;
};

TEST_F(DinvalePorts, DefaultRowsAndTheirTexts) {
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(0, 0), "162 (Default)");
  EXPECT_EQ(Cell(0, 1), "IP/UDP");
  EXPECT_EQ(Cell(0, 2), "Ready");
  EXPECT_EQ(Cell(1, 1), "IPv6/UDP");
  EXPECT_TRUE(List()->selectedItems().isEmpty());
}

TEST_F(DinvalePorts, AddRefusesOutOfRangeAndDuplicatePorts) {
  // One value below the range and one above it. Cut to 16 bits, 70000 would become 4464 and pass,
  // so the full number has to reach the check.
  for (int64_t port : {0ll, 70000ll}) {
    console_.pick = std::make_pair(port, 1);
    Press("ButtonDinvalePortAdd");
    EXPECT_EQ(environment_.messages.back().first, TMessageKind::Error);
    EXPECT_EQ(LastMessage(),
              "Port " + std::to_string(port) + " is out of range. Select values between 1 and 65535.");
  }
  console_.pick = std::make_pair(162, 1);
  Press("ButtonDinvalePortAdd");
  EXPECT_EQ(LastMessage(), "Port is already set.");
  // Refused ports leave no row, unlike an occupied one.
  EXPECT_EQ(List()->topLevelItemCount(), 2);
  // The same number over IPv6 is another port, but 162 over IPv6 is set too.
  console_.pick = std::make_pair(162, 3);
  Press("ButtonDinvalePortAdd");
  EXPECT_EQ(LastMessage(), "Port is already set.");
}

TEST_F(DinvalePorts, AnAddedPortIsBoundAndAnOccupiedOneStaysDownAfterCancel) {
  const int free = kxtest::FreeLoopbackPort();
  console_.pick = std::make_pair(free, 1);
  Press("ButtonDinvalePortAdd");
  EXPECT_TRUE(environment_.messages.empty());
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_EQ(Cell(2, 0).toInt(), free);
  EXPECT_EQ(Cell(2, 2), "Ready");
  // A temporary second socket tries the same port; its failure shows that the console holds the
  // port and the row is not merely labelled Ready.
  EXPECT_FALSE(TUdpHolder(free).Bound()) << "the port is held";

  const int taken = kxtest::FreeLoopbackPort();
  // Lives until the end of the test, so the port is still taken when the form is shown again after
  // Cancel.
  TUdpHolder other(taken);
  ASSERT_TRUE(other.Bound());
  console_.pick = std::make_pair(taken, 1);
  Press("ButtonDinvalePortAdd");
  // An occupied port is only an Information, and its row is added all the same; a port out of
  // range is an Error and adds none.
  EXPECT_EQ(environment_.messages.back().first, TMessageKind::Information);
  EXPECT_EQ(LastMessage(), "Port is occupied.");
  ASSERT_EQ(List()->topLevelItemCount(), 4);
  EXPECT_EQ(Cell(3, 2), "Down");
  EXPECT_EQ(List()->topLevelItem(3)->foreground(2).color(), QColor(255, 0, 0));
  form_->CancelBtnClick();
  form_->show();
  ASSERT_EQ(List()->topLevelItemCount(), 4);
  EXPECT_EQ(Cell(3, 2), "Down");
}

// OK keeps an added port in the settings at once, as every other change: a
// Vantage that ends without its normal exit still listens on it next time.
// A port deleted before OK is gone from the settings as well.
TEST_F(DinvalePorts, OkStoresThePortListAtOnce) {
  const int kept = kxtest::FreeLoopbackPort();
  console_.pick = std::make_pair(kept, 1);
  Press("ButtonDinvalePortAdd");
  const int dropped = kxtest::FreeLoopbackPort();
  console_.pick = std::make_pair(dropped, 1);
  Press("ButtonDinvalePortAdd");
  ASSERT_EQ(List()->topLevelItemCount(), 4);
  // Row 3 is the second port added, after the two default rows and the one to be kept.
  Select(3);
  Press("ButtonDinvalePortDelete");
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  form_->OKBtnClick();

  auto ports = [this] {
    // A new store over the same environment sees what was saved, not what the form's own store
    // holds in memory.
    TPreferencesDlg reader(environment_);
    std::vector<int> numbers;
    for (const TPortWord word : reader.DinvalePorts())
      if (!(word & kPortDefault)) numbers.push_back(static_cast<int>(word & kPortNumberMask));
    return numbers;
  };
  // Exactly one number: the deleted port must be missing and the kept one must not appear twice.
  EXPECT_EQ(ports(), std::vector<int>{kept});
}

TEST_F(DinvalePorts, EditAndDeleteRefuseDefaultRowsAndNoSelection) {
  // Nothing is selected when the page first appears, which gives the first refusal for both
  // buttons.
  Press("ButtonDinvalePortEdit");
  EXPECT_EQ(LastMessage(), "Port is not selected.");
  Press("ButtonDinvalePortDelete");
  EXPECT_EQ(LastMessage(), "Port is not selected.");
  Select(0);
  Press("ButtonDinvalePortEdit");
  EXPECT_EQ(LastMessage(), "Default port cannot be edited.");
  Select(1);
  Press("ButtonDinvalePortDelete");
  EXPECT_EQ(LastMessage(), "Default port cannot be deleted.");
  // Editing to the same port and transport re-registers without a duplicate message.
  const int port = kxtest::FreeLoopbackPort();
  console_.pick = std::make_pair(port, 1);
  Press("ButtonDinvalePortAdd");
  // The refusals above have already left messages, so the edit is judged by the count not growing.
  const size_t messages = environment_.messages.size();
  Select(2);
  // The pick still holds this row's own port and transport, so the edit meets its own entry in the
  // duplicate check.
  Press("ButtonDinvalePortEdit");
  EXPECT_EQ(environment_.messages.size(), messages);
  EXPECT_EQ(Cell(2, 2), "Ready");
  Select(2);
  Press("ButtonDinvalePortDelete");
  EXPECT_EQ(List()->topLevelItemCount(), 2);
  // The probe can bind again only if Delete closed the console's socket.
  EXPECT_TRUE(TUdpHolder(port).Bound()) << "the port was let go";
}

TEST_F(DinvalePorts, ClickingAColumnTwiceReversesAndDefaultRowsMoveAlong) {
  // These words go straight into the store, past the page's checks and the console, so no sockets
  // are opened and the numbers can be fixed.
  for (int port : {5000, 170, 60000}) {
    store_->DinvalePorts().push_back(kPortTransportIp | static_cast<uint32_t>(port));
  }
  form_->show();
  QHeaderView *header = List()->header();
  auto ports = [&] {
    std::vector<int> out;
    // Takes the part before the first space, so "162 (Default)" counts as 162.
    for (int i = 0; i < List()->topLevelItemCount(); ++i) out.push_back(Cell(i, 0).split(' ')[0].toInt());
    return out;
  };
  // Emitting the signal stands for a click on the column header.
  emit header->sectionClicked(0);
  EXPECT_EQ(ports(), (std::vector<int>{162, 162, 170, 5000, 60000}));
  emit header->sectionClicked(0);
  EXPECT_EQ(ports(), (std::vector<int>{60000, 5000, 170, 162, 162}));
  // In descending order the two default rows come last, so the first of them is row 3 and keeps
  // its mark.
  EXPECT_EQ(Cell(3, 0), "162 (Default)");
  emit header->sectionClicked(1);
  // Four of the five rows are IPv4, so the single IPv6 row must come last.
  EXPECT_EQ(Cell(0, 1), "IP/UDP");
  EXPECT_EQ(Cell(4, 1), "IPv6/UDP");
  // The selected port stays selected through a sort, and Delete takes that one.
  emit header->sectionClicked(0);
  // Compares the whole cell text, so a default row with its suffix never matches. Gives -1 when
  // the port is not listed.
  const auto row = [&](int port) {
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      if (Cell(i, 0) == QString::number(port)) return i;
    return -1;
  };
  Select(row(60000));
  // The order was ascending again after the sort by transport, so this click reverses it and moves
  // 60000 from the last row to the first. A selection kept by row index would now be on another
  // port.
  emit header->sectionClicked(0);
  ASSERT_EQ(List()->selectedItems().size(), 1);
  EXPECT_EQ(List()->selectedItems().first()->text(0), "60000");
  Press("ButtonDinvalePortDelete");
  // The other four rows keep their descending order after the deletion.
  EXPECT_EQ(ports(), (std::vector<int>{5000, 170, 162, 162}));
}

}  // namespace
