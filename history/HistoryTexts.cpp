/*
 * Gives history values their texts in the language in use. A lookup key is built from a prefix and
 * the stable key, and the key itself stands in when there is no text. Problem texts fill their
 * placeholders with the path, the reason and, for a set-aside, the new location.
 */
#include "HistoryTexts.h"

#include "link/Messages.h"

namespace dunmere {

namespace {

// "page-write" -> "HistoryProcPageWrite"
QString keyOf(const QString& prefix, const QString& stableKey)
{
    // For example, the prefix "HistoryReply" with "no-reply" gives "HistoryReplyNoReply".
    QString key = prefix;
    for (const QString& part : stableKey.split(QLatin1Char('-')))
        key += part.left(1).toUpper() + part.mid(1);
    return key;
}

}  // namespace

QString HistoryText(const TextSource& texts, const QString& key)
{
    const QString t = texts.text(key);
    // An empty text counts as not found.
    return t.isEmpty() ? key : t;
}

QString ProcedureText(Procedure procedure, const TextSource& texts)
{
    return HistoryText(texts, keyOf(QStringLiteral("HistoryProc"), ProcedureKey(procedure)));
}

QString ReplyStateText(ReplyState state, const TextSource& texts)
{
    return HistoryText(texts, keyOf(QStringLiteral("HistoryReply"), ReplyStateKey(state)));
}

QString HistoryProblemText(const HistoryProblem& problem, const TextSource& texts)
{
    // The recording-off text takes two arguments and the set-aside text takes three.
    if (problem.recordingOff)
        return HistoryText(texts, QStringLiteral("HistoryOff")).arg(problem.path, problem.reason);
    return HistoryText(texts, QStringLiteral("HistorySetAside")).arg(problem.path, problem.reason, problem.setAsidePath);
}

}  // namespace dunmere
