#pragma once

#include <QMainWindow>

#include <map>
#include <set>

class MainView;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

// The main window of the editor: menu, tool bar, status bar and the message view. Its
// commands go to the application object; their update rules run before a menu opens and
// while the program is idle.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    MainFrame();
    ~MainFrame() override;

    MainView* View() const { return m_view; }
    // Runs a command as the menu does: the marquee-command gate first, where it applies.
    void OnCommand(unsigned id);
    // Applies every update rule to the menu items and the tool-bar buttons.
    void UpdateCommandUI();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void BuildStatusBar();
    void RemoveNewModelItems();
    void RegisterShellCommands();
    bool IsCommandRouted(unsigned id) const;
    QAction* MakeAction(unsigned id, const QString& text);
    void UpdateLockIndicators();

    MainView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::map<unsigned, QAction*> m_actions;
    QLabel* m_lockPanes[3] = {};
    // The top-level menu (its position) of each command, and the top-level menus greyed by
    // EnableMainMenu (the message sheet greys them all while it is open).
    std::map<unsigned, unsigned> m_menuOfCommand;
    std::set<unsigned> m_greyedMenus;
};

// Creates the main frame, registers it with the application object and shows the splash
// window (whose end opens the start dialog).
MainFrame* CreateMainFrame();
