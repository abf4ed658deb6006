#include "MessageEditors.h"

#include "BZMsgList.h"
#include "DlgMsgPaste.h"
#include "DlgMsgPreview.h"
#include "GRDProMsgListCtrl.h"
#include "GlowrailApp.h"
#include "MessageTextEdit.h"
#include "OnlineWrites.h"
#include "ProjectAttributes.h"
#include "PropMsgFindSheet.h"
#include "SheetAlarmDetails.h"
#include "TagDatabase.h"
#include "TagList.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <map>

namespace {

// The modeless windows of each list control. `guard` is the context of the handlers that
// tell the list that a window has gone (see ListGuard).
struct ListWindows {
    QPointer<QObject> guard;
    QPointer<CSheetAlarmDetails> sheet;
    QPointer<CPropMsgFindReplaceSheet> find;
    QPointer<CDlgMsgPreview> preview;
};

std::map<const CGRDProMsgListCtrl*, ListWindows>& Windows() {
    static std::map<const CGRDProMsgListCtrl*, ListWindows> windows;
    return windows;
}

// A child of a list control made before any of its windows. A list that is destroyed deletes
// its children in the order they were made, after its own destructor has run: the guard goes
// first, and with it the handlers that would otherwise tell the half-destroyed list that its
// windows are closing. The guard's end forgets the list's windows and the sheet's open flag.
class ListGuard : public QObject {
public:
    explicit ListGuard(CGRDProMsgListCtrl& list) : QObject(&list), m_list(&list) {}
    ~ListGuard() override {
        auto it = Windows().find(m_list);
        if (it == Windows().end())
            return;
        if (it->second.sheet)
            g_bMessageSheetOpen = false;
        Windows().erase(it);
    }

private:
    const CGRDProMsgListCtrl* m_list;
};

// The list's windows, with the guard made when there is none yet.
ListWindows& GuardedWindows(CGRDProMsgListCtrl& list) {
    ListWindows& windows = Windows()[&list];
    if (!windows.guard)
        windows.guard = new ListGuard(list);
    return windows;
}

ListWindows* WindowsOf(const CGRDProMsgListCtrl& list) {
    auto it = Windows().find(&list);
    return it == Windows().end() ? nullptr : &it->second;
}

OnlineMessageSender& Sender() {
    static OnlineMessageSender sender = SendMessagesOnline;
    return sender;
}

void ShowEditSheet(CGRDProMsgListCtrl& list, bool create, uint16_t number) {
    ListWindows& windows = Windows()[&list];
    if (windows.find)
        return;
    if (!windows.sheet) {
        if (!create)
            return;
        QObject* guard = GuardedWindows(list).guard;
        auto* sheet = new CSheetAlarmDetails(list.Kind(), "Add/Edit Message", &list, 0);
        windows.sheet = sheet;
        g_bMessageSheetOpen = true;
        // Final destruction: the list forgets the sheet and the open flags go.
        QObject::connect(sheet, &QObject::destroyed, guard, [&list] {
            g_bMessageSheetOpen = false;
            list.OnEditSheetClosed();
        });
    }
    windows.sheet->ShowMessage(number);
    windows.sheet->raise();
    windows.sheet->activateWindow();
}

void ShowFindSheet(CGRDProMsgListCtrl& list, int page) {
    ListWindows& windows = Windows()[&list];
    if (windows.sheet)
        return;
    if (!windows.find) {
        QObject* guard = GuardedWindows(list).guard;
        auto* find = new CPropMsgFindReplaceSheet(list.Kind(), "Find", &list, page);
        windows.find = find;
        QObject::connect(find, &QObject::destroyed, guard, [&list] { list.OnEditSheetClosed(); });
    }
    windows.find->raise();
    windows.find->activateWindow();
}

// The list's preview, made when none is open and `create` is set; null otherwise.
CDlgMsgPreview* PreviewWindow(CGRDProMsgListCtrl& list, bool create) {
    ListWindows& windows = Windows()[&list];
    if (!windows.preview && create) {
        QObject* guard = GuardedWindows(list).guard;
        // Beside the open sheet, never over its Preview button and as far as it can off the
        // message text being edited (else the sheet's pages), else beside the main window.
        const QWidget* sheet = windows.sheet.data();
        const QWidget* edited = sheet ? sheet->findChild<QTabWidget*>() : nullptr;
        if (sheet) {
            for (const CGRDProRichEditCtrl* editor : sheet->findChildren<CGRDProRichEditCtrl*>())
                if (editor->isVisible())
                    edited = editor;
        }
        const QWidget* button = sheet ? sheet->findChild<QPushButton*>("IDC_PREVIEW") : nullptr;
        auto* preview = new CDlgMsgPreview(list.Kind(), &list, sheet, button, edited);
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

void ShowPreview(CGRDProMsgListCtrl& list, bool create, uint16_t number) {
    if (number == 0) {
        if (CDlgMsgPreview* preview = Windows()[&list].preview)
            preview->ClosePreview();
        return;
    }
    if (CDlgMsgPreview* preview = PreviewWindow(list, create))
        preview->ShowMessageNumber(number);
}

} // namespace

CSheetAlarmDetails* EditSheetOf(const CGRDProMsgListCtrl& list) {
    const ListWindows* w = WindowsOf(list);
    return w ? w->sheet.data() : nullptr;
}

CPropMsgFindReplaceSheet* FindSheetOf(const CGRDProMsgListCtrl& list) {
    const ListWindows* w = WindowsOf(list);
    return w ? w->find.data() : nullptr;
}

QWidget* PreviewOf(const CGRDProMsgListCtrl& list) {
    const ListWindows* w = WindowsOf(list);
    return w ? w->preview.data() : nullptr;
}

void OpenPreview(CGRDProMsgListCtrl& list, const CBZMsg& message) {
    if (CDlgMsgPreview* preview = PreviewWindow(list, true))
        preview->ShowMessage(message);
}

void UpdatePreview(CGRDProMsgListCtrl& list, const CBZMsg& message) {
    if (CDlgMsgPreview* preview = PreviewWindow(list, false))
        preview->ShowMessage(message);
}

int MessageNumberLimit(int listKind) {
    return listKind == 1 ? kMaxPowerUpMessageNumber : kMaxMessageNumber;
}

uint16_t LowestFreeMessageNumber(const CBZMsgList& list, int limit) {
    for (int n = 1; n <= limit && n <= 0xFFFF; ++n)
        if (!list.Contains(static_cast<uint16_t>(n)))
            return static_cast<uint16_t>(n);
    return 0;
}

void SetOnlineMessageSender(OnlineMessageSender sender) {
    Sender() = sender ? std::move(sender) : OnlineMessageSender(SendMessagesOnline);
}

bool SendMessagesToMarquee(QWidget* parent, bool powerUp, const std::vector<uint16_t>& numbers) {
    return Sender()(parent, powerUp, numbers);
}

void RecountProjectTagUses() {
    ClearTagUsage(ProjectTags());
    theApp.Project().Attributes().AddTagUses();
    theApp.Project().RelinkMessageTags();
    TagDatabase tags;
    tags.CountExpressionTagUses(false);
}

void InstallMessageEditors() {
    MsgListEditorHooks& hooks = MsgListHooks();
    hooks.showEditSheet = ShowEditSheet;
    hooks.editSheetOpen = [](CGRDProMsgListCtrl& list) { return EditSheetOf(list) != nullptr; };
    hooks.showFindSheet = ShowFindSheet;
    hooks.findSheetOpen = [](CGRDProMsgListCtrl& list) { return FindSheetOf(list) != nullptr; };
    hooks.showPreview = ShowPreview;
    hooks.pasteMessages = [](CGRDProMsgListCtrl& list) {
        CDlgMsgPaste dialog(list.Kind(), nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
}
