// The Help button of every plug-in's settings dialog opens the program's help window at that
// plug-in's settings page, titled by the PLC as the PLC lists name it: the plug-ins are those of
// the plug-in folder, whatever road their help takes (the Toolbox's context help or the compiled
// help beside the program).

#include "FileUtil.h"
#include "HelpProbe.h"
#include "PluginLoader.h"
#include "ScriptedPrompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

QPushButton* ButtonCalled(QDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && QString(b->text()).remove('&') == text)
            return b;
    return nullptr;
}

// A caption as a page or a window may write it: no accelerator mark, no colon at its end, one
// blank between words and none inside or before brackets.
QString Plain(QString caption)
{
    caption.remove('&');
    caption = caption.simplified();
    caption.replace("( ", "(").replace(" )", ")").replace(" (", "(");
    while (caption.endsWith(':'))
        caption = caption.chopped(1).trimmed();
    return caption;
}

// Every text the dialog shows: its title, labels, buttons, group titles, list headings and
// the items of its drop-down lists.
QStringList Captions(const QDialog* dialog)
{
    QStringList captions{dialog->windowTitle()};
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog))
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            captions << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            captions << b->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            captions << g->title();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                captions << c->itemText(i);
        else if (const auto* t = qobject_cast<const QTableWidget*>(w))
            for (int i = 0; i < t->columnCount(); ++i)
                if (t->horizontalHeaderItem(i))
                    captions << t->horizontalHeaderItem(i)->text();
    }
    // A caption of two lines ("Poll Time (0-255)" over "(tenths of a second)") is named by
    // either line too.
    QStringList plain;
    for (const QString& c : captions) {
        plain << Plain(c);
        for (const QString& line : c.split('\n'))
            plain << Plain(line);
    }
    return plain;
}

// The plug-ins of the plug-in folder, by file name.
QFileInfoList PluginFiles()
{
    return QDir(LUMICADE_PLUGIN_DIR).entryInfoList({"*.so"}, QDir::Files, QDir::Name);
}

// Each plug-in of the plug-in folder in turn, loaded with its default settings, its settings
// dialog opened as LaunchObject opens it on a new attributes file (`use` names the file): `act`
// gets the plug-in's file name, the plug-in and the dialog, and closes the dialog. No prompt
// may come meanwhile. A plug-in without a settings dialog is passed over.
void OpenEverySettingsDialog(
    const std::string& use,
    const std::function<void(const std::string&, LoadedPlugin&, QDialog*)>& act)
{
    for (const QFileInfo& file : PluginFiles()) {
        const std::string name = file.completeBaseName().toStdString();
        SCOPED_TRACE(name);
        LoadedPlugin plugin(name);
        ASSERT_TRUE(plugin.Loaded()) << dlerror();
        auto launch = plugin.Bind<FN_LaunchObject>("LaunchObject");
        if (!launch)
            continue;
        LoadDefaultSet(plugin);
        const std::string path = PrivateTempFolder() + use + "-" + name + ".atr";
        std::remove(path.c_str());
        ScriptedPrompter prompts;
        DriveModal([&] { launch(path.c_str()); },
                   [&](QDialog* dialog) { act(name, plugin, dialog); });
        EXPECT_EQ(prompts.Count(), 0u) << (prompts.Count() ? prompts.Last().text : "");
    }
}

} // namespace

TEST(PluginHelpTest, HelpButtonOpensThePluginsSettingsPage)
{
    ASSERT_GE(PluginFiles().size(), 20);
    // The PLC as the lists name it: without the revision the plug-in adds ("- Rev A").
    static const QRegularExpression revision(R"(\s*-\s*Rev\s+\S+\s*$)");
    int helped = 0;
    OpenEverySettingsDialog("help", [&](const std::string&, LoadedPlugin& plugin,
                                        QDialog* dialog) {
        const std::string page =
            QString::fromLatin1(plugin.Name()).remove(revision).simplified().toStdString() +
            " settings";
        // A dialog without a Help button (the Corbit serial one) has no page to open.
        if (QPushButton* help = ButtonCalled(dialog, "Help")) {
            help->click();
            EXPECT_EQ(TakeShownHelpPage(), page);
            ++helped;
        }
        dialog->reject();
    });
    EXPECT_GE(helped, 19);
}

