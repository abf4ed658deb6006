#!/usr/bin/python3
"""Makes tests/exchange/data/number-formats.tsv: the text a spreadsheet program shows for a
number in a number format, for thousands of (format code, number, date system) cases, and the
text of a second judge, numfmt (the npm package, which follows the other spreadsheet program's
rules). The import's renderer (app/sheets/SheetNumberFormat*.cpp) is held to this table by
NumberFormatTableTest, which walks every row through an .xlsx and an .xls workbook, and lets
the renderer refuse a row as "the programs show it apart" only where the two judges differ.

Run by hand, never by the build or CI (which need neither program):

    apt-get install libreoffice-calc-nogui python3-uno
    mkdir /tmp/numfmt && (cd /tmp/numfmt && npm install numfmt@4.1.5)
    /usr/bin/python3 tests/exchange/make_format_table.py --numfmt /tmp/numfmt   # the table
    /usr/bin/python3 tests/exchange/make_format_table.py --numfmt /tmp/numfmt OUT.tsv
    /usr/bin/python3 tests/exchange/make_format_table.py --judge TABLE   # expected, reason again
    /usr/bin/python3 tests/exchange/make_format_table.py --numfmt /tmp/numfmt --second-judge TABLE
    /usr/bin/python3 tests/exchange/make_format_table.py --numfmt /tmp/numfmt \
        --from-workbook 'REGEX' TABLE   # the rows whose code REGEX finds, from LibreOffice again

It starts LibreOffice headless and, for each chunk of cases, writes them into an .xlsx workbook
as a workbook's writer does (python3-openpyxl: each number to its last digit, in its code, the
built-in codes as their ids, the workbook counting dates in the case's date system), opens it,
and takes each cell's shown text (the sheet saved as text with its cells as shown): the text a
user meets, who opens a file. (A code set through the program's interface can show otherwise:
"##0.00" grouped as "1,234.50"; the largest numbers, which LibreOffice reads from a file as
infinite, are taken through its interface.) numfmt_texts.js gives numfmt's text of each row
(format(code, number, {locale: "en-US"}); a 1904 row as the 1900 serial 1,462 days later where
that stands in for it). The codes are the built-in formats and codes generated over the whole
grammar with a fixed seed, so the table is the same on every run of the same programs.

Columns: family, code, number (shortest round-trip text), system (1900 or 1904), shown (what
LibreOffice shows; "" where it does not read the code), expected ("show": a text column takes
exactly `shown`; "refuse": the import refuses the cell naming it), reason (why a row is refused,
for the places where LibreOffice and the workbook writer's own spreadsheet program are known to
show different texts, or where LibreOffice does not read the code), numfmt ("=" where numfmt
gives the shown text, "#none" where it gives none, else its text).
"""

import math
import os
import random
import subprocess
import sys
import tempfile
import time

try:  # python3-uno: only the runs that start LibreOffice need it
    import uno  # noqa: F401
    from com.sun.star.beans import PropertyValue  # noqa: E402
    from com.sun.star.lang import Locale  # noqa: E402
    from com.sun.star.util import Date as UnoDate  # noqa: E402
except ImportError:
    uno = None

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
           65535.0, 2147483647.0, 9007199254740993.0, 0.1 + 0.2, 1 / 3.0, 2 / 3.0, 7.0, 42.0,
           1234567890123456.0, 9007199254740991.0]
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
                 "yyyy-mm-dd", "dddd", "[$-407]dddd, d. mmmm yyyy", "#,##0.00 [$€-407]",
                 "[$-412]yyyy/m/d", "[$-407]dd/mm/yyyy", "[$-40C]dd/mm/yyyy", "[$-40C]ss.00",
                 "#0.0E+?0", "0.0E+##", "0.0E+?0", "00000", "000-00-0000", "(###) ###-####",
                 "[$-C07]d-mmm-yy", "[$-C07]mmmm", '[<-5]"low";0', '[>-5]0;"below"', "[<=-1]0;0",
                 "[<=0]0.0;0", '[<>0]"below";0', "0.00 %_)", "0%%", "0.?0", "#,##0.#0",
                 "0.0E-0"]:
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


# Numbers from here on LibreOffice reads from an .xlsx file as infinite ("INF").
LARGEST_READ = 1.797693134862315e308


