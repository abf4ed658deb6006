#pragma once

#include <QWidget>

class CGRDProMsgListCtrl;
class QGroupBox;
class QLabel;
class QPushButton;

// The main form: the message list and the power-up message list, each in its group box, the
// totals line and the message buttons.
class CGRDProView : public QWidget {
    Q_OBJECT
public:
    explicit CGRDProView(QWidget* parent = nullptr);

    void OnInitialUpdate();
    // Refills both lists from the application's message lists.
    void Refresh(bool resort);
    // The delete button follows the selection of the messages list.
    void EnableDeleteButton(bool enable);
    void UpdateTotals();

    CGRDProMsgListCtrl* Messages() const { return m_messages; }
    CGRDProMsgListCtrl* PowerUpMessages() const { return m_powerUp; }

    void OnDeleteMessage();
    void OnAddEditMessage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    QGroupBox* m_powerUpBox = nullptr;
    QGroupBox* m_messagesBox = nullptr;
    QLabel* m_static1087 = nullptr;
    QLabel* m_totals = nullptr;
    QPushButton* m_addEdit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_properties = nullptr;
    CGRDProMsgListCtrl* m_messages = nullptr;
    CGRDProMsgListCtrl* m_powerUp = nullptr;
    QLabel* m_deviceType = nullptr;
};
