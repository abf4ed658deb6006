#!/usr/bin/python3
"""Workbooks for the message exchange tests, written by a second spreadsheet library.

  message_sheets.py numbers SRC DST  copies the .xlsx SRC to DST (python3-openpyxl) with the
                                     message number of row 2 as the number 5 and its low
                                     value as the number 13
  message_sheets.py a1 DST           writes a workbook whose only cell is A1
  message_sheets.py xls SRC DST      copies the .xlsx SRC to the .xls DST (python3-xlwt);
                                     used to make the shipped fixture data/messages.xls
"""
import sys

import openpyxl


def numbers(src, dst):
    book = openpyxl.load_workbook(src)
    sheet = book.worksheets[0]
    sheet["A2"] = 5
    sheet["E2"] = 13
    book.save(dst)


def a1(dst):
    book = openpyxl.Workbook()
    book.active["A1"] = "Message Number"
    book.save(dst)


def xls(src, dst):
    import xlwt

    sheet_in = openpyxl.load_workbook(src).worksheets[0]
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Messages")
    for row in sheet_in.iter_rows():
        for cell in row:
            if cell.value is not None:
                sheet.write(cell.row - 1, cell.column - 1, cell.value)
    book.save(dst)


{"numbers": numbers, "xls": xls, "a1": a1}[sys.argv[1]](*sys.argv[2:])
