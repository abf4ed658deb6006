#include "MessageExchangeCommands.h"

#include "CommandIds.h"
#include "MessageExchange.h"
#include "LumicadeApp.h"

void InstallMessageExchangeCommands(OpenProject& project) {
    struct Export {
        unsigned id;
        bool excel;
        int kind;
    };
    const Export exports[] = {{ID_EXPORT_MESSAGES_EXCEL, true, 0},
                              {ID_EXPORT_MESSAGES_CSV, false, 0},
                              {ID_EXPORT_POWERUP_EXCEL, true, 1},
                              {ID_EXPORT_POWERUP_CSV, false, 1}};
    for (const Export& e : exports)
        theApp.SetCommandHandler(e.id, [e, &project] {
            MessageExchange util(project);
            util.ExportMessages(e.excel, theApp.MainWindow(), e.kind);
        });
    // The application asks first and empties the copied list of the kind; the import pastes
    // what it put into it.
    theApp.SetMessageImporter(
        [&project](bool excel, int kind, MessageList&, const std::function<bool()>& paste) {
            MessageExchange util(project);
            util.ImportMessages(excel, theApp.MainWindow(), kind, paste);
        });
}
