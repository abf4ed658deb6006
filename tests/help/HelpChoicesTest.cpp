// The help pages against the windows they explain: a page that lists a window's choices lists
// those the window offers, and the plug-ins' pages are titled by the PLC they serve, the name
// the user sees in the PLC lists.

#include "AppGlobals.h"
#include "CommSelectionDlg.h"
#include "LinkSettings.h"
#include "PluginLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString PageText(const QString& relative) {
    QFile file(LUMICADE_HELP_SOURCES "/pages/" + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The bold names that open the bullets of a section ("## heading") of a page.
QStringList ChoicesOfSection(const QString& page, const QString& heading) {
    const qsizetype start = page.indexOf("\n## " + heading + "\n");
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf("\n## ", start + 4);
    const QString section = page.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression bullet(R"(^- \*\*(.+?)\*\*)",
                                           QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = bullet.globalMatch(section); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// A caption as a page writes it: no accelerator mark, no blank inside brackets.
QString Plain(QString caption) {
    caption.remove('&');
    caption.replace("( ", "(").replace(" )", ")");
    return caption.simplified();
}

// The captions of the radio buttons a window shows, in their order.
QStringList ShownRadios(const QWidget* window) {
    QStringList captions;
    for (const QRadioButton* r : window->findChildren<QRadioButton*>())
        if (r->isVisibleTo(window))
            captions << Plain(r->text());
    return captions;
}

} // namespace

// Each page that lists the choices of a window lists exactly those the window offers.
TEST(HelpChoicesTest, PagesListTheChoicesTheirWindowOffers) {
    const uint8_t type = g_byDeviceType;
    g_byDeviceType = 209; // a newer model: the panel offers its links
    LinkSettings link;
    const struct {
        const char* page;
        const char* section;
        std::function<QStringList()> offered;
    } cases[] = {
        {"windows/start-dialog.md", "PC to Marquee Connection",
         [&] {
             CommSelectionDlg panel(link, nullptr, 0);
             return ShownRadios(&panel);
         }},
        {"windows/link-configuration.md", "PC to Marquee Connection",
         [&] {
             CommSelectionDlg panel(link, nullptr, 0);
             return ShownRadios(&panel);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const QString page = PageText(c.page);
        ASSERT_FALSE(page.isEmpty());
        const QStringList offered = c.offered();
        ASSERT_FALSE(offered.isEmpty());
        EXPECT_EQ(ChoicesOfSection(page, c.section).join(" | ").toStdString(),
                  offered.join(" | ").toStdString());
    }
    g_byDeviceType = type;
}

// A plug-in's page is titled by the PLC it serves as the PLC lists name it, its settings page
// by that name and "settings": never by the plug-in's file name, which the user never sees.
TEST(HelpChoicesTest, PluginPagesAreTitledByThePlcTheyServe) {
    static const QRegularExpression titleLine("^Title: (.*)$", QRegularExpression::MultilineOption);
    static const QRegularExpression pageName(R"(^plugin-([a-z]+)(-settings)?\.md$)");
    int pages = 0;
    QDirIterator it(LUMICADE_HELP_SOURCES "/pages/plugins", {"plugin-*.md"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QRegularExpressionMatch name = pageName.match(QFileInfo(path).fileName());
        if (!name.hasMatch())
            continue;
        SCOPED_TRACE(path.toStdString());
        QString plugin = name.captured(1);
        plugin[0] = plugin[0].toUpper();
        LoadedPlugin loaded(plugin.toStdString());
        ASSERT_TRUE(loaded.Loaded()) << plugin.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString title = titleLine.match(QString::fromUtf8(file.readAll())).captured(1);
        // The PLC as the lists name it: without the revision the plug-in adds ("- Rev A").
        static const QRegularExpression revision(R"(\s*-\s*Rev\s+\S+\s*$)");
        const QString plc = QString::fromLatin1(loaded.Name()).remove(revision).simplified();
        const QString expected = plc + (name.captured(2).isEmpty() ? "" : " settings");
        EXPECT_EQ(title.toStdString(), expected.toStdString());
        ++pages;
    }
    EXPECT_GT(pages, 0);
}

// The help names PLCs as Select PLC shows them, never by the plug-ins' own names (a file name
// the user never picks from a list): no page and no index word holds one; only link targets do.
TEST(HelpChoicesTest, PluginPagesNameThePlcsAsSelectPlcShowsThem) {
    QStringList plugins;
    for (const QFileInfo& file :
         QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name))
        plugins << file.completeBaseName();
    ASSERT_GE(plugins.size(), 20);
    const QRegularExpression internal("\\b(" + plugins.join('|') + ")\\b",
                                      QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression linkTarget(R"(\([^)]*\.html[^)]*\))");
    int pages = 0;
    QDirIterator it(LUMICADE_HELP_SOURCES "/pages", {"*.md"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ++pages;
        for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
            line.remove(linkTarget);
            const QRegularExpressionMatch found = internal.match(line);
            EXPECT_FALSE(found.hasMatch()) << found.captured(1).toStdString() << " in: "
                                           << line.toStdString();
        }
    }
    EXPECT_GT(pages, 50);
}
