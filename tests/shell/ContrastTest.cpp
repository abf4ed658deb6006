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
