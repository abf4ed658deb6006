#include "HyperLinkLabel.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace {

std::function<void(const QString&)>& Opener() {
    static std::function<void(const QString&)> opener = [](const QString& target) {
        QDesktopServices::openUrl(QUrl::fromUserInput(target));
    };
    return opener;
}

} // namespace

#ifdef LUMICADE_TEST_SEAMS
void HyperLinkLabel::SetOpener(std::function<void(const QString&)> opener) {
    Opener() = std::move(opener);
}
#endif

HyperLinkLabel::HyperLinkLabel(QWidget* parent, bool largeFont)
    : QLabel(parent), m_bLargeFont(largeFont ? 1 : 0) {
    setObjectName("1109");
}

void HyperLinkLabel::SubclassStatic() {
    if (!text().isEmpty())
        m_strText = text();
    QFont font = this->font();
    font.setUnderline(true);
    if (m_bLargeFont) {
        font.setWeight(QFont::Bold);
        font.setPixelSize(15);
        font.setFamily(QStringLiteral("Arial"));
    }
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);
    setText(m_strText);
    setToolTip(m_strText);
    ApplyColour();
}

void HyperLinkLabel::SetLinkText(const QString& text) {
    m_strText = text;
    setText(text);
    FitToText();
    update();
}

void HyperLinkLabel::OnClicked() {
    if (m_bInClick)
        return;
    m_bInClick = 1;
    Opener()(m_strTarget);
    m_bVisited = true;
    update();
    m_bInClick = 0;
}

void HyperLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bHovering)
        SetHovering(true);
    else if (!rect().contains(event->position().toPoint()))
        SetHovering(false);
    QLabel::mouseMoveEvent(event);
}

void HyperLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
    QLabel::mouseReleaseEvent(event);
}

void HyperLinkLabel::enterEvent(QEnterEvent* event) {
    SetHovering(true);
    QLabel::enterEvent(event);
}

void HyperLinkLabel::leaveEvent(QEvent* event) {
    SetHovering(false);
    QLabel::leaveEvent(event);
}

void HyperLinkLabel::SetHovering(bool hovering) {
    if (m_bHovering == (hovering ? 1 : 0))
        return;
    m_bHovering = hovering ? 1 : 0;
    ApplyColour();
    update();
}

void HyperLinkLabel::ApplyColour() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_bHovering ? m_hoverColour : m_normalColour);
    setPalette(p);
}

void HyperLinkLabel::FitToText() {
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextSingleLine, m_strText);
    const QMargins m = contentsMargins();
    const int border = frameWidth() * 2;
    const int width = text.width() + border + m.left() + m.right();
    const int height = text.height() + border + m.top() + m.bottom();
    QRect r = geometry();
    int left = r.left();
    if (alignment() & Qt::AlignHCenter)
        left = r.center().x() - width / 2;
    else if (alignment() & Qt::AlignRight)
        left = r.right() + 1 - width;
    int top = r.top();
    if (alignment() & Qt::AlignVCenter)
        top = r.center().y() - height / 2;
    setGeometry(left, top, width, height);
    setMinimumSize(width, height);
}

void CollapsibleSection::Attach(QWidget* owner, const char* frameName) {
    if (!owner)
        return;
    m_section.clear();
    m_followers.clear();
    m_bExpanded = true;
    m_pOwner = owner;
    QWidget* frame = owner->findChild<QWidget*>(frameName, Qt::FindDirectChildrenOnly);
    if (!frame)
        return;
    const QRect box = frame->geometry();
    m_section.push_back(frame);
    m_nHeight = box.height();
    int smallest = INT_MAX;
    for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == frame || child->isWindow())
            continue;
        const QRect r = child->geometry();
        if (box.contains(r.topLeft()) && box.contains(r.bottomRight())) {
            m_section.push_back(child);
        } else if (r.top() >= box.y() + box.height()) {
            m_followers.push_back(child);
            smallest = std::min(smallest, r.top() - (box.y() + box.height()));
        }
    }
    if (!m_followers.empty())
        m_nHeight += smallest;
}

void CollapsibleSection::Show(bool expand) {
    if (!m_pOwner || expand == m_bExpanded)
        return;
    m_bExpanded = expand;
    const int offset = expand ? m_nHeight : -m_nHeight;
    for (const QPointer<QWidget>& w : m_section)
        if (w)
            w->setVisible(expand);
    for (const QPointer<QWidget>& w : m_followers)
        if (w)
            w->move(w->x(), w->y() + offset);
    m_pOwner->resize(m_pOwner->width(), m_pOwner->height() + offset);
    m_pOwner->repaint();
}
