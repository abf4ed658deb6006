#pragma once

class QMenu;

// F1 on a highlighted item of `menu` (an action named by its command id) closes the menu and
// opens the help page of that command; items of its pop-ups need the call on each pop-up.
void GiveMenuItemsTheirHelp(QMenu* menu);
