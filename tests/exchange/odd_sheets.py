#!/usr/bin/python3
"""Workbooks that a spreadsheet writer does not make, for the reader's bounds and refusals.

  odd_sheets.py deep PATH          a worksheet whose elements nest 100 levels deep
  odd_sheets.py attribute PATH     a row element with an attribute of 200,000 bytes
  odd_sheets.py comment PATH       a comment of 200,000 bytes among the rows
  odd_sheets.py strings PATH N [CHARS]  shared strings of N items of CHARS letters (empty)
  odd_sheets.py spread PATH N CHARS in|out [shared|inline|formula]  N cells of one text of
                                   CHARS letters, rows in order or not (see below)
  odd_sheets.py cells PATH REF ROWS  a worksheet whose dimension element names REF ("" for none)
                                   and whose sheet data is the XML text ROWS, as it stands
  odd_sheets.py formula SRC DST CELL TEXT  copies SRC (python3-openpyxl) with CELL holding the
                                   formula TEXT, which the copy stores without its result
  odd_sheets.py index SRC DST CELL  copies SRC with the shared-string cell CELL naming the
                                   string 99999, which the workbook does not hold
  odd_sheets.py xlsresults DST     an .xls tag sheet (python3-xlwt) whose INITIAL VALUE cells of
                                   rows 2 and 3 are formulas with stored results: 42, and the
                                   error #DIV/0!
  odd_sheets.py xlsformulas DST    an .xls tag sheet (python3-xlwt, which stores no formula's
                                   result) with formulas in E2, F3, D4 and E5
  odd_sheets.py xlskinds DST [1904]  an .xls sheet (python3-xlwt) of every kind of cell, one a
                                   row (column A names it, column B holds it): numbers, dates
                                   of built-in and own formats, booleans, errors, texts (one
                                   long enough to go on in a CONTINUE record, two holding half
                                   a surrogate pair), and formulas
                                   whose stored results are a number, a date, a boolean and an
                                   error; with "1904", dates count from 1904
  odd_sheets.py xls SRC DST        copies worksheet 1 of the .xlsx SRC (python3-openpyxl) into
                                   the .xls DST (python3-xlwt): numbers as numbers, texts as texts,
                                   booleans, dates (as date-formatted numbers) and error values
  odd_sheets.py errors PATH ROW:COLUMN:ERROR...  makes the cells named (rows and columns from 1)
                                   of the .xlsx PATH the error values given ("#DIV/0!"), in place
"""
import re
import sys
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def package(path, rows, strings=None, head=""):
    parts = {
        "_rels/.rels": '<Relationships xmlns="%s"><Relationship Id="rId1" '
        'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG, REL),
        "xl/workbook.xml": '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" '
        'sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL),
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="%s"><Relationship Id="rId1" '
        'Type="%s/worksheet" Target="worksheets/sheet1.xml"/>%s</Relationships>'
        % (PKG, REL, '<Relationship Id="rId2" Type="%s/sharedStrings" '
           'Target="sharedStrings.xml"/>' % REL if strings is not None else ""),
        "xl/worksheets/sheet1.xml": '<worksheet xmlns="%s">%s<sheetData>%s</sheetData></worksheet>'
        % (MAIN, head, rows),
    }
    if strings is not None:
        parts["xl/sharedStrings.xml"] = '<sst xmlns="%s">%s</sst>' % (MAIN, strings)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name, text in parts.items():
            out.writestr(name, text.encode("utf-8"))


ROW = '<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>'


def formula(src, dst, cell, text):
    import openpyxl

    book = openpyxl.load_workbook(src)
    book.worksheets[0][cell] = text
    book.save(dst)


def index(src, dst, cell):
    with zipfile.ZipFile(src) as package_in, zipfile.ZipFile(dst, "w") as out:
        for name in package_in.namelist():
            data = package_in.read(name)
            if name == "xl/worksheets/sheet1.xml":
                data = re.sub(r'(<c r="%s"[^>]*t="s"[^>]*><v>)\d+' % cell, r"\g<1>99999",
                              data.decode("utf-8")).encode("utf-8")
            out.writestr(name, data, zipfile.ZIP_DEFLATED)


