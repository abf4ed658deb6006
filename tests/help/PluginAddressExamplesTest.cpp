// The address examples of every plug-in's help pages against that plug-in's own address check
// (its exported ValidatePlc), so that the pages and the plug-ins cannot drift apart. A page's
// examples are the code spans of a table column headed "Example" or "Examples" and those after
// "Examples:" in a paragraph (docs/help-sources.md).

#include "ExampleLists.h"
#include "FileUtil.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The code spans of `text`.
QStringList CodeSpans(const QString& text)
{
    static const QRegularExpression span("`([^`]+)`");
    QStringList spans;
    for (auto m = span.globalMatch(text); m.hasNext();)
        spans << m.next().captured(1);
    return spans;
}

QStringList Cells(const QString& row)
{
    QString inner = row.trimmed();
    if (inner.startsWith('|'))
        inner.remove(0, 1);
    if (inner.endsWith('|'))
        inner.chop(1);
    return inner.split('|');
}

// The address examples of a page's Markdown text.
QStringList AddressExamples(const QString& markdown)
{
    QStringList examples;
    const QStringList paragraphs = markdown.split(QRegularExpression("\n\\s*\n"));
    for (const QString& paragraph : paragraphs) {
        const QStringList lines = paragraph.trimmed().split('\n');
        if (lines.size() >= 2 && lines[0].startsWith('|') && lines[1].startsWith("|-")) {
            const QStringList head = Cells(lines[0]);
            for (int column = 0; column < head.size(); ++column) {
                const QString name = head[column].trimmed();
                if (name != "Example" && name != "Examples")
                    continue;
                for (int row = 2; row < lines.size(); ++row) {
                    const QStringList cells = Cells(lines[row]);
                    if (column < cells.size())
                        examples << CodeSpans(cells[column]);
                }
            }
            continue;
        }
        const qsizetype at = paragraph.indexOf("Examples:");
        if (at >= 0)
            examples << CodeSpans(paragraph.mid(at));
    }
    return examples;
}

// The Markdown text of the help pages that answer `topic`, by their Topics header.
QString PagesOfTopic(unsigned long topic)
{
    QString text;
    QDirIterator it(LUMICADE_HELP_SOURCES "/pages", {"*.md"}, QDir::Files,
                    QDirIterator::Subdirectories);
    static const QRegularExpression topics("^Topics:(.*)$", QRegularExpression::MultilineOption);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString page = QString::fromUtf8(file.readAll());
        const QString head = page.left(page.indexOf("\n\n"));
        const QRegularExpressionMatch m = topics.match(head);
        if (m.hasMatch() &&
            m.captured(1).split(' ', Qt::SkipEmptyParts).contains(QString::number(topic)))
            text += page;
    }
    return text;
}

} // namespace

TEST(PluginAddressExamplesTest, TheExamplesOfAPageAreItsExampleCellsAndExampleParagraphs)
{
    const QString page = "Forms: `AREA number`, `I` and `O`.\n\n"
                         "| Form | Example |\n|---|---|\n| `R n` | `R5`, `R6` (a word) |\n"
                         "| `I n` | |\n\n"
                         "Areas `X` and `Y`. Examples: `X1`,\n`Y2`.\n\nMore: `Z`.\n";
    EXPECT_EQ(AddressExamples(page), QStringList({"R5", "R6", "X1", "Y2"}));
}

TEST(PluginAddressExamplesTest, EveryExampleIsAnAddressThePluginAccepts)
{
    std::map<std::string, Bytes> lists = ExampleListsOfGateways();
    lists.merge(ExampleListsOfLogixPlugins());
    size_t plugins = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LUMICADE_PLUGIN_DIR)) {
        if (entry.path().extension() != ".so")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        LoadedPlugin plugin(name);
        ASSERT_TRUE(plugin.Loaded()) << dlerror();
        auto details = plugin.Bind<FN_PlcDetails>("PlcDetails");
        auto validate = plugin.Bind<FN_ValidatePlc>("ValidatePlc");
        ASSERT_TRUE(details && validate);
        PLC_DETAILS d{};
        details(&d);
        QStringList examples = AddressExamples(PagesOfTopic(d.helpContextId)) +
                               AddressExamples(PagesOfTopic(d.helpContextId2));
        examples.removeDuplicates(); // a plug-in whose two topics lead to one page
        EXPECT_FALSE(examples.isEmpty()) << "the address page of " << name << " gives no example";
        ++plugins;
        // The plug-in's default set, or the PLC list its examples name.
        std::string atr = PrivateTempFolder() + "default-set.atr";
        LoadDefaultSet(plugin);
        if (const auto list = lists.find(name); list != lists.end()) {
            atr = PrivateTempFolder() + "example-list.atr";
            ASSERT_TRUE(WriteFileAtomic(atr, list->second));
            // A plug-in without the count export reads its list when it checks an address.
            if (auto count = plugin.Bind<FN_GetNoOfPlcsMapped>("GetNoOfPlcsMapped")) {
                EXPECT_GT(count(atr.c_str()), 0) << "the example list does not read";
            }
        }
        for (const QString& example : examples) {
            // Accepted with one data type at least; the plug-in's messages say why not.
            ScriptedPrompter prompts;
            bool accepted = false;
            for (int type = DISCRETE; type <= ASCII_STRING && !accepted; ++type)
                accepted = ValidateAsHost(validate, example.toStdString().c_str(), type,
                                          atr.c_str(), d.addressSize)
                               .ok;
            std::string told;
            for (const std::string& text : prompts.Texts())
                if (told.find(text) == std::string::npos)
                    told += "\n  " + text;
            EXPECT_TRUE(accepted) << name << " refuses its page's example "
                                  << example.toStdString() << told;
        }
    }
    EXPECT_EQ(plugins, 20u);
}
