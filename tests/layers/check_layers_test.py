#!/usr/bin/env python3
"""The folder half of the layer check (each library lies in the folder its row names and
compiles only files of that folder), the rows that stand for every plug-in, and the tables of
headers and calls a library must not use."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

TABLE = """
| library | folder | holds | may link |
|---|---|---|---|
| `low` | `lib/low/` | the lower layer | nothing |
| `high` | `lib/high/` | the upper layer | `low` |
| `inner` | `lib/high/inner/` | a library in a folder within another's | `low` |
"""


def graph(high_folder="lib/high", high_sources=("lib/high/High.cpp",)):
    return "\n".join([
        "low: ", "folder low: lib/low", "sources low: lib/low/Low.cpp;lib/low/Low.h",
        "high: low;Qt6::Widgets", f"folder high: {high_folder}",
        "sources high: " + ";".join(high_sources),
        "inner: low", "folder inner: lib/high/inner", "sources inner: lib/high/inner/Inner.cpp",
    ])


class FolderCheck(unittest.TestCase):
    def errors(self, text, table=TABLE):
        return check_layers.check(check_layers.parse_graph(text), check_layers.parse_layers(table))

    def test_cases(self):
        cases = [
            ("every file in its folder", graph(), []),
            ("a file of a sibling folder", graph(high_sources=("lib/high/High.cpp", "lib/low/Low.cpp")),
             ["high compiles lib/low/Low.cpp, which lies outside its folder lib/high"]),
            ("a file of another library's folder within its own",
             graph(high_sources=("lib/high/inner/Inner.cpp",)),
             ["high compiles lib/high/inner/Inner.cpp, which lies outside its folder lib/high"]),
            ("a file of a folder whose name starts like its own",
             graph(high_sources=("lib/higher/High.cpp",)),
             ["high compiles lib/higher/High.cpp, which lies outside its folder lib/high"]),
            ("a library in another folder than its row names",
             graph(high_folder="lib/elsewhere", high_sources=("lib/elsewhere/High.cpp",)),
             ["high lies in lib/elsewhere, but the layer table puts it in lib/high"]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.errors(text), expected)

    def test_a_header_the_table_keeps_from_a_library(self):
        rules = TABLE + """
| library | never includes |
|---|---|
| `high` | `Messages.h`, `MessageBox.h` |
"""
        files = {
            "lib/high/High.cpp": '#include "High.h"\n#include "Messages.h"\n',
            "lib/high/Quiet.cpp": '#include "MessagesText.h"\n// #include "MessageBox.h" is not here\n',
            "lib/high/Sub.cpp": '  #  include <sub/MessageBox.h>\n',
            "lib/low/Low.cpp": '#include "Messages.h"\n',
        }
        text = graph(high_sources=("lib/high/High.cpp", "lib/high/Quiet.cpp", "lib/high/Sub.cpp"))
        self.assertEqual(
            check_layers.check(check_layers.parse_graph(text), check_layers.parse_layers(rules),
                               check_layers.parse_include_rules(rules), files.__getitem__),
            ["lib/high/High.cpp includes Messages.h, which the layer table keeps from high",
             "lib/high/Sub.cpp includes sub/MessageBox.h, which the layer table keeps from high"])

    def test_a_message_box_in_a_library_that_shows_none(self):
        rules = TABLE + """