def xls(src, dst):
    import openpyxl
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    formats = {}  # a number's format, one style each
    for row in openpyxl.load_workbook(src).worksheets[0].iter_rows():
        for cell in row:
            r, c = cell.row - 1, cell.column - 1
            if cell.value is None:
                continue
            if cell.data_type == "e":
                sheet.row(r).set_cell_error(c, cell.value)
            elif isinstance(cell.value, bool):
                sheet.row(r).set_cell_boolean(c, cell.value)
            elif cell.is_date and cell.number_format in ("yyyy-mm-dd", "YYYY-MM-DD"):
                sheet.write(r, c, cell.value, date)
            elif cell.is_date or (isinstance(cell.value, (int, float)) and
                                  cell.number_format != "General"):
                # The number as the workbook holds it, in its format.
                if cell.number_format not in formats:
                    style = xlwt.XFStyle()
                    style.num_format_str = cell.number_format
                    formats[cell.number_format] = style
                value = cell.value
                if cell.is_date:
                    import datetime
                    base = datetime.datetime(1899, 12, 30)
                    if isinstance(value, datetime.timedelta):
                        value = value.total_seconds() / 86400
                    elif isinstance(value, datetime.time):
                        value = (value.hour * 3600 + value.minute * 60 + value.second) / 86400
                    else:
                        if not isinstance(value, datetime.datetime):
                            value = datetime.datetime(value.year, value.month, value.day)
                        value = (value - base).total_seconds() / 86400
                sheet.write(r, c, value, formats[cell.number_format])
            else:
                sheet.write(r, c, cell.value)
    book.save(dst)


def errors(path, cells):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    for named in cells:
        row, column, error = named.split(":", 2)
        sheet.cell(int(row), int(column)).value = error  # an error code becomes an error value
    book.save(path)


def xls_results(dst):
    import io
    import struct

    import xlwt

    book = xlwt.Workbook()
    sheet = book.add_sheet("Tags")
    for c, text in enumerate(["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS",
                              "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"]):
        sheet.write(0, c, text)
    for r, name in ((1, "ANSWER"), (2, "BROKEN")):
        sheet.write(r, 0, name)
        sheet.write(r, 1, "SIGNED_INT_16")
        sheet.write(r, 4, xlwt.Formula("6*7" if r == 1 else "1/0"))
        sheet.write(r, 5, "YES")
        sheet.write(r, 6, "INTERNAL")
    out = io.BytesIO()
    book.save(out)
    data = out.getvalue()
    # xlwt stores every formula's result as an empty text: put the results a spreadsheet
    # program would store in their place, in the order of the cells.
    empty = struct.pack("<Q", 0xFFFF000000000003)
    for result in (struct.pack("<d", 42.0), bytes([2, 0, 7, 0, 0, 0, 0xFF, 0xFF])):
        at = data.index(empty)
        data = data[:at] + result + data[at + 8:]
    with open(dst, "wb") as f:
        f.write(data)


def xls_formulas(dst):
    import xlwt

    book = xlwt.Workbook()
    sheet = book.add_sheet("Tags")
    for c, text in enumerate(["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS",
                              "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"]):
        sheet.write(0, c, text)
    rows = [("F_SUM", "UNSIGNED_INT_16", None, xlwt.Formula("2+3"), "NO"),
            ("F_YES", "UNSIGNED_INT_16", None, 5, xlwt.Formula('"YES"')),
            ("F_CHARS", "ASCII_STRING", xlwt.Formula("10*2"), "AB", "NO"),
            ("F_TEXT", "ASCII_STRING", 10, xlwt.Formula('"AB"&"CD"'), "NO")]
    for r, (name, kind, chars, value, retentive) in enumerate(rows, 1):
        sheet.write(r, 0, name)
        sheet.write(r, 1, kind)
        if chars is not None:
            sheet.write(r, 3, chars)
        sheet.write(r, 4, value)
        sheet.write(r, 5, retentive)
        sheet.write(r, 6, "INTERNAL")
    book.save(dst)  # xlwt stores no formula's result


