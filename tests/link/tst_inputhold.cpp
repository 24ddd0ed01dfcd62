// Input during a wait, through a real shown window on the virtual clock: a procedure reads a
// slow sensor while the test clicks, types, scrolls, presses Esc and closes the window inside
// its waits. Nothing but the procedure's frames may go out, only its Cancel may act, and the
// close comes once the procedure is over.

#include "CloseBox.h"
#include "VirtualClockFixture.h"
#include "link/InputHold.h"
#include "link/Link.h"
#include "link/ui/InputHoldFilter.h"
#include "sim/SensorListSpec.h"
#include "sim/SimBus.h"
#include "sim/SimTransport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace dunmere;

namespace {

constexpr int Address = 4;

// A window with a procedure behind Start (five reads of the sensor, Cancel stops it between
// two), and controls whose handlers would talk to the sensor themselves.
class ProcedureWindow final : public QWidget {
public:
    explicit ProcedureWindow(Link& link, InputHold::Kind kind) : link_(link), kind_(kind)
    {
        auto* layout = new QVBoxLayout(this);
        for (auto [button, name] : {std::pair{&start, "Start"}, {&other, "Other"}, {&cancel, "Cancel"}}) {
            *button = new QPushButton(QString::fromLatin1(name), this);
            layout->addWidget(*button);
        }
        box = new QLineEdit(this);
        layout->addWidget(box);
        connect(start, &QPushButton::clicked, this, [this] { run(); });
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled = true; });
        connect(other, &QPushButton::clicked, this, [this] {
            ++otherClicks;
            otherInsideProcedure |= running;
            link_.ReadParameter(Address, 99);
        });
    }

    void run()
    {
        running = true;
        const InputHold hold(kind_, {cancel});
        for (int n = 1; n <= 5 && !cancelled; ++n)
            link_.ReadParameter(Address, n);
        running = false;
        ++runs;
    }

    QPushButton* start = nullptr;
    QPushButton* other = nullptr;
    QPushButton* cancel = nullptr;
    QLineEdit* box = nullptr;
    bool running = false;
    bool cancelled = false;
    bool otherInsideProcedure = false;
    int otherClicks = 0;
    int runs = 0;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closeWhileRunning |= running;
        ++closes;
        event->accept();
    }

public:
    bool closeWhileRunning = false;

private:
    Link& link_;
    InputHold::Kind kind_;
};

struct Bench {
    explicit Bench(InputHold::Kind kind = InputHold::Kind::Procedure) : window(link, kind)
    {
        [[maybe_unused]] const bool added = sim::populate(bus, sim::parseSensorList(QStringLiteral("4:45")).sensors);
        bus.setReplyLatencyMs(400);
        link.setTransport(&transport);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Runs fn at the given moment of virtual time after now, from inside whatever waits then.
    void at(qint64 ms, std::function<void()> fn) { time.clock.schedule(time.clock.nowMs() + ms, std::move(fn)); }

    [[nodiscard]] QList<QByteArray> sent() const
    {
        QList<QByteArray> payloads;
        for (const sim::ReceivedFrame& frame : bus.received())
            payloads << frame.payload;
        return payloads;
    }

    test::VirtualClockScope time;
    sim::SimBus bus;
    sim::SimTransport transport{bus, Transport::Kind::Serial};
    Link link;
    ProcedureWindow window;
};

}  // namespace

