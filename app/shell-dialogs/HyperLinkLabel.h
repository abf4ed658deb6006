#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <vector>

// A static text turned into a web link: underlined coloured text with a hand cursor and a
// tooltip; a click opens the target in the browser.
class HyperLinkLabel : public QLabel {
public:
    explicit HyperLinkLabel(QWidget* parent = nullptr, bool largeFont = false);

    // Takes the label's text as the link text and sets up font, cursor and tooltip (what
    // binding the control to a static of a dialog does).
    void SubclassStatic();
    void SetTarget(const QString& target) { m_strTarget = target; }
    // Sets the text, fits the window to it and repaints.
    void SetLinkText(const QString& text);
    // The click: opens the target unless a click is being handled.
    void OnClicked();

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: how a target is opened (the desktop's browser by default).
    static void SetOpener(std::function<void(const QString&)> opener);
#endif

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: whether the link was followed.
    bool IsVisited() const { return m_bVisited; }
    QString Target() const { return m_strTarget; }
#endif

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHovering(bool hovering);
    void ApplyColour();
    void FitToText();

    uint8_t m_bLargeFont = 0;
    uint8_t m_bHovering = 0;
    QString m_strText = QStringLiteral("HyperLink");
    QString m_strTarget;
    QColor m_normalColour{0, 0, 255};
    QColor m_hoverColour{255, 0, 0};
    uint8_t m_bInClick = 0;
    bool m_bVisited = false;
};

// Hides a framed group of a dialog's controls and closes the gap: the controls below move up
// and the dialog shrinks; showing the group again restores both. Works on dialogs whose
// controls are placed by position.
class CollapsibleSection {
public:
    // `frame` is the owner's child named `frameName`; nothing happens for a null owner.
    void Attach(QWidget* owner, const char* frameName);
    void Show(bool expand);

#ifdef LUMICADE_TEST_SEAMS
    // Test seam: the section's state, height, controls and the controls that follow it.
    bool IsExpanded() const { return m_bExpanded; }
    int SectionHeight() const { return m_nHeight; }
    const std::vector<QPointer<QWidget>>& SectionControls() const { return m_section; }
#endif
    const std::vector<QPointer<QWidget>>& Followers() const { return m_followers; }

private:
    std::vector<QPointer<QWidget>> m_section;
    std::vector<QPointer<QWidget>> m_followers;
    bool m_bExpanded = true;
    int m_nHeight = 0;
    QWidget* m_pOwner = nullptr;
};
