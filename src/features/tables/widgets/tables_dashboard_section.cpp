/*
 * Gives the dashboard the resource addresses of the tables' overview screen and phone bar actions.
 */
#include "features/tables/widgets/tables_dashboard_section.h"

QUrl TablesDashboardSection::sectionScreen() const {
    return QUrl(QStringLiteral("qrc:/Valdrin/Tables/views/TableOverviewView.qml"));
}

QUrl TablesDashboardSection::phoneBarActions() const {
    return QUrl(QStringLiteral("qrc:/Valdrin/Tables/widgets/TablePhoneBarActions.qml"));
}
