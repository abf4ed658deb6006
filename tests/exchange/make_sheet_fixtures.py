#!/usr/bin/python3
"""Writes the small .xls fixture of the spreadsheet tests (needs python3-xlwt).

The sheet: a header row, two tag rows, a row with a number, a date and a boolean cell,
and a text with a character outside ASCII. Run it again only to change the fixture.
"""
import datetime
import os
import sys

import xlwt

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "data", "tags.xls")
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Tags")
header = ["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS", "INITIAL VALUE",
          "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"]
for c, text in enumerate(header):
    sheet.write(0, c, text)
sheet.write(1, 0, "TANK_LEVEL")
sheet.write(1, 1, "SIGNED_INT_16")
sheet.write(1, 2, "N7:0")
sheet.write(1, 6, "PLC")
sheet.write(2, 0, "Caf\u00e9")
sheet.write(2, 1, "ASCII_STRING")
sheet.write(2, 3, 20)
sheet.write(2, 4, "HELLO")
sheet.write(2, 5, "YES")
sheet.write(2, 6, "INTERNAL")
sheet.write(3, 0, 12.4)
sheet.write(3, 1, datetime.date(2024, 5, 17), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
sheet.write(3, 2, True)
book.save(out)
