#include "MessageBox.h"

#include "Codepage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace {

std::mutex g_prompterLock;
Prompter g_prompter;

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonSpec> ButtonsFor(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconFor(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowModalBox(const PromptRequest& request)
{
    if (QApplication::instance() == nullptr)
        return DefaultButtonFor(request.type);
    QMessageBox box(IconFor(request.type),
                    request.caption.empty() ? QApplication::applicationName()
                                            : ToQString(request.caption),
                    ToQString(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonSpec> buttons = ButtonsFor(request.type);
    size_t defIndex = (request.type & MB_DEFMASK) >> 8;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons[i].button);
        if (i == defIndex)
            box.setDefaultButton(b);
    }
    box.exec();
    QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec& b : buttons)
        if (b.button == pressed)
            return b.id;
    // Closed with Escape or the close box: the box's cancelling answer.
    for (const ButtonSpec& b : buttons)
        if (b.id == IDCANCEL || b.id == IDNO)
            return b.id;
    return buttons.front().id;
}

} // namespace

Prompter SetPrompter(Prompter prompter)
{
    std::lock_guard<std::mutex> lock(g_prompterLock);
    Prompter old = std::move(g_prompter);
    g_prompter = std::move(prompter);
    return old;
}

int Prompt(const std::string& text, unsigned type, unsigned helpId, const std::string& caption)
{
    Prompter current;
    {
        std::lock_guard<std::mutex> lock(g_prompterLock);
        current = g_prompter;
    }
    PromptRequest request{text, caption, type, helpId};
    if (current)
        return current(request);
    return ShowModalBox(request);
}

int DefaultButtonFor(unsigned type)
{
    const std::vector<ButtonSpec> buttons = ButtonsFor(type);
    size_t defIndex = (type & MB_DEFMASK) >> 8;
    return buttons[defIndex < buttons.size() ? defIndex : 0].id;
}
