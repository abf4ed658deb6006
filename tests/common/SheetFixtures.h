#pragma once

// Workbooks for the import tests: rows of text, number, boolean, date and error cells under a
// header row, written as .xlsx (libxlsxwriter; the error cells through a test script) and
// copied into .xls (python3-xlwt, through the same script).

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <map>
#include <string>
#include <vector>

// One cell of a row: a text, or a number cell; or, by `kind`, a boolean (number 0 or 1), a date
// (text "YYYY-MM-DD") or an error value (text "#DIV/0!", "#N/A"...).
struct SheetCell {
    enum Kind { PLAIN, BOOLEAN, DATE, ERROR };
    std::string text;
    double number = 0;
    bool isNumber = false;
    Kind kind = PLAIN;
    std::string format = {}; // a number cell's number format code ("" General)
};

// A new .xlsx workbook at `path`: `header` in row 1, then `rows`; an empty text leaves its
// cell out.
inline void WriteSheetXlsx(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<SheetCell>>& rows)
{
    lxw_workbook* book = workbook_new(path.c_str());
    ASSERT_NE(book, nullptr) << path;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    std::map<std::string, lxw_format*> formats;
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (size_t c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].c_str(), nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const SheetCell& cell = rows[r][c];
            if (cell.kind == SheetCell::BOOLEAN) {
                worksheet_write_boolean(sheet, lxw_row_t(r + 1), lxw_col_t(c), int(cell.number),
                                        nullptr);
            } else if (cell.kind == SheetCell::DATE) {
                lxw_datetime when = {};
                when.year = std::stoi(cell.text.substr(0, 4));
                when.month = std::stoi(cell.text.substr(5, 2));
                when.day = std::stoi(cell.text.substr(8, 2));
                worksheet_write_datetime(sheet, lxw_row_t(r + 1), lxw_col_t(c), &when, dateFormat);
            } else if (cell.isNumber) {
                lxw_format* format = nullptr;
                if (!cell.format.empty()) {
                    lxw_format*& made = formats[cell.format];
                    if (!made) {
                        made = workbook_add_format(book);
                        format_set_num_format(made, cell.format.c_str());
                    }
                    format = made;
                }
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number, format);
            } else if (!cell.text.empty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.text.c_str(),
                                       nullptr);
        }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Makes the error cells of a workbook written by WriteSheetXlsx error values, in place, with the
// test script `oddSheets` (its "errors" mode): libxlsxwriter writes no error value.
inline void MakeSheetErrors(const std::string& oddSheets, const std::string& xlsx,
                            const std::vector<std::vector<SheetCell>>& rows)
{
    QStringList args = {QString::fromStdString(oddSheets), "errors", QString::fromStdString(xlsx)};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].kind == SheetCell::ERROR)
                args << QString::fromStdString(std::to_string(r + 2) + ":" + std::to_string(c + 1) +
                                               ":" + rows[r][c].text);
    if (args.size() == 3)
        return;
    QProcess tool;
    tool.start("/usr/bin/python3", args);
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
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
