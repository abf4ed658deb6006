// The texts numfmt (the npm package, a formatter that follows the other spreadsheet program's
// rules) gives for (code, number) cases: the second judge of the number-format table, run by
// make_format_table.py only, never by the build, the program or its tests.
//
//   NODE_PATH=DIR/node_modules node numfmt_texts.js < CASES > TEXTS
//
// Each line of CASES is a JSON array [code, number]; each line of TEXTS the JSON text numfmt
// gives for it, or null where numfmt does not read the code or fails on the number. Dates keep
// within the years 1900 to 9999 and out of them show "######", as that program shows them.
"use strict";
const numfmt = require("numfmt");
const readline = require("readline");

const options = {locale: "en-US", dateSpanLarge: false, dateErrorNumber: false, throws: true};
const lines = readline.createInterface({input: process.stdin, crlfDelay: Infinity});
const out = [];
lines.on("line", (line) => {
    const [code, number] = JSON.parse(line);
    let text = null;
    try {
        text = numfmt.format(code, number, options);
    } catch (e) {
        text = null;
    }
    out.push(JSON.stringify(text));
    if (out.length >= 4096)
        process.stdout.write(out.splice(0).join("\n") + "\n");
});
lines.on("close", () => {
    if (out.length)
        process.stdout.write(out.join("\n") + "\n");
});
