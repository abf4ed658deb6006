#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;

// "Default Tag Datatype": chooses the data type that new tags receive first.
class TagDefaultDatatypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TagDefaultDatatypeDlg(QWidget* parent = nullptr);
    void accept() override;

private:
    QComboBox* m_dataType = nullptr;
};

// "Duplicate Tags": how many copies of the selected tag to make (0 to 1000).
class DlgDuplicateTags : public QDialog {
    Q_OBJECT
public:
    explicit DlgDuplicateTags(QWidget* parent = nullptr);
    void accept() override;

    uint32_t m_nCopies = 0;

private:
    QLineEdit* m_count = nullptr;
};
