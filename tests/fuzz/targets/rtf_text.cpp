// The licence text the About sheet reads from its RTF file beside the program: read into a
// text document as the sheet does.
#include "FuzzGui.h"
#include "FuzzSupport.h"
#include "RtfText.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    fuzz::Gui();
    QTextDocument document;
    ReadRtfInto(std::string(fuzz::Bytes(data, size)), &document);
    (void)document.toPlainText();
    return 0;
}
