#!/usr/bin/python3
"""Makes tests/exchange/data/number-formats.tsv: the text a spreadsheet program shows for a
number in a number format, for thousands of (format code, number, date system) cases. The
import's renderer (app/exchange/SheetNumberFormat.cpp) is held to this table by
NumberFormatTableTest, which walks every row through an .xlsx and an .xls workbook.

Run by hand, never by the build or CI (which need no spreadsheet program):

    apt-get install libreoffice-calc-nogui python3-uno
    /usr/bin/python3 tests/exchange/make_format_table.py            # writes the table
    /usr/bin/python3 tests/exchange/make_format_table.py OUT.tsv    # or elsewhere
    /usr/bin/python3 tests/exchange/make_format_table.py --judge TABLE  # the last two columns again

It starts LibreOffice headless, and for each case sets a cell's number format (the code read in
the en-US locale, as a workbook's codes are written) and value, with the document's null date
of the case's date system, and takes the cell's shown text: the sheet of cases is saved as text
with its cells as shown (as XCell.getString gives them, thousands at a time). The codes are the
built-in formats and codes generated over the whole grammar with a fixed seed, so the table is
the same on every run of the same program.

Columns: family, code, number (shortest round-trip text), system (1900 or 1904), shown (what
LibreOffice shows; "" where it does not read the code), expected ("show": a text column takes
exactly `shown`; "refuse": the import refuses the cell naming it), reason (why a row is refused,
for the places where LibreOffice and the workbook writer's own spreadsheet program are known to
show different texts, or where LibreOffice does not read the code).
"""

import math
import os
import random
import subprocess
import sys
import tempfile
import time

import uno  # noqa: F401  (python3-uno)
from com.sun.star.beans import PropertyValue  # noqa: E402
from com.sun.star.lang import Locale  # noqa: E402
from com.sun.star.util import Date as UnoDate  # noqa: E402

SEED = 98
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "number-formats.tsv")

# The built-in formats of the workbook formats as an English spreadsheet program writes them
# (ids 27-36 and 50-58, the East Asian ones, are given the codes of their Japanese form: the
# import refuses those cells, whatever the table shows).
BUILT_IN = {
    0: "General", 1: "0", 2: "0.00", 3: "#,##0", 4: "#,##0.00",
    5: '"$"#,##0_);("$"#,##0)', 6: '"$"#,##0_);[Red]("$"#,##0)',
    7: '"$"#,##0.00_);("$"#,##0.00)', 8: '"$"#,##0.00_);[Red]("$"#,##0.00)',
    9: "0%", 10: "0.00%", 11: "0.00E+00", 12: "# ?/?", 13: "# ??/??",
    14: "m/d/yyyy", 15: "d-mmm-yy", 16: "d-mmm", 17: "mmm-yy", 18: "h:mm AM/PM",
    19: "h:mm:ss AM/PM", 20: "h:mm", 21: "h:mm:ss", 22: "m/d/yyyy h:mm",
    37: "#,##0_);(#,##0)", 38: "#,##0_);[Red](#,##0)", 39: "#,##0.00_);(#,##0.00)",
    40: "#,##0.00_);[Red](#,##0.00)",
    41: '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
    42: '_("$"* #,##0_);_("$"* \\(#,##0\\);_("$"* "-"_);_(@_)',
    43: '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)',
    44: '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)',
    45: "mm:ss", 46: "[h]:mm:ss", 47: "mm:ss.0", 48: "##0.0E+0", 49: "@",
}

NUMBERS = [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1234.5678, -1234.5678, 1234567.891, -1234567.891,
           0.001, -0.001, 0.004, -0.004, 0.0049, 0.005, -0.4, 0.125, 1.005, 2.675, 12.345,
           999.9999, 9.99999, 99999.5, 1e-10, 1e-7, 1.5e-5, 123456789012.0, 1e15, 1.2345e16,
           1e17, 1e20, 1e21, 1.5e21, 1e100, -1e100, 1.7976931348623157e308, -1.7976931348623157e308,
           2.2250738585072014e-308, 5e-324, 4.9e-324, 1e307, 3.14159265358979, 100.0, 1000.0,
           65535.0, 2147483647.0, 9007199254740993.0, 0.1 + 0.2, 1 / 3.0, 2 / 3.0, 7.0, 42.0]
