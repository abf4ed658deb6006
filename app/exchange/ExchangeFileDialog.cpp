#include "ExchangeFileDialog.h"

#include "Codepage.h"
#include "DialogKit.h"
#include "LumicadeApp.h"

#include <QFileDialog>

namespace {

ExchangeFileHook& Hook() {
    static ExchangeFileHook hook;
    return hook;
}

} // namespace

QString AskExchangeFileName(QWidget* parent, const EXCHANGE_FILE_REQUEST& asked) {
    EXCHANGE_FILE_REQUEST request = asked;
    if (request.folder.isEmpty())
        request.folder = PathToQString(theApp.UserProjectFolder());
    if (Hook())
        return Hook()(request);
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(FileDialogFilter(request.filter));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.save);
    if (!request.fileName.isEmpty() && !request.fileName.contains('*'))
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

#ifdef LUMICADE_TEST_SEAMS
void SetExchangeFileHook(ExchangeFileHook hook) { Hook() = std::move(hook); }

ScopedExchangeFileHook::ScopedExchangeFileHook(ExchangeFileHook hook) : m_previous(Hook()) {
    Hook() = std::move(hook);
}

ScopedExchangeFileHook::~ScopedExchangeFileHook() { Hook() = std::move(m_previous); }
#endif
