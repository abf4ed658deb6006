#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The splash window over the main window at start-up. It waits for a key or mouse press or
// three seconds, stays one second more (or until the next press), and when it closes the
// application opens the start dialog. At most one exists.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    static void Enable(bool enable);
    // Shows the splash over `parent`. Without a splash (disabled, or no picture) the start
    // dialog follows at once.
    static void ShowAtStartup(QWidget* parent);
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the splash on screen, if any.
    static SplashWindow* Current() { return s_pSplashWindow; }
#endif
    // The picture of the running variant; a null picture means none.
    static QPixmap VariantPicture();
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the picture used instead of the variant's (a null one: no picture).
    static void SetPictureForTests(const QPixmap* picture);
#endif

    // A press or the timer: the first ends the waiting, the second closes the splash.
    void Hide();
#ifdef LUMICADE_TEST_SEAMS
    // Test seam: whether the splash still waits for its first press or tick.
    bool IsWaiting() const { return m_bWaiting; }
#endif

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit SplashWindow(const QPixmap& picture, QWidget* parent);
    ~SplashWindow() override;

    static inline bool s_bSplashEnabled = true;
    static inline SplashWindow* s_pSplashWindow = nullptr;
    QPixmap m_bitmap;
    bool m_bWaiting = true;
    QTimer m_timer;
};
