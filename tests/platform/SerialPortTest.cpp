/*
 * Tests SerialPort against a pseudo-terminal instead of real hardware: the port opens the slave
 * path while the test reads and writes the master as the device. The cases cover the link
 * settings, exchanges in both directions, time-outs, purging and the errors shown to the user and
 * logged. A time-out gives a short or empty result, whereas a lost device or an unopened port
 * throws SerialError. Closing the master is how a case makes the device vanish. A last case checks
 * the port list taken from an environment variable.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "platform/SerialPort.h"
#include "testsupport/LogCapture.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace platform;

namespace
{

// A raw pseudo-terminal pair: the port under test opens the slave path, the test plays the device on
// the master side.
class SerialPortTest : public ::testing::Test
{
protected:
    // -1 means there is nothing to close. A case that closes the master itself must put -1 back,
    // or TearDown would close that number a second time, and by then it may belong to another
    // file.
    int master = -1;
    // The test's own descriptor of the slave side, kept so that the settings made by the port can
    // be read back.
    int slave = -1;
    QString slavePath;

    void SetUp() override
    {
        char name[256] = {};
        ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Raw mode stops the terminal layer from echoing bytes or rewriting them, such as CR into
        // NL, so binary data arrives as it was sent.
        termios t{};
        ::tcgetattr(master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(master, TCSANOW, &t);
        slavePath = QString::fromLocal8Bit(name);
        // The cases that ask for more bytes than the device sent rely on the read giving up.
        port.SetReadTimeout(100);
        port.SetWriteTimeout(100);
    }
    void TearDown() override
    {
        port.Close();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    // A failed ASSERT leaves just this helper. The failure is recorded, but the calling case goes
    // on.
    void deviceSends(const QByteArray& bytes)
    {
        ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size());
    }
    // A single read may return fewer bytes than asked, so the loop gathers them until n are there.
    // The master is a blocking descriptor, so ask for no more than the port has written. On an
    // error or end of file the result is cut to what came.
    QByteArray deviceReceives(int n)
    {
        QByteArray out(n, '\0');
        int got = 0;
        while (got < n) {
            const ssize_t r = ::read(master, out.data() + got, n - got);
            if (r <= 0)
                break;
            got += static_cast<int>(r);
        }
        out.resize(got);
        return out;
    }

    SerialPort port;
};

} // namespace

TEST_F(SerialPortTest, OpensWithTheLinkSettings)
{
    ASSERT_TRUE(port.Open(slavePath)) << port.ErrorString().toStdString();
    EXPECT_TRUE(port.IsOpen());
    termios t{};
    // Both descriptors of the slave side share one set of terminal settings, so this reads what
    // the port has set: 8 data bits, two stop bits, no parity, 460800 baud.
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B460800));
    port.Close();
    // Closing a port that is already closed must do no harm.
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, ExchangesBytesBothWays)
{
    ASSERT_TRUE(port.Open(slavePath));
    // The length is given because the request holds zero bytes; without it the array would end
    // after the first byte.
    const QByteArray request("\x01\x00\x00\x05\x01\x00\x00\x7F", 8);
    EXPECT_EQ(port.Write(request), request.size());
    EXPECT_EQ(deviceReceives(8), request);

    // One byte more than the first read takes, so the 261st must be kept for the next read. The
    // pattern i * 7 wraps at 256 (i = 37 gives 259, stored as 3) and passes through all byte
    // values, including those a terminal would treat as control characters.
    QByteArray reply(261, '\0');
    for (int i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<char>(i * 7);
    deviceSends(reply);
    EXPECT_EQ(port.Read(260), reply.left(260));
    EXPECT_EQ(port.Read(1), reply.right(1));
}

TEST_F(SerialPortTest, ShortReplyReturnsWhatArrivedWithinTheTimeout)
{
    ASSERT_TRUE(port.Open(slavePath));
    deviceSends("\xAA\xBB");
    char buf[3] = {};
    // Three bytes are asked for and two were sent, so the read returns 2 once the time is up. With
    // nothing left, the following read comes back empty and does not throw.
    EXPECT_EQ(port.Read(buf, 3), 2);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("\xAA\xBB"));
    EXPECT_EQ(port.Read(4).size(), 0);
}

TEST_F(SerialPortTest, PurgeDropsWaitingInput)
{
    ASSERT_TRUE(port.Open(slavePath));
    deviceSends("stale");
    // Let the bytes reach the port's buffers before they are dropped.
    EXPECT_EQ(port.Read(1), QByteArray("s"));
    // Four bytes, "tale", are still unread here. Had they survived, the next read of 5 would
    // return them ahead of the new byte.
    port.Purge();
    deviceSends("\x42");
    EXPECT_EQ(port.Read(5), QByteArray("\x42"));
}

TEST_F(SerialPortTest, FailuresAreReported)
{
    SerialPort missing;
    EXPECT_FALSE(missing.Open("/dev/no-such-port"));
    EXPECT_FALSE(missing.ErrorString().isEmpty());
    // Open reports failure by its return value, but reading or writing a port that is not open
    // throws.
    EXPECT_THROW(missing.Read(1), SerialError);
    EXPECT_THROW(missing.Write("x"), SerialError);

    // The device side disappears: the next read is a port failure, not a time-out.
    ASSERT_TRUE(port.Open(slavePath));
    ::close(master);
    master = -1;
    EXPECT_THROW(port.Read(1), SerialError);
}

// The system's English words stay out of the messages.
bool holdsLatinWords(const QString& text)
{
    // Two Latin letters in a row count as a word, so a lone letter is allowed.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// Gives the message of the SerialError, or a null string when nothing was thrown. The caller's
// startsWith check then fails, so a missing exception is noticed too.
QString failureOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const SerialError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A port that is missing, or whose device goes away in the middle of the exchange, is said in Russian;
// the system's own text is logged.
TEST_F(SerialPortTest, FailuresAreSaidInRussianAndTheSystemsTextIsLogged)
{
    // Created before the first failing call, because the log of that failed Open is checked at the
    // end.
    testsupport::LogCapture log;
    SerialPort missing;
    EXPECT_FALSE(missing.Open("/dev/no-such-port"));
    EXPECT_EQ(missing.ErrorString(), QStringLiteral("порт не найден"));

    ASSERT_TRUE(port.Open(slavePath));
    ::close(master);
    master = -1;
    // Both operations run on the same lost port, the write first. The read must therefore still
    // fail with its own message after the write has failed.
    const struct {
        const char* name;
        std::function<void()> operation;
        QString start;
    } cases[] = {
        {"write", [this] { port.Write(QByteArray(64, 'x')); },
         QStringLiteral("Запись в последовательный порт: ")},
        {"read", [this] { port.Read(1); }, QStringLiteral("Чтение из последовательного порта: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString said = failureOf(c.operation);
        EXPECT_TRUE(said.startsWith(c.start)) << said.toStdString();
        // Something must follow the prefix: the reason itself.
        EXPECT_GT(said.size(), c.start.size()) << said.toStdString();
        EXPECT_FALSE(holdsLatinWords(said)) << said.toStdString();
        EXPECT_EQ(port.ErrorString(), said);
    }
    EXPECT_FALSE(log.linesWith("platform.serial", QStringLiteral("no-such-port")).isEmpty())
        << log.lines.join(QLatin1Char('\n')).toStdString();
    // The port by its name without the folder, and the system's words.
    const QStringList lost = log.linesWith("platform.serial", QFileInfo(slavePath).fileName());
    // One line for each of the two failed operations, so neither goes unlogged or is logged twice.
    ASSERT_EQ(lost.size(), 2) << log.lines.join(QLatin1Char('\n')).toStdString();
    // section(" : ", 1) drops everything before the first separator, so Latin words in that part
    // cannot satisfy the check.
    for (const QString& line : lost)
        EXPECT_TRUE(holdsLatinWords(line.section(QStringLiteral(" : "), 1))) << line.toStdString();
}

TEST(SerialPorts, ExtraPortsFromEnvironment)
{
    // A null value means the variable was not set, which differs from set but empty; the end of
    // the case restores whichever it was.
    const QByteArray old = qgetenv("NRV_EXTRA_PORTS");
    // The colon-separated value holds an empty entry, a path with a space inside it and a repeat
    // with a leading space. The empty entry must vanish, the inner space must stay and
    // "/dev/pts/7" must be listed once.
    qputenv("NRV_EXTRA_PORTS", "/dev/pts/7::/tmp/kvi port: /dev/pts/7");
    const QStringList ports = ListSerialPorts();
    EXPECT_EQ(ports.count("/dev/pts/7"), 1);
    EXPECT_TRUE(ports.contains("/tmp/kvi port"));
    EXPECT_FALSE(ports.contains(""));
    if (old.isNull())
        qunsetenv("NRV_EXTRA_PORTS");
    else
        qputenv("NRV_EXTRA_PORTS", old);
}
