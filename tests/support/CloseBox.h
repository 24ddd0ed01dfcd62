#pragma once
// A click on a window's close box. The window manager's close reaches a widget as a
// spontaneous close event; QWidget::close() and QWindow::close() send one that is not, which
// the program treats as its own. What Qt does once the window agrees follows.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace dunmere::test {

inline void clickCloseBox(QWidget* window)
{
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // notify() as QTest does: sendEvent would mark the event as the program's own.
    QCoreApplication::instance()->notify(window, &close);
    if (!close.isAccepted())
        return;
    window->hide();
    if (window->testAttribute(Qt::WA_DeleteOnClose)) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->deleteLater();
    }
}

}  // namespace dunmere::test
