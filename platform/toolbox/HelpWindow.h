#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QSplitter;
class QTabWidget;

// The page view of the help window: shows the help engine's pages (qthelp: addresses) and
// never starts a browser for anything else.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Gives the page's links the palette's link colour where it reads at 4.5:1 on the page,
    // else the first colour toward the text colour that does (a dark theme's pure blue does
    // not).
    void UseReadableLinks();

    QHelpEngine* m_engine;
};

// The program's help window: contents, index and full-text search beside the page. One
// window per process; every Help button and F1 open it at their topic.
class HelpWindow : public QWidget {
public:
    // The help window with the help file registered, created on first use; nullptr when the
    // help file cannot be opened.
    static HelpWindow* Instance(const QString& helpFile);

    // The page of a topic, or an empty address when the help file has none.
    QUrl TopicPage(const QString& helpFile, unsigned long topicId) const;
    // Shows the window at a page, beside `window`. Above a modal dialog the help becomes a
    // window of that dialog, so that the dialog's modality blocks neither of them; it closes
    // with that dialog.
    void ShowPage(const QUrl& page, QWidget* window);

    // Narrower than the contents and a page side by side take, it shows the page alone: its
    // least size is that of the page.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpWindow(QHelpEngine* engine, const QString& folder);
    ~HelpWindow() override;
    bool Register(const QString& helpFile);
    // Waits until the threads that build the contents and the index are done, so that none
    // still reads the collection when the program ends.
    void WaitForModels() const;
    void Open(const QUrl& page);
    // Makes the window a window of `owner` (none: a window of its own), hidden until shown
    // again.
    void BelongTo(QWidget* owner);
    // Shares the width between the contents and the page (the page alone in a narrow window).
    void LayOutPanes();
    void ShowSearchResults();
    void IndexForSearch();
    // Makes the search engine and its widgets on the Search page.
    void BuildSearch();

    static constexpr int kSearchTab = 2;
    static constexpr QSize kSize{960, 680}; // the size it opens at where the screen has room
    // The least width at which the contents and a page stay usable side by side; narrower, the
    // contents fold away behind the splitter's handle (where the user can draw them out).
    static constexpr int kTwoPanesWidth = 480;
    // The least size of the page alone: a column of some thirty characters, a few lines.
    static constexpr QSize kLeastSize{220, 180};

    QHelpEngine* m_engine;
    QString m_folder; // the per-process folder of the collection and its search index
    HelpBrowser* m_browser = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_searchPage = nullptr;
    bool m_searchBuilt = false; // the search engine and its widgets are made
    int m_searchesRunning = 0;  // searches asked for whose end has not been told yet
    QSplitter* m_splitter = nullptr;
    bool m_folded = false; // the contents were folded away because the window was narrow
    QPointer<const QWidget> m_placedFor; // the window it was last placed beside
    bool m_indexed = false; // the registered pages are indexed for the search
};
