#pragma once
// What watches the link: told of every command just before it goes on the line and of how the
// receive after it ended, and of the procedure the commands belong to. The sensor history
// records every write through it, in this one place on the path that every command takes; the
// link knows nothing of who watches.

#include <QByteArray>

namespace dunmere {

class Link;

// The procedure a command is sent for, as the history names it.
enum class Procedure {
    Unnamed,            // no procedure said what it was
    PageWrite,          // the Configuration page's Write
    SettingWrite,       // one setting of the Advanced page (measurement modes, averaging, arm type)
    Restore,            // a configuration file restored into the sensor
    SnapshotRestore,    // an earlier configuration from the history restored
    CalibrationWrite,   // calibration coefficients written from a calibration window
    CalibrationSampling,// the averaging started and stopped while calibration points are taken
    ReferenceWrite,     // the measured water and air references written
    CoefficientWrite,   // the temperature compensation coefficients written
    AutoCalibration,
    AddressChange,      // a move to another address, or a new name
    FactoryReset,
    FirmwareUpgrade,
    OutputTest,
    CliWrite,
    CliCommand,
    CliAction,
    ConfigurationRead,  // not a write: the sensor's configuration read in full
};

enum class ReceiveEnd {
    Reply,    // a whole, valid frame came back
    NoReply,  // none in time, or a broken one, or no transport
    Closing,  // the program began closing during the wait
};

class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    // The frame is about to be put on the line (text or binary payload as sent).
    virtual void commandGoingOut(int address, int frameCode, const QByteArray& payload) = 0;
    // A receive ended; payload is the reply's when end is Reply.
    virtual void receiveEnded(ReceiveEnd end, const QByteArray& payload) = 0;
    virtual void procedureBegins(Procedure procedure) = 0;
    virtual void procedureEnds() = 0;
};

// The observer of a link, installed by the program and the command line (nullptr: none; not
// owned). The link asks for it on every command and reply; a link that goes takes its
// installation with it.
void SetLinkObserver(const Link& link, LinkObserver* observer);
[[nodiscard]] LinkObserver* LinkObserverOf(const Link& link);

// Names the procedure of every command sent while it lives; scopes nest, the innermost names.
class ProcedureScope {
public:
    ProcedureScope(Link& link, Procedure procedure);
    ~ProcedureScope();
    ProcedureScope(const ProcedureScope&) = delete;
    ProcedureScope& operator=(const ProcedureScope&) = delete;

private:
    LinkObserver* observer_;
};

}  // namespace dunmere
