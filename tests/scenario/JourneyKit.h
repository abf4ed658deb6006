// What the journeys through the program's real windows share: a script that answers the
// modal windows in the order they come, and the small acts of a user on a control.
#pragma once

#include "AppGlobals.h"
#include "CommandAction.h"
#include "LocalHostPort.h"
#include "MarqueeSimulator.h"
#include "ScriptedPrompter.h"
#include "TagEntryDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace journey {

// Answers the program's modal windows in the order they must come: each step waits until
// its window is the active modal widget (or the open pop-up menu), then acts on it. The
// action may open the next window; its step runs in that window's own event loop.
class ModalScript {
public:
    struct Step {
        std::string what;
        std::function<QWidget*()> find;
        std::function<void(QWidget*)> act;
    };

    ModalScript() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    template <class Dialog> void When(std::string what, std::function<void(Dialog*)> act) {
        m_steps.push_back({std::move(what),
                           [] { return dynamic_cast<Dialog*>(QApplication::activeModalWidget()); },
                           [act](QWidget* w) { act(static_cast<Dialog*>(w)); }});
    }
    void WhenMenu(std::string what, std::function<void(QMenu*)> act) {
        m_steps.push_back({std::move(what),
                           [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                           [act](QWidget* w) { act(static_cast<QMenu*>(w)); }});
    }

    bool Done() const { return m_steps.empty(); }
    std::string Next() const { return m_steps.empty() ? "" : m_steps.front().what; }

private:
    void Poll() {
        if (m_steps.empty())
            return;
        QWidget* w = m_steps.front().find();
        if (!w || !w->isVisible())
            return;
        // The action runs from a timer of its own: a window it opens has an event loop in
        // which this timer must go on firing for the steps that follow.
        auto act = std::make_shared<Step>(std::move(m_steps.front()));
        m_steps.pop_front();
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, [act, target] {
            if (target)
                act->act(target);
        });
    }

    QTimer m_timer;
    std::deque<Step> m_steps;
};

template <class T> T* Child(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        ADD_FAILURE() << "no control " << name;
    return child;
}

