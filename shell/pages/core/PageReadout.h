#pragma once
// A sensor's pages without windows: the sensor identified afresh at an address, the pages laid
// out for its type, the pages' own procedures run on them, and their values read out as the
// pages show them, each under its caption in the loaded language. dunmere-cli prints these.

#include "ControlModel.h"
#include "PagesContext.h"

#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

namespace dunmere {

class Link;
class Messages;
class TextSource;

// One value as the page shows it.
struct PageValue {
    QString name;             // the control's name ("ListOPType")
    QString label;            // the caption beside it ("Output Type"); empty when it has none
    QString group;            // the caption of its frame ("Analogue Output")
    QString text;             // as shown
    std::optional<bool> set;  // a status flag: shown in red
};

class PageReadout {
public:
    // editionType: Settings/Type.
    PageReadout(Link& link, const TextSource& texts, Messages& messages, int editionType, int address);
    PageReadout(const PageReadout&) = delete;
    PageReadout& operator=(const PageReadout&) = delete;

    // Identification and firmware, then the page layout for the type. False when nothing
    // answers at the address.
    [[nodiscard]] bool identify();

    // What the page procedures run on.
    [[nodiscard]] PagesContext& ctx() { return ctx_; }
    [[nodiscard]] const ControlModel& model() const { return model_; }

    // A control's value under its captions; a status flag with whether it is set.
    [[nodiscard]] PageValue value(const QString& name) const;
    [[nodiscard]] PageValue flag(const QString& name) const;
    // The values of those of the controls that show, in that order.
    [[nodiscard]] QList<PageValue> shownValues(std::initializer_list<const char*> names) const;

    // The Configuration page after FillConfigurationPage: the name line and every box and list
    // it shows, in page order.
    [[nodiscard]] QList<PageValue> configurationValues() const;
    // The Diagnostics page after RefreshDiagnostics: the readings, the status flags, the
    // limits, the coefficients and the modes the sensor's type shows.
    [[nodiscard]] QList<PageValue> diagnosticsValues() const;

private:
    Link& link_;
    ControlModel model_;
    PagesContext ctx_;
};

}  // namespace dunmere
