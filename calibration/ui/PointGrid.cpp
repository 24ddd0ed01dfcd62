/*
 * Builds, fills and reads back the widgets of one row of the calibration point grid. MakePointRow
 * creates the three line edits, the residual label and the check box, each named with its row
 * index. RowOf reads a row into a CalibrationRow. ShowRow puts a stored row back and resets what
 * MarkText may have coloured, and ShowResidual fills the label from a notebook entry. Colours
 * change only through the palette's Text and WindowText roles, so the same helper serves line
 * edits and labels.
 */
#include "PointGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace dunmere {

QString Indexed(const char* name, int i) { return QString::fromLatin1(name) + u'_' + QString::number(i); }

void SetTextColour(QWidget* widget, const QColor& colour)
{
    // The palette is copied, changed and set back, so all other roles keep their values.
    QPalette p = widget->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

void MarkText(QLineEdit* box, TextMark mark, const QString& invalidTip)
{
    // Any other mark leaves the box's colour and tooltip as they were.
    if (mark == TextMark::Accepted) {
        SetTextColour(box, Qt::black);
        box->setToolTip({});
    } else if (mark == TextMark::Invalid) {
        SetTextColour(box, Qt::red);
        box->setToolTip(invalidTip);
    }
}

PointRow MakePointRow(int i, int valueLength)
{
    PointRow r;
    // Row 4, for example, gets TextCalDate_4, TextCalUS_4, TextCalM_4, LblResidual_4 and
    // CalCheck_4.
    r.date = Named(new QLineEdit, Indexed("TextCalDate", i));
    r.date->setMaxLength(50);
    r.unscaled = Named(new QLineEdit, Indexed("TextCalUS", i));
    r.unscaled->setMaxLength(valueLength);
    r.lab = Named(new QLineEdit, Indexed("TextCalM", i));
    r.lab->setMaxLength(valueLength);
    r.residual = Named(new QLabel, Indexed("LblResidual", i));
    // An empty residual label still keeps its column at least 36 pixels wide.
    r.residual->setMinimumWidth(36);
    r.include = Named(new QCheckBox, Indexed("CalCheck", i));
    return r;
}

QLabel* LegendLabel(const char* name, const QColor& colour)
{
    auto* label = Named(new QLabel, QString::fromLatin1(name));
    SetTextColour(label, colour);
    return label;
}

CalibrationRow RowOf(const PointRow& row)
{
    // The texts are taken untrimmed, exactly as typed, in the order include, date, unscaled, lab.
    return {row.include->isChecked(), row.date->text(), row.unscaled->text(), row.lab->text()};
}

void ShowRow(PointRow& row, const CalibrationRow& stored, bool calibrationLock)
{
    row.include->setChecked(stored.include);
    row.date->setText(stored.date);
    row.unscaled->setText(stored.unscaled);
    row.lab->setText(stored.lab);
    // Any residual shown belonged to the earlier contents and would no longer match.
    row.residual->clear();
    // Existing points are not for every user to change; new rows can still be filled.
    const bool locked = calibrationLock && !stored.unscaled.isEmpty();
    // With the lock on and unscaled "12.5", all three boxes are disabled; with unscaled empty they
    // stay editable. The check box is outside the loop, so it can always be changed.
    for (QLineEdit* box : {row.date, row.unscaled, row.lab}) {
        box->setEnabled(!locked);
        // Clears a red colour or invalid tooltip that MarkText left from the row shown before.
        SetTextColour(box, Qt::black);
        box->setToolTip({});
    }
}

void ShowResidual(PointRow& row, const std::optional<NotebookEntry>& entry, bool worst, const QString& fittedCaption)
{
    QLabel* residual = row.residual;
    // With no entry, both the text and the tooltip become empty.
    residual->setText(entry ? CalibrationNotebook::valueText(entry->residual) : QString());
    residual->setToolTip(entry ? fittedCaption + u' ' + CalibrationNotebook::valueText(entry->fitted) : QString());
    QFont f = residual->font();
    f.setBold(worst);
    residual->setFont(f);
    // A row that is not the worst takes its parent's WindowText colour, so the label needs a
    // parent widget by this point.
    SetTextColour(residual, worst ? QColor(255, 128, 0) : residual->parentWidget()->palette().color(QPalette::WindowText));
}

void SelectOnEntry(QLineEdit* box, bool date)
{
    // After the focus change, or the click that brought it would drop the selection.
    QMetaObject::invokeMethod(box, [box, date] { box->setSelection(0, date ? 8 : 6); }, Qt::QueuedConnection);
}

}  // namespace dunmere
