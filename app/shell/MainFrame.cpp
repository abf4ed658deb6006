#include "MainFrame.h"

#include "AppServices.h"
#include "Codepage.h"
#include "CommandIds.h"
#include "HelpTopics.h"
#include "LockKeys.h"
#include "LumicadeApp.h"
#include "MainView.h"
#include "MenuCommands.h"
#include "MenuHelp.h"
#include "MessageListView.h"
#include "PaletteIcon.h"
#include "SettingsKeys.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "SplashWindow.h"
#include "TagDatabase.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

// The desktop's icon theme. Without a desktop session Qt names none (or only the bare
// "hicolor" base theme, which has no action pictures): then a common freedesktop theme that
// is installed takes its place.
void UseInstalledIconTheme() {
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != "hicolor")
        return;
    for (const char* name : {"Adwaita", "breeze", "Tango", "oxygen"}) {
        for (const QString& folder : QIcon::themeSearchPaths()) {
            if (QFileInfo::exists(folder + "/" + name + "/index.theme")) {
                QIcon::setThemeName(QString::fromLatin1(name));
                return;
            }
        }
    }
}

// The first of the freedesktop icon names that the icon theme has.
QIcon ThemeIcon(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
        if (!icon.isNull())
            return icon;
    }
    return {};
}

// A tool-bar picture: the desktop theme's icon where a standard one says the same thing, else
// the style's standard picture, else the program's own icon (tag, marquee and exchange
// commands that no theme names).
QIcon CommandIcon(unsigned id, QStyle* style) {
    QIcon themed;
    switch (id) {
    case ID_FILE_OPEN_PROJECT:
        themed = ThemeIcon({"document-open"});
        break;
    case ID_FILE_SAVE_PROJECT:
        themed = ThemeIcon({"document-save"});
        break;
    case ID_FILE_PRINT:
        themed = ThemeIcon({"document-print"});
        break;
    case ID_APP_ABOUT:
        themed = ThemeIcon({"help-about"});
        break;
    case ID_HELP_TOPICS:
        themed = ThemeIcon({"help-contents"});
        break;
    case ID_FILE_TRANSFER:
        themed = ThemeIcon({"network-transmit"});
        break;
    case ID_MARQUEE_INFORMATION:
        themed = ThemeIcon({"dialog-information"});
        break;
    case ID_MARQUEE_REBOOT:
        themed = ThemeIcon({"system-reboot", "view-refresh"});
        break;
    case ID_TIME_DATE:
        themed = ThemeIcon({"x-office-calendar"});
        break;
    case ID_MARQUEE_CLEAR_PROGRAM:
        themed = ThemeIcon({"edit-clear"});
        break;
    case ID_COM_CONFIGURATION:
        themed = ThemeIcon({"preferences-system-network"});
        break;
    case ID_PROJECT_ATTRIBUTES:
        themed = ThemeIcon({"document-properties"});
        break;
    default:
        break;
    }
    if (!themed.isNull())
        return themed;
    switch (id) {
    case ID_FILE_OPEN_PROJECT:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case ID_FILE_SAVE_PROJECT:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case ID_APP_ABOUT:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case ID_HELP_TOPICS:
        return style->standardIcon(QStyle::SP_DialogHelpButton);
    case ID_MARQUEE_REBOOT:
        return style->standardIcon(QStyle::SP_BrowserReload);
    default:
        break;
    }
    // The commands no desktop theme has a picture for get the program's own icons.
    struct Own {
        unsigned id;
        const char* name;
    };
    static const Own own[] = {
        {ID_DEFAULT_TAG_DATATYPE, "tag-default-type"},
        {ID_SET_GROUP_UNIT, "group-unit"},
        {ID_TAG_DATABASE, "tag-database"},
        {ID_MONITOR_TAGS, "monitor-tags"},
        {ID_DIAGNOSTICS, "diagnostics"},
        {ID_EXPORT_TAGS_EXCEL, "export-tags-sheet"},
        {ID_EXPORT_TAGS_CSV, "export-tags-csv"},
        {ID_IMPORT_TAGS_EXCEL, "import-tags-sheet"},
        {ID_IMPORT_TAGS_CSV, "import-tags-csv"},
        {ID_EXPORT_MESSAGES_EXCEL, "export-messages-sheet"},
        {ID_EXPORT_MESSAGES_CSV, "export-messages-csv"},
        {ID_IMPORT_MESSAGES_EXCEL, "import-messages-sheet"},
        {ID_IMPORT_MESSAGES_CSV, "import-messages-csv"},
    };
    for (const Own& o : own)
        if (o.id == id)
            return PaletteSvgIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(o.name)));
    // Without any icon theme: two letters on a coloured tile (marquee commands amber, the
    // rest grey).
    struct Tile {
        unsigned id;
        const char* letters;
        QColor colour;
    };
    const QColor marquee(200, 120, 0), other(90, 90, 90);
    static const Tile tiles[] = {
        {ID_FILE_PRINT, "Pr", other},
        {ID_FILE_TRANSFER, "W", marquee},
        {ID_MARQUEE_INFORMATION, "i", marquee},
        {ID_MARQUEE_REBOOT, "Rb", marquee},
        {ID_TIME_DATE, "TD", marquee},
        {ID_MARQUEE_CLEAR_PROGRAM, "Cl", marquee},
        {ID_COM_CONFIGURATION, "CC", marquee},
        {ID_PROJECT_ATTRIBUTES, "PA", other},
    };
    for (const Tile& t : tiles) {
        if (t.id != id)
            continue;
        QPixmap pixmap(36, 36);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(t.colour);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(2, 2, 32, 32), 6, 6);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(strlen(t.letters) == 1 ? 22 : 16);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(t.letters));
        return QIcon(pixmap);
    }
    return {};
}

