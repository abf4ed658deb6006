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
#include "TagDialogUtilities.h"
#include "TagList.h"

#include <QPointer>

#include <map>

namespace {

// The modeless windows of each list control.
struct ListWindows {
    QPointer<CSheetAlarmDetails> sheet;
    QPointer<CPropMsgFindReplaceSheet> find;
    QPointer<CDlgMsgPreview> preview;
};

std::map<const CGRDProMsgListCtrl*, ListWindows>& Windows() {
    static std::map<const CGRDProMsgListCtrl*, ListWindows> windows;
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
        auto* sheet = new CSheetAlarmDetails(list.Kind(), "Add/Edit Message", &list, 0);
        windows.sheet = sheet;
        g_bMessageSheetOpen = true;
        // Final destruction: the list forgets the sheet and the open flags go.
        QObject::connect(sheet, &QObject::destroyed, &list, [&list] {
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
        auto* find = new CPropMsgFindReplaceSheet(list.Kind(), "Find", &list, page);
        windows.find = find;
        QObject::connect(find, &QObject::destroyed, &list, [&list] { list.OnEditSheetClosed(); });
    }
    windows.find->raise();
    windows.find->activateWindow();
}

// The list's preview, made when none is open and `create` is set; null otherwise.
CDlgMsgPreview* PreviewWindow(CGRDProMsgListCtrl& list, bool create) {
    ListWindows& windows = Windows()[&list];
    if (!windows.preview && create) {
        auto* preview = new CDlgMsgPreview(list.Kind(), &list);
        windows.preview = preview;
        QObject::connect(preview, &QObject::destroyed, &list, [&list] { list.OnPreviewClosed(); });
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
    ClearTagUsage(g_TagDatabase);
    if (theApp.m_pProjectAttributes)
        theApp.Attributes().AddTagUses();
    theApp.RelinkMessageTags();
    CTagDialogUtilities tags;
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
