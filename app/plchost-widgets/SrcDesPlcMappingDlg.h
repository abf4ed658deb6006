#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// "Define Source and Destination PLCs Mappings": asked before a comma-delimited tag import
// reads its file. For that job it asks the two import options only; the PLC assignment
// controls stay hidden.
class SrcDesPlcMappingDlg : public QDialog {
    Q_OBJECT
public:
    // The job number of the comma-delimited tag import (the long-job dialog's job 10).
    static constexpr int kImportTagsCsvJob = 10;

    explicit SrcDesPlcMappingDlg(int job, QWidget* parent = nullptr);

    void accept() override;

    std::string m_strSrcPlc1, m_strSrcPlc2, m_strDesPlc1, m_strDesPlc2;
    int m_nPlc1Mapping = 1;
    int m_nPlc2Mapping = 1;
    int m_nJob;
    uint8_t m_bySameNameAndTypeOnly = 0;
    uint8_t m_byFirstRowIsHeader = 1;

private:
    QCheckBox* m_sameNameAndType = nullptr;  // 1883
    QCheckBox* m_firstRowHeader = nullptr;   // 1161
    QRadioButton* m_plc2Destination2 = nullptr;  // 1015
    QRadioButton* m_plc2Destination1 = nullptr;  // 1014
    QRadioButton* m_plc1Destination2 = nullptr;  // 1013
    QRadioButton* m_plc1Destination1 = nullptr;  // 1012
    QGroupBox* m_plc2Group = nullptr;  // 1925
    QGroupBox* m_plc1Group = nullptr;  // 1924
};
