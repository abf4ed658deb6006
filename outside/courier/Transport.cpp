#include "Transport.h"

#include "SerialComm.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>

namespace courier {

namespace {

constexpr int kSliceMs = 20;             // abort is noticed within one slice
constexpr int kConnectTimeoutMs = 5000;
constexpr int kWriteStallMs = 10000;     // no byte leaves for this long: the link is broken

class TcpTransport final : public Transport {
public:
    TcpTransport(std::string host, unsigned port) : m_host(std::move(host)), m_port(port) {}

    int Open(std::string& error, const std::atomic<bool>& abort) override
    {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QString::fromStdString(m_host), quint16(m_port));
        QElapsedTimer timer;
        timer.start();
        while (m_socket->state() != QAbstractSocket::ConnectedState) {
            if (abort.load())
                return Fail(error, LINK_ABORTED);
            if (timer.elapsed() > kConnectTimeoutMs)
                return Fail(error, LINK_PORT_OPEN_FAILED);
            if (!m_socket->waitForConnected(kSliceMs) &&
                m_socket->state() == QAbstractSocket::UnconnectedState)
                return Fail(error, LINK_PORT_OPEN_FAILED);
        }
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return LINK_OK;
    }

    bool IsOpen() const override
    {
        return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
    }

    int Write(const uint8_t* data, size_t length, const std::atomic<bool>& abort) override
    {
        if (!IsOpen())
            return LINK_TRANSMIT_ERROR;
        if (m_socket->write(reinterpret_cast<const char*>(data), qint64(length)) !=
            qint64(length))
            return LINK_TRANSMIT_ERROR;
        QElapsedTimer stall;
        stall.start();
        qint64 left = m_socket->bytesToWrite();
        while (left > 0) {
            if (abort.load())
                return LINK_ABORTED;
            if (!m_socket->waitForBytesWritten(kSliceMs) && !IsOpen())
                return LINK_TRANSMIT_ERROR;
            const qint64 now = m_socket->bytesToWrite();
            if (now < left)
                stall.restart();
            else if (stall.elapsed() > kWriteStallMs)
                return LINK_TRANSMIT_ERROR;
            left = now;
        }
        return LINK_OK;
    }

    long Read(uint8_t* buffer, size_t size, int waitMs) override
    {
        if (!m_socket)
            return -1;
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(waitMs)) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return -1;
            return 0;
        }
        return long(m_socket->read(reinterpret_cast<char*>(buffer), qint64(size)));
    }

    void Discard() override
    {
        if (m_socket)
            m_socket->readAll();
    }

    void Close() override
    {
        if (m_socket) {
            m_socket->abort();
            m_socket.reset();
        }
    }

private:
    int Fail(std::string& error, int code)
    {
        error = m_socket->errorString().toStdString();
        m_socket.reset();
        return code;
    }

    std::string m_host;
    unsigned m_port;
    std::unique_ptr<QTcpSocket> m_socket;
};

class SerialTransport final : public Transport {
public:
    explicit SerialTransport(std::string name) : m_name(std::move(name)) {}

    int Open(std::string& error, const std::atomic<bool>&) override
    {
        m_port = std::make_unique<QSerialPort>();
        m_port->setPortName(QString::fromStdString(m_name));
        if (!m_port->open(QIODevice::ReadWrite)) {
            error = m_port->errorString().toStdString();
            const bool denied = m_port->error() == QSerialPort::PermissionError;
            m_port.reset();
            return denied ? LINK_PORT_ACCESS_DENIED : LINK_PORT_OPEN_FAILED;
        }
        m_port->setBaudRate(QSerialPort::Baud9600);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        return LINK_OK;
    }

    bool IsOpen() const override { return m_port && m_port->isOpen(); }

    int Write(const uint8_t* data, size_t length, const std::atomic<bool>& abort) override
    {
        if (!IsOpen())
            return LINK_TRANSMIT_ERROR;
        if (m_port->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            return LINK_TRANSMIT_ERROR;
        QElapsedTimer stall;
        stall.start();
        qint64 left = m_port->bytesToWrite();
        while (left > 0) {
            if (abort.load())
                return LINK_ABORTED;
            m_port->waitForBytesWritten(kSliceMs);
            if (m_port->error() != QSerialPort::NoError && m_port->error() != QSerialPort::TimeoutError)
                return LINK_TRANSMIT_ERROR;
            const qint64 now = m_port->bytesToWrite();
            if (now < left)
                stall.restart();
            else if (stall.elapsed() > kWriteStallMs)
                return LINK_TRANSMIT_ERROR;
            left = now;
        }
        return LINK_OK;
    }

    long Read(uint8_t* buffer, size_t size, int waitMs) override
    {
        if (!IsOpen())
            return -1;
        if (m_port->bytesAvailable() == 0 && !m_port->waitForReadyRead(waitMs)) {
            const auto e = m_port->error();
            if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
                return -1;
            m_port->clearError();
            return 0;
        }
        return long(m_port->read(reinterpret_cast<char*>(buffer), qint64(size)));
    }

    void Discard() override
    {
        if (IsOpen()) {
            m_port->readAll();
            m_port->clear(QSerialPort::Input);
        }
    }

    void Close() override
    {
        if (m_port) {
            m_port->close();
            m_port.reset();
        }
    }

private:
    std::string m_name;
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace

std::unique_ptr<Transport> MakeTransport(const LinkTarget& target)
{
    if (target.kind == LinkTarget::Tcp)
        return std::make_unique<TcpTransport>(target.host, target.port);
    return std::make_unique<SerialTransport>(target.portName);
}

} // namespace courier