SERIALS = [0.0, 0.25, 0.5, 0.75, 0.999, 0.99999, 0.999999, 1.0, 1.5, 2.0, 7.0, 31.0, 59.0, 60.0,
           60.5, 61.0, 62.0, 366.0, 1462.0, 36526.0, 36526.999994, 36526.9999942,
           45366.3541666667, 45366.5000069, 45366.99999, 45292.0, 45657.75, 2958465.0,
           2958465.999, 2958466.0, 3000000.0, -1.0, -0.5, 0.5000069, 0.0000058, 0.0000057,
           0.00000579, 1.00001157, 44000.123456789, 25569.0, 10000.0, 1.25, 12.5, 100.999]

LITERALS = ['"kg"', '" kg"', '"Ω"', '"€"', '"£"', '"ü"', '"日本"', '"é"', '"x"', '\\-', '\\ ',
            '"("', '" "', '"—"', '"ÿ"', '"Ä"', '"₹"', '"%"', '"E+"', '"0"', '"?"', '"#"', '"."']
COLOURS = ["[Red]", "[Blue]", "[Color10]", "[GREEN]", "[black]"]
LOCALES = ["[$-407]", "[$-40C]", "[$-410]", "[$-409]", "[$-809]", "[$€-407]", "[$$-409]",
           "[$₹-4009]", "[$Kč-405]", "[$£-809]", "[$-F800]", "[$-F400]", "[$USD]", "[$€-2]"]
PADS = ["_)", "_(", "_-", "_€", "_£", "_ ", "_x", "_–", "_日"]
FILLS = ["* ", "*-", "*x", "*–", "*€", "*日", "*0"]
CONDITIONS = ["[<0]", "[<=-1]", "[>100]", "[>=1000]", "[=0]", "[<>0]", "[<1]", "[>-5]"]


def number_body(r):
    """A number section body: placeholders, grouping, scaling, percent, scientific."""
    whole = r.choice(["0", "#", "?", "00", "##0", "#,##0", "#,#0", "0,000", "###,###",
                      "#,##0,", "0,,", "#,##0,,", "000000", "#", "?,???", "0,0,0"])
    frac = r.choice(["", "", ".", ".0", ".00", ".000", ".##", ".0#", ".??", ".?0",
                     ".000000000000000", ".0000000000000000000000"])
    body = whole + frac
    kind = r.random()
    if kind < 0.15:
        body += r.choice(["%", "%%", " %", "%%%"])
    elif kind < 0.3:
        body = r.choice(["0", "0.0", "0.00", "#", "##0.0", "#.##", "00.0", "###", "?.??",
                         "0.000000000000000"]) + r.choice(["E+00", "E-00", "E+0", "e+0", "E+000",
                                                           "E-0", "E+#", "E+?"])
    elif kind < 0.35:
        body = r.choice(["0", "#", "0.0"]) + r.choice([",", ",,", ",,,", ",,,,,,"])
    return body


def decorate(r, body, text_ok=True):
    parts = []
    if r.random() < 0.15:
        parts.append(r.choice(COLOURS))
    if r.random() < 0.15:
        parts.append(r.choice(LOCALES))
    if r.random() < 0.3:
        parts.append(r.choice(LITERALS + PADS + FILLS))
    parts.append(body)
    if r.random() < 0.4:
        parts.append(r.choice(LITERALS + PADS + FILLS))
    return "".join(parts)


def number_code(r):
    n = r.random()
    if n < 0.55:
        return decorate(r, number_body(r))
    if n < 0.8:
        return decorate(r, number_body(r)) + ";" + decorate(r, number_body(r))
    third = r.choice(['"-"', '"zero"', "0", '"-"??', "General", "", "@"])
    code = decorate(r, number_body(r)) + ";" + decorate(r, number_body(r)) + ";" + third
    if r.random() < 0.5:
        code += ";" + r.choice(["@", '"x"@', '@" y"', "_(@_)", "General"])
    return code


