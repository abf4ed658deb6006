#include "MenuHelp.h"

#include "HelpTopics.h"
#include "ShellServices.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

class MenuItemHelp : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        QAction* item = menu->activeAction();
        bool isCommand = false;
        const unsigned id = item ? item->objectName().toUInt(&isCommand) : 0;
        if (!isCommand)
            return false;
        menu->close();
        ShowContextHelp(menu->parentWidget(), CommandHelpTopic(id));
        return true;
    }
};

} // namespace

void GiveMenuItemsTheirHelp(QMenu* menu) {
    menu->installEventFilter(new MenuItemHelp(menu));
}