def xls_kinds(dst, date1904):
    import datetime
    import io
    import struct

    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = date1904
    sheet = book.add_sheet("Kinds")
    iso = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    cells = [
        ("NUMBER", 12.5, None),
        ("WHOLE", 100000, None),
        ("NEGATIVE", -7.25, None),
        ("HUGE", 1e300, None),
        ("DATE", datetime.date(2024, 3, 15), iso),
        ("DATETIME", datetime.datetime(2024, 3, 15, 8, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm:ss")),
        ("TIME", datetime.time(8, 30), xlwt.easyxf(num_format_str="hh:mm:ss")),
        ("BUILTIN_DATE", 45366, xlwt.easyxf(num_format_str="M/D/YY")),
        ("PERCENT", 0.5, xlwt.easyxf(num_format_str="0.00%")),
        ("QUOTED_D", 3, xlwt.easyxf(num_format_str='0 "d"')),
        ("TRUE", True, None),
        ("FALSE", False, None),
        ("DIV0", 0x07, "error"),
        ("NA", 0x2A, "error"),
        ("TEXT", "Caf\u00e9", None),
        ("OMEGA", "\u03a9", None),
        ("LONG", "\u00e9" * 9000, None),
        ("AFTER", "after the long text", None),
        ("LONE_LOW", "LONE:\u4e00", None),
        ("LONE_HIGH", "HIGH:\u4e01", None),
        ("F_NUMBER", xlwt.Formula("6*7"), None),
        ("F_DATE", xlwt.Formula("45366"), iso),
        ("F_BOOL", xlwt.Formula("1=1"), None),
        ("F_ERROR", xlwt.Formula("1/0"), None),
    ]
    for r, (name, value, style) in enumerate(cells):
        sheet.write(r, 0, name)
        if style == "error":
            sheet.row(r).set_cell_error(1, value)
        elif style is not None:
            sheet.write(r, 1, value, style)
        else:
            sheet.write(r, 1, value)
    out = io.BytesIO()
    book.save(out)
    data = out.getvalue()
    # xlwt stores every formula's result as an empty text: put the results a spreadsheet
    # program would store in their place, in the order of the cells.
    empty = struct.pack("<Q", 0xFFFF000000000003)
    for result in (struct.pack("<d", 42.0), struct.pack("<d", 45366.0),
                   bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF]), bytes([2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF])):
        at = data.index(empty)
        data = data[:at] + result + data[at + 8:]
    # Half a surrogate pair in place of a character, which xlwt cannot write.
    for text, half in (("LONE:\u4e00", b"\x00\xdc"), ("HIGH:\u4e01", b"\x00\xd8")):
        good = text.encode("utf-16-le")
        data = data.replace(good, good[:-2] + half)
    with open(dst, "wb") as f:
        f.write(data)


mode, path = sys.argv[1], sys.argv[2]
if mode == "deep":
    package(path, ROW + "<a>" * 100 + "</a>" * 100)
elif mode == "attribute":
    package(path, '<row r="1" x="%s"/>' % ("A" * 200000))
elif mode == "comment":
    package(path, ROW + "<!--%s-->" % ("A" * 200000))
elif mode == "strings":
    item = "<si><t>%s</t></si>" % ("A" * int(sys.argv[4])) if len(sys.argv) > 4 else "<si/>"
    package(path, '<row r="1"><c r="A1" t="s"><v>0</v></c></row>', item * int(sys.argv[3]))
elif mode == "spread":
    # One text of `length` characters in the cells A1 to A`count`: a shared string (KIND
    # "shared", the default), an inline string ("inline") or a formula's stored string result
    # ("formula"); "out" puts row 2 before row 1, so that the sheet is read whole as it opens.
    count, length, order = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    kind = sys.argv[6] if len(sys.argv) > 6 else "shared"
    numbers = list(range(1, count + 1))
    if order == "out":
        numbers[0], numbers[1] = 2, 1
    text = "S" * length
    cell = {
        "shared": '<c r="A%d" t="s"><v>0</v></c>',
        "inline": '<c r="A%%d" t="inlineStr"><is><t>%s</t></is></c>' % text,
        "formula": '<c r="A%%d" t="str"><f>REPT("S",%d)</f><v>%s</v></c>' % (length, text),
    }[kind]
    rows = "".join(('<row r="%d">' + cell + "</row>") % (r, r) for r in numbers)
    package(path, rows, "<si><t>%s</t></si>" % text if kind == "shared" else None)
elif mode == "cells":
    package(path, sys.argv[4], head='<dimension ref="%s"/>' % sys.argv[3] if sys.argv[3] else "")
elif mode == "formula":
    formula(path, sys.argv[3], sys.argv[4], sys.argv[5])
elif mode == "index":
    index(path, sys.argv[3], sys.argv[4])
elif mode == "xls":
    xls(path, sys.argv[3])
elif mode == "errors":
    errors(path, sys.argv[3:])
elif mode == "xlskinds":
    xls_kinds(path, sys.argv[3:] == ["1904"])
elif mode == "xlsresults":
    xls_results(path)
elif mode == "xlsformulas":
    xls_formulas(path)
