#include "PlcSelection.h"

#include "ModelMessages.h"
#include "PlcDetailsList.h"

PlcDetailsList* NewPlcSet() {
    return new PlcDetailsList;
}

void DeletePlcSet(PlcDetailsList* plcs) {
    delete plcs;
}

bool LoadPlcSet(PlcDetailsList* plcs, uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2) {
    return ReportModelResult(plcs->LoadPlcs(mfg1, model1, mfg2, model2)).Ok();
}
