#pragma once

#include "Message.h"
#include "TagDatabase.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class MessageListView;
class MessageTextPage;
class MessageAttributesPage;
class QPushButton;
class QTabWidget;

// The modeless Add/Edit Message sheet of one message list: it edits a working copy of one
// message and of the tag database, and stores both into the project on Add/Apply (sending the
// message to the marquee when the project is ON-LINE).
class MessageSheet : public QDialog {
    Q_OBJECT
public:
    // listKind 0 messages, 1 power-up messages; the sheet is a window of `owner`. Its tag
    // working copy is made of `projectTags`, the project's tags.
    MessageSheet(int listKind, const QString& caption, MessageListView* owner,
                 TagPtrList& projectTags, int firstPage = 0);
    ~MessageSheet() override;

    // Shows the message `number` of the list (a number not in the list: a new message).
    void ShowMessage(uint16_t number);
    // The attributes page's number changed to `number`.
    void GoToNumber(uint16_t number);
    // Stores the working message; false when a page refused a value.
    bool StoreMessage(bool advance);
    // True when no page has been changed since the last load or store.
    bool IsUnchanged() const;

    void OnAddApply();
    void OnCancelClose();
    void OnPreview();
    void OnPreviousMsg();
    void OnNextMsg();

    // How the sheet shows its message in its list's preview: opening the preview (`open`),
    // or only in one already open. None: the sheet shows no preview.
    void SetPreview(std::function<void(const Message& message, bool open)> show) {
        m_showPreview = std::move(show);
    }

    TagDatabase& Tags() { return m_tags; }
    MessageListView* Owner() const { return m_owner; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void InitSheet();
    void LoadMessage();
    void SetupPages(bool isNew);
    void LoadPages();
    void ClearModifiedFlags();
    void OnPageChanged(int index);
    // Asks whether to apply changes; false when the user cancelled.
    bool AskApplyChanges();
    void DisableTagValidation();
    QWidget* PageAt(int index) const;
    bool StorePage(QWidget* page);

    Message m_working;
    TagDatabase m_tags;
    Message m_loaded;
    MessageAttributesPage* m_attributes = nullptr;
    MessageTextPage* m_textPages[2] = {nullptr, nullptr};
    int m_listKind = 0;
    uint16_t m_requested = 1;
    MessageListView* m_owner = nullptr;

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_addApply = nullptr;
    QPushButton* m_cancelClose = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    int m_currentPage = 0;
    bool m_storing = false;
    std::function<void(const Message&, bool)> m_showPreview;
};
