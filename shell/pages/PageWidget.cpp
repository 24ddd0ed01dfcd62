/*
 * Builds one MainTab page from two tables. The control table gives each control's kind, name and
 * parent, and the layout table places the named controls in grid cells of the page or of a group.
 * Each control is then wired to PagesCore and set once from the control model; after that, the
 * model's changed signal drives apply for the named control. The applying_ flag marks updates made
 * by apply, so a slider moved there is not reported as a user move. Groups that cover the whole
 * page stay outside the grids and follow the page's size.
 */
#include "PageWidget.h"

#include "core/PageLayouts.h"
#include "core/PageControls.h"
#include "core/PagesCore.h"
#include "link/ValueFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace dunmere {

namespace {

constexpr int ProgressMinimumWidth = 80;

// A kind the switch does not list falls through to a plain QWidget, so every table entry still
// yields a widget.
QWidget* newControl(ControlKind kind, QWidget* parent)
{
    switch (kind) {
    case ControlKind::Frame: return new QGroupBox(parent);
    case ControlKind::Label: return new QLabel(parent);
    case ControlKind::Button: return new QPushButton(parent);
    case ControlKind::Text: return new QLineEdit(parent);
    case ControlKind::List: {
        // As wide as its longest item in the language on show.
        auto* list = new QComboBox(parent);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return list;
    }
    case ControlKind::Check: return new QCheckBox(parent);
    case ControlKind::Slider: return new QSlider(Qt::Horizontal, parent);
    case ControlKind::Progress: {
        // The bar alone, no percentage straddling its fill; its room kept while it is hidden,
        // so the boxes and buttons beside it stay where they are when a measurement starts.
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setMinimumWidth(ProgressMinimumWidth);
        QSizePolicy policy = bar->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(policy);
        return bar;
    }
    }
    return new QWidget(parent);
}

constexpr int PageFontPointSize = 8;
constexpr int KeyWidth = 34;

QGridLayout* newGrid(QWidget* container)
{
    auto* grid = new QGridLayout(container);
    // Narrow margins: in the languages with the longest captions the groups of a row use the
    // page's whole width.
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    return grid;
}

}  // namespace

PageWidget::PageWidget(PagesCore& core, int page, QWidget* parent) : QWidget(parent), core_(core)
{
    // The pages share MainTab's area of the 10785 x 8160 twip window.
    QFont small = font();
    small.setPointSize(PageFontPointSize);
    setFont(small);
    // Controls are made in table order. A parent must come earlier in the table; otherwise
    // controls_ has no entry for it yet and the page itself becomes the parent.
    for (const PageControl& c : PageControls()) {
        if (c.page == page)
            create(c);
    }
    // Layout runs only after every control exists, since cells and containers are found by name.
    // apply then gives each control its first state.
    layOut(page);
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        connectControl(it.key(), it.value());
        apply(it.key());
    }
    connect(&core_.model(), &ControlModel::changed, this, &PageWidget::apply);
}

void PageWidget::create(const PageControl& c)
{
    const QString parentName = QString::fromLatin1(c.parent);
    QWidget* parent = parentName.isEmpty() ? this : controls_.value(parentName, this);
    QWidget* w = newControl(c.kind, parent);
    w->setObjectName(QString::fromLatin1(c.name));
    // Buttons in FramePW get one fixed width, so their size does not follow their captions.
    if (parentName == QLatin1String("FramePW") && c.kind == ControlKind::Button)
        w->setFixedWidth(KeyWidth);
    // Advice and status sentences: they wrap within their cell rather than run off its edge or
    // widen it.
    if (auto* note = qobject_cast<QLabel*>(w); note && IsNote(w->objectName())) {
        note->setWordWrap(true);
        note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // Keyed by objectName; a later entry with the same name replaces the earlier one in the hash.
    controls_.insert(w->objectName(), w);
}

void PageWidget::layOut(int page)
{
    const QString pageName = QStringLiteral("Page%1").arg(page);
    for (const GridLayoutRows& layout : PageLayouts()) {
        const QString containerName = QString::fromLatin1(layout.container);
        // The container is the page itself for Page<n>, otherwise a control. Layouts whose
        // container this page lacks belong to other pages and are skipped.
        QWidget* container = containerName == pageName ? this : controls_.value(containerName);
        if (!container)
            continue;
        QGridLayout* grid = newGrid(container);
        // Spare height goes below the last row, so the rows keep their places.
        grid->setRowStretch(int(layout.rows.size()), 1);
        for (int r = 0; r < int(layout.rows.size()); ++r) {
            const auto& row = layout.rows.at(r);
            for (int c = 0; c < int(row.size()); ++c) {
                const QString cell = QString::fromLatin1(row.at(c));
                // An empty cell is free, < continues the cell on its left and ^ the cell above.
                // Only the cell that starts a span places controls.
                if (cell.isEmpty() || cell == QLatin1String("<") || cell == QLatin1String("^"))
                    continue;
                int span = 1;
                // Example: a row A, <, <, B places A across columns 0 to 2 and B at column 3.
                while (c + span < int(row.size()) && QByteArray(row.at(c + span)) == "<")
                    ++span;
                int rows = 1;
                // The rows below are checked in the same column, and a row too short to reach it
                // ends the span. Example: A in row 0 with ^ under it in row 1 spans two rows.
                while (r + rows < int(layout.rows.size()) && c < int(layout.rows.at(r + rows).size())
                       && QByteArray(layout.rows.at(r + rows).at(c)) == "^")
                    ++rows;
                // Names joined by | share one grid position and are stacked over one another
                // there.
                for (QString name : cell.split(QLatin1Char('|'))) {
                    int columns = span;
                    // "Name:n": laid over this cell and the next ones, taking their room while
                    // it shows and asking for none of its own, so no column moves.
                    if (const qsizetype colon = name.indexOf(QLatin1Char(':')); colon > 0) {
                        // Example: Over:3 at column 1 takes columns 1 to 3 whatever the cell's own
                        // span was. If that width differs from the span, the overlay's horizontal
                        // policy becomes Ignored, so it adds no width.
                        columns = name.mid(colon + 1).toInt();
                        name.truncate(colon);
                        // The overlay's own cell is passed too; keepRoomWhenHidden skips the colon
                        // entry, so only the covered controls keep their room.
                        for (int covered = c; covered < c + columns && covered < int(row.size()); ++covered)
                            keepRoomWhenHidden(QString::fromLatin1(row.at(covered)));
                    }
                    // A name with no control on this page is ignored.
                    QWidget* w = controls_.value(name);
                    if (!w)
                        continue;
                    if (columns != span)
                        w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
                    grid->addWidget(w, r, c, rows, columns);
                }
            }
        }
    }
    // A group that covers the page stays outside the grids; resizeEvent sizes it.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        // Covers are raised first and the StaysAboveCover controls after them, so the latter end
        // up above the covers.
        if (CoversPage(it.key()))
            it.value()->raise();
    }
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (StaysAboveCover(it.key()))
            it.value()->raise();
    }
}

