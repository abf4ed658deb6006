// The spreadsheet roads of the message export and import.

#include "GRDProExcelUtil.h"

#include "ExchangeStrings.h"
#include "GlowrailApp.h"
#include "Messages.h"

void CGRDProExcelUtil::ExportToExcel(QWidget* parent)
{
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_EXPORT_EXCEL_TITLE, m_strItemName));
    if (CGlowrailApp::ErrorMessageBox(IDS_MSGX_NO_EXCEL_EXPORT, MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        ExportToCsv(parent);
}

bool CGRDProExcelUtil::ImportFromExcel(QWidget* parent)
{
    ShowProgress(parent, LoadFormattedString(IDS_MSGX_IMPORT_EXCEL_TITLE, m_strItemName));
    if (CGlowrailApp::ErrorMessageBox(IDS_MSGX_NO_EXCEL_IMPORT, MB_OKCANCEL) == IDOK)
        ImportFromCsv(parent);
    return true;
}
