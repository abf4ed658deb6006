#include "PlcSelection.h"

#include "ModelMessages.h"
#include "PlcDetailsList.h"

CPlcDetailsList* NewPlcSet() {
    return new CPlcDetailsList;
}

void DeletePlcSet(CPlcDetailsList* plcs) {
    delete plcs;
}

bool LoadPlcSet(CPlcDetailsList* plcs, uint8_t mfg1, uint8_t model1, uint8_t mfg2, uint8_t model2) {
    return ReportModelResult(plcs->LoadPlcs(mfg1, model1, mfg2, model2)).Ok();
}
