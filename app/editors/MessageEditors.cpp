#include "MessageEditors.h"

#include "MessageEdits.h"
#include "MessageList.h"
#include "MessagePasteDialog.h"
#include "MessagePreviewDialog.h"
#include "MessageListView.h"
#include "LumicadeApp.h"
#include "MessageTextEdit.h"
#include "ProjectAttributes.h"
#include "MessageFindSheet.h"
#include "MessageSheet.h"
#include "MessageTextEdit.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <QPointer>
#include <QPushButton>

#include <map>

namespace {

// The modeless windows of each list control. `guard` is the context of the handlers that
// tell the list that a window has gone (see ListGuard).
struct ListWindows {
    QPointer<QObject> guard;
    QPointer<MessageSheet> sheet;
    QPointer<MessageFindSheet> find;
    QPointer<MessagePreviewDialog> preview;
};

std::map<const MessageListView*, ListWindows>& Windows() {
    static std::map<const MessageListView*, ListWindows> windows;
    return windows;
}

// A child of a list control made before any of its windows. A list that is destroyed deletes
// its children in the order they were made, after its own destructor has run: the guard goes
// first, and with it the handlers that would otherwise tell the half-destroyed list that its
// windows are closing. The guard's end forgets the list's windows and, when the sheet was
// open, clears the commands it enabled.
class ListGuard : public QObject {
public:
    explicit ListGuard(MessageListView& list) : QObject(&list), m_list(&list) {}
    ~ListGuard() override {
        auto it = Windows().find(m_list);
        if (it == Windows().end())
            return;
        if (it->second.sheet) {
            theApp.SetTextCommandsEnabled(false);
            theApp.SetColorSizeCommandsEnabled(false);
        }
        Windows().erase(it);
    }

private:
    const MessageListView* m_list;
};

// The list's windows, with the guard made when there is none yet.
ListWindows& GuardedWindows(MessageListView& list) {
    ListWindows& windows = Windows()[&list];
    if (!windows.guard)
        windows.guard = new ListGuard(list);
    return windows;
}

ListWindows* WindowsOf(const MessageListView& list) {
    auto it = Windows().find(&list);
    return it == Windows().end() ? nullptr : &it->second;
}

void ShowEditSheet(MessageListView& list, bool create, uint16_t number) {
    ListWindows& windows = Windows()[&list];
    if (windows.find)
        return;
    if (!windows.sheet) {
        if (!create)
            return;
        QObject* guard = GuardedWindows(list).guard;
        auto* sheet = new MessageSheet(list.Kind(), "Add/Edit Message", &list,
                                       list.Project().Tags(), 0);
        windows.sheet = sheet;
        sheet->SetPreview([&list](const Message& message, bool open) {
            if (open)
                OpenPreview(list, message);
            else
                UpdatePreview(list, message);
        });
        // Final destruction: the list forgets the sheet and the commands it enabled go.
        QObject::connect(sheet, &QObject::destroyed, guard,
                         [&list] { list.OnEditSheetClosed(); });
    }
    windows.sheet->ShowMessage(number);
    windows.sheet->raise();
    windows.sheet->activateWindow();
}

void ShowFindSheet(MessageListView& list, int page) {
    ListWindows& windows = Windows()[&list];
    if (windows.sheet)
        return;
    if (!windows.find) {
        QObject* guard = GuardedWindows(list).guard;
        auto* find = new MessageFindSheet(list.Kind(), "Find", &list, page);
        windows.find = find;
        QObject::connect(find, &QObject::destroyed, guard, [&list] { list.OnEditSheetClosed(); });
    }
    windows.find->raise();
    windows.find->activateWindow();
}

// The list's preview, made when none is open and `create` is set; null otherwise.
MessagePreviewDialog* PreviewWindow(MessageListView& list, bool create) {
    ListWindows& windows = Windows()[&list];
    if (!windows.preview && create) {
        QObject* guard = GuardedWindows(list).guard;
        // Beside the open sheet, never over its Preview button and, where the screen allows,
        // over none of its other buttons and options (the text it shows may be covered: the
        // preview shows it), else beside the main window.
        const QWidget* sheet = windows.sheet.data();
        const QWidget* button = sheet ? sheet->findChild<QPushButton*>("IDC_PREVIEW") : nullptr;
        auto* preview = new MessagePreviewDialog(list.Kind(), &list, sheet, button);
        windows.preview = preview;
        QObject::connect(preview, &QObject::destroyed, guard,
                         [&list] { list.OnPreviewClosed(); });
    }
    if (windows.preview && create) {
        windows.preview->raise();
        windows.preview->activateWindow();
    }
    return windows.preview;
}

void ShowPreview(MessageListView& list, bool create, uint16_t number) {
    if (number == 0) {
        if (MessagePreviewDialog* preview = Windows()[&list].preview)
            preview->ClosePreview();
        return;
    }
    if (MessagePreviewDialog* preview = PreviewWindow(list, create))
        preview->ShowMessageNumber(number);
}

} // namespace

MessageSheet* EditSheetOf(const MessageListView& list) {
    const ListWindows* w = WindowsOf(list);
    return w ? w->sheet.data() : nullptr;
}

MessageFindSheet* FindSheetOf(const MessageListView& list) {
    const ListWindows* w = WindowsOf(list);
    return w ? w->find.data() : nullptr;
}

void OpenPreview(MessageListView& list, const Message& message) {
    if (MessagePreviewDialog* preview = PreviewWindow(list, true))
        preview->ShowMessage(message);
}

void UpdatePreview(MessageListView& list, const Message& message) {
    if (MessagePreviewDialog* preview = PreviewWindow(list, false))
        preview->ShowMessage(message);
}

void InstallMessageEditors(LinkSettings& link) {
    InstallOnlineMessageSender(link);
    MsgListEditorHooks& hooks = MsgListHooks();
    hooks.showEditSheet = ShowEditSheet;
    hooks.editSheetOpen = [](MessageListView& list) { return EditSheetOf(list) != nullptr; };
    hooks.showFindSheet = ShowFindSheet;
    hooks.findSheetOpen = [](MessageListView& list) { return FindSheetOf(list) != nullptr; };
    hooks.showPreview = ShowPreview;
    hooks.pasteMessages = [](MessageListView& list, std::vector<uint16_t>* placed) {
        MessagePasteDialog dialog(list.Project(), list.Kind(), nullptr);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        if (placed)
            *placed = dialog.Placed();
        return accepted;
    };
}
