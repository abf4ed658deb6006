#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The dialog "Marquee Information": shows the information block last read from a marquee
// (g_MarqueeInfo) in read-only fields; it sends nothing.
class MarqueeInfoDialog : public QDialog {
public:
    explicit MarqueeInfoDialog(unsigned templateId = 0, QWidget* parent = nullptr);

    QLineEdit* Field(const char* name) const;

private:
    void OnInitDialog();
    QLineEdit* AddField(class QFormLayout* form, const char* label, const char* name);

    QLabel* m_hardwareRevLabel = nullptr;
    QLabel* m_softwareRevLabel = nullptr;
};
