#include "InputHoldFilter.h"

#include "link/Clock.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace dunmere {

namespace {

// Input kept during a wait, on its way back to its receiver.
class ReplayEvent final : public QEvent {
public:
    explicit ReplayEvent(std::unique_ptr<QEvent> input) : QEvent(type()), input(std::move(input)) {}
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    std::unique_ptr<QEvent> input;
};

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// Shortcuts decide whether a key is theirs before it is delivered; either way it is not.
bool isShortcut(QEvent::Type type) { return type == QEvent::Shortcut || type == QEvent::ShortcutOverride; }

InputHoldFilter* installed = nullptr;

}  // namespace

void InputHoldFilter::install()
{
    if (installed || !qApp)
        return;
    installed = new InputHoldFilter(qApp);
    qApp->installEventFilter(installed);
}

InputHoldFilter::InputHoldFilter(QObject* parent) : QObject(parent) { InputHold::setObserver(this); }

InputHoldFilter::~InputHoldFilter()
{
    InputHold::setObserver(nullptr);
    if (pointerShown_)
        QGuiApplication::restoreOverrideCursor();
    installed = nullptr;
}

bool InputHoldFilter::passes(QObject* receiver) const
{
    if (InputHold::owned(receiver))
        return true;
    // A dialog that came up inside the wait (a file dialog, a question) is the wait's own.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == modalBefore_ || !receiver->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(receiver);
    return widget == modal || modal->isAncestorOf(widget);
}

bool InputHoldFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == ReplayEvent::type()) {
        std::unique_ptr<QEvent> input = std::move(static_cast<ReplayEvent*>(event)->input);
        if (InputHold::active())
            keep(watched, std::move(input));
        else
            QCoreApplication::sendEvent(watched, input.get());
        return true;
    }
    if (!InputHold::active())
        return false;
    if (type == QEvent::Close) {
        // Only the user's close (the window's close box, the window manager); the program's
        // own close() of a window goes through.
        // A window of the wait's own (the message window) deals with its close itself.
        if (!event->spontaneous() || !watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()
            || passes(watched))
            return false;
        // Ignored, or Qt would hide the window all the same.
        event->ignore();
        InputHold::requestClose(watched);
        return true;
    }
    if (!isInput(type))
        return false;
    // The window a widget sits in passes the event on to the widget, where it is judged.
    if (!watched->isWidgetType() && !isShortcut(type))
        return false;
    if (passes(watched))
        return false;
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType()) {
        // Esc closes a dialog: a close request like its close box.
        if (auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window())) {
            InputHold::requestClose(dialog);
            return true;
        }
    }
    // A key's shortcut check comes before the key itself. Swallowed, no shortcut takes the key
    // (a shortcut that would have is dropped below), and the key is kept or dropped as any input:
    // typing early in a short wait arrives after it.
    if (type == QEvent::ShortcutOverride)
        return true;
    if (InputHold::dropping() || InputHold::waitingOnUser() || type == QEvent::Shortcut)
        drop();
    else
        keep(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

void InputHoldFilter::keep(QObject* receiver, std::unique_ptr<QEvent> event)
{
    if (dropped_)
        return;
    kept_.emplace_back(receiver, std::move(event));
}

void InputHoldFilter::drop()
{
    // What was kept goes too: a press delivered without its release would leave a button down.
    kept_.clear();
    dropped_ = true;
    showPointer();
}

void InputHoldFilter::showPointer()
{
    const bool busy = InputHold::active() && !InputHold::waitingOnUser() && (dropped_ || InputHold::dropping());
    if (busy == pointerShown_)
        return;
    pointerShown_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void InputHoldFilter::holdsChanged()
{
    const bool active = InputHold::active();
    if (active && !wasActive_) {
        modalBefore_ = QApplication::activeModalWidget();
        QPointer<InputHoldFilter> self(this);
        Clock::current().schedule(InputHold::keptUntilMs(), [self, number = ++holdNumber_] {
            if (self && number == self->holdNumber_)
                self->showPointer();
        });
    }
    wasActive_ = active;
    if (!active)
        dropped_ = false;
    showPointer();
    if (!active)
        replay();
}

void InputHoldFilter::replay()
{
    for (auto& [receiver, event] : std::exchange(kept_, {})) {
        if (receiver)
            QCoreApplication::postEvent(receiver, new ReplayEvent(std::move(event)));
    }
}

}  // namespace dunmere
