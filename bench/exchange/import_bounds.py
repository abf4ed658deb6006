#!/usr/bin/python3
"""The large inputs of the imports, and their time and memory through import_probe.

  import_bounds.py make FOLDER          writes the inputs (some 1 GB of disk, most of it sparse)
  import_bounds.py run FOLDER PROBE     runs each case through PROBE (build/bench/import_probe)
                                        under /usr/bin/time -v: its wall and CPU time, its most
                                        resident memory and the first thing the user is told; a run is
                                        ended after 120 seconds (its figures then up to there)
  import_bounds.py run FOLDER PROBE EXTRA.xlsx ...   the same, with further workbooks (.xlsx
                                        or .xls, run through both imports)
  import_bounds.py run FOLDER PROBE -k TEXT   only the cases whose file name holds TEXT

Each input stands for a file a user may hand an import: a sheet as large as a workbook of
messages or tags gets (as .xlsx and as .xls), sheets beyond the cell bound (declared, or only reached), a sheet of a
million rows in one column, shared strings of a hundred million empty items, a comma-delimited
file of the largest project and one of 2 GiB; then hostile files (hostile_inputs.py writes them
piece by piece) that would make a reader hold or work beyond what their bytes are worth, and the
65,000 messages as a spreadsheet program saves them. Bar: every case within 5 s and 200 MB.
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostile_inputs  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from timed_run import timed_run  # noqa: E402

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
TAG_HEADER = ["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS", "INITIAL VALUE",
              "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"]


def column_name(c):
    name = ""
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(ord("A") + r) + name
    return name


def workbook(path, rows, dimension=None, strings=None):
    """Writes an .xlsx file whose sheet's rows come from the iterator `rows` (XML text of
    whole <row> elements, in pieces), with a dimension element when given and shared strings
    from the iterator `strings` (XML text of <si> items)."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as out:
        out.writestr("[Content_Types].xml",
                     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-'
                     'package.relationships+xml"/><Default Extension="xml" ContentType="'
                     'application/xml"/></Types>')
        out.writestr("_rels/.rels",
                     '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                     'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        out.writestr("xl/workbook.xml",
                     '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet1" sheetId="1" '
                     'r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
        out.writestr("xl/_rels/workbook.xml.rels",
                     '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
                     'Target="worksheets/sheet1.xml"/>%s</Relationships>'
                     % (PKG, REL, '<Relationship Id="rId2" Type="%s/sharedStrings" '
                        'Target="sharedStrings.xml"/>' % REL if strings is not None else ""))
        with out.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as sheet:
            sheet.write(('<worksheet xmlns="%s">%s<sheetData>'
                         % (MAIN, '<dimension ref="%s"/>' % dimension if dimension else ""))
                        .encode())
            for piece in rows:
                sheet.write(piece.encode())
            sheet.write(b"</sheetData></worksheet>")
        if strings is not None:
            with out.open("xl/sharedStrings.xml", "w", force_zip64=True) as sst:
                sst.write(('<sst xmlns="%s">' % MAIN).encode())
                for piece in strings:
                    sst.write(piece.encode())
                sst.write(b"</sst>")


def text_cell(ref, text):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text)


def tag_rows(rows, columns):
    """A tag sheet: the header, then internal tags, each row filled with numbers to
    `columns` columns."""
    letters = [column_name(c) for c in range(1, columns + 1)]
    head = "".join(text_cell("%s1" % letters[c], TAG_HEADER[c] if c < 8 else "X%d" % c)
                   for c in range(columns))
    yield '<row r="1">%s</row>' % head
    for r in range(2, rows + 1):
        cells = [text_cell("A%d" % r, "T_%d" % r), text_cell("B%d" % r, "UNSIGNED_INT_16"),
                 text_cell("D%d" % r, " "), '<c r="E%d"><v>%d</v></c>' % (r, r % 1000),
                 text_cell("F%d" % r, "NO"), text_cell("G%d" % r, "INTERNAL")]
        cells += ['<c r="%s%d"><v>%d</v></c>' % (letters[c], r, c) for c in range(8, columns)]
        yield '<row r="%d">%s</row>' % (r, "".join(cells))


def xls_tags(path, rows, columns):
    """The sheet of tag_rows as an .xls workbook (python3-xlwt): texts as shared strings,
    numbers as numbers."""
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for c in range(columns):
        sheet.write(0, c, TAG_HEADER[c] if c < 8 else "X%d" % c)
    for r in range(2, rows + 1):
        row = sheet.row(r - 1)
        for c, value in ((0, "T_%d" % r), (1, "UNSIGNED_INT_16"), (3, " "), (4, r % 1000),
                         (5, "NO"), (6, "INTERNAL")):
            row.write(c, value)
        for c in range(8, columns):
            row.write(c, c)
        if r % 1000 == 0:
            sheet.flush_row_data()
    book.save(path)


def number_rows(rows, columns):
    letters = [column_name(c) for c in range(1, columns + 1)]
    for r in range(1, rows + 1):
        yield '<row r="%d">%s</row>' % (
            r, "".join('<c r="%s%d"><v>%d</v></c>' % (letters[c], r, c) for c in range(columns)))


def sparse_rows(rows):
    for start in range(1, rows + 1, 10000):
        yield "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (r, r, r)
                      for r in range(start, min(rows, start + 9999) + 1))


