#include "TagLogDialog.h"

#include "Codepage.h"
#include "LumicadeApp.h"
#include "FileErrors.h"
#include "FileUtil.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>

TagLogDialog::TagLogDialog(const std::string& log, QWidget* parent)
    : QDialog(parent), m_strLog(log) {
    setObjectName("TagLogDialog");
    setWindowTitle("Errors Log View");

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName("m_strLog");
    m_edit->setReadOnly(true);
    // Long lines (a PLC name, a path) wrap at the window's edge: the whole log reads without
    // scrolling sideways, and the saved text keeps its own lines.
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setPlainText(ToQString(m_strLog));

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* save = new QPushButton("&Save", this);
    save->setObjectName("IDC_SAVE");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(save, &QPushButton::clicked, this, &TagLogDialog::OnSave);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(save);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    resize(620, 360);
}

QString TagLogDialog::AskFileName() {
    QFileDialog dialog(this, "Specify Log File Name.", PathToQString(theApp.UserProjectFolder()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilter("Log File (*.txt)");
    dialog.selectFile("*.txt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TagLogDialog::OnSave() {
    const QString path = AskFileName();
    if (path.isEmpty())
        return;
    // A file that cannot be written is named with the reason; the dialog stays open.
    const std::string file = PathFromQString(path);
    if (!SaveTo(file))
        ReportFileError(file, errno);
}

bool TagLogDialog::SaveTo(const std::string& path) const {
    return WriteFileAtomic(path, LogTextWithCrLf(m_strLog));
}

std::string LogTextWithCrLf(const std::string& log) {
    std::string out;
    out.reserve(log.size() + log.size() / 16);
    for (size_t i = 0; i < log.size(); ++i) {
        const char c = log[i];
        if (c == '\r') {
            if (i + 1 < log.size() && log[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}
