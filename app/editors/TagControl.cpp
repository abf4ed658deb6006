#include "TagControl.h"

#include "Codepage.h"
#include "ComboAdapters.h"
#include "EditorsStrings.h"
#include "Messages.h"
#include "TagEntryDialog.h"
#include "TagFromControl.h"
#include "TagNameModel.h"
#include "TagRules.h"
#include "Text8.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

bool g_resolving = false;

// Restores a flag when a step ends, whichever way it ends.
class FlagRestorer {
public:
    FlagRestorer(bool* flag, bool during) : m_flag(flag), m_old(flag ? *flag : false) {
        if (m_flag)
            *m_flag = during;
    }
    ~FlagRestorer() {
        if (m_flag)
            *m_flag = m_old;
    }

private:
    bool* m_flag;
    bool m_old;
};

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool Accepted(int result) {
    return result == TAG_CONTROL_EXISTING || result == TAG_CONTROL_CREATED ||
           result == TAG_CONTROL_CLEARED;
}

} // namespace

TagControl::TagControl(QObject* parent) : QObject(parent) {}

TagControl::~TagControl() = default;

bool TagControl::Init(QWidget* owner, int count, TagDatabase* tags,
                       ProjectChanges* changes) {
    if (count < 1)
        return false;
    m_entries.assign(static_cast<size_t>(count), Entry{});
    m_count = count;
    m_owner = owner;
    m_tags = tags;
    m_changes = changes;
    m_validation = true;
    m_pending = -1;
    return true;
}

void TagControl::SetEntry(int i, uint32_t* index, uint32_t addressType, QComboBox* combo,
                           const std::string& label) {
    if (i < 0 || i >= m_count)
        return;
    Entry& entry = m_entries[static_cast<size_t>(i)];
    entry.index = index;
    entry.addressType = addressType;
    entry.combo = combo;
    entry.label = label;
    if (!combo)
        return;
    PrepareTagNameCombo(combo);
    combo->installEventFilter(this);
    entry.watchedCombo = combo;
    entry.watchedEdit = combo->lineEdit();
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this, i] { OnEditUpdate(i); });
    }
    connect(combo, &QComboBox::activated, this, [this, i] { OnSelChange(i); });
}

void TagControl::SetAddressType(int i, uint32_t addressType) {
    if (i >= 0 && i < m_count)
        m_entries[static_cast<size_t>(i)].addressType = addressType;
}

int TagControl::ComboOf(QObject* object) const {
    for (int i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[static_cast<size_t>(i)];
        if (entry.watchedCombo &&
            (object == entry.watchedCombo.data() || object == entry.watchedEdit.data()))
            return i;
    }
    return -1;
}

void TagControl::FillAll() {
    if (m_count < 1 || !m_tags)
        return;
    for (int i = 0; i < m_count; ++i) {
        const Entry& entry = m_entries[static_cast<size_t>(i)];
        if (!entry.combo || !entry.index)
            continue;
        ShowTagNames(entry.combo, *m_tags, *entry.index, entry.addressType);
        UpdateToolTip(i);
    }
}

void TagControl::UpdateToolTip(int i) {
    const Entry& entry = m_entries[static_cast<size_t>(i)];
    if (entry.combo && entry.index && m_tags)
        entry.combo->setToolTip(ToQString(m_tags->GetTagDescription(*entry.index, true)));
}

int TagControl::ResolveCombo(int i, bool edit) {
    if (i < 0 || i >= m_count || !m_tags)
        return TAG_CONTROL_UNCHANGED;
    // A message box or the Tag Entry dialog moves the focus while a resolution runs; the
    // notifications that causes must not start a second one.
    if (g_resolving)
        return TAG_CONTROL_UNCHANGED;
    const Entry& entry = m_entries[static_cast<size_t>(i)];
    if (!entry.combo || !entry.index)
        return TAG_CONTROL_UNCHANGED;
    g_resolving = true;
    QtTagCombo combo(entry.combo);
    int result;
    if (m_entryDialog) {
        result = GetOrCreateTagFromControl(*m_tags, combo, entry.index, entry.addressType,
                                           *m_entryDialog, edit, false);
    } else {
        TagEntryDialog dialog(m_changes, m_owner);
        dialog.SetOpener(entry.combo);
        result = GetOrCreateTagFromControl(*m_tags, combo, entry.index, entry.addressType,
                                           dialog, edit, false);
    }
    g_resolving = false;
    return result;
}

template <typename Step> void TagControl::GuardedStep(Step step) {
    FlagRestorer guard(m_ownerGuard, false);
    FlagRestorer validation(&m_validation, false);
    step();
}

void TagControl::OnKillFocus(int i) {
    if (!Handling() || !m_validation)
        return;
    int result = TAG_CONTROL_UNCHANGED;
    GuardedStep([&] { result = ResolveCombo(i, false); });
    if (Accepted(result)) {
        if (m_pending == i)
            m_pending = -1;
        UpdateToolTip(i);
        FillAll();
        emit TagChanged(i);
    } else {
        emit TagRefused(i);
    }
}

