// help-gen SOURCES OUT: turns the help sources into the pages and the project of the program's
// help file, which qhelpgenerator then compresses.
//
// SOURCES holds contents.txt (the page names as the contents show them, two spaces of
// indentation per level), pages/**/<name>.md (one page each) and errors.txt (the cause and
// remedy of each error code). A page starts with header lines, then a blank line and the
// page's text in Markdown:
//   Title: the page's title
//   Topics: the help topic numbers the page answers (optional)
//   Keywords: index words, separated by ';' (optional)
//   Errors: a letter; the page then lists the error codes of that family with the texts the
//           program shows, taken from its string table, and their notes from errors.txt.
// A heading that ends in {#name} is a section others can open (page.html#name); a contents
// line "page#name" lists that section under its page.
// OUT receives doc/<name>.html and doc/lumicade.qhp. Any fault (a page not in the contents, a
// contents line without a page, an error code without a note) stops the build with a message.

#include "Codepage.h"
#include "StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

struct Page {
    QString name;
    QString title;
    QStringList topics;
    QStringList keywords;
    QString errors;
    QString body;
    QMap<QString, QString> sections; // the headings that name a section: name -> heading
};

struct ContentsLine {
    int depth;
    QString name;
    QString section; // a section of the page, or empty for the whole page
};

int g_faults = 0;

void Fault(const QString& text) {
    std::fprintf(stderr, "help-gen: %s\n", qPrintable(text));
    ++g_faults;
}

QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Fault("cannot read " + path);
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

Page ReadPage(const QString& path) {
    Page page;
    page.name = QFileInfo(path).completeBaseName();
    const QString text = ReadText(path);
    const qsizetype end = text.indexOf("\n\n");
    const QString head = end < 0 ? text : text.left(end);
    page.body = end < 0 ? QString() : text.mid(end + 2);
    for (const QString& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (colon < 0)
            Fault(path + ": header line without a name: " + line);
        else if (key == "Title")
            page.title = value;
        else if (key == "Topics")
            page.topics = value.split(' ', Qt::SkipEmptyParts);
        else if (key == "Keywords")
            for (const QString& k : value.split(';', Qt::SkipEmptyParts))
                page.keywords << k.trimmed();
        else if (key == "Errors")
            page.errors = value;
        else
            Fault(path + ": unknown header " + key);
    }
    if (page.title.isEmpty())
        Fault(path + ": no title");
    for (const QString& t : page.topics) {
        bool ok = false;
        t.toULong(&ok);
        if (!ok)
            Fault(path + ": topic is not a number: " + t);
    }
    return page;
}

// The notes of errors.txt: "C01 cause | remedy", one code a line ('#' starts a comment).
std::map<QString, QPair<QString, QString>> ReadNotes(const QString& path) {
    std::map<QString, QPair<QString, QString>> notes;
    for (const QString& raw : ReadText(path).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        const QString code = line.left(space);
        const QStringList parts = line.mid(space + 1).split('|');
        if (space < 0 || parts.size() != 2) {
            Fault(path + ": a note needs a code, a cause, '|' and a remedy: " + line);
            continue;
        }
        notes[code] = {parts[0].trimmed(), parts[1].trimmed()};
    }
    return notes;
}

// The texts the program shows for each error code, from its string table: "Error C01: ...".
std::map<QString, QStringList> ErrorTexts() {
    static const QRegularExpression code("^Error ([A-Z])([0-9]+(?:_[0-9]+)?):\\s*(.*)$",
                                         QRegularExpression::DotMatchesEverythingOption);
    std::map<QString, QStringList> texts;
    for (const StringEntry* e = StringTableBegin(); e != StringTableEnd(); ++e) {
        const QRegularExpressionMatch m = code.match(ToQString(e->text));
        if (!m.hasMatch())
            continue;
        QString shown = m.captured(3).simplified();
        // The program fills these in when it shows the message.
        shown.replace(QRegularExpression("%[-0-9.]*[sdux]"), "...");
        QStringList& list = texts[m.captured(1) + m.captured(2)];
        if (!list.contains(shown))
            list << shown;
    }
    return texts;
}

