// The About sheet: file list sorting and export, the licence page, the firmware revision
// text; the hyperlink control and the collapsible section.
#include "ShellFixture.h"

#include "AboutSheet.h"
#include "AppServices.h"
#include "FirmwareRevision.h"
#include "HyperLinkLabel.h"
#include "RtfText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>

#include <fstream>

namespace {

std::string TempFolder(const char* name) {
    const std::string folder = PrivateTempFolder() + "about-" + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<FileRevisionRow> SampleRows(int count) {
    std::vector<FileRevisionRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"PLC Library", QString("file%1.so").arg(i), QString(QChar('A' + i % 3)),
                        QString("Jan %1 2024 10:00:00").arg(1 + i, 2, 10, QChar('0'))});
    return rows;
}

// The sheet's pages and controls, found by their objectNames.
AboutPage* AboutPageOf(AboutSheet& sheet) {
    return static_cast<AboutPage*>(Child<QWidget>(&sheet, "188"));
}
AboutFileRevisionsPage* FilesPageOf(AboutSheet& sheet) {
    return static_cast<AboutFileRevisionsPage*>(Child<QWidget>(&sheet, "190"));
}
AboutLicensePage* LicensePageOf(AboutSheet& sheet) {
    return static_cast<AboutLicensePage*>(Child<QWidget>(&sheet, "189"));
}
QTabWidget* TabsOf(AboutSheet& sheet) { return Child<QTabWidget>(&sheet, "tabs"); }
QPushButton* ExportButtonOf(AboutSheet& sheet) { return Child<QPushButton>(&sheet, "2586"); }

QStringList Column(QTableWidget* list, int column) {
    QStringList texts;
    for (int r = 0; r < list->rowCount(); ++r)
        texts << list->item(r, column)->text();
    return texts;
}

TEST(FileListTexts, CompareTable) {
    const struct {
        int column;
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {0, "9", "10", -1},   // numbers by value
        {0, " -3", "2", -1},  // a sign and blanks are allowed
        {3, "b", "A", 1},     // texts without regard to case
        {3, "a", "A", 1},     // one character each: with case
        {3, "ab", "AB", 0},
        {3, "1.2", "1.10", 1},  // not whole numbers: compared as texts
        {4, "Feb 01 2024 00:00:00", "Jan 31 2024 23:59:59", 1},
        {4, "Jan 02 2024 10:00:00", "Jan 02 2024 10:00:00", 0},
    };
    for (const auto& c : cases) {
        const int got = CompareFileListTexts(c.column, c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
    }
}

TEST(FileListTexts, CsvBytesQuoteCommas) {
    const std::string csv = FileListCsv(
        {"Sl #", "Category", "File Name", "Version", "File Time"},
        {{"1", "Firmware", "main,b.hex", "B.4", "Jan 02 2024 10:00:00"},
         {"2", "Others", "say \"hi\".so", "", "Jan 03 2024 10:00:00"}});
    EXPECT_EQ(csv, "Sl #,Category,File Name,Version,File Time,\n"
                   "1,Firmware,\"main,b.hex\",B.4,Jan 02 2024 10:00:00,\n"
                   "2,Others,\"say \"\"hi\"\".so\",,Jan 03 2024 10:00:00,\n");
}

TEST(AboutSheet, SortFlipsAndRenumbers) {
    AboutFileRevisionsPage page;
    page.Fill(SampleRows(11));
    QTableWidget* list = page.List();
    ASSERT_EQ(list->rowCount(), 11);
    EXPECT_FALSE(list->horizontalHeader()->isSortIndicatorShown());

    list->horizontalHeader()->sectionClicked(2);  // first click: descending
    EXPECT_EQ(Column(list, 2).first(), "file9.so");
    EXPECT_EQ(Column(list, 2).last(), "file0.so");
    EXPECT_EQ(Column(list, 0).first(), "1");
    EXPECT_EQ(list->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(list->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    list->horizontalHeader()->sectionClicked(4);  // flips whatever the column: ascending
    EXPECT_EQ(Column(list, 2).first(), "file0.so");
    EXPECT_EQ(Column(list, 2).last(), "file10.so");
    EXPECT_EQ(Column(list, 0), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                            "11"}));
    list->horizontalHeader()->sectionClicked(0);  // descending numbers: 11 first
    EXPECT_EQ(Column(list, 2).first(), "file10.so");
    EXPECT_EQ(Column(list, 0).first(), "1");
}

TEST(AboutSheet, SortNeedsTwoRows) {
    AboutFileRevisionsPage page;
    page.Fill(SampleRows(1));
    page.SortByColumn(1);
    EXPECT_TRUE(page.Ascending());
    EXPECT_FALSE(page.List()->horizontalHeader()->isSortIndicatorShown());
}

TEST(AboutSheet, ExportWritesTheListAndSaysWhere) {
    const std::string folder = TempFolder("export");
    const QString path = QString::fromStdString(folder + "list.csv");
    WriteText(path.toStdString(), "old content that is longer than nothing\n");
    AboutSheet::SetExportFileChooser([path](QWidget*) { return path; });
    AboutSheet sheet;
    FilesPageOf(sheet)->Fill({{"Others", "lumicade", "1.0.0", "Jan 02 2024 10:00:00"},
                              {"Firmware", "a,b.hex", "B.4", "Jan 03 2024 10:00:00"}});
    EXPECT_TRUE(ExportButtonOf(sheet)->isHidden());
    TabsOf(sheet)->setCurrentWidget(FilesPageOf(sheet));
    EXPECT_FALSE(ExportButtonOf(sheet)->isHidden());
    ScriptedPrompter prompter;
    sheet.OnExport();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path.toStdString(), bytes));
    EXPECT_EQ(bytes, "Sl #,Category,File Name,Version,File Time,\n"
                     "1,Others,lumicade,1.0.0,Jan 02 2024 10:00:00,\n"
                     "2,Firmware,\"a,b.hex\",B.4,Jan 03 2024 10:00:00,\n");
    ASSERT_EQ(prompter.Count(), 1u);
    EXPECT_EQ(prompter.Texts()[0], "Setup File List exported to \n" + path.toStdString());
    TabsOf(sheet)->setCurrentWidget(LicensePageOf(sheet));
    EXPECT_TRUE(ExportButtonOf(sheet)->isHidden());

    // Cancelled file dialog: nothing written, nothing said.
    AboutSheet::SetExportFileChooser([](QWidget*) { return QString(); });
    TabsOf(sheet)->setCurrentWidget(FilesPageOf(sheet));
    prompter.Clear();
    sheet.OnExport();
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(AboutSheet, FileListShowsExistingFilesOnce) {
    const std::string folder = TempFolder("files");
    const std::string saved = g_strFirmwareFolder;
    g_strFirmwareFolder = folder;
    WriteText(folder + "main_B.4.hex", "S00600004844521B\n");
    std::filesystem::create_directories(folder + "dir.hex");
    const std::vector<FileRevisionRow> rows = CollectFileRevisions();
    g_strFirmwareFolder = saved;
    int firmware = 0;
    for (const FileRevisionRow& r : rows) {
        if (r.category == "Firmware") {
            ++firmware;
            EXPECT_EQ(r.fileName, "main_B.4.hex");
        }
        EXPECT_FALSE(r.fileTime.isEmpty());
    }
    EXPECT_EQ(firmware, 1) << "a folder named *.hex is no file";
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().category, "Others");
}

