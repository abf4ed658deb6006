"""Workbooks and comma-delimited files that a writer of our own puts together piece by piece, so
that every length, offset, record split and zip size can be what a hostile file makes it:
.xls workbook streams of BIFF8 records in a compound document (512-byte sectors, DIFAT when
needed), .xlsx archives whose parts are deflated as they are written, and comma-delimited
files of many lines. import_bounds.py makes its inputs with them."""
import os
import struct
import zlib

MB = 1 << 20
TAG_HEADER = ["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS", "INITIAL VALUE",
              "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"]
# The header of the message table, as an export writes it.
MESSAGE_HEADER = (["Message Number", "Revision Number", "Monitored Tagname", "Display Condition",
                   "Low Value", "High value", "Message Type", "Log", "Print",
                   "Send Message to Slave", "Marquee or Marquee Group Name",
                   "Match frame/line settings for active/inactive message", "Allow Inactive Text"] +
                  [side + " " + item for side in ("AM", "IAM") for item in (
                      "Text", "Includes Frame Info", "Vantor Frame Upper Row",
                      "Vantor Frame Lower Row", "Clear Display", "Center Message", "Blinks",
                      "Enable Scrolling", "Scroll Upwards", "Scroll Top Line", "Scroll Bottom Line",
                      "Scroll Left", "Scroll Line", "Scroll Rate", "Scroll Repeats")] +
                  ["%s Embedded Tag%d %s" % (side, k, item) for side in ("Active", "InActive")
                   for k in range(1, 5) for item in (
                       "Name", "ON text", "Off Text", "Display Format", "Number of Digits",
                       "Number of fractional digits", "padding (NUM_FILL)")])

# ---------------------------------------------------------------- compound document
ENDOFCHAIN, FATSECT, DIFSECT, FREESECT, NOSTREAM = (0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC,
                                                    0xFFFFFFFF, 0xFFFFFFFF)


