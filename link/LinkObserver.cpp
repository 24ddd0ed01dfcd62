/*
 * Maps each link to its observer in a static table; ProcedureScope tells that observer a procedure
 * begins when built and ends when destroyed.
 */
#include "LinkObserver.h"

#include <QHash>

namespace dunmere {

namespace {

QHash<const Link*, LinkObserver*>& observers()
{
    static QHash<const Link*, LinkObserver*> installed;
    return installed;
}

}  // namespace

void SetLinkObserver(const Link& link, LinkObserver* observer)
{
    if (observer)
        observers().insert(&link, observer);
    else
        observers().remove(&link);
}

LinkObserver* LinkObserverOf(const Link& link) { return observers().value(&link, nullptr); }

// Captured at construction: the end call reaches this observer even if another is installed
// meanwhile.
ProcedureScope::ProcedureScope(Link& link, Procedure procedure) : observer_(LinkObserverOf(link))
{
    if (observer_)
        observer_->procedureBegins(procedure);
}

ProcedureScope::~ProcedureScope()
{
    if (observer_)
        observer_->procedureEnds();
}

}  // namespace dunmere
