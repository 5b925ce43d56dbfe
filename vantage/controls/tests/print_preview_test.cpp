// The print preview window: page decoration, the PDF it writes (read back
// with pdfinfo, pdftotext and qpdf), the save-or-open question, temporary
// names, page navigation and the page edit, stored zoom and placement, and
// the progress of printing with its Abort button.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "kxqt/TaskDialog.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Catches the preview's next message box: its texts go to message.
void CatchPreviewMessage(QString &message) {
  kxtest::WhenShown(
      [] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && !modal->findChildren<QLabel *>().isEmpty() && modal->windowTitle() == "Print Preview"
                   ? modal
                   : nullptr;
      },
      [&message](QWidget *box) {
        for (QLabel *label : box->findChildren<QLabel *>()) message += label->text();
        QTest::keyClick(box, Qt::Key_Escape);
      },
      10000);
}

// The main window's side: the delete-at-exit list, the files opened, a fixed
// clock and a temporary folder of the test's own.
struct FakeHost : TPrintPreviewHost {
  QStringList deleteAtExit, opened;
  QDateTime now = QDateTime(QDate(2016, 3, 9), QTime(14, 5, 7, 42));
  QString folder;
  void AddTmpFileForDeletionUponExit(const QString &fileName) override { deleteAtExit << fileName; }
  void OpenFile(const QString &fileName) override { opened << fileName; }
  QDateTime Now() const override { return now; }
  QString TempFolder() const override { return folder; }
};

class PrintPreviewTest : public ::testing::Test {
 protected:
  PrintPreviewTest() {
    host.folder = dir.path();
    SetPrintPreviewHost(&host);
  }
  ~PrintPreviewTest() override { SetPrintPreviewHost(nullptr); }

  // Pages drawn by a caller: each shows "caller identifier n"; the rectangle seen
  // at each page start is kept.
  void MakePages(TFormPrintPreview &form, int count) {
    form.sHeaderRight = QStringLiteral("Agent snapshot");
    form.bPrintHeader = form.bPrintFooter = form.bPrintLogoImage = true;
    form.bPrintSeparatorRectangle = form.bPrintHeaderSeparatorLine = form.bPrintFooterSeparatorLine = true;
    form.nPrintRectangle = QRect(0, 0, 50, 50);
    TPrintPreview *preview = form.PrintPreview();
    preview->BeginDoc();
    for (int page = 1; page <= count; ++page) {
      if (page > 1) preview->NewPage();
      rects.push_back(form.nPrintRectangle);
      preview->Canvas().drawText(form.nPrintRectangle.left() + 300, form.nPrintRectangle.top() + 400,
                                 QStringLiteral("caller identifier %1").arg(page));
    }
    preview->EndDoc();
  }
  // The pages made and the form shown on the screen.
  void ShowPages(TFormPrintPreview &form, int count) {
    MakePages(form, count);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }

  static std::string Run(std::vector<std::string> argv, int *rc = nullptr) {
    std::string out;
    const int code = kxtest::RunCommand(std::move(argv), 30000, &out);
    if (rc) *rc = code;
    return out;
  }

  kxtest::TempEnvironment env;
  QTemporaryDir dir;
  FakeHost host;
  std::vector<QRect> rects;
};

// Answers the next modal dialog (the task dialog) with the button of id.
void AnswerTaskDialog(int id, QString *seen = nullptr) {
  kxtest::WhenModalShown([id, seen](QWidget *window) {
    auto *dialog = dynamic_cast<kx::qt::TaskDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    if (seen) {
      const kx::qt::TaskDialogSpec &spec = dialog->Spec();
      *seen = spec.title + "|" + spec.mainInstruction + "|" + QString::number(spec.defaultButton);
      for (const kx::qt::TaskButton &b : spec.buttons) *seen += "|" + QString::number(b.id) + ":" + b.text;
    }
    QAbstractButton *button = dialog->Button(id);
    ASSERT_NE(button, nullptr);
    button->click();
  });
}

TEST_F(PrintPreviewTest, EveryPageIsDecoratedInsideTheTenMillimetreInset) {
  TFormPrintPreview form;
  MakePages(form, 2);
  ASSERT_EQ(form.PrintPreview()->TotalPages(), 2);
  EXPECT_EQ(form.PrintPreview()->PaperWidth(), 2100);
  EXPECT_EQ(form.PrintPreview()->PaperHeight(), 2970);
  const QRect inset(QPoint(100, 100), QPoint(2000, 2870));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], inset);  // the caller's own rectangle is replaced
  EXPECT_EQ(rects[1], inset);
  EXPECT_EQ(form.sHeaderLeft, QStringLiteral("Korinex Vantage"));
  EXPECT_EQ(VantagePrintLogo().size(), QSize(224, 200));
}

