#include "PlcPickerCombos.h"

#include "Codepage.h"
#include "ModelMessages.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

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

// Widens a combo box so that the longest of `texts` shows whole in it, as far as a sixth of the
// screen's width allows (two pickers share a row of a dialog with their labels, a button and
// the dialog's other column); its list always shows the longest text whole.
void FitComboToTexts(QComboBox* combo, const QStringList& texts)
{
    const QFontMetrics metrics = combo->fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QSize contents(widest + metrics.averageCharWidth(), metrics.height());
    int width =
        combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
    combo->view()->setMinimumWidth(width);
    if (const QScreen* screen = combo->screen())
        width = std::min(width, screen->availableGeometry().width() / 6);
    combo->setMinimumWidth(std::max(combo->minimumSizeHint().width(), width));
}

// The pickers are as wide as the longest name among all plug-ins found, so that no name is
// cut and the boxes keep their width when another manufacturer is chosen. A dialog already on
// the screen that grows with them stays inside the screen.
void FitPickers(PluginRegistry& registry, QComboBox* manufacturers, QComboBox* models)
{
    QStringList makers, modelTexts;
    for (const PLC_DLL_LIST& entry : registry.GetEntries()) {
        for (const std::string& name : entry.manufacturerNames)
            makers << ToQString(name);
        // A model shows with its marquee-side driver revision: "<model> / E".
        modelTexts << ToQString(entry.modelText + " / W");
    }
    if (manufacturers)
        FitComboToTexts(manufacturers, makers);
    if (models)
        FitComboToTexts(models, modelTexts);
    QWidget* window = (manufacturers ? manufacturers : models)->window();
    if (window->isVisible()) {
        if (window->layout())
            window->layout()->activate();
        KeepInsideScreen(window);
    }
}

bool Usable(const QComboBox* combo, int plcIndex)
{
    return combo && (plcIndex == 1 || plcIndex == 2);
}

} // namespace

void FillManufacturerCombo(PluginRegistry& registry, QComboBox* combo, int plcIndex)
{
    if (!Usable(combo, plcIndex))
        return;
    PlcComboData data = ReadCombo(combo);
    registry.FillManufacturerCombo(&data, plcIndex);
    WriteCombo(combo, data);
    FitPickers(registry, combo, nullptr);
}

void FillModelCombo(PluginRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    int plcIndex)
{
    if (!Usable(manufacturers, plcIndex) || !models)
        return;
    PlcComboData makers = ReadCombo(manufacturers);
    PlcComboData modelData = ReadCombo(models);
    registry.FillModelCombo(&makers, &modelData, plcIndex);
    WriteCombo(manufacturers, makers);
    WriteCombo(models, modelData);
    FitPickers(registry, manufacturers, models);
}

int SelectPlcByName(PluginRegistry& registry, QComboBox* manufacturers, QComboBox* models,
                    const std::string& plcName, int plcIndex)
{
    if (!Usable(manufacturers, plcIndex) || !models)
        return -1;
    PlcComboData makers = ReadCombo(manufacturers);
    PlcComboData modelData = ReadCombo(models);
    const int index = registry.SelectByName(&makers, &modelData, plcName, plcIndex);
    WriteCombo(manufacturers, makers);
    WriteCombo(models, modelData);
    FitPickers(registry, manufacturers, models);
    return index;
}

bool LaunchPlcConfigurationWithWaitCursor(PlcDetailsList& plcs,
                                          const std::string& attrFilePath, int plcIndex)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ModelResult result = plcs.LaunchPlcConfiguration(attrFilePath, plcIndex);
    QApplication::restoreOverrideCursor();
    return ReportModelResult(result).Ok();
}