| libraries | never call |
|---|---|
| `low`, `high` | `Prompt`, `QMessageBox` |
| `inner` | `ShowModelMessages` |
"""
        files = {
            "lib/low/Low.cpp": '// Prompt(text) is for the windows\nSetPrompter(p);\nauto s = "Prompt(";\n',
            "lib/low/Low.h": "int PromptCount(); /* QMessageBox::warning(x) */\n",
            "lib/high/High.cpp": 'int x;\nint b = Prompt (text, MB_OK);\nQMessageBox::warning(w, t, m);\n',
            "lib/high/inner/Inner.cpp": "Prompt(text);\nreport.ShowModelMessages(r);\n",
        }
        self.assertEqual(
            check_layers.check(check_layers.parse_graph(graph()), check_layers.parse_layers(rules),
                               None, files.__getitem__, None, check_layers.parse_call_rules(rules)),
            ["lib/high/High.cpp:2 calls Prompt, which the layer table keeps from high",
             "lib/high/High.cpp:3 calls QMessageBox, which the layer table keeps from high",
             "lib/high/inner/Inner.cpp:2 calls ShowModelMessages, which the layer table keeps from inner"])

    def test_an_include_of_a_library_not_linked(self):
        files = {
            "lib/low/Low.cpp": '#include "Low.h"\n',
            "lib/low/Low.h": "",
            "lib/high/High.cpp": '#include "High.h"\n#include "Low.h"\n#include <QString>\n'
                                 '#include "ui_High.h"\n',
            "lib/high/High.h": '#include "../low/Low.h"\n',
            "lib/high/inner/Inner.cpp": '#include "Inner.h"\n#include "High.h"\n',
            "lib/high/inner/Inner.h": "",
        }

        def list_dir(folder):
            return [p[len(folder) + 1:] for p in files if os.path.dirname(p) == folder]

        text = graph(high_sources=("lib/high/High.cpp", "lib/high/High.h")).replace(
            "sources low: lib/low/Low.cpp;lib/low/Low.h", "sources low: lib/low/Low.cpp")
        self.assertEqual(
            check_layers.check(check_layers.parse_graph(text), check_layers.parse_layers(TABLE),
                               None, files.__getitem__, list_dir),
            ["lib/high/inner/Inner.cpp includes High.h of high, which inner does not link"])

    def test_a_row_without_a_folder(self):
        self.assertEqual(self.errors(graph(), TABLE.replace("`lib/low/`", "")),
                         ["low: the layer table names no folder for it"])


PLUGIN_TABLE = """
| library | folder | holds | may link |
|---|---|---|---|
| `frame` | `drivers/frame/` | the frame | nothing |
| `shared_grammar` | `drivers/shared/grammar/` | code two plug-ins share | `frame` |
| `*` | `drivers/*/` | every plug-in | `frame`, `shared_grammar` |
| `shell` | `app/shell/` | a library of the program | nothing |
"""


def plugins(*lines):
    return "\n".join([
        "frame: ", "folder frame: drivers/frame", "sources frame: drivers/frame/Frame.cpp",
        "shared_grammar: frame", "folder shared_grammar: drivers/shared/grammar",
        "sources shared_grammar: drivers/shared/grammar/Grammar.cpp",
        "shell: ", "folder shell: app/shell", "sources shell: app/shell/Shell.cpp",
        "Oak: frame;shared_grammar", "folder Oak: drivers/oak", "sources Oak: drivers/oak/Oak.cpp",
    ] + list(lines))


class PluginRows(unittest.TestCase):
    def errors(self, text):
        return check_layers.check(check_layers.parse_graph(text), check_layers.parse_layers(PLUGIN_TABLE))

    def test_cases(self):
        cases = [
            ("plug-ins on the frame and a shared library",
             plugins("Aspen: frame", "folder Aspen: drivers/aspen", "sources Aspen: drivers/aspen/Aspen.cpp"),
             []),
            ("a plug-in that links a library of the program",
             plugins("Aspen: frame;shell", "folder Aspen: drivers/aspen", "sources Aspen: drivers/aspen/Aspen.cpp"),
             ["Aspen -> shell: the layer table puts shell above Aspen"]),
            ("a plug-in that links another plug-in",
             plugins("Aspen: Oak", "folder Aspen: drivers/aspen", "sources Aspen: drivers/aspen/Aspen.cpp"),
             ["Aspen -> Oak: the layer table puts Oak above Aspen"]),
            ("a plug-in that compiles a file of another plug-in's folder",
             plugins("Aspen: frame", "folder Aspen: drivers/aspen",
                     "sources Aspen: drivers/aspen/Aspen.cpp;drivers/oak/Oak.cpp"),
             ["Aspen compiles drivers/oak/Oak.cpp, which lies outside its folder drivers/aspen"]),
            ("a library deeper than the pattern has no row of its own",
             plugins("extra: frame", "folder extra: drivers/shared/extra", "sources extra: drivers/shared/extra/X.cpp"),
             ["extra is a library of the tree but has no row in the layer table"]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.errors(text), expected)


if __name__ == "__main__":
    unittest.main()
