// What the look checks share: where they save their screenshots, a widget's place on the
// screen, and the help window as it must show beside the window it explains.
#pragma once

#include "JourneyKit.h"
#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QPushButton>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace journey {

// The prefix of the screenshots' file names (LUMICADE_ROAD_SHOTS); without it, and offscreen,
// the look checks skip.
inline const char* ShotPrefix() {
    return std::getenv("LUMICADE_ROAD_SHOTS");
}

inline bool LookChecksCanRun() {
    return ShotPrefix() && QGuiApplication::platformName() != QLatin1String("offscreen");
}

// The whole screen as the user sees it, saved as PREFIX-name.png, or at another scale than 1
// (QT_SCALE_FACTOR) as PREFIX-SCALE-name.png.
inline void Shot(const QString& name) {
    QTest::qWait(600);
    QScreen* shown = QGuiApplication::primaryScreen();
    QPixmap screen = shown->grabWindow(0);
    const qreal scale = shown->devicePixelRatio();
    const QString prefix = scale == 1.0 ? QString::fromLocal8Bit(ShotPrefix())
                                        : QStringLiteral("%1-%2").arg(ShotPrefix()).arg(scale);
    EXPECT_TRUE(screen.save(QStringLiteral("%1-%2.png").arg(prefix, name))) << name.toStdString();
}

inline QRect OnScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// What of a window its help must leave readable besides its fields and their labels.
enum class Texts {
    All,      // every text of the window: its notes, warnings, headings and group titles
    AsItCan,  // those where the screen leaves a place clear of them (a window that fills it)
};

// The help of `window`, open: it shows beside the window, not modal, its frame on the screen,
// clear of the window's fields and the labels that name them (and of its other texts, `texts`),
// and of every button of the window and of its opener's window `openerWindow`. Saved as
// PREFIX-name.png.
inline QWidget* ExpectHelpBeside(QWidget* window, const QString& name,
                                 const QWidget* openerWindow, Texts texts = Texts::All) {
    QWidget* help = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&help] {
            help = TopLevel("helpWindow");
            return help && help->isVisible();
        },
        5000));
    if (!help)
        return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
    Shot(name);
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    // The window manager has framed it: until it tells the frame, Qt has the window frameless,
    // and a frame reaching off the screen by its title bar or its foot would pass unseen.
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->frameGeometry() != help->geometry(); }, 3000))
        << "the help's frame is not known";
    const QRect frame = help->frameGeometry();
    // How much of the window it explains it covers, for the notes that compare placements.
    const QRect explained = window->frameGeometry();
    const QRect covered = frame.intersected(explained);
    std::printf("help of %s: frame (%d, %d, %dx%d) around %dx%d, covers %.1f %% of the window\n",
                qPrintable(window->windowTitle()), frame.x(), frame.y(), frame.width(),
                frame.height(), help->width(), help->height(),
                covered.isEmpty() ? 0.0
                                  : 100.0 * covered.width() * covered.height() /
                                        (double(explained.width()) * explained.height()));
    // Its frame, borders and all, is on the screen.
    const QRect room = help->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(frame))
        << "the help's frame (" << frame.x() << ", " << frame.y() << ", " << frame.width() << "x"
        << frame.height() << ") leaves the screen (" << room.width() << "x" << room.height() << ")";
    // The fields of the window it explains stay readable, with the labels that name them, and
    // every text of the window (a note, a warning, the title of a group), where the screen
    // holds at least 1024x640 at its scale (1280x800 at 1.25, 1024x768 at 1); on a smaller one
    // those it covers are listed.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const bool large = screen.width() >= 1024 && screen.height() >= 640;
    const QRegion readable =
        FieldsOnScreen(window) + (texts == Texts::All ? TextsOnScreen(window) : QRegion());
    for (const QRect& field : readable) {
        if (!frame.intersects(field))
            continue;
        const std::string where = "over a field or text of " +
                                  window->windowTitle().toStdString() + " at (" +
                                  std::to_string(field.x()) + ", " + std::to_string(field.y()) +
                                  ", " + std::to_string(field.width()) + "x" +
                                  std::to_string(field.height()) + ")";
        if (large)
            ADD_FAILURE() << where;
        else
            std::printf("  %s\n", where.c_str());
    }
    for (const QWidget* w : {static_cast<const QWidget*>(window), openerWindow}) {
        if (!w)
            continue;
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->window() == w && qobject_cast<const QPushButton*>(b)) {
                EXPECT_FALSE(frame.intersects(OnScreen(b)))
                    << "over " << b->text().toStdString() << " of "
                    << w->windowTitle().toStdString();
            }
    }
    return help;
}

// The help window F1 opens over `window` (ExpectHelpBeside), then closed.
inline void HelpBeside(QWidget* window, const QString& name,
                       const QWidget* openerWindow = nullptr, Texts texts = Texts::All) {
    SCOPED_TRACE(name.toStdString());
    window->raise();
    window->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_F1);
    if (QWidget* help = ExpectHelpBeside(window, name, openerWindow, texts))
        help->close();
}

} // namespace journey
