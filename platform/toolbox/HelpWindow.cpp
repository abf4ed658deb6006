#include "HelpWindow.h"

#include "Codepage.h"
#include "FileUtil.h"
#include "HelpService.h"
#include "ReadableStyle.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

HelpWindow* g_window = nullptr;

// The contrast at which text reads on its background.
constexpr double kReadableText = 4.5;

// The folder of this process's help collection (the registered help files and the search
// index), removed when the process ends. Each process has its own, so that programs and tests
// running at once never share one.
QString CollectionFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        const QString base = PathToQString(PrivateTempFolder());
        folder = std::make_unique<QTemporaryDir>((base.isEmpty() ? QDir::tempPath() + "/" : base) +
                                                 "help-XXXXXX");
        if (!folder->isValid())
            return {};
    }
    return folder->path();
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent)
    : QTextBrowser(parent), m_engine(engine) {
    setObjectName("helpBrowser");
    setAccessibleName("Help page");
    // Tab goes on to the window's other controls, as in every window of the program, rather
    // than from link to link of the page: the contents and the index lead to every page.
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::LinksAccessibleByMouse);
    // Links are followed here only when they lead to a page of the help.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::sourceChanged, this, [this] { UseReadableLinks(); });
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl target = source().resolved(link);
        if (target.scheme() == QLatin1String("qthelp"))
            setSource(target);
    });
}

void HelpBrowser::UseReadableLinks() {
    const QPalette p = palette();
    const QColor page = p.color(QPalette::Base);
    const QColor link = ReadableOn(p.color(QPalette::Link), page, p.color(QPalette::Text),
                                   kReadableText);
    // The page's links get the colour as it is shown (they carry the colour of the palette
    // they were read in).
    QTextCursor cursor(document());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() ||
                fragment.charFormat().foreground().color() == link)
                continue;
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat colour;
            colour.setForeground(link);
            cursor.mergeCharFormat(colour);
        }
}

void HelpBrowser::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UseReadableLinks();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    const QUrl url = source().resolved(name);
    if (url.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(url);
    return QTextBrowser::loadResource(type, name);
}

HelpWindow* HelpWindow::Instance(const QString& helpFile) {
    if (!QFileInfo::exists(helpFile))
        return nullptr;
    if (!g_window) {
        const QString folder = CollectionFolder();
        if (folder.isEmpty())
            return nullptr;
        // The collection starts as a copy of the empty one made with the help file.
        const QString collection = folder + "/lumicade.qhc";
        if (!QFile::copy(PathToQString(ProgramHelpCollection()), collection) ||
            !QFile::setPermissions(collection, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return nullptr;
        auto* engine = new QHelpEngine(collection);
        engine->setUsesFilterEngine(true);
        if (!engine->setupData()) {
            delete engine;
            return nullptr;
        }
        g_window = new HelpWindow(engine, folder);
        // The window goes before the application does, on every way out (a program that ends
        // without its event loop too): its engine stops the threads that read the collection.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete g_window;
            g_window = nullptr;
        });
        qAddPostRoutine([] {
            delete g_window;
            g_window = nullptr;
        });
    }
    return g_window->Register(helpFile) ? g_window : nullptr;
}