void TagControl::OnSelChange(int i) {
    if (!Handling() || !m_validation)
        return;
    GuardedStep([&] {
        Entry& entry = m_entries[static_cast<size_t>(i)];
        *entry.index =
            m_tags->UseTagFromCombo(ComboText(entry.combo), entry.addressType, *entry.index);
        UpdateToolTip(i);
    });
    emit TagChanged(i);
}

void TagControl::OnEditUpdate(int i) {
    if (Handling() && m_validation)
        m_pending = i;
    if (!m_autoComplete)
        return;
    QComboBox* combo = m_entries[static_cast<size_t>(i)].combo;
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    const QString typed = edit->text();
    if (typed.isEmpty())
        return;
    const int selectionStart = edit->hasSelectedText() ? edit->selectionStart() : -1;
    const int selectionEnd = edit->hasSelectedText() ? selectionStart + edit->selectedText().size()
                                                     : edit->cursorPosition();
    // A name typed in full is that tag, even when another name begins with it (PUMP is not
    // PUMP1); otherwise the first name that begins with the text completes it.
    int found = -1;
    for (int k = 0; k < combo->count() && found < 0; ++k)
        if (combo->itemText(k).compare(typed, Qt::CaseInsensitive) == 0)
            found = k;
    for (int k = 0; k < combo->count() && found < 0; ++k)
        if (combo->itemText(k).startsWith(typed, Qt::CaseInsensitive))
            found = k;
    if (found < 0)
        return;
    const QString entry = combo->itemText(found);
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(found);
        edit->setText(entry);
    }
    if (selectionStart < 0 || selectionEnd >= typed.size())
        edit->setSelection(entry.size(), typed.size() - entry.size());
    else
        edit->setSelection(selectionStart, selectionEnd - selectionStart);
}

int TagControl::ValidatePending() {
    if (m_count < 1 || m_pending < 0)
        return 1;
    WaitCursor wait;
    const int i = m_pending;
    int result = TAG_CONTROL_UNCHANGED;
    {
        FlagRestorer validation(&m_validation, false);
        result = ResolveCombo(i, false);
    }
    if (result == TAG_CONTROL_MISMATCH || result == TAG_CONTROL_UNCHANGED)
        return 0;
    m_pending = -1;
    if (result == TAG_CONTROL_CREATED) {
        // The user sees the new tag first; the owner goes on at the next request.
        UpdateToolTip(i);
        FillAll();
        return 0;
    }
    return 2;
}

bool TagControl::CheckIOType(int i) {
    const Entry& entry = m_entries[static_cast<size_t>(i)];
    if (!entry.index || *entry.index == 0)
        return true;
    const uint32_t io = m_tags->GetTagIOType(*entry.index, entry.addressType, true);
    if (IsIOTypeAllowed(io, entry.addressType))
        return true;
    ErrorMessageBox(IDS_TAG_IO_NOT_VALID, MB_ICONINFORMATION, entry.label);
    return false;
}

bool TagControl::ValidateAll() {
    for (int i = 0; i < m_count; ++i)
        if (!CheckIOType(i))
            return false;
    return true;
}

void TagControl::ActivateCombo(QComboBox* combo) {
    // Bring the page that holds the combo to the front, then give the combo the focus.
    QWidget* child = combo;
    for (QWidget* parent = combo->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
        child = parent;
    }
    combo->setFocus(Qt::OtherFocusReason);
}

bool TagControl::CheckDefined(int i, bool showMessage) {
    const Entry& entry = m_entries[static_cast<size_t>(i)];
    if (entry.index && *entry.index != 0)
        return true;
    if (entry.combo)
        ActivateCombo(entry.combo);
    if (showMessage)
        ErrorMessageBox(IDS_TAG_DEFINE_VALID, MB_ICONINFORMATION, ToUpper8(entry.label));
    return false;
}

bool TagControl::CheckAllDefined() {
    for (int i = 0; i < m_count; ++i)
        if (!CheckDefined(i, true))
            return false;
    return true;
}

bool TagControl::eventFilter(QObject* watched, QEvent* event) {
    const int i = m_count >= 1 ? ComboOf(watched) : -1;
    if (i < 0)
        return QObject::eventFilter(watched, event);
    // A combo being destroyed (its own destructor done, its widget part still tearing down)
    // is a combo no more: the events of its end are not the user's.
    QComboBox* combo = qobject_cast<QComboBox*>(m_entries[static_cast<size_t>(i)].watchedCombo);
    if (!combo)
        return false;

    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == combo && Handling() && m_validation)
            m_pending = i;
        break;
    case QEvent::FocusOut: {
        // The combo's own list and a change of the active window (a message box, another
        // program) are no reason to check the name.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == combo && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason)
            OnKillFocus(i);
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_autoComplete = key != Qt::Key_Delete && key != Qt::Key_Backspace;
        break;
    }
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            int result = TAG_CONTROL_UNCHANGED;
            {
                WaitCursor wait;
                FlagRestorer validation(&m_validation, false);
                result = ResolveCombo(i, true);
                UpdateToolTip(i);
            }
            if (Accepted(result)) {
                if (m_pending == i)
                    m_pending = -1;
                emit TagEdited(i);
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
