#include "EthernetContext.h"

#include <QFontMetrics>
#include <QWidget>

namespace dunmere {

namespace {

// The icon, the buttons and the margins of a title bar.
constexpr int TitleBarChrome = 150;

}  // namespace

int TitleBarWidth(const QWidget& window)
{
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + TitleBarChrome;
}

void CentreOver(QWidget& window, const QWidget* over)
{
    if (!over)
        return;
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QRect o = over->frameGeometry();
    window.move(o.left() + o.width() / 2 - window.width() / 2, o.top() + o.height() / 2 - window.height() / 2);
}

}  // namespace dunmere
