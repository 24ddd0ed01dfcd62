#pragma once
// What a service report says, already in the user's language: the title page's facts, and
// for every sensor its identity, its values under the pages' captions, the values that could
// not be read (with why, never a failure value in their place), the stored calibration that
// belongs to it with its points and residuals, and the changes sent to it in the session.
// The PDF writer and the command line print it; neither talks to a sensor.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

namespace dunmere {

// One value under its caption.
struct ReportLine {
    QString caption;
    QString text;
};

// Values under the caption of the frame that holds them on the pages.
struct ReportGroup {
    QString caption;
    QList<ReportLine> lines;
};

// A table: its column captions and rows of texts.
struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    [[nodiscard]] bool isEmpty() const { return rows.isEmpty(); }
};

struct ReportCalibration {
    QString heading;                  // the calibration's name and kind
    QList<ReportLine> coefficients;   // as stored
    QString xCaption;                 // unscaled
    QString yCaption;                 // moisture % or Brix
    QList<QPointF> points;            // the points the fit used
    QList<QPointF> curve;             // the fitted line or Brix curve, sampled over the points
    ReportTable residuals;            // row, date, unscaled, lab, fitted, residual
};

struct SensorReport {
    int address = 0;
    bool answered = false;  // false: the sensor did not answer its identification
    QString identity;
    QString name;
    QString firmware;
    int typeCode = 0;
    QList<ReportGroup> configuration;
    QList<ReportGroup> diagnostics;
    QList<ReportLine> missing;        // caption and why it could not be read
    std::optional<ReportCalibration> calibration;
    QString calibrationNote;          // why none is shown
    ReportTable changes;              // time, caption, before, sent, outcome
    QString changesNote;              // shown when there are none

    [[nodiscard]] bool complete() const { return answered && missing.isEmpty(); }
};

struct BusReport {
    QString title;
    QList<ReportLine> facts;  // date and time, computer, bus, program, language
    QList<SensorReport> sensors;
};

}  // namespace dunmere
