#pragma once
// A message window that records what it was asked to show and answers in place of a user:
// through decide() when set, else the scripted answers in order, then `answer` for every
// further question.

#include "link/Messages.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace dunmere::test {

class RecordingMessages final : public Messages {
public:
    bool show(const QString& text, MessageButtons buttons) override
    {
        shown << text;
        asked << buttons;
        lastButtons = buttons;
        if (decide)
            return decide(text);
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    QStringList shown;
    QList<MessageButtons> asked;
    MessageButtons lastButtons = MessageButtons::Ok;
    std::function<bool(const QString& text)> decide;
    QList<bool> answers;
    bool answer = true;
};

}  // namespace dunmere::test
