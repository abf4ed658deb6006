#pragma once

// Workbooks for the import tests: rows of text and number cells under a header row, written as
// .xlsx (libxlsxwriter) and copied into .xls (python3-xlwt, through a test script).

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>
#include <vector>

// One cell of a row: a text, or a number cell.
struct SheetCell {
    std::string text;
    double number = 0;
    bool isNumber = false;
};

// A new .xlsx workbook at `path`: `header` in row 1, then `rows`; an empty text leaves its
// cell out.
inline void WriteSheetXlsx(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<SheetCell>>& rows)
{
    lxw_workbook* book = workbook_new(path.c_str());
    ASSERT_NE(book, nullptr) << path;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (size_t c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].c_str(), nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const SheetCell& cell = rows[r][c];
            if (cell.isNumber)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number,
                                       nullptr);
            else if (!cell.text.empty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.text.c_str(),
                                       nullptr);
        }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Copies an .xlsx workbook into an .xls one with the test script `oddSheets` (its "xls" mode).
inline void CopyXlsxToXls(const std::string& oddSheets, const std::string& xlsx,
                          const std::string& xls)
{
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(oddSheets), "xls",
                                    QString::fromStdString(xlsx), QString::fromStdString(xls)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}