class Office:
    """LibreOffice with one sheet; started again when a case makes it fail."""

    def __init__(self, via_workbook=True):
        self.process = None
        self.via_workbook = via_workbook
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
        self.desktop = desktop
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
        if self.via_workbook:
            self.store_reopened(cases, system, tuple(store))
        else:
            self.doc.storeToURL("file://" + self.csv, tuple(store))
        texts = self.read_csv(cases)
        if self.via_workbook:
            # The largest numbers LibreOffice reads from a file as infinite, which the writer's
            # program does not: those are taken as the program shows the number itself.
            huge = [k for k, (_, number) in enumerate(cases) if abs(number) >= LARGEST_READ]
            if huge:
                self.via_workbook = False
                try:
                    again = self.shown_all([cases[k] for k in huge], system)
                finally:
                    self.via_workbook = True
                for k, text in zip(huge, again):
                    texts[k] = text
        return texts

    def read_csv(self, cases):
        """The texts of the cases in the sheet saved as text (None: a code not read)."""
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

    def store_reopened(self, cases, system, store):
        """Writes the cases into an .xlsx workbook as a workbook's writer writes them (numbers
        to their last digit, a built-in code as its id), opens it, and saves what it shows as
        text: the text a user meets, who opens a file. A code set through the program's
        interface can show otherwise ("##0.00" grouped as "1,234.50"), and the program's own
        .xlsx files hold 15 digits of a number."""
        import openpyxl
        from openpyxl.utils.datetime import CALENDAR_MAC_1904
        book = tempfile.mktemp(suffix=".xlsx")
        workbook = openpyxl.Workbook()
        if system == 1904:
            workbook.epoch = CALENDAR_MAC_1904
        sheet = workbook.active
        for r, (code, number) in enumerate(cases, start=1):
            cell = sheet.cell(row=r, column=1, value=float(number))
            cell.number_format = code if code else "General"
        workbook.save(book)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        again = self.desktop.loadComponentFromURL("file://" + book, "_blank", 0, (hidden,))
        try:
            again.storeToURL("file://" + self.csv, store)
        finally:
            again.close(True)
            os.unlink(book)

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


HEADER = "family\tcode\tnumber\tsystem\tshown\texpected\treason\tnumfmt\n"
# The reasons that come from the spreadsheet program's answer, kept when the rows are judged
# again.
OWN_REASONS = ("LibreOffice does not read the code", "LibreOffice fails on it",
               "the shown text holds a tab or line end")


def read_table(path):
    """The rows of a table, each a list of its eight fields (a table of seven columns, made
    before the second judge, gets an empty eighth)."""
    with open(path, encoding="utf-8") as f:
        f.readline()
        rows = [line.rstrip("\n").split("\t") for line in f]
    return [row + [""] * (8 - len(row)) for row in rows]


def write_table(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER)
        for row in rows:
            f.write("\t".join(row) + "\n")


def rejudge(path):
    """Judges the rows of a table made before again, without the spreadsheet program."""
    rows = read_table(path)
    for row in rows:
        family, code, number, system, shown, expected, reason = row[:7]
        if reason not in OWN_REASONS:
            row[5:7] = judge(family, code, float(number), int(system), shown, True)
    write_table(path, rows)
    print("%d rows judged again in %s" % (len(rows), path))


def has_condition(code):
    return "<" in plain_letters(code, lambda inside, closed: "<" if inside[:1] in "<>=" else "")


def has_elapsed(code):
    return "[" in plain_letters(code, lambda inside, closed: "[" if closed and inside and
                                inside[0] in "hms" and inside.strip(inside[0]) == "" else "")


def second_judge_number(code, number, system):
    """The number numfmt shows for a row, None where it cannot stand in for the row: numfmt
    counts dates from 1900 only, so a 1904 serial is given as the 1900 serial 1,462 days later,
    which holds only for a code that picks its section by sign alone, for a number not
    negative, and for elapsed time without a date (elapsed time counts from serial 0 in both)."""
    if system == 1900:
        return number
    if number < 0 or has_condition(code) or (number == 0 and len(split_sections(code)) >= 3):
        return None
    if has_elapsed(code):
        return None if shows_date_part(code) else number
    return number + 1462


def split_sections(code):
    """A code's sections, split at the semicolons outside quotes, escapes and brackets."""
    out, start, quoted, bracket, i = [], 0, False, False, 0
    while i < len(code):
        c = code[i]
        if c == "\\" and not quoted:
            i += 1
        elif c == '"':
            quoted = not quoted
        elif c == "[" and not quoted:
            bracket = True
        elif c == "]" and not quoted:
            bracket = False
        elif c == ";" and not quoted and not bracket:
            out.append(code[start:i])
            start = i + 1
        i += 1
    out.append(code[start:])
    return out


# The eighth column: numfmt's text where it is not the shown one, "=" where it is, NO_JUDGE
# where numfmt gives none (it does not read the code, or cannot stand in for the row).
NO_JUDGE = "#none"


