/*
 * Reports adapter database failures. A read failure goes to the debug log and a critical message
 * box; a save failure goes to the debug log and the program's message window. While the program is
 * closing, both are only logged.
 */
#include "AdapterDatabaseError.h"

#include "EthernetContext.h"

#include "ethernet/EthernetAdapter.h"
#include "ethernet/EthernetFunctions.h"
#include "link/DebugLog.h"

#include <QDir>
#include <QMessageBox>

namespace dunmere {

void ShowAdapterDatabaseError(QWidget* parent, const QString& error, bool programClosing)
{
    // Logged before the closing check, so the error is kept even when no box is shown.
    DebugLog(QString::fromLatin1(AdapterDatabaseErrorText) + QStringLiteral(": ") + error, 10);
    if (programClosing)
        return;
    QMessageBox::critical(parent, QStringLiteral("Error"),
                          QString::fromLatin1(AdapterDatabaseErrorText) + QLatin1Char('\n') + error);
}

void ShowAdapterListNotSaved(const EthernetContext& context, const QString& error)
{
    DebugLog(QStringLiteral("Saving the adapter list failed: ") + error, 10);
    if (!context.messages || context.closing)
        return;
    // Native separators, so the path reads as the system writes it.
    const QString path = QDir::toNativeSeparators(context.databasePath);
    // A store that could not be read is left alone; that is a reason of its own.
    const QString text = context.list.storeUnread() ? context.tr("EthernetListNotSavedUnread").arg(path)
                                                    : context.tr("EthernetListNotSaved").arg(path, error);
    context.messages->show(text, MessageButtons::Ok);
}

}  // namespace dunmere
