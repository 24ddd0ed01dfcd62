/*
 * Scopes a procedure that writes parameters to a sensor. While alive it is the innermost
 * procedure, with outer_ linking to the enclosing one. It counts outgoing write frames from Link's
 * traffic signal. It gives the input hold two callbacks: one asks whether to finish, the other
 * blocks the link for closing or stops the procedure, which the destructor resumes. The static
 * planWrites and nowLeaves reach only the innermost procedure.
 */
#include "WritingProcedure.h"

#include "Frame.h"
#include "InputHold.h"
#include "Link.h"
#include "Messages.h"

namespace dunmere {

namespace {

// The innermost writing procedure; one thread, so a plain pointer.
WritingProcedure* current = nullptr;

// A text frame whose command writes a parameter: "W" after STX, address and frame code.
bool isWrite(const QByteArray& frame)
{
    const qsizetype stx = frame.indexOf(frame::STX);
    // The size test keeps at() in range; with STX at 0 the frame needs at least 5 bytes.
    return stx >= 0 && frame.size() > stx + 4 && frame.at(stx + 4) == 'W';
}

}  // namespace

WritingProcedure::WritingProcedure(InputHold& hold, Link& link, const TextSource& texts, Messages* messages,
                                   QString sensorLine, Leaves leaves, Stops stops)
    : link_(link), texts_(texts), messages_(messages), sensorLine_(std::move(sensorLine)), leaves_(leaves), stops_(stops),
      outer_(current)
{
    hold.setWriting([this] { return askFinish(); },
                    [this] {
                        // On program close the link is blocked and stopped_ stays false, so the
                        // destructor does not resume it.
                        if (stops_ == Stops::Program) {
                            link_.blockForClosing();
                            return;
                        }
                        stopped_ = true;
                        link_.stopProcedure();
                    });
    // Kept so the destructor can cut the lambda that captures this.
    counting_ = QObject::connect(&link, &Link::traffic, [this](bool outgoing, const QByteArray& frame) {
        if (outgoing && isWrite(frame))
            ++written_;
    });
    current = this;
}

WritingProcedure::~WritingProcedure()
{
    QObject::disconnect(counting_);
    // Restores the right procedure only if procedures end in reverse order of their start.
    current = outer_;
    if (stopped_)
        link_.resumeAfterStop();
}

void WritingProcedure::planWrites(int writes)
{
    // With no procedure running, the count is dropped.
    if (current)
        current->planned_ += writes;
}

void WritingProcedure::nowLeaves(Leaves leaves)
{
    if (current)
        current->leaves_ = leaves;
}

QString WritingProcedure::closeQuestion(const TextSource& texts, const QString& sensorLine, Leaves leaves, int written,
                                        int planned)
{
    QString left;
    // For example, 3 written of 5 planned gives WaitLeftValuesOf with 3 and 5; 5 of 5 gives
    // WaitLeftAll; with nothing planned, WaitLeftValues takes the count alone.
    if (leaves == Leaves::Firmware)
        left = texts.text(QStringLiteral("WaitLeftFirmware"));
    else if (leaves == Leaves::NewFirmware)
        left = texts.text(QStringLiteral("WaitLeftNewFirmware"));
    // Before the first write and after the last there is no mixture to warn of.
    else if (written == 0)
        left = texts.text(QStringLiteral("WaitLeftNothing"));
    else if (planned > 0 && written >= planned)
        left = texts.text(QStringLiteral("WaitLeftAll")).arg(written);
    else if (planned > 0)
        left = texts.text(QStringLiteral("WaitLeftValuesOf")).arg(written).arg(planned);
    else
        left = texts.text(QStringLiteral("WaitLeftValues")).arg(written);
    return texts.text(QStringLiteral("WaitCloseQuestion")).arg(sensorLine, left);
}

bool WritingProcedure::askFinish() const
{
    // Without a message seam, finishing is agreed without asking.
    if (!messages_)
        return true;
    return messages_->show(closeQuestion(texts_, sensorLine_, leaves_, written_, planned_), MessageButtons::YesNo);
}

}  // namespace dunmere
