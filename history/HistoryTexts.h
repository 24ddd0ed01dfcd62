#pragma once
// The history's words in the user's language: procedures, reply states and the store's
// problems, for the window and the command line alike.

#include "HistoryRows.h"
#include "HistoryStore.h"

namespace dunmere {

class TextSource;

// The text of a key in the language in use; the key itself where no text was found.
[[nodiscard]] QString HistoryText(const TextSource& texts, const QString& key);
[[nodiscard]] QString ProcedureText(Procedure procedure, const TextSource& texts);
[[nodiscard]] QString ReplyStateText(ReplyState state, const TextSource& texts);
[[nodiscard]] QString HistoryProblemText(const HistoryProblem& problem, const TextSource& texts);

}  // namespace dunmere