def date_body(r):
    pick = r.random()
    if pick < 0.35:
        return r.choice(["m/d/yyyy", "d-mmm-yy", "d-mmm", "mmm-yy", "yyyy-mm-dd", "dd/mm/yy",
                         "dddd", "ddd", "dddd, mmmm d, yyyy", "mmmmm", "mmmm", "mmm d", "yy",
                         "yyyy", "d", "dd", "m", "mm", "dddd d. mmmm yyyy", "yyyy\\-mm\\-dd",
                         "dd.mm.yyyy", "d/m/yy h:mm", "m/d/yyyy h:mm", "yyyy-mm-dd hh:mm:ss",
                         "mmm d, yyyy h:mm AM/PM", "ddd h:mm"])
    if pick < 0.75:
        return r.choice(["h:mm", "h:mm:ss", "hh:mm", "hh:mm:ss", "h:mm AM/PM", "h:mm:ss AM/PM",
                         "h AM/PM", "h:mm a/p", "h:mm A/P", "hh:mm am/pm", "mm:ss", "mm:ss.0",
                         "ss.00", "hh:mm:ss.00", "h:mm:ss.000", "[h]:mm:ss", "[h]:mm",
                         "[hh]:mm:ss", "[m]:ss", "[mm]:ss", "[s]", "[ss].00", "[h]:mm:ss.0",
                         "s", "h", "m:s", "h:m:s", "hh\"h\"mm", "h:mm:ss\\ AM/PM"])
    return r.choice(["[$-407]dddd, d. mmmm yyyy", "[$-40C]dddd d mmmm yyyy", "[$-410]mmmm",
                     "[$-409]dddd", "[$-809]d mmmm yyyy", "[$-F800]dddd, mmmm dd, yyyy",
                     "[$-F400]h:mm:ss AM/PM", "[$-407]ddd", "[$-410]h:mm AM/PM",
                     "[Red]m/d/yyyy", "m/d/yyyy;@", "[h]:mm:ss;@", "m/d/yyyy\" Uhr\"",
                     "\"Datum: \"d.m.yyyy", "d/m/yyyy\\ h:mm", "yyyy\"年\"m\"月\"d\"日\"",
                     "[<1]h:mm;m/d/yyyy", "mm/dd/yyyy*-", "m/d/yyyy_)", "e", "ge", "b1",
                     "[$-ja-JP]ggge\"年\"m\"月\"d\"日\"", "[DBNum1]m/d"])


def condition_code(r):
    shape = r.random()
    a = r.choice(CONDITIONS)
    if shape < 0.4:
        return a + r.choice(['"neg"', '"minus "0', "0.0", '"big "#,##0', "0"]) + ";" + \
            r.choice(["0", "0.00", '"other"', "#,##0"])
    if shape < 0.8:
        b = r.choice(CONDITIONS)
        return a + r.choice(['"A"0', "0.0", '"one"']) + ";" + b + r.choice(['"B"0', "#"]) + \
            ";" + r.choice(['"C"0', "0.00", "General"])
    return a + r.choice(["0", '"x"']) + ";" + r.choice(["0", '"y"']) + ";" + r.choice(["0", '"z"'])


def fraction_code(r):
    return r.choice(["# ?/?", "# ??/??", "?/?", "# ?/8", "0/4", "# ?/100"])


def text_code(r):
    return r.choice(["@", '"x"@', '@" kg"', '0;-0;0;"x"@', '0.00;@', '"t: "@', "@;@",
                     '0;0;0;@"!"', "_(@_)", '"x";"y";"z";"w"'])


def general_code(r):
    return r.choice(["General", "general", "GENERAL", "General;General", "General;-General",
                     '"x"General', 'General" kg"', "[Red]General", "General;[Red]-General",
                     "General;;", ";;;", "0;;", ";0", "General;(General)"])


