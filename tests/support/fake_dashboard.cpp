/*
 * Replaces branch, event and entries before emitting changed once, so observers it calls read the
 * new values together.
 */
#include "support/fake_dashboard.h"

void FakeDashboard::set(const QString &branchName, const QString &activeEvent, const QVariantList &list) {
    branch = branchName;
    eventId = activeEvent;
    events.clear();
    for (const QVariant &entry : list)
        events.append({entry.toMap().value("id").toString(), entry.toMap().value("name").toString()});
    emit changed();
}