QString MenuText(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

MainFrame::MainFrame() {
    setObjectName("mainFrame");
    setMinimumSize(300, 300);
    UseInstalledIconTheme();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    BuildMenu();
    BuildToolBar();
    if (IsNewModelDevice())
        RemoveNewModelItems();
    BuildStatusBar();
    m_view = new MainView(this);
    setCentralWidget(m_view);
    RegisterShellCommands();
    // The message sheet greys the main menu while it is open: the commands of a greyed menu
    // are greyed with it, on the tool bar too, so none runs behind the sheet.
    SetMainMenuEnabler([this](bool enable, unsigned position) {
        const unsigned count = static_cast<unsigned>(menuBar()->actions().size());
        for (unsigned p = 0; p < count; ++p) {
            if (position != static_cast<unsigned>(-1) && p != position)
                continue;
            if (enable)
                m_greyedMenus.erase(p);
            else
                m_greyedMenus.insert(p);
        }
        UpdateCommandUI();
    });

    // The update rules run while the program is idle, as well as before a menu opens.
    auto* idle = new QTimer(this);
    idle->setInterval(250);
    connect(idle, &QTimer::timeout, this, &MainFrame::UpdateCommandUI);
    // The lock keys change in any window; the panes follow them at the same pace.
    connect(idle, &QTimer::timeout, this, &MainFrame::UpdateLockIndicators);
    idle->start();
}

MainFrame::~MainFrame() {
    SetMainMenuEnabler({});
    if (theApp.MainWindow() == this)
        theApp.SetMainWindow(nullptr, nullptr);
}

QAction* MainFrame::MakeAction(unsigned id, const QString& text) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(id));
    action->setIcon(CommandIcon(id, style()));
    action->setIconVisibleInMenu(true);
    QString tip = text;
    tip.remove('&');
    tip.remove("...");
    action->setToolTip(tip);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
    return action;
}

