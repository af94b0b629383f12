/*
 * Builds the JSON replies for the table tests, where table() makes single entries that viewTable()
 * and polled() wrap in their two different envelopes.
 */
#pragma once

#include "support/fake_back_office.h"

#include <QString>

#include <initializer_list>

// Table replies shaped like the back office's.
namespace table_list_fixture {

using Json = FakeBackOffice::Json;

inline const QString viewTablePath = QStringLiteral("/pos/api/mobile/viewtable");

inline QString ajaxPath(qint64 branch) {
    return QStringLiteral("/pos/api/mobile/ajax/tables/%1").arg(branch);
}

// One table as the list and the poll send it.
inline Json table(qint64 id, qint64 branch, qint64 flag = 0, const char *staff = nullptr) {
    // The id travels as text while flag, capacity and branch are numbers: id 12 gives "12" and the
    // table number "T12". Without a staff name the key is missing, not null.
    Json made = Json::object();
    made["restaurant_tables_id"] = std::to_string(id);
    made["table_number"] = "T" + std::to_string(id);
    made["table_flage"] = flag;
    made["capacity"] = 4;
    made["branch_id"] = branch;
    if (staff)
        made["staff_name"] = staff;
    return made;
}

inline Json viewTable(const Json &tables, std::initializer_list<qint64> branches = {}) {
    Json reply = Json::object();
    Json branchList = Json::array();
    for (qint64 branch : branches)
        branchList.push_back(Json{{"id", branch}, {"name", "Branch " + std::to_string(branch)}});
    reply["status"] = 200;
    reply["data"] = Json{{"tables", tables}, {"branches", branchList}, {"staff", Json::array()}};
    return reply;
}

// Here the tables sit at the top level, whereas viewTable() nests them under "data".
inline Json polled(const Json &tables) {
    return Json{{"status", 200}, {"tables", tables}};
}

} // namespace table_list_fixture
