// The program's help file against the program: every topic that a window, a command (of the main
// menu, the main view's buttons, the message lists' menu) or a plug-in can ask for has a page,
// and every link of every page leads to a page of the help.

#include "CommandIds.h"
#include "FileUtil.h"
#include "HelpService.h"
#include "HelpTopics.h"
#include "MenuCommands.h"
#include "PlcPluginApi.h"
#include "PluginLoader.h"

#include <QDir>
#include <QFile>
#include <QHelpEngineCore>
#include <QHelpLink>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// A copy of the program's empty help collection in `folder`.
QString CollectionCopy(const QTemporaryDir& folder)
{
    const QString copy = folder.path() + "/test.qhc";
    QFile::copy(QString::fromStdString(ProgramHelpCollection()), copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// The program's help file opened as the help window opens it, in a collection of the test's
// own.
class HelpFile {
public:
    HelpFile()
        : m_folder(QString::fromStdString(PrivateTempFolder()) + "help-test-XXXXXX"),
          m_engine(CollectionCopy(m_folder))
    {
        m_engine.setUsesFilterEngine(true);
        const QString file = QString::fromStdString(ProgramHelpFile());
        m_ok = m_engine.setupData() && m_engine.registerDocumentation(file);
        m_space = QHelpEngineCore::namespaceName(file);
    }
    bool Ok() const { return m_ok; }
    const QString& Space() const { return m_space; }
    QHelpEngineCore& Engine() { return m_engine; }
    bool HasTopic(unsigned long topic) const
    {
        return !m_engine.documentsForIdentifier(QString::fromStdString(HelpTopicIdentifier(topic)))
                    .isEmpty();
    }

private:
    QTemporaryDir m_folder;
    QHelpEngineCore m_engine;
    QString m_space;
    bool m_ok = false;
};

// Every topic the program and its plug-ins can ask for, with who asks.
std::map<unsigned long, std::string> AskedTopics()
{
    std::map<unsigned long, std::string> topics;
    for (const WindowHelpTopic& w : kWindowHelpTopics)
        topics.emplace(w.id, std::string("window: ") + w.window);
    std::string where;
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const auto& items) {
        for (const MenuItem& item : items) {
            if (item.id)
                topics.emplace(CommandHelpTopic(item.id), where + item.text);
            walk(item.items);
        }
    };
    where = "main menu: ";
    walk(MainMenu());
    where = "main view's button: ";
    walk(MainViewButtons());
    where = "message list's menu: ";
    walk(MessageListMenu());
    for (const auto& entry : std::filesystem::directory_iterator(LUMICADE_PLUGIN_DIR)) {
        if (entry.path().extension() != ".so")
            continue;
        const std::string name = entry.path().stem().string();
        LoadedPlugin plugin(name);
        auto details = plugin.Bind<FN_PlcDetails>("PlcDetails");
        if (!details)
            continue;
        PLC_DETAILS d{};
        details(&d);
        topics.emplace(d.helpContextId, "plug-in " + name + ": addresses");
        topics.emplace(d.helpContextId2, "plug-in " + name + ": settings");
    }
    return topics;
}

} // namespace

TEST(HelpTopicsTest, EveryTopicAskedForHasAPage)
{
    HelpFile help;
    ASSERT_TRUE(help.Ok()) << ProgramHelpFile();
    const auto topics = AskedTopics();
    // The plug-ins are there to be asked: twenty of them report their topics.
    size_t pluginTopics = 0;
    for (const auto& [topic, who] : topics)
        pluginTopics += who.rfind("plug-in ", 0) == 0;
    EXPECT_GE(pluginTopics, 20u);
    for (const auto& [topic, who] : topics)
        EXPECT_TRUE(help.HasTopic(topic)) << "no page for topic " << topic << " (" << who << ")";
}

// The parts of windows without a topic of their own open their window's page at their section.
TEST(HelpTopicsTest, EverySectionAskedForIsOnItsTopicsPage)
{
    HelpFile help;
    ASSERT_TRUE(help.Ok());
    for (const HelpSection& s : kSectionHelpTopics) {
        const QList<QHelpLink> pages = help.Engine().documentsForIdentifier(
            QString::fromStdString(HelpTopicIdentifier(s.topic)));
        ASSERT_FALSE(pages.isEmpty()) << "no page for topic " << s.topic << " (" << s.window << ")";
        const QString html = QString::fromUtf8(help.Engine().fileData(pages.first().url));
        EXPECT_TRUE(html.contains(QString("<a name=\"%1\">").arg(s.section)))
            << pages.first().url.toString().toStdString() << " has no section " << s.section
            << " (" << s.window << ")";
    }
}

TEST(HelpTopicsTest, WindowsOpenedByACommandShareItsTopic)
{
    // These windows answer F1 with the page of the command that opens them.
    const std::pair<unsigned, unsigned> shared[] = {
        {kHelpMarqueeInfo, ID_MARQUEE_INFORMATION}, {kHelpLinkConfiguration, ID_COM_CONFIGURATION},
        {kHelpWriteProgress, ID_FILE_TRANSFER},     {kHelpSelectPlc, ID_SELECT_PLC},
        {kHelpTagImportSheet, ID_IMPORT_TAGS_EXCEL}, {kHelpMemoryTest, ID_DIAGNOSTICS},
        {kHelpPrintProject, ID_FILE_PRINT},          {kHelpMonitorTags, ID_MONITOR_TAGS},
        {kHelpTimeDate, ID_TIME_DATE},               {kHelpGroupUnit, ID_SET_GROUP_UNIT},
        {kHelpFirmwareUpgrade, ID_UPGRADE_FIRMWARE}, {kHelpGeneralAttributes, ID_PROJECT_ATTRIBUTES},
        {kHelpMessagePreview, ID_LIST_PREVIEW},      {kHelpEthernetSetup, ID_ETHERNET_SETUP},
    };
    for (const auto& [window, command] : shared)
        EXPECT_EQ(window, CommandHelpTopic(command)) << "command " << command;
}

TEST(HelpTopicsTest, EveryLinkLeadsToAPageOfTheHelp)
{
    HelpFile help;
    ASSERT_TRUE(help.Ok());
    const QList<QUrl> pages = help.Engine().files(help.Space(), QString(), "html");
    ASSERT_GT(pages.size(), 50);
    static const QRegularExpression href("href=\"([^\"]*)\"");
    size_t links = 0;
    for (const QUrl& page : pages) {
        const QString html = QString::fromUtf8(help.Engine().fileData(page));
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QUrl link = page.resolved(QUrl(m.next().captured(1)));
            ++links;
            EXPECT_EQ(link.scheme(), "qthelp") << page.toString().toStdString() << " links out of "
                                               << "the help: " << link.toString().toStdString();
            QUrl target = link;
            target.setFragment(QString());
            const QString targetHtml = QString::fromUtf8(help.Engine().fileData(target));
            EXPECT_FALSE(targetHtml.isEmpty()) << page.toString().toStdString() << " links to "
                                               << link.toString().toStdString() << ", which is no page";
            if (link.hasFragment()) {
                EXPECT_TRUE(targetHtml.contains("<a name=\"" + link.fragment() + "\">"))
                    << page.toString().toStdString() << " links to "
                    << link.toString().toStdString() << ", which is no section";
            }
        }
    }
    EXPECT_GT(links, 100u);
}