HelpWindow::HelpWindow(QHelpEngine* engine, const QString& folder)
    : QWidget(nullptr, Qt::Window), m_engine(engine), m_folder(folder) {
    setObjectName("helpWindow");
    setWindowTitle("Lumicade Help");
    // The help never keeps the program running once its last window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    engine->setParent(this);

    m_browser = new HelpBrowser(engine, this);

    // Contents.
    QHelpContentWidget* contents = engine->contentWidget();
    contents->setObjectName("helpContents");
    contents->setAccessibleName("Contents");
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::Open);

    // Index: a filter line above the keywords.
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    auto* lookFor = new QLineEdit;
    lookFor->setObjectName("helpIndexFilter");
    lookFor->setAccessibleName("Look for");
    lookFor->setPlaceholderText("Type a word to look for");
    QHelpIndexWidget* index = engine->indexWidget();
    index->setObjectName("helpIndex");
    index->setAccessibleName("Index");
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(index);
    connect(lookFor, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(lookFor, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { Open(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    Open(documents.first().url);
            });

    // Full-text search. Its engine is made when the search is first used: once it exists, the
    // engine indexes every registered page on a thread of its own, which must not be left
    // running when the program ends.
    m_searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(m_searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName("helpTabs");
    m_tabs->addTab(contents, "Contents");
    m_tabs->addTab(indexPage, "Index");
    m_tabs->addTab(m_searchPage, "Search");
    // The pages are indexed for the full-text search when the search is first used.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == kSearchTab)
            IndexForSearch();
    });

    auto* bar = new QToolBar;
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
    QAction* forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
    QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "Start Page");
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(home, &QAction::triggered, this, [this] {
        QHelpContentModel* model = m_engine->contentModel();
        if (QHelpContentItem* first = model->contentItemAt(model->index(0, 0)))
            Open(first->url());
    });

    // The contents fold away in a narrow window: the page alone sets its least size (the
    // Search page, once built, would otherwise set it).
    m_tabs->setMinimumSize(1, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("helpSplitter");
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    m_splitter = splitter;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    // The window title follows the page; the contents show where the page lies.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this, contents](const QUrl& url) {
        // "Lumicade Help" alone at the start page, whose title it is.
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() || title == "Lumicade Help"
                           ? QString("Lumicade Help")
                           : QString("Lumicade Help - %1").arg(title));
        const QModelIndex at = contents->indexOf(url);
        if (at.isValid())
            contents->setCurrentIndex(at);
    });
    // Placing it beside a window never makes it smaller than the page alone takes: small
    // enough to fit beside a dialog that fills most of the screen, rather than over its
    // fields.
    setMinimumSize(kLeastSize);
    resize(kSize);
}

QSize HelpWindow::minimumSizeHint() const {
    // The tool bar and the page (the contents folded away) take no more than that.
    return kLeastSize.expandedTo(layout() ? layout()->totalMinimumSize() : QSize());
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the help as it closes a dialog, wherever the focus is in it.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Too narrow for both, the page keeps the width; widened again, the contents come back
    // where it was the narrowness that folded them.
    const bool shown = m_splitter->sizes().value(0) > 0;
    if (width() >= kTwoPanesWidth && shown)
        m_folded = false; // the user's own split stands from now on
    else if (width() < kTwoPanesWidth ? shown : m_folded)
        LayOutPanes();
}

void HelpWindow::LayOutPanes() {
    // The page keeps two thirds of a window made narrow, and the whole of one too narrow for
    // the contents beside it; the contents keep their three tabs in sight.
    const int tabs = width() < kTwoPanesWidth ? 0 : std::clamp(width() / 3, 230, 280);
    m_splitter->setSizes({tabs, width() - tabs});
    m_folded = tabs == 0;
}

HelpWindow::~HelpWindow() {
    WaitForModels();
    if (m_searchBuilt) {
        // A search still running when the window goes would read the help collection while it
        // is taken down (a crash at exit): the running searches are let finish first, the
        // indexing is stopped, and the search engine, which waits for its threads as it goes,
        // goes before the help engine does.
        QHelpSearchEngine* search = m_engine->searchEngine();
        QDeadlineTimer deadline(10000);
        while (m_searchesRunning > 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(2);
        }
        disconnect(search, nullptr, this, nullptr);
        search->cancelIndexing();
        delete search;
    }
    if (g_window == this)
        g_window = nullptr;
}

void HelpWindow::WaitForModels() const {
    QDeadlineTimer deadline(10000);
    while ((m_engine->contentModel()->isCreatingContents() ||
            m_engine->indexModel()->isCreatingIndex()) &&
           !deadline.hasExpired())
        QThread::msleep(5);
}

bool HelpWindow::Register(const QString& helpFile) {
    const QString path = QFileInfo(helpFile).absoluteFilePath();
    const QString space = QHelpEngineCore::namespaceName(path);
    if (space.isEmpty())
        return false;
    if (m_engine->registeredDocumentations().contains(space)) {
        if (m_engine->documentationFileName(space) == path)
            return true;
        m_engine->unregisterDocumentation(space);
    }
    const bool registered = m_engine->registerDocumentation(path) && m_engine->setupData();
    WaitForModels();
    if (!registered)
        return false;
    m_indexed = false;
    if (m_tabs->currentIndex() == kSearchTab)
        IndexForSearch();
    return true;
}

