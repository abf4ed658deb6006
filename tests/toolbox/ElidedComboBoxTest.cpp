// The port box: a name too long for it shows shortened with an ellipsis, any other whole from its
// first letter, also right after it was picked from the open list with the mouse.
#include "ElidedComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDataStream>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Where painting `widget` draws `text` as one piece (the left end of its base line, in the
// widget's coordinates), as its recorded painting holds it; none where it does not.
std::optional<double> PaintedAt(QWidget* widget, const QString& text)
{
    QPicture picture;
    QPainter painter(&picture);
    widget->render(&painter);
    painter.end();
    QByteArray serialized;
    QDataStream stream(&serialized, QIODevice::WriteOnly);
    stream << text;
    const QByteArray recorded(picture.data(), int(picture.size()));
    // A text item is recorded as its position (two doubles), then its text.
    const int at = int(recorded.indexOf(serialized));
    if (at < 16)
        return std::nullopt;
    QDataStream position(recorded.mid(at - 16, 16));
    position.setByteOrder(QDataStream::BigEndian);
    double x = 0, y = 0;
    position >> x >> y;
    return x;
}

// Picks `name` from the open list of `box` with the mouse, as a user does.
void PickWithTheMouse(QComboBox* box, const QString& name)
{
    QTest::qWait(2);
    box->showPopup();
    QTest::qWait(2);
    QAbstractItemView* view = box->view();
    const QModelIndex item = box->model()->index(box->findText(name), 0);
    ASSERT_TRUE(item.isValid());
    const QPoint at(view->visualRect(item).left() + 10, view->visualRect(item).center().y());
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_FALSE(view->isVisible());
    ASSERT_EQ(box->currentText(), name);
}

// The open list takes no click for a double click's time after it opened or closed: while
// one of these lives, the test's clicks follow one another without that wait.
struct QuickClicks {
    QStyleHints* hints = QGuiApplication::styleHints();
    int interval = hints->mouseDoubleClickInterval();
    QuickClicks() { hints->setMouseDoubleClickInterval(1); }
    ~QuickClicks() { hints->setMouseDoubleClickInterval(interval); }
    QuickClicks(const QuickClicks&) = delete;
    QuickClicks& operator=(const QuickClicks&) = delete;
};

} // namespace

// Names around the width the box has for its text: each shows whole from where a short name
// starts, or shortened with "…"; never scrolled to its end with its first letter cut.
TEST(ElidedComboBoxTest, APickedNameShowsWholeFromItsStartOrShortened)
{
    const QuickClicks quick;
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "a list only");
        QWidget window;
        auto* box = new ElidedComboBox(&window, 12, editable);
        box->move(10, 10);
        box->resize(box->sizeHint());
        const QString shortName = "/dev/ttyS0";
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        box->addItems({shortName, "/dev/ttyS1"});
        PickWithTheMouse(box, shortName);
        const std::optional<double> start = PaintedAt(box, shortName);
        ASSERT_TRUE(start);
        int shownWhole = 0;
        int shortened = 0;
        // The box one pixel narrower at a time, from room to spare to too little.
        const QString name = "/dev/serial/by-id/usb-FTDI_A50285BI-port0";
        box->addItem(name);
        const int room = box->fontMetrics().horizontalAdvance(name) + 60;
        for (int width = room; width > room - 40; --width) {
            box->resize(width, box->height());
            PickWithTheMouse(box, name);
            const QString shown = box->ShownText();
            SCOPED_TRACE(std::to_string(width) + " px: " + shown.toStdString());
            if (shown == name) {
                ++shownWhole;
                const std::optional<double> at = PaintedAt(box, name);
                ASSERT_TRUE(at);
                EXPECT_EQ(*at, *start) << "the name is drawn scrolled";
            } else {
                ++shortened;
                EXPECT_TRUE(shown.contains(QChar(0x2026)));
                EXPECT_TRUE(PaintedAt(box, shown));
                EXPECT_FALSE(PaintedAt(box, name));
            }
            PickWithTheMouse(box, shortName);
        }
        EXPECT_GT(shownWhole, 0);
        EXPECT_GT(shortened, 0);
    }
}

// A name typed into or clicked into shows itself while it is edited; a name then picked from
// the list is no longer edited and shows shortened, not scrolled to its end.
TEST(ElidedComboBoxTest, APickEndsTheEditingOfTheName)
{
    const QuickClicks quick;
    QWidget window;
    auto* box = new ElidedComboBox(&window, 12, true);
    box->resize(box->sizeHint());
    const QStringList names = {
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
        "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0"};
    box->addItems(names);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    ASSERT_EQ(box->ShownText(), names[0]);
    PickWithTheMouse(box, names[1]);
    EXPECT_TRUE(box->ShownText().contains(QChar(0x2026))) << box->ShownText().toStdString();
    EXPECT_FALSE(PaintedAt(box, names[1]));
}
