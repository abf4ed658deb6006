#pragma once

#include "CommInterface.h"
#include "MonitorValues.h"
#include "Tag.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Monitor Tags": the user picks up to 100 tags of the tag database; while monitoring, one
// worker thread asks the marquee for their values back to back over the dialog's own link
// object. The worker polls with copies of the monitored tags taken when it starts and hands
// every result to the window only through queued signals; every change of the monitored set,
// the format or the order, and every use of the link from the window thread, first stops the
// worker and joins it.
class MonitorTagsDlg : public QDialog {
    Q_OBJECT

public:
    // The tags are read over the link settings the opener hands it; the user picks them from
    // `projectTags`, the project's.
    MonitorTagsDlg(LinkSettings& link, TagPtrList& projectTags, QWidget* parent = nullptr);
    ~MonitorTagsDlg() override;

    // Starts or stops monitoring (the start button).
    void ToggleMonitoring();
    // Stops when running; says whether it was.
    bool StopIfRunning();
    bool IsMonitoring() const { return m_worker.joinable(); }
    // One poll cycle; runs on the worker thread.
    bool PollOnce();
    // Moves the selected rows of the source list to the monitored list, or back.
    void MoveSelected(bool toMonitored);
    // Opens Write Tag Value for the first selected monitored tag.
    void WriteSelectedValue();
    // Keeps the monitored set, its values, the read time and the format for the next opening.
    void SaveToApplication();
    void OnSelchangeFormat();
    // A click on a column header: 0 name, 1 address (source) or value (monitored).
    void SortSourceList(int column);
    void SortMonitoredList(int column);

    CommInterface m_comm;
    TagPtrList& m_projectTags;
    TagPtrList m_sourceTags;
    TagPtrList m_monitoredTags;
    MonitorTagData m_data;
    uint8_t m_bSourceByNameAscending = 1;
    uint8_t m_bSourceByAddressAscending = 1;
    uint8_t m_bMonitoredByNameAscending = 1;
    std::atomic<uint8_t> m_bListChanged{1};
    std::atomic<uint8_t> m_bListSent{0};
    std::atomic<uint8_t> m_bMonitoring{0};

    QComboBox* m_format = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_monitoredTotal = nullptr;
    QLabel* m_sourceTotal = nullptr;
    QLabel* m_readTime = nullptr;
    QTableWidget* m_monitored = nullptr;
    QTableWidget* m_source = nullptr;

signals:
    // From the worker: the values of `tagIds` as read at `readTime`: their 4-byte images one
    // after the other, the string texts and the texts shown.
    void ValuesRead(const QString& readTime, const QList<quint32>& tagIds,
                    const QByteArray& images, const QStringList& strings,
                    const QStringList& texts);
    // From the worker: a poll cycle failed and the worker has ended.
    void PollFailed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void MonitorThreadProc(MonitorTagsDlg* dlg);
    void ProcessReply(const uint8_t* reply, uint32_t length);
    void OnInitDialog();
    void OnOK();
    void reject() override;
    bool StartMonitoring();
    void StopMonitoring();
    void OnValuesRead(const QString& readTime, const QList<quint32>& tagIds,
                      const QByteArray& images, const QStringList& strings,
                      const QStringList& texts);
    void OnPollFailed();
    // Tells the marquee to watch no tag any more.
    void SendEmptyMonitorRequest();
    void UpdateTotals();
    void ShowReadTime();
    void FillSourceRows();
    void FillMonitoredRows();
    void SetMonitoredRow(int row);
    void SetValueCell(int row, const QString& text);
    // Idles the worker until stopped (nothing to poll).
    void WaitForStop();

    // What the worker polls with: copies taken when monitoring starts, its own while it runs.
    TagPtrList m_pollTags;
    MonitorTagData m_pollData;
    // Tags added in this opening whose value has not been read yet ("??").
    std::vector<uint32_t> m_unread;

    std::thread m_worker;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_initialized = false;
};

// The worker thread: polls back to back while the dialog is monitoring.
void MonitorThreadProc(MonitorTagsDlg* dlg);