class TstInputHold : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InputHoldFilter::install(); }

    // Clicks, keys, a wheel turn and Esc inside the procedure's waits: only Cancel acts, and
    // the procedure stops at its next exchange.
    void onlyTheProceduresCancelActsDuringItsWaits()
    {
        Bench b;
        bool busyPointer = false;
        b.at(100, [&] {
            QTest::mouseClick(b.window.other, Qt::LeftButton);
            QTest::keyClicks(b.window.box, QStringLiteral("12"));
            QTest::keyClick(b.window.other, Qt::Key_Space);
            QWheelEvent wheel(QPointF(5, 5), b.window.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton,
                              {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(b.window.box, &wheel);
            busyPointer = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            QTest::mouseClick(b.window.cancel, Qt::LeftButton);
        });
        QTest::mouseClick(b.window.start, Qt::LeftButton);
        QCOMPARE(b.window.runs, 1);
        QVERIFY(b.window.cancelled);
        QVERIFY(busyPointer);
        QCOMPARE(b.window.otherClicks, 0);
        QCOMPARE(b.window.box->text(), QString());
        // R1 was on its way when Cancel came; nothing of the other button's.
        QCOMPARE(b.sent(), (QList<QByteArray>{"R1"}));
        // Dropped, not kept for later.
        b.time.clock.advance(1000);
        QCOMPARE(b.window.otherClicks, 0);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The window answers again once the procedure is over.
        QTest::mouseClick(b.window.other, Qt::LeftButton);
        QCOMPARE(b.window.otherClicks, 1);
    }

    // The close box inside a wait: the window stays until the procedure is over, then closes
    // once; Esc in a dialog is a close request too.
    void aCloseIsServedAfterTheProcedure()
    {
        Bench b;
        b.at(100, [&] { test::clickCloseBox(&b.window); });
        QTest::mouseClick(b.window.start, Qt::LeftButton);
        QCOMPARE(b.sent(), (QList<QByteArray>{"R1", "R2", "R3", "R4", "R5"}));
        QCOMPARE(b.window.closes, 0);
        QVERIFY(b.window.isVisible());
        QVERIFY(InputHold::closePending());
        b.time.clock.advance(10);
        QCOMPARE(b.window.closes, 1);
        QVERIFY(!b.window.closeWhileRunning);
        QVERIFY(!b.window.isVisible());
        QVERIFY(!InputHold::closePending());

        QDialog dialog;
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        {
            const InputHold hold;
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(dialog.isVisible());
        }
        b.time.clock.advance(10);
        QVERIFY(!dialog.isVisible());
    }

    // Inside a short wait that is not a user's procedure, a click and typing are kept and
    // delivered after the wait, never inside it; once the wait has gone on long, input is
    // dropped under the busy pointer rather than acted on much later.
    void inputEarlyInAWaitComesAfterIt()
    {
        Bench b(InputHold::Kind::Wait);
        b.at(100, [&] {
            QTest::keyClicks(b.window.box, QStringLiteral("12"));
            QTest::mouseClick(b.window.other, Qt::LeftButton);
        });
        QTest::mouseClick(b.window.start, Qt::LeftButton);
        QCOMPARE(b.window.otherClicks, 0);
        QCOMPARE(b.window.box->text(), QString());
        b.time.clock.advance(10);
        QCOMPARE(b.window.otherClicks, 1);
        QCOMPARE(b.window.box->text(), QStringLiteral("12"));
        QVERIFY(!b.window.otherInsideProcedure);
        QCOMPARE(b.sent().mid(0, 5), (QList<QByteArray>{"R1", "R2", "R3", "R4", "R5"}));
        QCOMPARE(b.sent().value(5), QByteArray("R99"));

        b.bus.clearReceived();
        // Late in one long wait.
        bool busyPointer = false;
        b.at(InputHold::KeepInputMs + 100, [&] {
            QTest::mouseClick(b.window.other, Qt::LeftButton);
            busyPointer = QGuiApplication::overrideCursor() != nullptr;
        });
        b.time.clock.advance(0);
        {
            Clock& clock = Clock::current();
            clock.waitUntil([] { return false; }, clock.nowMs() + 2 * InputHold::KeepInputMs);
        }
        b.time.clock.advance(10);
        QVERIFY(busyPointer);
        QCOMPARE(b.window.otherClicks, 1);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A question inside a procedure: its own window takes input, the procedure's window not.
    void aQuestionInsideAProcedureTakesItsOwnInput()
    {
        Bench b;
        QDialog question;
        auto* yes = new QPushButton(QStringLiteral("Yes"), &question);
        bool answered = false;
        connect(yes, &QPushButton::clicked, &question, [&] {
            answered = true;
            question.hide();
        });
        b.at(100, [&] {
            question.show();
            const InputHold answer(InputHold::Kind::Answer, {&question});
            b.at(100, [&] {
                QTest::mouseClick(b.window.other, Qt::LeftButton);
                QTest::mouseClick(b.window.cancel, Qt::LeftButton);
                QTest::mouseClick(yes, Qt::LeftButton);
            });
            Clock& clock = Clock::current();
            clock.waitUntil([&] { return !question.isVisible(); }, clock.nowMs() + 10'000);
        });
        QTest::mouseClick(b.window.start, Qt::LeftButton);
        QVERIFY(answered);
        QVERIFY(!b.window.cancelled);
        QCOMPARE(b.window.otherClicks, 0);
        QCOMPARE(b.sent().size(), 5);
    }

    // A writing procedure is asked about a close between two exchanges: "finish" lets it
    // write everything before the window closes, "stop" ends it at once.
    void aWritingProcedureIsAskedAboutAClose_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("finish") << true;
        QTest::newRow("stop") << false;
    }
    void aWritingProcedureIsAskedAboutAClose()
    {
        QFETCH(bool, finish);
        Bench b;
        int asked = 0;
        bool stopped = false;
        QList<QByteArray> sentWhenAsked;
        b.at(100, [&] { test::clickCloseBox(&b.window); });
        {
            InputHold hold(InputHold::Kind::Procedure);
            hold.setWriting(
                [&] {
                    ++asked;
                    sentWhenAsked = b.sent();
                    return finish;
                },
                [&] {
                    stopped = true;
                    b.link.blockForClosing();
                });
            for (int n = 1; n <= 5 && !stopped; ++n)
                b.link.WriteParameter(Address, QStringLiteral("W") + QString::number(n), QStringLiteral("1"), {});
            QCOMPARE(b.window.closes, 0);
        }
        QCOMPARE(asked, 1);
        QCOMPARE(sentWhenAsked.size(), 1);  // asked before the second exchange
        QCOMPARE(b.sent().size(), finish ? 5 : 1);
        b.time.clock.advance(10);
        QCOMPARE(b.window.closes, 1);
    }
};

QTEST_MAIN(TstInputHold)
#include "tst_inputhold.moc"