def empty_items(count):
    piece = "<si/>" * 100000
    for _ in range(count // 100000):
        yield piece


def tag_csv(path, rows):
    with open(path, "w", newline="") as out:
        out.write(",".join(TAG_HEADER) + "\r\n")
        for r in range(1, rows + 1):
            out.write('"T_%d",UNSIGNED_INT_16,, ,%d,NO,INTERNAL,\r\n' % (r, r % 1000))


def message_csv(path, rows):
    """Rows of the message table's shape (every one naming a trigger tag the probe's empty
    project does not hold, so each is refused and the log's cap is reached)."""
    with open(path, "w", newline="") as out:
        out.write(",".join(hostile_inputs.MESSAGE_HEADER) + "\r\n")
        for r in range(1, rows + 1):
            out.write('%d,0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,,YES,YES,"LINE %d TEXT"%s\r\n'
                      % (r, r, "," * 85))


def big_csv(path, size):
    with open(path, "w", newline="") as out:
        out.write(",".join(TAG_HEADER) + "\r\n")
        for r in range(1, 1001):
            out.write('"T_%d",UNSIGNED_INT_16,, ,%d,NO,INTERNAL,\r\n' % (r, r))
        out.truncate(size)


def message_workbook(path, rows):
    """The 65,000 messages of the largest project as a spreadsheet program saves them: texts as
    shared strings, the 99 columns of the message table (python3-openpyxl)."""
    import openpyxl

    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Messages")
    sheet.append(hostile_inputs.MESSAGE_HEADER)
    for r in range(1, rows + 1):
        # The line's text, then empty cells (a spreadsheet program writes none for them).
        sheet.append([r, 0, "RUN", "On", None, None, "EVENT MESSAGE", "NO", "NO", "YES", None,
                      "YES", "YES", "LINE 1 OF MESSAGE %d" % r] + [None] * 85)
    book.save(path)


# The longest a run is let go on, in seconds.
LIMIT = 120

# (file, roads, how it is made)
CASES = [
    ("tags-65535x99.xlsx", ["tags", "messages"], lambda p: workbook(p, tag_rows(65535, 99))),
    ("tags-65535x99.xls", ["tags", "messages"], lambda p: xls_tags(p, 65535, 99)),
    ("cols-16384x400.xlsx", ["tags", "messages"], lambda p: workbook(p, number_rows(400, 16384))),
    ("cells-8190x1000-declared.xlsx", ["tags", "messages"],
     lambda p: workbook(p, number_rows(8190, 1000), dimension="A1:ALL8190")),
    ("cells-8190x1000.xlsx", ["tags", "messages"], lambda p: workbook(p, number_rows(8190, 1000))),
    ("rows-1m-sparse-col-a.xlsx", ["tags", "messages"],
     lambda p: workbook(p, sparse_rows(1048576))),
    ("sst-100m-empty-items.xlsx", ["tags", "messages"],
     lambda p: workbook(p, iter(['<row r="1"><c r="A1" t="s"><v>0</v></c></row>']),
                        strings=empty_items(100000000))),
    ("tags-30000.csv", ["tags"], lambda p: tag_csv(p, 30000)),
    ("messages-65000.csv", ["messages"], lambda p: message_csv(p, 65000)),
    ("big-2gib.csv", ["tags", "messages"], lambda p: big_csv(p, 2 << 30)),
    # Hostile files: a text cut by an empty CONTINUE record, cells far apart and out of order,
    # shared strings of many characters or a great many empty ones, CONTINUE records after the
    # texts, a list of sheets astray, a row of numbers ending before it begins, a sheet that
    # inflates to 1,000 MB, comma-delimited files of empty lines or of one quoted cell.
    ("sst-empty-continue.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_text_cut_by_empty_continue(p, "sst")),
    ("string-empty-continue.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_text_cut_by_empty_continue(p, "string")),
    ("far-unordered.xls", ["tags", "messages"], hostile_inputs.xls_far_unordered),
    ("z-sst-9000x32000-chars.xlsx", ["tags", "messages"],
     lambda p: hostile_inputs.xlsx_long_shared_strings(p, 9000, 32000)),
    ("z-sst-30000x32000-chars.xlsx", ["tags", "messages"],
     lambda p: hostile_inputs.xlsx_long_shared_strings(p, 30000, 32000)),
    ("x-sst-10m-empty.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_sst_many_empty(p, 10000000)),
    ("x-sst-22m-empty.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_sst_many_empty(p, 22000000)),
    ("x-sst-continue-150m.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_continue_junk(p, 150, "sst")),
    ("x-string-continue-150m.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_continue_junk(p, 150, "string")),
    ("bs-to-sheet2.xls", ["tags"], lambda p: hostile_inputs.xls_sheet_list(p, "sheet2")),
    ("bs-to-globals.xls", ["tags"], lambda p: hostile_inputs.xls_sheet_list(p, "globals")),
    ("mulrk-last-before-first.xls", ["tags"], hostile_inputs.xls_mulrk_last_before_first),
    ("z-bomb-1000m-spaces.xlsx", ["tags", "messages"],
     lambda p: hostile_inputs.xlsx_bomb(p, 1000, "spaces")),
    ("z-bomb-1000m-one-text.xlsx", ["tags", "messages"],
     lambda p: hostile_inputs.xlsx_bomb(p, 1000, "text")),
    ("messages-65000-shared-strings.xlsx", ["messages"], lambda p: message_workbook(p, 65000)),
    ("c-tags-blank-lines-1m.csv", ["tags"],
     lambda p: hostile_inputs.csv_blank_lines(p, 1000000, False)),
    ("c-tags-blank-lines-10m.csv", ["tags"],
     lambda p: hostile_inputs.csv_blank_lines(p, 10000000, False)),
    ("c-msgs-blank-lines-10m.csv", ["messages"],
     lambda p: hostile_inputs.csv_blank_lines(p, 10000000, True)),
    ("c-tags-quoted-100m-crlf.csv", ["tags"],
     lambda p: hostile_inputs.csv_quoted_line_breaks(p, 100, False)),
    ("c-msgs-quoted-100m-crlf.csv", ["messages"],
     lambda p: hostile_inputs.csv_quoted_line_breaks(p, 100, True)),
    # Files of up to 20 MB whose cost is by their rows: 10 million short rows (a tag name
    # repeated, refused after its first; a message number, which lands and lands again), rows
    # refused each (no name; no number), rows of a quoted cell over a line end, rows each of a
    # tag or message of its own, one line of 20 MB, short rows before a line of 16 MB (the
    # window of the file the reader holds ends in that line for all of them), and a sheet of just over 8 million cells
    # (.xls of 48 MB: its smallest record of numbers takes 6 bytes a cell).
    ("s-tags-10m-short-rows.csv", ["tags"],
     lambda p: hostile_inputs.csv_rows(p, TAG_HEADER, "A\n", 10000000)),
    ("s-msgs-10m-short-rows.csv", ["messages"],
     lambda p: hostile_inputs.csv_rows(p, hostile_inputs.MESSAGE_HEADER, "1\n", 10000000)),
    ("s-tags-10m-refused-rows.csv", ["tags"],
     lambda p: hostile_inputs.csv_rows(p, TAG_HEADER, ",\n", 10000000)),
    ("s-msgs-10m-refused-rows.csv", ["messages"],
     lambda p: hostile_inputs.csv_rows(p, hostile_inputs.MESSAGE_HEADER, ",\n", 10000000)),
    ("s-tags-2m-quoted-line-ends.csv", ["tags"],
     lambda p: hostile_inputs.csv_rows(p, TAG_HEADER, '"A\r\nB",X\r\n', 2000000)),
    ("s-msgs-2m-quoted-line-ends.csv", ["messages"],
     lambda p: hostile_inputs.csv_rows(p, hostile_inputs.MESSAGE_HEADER, '"1\r\n2",X\r\n',
                                       2000000)),
    ("s-tags-20mb-distinct.csv", ["tags"], lambda p: hostile_inputs.csv_numbered_rows(p, 20, False)),
    ("s-msgs-20mb-distinct.csv", ["messages"],
     lambda p: hostile_inputs.csv_numbered_rows(p, 20, True)),
    ("s-tags-one-line-20mb.csv", ["tags"], lambda p: hostile_inputs.csv_one_long_line(p, 20, False)),
    ("s-msgs-one-line-20mb.csv", ["messages"],
     lambda p: hostile_inputs.csv_one_long_line(p, 20, True)),
    ("s-tags-2m-short-rows-then-long-line.csv", ["tags"],
     lambda p: hostile_inputs.csv_rows(p, TAG_HEADER, "A\n", 2000000, "B" * (16 << 20) + "\n")),
    ("s-msgs-2m-short-rows-then-long-line.csv", ["messages"],
     lambda p: hostile_inputs.csv_rows(p, hostile_inputs.MESSAGE_HEADER, "1\n", 2000000,
                                       "2" * (16 << 20) + "\n")),
    ("s-cells-31251x256.xls", ["tags", "messages"],
     lambda p: hostile_inputs.xls_numbers(p, 31251, 256)),
]


def make(folder):
    os.makedirs(folder, exist_ok=True)
    for name, _, build in CASES:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            print("making", name, flush=True)
            build(path + ".part")
            os.replace(path + ".part", path)


def run_one(probe, road, path):
    seconds, cpu, mb, told = timed_run([probe, road, path], LIMIT)
    return seconds, cpu, mb, told[:110]


def run(folder, probe, extra):
    only = None
    if len(extra) >= 2 and extra[0] == "-k":
        only, extra = extra[1], extra[2:]
    cases = [(os.path.join(folder, name), roads) for name, roads, _ in CASES
             if only is None or only in name]
    cases += [(path, ["tags", "messages"]) for path in extra]
    print("%-34s %-9s %8s %8s %8s  %s" % ("case", "import", "seconds", "CPU s", "max MB", "told"))
    for path, roads in cases:
        for road in roads:
            seconds, cpu, mb, told = run_one(probe, road, path)
            print("%-34s %-9s %8.2f %8.2f %8d  %s" % (os.path.basename(path), road, seconds, cpu, mb,
                                                     told), flush=True)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)
