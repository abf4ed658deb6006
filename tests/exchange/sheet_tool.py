#!/usr/bin/python3
"""A second spreadsheet reader and writer for the exchange tests (python3-openpyxl).

  sheet_tool.py dump PATH   prints every cell of worksheet 1 that holds a value, one a
                            line: cell name, a tab, the value's type, a tab, the value
  sheet_tool.py write PATH  writes a small workbook whose used range starts at B3
  sheet_tool.py tags PATH   writes a tag sheet: a header row and two tags
  sheet_tool.py reorder PATH OUT  copies the package with the rows of worksheet 1 in
                            reverse order, every part stored without compression
  sheet_tool.py alter PATH OUT CHANGE  copies the package with worksheet 1 changed: "swap"
                            swaps its last two rows, "dimension=REF" names REF as the
                            sheet's dimension ("dimension=" drops the element)
  sheet_tool.py digest PATH prints the SHA-256 of every part of the package but the one
                            that holds its creation time, in the package's order
  sheet_tool.py patch PATH OUT PART FIELD VALUE  copies the package with the "size" (as
                            inflated) or the "crc" of PART declared as VALUE in its headers
  sheet_tool.py zip64 PATH OUT  copies the package in the ZIP64 form: every entry's sizes
                            and offset in the ZIP64 extra field, the directory found
                            through the ZIP64 end records
  sheet_tool.py package PATH ROWS [STRINGS]  writes a workbook by hand: ROWS is the XML
                            inside <sheetData> ("@FILE": the text of FILE), STRINGS the <si>
                            items of the shared strings
"""
import datetime
import hashlib
import re
import sys
import zipfile

import openpyxl