TEST(AboutSheet, LicencePage) {
    const std::string folder = TempFolder("licence");
    AboutLicensePage page;
    ScriptedPrompter prompter;
    page.LoadLicense(folder + "license.rtf");
    EXPECT_TRUE(page.Text()->document()->isEmpty());
    EXPECT_EQ(prompter.Count(), 0u);
    EXPECT_TRUE(page.Text()->isReadOnly());

    WriteText(folder + "license.rtf",
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}"
              "{\\b Terms}\\par Caf\\'e9 \\u8364?5\\par\\tab end}");
    page.LoadLicense(folder + "license.rtf");
    EXPECT_EQ(page.Text()->toPlainText(), QString::fromUtf8("Terms\nCafé €5\n\tend"));
    QTextCursor cursor(page.Text()->document());
    cursor.movePosition(QTextCursor::Right);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

// Damaged text ends the reading where it breaks: what came before it is shown, nothing after.
TEST(AboutSheet, RtfReaderSurvivesDamagedText) {
    const struct {
        const char* rtf;
        const char* shown;
    } cases[] = {
        {"{\\rtf1 open", "open"},
        {"}}}", ""},
        {"{\\rtf1 ab\\'", "ab"},
        {"{\\rtf1 ab\\u", "ab"},
        {"\\", ""},
        {"{\\*", ""},
        {"{\\rtf1 {\\*\\generator x;}kept}", "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        ReadRtfInto(c.rtf, &doc);
        EXPECT_EQ(doc.toPlainText(), QString::fromLatin1(c.shown));
    }
}

TEST(AboutSheet, ShowsTheProgramsFacts) {
    AboutSheet sheet;
    EXPECT_EQ(sheet.windowTitle(), "About Lumicade");
    EXPECT_EQ(Child<QLabel>(&sheet, "1105")->text(), "Version " + QString::fromStdString(
                                                                     GetProductVersion()));
    EXPECT_EQ(AboutPageOf(sheet)->Link()->Target(), "www.orvenko.example");
    EXPECT_EQ(Child<QPushButton>(&sheet, "2")->text(), "Close");
    QStringList tabs;
    for (int i = 0; i < TabsOf(sheet)->count(); ++i)
        tabs << TabsOf(sheet)->tabText(i);
    EXPECT_EQ(tabs, QStringList({"About", "File Revisions", "License"}));
}

TEST(FirmwareRevision, Texts) {
    const std::string folder = TempFolder("firmware");
    // Data bytes 9 and 10 of the first S2 record: 'C' (0x43) and 7.
    const std::string s2 = "S2140000000000000000000000430700000000000000AA";
    WriteText(folder + "a.hex", "S0030000FC\n" + s2 + "\n");
    WriteText(folder + "none.hex", "S0030000FC\nS1130000\n");
    std::string late;
    for (int i = 0; i < 22; ++i)
        late += "S0030000FC\n";
    WriteText(folder + "late.hex", late + s2 + "\n");
    const struct {
        std::string path;
        uint8_t type;
        std::string text;
    } cases[] = {
        {folder + "a.hex", 14, "C.7"},
        {folder + "none.hex", 14, ""},
        {folder + "late.hex", 14, ""},  // only the first 22 lines count
        {folder + "missing.hex", 14, ""},
        {folder + "name_B.4.hex", 208, "B.4"},  // from the name, file or not
        {folder + "plain.hex", 208, ""},
        {folder + "a_b.hex", 208, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareRevisionText(c.path, c.type), c.text) << c.path;
}

TEST(HyperLink, ClickOpensTargetOnce) {
    HyperLinkLabel link;
    link.setText("www.example.test");
    link.SubclassStatic();
    link.SetTarget("https://www.example.test");
    int opened = 0;
    QString target;
    HyperLinkLabel::SetOpener([&](const QString& t) {
        ++opened;
        target = t;
        link.OnClicked();  // a click while the first is handled does nothing
    });
    QTest::mouseClick(&link, Qt::LeftButton);
    HyperLinkLabel::SetOpener([](const QString&) {});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(target, "https://www.example.test");
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), "www.example.test");
}