QString MarkdownEscape(QString text) {
    for (const char* c : {"\\", "*", "_", "[", "]", "<", ">", "#", "`"})
        text.replace(QString::fromLatin1(c), QString("\\") + QString::fromLatin1(c));
    return text;
}

QString ErrorList(const QString& family, const std::map<QString, QStringList>& texts,
                  const std::map<QString, QPair<QString, QString>>& notes) {
    QString out;
    // Codes in number order: C01, C02 ... C60.
    std::vector<QString> codes;
    for (const auto& [code, list] : texts)
        if (code.startsWith(family))
            codes.push_back(code);
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        const int na = a.mid(1).section('_', 0, 0).toInt();
        const int nb = b.mid(1).section('_', 0, 0).toInt();
        return na != nb ? na < nb : a < b;
    });
    for (const QString& code : codes) {
        out += "\n### " + code + "\n\n";
        for (const QString& t : texts.at(code))
            out += "*\"" + MarkdownEscape(t) + "\"*\n\n";
        const auto note = notes.find(code);
        if (note == notes.end()) {
            Fault("error code " + code + " has no note in errors.txt");
            continue;
        }
        out += "**Cause:** " + note->second.first + "\n\n";
        out += "**What to do:** " + note->second.second + "\n";
    }
    for (const auto& [code, note] : notes)
        if (code.startsWith(family) && !texts.count(code))
            Fault("errors.txt has a note for " + code + ", which no message of the program has");
    return out;
}

// The page's HTML; the headings that end in {#name} become anchors named so (page.sections).
QString Html(Page& page) {
    QTextDocument doc;
    doc.setMarkdown("# " + page.title + "\n\n" + page.body);
    doc.setMetaInformation(QTextDocument::DocumentTitle, page.title);
    static const QRegularExpression mark("\\s*\\{#([a-z0-9-]+)\\}$");
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QRegularExpressionMatch m = mark.match(block.text());
        if (block.blockFormat().headingLevel() == 0 || !m.hasMatch())
            continue;
        const QString name = m.captured(1);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + static_cast<int>(m.capturedStart()));
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({name});
        cursor.mergeCharFormat(anchor);
        if (page.sections.contains(name))
            Fault(page.name + ": two sections are named " + name);
        page.sections.insert(name, block.text());
    }
    QString html = doc.toHtml();
    // The page takes the help window's font, not the one of the machine that built it.
    html.replace(QRegularExpression("<body style=\"[^\"]*\">"), "<body>");
    // Room above the headings, and tables with their cells padded and single lines.
    html.replace(QRegularExpression("(<h[23] style=\" )margin-top:0px;"), "\\1margin-top:14px;");
    html.replace("<table border=\"1\" cellspacing=\"2\">",
                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                 "style=\"border-collapse:collapse; border-color:#999999;\">");
    return html;
}

