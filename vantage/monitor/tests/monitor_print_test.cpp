// Printing the packet monitor to PDF through the print preview: the listing
// and per-message layouts, one message per page, the range list, the
// questions and errors of the print command, and the setup remembered.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/RegistryIniFile.h"
#include "monitor/FormMonitorPrintDlgs.h"
#include "monitor_window_fixture.h"
#include "testsupport/peers.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormPrintPreview.h"

namespace {

using monitortest::MonitorWindowTest;

// Drives the window's print command with nobody at the dialogs. Print replaces the window's
// ExecDialog and ShowMessage hooks with lambdas that fill in the setup, save the preview and
// record the messages. The results land in fixture members and in the file pdf_, which Text turns
// into plain text for searching. A test adds packets first, then prints, then checks. messages_
// grows from one print to the next, so a test clears it once it holds something and the next exact
// list matters.
class MonitorPrintTest : public MonitorWindowTest {
 protected:
  // Runs the print command with the setup given; the preview is saved as a PDF.
  void Print(TPrintWhat what, TPrintRange range, const QString &messages, bool perPage) {
    // The counter gives each print its own file, so Text reads the newest print and not an earlier
    // one.
    pdf_ = (engine_.env.Root() / ("print" + std::to_string(++prints_) + ".pdf")).string();
    // The setup values are captured by copy because the lambda stays in the window after Print has
    // returned.
    Window().ExecDialog = [=, this](QDialog &d) {
      if (auto *setup = dynamic_cast<TFormMonitorPrintSetupDlg *>(&d)) {
        setup->show();
        setup->nFPrintWhat = what;
        setup->nFPrintRange = range;
        setup->sFPrintMessages = messages;
        setup->Options.bFPrintOptMessagePerPage = perPage;
        setup->UpdateCaptions();
        // Clicking the real button sends the values through the dialog's own OK handling; result()
        // then hands its outcome to the print command.
        setup->ButtonOk->click();
        ++setups_;
        return setup->result();
      }
      if (auto *preview = dynamic_cast<TFormPrintPreview *>(&d)) {
        pages_ = preview->PrintPreview()->TotalPages();
        EXPECT_TRUE(preview->PrintPreview()->SaveAsPDF(QString::fromStdString(pdf_)));
        return static_cast<int>(QDialog::Accepted);
      }
      return static_cast<int>(QDialog::Rejected);
    };
    // The hook answers at once with answer_. With "No", the question about choosing the range
    // again ends the command instead of reopening the setup.
    Window().ShowMessage = [this](const QString &text, UINT) {
      messages_.push_back(text);
      return answer_;
    };
    Window().SpeedButtonPrintPreviewClick();
  }
  std::string Text() {
    std::string out;
    // The "-" makes pdftotext write to standard output, which RunCommand collects in out;
    // "-layout" keeps the text placed as on the page.
    EXPECT_EQ(kxtest::RunCommand({"pdftotext", "-layout", pdf_, "-"}, 30000, &out), 0);
    return out;
  }
  std::string pdf_;
  int prints_ = 0;
  int setups_ = 0;
  int pages_ = 0;
  int answer_ = 7;  // "No"
  std::vector<QString> messages_;
};

TEST_F(MonitorPrintTest, ListingAndMessagesAsPdf) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  KXTEST_REQUIRE_TOOL("qpdf");
  // Packets 0 to 3 alternate between sent GetNext requests and received responses, so both
  // direction marks must appear in the text.
  AddWalk(4);
  Print(pwMessagesListAndMessages, prAllMessages, "", false);
  ASSERT_TRUE(std::filesystem::exists(pdf_));
  const std::string text = Text();
  for (const char *expected :
       {"No.", "Direction", "ReqId", "MsgId", "Source", "Destination", "Community", "SNMP Message",
        "00000(000000)", "Decoded SNMP Message", "Object ID", "> (Out)", "< (In)"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(pages_, 5);  // the listing, then one page per message
  EXPECT_EQ(kxtest::RunCommand({"qpdf", "--check", pdf_}, 30000), 0);
  EXPECT_EQ(text.find("There is more."), std::string::npos);
}

TEST_F(MonitorPrintTest, OneMessagePerPageIsCut) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  // A message long enough for its hex dump to pass a third of the page.
  auto p = monitortest::MakePacket(0, 2, 162, 2);
  // Each binding takes 56 bytes in BER: 12 for the OID, 42 for the string and 2 for the sequence
  // header. Forty of them make 2240 bytes.
  kxber::Bytes list;
  for (int i = 0; i < 40; ++i) {
    const auto vb =
        kxber::VarBind("1.3.6.1.2.1.2.2.1.2." + std::to_string(i), kxber::Str(std::string(40, 'x')));
    list.insert(list.end(), vb.begin(), vb.end());
  }
  // Tag 0xA2 is the Response PDU, the 162 given to MakePacket. The three integers are request ID
  // 5, error status 0 and error index 0.
  const auto pdu =
      kxber::Tlv(0xA2, kxber::Cat({kxber::Int(5), kxber::Int(0), kxber::Int(0), kxber::Tlv(0x30, list)}));
  // This replaces the short message MakePacket stored. Version 1 on the wire means SNMPv2c,
  // matching the packet's version 2.
  TMonitorHookData::AssignOctets(p->pFPacket,
                                 kxber::Tlv(0x30, kxber::Cat({kxber::Int(1), kxber::Str("public"), pdu})));
  ASSERT_TRUE(hook_->AddDataDescriptor(std::move(p)));
  Print(pwMessages, prAllMessages, "", true);
  EXPECT_EQ(pages_, 1);
  const std::string text = Text();
  EXPECT_NE(text.find("There is more."), std::string::npos);
  // The same packet without the limit must run over several pages and lose the notice, which shows
  // that the option made the cut.
  Print(pwMessages, prAllMessages, "", false);
  EXPECT_GT(pages_, 1);
  EXPECT_EQ(Text().find("There is more."), std::string::npos);
}

TEST_F(MonitorPrintTest, RangesQuestionsAndErrors) {
  AddWalk(20);
  // A range goes through the grammar: 5-2 prints messages 5, 4, 3, 2.
  Print(pwMessages, prMessages, "5-2", false);
  // Each message starts a page and no listing is printed, so 5 down to 2 gives 4 pages. The count
  // alone does not prove the order.
  EXPECT_EQ(pages_, 4);
  EXPECT_TRUE(messages_.empty());
  // A number beyond 32 bits: the error, then the setup again (cancelled).
  int runs = 0;
  // Only the dialog hook is replaced; the ShowMessage hook from the Print above still records the
  // error.
  Window().ExecDialog = [&](QDialog &d) {
    auto *setup = dynamic_cast<TFormMonitorPrintSetupDlg *>(&d);
    if (!setup) return static_cast<int>(QDialog::Rejected);
    // Rejecting the second setup ends the loop, since accepting the same bad range would bring the
    // error back.
    if (++runs > 1) return static_cast<int>(QDialog::Rejected);
    setup->nFPrintRange = prMessages;
    setup->sFPrintMessages = "1,99999999999";
    return static_cast<int>(QDialog::Accepted);
  };
  Window().SpeedButtonPrintPreviewClick();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(messages_, std::vector<QString>{"Invalid range string."});
  // The current message with no row selected: the empty-range question.
  messages_.clear();
  Print(pwMessages, prCurrentMessage, "", false);
  EXPECT_EQ(messages_,
            std::vector<QString>{"No messages to print. Do you wish to select printing range again?"});
  // An empty list: nothing but the notice.
  messages_.clear();
  hook_->ClearData();
  // The window is told to catch up with the emptied hook before printing.
  Window().UpdateVisualData();
  Print(pwMessages, prAllMessages, "", false);
  EXPECT_EQ(messages_, std::vector<QString>{"No SNMP messages."});
}

TEST_F(MonitorPrintTest, SearchNarrowsWhatIsPrinted) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  AddWalk(6);
  SearchType(Window(), "Response");
  // Six packets hold three requests and three responses, so three rows remain; "all messages" then
  // means these rows.
  ASSERT_EQ(Window().RowCount(), 3);
  Print(pwMessagesList, prAllMessages, "", false);
  const std::string text = Text();
  EXPECT_EQ(text.find("GetNext"), std::string::npos);
  EXPECT_NE(text.find("Response"), std::string::npos);
}