def compound_document(path, pieces, name="Workbook"):
    """Writes the stream made of `pieces` (bytes) as the one stream `name` of a compound
    document: the stream's sectors first, then the FAT, the DIFAT and the directory."""
    size = sum(len(p) for p in pieces)
    if size < 4096:  # a smaller stream would go to the mini stream
        pieces = list(pieces) + [b"\0" * (4096 - size)]
        size = 4096
    n = (size + 511) // 512
    f = 1
    while True:
        d = max(0, (f - 109 + 126) // 127)
        if n + f + d + 1 <= f * 128:
            break
        f += 1
    fat_start, dif_start, dir_sec = n, n + f, n + f + d
    fat = [FREESECT] * (f * 128)
    for i in range(n):
        fat[i] = i + 1 if i + 1 < n else ENDOFCHAIN
    for i in range(f):
        fat[fat_start + i] = FATSECT
    for i in range(d):
        fat[dif_start + i] = DIFSECT
    fat[dir_sec] = ENDOFCHAIN
    fat_ids = [fat_start + i for i in range(f)]
    head = bytearray(512)
    head[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
    struct.pack_into("<HHHHH", head, 24, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIIII", head, 40, 0, f, dir_sec, 0, 0x1000, ENDOFCHAIN, 0,
                     dif_start if d else ENDOFCHAIN, d)
    for i in range(109):
        struct.pack_into("<I", head, 76 + 4 * i, fat_ids[i] if i < f else FREESECT)
    difat = bytearray()
    rest = fat_ids[109:]
    for k in range(d):
        chunk = rest[k * 127:(k + 1) * 127]
        chunk += [FREESECT] * (127 - len(chunk))
        difat += struct.pack("<128I", *(chunk + [dif_start + k + 1 if k + 1 < d else ENDOFCHAIN]))

    def entry(entry_name, kind, child, start, entry_size):
        e = bytearray(128)
        u = entry_name.encode("utf-16-le") + b"\0\0"
        e[0:len(u)] = u
        struct.pack_into("<HBB", e, 64, len(u), kind, 1)
        struct.pack_into("<III", e, 68, NOSTREAM, NOSTREAM, child)
        struct.pack_into("<IQ", e, 116, start, entry_size)
        return e
    directory = entry("Root Entry", 5, 1, ENDOFCHAIN, 0) + entry(name, 2, NOSTREAM, 0, size)
    with open(path, "wb") as out:
        out.write(head)
        for p in pieces:
            out.write(p)
        out.write(b"\0" * (n * 512 - size))
        out.write(struct.pack("<%dI" % len(fat), *fat))
        out.write(difat)
        out.write(directory + b"\0" * (512 - len(directory)))


# ---------------------------------------------------------------- BIFF8 records
def rec(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def text(s):
    """A BIFF8 text of 8-bit characters: its count (2), flags (1), the characters."""
    b = s.encode("latin-1")
    return struct.pack("<HB", len(s), 0) + b


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


EOF = rec(0x000A)


def label_sst(row, column, index):
    return rec(0x00FD, struct.pack("<HHHI", row, column, 15, index))


def number(row, column, value):
    return rec(0x0203, struct.pack("<HHHd", row, column, 15, value))


def text_formula(row, column):
    """A formula whose stored result is a text, held by the STRING record after it."""
    return rec(0x0006, struct.pack("<HHH", row, column, 15) + b"\0" * 6 + b"\xff\xff" +
               struct.pack("<HI", 0, 0) + b"\0\0")


def xls_book(globals_records, sheets, offsets=None):
    """A workbook stream (a list of pieces): the globals, a BOUNDSHEET for each sheet, then the
    sheets' substreams; `offsets(real)` may replace the offsets the BOUNDSHEETs give."""
    def boundsheet(at, k):
        nm = ("Sheet%d" % (k + 1)).encode()
        return rec(0x0085, struct.pack("<IBBBB", at, 0, 0, len(nm), 0) + nm)
    glob = [bof(5), rec(0x0042, struct.pack("<H", 1200))] + list(globals_records)
    at = sum(len(p) for p in glob) + sum(len(boundsheet(0, k)) for k in range(len(sheets))) + len(EOF)
    real = []
    subs = []
    for s in sheets:
        real.append(at)
        sub = [bof(0x10)] + list(s) + [EOF]
        subs += sub
        at += sum(len(p) for p in sub)
    offs = offsets(real) if offsets else real
    return glob + [boundsheet(o, k) for k, o in enumerate(offs)] + [EOF] + subs


def tag_sheet_sst():
    """A tag sheet of three tags whose texts are shared strings: (strings, cell records)."""
    strings, cells = [], []

    def s(t):
        if t not in strings:
            strings.append(t)
        return strings.index(t)
    for c, h in enumerate(TAG_HEADER):
        cells.append(label_sst(0, c, s(h)))
    for k, name in enumerate(["T_1", "T_2", "T_3"]):
        r = k + 1
        cells += [label_sst(r, 0, s(name)), label_sst(r, 1, s("UNSIGNED_INT_16")),
                  label_sst(r, 4, s(str(r))), label_sst(r, 5, s("NO")),
                  label_sst(r, 6, s("INTERNAL"))]
    return strings, cells


def xls_sst_many_empty(path, count):
    """A shared-string table of `count` strings, all but the sheet's empty, in CONTINUE
    records of whole strings."""
    strings, cells = tag_sheet_sst()
    sst = rec(0x00FC, struct.pack("<II", count, count) + b"".join(text(s) for s in strings))
    per = 8223 // 3
    full, rest = divmod(count - len(strings), per)
    blob = rec(0x003C, text("") * per)

    def sst_pieces():
        yield sst
        for _ in range(full):
            yield blob
        if rest:
            yield rec(0x003C, text("") * rest)
    compound_document(path, xls_book(list(sst_pieces()), [cells]))


def xls_continue_junk(path, megabytes, after):
    """The tag sheet, then `megabytes` MB of CONTINUE records after its shared strings
    (after == "sst") or after a formula's text result (after == "string")."""
    junk = rec(0x003C, b"\xff" * 8224)
    count = megabytes * MB // len(junk)
    strings, cells = tag_sheet_sst()
    if after == "sst":
        sst = rec(0x00FC, struct.pack("<II", len(strings), len(strings)) +
                  b"".join(text(s) for s in strings))
        compound_document(path, xls_book([sst] + [junk] * count, [cells]))
    else:
        sst = rec(0x00FC, struct.pack("<II", len(strings), len(strings)) +
                  b"".join(text(s) for s in strings))
        formula = [text_formula(3, 4), rec(0x0207, text("HELLO"))] + [junk] * count
        compound_document(path, xls_book([sst], [cells + formula]))


def xls_text_cut_by_empty_continue(path, where):
    """A text that declares 2,000 characters and holds 15, cut by an empty CONTINUE record
    and another after it: a shared string (where == "sst") or a formula's text result."""
    declared = struct.pack("<HB", 2000, 0)
    pieces = [rec(0x003C, b""), rec(0x003C, b"\0" + b"B" * 10)]
    if where == "sst":
        sst = rec(0x00FC, struct.pack("<II", 1, 1) + declared + b"AAAAA")
        compound_document(path, xls_book([sst] + pieces, [[label_sst(0, 0, 0)]]))
    else:
        compound_document(path, xls_book([], [[text_formula(0, 0), rec(0x0207, declared + b"CCCCC")] +
                                              pieces]))


def xls_far_unordered(path):
    compound_document(path, xls_book([], [[number(121, 65000, 1), number(0, 0, 2)]]))


def xls_sheet_list(path, how):
    """Two sheets whose list points the first at the second ("sheet2") or at the globals."""
    sheets = [[number(0, 0, 1), number(1, 0, 2)], [number(0, 0, 99)]]
    offsets = (lambda o: [o[1], o[1]]) if how == "sheet2" else (lambda o: [0, o[1]])
    compound_document(path, xls_book([], sheets, offsets))


def xls_mulrk_last_before_first(path):
    mulrk = rec(0x00BD, struct.pack("<HHHIHIH", 0, 5, 15, (7 << 2) | 2, 15, (8 << 2) | 2, 0))
    compound_document(path, xls_book([], [[mulrk]]))


# ---------------------------------------------------------------- .xlsx
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


class RawZip:
    """A zip written entry by entry, each entry's data deflated as its pieces come."""

    def __init__(self, path):
        self.f = open(path, "wb")
        self.central = b""
        self.count = 0

    def add(self, name, pieces):
        if isinstance(pieces, (bytes, str)):
            pieces = [pieces]
        nm = name.encode()
        at = self.f.tell()
        self.f.write(b"\0" * (30 + len(nm)))
        comp = zlib.compressobj(6, zlib.DEFLATED, -15)
        crc = usize = csize = 0
        for p in pieces:
            if isinstance(p, str):
                p = p.encode()
            crc = zlib.crc32(p, crc)
            usize += len(p)
            c = comp.compress(p)
            csize += len(c)
            self.f.write(c)
        c = comp.flush()
        csize += len(c)
        self.f.write(c)
        end = self.f.tell()
        self.f.seek(at)
        self.f.write(struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0, crc, csize, usize,
                                 len(nm), 0) + nm)
        self.f.seek(end)
        self.central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, 0, crc,
                                    csize, usize, len(nm), 0, 0, 0, 0, 0, at) + nm
        self.count += 1

    def close(self):
        cd = self.f.tell()
        self.f.write(self.central)
        self.f.write(struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, self.count, self.count,
                                 len(self.central), cd, 0))
        self.f.close()


