#include "PlcPickerCombos.h"

#include "Codepage.h"
#include "PlcDetailsList.h"
#include "PlcDllRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

PlcComboData ReadCombo(const QComboBox* combo)
{
    PlcComboData data;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant value = combo->itemData(i);
        data.items.push_back({FromQString(combo->itemText(i)), value.isValid() ? value.toInt() : -1});
    }
    data.selected = combo->currentIndex();
    return data;
}

void WriteCombo(QComboBox* combo, const PlcComboData& data)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& item : data.items)
        combo->addItem(ToQString(item.text), item.data);
    combo->setCurrentIndex(data.selected);
}

bool Usable(const QComboBox* combo, int plcIndex)
{
    return combo && (plcIndex == 1 || plcIndex == 2);
}

} // namespace

void FillManufacturerCombo(CPlcDllRegistry& registry, QComboBox* combo, int plcIndex)
{
    if (!Usable(combo, plcIndex))
        return;
    PlcComboData data = ReadCombo(combo);
    registry.FillManufacturerCombo(&data, plcIndex);
    WriteCombo(combo, data);
}

void FillModelCombo(CPlcDllRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    int plcIndex)
{
    if (!Usable(manufacturers, plcIndex) || !models)
        return;
    PlcComboData makers = ReadCombo(manufacturers);
    PlcComboData modelData = ReadCombo(models);
    registry.FillModelCombo(&makers, &modelData, plcIndex);
    WriteCombo(manufacturers, makers);
    WriteCombo(models, modelData);
}

int SelectPlcByName(CPlcDllRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    const std::string& plcName, int plcIndex)
{
    if (!Usable(manufacturers, plcIndex) || !models)
        return -1;
    PlcComboData makers = ReadCombo(manufacturers);
    PlcComboData modelData = ReadCombo(models);
    const int index = registry.SelectByName(&makers, &modelData, plcName, plcIndex);
    WriteCombo(manufacturers, makers);
    WriteCombo(models, modelData);
    return index;
}

bool LaunchPlcConfigurationWithWaitCursor(CPlcDetailsList& plcs,
                                          const std::string& attrFilePath, int plcIndex)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool result = plcs.LaunchPlcConfiguration(attrFilePath, plcIndex);
    QApplication::restoreOverrideCursor();
    return result;
}
