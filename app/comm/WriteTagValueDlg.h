#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class CommInterface;
class Tag;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ComboFill;

// Puts the model's combo contents into a drop-down list (texts only) and selects its entry.
void FillComboTexts(QComboBox* box, const ComboFill& fill);

// "Write Tag Value ": sends one typed value to one tag of the running marquee over a link
// object lent by the opener (the Monitor Tags dialog).
class WriteTagValueDlg : public QDialog {
public:
    explicit WriteTagValueDlg(QWidget* parent = nullptr);

    // Set by the opener before exec(); not owned.
    const Tag* m_pTag = nullptr;
    QString m_strOldValue;
    uint32_t m_nFormat = 0;
    CommInterface* m_pComm = nullptr;

    QLabel* m_address = nullptr;
    QLineEdit* m_newValue = nullptr;
    QLabel* m_oldValue = nullptr;
    QComboBox* m_format = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_dataType = nullptr;
    QPushButton* m_send = nullptr;

    void OnSelchangeFormat();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    bool m_initialized = false;
};
