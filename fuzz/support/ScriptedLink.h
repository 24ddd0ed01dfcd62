#pragma once
// The link as the readers that talk to a sensor use it, on the virtual clock, with a
// transport that answers each command with the next of the fuzzer's replies (the last one
// repeating), and the texts of the commands they sent, for the checks of what went out.

#include "CommandFrames.h"
#include "ScriptedTransport.h"
#include "VirtualClockFixture.h"
#include "link/Link.h"

#include <QList>
#include <functional>

namespace dunmere::fuzz {

struct ScriptedLink {
    test::VirtualClockScope clock;
    test::ScriptedTransport transport;
    Link link;

    ScriptedLink() { link.setTransport(&transport); }

    // toFrame makes the wire bytes of one reply; empty bytes are silence.
    void answerInTurn(QList<QByteArray> replies, std::function<QByteArray(const QByteArray&)> toFrame)
    {
        transport.setResponder([replies = std::move(replies), toFrame = std::move(toFrame), next = qsizetype(0)](
                                   const QByteArray&) mutable {
            return replies.isEmpty() ? QByteArray() : toFrame(replies.at(qMin(next++, replies.size() - 1)));
        });
    }

    [[nodiscard]] QList<QByteArray> sentTexts() const
    {
        QList<QByteArray> texts;
        for (const QByteArray& sent : transport.sent)
            texts.append(test::HearCommand(sent).payload);
        return texts;
    }
};

}  // namespace dunmere::fuzz