inline void Click(QObject* parent, const char* name) {
    if (auto* button = Child<QAbstractButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// What a user does with a drop-down list: picks the entry with that text.
inline void Pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Types a name into a tag combo and leaves it with Tab, as a user defines a new tag there.
inline void TypeTagName(QComboBox* combo, const char* name) {
    combo->setFocus(Qt::MouseFocusReason);
    combo->lineEdit()->clear();
    QTest::keyClicks(combo, QString::fromLatin1(name));
    QTest::keyClick(combo, Qt::Key_Tab);
}

// The Tag Entry dialog's answer for a new tag: its type, an address or internal, and an
// initial value.
inline void DefineTag(ModalScript& script, const ScriptedPrompter& prompter, const char* name, const char* type, const char* address,
               const char* initial) {
    script.When<TagEntryDialog>(std::string("Tag Entry for ") + name,
                                 [=, &prompter](TagEntryDialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(Child<QLineEdit>(d, "m_TagName")->text(), name);
        if (*address) {
            QTest::mouseClick(Child<QRadioButton>(d, "m_PlcTag"), Qt::LeftButton);
            Child<QLineEdit>(d, "m_Address")->setText(address);
        } else {
            QTest::mouseClick(Child<QRadioButton>(d, "m_InternalTag"), Qt::LeftButton);
        }
        Pick(Child<QComboBox>(d, "m_DataType"), type);
        if (*initial) {
            Child<QCheckBox>(d, "m_HasInitialValue")->setChecked(true);
            Child<QLineEdit>(d, "m_InitialValue")->setText(initial);
        }
        Click(d, "1");
        if (d->isVisible()) {
            ADD_FAILURE() << "Tag Entry refused " << name << ": "
                          << ::testing::PrintToString(prompter.Texts());
            d->reject();
        }
    });
}

inline QWidget* TopLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

inline const Tag* TagNamed(const char* name) {
    for (const auto& tag : ProjectTags())
        if (tag->name == name)
            return tag.get();
    return nullptr;
}

} // namespace journey

// ---- Links and installed files ----

#include "LumicadeApp.h"
#include "CommSelectionDlg.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "PluginRegistry.h"
#include "ProgramParts.h"
#include "SettingsKeys.h"
#include "UploadProgressDlg.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <filesystem>

#include <unistd.h>

namespace journey {

// The links a journey reaches its simulated marquee by.
enum class Link { LocalHost, Ethernet };
inline void PrintTo(Link link, std::ostream* os) {
    *os << (link == Link::LocalHost ? "LocalHost" : "Ethernet");
}

// The simulator listens, and the user's settings name the link to it: LocalHost (whose port
// is 10001, fixed: taken in turn through `turn`, which must outlive the simulator) or
// Ethernet to 127.0.0.1 on a port the simulator chose. False, with the reason in *why, when
// the simulator cannot listen where the link asks; the journey then fails, it never goes
// another road instead.
inline bool ListenOn(marqueesim::MarqueeSimulator& sim, Link link, LocalHostPortTurn& turn,
                     std::string* why) {
    if (link == Link::LocalHost) {
        if (!turn.Take([&sim] { return sim.Listen(kLocalHostPort); }, why))
            return false;
    } else if (!sim.Listen(0)) {
        *why = "the simulator cannot listen on 127.0.0.1";
        return false;
    }
    auto s = theApp.OpenSettings();
    s->beginGroup(SettingsKeys::kCommunication);
    s->setValue(SettingsKeys::kComMode,
                link == Link::LocalHost ? COMM_MODE_LOCALHOST : COMM_MODE_ETHERNET);
    s->endGroup();
    s->beginGroup(SettingsKeys::kEthernet);
    const int ip[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        s->setValue(QString::fromLatin1(SettingsKeys::kIpByteFormat).arg(i), ip[i]);
    s->setValue(SettingsKeys::kPortNumber, sim.TcpPort());
    s->endGroup();
    return true;
}

// The installation a journey runs: the plug-ins of the program folder, and the marquee-side
// drivers in `driverFolder`, a folder of the journey's own (the program folder belongs to the
// build, which journeys running side by side share). The scan runs to its end here, and the
// start-up then finds it done.
inline void ScanPlugins(const std::string& driverFolder) {
    g_strPlcDllFolder = QCoreApplication::applicationDirPath().toStdString() + "/PLC_DLLs/";
    g_strPlcDriverFolder = driverFolder;
    g_PluginRegistry.ResetForTests();
    g_PluginRegistry.StartScanThread();
    g_PluginRegistry.Scan();
}

// The marquee-side driver file of PLC `plcIndex` where the program looks for it, which must
// be inside the journey's folder `root` (see ScanPlugins): false, failing the test, when the
// program looks anywhere else.
inline bool InstallMarqueeDriverFile(int plcIndex, const std::string& root) {
    std::string driver;
    g_PluginRegistry.GetMarqueeDriverFile(driver, plcIndex);
    if (driver.empty())
        return false;
    if (!driver.starts_with(root)) {
        ADD_FAILURE() << "the driver file " << driver << " is outside the journey's folder "
                      << root;
        return false;
    }
    return marqueesim::WriteDriverFile(driver, 128);
}

// The program starts as main() starts it, and a click ends its splash window: the start
// dialog comes next, answered by the script set up before. The main window, or none when
// the start-up failed.
inline MainFrame* StartLikeMain() {
    InstallProgramParts();
    if (!theApp.InitInstance({}))
        return nullptr;
    auto* frame = dynamic_cast<MainFrame*>(theApp.MainWindow());
    if (QWidget* splash = TopLevel("splash"))
        QTest::mouseClick(splash, Qt::LeftButton);
    return frame;
}

// Runs the program's message loop as main() does, with the menu command `command` chosen
// from it; returns the loop's exit code. A loop still running after `limitMs` is ended
// with 1, so a hanging journey fails instead of blocking the run; that guard dies with the
// call, so it never ends the loop of a journey that runs after this one.
inline int RunProgramLoop(MainFrame* frame, unsigned command, int limitMs = 20000) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(limitMs);
    QTimer::singleShot(0, frame, [frame, command] { CommandAction(frame, command)->trigger(); });
    return QCoreApplication::exec();
}

// File > Transfer to Marquee: Start, the end of the write, Close. The status line's last
// text; *linkButton (when given) takes the link button's text as the window showed it.
inline std::string TransferToMarquee(MainFrame* frame, ModalScript& script,
                                     std::string* linkButton = nullptr) {
    std::string status;
    script.When<UploadProgressDlg>("Write Program To Marquee",
                                    [&status, linkButton](UploadProgressDlg* d) {
        if (linkButton)
            *linkButton =
                Child<QPushButton>(d->m_pPanel, "IDC_LINK_BUTTON")->text().toStdString();
        Click(d, "m_btnStart");
        const auto ended = [d] {
            return d->m_status->text().startsWith("Operation complete") ||
                   d->m_status->text().startsWith("Error");
        };
        EXPECT_TRUE(QTest::qWaitFor(ended, 60000)) << "the write did not end";
        status = d->m_status->text().toStdString();
        Click(d, "m_btnCancel");
    });
    frame->UpdateCommandUI();
    QAction* transfer = CommandAction(frame, ID_FILE_TRANSFER);
    EXPECT_TRUE(transfer->isEnabled());
    transfer->trigger();
    EXPECT_TRUE(script.Done()) << script.Next();
    return status;
}

} // namespace journey
