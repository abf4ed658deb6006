// Shows the Print Project dialog and the page counter of a long print for a person to look at
// (LUMICADE_SHOW=<seconds> with a display), and writes the reports of a sample project to a PDF
// (LUMICADE_SHOW_PDF=<path>).
#include "PrintFixture.h"

#include "FileUtil.h"
#include "PrintCommands.h"
#include "PrintProjectDialog.h"
#include "PrintSurface.h"
#include "ValueTypes.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

class ShowPrinting : public PrintTest {};

} // namespace

// Shows the dialog for a person to look at (LUMICADE_SHOW=<seconds> with a display).
TEST_F(ShowPrinting, PrintProjectDialog) {
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    PrintProjectDialog dialog(theApp.Project());
    dialog.show();
    QTest::qWait(std::atoi(std::getenv("LUMICADE_SHOW")) * 1000);
}

// Shows the page counter of a long print for a person to look at (LUMICADE_SHOW=<seconds>).
TEST_F(ShowPrinting, PrintProgress) {
    if (!std::getenv("LUMICADE_SHOW"))
        GTEST_SKIP();
    for (int n = 1; n <= 20000; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.activeLine.SetText("TANK LEVEL HIGH\xFF");
        theApp.Project().Messages().Add(m);
    }
    const std::string path = PrivateTempFolder() + "show.pdf";
    SetPrintSurfaceChooser([&path] { return PdfPrinterWithoutAsking(QString::fromStdString(path)); });
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<PrintProjectDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    RunPrintCommand(theApp.Project());
    SetPrintSurfaceChooser({});
    theApp.Project().Messages().RemoveAll();
}

// Writes the reports of a sample project to a PDF for a person to look at
// (LUMICADE_SHOW_PDF=<path>).
TEST_F(ShowPrinting, SampleReports) {
    const char* path = std::getenv("LUMICADE_SHOW_PDF");
    if (!path)
        GTEST_SKIP();
    AddTag(1, "TANK_LEVEL", TAG_KIND_PLC1)->address = "40001";
    AddTag(2, "PUMP_RUNNING", TAG_KIND_PLC1, DISCRETE)->address = "00017";
    Tag* counter = AddTag(3, "SHIFT_COUNT", TAG_KIND_INTERNAL);
    counter->hasInitialValue = 1;
    ValueTypeUtilities(UNSIGNED_INT_16).ValueToImage(250, counter->initialValue.data());
    Tag* sum = AddTag(4, "TOTAL_FLOW", TAG_KIND_EXPRESSION, SIGNED_INT_32);
    sum->expressionText = "TANK_LEVEL * 3 + SHIFT_COUNT - (TANK_LEVEL / 2) + TANK_LEVEL * "
                          "TANK_LEVEL + SHIFT_COUNT * 7 - 12345 + TANK_LEVEL";
    sum->destinationName = "SHIFT_COUNT";
    for (int i = 0; i < 40; ++i)
        AddTag(static_cast<uint32_t>(10 + i), "LINE_" + std::to_string(i), TAG_KIND_PLC2)->address =
            "N7:" + std::to_string(i);
    for (int n = 1; n <= 12; ++n) {
        Message m = TestMessage(static_cast<uint16_t>(n * 5),
                           {"TANK " + std::to_string(n) + " LEVEL HIGH", "CHECK PUMP",
                            n == 2 ? std::string(120, 'W') : std::string("CALL SHIFT LEAD")});
        m.triggerTag = n % 2 ? 1 : 2;
        m.condition = COND_IN_RANGE;
        m.inactiveLine.SetText("NORMAL\xFF");
        theApp.Project().Messages().Add(m);
    }
    // A message longer than a page: it goes on over the next one.
    std::vector<std::string> longLines;
    for (int i = 0; i < 3; ++i)
        longLines.push_back("LINE " + std::to_string(i + 1) + " " + std::string(1200, 'L'));
    theApp.Project().Messages().Add(TestMessage(99, longLines));
    theApp.Project().PowerUpMessages().Add(TestMessage(1, {"GOOD MORNING"}, 1));
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = options.m_bAllPowerUp = 1;
    PrintLayout engine(theApp.Project(), [path] { return PdfPrinterWithoutAsking(path); });
    ASSERT_TRUE(engine.BeginDocument());
    engine.PrintProject(options);
}
