#pragma once

#include "Toolbox.h"

class QComboBox;

// Qt adapters of the Toolbox baud-rate helpers.
TOOLBOX_API void InsertAndSelectBaudrateinCombo(QComboBox& box, BAUD_ENUM rate);
TOOLBOX_API void RemoveUnwantedBaudRates(const CToolbox& toolbox, QComboBox& box);
TOOLBOX_API BAUD_ENUM GetBaudrateFromCombo(const QComboBox& box);
