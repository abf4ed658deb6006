#pragma once

#include <string>

class QTextDocument;

// Reads rich text (RTF) into a document: paragraphs, line breaks, tabs, bold, italic and
// underline, 8-bit (Windows-1252) and Unicode characters. Font and colour tables, pictures
// and other destinations are skipped. Unbalanced braces end the reading without harm.
void ReadRtfInto(const std::string& rtf, QTextDocument* document);