QString Xml(QString text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"',
                                                                                      "&quot;");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: help-gen SOURCES OUT\n");
        return 2;
    }
    const QString sources = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out + "/doc");

    QMap<QString, Page> pages;
    QDirIterator it(sources + "/pages", {"*.md"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        Page page = ReadPage(it.next());
        if (pages.contains(page.name))
            Fault("two pages are named " + page.name);
        pages.insert(page.name, page);
    }

    const auto notes = ReadNotes(sources + "/errors.txt");
    const auto texts = ErrorTexts();
    std::set<QString> families;
    for (Page& page : pages) {
        if (page.errors.isEmpty())
            continue;
        families.insert(page.errors);
        page.body += ErrorList(page.errors, texts, notes);
    }
    for (const auto& [code, list] : texts)
        if (!families.count(code.left(1)))
            Fault("no page lists the error codes of family " + code.left(1));

    QMap<QString, QString> html;
    for (Page& page : pages)
        html.insert(page.name, Html(page));

    std::vector<ContentsLine> contents;
    std::set<QString> listed;
    for (const QString& raw : ReadText(sources + "/contents.txt").split('\n')) {
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith('#'))
            continue;
        const int indent = static_cast<int>(raw.size() - QString(raw).remove(QRegularExpression("^ +")).size());
        const QString name = raw.trimmed().section('#', 0, 0);
        const QString section = raw.trimmed().section('#', 1);
        if (!pages.contains(name))
            Fault("contents.txt names " + name + ", which has no page");
        else if (!section.isEmpty() && !pages[name].sections.contains(section))
            Fault("contents.txt names " + raw.trimmed() + ", which has no such section");
        else if (!listed.insert(raw.trimmed()).second)
            Fault("contents.txt names " + raw.trimmed() + " twice");
        contents.push_back({indent / 2, name, section});
    }
    for (const Page& page : pages)
        if (!listed.count(page.name))
            Fault("page " + page.name + " is not in contents.txt");
    if (g_faults)
        return 1;

    for (const Page& page : pages) {
        QFile f(out + "/doc/" + page.name + ".html");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Fault("cannot write " + f.fileName());
            continue;
        }
        f.write(html[page.name].toUtf8());
    }

    QString qhp;
    QTextStream s(&qhp);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<QtHelpProject version=\"1.0\">\n"
      << "  <namespace>org.orvenko.lumicade</namespace>\n"
      << "  <virtualFolder>doc</virtualFolder>\n"
      << "  <filterSection>\n    <toc>\n";
    int depth = 0;
    for (size_t i = 0; i < contents.size(); ++i) {
        const ContentsLine& line = contents[i];
        while (depth > line.depth) {
            s << QString((depth + 2) * 2, ' ') << "</section>\n";
            --depth;
        }
        const Page& page = pages[line.name];
        const bool children = i + 1 < contents.size() && contents[i + 1].depth > line.depth;
        const QString title = line.section.isEmpty()
                                  ? page.title
                                  : page.title + ": " + page.sections[line.section];
        const QString ref =
            page.name + ".html" + (line.section.isEmpty() ? QString() : "#" + line.section);
        s << QString((line.depth + 3) * 2, ' ') << "<section title=\"" << Xml(title)
          << "\" ref=\"" << ref << "\"" << (children ? ">" : "/>") << "\n";
        if (children)
            depth = line.depth + 1;
    }
    while (depth > 0) {
        s << QString((depth + 2) * 2, ' ') << "</section>\n";
        --depth;
    }
    s << "    </toc>\n    <keywords>\n";
    for (const Page& page : pages) {
        for (const QString& topic : page.topics)
            s << "      <keyword name=\"" << Xml(page.title) << "\" id=\"topic-" << topic
              << "\" ref=\"" << page.name << ".html\"/>\n";
        if (page.topics.isEmpty())
            s << "      <keyword name=\"" << Xml(page.title) << "\" ref=\"" << page.name
              << ".html\"/>\n";
        for (const QString& k : page.keywords)
            s << "      <keyword name=\"" << Xml(k) << "\" ref=\"" << page.name << ".html\"/>\n";
        for (auto section = page.sections.cbegin(); section != page.sections.cend(); ++section)
            s << "      <keyword name=\"" << Xml(page.title + ": " + section.value())
              << "\" ref=\"" << page.name << ".html#" << section.key() << "\"/>\n";
    }
    s << "    </keywords>\n    <files>\n";
    for (const Page& page : pages)
        s << "      <file>" << page.name << ".html</file>\n";
    s << "    </files>\n  </filterSection>\n</QtHelpProject>\n";
    s.flush();

    QFile project(out + "/doc/lumicade.qhp");
    if (!project.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fault("cannot write " + project.fileName());
        return 1;
    }
    project.write(qhp.toUtf8());
    return g_faults ? 1 : 0;
}