void MainFrame::BuildMenu() {
    unsigned position = 0;
    std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
        [&](QMenu* menu, const std::vector<MenuItem>& items) {
            for (const MenuItem& item : items) {
                if (item.id == 0 && !item.text) {
                    menu->addSeparator();
                } else if (item.id == 0) {
                    QMenu* sub = menu->addMenu(MenuText(item.text));
                    sub->setObjectName(QString(item.text).remove('&'));
                    connect(sub, &QMenu::aboutToShow, this, &MainFrame::UpdateCommandUI);
                    GiveMenuItemsTheirHelp(sub);
                    fill(sub, item.items);
                } else {
                    menu->addAction(MakeAction(item.id, MenuText(item.text)));
                    m_menuOfCommand[item.id] = position;
                }
            }
        };
    for (const MenuItem& top : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(MenuText(top.text));
        menu->setObjectName(QString(top.text).remove('&'));
        connect(menu, &QMenu::aboutToShow, this, &MainFrame::UpdateCommandUI);
        GiveMenuItemsTheirHelp(menu);
        fill(menu, top.items);
        ++position;
    }
    for (unsigned id :
         {ID_TAG_NAME_AS_ADDRESS, ID_SHOW_PLC_HELP, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        m_actions[id]->setCheckable(true);
    m_actions[ID_HELP_TOPICS]->setShortcut(QKeySequence::HelpContents);
}

void MainFrame::BuildToolBar() {
    m_toolBar = new QToolBar("Toolbar", this);
    m_toolBar->setObjectName("59392");
    m_toolBar->setIconSize(QSize(18, 18));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (unsigned id : ToolBarCommands()) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions.at(id));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void MainFrame::RemoveNewModelItems() {
    // The newer models have no Time/Date, Diagnostics or FLASH commands in the menu; the tool
    // bar loses Time/Date and keeps Diagnostics (greyed by its rule).
    m_toolBar->removeAction(m_actions.at(ID_TIME_DATE));
    for (unsigned id : {ID_TIME_DATE, ID_DIAGNOSTICS, ID_RAM_TO_FLASH, ID_FLASH_TO_RAM}) {
        QAction* action = m_actions.at(id);
        for (QMenu* menu : menuBar()->findChildren<QMenu*>())
            menu->removeAction(action);
    }
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        if (menu->actions().isEmpty()) {
            if (QAction* owner = menu->menuAction())
                for (QMenu* parent : menuBar()->findChildren<QMenu*>())
                    parent->removeAction(owner);
        }
    }
}

void MainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("59393");
    const char* names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_lockPanes[i] = new QLabel(names[i], bar);
        m_lockPanes[i]->setMinimumWidth(m_lockPanes[i]->fontMetrics().horizontalAdvance("SCRL") +
                                        12);
        m_lockPanes[i]->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(m_lockPanes[i]);
    }
    bar->showMessage("Ready");
    UpdateLockIndicators();
}

void MainFrame::UpdateLockIndicators() {
    // A lit pane is a lock that is on. Where the platform does not tell the keys' state, the
    // panes stay greyed.
    const std::optional<LockKeyState> state = ReadLockKeys();
    for (size_t i = 0; i < 3; ++i)
        m_lockPanes[i]->setEnabled(state && (*state)[i]);
}

bool MainFrame::IsCommandRouted(unsigned id) const {
    if (id == ID_FILE_TRANSFER)
        return theApp.HasTransferDialog();
    if (id == ID_IMPORT_MESSAGES_EXCEL || id == ID_IMPORT_MESSAGES_CSV ||
        id == ID_IMPORT_POWERUP_EXCEL || id == ID_IMPORT_POWERUP_CSV)
        return theApp.HasMessageImporter();
    return id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR || theApp.HasCommandHandler(id);
}