TEST_F(MonitorPrintTest, SetupIsRemembered) {
  AddWalk(2);
  Print(pwMessagesList, prMessages, "1-2", false);
  const auto ini = TRegistryIniFile::VantageSettings();
  // The fallback -1 tells a missing entry from a stored 0, which here stands for pwMessagesList.
  EXPECT_EQ(ini.ReadInteger("Preferences\\MonitorPrintSetup", "PrintWhat", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Preferences\\MonitorPrintSetup", "PrintRange", -1), 3);
  EXPECT_EQ(ini.ReadString("Preferences\\MonitorPrintSetup", "PrintMessages", ""), "1-2");
  EXPECT_EQ(ini.ReadInteger("Preferences\\MonitorPrintSetup", "PrintOptHeader", -1), 1);
  // A new dialog, separate from the window's, can know the range only from the stored settings.
  TFormMonitorPrintSetupDlg dialog;
  dialog.show();
  EXPECT_TRUE(dialog.RadioButtonPrintRange->isChecked());
  EXPECT_TRUE(dialog.EditRange->isEnabled());
  EXPECT_EQ(dialog.EditRange->text(), "1-2");
  dialog.RadioButtonPrintAllMessages->click();
  EXPECT_FALSE(dialog.EditRange->isEnabled());
  // The options dialog: "&Default" sets only its boxes; OK takes them.
  dialog.Options.bFPrintOptLogo = true;
  dialog.ExecDialog = [](QDialog &d) {
    auto &options = static_cast<TFormMonitorPrintOptionsDlg &>(d);
    options.show();
    EXPECT_TRUE(options.Options.bFPrintOptLogo);
    options.ButtonDefault->click();
    // The logo option still holds after "Default" because the boxes reach Options only through OK.
    EXPECT_TRUE(options.Options.bFPrintOptLogo);
    options.ButtonOk->click();
    return options.result();
  };
  dialog.ButtonOptionsClick();
  // Comparing the whole structure also covers the options this test never touched.
  EXPECT_EQ(dialog.Options, TMonitorPrintOptions{});
}

}  // namespace
