#pragma once
// What the adapter windows say about the adapter database: the system's message box when it
// cannot be read, the message window when the list cannot be written to it.

#include <QString>

class QWidget;

namespace dunmere {

struct EthernetContext;

void ShowAdapterDatabaseError(QWidget* parent, const QString& error, bool programClosing);
// The list stays in memory for the rest of the run; the user is told that it is not saved
// and why.
void ShowAdapterListNotSaved(const EthernetContext& context, const QString& error);

}  // namespace dunmere
