#pragma once

// What the dashboard asks of the tables when their tab is chosen: a reload of the list with its loading
// flag, without waiting. The tables feature registers its list as the implementation; without it there
// is nothing to reload.
class TableListReloader {
public:
    virtual ~TableListReloader() = default;
    virtual void reloadTableList() = 0;
};
