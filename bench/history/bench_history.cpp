// What the sensor history costs: the time the recorder takes for one parameter write (its row
// written before the command goes out, completed with the reply) beside the time that write
// takes on the 9600-baud wire (command and reply frames, 10 bit times a byte, the serial
// preamble and pad; no sensor turnaround, so the wire side is the least it can be), measured
// on an empty store and again after 100 000 recorded writes; and the store's size on disk
// after those 100 000 writes. It prints; it never judges.

#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "link/Frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace dunmere;

namespace {

constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;
constexpr int SerialFraming = 3;  // two preamble bytes and the pad around a text frame
constexpr int Writes = 100'000;
constexpr int Sample = 2'000;

const QByteArray Command = "W13 2";
const QByteArray Reply = "!";

double wireMsPerWrite()
{
    const qsizetype bytes = frame::encodeText(3, 1, Command).size() + SerialFraming + frame::encodeText(3, 2, Reply).size();
    return double(bytes) * ByteMs;
}

// Records n writes as the link reports them; the time per write in microseconds.
double recordWrites(HistoryRecorder& recorder, int n)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        recorder.commandGoingOut(3, 1, Command);
        recorder.receiveEnded(ReceiveEnd::Reply, Reply);
    }
    return double(timer.nsecsElapsed()) / 1000.0 / n;
}

void report(const char* when, double usPerWrite, double wireMs)
{
    std::printf("%-34s %8.1f us per write   wire %6.2f ms   %.3f %%\n", when, usPerWrite, wireMs,
                100.0 * usPerWrite / 1000.0 / wireMs);
}

qint64 sizeOnDisk(const QString& path)
{
    qint64 size = 0;
    for (const char* suffix : {"", "-wal", "-shm"})
        size += QFileInfo(path + QLatin1String(suffix)).size();
    return size;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    const double wireMs = wireMsPerWrite();
    {
        HistoryStore store(path, [](const HistoryProblem& p) { std::fprintf(stderr, "%s\n", qPrintable(p.reason)); });
        if (!store.open())
            return 1;
        HistoryRecorder recorder(store, nullptr, [] { return QStringLiteral("COM1"); });
        recorder.commandGoingOut(3, 1, QByteArray("P\x01", 2));
        recorder.receiveEnded(ReceiveEnd::Reply, "AB123456 Belt 2");
        recorder.procedureBegins(Procedure::PageWrite);
        report("recording, empty store", recordWrites(recorder, Sample), wireMs);
        QElapsedTimer all;
        all.start();
        (void)recordWrites(recorder, Writes - 2 * Sample);
        report("recording, after 98 000 writes", recordWrites(recorder, Sample), wireMs);
        std::printf("100 000 writes recorded in %.1f s\n", double(all.elapsed()) / 1000.0);
        QElapsedTimer read;
        read.start();
        const qsizetype rows = store.changes(QStringLiteral("AB123456")).size();
        std::printf("reading all %lld rows of the sensor: %lld ms\n", static_cast<long long>(rows),
                    static_cast<long long>(read.elapsed()));
    }
    // Closed: the journal is folded into the file.
    std::printf("store after %d writes: %.1f MB (%.0f bytes a write)\n", Writes, double(sizeOnDisk(path)) / 1e6,
                double(sizeOnDisk(path)) / Writes);
    return 0;
}