void MainFrame::UpdateCommandUI() {
    const CommandContext context = CurrentCommandContext();
    for (const auto& [id, action] : m_actions) {
        const CommandState state = CommandUpdate(id, context);
        const auto menu = m_menuOfCommand.find(id);
        const bool menuGreyed = menu != m_menuOfCommand.end() && m_greyedMenus.count(menu->second);
        action->setEnabled(state.enabled && !menuGreyed && IsCommandRouted(id));
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
    // A pop-up of the menu none of whose commands can run is greyed too.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        if (menu->parent() == menuBar())
            continue;
        bool any = false;
        for (QAction* a : menu->actions())
            any = any || (!a->isSeparator() && a->isEnabled());
        menu->menuAction()->setEnabled(any);
    }
    const QList<QAction*> tops = menuBar()->actions();
    for (int p = 0; p < tops.size(); ++p)
        tops[p]->setEnabled(m_greyedMenus.count(static_cast<unsigned>(p)) == 0);
    m_actions.at(ID_VIEW_TOOLBAR)->setChecked(m_toolBar->isVisible());
    m_actions.at(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
}

void MainFrame::OnCommand(unsigned id) {
    if (!IsCommandRouted(id))
        return;
    if (IsGatedCommand(id) && !theApp.CheckMarqueeCommand())
        return;
    // The command's window opens beside the main window and never over its tool bar button.
    const auto action = m_actions.find(id);
    QWidget* button = action != m_actions.end() && m_toolBar->isVisible()
                          ? m_toolBar->widgetForAction(action->second)
                          : nullptr;
    const DialogsBeside beside(this, button);
    if (id == ID_FILE_TRANSFER)
        theApp.TransferToMarquee();
    else if (id == ID_IMPORT_MESSAGES_EXCEL || id == ID_IMPORT_MESSAGES_CSV)
        theApp.ImportMessages(id == ID_IMPORT_MESSAGES_EXCEL, 0);
    else if (id == ID_IMPORT_POWERUP_EXCEL || id == ID_IMPORT_POWERUP_CSV)
        theApp.ImportMessages(id == ID_IMPORT_POWERUP_EXCEL, 1);
    else if (id == ID_VIEW_TOOLBAR)
        m_toolBar->setVisible(!m_toolBar->isVisible());
    else if (id == ID_VIEW_STATUS_BAR)
        statusBar()->setVisible(!statusBar()->isVisible());
    else
        theApp.RunCommand(id);
    UpdateCommandUI();
}

void MainFrame::RegisterShellCommands() {
    theApp.SetCommandHandler(ID_FILE_OPEN_PROJECT, [] { theApp.RunStartDialog(); });
    theApp.SetCommandHandler(ID_FILE_CLOSE_PROJECT, [] { theApp.CloseProject(); });
    theApp.SetCommandHandler(ID_FILE_SAVE_PROJECT, [] { theApp.SaveProject(); });
    theApp.SetCommandHandler(ID_FILE_COPY_PROJECT_AS, [] { theApp.CopyProjectAs(false, false); });
    theApp.SetCommandHandler(ID_FILE_COPY_PROTECTED, [] { theApp.CopyProjectAs(true, false); });
    theApp.SetCommandHandler(ID_APP_EXIT, [] { theApp.OnFileExit(); });
    theApp.SetCommandHandler(ID_TAG_NAME_AS_ADDRESS,
                             [] { g_bTagNameAsAddress = !g_bTagNameAsAddress; });
    theApp.SetCommandHandler(ID_HELP_TOPICS, [this] { ShowContextHelp(this, kHelpGeneral); });
    theApp.SetCommandHandler(ID_UPGRADE_SLAVE_FIRMWARE, [] {
        const QString program = PathToQString(g_strProgramFolder + "Tidewell.exe");
        if (!QProcess::startDetached(program, {}))
            LumicadeApp::ErrorMessageBox(IDS_SLAVE_UTILITY_FAILED, MB_OK);
    });
}

void MainFrame::closeEvent(QCloseEvent* event) {
    {
        auto settings = theApp.OpenSettings();
        settings->beginGroup(SettingsKeys::kToolBarState);
        settings->setValue(SettingsKeys::kToolBarStateValue, saveState());
        settings->endGroup();
    }
    if (theApp.CanExit())
        event->accept();
    else
        event->ignore();
}

bool MainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WhatsThis) {
        ShowContextHelp(this, kHelpGeneral);
        return true;
    }
    return QMainWindow::event(event);
}

MainFrame* CreateMainFrame() {
    auto* frame = new MainFrame;
    theApp.SetMainWindow(frame, [frame](bool resort) { frame->View()->Refresh(resort); });
    frame->View()->OnInitialUpdate(theApp.Project());
    SplashWindow::ShowAtStartup(frame);
    return frame;
}

MainFrame* LumicadeApp::Frame() const {
    return qobject_cast<MainFrame*>(m_pMainWindow);
}

MainView* LumicadeApp::GetActiveView() const {
    MainFrame* frame = Frame();
    return frame ? frame->View() : nullptr;
}

void LumicadeApp::ImportMessages(bool excel, int kind) {
    if (!m_messageImporter ||
        ErrorMessageBox(IDS_IMPORT_MESSAGES_ASK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    MessageList& copied = CopiedList(kind);
    copied.RemoveAll();
    m_messageImporter(excel, kind, copied, [this, kind, &copied] {
        MainView* view = GetActiveView();
        return copied.GetCount() > 0 && view &&
               (kind == 1 ? view->PowerUpMessages() : view->Messages())->PasteMessages(true);
    });
}