TEST_F(PrintPreviewTest, OpenWritesATemporaryPdfOfBothPagesAndListsItForDeletion) {
  KXTEST_REQUIRE_TOOL("pdfinfo");
  KXTEST_REQUIRE_TOOL("pdftotext");
  KXTEST_REQUIRE_TOOL("qpdf");
  TFormPrintPreview form;
  MakePages(form, 2);
  QString seen;
  AnswerTaskDialog(101, &seen);
  form.SpeedButtonPdfClick();
  EXPECT_EQ(seen, QStringLiteral(
                      "Save or Open PDF|Would you like to save a PDF file or open a PDF file.|100|"
                      "100:Save\nSave PDF file and open.|101:Open\nOpen PDF file (using temporary file)."));
  const QString file = dir.filePath(QStringLiteral("VantagePdf__2016_03_09__14_05_07_042.pdf"));
  EXPECT_EQ(host.deleteAtExit, QStringList{file});
  EXPECT_EQ(host.opened, QStringList{file});
  struct stat st {};
  ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string info = Run({"pdfinfo", file.toStdString()});
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The writer rounds the paper to whole points.
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  const QString text = QString::fromStdString(Run({"pdftotext", "-layout", file.toStdString(), "-"}));
  const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2) << text.toStdString();
  for (int page = 0; page < 2; ++page) {
    for (const QString &want :
         {QStringLiteral("Korinex Vantage"), QStringLiteral("Agent snapshot"),
          QStringLiteral("Page %1").arg(page + 1), QStringLiteral("caller identifier %1").arg(page + 1)})
      EXPECT_TRUE(pages[page].contains(want)) << page << " " << want.toStdString() << "\n"
                                              << text.toStdString();
  }
  int rc = -1;
  const std::string check = Run({"qpdf", "--check", file.toStdString()}, &rc);
  EXPECT_EQ(rc, 0) << check;

  // A second PDF in the same millisecond gets the next free name.
  AnswerTaskDialog(101);
  form.SpeedButtonPdfClick();
  ASSERT_EQ(host.deleteAtExit.size(), 2);
  EXPECT_EQ(host.deleteAtExit[1],
            dir.filePath(QStringLiteral("VantagePdf__2016_03_09__14_05_07_042__1.pdf")));
}

TEST_F(PrintPreviewTest, NoFreeTemporaryNameWritesNothing) {
  TFormPrintPreview form;
  MakePages(form, 1);
  const QString base = dir.filePath(QStringLiteral("VantagePdf__2016_03_09__14_05_07_042"));
  for (int n = 0; n <= 1000; ++n) {
    QFile taken(n == 0 ? base + ".pdf" : base + QStringLiteral("__%1.pdf").arg(n));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  }
  AnswerTaskDialog(101);
  QString message;
  CatchPreviewMessage(message);
  form.SpeedButtonPdfClick();
  EXPECT_TRUE(
      message.contains(QStringLiteral("Could not generate temporary file. Please click PDF button again.")))
      << message.toStdString();
  EXPECT_TRUE(host.deleteAtExit.isEmpty());
  EXPECT_TRUE(host.opened.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1001);
  for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
    EXPECT_EQ(QFileInfo(dir.filePath(name)).size(), 0) << name.toStdString();
}

TEST_F(PrintPreviewTest, SaveReplacesTheChosenFileAndOpensIt) {
  KXTEST_REQUIRE_TOOL("pdfinfo");
  TFormPrintPreview form;
  MakePages(form, 2);
  const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents that are no PDF");
  }
  QString filter, ext;
  SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool save) {
    EXPECT_TRUE(save);
    filter = dialog.Filter;
    ext = dialog.DefaultExt;
    dialog.FileName = file;
    return true;
  });
  AnswerTaskDialog(100);
  form.SpeedButtonPdfClick();
  SetFileDialogRunner(nullptr);
  EXPECT_EQ(filter, QStringLiteral("PDF File (*.pdf)|*.pdf|All Files (*.*)|*.*"));
  EXPECT_EQ(ext, QStringLiteral("pdf"));
  EXPECT_EQ(host.opened, QStringList{file});
  EXPECT_TRUE(host.deleteAtExit.isEmpty());
  EXPECT_NE(Run({"pdfinfo", file.toStdString()}).find("Pages:           2"), std::string::npos);

  // Cancel does nothing.
  AnswerTaskDialog(kx::qt::IDCANCEL);
  form.SpeedButtonPdfClick();
  EXPECT_EQ(host.opened.size(), 1);
}