def codes():
    r = random.Random(SEED)
    out = []
    for id_, code in BUILT_IN.items():
        out.append(("builtin-%d" % id_, code))
    for _ in range(700):
        out.append(("number", number_code(r)))
    for _ in range(240):
        out.append(("date", date_body(r)))
    for _ in range(130):
        out.append(("condition", condition_code(r)))
    for _ in range(10):
        out.append(("fraction", fraction_code(r)))
    for _ in range(30):
        out.append(("text", text_code(r)))
    for _ in range(30):
        out.append(("general", general_code(r)))
    # The issue's own cases.
    for code in ['0 "Ω"', '[$₹-4009]#,##0', '[$Kč-405]0',
                 '_-* #,##0.00 _€_-;-* #,##0.00 _€_-;_-* "-"?? _€_-;_-@_-', '#,##0.00 _€',
                 '0_£', '0*–', '[<0]"neg";0', '[<=-1]"minus "0;0', "[h]:mm:ss", "hh:mm:ss.00",
                 "h:mm a/p", '"x"@', "#E+0", "0.00", "0", "#,##0_);(#,##0)", "#,##0",
                 "yyyy-mm-dd", "dddd", "[$-407]dddd, d. mmmm yyyy", "#,##0.00 [$€-407]"]:
        out.append(("issue", code))
    seen, unique = set(), []
    for family, code in out:
        if "\t" in code or "\n" in code or (family, code) in seen:
            continue
        seen.add((family, code))
        unique.append((family, code))
    return unique


def numbers_for(family, r):
    if family == "date" or (family.startswith("builtin-") and 14 <= int(family[8:]) <= 22) or \
            family in ("builtin-45", "builtin-46", "builtin-47"):
        return SERIALS
    picks = list(NUMBERS)
    for _ in range(6):
        picks.append(round(r.uniform(-1e6, 1e6), r.randint(0, 6)))
    return picks


def start_office():
    profile = tempfile.mkdtemp(prefix="lo-profile-")
    pipe = "lumicade_format_table_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
         "-env:UserInstallation=file://" + profile,
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(120):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, ctx
        except Exception:
            time.sleep(0.5)
    raise SystemExit("LibreOffice did not start")


def shortest(x):
    return repr(float(x))


# Where LibreOffice and the workbook writer's own spreadsheet program are known to show
# different texts, the row is one the import refuses; the reason says which difference.
DATE_LETTERS = set("ymdhsYMDHS")


def plain_letters(code, bracket):
    """The characters of a code outside quotes and escapes, lower case; a bracket gives what
    `bracket(inside, closed)` makes of its text (lower case; to the code's end where it is not
    closed)."""
    plain, quoted, i = [], False, 0
    while i < len(code):
        c = code[i]
        if c == '"':
            quoted = not quoted
        elif c == "\\" and not quoted:
            i += 1
        elif c == "[" and not quoted:
            end = code.find("]", i)
            plain.append(bracket(code[i + 1:end if end > 0 else len(code)].lower(), end > 0))
            i = len(code) if end < 0 else end
        elif not quoted:
            plain.append(c.lower())
        i += 1
    return "".join(plain)


def shows_date_part(code):
    """Whether a code shows a day, month or year (not a weekday name alone)."""
    for half in ("AM/PM", "am/pm", "A/P", "a/p"):
        code = code.replace(half, " ")
    # A bracket of elapsed hours or seconds counts as its letter.
    text = plain_letters(code, lambda inside, closed: inside[:1] if closed and inside and
                         inside[0] in "hs" and inside.strip(inside[0]) == "" else "")
    if "y" in text:
        return True
    # d or dd (a day), not ddd/dddd (a weekday)
    runs = []
    run = ""
    for c in text:
        if run and c == run[0]:
            run += c
        else:
            if run:
                runs.append(run)
            run = c
    if run:
        runs.append(run)
    for k, run in enumerate(runs):
        if run[0] == "d" and len(run) <= 2:
            return True
        if run[0] == "m" and len(run) >= 3:
            return True
        if run[0] == "m" and len(run) <= 2:
            before = [x for x in runs[:k] if x[0] in "hsdy"]
            after = [x for x in runs[k + 1:] if x[0] in "hsdy"]
            minute = (before and before[-1][0] == "h") or (after and after[0][0] == "s")
            if not minute:
                return True
    return False


def is_date_code(code):
    text = plain_letters(code, lambda inside, closed: "h" if closed and inside[:1] in
                         ("h", "m", "s") and inside.strip("hms") == "" else "")
    if "general" in text:
        text = text.replace("general", "")
    return any(c in text for c in "ymdhs")


def seconds_shown(code):
    return "s" in plain_letters(code, lambda inside, closed: "s" if inside[:1] == "s" else "")