def dump(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            kind = type(value).__name__
            if isinstance(value, float) and value.is_integer():
                value = int(value)
            sys.stdout.buffer.write(f"{cell.coordinate}\t{kind}\t{value}\n".encode("utf-8"))


def write(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet["B3"] = "TANK"
    sheet["C3"] = 12.4
    sheet["D3"] = True
    sheet["E3"] = datetime.datetime(2024, 5, 17, 8, 30)
    sheet["B4"] = "Caf\u00e9, \"quoted\""
    sheet["C4"] = 7
    book.save(path)


def tags(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["TAG NAME", "TAG DATATYPE", "ADDRESS/EXP", "# OF CHARACTERS",
                  "INITIAL VALUE", "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"])
    sheet.append(["level", "SIGNED_INT_16", None, None, 12, "yes", "INTERNAL", None])
    sheet.append(["greeting", "ASCII_STRING", None, 10, "HI", "NO", "INTERNAL", None])
    book.save(path)


def digest(path):
    sha = hashlib.sha256()
    with zipfile.ZipFile(path) as package:
        for name in package.namelist():
            if name == "docProps/core.xml":
                continue
            sha.update(name.encode("utf-8") + b"\0")
            with package.open(name) as part:
                for piece in iter(lambda: part.read(1 << 20), b""):
                    sha.update(piece)
    print(sha.hexdigest())


def reorder(path):
    with zipfile.ZipFile(path) as package, zipfile.ZipFile(sys.argv[3], "w") as out:
        for name in package.namelist():
            data = package.read(name)
            if name == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                rows = re.findall(r"<row\b.*?</row>", text, re.S)
                start = text.index(rows[0])
                end = text.index(rows[-1]) + len(rows[-1])
                data = (text[:start] + "".join(reversed(rows)) + text[end:]).encode("utf-8")
            out.writestr(name, data, zipfile.ZIP_STORED)


def alter(path):
    change = sys.argv[4]
    with zipfile.ZipFile(path) as package, zipfile.ZipFile(sys.argv[3], "w") as out:
        for name in package.namelist():
            data = package.read(name)
            if name == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                if change == "swap":
                    rows = re.findall(r"<row\b.*?</row>", text, re.S)
                    start = text.index(rows[-2])
                    end = text.index(rows[-1]) + len(rows[-1])
                    text = text[:start] + rows[-1] + rows[-2] + text[end:]
                else:
                    ref = change[len("dimension="):]
                    text = re.sub(r"<dimension [^>]*/>",
                                  '<dimension ref="%s"/>' % ref if ref else "", text)
                data = text.encode("utf-8")
            out.writestr(name, data, zipfile.ZIP_DEFLATED)


def package(path):
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    strings = sys.argv[4] if len(sys.argv) > 4 else None
    parts = {
        "_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
        'relationships"><Relationship Id="rId1" Type="%s/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml": '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" '
        'sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel),
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/'
        'package/2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" '
        'Target="worksheets/sheet1.xml"/>%s</Relationships>'
        % (rel, '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
           % rel if strings is not None else ""),
        "xl/worksheets/sheet1.xml": '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
        % (main, open(sys.argv[3][1:], encoding="utf-8").read() if sys.argv[3].startswith("@")
           else sys.argv[3]),
    }
    if strings is not None:
        parts["xl/sharedStrings.xml"] = '<sst xmlns="%s">%s</sst>' % (main, strings)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name, text in parts.items():
            out.writestr(name, text.encode("utf-8"))


def patch(path):
    out, part, field, value = sys.argv[3], sys.argv[4].encode("utf-8"), sys.argv[5], int(sys.argv[6])
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as package:
        info = package.getinfo(part.decode("utf-8"))
    local = info.header_offset
    central = data.find(b"PK\x01\x02")
    while central >= 0:
        length = int.from_bytes(data[central + 28:central + 30], "little")
        if data[central + 46:central + 46 + length] == part:
            break
        central = data.find(b"PK\x01\x02", central + 4)
    at_local, at_central = (22, 24) if field == "size" else (14, 16)
    data[local + at_local:local + at_local + 4] = value.to_bytes(4, "little")
    data[central + at_central:central + at_central + 4] = value.to_bytes(4, "little")
    open(out, "wb").write(bytes(data))


def zip64(path):
    data = open(path, "rb").read()
    u16 = lambda at: int.from_bytes(data[at:at + 2], "little")
    u32 = lambda at: int.from_bytes(data[at:at + 4], "little")
    end = data.rfind(b"PK\x05\x06")
    count, offset = u16(end + 10), u32(end + 16)
    directory = bytearray()
    p = offset
    for _ in range(count):
        name, extra, comment = u16(p + 28), u16(p + 30), u16(p + 32)
        head = bytearray(data[p:p + 46])
        wide = b"".join(v.to_bytes(8, "little") for v in (u32(p + 24), u32(p + 20), u32(p + 42)))
        head[20:28] = b"\xff" * 8
        head[42:46] = b"\xff" * 4
        head[30:32] = (extra + 4 + len(wide)).to_bytes(2, "little")
        directory += (head + data[p + 46:p + 46 + name] + (1).to_bytes(2, "little") +
                      len(wide).to_bytes(2, "little") + wide +
                      data[p + 46 + name:p + 46 + name + extra + comment])
        p += 46 + name + extra + comment
    out = bytearray(data[:offset]) + directory
    end64 = len(out)
    out += (b"PK\x06\x06" + (44).to_bytes(8, "little") + (45).to_bytes(2, "little") * 2 +
            bytes(8) + count.to_bytes(8, "little") * 2 + len(directory).to_bytes(8, "little") +
            offset.to_bytes(8, "little"))
    out += b"PK\x06\x07" + bytes(4) + end64.to_bytes(8, "little") + (1).to_bytes(4, "little")
    out += b"PK\x05\x06" + bytes(4) + b"\xff" * 4 + b"\xff" * 8 + bytes(2)
    open(sys.argv[3], "wb").write(bytes(out))


{"dump": dump, "package": package, "patch": patch, "zip64": zip64, "write": write, "tags": tags, "digest": digest, "reorder": reorder,
 "alter": alter}[sys.argv[1]](sys.argv[2])
