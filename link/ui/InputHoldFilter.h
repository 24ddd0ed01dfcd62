#pragma once
// The one event filter of the windows' program that holds input during a wait (see
// link/InputHold.h). While a hold is in force, mouse, key, wheel and shortcut input reaches no
// window but the hold's own controls and a modal dialog opened inside it. Input early in a
// wait is kept and delivered, in order, once nothing holds any more; later input, and all
// input during a procedure the user started, is dropped while the busy pointer shows. A
// window's close, and Esc in a dialog, become a close request served after the hold.

#include "link/InputHold.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

namespace dunmere {

class InputHoldFilter final : public QObject, private InputHold::Observer {
    Q_OBJECT
public:
    // Installs the filter on the application, once; the program's main and the window tests
    // call it after making their QApplication.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit InputHoldFilter(QObject* parent);
    ~InputHoldFilter() override;

    void holdsChanged() override;
    [[nodiscard]] bool passes(QObject* receiver) const;
    void keep(QObject* receiver, std::unique_ptr<QEvent> event);
    void drop();
    void showPointer();
    void replay();

    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept_;
    QPointer<QWidget> modalBefore_;  // the modal window when the holds began
    // Counts the times input began to be held: the clock's call that shows the pointer once
    // input is dropped acts only for the hold it was made for.
    int holdNumber_ = 0;
    bool wasActive_ = false;
    bool dropped_ = false;
    bool pointerShown_ = false;
};

}  // namespace dunmere