def judge(family, code, number, system, shown, readable):
    """expected and reason of one row."""
    if not readable:
        return "refuse", "LibreOffice does not read the code"
    if number != number or number in (float("inf"), float("-inf")):
        return "refuse", "no spreadsheet holds an infinite or NaN number"
    if shown == "#FMT" or (shown and all(c == "#" for c in shown)):
        return "refuse", "the program shows an error for what it cannot show"
    if is_date_code(code):
        if number < 0:
            return "refuse", "a negative date or time: the writer's program shows ####"
        if system == 1900 and number < 61 and shows_date_part(code):
            return "refuse", ("before 1900-03-01: the writer's program counts a 29 February "
                              "1900 and a day 0 that LibreOffice does not")
        if number >= (2957004 if system == 1904 else 2958466):
            return "refuse", "after 9999-12-31: the writer's program shows ####"
        if not seconds_shown(code) and math.fmod(number * 86400.0, 60.0) >= 59.5 - 1e-7:
            return "refuse", ("within half a second of the next minute: the writer's program "
                              "rounds to the second first, LibreOffice leaves the seconds out")
    lowered = code.lower()
    if ("general" in lowered or code == "") and abs(number) >= 1e15:
        return "refuse", ("General beyond 15 digits: the writer's program shows as many "
                          "digits as the column is wide, with an exponent of two digits")
    plain = code.replace('"*"', "").replace("\\*", "")
    k = plain.find("*")
    while k >= 0:
        if plain[k + 1:k + 2] != " ":
            return "refuse", "a fill repeats its character to the column's width"
        k = plain.find("*", k + 1)
    k = plain.find("_")
    while k >= 0:
        if plain[k + 1:k + 2] not in tuple("()-. "):
            return "refuse", ("a blank for a wide character: LibreOffice leaves as many blanks as "
                              "it is wide, the writer's program one")
        k = plain.find("_", k + 2)
    return "show", ""


class Office:
    """LibreOffice with one sheet; started again when a case makes it fail."""

    def __init__(self):
        self.process = None
        self.start()

    def kill(self, process):
        """Ends the program and every process it started (its launcher starts another)."""
        try:
            os.killpg(process.pid, 9)
        except OSError:
            pass

    def start(self):
        if self.process:
            self.kill(self.process)
            self.process.wait(30)
        self.process, ctx = start_office()
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        self.doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
        self.sheet = self.doc.Sheets.getByIndex(0)
        self.formats = self.doc.NumberFormats
        self.keys = {}
        self.csv = tempfile.mktemp(suffix=".csv")

    def key(self, code):
        locale = Locale("en", "US", "")
        if code not in self.keys:
            key = self.formats.queryKey(code, locale, False)
            if key == -1:
                try:
                    key = self.formats.addNew(code, locale)
                except Exception as e:  # noqa: F841  (a code the program does not read)
                    if "DisposedException" in type(e).__name__:
                        raise
                    key = None
            self.keys[code] = key
        return self.keys[code]

    def shown_all(self, cases, system):
        """The shown texts of (code, number) cases, None for a code the program does not read:
        each case a row of column A, the sheet saved as text as shown."""
        self.doc.NullDate = UnoDate(30, 12, 1899) if system == 1900 else UnoDate(1, 1, 1904)
        self.sheet.getCellRangeByPosition(0, 0, 0, 1048575).clearContents(1023)
        count = len(cases)
        if count == 0:
            return []
        cells = self.sheet.getCellRangeByPosition(0, 0, 0, count - 1)
        cells.setDataArray(tuple((float(number),) for _, number in cases))
        keys = []
        start = 0
        for k in range(1, count + 1):
            if k == count or cases[k][0] != cases[start][0]:
                key = self.key(cases[start][0])
                keys.append(key)
                if key is not None:
                    self.sheet.getCellRangeByPosition(0, start, 0, k - 1).NumberFormat = key
                else:
                    self.sheet.getCellRangeByPosition(0, start, 0, k - 1).clearContents(1023)
                start = k
        store = []
        for name, value in (("FilterName", "Text - txt - csv (StarCalc)"),
                            ("FilterOptions", "9,34,76,1,,1033,true,false,true")):
            p = PropertyValue()
            p.Name, p.Value = name, value
            store.append(p)
        self.doc.storeToURL("file://" + self.csv, tuple(store))
        import csv
        with open(self.csv, encoding="utf-8", newline="") as f:
            lines = list(csv.reader(f, delimiter="\t", quotechar='"'))
        texts = []
        for k, (code, _) in enumerate(cases):
            if self.keys.get(code) is None:
                texts.append(None)
            else:
                texts.append(lines[k][0] if k < len(lines) and lines[k] else "")
        return texts

    def shown_in_time(self, cases, system, seconds):
        """shown_all, the program ended (and so the call failed) when it takes longer than
        `seconds`: some cases make it loop."""
        import threading
        process = self.process
        watch = threading.Timer(seconds, self.kill, (process,))
        watch.start()
        try:
            return self.shown_all(cases, system)
        finally:
            watch.cancel()

    def shown_one(self, code, number, system):
        """The shown text of one case, "\0fails" when the program fails on it (and is started
        again)."""
        try:
            return self.shown_in_time([(code, number)], system, 10)[0]
        except Exception:
            self.start()
            return "\0fails"

    def stop(self):
        self.kill(self.process)
        self.process.wait(30)