// The captions of the window that clicking `button` opens, modal or not (a PLC's details
// window), which is then closed; none where the click opens no window of its own.
QStringList CaptionsOfTheWindowItOpens(QDialog* dialog, QPushButton* button)
{
    QStringList captions;
    QObject whileClicked;
    QTimer::singleShot(0, &whileClicked, [&] {
        auto* opened = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!opened || opened == dialog)
            return;
        captions << Captions(opened);
        opened->reject();
    });
    button->click();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* opened = qobject_cast<QDialog*>(window);
        if (opened && opened != dialog && opened->isVisible()) {
            captions << Captions(opened);
            opened->reject();
        }
    }
    DeleteClosedWindows();
    return captions;
}

// What a plug-in's settings page names in bold is what its settings dialog shows (a field, a
// group, a button, a heading of its list or a choice of its lists) or what the PLC details
// window its Add button opens shows, which the page describes with it. No page names a field
// the windows do not have (the serial settings once named Data Bits, which the dialog lacks;
// the Ethernet one named its details window's titles for buttons; the redundant pair's named
// the details window's fields by other names).
TEST(PluginHelpTest, SettingsPagesNameOnlyWhatTheirDialogShows)
{
    static const QRegularExpression bold(R"(\*\*(.+?)\*\*)");
    const QFileInfoList files = PluginFiles();
    ASSERT_GE(files.size(), 20);
    int checked = 0;
    OpenEverySettingsDialog("names", [&](const std::string& name, LoadedPlugin&,
                                         QDialog* dialog) {
        QFile page(LUMICADE_HELP_SOURCES "/pages/plugins/plugin-" +
                   QString::fromStdString(name).toLower() + "-settings.md");
        if (!page.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no settings page " << page.fileName().toStdString();
            dialog->reject();
            return;
        }
        const QString text = QString::fromUtf8(page.readAll());
        QStringList captions = Captions(dialog);
        for (const char* opener : {"Add / Edit", "Add", "Define"})
            if (QPushButton* button = ButtonCalled(dialog, opener))
                captions << CaptionsOfTheWindowItOpens(dialog, button);
        for (auto it = bold.globalMatch(text); it.hasNext();) {
            const QString named = Plain(it.next().captured(1));
            const bool shown =
                std::any_of(captions.begin(), captions.end(), [&named](const QString& c) {
                    return c.compare(named, Qt::CaseInsensitive) == 0;
                });
            EXPECT_TRUE(shown) << "the page names " << named.toStdString()
                               << ", which the dialog does not show";
        }
        ++checked;
        dialog->reject();
    });
    // Every plug-in has a settings dialog and a page for it.
    EXPECT_EQ(checked, files.size());
}

// Every plug-in's settings dialog opens beside the dialog it was opened from (Select PLC, the
// start dialog), never over that dialog's buttons: its help is placed clear of the buttons in
// sight, and a settings dialog left where Qt puts it (centred over its opener) hides them.
// The opener stands where a dialog centred on the screen covers its buttons, with room for the
// largest of them below it.
TEST(PluginHelpTest, SettingsDialogOpensBesideTheDialogItWasOpenedFrom)
{
    const QFileInfoList files = PluginFiles();
    ASSERT_GE(files.size(), 20);
    QDialog opener;
    opener.setWindowTitle("Select PLC Driver");
    opener.setModal(true);
    auto* layout = new QVBoxLayout(&opener);
    auto* setup = new QPushButton("View/Edit PLC Com Setup...", &opener);
    layout->addWidget(setup);
    for (const char* text : {"OK", "Cancel", "Help"})
        layout->addWidget(new QPushButton(text, &opener));
    opener.move(80, 100);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    // The settings button has the focus, as when it was clicked; the window keeps it while its
    // settings dialogs come and go.
    setup->setFocus();
    int placed = 0;
    OpenEverySettingsDialog("beside", [&](const std::string&, LoadedPlugin&, QDialog* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QRect frame = dialog->frameGeometry();
        for (const QPushButton* b : opener.findChildren<QPushButton*>())
            EXPECT_FALSE(frame.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << "over " << b->text().toStdString();
        ++placed;
        dialog->reject();
    });
    EXPECT_EQ(placed, files.size());
}