void PageWidget::keepRoomWhenHidden(const QString& cell)
{
    for (const QString& name : cell.split(QLatin1Char('|'))) {
        // A name with a colon is the overlay itself, which sits in the first cell it covers. It is
        // skipped so that only the covered controls keep their room.
        if (QWidget* w = name.contains(QLatin1Char(':')) ? nullptr : controls_.value(name)) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    }
}

void PageWidget::resizeEvent(QResizeEvent* event)
{
    // Covers are in no layout, so each resize sets their geometry to the page's rectangle here.
    QWidget::resizeEvent(event);
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        if (CoversPage(it.key()))
            it.value()->setGeometry(rect());
    }
}

void PageWidget::connectControl(const QString& name, QWidget* w)
{
    // The button, text and check box signals used here come only from user actions. The slider's
    // valueChanged is also emitted by setRange and setValue in apply, which applying_ filters out.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        connect(b, &QPushButton::clicked, this, [this, name] { core_.buttonClicked(name); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& text) { core_.textEdited(name, text); });
    } else if (auto* l = qobject_cast<QComboBox*>(w)) {
        connect(l, &QComboBox::activated, this, [this, name](int index) { core_.listPicked(name, index); });
    } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        connect(k, &QCheckBox::clicked, this, [this, name](bool ticked) { core_.checkClicked(name, ticked); });
    } else if (auto* s = qobject_cast<QSlider*>(w)) {
        connect(s, &QSlider::valueChanged, this, [this, name](int value) {
            if (!applying_)
                core_.sliderMoved(name, value);
        });
    }
}

void PageWidget::apply(const QString& name)
{
    // The model reports names of every page, and a name this page lacks is ignored.
    QWidget* w = controls_.value(name);
    if (!w)
        return;
    const ControlState& s = core_.model().state(name);
    applying_ = true;
    // A visible cover is sized before it is shown, so it never appears at an old size.
    if (CoversPage(name) && s.visible)
        w->setGeometry(rect());
    w->setHidden(!s.visible);
    w->setEnabled(s.enabled);
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(s.text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(s.text);
        QPalette p = l->palette();
        // An index outside the colour table, such as -1, gives the page's default text colour.
        const bool coloured = s.colour >= 0 && s.colour < int(ColourTable().size());
        // The active colour, whatever state the page is in now: a value shown while MainTab
        // was disabled for an exchange must not keep the disabled grey afterwards.
        const QColor text = coloured ? ColourTable().at(s.colour) : palette().color(QPalette::Active, QPalette::WindowText);
        p.setColor(QPalette::Active, QPalette::WindowText, text);
        p.setColor(QPalette::Inactive, QPalette::WindowText, text);
        l->setPalette(p);
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(s.text);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // QLineEdit::setText moves the cursor to the end, so equal text is skipped. This keeps the
        // cursor where the user is typing when the model echoes an edit back.
        if (e->text() != s.text)
            e->setText(s.text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStringList shown;
        for (int i = 0; i < c->count(); ++i)
            shown << c->itemText(i);
        // The list is rebuilt only when its item texts differ. The current index is set on every
        // apply either way.
        if (shown != s.items) {
            c->clear();
            c->addItems(s.items);
        }
        c->setCurrentIndex(s.index);
    } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        k->setText(s.text);
        // setChecked does not emit clicked, so this does not come back to PagesCore.
        k->setChecked(s.checked);
    } else if (auto* sl = qobject_cast<QSlider*>(w)) {
        // The range goes first, so a value valid only in the new range is not clamped to the old
        // one.
        sl->setRange(s.minimum, s.maximum);
        sl->setValue(s.value);
    } else if (auto* pb = qobject_cast<QProgressBar*>(w)) {
        // QProgressBar ignores a value outside its range, which is why the range is set first.
        pb->setRange(s.minimum, s.maximum);
        pb->setValue(s.value);
    }
    applying_ = false;
}

}  // namespace dunmere
