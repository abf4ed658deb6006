// The program's own tool bar icons and the check boxes and radio buttons can be seen in a light
// and in a dark palette: their parts reach 3:1 against what they are drawn on.
#include "ShellFixture.h"

#include "CommandAction.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "ReadableStyle.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <memory>

namespace {

struct PaletteCase {
    const char* what;
    QPalette palette;
};

QPalette MakePalette(QColor window, QColor ink, QColor base, QColor text) {
    QPalette p;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::WindowText, ink);
        p.setColor(g, QPalette::ButtonText, ink);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    }
    return p;
}

// A light desktop palette, and the dark one of a dark desktop theme (window, text, field, field
// text), in which the window's own darker shade hardly differs from the window.
const PaletteCase kPalettes[] = {
    {"light", MakePalette(QColor(0xf6, 0xf5, 0xf4), QColor(0x2e, 0x34, 0x36), Qt::white, Qt::black)},
    {"dark", MakePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                         QColor(0xcc, 0xcc, 0xcc))},
};

// The share of an icon's edge, drawn on `background`, that is marked at 3:1 against it. The edge
// is the drawn pixels (at least half covered) that touch an undrawn one or the icon's border,
// where the eye finds the icon's shape; it is marked where a drawn pixel within one pixel of it
// reaches 3:1 (at a scale such as 1.25 a thin outline spreads over two softer pixels). Its fills
// (a white page, a dark panel) may blend with one bar or the other by design; the outline must
// not.
double ReadableEdge(const QImage& icon, const QColor& background) {
    const auto drawn = [&icon](int x, int y) {
        return x >= 0 && y >= 0 && x < icon.width() && y < icon.height() &&
               icon.pixelColor(x, y).alpha() >= 128;
    };
    // The pixel's colour as the tool bar shows it.
    const auto seen = [&](int x, int y) {
        const QColor c = icon.pixelColor(x, y);
        const double a = c.alphaF();
        return QColor::fromRgbF(c.redF() * a + background.redF() * (1 - a),
                                c.greenF() * a + background.greenF() * (1 - a),
                                c.blueF() * a + background.blueF() * (1 - a));
    };
    double edge = 0, marked = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            if (!drawn(x, y) ||
                (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1)))
                continue;
            edge += 1;
            double most = 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (drawn(x + dx, y + dy))
                        most = std::max(most, ContrastRatio(seen(x + dx, y + dy), background));
            if (most >= 3.0)
                marked += 1;
        }
    return edge > 0 ? marked / edge : 0;
}

// The highest contrast between two images of one size, pixel by pixel.
double MostContrast(const QImage& a, const QImage& b) {
    double most = 1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            most = std::max(most, ContrastRatio(a.pixelColor(x, y), b.pixelColor(x, y)));
    return most;
}

QImage Filled(const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An indicator of `style` as a dialog draws it, checked or not, on the window's colour.
QImage Indicator(QStyle* style, QStyle::PrimitiveElement element, const QPalette& palette,
                 bool on) {
    QImage image = Filled(QSize(16, 16), palette.color(QPalette::Window));
    QStyleOptionButton option;
    option.rect = image.rect();
    option.palette = palette;
    option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
    QPainter painter(&image);
    style->drawPrimitive(element, &option, &painter, nullptr);
    return image;
}

class ContrastTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SplashWindow::Enable(false);
        m_palette = QApplication::palette();
    }
    void TearDown() override {
        QApplication::setPalette(m_palette);
        SplashWindow::Enable(true);
        ShellTest::TearDown();
    }
    QPalette m_palette;
};

} // namespace

// Each of the program's own tool bar icons, at the tool bar's size and at the 1.25 scale, shows
// its outline on the tool bar of a light and of a dark palette: its ink follows the palette.
TEST_F(ContrastTest, OwnToolBarIconsShowTheirOutlineOnLightAndDarkToolBars) {
    std::unique_ptr<MainFrame> frame(CreateMainFrame());
    theApp.SetStartDialogRunner(nullptr);
    const unsigned own[] = {ID_DEFAULT_TAG_DATATYPE,  ID_SET_GROUP_UNIT,     ID_TAG_DATABASE,
                            ID_MONITOR_TAGS,          ID_DIAGNOSTICS,        ID_EXPORT_TAGS_EXCEL,
                            ID_EXPORT_TAGS_CSV,       ID_IMPORT_TAGS_EXCEL,  ID_IMPORT_TAGS_CSV,
                            ID_EXPORT_MESSAGES_EXCEL, ID_EXPORT_MESSAGES_CSV,
                            ID_IMPORT_MESSAGES_EXCEL, ID_IMPORT_MESSAGES_CSV};
    for (const PaletteCase& p : kPalettes) {
        SCOPED_TRACE(p.what);
        QApplication::setPalette(p.palette);
        const QColor bar = p.palette.color(QPalette::Window);
        for (unsigned id : own) {
            SCOPED_TRACE(id);
            const QIcon icon = CommandAction(frame.get(), id)->icon();
            for (int size : {24, 30}) {
                const QImage image = icon.pixmap(size, size).toImage();
                ASSERT_FALSE(image.isNull());
                EXPECT_GE(ReadableEdge(image, bar), 0.95)
                    << "the icon's outline is lost on the tool bar at " << size << " px";
            }
        }
    }
}

TEST_F(ContrastTest, CheckBoxesAndRadioButtonsShowTheirEdgeAndTheirCheck) {
    // The style the program starts with.
    const QString before = QApplication::style()->name();
    UseReadableIndicators();
    QStyle* style = QApplication::style();
    for (const PaletteCase& p : kPalettes) {
        SCOPED_TRACE(p.what);
        for (QStyle::PrimitiveElement element :
             {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
            SCOPED_TRACE(element);
            const QImage off = Indicator(style, element, p.palette, false);
            const QImage on = Indicator(style, element, p.palette, true);
            const QImage window = Filled(off.size(), p.palette.color(QPalette::Window));
            EXPECT_GE(MostContrast(off, window), 3.0) << "the unchecked edge is lost";
            EXPECT_GE(MostContrast(on, off), 3.0) << "checked and unchecked look alike";
        }
    }
    QApplication::setStyle(before);
}
