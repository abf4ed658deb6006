#pragma once

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;

// "Tag Database Import from Excel": which column of the sheet gives each of the eight fields
// of a tag row, and the two import options.
class TagsImportFromExcelDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFields = 8;

    explicit TagsImportFromExcelDlg(QWidget* parent = nullptr);

    // Filled by the caller before exec(): the names of the sheet's columns, in order.
    std::vector<std::string> m_columnNames;
    bool m_bHeaderRow = true;
    bool m_bSameNameAndType = false;
    // After OK: each field's column number from 1 (0 when none was chosen).
    std::array<int, kFields> m_nColumn{};

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnReset();
    void OnHeaderRowClicked();
    void OnSameNameClicked();
    void OnHelp();

    std::array<QComboBox*, kFields> m_fields{};
    QCheckBox* m_headerRow = nullptr;
    QCheckBox* m_sameName = nullptr;
    bool m_initialized = false;
};
