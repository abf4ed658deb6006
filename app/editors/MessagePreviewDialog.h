#pragma once

#include "Message.h"
#include "Panel.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>

class MessageListView;
class QComboBox;
class QLabel;
class QScrollBar;

// The modeless "Message Preview" window: the active and inactive lines of one message as LED
// dots on two simulated marquee panels, scrolling and blinking on window timers, on a marquee
// of W x H sticks (a stick: one line of 20 characters of the 2-inch size).
class MessagePreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Timer ids: the step of line 0 and of line 1, the blink on and off phases.
    enum { TIMER_STEP_0 = 200, TIMER_STEP_1 = 201, TIMER_BLINK_ON = 202, TIMER_BLINK_OFF = 203 };
    static constexpr int kPanelWidth = 480;
    static constexpr int kPanelHeight = 128;

    // Opens beside `about` (the owner's window when none is given), clear of `opener` and as
    // far as it can of `spare` (PlaceBeside).
    MessagePreviewDialog(int listKind, MessageListView* owner, const QWidget* about = nullptr,
                   const QWidget* opener = nullptr, const QWidget* spare = nullptr);
    ~MessagePreviewDialog() override;

    void ShowMessage(const Message& message);
    void ShowMessageNumber(int number);
    void ClosePreview();
    // Applies the chosen W and H; `changedWidth` names the list the user changed.
    void ApplySize(bool changedWidth);
    void SetupScrollBars(int lines, int characters);
    // One tick of timer `id`.
    void OnTimer(int id);
    // Paints panel `i` (0 active line, 1 inactive line) into `painter` at `target`.
    void PaintPanel(int i, QPainter& painter, const QRect& target);

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the message shown, the panel it is shown on and the interval of timer `id`.
    const Message& Shown() const { return m_message; }
    const PANELDETAILSMARQUEE& PanelRecord() const { return m_panel; }
    int TimerInterval(int id) const;
#endif
    QWidget* Panel(int i) const { return m_panels[i]; }

    // The size last chosen in this run (W 1-4, H 1-16).
    static int s_nWidth;
    static int s_nHeight;

private:
    void SetPreviewMessage(const Message& message, int number, bool byNumber);
    void RestartTimer(int slot, int interval);
    void OnScroll(int panel);

    int m_nListKind;
    MessageListView* m_pOwner;
    Message m_message;
    PANELDETAILSMARQUEE m_panel;
    QTimer m_timers[4];
    int m_intervals[4] = {1030, 1030, 1030, 1030};
    uint8_t m_bReady = 0;
    bool m_blinkPhaseOn = true;

    QComboBox* m_width = nullptr;
    QComboBox* m_height = nullptr;
    QLabel* m_labels[2] = {nullptr, nullptr};
    QWidget* m_panels[2] = {nullptr, nullptr};
    QScrollBar* m_hbar[2] = {nullptr, nullptr};
    QScrollBar* m_vbar[2] = {nullptr, nullptr};
};
