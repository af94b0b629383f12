// Static QML modules register only when imported here; the app and the screen tests link this.
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Valdrin_KitPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_CorePlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_LoginPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_HomePlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_VariationsPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_OrderPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_InventoryPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_ReportPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_TablesPlugin)
Q_IMPORT_QML_PLUGIN(Valdrin_AppPlugin)