TEST(HyperLink, FitToTextKeepsTheAlignedEdge) {
    const struct {
        Qt::Alignment align;
        int keptLeft, keptRight, keptCentre;
    } cases[] = {{Qt::AlignLeft, 1, 0, 0}, {Qt::AlignRight, 0, 1, 0}, {Qt::AlignHCenter, 0, 0, 1}};
    for (const auto& c : cases) {
        QWidget parent;
        HyperLinkLabel link(&parent, true);
        link.setAlignment(c.align | Qt::AlignTop);
        link.SubclassStatic();
        link.setGeometry(100, 10, 300, 40);
        link.SetLinkText("ab");
        const QRect r = link.geometry();
        EXPECT_LT(r.width(), 300);
        if (c.keptLeft) {
            EXPECT_EQ(r.left(), 100);
        }
        if (c.keptRight) {
            EXPECT_EQ(r.right(), 399);
        }
        if (c.keptCentre) {
            EXPECT_NEAR(r.center().x(), 249, 1);
        }
        EXPECT_EQ(r.top(), 10);
        EXPECT_EQ(link.font().pixelSize(), 15);
        EXPECT_TRUE(link.font().bold());
    }
}

// A dialog placed by position: a frame with two controls inside, one control partly inside,
// and two controls below.
struct PlacedDialog {
    QWidget owner;
    QWidget* frame;
    QWidget* inside;
    QWidget* partly;
    QWidget* below1;
    QWidget* below2;
    PlacedDialog() {
        owner.resize(300, 300);
        auto make = [this](const char* name, QRect r) {
            auto* w = new QLabel(name, &owner);
            w->setObjectName(name);
            w->setGeometry(r);
            return w;
        };
        frame = make("frame", QRect(10, 50, 200, 100));
        inside = make("inside", QRect(20, 60, 50, 20));
        partly = make("partly", QRect(150, 40, 100, 30));
        below1 = make("below1", QRect(10, 170, 50, 20));
        below2 = make("below2", QRect(10, 210, 50, 20));
    }
};

TEST(CollapsibleSection, CollapseAndExpand) {
    PlacedDialog d;
    d.owner.show();
    CollapsibleSection section;
    section.Attach(&d.owner, "frame");
    EXPECT_EQ(section.SectionHeight(), 100 + 20);
    ASSERT_EQ(section.SectionControls().size(), 2u);
    EXPECT_EQ(section.Followers().size(), 2u);

    section.Show(false);
    EXPECT_EQ(d.owner.height(), 180);
    EXPECT_TRUE(d.inside->isHidden());
    EXPECT_TRUE(d.frame->isHidden());
    EXPECT_EQ(d.below1->y(), 50);
    EXPECT_EQ(d.below2->y(), 90);
    EXPECT_FALSE(d.partly->isHidden());
    EXPECT_EQ(d.partly->geometry(), QRect(150, 40, 100, 30));

    section.Show(false);  // already collapsed: nothing changes
    EXPECT_EQ(d.owner.height(), 180);
    EXPECT_EQ(d.below1->y(), 50);

    section.Show(true);
    EXPECT_EQ(d.owner.height(), 300);
    EXPECT_FALSE(d.inside->isHidden());
    EXPECT_EQ(d.below1->y(), 170);
    EXPECT_EQ(d.below2->y(), 210);
}

TEST(CollapsibleSection, WithoutOwnerNothingHappens) {
    CollapsibleSection section;
    section.Attach(nullptr, "frame");
    section.Show(false);
    EXPECT_TRUE(section.IsExpanded());
}

} // namespace