def xlsx(path, sheet_pieces, sst_pieces=None):
    z = RawZip(path)
    z.add("[Content_Types].xml",
          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
          '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
          'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>')
    z.add("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
          'officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
    z.add("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet1" '
          'sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
    z.add("xl/_rels/workbook.xml.rels",
          '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
          'Target="worksheets/sheet1.xml"/>%s</Relationships>'
          % (PKG, REL, ('<Relationship Id="rId2" Type="%s/sharedStrings" '
                        'Target="sharedStrings.xml"/>' % REL) if sst_pieces is not None else ""))
    z.add("xl/worksheets/sheet1.xml", sheet_pieces)
    if sst_pieces is not None:
        z.add("xl/sharedStrings.xml", sst_pieces)
    z.close()


def inline(ref, t):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, t)


def column_name(c):
    name = ""
    while c:
        c, r = divmod(c - 1, 26)
        name = chr(65 + r) + name
    return name


def tag_rows_xml(first):
    out = '<row r="%d">%s</row>' % (first, "".join(inline("%s%d" % (column_name(c + 1), first), h)
                                                     for c, h in enumerate(TAG_HEADER)))
    for k, name in enumerate(["T_1", "T_2", "T_3"]):
        r = first + 1 + k
        out += '<row r="%d">%s%s<c r="E%d"><v>%d</v></c>%s%s</row>' % (
            r, inline("A%d" % r, name), inline("B%d" % r, "UNSIGNED_INT_16"), r, k + 1,
            inline("F%d" % r, "NO"), inline("G%d" % r, "INTERNAL"))
    return out


def sheet(body):
    yield '<worksheet xmlns="%s"><sheetData>' % MAIN
    for p in body:
        yield p
    yield "</sheetData></worksheet>"


def xlsx_long_shared_strings(path, count, characters):
    """Shared strings of `count` items of `characters` letters each, the sheet using one."""
    def items():
        yield '<sst xmlns="%s">' % MAIN
        item = ("<si><t>" + "A" * characters + "</t></si>").encode()
        for _ in range(count):
            yield item
        yield "</sst>"
    xlsx(path, sheet(['<row r="1"><c r="A1" t="s"><v>0</v></c></row>' + tag_rows_xml(2)]), items())


def xlsx_bomb(path, megabytes, how):
    """A sheet that inflates to `megabytes` MB: spaces before its rows (how == "spaces") or one
    text cell of that many letters."""
    chunk = b" " * (4 * MB) if how == "spaces" else b"A" * (4 * MB)

    def body():
        if how == "spaces":
            for _ in range(megabytes // 4):
                yield chunk
            yield tag_rows_xml(1)
        else:
            yield '<row r="1">%s</row>' % "".join(inline("%s1" % column_name(c + 1), h)
                                                  for c, h in enumerate(TAG_HEADER))
            yield '<row r="2"><c r="A2" t="inlineStr"><is><t>'
            for _ in range(megabytes // 4):
                yield chunk
            yield '</t></is></c></row>'
    xlsx(path, sheet(body()))


# ---------------------------------------------------------------- comma-delimited
TAG_ROWS = ['"T_BEFORE",UNSIGNED_INT_16,,,1,NO,INTERNAL,', '"T_AFTER",UNSIGNED_INT_16,,,2,NO,INTERNAL,']
MESSAGE_ROWS = ['1,0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,,YES,YES,"BEFORE"' + "," * 85,
                '3,0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,,YES,YES,"AFTER"' + "," * 85]


def csv_blank_lines(path, lines, messages):
    header, good = (MESSAGE_HEADER, MESSAGE_ROWS) if messages else (TAG_HEADER, TAG_ROWS)
    with open(path, "w", newline="") as out:
        out.write(",".join(header) + "\r\n" + good[0] + "\r\n")
        chunk = "\r\n" * 100000
        for _ in range(lines // 100000):
            out.write(chunk)
        out.write(good[1] + "\r\n")


def csv_quoted_line_breaks(path, megabytes, messages):
    """A quoted cell of `megabytes` MB of short lines between a row before and a row after."""
    header, good = (MESSAGE_HEADER, MESSAGE_ROWS) if messages else (TAG_HEADER, TAG_ROWS)
    with open(path, "w", newline="") as out:
        out.write(",".join(header) + "\r\n" + good[0] + "\r\n" + '"')
        chunk = "A\r\n" * (MB // 3)
        for _ in range(megabytes * MB // len(chunk)):
            out.write(chunk)
        out.write('"' + "," * (len(header) - 1) + "\r\n" + good[1] + "\r\n")


def csv_rows(path, header, row, count, after=""):
    """The header, then `count` times the same `row` (its line end included), then `after`."""
    with open(path, "w", newline="") as out:
        out.write(",".join(header) + "\r\n")
        chunk = row * 100000
        for _ in range(count // 100000):
            out.write(chunk)
        out.write(row * (count % 100000) + after)


def csv_one_long_line(path, megabytes, messages):
    """The header, a row before, one line of `megabytes` MB of letters, and a row after."""
    header, good = (MESSAGE_HEADER, MESSAGE_ROWS) if messages else (TAG_HEADER, TAG_ROWS)
    with open(path, "w", newline="") as out:
        out.write(",".join(header) + "\r\n" + good[0] + "\r\n")
        chunk = "A" * MB
        for _ in range(megabytes):
            out.write(chunk)
        out.write("\r\n" + good[1] + "\r\n")


def csv_numbered_rows(path, megabytes, messages):
    """Rows each of its own number up to `megabytes` MB: tags of distinct names (the tag table
    fills at its 30,000th and refuses the rest), or messages that name a trigger tag an empty
    project does not hold (each refused)."""
    header = MESSAGE_HEADER if messages else TAG_HEADER
    with open(path, "w", newline="") as out:
        out.write(",".join(header) + "\r\n")
        r = 0
        while out.tell() + 600000 < megabytes * MB:
            lines = []
            for k in range(r + 1, r + 10001):
                lines.append('%d,0,RUN,On,,,EVENT MESSAGE,NO,NO,YES,,YES,YES,"LINE %d"%s\r\n'
                             % (k, k, "," * 85) if messages else
                             '"T_%d",UNSIGNED_INT_16,, ,%d,NO,INTERNAL,\r\n' % (k, k % 1000))
            r += 10000
            out.write("".join(lines))


def xls_numbers(path, rows, columns):
    """A sheet of `rows` rows of `columns` numbers (a MULRK record each), no DIMENSIONS record:
    its size is only reached, cell by cell."""
    def cells():
        for r in range(rows):
            yield rec(0x00BD, struct.pack("<HH", r, 0) +
                      struct.pack("<HI", 15, (r << 2) | 2) * columns +
                      struct.pack("<H", columns - 1))
    compound_document(path, xls_book([], [cells()]))
