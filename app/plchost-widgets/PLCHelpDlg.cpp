#include "PLCHelpDlg.h"

#include "AppGlobals.h"
#include "Codepage.h"
#include "PlcDetailsList.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

QPointer<PLCHelpDlg>& HelpWindow()
{
    static QPointer<PLCHelpDlg> window;
    return window;
}

// The plug-in's text through its caller-buffer export, asked again when it did not fit.
std::string AttrString(PFN_GetAttrString get)
{
    std::vector<char> buffer(4096);
    int length = get(buffer.data(), static_cast<int>(buffer.size()));
    if (length >= static_cast<int>(buffer.size())) {
        buffer.assign(static_cast<size_t>(length) + 1, '\0');
        length = get(buffer.data(), static_cast<int>(buffer.size()));
    }
    return length > 0 ? std::string(buffer.data()) : std::string();
}

} // namespace

PLCHelpDlg::PLCHelpDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PLCHelpDlg");
    setWindowTitle("PLC Help");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("1066");
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_close = new QPushButton("Close", this);
    m_close->setObjectName("1065");
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(520, 420);
    g_bPlcHelpShown = 1;
    ShowPlcText();
}

PLCHelpDlg::~PLCHelpDlg() { g_bPlcHelpShown = 0; }

void PLCHelpDlg::ShowPlcText()
{
    const PlcDetailsList* plcs = GetAppPlcSet();
    if (!plcs || plcs->GetCount() == 0)
        return;
    m_text->clear();
    const PlcDetails* plc = plcs->GetPlc(1);
    auto get = plc ? BindExport<PFN_GetAttrString>(plc->GetModule(), "GetAttrString") : nullptr;
    if (get)
        m_text->setPlainText(ToQString(AttrString(get)));
}

PLCHelpDlg* PlcHelpWindow() { return HelpWindow().data(); }

PLCHelpDlg* ShowPlcHelpWindow(QWidget* parent)
{
    if (!HelpWindow()) {
        // A tool window of the main window: it stays beside it and goes with it.
        HelpWindow() = new PLCHelpDlg(parent);
        HelpWindow()->setWindowFlag(Qt::Tool, parent != nullptr);
    }
    HelpWindow()->show();
    HelpWindow()->raise();
    return HelpWindow().data();
}

void ClosePlcHelpWindow()
{
    // Deleted at once, so that the flag is clear when this returns.
    delete HelpWindow().data();
    HelpWindow() = nullptr;
    g_bPlcHelpShown = 0;
}

void TogglePlcHelpWindow(QWidget* parent)
{
    if (HelpWindow())
        ClosePlcHelpWindow();
    else
        ShowPlcHelpWindow(parent);
}