def second_judge(rows, numfmt_dir):
    """Fills the eighth column of `rows` with the text numfmt (installed in `numfmt_dir`, the
    folder of its node_modules) gives for each row, through numfmt_texts.js."""
    import json
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numfmt_texts.js")
    asked = []
    for k, row in enumerate(rows):
        value = second_judge_number(row[1], float(row[2]), int(row[3]))
        if value is not None:
            asked.append(k)
    cases = "".join(json.dumps([rows[k][1] if rows[k][1] else "General",
                                second_judge_number(rows[k][1], float(rows[k][2]),
                                                    int(rows[k][3]))]) + "\n"
                    for k in asked)
    env = dict(os.environ, NODE_PATH=os.path.join(numfmt_dir, "node_modules"))
    done = subprocess.run(["node", script], input=cases.encode("utf-8"), env=env,
                          stdout=subprocess.PIPE, check=True)
    texts = [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()]
    if len(texts) != len(asked):
        raise SystemExit("numfmt gave %d texts for %d rows" % (len(texts), len(asked)))
    for row in rows:
        row[7] = NO_JUDGE
    for k, text in zip(asked, texts):
        if text is None:
            continue
        text = text.replace("\t", " ").replace("\n", " ").replace("\r", " ")
        if text == rows[k][4]:
            rows[k][7] = "="
        elif text in ("=", NO_JUDGE):
            raise SystemExit("numfmt's text %r reads as a mark" % text)
        else:
            rows[k][7] = text
    agree = sum(1 for row in rows if row[7] == "=")
    print("numfmt: %d rows judged, the same text in %d" % (len(asked), agree), file=sys.stderr)


def shown_texts(cases):
    """What LibreOffice shows for each (family, code, number, system) case: its text, None
    where it does not read the code, "\0fails" where it fails on the case."""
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
                                                 system, 60)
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
                                                       system, 20)
                        except Exception:
                            office.start()
                            got = [office.shown_one(code, cases[k][2], system) for k in ks]
                        done.update(zip(ks, got))
                    texts = [done[k] for k in part]
                shown.update(zip(part, texts))
                print("%d of %d cases" % (len(shown), len(cases)), file=sys.stderr, flush=True)
    finally:
        office.stop()
    return shown


def table_row(family, code, number, system, text):
    """A row of the table from what LibreOffice shows (as shown_texts gives it), judged; its
    eighth column left for second_judge."""
    if text == "\0fails":
        text, expected, reason = "", "refuse", "LibreOffice fails on it"
    else:
        expected, reason = judge(family, code, number, system, text or "", text is not None)
        text = text or ""
    if "\t" in text or "\n" in text:
        expected, reason = "refuse", "the shown text holds a tab or line end"
        text = text.replace("\t", " ").replace("\n", " ")
    return [family, code, shortest(number), str(system), text, expected, reason, ""]


def main():
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("table", nargs="?", default=OUT)
    parser.add_argument("--numfmt", metavar="DIR",
                        help="the folder numfmt is installed in (npm install numfmt@4.1.5)")
    parser.add_argument("--judge", action="store_true",
                        help="judge the rows of TABLE again (expected, reason), no program run")
    parser.add_argument("--second-judge", action="store_true",
                        help="numfmt's column of TABLE again, LibreOffice not run")
    parser.add_argument("--from-workbook", metavar="PATTERN",
                        help="the shown text of TABLE's rows whose code PATTERN (a regular "
                        "expression) finds, from LibreOffice again; the rest kept")
    args = parser.parse_args()
    if args.judge:
        return rejudge(args.table)
    if not args.numfmt:
        parser.error("--numfmt DIR is needed: the table holds numfmt's text of each row")
    if args.second_judge:
        rows = read_table(args.table)
    elif args.from_workbook:
        import re
        pattern = re.compile(args.from_workbook)
        rows = read_table(args.table)
        picked = [k for k, row in enumerate(rows) if pattern.search(row[1])]
        cases = [(rows[k][0], rows[k][1], float(rows[k][2]), int(rows[k][3])) for k in picked]
        shown = shown_texts(cases)
        changed = 0
        for j, k in enumerate(picked):
            row = table_row(*cases[j], shown[j])
            changed += row[4] != rows[k][4]
            rows[k] = row
        print("%d rows taken again, %d show another text" % (len(picked), changed),
              file=sys.stderr)
    else:
        r = random.Random(SEED + 1)
        cases = []  # family, code, number, system
        for family, code in codes():
            nums = numbers_for(family, r)
            for system in (1900, 1904) if is_date_code(code) else (1900,):
                cases.extend((family, code, number, system) for number in nums)
        shown = shown_texts(cases)
        rows = [table_row(*case, shown[k]) for k, case in enumerate(cases)]
    second_judge(rows, args.numfmt)
    write_table(args.table, rows)
    print("%d rows written to %s" % (len(rows), args.table))


if __name__ == "__main__":
    main()
