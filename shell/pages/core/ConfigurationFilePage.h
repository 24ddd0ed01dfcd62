#pragma once
// The Diagnostics page's Download and Upload buttons: saving the selected sensor's
// configuration to a file and restoring a file into it, with the page's progress bars.

#include "PagesContext.h"

#include "configfile/ConfigurationTransfer.h"

#include <functional>

namespace dunmere {

class FileDialogs;

// Where the transfers get their file and their language.
struct ConfigurationFileHost {
    FileDialogs* dialogs = nullptr;       // none: nothing is asked and nothing done
    std::function<int()> languageNumber;  // the language in use
    QString languageFile;                 // config.ini
    std::function<void(bool)> busy;       // hourglass and tabs, around the work after the dialog
    std::function<bool()> configurationLocked;  // the Configuration page's lock holds
};

// The click: the progress bar in place of the two buttons until the tick serves it.
void DownloadClicked(PagesContext& ctx);
void UploadClicked(PagesContext& ctx);

// A click not served (the selected sensor changed): the buttons are back.
void FileTransferDropped(PagesContext& ctx);

// The tick's service of the clicks; the page is back as before afterwards. The file dialog's
// title names the sensor.
// The selected sensor as a restore reads and compares it.
[[nodiscard]] RestoreCheck RestoreCheckOf(const PagesContext& ctx);

void SaveConfigurationFromPage(PagesContext& ctx, const ConfigurationFileHost& host);
void RestoreConfigurationFromPage(PagesContext& ctx, const ConfigurationFileHost& host);

}  // namespace dunmere