// The thumbnail strip of a long document draws the pages in sight, and a
// page when it is scrolled to: a results pane of 100,000 lines (some 1,600
// pages) drew every page before the preview showed.
TEST_F(PrintPreviewTest, ThumbnailsAreDrawnAsTheyComeIntoSight) {
  TFormPrintPreview form;
  ShowPages(form, 200);
  TThumbnailPreview *strip = form.ThumbnailPreview();
  ASSERT_EQ(strip->count(), 200);
  QTRY_VERIFY_WITH_TIMEOUT(strip->PageDrawn(1), 10000);
  EXPECT_FALSE(strip->PageDrawn(200));
  strip->scrollToItem(strip->item(199));
  QTRY_VERIFY_WITH_TIMEOUT(strip->PageDrawn(200), 10000);
}

TEST_F(PrintPreviewTest, PageButtonsAndPageEdit) {
  TFormPrintPreview form;
  ShowPages(form, 1);
  TPrintPreview *preview = form.PrintPreview();
  // One page: Previous and Next change nothing.
  form.SpeedButtonNextPageClick();
  form.SpeedButtonPrevPageClick();
  EXPECT_EQ(preview->CurrentPage(), 1);
  EXPECT_EQ(form.EditPage()->text(), QStringLiteral("1"));
  EXPECT_EQ(form.LabelAllPages()->text(), QStringLiteral("of 1"));
  EXPECT_EQ(form.StatusPanel()->text(), QStringLiteral("Page 1 of 1"));
  form.hide();

  TFormPrintPreview three;
  rects.clear();
  ShowPages(three, 3);
  preview = three.PrintPreview();
  // The thumbnail strip holds every page; choosing one shows it.
  ASSERT_EQ(three.ThumbnailPreview()->count(), 3);
  QTRY_VERIFY_WITH_TIMEOUT(three.ThumbnailPreview()->PageDrawn(1), 10000);
  three.ThumbnailPreview()->setCurrentRow(1);
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_EQ(three.StatusPanel()->text(), QStringLiteral("Page 2 of 3"));
  three.SpeedButtonLastPageClick();
  EXPECT_EQ(three.ThumbnailPreview()->currentRow(), 2);
  EXPECT_EQ(three.StatusPanel()->text(), QStringLiteral("Page 3 of 3"));
  three.SpeedButtonPrevPageClick();
  EXPECT_EQ(preview->CurrentPage(), 2);
  three.SpeedButtonFirstPageClick();
  three.SpeedButtonNextPageClick();
  EXPECT_EQ(three.EditPage()->text(), QStringLiteral("2"));

  struct Case {
    const char *typed;
    int start, page;
    const char *shown;
  };
  const Case cases[] = {
      {"", 3, 1, "1"},       // empty goes to page 1
      {"0", 3, 1, "1"},      // so does 0
      {"3", 1, 3, "3"},      //
      {"9", 2, 2, "2"},      // above the total: put back
      {"2x-+ ", 3, 2, "2"},  // only digits are typed
  };
  QLineEdit *edit = three.EditPage();
  for (const Case &c : cases) {
    preview->SetCurrentPage(c.start);
    three.UpdatePageCounters();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(preview->CurrentPage(), c.page) << c.typed;
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // A pasted non-number changes nothing; leaving the edit takes a changed text.
  preview->SetCurrentPage(2);
  three.UpdatePageCounters();
  edit->setFocus();
  edit->setText(QStringLiteral("abc"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  edit->setText(QStringLiteral("3"));
  three.ComboBoxZoom()->setFocus();
  EXPECT_EQ(preview->CurrentPage(), 3);
}

// The page buttons leave the focus in the page edit: a page typed there after
// Enter and a button is taken when the edit is left.
TEST_F(PrintPreviewTest, APageTypedAfterEnterAndAPageButtonIsTakenOnLeaving) {
  TFormPrintPreview form;
  ShowPages(form, 3);
  TPrintPreview *preview = form.PrintPreview();
  QLineEdit *edit = form.EditPage();
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  auto type = [edit](const char *text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  };
  type("2");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(preview->CurrentPage(), 2);
  form.SpeedButtonNextPageClick();
  ASSERT_EQ(preview->CurrentPage(), 3);
  ASSERT_TRUE(edit->hasFocus());
  type("2");
  form.ComboBoxZoom()->setFocus();
  EXPECT_EQ(preview->CurrentPage(), 2);
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  EXPECT_EQ(form.StatusPanel()->text(), QStringLiteral("Page 2 of 3"));
}

// Page width on a window whose page just needs the vertical scroll bar at the
// width without it: the bar's coming and going changed the page's width,
// which made the bar come and go again, and the window never came to rest.
TEST_F(PrintPreviewTest, PageWidthComesToRestWhateverTheWindowsSize) {
  TFormPrintPreview form;
  ShowPages(form, 3);
  TPrintPreview *preview = form.PrintPreview();
  // Counts the viewport's resizes; past any settling it turns the bars off so
  // that an endless exchange ends and is reported instead of hanging.
  struct Counter : QObject {
    TPrintPreview *preview = nullptr;
    int resizes = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Resize && ++resizes == 200) {
        preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      }
      return false;
    }
  } counter;
  counter.preview = preview;
  preview->viewport()->installEventFilter(&counter);
  form.ComboBoxZoom()->setCurrentIndex(form.ComboBoxZoom()->findText(QStringLiteral("Page Width")));
  form.ComboBoxZoomChange();
  for (int width = 560; width <= 640; ++width) {
    counter.resizes = 0;
    form.resize(width, 640);
    QCoreApplication::processEvents();
    EXPECT_LT(counter.resizes, 200) << width;
    // At rest the page takes the width the viewport leaves: no horizontal bar.
    EXPECT_FALSE(preview->horizontalScrollBar()->isVisible()) << width;
    if (counter.resizes >= 200) break;
  }
}

TEST_F(PrintPreviewTest, ZoomAndPlacementAreKept) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ASSERT_TRUE(ini.WriteInteger("Preferences\\PrintPreview", "Zoom", 80));
  {
    TFormPrintPreview form;
    MakePages(form, 1);
    form.PrintPreview()->SetZoom(75);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.ComboBoxZoom()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(form.PrintPreview()->Zoom(), 75);  // the caller's zoom stays
    form.ComboBoxZoom()->setCurrentIndex(form.ComboBoxZoom()->findText(QStringLiteral("Whole Page")));
    form.ComboBoxZoomChange();
    EXPECT_EQ(form.PrintPreview()->ZoomState(), zsZoomToFit);
    form.resize(700, 500);
    form.hide();
  }
  EXPECT_EQ(ini.ReadInteger("Preferences\\PrintPreview", "Zoom", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Layouts\\PrintPreview", "Width", 0), 700);
  EXPECT_TRUE(ini.ValueExists("Layouts\\PrintPreview", "WindowPlacement"));
  TFormPrintPreview next;
  MakePages(next, 1);
  next.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
  EXPECT_EQ(next.ComboBoxZoom()->currentText(), QStringLiteral("Whole Page"));
  EXPECT_EQ(next.PrintPreview()->ZoomState(), zsZoomToFit);
  EXPECT_EQ(next.size(), QSize(700, 500));
  const QStringList entries = [&] {
    QStringList all;
    for (int i = 0; i < next.ComboBoxZoom()->count(); ++i) all << next.ComboBoxZoom()->itemText(i);
    return all;
  }();
  EXPECT_EQ(entries.join(','), QStringLiteral("50%,75%,100%,125%,150%,200%,250%,Page Width,Whole Page"));
}

TEST_F(PrintPreviewTest, ReportTablePreviewedWithTheReportsCaption) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  TFormGeneralReport report;
  report.setWindowTitle(QStringLiteral("Discovery Log"));
  for (int i = 0; i < 150; ++i)
    report.AddItem(QStringLiteral("agent-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Responded"),
                   {});
  report.show();  // the list shows its rows from the first showing
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
  const std::unique_ptr<TFormPrintPreview> form = MakeReportPreview(report);
  EXPECT_EQ(form->parent(), &report);
  EXPECT_EQ(form->PrintPreview()->Title, QStringLiteral("Korinex Vantage Discovery Log"));
  EXPECT_EQ(form->sHeaderRight, QStringLiteral("Discovery Log"));
  ASSERT_GE(form->PrintPreview()->TotalPages(), 2);
  const QString file = dir.filePath(QStringLiteral("report.pdf"));
  ASSERT_TRUE(form->PrintPreview()->SaveAsPDF(file));
  const QString text = QString::fromStdString(Run({"pdftotext", "-layout", file.toStdString(), "-"}));
  const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), form->PrintPreview()->TotalPages());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Comment")));
  EXPECT_FALSE(pages[1].contains(QStringLiteral("Comment")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Discovery Log")));
  EXPECT_TRUE(text.contains(QStringLiteral("agent-149")));

  // A PDF file chosen in the print dialog is where the preview prints.
  QPrinter chosen;
  chosen.setOutputFormat(QPrinter::PdfFormat);
  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  chosen.setOutputFileName(printed);
  const std::unique_ptr<TFormPrintPreview> again = MakeReportPreview(report, &chosen);
  EXPECT_EQ(again->PrintPreview()->Printer().outputFormat(), QPrinter::PdfFormat);
  ASSERT_TRUE(again->PrintPreview()->Print());
  EXPECT_TRUE(QFileInfo(printed).size() > 0);
}

class PrintingTest : public PrintPreviewTest {
 protected:
  // Prints to a PDF file; returns the progress texts the dialog showed.
  QStringList Print(TFormPrintPreview &form, const QString &file, std::function<void(int)> afterReport = {}) {
    QPrinter &printer = form.PrintPreview()->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QStringList texts;
    auto show = form.PrintPreview()->OnProgress;
    form.PrintPreview()->OnProgress = [&, show](int done, int total) {
      show(done, total);
      texts << form.ProgressDialog()->LabelProgress()->text();
      visible.push_back(form.ProgressDialog()->isVisible());
      if (afterReport) afterReport(static_cast<int>(texts.size()));
    };
    form.SpeedButtonPrintPreviewClick();
    form.PrintPreview()->OnProgress = show;
    return texts;
  }
  int PdfPages(const QString &file) {
    const std::string info = Run({"pdfinfo", file.toStdString()});
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }
  std::vector<bool> visible;
};

TEST_F(PrintingTest, ProgressShowsPageZeroUntilTheLastReport) {
  KXTEST_REQUIRE_TOOL("pdfinfo");
  TFormPrintPreview form;
  MakePages(form, 2);
  const QString file = dir.filePath(QStringLiteral("printed.pdf"));
  const QStringList texts = Print(form, file);
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts.front(), QStringLiteral("Printing page 0 of 2 (0%)"));
  EXPECT_EQ(texts[1], QStringLiteral("Printing page 0 of 2 (0%)"));
  EXPECT_EQ(texts.back(), QStringLiteral("Printing page 2 of 2 (100%)"));
  EXPECT_EQ(form.ProgressDialog()->ProgressBar1()->value(), 100);
  EXPECT_TRUE(visible.front());
  EXPECT_FALSE(form.ProgressDialog()->isVisible());
  EXPECT_EQ(PdfPages(file), 2);
}

