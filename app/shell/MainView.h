#pragma once

#include <QWidget>

#include <vector>

class OpenProject;
class MessageListView;
class QGroupBox;
class QLabel;
class QPushButton;

// The main form: the message list and the power-up message list, each in its group box, the
// totals line and the message buttons.
class MainView : public QWidget {
    Q_OBJECT
public:
    explicit MainView(QWidget* parent = nullptr);

    void OnInitialUpdate(OpenProject& project);
    // Refills both lists from the application's message lists.
    void Refresh(bool resort);
    // The delete button follows the selection of the messages list.
    void EnableDeleteButton(bool enable);
    void UpdateTotals();

    MessageListView* Messages() const { return m_messages; }
    MessageListView* PowerUpMessages() const { return m_powerUp; }

    void OnDeleteMessage();
    void OnAddEditMessage();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    QPushButton* Button(unsigned id) const;

    QGroupBox* m_powerUpBox = nullptr;
    QGroupBox* m_messagesBox = nullptr;
    QLabel* m_static1087 = nullptr;
    QLabel* m_totals = nullptr;
    std::vector<QPushButton*> m_buttons; // MainViewButtons(), left to right
    QPushButton* m_addEdit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_properties = nullptr;
    MessageListView* m_messages = nullptr;
    MessageListView* m_powerUp = nullptr;
    QLabel* m_deviceType = nullptr;
};