def rejudge(path):
    """Judges the rows of a table made before again, without the spreadsheet program."""
    with open(path, encoding="utf-8") as f:
        header = f.readline()
        rows = [line.rstrip("\n").split("\t") for line in f]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header)
        for family, code, number, system, shown, expected, reason in rows:
            if reason not in ("LibreOffice does not read the code", "LibreOffice fails on it",
                              "the shown text holds a tab or line end"):
                expected, reason = judge(family, code, float(number), int(system), shown, True)
            f.write("\t".join((family, code, number, system, shown, expected, reason)) + "\n")
    print("%d rows judged again in %s" % (len(rows), path))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--judge":
        return rejudge(sys.argv[2])
    out_path = sys.argv[1] if len(sys.argv) > 1 else OUT
    r = random.Random(SEED + 1)
    cases = []  # family, code, number, system
    for family, code in codes():
        nums = numbers_for(family, r)
        for system in (1900, 1904) if is_date_code(code) else (1900,):
            cases.extend((family, code, number, system) for number in nums)
    office = Office()
    shown = {}
    try:
        for system in (1900, 1904):
            mine = [k for k, c in enumerate(cases) if c[3] == system]
            chunk = 500
            for at in range(0, len(mine), chunk):
                part = mine[at:at + chunk]
                try:
                    texts = office.shown_in_time([(cases[k][1], cases[k][2]) for k in part],
                                                 system, 30)
                except Exception:
                    # The program failed on a case of the chunk: code by code, and where a code
                    # fails, value by value, so that one value it hangs on (a huge number in a
                    # fraction) leaves the code's other values judged.
                    office.start()
                    by_code = {}
                    for k in part:
                        by_code.setdefault(cases[k][1], []).append(k)
                    done = {}
                    for code, ks in by_code.items():
                        try:
                            got = office.shown_in_time([(code, cases[k][2]) for k in ks],
                                                       system, 10)
                        except Exception:
                            office.start()
                            got = [office.shown_one(code, cases[k][2], system) for k in ks]
                        done.update(zip(ks, got))
                    texts = [done[k] for k in part]
                shown.update(zip(part, texts))
                print("%d of %d cases" % (len(shown), len(cases)), file=sys.stderr, flush=True)
    finally:
        office.stop()
    rows = []
    for k, (family, code, number, system) in enumerate(cases):
        text = shown[k]
        if text == "\0fails":
            text, expected, reason = "", "refuse", "LibreOffice fails on it"
        else:
            expected, reason = judge(family, code, number, system, text or "", text is not None)
            text = text or ""
        if "\t" in text or "\n" in text:
            expected, reason = "refuse", "the shown text holds a tab or line end"
            text = text.replace("\t", " ").replace("\n", " ")
        rows.append((family, code, shortest(number), str(system), text, expected, reason))
    with open(out_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("family\tcode\tnumber\tsystem\tshown\texpected\treason\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    print("%d rows written to %s" % (len(rows), out_path))


if __name__ == "__main__":
    main()
