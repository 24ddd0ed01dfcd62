/*
 * Builds the menu bar from a MenuContents and ticks its entries from a MenuTicks, registering
 * every menu and item under a string key. addMenu and addItem create the entries and record them
 * in items_, and menus also in menus_. The other methods find entries only through those keys. An
 * item's click is reported as clicked(key). build throws away the previous bar and rebuilds it
 * from scratch, then calls refreshTicks. refreshTicks can also run on its own whenever the state
 * changes without the contents changing.
 */
#include "MainMenu.h"

#include "shell/core/MenuKeys.h"

#include "link/DebugLog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace dunmere {

// Parented to the bar, so this object is deleted along with it.
MainMenu::MainMenu(QMenuBar* bar, const TextSource& texts) : QObject(bar), bar_(bar), texts_(texts) {}

QString MainMenu::text(const char* key) const { return texts_.text(QString::fromLatin1(key)); }

QMenu* MainMenu::addMenu(const QString& key, const QString& caption, QMenu* parent)
{
    // A parent gives a submenu, which belongs to that menu; no parent gives a top-level menu on
    // the bar.
    QMenu* menu = parent ? parent->addMenu(caption) : bar_->addMenu(caption);
    menu->setObjectName(key);
    // The menu's action also carries the key, because childKeys lists children by their actions'
    // object names.
    menu->menuAction()->setObjectName(key);
    menus_.insert(key, menu);
    items_.insert(key, menu->menuAction());
    return menu;
}

// Items are checkable by default; callers make plain commands uncheckable after adding them.
QAction* MainMenu::addItem(const QString& key, const QString& caption, QMenu* parent)
{
    QAction* action = parent ? parent->addAction(caption) : bar_->addAction(caption);
    action->setObjectName(key);
    action->setCheckable(true);
    // The key is captured by value, so each item reports its own key even after the map is
    // rebuilt.
    connect(action, &QAction::triggered, this, [this, key] { emit clicked(key); });
    items_.insert(key, action);
    return action;
}

void MainMenu::build(const MenuContents& contents, const MenuTicks& ticks)
{
    DebugLog(QStringLiteral("Running BuildMenu"), 15);
    // This is read before items_ is cleared, so a disabled Communications menu stays disabled
    // across rebuilds; on the first build (no items yet) it is enabled.
    const bool communicationsEnabled = itemEnabled(QStringLiteral("mnuCommunications")) || items_.isEmpty();
    bar_->clear();
    // The old menus are the bar's children and outlive clear(); later, because this may run
    // from inside one of their own items (the language menu).
    for (QMenu* menu : std::as_const(menus_)) {
        // Only top-level menus are deleted here; submenus are children of their menus and go with
        // them.
        if (menu->parent() == bar_)
            menu->deleteLater();
    }
    // Emptied so that item() never returns an action from the old bar.
    items_.clear();
    menus_.clear();

    QMenu* language = addMenu(QStringLiteral("mnuLanguage"), text("LangLanguage"), nullptr);
    QMenu* communications = addMenu(QStringLiteral("mnuCommunications"), text("LangCommunications"), nullptr);
    addItem(QStringLiteral("mnuHelp"), text("LangHelp"), nullptr)->setCheckable(false);
    QMenu* speed = addMenu(QStringLiteral("mnuSearchSpeed"), text("LangSearchSpeed"), nullptr);
    addItem(QStringLiteral("mnuHistory"), text("HistoryMenu"), nullptr)->setCheckable(false);
    addItem(QStringLiteral("mnuReport"), text("ReportMenu"), nullptr)->setCheckable(false);
    if (!communicationsEnabled)
        communications->menuAction()->setEnabled(false);

    // Language items are keyed by their index, which refreshTicks matches against ticks.language.
    for (int n = 0; n < contents.languageNames.size(); ++n)
        addItem(LanguageItemKey(n), contents.languageNames[n], language);

    QMenu* comPort = addMenu(QStringLiteral("mnuComPort"), text("LangComPort"), communications);
    QMenu* tcp = addMenu(QStringLiteral("mnuTCPIP"), text("LangTCPIP"), communications);
    // portAvailable is indexed by port number 1 to 16, so its index 0 is never read.
    for (int port = 1; port <= 16; ++port) {
        if (contents.portAvailable[port])
            addItem(ComPortItemKey(port), QStringLiteral("COM") + QString::number(port), comPort);
    }
    addItem(QStringLiteral("mnuAddTCPIP"), text("LangAddEthernetAdapter"), tcp)->setCheckable(false);
    addItem(QStringLiteral("mnuSearchEA"), text("LangSearchEthernetAdapter"), tcp)->setCheckable(false);
    addItem(QStringLiteral("mnuEditEA"), text("LangEditEthernetAdapters"), tcp)->setCheckable(false);
    if (!contents.adapterKeys.isEmpty())
        tcp->addSeparator();
    // Adapter keys are numbered from 1, leaving 0 free to mean no adapter in refreshTicks.
    for (int k = 0; k < contents.adapterKeys.size(); ++k)
        addItem(AdapterItemKey(k + 1), contents.adapterKeys[k], tcp);
    communications->addSeparator();
    addItem(QStringLiteral("mnuBusHealth"), text("LangBusWindow"), communications)->setCheckable(false);

    addItem(QStringLiteral("mnuSearchSpeedFast"), text("LangFast"), speed);
    addItem(QStringLiteral("mnuSearchSpeedMedium"), text("LangMedium"), speed);
    addItem(QStringLiteral("mnuSearchSpeedSlow"), text("LangSlow"), speed);

    refreshTicks(ticks);
    DebugLog(QStringLiteral("Finished Running BuildMenu"), 15);
}

void MainMenu::refreshTicks(const MenuTicks& ticks)
{
    // Every checkable item is cleared first, so only the current choices end up ticked; plain
    // commands are left alone.
    for (QAction* action : std::as_const(items_)) {
        if (action->isCheckable())
            action->setChecked(false);
    }
    // A key with no item, such as a port not listed or an out-of-range language, is skipped.
    auto tick = [this](const QString& key) {
        if (QAction* action = item(key); action && action->isCheckable())
            action->setChecked(true);
    };
    tick(LanguageItemKey(ticks.language));
    if (ticks.comPortOpen && ticks.currentComPort != 0)
        tick(ComPortItemKey(ticks.currentComPort));
    if (ticks.ipMode && ticks.currentAdapter != 0)
        tick(AdapterItemKey(ticks.currentAdapter));
    // An empty key means the probe time matches no speed entry, so no speed is ticked.
    if (const QString speedKey = SearchSpeedItemKey(ticks.searchProbeMs); !speedKey.isEmpty())
        tick(speedKey);
}

// Unknown keys give nullptr.
QAction* MainMenu::item(const QString& key) const { return items_.value(key, nullptr); }

void MainMenu::setItemEnabled(const QString& key, bool enabled)
{
    if (QAction* action = item(key))
        action->setEnabled(enabled);
}

bool MainMenu::itemEnabled(const QString& key) const
{
    const QAction* action = item(key);
    return action && action->isEnabled();
}

// Lists the keys of a menu's direct entries, with submenus included by their key and separators
// skipped. A key that is not a menu gives an empty list.
QStringList MainMenu::childKeys(const QString& parentKey) const
{
    QStringList keys;
    if (const QMenu* menu = menus_.value(parentKey, nullptr)) {
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                keys << action->objectName();
        }
    }
    return keys;
}

}  // namespace dunmere
