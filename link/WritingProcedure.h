#pragma once
// A procedure that writes to a sensor, inside the hold of its input. It counts the writes that
// go out and, when the user closes a window meanwhile, asks whether the procedure may finish
// first, saying what stopping now would leave the sensor with.

#include <QMetaObject>
#include <QString>

namespace dunmere {

class InputHold;
class Link;
class Messages;
class TextSource;

class WritingProcedure {
public:
    enum class Leaves {
        Values,    // some values written, the others as they were
        Firmware,  // the sensor without complete firmware
        NewFirmware,  // all of a new firmware sent, the values it changed perhaps not back yet
    };

    enum class Stops {
        Program,    // "stop now" closes the program: the link stays blocked
        Procedure,  // only the procedure's window closes: the link is free again at its end
    };

    // sensorLine names the sensor in the question. Without messages nothing is asked and the
    // procedure finishes.
    WritingProcedure(InputHold& hold, Link& link, const TextSource& texts, Messages* messages, QString sensorLine,
                     Leaves leaves = Leaves::Values, Stops stops = Stops::Program);
    ~WritingProcedure();
    WritingProcedure(const WritingProcedure&) = delete;
    WritingProcedure& operator=(const WritingProcedure&) = delete;

    // The innermost writing procedure is about to send this many more writes: the question
    // then says how many of all were written.
    static void planWrites(int writes);
    // What stopping the innermost writing procedure would leave the sensor with from now on.
    static void nowLeaves(Leaves leaves);

    // The user chose to stop it (a procedure that only closes its window).
    [[nodiscard]] bool stopped() const { return stopped_; }

    // The question asked when a close comes during the procedure.
    [[nodiscard]] static QString closeQuestion(const TextSource& texts, const QString& sensorLine, Leaves leaves,
                                               int written, int planned);

private:
    [[nodiscard]] bool askFinish() const;

    Link& link_;
    const TextSource& texts_;
    Messages* messages_;
    QString sensorLine_;
    Leaves leaves_;
    Stops stops_;
    bool stopped_ = false;
    int written_ = 0;
    int planned_ = 0;
    QMetaObject::Connection counting_;
    WritingProcedure* outer_;
};

}  // namespace dunmere
