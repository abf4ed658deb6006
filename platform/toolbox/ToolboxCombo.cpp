#include "ToolboxCombo.h"

#include <QComboBox>

void InsertAndSelectBaudrateinCombo(QComboBox& box, BAUD_ENUM rate)
{
    for (const std::string& text : CToolbox::BaudRateTexts())
        box.addItem(QString::fromLatin1(text.c_str()));
    box.setCurrentIndex(static_cast<int>(rate));
}

void RemoveUnwantedBaudRates(const CToolbox& toolbox, QComboBox& box)
{
    const std::vector<std::string> keep = toolbox.SupportedBaudRateTexts();
    for (int i = box.count() - 1; i >= 0; --i) {
        const std::string text = box.itemText(i).toStdString();
        bool kept = false;
        for (const std::string& k : keep)
            kept = kept || k == text;
        if (!kept)
            box.removeItem(i);
    }
}

BAUD_ENUM GetBaudrateFromCombo(const QComboBox& box)
{
    return CToolbox::BaudEnumFromText(box.currentText().toStdString());
}
