#include "WorkbookQuestions.h"

#include "Codepage.h"
#include "ExchangeFileDialog.h"
#include "ExchangeStrings.h"
#include "Messages.h"
#include "Workbook.h"

#include <cstdint>

std::string AskWorkbookSavePath(QWidget* parent, const std::string& suggestedName) {
    EXCHANGE_FILE_REQUEST request;
    request.save = true;
    request.title = ToQString(LoadFormattedString(IDS_SHEET_SAVE_TITLE));
    request.defaultSuffix = "xlsx";
    request.fileName = ToQString(suggestedName);
    request.filter = ToQString(LoadFormattedString(IDS_SHEET_SAVE_FILTER));
    return PathFromQString(AskExchangeFileName(parent, request));
}

void ShowSheetException(const std::exception* error) {
    const auto* sheet = dynamic_cast<const SheetError*>(error);
    const unsigned long scode = sheet ? (unsigned long)(uint32_t)sheet->m_scode : 0;
    if (sheet && sheet->m_kind == SheetError::DISPATCH)
        Prompt(LoadFormattedString(IDS_SHEET_DISPATCH_EXCEPTION, scode, sheet->m_description),
               MB_OK, 0, LoadFormattedString(IDS_SHEET_DISPATCH_CAPTION));
    else if (sheet)
        Prompt(LoadFormattedString(IDS_SHEET_STATUS_EXCEPTION, scode), MB_OK, 0,
               LoadFormattedString(IDS_SHEET_STATUS_CAPTION));
    else
        Prompt(LoadFormattedString(IDS_SHEET_GENERAL_EXCEPTION), MB_OK, 0,
               LoadFormattedString(IDS_SHEET_GENERAL_CAPTION));
}