// Printing to a PDF file that cannot be written (here a full device) says
// so instead of passing for a printed document.
TEST_F(PrintingTest, APdfFileThatCannotBeWrittenIsNotReportedAsPrinted) {
  if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
  TFormPrintPreview form;
  MakePages(form, 2);
  QString message;
  CatchPreviewMessage(message);
  const QStringList texts = Print(form, QStringLiteral("/dev/full"));
  EXPECT_TRUE(message.contains(QStringLiteral("The document could not be printed.")))
      << message.toStdString();
  EXPECT_FALSE(texts.isEmpty());
  EXPECT_FALSE(form.ProgressDialog()->isVisible());
  EXPECT_FALSE(form.PrintPreview()->Print());
  EXPECT_EQ(form.PrintPreview()->State(), psReady);
}

TEST_F(PrintingTest, AbortCancelsTheRemainingPagesAndTheNextPrintStartsCleared) {
  KXTEST_REQUIRE_TOOL("pdfinfo");
  TFormPrintPreview form;
  MakePages(form, 3);
  const QString first = dir.filePath(QStringLiteral("aborted.pdf"));
  const QStringList texts = Print(form, first, [&](int reports) {
    if (reports == 2) form.ProgressDialog()->ButtonAbort()->click();
  });
  EXPECT_EQ(PdfPages(first), 1);
  EXPECT_TRUE(texts.back().endsWith(QStringLiteral(" - Printing is aborted"))) << texts.back().toStdString();
  const QString second = dir.filePath(QStringLiteral("again.pdf"));
  const QStringList again = Print(form, second);
  EXPECT_EQ(again.back(), QStringLiteral("Printing page 3 of 3 (100%)"));
  EXPECT_EQ(PdfPages(second), 3);
}

}  // namespace