QUrl HelpWindow::TopicPage(const QString& helpFile, unsigned long topicId) const {
    const QString space = QHelpEngineCore::namespaceName(QFileInfo(helpFile).absoluteFilePath());
    const QList<QHelpLink> pages =
        m_engine->documentsForIdentifier(QString::fromStdString(HelpTopicIdentifier(topicId)));
    for (const QHelpLink& page : pages)
        if (page.url.host().compare(space, Qt::CaseInsensitive) == 0)
            return page.url;
    return {};
}

void HelpWindow::ShowPage(const QUrl& page, QWidget* window) {
    // A modal dialog blocks every window but its own: above one, the help is a window of that
    // dialog, so that both stay usable while the help is read.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal != this ? modal : nullptr;
    if (parentWidget() != owner)
        BelongTo(owner);
    Open(page);
    const QWidget* about = window ? window->window() : owner;
    // Shown already for another window, it is placed again for this one.
    if (!isVisible() || about != m_placedFor) {
        m_placedFor = about;
        // Beside the window asked about, clear of its fields and buttons (made smaller if it
        // must), so that the window's OK, Cancel and Help stay in sight beside its help. It
        // never asks for more than the screen holds: a window manager's answer to a window
        // larger than the screen may come after the placement and leave it off the screen.
        const QWidget* shown = about && about->isVisible() ? about : nullptr;
        if (const QSize opening = SizeInsideScreen(this, kSize, shown); size() != opening)
            resize(opening);
        if (shown)
            PlaceBesideClearOfButtons(this, about);
        else
            KeepInsideScreen(this);
        LayOutPanes();
    }
    show();
    // Without a window to be beside, it is kept inside the screen once more now that it shows:
    // its frame, known now where it was not before, is counted.
    if (!m_placedFor || !m_placedFor->isVisible())
        KeepInsideScreen(this);
    raise();
    activateWindow();
}

void HelpWindow::BelongTo(QWidget* owner) {
    if (QWidget* before = parentWidget())
        before->removeEventFilter(this);
    hide();
    setParent(owner, windowFlags() | Qt::Window);
    setWindowModality(Qt::NonModal);
    if (owner)
        owner->installEventFilter(this);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The help closes with the dialog it belongs to, and leaves it before the dialog goes (a
    // dialog hides before it is destroyed), so that the one help window lives on.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous())
        BelongTo(nullptr);
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::Open(const QUrl& page) {
    if (page.isValid())
        m_browser->setSource(page);
}

void HelpWindow::BuildSearch() {
    QHelpSearchEngine* search = m_engine->searchEngine();
    auto* searchLayout = static_cast<QVBoxLayout*>(m_searchPage->layout());
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName("helpSearchQuery");
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName("helpSearchResults");
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    connect(query, &QHelpSearchQueryWidget::search, this, &HelpWindow::ShowSearchResults);
    // A search asked for while the pages are still being indexed runs again once they are.
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this, query] {
        if (!query->searchInput().isEmpty())
            ShowSearchResults();
    });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::Open);
    // Each search asked for is told finished once (a search that replaces a running one too):
    // counted, so that the window can let the running ones end before it goes.
    connect(search, &QHelpSearchEngine::searchingFinished, this,
            [this] { m_searchesRunning = std::max(0, m_searchesRunning - 1); });
}

void HelpWindow::IndexForSearch() {
    if (m_indexed)
        return;
    m_indexed = true;
    if (!m_searchBuilt) {
        m_searchBuilt = true;
        BuildSearch();
    }
    m_engine->searchEngine()->scheduleIndexDocumentation();
}

void HelpWindow::ShowSearchResults() {
    QHelpSearchEngine* search = m_engine->searchEngine();
    m_tabs->setCurrentIndex(kSearchTab);
    IndexForSearch();
    ++m_searchesRunning;
    search->search(search->queryWidget()->searchInput());
}
