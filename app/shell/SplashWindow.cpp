#include "SplashWindow.h"

#include "AppServices.h"
#include "LumicadeApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {
const QPixmap* g_testPicture = nullptr;
bool g_testPictureSet = false;
} // namespace

void SplashWindow::Enable(bool enable) {
    s_bSplashEnabled = enable;
}

#ifdef LUMICADE_TEST_SEAMS
void SplashWindow::SetPictureForTests(const QPixmap* picture) {
    g_testPicture = picture;
    g_testPictureSet = true;
}
#endif

QPixmap SplashWindow::VariantPicture() {
    if (g_testPictureSet)
        return g_testPicture ? *g_testPicture : QPixmap();
    // The program's picture: its name in LED dots on a dark panel.
    QPixmap picture(480, 240);
    picture.fill(QColor(20, 20, 24));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QImage mask(96, 24, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter m(&mask);
        // The largest font whose text fits the panel with a dot to spare on each side.
        const QString name = QString::fromLatin1(theApp.ProductVariant()->productName);
        QFont font("Sans");
        font.setBold(true);
        for (int pixels = 20; pixels > 6; --pixels) {
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(name) <= mask.width() - 4 &&
                metrics.height() <= mask.height())
                break;
        }
        m.setFont(font);
        m.setPen(Qt::white);
        m.drawText(mask.rect(), Qt::AlignCenter, theApp.ProductVariant()->productName);
    }
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool lit = qGray(mask.pixel(x, y)) > 110;
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? QColor(255, 170, 20) : QColor(48, 40, 30));
            p.drawEllipse(QPointF(12 + x * 4.75, 40 + y * 4.75), 1.8, 1.8);
        }
    p.setPen(QColor(220, 220, 220));
    p.setFont(QFont("Sans", 10));
    p.drawText(QRect(0, 170, 480, 24), Qt::AlignCenter,
               QStringLiteral("Version %1").arg(QString::fromStdString(GetProductVersion())));
    p.drawText(QRect(0, 196, 480, 24), Qt::AlignCenter,
               QString::fromLatin1(theApp.ProductVariant()->companyFullName));
    return picture;
}

void SplashWindow::ShowAtStartup(QWidget* parent) {
    if (!s_bSplashEnabled || s_pSplashWindow)
        return;
    const QPixmap picture = VariantPicture();
    if (picture.isNull()) {
        // No picture: the start dialog follows all the same.
        QTimer::singleShot(0, parent, [] { theApp.OnSplashClosed(); });
        return;
    }
    s_pSplashWindow = new SplashWindow(picture, parent);
    s_pSplashWindow->show();
    s_pSplashWindow->raise();
}

SplashWindow::SplashWindow(const QPixmap& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(picture) {
    setObjectName("splash");
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_bitmap.size() / m_bitmap.devicePixelRatio());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SplashWindow::Hide);
    m_timer.start(3000);
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() {
    qApp->removeEventFilter(this);
    s_pSplashWindow = nullptr;
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        Hide();
        return true; // the press only ends the splash
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void SplashWindow::Hide() {
    m_timer.stop();
    if (m_bWaiting) {
        // The start-up goes on; the splash stays one more second.
        m_bWaiting = false;
        m_timer.start(1000);
        return;
    }
    qApp->removeEventFilter(this);
    close();
    theApp.OnSplashClosed();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}
