#!/usr/bin/python3
"""Workbooks of the rows of the number-format table (make_format_table.py), for the test that
walks them through the import's two workbook roads:

  format_table_sheets.py TABLE SYSTEM XLSX XLS

writes the rows of TABLE whose date system is SYSTEM (1900 or 1904), in their order, one a row
of worksheet 1 from A1: the number in column A in the row's format code, into the .xlsx XLSX
(python3-openpyxl) and the .xls XLS (python3-xlwt), both counting dates in that system. A code
that names a built-in format is written as the built-in id, as the writers do.
"""
import sys

import openpyxl
import xlwt
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def rows(table, system):
    with open(table, encoding="utf-8") as f:
        next(f)
        for line in f:
            family, code, number, row_system = line.rstrip("\n").split("\t")[:4]
            if row_system == system:
                yield code, float(number)


def main():
    table, system, xlsx, xls = sys.argv[1:5]
    cases = list(rows(table, system))

    book = openpyxl.Workbook()
    if system == "1904":
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    for r, (code, number) in enumerate(cases, start=1):
        cell = sheet.cell(row=r, column=1, value=number)
        cell.number_format = code if code else "General"
    book.save(xlsx)

    old = xlwt.Workbook(encoding="utf-8")
    old.dates_1904 = system == "1904"
    page = old.add_sheet("Sheet1")
    styles = {}
    for r, (code, number) in enumerate(cases):
        if code not in styles:
            style = xlwt.XFStyle()
            style.num_format_str = code if code else "General"
            styles[code] = style
        page.write(r, 0, number, styles[code])
    old.save(xls)


if __name__ == "__main__":
    main()
